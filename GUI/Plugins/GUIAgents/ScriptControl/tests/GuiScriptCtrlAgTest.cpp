// GuiScriptCtrlAgTest.cpp: the script control agent runs, halts, records, deletes and lists the
// system manager's scripts, and gives false without a report where the device cannot be had.
#include "ControlPtPlugin.h"
#include "GuiAgentRoad.h"
#include "GuiScriptCtrlAg.h"
#include "ScriptManagerWitness.h"
#include "GuiTesting/GuiTestHost.h"
#include "SimInstallation.h"
#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/Factory.h"
#include "System/IScriptControlAgent.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "ZtTesting/Held.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <string>

namespace {

using guiagenttest::Road;

std::mutex g_debugLock;
QStringList g_debug;

void KeepDebug(QtMsgType type, const QMessageLogContext& /*context*/, const QString& text) {
  if (type != QtDebugMsg) return;
  std::lock_guard<std::mutex> held(g_debugLock);
  g_debug << text;
}

QStringList TakeDebug() {
  std::lock_guard<std::mutex> held(g_debugLock);
  QStringList lines = g_debug;
  g_debug.clear();
  return lines;
}

// The shared witness, storing into the console's public folder as the console serves it.
class Witness : public guiagenttest::ScriptManagerWitness {
 public:
  int Store(const std::string& name) {
    return ScriptManagerWitness::Store("Public/Script/", name, "test script");
  }
};

class GuiScriptCtrlAgTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    s_ready =
        Road::Start({guiagenttest::Planned(siminstall::PlannedDevice::Kind::Recorder, "Recorder")}, &error);
    s_error = error;
    if (s_ready && !Witness::ConsoleKnowsIt(60)) {
      s_ready = false;
      s_error = "the console did not take the script manager";
    }
  }
  static void TearDownTestSuite() { Road::Stop(); }
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(s_ready) << s_error;
    m_witness = std::make_unique<Witness>();
    ASSERT_TRUE(m_witness->Ready()) << "no script manager";
    m_plugin = CFactory::Instance()->GetPlugin(STR_SCRIPTCTRL_AGENT);
    ASSERT_NE(m_plugin, nullptr);
    m_agent = AsScriptCtrlAgent(m_plugin);
    ASSERT_NE(m_agent, nullptr);
    m_device = std::make_unique<COnlineDeviceObj>(QString::fromStdString(m_witness->Udn()), QString(),
                                                  ZtStringMap(), ZtStringMap());
    m_device->SetURLBase(QString::fromStdString(Road::Installation()->SmDescriptionUrl()));
    m_device->SetState(ONLINE);
    m_previous = qInstallMessageHandler(&KeepDebug);
    TakeDebug();
  }
  void TearDown() override {
    qInstallMessageHandler(m_previous);
    if (m_plugin != nullptr) m_plugin->Release(-1);
  }

  static bool s_ready;
  static std::string s_error;
  std::unique_ptr<Witness> m_witness;
  IZtPlugin* m_plugin = nullptr;
  IGuiScriptCtrlAg* m_agent = nullptr;
  std::unique_ptr<COnlineDeviceObj> m_device;
  QtMessageHandler m_previous = nullptr;
};

bool GuiScriptCtrlAgTest::s_ready = false;
std::string GuiScriptCtrlAgTest::s_error;

TEST_F(GuiScriptCtrlAgTest, RunsHaltsListsAndDeletesTheScriptManagersScripts) {
  ASSERT_GT(m_witness->Store("tour.scr"), 0);
  int pid = -1;
  ASSERT_TRUE(m_agent->ExecuteScriptSync(m_device.get(), QStringLiteral("tour.scr"), pid));
  EXPECT_GT(pid, 0);

  // The lists keep what they held; the new entries follow.
  QList<int> ids{-7};
  QList<QString> names{QStringLiteral("held")};
  int presets = -1, patterns = -1;
  ASSERT_TRUE(m_agent->QueryCameraScripts(m_device.get(), presets, patterns, &ids, &names));
  ASSERT_EQ(names.size(), 2);
  EXPECT_EQ(ids.front(), -7);
  EXPECT_EQ(names.front(), QStringLiteral("held"));
  EXPECT_EQ(names.back(), QStringLiteral("tour.scr"));
  EXPECT_GT(ids.back(), 0);
  EXPECT_EQ(presets, 0);
  EXPECT_EQ(patterns, 0);

  EXPECT_TRUE(m_agent->HaltScriptSync(m_device.get(), QStringLiteral("tour.scr"), pid));
  // The run is over: halting it again is refused, and the debug line names the exception.
  EXPECT_FALSE(m_agent->HaltScriptSync(m_device.get(), QStringLiteral("tour.scr"), pid));
  EXPECT_TRUE(TakeDebug().contains(QStringLiteral("CGuiScriptCtrlAg::HaltScriptSync CZtException")));

  EXPECT_TRUE(m_agent->DeleteScriptSync(m_device.get(), QStringLiteral("tour.scr")));
  pid = 5;
  EXPECT_FALSE(m_agent->ExecuteScriptSync(m_device.get(), QStringLiteral("tour.scr"), pid));
  EXPECT_EQ(pid, -1);
  EXPECT_TRUE(TakeDebug().contains(QStringLiteral("CGuiScriptCtrlAg::ExecuteScriptSync CZtException")));
}

TEST_F(GuiScriptCtrlAgTest, AnEmptyListIsAskedForTwiceAndStillSetsTheMaxima) {
  QList<int> ids;
  QList<QString> names;
  int presets = -1, patterns = -1;
  EXPECT_FALSE(m_agent->QueryCameraScripts(m_device.get(), presets, patterns, &ids, &names));
  EXPECT_EQ(presets, 0);
  EXPECT_EQ(patterns, 0);
  EXPECT_TRUE(ids.isEmpty());
  EXPECT_TRUE(names.isEmpty());
  // Nothing failed: no debug line.
  EXPECT_TRUE(TakeDebug().filter(QStringLiteral("CGuiScriptCtrlAg")).isEmpty());
}

TEST_F(GuiScriptCtrlAgTest, RecordsAScriptFromBeginToEnd) {
  ASSERT_TRUE(m_agent->BeginScriptRecordingSync(m_device.get(), QStringLiteral("preset1")));
  ASSERT_TRUE(m_agent->EndScriptRecordingSync(m_device.get(), QStringLiteral("preset1")));
  EXPECT_TRUE(TakeDebug().filter(QStringLiteral("CGuiScriptCtrlAg")).isEmpty());
  QList<int> ids;
  QList<QString> names;
  int presets = -1, patterns = -1;
  ASSERT_TRUE(m_agent->QueryCameraScripts(m_device.get(), presets, patterns, &ids, &names));
  EXPECT_EQ(names, QList<QString>{QStringLiteral("preset1")});
  ASSERT_EQ(ids.size(), 1);
  EXPECT_GT(ids.front(), 0);

  // A stored script is not begun again, and nothing ends that was not begun:
  // both are faults the debug line names.
  EXPECT_FALSE(m_agent->BeginScriptRecordingSync(m_device.get(), QStringLiteral("preset1")));
  EXPECT_FALSE(m_agent->EndScriptRecordingSync(m_device.get(), QStringLiteral("preset2")));
  const QStringList lines = TakeDebug();
  EXPECT_TRUE(lines.contains(QStringLiteral("CGuiScriptCtrlAg::BeginScriptRecordingSync CZtException")));
  EXPECT_TRUE(lines.contains(QStringLiteral("CGuiScriptCtrlAg::EndScriptRecordingSync CZtException")));
  EXPECT_TRUE(m_agent->DeleteScriptSync(m_device.get(), QStringLiteral("preset1")));
}

TEST_F(GuiScriptCtrlAgTest, OnlyAnOnlineDeviceIsAsked) {
  ASSERT_GT(m_witness->Store("kept.scr"), 0);
  const DEVICE_STATES states[] = {OFFLINE, DS_DELETED};
  for (const DEVICE_STATES state : states) {
    m_device->SetState(state);
    int pid = 9;
    EXPECT_FALSE(m_agent->ExecuteScriptSync(m_device.get(), QStringLiteral("kept.scr"), pid)) << state;
    EXPECT_EQ(pid, -1);
    EXPECT_FALSE(m_agent->DeleteScriptSync(m_device.get(), QStringLiteral("kept.scr"))) << state;
    QList<int> ids;
    int presets = -1, patterns = -1;
    EXPECT_FALSE(m_agent->QueryCameraScripts(m_device.get(), presets, patterns, &ids, nullptr)) << state;
    EXPECT_EQ(presets, -1);
  }
  int pid = 9;
  EXPECT_FALSE(m_agent->ExecuteScriptSync(nullptr, QStringLiteral("kept.scr"), pid));
  EXPECT_EQ(pid, -1);
  EXPECT_TRUE(TakeDebug().filter(QStringLiteral("CGuiScriptCtrlAg")).isEmpty());
  // The script was never touched: online again, it is still there to delete.
  m_device->SetState(ONLINE);
  // This last call is the test's first binding of the device; when it fails, the agent's
  // debug lines say why.
  EXPECT_TRUE(m_agent->DeleteScriptSync(m_device.get(), QStringLiteral("kept.scr")))
      << TakeDebug().join(QLatin1Char('\n')).toStdString();
}

TEST_F(GuiScriptCtrlAgTest, ADeviceWithoutScriptControlGivesFalseWithoutAReport) {
  COnlineDeviceObj* recorder = Road::Device(0);
  ASSERT_NE(recorder, nullptr);
  int pid = 3;
  EXPECT_FALSE(m_agent->ExecuteScriptSync(recorder, QStringLiteral("any"), pid));
  EXPECT_EQ(pid, -1);
  int presets = -1, patterns = -1;
  EXPECT_FALSE(m_agent->QueryCameraScripts(recorder, presets, patterns, nullptr, nullptr));
}

}  // namespace
