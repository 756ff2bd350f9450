// CameraConfigRoad.h: the camera configuration agent's road: the simulated installation's cameras in a
// network of the suite's own, found by the device manager through the real control-point plug-in, with
// the administrator logged in through "DMAbstract", and the agent from the engine's factory.
#ifndef ZT_GUIAGENTS_CAMERACONFIG_TESTS_CAMERACONFIGROAD_H
#define ZT_GUIAGENTS_CAMERACONFIG_TESTS_CAMERACONFIGROAD_H

#include "GuiAgentRoad.h"
#include "GuiAgentMessages.h"
#include "GuiCameraCfgAg.h"
#include "SimInstallation.h"
#include "System/OnlineDeviceObj.h"

#include <gtest/gtest.h>

#include <string>

class CameraConfig;

namespace cameraroad {

/// The GUI agents' road with two cameras for the whole suite; each case gets the agent from the
/// factory and gives it back.
class CameraConfigRoad : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  /// The listed device object of camera `index` of the installation (borrowed), or null.
  static COnlineDeviceObj* Camera(std::size_t index);
  static simtest::SimInstallation& Installation() { return *guiagenttest::Road::Installation(); }
  /// The camera's configuration as its simulated manager answers it, read past the agent through
  /// the control point's own camera configuration agent (one reference), or null.
  static CameraConfig* DeviceConfig(std::size_t index);
  static QStringList TakeMessages() { return guiagenttest::TakeMessages(); }

  CGuiCameraCfgAg* m_agent = nullptr;

 private:
  static std::string s_error;
  static std::string s_skip;
  static bool s_ready;
  IZtPlugin* m_plugin = nullptr;
};

}  // namespace cameraroad

#endif
