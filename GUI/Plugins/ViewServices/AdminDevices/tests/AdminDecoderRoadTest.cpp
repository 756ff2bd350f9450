// The decoder panel over the real decoder configuration agent and the agents' bench, whose scripted
// decoder configuration and display services stand in for the decoders the simulated installation
// lacks: Apply carries the page's values and the display file to the bench device.
// The bench's headers name a member "slots": they come before any Qt header.
#include "AgentBench/AgentBench.h"
#include "AgentBench/ValueText.h"
#include "GuiAgentBenchRoad.h"

#include "AdminDevicesTab.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/DecoderConfig.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "ZtTesting/TempDir.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using agenttest::InnerXml;
using agenttest::Recorded;
using agenttest::Row;
using agenttest::ScriptBoard;

namespace {

CAdminDevicesTab* AsTab(IZtPlugin* plugin) { return static_cast<CAdminDevicesTab*>(plugin); }

std::string DecoderText(const char* language, int bps, int parity) {
  auto* config = new DecoderConfig();
  config->SetLanguage(language);
  config->SetRelayFollow(DecoderConfig::ALARM_1, 1);
  config->SetRelayFollow(DecoderConfig::ALARM_2, 0);
  config->SetRelayFollow(DecoderConfig::ALARM_3, 0);
  config->SetSerial(static_cast<SERIAL::BPS>(bps), static_cast<SERIAL::DATA_BITS>(8),
                    static_cast<SERIAL::PARITY>(parity), static_cast<SERIAL::STOP_BITS>(1));
  std::string text = InnerXml(config);
  config->Release(-1);
  return text;
}

std::string RawOf(const Recorded& record, const std::string& name) {
  for (size_t i = 0; i < record.args.size() && i < record.raw.size(); ++i)
    if (record.args[i].first == name) return record.raw[i];
  return std::string();
}

std::vector<std::string> Actions(const std::vector<Recorded>& records) {
  std::vector<std::string> actions;
  for (const Recorded& r : records) actions.push_back(r.type + " " + r.action);
  return actions;
}

class DecoderRoadTest : public ::testing::Test {
 protected:
  // The languages the decoder page read, with the utility's other process-wide tables, emptied at
  // the suite's end, as the console's shut-down empties them.
  static void TearDownTestSuite() { CUtility::CleanUpStrings(); }
  void SetUp() override {
    // The operator (id 23, language "fr") holds the decoder and display rights on every device.
    std::string s = "credential op secret 23 fr\nanswer MsgLoggerBox OK\n";
    for (const char* token :
         {"Decoder#DecoderConfiguration#SetConfiguration", "Decoder#DecoderConfiguration#GetConfiguration",
          "WXR#WXRConfiguration#SetConfiguration",
          "SystemManagerDevice#DeviceRegistry#GetDeviceAttributeValue"})
      s += std::string("grant 23 urn:schemas-varno-com#action#") + token + "\n";
    const std::string script = m_dir.Write("script", s);
    ASSERT_EQ(chmod(script.c_str(), 0600), 0);
    setenv("GUIENGINE_SCRIPT", script.c_str(), 1);  // NOLINT(concurrency-mt-unsafe): before any thread
    GUI_APP_OR_SKIP();
    std::string error;
    m_agent = guiagenttest::OpenBenchAgent(m_bench, ZT_DECODERROAD_CATALOGUE, "GuiDecoderCfgAg", &error);
    ASSERT_NE(m_agent, nullptr) << error;
    // The bench runs in a directory of its own, where the tab looks for its form and languages.
    for (const char* file : {"Packages/Views/LMX/fDUIAdminDeviceTab.ui",
                             "Packages/Views/LMX/fDVRProgressDlg.ui", "Packages/Resources/Languages.xml"}) {
      const QString target = QString::fromLatin1(file);
      ASSERT_TRUE(QDir::current().mkpath(QFileInfo(target).path()));
      ASSERT_TRUE(QFile::copy(QStringLiteral(ZT_DECODERROAD_DEVICE_DIR "/") + target, target)) << file;
    }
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
  // The bench device listed as a device object of `Class` and device type `kind`.
  template <class Class>
  Class* Add(const char* kind) {
    ZtStringMap attributes;
    attributes.insert(QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Bench"));
    auto* device = new Class(QString::fromStdString(m_bench.Udn()), QString(), attributes, ZtStringMap());
    device->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:") + QLatin1String(kind));
    device->SetURLBase(QString::fromStdString(m_bench.DescriptionUrl()));
    device->SetState(ONLINE);
    CDataStore::Instance()->AddOnlineDevice(1, device);
    return device;
  }
  void Show(COnlineDeviceObj* device) {
    ASSERT_TRUE(QMetaObject::invokeMethod(m_tab, "TimeUpInitControls"));
    m_tab->ShowDeviceSettings(device, false);
    ASSERT_EQ(m_tab->CurrentDevice(), device);
    ASSERT_TRUE(QMetaObject::invokeMethod(m_tab, "TimeUpInitControls"));
  }
  template <class T>
  T* Widget(const char* name) {
    T* widget = m_tab->Page()->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  std::vector<Recorded> TakeRecords() {
    std::vector<Recorded> records = ScriptBoard::Instance().Records();
    std::vector<Recorded> fresh(
        records.begin() + static_cast<std::ptrdiff_t>(std::min(m_seen, records.size())), records.end());
    m_seen = records.size();
    return fresh;
  }

  zttest::TempDir m_dir{"decoderroad"};
  agenttest::AgentBench m_bench;
  IZtPlugin* m_agent = nullptr;
  IZtPlugin* m_plugin = nullptr;
  CAdminDevicesTab* m_tab = nullptr;
  std::unique_ptr<QTabWidget> m_tabs;
  std::unique_ptr<QPushButton> m_apply;
  std::size_t m_seen = 0;
};

// A decoder reporting no language is shown in the operator's; Apply sends that language with the
// page's serial settings to the decoder's configuration service.
TEST_F(DecoderRoadTest, ApplySendsTheDecodersSettingsToTheDevice) {
  ScriptBoard::Instance().Script("GetConfiguration", Row{{{"decoderConfig", DecoderText("", 9600, 0)}}});
  auto* decoder = Add<COnlineDecoderDeviceObj>("Decoder");
  Show(decoder);
  ASSERT_EQ(Actions(TakeRecords()), std::vector<std::string>{"DecoderConfiguration GetConfiguration"});
  EXPECT_EQ(decoder->GetLanguage(), QStringLiteral("fr"));
  EXPECT_EQ(Widget<QComboBox>("bpsCombo")->currentText(), QStringLiteral("9600"));
  QComboBox* parity = Widget<QComboBox>("parityCombo");
  parity->setCurrentIndex(2);
  ASSERT_TRUE(QMetaObject::invokeMethod(parity, "activated", Q_ARG(int, 2)));
  ASSERT_TRUE(m_apply->isEnabled());
  ASSERT_TRUE(m_tab->SaveDeviceProperties());
  const std::vector<Recorded> records = TakeRecords();
  ASSERT_EQ(Actions(records), std::vector<std::string>{"DecoderConfiguration SetConfiguration"});
  EXPECT_NE(RawOf(records[0], "decoderConfig").find(DecoderText("fr", 9600, 2)), std::string::npos)
      << RawOf(records[0], "decoderConfig");
  EXPECT_EQ(decoder->GetParity(), 2);
}

// The display decoder's file reaches the device through the agent's published copy; the copy is
// gone afterwards and the operator's file stays.
TEST_F(DecoderRoadTest, ApplySendsTheDisplayDecodersFile) {
  ASSERT_TRUE(QDir::current().mkpath(QStringLiteral("public")));
  QString source = QString::fromStdString(
      m_dir.Write("display.xml", "<?xml version=\"1.0\"?><txrConfig><wall>4</wall></txrConfig>\n"));
  auto* display = Add<COnlineTXRDecoderDeviceObj>("TXRDecoder");
  Show(display);
  m_tab->DecoderPanel().SetFileChooser([&source](const QString&, QWidget*) { return source; });
  Widget<QPushButton>("decoderFileBtn")->click();
  EXPECT_EQ(Widget<QLineEdit>("decoderFileEdit")->text(), source);
  TakeRecords();
  ASSERT_TRUE(m_tab->SaveDeviceProperties());
  const std::vector<Recorded> records = TakeRecords();
  ASSERT_EQ(Actions(records), std::vector<std::string>{"WXRConfiguration SetConfiguration"});
  ASSERT_FALSE(records[0].fetched.empty());
  EXPECT_NE(records[0].fetched[0].find("<wall>4</wall>"), std::string::npos) << records[0].fetched[0];
  EXPECT_EQ(display->GetDecoderFile(), source);
  EXPECT_TRUE(QDir(QStringLiteral("public/WXR")).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_TRUE(QFileInfo::exists(source));
}

}  // namespace
