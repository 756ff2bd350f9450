// PanelFakes.cpp: the relay configuration agent (FAKE_KIND 1) and the console message box
// (FAKE_KIND 2) of the device panels' device directory. Each call is reported to the host's
// GuiFixtureHook and answered by its PanelAnswer: for the agent's read and send 0 succeeds, 1
// fails, -1 throws; for the box a non-zero answer is the button pressed, else the first button.
#include "FixtureHostCalls.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkThrow.h"

#if FAKE_KIND == 1
#include "GuiRelayCfgAg.h"
#else
#include "System/ZtMessageBox.h"
#include "System/ZtPlugin.h"
#endif

#include <QString>

using FixtureHost::Ask;
using FixtureHost::Hook;

#if FAKE_KIND == 1
namespace {
QString Udn(COnlineDeviceObj* device) { return device != nullptr ? device->GetUDN() : QString(); }
bool Answer(const char* what) {
  const int answer = Ask("PanelAnswer", what);
  if (answer < 0) RkThrowUnexpected(__LINE__, "AdminDevices/PanelFakes");
  return answer == 0;
}
}  // namespace

bool CGuiRelayCfgAg::TriggerRelay(COnlineDeviceObj*) { return false; }
bool CGuiRelayCfgAg::TriggerRelayArray(COnlineDeviceObj*, int) { return false; }
bool CGuiRelayCfgAg::InitAlarmRelayListViews(COnlineDeviceObj*, bool, QTreeWidget*, QTreeWidget*) {
  return false;
}
bool CGuiRelayCfgAg::SaveAlarmRelayListViews(COnlineDeviceObj*, QTreeWidget*, QTreeWidget*) { return false; }
bool CGuiRelayCfgAg::SendConfiguration(COnlineDeviceObj* device, RK_UINT32 period, RK_UINT32 cycles,
                                       RK_UINT32 pulses, RK_UINT32 mode) {
  Hook(QStringLiteral("relay:send %1 %2 %3 %4 %5")
           .arg(Udn(device))
           .arg(period)
           .arg(cycles)
           .arg(pulses)
           .arg(mode));
  return Answer("relay:send");
}
// The relay holds period 400, cycles 50, pulses 3 and mode 2 on the output the host names.
bool CGuiRelayCfgAg::GetConfiguration(COnlineDeviceObj* device, RK_UINT32& period, RK_UINT32& cycles,
                                      RK_UINT32& pulses, RK_UINT32& mode, RK_INT32& output) {
  Hook(QStringLiteral("relay:read ") + Udn(device));
  if (!Answer("relay:read")) return false;
  period = 400;
  cycles = 50;
  pulses = 3;
  mode = 2;
  output = Ask("PanelAnswer", "relay:output");
  return true;
}
bool CGuiRelayCfgAg::RestoreDefaults(COnlineDeviceObj*, RK_UINT32&, RK_UINT32&, RK_UINT32&, RK_UINT32&,
                                     RK_INT32&) {
  return false;
}
bool CGuiRelayCfgAg::GetConfig(ServiceAgent*, COnlineDeviceObj*, RK_UINT32&, RK_UINT32&, RK_UINT32&,
                               RK_UINT32&, RK_INT32&) {
  return false;
}
bool CGuiRelayCfgAg::SendArrayConfiguration(COnlineDeviceObj*, QList<unsigned int>, QList<unsigned int>,
                                            QList<unsigned int>, QList<unsigned int>) {
  return false;
}
bool CGuiRelayCfgAg::SendArrayConfiguration(COnlineDeviceObj*, RK_UINT32, RK_UINT32, RK_UINT32, RK_UINT32,
                                            RK_UINT32) {
  return false;
}
bool CGuiRelayCfgAg::GetArrayConfiguration(COnlineDeviceObj*, QList<unsigned int>&, QList<unsigned int>&,
                                           QList<unsigned int>&, QList<unsigned int>&, QList<int>&) {
  return false;
}
bool CGuiRelayCfgAg::RestoreArrayDefaults(COnlineDeviceObj*, QList<unsigned int>&, QList<unsigned int>&,
                                          QList<unsigned int>&, QList<unsigned int>&, QList<int>&) {
  return false;
}
bool CGuiRelayCfgAg::GetArrayConfig(ServiceAgent*, COnlineDeviceObj*, QList<unsigned int>&,
                                    QList<unsigned int>&, QList<unsigned int>&, QList<unsigned int>&,
                                    QList<int>&) {
  return false;
}
bool CGuiRelayCfgAg::RestoreArrayDefaults(COnlineDeviceObj*, int, RK_UINT32&, RK_UINT32&, RK_UINT32&,
                                          RK_UINT32&, RK_INT32&) {
  return false;
}
ZT_GUI_PLUGIN_ENTRY(CGuiRelayCfgAg)

#else
namespace {
class PanelMessageBox : public ZtPerRequestPlugin<PanelMessageBox, ILMXMessageBox> {
 public:
  QString GetPluginName() override { return QStringLiteral("LMXMessageBox"); }
  QString GetPluginType() override { return QStringLiteral("Utility"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  int ShowButtons(Kind kind, QWidget* parent, const QString& caption, const QString& text, int button0,
                  int /*button1*/, int /*button2*/) override {
    Hook(QStringLiteral("box:%1|%2|%3|%4").arg(kind).arg(parent != nullptr ? 1 : 0).arg(caption, text));
    const int answer = Ask("PanelAnswer", "box");
    return answer != 0 ? answer : button0;
  }
  int ShowTexts(Kind kind, QWidget* parent, const QString& caption, const QString& text, const QString&,
                const QString&, const QString&, int, int) override {
    return ShowButtons(kind, parent, caption, text, 0x400, 0, 0);
  }
};
}  // namespace
ZT_GUI_PLUGIN_ENTRY(PanelMessageBox)
#endif
