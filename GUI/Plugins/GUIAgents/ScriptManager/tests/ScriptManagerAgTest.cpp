// ScriptManagerAgTest.cpp: the script-manager agent against the simulated installation's script
// manager, found through "DMAbstract": paged lists, queries, execute and halt, upload from the
// console's script folder, download into it, and the names and URLs it refuses.
#include "ControlPtPlugin.h"
#include "GuiAgentRoad.h"
#include "GuiScriptManagerAg.h"
#include "GuiTesting/GuiTestHost.h"
#include "SimInstallation.h"
#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/Factory.h"
#include "System/IScriptControlAgent.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "System/ZentorrDevice.h"
#include "ZtTesting/Held.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>

#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

using guiagenttest::Road;

constexpr const char* kScriptManager = "urn:schemas-varno-com:device:ScriptManager:1";
constexpr const char* kScriptControl = "urn:schemas-varno-com:service:ScriptControl:1";

ZentorrControlPoint* ControlPoint(IZtPlugin** held) {
  *held = CFactory::Instance()->GetPlugin(STR_CTRLPOINT_PLUGIN);
  return *held != nullptr ? AsControlPoint(*held) : nullptr;
}

// The control point's own agent of the script manager, apart from the GUI agent: where the test
// stores scripts and checks what the agent did.
class Witness {
 public:
  Witness() {
    IZtPlugin* cp = nullptr;
    ZentorrControlPoint* point = ControlPoint(&cp);
    if (point == nullptr) return;
    simtest::SimInstallation* install = Road::Installation();
    try {
      zttest::Held<DeviceAgent> root(
          point->GetDeviceAgent(install->Sm().RootUdn().c_str(), install->SmDescriptionUrl().c_str()));
      m_device.ptr = root.ptr != nullptr ? root->GetDeviceAgent(kScriptManager) : nullptr;
      if (m_device.ptr != nullptr) m_service.ptr = m_device->GetServiceAgent(kScriptControl);
      m_urlBase = point->GetURLBase();
    } catch (const CRkException&) {
      m_service.Reset();
    }
    cp->Release(-1);
    void* part = nullptr;
    if (m_service.ptr != nullptr && m_service->QueryInterface(IScriptControlAgent::Guid(), &part) >= 0) {
      m_scripts = static_cast<IScriptControlAgent*>(part);
      const QByteArray user = CDataStore::Instance()->GetPreferences()->GetUserID().toLatin1();
      m_service->SetUserID(user.constData());
    }
  }
  bool Ready() const { return m_scripts != nullptr; }
  IScriptControlAgent* operator->() { return m_scripts; }
  const std::string& UrlBase() const { return m_urlBase; }
  /// Places `name` in the folder the console's web server serves under "/Script/".
  static void Place(const std::string& name, const std::string& content) {
    ::mkdir("Public/Script", 0755);
    std::ofstream("Public/Script/" + name) << content;
  }
  int Store(const std::string& name) {
    Place(name, "print 1\n");
    return m_scripts->UploadScriptSync(name, "about " + name, m_urlBase + "/Script/" + name, 30, 1);
  }

 private:
  zttest::Held<DeviceAgent> m_device;
  zttest::Held<ServiceAgent> m_service;
  IScriptControlAgent* m_scripts = nullptr;
  std::string m_urlBase;
};

class ScriptManagerAgTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    s_ready = Road::Start({}, &error);
    s_error = error;
  }
  static void TearDownTestSuite() { Road::Stop(); }
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(s_ready) << s_error;
    m_witness = std::make_unique<Witness>();
    ASSERT_TRUE(m_witness->Ready()) << "no script manager";
    m_plugin = CFactory::Instance()->GetPlugin(STR_SCRIPTMANAGER_AGENT);
    ASSERT_NE(m_plugin, nullptr);
    m_agent = AsScriptManagerAg(m_plugin);
    // The console's device and its control point share the process's one web server.
    m_urlBase = ZentorrDevice::urlBase;
    ZentorrDevice::urlBase = m_witness->UrlBase();
    Road::TakeLogLines();
  }
  void TearDown() override {
    ZentorrDevice::urlBase = m_urlBase;
    if (m_plugin != nullptr) m_plugin->Release(-1);
  }
  // Every script of the script manager deleted, so that each case counts its own.
  void DeleteAll() {
    QList<QString> names;
    m_agent->QueryScriptsSync(nullptr, nullptr, &names, nullptr);
    for (const QString& name : names) EXPECT_TRUE(m_agent->DeleteScriptSync(name)) << name.toStdString();
  }

  static bool s_ready;
  static std::string s_error;
  std::unique_ptr<Witness> m_witness;
  IZtPlugin* m_plugin = nullptr;
  CGuiScriptManagerAg* m_agent = nullptr;
  std::string m_urlBase;
};

bool ScriptManagerAgTest::s_ready = false;
std::string ScriptManagerAgTest::s_error;

TEST(ScriptManagerEscapeTest, EscapesBytesAsTheScriptManagerReadsThem) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"a b[c]%", "a%20b%5Bc%5D%"}, {"\xff", "%ff"}, {"\xc3\xa9t\xc3\xa9.scr", "%c3%a9t%c3%a9.scr"},
      {"\x7f~/?&", "\x7f~/?&"},     {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CGuiScriptManagerAg::insertEscapeChars(c.in), c.out) << c.in;
}

TEST(ScriptManagerEscapeTest, OnlyPlainHttpOnTheScriptManagersHostIsFetched) {
  const QString location = QStringLiteral("http://10.1.2.3:4004/Public/SystemManagerDevice.xml");
  const struct {
    const char* url;
    bool fetched;
  } cases[] = {
      {"http://10.1.2.3:4005/Download/abc.scr", true},
      {"http://10.1.2.3/x.scr", true},
      {"https://10.1.2.3:4005/x.scr", false},
      {"http://10.1.2.4:4005/x.scr", false},
      {"http://user@10.1.2.3:4005/x.scr", false},
      {"file:///etc/passwd", false},
      {"ftp://10.1.2.3/x.scr", false},
      {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CGuiScriptManagerAg::IsScriptManagerUrl(QLatin1String(c.url), location), c.fetched) << c.url;
  EXPECT_FALSE(CGuiScriptManagerAg::IsScriptManagerUrl(QStringLiteral("http://10.1.2.3/x"), QString()));
}

TEST_F(ScriptManagerAgTest, ThePluginAndItsFolder) {
  EXPECT_EQ(m_agent->GetPluginName(), QStringLiteral("GuiScriptManagerAg"));
  EXPECT_EQ(m_agent->GetPluginType(), QStringLiteral("Agent"));
  EXPECT_TRUE(m_agent->GetPluginSubType().isEmpty());
  QString folder;
  m_agent->GetBaseFolder(folder);
  EXPECT_EQ(folder, QStringLiteral("./public/Script/"));
}

TEST_F(ScriptManagerAgTest, ListsPagesQueriesByIdExecutesAndHalts) {
  DeleteAll();
  for (int i = 0; i < 23; ++i) ASSERT_GT(m_witness->Store("s" + std::to_string(100 + i) + ".scr"), 0) << i;
  ASSERT_TRUE(m_agent->ExecuteScript(QStringLiteral("s105.scr")));

  QList<int> ids{-1};
  QList<QStringList> pids{QStringList{QStringLiteral("old")}};
  QList<QString> names{QStringLiteral("old")};
  QList<QString> descs;
  ASSERT_TRUE(m_agent->QueryScriptsSync(&ids, &pids, &names, &descs));
  ASSERT_EQ(ids.size(), 23);
  ASSERT_EQ(pids.size(), 23);
  ASSERT_EQ(names.size(), 23);
  ASSERT_EQ(descs.size(), 23);
  for (int i = 0; i < 23; ++i) {
    const QString name = QStringLiteral("s%1.scr").arg(100 + i);
    EXPECT_EQ(names[i], name);
    EXPECT_EQ(descs[i], QStringLiteral("about ") + name);
    EXPECT_GT(ids[i], 0);
    EXPECT_EQ(pids[i].size(), i == 5 ? 1 : 0) << i;
  }
  const int pid = pids[5].value(0).toInt();
  EXPECT_GT(pid, 0);

  QString name, desc;
  ASSERT_TRUE(m_agent->QueryScriptsSync(ids[7], &name, &desc));
  EXPECT_EQ(name, QStringLiteral("s107.scr"));
  EXPECT_EQ(desc, QStringLiteral("about s107.scr"));
  EXPECT_FALSE(m_agent->QueryScriptsSync(987654, &name, &desc));
  EXPECT_TRUE(name.isEmpty());
  EXPECT_TRUE(desc.isEmpty());

  EXPECT_TRUE(m_agent->HaltScriptSync(QStringLiteral("s105.scr"), pid));
  ASSERT_TRUE(m_agent->QueryScriptsSync(nullptr, &pids, nullptr, nullptr));
  EXPECT_TRUE(pids.value(5).isEmpty());
  // Halting what no longer runs is only logged: no message for the operator.
  Road::TakeLogLines();
  EXPECT_FALSE(m_agent->HaltScriptSync(QStringLiteral("s105.scr"), pid));
  EXPECT_TRUE(Road::TakeLogLines().filter(QStringLiteral("SCRIPT_MANAGER")).isEmpty());
  // A failed execute shows the connect message.
  EXPECT_FALSE(m_agent->ExecuteScript(QStringLiteral("nothing.scr")));
  EXPECT_FALSE(Road::TakeLogLines().filter(QStringLiteral("SCRIPT_MANAGER")).isEmpty());
  EXPECT_EQ(m_agent->ScriptManagerName(), QStringLiteral("SCRIPT_MANAGER"));
  // Every call cleared its binding.
  EXPECT_EQ(m_agent->GetDeviceAgentPtr(), nullptr);
  DeleteAll();
}

TEST_F(ScriptManagerAgTest, EmptyNamesAreRefusedBeforeAnythingIsSentButDeleteSendsThem) {
  ASSERT_GT(m_witness->Store("kept.scr"), 0);
  Road::TakeLogLines();
  EXPECT_FALSE(m_agent->ExecuteScript(QString()));
  EXPECT_FALSE(m_agent->HaltScriptSync(QString(), 1));
  EXPECT_TRUE(Road::TakeLogLines().isEmpty());
  // The script manager refuses the empty name: the failure is reported.
  EXPECT_FALSE(m_agent->DeleteScriptSync(QString()));
  EXPECT_FALSE(Road::TakeLogLines().isEmpty());
  EXPECT_TRUE(m_agent->DeleteScriptSync(QStringLiteral("kept.scr")));
}

TEST_F(ScriptManagerAgTest, UploadHasTheScriptManagerFetchFromTheConsolesScriptFolder) {
  Witness::Place("x.scr", "print 2\n");
  int id = -1;
  ASSERT_TRUE(m_agent->UploadScriptSync(QStringLiteral("x.scr"), QStringLiteral("the x"), id));
  EXPECT_GT(id, 0);
  QString name, desc;
  ASSERT_TRUE(m_agent->QueryScriptsSync(id, &name, &desc));
  EXPECT_EQ(name, QStringLiteral("x.scr"));
  EXPECT_EQ(desc, QStringLiteral("the x"));
  // Overwritten in place: the same name keeps its id.
  int again = -1;
  ASSERT_TRUE(m_agent->UploadScriptSync(QStringLiteral("x.scr"), QStringLiteral("the x"), again));
  EXPECT_EQ(again, id);

  // Names that would leave the folder never reach a URL.
  Witness::Place("secret.txt", "no\n");
  for (const char* bad : {"../Public/Script/x.scr", "..", ".", "sub/x.scr", ""}) {
    int none = -5;
    EXPECT_FALSE(m_agent->UploadScriptSync(QLatin1String(bad), QString(), none)) << bad;
    EXPECT_EQ(none, -5) << bad;
  }
  EXPECT_TRUE(m_agent->DeleteScriptSync(QStringLiteral("x.scr")));
}

TEST_F(ScriptManagerAgTest, TheConsolesWebServerServesFilesOfItsRootOnly) {
  Witness::Place("served.scr", "print 4\n");
  ::mkdir("Private", 0700);
  std::ofstream("Private/secret.txt") << "secret\n";
  IZtPlugin* cp = nullptr;
  ZentorrControlPoint* point = ControlPoint(&cp);
  ASSERT_NE(point, nullptr);
  const std::string base = m_witness->UrlBase();
  auto fetch = [&](const std::string& path) {
    unsigned char* data = nullptr;
    int length = 0;
    try {
      point->GetFileFromURL((base + path).c_str(), &data, &length, 5);
    } catch (const CRkException&) {
      return std::string("refused");
    }
    std::string body(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
    delete[] data;
    return body;
  };
  EXPECT_EQ(fetch("/Script/served.scr"), "print 4\n");
  for (const char* refused :
       {"/Script/", "/Script", "/Script/../../Private/secret.txt", "/Script/%2e%2e/%2e%2e/Private/secret.txt",
        "/../Private/secret.txt", "/Script/missing.scr"})
    EXPECT_EQ(fetch(refused), "refused") << refused;
  cp->Release(-1);
}

TEST_F(ScriptManagerAgTest, DownloadWritesInsideTheScriptFolderOnly) {
  ASSERT_GT(m_witness->Store("d.scr"), 0);
  QString folder;
  m_agent->GetBaseFolder(folder);
  QFile::remove(folder + QStringLiteral("copy.scr"));
  ASSERT_TRUE(m_agent->DownLoadScriptSync(QStringLiteral("d.scr"), folder + QStringLiteral("copy.scr")));
  QFile copy(folder + QStringLiteral("copy.scr"));
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), QByteArray("print 1\n"));
  copy.close();
  // No temporary is left beside it.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("copy.scr")});

  for (const QString& bad :
       {QStringLiteral("./public/out.scr"), QStringLiteral("./public/Script/../../out.scr"),
        QStringLiteral("/tmp/out.scr"), QStringLiteral("./public/Script/.."), QStringLiteral("out.scr"),
        QStringLiteral("./public/Script/")}) {
    EXPECT_FALSE(m_agent->DownLoadScriptSync(QStringLiteral("d.scr"), bad)) << bad.toStdString();
  }
  EXPECT_FALSE(QFile::exists(QStringLiteral("./public/out.scr")));
  EXPECT_FALSE(QFile::exists(QStringLiteral("out.scr")));
  // An unknown script gives false and leaves the earlier copy.
  EXPECT_FALSE(m_agent->DownLoadScriptSync(QStringLiteral("none.scr"), folder + QStringLiteral("copy.scr")));
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("copy.scr")));
  EXPECT_TRUE(m_agent->DeleteScriptSync(QStringLiteral("d.scr")));
}

}  // namespace
