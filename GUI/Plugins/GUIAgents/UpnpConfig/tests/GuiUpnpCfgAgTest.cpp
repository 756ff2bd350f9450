// GuiUpnpCfgAgTest.cpp: the UPnP configuration agent reads the console's own settings, asks no
// device for empty arguments, and binds a device's base device for its synced flag.
#include "GuiTesting/GuiTestHost.h"
#include "GuiUpnpCfgAg.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/VarnoConfig.h"
#include "System/ZentorrConfig.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QStringList>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QMap<std::string, int> g_answers;
QStringList g_messages;
void KeepMessage(QtMsgType, const QMessageLogContext&, const QString& text) { g_messages << text; }
}  // namespace

// What the scripted control point and device agents give ("root", "embedded", "service",
// "cpservice").
extern "C" __attribute__((visibility("default"))) int BaseAgentFakeAnswer(const char* what) {
  return g_answers.value(what, 1);
}

namespace {

class GuiUpnpCfgAgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_GUI_AGENT_CATALOGUE)));
    ASSERT_TRUE(CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_AGENT_DEVICE_TYPES)));
    g_answers.clear();
    char* was = ::getcwd(nullptr, 0);
    ASSERT_NE(was, nullptr);
    m_cwd = was;
    std::free(was);  // NOLINT(cppcoreguidelines-no-malloc): getcwd's own allocation
    ASSERT_EQ(::chdir(m_dir.Path().c_str()), 0);
    ASSERT_EQ(::mkdir("Private", 0700), 0);
    m_plugin = CFactory::Instance()->GetPlugin(STR_UPNPCFG_AGENT);
    ASSERT_NE(m_plugin, nullptr);
    m_agent = static_cast<CGuiUpnpCfgAg*>(m_plugin);
    ASSERT_NE(m_agent, nullptr);
    GuiTestHost::TakeEvents();
  }
  void TearDown() override {
    if (m_plugin != nullptr) m_plugin->Release(-1);
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
    if (!m_cwd.empty()) {
      EXPECT_EQ(::chdir(m_cwd.c_str()), 0);
    }
  }

  zttest::TempDir m_dir{"upnpcfgag"};
  std::string m_cwd;
  IZtPlugin* m_plugin = nullptr;
  CGuiUpnpCfgAg* m_agent = nullptr;
};

TEST_F(GuiUpnpCfgAgTest, GetConfigReadsTheConsolesOwnVarnoSection) {
  RK_UINT32 start = 7;
  RK_UINT32 renew = 8;
  QString ntp = QStringLiteral("untouched");
  // No file, then a file without the section: false, the outputs untouched, and no line about an
  // error: a console's first start reads this before its device has written the section.
  g_messages.clear();
  const QtMessageHandler previous = qInstallMessageHandler(&KeepMessage);
  const bool noFile = m_agent->GetConfig(start, renew, ntp);
  bool noSection = true;
  {
    auto* other = new VarnoConfig();
    auto* file = new ZentorrConfig();
    const bool written = file->SetConfiguration("Other", other, "Private/Config.xml") == 1;
    other->Release(-1);
    file->Release(-1);
    if (written) noSection = m_agent->GetConfig(start, renew, ntp);
    qInstallMessageHandler(previous);
    ASSERT_TRUE(written);
  }
  EXPECT_FALSE(noFile);
  EXPECT_FALSE(noSection);
  EXPECT_TRUE(g_messages.filter(QStringLiteral("rror")).isEmpty())
      << g_messages.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(start, 7U);
  EXPECT_EQ(renew, 8U);
  EXPECT_EQ(ntp, QStringLiteral("untouched"));

  auto* record = new VarnoConfig();
  record->SetStartupInterval(120, 1);
  record->SetRenewInterval(900);
  record->SetNtpAddress("10.1.2.3");
  auto* file = new ZentorrConfig();
  ASSERT_EQ(file->SetConfiguration("Varno", record, "Private/Config.xml"), 1);
  EXPECT_TRUE(m_agent->GetConfig(start, renew, ntp));
  EXPECT_EQ(start, record->GetStartupInterval());
  EXPECT_EQ(renew, record->GetRenewInterval());
  EXPECT_EQ(ntp, QStringLiteral("10.1.2.3"));
  record->Release(-1);
  file->Release(-1);
  EXPECT_TRUE(GuiTestHost::TakeEvents().isEmpty()) << "no device is asked";
}

TEST_F(GuiUpnpCfgAgTest, EmptyArgumentsAskNoDeviceAndSetConfigWithoutAnAgentSucceeds) {
  EXPECT_FALSE(m_agent->DeviceIsSynced(QString(), QStringLiteral("http://127.0.0.1/d.xml")));
  EXPECT_FALSE(m_agent->DeviceIsSynced(QStringLiteral("uuid:d"), QString()));
  m_agent->SetDeviceSync(QString(), QStringLiteral("http://127.0.0.1/d.xml"), 1);
  EXPECT_TRUE(GuiTestHost::TakeEvents().isEmpty());

  g_answers["cpservice"] = 0;
  EXPECT_TRUE(m_agent->SetConfig(30, 1800, QString()));
  EXPECT_EQ(
      GuiTestHost::TakeEvents(),
      QStringList{QStringLiteral("cp:GetServiceAgent urn:schemas-varno-com:service:VarnoConfiguration:1")});
}

TEST_F(GuiUpnpCfgAgTest, TheSyncedFlagIsAskedOfTheBaseDevicesService) {
  // The base device answers without the service.
  EXPECT_FALSE(m_agent->DeviceIsSynced(QStringLiteral("uuid:d"), QStringLiteral("http://127.0.0.1/d.xml")));
  EXPECT_EQ(
      GuiTestHost::TakeEvents(),
      (QStringList{QStringLiteral("cp:GetDeviceAgent uuid:d http://127.0.0.1/d.xml"),
                   QStringLiteral("da:GetDeviceAgent urn:schemas-varno-com:device:Varno:1"),
                   QStringLiteral("da:GetServiceAgent urn:schemas-varno-com:service:VarnoConfiguration:1")}));
  // A device that cannot be reached: false, and nothing thrown.
  g_answers["root"] = -1;
  EXPECT_FALSE(m_agent->DeviceIsSynced(QStringLiteral("uuid:d"), QStringLiteral("http://127.0.0.1/d.xml")));
  m_agent->SetDeviceSync(QStringLiteral("uuid:d"), QStringLiteral("http://127.0.0.1/d.xml"), 1);
}

}  // namespace
