// ScriptManagerAgTest.cpp: the script-manager agent against the simulated installation's script
// manager, found through "DMAbstract": paged lists, queries, execute and halt, upload from the
// console's script folder, download into it, and the names and URLs it refuses.
#include "ControlPtPlugin.h"
#include "GuiAgentRoad.h"
#include "GuiScriptManagerAg.h"
#include "ScriptManagerWitness.h"
#include "GuiTesting/GuiTestHost.h"
#include "SimInstallation.h"
#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/Factory.h"
#include "System/AlarmStates.h"
#include "System/DMAbstractSlots.h"
#include "System/EventEntry.h"
#include "System/EventProperty.h"
#include "System/IScriptControlAgent.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/ScheduleItem.h"
#include "System/ScriptSchedule.h"
#include "System/ScriptScheduleEntry.h"
#include "System/ServiceAgent.h"
#include "System/StringList.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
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

// The reference goes to the caller through held. The returned control point is another view of the
// same plug-in and must not be used after held is released. On a null result held may still be set
// and need its release.
ZentorrControlPoint* ControlPoint(IZtPlugin** held) {
  *held = CFactory::Instance()->GetPlugin(STR_CTRLPOINT_PLUGIN);
  return *held != nullptr ? AsControlPoint(*held) : nullptr;
}

// The shared witness, storing into the agent's base folder.
class Witness : public guiagenttest::ScriptManagerWitness {
 public:
  static std::string Folder() {
    // Built from the agent's own constants, so files placed by the tests land where the agent
    // looks for them.
    return std::string(CGuiScriptManagerAg::m_strBasePath) + CGuiScriptManagerAg::m_strScriptFolder;
  }
  static void Place(const std::string& name, const std::string& content) {
    ScriptManagerWitness::Place(Folder(), name, content);
  }
  // The description is derived from the name, "about s107.scr" for "s107.scr", which lets the
  // listing test check descriptions without keeping a table. Callers take a result above 0 as
  // success.
  int Store(const std::string& name) { return ScriptManagerWitness::Store(Folder(), name, "about " + name); }
};

class ScriptManagerAgTest : public ::testing::Test {
 protected:
  // Runs once for a suite, and again for ScriptScheduleTest, which inherits it. A failed start is
  // only remembered here; SetUp then fails each test with the stored reason instead of letting it
  // run against a missing script manager.
  static void SetUpTestSuite() {
    std::string error;
    s_ready = Road::Start({}, &error);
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
    m_plugin = CFactory::Instance()->GetPlugin(STR_SCRIPTMANAGER_AGENT);
    ASSERT_NE(m_plugin, nullptr);
    // A view of m_plugin, not a second reference: TearDown releases m_plugin once, and m_agent is
    // invalid from then on.
    m_agent = dynamic_cast<CGuiScriptManagerAg*>(m_plugin);
    ASSERT_NE(m_agent, nullptr);
    // The console's device and its control point share the process's one web server.
    m_urlBase = ZentorrDevice::urlBase;
    ZentorrDevice::urlBase = m_witness->UrlBase();
    // Drops the lines logged so far, so that a test's checks on the log see only what it caused
    // itself.
    Road::TakeLogLines();
  }
  // GoogleTest calls this even when SetUp stopped early, hence the null test before the release.
  void TearDown() override {
    ZentorrDevice::urlBase = m_urlBase;
    if (m_plugin != nullptr) m_plugin->Release(-1);
  }
  // Every script of the script manager deleted, so that each case counts its own.
  void DeleteAll() {
    // The names are collected completely before the first deletion, so the list isn't changing
    // while it is read. Null stands for a result that isn't wanted.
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

// Space and brackets become upper-case escapes such as %5B, bytes from 0x80 up lower-case ones
// such as %c3. The percent sign, 0x7f and ~/?& pass unchanged, so text that is already escaped
// isn't escaped twice. When adding cases, mind that a C++ \x escape swallows every hex digit after
// it.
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

// The host has to match exactly and the scheme has to be http, but the port may differ: the
// location names 4004, and both 4005 and no port at all are accepted. A user name before the host
// is refused even when the host is right.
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
      // Hosts that only begin with the script manager's.
      {"http://10.1.2.30/x.scr", false},
      {"http://10.1.2.3.example/x.scr", false},
      {"http://user@10.1.2.3:4005/x.scr", false},
      {"file:///etc/passwd", false},
      {"ftp://10.1.2.3/x.scr", false},
      {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CGuiScriptManagerAg::IsScriptManagerUrl(QLatin1String(c.url), location), c.fetched) << c.url;
  // Without a location there is no host to compare with, so even a plain http URL is refused.
  EXPECT_FALSE(CGuiScriptManagerAg::IsScriptManagerUrl(QStringLiteral("http://10.1.2.3/x"), QString()));
}

TEST_F(ScriptManagerAgTest, ThePluginAndItsFolder) {
  EXPECT_EQ(m_agent->GetPluginName(), QStringLiteral("GuiScriptManagerAg"));
  EXPECT_EQ(m_agent->GetPluginType(), QStringLiteral("Agent"));
  EXPECT_TRUE(m_agent->GetPluginSubType().isEmpty());
  QString folder;
  // The folder is relative to the working directory, which is why the file checks in the other
  // tests use relative paths too.
  m_agent->GetBaseFolder(folder);
  EXPECT_EQ(folder, QStringLiteral("./Public/Script/"));
}

// Depends on an empty script manager, since the lists are compared by exact size and position.
// Index i stands for the script "s" followed by 100 + i, so index 5 is s105.scr, the one script
// that is running.
TEST_F(ScriptManagerAgTest, ListsPagesQueriesByIdExecutesAndHalts) {
  DeleteAll();
  // The numbers run from 100 to 122, so all names have the same length and sort in the order in
  // which they were stored.
  for (int i = 0; i < 23; ++i) ASSERT_GT(m_witness->Store("s" + std::to_string(100 + i) + ".scr"), 0) << i;
  ASSERT_TRUE(m_agent->ExecuteScript(QStringLiteral("s105.scr")));

  // Three of the lists start with a stale element. A size of exactly 23 afterwards shows that the
  // call replaces their content; appending would give 24.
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
  // value(0) yields an empty string for an empty list, which converts to 0, so the next check also
  // catches a missing process id.
  const int pid = pids[5].value(0).toInt();
  EXPECT_GT(pid, 0);

  QString name, desc;
  ASSERT_TRUE(m_agent->QueryScriptsSync(ids[7], &name, &desc));
  EXPECT_EQ(name, QStringLiteral("s107.scr"));
  EXPECT_EQ(desc, QStringLiteral("about s107.scr"));
  // The outputs still hold s107.scr from the call before. An unknown id has to empty them, so that
  // a caller can't take the old script for the answer.
  EXPECT_FALSE(m_agent->QueryScriptsSync(987654, &name, &desc));
  EXPECT_TRUE(name.isEmpty());
  EXPECT_TRUE(desc.isEmpty());

  EXPECT_TRUE(m_agent->HaltScriptSync(QStringLiteral("s105.scr"), pid));
  // Asks for the process ids alone. The list is filled anew, so index 5 must now be empty although
  // it held the halted process before.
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

// Execute and halt refuse an empty name themselves, which shows in the log staying empty. Delete
// passes the name on, and its failure is logged.
TEST_F(ScriptManagerAgTest, EmptyNamesAreRefusedBeforeAnythingIsSentButDeleteSendsThem) {
  ASSERT_GT(m_witness->Store("kept.scr"), 0);
  Road::TakeLogLines();
  EXPECT_FALSE(m_agent->ExecuteScript(QString()));
  EXPECT_FALSE(m_agent->HaltScriptSync(QString(), 1));
  EXPECT_TRUE(Road::TakeLogLines().isEmpty());
  // The script manager refuses the empty name: the failure is reported.
  EXPECT_FALSE(m_agent->DeleteScriptSync(QString()));
  EXPECT_FALSE(Road::TakeLogLines().isEmpty());
  // Still succeeds, so the refused deletion with the empty name did not remove this script.
  EXPECT_TRUE(m_agent->DeleteScriptSync(QStringLiteral("kept.scr")));
}

// The agent sends no file content of its own: the script manager fetches the file from the
// console's web server, which is why SetUp has to point urlBase at the witness's address first.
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
  // An upload under a known name must not create a second script, or whatever refers to the first
  // id would go on using the old one.
  EXPECT_EQ(again, id);

  // Names that would leave the folder never reach a URL.
  Witness::Place("secret.txt", "no\n");
  // Only a plain file name is accepted. Even "sub/x.scr", which would stay below the script
  // folder, is refused, as are the two dot names and the empty one.
  for (const char* bad : {"../Public/Script/x.scr", "..", ".", "sub/x.scr", ""}) {
    int none = -5;
    EXPECT_FALSE(m_agent->UploadScriptSync(QLatin1String(bad), QString(), none)) << bad;
    // A refused upload leaves the caller's id alone, so the odd start value of -5 must survive.
    EXPECT_EQ(none, -5) << bad;
  }
  EXPECT_TRUE(m_agent->DeleteScriptSync(QStringLiteral("x.scr")));
}

// The web root is ./Public, so the URL path /Script/served.scr stands for
// ./Public/Script/served.scr. Private lies beside Public, two levels above the script folder, and
// the test asks for it both with plain dots and with dots written as %2e.
TEST_F(ScriptManagerAgTest, TheConsolesWebServerServesFilesOfItsRootOnly) {
  Witness::Place("served.scr", "print 4\n");
  ::mkdir("Private", 0700);
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before the first fetch.
  std::ofstream("Private/secret.txt") << "secret\n";
  IZtPlugin* cp = nullptr;
  ZentorrControlPoint* point = ControlPoint(&cp);
  ASSERT_NE(point, nullptr);
  const std::string base = m_witness->UrlBase();
  // Turns a fetch into one comparable string: the body, or "refused" when the control point
  // throws. The buffer is allocated by the callee and freed here after it has been copied.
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
  // The served file comes first: it shows that server and address work, so the refusals below
  // can't be explained by a server that doesn't answer.
  EXPECT_EQ(fetch("/Script/served.scr"), "print 4\n");
  for (const char* refused :
       {"/Script/", "/Script", "/Script/../../Private/secret.txt", "/Script/%2e%2e/%2e%2e/Private/secret.txt",
        "/../Private/secret.txt", "/Script/missing.scr"})
    EXPECT_EQ(fetch(refused), "refused") << refused;
  // Released only after the last fetch, because point is a view of this plug-in.
  cp->Release(-1);
}

TEST_F(ScriptManagerAgTest, DownloadWritesInsideTheScriptFolderOnly) {
  ASSERT_GT(m_witness->Store("d.scr"), 0);
  QString folder;
  m_agent->GetBaseFolder(folder);
  // Removes the copy of an earlier run, so that opening the file below proves that this download
  // wrote it.
  QFile::remove(folder + QStringLiteral("copy.scr"));
  ASSERT_TRUE(m_agent->DownLoadScriptSync(QStringLiteral("d.scr"), folder + QStringLiteral("copy.scr")));
  QFile copy(folder + QStringLiteral("copy.scr"));
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), QByteArray("print 1\n"));
  copy.close();
  // No temporary is left beside it (the folder also holds the scripts placed for upload).
  EXPECT_EQ(QDir(folder).entryList({QStringLiteral("copy.scr*")}, QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("copy.scr")});

  // A folder whose name only begins with the script folder's.
  ASSERT_TRUE(QDir().mkpath(QStringLiteral("./Public/Scripts")));
  QFile::remove(QStringLiteral("./Public/Scripts/out.scr"));
  // Besides places outside the folder, the list holds paths that begin with it and still name no
  // file in it: one that climbs out again, one that ends in "..", and the bare folder.
  for (const QString& bad : {QStringLiteral("./Public/Scripts/out.scr"), QStringLiteral("./Public/out.scr"),
                             QStringLiteral("./Public/Script/../../out.scr"), QStringLiteral("/tmp/out.scr"),
                             QStringLiteral("./Public/Script/.."), QStringLiteral("out.scr"),
                             QStringLiteral("./Public/Script/")}) {
    EXPECT_FALSE(m_agent->DownLoadScriptSync(QStringLiteral("d.scr"), bad)) << bad.toStdString();
  }
  // These are the places where a wrongly accepted path would have written.
  // "./Public/Script/../../out.scr" resolves to out.scr in the working directory, which the third
  // check covers.
  EXPECT_FALSE(QFile::exists(QStringLiteral("./Public/out.scr")));
  EXPECT_FALSE(QFile::exists(QStringLiteral("./Public/Scripts/out.scr")));
  EXPECT_FALSE(QFile::exists(QStringLiteral("out.scr")));
  // An unknown script gives false and leaves the earlier copy.
  EXPECT_FALSE(m_agent->DownLoadScriptSync(QStringLiteral("none.scr"), folder + QStringLiteral("copy.scr")));
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("copy.scr")));
  EXPECT_TRUE(m_agent->DeleteScriptSync(QStringLiteral("d.scr")));
}

// ---- schedules ------------------------------------------------------------------------------

constexpr const char* kScriptingSchedule = "urn:schemas-varno-com:service:ScriptingSchedule:1";
// Repeated here because the agent's own constant is local to its source file.
constexpr const char* kDeviceRegistry = "urn:schemas-varno-com:service:DeviceRegistry:1";

// The loader returns an untyped object with one reference, which the auto reference takes over.
// The cast isn't checked, so the id must belong to T, for example 830 to ScriptScheduleEntry.
template <class T>
CZtAutoRef<T> New(int id) {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  ZentorrLoader::LoadClass(id, &object, 1);
  return CZtAutoRef<T>(static_cast<T*>(object), 0);
}

// A null list gives an empty result, so a list that was never set fails a comparison instead of
// crashing the test.
QStringList Items(StringList* list) {
  QStringList items;
  for (int i = 0; list != nullptr && i < list->GetLength(); ++i)
    items << QString::fromStdString(list->GetItem(static_cast<unsigned>(i)));
  return items;
}

// The day, month day and month are chosen to show a shift to the next day in all three: Monday, 31
// and March turn into Tuesday, 1 and April. Empty strings stand for dates or times that aren't
// set.
std::unique_ptr<CScheduleEntry> Entry(const char* start, const char* stop, const char* from, const char* to) {
  auto dt = std::make_unique<CScheduleEntry>();
  dt->SetStartDate(QLatin1String(start));
  dt->SetStopDate(QLatin1String(stop));
  dt->SetStartTime(QLatin1String(from));
  dt->SetStopTime(QLatin1String(to));
  dt->AddDayOfWeek(QStringLiteral("Monday"));
  dt->AddDayOfMonth(QStringLiteral("31"));
  dt->AddMonth(QStringLiteral("March"));
  return dt;
}

class ScriptScheduleTest : public ScriptManagerAgTest {
 protected:
  void SetUp() override {
    ScriptManagerAgTest::SetUp();
    // A failed assertion or a skip in the base SetUp returns only from that function, so it has to
    // be checked here before m_agent is used.
    if (HasFatalFailure() || IsSkipped()) return;
    m_bias = CDataStore::Instance()->GetBias();
    // The simulated installation offers this type and not the agent's default one, so without this
    // line no schedule service would be found.
    m_agent->SetScriptScheduleType(QLatin1String(kScriptingSchedule));
  }
  void TearDown() override {
    // The agent is shared by the whole process, so the type and the bias have to be put back for
    // later tests. This comes before the base TearDown, which releases the plug-in.
    if (m_agent != nullptr) m_agent->SetScriptScheduleType(QString());
    CDataStore::Instance()->SetBias(m_bias);
    ScriptManagerAgTest::TearDown();
  }
  // The script manager's entry `id`, read back through the agent; null when it has none.
  CZtAutoRef<ScriptScheduleEntry> Stored(const QString& id) {
    // An empty result also covers a failed query, not only a missing entry. With nextEntry 0 the
    // agent doesn't send the query id "q".
    auto schedule = New<ScriptSchedule>(820);
    if (schedule.IsEmpty() || !m_agent->QueryScheduleSync(QStringLiteral("x.scr"), schedule.Raw(), 0, "q"))
      return CZtAutoRef<ScriptScheduleEntry>();
    for (int i = 0; i < schedule->GetNumberOfEntries(); ++i) {
      CZtAutoRef<ScriptScheduleEntry> entry(schedule->GetEntry(i), 0);
      // The returned auto reference keeps the entry alive after the schedule it came from is gone.
      if (!entry.IsEmpty() && QString::fromStdString(entry->GetEntryId()) == id) return entry;
    }
    return CZtAutoRef<ScriptScheduleEntry>();
  }
  int m_bias = 0;
};

// The bias is the number of minutes added to local time to reach UTC. With 300, 21:00 becomes
// 02:00 on the next day, so the start date moves from 10 to 11 March and the weekday, month day
// and month move along. The stop time includes its whole minute: 23:00 becomes 04:00:59. With bias
// 0 only the notation changes.
TEST_F(ScriptScheduleTest, DatesAndTimesGoOutInUtcWithTheirDaysShifted) {
  // Without times the entry covers the local day from 00:00:00 to 23:59:59, sent as 05:00:00 to
  // 04:59:59. The day starts on the same date in UTC, so 10 March and the day lists stay, but it
  // ends on the next one, so the stop date moves from 12 to 13 March. Whole-day dates carry no
  // time part; those with a time range end in T00:00:00.
  const struct {
    int bias;
    const char* stop;
    const char* from;
    const char* to;
    const char* daily[2];
    const char* dates[2];
    const char* day;
    const char* monthDay;
    const char* month;
  } cases[] = {
      {300,
       "",
       "21:00",
       "23:00",
       {"02:00:00", "04:00:59"},
       {"2009-03-11T00:00:00", ""},
       "Tuesday",
       "1",
       "April"},
      {300,
       "2009-03-12",
       "",
       "",
       {"05:00:00", "04:59:59"},
       {"2009-03-10", "2009-03-13"},
       "Monday",
       "31",
       "March"},
      {0,
       "",
       "21:00",
       "23:00",
       {"21:00:00", "23:00:59"},
       {"2009-03-10T00:00:00", ""},
       "Monday",
       "31",
       "March"},
      // A range of one minute stays a moment; a start time without a stop time is a whole day.
      {300,
       "",
       "21:00",
       "21:00",
       {"02:00:00", "02:00:00"},
       {"2009-03-11T00:00:00", ""},
       "Tuesday",
       "1",
       "April"},
      {300, "", "21:00", "", {"05:00:00", "04:59:59"}, {"2009-03-10", ""}, "Monday", "31", "March"},
  };
  for (const auto& c : cases) {
    CDataStore::Instance()->SetBias(c.bias);
    auto dt = Entry("2009-03-10", c.stop, c.from, c.to);
    auto entry = New<ScriptScheduleEntry>(830);
    ASSERT_FALSE(entry.IsEmpty());
    ASSERT_TRUE(m_agent->SaveDateTimeInfo(entry.Raw(), dt.get()));
    const std::string label = std::to_string(c.bias) + " " + c.from + "-" + c.to;
    EXPECT_EQ(entry->GetDailyStartTime(), c.daily[0]) << label;
    EXPECT_EQ(entry->GetDailyEndTime(), c.daily[1]) << label;
    EXPECT_EQ(entry->GetStartDate(), c.dates[0]) << label;
    EXPECT_EQ(entry->GetEndDate(), c.dates[1]) << label;
    EXPECT_EQ(Items(entry->GetDaysOfWeek()), QStringList{QLatin1String(c.day)}) << label;
    EXPECT_EQ(Items(entry->GetDaysOfMonth()), QStringList{QLatin1String(c.monthDay)}) << label;
    EXPECT_EQ(Items(entry->GetMonths()), QStringList{QLatin1String(c.month)}) << label;
  }
  // A missing entry is refused with false, which AddScheduleSync relies on to send nothing.
  EXPECT_FALSE(m_agent->SaveDateTimeInfo(nullptr, nullptr));
}

// With April alone, 31 April can only mean 1 May, so day and month are both corrected. With April
// and May the one list of days serves both months; 31 is valid in May, so day and months stay as
// they are.
TEST_F(ScriptScheduleTest, ADayMissingFromItsMonthIsCorrectedOnlyWithASingleMonth) {
  // 30 at 21:00 five hours west of UTC is 31 in UTC, which April lacks.
  const struct {
    QStringList months;
    const char* monthDay;
    QStringList shifted;
  } cases[] = {
      {{QStringLiteral("April")}, "1", {QStringLiteral("May")}},
      {{QStringLiteral("April"), QStringLiteral("May")},
       "31",
       {QStringLiteral("April"), QStringLiteral("May")}},
  };
  CDataStore::Instance()->SetBias(300);
  for (const auto& c : cases) {
    CScheduleEntry dt;
    dt.SetStartDate(QStringLiteral("2009-04-30"));
    dt.SetStartTime(QStringLiteral("21:00"));
    dt.SetStopTime(QStringLiteral("23:00"));
    dt.AddDayOfMonth(QStringLiteral("30"));
    for (const QString& month : c.months) dt.AddMonth(month);
    auto entry = New<ScriptScheduleEntry>(830);
    ASSERT_FALSE(entry.IsEmpty());
    ASSERT_TRUE(m_agent->SaveDateTimeInfo(entry.Raw(), &dt));
    EXPECT_EQ(Items(entry->GetDaysOfMonth()), QStringList{QLatin1String(c.monthDay)}) << c.months.size();
    EXPECT_EQ(Items(entry->GetMonths()), c.shifted) << c.months.size();
  }
}

// Whole days are converted from 1971 up to and including 2037. The cases sit directly on both
// sides of each limit: 1970-12-31 and 2038-01-01 keep 00:00:00 to 23:59:59, while the days next to
// them are shifted by the five hours. The start date is the same in and out in all four.
TEST_F(ScriptScheduleTest, AWholeDayOutsideTheConvertedYearsKeepsItsLocalTimes) {
  const struct {
    const char* start;
    const char* daily[2];
  } cases[] = {
      {"1970-12-31", {"00:00:00", "23:59:59"}},
      {"1971-01-01", {"05:00:00", "04:59:59"}},
      {"2037-12-31", {"05:00:00", "04:59:59"}},
      {"2038-01-01", {"00:00:00", "23:59:59"}},
  };
  CDataStore::Instance()->SetBias(300);
  for (const auto& c : cases) {
    auto dt = Entry(c.start, "", "", "");
    auto entry = New<ScriptScheduleEntry>(830);
    ASSERT_FALSE(entry.IsEmpty());
    ASSERT_TRUE(m_agent->SaveDateTimeInfo(entry.Raw(), dt.get()));
    EXPECT_EQ(entry->GetDailyStartTime(), c.daily[0]) << c.start;
    EXPECT_EQ(entry->GetDailyEndTime(), c.daily[1]) << c.start;
    EXPECT_EQ(entry->GetStartDate(), c.start);
  }
}

// One model goes through its whole life. The first save has no UID and adds; the second finds the
// UID written back and modifies; the deletion uses the same id.
TEST_F(ScriptScheduleTest, AddsThenModifiesTheSameEntryAndDeletesIt) {
  // With no bias, local and UTC times are equal, so the stored times can be compared directly with
  // those entered.
  CDataStore::Instance()->SetBias(0);
  auto dt = Entry("2009-03-10", "", "08:00", "09:00");
  CScriptSchedule schedule;
  // The schedule is handed a raw pointer to an entry that dt owns. dt is declared first and so
  // outlives it.
  schedule.m_pScheduleEntry = dt.get();
  ASSERT_TRUE(m_agent->AddScheduleSync(QStringLiteral("x.scr"), &schedule));
  const QString id = dt->GetEntryUID();
  ASSERT_FALSE(id.isEmpty());
  {
    CZtAutoRef<ScriptScheduleEntry> stored = Stored(id);
    ASSERT_FALSE(stored.IsEmpty());
    EXPECT_EQ(stored->GetDailyStartTime(), "08:00:00");
    // No trigger asked for: none sent.
    CZtAutoRef<EventEntry> event(stored->GetScheduleEvent(), 0);
    EXPECT_TRUE(event.IsEmpty());
  }
  dt->SetStartTime(QStringLiteral("10:00"));
  dt->SetStopTime(QStringLiteral("11:00"));
  ASSERT_TRUE(m_agent->AddScheduleSync(QStringLiteral("x.scr"), &schedule));
  // An unchanged id, together with the new start time read back under it, shows that the entry was
  // changed in place.
  EXPECT_EQ(dt->GetEntryUID(), id);
  {
    CZtAutoRef<ScriptScheduleEntry> stored = Stored(id);
    ASSERT_FALSE(stored.IsEmpty());
    EXPECT_EQ(stored->GetDailyStartTime(), "10:00:00");
  }
  EXPECT_TRUE(m_agent->DeleteSchedule(id));
  EXPECT_TRUE(Stored(id).IsEmpty());

  // Nothing to send: false.
  CScriptSchedule empty;
  // A schedule without an entry is refused after the agent has been bound, the null pointer below
  // before that.
  EXPECT_FALSE(m_agent->AddScheduleSync(QStringLiteral("x.scr"), &empty));
  EXPECT_FALSE(m_agent->AddScheduleSync(QStringLiteral("x.scr"), nullptr));
}

// An empty type falls back to the default, which names ScriptSchedule where the installation has
// ScriptingSchedule. No service is found, so the save gives false, writes no UID and still clears
// the binding.
TEST_F(ScriptScheduleTest, TheBasesDefaultServiceTypeIsNotTheSimulatedOnes) {
  m_agent->SetScriptScheduleType(QString());
  EXPECT_EQ(m_agent->ScriptScheduleType(), QStringLiteral("urn:schemas-varno-com:service:ScriptSchedule:1"));
  auto dt = Entry("2009-03-10", "", "08:00", "09:00");
  CScriptSchedule schedule;
  schedule.m_pScheduleEntry = dt.get();
  EXPECT_FALSE(m_agent->AddScheduleSync(QStringLiteral("x.scr"), &schedule));
  EXPECT_TRUE(dt->GetEntryUID().isEmpty());
  EXPECT_EQ(m_agent->GetDeviceAgentPtr(), nullptr);
}

TEST_F(ScriptScheduleTest, TriggersConvertToTheirEvents) {
  IZtPlugin* dmPlugin = CFactory::Instance()->GetPlugin("DMAbstract");
  ASSERT_NE(dmPlugin, nullptr);
  // Copied into a string before the plug-in is released, because the expected values below still
  // need it.
  const std::string dmUdn = static_cast<IDMAbstract*>(dmPlugin)->GetDmUDN().toStdString();
  dmPlugin->Release(-1);
  const QString vaaUdn = QStringLiteral("uuid:test-vaa-1");
  // Maps service type to service id. The VAA case expects the type as its event type and the id as
  // the second part of its URI.
  ZtStringMap services;
  services.insert(QStringLiteral("urn:schemas-varno-com:service:AlarmArrayConfiguration:1"),
                  QStringLiteral("urn:varno-com:serviceId:AlarmArrayConfiguration1"));
  CDataStore::Instance()->AddOnlineDevice(
      1, COnlineVAADeviceObj::CreateVAADevice(vaaUdn, QString(), {}, services));
  // Listed in the data store but without services, which makes it different from an unlisted
  // source: this one must fail.
  const QString bareUdn = QStringLiteral("uuid:test-bare-1");
  CDataStore::Instance()->AddOnlineDevice(
      1, COnlineAlarmDeviceObj::CreateAlarmDevice(bareUdn, QString(), {}, {}));

  // A null value means that the property carries an AlarmStates object instead of text and is
  // checked by its content.
  struct Expected {
    const char* property;
    const char* value;
    const char* comparator;
    std::string uri[2];
    const char* type;
  };
  const struct {
    QString uid;
    int index;
    Expected expected;
  } cases[] = {
      {QStringLiteral("scriptDeviceOffline"),
       -1,
       {"upnpState", "3", "=", {dmUdn, kDeviceRegistry}, kDeviceRegistry}},
      {QStringLiteral("scriptDeviceOnline"),
       -1,
       {"upnpState", "2", "=", {dmUdn, kDeviceRegistry}, kDeviceRegistry}},
      // An event the data store lists no device for (a virtual event's "UDN/id"): the URI as it is.
      {QStringLiteral("uuid:arbiter-9/CombinedEvent#7"),
       -1,
       {"alarmState", "1", "=", {"uuid:arbiter-9", "CombinedEvent#7"}, ""}},
      {vaaUdn,
       2,
       {"alarmStates",
        nullptr,
        "0",
        {vaaUdn.toStdString(), "urn:varno-com:serviceId:AlarmArrayConfiguration1"},
        "urn:schemas-varno-com:service:AlarmArrayConfiguration:1"}},
  };
  for (const auto& c : cases) {
    auto entry = New<ScriptScheduleEntry>(830);
    ASSERT_TRUE(m_agent->AddScheduleEventInfo(entry.Raw(), c.uid, QStringLiteral("trigger"), c.index, false))
        << c.uid.toStdString();
    // Takes over the reference that GetScheduleEvent returns, like the property and the states
    // further down.
    CZtAutoRef<EventEntry> event(entry->GetScheduleEvent(), 0);
    ASSERT_FALSE(event.IsEmpty()) << c.uid.toStdString();
    std::string first, second;
    // Reads the URI back in two parts, which is how the virtual event, set as one string, comes to
    // be compared as the UDN before the slash and the id after it.
    event->GetEventURI(first, second);
    EXPECT_EQ(first, c.expected.uri[0]) << c.uid.toStdString();
    EXPECT_EQ(second, c.expected.uri[1]) << c.uid.toStdString();
    EXPECT_EQ(event->GetEventType(), c.expected.type) << c.uid.toStdString();
    EXPECT_EQ(event->GetFriendlyName(), "trigger");
    ASSERT_EQ(event->GetNumberOfProperties(), 1);
    CZtAutoRef<EventProperty> property(event->GetProperty(0), 0);
    EXPECT_EQ(property->GetName(), c.expected.property);
    EXPECT_EQ(property->GetComparator(), c.expected.comparator);
    if (c.expected.value != nullptr) {
      EXPECT_EQ(property->GetValue(), c.expected.value);
    } else {
      Zentorr<DynamicRef<MultiLock>>* object = nullptr;
      property->GetValue(&object);
      CZtAutoRef<AlarmStates> states(static_cast<AlarmStates*>(object), 0);
      ASSERT_FALSE(states.IsEmpty());
      // Input 2 gives a range that starts at 2 and is one long, so the event covers that input
      // alone. The index passed to GetState and GetChanged is the input's own number, not its
      // position in the range.
      EXPECT_EQ(states->GetOffset(), 2);
      EXPECT_EQ(states->GetLength(), 1);
      AlarmStates::ALARM_STATE state = AlarmStates::INACTIVE;
      int changed = 0;
      states->GetState(2, &state);
      states->GetChanged(2, &changed);
      EXPECT_EQ(state, AlarmStates::ACTIVE);
      EXPECT_EQ(changed, 1);
    }
  }

  // A known source without a service that raises its events: the schedule is not sent.
  auto entry = New<ScriptScheduleEntry>(830);
  // The device is listed, so the plain event for unknown sources doesn't apply, and with no
  // service the id stays empty. The event is attached last, so the entry has none.
  EXPECT_FALSE(m_agent->AddScheduleEventInfo(entry.Raw(), bareUdn, QStringLiteral("bare"), -1, false));
  CZtAutoRef<EventEntry> none(entry->GetScheduleEvent(), 0);
  EXPECT_TRUE(none.IsEmpty());
  // The same failure seen from AddScheduleSync: the time pattern is valid, so only the trigger can
  // stop it. The empty UID shows that nothing was added, the log line that the operator was told.
  auto dt = Entry("2009-03-10", "", "08:00", "09:00");
  CScriptSchedule schedule;
  schedule.m_pScheduleEntry = dt.get();
  schedule.m_strAlarmUID = bareUdn;
  Road::TakeLogLines();
  EXPECT_FALSE(m_agent->AddScheduleSync(QStringLiteral("x.scr"), &schedule));
  EXPECT_TRUE(dt->GetEntryUID().isEmpty());
  EXPECT_FALSE(Road::TakeLogLines().filter(QStringLiteral("SCRIPT_MANAGER")).isEmpty());

  // The data store belongs to the process, so the two invented devices would otherwise show up in
  // later tests.
  CDataStore::Instance()->RemoveDeviceFromList(vaaUdn);
  CDataStore::Instance()->RemoveDeviceFromList(bareUdn);
}

}  // namespace
