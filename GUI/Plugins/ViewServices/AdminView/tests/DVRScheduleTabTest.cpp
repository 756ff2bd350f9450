// DVRScheduleTabTest.cpp: the weekly schedule page in a host of its own (the administration dialog
// never builds it): the recording page in a tab widget with an Apply button, registered with the
// engine's store for the device notices, two recorders and their cameras in the store, and the fake
// device manager of the test directory answering the rights.
#include "DVRScheduleTab.h"
#include "DVRScheduleHarness.h"
#include "DVRScheduleSelectionDlg.h"

#include "ListViewItem.h"
#include "PageTextFit.h"
#include "RecorderTabCommon.h"

#include "GuiTesting/GuiTestHost.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/LMXStyle.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "System/ZentorrLoader.h"
#include "System/ZtTrans.h"
#include "System/ZtViewService.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <QTimeEdit>

#include <cstdlib>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

// Failures show texts as texts.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {
// The exact questions the fake device manager answers with yes. It lives at file scope because
// AdminAnswer is a plain C function that cannot reach a fixture. SetUp refills it for each case,
// so a case that wants a right refused changes it after SetUp and before Build.
QSet<QString> g_grants;
// The message box's answer (No unless a case says otherwise) and the questions asked.
constexpr int kBoxYes = 0x4000;
constexpr int kBoxNo = 0x10000;
// AdminAnswer returns this for every "box " question. SetUp puts it back to No, so a case that
// sets Yes does not pass the answer on to the next one.
int g_boxAnswer = kBoxNo;
QStringList g_asked;
}  // namespace

// Tells the questions apart by their first word: a logon succeeds, a message box is noted and gets
// the preset answer, and the rest are looked up as rights. C linkage and default visibility keep
// the symbol under its plain name and exported, so that code outside this binary can find it.
extern "C" __attribute__((visibility("default"))) int AdminAnswer(const char* question) {
  const QString q = QString::fromUtf8(question);
  if (q.startsWith(QLatin1String("logon "))) return 1;
  if (q.startsWith(QLatin1String("box "))) {
    // The prefix "box " is four characters long, so only the question's own text is kept. The
    // cases count these texts to prove that the page asked, or that it did not.
    g_asked << q.mid(4);
    return g_boxAnswer;
  }
  // The match is on the whole text. A question worded in any other way is refused, so kRight has
  // to be spelled exactly as it is asked.
  return g_grants.contains(q) ? 1 : 0;
}

namespace {

// The recorders' unique ids and, below, their addresses. A camera is filed under a recorder either
// because it shares the recorder's address or because it names the recorder's id, so the cases use
// both kinds of constant.
const char* const kNvrA = "uuid:nvr-a";
const char* const kNvrB = "uuid:nvr-b";
const char* const kIpA = "10.1.0.1";
const char* const kIpB = "10.1.0.2";
const QString kRight = QStringLiteral("grant admin ") + QLatin1String(CDVRScheduleTab::kAddEntryRight);

// Short form for the many times in the tables. The seconds matter where the day's end is meant:
// T(23, 59, 59) is the last second, while T(23, 59) is the last minute, which the snapping yields.
QTime T(int h, int m, int s = 0) { return QTime(h, m, s); }

// As WaitFor, with the timers run too: the buttons' animated clicks come through them.
bool Until(const std::function<bool()>& done, int seconds) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < seconds * 1000) {
    // Each round handles events for at most 20 ms before the condition is looked at again, so the
    // wait ends soon after the condition comes true instead of running to the limit.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (done()) return true;
  }
  // One last look after the limit: a condition that came true in the final round still counts, and
  // a limit of 0 seconds still evaluates it once.
  return done();
}

using ScheduleHost = dvrschedule::Host;

// The fixture of the page cases. SetUp brings the shared store into a known state, the case fills
// it with devices, and Build then creates the host and waits until the page has read them. Devices
// added before Build are found by that first reading; later ones need a notice from the store.
// Every device made by the helpers is noted in m_devices, which is how TearDown knows what to take
// out again.
class ScheduleTabTest : public ::testing::Test {
 protected:
  // The factory, the store and the running flag are shared by all cases of the process, so each is
  // set explicitly here instead of relying on what the previous case left. The assertions return
  // from this function alone, which is why the derived fixtures look at IsSkipped before they go
  // on.
  void SetUp() override {
    GUI_APP_OR_SKIP();
    // The editing right is granted by default, since without it the schedule group is disabled.
    g_grants = {kRight};
    g_boxAnswer = kBoxNo;
    g_asked.clear();
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(
        QStringLiteral(ZT_ADMIN_DEVICE_DIR "/Private/GuiCatalogue.xml")));
    // The page acts on key events and device notices only in the running state, so the flag has to
    // be set before any host is built.
    CUtility::SetRunningFlag();
    CDataStore* store = CDataStore::Instance();
    ASSERT_TRUE(store->LoadDeviceTypes(QStringLiteral(ZT_DEVICE_TYPES_FILE)));
    // Ends a logon that an earlier case left in the shared store, so that the logon below starts
    // from nothing.
    store->Logout();
    ASSERT_TRUE(store->LogonUser(QStringLiteral("admin"), QStringLiteral("pw")));
    CUtility::SetDMIsAvailable();
    // The grid's places below are those of the standard form, which the VGA monitors' dialog holds.
    m_videoFormat = store->GetVideoOutputFormat();
    // Format 0 is the standard form and 1 the smaller one. It has to be set before the host is
    // built; the case that compares both forms builds a new host for each. The previous value is
    // kept for TearDown.
    store->SetVideoOutputFormat(0);
  }
  // The host goes first, so no page is left to react while the devices leave the store. Then the
  // store's format, device list and flag are put back for the next case.
  void TearDown() override {
    m_host.reset();
    CDataStore* store = CDataStore::Instance();
    store->SetVideoOutputFormat(m_videoFormat);
    // Counts downwards because a removal shortens the list: the places still to be visited lie
    // below the removed one and do not shift.
    for (int i = static_cast<int>(store->m_onlineDeviceList.count()) - 1; i >= 0; --i) {
      COnlineDeviceObj* device = store->m_onlineDeviceList.at(i);
      // Only devices this case made are removed; anything else in the shared list stays. The null
      // check allows for empty places in the list.
      if (device != nullptr && m_devices.contains(device->GetUDN())) store->RemoveOnlineDevice(device);
    }
    // Runs what the removals posted now, while this case is still active, so that it does not
    // arrive in the middle of the next one.
    GuiTestHost::RunPostedEvents();
    // Some cases switch to the loading state, and a failed ASSERT would leave before they switch
    // back, so the flag is set here in any case.
    CUtility::SetRunningFlag();
  }
  // Makes an online recorder whose address is carried by its base URL. Putting it into the list
  // tells nobody: a page already built hears of it when the case calls the store's SetDeviceState.
  // With `list` false the store does not get the device and the caller has to own it, as the
  // ordering case does with a unique_ptr.
  COnlineDeviceObj* Recorder(const char* udn, const QString& name, const char* ip, bool list = true) {
    auto* nvr = COnlineNVRDeviceObj::CreateNVRDevice(QLatin1String(udn), {},
                                                     {{QStringLiteral("SYS_UpnpFriendlyName"), name}}, {});
    nvr->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:NetworkVideoRecorder"));
    nvr->SetURLBase(QStringLiteral("http://%1:8080/").arg(QLatin1String(ip)));
    nvr->SetState(ONLINE);
    m_devices.insert(nvr->GetUDN());
    if (list) CDataStore::Instance()->m_onlineDeviceList.append(nvr);
    return nvr;
  }
  // A camera at `ip`; `nvr` is the recorder it names.
  COnlineCameraDeviceObj* Camera(const QString& udn, const QString& name, const char* ip,
                                 const char* nvr = "", bool list = true) {
    ZtStringMap attributes{{QStringLiteral("SYS_UpnpFriendlyName"), name}};
    // An empty `nvr` leaves the attribute out altogether, so the camera can be matched by its
    // address alone. The pointer is read without a check and must not be null.
    if (*nvr != '\0') attributes[QStringLiteral("SYS_NvrAssoc")] = QLatin1String(nvr);
    auto* camera = COnlineCameraDeviceObj::CreateCameraDevice(udn, QString(), attributes, {});
    camera->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:Camera"));
    camera->SetURLBase(QStringLiteral("http://%1:80/").arg(QLatin1String(ip)));
    camera->SetState(ONLINE);
    // Noted by its id even when it is not listed; TearDown looks through the store's list, so an
    // id missing there has no effect.
    m_devices.insert(udn);
    if (list) CDataStore::Instance()->m_onlineDeviceList.append(camera);
    return camera;
  }
  // Two recorders: "Alpha" with cameras "Gate" and "Dock" at its address and the IP camera "Yard"
  // naming it, "Beta" with "Lobby".
  void Installation() {
    // The page sorts by name, so after Build it shows Alpha and, of its cameras, Dock. The camera
    // list then reads Dock 0, Gate 1, Yard 2, and Lobby is the only camera of Beta. Most cases
    // rely on Dock being the current camera.
    Recorder(kNvrA, QStringLiteral("Alpha"), kIpA);
    Recorder(kNvrB, QStringLiteral("Beta"), kIpB);
    Camera(QStringLiteral("uuid:gate"), QStringLiteral("Gate"), kIpA);
    Camera(QStringLiteral("uuid:dock"), QStringLiteral("Dock"), kIpA);
    Camera(QStringLiteral("uuid:yard"), QStringLiteral("Yard"), "10.9.9.9", kNvrA);
    Camera(QStringLiteral("uuid:lobby"), QStringLiteral("Lobby"), kIpB);
  }
  // Setting up begins with the first show and finishes through the event loop, hence the wait. An
  // ASSERT that fails in here leaves only this helper, not the case that called it.
  void Build() {
    m_host = std::make_unique<ScheduleHost>();
    ASSERT_NE(m_host->m_page, nullptr);
    m_host->m_tabs.show();
    ASSERT_TRUE(GuiTestHost::WaitFor([this] { return Tab().IsInitialised(); }, 10));
  }
  CDVRScheduleTab& Tab() { return m_host->Tab(); }
  template <class T>
  T* Find(const QString& name) {
    // Looks a control up by its object name and type below the page. A wrong name or type gives
    // null, which most callers use without a check, so the names here have to follow the form.
    return m_host->m_page->findChild<T*>(name);
  }
  // The strips are named after the short days mon, tues, wed, thurs, fri, sat and sun with "Frame"
  // added. A schedule's m_strDay holds that same full name, such as "tuesFrame".
  QFrame* Strip(const QString& day) { return Find<QFrame>(day + QStringLiteral("Frame")); }
  QComboBox* Recorders() { return Find<QComboBox>(QStringLiteral("dvrComboBox")); }
  QComboBox* Cameras() { return Find<QComboBox>(QStringLiteral("cameraCombBox")); }
  static QStringList Items(QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items.append(combo->itemText(i));
    return items;
  }
  // A schedule on the current camera, as loaded: with its backup copy, not selected.
  CDVRScheduleType* Add(const char* day, int mode, QTime start, QTime end, bool stored = false) {
    // The camera's record keeps this very object and puts a copy of it on the backup list. The
    // returned pointer is therefore the schedule the page works on, and a case can compare it with
    // the selection or read its marks later. Modes are 0 for continuous, 1 for motion and 2 for
    // alarm.
    auto* s = new CDVRScheduleType();
    s->m_strDay = QLatin1String(day);
    s->m_nRecordingType = mode;
    s->m_StartTime = start;
    s->m_EndTime = end;
    // A recorder entry makes the schedule count as stored. That decides what an edit does: a
    // stored schedule is kept and marked deleted, while one without entries can simply be
    // replaced.
    if (stored)
      s->m_strEntryNum.append(new CDVRScheduleEntry(QStringLiteral("7"), QLatin1String(kNvrA), {}, -1));
    Tab().GetCurrentCamera()->AppendSchedule(s);
    return s;
  }
  // Clears the flags first, so that a schedule selected earlier does not stay flagged beside the
  // new one.
  void Select(CDVRScheduleType* s) {
    Tab().ResetAllCurrentScheduleFlag();
    Tab().SelectSchedule(s, true);
  }
  // Sends the event straight to the strip, without a real pointer. Positions outside the strip
  // therefore still reach it, as they would during a real drag, when the pressed widget keeps the
  // mouse.
  void Mouse(QFrame* strip, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
    // Follows Qt's convention: on a press both fields name the button, on a move only the held
    // buttons do, and on a release the button is named but no longer held. A handler that reads
    // either field sees what a real drag gives.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(pos), QPointF(strip->mapToGlobal(pos)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(strip, &event);
  }
  // Strip-local x of a time of day on the form's grid (30 pixels to the hour from x 110).
  int X(QTime t) { return Tab().GetTimeLocation(t.hour(), t.minute(), t.second()) - 110; }
  QTime Start() { return Find<QTimeEdit>(QStringLiteral("startTime"))->time(); }
  QTime End() { return Find<QTimeEdit>(QStringLiteral("endTime"))->time(); }
  // The live list of whichever camera is shown at the moment of the call, not a copy. It needs a
  // current camera, so it cannot be used once the last recorder has gone.
  QList<CDVRScheduleType*>& Schedules() { return Tab().GetCurrentCamera()->m_ScheduleList; }

  std::unique_ptr<ScheduleHost> m_host;
  // The ids of all devices made by the helpers, which is what TearDown removes by.
  QSet<QString> m_devices;
  int m_videoFormat = 0;
};

// Pins what each way of copying takes along. The copy constructor takes day, mode, times, group
// and recorder entries but not the selection; copyAll leaves the target's group and selection
// alone; and the comparison looks at neither group nor entries.
TEST(DVRScheduleRecordTest, CopiesAndComparisonsFollowTheirOwnRules) {
  CDVRScheduleType source;
  source.m_strDay = QStringLiteral("tuesFrame");
  source.m_nRecordingType = 1;
  source.m_StartTime = T(8, 0);
  source.m_EndTime = T(9, 0);
  source.m_strEntryGroup = QStringLiteral("Motion 1");
  source.m_bCurrentSchedule = true;
  source.m_strEntryNum.append(new CDVRScheduleEntry(QStringLiteral("3"), QStringLiteral("uuid:n"), {}, -1));
  CDVRScheduleType copy(&source);
  EXPECT_FALSE(copy.m_bCurrentSchedule);
  ASSERT_EQ(copy.m_strEntryNum.size(), 1);
  // The entries are copied as objects of their own. If the pointers were shared, clearing the
  // copy's entries further down would take them from the source too.
  EXPECT_NE(copy.m_strEntryNum.first(), source.m_strEntryNum.first());
  EXPECT_EQ(copy.m_strEntryNum.first()->m_strEntryNumber, QStringLiteral("3"));
  EXPECT_EQ(copy.m_strEntryGroup, source.m_strEntryGroup);
  copy.m_strEntryGroup = QStringLiteral("other");
  copy.ClearEntries();
  EXPECT_TRUE(copy == source) << "entries and group are not compared";
  // One second is enough to make two schedules differ, which is what tells the save that a
  // schedule was changed.
  copy.m_EndTime = T(9, 0, 1);
  EXPECT_FALSE(copy == source);
  CDVRScheduleType backup;
  backup.m_strEntryGroup = QStringLiteral("mine");
  backup.m_bCurrentSchedule = true;
  // The target was given a group and a selection first, so the checks below can tell "left alone"
  // from "copied".
  backup.copyAll(&source);
  EXPECT_TRUE(backup == source);
  EXPECT_EQ(backup.m_strEntryGroup, QStringLiteral("mine"));
  EXPECT_TRUE(backup.m_bCurrentSchedule);
  EXPECT_EQ(backup.m_strEntryNum.size(), 1);

  CDVRCameraSchedule camera;
  // Starts at 00:00, 01:00 and 02:00, each with its backup copy. Removing index 1 leaves two, so
  // index 2 is now past the end and is refused, and the backup's second element is the one of
  // 02:00. The two lists are matched by position, so they must shrink together.
  for (int i = 0; i < 3; ++i) {
    auto* s = new CDVRScheduleType();
    s->m_StartTime = T(i, 0);
    camera.AppendSchedule(s);
  }
  EXPECT_TRUE(camera.RemoveScheduleAt(1));
  EXPECT_FALSE(camera.RemoveScheduleAt(2));
  ASSERT_EQ(camera.m_BackupScheduleList.size(), 2);
  EXPECT_EQ(camera.m_BackupScheduleList.at(1)->m_StartTime, T(2, 0)) << "the same index leaves both lists";
}

// A full day name gives the short one, and a strip's name gives the full one. Anything else, such
// as "sun" or a bare "Frame", gives an empty text. The tab needs no page for this, so it is
// created without a host.
TEST(DVRScheduleRecordTest, WeekDaysConvertBothWaysIgnoringCase) {
  CDVRScheduleTab tab;
  const struct {
    const char* in;
    const char* out;
  } kCases[] = {
      {"SUNDAY", "sun"}, {"monday", "mon"}, {"SunFrame", "Sunday"}, {"thursframe", "Thursday"}, {"sun", ""},
      {"Frame", ""},     {"", ""}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(tab.ConvertWeekDay(QLatin1String(c.in)), QLatin1String(c.out));
  }
}

// Forward, the minutes decide: below 15 falls to the hour, 15 to 44 goes to the half hour, and
// from 45 on to the next hour. Backward goes up to the next half hour, with 10:59 left as it is.
// Seconds are dropped. Where the result would be 24:00, 23:59 is used, because a QTime cannot hold
// 24:00.
TEST(DVRScheduleRecordTest, SnappingGoesToTheHalfHourWithTheLastHourKeptInTheDay) {
  const struct {
    QTime in;
    bool forward;
    QTime out;
  } kCases[] = {{T(10, 0, 30), true, T(10, 0)}, {T(10, 1), true, T(10, 0)},   {T(10, 14), true, T(10, 0)},
                {T(10, 15), true, T(10, 30)},   {T(10, 44), true, T(10, 30)}, {T(10, 45), true, T(11, 0)},
                {T(14, 50), true, T(15, 0)},    {T(23, 45), true, T(23, 59)}, {T(23, 59), true, T(23, 59)},
                {T(10, 0), false, T(10, 0)},    {T(10, 1), false, T(10, 30)}, {T(10, 30), false, T(10, 30)},
                {T(10, 31), false, T(11, 0)},   {T(10, 58), false, T(11, 0)}, {T(10, 59), false, T(10, 59)},
                {T(23, 31), false, T(23, 59)},  {T(23, 58), false, T(23, 59)}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.in.toString().toStdString() + (c.forward ? " forward" : " backward"));
    // SnapTime changes its argument in place, so it gets a copy and the table entry stays readable
    // in the failure text.
    QTime t = c.in;
    CDVRScheduleTab::SnapTime(t, c.forward);
    EXPECT_EQ(t, c.out);
  }
}

TEST_F(ScheduleTabTest, TheHostBuildsTheRecordingPageOnceAndBindsItAtTheFirstShow) {
  Installation();
  m_host = std::make_unique<ScheduleHost>();
  ASSERT_NE(m_host->m_page, nullptr);
  // A second Apply button, handed to the second set-up call below. It starts disabled so that the
  // last check can show that the page still drives the first one.
  QPushButton other;
  other.setEnabled(false);
  auto* inner = qobject_cast<QTabWidget*>(m_host->m_recordingPage);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->objectName(), QStringLiteral("Recording Tab"));
  // A repeated call has to return the page that exists. The count of two tabs below would be three
  // if another page had been added.
  EXPECT_EQ(Tab().InitScheduleTab(inner, &other), m_host->m_page);
  EXPECT_EQ(inner->count(), 2) << "the schedule page and the storage page";
  EXPECT_EQ(inner->widget(0), m_host->m_page);
  EXPECT_EQ(m_host->m_tabs.count(), 1);
  EXPECT_EQ(Recorders()->count(), 0) << "nothing is bound before the page is shown";
  m_host->m_tabs.show();
  // Asks for the set-up again right after the show that already starts it. If both were carried
  // out, each recorder would be listed twice.
  QCoreApplication::postEvent(&Tab(), new CInitAdminTab());
  ASSERT_TRUE(GuiTestHost::WaitFor([this] { return Tab().IsInitialised(); }, 10));
  // The wait ends as soon as the first set-up is done; this lets the second request run before the
  // lists are compared.
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(Items(Recorders()), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}))
      << "bound once although set up twice";
  EXPECT_EQ(Items(Cameras()),
            (QStringList{QStringLiteral("Dock"), QStringLiteral("Gate"), QStringLiteral("Yard")}));
  EXPECT_TRUE(Find<QGroupBox>(QStringLiteral("scheduleGB"))->isEnabled());
  EXPECT_FALSE(m_host->m_apply.isEnabled());
  QStringList captions;
  // The labels are numbered with two digits, timeLabel01 to timeLabel12.
  for (int h = 1; h <= 12; ++h)
    captions.append(Find<QLabel>(QStringLiteral("timeLabel%1").arg(h, 2, 10, QLatin1Char('0')))->text());
  EXPECT_EQ(captions.join(QLatin1Char(',')), QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12"));
  // Saving the first Apply button: the second call above must not have replaced it.
  Tab().ScheduleChangedSlot();
  EXPECT_TRUE(m_host->m_apply.isEnabled());
  EXPECT_FALSE(other.isEnabled());
}

// Both forms of the page in the console's look and texts: every text shows whole, the group titles
// clear of their fields, no control on another, and every hour line of the grid under a caption of
// its hour.
TEST_F(ScheduleTabTest, BothFormsShowTheirTextsWholeAndEveryHourOfTheDay) {
  // Held for the whole case, so that the look applies to both forms and to the pictures saved at
  // the end.
  const pagetextfit::ConsoleLook look;
  ASSERT_TRUE(look.Loaded());
  // The console's texts: the mode caption is its name of the mode, not the key.
  CZtTrans::Instance()->SetDirectory(QStringLiteral(ZT_CONSOLE_TRANSLATIONS));
  Installation();
  for (const int format : {0, 1}) {
    SCOPED_TRACE(format == 0 ? "standard form" : "smaller form");
    CDataStore::Instance()->SetVideoOutputFormat(format);
    // The old host goes before Build makes the next, so that the page is created anew with the
    // format just set.
    m_host.reset();
    Build();
    QWidget* page = m_host->m_page;
    // A selected schedule fills the controls that depend on a selection, so their texts are
    // measured as well.
    Select(Add("monFrame", 0, T(2, 0), T(4, 0)));
    GuiTestHost::RunPostedEvents();
    // Grows the page to at least its minimum size but never shrinks it; activating the layout then
    // gives the controls their final places before they are measured.
    page->resize(page->minimumSizeHint().expandedTo(page->size()));
    if (page->layout() != nullptr) page->layout()->activate();
    for (QWidget* w : page->findChildren<QWidget*>()) {
      // Leaves out controls the page hides and those living in a window of their own, such as the
      // drop-down lists of the combo boxes.
      if (w->isHidden() || w->window() != page->window()) continue;
      const bool text = qobject_cast<QLabel*>(w) != nullptr || qobject_cast<QAbstractButton*>(w) != nullptr ||
                        qobject_cast<QComboBox*>(w) != nullptr ||
                        qobject_cast<QAbstractSpinBox*>(w) != nullptr;
      // Parts inside a time editor are skipped, since the editor itself is measured as a whole.
      if (!text || qobject_cast<QAbstractSpinBox*>(w->parentWidget()) != nullptr) continue;
      SCOPED_TRACE(w->objectName().toStdString());
      // The style has to be applied before sizeHint is read, or the hint would be that of a
      // control without its final font.
      w->ensurePolished();
      EXPECT_GE(w->width(), w->sizeHint().width());
      EXPECT_GE(w->height(), w->sizeHint().height());
    }
    // Siblings of the groups and the grid on none of each other, inside their parent, below the title.
    for (const char* name : {"nvrGB", "weekGrid", "scheduleGB"}) {
      SCOPED_TRACE(name);
      auto* parent = Find<QWidget>(QLatin1String(name));
      ASSERT_NE(parent, nullptr);
      // Stays a null rectangle for the grid, which is no group box. Such a rectangle intersects
      // nothing, so the title check below holds for it without a special case.
      QRect title;
      if (auto* box = qobject_cast<QGroupBox*>(parent)) {
        // The style knows where it puts the title, but QGroupBox keeps its own filling of the
        // option protected, so the parts needed for the question are filled in by hand.
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        title = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
      }
      EXPECT_TRUE(page->rect().contains(QRect(parent->mapTo(page, QPoint(0, 0)), parent->size())));
      QList<QWidget*> items;
      // Direct children only: a control is compared with its siblings and its own parent, and each
      // of the three areas named above gets its own round.
      for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w != nullptr && !w->isHidden()) items.append(w);
      }
      for (QWidget* w : items) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_TRUE(parent->rect().contains(w->geometry())) << "inside";
        EXPECT_FALSE(w->geometry().intersects(title)) << "clear of the title";
        for (QWidget* other : items) {
          if (other != w)
            EXPECT_FALSE(w->geometry().intersects(other->geometry())) << other->objectName().toStdString();
        }
      }
    }
    // The hour lines 1 to 24 each under the caption of its hour.
    for (int h = 1; h <= 24; ++h) {
      SCOPED_TRACE(h);
      auto* line = Find<QWidget>(QStringLiteral("line%1").arg(h, 2, 10, QLatin1Char('0')));
      ASSERT_NE(line, nullptr);
      QLabel* caption = nullptr;
      // Finds the caption by its text among the line's siblings, so that its position can be
      // compared in the same coordinates. It does not rely on the label's name.
      for (QLabel* label : line->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->text() == QString::number(h)) caption = label;
      }
      ASSERT_NE(caption, nullptr) << "no caption of the hour";
      EXPECT_LE(std::abs(2 * caption->geometry().center().x() - (2 * line->x() + line->width() - 1)), 2);
      EXPECT_LE(caption->geometry().bottom(), line->y());
    }
    EXPECT_TRUE(page->grab().save(QStringLiteral(ZT_ADMIN_PNG_DIR "/WeeklyPageForm%1.png").arg(format)));
  }
}

TEST_F(ScheduleTabTest, TotalsAskedBeforeTheFirstShowSetThePageUpOnce) {
  Installation();
  m_host = std::make_unique<ScheduleHost>();
  ASSERT_FALSE(Tab().IsInitialised());
  int continuous = -1;
  int events = -1;
  // The host has not been shown, so the question itself has to trigger the set-up. Both totals
  // start at -1 to prove that they are written even when the result is 0. The camera asked about
  // belongs to the recorder not shown, so the page must find its way back to Dock.
  Tab().GetScheduleWeeklyTotals(QStringLiteral("uuid:lobby"), true, continuous, events);
  EXPECT_TRUE(Tab().IsInitialised());
  EXPECT_EQ(continuous, 0);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(Items(Recorders()), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
  EXPECT_EQ(Tab().GetCurrentCamera()->m_strCameraName, QStringLiteral("Dock"))
      << "the shown camera comes back";
  // Kept for its address: building the records again would create new objects, and the comparison
  // after the next question would fail.
  const CDVRScheduleComboItem* first = Tab().GetDVRRecords().value(0);
  EXPECT_FALSE(Tab().Is24HoursSchedule(QStringLiteral("uuid:lobby")));
  EXPECT_EQ(Tab().GetDVRRecords().value(0), first) << "set up once: the records were not built again";
}

TEST_F(ScheduleTabTest, WithoutTheRightTheEditingAreaIsDisabled) {
  // Taken away before the page is built, so that the set-up already sees the refusal.
  g_grants.clear();
  Installation();
  Build();
  EXPECT_FALSE(Find<QGroupBox>(QStringLiteral("scheduleGB"))->isEnabled());
}

// The x of a time is the hour line's centre plus half a pixel per minute, rounded. 10:00 gives
// 410.5 and so 411, 10:30 gives 425.5 and so 426. From 24:00 on the last line's 831 is used
// whatever the minutes, and hours outside 0 to 24 give -1.
TEST_F(ScheduleTabTest, TimesAndGridPositionsConvertAtTheLinesCentres) {
  Installation();
  Build();
  // Line h is 3 pixels wide from x 109 + 30h: its centre is 110.5 + 30h.
  const struct {
    int h, m, s, x;
  } kTimes[] = {{0, 0, 0, 111},   {24, 0, 0, 831},   {24, 30, 0, 831}, {10, 0, 0, 411}, {10, 1, 0, 411},
                {10, 30, 0, 426}, {23, 59, 59, 830}, {25, 0, 0, -1},   {-1, 0, 0, -1}};
  for (const auto& c : kTimes) {
    SCOPED_TRACE(QStringLiteral("%1:%2:%3").arg(c.h).arg(c.m).arg(c.s).toStdString());
    EXPECT_EQ(Tab().GetTimeLocation(c.h, c.m, c.s), c.x);
  }
  // The way back measures from the centre before x. 425 is 314.5 pixels after the first centre,
  // which is 10.48 hours or 10:29. A place before the first centre or beyond the last one gives
  // 00:00, as 110 and 831 show.
  const struct {
    int x, h, m;
  } kPlaces[] = {{110, 0, 0},   {111, 0, 1}, {410, 9, 59}, {425, 10, 29},
                 {830, 23, 59}, {831, 0, 0}, {2000, 0, 0}};
  for (const auto& c : kPlaces) {
    SCOPED_TRACE(c.x);
    int h = -1;
    int m = -1;
    Tab().GetLocationTime(c.x, h, m);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(m, c.m);
  }
  // A centre on a whole pixel is no time at all; a line without a widget gives no position.
  QWidget* line05 = Find<QWidget>(QStringLiteral("line05"));
  // Four pixels from 259 put the centre at exactly 261. A place on a centre lies strictly between
  // no two lines, so it yields 00:00, although the hour itself still maps to 261.
  line05->setGeometry(259, 16, 4, 10);
  // Set to -1 again so that the zeros expected below must have been written by the call.
  int h = -1;
  int m = -1;
  Tab().GetLocationTime(261, h, m);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(Tab().GetTimeLocation(5, 0, 0), 261);
  // Two lines 2.5 pixels apart: the minute comes from the real gap, not the truncated one.
  QWidget* line06 = Find<QWidget>(QStringLiteral("line06"));
  // Centres are now 260.5 and 263. From x 262 that is 1.5 of 2.5 pixels, 0.6 of an hour or 36
  // minutes. A gap cut down to 2 would give 45.
  line06->setGeometry(261, 16, 4, 10);
  line05->setGeometry(259, 16, 3, 10);
  Tab().GetLocationTime(262, h, m);
  EXPECT_EQ(h, 5);
  EXPECT_EQ(m, 36);
  delete line05;
  EXPECT_EQ(Tab().GetTimeLocation(5, 0, 0), -1);
  EXPECT_EQ(Tab().GetTimeLocation(4, 30, 0), 231) << "without the next line the hour's own stays";
}

TEST_F(ScheduleTabTest, RecordersAndCamerasAreListedInCaseSensitiveOrderAndLinkedByAddressOrUid) {
  // The order is by character code, so both capitals come before the small "a". Own is found by
  // its address, Named by the recorder it names, and Stray matches neither way and must appear
  // under no recorder.
  Recorder("uuid:b", QStringLiteral("B"), "10.2.0.1");
  Recorder("uuid:a1", QStringLiteral("a"), "10.2.0.2");
  Recorder("uuid:a2", QStringLiteral("A"), "10.2.0.3");
  Camera(QStringLiteral("uuid:c1"), QStringLiteral("Own"), "10.2.0.3");
  Camera(QStringLiteral("uuid:c2"), QStringLiteral("Named"), "10.7.7.7", "uuid:a2");
  Camera(QStringLiteral("uuid:c3"), QStringLiteral("Stray"), "10.7.7.8");
  Build();
  EXPECT_EQ(Items(Recorders()), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("a")}));
  const auto& records = Tab().GetDVRRecords();
  ASSERT_EQ(records.size(), 3);
  EXPECT_EQ(records.at(0)->m_strDVRUID, QStringLiteral("uuid:a2"));
  EXPECT_EQ(records.at(2)->m_strDVRUID, QStringLiteral("uuid:a1"));
  ASSERT_EQ(records.at(0)->m_CameraUIDList.size(), 2);
  EXPECT_EQ(records.at(0)->m_CameraUIDList.at(0)->m_strCameraName, QStringLiteral("Named"));
  // The flag separates the two links: set for the camera that names the recorder, clear for the
  // one sharing its address.
  EXPECT_TRUE(records.at(0)->m_CameraUIDList.at(0)->m_bIPCamera);
  EXPECT_FALSE(records.at(0)->m_CameraUIDList.at(1)->m_bIPCamera);
  EXPECT_TRUE(records.at(1)->m_CameraUIDList.isEmpty());
  EXPECT_EQ(Items(Cameras()), (QStringList{QStringLiteral("Named"), QStringLiteral("Own")}));
  // A camera seen again gets no second record.
  EXPECT_EQ(Tab().AddCameraToDVRList(CDataStore::Instance()->FindOnlineDevice(QStringLiteral("uuid:c1"))),
            -1);
  EXPECT_EQ(records.at(0)->m_CameraUIDList.size(), 2);
  // An equal name goes before the one listed.
  std::unique_ptr<COnlineDeviceObj> loose(Recorder("uuid:b2", QStringLiteral("B"), "10.2.0.9", false));
  Tab().AddDVRToComboBox(loose.get());
  EXPECT_EQ(Tab().GetDVRRecords().at(1)->m_strDVRUID, QStringLiteral("uuid:b2"));
}

// Sends the changes through the store, from which the host passes them to the page. Since they
// travel as events, every step waits for the list to reach the expected size instead of checking
// at once.
TEST_F(ScheduleTabTest, DeviceNoticesReachTheListsThroughTheHost) {
  Installation();
  Build();
  CDataStore* store = CDataStore::Instance();
  // Before the set-up nothing is posted: the lists are read whole then.
  COnlineDeviceObj* gamma = Recorder("uuid:gamma", QStringLiteral("Gamma"), "10.1.0.3");
  COnlineCameraDeviceObj* porch = Camera(QStringLiteral("uuid:porch"), QStringLiteral("Porch"), kIpA);
  // Now the page is told. The devices were already in the store's list, but the page has read that
  // list before they were added.
  store->SetDeviceState(gamma, ONLINE);
  store->SetDeviceState(porch, ONLINE);
  ASSERT_TRUE(
      GuiTestHost::WaitFor([this] { return Recorders()->count() == 3 && Cameras()->count() == 4; }, 5));
  EXPECT_EQ(Items(Cameras()).at(2), QStringLiteral("Porch"));
  porch->AddAttribute(QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Patio"));
  store->NotifyDeviceModified(porch);
  ASSERT_TRUE(GuiTestHost::WaitFor([this] { return Items(Cameras()).contains(QStringLiteral("Patio")); }, 5));
  // A camera switched off leaves as if it went offline; a recorder that goes offline stays gone
  // although the store also reports it modified.
  porch->AddAttribute(QStringLiteral("SYS_Disabled"), QStringLiteral("1"));
  store->NotifyDeviceModified(porch);
  ASSERT_TRUE(GuiTestHost::WaitFor([this] { return Cameras()->count() == 3; }, 5));
  store->SetDeviceState(gamma, OFFLINE);
  ASSERT_TRUE(GuiTestHost::WaitFor([this] { return Recorders()->count() == 2; }, 5));
  // Lets a late "modified" notice of the recorder arrive before the list is compared, since that
  // one could put it back.
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(Items(Recorders()), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
  // Lists of other kinds change nothing; nothing is acted on while the console is not running.
  Tab().GetCurrentCamera()->AppendSchedule(new CDVRScheduleType());
  Tab().DeviceListUpdated(ZT_ALARM_TYPE);
  Tab().DeviceListUpdated(ZT_MONITOR_TYPE);
  EXPECT_EQ(Tab().GetCurrentCamera()->m_ScheduleList.size(), 1);
  // A notice that comes in while the console is loading is dropped and not kept for later: the
  // events are run once in this state and once after the return to running, and the recorder still
  // does not appear.
  CUtility::SetLoadingFlag();
  store->SetDeviceState(gamma, ONLINE);
  GuiTestHost::RunPostedEvents();
  CUtility::SetRunningFlag();
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(Recorders()->count(), 2);
}

TEST_F(ScheduleTabTest, RemovingTheCurrentRecorderDropsItsChangesAndShowsTheFirst) {
  // "Aaa" sorts before the others, which makes the places Aaa 0, Alpha 1 and Beta 2. Its removal
  // therefore shifts the index of the recorder shown.
  Recorder("uuid:zero", QStringLiteral("Aaa"), "10.3.0.1");
  Installation();
  Build();
  // Alpha, Beta shown, then Aaa (first) removed: the shown recorder keeps being Beta.
  Recorders()->setCurrentIndex(2);
  Tab().DVRChangedSlot();
  EXPECT_EQ(Tab().GetDVRIndex(), 2);
  EXPECT_EQ(Items(Cameras()), QStringList{QStringLiteral("Lobby")});
  CDataStore* store = CDataStore::Instance();
  store->SetDeviceState(store->FindOnlineDevice(QStringLiteral("uuid:zero")), OFFLINE);
  ASSERT_TRUE(GuiTestHost::WaitFor([this] { return Recorders()->count() == 2; }, 5));
  // The index follows the list down from 2 to 1 while the recorder stays the same. Keeping the old
  // number would point past the end.
  EXPECT_EQ(Tab().GetDVRIndex(), 1);
  EXPECT_EQ(Tab().GetCurrentDVR()->m_strDVRName, QStringLiteral("Beta"));
  EXPECT_EQ(Items(Cameras()), QStringList{QStringLiteral("Lobby")})
      << "another recorder removed keeps the selection";
  // A camera of the recorder not shown goes from its records only.
  store->SetDeviceState(store->FindOnlineDevice(QStringLiteral("uuid:dock")), OFFLINE);
  ASSERT_TRUE(
      GuiTestHost::WaitFor([this] { return Tab().GetDVRRecords().at(0)->m_CameraUIDList.size() == 2; }, 5));
  EXPECT_EQ(Items(Cameras()), QStringList{QStringLiteral("Lobby")});
  // Marks unsaved changes, so that the removal below has something to drop: the flag and the Apply
  // button must both be cleared together with the recorder they belonged to.
  Tab().ScheduleChangedSlot();
  ASSERT_TRUE(m_host->m_apply.isEnabled());
  store->SetDeviceState(store->FindOnlineDevice(QLatin1String(kNvrB)), OFFLINE);
  ASSERT_TRUE(GuiTestHost::WaitFor([this] { return Recorders()->count() == 1; }, 5));
  EXPECT_FALSE(Tab().IsDirty());
  EXPECT_FALSE(m_host->m_apply.isEnabled());
  EXPECT_EQ(Items(Cameras()), (QStringList{QStringLiteral("Gate"), QStringLiteral("Yard")}));
  store->SetDeviceState(store->FindOnlineDevice(QLatin1String(kNvrA)), OFFLINE);
  ASSERT_TRUE(GuiTestHost::WaitFor([this] { return Recorders()->count() == 0; }, 5));
  EXPECT_TRUE(Find<QLabel>(QStringLiteral("nvrOfflineLabel"))->isVisibleTo(m_host->m_page));
  EXPECT_FALSE(Find<QGroupBox>(QStringLiteral("nvrGB"))->isVisibleTo(m_host->m_page));
  EXPECT_EQ(Tab().GetCurrentCamera(), nullptr);
}

TEST_F(ScheduleTabTest, ModeButtonsStepThroughTheWeekInTimeOrder) {
  Installation();
  Build();
  // Added out of order on purpose, with a motion schedule and a deleted one among them. Each click
  // on the mode's button goes to the next continuous schedule by day and time and wraps round at
  // the end: from Tuesday 08:00 to Tuesday 10:00, Monday 07:00 and Tuesday 08:00 again.
  CDVRScheduleType* tue8 = Add("tuesFrame", 0, T(8, 0), T(9, 0));
  CDVRScheduleType* tue10 = Add("tuesFrame", 0, T(10, 0), T(11, 0));
  CDVRScheduleType* mon7 = Add("monFrame", 0, T(7, 0), T(7, 30));
  Add("monFrame", 1, T(6, 0), T(7, 0));
  CDVRScheduleType* gone = Add("tuesFrame", 0, T(9, 0), T(9, 30));
  gone->m_bDeleted = true;
  // Deleted and flagged at once: the step must start from the live selection and neither begin at
  // this one nor stop on it.
  gone->m_bCurrentSchedule = true;
  Select(tue8);
  auto* continuous = Find<QRadioButton>(QStringLiteral("ContinuousButton"));
  for (CDVRScheduleType* expected : {tue10, mon7, tue8, tue10}) {
    continuous->click();
    EXPECT_EQ(Tab().GetSelectedSchedule(), expected);
  }
  EXPECT_EQ(Start(), T(10, 0));
  EXPECT_EQ(Find<QComboBox>(QStringLiteral("dayComboBox"))->currentIndex(), 1);
  // Two of one start alternate.
  CDVRScheduleType* twin = Add("tuesFrame", 0, T(10, 0), T(10, 30));
  continuous->click();
  EXPECT_EQ(Tab().GetSelectedSchedule(), twin);
  continuous->click();
  EXPECT_EQ(Tab().GetSelectedSchedule(), tue10);
  // Another mode's button goes to that mode's first schedule of the week; none of it leaves
  // Monday 00:00 to 01:00 in the editors. (The camera has no alarm source: its button is hidden.)
  Tab().AlarmRecordingMode();
  EXPECT_EQ(Tab().GetSelectedSchedule(), nullptr);
  EXPECT_EQ(Start(), T(0, 0));
  EXPECT_EQ(End(), T(1, 0));
  EXPECT_EQ(Find<QComboBox>(QStringLiteral("dayComboBox"))->currentIndex(), 0);
  EXPECT_EQ(Schedules().size(), 6) << "the editors were written without making a schedule";
  const QString caption = Find<QLabel>(QStringLiteral("dayLabel"))->text();
  EXPECT_FALSE(caption.isEmpty());
  // "mon" is no strip name, so the day list ends with no choice and the caption keeps its last
  // text.
  Tab().SelectDayComboBox(QStringLiteral("mon"));
  EXPECT_EQ(Find<QComboBox>(QStringLiteral("dayComboBox"))->currentIndex(), -1);
  EXPECT_EQ(Find<QLabel>(QStringLiteral("dayLabel"))->text(), caption);
}

TEST_F(ScheduleTabTest, ModeChangesAndWholeDaysReplaceOnlyWhatTheyMust) {
  Installation();
  Build();
  CDVRScheduleType* fresh = Add("wedFrame", 0, T(8, 0), T(9, 0));
  Select(fresh);
  // The schedule has no recorder entry, so a new one takes its place in the list. `fresh` is not
  // looked at after this call; the checks go through the list.
  Tab().ChangeRecordingTypeSlot(2);
  ASSERT_EQ(Schedules().size(), 1) << "never stored: replaced";
  EXPECT_EQ(Schedules().at(0)->m_nRecordingType, 2);
  EXPECT_EQ(Tab().GetCurrentCamera()->m_BackupScheduleList.size(), 1);
  CDVRScheduleType* stored = Add("wedFrame", 1, T(10, 0), T(11, 0), true);
  Select(stored);
  // A stored schedule has to stay, marked deleted, so that the save can still take its entry off
  // the recorder. The new mode is a third schedule without entries, which the save will add.
  Tab().ChangeRecordingTypeSlot(0);
  ASSERT_EQ(Schedules().size(), 3);
  EXPECT_TRUE(stored->m_bDeleted);
  EXPECT_TRUE(Schedules().at(2)->m_strEntryNum.isEmpty());
  EXPECT_TRUE(m_host->m_apply.isEnabled());
  // The whole day: the same day and mode go, other modes and days stay.
  CDVRScheduleType* a = Add("thursFrame", 0, T(1, 0), T(2, 0));
  CDVRScheduleType* b = Add("thursFrame", 0, T(5, 0), T(6, 0));
  CDVRScheduleType* motion = Add("thursFrame", 1, T(5, 0), T(6, 0));
  CDVRScheduleType* friday = Add("friFrame", 0, T(5, 0), T(6, 0));
  Select(a);
  Tab().ConvertSelectedSchedule();
  EXPECT_EQ(a->m_StartTime, T(0, 0));
  EXPECT_EQ(a->m_EndTime, T(23, 59, 59));
  EXPECT_EQ(End(), T(23, 59, 59));
  EXPECT_TRUE(b->m_bDeleted);
  EXPECT_FALSE(motion->m_bDeleted);
  EXPECT_FALSE(friday->m_bDeleted);
}

// The copy menu has one item for each day, ids 0 to 6, and id 7 for every other day. Both menus
// are kept between clicks, so each opening has to enable all items again before it disables the
// new day's own: after Wednesday and then Friday only id 4 may be off.
TEST_F(ScheduleTabTest, TheDayMenuIsBuiltOnceAndOnlyTheClickedDaysCopyEntryIsDisabled) {
  Installation();
  Build();
  Add("wedFrame", 0, T(9, 0), T(10, 0));
  // Added second but earlier in the day, so choosing it shows that time decides and neither list
  // order nor mode.
  CDVRScheduleType* wedFirst = Add("wedFrame", 2, T(4, 0), T(5, 0));
  Find<QPushButton>(QStringLiteral("wedPopupBtn"))->click();
  ZtPopupMenu* menu = Tab().DayMenu();
  ZtPopupMenu* copy = Tab().DayCopyMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(menu->objectName(), QStringLiteral("WeeklyButtonPopup"));
  EXPECT_EQ(copy->objectName(), QStringLiteral("WeeklyDayPopup"));
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(menu->count(), 2);
  EXPECT_EQ(copy->count(), 8);
  EXPECT_EQ(Tab().GetSelectedSchedule(), wedFirst) << "the day's first schedule of any mode";
  EXPECT_EQ(Find<QComboBox>(QStringLiteral("dayComboBox"))->currentIndex(), 2);
  // A width of 3 marks the strip of the chosen day; the others are drawn with 1.
  EXPECT_EQ(Strip(QStringLiteral("wed"))->lineWidth(), 3);
  for (int id = 0; id < 8; ++id) EXPECT_EQ(copy->isItemEnabled(id), id != 2) << id;
  menu->hide();
  Find<QPushButton>(QStringLiteral("friPopupBtn"))->click();
  EXPECT_EQ(Tab().DayMenu(), menu);
  EXPECT_EQ(Tab().DayCopyMenu(), copy);
  EXPECT_EQ(menu->count(), 2);
  EXPECT_EQ(copy->count(), 8);
  for (int id = 0; id < 8; ++id) EXPECT_EQ(copy->isItemEnabled(id), id != 4) << id;
  // Friday has none: Wednesday's, found by the wrapping search, would make the menu act on
  // Wednesday.
  EXPECT_EQ(Tab().GetSelectedSchedule(), nullptr);
  EXPECT_EQ(Find<QComboBox>(QStringLiteral("dayComboBox"))->currentIndex(), 4);
  menu->actions().at(0)->trigger();
  menu->hide();
  EXPECT_FALSE(wedFirst->m_bDeleted);
  EXPECT_FALSE(m_host->m_apply.isEnabled());
  // The same item as a moment ago, now for Wednesday. It proves that the entry does delete, so its
  // lack of effect on Friday came from the day.
  Find<QPushButton>(QStringLiteral("wedPopupBtn"))->click();
  menu->actions().at(0)->trigger();
  menu->hide();
  EXPECT_TRUE(wedFirst->m_bDeleted);
}

TEST_F(ScheduleTabTest, TheDayListSelectsThatDaysFirstScheduleOfTheCheckedModeOnly) {
  Installation();
  Build();
  Add("tuesFrame", 0, T(1, 0), T(2, 0));
  Add("tuesFrame", 2, T(10, 0), T(11, 0));
  CDVRScheduleType* tueAlarm = Add("tuesFrame", 2, T(8, 0), T(9, 0));
  Add("thursFrame", 2, T(3, 0), T(4, 0));
  // The day list searches in the checked mode only, so Tuesday's earlier continuous schedule must
  // be passed over in favour of the alarm one at 08:00.
  Find<QRadioButton>(QStringLiteral("AlarmButton"))->setChecked(true);
  auto* days = Find<QComboBox>(QStringLiteral("dayComboBox"));
  days->setCurrentIndex(1);
  // Qt sends `activated` for a user's choice but not for setCurrentIndex, so the signal is sent by
  // hand after the index is set.
  emit days->activated(1);
  EXPECT_EQ(Tab().GetSelectedSchedule(), tueAlarm);
  EXPECT_EQ(Strip(QStringLiteral("tues"))->lineWidth(), 3);
  // Wednesday has no alarm schedule: Thursday's is found by the search but not selected.
  days->setCurrentIndex(2);
  emit days->activated(2);
  EXPECT_EQ(Tab().GetSelectedSchedule(), nullptr);
  EXPECT_EQ(Strip(QStringLiteral("wed"))->lineWidth(), 3);
  EXPECT_EQ(Strip(QStringLiteral("tues"))->lineWidth(), 1);
}

TEST_F(ScheduleTabTest, ClearingADayOrTheCameraOnlyMarksLiveSchedulesDeleted) {
  Installation();
  Build();
  // Stored and already deleted: clearing the day finds nothing live, and Apply must stay disabled.
  CDVRScheduleType* gone = Add("monFrame", 0, T(1, 0), T(2, 0), true);
  gone->m_bDeleted = true;
  CDVRScheduleType* sunday = Add("sunFrame", 1, T(1, 0), T(2, 0));
  auto* days = Find<QComboBox>(QStringLiteral("dayComboBox"));
  days->setCurrentIndex(0);
  Tab().ClearDaySchedules();
  EXPECT_FALSE(m_host->m_apply.isEnabled()) << "a schedule deleted already is no change";
  CDVRScheduleType* a = Add("monFrame", 0, T(3, 0), T(4, 0), true);
  CDVRScheduleType* b = Add("monFrame", 2, T(5, 0), T(6, 0));
  Tab().ClearDaySchedules();
  EXPECT_TRUE(a->m_bDeleted);
  EXPECT_TRUE(b->m_bDeleted);
  EXPECT_FALSE(sunday->m_bDeleted);
  EXPECT_TRUE(m_host->m_apply.isEnabled());
  EXPECT_EQ(Schedules().size(), 4) << "deleting only marks: the save removes them";
  // The Clear button: every schedule, the selection outline and shadows, editors at 00:00 without a
  // schedule made by writing them.
  Select(sunday);
  // Makes sure the editors left midnight first. Otherwise their being at 00:00 after the Clear
  // button would prove nothing.
  ASSERT_EQ(Start(), T(1, 0));
  Find<QPushButton>(QStringLiteral("clearScheduleBtn"))->click();
  EXPECT_TRUE(sunday->m_bDeleted);
  EXPECT_EQ(Start(), T(0, 0));
  EXPECT_EQ(End(), T(0, 0));
  EXPECT_TRUE(Tab().GetCurrentRect().isNull());
  EXPECT_TRUE(Tab().GetShadowDays().isEmpty());
  EXPECT_EQ(Schedules().size(), 4);
  // The editors make schedules again afterwards.
  Find<QTimeEdit>(QStringLiteral("endTime"))->setTime(T(2, 0));
  // The Clear button writes to the editors without making schedules, and this shows that the block
  // is lifted again: four marked schedules and the one typed.
  EXPECT_EQ(Schedules().size(), 5);
}

TEST_F(ScheduleTabTest, DeletingTheSelectedScheduleSelectsTheNextOne) {
  Installation();
  Build();
  auto* remove = Find<QPushButton>(QStringLiteral("deleteScheduleBtn"));
  // The two differ in day and mode. When the first is deleted the selection moves on across both,
  // and the mode buttons follow it to motion. After the second there is nothing live left to
  // select.
  CDVRScheduleType* first = Add("tuesFrame", 0, T(1, 0), T(2, 0));
  CDVRScheduleType* second = Add("thursFrame", 1, T(3, 0), T(4, 0));
  remove->click();
  EXPECT_FALSE(first->m_bDeleted) << "nothing selected, nothing deleted";
  EXPECT_FALSE(m_host->m_apply.isEnabled());
  Select(first);
  remove->click();
  EXPECT_TRUE(first->m_bDeleted);
  EXPECT_EQ(Tab().GetSelectedSchedule(), second);
  EXPECT_TRUE(Find<QRadioButton>(QStringLiteral("MotionButton"))->isChecked());
  EXPECT_TRUE(m_host->m_apply.isEnabled());
  remove->click();
  EXPECT_TRUE(second->m_bDeleted);
  EXPECT_EQ(Tab().GetSelectedSchedule(), nullptr);
}

TEST_F(ScheduleTabTest, CopiesToDaysAreNewToTheRecorderAndOnlyValidDaysAreTargets) {
  Installation();
  Build();
  auto* days = Find<QComboBox>(QStringLiteral("dayComboBox"));
  // Counts every schedule of the day, those marked deleted included, since they stay in the list
  // until a save.
  auto dayCount = [this](const char* day) {
    int n = 0;
    for (const CDVRScheduleType* s : Schedules()) n += s->m_strDay == QLatin1String(day) ? 1 : 0;
    return n;
  };
  // A whole day's copies.
  Add("monFrame", 0, T(1, 0), T(2, 0), true)->m_strEntryGroup = QStringLiteral("Continuous uuid:gate");
  Add("monFrame", 2, T(3, 0), T(4, 0));
  Add("monFrame", 1, T(5, 0), T(6, 0))->m_bDeleted = true;
  Add("tuesFrame", 1, T(7, 0), T(8, 0));
  days->setCurrentIndex(0);
  struct Case {
    int index;
    int added;
  };
  // Monday has two live schedules and a deleted one. Id 6 copies the two to Sunday, id 7 copies
  // them to the six other days, which makes 12, and ids outside 0 to 7 copy nothing.
  for (const Case& c : {Case{-1, 0}, Case{8, 0}, Case{6, 2}, Case{7, 12}}) {
    const qsizetype before = Schedules().size();
    Tab().CopyToSlot(c.index);
    EXPECT_EQ(Schedules().size() - before, c.added) << c.index;
  }
  EXPECT_EQ(dayCount("sunFrame"), 4);
  EXPECT_EQ(dayCount("tuesFrame"), 3) << "copies made during the copy are not copied again";
  EXPECT_EQ(dayCount("monFrame"), 3);
  CDVRCameraSchedule* camera = Tab().GetCurrentCamera();
  ASSERT_EQ(camera->m_BackupScheduleList.size(), Schedules().size());
  // The first four are the originals, so the copies begin at index 4. They must not carry the
  // source's entries or group: with the entry number kept, a save would take the copy for a
  // schedule the recorder already has.
  for (qsizetype i = 4; i < Schedules().size(); ++i) {
    EXPECT_TRUE(Schedules().at(i)->m_strEntryNum.isEmpty());
    EXPECT_TRUE(Schedules().at(i)->m_strEntryGroup.isEmpty());
    EXPECT_TRUE(camera->m_BackupScheduleList.at(i)->m_strEntryNum.isEmpty());
    EXPECT_FALSE(Schedules().at(i)->m_bCurrentSchedule);
  }
  EXPECT_TRUE(m_host->m_apply.isEnabled());
  // The selected schedule's copies: ids 5 to 11 a day each, 12 every day but the day list's.
  CDVRScheduleType* tue = Schedules().at(3);
  Select(tue);
  // Selecting the schedule moved the day list to Tuesday. Id 12 means every day but the one in
  // that list, so it has to be right before the copies are counted.
  ASSERT_EQ(days->currentIndex(), 1);
  for (const Case& c : {Case{4, 0}, Case{13, 0}, Case{5, 1}, Case{11, 1}, Case{12, 6}}) {
    const qsizetype before = Schedules().size();
    Tab().CopyScheduleToSlot(c.index);
    EXPECT_EQ(Schedules().size() - before, c.added) << c.index;
  }
  // The ids above added 1 + 1 + 6 = 8 schedules, so the eighth from the end is the copy made by id
  // 5 for Monday and the seventh from the end the one by id 11 for Sunday.
  const CDVRScheduleType* onMonday = Schedules().at(Schedules().size() - 8);
  EXPECT_EQ(onMonday->m_strDay, QStringLiteral("monFrame"));
  EXPECT_EQ(onMonday->m_StartTime, T(7, 0));
  EXPECT_EQ(onMonday->m_nRecordingType, 1);
  EXPECT_EQ(Schedules().at(Schedules().size() - 7)->m_strDay, QStringLiteral("sunFrame"));
  EXPECT_EQ(dayCount("tuesFrame"), 3) << "not copied onto its own day";
  // Nothing selected: nothing copied.
  Tab().ResetAllCurrentScheduleFlag();
  const qsizetype before = Schedules().size();
  Tab().CopyScheduleToSlot(12);
  EXPECT_EQ(Schedules().size(), before);
  // The first day is a target like the others.
  const int tuesday = dayCount("tuesFrame");
  ASSERT_EQ(days->currentIndex(), 1);
  Tab().CopyToSlot(0);
  EXPECT_EQ(Schedules().size() - before, tuesday);
}

// The alarm sources of a camera in the store, with a type table that names the alarm input kind too.
class ScheduleModesTest : public ScheduleTabTest {
 protected:
  // Writes the shipped table plus one line for alarm inputs to a temporary file and loads that,
  // leaving the shipped file untouched. The new line is put before the closing tag to keep the XML
  // well formed.
  void SetUp() override {
    ScheduleTabTest::SetUp();
    // A skip in the base SetUp returns only from there, so it is checked again before the store is
    // used.
    if (IsSkipped()) return;
    QFile shipped(QStringLiteral(ZT_DEVICE_TYPES_FILE));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    QByteArray table = shipped.readAll();
    table.replace("</DeviceTypes>",
                  "  <text key=\"ALARM\">urn:schemas-varno-com:device:Alarm</text>\n</DeviceTypes>");
    ASSERT_TRUE(m_dir.isValid());
    QFile types(m_dir.filePath(QStringLiteral("DeviceTypes.xml")));
    ASSERT_TRUE(types.open(QIODevice::WriteOnly));
    types.write(table);
    // Closed before loading, so that the whole text is on disk when the store reads the file.
    types.close();
    ASSERT_TRUE(CDataStore::Instance()->LoadDeviceTypes(types.fileName()));
  }
  // The type table belongs to the shared store. It is put back after the base has removed this
  // case's devices, so the following cases find the shipped one.
  void TearDown() override {
    ScheduleTabTest::TearDown();
    CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_DEVICE_TYPES_FILE));
  }
  template <class T>
  T* List(T* device, const char* type) {
    // Gives the device its kind, brings it online and lists it without any notice. A page already
    // built looks at it when something asks again, which is why the cases call CameraComboBoxSlot
    // after a change.
    device->SetDeviceType(QLatin1String(type));
    device->SetState(ONLINE);
    m_devices.insert(device->GetUDN());
    CDataStore::Instance()->m_onlineDeviceList.append(device);
    return device;
  }
  COnlineDeviceObj* AlarmInput(const QString& udn, const QStringList& cameras) {
    COnlineDeviceObj* alarm =
        List(COnlineAlarmDeviceObj::CreateAlarmDevice(udn, {}, {}, {}), "urn:schemas-varno-com:device:Alarm");
    alarm->SetCameraList(cameras);
    return alarm;
  }
  // An alarm array whose input `index` names `camera`; the inputs before it name none.
  COnlineDeviceObj* AlarmArray(const QString& udn, int index, const QString& camera) {
    COnlineDeviceObj* array = List(COnlineAlarmArrayDeviceObj::CreateAlarmArrayDevice(udn, {}, {}, {}),
                                   "urn:schemas-varno-com:device:AlarmArray");
    // The inputs are told apart by their position alone; they all carry the array's own id. For
    // index 3 four inputs are made, and only the last names the camera.
    QList<std::shared_ptr<COnlineDeviceObj>> inputs;
    for (int i = 0; i <= index; ++i) {
      inputs.append(std::shared_ptr<COnlineDeviceObj>(COnlineDeviceObj::CreateBaseDevice(udn, {}, {}, {})));
      if (i == index) inputs.last()->SetCameraList({camera});
    }
    array->SetAlarmObjects(inputs);
    array->SetMembersLoaded(true);
    return array;
  }
  bool AlarmOffered() {
    auto* alarm = Find<QRadioButton>(QStringLiteral("AlarmButton"));
    // The button is either shown and usable or hidden and disabled. Checking both at every call
    // catches a state where only one of the two was changed.
    EXPECT_EQ(alarm->isEnabled(), !alarm->isHidden());
    return alarm->isEnabled();
  }
  QTemporaryDir m_dir;
};

TEST_F(ScheduleModesTest, TheAlarmModeIsOfferedForAnyAssociatedAlarmSource) {
  Installation();
  Build();
  const QString dock = Tab().GetCurrentCamera()->m_strCameraUID;
  ASSERT_EQ(dock, QStringLiteral("uuid:dock"));
  EXPECT_FALSE(AlarmOffered());
  // This one names Gate, so the mode must stay off for Dock while the search for Gate finds it.
  AlarmInput(QStringLiteral("uuid:alarm-other"), {QStringLiteral("uuid:gate")});
  Tab().CameraComboBoxSlot();
  EXPECT_FALSE(AlarmOffered()) << "another camera's alarm";
  EXPECT_EQ(Tab().FindAlarmCameraAssociations(QStringLiteral("uuid:gate")).size(), 1);
  EXPECT_TRUE(Tab().FindAlarmCameraAssociations(QString()).isEmpty());
  // Dock stands second in the input's camera list: any place in it counts, not just the first.
  COnlineDeviceObj* input = AlarmInput(QStringLiteral("uuid:alarm-dock"), {QStringLiteral("uuid:x"), dock});
  Tab().CameraComboBoxSlot();
  EXPECT_TRUE(AlarmOffered());
  EXPECT_EQ(Tab().FindAlarmCameraAssociations(dock), QList<COnlineDeviceObj*>{input});
  input->SetCameraList({});
  Tab().CameraComboBoxSlot();
  EXPECT_FALSE(AlarmOffered());
  // An array's input 3, keyed by its position.
  COnlineDeviceObj* array = AlarmArray(QStringLiteral("uuid:array"), 3, dock);
  Tab().CameraComboBoxSlot();
  EXPECT_TRUE(AlarmOffered());
  // The map's key is the input's position in the array and its value the array device, not the
  // single input.
  const QMap<int, COnlineDeviceObj*> inputs = Tab().FindAlarmArrayCameraAssociations(dock);
  EXPECT_EQ(inputs.keys(), QList<int>{3});
  EXPECT_EQ(inputs.value(3), array);
  EXPECT_TRUE(Tab().FindAlarmArrayCameraAssociations(QString()).isEmpty());
}

// Without the motion service the button is disabled but stays visible, unlike the alarm button,
// which is hidden. "Bay" sorts before "Zone", so the camera without the service is shown first.
TEST_F(ScheduleModesTest, TheMotionModeIsEnabledOnlyForACameraWithTheMotionService) {
  Recorder(kNvrA, QStringLiteral("Alpha"), kIpA);
  auto* camera = COnlineCameraDeviceObj::CreateCameraDevice(
      QStringLiteral("uuid:motion"), QString(),
      {{QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Zone")}},
      {{QStringLiteral("urn:schemas-varno-com:service:MotionDetection:1"),
        QStringLiteral("urn:varno-com:serviceId:MotionDetection-2")}});
  camera->SetURLBase(QStringLiteral("http://%1:80/").arg(QLatin1String(kIpA)));
  List(camera, "urn:schemas-varno-com:device:Camera");
  Camera(QStringLiteral("uuid:plain"), QStringLiteral("Bay"), kIpA);
  Build();
  auto* motion = Find<QRadioButton>(QStringLiteral("MotionButton"));
  ASSERT_EQ(Tab().GetCurrentCamera()->m_strCameraUID, QStringLiteral("uuid:plain"));
  EXPECT_FALSE(motion->isEnabled());
  EXPECT_FALSE(motion->isHidden());
  Cameras()->setCurrentIndex(1);
  // setCurrentIndex alone does not send `activated`, so the switch to the second camera is
  // completed by hand.
  emit Cameras()->activated(1);
  EXPECT_TRUE(motion->isEnabled());
  EXPECT_TRUE(Tab().DoesCameraHaveMotionService(QStringLiteral("uuid:motion")));
  EXPECT_FALSE(Tab().DoesCameraHaveMotionService(QStringLiteral("uuid:nobody")));
  // The cast picks the overload that takes a device; a null device counts as one without the
  // service.
  EXPECT_FALSE(Tab().DoesCameraHaveMotionService(static_cast<COnlineDeviceObj*>(nullptr)));
}

TEST_F(ScheduleTabTest, TheScheduleMenuIsBuiltOnceAndEnablesItsItemsFromTheSelectedSchedule) {
  Installation();
  Build();
  QFrame* monday = Strip(QStringLiteral("mon"));
  // A right button released with nothing selected shows nothing.
  Mouse(monday, QEvent::MouseButtonPress, QPoint(X(T(5, 0)), 5), Qt::RightButton);
  Mouse(monday, QEvent::MouseButtonRelease, QPoint(X(T(5, 0)), 5), Qt::RightButton);
  EXPECT_EQ(Tab().ScheduleMenu(), nullptr);
  CDVRScheduleType* allDay = Add("monFrame", 0, T(0, 0), T(23, 59, 59));
  Mouse(monday, QEvent::MouseButtonPress, QPoint(X(T(5, 0)), 5), Qt::RightButton);
  Mouse(monday, QEvent::MouseButtonRelease, QPoint(X(T(5, 0)), 5), Qt::RightButton);
  ASSERT_EQ(Tab().GetSelectedSchedule(), allDay);
  ZtPopupMenu* menu = Tab().ScheduleMenu();
  ZtPopupMenu* copy = Tab().ScheduleCopyMenu();
  ZtPopupMenu* type = Tab().ScheduleTypeMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(menu->objectName(), QStringLiteral("SchedulePopup"));
  EXPECT_EQ(copy->objectName(), QStringLiteral("CopyScheduleTo"));
  EXPECT_EQ(type->objectName(), QStringLiteral("RecordingType"));
  EXPECT_EQ(menu->count(), 4);
  EXPECT_EQ(copy->count(), 8);
  EXPECT_EQ(type->count(), 3);
  menu->hide();
  // The camera has no motion service (button disabled but shown) and no alarm source (hidden).
  struct Item {
    ZtPopupMenu* in;
    int id;
    bool enabled;
  };
  // Id 4 is off because the schedule fills the day already. Ids 0 to 2 are the recording types:
  // its own is off, motion is on since its button is shown, and alarm is off with its hidden
  // button. Ids 5 to 11 are the days from Monday, of which its own is off, and 12 is every other
  // day.
  const Item kAllDayMonday[] = {{menu, 4, false}, {type, 0, false}, {type, 1, true},
                                {type, 2, false}, {copy, 5, false}, {copy, 6, true},
                                {copy, 11, true}, {copy, 12, true}, {menu, menu->idAt(0), true}};
  for (const Item& item : kAllDayMonday) EXPECT_EQ(item.in->isItemEnabled(item.id), item.enabled) << item.id;
  CDVRScheduleType* motion = Add("wedFrame", 1, T(1, 0), T(2, 0));
  Select(motion);
  // Opens the same menu for another schedule. Its items must be set anew in both directions: what
  // Monday's whole day switched off comes back, and Wednesday and motion go off instead.
  Tab().ScheduleContextMenu(QPoint(10, 10));
  EXPECT_EQ(Tab().ScheduleMenu(), menu);
  EXPECT_EQ(menu->count(), 4);
  const Item kWednesdayMotion[] = {{menu, 4, true}, {type, 0, true},  {type, 1, false},
                                   {copy, 5, true}, {copy, 7, false}, {copy, 8, true}};
  for (const Item& item : kWednesdayMotion)
    EXPECT_EQ(item.in->isItemEnabled(item.id), item.enabled) << item.id;
  // The items reach the tab with their ids.
  const int before = static_cast<int>(Schedules().size());
  // The fifth action is the one for Friday, id 9. A schedule on any other day would mean that the
  // action's place and its id had come apart.
  copy->actions().at(4)->trigger();
  ASSERT_EQ(Schedules().size(), before + 1);
  EXPECT_EQ(Schedules().last()->m_strDay, QStringLiteral("friFrame"));
  menu->actions().at(1)->trigger();
  EXPECT_EQ(motion->m_EndTime, T(23, 59, 59));
  menu->hide();
}

// One step is not worth a dialog, so none is made below two. The bar starts at 1 for the step
// under way, and the dialog is hidden and used again, with a new maximum, instead of being
// rebuilt.
TEST_F(ScheduleTabTest, TheProgressDialogShowsOnlyForTwoStepsOrMoreAndIsKept) {
  Installation();
  Build();
  Tab().InitProgressBar(1);
  EXPECT_EQ(Tab().ProgressDialog(), nullptr);
  Tab().InitProgressBar(2);
  QWidget* dialog = Tab().ProgressDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(Tab().ProgressBar(), nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->isModal());
  EXPECT_EQ(Tab().ProgressBar()->maximum(), 2);
  EXPECT_EQ(Tab().ProgressBar()->value(), 1);
  Tab().UpdateProgressBar(2);
  EXPECT_EQ(Tab().ProgressBar()->value(), 2);
  Tab().HideProgressBar();
  EXPECT_TRUE(dialog->isHidden());
  Tab().UpdateProgressBar(1);
  EXPECT_EQ(Tab().ProgressBar()->value(), 2) << "a hidden dialog is not updated";
  Tab().InitProgressBar(1);
  EXPECT_TRUE(dialog->isHidden());
  Tab().InitProgressBar(5);
  EXPECT_EQ(Tab().ProgressDialog(), dialog);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(Tab().ProgressBar()->value(), 1);
  EXPECT_EQ(Tab().ProgressBar()->maximum(), 5);
  Tab().HideProgressBar();
}

// The grid's pixels: strips from x 110 in the grid, 36 high (bands of 10 from row 3), an hour line's
// strip-local x at 30 per hour.
class ScheduleGridTest : public ScheduleTabTest {
 protected:
  // True if the column x has a purely black pixel in the rows `from` to `to`, both included. The
  // hour lines are dotted, so a single pixel would not do: a gap could be hit by chance.
  static bool Dark(const QImage& image, int x, int from, int to) {
    for (int y = from; y <= to; ++y) {
      if (image.pixelColor(x, y) == QColor(0, 0, 0)) return true;
    }
    return false;
  }
  QImage Grab(const char* day) { return Strip(QLatin1String(day)).grab().toImage(); }
  // Hides the base's version to hand out a reference, so that the cases can write Strip(...) with
  // a dot. It must not be called for a name the page does not have.
  QFrame& Strip(const QString& day) { return *ScheduleTabTest::Strip(day); }
};

TEST_F(ScheduleGridTest, SchedulesFillTheirBandsAndTheDottedLinesAvoidCoveredBands) {
  Installation();
  Build();
  // The bands are rows 3 to 12 for continuous, 13 to 22 for motion and 23 to 32 for alarm. 10:00
  // lies at x 301 and the hour line of 10 at 300, so the fill begins just right of the line. The
  // checks around (301, 3) pin the first pixel of the fill and its neighbours on three sides.
  Add("monFrame", 0, T(10, 0), T(12, 0));
  Add("tuesFrame", 0, T(10, 0), T(11, 0));
  Add("tuesFrame", 2, T(10, 0), T(11, 0));
  CDVRScheduleType* early = Add("wedFrame", 1, T(2, 0), T(3, 0));
  CDVRScheduleType* late = Add("wedFrame", 1, T(5, 0), T(6, 0));
  // Two flags at once, set by hand, to find out which schedule gets the outline.
  early->m_bCurrentSchedule = true;
  late->m_bCurrentSchedule = true;
  Tab().DrawSchedules();
  const QImage mon = Grab("mon");
  EXPECT_EQ(mon.pixelColor(330 + 5, 8), LMXStyle::ContinuousColor);
  EXPECT_NE(mon.pixelColor(330 + 5, 18), LMXStyle::ContinuousColor);
  EXPECT_EQ(mon.pixelColor(301, 3), LMXStyle::ContinuousColor);
  EXPECT_NE(mon.pixelColor(300, 8), LMXStyle::ContinuousColor) << "the fill starts at the start's x";
  EXPECT_NE(mon.pixelColor(301, 2), LMXStyle::ContinuousColor);
  EXPECT_NE(mon.pixelColor(301, 13), LMXStyle::ContinuousColor);
  // Hour 10's line is tested at 09:59 and stays whole; 11 and 12 leave the continuous band.
  EXPECT_TRUE(Dark(mon, 300, 2, 14));
  EXPECT_FALSE(Dark(mon, 330, 2, 14));
  EXPECT_FALSE(Dark(mon, 360, 2, 14));
  EXPECT_TRUE(Dark(mon, 330, 15, 34));
  // Continuous and alarm over one hour: the line shows in the middle band only.
  const QImage tue = Grab("tues");
  // The middle band is free on Tuesday, so the hour line may show there, and it must be gone where
  // the continuous and alarm fills lie.
  EXPECT_TRUE(Dark(tue, 330, 15, 21));
  EXPECT_FALSE(Dark(tue, 330, 2, 14));
  EXPECT_FALSE(Dark(tue, 330, 22, 34));
  EXPECT_EQ(tue.pixelColor(320, 28), LMXStyle::AlarmColor);
  // The outline goes round the later of two flagged schedules.
  const QImage wed = Grab("wed");
  EXPECT_EQ(wed.pixelColor(X(T(2, 30)), 18), CDVRScheduleTab::kMotionColor);
  EXPECT_TRUE(Dark(wed, X(T(5, 0)), 14, 22));
  EXPECT_FALSE(Dark(wed, X(T(2, 0)), 14, 22));
  // The outline runs one pixel left of the times' positions and from row 13 to row 23: 05:00 is at
  // 151 and 06:00 at 181, which gives columns 150 to 180.
  EXPECT_EQ(Tab().GetCurrentRect(), QRect(QPoint(X(T(5, 0)) - 1, 13), QPoint(X(T(6, 0)) - 1, 23)));
  QWidget* grid = Find<QWidget>(QStringLiteral("weekGrid"));
  ASSERT_TRUE(grid->grab().save(QStringLiteral(ZT_ADMIN_PNG_DIR "/ScheduleWeekGrid.png")));
  // Without a camera the lines are whole and nothing else is drawn.
  Cameras()->clear();
  const QImage bare = Grab("mon");
  EXPECT_TRUE(Dark(bare, 330, 2, 14));
  EXPECT_NE(bare.pixelColor(335, 8), LMXStyle::ContinuousColor);
}

TEST_F(ScheduleGridTest, ANewScheduleDraggedAcrossDaysCopiesItselfOnRelease) {
  Installation();
  Build();
  QFrame& wed = Strip(QStringLiteral("wed"));
  const int y = 18;
  // The checked mode decides which band can be pressed and which mode a drawn schedule gets, so y
  // 18, in the motion band, goes with it.
  Find<QRadioButton>(QStringLiteral("MotionButton"))->setChecked(true);
  Mouse(&wed, QEvent::MouseButtonPress, QPoint(X(T(10, 20)), y));
  Mouse(&wed, QEvent::MouseMove, QPoint(X(T(11, 20)), y));
  ASSERT_EQ(Schedules().size(), 1);
  EXPECT_EQ(Schedules().at(0)->m_strDay, QStringLiteral("wedFrame"));
  EXPECT_EQ(Schedules().at(0)->m_nRecordingType, 1);
  // Past the bottom of Sunday's strip: Thursday to Sunday; back into Friday's: Thursday and Friday.
  Mouse(&wed, QEvent::MouseMove, QPoint(X(T(11, 50)), 220));
  EXPECT_EQ(Tab().GetShadowDays(), (QStringList{QStringLiteral("thursFrame"), QStringLiteral("friFrame"),
                                                QStringLiteral("satFrame"), QStringLiteral("sunFrame")}));
  // The y stays relative to Wednesday's strip although the pointer has left it, so 90 falls into
  // Friday's strip two rows down. Going back has to take Saturday and Sunday out of the shadows
  // again.
  Mouse(&wed, QEvent::MouseMove, QPoint(X(T(12, 20)), 90));
  EXPECT_EQ(Tab().GetShadowDays(), (QStringList{QStringLiteral("thursFrame"), QStringLiteral("friFrame")}));
  const QImage fri = Strip(QStringLiteral("fri")).grab().toImage();
  // The shadow is painted into the other day's strip during the drag, before any schedule exists
  // there.
  EXPECT_EQ(fri.pixelColor(X(T(11, 0)), y), CDVRScheduleTab::kMotionColor);
  Mouse(&wed, QEvent::MouseButtonRelease, QPoint(X(T(12, 20)), 90));
  // Only the release turns the two shadows into schedules. All three share the snapped times:
  // 10:20 goes to 10:30 and 12:20 to 12:30.
  ASSERT_EQ(Schedules().size(), 3);
  for (CDVRScheduleType* s : Schedules()) {
    EXPECT_EQ(s->m_StartTime, T(10, 30));
    EXPECT_EQ(s->m_EndTime, T(12, 30));
  }
  EXPECT_EQ(Schedules().at(2)->m_strDay, QStringLiteral("friFrame"));
  EXPECT_TRUE(Tab().GetShadowDays().isEmpty());
  // Up from Monday there is no day to copy to.
  QFrame& mon = Strip(QStringLiteral("mon"));
  Mouse(&mon, QEvent::MouseButtonPress, QPoint(X(T(1, 20)), y));
  Mouse(&mon, QEvent::MouseMove, QPoint(X(T(2, 20)), y));
  Mouse(&mon, QEvent::MouseMove, QPoint(X(T(2, 40)), -30));
  EXPECT_TRUE(Tab().GetShadowDays().isEmpty());
  Mouse(&mon, QEvent::MouseButtonRelease, QPoint(X(T(2, 40)), -30));
  // Three from the first drag and this one. The drag above Monday's strip made no copies.
  EXPECT_EQ(Schedules().size(), 4);
}

TEST_F(ScheduleTabTest, PressesHitOnlyInsideASchedulesBandAndTimeOfTheCheckedMode) {
  Installation();
  Build();
  // Grid positions fall on odd minutes: the bounds are put where a press can land exactly.
  CDVRScheduleType* s = Add("monFrame", 1, T(9, 1), T(11, 59));
  Add("monFrame", 0, T(9, 1), T(11, 59));
  Find<QRadioButton>(QStringLiteral("MotionButton"))->setChecked(true);
  Tab().SelectDayComboBox(QStringLiteral("monFrame"));
  // In grid coordinates, not the strip's: SelectScheduleAt takes the same x as GetTimeLocation
  // gives.
  const int inside = Tab().GetTimeLocation(10, 30, 0);
  const int d = 10;
  // The band's bounds are excluded: with d 10, rows 14 to 22 hit and 13 and 23 do not. So are the
  // times: x 381 reads as 09:01, the start itself, and 470 as 11:59, the end, while 382 reads as
  // 09:03 and 469 as 11:57, which lie inside.
  const struct {
    int x, y;
    bool hit;
  } kPresses[] = {{inside, 3 + d + 1, true},  {inside, 3 + d, false}, {inside, 2 + 2 * d, true},
                  {inside, 3 + 2 * d, false}, {381, 18, false},       {382, 18, true},
                  {470, 18, false},           {469, 18, true}};
  for (const auto& c : kPresses) {
    SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.x).arg(c.y).toStdString());
    EXPECT_EQ(Tab().SelectScheduleAt(c.x, c.y, d), c.hit ? s : nullptr);
  }
  EXPECT_EQ(Tab().SelectScheduleAt(inside, 8, d), nullptr) << "the continuous one is not of the checked mode";
  // The middle third moves, the outer thirds (and their bounds) resize.
  Select(Add("friFrame", 1, T(9, 0), T(12, 0)));
  // The three hours from 09:00 fall into thirds at 10:00 and 11:00. Only times strictly between
  // them move the schedule; a press on either bound or outside takes hold of an edge.
  const struct {
    QTime at;
    bool move;
  } kThirds[] = {
      {T(10, 0), false}, {T(10, 1), true}, {T(10, 59), true}, {T(11, 0), false}, {T(9, 30), false}};
  for (const auto& c : kThirds) {
    SCOPED_TRACE(c.at.toString().toStdString());
    EXPECT_EQ(Tab().IsScheduleMove(c.at), c.move);
  }
}

TEST_F(ScheduleTabTest, DragsMoveResizeAndCreateSnappedAndKeptInsideTheDay) {
  Installation();
  Build();
  QFrame* mon = Strip(QStringLiteral("mon"));
  const int y = 8;
  // Moving the middle of 20:00 to 23:00 two hours right: it stops at the day's end, as long as before.
  CDVRScheduleType* s = Add("monFrame", 0, T(20, 0), T(23, 0));
  // 21:30 lies in the middle third, 21:00 to 22:00, so the drag moves the schedule and changes
  // both times by the same amount.
  Mouse(mon, QEvent::MouseButtonPress, QPoint(X(T(21, 30)), y));
  ASSERT_EQ(Tab().GetSelectedSchedule(), s);
  Mouse(mon, QEvent::MouseMove, QPoint(X(T(22, 0)), y));
  EXPECT_EQ(s->m_StartTime, T(20, 30));
  EXPECT_EQ(s->m_EndTime, T(23, 30));
  // Two hours right would end at 01:00 of the next day. The end is held at 23:59:59 and the start
  // goes back with it to 20:59:59, which keeps the three hours.
  Mouse(mon, QEvent::MouseMove, QPoint(X(T(23, 30)), y));
  EXPECT_EQ(s->m_StartTime, T(20, 59, 59));
  EXPECT_EQ(s->m_EndTime, T(23, 59, 59));
  Mouse(mon, QEvent::MouseButtonRelease, QPoint(X(T(23, 30)), y));
  // Two hours left from 01:00 to 02:00: it starts at midnight, as long as before.
  QFrame* wed = Strip(QStringLiteral("wed"));
  CDVRScheduleType* early = Add("wedFrame", 0, T(1, 0), T(2, 0));
  Mouse(wed, QEvent::MouseButtonPress, QPoint(X(T(1, 30)), y));
  ASSERT_EQ(Tab().GetSelectedSchedule(), early);
  // Nearly an hour and a half to the left, though the schedule starts only an hour after midnight.
  // The start stops at 00:00 and the end at 01:00, so the length is kept on this side too.
  Mouse(wed, QEvent::MouseMove, QPoint(X(T(0, 2)), y));
  EXPECT_EQ(early->m_StartTime, T(0, 0));
  EXPECT_EQ(early->m_EndTime, T(1, 0));
  Mouse(wed, QEvent::MouseButtonRelease, QPoint(X(T(0, 2)), y));
  // Resizing the end to 14:50 snaps forward to 15:00.
  CDVRScheduleType* r = Add("monFrame", 0, T(9, 0), T(12, 0));
  // 11:30 is in the last third of 09:00 to 12:00, which takes hold of the end; the start must stay
  // at 09:00 during the drag.
  Mouse(mon, QEvent::MouseButtonPress, QPoint(X(T(11, 30)), y));
  ASSERT_EQ(Tab().GetSelectedSchedule(), r);
  Mouse(mon, QEvent::MouseMove, QPoint(X(T(14, 50)), y));
  EXPECT_EQ(r->m_EndTime, T(15, 0));
  EXPECT_EQ(r->m_StartTime, T(9, 0));
  Mouse(mon, QEvent::MouseButtonRelease, QPoint(X(T(14, 50)), y));
  // Left from 10:20 on empty space (the motion band): a minute before 10:30 first.
  Mouse(mon, QEvent::MouseButtonPress, QPoint(X(T(4, 20)), 18));
  EXPECT_EQ(Tab().GetSelectedSchedule(), nullptr);
  // Dragging left makes the snapped press the end: 04:20 goes to 04:30, and the first move creates
  // a schedule of a single minute before it. The next move then stretches its start to 02:50,
  // snapped to 03:00.
  Mouse(mon, QEvent::MouseMove, QPoint(X(T(3, 30)), 18));
  ASSERT_EQ(Schedules().size(), 4);
  CDVRScheduleType* made = Schedules().at(3);
  EXPECT_EQ(made->m_StartTime, T(4, 29));
  EXPECT_EQ(made->m_EndTime, T(4, 30));
  Mouse(mon, QEvent::MouseMove, QPoint(X(T(2, 50)), 18));
  EXPECT_EQ(made->m_StartTime, T(3, 0));
  Mouse(mon, QEvent::MouseButtonRelease, QPoint(X(T(2, 50)), 18));
  // Right from the day's last quarter: the new minute does not wrap into the morning.
  QFrame* tue = Strip(QStringLiteral("tues"));
  // 23:46 snaps to 23:59. A minute more would be 00:00 and put the end before the start, so the
  // end becomes 23:59:59.
  Mouse(tue, QEvent::MouseButtonPress, QPoint(X(T(23, 46)), y));
  Mouse(tue, QEvent::MouseMove, QPoint(X(T(23, 46)) + 12, y));
  ASSERT_EQ(Schedules().size(), 5);
  EXPECT_EQ(Schedules().at(4)->m_StartTime, T(23, 59));
  EXPECT_EQ(Schedules().at(4)->m_EndTime, T(23, 59, 59));
  Mouse(tue, QEvent::MouseButtonRelease, QPoint(X(T(23, 46)) + 12, y));
  // A right press and release leaves no drag behind for later moves.
  const int count = static_cast<int>(Schedules().size());
  Mouse(mon, QEvent::MouseButtonPress, QPoint(X(T(6, 20)), 18), Qt::RightButton);
  Mouse(mon, QEvent::MouseButtonRelease, QPoint(X(T(6, 20)), 18), Qt::RightButton);
  // A move after the right button's release must find no drag under way, or it would draw a
  // schedule from 06:20.
  Mouse(mon, QEvent::MouseMove, QPoint(X(T(8, 20)), 18));
  EXPECT_EQ(Schedules().size(), count);
}

// A drag that leaves the strip on the left stops the dragged edge at midnight; where the drag began
// stays where it was.
TEST_F(ScheduleTabTest, DraggingLeftOutOfTheStripClampsTheDraggedEdgeAtMidnight) {
  Installation();
  Build();
  QFrame* wed = Strip(QStringLiteral("wed"));
  // Left of the strip's first pixel, where no time of day exists; the drag has to treat it as
  // midnight.
  const int outside = -20;
  const struct {
    const char* what;
    QTime start, end;  // the schedule pressed on; none when both are null
    QTime press;
    int y;
    QTime wantStart, wantEnd;
  } kCases[] = {
      {"a move keeps its length", T(1, 0), T(2, 0), T(1, 30), 8, T(0, 0), T(1, 0)},
      {"a resize keeps its end", T(9, 0), T(12, 0), T(9, 20), 8, T(0, 0), T(12, 0)},
      {"a new schedule keeps its snapped start", QTime(), QTime(), T(4, 20), 18, T(0, 0), T(4, 30)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // For the third row no schedule is made beforehand, and the press is then expected to select
    // nothing.
    CDVRScheduleType* s = c.start.isNull() ? nullptr : Add("wedFrame", 0, c.start, c.end);
    Mouse(wed, QEvent::MouseButtonPress, QPoint(X(c.press), c.y));
    ASSERT_EQ(Tab().GetSelectedSchedule(), s);
    // The first step out makes the new schedule; the second stretches it, as a person's drag does.
    Mouse(wed, QEvent::MouseMove, QPoint(outside, c.y));
    Mouse(wed, QEvent::MouseMove, QPoint(outside - 5, c.y));
    if (s == nullptr) {
      ASSERT_FALSE(Schedules().isEmpty());
      // The drag created the schedule itself, so it is picked up from the end of the list for the
      // checks below.
      s = Schedules().last();
    }
    EXPECT_EQ(s->m_StartTime, c.wantStart);
    EXPECT_EQ(s->m_EndTime, c.wantEnd);
    Mouse(wed, QEvent::MouseButtonRelease, QPoint(outside - 5, c.y));
    // Taken out of the way for the next row, which presses on the same strip. A live one left
    // there could be hit instead.
    s->m_bDeleted = true;
  }
}

TEST_F(ScheduleTabTest, TheTimeEditorsRepairTheirOrderAndCreateOnlyWhenNothingIsSelected) {
  Installation();
  Build();
  auto* start = Find<QTimeEdit>(QStringLiteral("startTime"));
  auto* end = Find<QTimeEdit>(QStringLiteral("endTime"));
  Tab().ResetAllCurrentScheduleFlag();
  // Chooses the day with nothing selected: typing a time then creates a schedule on the day in the
  // list.
  Tab().SelectDayComboBox(QStringLiteral("satFrame"));
  // The start passes the end, so the end is set an hour after it. 00:30 would be the next day, and
  // the day's last second is used instead.
  start->setTime(T(23, 30));
  ASSERT_EQ(Schedules().size(), 1) << "typing with nothing selected makes a schedule";
  CDVRScheduleType* s = Schedules().at(0);
  EXPECT_EQ(s->m_strDay, QStringLiteral("satFrame"));
  EXPECT_EQ(end->time(), T(23, 59, 59)) << "an hour later would pass midnight";
  EXPECT_EQ(s->m_EndTime, T(23, 59, 59));
  // Now the end comes before the start. The start goes an hour before the end, which would pass
  // midnight, so it stops at 00:00.
  end->setTime(T(0, 30));
  EXPECT_EQ(start->time(), T(0, 0));
  EXPECT_EQ(s->m_StartTime, T(0, 0));
  end->setTime(T(5, 0));
  // 06:00 lies behind the end at 05:00, and with room left in the day the end simply follows to
  // 07:00.
  start->setTime(T(6, 0));
  EXPECT_EQ(end->time(), T(7, 0));
  EXPECT_EQ(s->m_EndTime, T(7, 0));
  // The edits since the first have all changed the one selected schedule.
  EXPECT_EQ(Schedules().size(), 1);
  EXPECT_TRUE(Tab().IsDirty());
  // The host's cancel puts back what the recorder holds: nothing here.
  Tab().CleanUpSelections();
  EXPECT_TRUE(Schedules().isEmpty());
  EXPECT_FALSE(m_host->m_apply.isEnabled());
}

TEST_F(ScheduleTabTest, EscapeIsSwallowedAndADayButtonsRightClickAnimatesItsClick) {
  Installation();
  Build();
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  auto* button = Find<QPushButton>(QStringLiteral("tuesPopupBtn"));
  // The filter answers true for Escape, which stops the key before it can close the dialog around
  // the page, and false for other keys, which go on as usual.
  for (QObject* target :
       {static_cast<QObject*>(m_host->m_page), static_cast<QObject*>(Strip(QStringLiteral("sun"))),
        static_cast<QObject*>(button)}) {
    EXPECT_TRUE(Tab().eventFilter(target, &escape));
    EXPECT_FALSE(Tab().eventFilter(target, &other));
  }
  int clicked = 0;
  QObject::connect(button, &QPushButton::clicked, button, [&clicked] { ++clicked; });
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 3), QPointF(3, 3), Qt::RightButton, Qt::NoButton,
                      Qt::NoModifier);
  // A right release on a day button starts an animated click, so the button's own slot opens the
  // menu a moment later. That click comes from a timer, hence the check for 0 first and then the
  // wait with Until.
  QCoreApplication::sendEvent(button, &release);
  EXPECT_EQ(clicked, 0) << "the click is animated, not immediate";
  ASSERT_TRUE(Until([&] { return clicked == 1; }, 5));
  // Outside the running state nothing is acted on.
  CUtility::SetLoadingFlag();
  // In the loading state even Escape is let through, because the filter does nothing then.
  EXPECT_FALSE(Tab().eventFilter(m_host->m_page, &escape));
  CUtility::SetRunningFlag();
}

TEST_F(ScheduleTabTest, TabIntoAStripSelectsItsFirstSchedule) {
  Installation();
  Build();
  // Monday's schedule must not be chosen although it comes first in the week. Within Thursday the
  // earliest counts whatever its mode, and the mode buttons then change to match it.
  Add("monFrame", 0, T(9, 0), T(10, 0));
  CDVRScheduleType* first = Add("thursFrame", 2, T(4, 0), T(5, 0));
  Add("thursFrame", 0, T(6, 0), T(7, 0));
  QWidget* before = Find<QPushButton>(QStringLiteral("thursPopupBtn"));
  QWidget* window = m_host->m_tabs.window();
  window->activateWindow();
  // Without a window that can take the keyboard focus the case could not show anything, so it is
  // skipped rather than failed.
  if (!GuiTestHost::Focus(*before, 5)) GTEST_SKIP() << "no keyboard focus on this platform";
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QApplication::sendEvent(before, &tab);
  ASSERT_TRUE(
      GuiTestHost::WaitFor([&] { return QApplication::focusWidget() == Strip(QStringLiteral("thurs")); }, 5));
  EXPECT_EQ(Tab().GetSelectedSchedule(), first);
  EXPECT_EQ(Find<QComboBox>(QStringLiteral("dayComboBox"))->currentIndex(), 3);
  EXPECT_TRUE(Find<QRadioButton>(QStringLiteral("AlarmButton"))->isChecked());
  EXPECT_EQ(Strip(QStringLiteral("thurs"))->lineWidth(), 3);
}

TEST_F(ScheduleTabTest, OverlapsMergePerDayAndModeWhileTouchingOnesStay) {
  Installation();
  Build();
  // A Monday schedule ahead of the walk: a merged one must not send the walk back to the week's start.
  Add("monFrame", 0, T(1, 0), T(2, 0));
  // 08:00 to 10:00 and 09:00 to 12:00 join to 12:00, and that reaches over 11:00 to 13:00, so one
  // schedule to 13:00 remains. The next starts exactly at 13:00 and stays apart, as an end equal
  // to a start is no overlap. The motion one is of another mode.
  CDVRScheduleType* a = Add("tuesFrame", 0, T(8, 0), T(10, 0));
  CDVRScheduleType* b = Add("tuesFrame", 0, T(9, 0), T(12, 0));
  CDVRScheduleType* c = Add("tuesFrame", 0, T(11, 0), T(13, 0));
  CDVRScheduleType* touching = Add("tuesFrame", 0, T(13, 0), T(14, 0));
  CDVRScheduleType* motion = Add("tuesFrame", 1, T(9, 0), T(10, 0));
  CDVRScheduleType* w1 = Add("wedFrame", 0, T(8, 0), T(10, 0));
  CDVRScheduleType* w2 = Add("wedFrame", 0, T(10, 0), T(11, 0));
  CDVRCameraSchedule* other = Tab().GetDVRRecords().at(1)->m_CameraUIDList.at(0);
  CDVRCameraSchedule* shown = Tab().GetCurrentCamera();
  Tab().CheckForOverlappingSchedules(shown);
  EXPECT_EQ(a->m_EndTime, T(13, 0));
  EXPECT_TRUE(b->m_bDeleted);
  EXPECT_TRUE(c->m_bDeleted);
  EXPECT_FALSE(touching->m_bDeleted);
  EXPECT_FALSE(motion->m_bDeleted);
  EXPECT_FALSE(w1->m_bDeleted);
  EXPECT_FALSE(w2->m_bDeleted);
  EXPECT_EQ(w1->m_EndTime, T(10, 0));
  EXPECT_EQ(Tab().GetCurrentCamera(), shown);
  // A camera of the other recorder is merged on its own records and the shown camera comes back.
  auto* o1 = new CDVRScheduleType();
  o1->m_strDay = QStringLiteral("sunFrame");
  o1->m_nRecordingType = 2;
  o1->m_StartTime = T(1, 0);
  o1->m_EndTime = T(3, 0);
  other->AppendSchedule(o1);
  // Copies day, mode and times; only the start is changed afterwards, which puts 02:00 to 03:00
  // inside 01:00 to 03:00.
  auto* o2 = new CDVRScheduleType(o1);
  o2->m_StartTime = T(2, 0);
  other->AppendSchedule(o2);
  Tab().CheckForOverlappingSchedules(other);
  EXPECT_TRUE(o2->m_bDeleted);
  EXPECT_EQ(Tab().GetCurrentCamera(), shown);
  // Alpha's three cameras are still listed, so working on the other recorder's camera did not
  // change what the page shows.
  EXPECT_EQ(Items(Cameras()).size(), 3);
  // A loaded entry equal to a schedule joins it, in the backup copy too.
  auto* loaded = new CDVRScheduleType();
  loaded->m_strDay = QStringLiteral("wedFrame");
  loaded->m_nRecordingType = 0;
  loaded->m_StartTime = T(10, 0);
  loaded->m_EndTime = T(11, 0);
  loaded->m_strEntryNum.append(new CDVRScheduleEntry(QStringLiteral("12"), QLatin1String(kNvrA), {}, -1));
  // The equal schedule takes over the entry instead of a second schedule being listed. The backup
  // copy at the same index must get it too, or the two lists would differ without any edit by the
  // user.
  EXPECT_TRUE(Tab().CheckForDuplicateSchedule(shown, loaded));
  EXPECT_EQ(w2->m_strEntryNum.size(), 1);
  EXPECT_EQ(shown->m_BackupScheduleList.at(shown->m_ScheduleList.indexOf(w2))->m_strEntryNum.size(), 1);
  auto* unmatched = new CDVRScheduleType();
  unmatched->m_strDay = QStringLiteral("wedFrame");
  EXPECT_FALSE(Tab().CheckForDuplicateSchedule(shown, unmatched));
  // After a "no" the schedule has not been taken over, so the case still has to delete it.
  delete unmatched;
}

// Every second of a day counts once. Continuous time goes first, motion counts where no continuous
// time lies, and alarm where neither does. With `continuous` false the continuous schedules are
// left out entirely and no longer cover anything.
TEST_F(ScheduleTabTest, WeeklyTotalsCountEachSecondOnceFromTables) {
  Installation();
  Build();
  const QString shown = Tab().GetCurrentCamera()->m_strCameraUID;
  struct Row {
    const char* day;
    int mode;
    QTime start, end;
  };
  // The totals are in seconds. In the alarm and motion row motion counts in full, 1 + 2 hours or
  // 10800, and of the alarm's 08:00 to 12:00 the uncovered hours from 08:00 and 10:00 are left,
  // 7200. In the last row Sunday's motion has one hour before the continuous start and Monday's
  // both of its hours.
  const struct {
    const char* name;
    std::vector<Row> rows;
    bool continuous;
    int continuousTotal, eventTotal;
  } kCases[] = {
      {"inner continuous adds nothing",
       {{"monFrame", 0, T(8, 0), T(12, 0)}, {"monFrame", 0, T(9, 0), T(10, 0)}},
       true,
       14400,
       0},
      {"overlapping continuous counts the part beyond",
       {{"monFrame", 0, T(8, 0), T(10, 0)},
        {"monFrame", 0, T(9, 0), T(12, 0)},
        {"tuesFrame", 0, T(0, 0), T(1, 0)}},
       true,
       18000,
       0},
      {"alarm under continuous",
       {{"friFrame", 2, T(8, 0), T(12, 0)}, {"friFrame", 0, T(8, 0), T(12, 0)}},
       true,
       14400,
       0},
      {"alarm without continuous counted",
       {{"friFrame", 2, T(8, 0), T(12, 0)}, {"friFrame", 0, T(8, 0), T(12, 0)}},
       false,
       0,
       14400},
      {"alarm outside motion",
       {{"satFrame", 2, T(8, 0), T(12, 0)},
        {"satFrame", 1, T(9, 0), T(10, 0)},
        {"satFrame", 1, T(11, 0), T(13, 0)}},
       false,
       0,
       7200 + 10800},
      {"motion outside continuous",
       {{"sunFrame", 1, T(7, 0), T(9, 0)},
        {"sunFrame", 0, T(8, 0), T(9, 30)},
        {"monFrame", 1, T(7, 0), T(9, 0)}},
       true,
       5400,
       3600 + 7200},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The rows share one camera, so the schedules of the previous row go first.
    Tab().GetCurrentCamera()->ClearSchedules();
    for (const Row& r : c.rows) Add(r.day, r.mode, r.start, r.end);
    int continuous = -1;
    int events = -1;
    Tab().GetScheduleWeeklyTotals(shown, c.continuous, continuous, events);
    EXPECT_EQ(continuous, c.continuousTotal);
    EXPECT_EQ(events, c.eventTotal);
  }
  // The uncovered time of one alarm schedule, with and without the continuous one counted.
  Tab().GetCurrentCamera()->ClearSchedules();
  CDVRScheduleType* alarm = Add("friFrame", 2, T(8, 0), T(12, 0));
  Add("friFrame", 0, T(8, 0), T(12, 0));
  // The continuous schedule covers the alarm one completely, which leaves 0 seconds; with it
  // ignored all four hours remain. Asking also leaves the measured schedule flagged as the current
  // one.
  EXPECT_EQ(Tab().CheckForOverlapRecording(alarm, true, false), 0);
  EXPECT_EQ(Tab().CheckForOverlapRecording(alarm, false, false), 14400);
  EXPECT_TRUE(alarm->m_bCurrentSchedule);
  // Another recorder's camera is counted on its own records; an unknown one counts nothing and
  // leaves the shown camera as it was.
  Cameras()->setCurrentIndex(1);
  CDVRCameraSchedule* lobby = Tab().GetDVRRecords().at(1)->m_CameraUIDList.at(0);
  auto* night = new CDVRScheduleType();
  night->m_strDay = QStringLiteral("monFrame");
  night->m_nRecordingType = 0;
  night->m_StartTime = T(0, 0);
  night->m_EndTime = T(6, 0);
  lobby->AppendSchedule(night);
  int continuous = -1;
  int events = -1;
  Tab().GetScheduleWeeklyTotals(lobby->m_strCameraUID, true, continuous, events);
  EXPECT_EQ(continuous, 21600);
  EXPECT_EQ(Tab().GetCurrentCamera()->m_strCameraName, QStringLiteral("Gate"));
  // The totals hold 21600 from the question before, so the zeros show that an unknown camera
  // clears them.
  Tab().GetScheduleWeeklyTotals(QStringLiteral("uuid:none"), true, continuous, events);
  EXPECT_EQ(continuous, 0);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(Tab().GetCurrentCamera()->m_strCameraName, QStringLiteral("Gate"));
}

TEST_F(ScheduleTabTest, AroundTheClockNeedsEveryDayCoveredByChainsOfLiveSchedules) {
  Installation();
  Build();
  CDVRCameraSchedule* camera = Tab().GetCurrentCamera();
  const QString uid = camera->m_strCameraUID;
  EXPECT_FALSE(Tab().Is24HoursSchedule(uid)) << "no schedules";
  EXPECT_FALSE(Tab().Is24HoursSchedule(QStringLiteral("uuid:none")));
  // A day counts as covered when a chain of ranges starts at 00:00:00, each next one starts no
  // later than the last end, and the chain reaches at least 23:59. A gap of one second breaks it.
  // In the touching row the parts are added in reverse, so the order in the list does not matter.
  const struct {
    const char* name;
    std::vector<std::pair<QTime, QTime>> ranges;
    bool covered;
  } kDays[] = {
      {"one whole day", {{T(0, 0), T(23, 59, 59)}}, true},
      {"to the last minute", {{T(0, 0), T(23, 59)}}, true},
      {"a chain that touches", {{T(12, 0), T(23, 59)}, {T(0, 0), T(12, 0)}}, true},
      {"a chain with a second's gap", {{T(0, 0), T(12, 0)}, {T(12, 0, 1), T(23, 59, 59)}}, false},
      {"not from midnight", {{T(0, 0, 1), T(23, 59, 59)}}, false},
      {"short of the end", {{T(0, 0), T(23, 58)}}, false},
  };
  for (const auto& c : kDays) {
    SCOPED_TRACE(c.name);
    camera->ClearSchedules();
    for (const auto& r : c.ranges) Add("tuesFrame", 1, r.first, r.second);
    EXPECT_EQ(Tab().CheckForAllDayRecording(camera, QStringLiteral("tuesFrame")), c.covered);
  }
  camera->ClearSchedules();
  std::vector<CDVRScheduleType*> days;
  // One whole day for each name in the page's own list of days, which ends with Sunday;
  // days.back() below is therefore Sunday's schedule.
  for (const QString& day : Tab().GetWeeklyNames())
    days.push_back(Add((day + QStringLiteral("Frame")).toLatin1().constData(), 0, T(0, 0), T(23, 59, 59)));
  EXPECT_TRUE(Tab().CheckForRecordingEveryDay(camera));
  EXPECT_TRUE(Tab().Is24HoursSchedule(uid));
  // A schedule the user just deleted records nothing.
  days.back()->m_bDeleted = true;
  EXPECT_FALSE(Tab().CheckForRecordingEveryDay(camera));
  EXPECT_FALSE(Tab().CheckForAllDayRecording(camera, QStringLiteral("sunFrame")));
  EXPECT_FALSE(Tab().Is24HoursSchedule(uid));
}

// ---- The recorders: loading, saving, alarm entries, updates ----

using dvrschedule::Soon;

// The installation of ScheduleModesTest with a recording agent that records every recorder action
// and answers queries with the items a case serves.
class ScheduleRecorderTest : public ScheduleModesTest {
 protected:
  // Sets up the class loader once for all cases of the suite. The loader looks in the working
  // directory, so the map is copied to a temporary one and the process is there only for the load.
  // If the copy fails nothing is loaded, and the cases stop where they check the objects it should
  // make.
  static void SetUpTestSuite() {
    // The loader reads its map once, from the working directory's "Private".
    QTemporaryDir dir;
    const QString here = QDir::currentPath();
    if (!dir.isValid() || !QDir(dir.path()).mkpath(QStringLiteral("Private")) ||
        !QFile::copy(QStringLiteral(ZT_TYPES_LIBMAP), dir.filePath(QStringLiteral("Private/Libmap.xml"))))
      return;
    QDir::setCurrent(dir.path());
    ZentorrLoader::LoadLibMap(0);
    QDir::setCurrent(here);
  }
  void SetUp() override {
    ScheduleModesTest::SetUp();
    if (IsSkipped()) return;
    m_bias = CDataStore::Instance()->GetBias();
    // With a bias of 0 local time and UTC are the same, so the times in the expected calls are
    // those drawn. Cases about the conversion set their own.
    CDataStore::Instance()->SetBias(0);
    // Created before the case calls Build, because the page already queries the recorders while it
    // sets itself up.
    m_agent = std::make_unique<dvrschedule::RecordingAgent>();
  }
  void TearDown() override {
    // The base takes down the host while the agent still exists, so a call made by the page on its
    // way out still finds it.
    ScheduleModesTest::TearDown();
    m_agent.reset();
    CDataStore::Instance()->SetBias(m_bias);
  }
  static dvrschedule::ItemSpec Continuous(const char* camera, const char* day, const char* start,
                                          const char* end, unsigned int number, const char* nvr = kNvrA) {
    dvrschedule::ItemSpec spec;
    spec.group = QStringLiteral("Continuous ") + QLatin1String(camera);
    spec.camera = QLatin1String(camera);
    spec.day = QLatin1String(day);
    spec.start = QLatin1String(start);
    spec.end = QLatin1String(end);
    spec.nvr = QLatin1String(nvr);
    spec.number = number;
    return spec;
  }
  // An event entry of `camera` raised by `alarm` (the camera itself: motion).
  static dvrschedule::ItemSpec Event(const char* camera, const char* alarm, int index, const char* day,
                                     const char* start, const char* end, unsigned int number) {
    // Starts from the continuous form and then moves the camera from the item's camera field to
    // the event's. The alarm's id is what tells motion from alarm: the camera's own id means
    // motion.
    dvrschedule::ItemSpec spec = Continuous(camera, day, start, end, number);
    spec.camera.clear();
    spec.eventCamera = QLatin1String(camera);
    spec.alarm = QLatin1String(alarm);
    spec.alarmIndex = index;
    return spec;
  }
  void Serve(const char* nvr, const dvrschedule::ItemSpec& spec) {
    // Keeps a function, not an item: each query gets a newly made one, so the same entry can be
    // loaded as often as a case likes.
    m_agent->m_items[QLatin1String(nvr)].push_back([spec] { return dvrschedule::MakeItem(spec); });
  }
  COnlineCameraDeviceObj* MotionCamera(const char* udn, const char* name) {
    auto* camera = COnlineCameraDeviceObj::CreateCameraDevice(
        QLatin1String(udn), QString(), {{QStringLiteral("SYS_UpnpFriendlyName"), QLatin1String(name)}},
        {{QStringLiteral("urn:schemas-varno-com:service:MotionDetection:1"),
          QStringLiteral("urn:varno-com:serviceId:MotionDetection-7")}});
    // At Alpha's address, so the camera is filed under Alpha. Its service id ends in -7, which
    // lets a case recognise it in what is sent.
    camera->SetURLBase(QStringLiteral("http://%1:80/").arg(QLatin1String(kIpA)));
    return List(camera, "urn:schemas-varno-com:device:Camera");
  }
  // An alarm input device with its own pre-alarm and post-alarm times.
  COnlineDeviceObj* TimedAlarm(const char* udn, const QStringList& cameras, int pre, int post) {
    COnlineDeviceObj* alarm = AlarmInput(QLatin1String(udn), cameras);
    alarm->AddService(QStringLiteral("urn:schemas-varno-com:service:AlarmControl:1"),
                      QStringLiteral("urn:varno-com:serviceId:AlarmControl-1"));
    COnlineDeviceObj::AlarmInputConfig times;
    times.preAlarmSeconds = pre;
    times.postAlarmSeconds = post;
    alarm->SetAlarmInputConfig(times);
    return alarm;
  }
  CDVRCameraSchedule* Record(const char* uid) {
    // Goes through the recorders in order and returns the first match. For a camera listed under
    // two recorders that is the record of the one listed first.
    for (CDVRScheduleComboItem* r : Tab().GetDVRRecords()) {
      for (CDVRCameraSchedule* c : r->m_CameraUIDList) {
        if (c->m_strCameraUID == QLatin1String(uid)) return c;
      }
    }
    return nullptr;
  }
  // A schedule as one line: day, mode, times, deleted mark and its recorder entries.
  static QString Line(const CDVRScheduleType* s) {
    QStringList entries;
    for (const CDVRScheduleEntry* e : s->m_strEntryNum)
      entries << QStringLiteral("%1@%2/%3/%4")
                     .arg(e->m_strEntryNumber, e->m_strNVRUID, e->m_strAlarmUID)
                     .arg(e->m_nAlarmIndex);
    return QStringLiteral("%1 %2 %3-%4%5 [%6]")
        .arg(s->m_strDay)
        .arg(s->m_nRecordingType)
        .arg(s->m_StartTime.toString(QStringLiteral("HH:mm:ss")),
             s->m_EndTime.toString(QStringLiteral("HH:mm:ss")),
             s->m_bDeleted ? QStringLiteral(" deleted") : QString(), entries.join(QLatin1Char(' ')));
  }
  static QStringList Lines(const QList<CDVRScheduleType*>& list) {
    QStringList lines;
    for (const CDVRScheduleType* s : list) lines << Line(s);
    return lines;
  }
  // The camera's working list, checked to equal its backup list element by element.
  QStringList Working(const char* uid) {
    CDVRCameraSchedule* camera = Record(uid);
    if (camera == nullptr) return {QStringLiteral("no record")};
    // The lists are equal right after a load or a complete save. A case with edits pending reads
    // the record's lists directly, since this check would fail.
    EXPECT_EQ(Lines(camera->m_ScheduleList), Lines(camera->m_BackupScheduleList)) << uid;
    return Lines(camera->m_ScheduleList);
  }
  // One line for each action, with d for delete, a for add and m for modify, then the recorder,
  // the entry number and the entry's text. A deletion has no entry text, so the line is trimmed to
  // drop the space left at its end.
  QStringList Calls() const {
    QStringList lines;
    for (const auto& c : m_agent->m_calls)
      lines << QStringLiteral("%1 %2 #%3 %4")
                   .arg(QLatin1Char(c.action))
                   .arg(c.nvr)
                   .arg(c.number)
                   .arg(c.entry)
                   .trimmed();
    return lines;
  }
  // A schedule the user drew on camera `uid`: no recorder entries yet.
  CDVRScheduleType* Draw(const char* uid, const char* day, int mode, QTime start, QTime end) {
    auto* s = new CDVRScheduleType();
    s->m_strDay = QLatin1String(day);
    s->m_nRecordingType = mode;
    s->m_StartTime = start;
    s->m_EndTime = end;
    // The record of `uid` has to exist. Marking the change afterwards is part of drawing: it makes
    // the page unsaved and enables Apply, which a schedule put in behind its back would not do.
    Record(uid)->AppendSchedule(s);
    Tab().ScheduleChangedSlot();
    return s;
  }
  bool Apply() { return Tab().SaveScheduleProperties(-1); }

  std::unique_ptr<dvrschedule::RecordingAgent> m_agent;
  int m_bias = 0;
};

TEST_F(ScheduleRecorderTest, LoadingFilesEachRecordersEntriesUnderTheirCamerasAndMergesOnlyAlarmDuplicates) {
  Installation();
  MotionCamera("uuid:zone", "Zone");
  TimedAlarm("uuid:alarm-1", {QStringLiteral("uuid:dock")}, 0, 0);
  // Both daily times empty: the whole day.
  Serve(kNvrA, Continuous("uuid:gate", "Monday", "", "", 7));
  // Equal continuous entries stay two schedules; equal alarm entries become one.
  Serve(kNvrA, Continuous("uuid:dock", "Tuesday", "08:00:00", "09:00:00", 8));
  Serve(kNvrA, Continuous("uuid:dock", "Tuesday", "08:00:00", "09:00:00", 9));
  // Entries 10 and 11 have the same day and times, so they become one schedule with two sources.
  // Entry 12 ends half an hour later and stays a schedule of its own, although it has the same
  // source as 10.
  Serve(kNvrA, Event("uuid:dock", "uuid:alarm-1", -1, "Wednesday", "10:00:00", "11:00:59", 10));
  Serve(kNvrA, Event("uuid:dock", "uuid:array", 2, "Wednesday", "10:00:00", "11:00:59", 11));
  Serve(kNvrA, Event("uuid:dock", "uuid:alarm-1", -1, "Wednesday", "10:00:00", "11:30:59", 12));
  // Motion only where the camera has the service.
  Serve(kNvrA, Event("uuid:zone", "uuid:zone", -1, "Friday", "01:00:00", "02:00:00", 13));
  // The gate camera has no motion service, so this entry must not turn up among its schedules.
  Serve(kNvrA, Event("uuid:gate", "uuid:gate", -1, "Friday", "01:00:00", "02:00:00", 14));
  // Not mappable or nobody's: dropped.
  Serve(kNvrA, Continuous("uuid:nobody", "Monday", "01:00:00", "02:00:00", 15));
  dvrschedule::ItemSpec twoDays = Continuous("uuid:gate", "Monday", "03:00:00", "04:00:00", 16);
  twoDays.days = 2;
  Serve(kNvrA, twoDays);
  dvrschedule::ItemSpec twoRanges = Continuous("uuid:gate", "Monday", "03:00:00", "04:00:00", 17);
  twoRanges.dateTimes = 2;
  Serve(kNvrA, twoRanges);
  dvrschedule::ItemSpec bare = Continuous("uuid:gate", "Monday", "03:00:00", "04:00:00", 18);
  bare.camera.clear();
  Serve(kNvrA, bare);
  Serve(kNvrB, Continuous("uuid:lobby", "Sunday", "05:00:00", "06:00:00", 3, kNvrB));
  Build();
  // Each recorder is asked once, in the order of the list.
  EXPECT_EQ(m_agent->m_queries, (QStringList{QLatin1String(kNvrA), QLatin1String(kNvrB)}));
  EXPECT_EQ(Working("uuid:gate"),
            QStringList{QStringLiteral("monFrame 0 00:00:00-23:59:59 [7@uuid:nvr-a//-1]")});
  EXPECT_EQ(Working("uuid:dock"),
            (QStringList{QStringLiteral("tuesFrame 0 08:00:00-09:00:00 [8@uuid:nvr-a//-1]"),
                         QStringLiteral("tuesFrame 0 08:00:00-09:00:00 [9@uuid:nvr-a//-1]"),
                         QStringLiteral("wedFrame 2 10:00:00-11:00:59 [10@uuid:nvr-a/uuid:alarm-1/-1 "
                                        "11@uuid:nvr-a/uuid:array/2]"),
                         QStringLiteral("wedFrame 2 10:00:00-11:30:59 [12@uuid:nvr-a/uuid:alarm-1/-1]")}));
  EXPECT_EQ(Working("uuid:zone"),
            QStringList{QStringLiteral("friFrame 1 01:00:00-02:00:00 [13@uuid:nvr-a//-1]")});
  EXPECT_EQ(Working("uuid:lobby"),
            QStringList{QStringLiteral("sunFrame 0 05:00:00-06:00:00 [3@uuid:nvr-b//-1]")});
  EXPECT_TRUE(Working("uuid:yard").isEmpty());
  EXPECT_EQ(Record("uuid:gate")->m_ScheduleList.first()->m_strEntryGroup,
            QStringLiteral("Continuous uuid:gate"));
  EXPECT_FALSE(Tab().IsDirty());
  EXPECT_FALSE(m_host->m_apply.isEnabled());

  // A motion-only load of one camera keeps its motion entries only, and asks its recorder alone.
  m_agent->m_items[QLatin1String(kNvrA)] = {};
  Serve(kNvrA, Continuous("uuid:zone", "Monday", "01:00:00", "02:00:00", 20));
  Serve(kNvrA, Event("uuid:zone", "uuid:alarm-1", -1, "Monday", "01:00:00", "02:00:00", 21));
  Serve(kNvrA, Event("uuid:zone", "uuid:zone", -1, "Tuesday", "01:00:00", "02:00:00", 22));
  m_agent->m_queries.clear();
  Tab().QueryCameraSchedule(QStringLiteral("uuid:zone"), true);
  EXPECT_EQ(m_agent->m_queries, QStringList{QStringLiteral("uuid:nvr-a:uuid:zone:motion")});
  // The query adds to what the tab holds: entry 13 from the first load is still there and 22 joins
  // it. The continuous entry 20 and the alarm entry 21 are left out as not being motion.
  EXPECT_EQ(Working("uuid:zone"),
            (QStringList{QStringLiteral("friFrame 1 01:00:00-02:00:00 [13@uuid:nvr-a//-1]"),
                         QStringLiteral("tuesFrame 1 01:00:00-02:00:00 [22@uuid:nvr-a//-1]")}));
  // An offline recorder is not asked.
  CDataStore::Instance()->FindOnlineDevice(QLatin1String(kNvrA))->SetState(OFFLINE);
  m_agent->m_queries.clear();
  Tab().QueryCameraSchedule(QStringLiteral("uuid:zone"), true);
  EXPECT_TRUE(m_agent->m_queries.isEmpty());
}

TEST_F(ScheduleRecorderTest, AFailedQueryEndsTheQueriesButTheLoadStillResetsThePage) {
  Installation();
  Serve(kNvrB, Continuous("uuid:lobby", "Sunday", "05:00:00", "06:00:00", 3, kNvrB));
  // Set before Build, so that the very first load fails. Alpha is asked first, which ends the
  // round before Beta's served entry is ever fetched.
  m_agent->m_throwFor = QLatin1String(kNvrA);
  Build();
  EXPECT_EQ(m_agent->m_queries, QStringList{QLatin1String(kNvrA)}) << "Beta is not asked after Alpha failed";
  EXPECT_TRUE(Working("uuid:lobby").isEmpty());
  EXPECT_EQ(Cameras()->currentText(), QStringLiteral("Dock"));
  Draw("uuid:dock", "monFrame", 0, T(1, 0), T(2, 0));
  // Alpha still fails here. The drawn schedule and the unsaved mark go all the same, because the
  // load clears the records before it asks.
  Tab().LoadSchedules(-1, -1);
  EXPECT_TRUE(Working("uuid:dock").isEmpty());
  EXPECT_FALSE(Tab().IsDirty());
  EXPECT_FALSE(m_host->m_apply.isEnabled());
}

TEST_F(ScheduleRecorderTest, ACameraBelongsToTheFirstRecorderByAddressThenByTheRecorderItNames) {
  Installation();
  // At Alpha's address but naming Beta: Alpha, which comes first.
  Camera(QStringLiteral("uuid:twin"), QStringLiteral("Twin"), kIpA, kNvrB);
  Camera(QStringLiteral("uuid:far"), QStringLiteral("Far"), "10.7.7.7", kNvrB);
  Build();
  // The address is tried before the recorder named, so this camera belongs to Alpha. The one at an
  // address of its own is found by name, and an unknown id gives an empty text.
  EXPECT_EQ(Tab().GetCameraNVRAssoc(QStringLiteral("uuid:twin")), QLatin1String(kNvrA));
  EXPECT_EQ(Tab().GetCameraNVRAssoc(QStringLiteral("uuid:far")), QLatin1String(kNvrB));
  EXPECT_EQ(Tab().GetCameraNVRAssoc(QStringLiteral("uuid:yard")), QLatin1String(kNvrA));
  EXPECT_TRUE(Tab().GetCameraNVRAssoc(QStringLiteral("uuid:nobody")).isEmpty());
}

TEST_F(ScheduleRecorderTest, LoadsKeepOrResetTheShownCameraAndAskBeforeDroppingEdits) {
  Installation();
  Serve(kNvrA, Continuous("uuid:gate", "Monday", "01:00:00", "02:00:00", 7));
  Build();
  ASSERT_EQ(Items(Cameras()),
            (QStringList{QStringLiteral("Dock"), QStringLiteral("Gate"), QStringLiteral("Yard")}));
  Cameras()->setCurrentIndex(2);
  Draw("uuid:gate", "tuesFrame", 0, T(3, 0), T(4, 0));
  // Asks for recorder 0 and camera 2, so Yard stays shown. Further down a recorder of -1 sends
  // both lists back to their first place, even though camera 2 is given again.
  Tab().LoadSchedules(0, 2);
  EXPECT_EQ(Cameras()->currentIndex(), 2);
  EXPECT_TRUE(g_asked.isEmpty()) << "a load itself never asks";
  EXPECT_EQ(Working("uuid:gate").size(), 1) << "the drawn schedule is gone";
  Tab().LoadSchedules(-1, 2);
  EXPECT_EQ(Recorders()->currentIndex(), 0);
  EXPECT_EQ(Cameras()->currentIndex(), 0);
  // The load button asks; No loads, Yes saves first, a failed save loads nothing.
  Draw("uuid:gate", "tuesFrame", 0, T(3, 0), T(4, 0));
  Tab().LoadScheduleButtonSlot();
  EXPECT_EQ(g_asked.size(), 1);
  // The preset answer is No, so the drawn schedule was dropped by the load and nothing was sent.
  EXPECT_EQ(Working("uuid:gate").size(), 1);
  EXPECT_TRUE(m_agent->m_calls.empty());
  g_boxAnswer = kBoxYes;
  Draw("uuid:gate", "tuesFrame", 0, T(3, 0), T(4, 0));
  // Refuses every action: the answer is now Yes, the save is tried once and fails, and the page
  // has to keep the edits instead of loading over them.
  m_agent->m_refuse = [](const dvrschedule::RecordingAgent::Call&) { return true; };
  Tab().LoadScheduleButtonSlot();
  EXPECT_EQ(Calls().size(), 1);
  EXPECT_EQ(Record("uuid:gate")->m_ScheduleList.size(), 2) << "a failed save loads nothing";
  EXPECT_TRUE(m_host->m_apply.isEnabled());
  m_agent->m_refuse = nullptr;
  Tab().LoadScheduleButtonSlot();
  // The second attempt is accepted. The load after it shows just the entry the case serves, since
  // the agent answers from m_items and not from what was added.
  EXPECT_EQ(Calls().size(), 2);
  EXPECT_EQ(Working("uuid:gate").size(), 1) << "the recorder's own again";
  // Going back to the backups: drawn ones go, deleted ones come back unmarked.
  CDVRScheduleType* stored = Record("uuid:gate")->m_ScheduleList.first();
  // Marked in the working list only. The backup copy has no such mark, and that is what going back
  // restores.
  stored->m_bDeleted = true;
  Draw("uuid:gate", "wedFrame", 0, T(3, 0), T(4, 0));
  Tab().CleanUpSelections();
  EXPECT_EQ(Working("uuid:gate"),
            QStringList{QStringLiteral("monFrame 0 01:00:00-02:00:00 [7@uuid:nvr-a//-1]")});
  EXPECT_FALSE(m_host->m_apply.isEnabled());
}

// The bias is in minutes and is added to local time to get UTC. Monday 22:00 with 120 becomes
// Tuesday 00:00, and Monday 00:30 with -60 becomes Sunday 23:30. The day sent is that of the start
// after the shift. Seconds are not kept: a start goes out at :00 and an end at :59, so its last
// minute is recorded in full.
TEST_F(ScheduleRecorderTest, TimesGoToTheRecorderInUtcByTheBiasWithTheStartsDayOffset) {
  Installation();
  Build();
  struct Case {
    int bias;
    const char* day;
    QTime start;
    QTime end;
    const char* sent;
  } const kCases[] = {
      {0, "friFrame", T(10, 15, 30), T(11, 45, 10), "Friday 10:15:00-11:45:59"},
      {120, "monFrame", T(22, 0), T(23, 59, 59), "Tuesday 00:00:00-01:59:59"},
      {-60, "monFrame", T(0, 30), T(2, 0), "Sunday 23:30:00-01:00:59"},
      // The end's own day is not worked out: it may come out before the start.
      {60, "sunFrame", T(22, 30), T(23, 30), "Sunday 23:30:00-00:30:59"},
      {-330, "monFrame", T(5, 29), T(6, 0), "Sunday 23:59:00-00:30:59"},
      {-330, "monFrame", T(5, 30), T(6, 0), "Monday 00:00:00-00:30:59"},
      {1, "sunFrame", T(23, 58), T(23, 59), "Sunday 23:59:00-00:00:59"},
      {1, "sunFrame", T(23, 59), T(23, 59), "Monday 00:00:00-00:00:59"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sent);
    // Set for each row before the times are written, since the conversion reads it from the store.
    CDataStore::Instance()->SetBias(c.bias);
    CDVRScheduleType s;
    s.m_strDay = QLatin1String(c.day);
    s.m_StartTime = c.start;
    s.m_EndTime = c.end;
    Zentorr<DynamicRef<MultiLock>>* made = nullptr;
    ZentorrLoader::LoadClass(90, &made, 1);
    CZtAutoRef<ScheduleEntry> entry(static_cast<ScheduleEntry*>(made), 0);
    ASSERT_EQ(entry.IsEmpty(), 0);
    Tab().SetScheduleTime(&s, entry.Raw());
    // The text has room for a group, outputs and events as well; all of them empty shows that
    // setting the time touches nothing else.
    EXPECT_EQ(dvrschedule::Describe(entry.Raw()), QStringLiteral("|%1 dates[|]").arg(QLatin1String(c.sent)));
  }
}

// What the page sends, read back by the agent's own reading and loaded again: the recorder keeps
// minutes, so an end comes back at its minute, and one in the day's last minute at the day's end.
TEST_F(ScheduleRecorderTest, DrawnTimesComeBackFromTheRecorderThroughTheAgent) {
  Installation();
  Build();
  struct Case {
    int bias;
    const char* day;
    QTime start;
    QTime end;
    const char* loaded;
  } const kCases[] = {
      {0, "monFrame", T(22, 0), T(23, 59, 59), "monFrame 0 22:00:00-23:59:59 [7@uuid:nvr-a//-1]"},
      {0, "monFrame", T(8, 0), T(17, 0), "monFrame 0 08:00:00-17:00:00 [7@uuid:nvr-a//-1]"},
      // Snapped to the last minute, or typed just short of the end: the recorder records to the end.
      {0, "monFrame", T(22, 0), T(23, 59), "monFrame 0 22:00:00-23:59:59 [7@uuid:nvr-a//-1]"},
      {0, "monFrame", T(22, 0), T(23, 58, 30), "monFrame 0 22:00:00-23:58:00 [7@uuid:nvr-a//-1]"},
      // The day's end on the next UTC day, on the same one, and half an hour off the hour.
      {120, "monFrame", T(22, 0), T(23, 59, 59), "monFrame 0 22:00:00-23:59:59 [7@uuid:nvr-a//-1]"},
      {300, "friFrame", T(20, 0), T(23, 59, 59), "friFrame 0 20:00:00-23:59:59 [7@uuid:nvr-a//-1]"},
      {-330, "sunFrame", T(8, 0), T(17, 0), "sunFrame 0 08:00:00-17:00:00 [7@uuid:nvr-a//-1]"},
      {-330, "sunFrame", T(3, 0), T(23, 59, 59), "sunFrame 0 03:00:00-23:59:59 [7@uuid:nvr-a//-1]"},
      // The whole day comes back without times, and as the whole day.
      {-330, "sunFrame", T(0, 0), T(23, 59, 59), "sunFrame 0 00:00:00-23:59:59 [7@uuid:nvr-a//-1]"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.loaded);
    CDataStore::Instance()->SetBias(c.bias);
    CDVRScheduleType s;
    s.m_strDay = QLatin1String(c.day);
    s.m_StartTime = c.start;
    s.m_EndTime = c.end;
    Zentorr<DynamicRef<MultiLock>>* made = nullptr;
    ZentorrLoader::LoadClass(90, &made, 1);
    CZtAutoRef<ScheduleEntry> entry(static_cast<ScheduleEntry*>(made), 0);
    ASSERT_EQ(entry.IsEmpty(), 0);
    Tab().SetScheduleTime(&s, entry.Raw());
    entry->SetEntryNumber(7);
    ScheduleEntry* sent = entry.Raw();
    dvrschedule::RecordingAgent* agent = m_agent.get();
    // The item is built from the entry just written, with the agent doing the reading, so writing
    // and reading are tested against each other. The captured pointer is valid only within this
    // turn of the loop, and the load below happens inside it.
    m_agent->m_items[QLatin1String(kNvrA)] = {[sent, agent]() -> CScheduleItem* {
      auto* item = new CScheduleItem(QStringLiteral("Continuous uuid:dock"), QStringLiteral("0"));
      CScheduleEntry* dt = agent->GetDateTimeInfo(QLatin1String(kNvrA), sent);
      // Without times there is nothing to add, and the item then stands for the whole day.
      if (dt != nullptr) item->AddDateTimeEntry(dt);
      auto* camera = new CCameraEntry();
      camera->SetUID(QStringLiteral("uuid:dock"));
      item->AddCameraEntry(camera);
      return item;
    }};
    Tab().LoadSchedules(-1, -1);
    EXPECT_EQ(Working("uuid:dock"), QStringList{QLatin1String(c.loaded)});
  }
  // The stored function points at an entry that went with the last turn of the loop, so it must
  // not be called by any later query.
  m_agent->m_items.clear();
}

TEST_F(ScheduleRecorderTest, ASaveDeletesFirstThenMergesThenSendsNewAndChangedSchedulesLastToFirst) {
  Installation();
  Serve(kNvrA, Continuous("uuid:dock", "Monday", "01:00:00", "02:00:00", 7));
  Serve(kNvrA, Continuous("uuid:dock", "Monday", "03:00:00", "04:00:00", 8));
  Serve(kNvrA, Continuous("uuid:dock", "Tuesday", "05:00:00", "06:00:00", 9));
  Serve(kNvrA, Continuous("uuid:dock", "Wednesday", "05:00:00", "06:00:00", 10));
  auto* dock = static_cast<COnlineCameraDeviceObj*>(
      CDataStore::Instance()->FindOnlineDevice(QStringLiteral("uuid:dock")));
  Build();
  COnlineCameraDeviceObj::MotionAttributes times;
  times.preAlarmSeconds = 5;
  times.postAlarmSeconds = 30;
  CDataStore::Instance()->FindOnlineDevice(QStringLiteral("uuid:dock"));
  // A reference to the live list, so the changes below are edits made in the page. The places
  // follow the served order, entries 7 to 10.
  QList<CDVRScheduleType*>& list = Record("uuid:dock")->m_ScheduleList;
  ASSERT_EQ(list.size(), 4);
  list.at(1)->m_strEntryGroup = QStringLiteral("renamed");  // groups are not compared
  // Entry 9 is changed and 10 deleted, while 7 and 8 stay equal to their backups. Those two must
  // not be sent at all, not even 8 with its other group.
  list.at(2)->m_EndTime = T(7, 0);
  list.at(3)->m_bDeleted = true;
  Draw("uuid:dock", "thursFrame", 0, T(8, 0), T(9, 0));
  // Overlaps the one above it. The merge comes before the sending, so a single schedule from 08:00
  // to 10:00 goes out.
  Draw("uuid:dock", "thursFrame", 0, T(8, 30), T(10, 0));
  ASSERT_NE(dock, nullptr);
  dock->SetMotionAttributes(times);
  ASSERT_TRUE(Apply());
  // Deletions come first. The rest is sent from the end of the list, Thursday before Tuesday. A
  // new entry goes out as number 0 and the agent's answer, 100, becomes its number; the changed
  // one keeps 9.
  EXPECT_EQ(Calls(),
            (QStringList{
                QStringLiteral("d uuid:nvr-a #10"),
                QStringLiteral("a uuid:nvr-a #0 Continuous uuid:dock|Thursday 08:00:00-10:00:59 dates[|] "
                               "out[uuid:dock/* pre5 dur30 prio2]"),
                QStringLiteral("m uuid:nvr-a #9 Continuous uuid:dock|Tuesday 05:00:00-07:00:59 dates[|] "
                               "out[uuid:dock/* pre5 dur30 prio2]"),
            }));
  EXPECT_EQ(Working("uuid:dock"),
            (QStringList{QStringLiteral("monFrame 0 01:00:00-02:00:00 [7@uuid:nvr-a//-1]"),
                         QStringLiteral("monFrame 0 03:00:00-04:00:00 [8@uuid:nvr-a//-1]"),
                         QStringLiteral("tuesFrame 0 05:00:00-07:00:00 [9@uuid:nvr-a//-1]"),
                         QStringLiteral("thursFrame 0 08:00:00-10:00:00 [100@uuid:nvr-a//-1]")}));
  EXPECT_FALSE(Tab().IsDirty());
  EXPECT_FALSE(m_host->m_apply.isEnabled());
  // Nothing pending: nothing goes.
  m_agent->m_calls.clear();
  EXPECT_TRUE(Apply());
  EXPECT_TRUE(m_agent->m_calls.empty());
}

TEST_F(ScheduleRecorderTest, AMotionEntryCarriesTheCamerasMotionEventAndTheHigherPriority) {
  Recorder(kNvrA, QStringLiteral("Alpha"), kIpA);
  MotionCamera("uuid:zone", "Zone");
  COnlineCameraDeviceObj* bare = MotionCamera("uuid:bare", "Bare");
  // The service is there but its id is empty. The entry sent must still name one, and the id
  // ending in -2 is expected for this camera while Zone keeps its own.
  bare->SetServices({{QStringLiteral("urn:schemas-varno-com:service:MotionDetection:1"), QString()}});
  Build();
  Draw("uuid:zone", "friFrame", 1, T(1, 0), T(2, 0));
  Draw("uuid:bare", "friFrame", 1, T(1, 0), T(2, 0));
  ASSERT_TRUE(Tab().SaveSchedule(0));
  const QString event =
      QStringLiteral(" ev[%1 urn:schemas-varno-com:service:MotionDetection:1 alarmState=1]");
  // Bare sorts before Zone and is sent first. A motion entry goes out with priority 3, where the
  // continuous ones of the other cases have 2.
  EXPECT_EQ(Calls(), (QStringList{
                         QStringLiteral("a uuid:nvr-a #0 Motion uuid:bare|Friday 01:00:00-02:00:59 dates[|] "
                                        "out[uuid:bare/* pre0 dur0 prio3]") +
                             event.arg(QStringLiteral("uuid:bare/urn:varno-com:serviceId:MotionDetection-2")),
                         QStringLiteral("a uuid:nvr-a #0 Motion uuid:zone|Friday 01:00:00-02:00:59 dates[|] "
                                        "out[uuid:zone/* pre0 dur0 prio3]") +
                             event.arg(QStringLiteral("uuid:zone/urn:varno-com:serviceId:MotionDetection-7")),
                     }));
}

TEST_F(ScheduleRecorderTest, ARefusedRecorderActionStopsTheSaveWithWhatWasDoneKept) {
  Installation();
  TimedAlarm("uuid:alarm-1", {QStringLiteral("uuid:dock")}, 0, 0);
  // The three have one day and time but different alarm indexes, so loading joins them into a
  // single schedule with three entries.
  for (unsigned int n : {20U, 21U, 22U})
    Serve(kNvrA,
          Event("uuid:dock", "uuid:alarm-1", static_cast<int>(n), "Monday", "10:00:00", "11:00:00", n));
  Build();
  // The second of three deletions is refused: the third is gone, the first two stay.
  ASSERT_EQ(Working("uuid:dock").size(), 1);
  CDVRScheduleType* alarm = Record("uuid:dock")->m_ScheduleList.first();
  alarm->m_bDeleted = true;
  Draw("uuid:dock", "tuesFrame", 0, T(1, 0), T(2, 0));
  m_agent->m_refuse = [](const dvrschedule::RecordingAgent::Call& c) {
    return c.action == 'd' && c.number == 21;
  };
  EXPECT_FALSE(Apply());
  // Both removal passes try it, before and after the merge.
  EXPECT_EQ(Calls(), (QStringList{QStringLiteral("d uuid:nvr-a #22"), QStringLiteral("d uuid:nvr-a #21"),
                                  QStringLiteral("d uuid:nvr-a #21")}));
  EXPECT_EQ(Record("uuid:dock")->m_ScheduleList.size(), 2);
  const QString kept = QStringLiteral(
      "monFrame 2 10:00:00-11:00:00%1 [20@uuid:nvr-a/uuid:alarm-1/20 "
      "21@uuid:nvr-a/uuid:alarm-1/21]");
  // Both lists have lost entry 22, which really is gone from the recorder. The deleted mark stays
  // on the working copy alone, so a later save can take up the work where this one stopped.
  EXPECT_EQ(Lines(Record("uuid:dock")->m_ScheduleList).first(), kept.arg(QStringLiteral(" deleted")));
  EXPECT_EQ(Lines(Record("uuid:dock")->m_BackupScheduleList).first(), kept.arg(QString()));
  EXPECT_TRUE(Tab().IsDirty());
  EXPECT_TRUE(m_host->m_apply.isEnabled());
  // Again: the rest goes, then the new schedule; its add refused, the save stops there.
  m_agent->m_calls.clear();
  // Deletions pass now, so entries 21 and 20 go. Then the last schedule drawn, Wednesday's, is
  // sent first and refused, and Tuesday's is not tried.
  m_agent->m_refuse = [](const dvrschedule::RecordingAgent::Call& c) { return c.action == 'a'; };
  Draw("uuid:dock", "wedFrame", 0, T(1, 0), T(2, 0));
  EXPECT_FALSE(Apply());
  EXPECT_EQ(Calls().size(), 3) << "two deletions, then the last schedule's add, refused";
  EXPECT_TRUE(Calls().at(2).startsWith(QStringLiteral("a uuid:nvr-a #0 Continuous uuid:dock|Wednesday")));
  EXPECT_EQ(Record("uuid:dock")->m_ScheduleList.size(), 2) << "the deleted one is gone, both new ones stay";
  EXPECT_TRUE(m_host->m_apply.isEnabled());
  // A new schedule of a camera no recorder records any longer: nowhere to send it.
  m_agent->m_calls.clear();
  m_agent->m_refuse = nullptr;
  // Moves the camera to an address of no recorder, and it names none either. The save cannot find
  // a target and fails before any call.
  recordertabs::AsCamera(CDataStore::Instance()->FindOnlineDevice(QStringLiteral("uuid:dock")))
      ->SetIPAddress(QStringLiteral("10.8.8.8"));
  EXPECT_FALSE(Apply());
  EXPECT_TRUE(m_agent->m_calls.empty());
}

TEST_F(ScheduleRecorderTest, RemovingASchedulesThatNeverReachedTheRecorderIsASuccess) {
  Installation();
  Serve(kNvrA, Continuous("uuid:dock", "Thursday", "08:00:00", "10:00:00", 7));
  Build();
  // Absorbed by the merge into an unchanged schedule, a drawn one leaves nothing to send.
  Draw("uuid:dock", "thursFrame", 0, T(9, 0), T(10, 0));
  // Drawn and deleted before any save.
  Draw("uuid:dock", "friFrame", 0, T(9, 0), T(10, 0))->m_bDeleted = true;
  EXPECT_TRUE(Apply());
  EXPECT_TRUE(m_agent->m_calls.empty());
  EXPECT_EQ(Working("uuid:dock"),
            QStringList{QStringLiteral("thursFrame 0 08:00:00-10:00:00 [7@uuid:nvr-a//-1]")});
  EXPECT_FALSE(m_host->m_apply.isEnabled());
}

TEST_F(ScheduleRecorderTest, AMultiCameraSaveShowsItsStepsAndRefusesASecondApplyMeanwhile) {
  Installation();
  Build();
  for (const char* uid : {"uuid:dock", "uuid:gate", "uuid:yard"}) Draw(uid, "monFrame", 0, T(1, 0), T(2, 0));
  bool reentrant = true;
  int shownAt = -1;
  // Runs once the event loop turns, which during this save happens when the progress dialog is
  // shown. It notes how many recorder calls were made by then and tries a second save from inside
  // the first.
  const Soon soon1([&] {
    shownAt = static_cast<int>(m_agent->m_calls.size());
    reentrant = Tab().SaveScheduleProperties(-1);
  });
  // The dialog is built by the first save of several cameras; its steps are watched from then on.
  QList<int> steps;
  QMetaObject::Connection watch;
  // Connected from within the save, because the bar does not exist before it. The first value, 1,
  // was set earlier and is therefore missing from the steps.
  const Soon soon2([&] {
    if (Tab().ProgressBar() != nullptr)
      watch = QObject::connect(Tab().ProgressBar(), &QProgressBar::valueChanged, [&](int v) { steps << v; });
  });
  ASSERT_TRUE(Apply());
  ASSERT_NE(Tab().ProgressBar(), nullptr);
  EXPECT_FALSE(reentrant) << "an Apply while the progress shows";
  EXPECT_EQ(shownAt, 0) << "the dialog shows before the first recorder call";
  EXPECT_EQ(Calls().size(), 3);
  EXPECT_TRUE(Tab().ProgressDialog()->isHidden());
  // Steps i + 2 of three: the last, 4, lies past the bar's end, which it leaves full.
  EXPECT_EQ(steps, (QList<int>{2, 3}));
  EXPECT_EQ(Tab().ProgressBar()->value(), 3);
  EXPECT_EQ(Tab().ProgressBar()->maximum(), 3);
  QObject::disconnect(watch);
  // An index past the recorders saves the shown one; one camera shows no progress.
  Recorders()->setCurrentIndex(1);
  Tab().DVRChangedSlot();
  Draw("uuid:lobby", "monFrame", 0, T(1, 0), T(2, 0));
  // A value the save itself would not leave behind. Finding it unchanged afterwards shows that a
  // save of one camera does not touch the bar.
  Tab().ProgressBar()->setValue(0);
  m_agent->m_calls.clear();
  ASSERT_TRUE(Tab().SaveScheduleProperties(5));
  EXPECT_EQ(Calls().size(), 1);
  EXPECT_TRUE(Calls().first().startsWith(QStringLiteral("a uuid:nvr-b #0 Continuous uuid:lobby|")));
  EXPECT_EQ(Tab().ProgressBar()->value(), 0);
  Draw("uuid:lobby", "tuesFrame", 0, T(1, 0), T(2, 0));
  m_agent->m_calls.clear();
  // Two recorders have the indexes 0 and 1, so 2 is the first index past the end. It must act like
  // the 5 above and save the recorder shown.
  ASSERT_TRUE(Tab().SaveScheduleProperties(2));
  EXPECT_TRUE(Calls().first().startsWith(QStringLiteral("a uuid:nvr-b #0 Continuous uuid:lobby|Tuesday")));
}

TEST_F(ScheduleRecorderTest, ShowingAnotherRecorderAsksAndNoPutsTheRecordersOwnBack) {
  Installation();
  Serve(kNvrA, Continuous("uuid:dock", "Monday", "01:00:00", "02:00:00", 7));
  Build();
  Draw("uuid:dock", "tuesFrame", 0, T(3, 0), T(4, 0));
  // The list already names Beta when the slot runs, yet the unsaved edits belong to Alpha. The
  // page has to remember which recorder was shown until now to ask about, save or restore the
  // right one.
  Recorders()->setCurrentIndex(1);
  Tab().DVRChangedSlot();
  EXPECT_EQ(g_asked.size(), 1);
  EXPECT_EQ(Working("uuid:dock"),
            QStringList{QStringLiteral("monFrame 0 01:00:00-02:00:00 [7@uuid:nvr-a//-1]")});
  EXPECT_TRUE(m_agent->m_calls.empty());
  // Yes saves the recorder shown until now.
  Recorders()->setCurrentIndex(0);
  Tab().DVRChangedSlot();
  Draw("uuid:dock", "tuesFrame", 0, T(3, 0), T(4, 0));
  g_boxAnswer = kBoxYes;
  Recorders()->setCurrentIndex(1);
  Tab().DVRChangedSlot();
  EXPECT_EQ(Calls().size(), 1);
  // The call goes to recorder A although the list stands on B, and only then does the page show
  // Beta's camera.
  EXPECT_TRUE(Calls().first().startsWith(QStringLiteral("a uuid:nvr-a #0 Continuous uuid:dock|Tuesday")));
  EXPECT_EQ(Cameras()->currentText(), QStringLiteral("Lobby"));
}

TEST_F(ScheduleRecorderTest, AnAlarmScheduleIsOneEntryPerAlarmSourceReusingTheBackupsEntriesOnce) {
  Installation();
  // Times of its own, 3 and 9 seconds, while the second source has 0 and 0. The pre and dur values
  // in the calls show which source an entry was made for.
  TimedAlarm("uuid:alarm-1", {QStringLiteral("uuid:dock")}, 3, 9);
  COnlineDeviceObj* second = TimedAlarm("uuid:alarm-2", {QStringLiteral("uuid:dock")}, 0, 0);
  Build();
  CDVRScheduleType* alarm = Draw("uuid:dock", "monFrame", 2, T(10, 0), T(11, 0));
  ASSERT_TRUE(Apply());
  const QString input = QStringLiteral(
      " ev[uuid:%1/urn:varno-com:serviceId:AlarmControl-1 urn:schemas-varno-com:service:AlarmControl:1 "
      "alarmState=1]");
  const QString head =
      QStringLiteral("uuid:nvr-a #%1 Alarm uuid:dock|Monday %2 dates[|] out[uuid:dock/* pre%3 dur%4 prio3]");
  // One add for each source. Unlike the continuous ones these go out with the number 4294967295,
  // which is -1 held in 32 unsigned bits. The agent's numbers 100 and 101 are then kept with the
  // source they belong to.
  EXPECT_EQ(
      Calls(),
      (QStringList{
          QStringLiteral("a ") +
              head.arg(QStringLiteral("4294967295"), QStringLiteral("10:00:00-11:00:59")).arg(3).arg(9) +
              input.arg(QStringLiteral("alarm-1")),
          QStringLiteral("a ") +
              head.arg(QStringLiteral("4294967295"), QStringLiteral("10:00:00-11:00:59")).arg(0).arg(0) +
              input.arg(QStringLiteral("alarm-2")),
      }));
  EXPECT_EQ(Working("uuid:dock"),
            QStringList{QStringLiteral("monFrame 2 10:00:00-11:00:00 [100@uuid:nvr-a/uuid:alarm-1/-1 "
                                       "101@uuid:nvr-a/uuid:alarm-2/-1]")});
  // Changed, with an alarm array's input 3 as a third source: the two entries are changed, one each,
  // and the array's input is added.
  AlarmArray(QStringLiteral("uuid:array"), 3, QStringLiteral("uuid:dock"))
      ->AddService(QStringLiteral("urn:schemas-varno-com:service:AlarmArrayConfiguration:1"),
                   QStringLiteral("urn:varno-com:serviceId:AlarmArrayConfiguration-1"));
  alarm->m_EndTime = T(12, 0);
  Tab().ScheduleChangedSlot();
  m_agent->m_calls.clear();
  ASSERT_TRUE(Apply());
  const QStringList calls = Calls();
  // Three sources against two stored entries: 100 and 101 are changed, each used once, and the
  // third source needs a new entry. Using an entry twice would leave the recorder with one source
  // overwritten.
  ASSERT_EQ(calls.size(), 3);
  EXPECT_TRUE(calls.at(0).startsWith(
      QStringLiteral("m ") +
      head.arg(QStringLiteral("100"), QStringLiteral("10:00:00-12:00:59")).arg(3).arg(9)));
  EXPECT_TRUE(calls.at(1).startsWith(
      QStringLiteral("m ") +
      head.arg(QStringLiteral("101"), QStringLiteral("10:00:00-12:00:59")).arg(0).arg(0)));
  EXPECT_EQ(
      calls.at(2),
      QStringLiteral("a ") +
          head.arg(QStringLiteral("4294967295"), QStringLiteral("10:00:00-12:00:59")).arg(0).arg(0) +
          QStringLiteral(
              " ev[uuid:array/urn:varno-com:serviceId:AlarmArrayConfiguration-1 "
              "urn:schemas-varno-com:service:AlarmArrayConfiguration:1 alarmStates0{off3 len1 s1 c1}]"));
  EXPECT_EQ(Working("uuid:dock"),
            QStringList{QStringLiteral("monFrame 2 10:00:00-12:00:00 [100@uuid:nvr-a/uuid:alarm-1/-1 "
                                       "101@uuid:nvr-a/uuid:alarm-2/-1 102@uuid:nvr-a/uuid:array/3]")});
  // A refused change stops the pass with the sources before it kept.
  second->SetCameraList({});
  alarm->m_EndTime = T(13, 0);
  Tab().ScheduleChangedSlot();
  m_agent->m_calls.clear();
  m_agent->m_refuse = [](const dvrschedule::RecordingAgent::Call& c) { return c.number == 101; };
  EXPECT_FALSE(Apply());
  EXPECT_EQ(Calls().size(), 2);
  EXPECT_EQ(Working("uuid:dock"),
            QStringList{QStringLiteral("monFrame 2 10:00:00-13:00:00 [100@uuid:nvr-a/uuid:alarm-1/-1]")});
  // A camera without alarm sources sends nothing; its schedule stays without entries.
  m_agent->m_calls.clear();
  m_agent->m_refuse = nullptr;
  Draw("uuid:gate", "monFrame", 2, T(10, 0), T(11, 0));
  ASSERT_TRUE(Tab().SaveSchedule(0));
  // The gate camera has no alarm source, so there is nothing to make an entry from. That is no
  // failure: the save succeeds and the schedule stays listed with no entries.
  EXPECT_FALSE(Calls().join(QLatin1Char('\n')).contains(QStringLiteral("uuid:gate")));
  EXPECT_EQ(Working("uuid:gate"), QStringList{QStringLiteral("monFrame 2 10:00:00-11:00:00 []")});
}

// Entries of sources the camera no longer has are taken off the recorder, the last ones first
// reused by the sources left; without sources every entry goes.
TEST_F(ScheduleRecorderTest, AnAlarmSchedulesEntriesBeyondThePresentSourcesAreDeleted) {
  Installation();
  COnlineDeviceObj* first = TimedAlarm("uuid:alarm-1", {QStringLiteral("uuid:dock")}, 0, 0);
  COnlineDeviceObj* second = TimedAlarm("uuid:alarm-2", {QStringLiteral("uuid:dock")}, 0, 0);
  Build();
  CDVRScheduleType* alarm = Draw("uuid:dock", "monFrame", 2, T(10, 0), T(11, 0));
  ASSERT_TRUE(Apply());
  auto actions = [this] {
    QStringList out;
    // Keeps the first three words of a call, such as "m uuid:nvr-a #100"; the entry's text is
    // checked in the case above.
    for (const QString& call : Calls()) out << call.section(QLatin1Char(' '), 0, 2);
    return out;
  };
  // One source is left for two entries. The first entry is changed for it and the second is taken
  // off the recorder, or it would go on recording for an alarm no longer tied to the camera.
  second->SetCameraList({});
  alarm->m_EndTime = T(12, 0);
  Tab().ScheduleChangedSlot();
  m_agent->m_calls.clear();
  ASSERT_TRUE(Apply());
  EXPECT_EQ(actions(),
            (QStringList{QStringLiteral("m uuid:nvr-a #100"), QStringLiteral("d uuid:nvr-a #101")}));
  EXPECT_EQ(Working("uuid:dock"),
            QStringList{QStringLiteral("monFrame 2 10:00:00-12:00:00 [100@uuid:nvr-a/uuid:alarm-1/-1]")});
  // Nothing left over: nothing deleted.
  alarm->m_EndTime = T(12, 30);
  Tab().ScheduleChangedSlot();
  m_agent->m_calls.clear();
  ASSERT_TRUE(Apply());
  EXPECT_EQ(actions(), QStringList{QStringLiteral("m uuid:nvr-a #100")});
  // The last source gone; a refused deletion fails the save.
  first->SetCameraList({});
  alarm->m_EndTime = T(13, 0);
  Tab().ScheduleChangedSlot();
  m_agent->m_calls.clear();
  m_agent->m_refuse = [](const dvrschedule::RecordingAgent::Call& c) { return c.action == 'd'; };
  EXPECT_FALSE(Apply());
  EXPECT_EQ(actions(), QStringList{QStringLiteral("d uuid:nvr-a #100")});
}

// An error box during a save runs posted events. A device notice among them waits until the save's
// walk over the records ends: the walk holds the camera's record, which the camera's removal deletes.
TEST_F(ScheduleRecorderTest, DeviceNoticesDuringASaveWaitUntilItsWalkEnds) {
  Installation();
  Build();
  Draw("uuid:dock", "monFrame", 0, T(10, 0), T(11, 0));
  COnlineDeviceObj* dock = CDataStore::Instance()->FindOnlineDevice(QStringLiteral("uuid:dock"));
  ASSERT_NE(dock, nullptr);
  bool removed = false;
  bool recordKept = false;
  // Used as a hook and not to refuse anything: it runs in the middle of the save, at the recorder
  // call, switches the camera off and then lets events run. `removed` limits this to the first
  // call.
  m_agent->m_refuse = [&](const dvrschedule::RecordingAgent::Call&) {
    if (!removed) {
      removed = true;
      CDataStore::Instance()->SetDeviceState(dock, OFFLINE);
      // The error box's own loop, for as long as the removal would take to arrive.
      recordKept = !GuiTestHost::WaitFor([this] { return Record("uuid:dock") == nullptr; }, 3);
    }
    return false;
  };
  EXPECT_TRUE(Apply());
  ASSERT_TRUE(removed);
  EXPECT_TRUE(recordKept) << "the removal was handled during the walk";
  // After the save the held notice has to be carried out, so the record must disappear now. Losing
  // the notice would be as wrong as handling it too early.
  ASSERT_TRUE(GuiTestHost::WaitFor([this] { return Record("uuid:dock") == nullptr; }, 30))
      << "the held removal was never handled";
}

TEST_F(ScheduleRecorderTest, AnAlarmSourcesCamerasComeFromItsKindsOwnList) {
  Installation();
  TimedAlarm("uuid:alarm-1", {QStringLiteral("uuid:dock"), QStringLiteral("uuid:gate")}, 0, 0);
  AlarmArray(QStringLiteral("uuid:array"), 3, QStringLiteral("uuid:dock"));
  Build();
  struct Case {
    const char* source;
    int index;
    QStringList cameras;
  } const kCases[] = {
      {"uuid:alarm-1", -1, {QStringLiteral("uuid:dock"), QStringLiteral("uuid:gate")}},
      {"uuid:array", 3, {QStringLiteral("uuid:dock")}},
      {"uuid:array", 2, {}},
      {"uuid:array", 4, {}},
      {"uuid:array", -1, {}},
      {"uuid:dock", 0, {}},
      {"uuid:nobody", 0, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.source) + " " + std::to_string(c.index));
    EXPECT_EQ(Tab().GetCameraAssociationList(QLatin1String(c.source), c.index), c.cameras);
  }
}

TEST_F(ScheduleRecorderTest, AnAlarmSourcesOwnTimesReplaceTheCamerasOnlyWhereTheSourceHasThem) {
  Installation();
  Build();
  // Holds its times itself, so the index passed with it, 5, makes no difference.
  COnlineDeviceObj* alarm = TimedAlarm("uuid:alarm-1", {}, 4, 8);
  COnlineDeviceObj* array = AlarmArray(QStringLiteral("uuid:array"), 3, QStringLiteral("uuid:dock"));
  QList<std::shared_ptr<COnlineDeviceObj>> inputs = array->GetAlarmObjects();
  COnlineDeviceObj::AlarmInputConfig times;
  times.preAlarmSeconds = 6;
  times.postAlarmSeconds = 12;
  inputs.at(3)->SetAlarmInputConfig(times);
  std::unique_ptr<COnlineVAADeviceObj> virtualArray(
      COnlineVAADeviceObj::CreateVAADevice(QStringLiteral("uuid:vaa"), {}, {}, {}));
  // A virtual array keeps its times as two lists of texts, one for each side. They have different
  // lengths here and one text is empty, to try each way in which a value can be missing.
  virtualArray->SetPreAlarmList({QStringLiteral("7"), QString(), QStringLiteral("2")});
  virtualArray->SetPostAlarmList({QStringLiteral("14"), QStringLiteral("5")});
  std::unique_ptr<COnlineVAADeviceObj> shortPre(
      COnlineVAADeviceObj::CreateVAADevice(QStringLiteral("uuid:vaa-2"), {}, {}, {}));
  shortPre->SetPreAlarmList({QStringLiteral("-3")});
  shortPre->SetPostAlarmList({QStringLiteral("4"), QStringLiteral("9")});
  std::unique_ptr<COnlineDeviceObj> other(
      COnlineDeviceObj::CreateBaseDevice(QStringLiteral("uuid:x"), {}, {}, {}));
  struct Case {
    COnlineDeviceObj* source;
    int index;
    const char* times;
  } const kCases[] = {
      {alarm, 5, "pre4 dur8"},
      {array, 3, "pre6 dur12"},
      {array, 4, "pre1 dur2"},
      {array, -1, "pre1 dur2"},
      {virtualArray.get(), 0, "pre7 dur14"},
      {virtualArray.get(), 1, "pre1 dur5"},  // an empty text keeps the camera's value
      {virtualArray.get(), 2, "pre1 dur2"},  // past the post-alarm list
      {shortPre.get(), 0, "pre0 dur4"},      // no negative time
      {shortPre.get(), 1, "pre1 dur2"},      // past the pre-alarm list
      {other.get(), 0, "pre1 dur2"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.times + std::string(" at ") + std::to_string(c.index));
    Zentorr<DynamicRef<MultiLock>>* made = nullptr;
    ZentorrLoader::LoadClass(90, &made, 1);
    CZtAutoRef<ScheduleEntry> entry(static_cast<ScheduleEntry*>(made), 0);
    ASSERT_EQ(entry.IsEmpty(), 0);
    // The times are written into an entry's output, and this entry has none yet. The call must
    // leave it as it is and must not create one.
    CDVRScheduleTab::SavePreAlarmInformation(c.source, c.index, entry.Raw());
    EXPECT_EQ(dvrschedule::Describe(entry.Raw()), QStringLiteral("| - dates[|]"))
        << "no output: nothing to write";
    COnlineCameraDeviceObj::MotionAttributes camera;
    camera.preAlarmSeconds = 1;
    camera.postAlarmSeconds = 2;
    recordertabs::AsCamera(CDataStore::Instance()->FindOnlineDevice(QStringLiteral("uuid:dock")))
        ->SetMotionAttributes(camera);
    // Creates the output with the camera's own times, which the second call then overwrites where
    // the source has values. The order matters: the other way round the camera's times would win.
    Tab().SetScheduleVideoOutput(QStringLiteral("uuid:dock"), entry.Raw());
    CDVRScheduleTab::SavePreAlarmInformation(c.source, c.index, entry.Raw());
    EXPECT_EQ(dvrschedule::Describe(entry.Raw()),
              QStringLiteral("| - dates[|] out[uuid:dock/* %1 prio2]").arg(QLatin1String(c.times)));
  }
  // Nor from the camera's own attributes.
  COnlineCameraDeviceObj::MotionAttributes negative;
  negative.preAlarmSeconds = -5;
  negative.postAlarmSeconds = -1;
  recordertabs::AsCamera(CDataStore::Instance()->FindOnlineDevice(QStringLiteral("uuid:dock")))
      ->SetMotionAttributes(negative);
  Zentorr<DynamicRef<MultiLock>>* made = nullptr;
  ZentorrLoader::LoadClass(90, &made, 1);
  CZtAutoRef<ScheduleEntry> entry(static_cast<ScheduleEntry*>(made), 0);
  ASSERT_EQ(entry.IsEmpty(), 0);
  Tab().SetScheduleVideoOutput(QStringLiteral("uuid:dock"), entry.Raw());
  EXPECT_EQ(dvrschedule::Describe(entry.Raw()),
            QStringLiteral("| - dates[|] out[uuid:dock/* pre0 dur0 prio2]"));
}

TEST_F(ScheduleRecorderTest, AssociationChangesReachTheRecorderAtOnceForCamerasInOneListOnly) {
  Installation();
  TimedAlarm("uuid:alarm-1", {QStringLiteral("uuid:dock")}, 0, 0);
  TimedAlarm("uuid:alarm-2", {QStringLiteral("uuid:gate")}, 0, 0)
      ->AddService(QStringLiteral("urn:schemas-varno-com:service:AlarmControl:1"),
                   QStringLiteral("urn:varno-com:serviceId:AlarmControl-2"));
  Serve(kNvrA, Event("uuid:dock", "uuid:alarm-1", -1, "Monday", "10:00:00", "11:00:00", 30));
  Serve(kNvrA, Event("uuid:dock", "uuid:alarm-1", -1, "Tuesday", "10:00:00", "11:00:00", 31));
  Serve(kNvrA, Event("uuid:gate", "uuid:alarm-2", -1, "Wednesday", "10:00:00", "11:00:00", 32));
  Build();
  const QStringList dockGate{QStringLiteral("uuid:dock"), QStringLiteral("uuid:gate")};
  const QStringList gateDock{QStringLiteral("uuid:gate"), QStringLiteral("uuid:dock")};
  // Two queries were made by Build, one for each recorder. With equal old and new lists no reload
  // follows and the number stays at two.
  Tab().CameraAssociationModified(QStringLiteral("uuid:alarm-2"), -1, dockGate, dockGate);
  EXPECT_EQ(m_agent->m_queries.size(), 2) << "equal lists change nothing";
  // Other order: reloaded, but no camera is in one list only.
  Tab().CameraAssociationModified(QStringLiteral("uuid:alarm-2"), -1, dockGate, gateDock);
  EXPECT_EQ(m_agent->m_queries.size(), 4);
  EXPECT_TRUE(m_agent->m_calls.empty());
  // The gate moves to the dock: unsaved edits go with the reload first.
  Draw("uuid:dock", "friFrame", 2, T(1, 0), T(2, 0));
  Tab().CameraAssociationModified(QStringLiteral("uuid:alarm-2"), -1, {QStringLiteral("uuid:gate")},
                                  {QStringLiteral("uuid:dock")});
  const QString added = QStringLiteral(
      "a uuid:nvr-a #4294967295 Alarm uuid:dock|%1 10:00:00-11:00:59 dates[|] "
      "out[uuid:dock/* pre0 dur0 prio2] ev[uuid:alarm-2/urn:varno-com:serviceId:"
      "AlarmControl-2 urn:schemas-varno-com:service:AlarmControl:1 alarmState=1]");
  // The source is new for Dock, so each of Dock's two alarm schedules gets an entry, the last one
  // first, which gives Tuesday 100 and Monday 101. Then Gate loses the source and its entry 32 is
  // deleted. The drawn Friday schedule went with the reload and is not among the calls.
  EXPECT_EQ(Calls(), (QStringList{added.arg(QStringLiteral("Tuesday")), added.arg(QStringLiteral("Monday")),
                                  QStringLiteral("d uuid:nvr-a #32")}));
  EXPECT_EQ(Working("uuid:dock"),
            (QStringList{QStringLiteral("monFrame 2 10:00:00-11:00:00 [30@uuid:nvr-a/uuid:alarm-1/-1 "
                                        "101@uuid:nvr-a/uuid:alarm-2/-1]"),
                         QStringLiteral("tuesFrame 2 10:00:00-11:00:00 [31@uuid:nvr-a/uuid:alarm-1/-1 "
                                        "100@uuid:nvr-a/uuid:alarm-2/-1]")}));
  EXPECT_TRUE(Working("uuid:gate").isEmpty()) << "an alarm schedule left without entries goes";
  // The source's own settings changed: its cameras' alarm schedules are sent again, through the host.
  m_agent->m_calls.clear();
  // Nothing was changed in the schedules themselves. The entries are sent again so that the
  // recorder gets the source's new times, and only those of this source, 30 and 31, are touched.
  m_host->UpdateAlarmSchedules(QStringLiteral("uuid:alarm-1"), -1);
  const QStringList calls = Calls();
  ASSERT_EQ(calls.size(), 2);
  EXPECT_TRUE(calls.at(0).startsWith(QStringLiteral("m uuid:nvr-a #30 Alarm uuid:dock|Monday")));
  EXPECT_TRUE(calls.at(1).startsWith(QStringLiteral("m uuid:nvr-a #31 Alarm uuid:dock|Tuesday")));
}

TEST_F(ScheduleRecorderTest, MotionUpdatesResendTheCamerasSingleEntryMotionSchedulesAsTheTabHoldsThem) {
  Recorder(kNvrA, QStringLiteral("Alpha"), kIpA);
  MotionCamera("uuid:zone", "Zone");
  Serve(kNvrA, Event("uuid:zone", "uuid:zone", -1, "Friday", "01:00:00", "02:00:00", 40));
  Serve(kNvrA, Event("uuid:zone", "uuid:zone", -1, "Saturday", "01:00:00", "02:00:00", 41));
  Build();
  CDVRCameraSchedule* zone = Record("uuid:zone");
  ASSERT_EQ(zone->m_ScheduleList.size(), 2);
  // Changed in the working list and not saved. Without a reload the update sends what the tab
  // holds, so 03:00 reaches the recorder.
  zone->m_ScheduleList.at(0)->m_EndTime = T(3, 0);  // not applied
  // The second entry goes into both lists so that they still agree. The schedule now has two
  // entries and has to be passed over by the update.
  for (QList<CDVRScheduleType*>* list : {&zone->m_ScheduleList, &zone->m_BackupScheduleList})
    list->at(1)->m_strEntryNum.append(
        new CDVRScheduleEntry(QStringLiteral("42"), QLatin1String(kNvrA), {}, -1));
  m_host->UpdateMotionSchedules(QStringLiteral("uuid:zone"), false);
  ASSERT_EQ(Calls().size(), 1) << "a motion schedule of two entries is not sent";
  EXPECT_TRUE(Calls().first().startsWith(
      QStringLiteral("m uuid:nvr-a #40 Motion uuid:zone|Friday 01:00:00-03:00:59")));
  EXPECT_TRUE(Calls().first().contains(
      QStringLiteral("prio3] ev[uuid:zone/urn:varno-com:serviceId:MotionDetection-7")));
  // With a reload first the recorder's own times go back.
  m_agent->m_calls.clear();
  zone->m_ScheduleList.at(0)->m_EndTime = T(3, 0);
  // The reload brings back 02:00 for Friday. Saturday is served with entry 41 alone, so it has a
  // single entry again and is sent as well, which makes two calls.
  m_host->UpdateMotionSchedules(QStringLiteral("uuid:zone"), true);
  EXPECT_EQ(Calls().size(), 2);
  EXPECT_TRUE(Calls().first().startsWith(
      QStringLiteral("m uuid:nvr-a #40 Motion uuid:zone|Friday 01:00:00-02:00:59")));
}

TEST_F(ScheduleRecorderTest, ACameraLosingItsMotionServiceDropsItsMotionSchedulesFromTheTabOnly) {
  Recorder(kNvrA, QStringLiteral("Alpha"), kIpA);
  COnlineCameraDeviceObj* zone = MotionCamera("uuid:zone", "Zone");
  Serve(kNvrA, Event("uuid:zone", "uuid:zone", -1, "Friday", "01:00:00", "02:00:00", 40));
  Serve(kNvrA, Continuous("uuid:zone", "Friday", "05:00:00", "06:00:00", 41));
  Build();
  ASSERT_EQ(Working("uuid:zone").size(), 2);
  // Takes the service away on the device itself and then hands the device to the tab directly,
  // without waiting for a notice from the store.
  zone->SetServices({});
  Tab().ModifyCameraInComboBox(zone);
  EXPECT_EQ(Working("uuid:zone"),
            QStringList{QStringLiteral("friFrame 0 05:00:00-06:00:00 [41@uuid:nvr-a//-1]")});
  EXPECT_FALSE(Record("uuid:zone")->m_bMotionEnabled);
  EXPECT_FALSE(Find<QRadioButton>(QStringLiteral("MotionButton"))->isEnabled());
  // The recorder is not told to delete anything; the entry stays there and can be loaded again
  // when the service returns.
  EXPECT_TRUE(m_agent->m_calls.empty());
  // Back again: its motion entries are asked for, from its recorder alone.
  m_agent->m_queries.clear();
  zone->SetServices(
      {{QStringLiteral("urn:schemas-varno-com:service:MotionDetection:1"), QStringLiteral("id")}});
  Tab().ModifyCameraInComboBox(zone);
  EXPECT_EQ(m_agent->m_queries, QStringList{QStringLiteral("uuid:nvr-a:uuid:zone:motion")});
  // The motion entry was fetched and joined the continuous one, which was neither lost nor listed
  // twice.
  EXPECT_EQ(Working("uuid:zone").size(), 2);
  EXPECT_TRUE(Find<QRadioButton>(QStringLiteral("MotionButton"))->isEnabled());
  Tab().ModifyCameraInComboBox(zone);
  EXPECT_EQ(m_agent->m_queries.size(), 1) << "already enabled: not asked again";
}

// The two ways a camera can be switched off and the two ways it can name its recorder.
TEST_F(ScheduleRecorderTest, TheSelectionListsCamerasByEitherRecorderLinkAndLeavesOutEitherSwitchOff) {
  Installation();
  Camera(QStringLiteral("uuid:named"), QStringLiteral("Named"), "10.9.9.8", kNvrA);
  Camera(QStringLiteral("uuid:flag"), QStringLiteral("Flag off"), "10.9.9.7", kNvrA)->SetDisabled(true);
  // Its object says on, its registry attribute off.
  COnlineCameraDeviceObj* attribute =
      Camera(QStringLiteral("uuid:attr"), QStringLiteral("Attribute off"), "10.9.9.6", kNvrA);
  attribute->SetDisabled(false);
  // Blanks and capitals do not matter: the text still counts as switched off, and it wins over the
  // object's own flag.
  attribute->AddAttribute(QStringLiteral("SYS_Disabled"), QStringLiteral(" TRUE "));
  Camera(QStringLiteral("uuid:linked"), QStringLiteral("Linked"), "10.9.9.5")
      ->SetNVRUdn(QLatin1String(kNvrA));
  // The attribute names Beta and the link Alpha. The attribute decides, so the camera must not be
  // offered for Alpha.
  Camera(QStringLiteral("uuid:elsewhere"), QStringLiteral("Elsewhere"), "10.9.9.4", kNvrB)
      ->SetNVRUdn(QLatin1String(kNvrA));
  Build();
  CDVRScheduleSelectionDlg& dialog = Tab().SelectionDialog();
  QStringList listed;
  // Initialize waits in a loop of its own until the dialog closes. This function is queued
  // beforehand, reads the list while the dialog is open and then cancels it; without the cancel
  // the call below would not return.
  const Soon soon([&] {
    for (int i = 0; dialog.List() != nullptr && i < dialog.List()->topLevelItemCount(); ++i)
      listed << dialog.List()->topLevelItem(i)->text(0);
    dialog.CancelButtonSlot();
  });
  QStringList chosen;
  EXPECT_FALSE(dialog.Initialize(m_host->m_page, QLatin1String(kNvrA), QStringLiteral("uuid:yard"), chosen));
  EXPECT_EQ(listed, (QStringList{QStringLiteral("Named"), QStringLiteral("Linked")}))
      << "the named recorder comes before the recorder link";
}

TEST_F(ScheduleRecorderTest, AWeekIsCopiedToTheCamerasChosenAmongTheRecordersOtherCameras) {
  Installation();
  Camera(QStringLiteral("uuid:named"), QStringLiteral("Named"), "10.9.9.8", kNvrA);
  Camera(QStringLiteral("uuid:off"), QStringLiteral("Off"), "10.9.9.7", kNvrA)->SetState(OFFLINE);
  Camera(QStringLiteral("uuid:dis"), QStringLiteral("Switched off"), "10.9.9.6", kNvrA)->SetDisabled(true);
  Camera(QStringLiteral("uuid:other"), QStringLiteral("Other"), "10.9.9.5", kNvrB);
  Serve(kNvrA, Continuous("uuid:yard", "Monday", "01:00:00", "02:00:00", 7));
  Serve(kNvrA, Continuous("uuid:yard", "Tuesday", "01:00:00", "02:00:00", 8));
  Serve(kNvrA, Continuous("uuid:named", "Wednesday", "01:00:00", "02:00:00", 9));
  Build();
  ASSERT_TRUE(Tab().SetCurrentCamera(QStringLiteral("uuid:yard")));
  // Tuesday's schedule is deleted but not yet saved. A copied week takes live schedules only, so
  // Monday's alone may reach the target.
  Record("uuid:yard")->m_ScheduleList.at(1)->m_bDeleted = true;
  CDVRScheduleSelectionDlg& dialog = Tab().SelectionDialog();
  // Runs the dialog from the page's button, doing `act` once it shows; what it listed comes back.
  const auto run = [&](const std::function<void()>& act) {
    QStringList listed;
    const Soon soon3([&] {
      for (int i = 0; dialog.List() != nullptr && i < dialog.List()->topLevelItemCount(); ++i)
        listed << dialog.List()->topLevelItem(i)->text(0);
      act();
    });
    // The click returns when the dialog has closed, so the function queued above must be in place
    // before it, and `listed` is filled by the time it is returned.
    Find<QPushButton>(QStringLiteral("copyScheduleBtn"))->click();
    return listed;
  };
  const auto tickAll = [&] {
    // Setting the box from code does not count as a user's click, so its slot is called as well to
    // tick the rows.
    dialog.SelectAll()->setChecked(true);
    dialog.SelectAllSlot();
  };
  // Only the recorder it names decides, not the address: Dock and Gate, at Alpha's address, are
  // not listed; nor are the shown camera, offline, switched-off or other recorders' cameras.
  QImage shown;
  EXPECT_EQ(run([&] {
              tickAll();
              shown = dialog.Dialog()->grab().toImage();
              // Closes the dialog by the handler of the F4 key, which cancels: the ticks made
              // before it must have no effect.
              dialog.handleF4Key(dialog.Dialog());
            }),
            QStringList{QStringLiteral("Named")});
  ASSERT_FALSE(shown.isNull());
  EXPECT_TRUE(shown.save(QStringLiteral(ZT_ADMIN_PNG_DIR "/DVRScheduleSelection.png")));
  EXPECT_EQ(Working("uuid:named").size(), 1) << "cancelled: nothing copied";
  EXPECT_FALSE(m_host->m_apply.isEnabled());
  // Filled beforehand to show that a cancelled dialog empties the result list and does not leave
  // old names in it.
  QStringList chosen{QStringLiteral("stale")};
  const Soon soon4([&] {
    tickAll();
    dialog.CancelButtonSlot();
  });
  EXPECT_FALSE(dialog.Initialize(m_host->m_page, QLatin1String(kNvrA), QStringLiteral("uuid:yard"), chosen));
  EXPECT_TRUE(chosen.isEmpty());
  const Soon soon5([&] {
    tickAll();
    dialog.handleF3Key(dialog.Dialog());
  });
  // Asked on behalf of Gate, so Yard, the camera left out before, is now offered. F3 confirms, and
  // the names come back in the order of the rows.
  EXPECT_TRUE(dialog.Initialize(m_host->m_page, QLatin1String(kNvrA), QStringLiteral("uuid:gate"), chosen));
  EXPECT_EQ(chosen, (QStringList{QStringLiteral("uuid:yard"), QStringLiteral("uuid:named")}));
  // OK: the target's own schedules are marked deleted and the live ones copied, without entries.
  run([&] {
    dialog.List()->topLevelItem(0)->setCheckState(0, Qt::Checked);
    dialog.OKButtonSlot();
  });
  EXPECT_EQ(Lines(Record("uuid:named")->m_ScheduleList),
            (QStringList{QStringLiteral("wedFrame 0 01:00:00-02:00:00 deleted [9@uuid:nvr-a//-1]"),
                         QStringLiteral("monFrame 0 01:00:00-02:00:00 []")}));
  // The copy still carries the group of the camera it came from. The save writes the target's own
  // name into what it sends, as the add further down shows.
  EXPECT_EQ(Record("uuid:named")->m_ScheduleList.at(1)->m_strEntryGroup,
            QStringLiteral("Continuous uuid:yard"));
  EXPECT_EQ(Lines(Record("uuid:named")->m_BackupScheduleList).at(1),
            QStringLiteral("monFrame 0 01:00:00-02:00:00 []"));
  EXPECT_TRUE(m_host->m_apply.isEnabled());
  ASSERT_TRUE(Apply());
  // The target's old entry goes and the copy comes; then the shown camera's own deletion.
  const QStringList calls = Calls();
  // The target's old entry is deleted and the copy added; the shown camera's deletion of entry 8,
  // pending since the start, goes with the same save, which covers all cameras of the recorder.
  ASSERT_EQ(calls.size(), 3);
  EXPECT_EQ(calls.at(0), QStringLiteral("d uuid:nvr-a #9"));
  EXPECT_TRUE(calls.at(1).startsWith(QStringLiteral("a uuid:nvr-a #0 Continuous uuid:named|Monday")));
  EXPECT_EQ(calls.at(2), QStringLiteral("d uuid:nvr-a #8"));
  // A week with nothing live left empties the target, and Apply knows it.
  for (CDVRScheduleType* s : Record("uuid:yard")->m_ScheduleList) s->m_bDeleted = true;
  Tab().ScheduleChangedSlot();
  ASSERT_TRUE(Apply());
  ASSERT_TRUE(Record("uuid:yard")->m_ScheduleList.isEmpty());
  ASSERT_FALSE(m_host->m_apply.isEnabled());
  run([&] {
    dialog.List()->topLevelItem(0)->setCheckState(0, Qt::Checked);
    dialog.OKButtonSlot();
  });
  // Entry 100 is the copy saved above. Copying an empty week adds nothing but still marks it
  // deleted, and that alone has to count as a change.
  EXPECT_EQ(Lines(Record("uuid:named")->m_ScheduleList),
            QStringList{QStringLiteral("monFrame 0 01:00:00-02:00:00 deleted [100@uuid:nvr-a//-1]")});
  EXPECT_TRUE(m_host->m_apply.isEnabled());
}

TEST_F(ScheduleRecorderTest, AWeekIsCopiedFromTheCameraAsTheShownRecorderListsIt) {
  Installation();
  // At Alpha's address but naming Beta: listed under both recorders, its week drawn under Alpha.
  Camera(QStringLiteral("uuid:twin"), QStringLiteral("Twin"), kIpA, kNvrB);
  Build();
  ASSERT_TRUE(Tab().SetCurrentCamera(QStringLiteral("uuid:twin")));
  ASSERT_EQ(Tab().GetCurrentDVR()->m_strDVRUID, QLatin1String(kNvrA));
  // Record finds the copy of the camera under Alpha, the recorder listed first, which is also the
  // one shown. The record under Beta stays empty, so copying from that one would bring nothing
  // across.
  Draw("uuid:twin", "monFrame", 0, T(1, 0), T(2, 0));
  CDVRScheduleSelectionDlg& dialog = Tab().SelectionDialog();
  const Soon pick([&] {
    for (int i = 0; i < dialog.List()->topLevelItemCount(); ++i)
      dialog.List()->topLevelItem(i)->setCheckState(0, Qt::Checked);
    dialog.OKButtonSlot();
  });
  // Called directly and not through the button. The function queued above ticks every camera
  // offered and confirms.
  Tab().CopyScheduleToButtonSlot();
  EXPECT_EQ(Lines(Record("uuid:yard")->m_ScheduleList),
            QStringList{QStringLiteral("monFrame 0 01:00:00-02:00:00 []")});
}

}  // namespace
