// RecorderInstallationTest.cpp: the recorder client against the simulated installation's system
// manager: the recorders it lists, the recorder each camera is associated with, names and keys. The
// client asks the registry on the system manager's fixed port, so the case runs again in a network
// namespace of its own, where the installation takes that port.
#include "SimInstallation.h"
#include "StreamControl.h"
#include "SystemManager/SystemManagerWrapper.h"
#include "TraceCapture.h"
#include "ZtTesting/PrivateNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using siminstall::PlannedDevice;

PlannedDevice Planned(PlannedDevice::Kind kind, const std::string& name, const std::string& codec = "") {
  PlannedDevice device;
  device.kind = kind;
  device.name = name;
  device.codec = codec;
  return device;
}

TEST(MediaExporterInstallation, RunsInAPrivateNetwork) {
  if (zttest::InPrivateNetwork()) GTEST_SKIP() << "already inside";
  if (!zttest::PrivateNetworkAvailable()) GTEST_SKIP() << "no private network namespace here (needs root)";
  for (const char* name : {"MediaExporterInstallation.TheRecordersAndTheirCamerasAreFound",
                           "MediaExporterInstallation.AKeyRegisteredOutsideTheWindowIsNotTaken"}) {
    std::string output;
    EXPECT_TRUE(zttest::RunInPrivateNetwork(name, &output)) << name << "\n" << output;
  }
}

TEST(MediaExporterInstallation, TheRecordersAndTheirCamerasAreFound) {
  if (!zttest::InPrivateNetwork()) GTEST_SKIP() << "run by MediaExporterInstallation.RunsInAPrivateNetwork";
  ASSERT_EQ(system("ip link set lo up"), 0);
  simtest::SimInstallation installation;
  simtest::SimInstallation::Options options;
  options.smBasePort = 60000;
  PlannedDevice second = Planned(PlannedDevice::Kind::Recorder, "Rack 2");
  second.records = {"Yard"};
  options.devices = {Planned(PlannedDevice::Kind::Camera, "Gate", "mpeg4"),
                     Planned(PlannedDevice::Kind::Camera, "Yard", "h264"),
                     Planned(PlannedDevice::Kind::Recorder, "Rack 1"), second};
  ASSERT_TRUE(installation.Start(options)) << installation.Error();
  const auto& devices = installation.Devices();
  const std::string& gate = devices[0].udn;
  const std::string& rack1 = devices[2].udn;
  const std::string& rack2 = devices[3].udn;

  // The recorders are listed once both registered and are online.
  StreamControl control(nullptr);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  do {
    control.Setup("127.0.0.1", "127.0.0.1", 10000, -1);
    if (control.m_nvrUuids.size() >= 2) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  } while (std::chrono::steady_clock::now() < deadline);
  std::vector<std::string> listed = control.m_nvrUuids;
  std::sort(listed.begin(), listed.end());
  std::vector<std::string> expected = {rack1, rack2};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listed, expected);

  // The first recorder records every camera, so both cameras are associated with it.
  EXPECT_EQ(control.Attribute(0, gate, "SYS_NvrAssoc"), rack1);
  EXPECT_EQ(control.Attribute(0, devices[1].udn, "SYS_NvrAssoc"), rack1);
  EXPECT_EQ(control.Attribute(0, rack2, "SYS_NvrAssoc"), "");
  EXPECT_EQ(control.GetCameraName(gate), "Gate");
  EXPECT_EQ(control.GetCameraName("uuid:nobody"), "uuid:nobody");
  // The camera registered its key while the window was open; the registry answers it in its own
  // form, which the client takes whole.
  TraceCapture trace;
  const std::string key = control.GetSecurityToken(gate);
  ASSERT_GT(key.size(), 23u) << trace.Joined();
  EXPECT_EQ(key.rfind("<publicKey>", 0), 0u) << key;
  EXPECT_EQ(key.substr(key.size() - 12), "</publicKey>") << key;
  EXPECT_TRUE(trace.Lines().empty()) << trace.Joined();
}

// With the registration window closed the camera's key waits for an administrator: the registry holds
// it, but it is anybody's claim to the camera's name until accepted, and the export takes none.
TEST(MediaExporterInstallation, AKeyRegisteredOutsideTheWindowIsNotTaken) {
  if (!zttest::InPrivateNetwork()) GTEST_SKIP() << "run by MediaExporterInstallation.RunsInAPrivateNetwork";
  ASSERT_EQ(system("ip link set lo up"), 0);
  simtest::SimInstallation installation;
  simtest::SimInstallation::Options options;
  options.smBasePort = 60000;
  options.keyWindowOpen = false;
  options.devices = {Planned(PlannedDevice::Kind::Camera, "Gate", "mpeg4")};
  ASSERT_TRUE(installation.Start(options)) << installation.Error();
  const std::string& gate = installation.Devices()[0].udn;
  StreamControl control(nullptr);
  control.Setup("127.0.0.1", "127.0.0.1", 10000, -1);
  const std::string refused =
      "StreamControl::GetSecurityToken(): The key of device " + gate + " is not accepted\n";
  // The camera registers its key as it starts; until then the registry knows none.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::string key;
  std::string lines;
  do {
    TraceCapture trace;
    key = control.GetSecurityToken(gate);
    lines = trace.Joined();
    if (!key.empty() || lines.find(refused) != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  } while (std::chrono::steady_clock::now() < deadline);
  EXPECT_EQ(key, "");
  EXPECT_NE(lines.find(refused), std::string::npos) << lines;
}

}  // namespace
