// CameraConfigRoad.h: the camera configuration agent's road: the simulated installation's cameras in a
// network of the suite's own, found by the device manager through the real control-point plug-in, with
// the administrator logged in through "DMAbstract", and the agent from the engine's factory.
#ifndef ZT_GUIAGENTS_CAMERACONFIG_TESTS_CAMERACONFIGROAD_H
#define ZT_GUIAGENTS_CAMERACONFIG_TESTS_CAMERACONFIGROAD_H

#include "GuiCameraCfgAg.h"
#include "SimInstallation.h"
#include "System/OnlineDeviceObj.h"

#include <gtest/gtest.h>

#include <string>

class CameraConfig;
class IZtDeviceManagerSeam;

namespace cameraroad {

/// One installation of two cameras, one control point and one device manager for the whole suite;
/// each case gets the agent from the factory and gives it back.
class CameraConfigRoad : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  /// The listed device object of camera `index` of the installation (borrowed), or null.
  static COnlineDeviceObj* Camera(std::size_t index);
  static simtest::SimInstallation& Installation() { return *s_installation; }
  /// The camera's configuration as its simulated manager answers it, read past the agent through
  /// the control point's own camera configuration agent (one reference), or null.
  static CameraConfig* DeviceConfig(std::size_t index);
  /// The texts of the operator messages shown since the last call; their boxes are closed.
  static QStringList TakeMessages();

  CGuiCameraCfgAg* m_agent = nullptr;

 private:
  static simtest::SimInstallation* s_installation;
  static IZtDeviceManagerSeam* s_dm;
  static zttest::TempDir* s_dir;
  static std::string s_cwd;
  static std::string s_error;
  static std::string s_skip;
  static bool s_ready;
  IZtPlugin* m_plugin = nullptr;
};

}  // namespace cameraroad

#endif
