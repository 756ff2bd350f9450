// GuiPositioningCtrlAgTest.cpp: the positioning agent scales velocities and nothing else, opens the
// velocity channel once per binding, keeps one asynchronous velocity in flight with only the newest
// value waiting, reopens that gate on every failure, and lets a replaced service agent go.
#include "GuiPositioningCtrlAg.h"
#include "PtzAgentFakes.h"
#include "PtzLockService.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiAgentBaseTesting.h"
#include "System/IControlAsync.h"
#include "System/IPositioningControlAsync.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/UpnpActionResponse.h"
#include "ZtTesting/LibMap.h"

#include <gtest/gtest.h>

#include <QDir>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using ptztest::Calls;
using Lines = std::vector<std::string>;

class GuiPositioningCtrlAgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    // The agent's values come from the framework loader.
    ASSERT_TRUE(zttest::EnsureLibMap());
    // The control point of the test and the agent only: no device manager, so no system manager
    // address and no PTZ lock service.
    // One file per process: ctest runs this executable's cases side by side in one folder, and a
    // case read another's catalogue while that one was still writing it.
    catalogue = "PositioningAgent-" + std::to_string(::getpid()) + ".xml";
    std::ofstream(catalogue)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GuiCatalogue>\n"
        << "  <Plugin name=\"ZentorrControlPoint\" type=\"\" library=\"libPtzAgentTestControlPoint.so\"/>\n"
        << "  <Plugin name=\"GuiPositioningCtrlAg\" type=\"Agent\" library=\"libPositioningGuiAgent.so\"/>\n"
        << "</GuiCatalogue>\n";
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(
        QDir::current().absoluteFilePath(QString::fromStdString(catalogue))));
    CDataStore::Instance()->GetPreferences()->SetUserID(QStringLiteral("op-7"));
    ZtGuiAgentBase::SetPingProgramForTesting("true");
    ptztest::SetNextDeviceAgent(true, true);
    ptztest::TheScript() = ptztest::Script();
    plugin = CFactory::Instance()->GetPlugin(STR_POSITIONINGCTRL_AGENT);
    ASSERT_NE(plugin, nullptr);
    agent = static_cast<CGuiPositioningCtrlAg*>(plugin);
    ASSERT_NE(agent, nullptr);
    device = ptztest::MakeDevice();
    Calls::Take();
  }
  void TearDown() override {
    if (plugin != nullptr) {
      agent->PrepFinalRelease();
      plugin->Release(-1);
    }
    plugin = nullptr;
    device.reset();
    if (!catalogue.empty()) std::remove(catalogue.c_str());
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
    ZtGuiAgentBase::SetPingProgramForTesting(nullptr);
  }
  // The agent's calls of the service, without the binding's.
  static Lines Sent() {
    Lines sent;
    for (const std::string& line : Calls::Take()) {
      if (line.rfind("SetUserID", 0) != 0) sent.push_back(line);
    }
    return sent;
  }
  static IPositioningControlAsync* Sink() {
    IZentorr* sink = ptztest::RegisteredSink();
    INTERFACE_ZT part = nullptr;
    if (sink == nullptr || sink->QueryInterface(IPositioningControlAsync::Guid(), &part) < 0) return nullptr;
    return static_cast<IPositioningControlAsync*>(part);
  }
  static void ErrorReply(const char* action) {
    IZentorr* sink = ptztest::RegisteredSink();
    INTERFACE_ZT part = nullptr;
    ASSERT_NE(sink, nullptr);
    ASSERT_GE(sink->QueryInterface(IControlAsync::Guid(), &part), 0);
    UpnpActionResponse response;
    response.SetActionName(action);
    CRkException error;
    static_cast<IControlAsync*>(part)->OnActionError(response, error);
  }

  std::string catalogue;
  IZtPlugin* plugin = nullptr;
  CGuiPositioningCtrlAg* agent = nullptr;
  std::unique_ptr<COnlineDeviceObj> device;
};

TEST_F(GuiPositioningCtrlAgTest, VelocitiesAreScaledPositionsAndViewObjectsAreNot) {
  agent->SetDevice(device.get());
  EXPECT_TRUE(agent->SetVelocityUDP(140, -44));
  EXPECT_TRUE(agent->SetVelocityUDP(-140, 44));
  EXPECT_TRUE(agent->SetPositionAsync(140, -44));
  EXPECT_TRUE(agent->ViewObjectAsync(-100, 100, 250, 7));
  // The velocity channel is opened once for the binding, before the first datagram.
  EXPECT_EQ(Sent(),
            (Lines{"InitializeUDPSync", "SetVelocityUDP 14000 -4400 -", "SetVelocityUDP -14000 4400 -",
                   "SetPositionAsync 140 -44 -", "ViewObjectAsync -100 100 250 7"}));
  RK_INT32 x = 0;
  RK_INT32 y = 0;
  EXPECT_TRUE(agent->GetPositionSync(x, y));
  EXPECT_EQ(x, 321);
  EXPECT_EQ(y, -12);
}

TEST_F(GuiPositioningCtrlAgTest, FailuresGiveFalseAndLeaveTheOutputsAndAskForTheURLAgain) {
  // Never bound: nothing is sent.
  RK_INT32 x = 5;
  RK_INT32 y = 6;
  EXPECT_FALSE(agent->SetVelocityUDP(1, 1));
  EXPECT_FALSE(agent->SetVelocityAsync(1, 1));
  EXPECT_FALSE(agent->SetPositionAsync(1, 1));
  EXPECT_FALSE(agent->GetPositionSync(x, y));
  EXPECT_FALSE(agent->ViewObjectAsync(1, 1, 1, 1));
  EXPECT_TRUE(Sent().empty());

  agent->SetDevice(device.get());
  ptztest::TheScript().throwOn = "GetPositionSync";
  EXPECT_FALSE(agent->GetPositionSync(x, y));
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 6);
  // A camera that does not give its velocity URL: the call fails and the next one asks again.
  ptztest::TheScript().throwOn = "InitializeUDPSync";
  EXPECT_FALSE(agent->SetVelocityUDP(1, 2));
  ptztest::TheScript().throwOn.clear();
  Sent();
  EXPECT_TRUE(agent->SetVelocityUDP(1, 2));
  EXPECT_TRUE(agent->SetVelocityUDP(1, 2));
  EXPECT_EQ(Sent(), (Lines{"InitializeUDPSync", "SetVelocityUDP 100 200 -", "SetVelocityUDP 100 200 -"}));
}

TEST_F(GuiPositioningCtrlAgTest, OneVelocityIsInFlightAndOnlyTheNewestWaits) {
  agent->SetDevice(device.get());
  EXPECT_TRUE(agent->SetVelocityAsync(1, 1));
  EXPECT_TRUE(agent->SetVelocityAsync(2, 2));
  EXPECT_TRUE(agent->SetVelocityAsync(3, 3));
  EXPECT_TRUE(agent->SetVelocityAsync(4, -4));
  EXPECT_EQ(Sent(), (Lines{"SetVelocityAsync 100 100 -"}));
  ASSERT_NE(Sink(), nullptr);
  Sink()->OnSetVelocityAsync();
  EXPECT_EQ(Sent(), (Lines{"SetVelocityAsync 400 -400 -"}));
  Sink()->OnSetVelocityAsync();
  EXPECT_TRUE(Sent().empty());

  // A datagram drops the waiting value: the next reply sends nothing.
  EXPECT_TRUE(agent->SetVelocityAsync(5, 5));
  EXPECT_TRUE(agent->SetVelocityAsync(6, 6));
  EXPECT_TRUE(agent->SetVelocityUDP(7, 7));
  Sink()->OnSetVelocityAsync();
  EXPECT_EQ(Sent(), (Lines{"SetVelocityAsync 500 500 -", "InitializeUDPSync", "SetVelocityUDP 700 700 -"}));
}

TEST_F(GuiPositioningCtrlAgTest, TheGateReopensOnEveryFailure) {
  agent->SetDevice(device.get());
  // A send that throws: no reply will come, the next value goes at once.
  ptztest::TheScript().throwOn = "SetVelocityAsync";
  EXPECT_FALSE(agent->SetVelocityAsync(1, 1));
  ptztest::TheScript().throwOn.clear();
  EXPECT_TRUE(agent->SetVelocityAsync(2, 2));
  EXPECT_EQ(Sent(), (Lines{"SetVelocityAsync 100 100 -", "SetVelocityAsync 200 200 -"}));

  // An error reply to another action leaves the gate closed; one to "SetVelocity" sends the waiting value.
  EXPECT_TRUE(agent->SetVelocityAsync(3, 3));
  ErrorReply("ViewObject");
  EXPECT_TRUE(Sent().empty());
  ErrorReply("SetVelocity");
  EXPECT_EQ(Sent(), (Lines{"SetVelocityAsync 300 300 -"}));

  // A reply that never comes: after the reply time-out the next value goes.
  Sink()->OnSetVelocityAsync();
  agent->SetVelocityReplyTimeout(200);
  EXPECT_TRUE(agent->SetVelocityAsync(4, 4));
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_TRUE(agent->SetVelocityAsync(5, 5));
  EXPECT_EQ(Sent(), (Lines{"SetVelocityAsync 400 400 -", "SetVelocityAsync 500 500 -"}));
}

TEST_F(GuiPositioningCtrlAgTest, AReplacedServiceAgentIsReleasedAndItsChannelOpenedAnew) {
  agent->SetDevice(device.get());
  EXPECT_TRUE(agent->SetVelocityUDP(1, 1));
  EXPECT_EQ(ptztest::TheScript().servicesMade, 1);
  // The base takes a new device agent: the old service agent loses its sink and its reference.
  agent->ClearAgent();
  DeviceAgent* next = ptztest::MakeDeviceAgent(true);
  agent->SetDeviceAgentPtr(next);
  next->Release(-1);
  Sent();
  EXPECT_TRUE(agent->SetVelocityUDP(2, 2));
  EXPECT_EQ(Sent(), (Lines{"ClearControlAsync", "InitializeUDPSync", "SetVelocityUDP 200 200 -"}));
  EXPECT_EQ(ptztest::TheScript().servicesMade, 2);
  EXPECT_EQ(ptztest::TheScript().servicesDeleted, 1);
  agent->PrepFinalRelease();
  EXPECT_EQ(ptztest::RegisteredSink(), nullptr);
  agent->ClearServiceAgent();
  EXPECT_EQ(ptztest::TheScript().servicesDeleted, 2);
}

TEST_F(GuiPositioningCtrlAgTest, ALockFaultMetOffTheGuiThreadIsLoggedAndNoBoxIsMade) {
  for (const char* fault : {"CameraInUseFault", "CameraLockedFault"}) {
    std::thread reply([&] { ptzlock::TellFault(QLatin1String(fault), QStringLiteral("uuid:cam-1")); });
    reply.join();
    const QStringList lines = CMsgLogger::Instance()->Ring().filter(QLatin1String(fault));
    ASSERT_FALSE(lines.isEmpty()) << fault;
    EXPECT_TRUE(lines.last().contains(QLatin1String("PTZ lock service: the camera is held"))) << fault;
  }
}

}  // namespace
