// GuiAgentRoadTest.h: suites on the GUI agents' road: the road started once for a suite; a suite of
// one GUI agent with one planned device, a witness of its services apart from the agent, and the
// agent from the engine's factory for each case; and the console's sample files a case copies in.
#ifndef ZT_GUIAGENTS_TESTING_GUIAGENTROADTEST_H
#define ZT_GUIAGENTS_TESTING_GUIAGENTROADTEST_H

#include "GuiAgentRoad.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/Factory.h"
#include "System/ZtPlugin.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

class COnlineDeviceObj;

namespace guiagenttest {

/// Whether one of `lines` holds `text`.
inline bool HasLine(const QStringList& lines, const char* text) {
  for (const QString& line : lines) {
    if (line.contains(QLatin1String(text))) return true;
  }
  return false;
}

/// The file `relative` of the console's sample device directory in the source tree, copied to the
/// same place below the working directory in place of what is there; a fatal failure when it cannot.
inline void CopySample(const char* relative) {
  QString source = QStringLiteral(ZT_GUI_AGENT_ROAD_DEVICE_TYPES);
  source.chop(static_cast<int>(qstrlen("/GUI/GuiEngine/Data/DeviceTypes.xml")));
  const QString to = QString::fromLatin1(relative);
  QDir().mkpath(QFileInfo(to).path());
  QFile::remove(to);
  ASSERT_TRUE(QFile::copy(source + QStringLiteral("/GUI/Core/device/") + to, to)) << relative;
}

/// A suite on the road: its SetUpTestSuite calls StartSuite with its devices (empty: the default
/// installation's), and its cases go on while s_ready holds, s_error telling why not.
class RoadSuiteTest : public ::testing::Test {
 protected:
  static void StartSuite(const std::vector<siminstall::PlannedDevice>& devices) {
    std::string error;
    s_ready = Road::Start(devices, &error);
    s_error = error;
  }
  static void TearDownTestSuite() { Road::Stop(); }

  static inline bool s_ready = false;
  static inline std::string s_error;
};

/// `Witness` reaches the device's services apart from the agent: Ready() once it holds them,
/// Answers() once the device takes their actions.
template <class Agent, class Witness>
class RoadAgentTest : public ::testing::Test {
 protected:
  /// For SetUpTestSuite: the road with `device`, ready once a fresh witness answers (90 s at the
  /// most); `silent` is the error when it does not.
  static void StartSuite(const siminstall::PlannedDevice& device, const char* silent) {
    std::string error;
    s_ready = Road::Start({device}, &error);
    s_error = error;
    if (s_ready) {
      s_ready = GuiTestHost::WaitFor(
          [] {
            Witness witness;
            return witness.Ready() && witness.Answers();
          },
          90);
      if (!s_ready) s_error = silent;
    }
  }
  static void TearDownTestSuite() { Road::Stop(); }
  /// For SetUp: the agent `name` from the factory (`cast` gives its class), device 0's object, the
  /// witness ready and the logger's lines read.
  void StartCase(const char* name, Agent* (*cast)(IZtPlugin*)) {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(s_ready) << s_error;
    m_plugin = CFactory::Instance()->GetPlugin(name);
    ASSERT_NE(m_plugin, nullptr);
    m_agent = cast(m_plugin);
    m_device = Road::Device(0);
    ASSERT_NE(m_device, nullptr);
    ASSERT_TRUE(m_witness.Ready());
    Road::TakeLogLines();
  }
  void TearDown() override {
    if (m_plugin != nullptr) m_plugin->Release(-1);
  }

  static bool s_ready;
  static std::string s_error;
  IZtPlugin* m_plugin = nullptr;
  Agent* m_agent = nullptr;
  COnlineDeviceObj* m_device = nullptr;
  Witness m_witness;
};

template <class Agent, class Witness>
bool RoadAgentTest<Agent, Witness>::s_ready = false;
template <class Agent, class Witness>
std::string RoadAgentTest<Agent, Witness>::s_error;

}  // namespace guiagenttest

#endif
