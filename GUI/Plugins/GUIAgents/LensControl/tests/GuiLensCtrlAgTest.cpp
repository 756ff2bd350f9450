// GuiLensCtrlAgTest.cpp: the lens agent passes step codes unchanged and refuses those of 3 or more,
// answers the automatic switches without a service, sets the operator's id itself, sends every zoom
// at once on the GUI thread and lets a replaced service agent go; iris and focus steps keep their
// order behind the reply to the step before.
#include "GuiLensCtrlAg.h"
#include "PtzAgentFakes.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiAgentBaseTesting.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/UpnpActionResponse.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <cstdio>
#include <fstream>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using ptztest::Calls;
using Lines = std::vector<std::string>;

QMutex g_linesMutex;
QStringList g_lines;

void KeepDebugLine(QtMsgType type, const QMessageLogContext& /*context*/, const QString& text) {
  if (type != QtDebugMsg) return;
  QMutexLocker lock(&g_linesMutex);
  g_lines.append(text);
}

QStringList TakeDebugLines() {
  QMutexLocker lock(&g_linesMutex);
  QStringList lines = g_lines;
  g_lines.clear();
  return lines;
}

class GuiLensCtrlAgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    // The control point of the test and the agent only: no device manager, so no system manager
    // address and no PTZ lock service.
    // Each case is a process of its own in the same directory: the file is written aside and
    // renamed into place, so that a case starting beside another never reads it half written.
    const std::string catalogue = "LensAgent.xml";
    const std::string aside = catalogue + "." + std::to_string(::getpid());
    std::ofstream(aside)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GuiCatalogue>\n"
        << "  <Plugin name=\"ZentorrControlPoint\" type=\"\" library=\"libPtzAgentTestControlPoint.so\"/>\n"
        << "  <Plugin name=\"GuiLensCtrlAg\" type=\"Agent\" library=\"libLensGuiAgent.so\"/>\n"
        << "</GuiCatalogue>\n";
    ASSERT_EQ(std::rename(aside.c_str(), catalogue.c_str()), 0);
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(
        QDir::current().absoluteFilePath(QString::fromStdString(catalogue))));
    CDataStore::Instance()->GetPreferences()->SetUserID(QStringLiteral("op-7"));
    ZtGuiAgentBase::SetPingProgramForTesting("true");
    ptztest::SetNextDeviceAgent(true, true);
    ptztest::TheScript() = ptztest::Script();
    plugin = CFactory::Instance()->GetPlugin(STR_LENSCTRL_AGENT);
    ASSERT_NE(plugin, nullptr);
    agent = static_cast<CGuiLensCtrlAg*>(plugin);
    ASSERT_NE(agent, nullptr);
    device = ptztest::MakeDevice();
    Calls::Take();
    qInstallMessageHandler(&KeepDebugLine);
    TakeDebugLines();
  }
  void TearDown() override {
    qInstallMessageHandler(nullptr);
    if (plugin != nullptr) {
      agent->PrepFinalRelease();
      plugin->Release(-1);
    }
    plugin = nullptr;
    device.reset();
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
    ZtGuiAgentBase::SetPingProgramForTesting(nullptr);
  }

  IZtPlugin* plugin = nullptr;
  CGuiLensCtrlAg* agent = nullptr;
  std::unique_ptr<COnlineDeviceObj> device;
};

TEST_F(GuiLensCtrlAgTest, StepCodesGoUnchangedAndThoseOfThreeOrMoreAreRefused) {
  agent->SetDevice(device.get());
  struct Case {
    bool (CGuiLensCtrlAg::*step)(RK_UINT16);
    RK_UINT16 code;
    bool result;
    const char* sent;
    const char* line;
  };
  const Case cases[] = {
      {&CGuiLensCtrlAg::IrisAsync, 2, true, "IrisAsync 2", nullptr},
      {&CGuiLensCtrlAg::IrisAsync, 3, false, nullptr,
       "CGuiLensCtrlAg::IrisAsync bad value for OpenCloseStop(3)"},
      {&CGuiLensCtrlAg::FocusAsync, 0, true, "FocusAsync 0", nullptr},
      {&CGuiLensCtrlAg::FocusAsync, 3, false, nullptr,
       "CGuiLensCtrlAg::FocusAsync bad value for nearFarStop(3)"},
      {&CGuiLensCtrlAg::ZoomAsync, 1, true, "ZoomAsync 1", nullptr},
      {&CGuiLensCtrlAg::ZoomAsync, 5, false, nullptr,
       "CGuiLensCtrlAg::SendZoomAsync bad value for inOutStop(5)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ((agent->*c.step)(c.code), c.result);
    Lines sent;
    for (const std::string& line : Calls::Take()) {
      if (line.rfind("SetUserID", 0) != 0) sent.push_back(line);
    }
    EXPECT_EQ(sent, c.sent != nullptr ? Lines{c.sent} : Lines{});
    const QStringList lines = TakeDebugLines();
    if (c.line != nullptr) {
      EXPECT_TRUE(lines.contains(QLatin1String(c.line))) << lines.join(QLatin1Char('|')).toStdString();
    }
  }
  // Two zooms in a row on the GUI thread both go.
  EXPECT_TRUE(agent->ZoomAsync(2));
  EXPECT_TRUE(agent->ZoomAsync(0));
  EXPECT_EQ(Calls::Take(), (Lines{"ZoomAsync 2", "ZoomAsync 0"}));
}

TEST_F(GuiLensCtrlAgTest, TheSwitchesAnswerTrueWithoutAServiceAndTheAgentCarriesTheOperator) {
  // Never bound: steps fail, switches succeed, nothing is sent.
  EXPECT_FALSE(agent->IrisAsync(1));
  EXPECT_TRUE(agent->AutoIrisAsync(true));
  EXPECT_TRUE(agent->AutoFocusAsync(true));
  // A device without a lens service.
  ptztest::SetNextDeviceAgent(true, false);
  agent->SetDevice(device.get());
  EXPECT_TRUE(agent->AutoIrisAsync(true));
  EXPECT_FALSE(agent->FocusAsync(1));
  EXPECT_TRUE(Calls::Take().empty());
  // With one: the operator's id first, then 1 and 0 for the switches.
  agent->ClearAgent();
  DeviceAgent* next = ptztest::MakeDeviceAgent(true);
  agent->SetDeviceAgentPtr(next);
  next->Release(-1);
  EXPECT_TRUE(agent->AutoIrisAsync(true));
  EXPECT_TRUE(agent->AutoFocusAsync(false));
  EXPECT_EQ(Calls::Take(), (Lines{"SetUserID op-7", "AutoIrisAsync 1", "AutoFocusAsync 0"}));
}

TEST_F(GuiLensCtrlAgTest, AReplacedServiceAgentIsReleasedAndAFailedZoomLeavesTheGateOpen) {
  agent->SetDevice(device.get());
  ptztest::TheScript().throwOn = "ZoomAsync";
  EXPECT_FALSE(agent->ZoomAsync(2));
  ptztest::TheScript().throwOn.clear();
  EXPECT_TRUE(agent->ZoomAsync(1));
  agent->ClearAgent();
  DeviceAgent* next = ptztest::MakeDeviceAgent(true);
  agent->SetDeviceAgentPtr(next);
  next->Release(-1);
  Calls::Take();
  EXPECT_TRUE(agent->IrisAsync(0));
  EXPECT_EQ(Calls::Take(), (Lines{"ClearControlAsync", "SetUserID op-7", "IrisAsync 0"}));
  EXPECT_EQ(ptztest::TheScript().servicesMade, 2);
  EXPECT_EQ(ptztest::TheScript().servicesDeleted, 1);
  agent->PrepFinalRelease();
  EXPECT_EQ(ptztest::RegisteredSink(), nullptr);
}

// A stop sent straight after the move it ends could overtake it on the way and leave the lens
// moving: each step waits for the answer to the one before.
TEST_F(GuiLensCtrlAgTest, AStepWaitsForTheAnswerToTheOneBeforeSoAStopNeverOvertakesItsMove) {
  agent->SetDevice(device.get());
  auto sent = [] {
    Lines lines;
    for (const std::string& line : Calls::Take()) {
      if (line.rfind("SetUserID", 0) != 0) lines.push_back(line);
    }
    return lines;
  };
  EXPECT_TRUE(agent->FocusAsync(2));
  EXPECT_TRUE(agent->FocusAsync(0));
  // Iris steps have a gate of their own.
  EXPECT_TRUE(agent->IrisAsync(1));
  EXPECT_EQ(sent(), (Lines{"FocusAsync 2", "IrisAsync 1"}));
  agent->OnFocusAsync();
  EXPECT_EQ(sent(), (Lines{"FocusAsync 0"}));
  // Answered with nothing waiting: the next step goes at once.
  agent->OnFocusAsync();
  EXPECT_TRUE(agent->FocusAsync(1));
  EXPECT_EQ(sent(), (Lines{"FocusAsync 1"}));

  // An error answer lets the next step go too.
  EXPECT_TRUE(agent->IrisAsync(0));
  EXPECT_TRUE(sent().empty());
  UpnpActionResponse response;
  response.SetActionName("Iris");
  CRkException error;
  agent->OnActionError(response, error);
  EXPECT_EQ(sent(), (Lines{"IrisAsync 0"}));

  // Of the steps held back, the newest eight are kept, in order.
  agent->OnFocusAsync();
  EXPECT_TRUE(agent->FocusAsync(0));
  for (RK_UINT16 i = 0; i < CGuiLensCtrlAg::kMaxWaitingSteps + 1; ++i) {
    EXPECT_TRUE(agent->FocusAsync(static_cast<RK_UINT16>(i % 2 + 1)));
  }
  EXPECT_EQ(sent(), (Lines{"FocusAsync 0"}));
  Lines expected;
  for (RK_UINT16 i = 1; i < CGuiLensCtrlAg::kMaxWaitingSteps + 1; ++i) {
    agent->OnFocusAsync();
    expected.push_back("FocusAsync " + std::to_string(i % 2 + 1));
  }
  // The ninth answer finds the first held-back step dropped: nothing is left.
  agent->OnFocusAsync();
  agent->OnFocusAsync();
  EXPECT_EQ(sent(), expected);

  // A step whose send fails gets no answer: the one held back behind it goes at once.
  EXPECT_TRUE(agent->FocusAsync(2));
  EXPECT_TRUE(agent->FocusAsync(0));
  ptztest::TheScript().throwOn = "FocusAsync";
  agent->OnFocusAsync();
  ptztest::TheScript().throwOn.clear();
  EXPECT_TRUE(agent->FocusAsync(1));
  EXPECT_EQ(sent(), (Lines{"FocusAsync 2", "FocusAsync 0", "FocusAsync 1"}));

  // A lost answer holds the next step back only for a while.
  agent->SetStepReplyWaitForTesting(std::chrono::milliseconds(500));
  EXPECT_TRUE(agent->FocusAsync(0));
  EXPECT_TRUE(sent().empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  EXPECT_TRUE(agent->FocusAsync(2));
  EXPECT_EQ(sent(), (Lines{"FocusAsync 2"}));
}

}  // namespace
