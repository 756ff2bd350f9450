// The monitor panel over the real monitor configuration agent and the agents' bench, whose scripted
// monitor configuration service stands in for the monitors the simulated installation lacks: the
// page shows what the monitor reports, and Apply carries the page's values to the bench device,
// the monitor's settings first, then every channel of every layout it supports.
// The bench's headers name a member "slots": they come before any Qt header.
#include "AgentBench/AgentBench.h"
#include "AgentBench/ValueText.h"
#include "GuiAgentBenchRoad.h"

#include "AdminDevicesTab.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MonitorChannelConfig.h"
#include "System/MonitorConfig.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "System/ZtTrans.h"
#include "ZtTesting/TempDir.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using agenttest::InnerXml;
using agenttest::Recorded;
using agenttest::Row;
using agenttest::ScriptBoard;

namespace {

namespace MC = MONITOR_CONFIGURATION;

CAdminDevicesTab* AsTab(IZtPlugin* plugin) { return static_cast<CAdminDevicesTab*>(plugin); }

// What the monitor holds for itself: audio, display type, time format, the six colours (border,
// active border, text, text background, alert text, alert background) and the blink rate.
struct Settings {
  int audio, type, timeFormat;
  unsigned int colors[6];
  unsigned int blink;
};
// What it holds for each channel.
struct Channel {
  int timeStamp, nameStamp, alertStamp, nameFont, dateFont, alertFont, motion, analytics;
};

constexpr Settings kMonitor{1, MC::PAL, 1, {0x112233, 0x445566, 0x778899, 0xAABBCC, 0xDDEEFF, 0x010203}, 8};
constexpr Channel kChannel{MC::TOP_RIGHT, MC::BOTTOM_LEFT, MC::BOTTOM_LEFT, 1, 2, 2, 1, 0};

// `s` as the monitor's configuration argument, with `layouts` as the layouts it supports.
std::string MonitorText(const Settings& s, std::initializer_list<MC::LAYOUT> layouts = {}) {
  auto* config = new MonitorConfig();
  config->SetAudioEnable(s.audio);
  config->SetDisplayType(static_cast<MC::DISPLAY_TYPE>(s.type));
  config->SetTimeDisplayMode(static_cast<MC::TIME_DISPLAY_MODE>(s.timeFormat));
  config->SetBorderColor(s.colors[0]);
  config->SetActiveBorderColor(s.colors[1]);
  config->SetTextColor(s.colors[2]);
  config->SetTextBackgroundColor(s.colors[3]);
  config->SetAlertTextColor(s.colors[4]);
  config->SetAlertTextBackgroundColor(s.colors[5]);
  config->SetAlertTextBlinkFrequency(s.blink);
  for (MC::LAYOUT layout : layouts) config->AddLayout(layout);
  std::string text = InnerXml(config);
  config->Release(-1);
  return text;
}

// `c` as the configuration argument of channel `id`.
std::string ChannelText(int id, const Channel& c) {
  auto* config = new MonitorChannelConfig();
  config->SetChannelId(id);
  config->SetTimeStamping(static_cast<MC::STAMP_LOCATION>(c.timeStamp));
  config->SetNameStamping(static_cast<MC::STAMP_LOCATION>(c.nameStamp));
  config->SetAlertTextLocation(static_cast<MC::STAMP_LOCATION>(c.alertStamp));
  config->SetNameFontSize(static_cast<MC::FONT_SIZE>(c.nameFont));
  config->SetDateTimeFontSize(static_cast<MC::FONT_SIZE>(c.dateFont));
  config->SetAlertFontSize(static_cast<MC::FONT_SIZE>(c.alertFont));
  config->SetMotionDetection(c.motion);
  config->SetShowAnalyticsOverlay(c.analytics);
  std::string text = InnerXml(config);
  config->Release(-1);
  return text;
}

std::vector<std::string> Actions(const std::vector<Recorded>& records) {
  std::vector<std::string> actions;
  for (const Recorded& r : records) actions.push_back(r.type + " " + r.action);
  return actions;
}

// The save's requests: the layout and the monitor's settings, then each channel of the supported
// layouts (quad 4, 4x3 12, 3x2 6), each read before it is written.
std::vector<std::string> SaveActions() {
  std::vector<std::string> actions{"MonitorConfiguration SetLayout",
                                   "MonitorConfiguration SetMonitorConfiguration"};
  for (int channels : {4, 12, 6}) {
    for (int c = 0; c < channels; ++c) {
      actions.emplace_back("MonitorConfiguration GetChannelConfiguration");
      actions.emplace_back("MonitorConfiguration SetChannelConfiguration");
    }
  }
  return actions;
}

// While it lives, answers the colour dialog that opens with `color`; it looks for the dialog every
// 10 ms, at most 200 times.
class ColorAnswer {
 public:
  explicit ColorAnswer(QColor color) {
    QObject::connect(&m_timer, &QTimer::timeout, [this, color] {
      auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) {
        if (++m_tries >= 200) m_timer.stop();
        return;
      }
      m_timer.stop();
      dialog->setCurrentColor(color);
      dialog->accept();
    });
    m_timer.start(10);
  }

 private:
  QTimer m_timer;
  int m_tries = 0;
};

class AdminMonitorRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The operator (id 23) holds the monitor's configuration rights on every device.
    std::string s = "credential op secret 23 en\nanswer MsgLoggerBox OK\n";
    for (const char* token :
         {"Monitor#MonitorConfiguration#SetConfiguration", "Monitor#MonitorConfiguration#GetConfiguration",
          "Monitor#MonitorConfiguration#SetDummyConfiguration",
          "Monitor#MonitorConfiguration#ViewDummyConfiguration",
          "SystemManagerDevice#DeviceRegistry#GetDeviceAttributeValue"})
      s += std::string("grant 23 urn:schemas-varno-com#action#") + token + "\n";
    const std::string script = m_dir.Write("script", s);
    ASSERT_EQ(chmod(script.c_str(), 0600), 0);
    setenv("GUIENGINE_SCRIPT", script.c_str(), 1);  // NOLINT(concurrency-mt-unsafe): before any thread
    GUI_APP_OR_SKIP();
    ScriptBoard::Instance().Clear();
    std::string error;
    m_agent = guiagenttest::OpenBenchAgent(m_bench, ZT_MONITORROAD_CATALOGUE, "GuiMonitorCfgAg", &error);
    ASSERT_NE(m_agent, nullptr) << error;
    // The bench runs in a directory of its own, where the tab looks for its form.
    for (const char* file :
         {"Packages/Views/LMX/fDUIAdminDeviceTab.ui", "Packages/Views/LMX/fDVRProgressDlg.ui"}) {
      const QString target = QString::fromLatin1(file);
      ASSERT_TRUE(QDir::current().mkpath(QFileInfo(target).path()));
      ASSERT_TRUE(QFile::copy(QStringLiteral(ZT_MONITORROAD_DEVICE_DIR "/") + target, target)) << file;
    }
    // The layouts' names are the console's own texts, read when the tab sets its pages up.
    CZtTrans::Instance()->SetDirectory(QStringLiteral(ZT_CONSOLE_TRANSLATIONS));
    GuiTestHost::SetDMAnswer(1);
    CUtility::SetDMIsAvailable();
    CUtility::SetRunningFlag();
    ASSERT_TRUE(CDataStore::Instance()->LogonUser(QStringLiteral("op"), QStringLiteral("secret")));
    m_plugin = CFactory::Instance()->GetPlugin("AdminDevicePlugin");
    ASSERT_NE(m_plugin, nullptr);
    m_tab = AsTab(m_plugin);
    m_tabs = std::make_unique<QTabWidget>();
    m_apply = std::make_unique<QPushButton>();
    ASSERT_NE(m_tab->InitDeviceTab(m_tabs.get(), m_apply.get()), nullptr);
    m_tab->ShowDeviceSettings(nullptr, false);
    GuiTestHost::RunPostedEvents();

    // The monitor supports quad, 4x3 and 3x2 and shows 4x3.
    ScriptBoard& board = ScriptBoard::Instance();
    board.Script(
        "GetMonitorConfiguration",
        Row{{{"monitorConfig", MonitorText(kMonitor, {MC::QUAD, MC::FOURBYTHREE, MC::THREEBYTWO})}}});
    board.Script("GetLayout", Row{{{"layout", "7"}}});
    board.Script("GetChannelConfiguration", Row{{{"channelConfig", ChannelText(0, kChannel)}}});
    ZtStringMap attributes;
    attributes.insert(QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Bench"));
    m_monitor = new COnlineMonitorDeviceObj(QString::fromStdString(m_bench.Udn()), QString(), attributes,
                                            ZtStringMap());
    m_monitor->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:Monitor"));
    m_monitor->SetURLBase(QString::fromStdString(m_bench.DescriptionUrl()));
    m_monitor->SetState(ONLINE);
    CDataStore::Instance()->AddOnlineDevice(1, m_monitor);
  }
  void TearDown() override {
    m_tabs.reset();
    m_apply.reset();
    if (m_plugin != nullptr) m_plugin->Release(-1);
    if (m_agent != nullptr) m_agent->Release(-1);
    CDataStore* store = CDataStore::Instance();
    while (store->m_onlineDeviceList.count() > 0) store->RemoveOnlineDevice(store->m_onlineDeviceList.at(0));
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
    guiagenttest::SetBenchControlPoint(nullptr);
  }
  void Show() {
    ASSERT_TRUE(QMetaObject::invokeMethod(m_tab, "TimeUpInitControls"));
    m_tab->ShowDeviceSettings(m_monitor, false);
    ASSERT_EQ(m_tab->CurrentDevice(), m_monitor);
    ASSERT_TRUE(QMetaObject::invokeMethod(m_tab, "TimeUpInitControls"));
    ASSERT_EQ(m_tab->TypeStack()->currentIndex(), CAdminDevicesTab::MONITOR_TYPE);
  }
  template <class T>
  T* Widget(const char* name) {
    T* widget = m_tab->Page()->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  // The operator's choice of `index` in the combo `name`.
  void Choose(const char* name, int index) {
    QComboBox* combo = Widget<QComboBox>(name);
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(index);
    ASSERT_TRUE(QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, index)));
  }
  std::vector<Recorded> TakeRecords() {
    std::vector<Recorded> records = ScriptBoard::Instance().Records();
    std::vector<Recorded> fresh(
        records.begin() + static_cast<std::ptrdiff_t>(std::min(m_seen, records.size())), records.end());
    m_seen = records.size();
    return fresh;
  }

  zttest::TempDir m_dir{"monitorroad"};
  agenttest::AgentBench m_bench;
  IZtPlugin* m_agent = nullptr;
  IZtPlugin* m_plugin = nullptr;
  CAdminDevicesTab* m_tab = nullptr;
  COnlineMonitorDeviceObj* m_monitor = nullptr;
  std::unique_ptr<QTabWidget> m_tabs;
  std::unique_ptr<QPushButton> m_apply;
  std::size_t m_seen = 0;
};

// The page shows the monitor's layouts by their names and its colours; Apply maps the chosen name
// back to its value, stores a chosen colour without its alpha and sends the monitor's settings,
// then every channel's, all read back from the object.
TEST_F(AdminMonitorRoadTest, ApplySendsTheMonitorsSettingsThenEveryChannel) {
  Show();
  EXPECT_EQ(Actions(TakeRecords()),
            (std::vector<std::string>{"MonitorConfiguration GetMonitorConfiguration",
                                      "MonitorConfiguration GetLayout",
                                      "MonitorConfiguration GetChannelConfiguration"}));
  QComboBox* layouts = Widget<QComboBox>("monitorLayoutCB");
  ASSERT_NE(layouts, nullptr);
  QStringList names;
  for (int i = 0; i < layouts->count(); ++i) names << layouts->itemText(i);
  EXPECT_EQ(names, (QStringList{QStringLiteral("Quad"), QStringLiteral("4 x 3"), QStringLiteral("3 x 2")}));
  EXPECT_EQ(layouts->currentText(), QStringLiteral("4 x 3"));
  QFrame* text = Widget<QFrame>("monitorTextColorFrame");
  EXPECT_EQ(text->palette().color(text->backgroundRole()).rgb(), 0xFF778899U);
  EXPECT_FALSE(m_apply->isEnabled());
  m_tabs->resize(1000, 680);
  m_tabs->show();
  QCoreApplication::processEvents();
  m_tabs->grab().save(QStringLiteral(ZT_MONITORROAD_PNG_DIR "/admin-devices-monitor.png"));

  // The text colour chosen with an alpha of its own; 3x2, then 4x3, whose names the save compares
  // in the monitors' order (3x2 first).
  {
    ColorAnswer chosen{QColor(0x12, 0x34, 0x56, 0x80)};
    Widget<QPushButton>("monitorTextColorBtn")->click();
  }
  Settings sent = kMonitor;
  sent.colors[2] = 0x123456;
  const struct {
    int index;
    const char* layout;
  } kCases[] = {{2, "8"}, {1, "7"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.layout);
    Choose("monitorLayoutCB", c.index);
    ASSERT_TRUE(m_apply->isEnabled());
    ASSERT_TRUE(m_tab->SaveDeviceProperties());
    EXPECT_FALSE(m_apply->isEnabled());
    const std::vector<Recorded> records = TakeRecords();
    ASSERT_EQ(Actions(records), SaveActions());
    ASSERT_EQ(records[0].args.size(), 1U);
    EXPECT_EQ(records[0].args[0], (std::pair<std::string, std::string>{"layout", c.layout}));
    ASSERT_FALSE(records[1].raw.empty());
    EXPECT_NE(records[1].raw[0].find(MonitorText(sent)), std::string::npos) << records[1].raw[0];
    // Channel -1 reaches every channel of every layout, each with the page's values.
    std::vector<int> ids;
    for (int channels : {4, 12, 6})
      for (int id = 0; id < channels; ++id) ids.push_back(id);
    for (std::size_t i = 0; i < ids.size(); ++i) {
      const Recorded& write = records[3 + 2 * i];
      ASSERT_FALSE(write.raw.empty());
      EXPECT_NE(write.raw[0].find(ChannelText(ids[i], kChannel)), std::string::npos)
          << i << ": " << write.raw[0];
    }
    EXPECT_EQ(m_monitor->GetDeviceMonitorLayout(), std::stoi(c.layout));
  }
  EXPECT_EQ(m_monitor->GetDeviceTextColor(), 0x00123456U);
}

// A send the monitor refuses keeps Apply on; the object keeps what the monitor holds: every value
// when its own settings were refused, the channels' values when only the channels were.
TEST_F(AdminMonitorRoadTest, ARefusedSendKeepsApplyAndTheMonitorsValues) {
  Show();
  // What the object holds after the save: the blink rate (chosen 10) and the layout (chosen 3x2).
  const struct {
    const char* refused;
    unsigned int blink;
    int layout;
  } kCases[] = {{"SetMonitorConfiguration", 8, MC::FOURBYTHREE},
                {"SetChannelConfiguration", 10, MC::THREEBYTWO}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.refused);
    ScriptBoard::Instance().Script(c.refused, Row{{}, 501, -33});
    Show();
    Choose("alertBlinkRate", 2);
    Choose("nameFontSize", 0);
    Choose("monitorLayoutCB", 2);
    EXPECT_FALSE(m_tab->SaveDeviceProperties());
    EXPECT_TRUE(m_apply->isEnabled());
    EXPECT_EQ(m_monitor->GetDeviceAlertBlinkRate(), c.blink);
    EXPECT_EQ(m_monitor->GetDeviceMonitorLayout(), c.layout);
    EXPECT_EQ(m_monitor->GetDeviceNameFontSize(), kChannel.nameFont);
    ScriptBoard::Instance().Script(c.refused, Row{});
  }
}

}  // namespace
