// SysLogTabTest.cpp: the system-log page on the test device directory: the fake agent reports each
// query (its UTC range and filters) and the case delivers the results as the agent would; the
// installation's zone is the store's bias with the host's daylight-saving changes; the message boxes
// and lights are the engine's recording fakes.
#include "DVRSysLogTab.h"

#include "RecorderTabCommon.h"

#include "GuiTesting/GuiTestHost.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiMessages.h"
#include "System/LogEntry.h"
#include "System/LogQuery.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "System/ZtExceptionDeprecated.h"
#include "System/ZtMsgDeprecated.h"

#include <QApplication>
#include <QFont>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTreeWidget>

#include <memory>

#include <gtest/gtest.h>

namespace {
// Questions that AdminAnswer answers with 1. The set is global because AdminAnswer is a plain C
// function without access to the fixture, so it outlives a case and SetUp empties it.
QSet<QString> g_answers;
// The zone's changes the fake device manager hands out: 2010's, in New York's offsets.
constexpr long long kSpring2010 = 1268550000;  // 2010-03-14T07:00:00Z
// From this instant New York is five hours behind UTC instead of four: 05:30Z, before it, reads
// 01:30 at -04:00, and 06:30Z, after it, reads 01:30 at -05:00.
constexpr long long kAutumn2010 = 1289109600;  // 2010-11-07T06:00:00Z
// Closes the winter that began with kAutumn2010, so that the December 2010 entries of the cases
// fall between two known changes.
constexpr long long kSpring2011 = 1299999600;  // 2011-03-13T07:00:00Z
}  // namespace

// The fake agents name this function in a string when they ask, so its name has to stay unmangled
// and visible outside the test program; renaming it here means renaming it in their Ask calls as
// well.
extern "C" __attribute__((visibility("default"))) int AdminAnswer(const char* question) {
  const QString q = QString::fromUtf8(question);
  // Logons succeed whatever g_answers holds, so SetUp can log on right after it has emptied the
  // set.
  if (q.startsWith(QLatin1String("logon "))) return 1;
  return g_answers.contains(q) ? 1 : 0;
}

// Hands out the daylight-saving changes one by one: 1 with the instant in UTC seconds and the new
// offset in minutes, or 0 for an index outside the table, with both outputs left untouched.
extern "C" __attribute__((visibility("default"))) int AdminDstTransition(int index, long long* when,
                                                                         int* offset) {
  // Oldest first; the offset is what holds from that instant on, 60 for summer and 0 for standard
  // time. The bound in the next line has to follow the number of rows.
  const long long changes[][2] = {{kSpring2010, 60}, {kAutumn2010, 0}, {kSpring2011, 60}};
  if (index < 0 || index >= 3) return 0;
  *when = changes[index][0];
  *offset = static_cast<int>(changes[index][1]);
  return 1;
}

namespace {

constexpr const char* kHost = "127.0.0.10";
constexpr const char* kAlarmArrayService = "urn:schemas-varno-com:service:AlarmArrayConfiguration:1";
constexpr const char* kAlarmIcon = "alarm_16x16.png";

// The kind icon `name` as the device directory holds it.
QImage IconImage(const char* name) {
  // The folders are relative, so the icons are found from the working directory; the first folder
  // with a loadable image of that name wins.
  for (const char* folder : {"Packages/Resources/Alarms/", "Packages/Resources/16x16TabStatusIcons/"}) {
    const QImage image(QLatin1String(folder) + QLatin1String(name));
    // QImage's comparison also looks at the pixel format, so this image and the row's icon are
    // both brought to ARGB32 before they are compared.
    if (!image.isNull()) return image.convertToFormat(QImage::Format_ARGB32);
  }
  return QImage();
}

// Keeps the events in the order they were reported, so a case can compare the result with an exact
// list. A short prefix gathers several kinds: "syslog:" matches queries as well as the continue
// flag.
QStringList Matching(const QStringList& events, const QString& prefix) {
  QStringList out;
  for (const QString& e : events) {
    if (e.startsWith(prefix)) out.append(e);
  }
  return out;
}

// A log entry with a message of the alarm catalogue (`param` its one parameter, if any), or with an
// exception of that catalogue instead.
LogEntry* Entry(const char* utc, const QString& udn, const char* service, unsigned int id,
                const char* param = nullptr, bool exception = false) {
  // Returned as a raw pointer: the cases hand it straight to SetResults and do not touch or delete
  // it afterwards.
  auto* entry = new LogEntry();
  entry->SetTime(utc);
  const QByteArray device = udn.toUtf8();
  entry->SetDeviceUDN(device.constData());
  entry->SetServiceURN(service);
  // An entry carries either an exception or a message, and that choice outranks the service when
  // the row's kind is picked: with the alarm array's service, a message shows as "Alarm" and an
  // exception as "Exception".
  if (exception) {
    CZtExceptionDeprecated error("System/MsgZtAlarm", -1, id, param, static_cast<const char*>(nullptr));
    entry->SetException(error);
  } else {
    CZtMsgDeprecated message("System/MsgZtAlarm", id, param, static_cast<const char*>(nullptr));
    entry->SetMessage(message);
  }
  return entry;
}

// Gives a case a logged-on store in New York's zone and an empty event record. The store, the
// logger and the widgets' application are shared by the whole process, so what a case changes
// there has to be set up afresh or undone around it.
class SysLogTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    g_answers.clear();
    // A failed ASSERT in SetUp skips the case's body, but TearDown still runs, so TearDown has to
    // cope with a page that was never opened.
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(
        QStringLiteral(ZT_ADMIN_DEVICE_DIR "/Private/GuiCatalogue.xml")));
    qputenv("VARNO_UPNP_NET_CONFIG", kHost);
    CUtility::SetRunningFlag();
    CDataStore* store = CDataStore::Instance();
    ASSERT_TRUE(store->LoadDeviceTypes(QStringLiteral(ZT_DEVICE_TYPES_FILE)));
    // The store is a singleton and TearDown does not log out, so the logon of the case before is
    // dropped first.
    store->Logout();
    ASSERT_TRUE(store->LogonUser(QStringLiteral("admin"), QStringLiteral("pw")));
    CUtility::SetDMIsAvailable();
    // New York: five hours west, an hour more in summer.
    store->SetBias(300);
    // Local time is UTC minus the bias plus this offset while summer time holds: 14:00Z in June is
    // 14:00 - 300 min + 60 min = 10:00, whereas 17:00Z in December is 12:00.
    store->SetDstOffset(60);
    store->SetTimeZoneLabel(1);
    store->SetDateTimeFormat(QStringLiteral("MM/dd/yyyy hh:mm:ss AP"));
    // Fetches the changes served by AdminDstTransition. The conversions go by the entry's own
    // date, so the cases hold whatever the season in which they run.
    CUtility::GetDSTTransitionTimes();
    // Throws away what the setup itself reported, so that the first TakeEvents of a case sees the
    // case's own events.
    GuiTestHost::TakeEvents();
  }
  void TearDown() override {
    // The tab goes before the widget its page was built into. Left to the destructor, the members
    // would go in reverse order of declaration, the tab widget first.
    m_tab.reset();
    m_tabs.reset();
    CDataStore* store = CDataStore::Instance();
    // Runs from the end because a removal moves the later devices down one place; the indexes
    // still to be visited stay right.
    for (int i = static_cast<int>(store->m_onlineDeviceList.count()) - 1; i >= 0; --i) {
      COnlineDeviceObj* device = store->m_onlineDeviceList.at(i);
      // Takes out the devices that AlarmArray recorded and leaves others in the list alone.
      if (device != nullptr && m_devices.contains(device->GetUDN())) store->RemoveOnlineDevice(device);
    }
    // Back to UTC, so that a later test in the same process does not inherit New York's zone.
    store->SetBias(0);
    store->SetDstOffset(0);
    store->SetTimeZoneLabel(0);
    for (QWidget* w : QApplication::topLevelWidgets()) {
      // Message boxes are top-level windows that no member here holds, so they are found by name.
      // deleteLater keeps the pointers of the list valid during the loop; the posted events run
      // afterwards to let the deletions happen.
      if (w->objectName() == QLatin1String(CMsgLogger::kBoxName)) w->deleteLater();
    }
    GuiTestHost::RunPostedEvents();
  }

  // The page built into a tab widget and shown once, which finds its widgets.
  void OpenPage() {
    // When a case opens the page a second time, this assignment destroys the earlier tab while its
    // tab widget still exists, the same order as in TearDown.
    m_tab = std::make_unique<CDVRSysLogTab>();
    m_tabs = std::make_unique<QTabWidget>();
    m_page = m_tab->InitLogTab(m_tabs.get(), nullptr);
    // The ASSERT macros return from the function they stand in, which is why this helper has to
    // return void and leaves the page in m_page.
    ASSERT_NE(m_page, nullptr);
    m_tabs->show();
    // The show alone is not enough to go on: the cases use the widgets at once, so the helper
    // waits until the tab reports itself initialised and has its list.
    ASSERT_TRUE(
        GuiTestHost::WaitFor([&] { return m_tab->IsInitialised() && m_tab->ResultsList() != nullptr; }, 10));
  }
  // Searches the tab's dialog by object name and class at each call, so it needs an initialised
  // tab. findChild returns null when the name or the class T does not fit, and the cases use the
  // result without a check.
  template <class T>
  T* Find(const char* name) {
    return m_tab->Dialog()->findChild<T*>(QString::fromLatin1(name));
  }
  QPushButton* QueryButton() { return Find<QPushButton>("queryBtn"); }
  QTreeWidget* List() { return m_tab->ResultsList(); }
  // Sets the range in local wall time (ISO texts).
  void Range(const char* start, const char* stop) {
    // The texts carry no zone, and just the date and time parts are used below, so the zone of the
    // machine running the tests has no influence.
    const QDateTime from = QDateTime::fromString(QLatin1String(start), Qt::ISODate);
    const QDateTime to = QDateTime::fromString(QLatin1String(stop), Qt::ISODate);
    // A date editor clamps a date below its minimum, and the page raises the stop's minimum to the
    // start date. Without lowering it first, a range in 2010 could not be entered after a later
    // one.
    Find<QDateEdit>("sysStopDate")->setMinimumDate(QDate(2000, 1, 1));
    // The start goes first because a start later than the stop drags the stop along. Setting the
    // stop last undoes that, and it is how a case gets a start of 10:00:01 with a stop of
    // 10:00:00.
    Find<QDateEdit>("sysStartDate")->setDate(from.date());
    Find<QTimeEdit>("sysStartTime")->setTime(from.time());
    Find<QDateEdit>("sysStopDate")->setDate(to.date());
    Find<QTimeEdit>("sysStopTime")->setTime(to.time());
  }
  // A query under way: rows arrive unsorted, in the order delivered.
  void StartQuery() {
    Range("2010-06-01T10:00:00", "2010-06-01T11:00:00");
    m_tab->QueryBtnSlot();
    // Also takes the query's event out of the record, so that a later Queries() counts new queries
    // alone.
    ASSERT_EQ(Queries().size(), 1);
  }
  // TakeEvents empties the record, so a second call returns the queries made since the first, and
  // events of other kinds are lost. A case that needs both takes the events once and uses Matching
  // on them.
  static QStringList Queries() { return Matching(GuiTestHost::TakeEvents(), QStringLiteral("syslog:query")); }
  // `before` is a RingSize() read earlier; the result is what was logged after it, and is empty
  // when nothing was.
  static QStringList LoggedSince(int before) {
    const QStringList ring = CMsgLogger::Instance()->Ring();
    return ring.mid(before);
  }
  static int RingSize() { return static_cast<int>(CMsgLogger::Instance()->Ring().size()); }

  // Puts an online alarm array into the store. The position of a name in `inputs` is the index an
  // alarm message refers to: with Front, Side, Back the parameter "2" means Back.
  COnlineDeviceObj* AlarmArray(const QString& udn, const QString& name, const QStringList& inputs) {
    ZtStringMap attributes;
    attributes[QStringLiteral("SYS_UpnpFriendlyName")] = name;
    COnlineDeviceObj* array = COnlineAlarmArrayDeviceObj::CreateAlarmArrayDevice(udn, {}, attributes, {});
    array->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:AlarmArray"));
    array->SetState(ONLINE);
    QList<std::shared_ptr<COnlineDeviceObj>> members;
    for (const QString& input : inputs) {
      ZtStringMap own;
      own[QStringLiteral("SYS_UpnpFriendlyName")] = input;
      // The inputs are created with the array's own UDN and differ in their friendly names, so it
      // is their order that tells them apart. The shared pointers take ownership of them.
      members.append(
          std::shared_ptr<COnlineDeviceObj>(COnlineAlarmDeviceObj::CreateAlarmDevice(udn, {}, own, {})));
    }
    array->SetAlarmObjects(members);
    // Remembered for TearDown; without it the array would stay in the store and name the rows of
    // later cases.
    m_devices.insert(udn);
    CDataStore::Instance()->m_onlineDeviceList.append(array);
    return array;
  }

  std::unique_ptr<CDVRSysLogTab> m_tab;
  std::unique_ptr<QTabWidget> m_tabs;
  // Borrowed from InitLogTab and not deleted here; it is of no use once m_tab and m_tabs are gone.
  QWidget* m_page = nullptr;
  QSet<QString> m_devices;
};

TEST_F(SysLogTabTest, TheFirstShowFindsTheWidgetsAndTheRangeEndsNowAfterAnHour) {
  OpenPage();
  EXPECT_EQ(QueryButton()->text(), QStringLiteral("Search"));
  EXPECT_FALSE(Find<QPushButton>("detailsBtn")->isEnabled());
  for (const char* hidden : {"printBtn", "sysLogExportBtn", "progressBar", "lblSearching", "lblComplete",
                             "lblCanceling", "lblCanceled"})
    EXPECT_TRUE(Find<QWidget>(hidden)->isHidden()) << hidden;
  // Column 0 holds the local ISO text the rows are sorted by; the operator sees the formatted time
  // in column 2.
  EXPECT_TRUE(List()->isColumnHidden(0));
  EXPECT_TRUE(List()->isSortingEnabled());
  // Both ends are local wall times and are merely labelled UTC, so that the difference is plain
  // clock arithmetic, free of any clock change in the machine's own zone.
  const QDateTime start(Find<QDateEdit>("sysStartDate")->date(), Find<QTimeEdit>("sysStartTime")->time(),
                        Qt::UTC);
  const QDateTime stop(Find<QDateEdit>("sysStopDate")->date(), Find<QTimeEdit>("sysStopTime")->time(),
                       Qt::UTC);
  EXPECT_EQ(start.secsTo(stop), 3600);
  // Five seconds of tolerance cover the time that passes between the opening of the page and this
  // check.
  EXPECT_LE(qAbs(stop.secsTo(CUtility::Now())), 5) << "the stop is the installation's local now";
  // A second show initialises nothing again: the range the operator set stays.
  Range("2010-06-01T10:00:00", "2010-06-01T11:00:00");
  // Hiding and showing the tab widget brings the page a second show.
  m_tabs->hide();
  m_tabs->show();
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(Find<QDateEdit>("sysStartDate")->date(), QDate(2010, 6, 1));
}

// Opened between midnight and one o'clock, the hour back begins the day before.
TEST_F(SysLogTabTest, TheStartTimeMovesToThePreviousDayBeforeOneOClock) {
  const QDateTime utc = QDateTime::currentDateTimeUtc();
  const int minuteOfDay = utc.time().hour() * 60 + utc.time().minute();
  // At 00:30 the start is 23:30 of the day before; at 01:30 it is 00:30 of the same day, hence the
  // expected hours 23 and 0.
  for (int local : {30, 90}) {
    SCOPED_TRACE(local);
    // No daylight saving today: the bias alone makes the local time `local` minutes after midnight.
    CDataStore::Instance()->SetDstOffset(0);
    // At 15:20 UTC the minute of the day is 920; for 00:30 the bias becomes 890, and 920 - 890 =
    // 30. Early in the UTC day the bias turns negative, which is a zone east of UTC.
    CDataStore::Instance()->SetBias(minuteOfDay - local);
    OpenPage();
    // Read from the page and not from a clock, since the installation's date can differ from the
    // machine's.
    const QDate today = Find<QDateEdit>("sysStopDate")->date();
    EXPECT_EQ(Find<QDateEdit>("sysStartDate")->date(), local < 60 ? today.addDays(-1) : today);
    EXPECT_EQ(Find<QTimeEdit>("sysStartTime")->time().hour(), local < 60 ? 23 : 0);
  }
}

TEST_F(SysLogTabTest, OnlyAStartStrictlyBeforeTheStopIsQueried) {
  OpenPage();
  const struct {
    const char* start;
    const char* stop;
    bool queried;
  } cases[] = {{"2010-06-01T10:00:00", "2010-06-01T10:00:00", false},
               {"2010-06-01T10:00:01", "2010-06-01T10:00:00", false},
               {"2010-06-01T09:59:59", "2010-06-01T10:00:00", true},
               {"2010-05-31T11:00:00", "2010-06-01T10:00:00", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    Range(c.start, c.stop);
    // Empties the record right before the press, so that the counts below belong to this row of
    // the table.
    GuiTestHost::TakeEvents();
    m_tab->QueryBtnSlot();
    const QStringList events = GuiTestHost::TakeEvents();
    EXPECT_EQ(Matching(events, QStringLiteral("syslog:query")).size(), c.queried ? 1 : 0);
    // Exactly one of the two has to happen: a valid range gives a query and no box, an invalid one
    // gives the box and no query.
    EXPECT_EQ(Matching(events, QStringLiteral("msgbox:TIME_FRAME_ERROR_TITLE|INVALID_DATE_ER\nSTART_DATE_ER"))
                  .size(),
              c.queried ? 0 : 1);
    // Ends the accepted query. While it ran, the next press of the button would cancel it instead
    // of checking the new range.
    if (c.queried) m_tab->EndResult();
  }
  // A later start moves the stop with it (and the stop's earliest date): a reversed range cannot be
  // entered.
  Range("2010-06-01T10:00:00", "2010-06-01T11:00:00");
  // The stop stood at 11:00, so a start of 12:00 overtakes it and takes it along.
  Find<QTimeEdit>("sysStartTime")->setTime(QTime(12, 0));
  EXPECT_EQ(Find<QTimeEdit>("sysStopTime")->time(), QTime(12, 0));
  Find<QDateEdit>("sysStartDate")->setDate(QDate(2010, 6, 3));
  EXPECT_EQ(Find<QDateEdit>("sysStopDate")->date(), QDate(2010, 6, 3));
  EXPECT_EQ(Find<QDateEdit>("sysStopDate")->minimumDate(), QDate(2010, 6, 3));
}

TEST_F(SysLogTabTest, TheQueryGoesInUtcAndThePressWhileItRunsCancelsIt) {
  OpenPage();
  // Summer: four hours behind UTC.
  Range("2010-06-01T10:00:00", "2010-06-01T11:30:00");
  m_tab->QueryBtnSlot();
  // 10:00 and 11:30 at four hours behind UTC are 14:00 and 15:30. With both filters at their first
  // entry, the lists are empty.
  EXPECT_EQ(Queries(),
            QStringList{QStringLiteral("syslog:query 2010-06-01T14:00:00 2010-06-01T15:30:00 devices=[] "
                                       "services=[] receiver=CDVRSysLogTab")});
  EXPECT_EQ(QueryButton()->text(), QStringLiteral("Cancel"));
  EXPECT_TRUE(QueryButton()->isEnabled());
  EXPECT_FALSE(Find<QProgressBar>("progressBar")->isHidden());
  EXPECT_FALSE(Find<QLabel>("lblSearching")->isHidden());
  EXPECT_FALSE(List()->isSortingEnabled());

  m_tab->QueryBtnSlot();
  // The prefix covers every kind of agent event, so the exact list also shows that the second
  // press sent no second query.
  EXPECT_EQ(Matching(GuiTestHost::TakeEvents(), QStringLiteral("syslog:")),
            QStringList{QStringLiteral("syslog:continue 0")});
  EXPECT_FALSE(QueryButton()->isEnabled()) << "until the agent reports the end";
  EXPECT_EQ(QueryButton()->text(), QStringLiteral("Search"));
  EXPECT_FALSE(Find<QLabel>("lblCanceling")->isHidden());
  EXPECT_TRUE(Find<QLabel>("lblSearching")->isHidden());
  // The menu key while the cancel is under way starts nothing.
  m_tab->onMenuPressed(QueryButton());
  // The first query's event was already taken above, so an empty result means that the menu key
  // added none.
  EXPECT_TRUE(Queries().isEmpty());

  // The case plays the agent here: the button stays disabled until this report arrives.
  m_tab->CancelComplete();
  EXPECT_TRUE(QueryButton()->isEnabled());
  EXPECT_FALSE(Find<QLabel>("lblCanceled")->isHidden());
  EXPECT_TRUE(List()->isSortingEnabled());
  m_tab->QueryBtnSlot();
  EXPECT_EQ(Queries().size(), 1) << "a new query after the cancel";
  m_tab->EndResult();
}

TEST_F(SysLogTabTest, ARefusedQueryLeavesThePageIdle) {
  OpenPage();
  g_answers.insert(QStringLiteral("syslog:refuse"));
  Range("2010-06-01T10:00:00", "2010-06-01T11:00:00");
  m_tab->QueryBtnSlot();
  // The fake agent reports a query before it decides on it, so a refused one is counted too.
  EXPECT_EQ(Queries().size(), 1);
  // No EndResult follows a refusal, so the page has to go back to idle on the agent's false alone.
  EXPECT_EQ(QueryButton()->text(), QStringLiteral("Search"));
  EXPECT_TRUE(Find<QProgressBar>("progressBar")->isHidden());
  EXPECT_TRUE(Find<QLabel>("lblSearching")->isHidden());
  EXPECT_TRUE(List()->isSortingEnabled());
}

TEST_F(SysLogTabTest, TheFiltersAddOneDeviceTypeAndOneServiceByTheirIndexes) {
  OpenPage();
  auto* devices = Find<QComboBox>("deviceTypeFilterCB");
  auto* services = Find<QComboBox>("serviceFilterCB");
  // One entry past the kinds the filter knows.
  devices->addItem(QStringLiteral("more"));
  services->addItem(QStringLiteral("more"));
  // Indexed like the combo box. An empty text stands for "no filter": the first entry, and the
  // extra one added above.
  const char* const kinds[] = {"",
                               "urn:schemas-varno-com:device:AlarmArray",
                               "urn:schemas-varno-com:device:Camera",
                               "urn:schemas-varno-com:device:NetworkVideoRecorder",
                               "urn:schemas-varno-com:device:Encoder",
                               "urn:schemas-varno-com:device:RelayArray",
                               "urn:schemas-varno-com:device:VirtualAlarmArray",
                               ""};
  // Seven entries of the page plus the added one; the check also keeps kinds[i] within its table.
  ASSERT_EQ(devices->count(), 8);
  for (int i = 0; i < devices->count(); ++i) {
    SCOPED_TRACE(i);
    devices->setCurrentIndex(i);
    // A new query for each index, so that the types added for one entry do not pile up on the
    // next.
    CZtAutoRef<LogQuery> query(new LogQuery(), 0);
    m_tab->AddFilters(query.Raw());
    EXPECT_EQ(query->NumberOfDeviceTypes(), *kinds[i] != 0 ? 1 : 0);
    if (*kinds[i] != 0) {
      EXPECT_EQ(query->GetDeviceType(0), kinds[i]);
    }
    // The service filter still stands at its first entry during this loop, so the device choice
    // must not bring a service with it.
    EXPECT_EQ(query->NumberOfServiceTypes(), 0);
  }
  // Back to no device filter, which the second loop relies on when it expects no device types.
  devices->setCurrentIndex(0);
  const char* const types[] = {"", kAlarmArrayService, "urn:schemas-varno-com:service:DiagnosticReporting:1",
                               ""};
  ASSERT_EQ(services->count(), 4);
  for (int i = 0; i < services->count(); ++i) {
    SCOPED_TRACE(i);
    services->setCurrentIndex(i);
    CZtAutoRef<LogQuery> query(new LogQuery(), 0);
    m_tab->AddFilters(query.Raw());
    EXPECT_EQ(query->NumberOfServiceTypes(), *types[i] != 0 ? 1 : 0);
    if (*types[i] != 0) {
      EXPECT_EQ(query->GetServiceType(0), types[i]);
    }
    EXPECT_EQ(query->NumberOfDeviceTypes(), 0);
  }
}

TEST_F(SysLogTabTest, RowsShowKindDeviceAndCatalogueTextAndAlarmInputsByName) {
  OpenPage();
  AlarmArray(QStringLiteral("uuid:doors"), QStringLiteral("Doors"),
             {QStringLiteral("Front"), QStringLiteral("Side"), QStringLiteral("Back")});
  const struct {
    const char* udn;
    const char* service;
    unsigned int id;
    const char* param;
    bool exception;
    const char* kind;
    const char* icon;
    const char* device;
    const char* text;
  } cases[] = {
      // The first parameter indexes the inputs; the text is rebuilt with the input's name.
      {"uuid:doors", kAlarmArrayService, 0x12004E24, "2", false, "Alarm", kAlarmIcon, "Back",
       "Alarm input Back active."},
      {"uuid:doors", kAlarmArrayService, 0x12004E25, "0", false, "Alarm", kAlarmIcon, "Front",
       "Alarm input Front cleared."},
      // Past the last input: the array's name, and no name in the text.
      {"uuid:doors", kAlarmArrayService, 0x12004E24, "3", false, "Alarm", kAlarmIcon, "Doors",
       "Alarm input  active."},
      {"uuid:doors", kAlarmArrayService, 0x12004E24, "-1", false, "Alarm", kAlarmIcon, "Doors",
       "Alarm input  active."},
      // Another message of the array keeps its own parameter and the array's name.
      {"uuid:doors", kAlarmArrayService, 0x12004E26, "1", false, "Alarm", kAlarmIcon, "Doors",
       "Alarm input 1: supervision fault."},
      // A device the store does not know shows its UDN, and its message is not rebuilt.
      {"uuid:gone", kAlarmArrayService, 0x12004E24, "2", false, "Alarm", kAlarmIcon, "uuid:gone",
       "Alarm input 2 active."},
      {"uuid:gone", "urn:schemas-varno-com:service:MotionDetection:1", 0x02004E22, nullptr, false,
       "ADMIN_SYSLOG_MOTION_ALARM", "alarm_motion_16x16.png", "uuid:gone", "Motion detected."},
      {"uuid:gone", "urn:schemas-varno-com:service:DiagnosticReporting:1", 0x02004E20, nullptr, false,
       "ADMIN_SYSLOG_DIAGNOSTIC_ALARM", "alarm_diag_16x16.png", "uuid:gone", "Alarm active."},
      {"uuid:gone", "urn:schemas-varno-com:service:AlarmControl:1", 0x02004E20, nullptr, false, "Alarm",
       kAlarmIcon, "uuid:gone", "Alarm active."},
      // The analytics type matches whatever its version.
      {"uuid:gone", "urn:schemas-varno-com:service:VideoAnalytics:2", 0x02004E20, nullptr, false,
       "ADMIN_SYSLOG_VIDEOANALYTIC_ALARM", "alarm_analytic_16x16.png", "uuid:gone", "Alarm active."},
      {"uuid:gone", "urn:schemas-varno-com:service:SystemLog:1", 0x02004E21, nullptr, false,
       "ADMIN_SYSLOG_MESSAGE", "syslog_messages_16x16.png", "uuid:gone", "Alarm cleared."},
      {"uuid:gone", kAlarmArrayService, 0x02004E21, nullptr, true, "Exception", "syslog_exceptions_16x16.png",
       "uuid:gone", "Alarm cleared."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " " + std::to_string(c.id));
    // One row at a time, so that the row under test is at index 0 regardless of the sorting.
    List()->clear();
    m_tab->SetResults(
        Entry("2010-06-01T14:00:00", QLatin1String(c.udn), c.service, c.id, c.param, c.exception));
    ASSERT_EQ(List()->topLevelItemCount(), 1);
    QTreeWidgetItem* row = List()->topLevelItem(0);
    EXPECT_EQ(row->text(1), QLatin1String(c.kind));
    EXPECT_EQ(row->icon(1).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32),
              IconImage(c.icon));
    EXPECT_EQ(row->text(3), QLatin1String(c.device));
    EXPECT_EQ(row->text(4), QLatin1String(c.text));
  }
  // Rows alone enable the details button; no query was started and no end reported in this case.
  EXPECT_TRUE(Find<QPushButton>("detailsBtn")->isEnabled());
}

TEST_F(SysLogTabTest, TimesAreLocalWithTheirZoneAndSortByTheirLocalIsoText) {
  OpenPage();
  // The later entry is delivered first, so the order checked below has to come from the sorting.
  m_tab->SetResults(Entry("2010-12-01T17:00:00", QStringLiteral("uuid:a"), kAlarmArrayService, 0x02004E20));
  m_tab->SetResults(
      Entry("2010-06-01T14:00:00.250", QStringLiteral("uuid:a"), kAlarmArrayService, 0x02004E20));
  // An entry without a readable time gets no row.
  const int before = RingSize();
  m_tab->SetResults(Entry("yesterday", QStringLiteral("uuid:a"), kAlarmArrayService, 0x02004E20));
  ASSERT_EQ(List()->topLevelItemCount(), 2);
  // The unreadable entry is not dropped silently: its time text appears in the log once.
  EXPECT_EQ(LoggedSince(before).filter(QStringLiteral("yesterday")).size(), 1);
  m_tab->EndResult();
  EXPECT_TRUE(List()->isSortingEnabled());
  // 14:00:00.250Z less four hours is 10:00:00; the fraction of the second is left out of the sort
  // text as well.
  EXPECT_EQ(List()->topLevelItem(0)->text(0), QStringLiteral("2010-06-01T10:00:00"));
  EXPECT_EQ(List()->topLevelItem(0)->text(2), QStringLiteral("06/01/2010 10:00:00 AM (GMT -04:00)"));
  EXPECT_EQ(List()->topLevelItem(1)->text(0), QStringLiteral("2010-12-01T12:00:00"));
  EXPECT_EQ(List()->topLevelItem(1)->text(2), QStringLiteral("12/01/2010 12:00:00 PM (GMT -05:00)"));
}

// The operator chooses day first and 24 hours with entries listed: the entries' times, and the
// range's editors, read so at once, without a new query.
TEST_F(SysLogTabTest, AChangeOfTheFormatsRewritesTheListedTimesAndTheEditors) {
  CDataStore* store = CDataStore::Instance();
  // 0 and 0 give month first with twelve hours; 1 and 1, further down, day first with twenty-four.
  store->SetDateFormat(0);
  store->SetTimeFormat(0);
  OpenPage();
  m_tab->SetResults(Entry("2010-12-01T17:00:00", QStringLiteral("uuid:a"), kAlarmArrayService, 0x02004E20));
  m_tab->SetResults(
      Entry("2010-06-01T18:30:05.250", QStringLiteral("uuid:a"), kAlarmArrayService, 0x02004E20));
  m_tab->EndResult();
  ASSERT_EQ(List()->topLevelItemCount(), 2);
  EXPECT_EQ(List()->topLevelItem(0)->text(2), QStringLiteral("06/01/2010 02:30:05 PM (GMT -04:00)"));
  store->SetDateFormat(1);
  store->SetTimeFormat(1);
  // The rewriting is checked after the posted events have run, not directly after the setters.
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(List()->topLevelItem(0)->text(2), QStringLiteral("01/06/2010 14:30:05 (GMT -04:00)"));
  EXPECT_EQ(List()->topLevelItem(1)->text(2), QStringLiteral("01/12/2010 12:00:00 (GMT -05:00)"));
  // The order is the instants', whatever the texts read.
  EXPECT_EQ(List()->topLevelItem(0)->text(0), QStringLiteral("2010-06-01T14:30:05"));
  EXPECT_EQ(Find<QDateEdit>("sysStartDate")->displayFormat(), QStringLiteral("dd/MM/yyyy"));
  EXPECT_EQ(Find<QTimeEdit>("sysStopTime")->displayFormat(), QStringLiteral("hh:mm:ss"));
  // With -1 for both, the times read as the format text set in SetUp again: month first and twelve
  // hours.
  store->SetDateFormat(-1);
  store->SetTimeFormat(-1);
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(List()->topLevelItem(0)->text(2), QStringLiteral("06/01/2010 02:30:05 PM (GMT -04:00)"));
}

// In a font as large as the console's, the time column holds a whole time with its zone, the
// half of the day included.
TEST_F(SysLogTabTest, TheTimeColumnHoldsTheWholeTimeAndZone) {
  const QFont font = QApplication::font();
  QFont large = font;
  // Set before the page is opened, so that the page is built and its columns are sized with the
  // large font.
  large.setPointSize(16);
  QApplication::setFont(large);
  OpenPage();
  m_tab->SetResults(Entry("2010-12-28T03:58:58", QStringLiteral("uuid:a"), kAlarmArrayService, 0x02004E20));
  m_tab->EndResult();
  ASSERT_EQ(List()->topLevelItemCount(), 1);
  const QString text = List()->topLevelItem(0)->text(2);
  // 03:58:58Z less five hours falls on the evening before, which gives two-digit fields throughout
  // and a PM.
  EXPECT_EQ(text, QStringLiteral("12/27/2010 10:58:58 PM (GMT -05:00)"));
  // Wider than the bare text, since a cell needs some room around it.
  EXPECT_GT(List()->columnWidth(2), List()->fontMetrics().horizontalAdvance(text));
  // The font belongs to the application and would otherwise stay large for later cases.
  QApplication::setFont(font);
}

// The wall time 01:30 happens twice on the night daylight saving ends; each pass keeps its hour
// and carries its own zone.
TEST_F(SysLogTabTest, TheRepeatedHourKeepsItsTimeAndShowsEachPassWithItsZone) {
  OpenPage();
  // While the query runs, sorting is off and the rows keep their order of delivery. The two passes
  // have the same sort text, so sorted rows could not be told apart by position.
  StartQuery();
  m_tab->SetResults(Entry("2010-11-07T05:30:00", QStringLiteral("uuid:a"), kAlarmArrayService, 0x02004E20));
  m_tab->SetResults(Entry("2010-11-07T06:30:00", QStringLiteral("uuid:a"), kAlarmArrayService, 0x02004E21));
  // 04:59:59Z is 00:59:59 local, earlier than both others, yet it is expected last because the
  // list is not sorted now.
  m_tab->SetResults(Entry("2010-11-07T04:59:59", QStringLiteral("uuid:a"), kAlarmArrayService, 0x02004E21));
  ASSERT_EQ(List()->topLevelItemCount(), 3);
  EXPECT_EQ(List()->topLevelItem(0)->text(2), QStringLiteral("11/07/2010 01:30:00 AM (GMT -04:00)"));
  EXPECT_EQ(List()->topLevelItem(0)->text(0), QStringLiteral("2010-11-07T01:30:00"));
  EXPECT_EQ(List()->topLevelItem(1)->text(2), QStringLiteral("11/07/2010 01:30:00 AM (GMT -05:00)"));
  EXPECT_EQ(List()->topLevelItem(2)->text(2), QStringLiteral("11/07/2010 12:59:59 AM (GMT -04:00)"));
}

TEST_F(SysLogTabTest, TheListStopsAtTenThousandRowsAndSaysSoOnce) {
  OpenPage();
  StartQuery();
  const QString full = recordertabs::CatalogueText(MSG_INFO_SYSLOG_LIST_FULL_0, {});
  // An empty text would match every logged line and make the counts below meaningless.
  ASSERT_FALSE(full.isEmpty());
  const auto deliver = [&](int count) {
    for (int i = 0; i < count; ++i)
      m_tab->SetResults(
          Entry("2010-06-01T14:00:00", QStringLiteral("uuid:a"), kAlarmArrayService, 0x02004E20));
  };
  const int before = RingSize();
  // Stops one short of the limit: no notice yet. The next entry still gets its row and brings the
  // notice; the one after it is dropped without a second notice.
  deliver(CDVRSysLogTab::kMaxRows - 1);
  EXPECT_EQ(m_tab->GetNumOfItems(), CDVRSysLogTab::kMaxRows - 1);
  EXPECT_TRUE(LoggedSince(before).filter(full).isEmpty());
  deliver(1);
  EXPECT_EQ(m_tab->GetNumOfItems(), CDVRSysLogTab::kMaxRows);
  EXPECT_EQ(LoggedSince(before).filter(full).size(), 1);
  deliver(1);
  EXPECT_EQ(m_tab->GetNumOfItems(), CDVRSysLogTab::kMaxRows);
  EXPECT_EQ(LoggedSince(before).filter(full).size(), 1);
  // A child row counts as a row: one less top-level row fits. Rows that go take their children's
  // count with them.
  delete List()->takeTopLevelItem(0);
  // Fills the place of the row just removed: kMaxRows - 1 top-level rows and one child make
  // kMaxRows, so the entry delivered next is dropped.
  new QTreeWidgetItem(
      List()->topLevelItem(0));  // NOLINT(cppcoreguidelines-owning-memory): its parent row owns it
  EXPECT_EQ(m_tab->GetNumOfItems(), CDVRSysLogTab::kMaxRows);
  deliver(1);
  EXPECT_EQ(List()->topLevelItemCount(), CDVRSysLogTab::kMaxRows - 1);
  // takeTopLevelItem hands the row over to the caller, so it has to be deleted here. Its child
  // goes with it, and the count falls by two.
  delete List()->takeTopLevelItem(0);
  EXPECT_EQ(m_tab->GetNumOfItems(), CDVRSysLogTab::kMaxRows - 2);
  List()->clear();
  EXPECT_EQ(m_tab->GetNumOfItems(), 0);
}

TEST_F(SysLogTabTest, AQueryWithoutEntriesSaysSoAndLeavesTheDetailsOff) {
  OpenPage();
  Range("2010-06-01T10:00:00", "2010-06-01T11:00:00");
  m_tab->QueryBtnSlot();
  m_tab->SetProgressTotal(0);
  const QString none = recordertabs::CatalogueText(MSG_INFO_SYSLOG_NO_ENTRIES_0, {});
  // Read after the query has started, so that just the lines logged by EndResult are counted.
  const int before = RingSize();
  m_tab->EndResult();
  EXPECT_EQ(LoggedSince(before).filter(none).size(), 1);
  EXPECT_FALSE(Find<QPushButton>("detailsBtn")->isEnabled());
  EXPECT_FALSE(Find<QLabel>("lblComplete")->isHidden());
  EXPECT_TRUE(Find<QProgressBar>("progressBar")->isHidden());
  EXPECT_EQ(QueryButton()->text(), QStringLiteral("Search"));

  // The same page again, now with one entry: the earlier empty result must not leave its mark on
  // this query.
  m_tab->QueryBtnSlot();
  m_tab->SetResults(Entry("2010-06-01T14:00:00", QStringLiteral("uuid:a"), kAlarmArrayService, 0x02004E20));
  const int after = RingSize();
  m_tab->EndResult();
  EXPECT_TRUE(LoggedSince(after).filter(none).isEmpty());
  EXPECT_TRUE(Find<QPushButton>("detailsBtn")->isEnabled());
}

TEST_F(SysLogTabTest, TheStandAloneDialogsDetailsShowTheFirstRowWithoutACurrentOne) {
  // Built through InitializeDlg instead of OpenPage, so there is no tab widget and m_tabs and
  // m_page stay null.
  m_tab = std::make_unique<CDVRSysLogTab>();
  m_tab->InitializeDlg();
  ASSERT_NE(m_tab->Dialog(), nullptr);
  ASSERT_NE(m_tab->DetailsDialog(), nullptr);
  ASSERT_TRUE(GuiTestHost::WaitFor([&] { return m_tab->IsInitialised(); }, 10));
  EXPECT_EQ(m_tab->Dialog()->objectName(), QStringLiteral("DVRSysLogDlg"));
  EXPECT_TRUE(m_tab->DetailsDialog()->isHidden());
  AlarmArray(QStringLiteral("uuid:doors"), QStringLiteral("Doors"), {QStringLiteral("Front")});
  // The later entry comes first; after EndResult has sorted the list, the 14:00Z entry is the
  // first row and the one the details have to show.
  m_tab->SetResults(
      Entry("2010-06-01T15:00:00", QStringLiteral("uuid:doors"), kAlarmArrayService, 0x12004E24, "0"));
  m_tab->SetResults(
      Entry("2010-06-01T14:00:00", QStringLiteral("uuid:doors"), kAlarmArrayService, 0x12004E25, "0"));
  m_tab->EndResult();
  // Takes the current row away, so that ShowDetails has to fall back on the first one.
  List()->setCurrentItem(nullptr);
  m_tab->ShowDetails();
  QWidget* details = m_tab->DetailsDialog();
  EXPECT_TRUE(details->isVisible());
  EXPECT_FALSE(m_tab->Dialog()->isVisible());
  EXPECT_TRUE(m_tab->DetailsActive());
  const auto label = [&](const char* name) {
    return details->findChild<QLabel*>(QLatin1String(name))->text();
  };
  EXPECT_EQ(label("typeMsg"), QStringLiteral("Alarm"));
  EXPECT_EQ(label("deviceMsg"), QStringLiteral("Front"));
  EXPECT_EQ(label("dateTimeMsg"), QStringLiteral("06/01/2010 10:00:00 AM (GMT -04:00)"));
  EXPECT_EQ(label("infoMsg"), QStringLiteral("Alarm input Front cleared."));
  // OK swaps the windows back: the details hide, the dialog returns and DetailsActive turns false.
  details->findChild<QPushButton*>(QStringLiteral("detailsOKBtn"))->click();
  EXPECT_FALSE(details->isVisible());
  EXPECT_TRUE(m_tab->Dialog()->isVisible());
  EXPECT_FALSE(m_tab->DetailsActive());
  m_tab->Dialog()->grab().save(QStringLiteral(ZT_ADMIN_PNG_DIR "/syslog-dialog.png"));
  // F4 closes the stand-alone dialog and ends its progress display.
  QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
  // The filter is called directly with an event on the stack; true means that the key is consumed
  // and goes no further.
  EXPECT_TRUE(m_tab->eventFilter(QueryButton(), &f4));
  EXPECT_FALSE(m_tab->Dialog()->isVisible());
  EXPECT_FALSE(Find<QLabel>("lblCanceled")->isHidden());
}

TEST_F(SysLogTabTest, ThePageWithoutDetailsViewOnlyMarksThemAndKeysLightTheResults) {
  OpenPage();
  GuiTestHost::TakeEvents();
  m_tab->setKeyboardLightsOnEnter();
  // The exact list fixes the order too: the template is applied first, the single lights follow
  // and Apply comes last.
  EXPECT_EQ(
      Matching(GuiTestHost::TakeEvents(), QStringLiteral("hid:")),
      (QStringList{QStringLiteral("hid:ApplyLightTemplate 11"), QStringLiteral("hid:SetLightOn 1000030 0"),
                   QStringLiteral("hid:SetLightOn 1000031 0"), QStringLiteral("hid:SetLightOn 1000032 0"),
                   QStringLiteral("hid:SetLightOn 2b 7"), QStringLiteral("hid:SetLightOn 2d 7"),
                   QStringLiteral("hid:SetLightOn 1000033 1"), QStringLiteral("hid:SetLightOn 4d 4"),
                   QStringLiteral("hid:Apply")}));
  m_tab->SetResults(Entry("2010-06-01T14:00:00", QStringLiteral("uuid:a"), kAlarmArrayService, 0x02004E20));
  m_tab->setKeyboardLightsOnEnter();
  // With a row in the list this light gets 6 where it got 0 before. The other lights are not
  // compared again.
  EXPECT_TRUE(GuiTestHost::TakeEvents().contains(QStringLiteral("hid:SetLightOn 1000030 6")));
  m_tab->ShowDetails();
  // Unlike the stand-alone dialog, the page stays visible: just the state says that the details
  // are wanted.
  EXPECT_TRUE(m_tab->DetailsActive());
  EXPECT_TRUE(m_page->isVisible());
  // F4 on the page is the administration dialog's: the page neither takes it nor hides.
  QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
  // False lets the key travel on to the dialog around the page.
  EXPECT_FALSE(m_tab->eventFilter(QueryButton(), &f4));
  EXPECT_TRUE(m_page->isVisible());
  m_page->grab().save(QStringLiteral(ZT_ADMIN_PNG_DIR "/syslog-page.png"));
}

}  // namespace
