// GuiAgentDeviceHost.cpp: the console's control point beside the GUI agents' test device.
#include "GuiAgentDeviceHost.h"

#include "ControlPtPlugin.h"
#include "System/Factory.h"
#include "System/RkException.h"

namespace guiagenttest {

// Runs the factory's control point plug-in on loopback beside the test device, and leaves behind
// the action with which Stop ends it.
bool DeviceHost::StartConsole(const char* consoleUdn) {
  IZtPlugin* console = CFactory::Instance()->GetPlugin(STR_CTRLPOINT_PLUGIN);
  if (console == nullptr) return false;
  // Stored before Create and Start, so that Stop also releases a control point whose start threw
  // halfway.
  m_stopConsole = [console] {
    AsControlPoint(console)->Stop();
    console->Release(-1);
  };
  try {
    AsControlPoint(console)->Create(consoleUdn, nullptr, nullptr);
    AsControlPoint(console)->Start("127.0.0.1", 0,
                                   static_cast<const NS_ZENTORR_CONTROL_POINT::ControlPointConfig*>(nullptr));
  } catch (const CRkException& e) {
    consoleError = e.GetEResult();
    return false;
  }
  return true;
}

}  // namespace guiagenttest
