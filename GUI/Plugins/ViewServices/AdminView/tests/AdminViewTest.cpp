// AdminViewTest.cpp: the administration plug-in as the console reaches it: loaded by name from the
// test device directory, an operator logged in through the fake device manager whose rights the
// cases grant, the tabs' calls read from the plug-in's record of them, the key lights and the message
// box reported through the host's hook.
#include "AssocOpenerStandIn.h"
#include "AdminPlugin.h"
#include "AdminScheduleTab.h"
#include "AdminVirtualZtTab.h"
#include "VirtualEvItem.h"
#include "ListViewItem.h"
#include "SlotClient/SlotClient.h"

#include "GuiTesting/GuiTestHost.h"
#include "ZtTesting/TempDir.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/DMAbstractSlots.h"
#include "System/ScheduleItem.h"
#include "System/ScheduleTreeItem.h"
#include "System/Utility.h"
#include "System/ZtMediaWidget.h"
#include "System/ZtTrans.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QDialog>
#include <QTabBar>
#include <QScreen>
#include <QDate>
#include <QDir>
#include <QLocale>
#include <QTime>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QListWidget>
#include <QTextEdit>
#include <QLineEdit>
#include <QMap>
#include <QPaintEvent>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {
// Each entry is a whole question exactly as the fake device manager puts it, so membership is the
// answer. A right is stored as "grant admin <token>", but other questions can stand here too: one
// case inserts "devices save" to change how a save is answered. The set outlives a single case,
// which is why the fixture empties it in SetUp.
QSet<QString> g_grants;
// The message box's answers by the start of its text; a box not named answers its first button.
QMap<QString, int> g_boxAnswers;
}  // namespace

// The fake device manager asks for logons ("logon <user>") and rights ("grant <login> <token>"), the
// message box for its answer ("box <text>").
extern "C" __attribute__((visibility("default"))) int AdminAnswer(const char* question) {
  // The questions are told apart by their first word, and the order matters little except that the
  // last step takes whatever is left. A logon is let through for any user name, so cases can
  // invent users freely; what a user may do depends on the grants alone.
  const QString q = QString::fromUtf8(question);
  if (q.startsWith(QLatin1String("logon "))) return 1;
  if (q.startsWith(QLatin1String("box "))) {
    // The prefix "box " is four characters long, so "box Save Night?" leaves "Save Night?", which
    // is what the keys of g_boxAnswers are compared with.
    const QString text = q.mid(4);
    // QMap walks its keys in ascending order and the first key that starts the text wins. With
    // both "Save " and "Save Night?" set, the shorter one sorts first and answers every save
    // question, so a case should set a general or a specific key, not both with different answers.
    for (auto it = g_boxAnswers.cbegin(); it != g_boxAnswers.cend(); ++it) {
      if (text.startsWith(it.key())) return it.value();
    }
    return 0;
  }
  // The comparison takes the whole question, with login and token, in exact letters. A right
  // nobody granted is answered 0, so a login starts with no rights.
  return g_grants.contains(q) ? 1 : 0;
}

namespace {

// The device-list right is not among these because it is a list of tokens rather than a single
// one; GrantAll adds it by itself.
const char* const kAllRights[] = {CAdminPluginLin::kSysRight, CAdminPluginLin::kScheduleRight,
                                  CAdminPluginLin::kMonitorWallRight, CAdminPluginLin::kUserRight,
                                  CAdminPluginLin::kSysLogRight};

// Builds the same text the fake device manager asks, with one blank between login and token. Grant
// before the dialog is first shown for a login: shown again for the same user, the dialog keeps
// its tabs and a later change of g_grants is not noticed.
void Grant(const QString& user, const QString& token) {
  g_grants.insert(QStringLiteral("grant ") + user + QLatin1Char(' ') + token);
}
// One token of the device-list right is enough for the devices page. This takes the first, while
// the case about tabs and rights grants the last one, and both expect the same nine tabs. The list
// must not be empty, as constFirst has no fallback.
void GrantAll(const QString& user) {
  for (const char* token : kAllRights) Grant(user, QString::fromLatin1(token));
  Grant(user, CAdminPluginLin::DeviceListRight().constFirst());
}

// The cast is unchecked, so it holds only for the plug-in that GetPlugin("AdminPlugin") returned.
// It opens the concrete class to the cases, which need DialogObject and the tab record besides the
// interface; a null pointer stays null.
CAdminPlugin* AsAdmin(IZtPlugin* plugin) { return static_cast<CAdminPlugin*>(plugin); }

// Returns the pages' object names in tab order, so that comparing with a list checks which tabs
// exist and how they are arranged. A null pointer or a widget that is no tab widget fails the cast
// and gives an empty list.
QStringList TabNames(QWidget* tabWidget) {
  QStringList names;
  auto* tabs = qobject_cast<QTabWidget*>(tabWidget);
  for (int i = 0; tabs != nullptr && i < tabs->count(); ++i) names.append(tabs->widget(i)->objectName());
  return names;
}

// Keeps the events that begin with the prefix, in their order and with repeats. Comparing the
// result with a full list therefore also shows that nothing of that kind was recorded besides, and
// an empty result that no such call was made.
QStringList Matching(const QStringList& events, const QString& prefix) {
  QStringList out;
  for (const QString& e : events) {
    if (e.startsWith(prefix)) out.append(e);
  }
  return out;
}

// Gives each case a running console, the user "admin" logged on without any right, one counted
// reference to the plug-in and empty records. A case then usually grants rights, logs on again,
// calls ShowDlg and reads what happened through TakeEvents, filtered with Matching.
class AdminViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Where this skips, m_plugin and admin stay null. TearDown and the SetUp of the fixtures
    // derived from this one test for that before they use the plug-in.
    GUI_APP_OR_SKIP();
    // Each case grants its own rights, also where several run in one process.
    g_grants.clear();
    // The catalogue is what lets the factory find plug-ins by name, so it has to be read before
    // the first GetPlugin. A failed assertion leaves SetUp at once, with admin still null.
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(
        QStringLiteral(ZT_ADMIN_DEVICE_DIR "/Private/GuiCatalogue.xml")));
    // While the console counts as loading, device notices are dropped and a page's first showing
    // does not set it up; nearly every case needs the running state.
    CUtility::SetRunningFlag();
    LogOn(QStringLiteral("admin"));
    m_plugin = CFactory::Instance()->GetPlugin("AdminPlugin");
    ASSERT_NE(m_plugin, nullptr);
    admin = AsAdmin(m_plugin);
    // Discards what the logon and the loading of the plug-in recorded, so a case sees only what it
    // causes itself.
    TakeEvents();
  }
  // The order matters: the dialog ends first, because its tab bar holds a reference of its own to
  // the plug-in, then the fixture gives back the reference it took in SetUp. Queued events run
  // last, so nothing posted by this case reaches the next one.
  void TearDown() override {
    g_boxAnswers.clear();
    if (admin != nullptr) admin->ExitMainWindow(nullptr);
    if (m_plugin != nullptr) m_plugin->Release(-1);
    GuiTestHost::RunPostedEvents();
  }
  // Logs out first, so naming the current user again is a new logon too. The assertion is fatal
  // only for this helper: after a failure the caller goes on, with the case already marked as
  // failed.
  static void LogOn(const QString& user) {
    CDataStore::Instance()->Logout();
    ASSERT_TRUE(CDataStore::Instance()->LogonUser(user, QStringLiteral("pw")));
  }
  // The neighbours' reports and the tabs' calls since the last look.
  QStringList TakeEvents() {
    // Reading empties both records. The host's events come first and the tabs' calls after them,
    // so the order is meaningful within each group but not between, say, a message box and a tab's
    // save.
    QStringList events = GuiTestHost::TakeEvents();
    if (admin != nullptr) events += admin->DialogObject()->TabRecord()->Take();
    return events;
  }
  // What the tabs' saves ("save <page>") and checks ("check <page>") answer.
  void TabAnswer(const char* question, bool answer) {
    // The key is the question the tab record is asked, for example "check AdminCameraDlg". The
    // answer stays until it is set again, as reading the events does not remove it.
    admin->DialogObject()->TabRecord()->answers[QString::fromLatin1(question)] = answer;
  }
  // Asked for at each use instead of being kept, because ExitMainWindow ends the dialog and the
  // next ShowDlg builds another. It is null until the first showing.
  QDialog* Dialog() { return qobject_cast<QDialog*>(admin->GetDlgPtr()); }
  QTabWidget* Tabs() { return qobject_cast<QTabWidget*>(admin->GetTabWidget()); }
  // Needs a dialog that has been shown, since Dialog() is used without a check. A name that no
  // push button carries gives null.
  QPushButton* Button(const char* name) {
    return Dialog()->findChild<QPushButton*>(QString::fromLatin1(name));
  }
  // Delivers the press directly to the given object, through its event filters and without regard
  // to focus. sendEvent returns when the key has been handled, so a case can check the effect on
  // the next line. No release follows.
  void Key(QObject* to, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(to, &press);
  }

  // The reference taken in SetUp and given back in TearDown.
  IZtPlugin* m_plugin = nullptr;
  // The same object as m_plugin under its concrete class; it is not counted separately and must
  // not be used after the release.
  CAdminPlugin* admin = nullptr;
};

// Each row logs in as another user, because the rights are asked again only for a new user. The
// rows compare the exact tab list and whether the monitor tab was told to be read-only.
TEST_F(AdminViewTest, TabsFollowTheRightsOfTheUserLoggedIn) {
  struct Case {
    const char* user;
    QStringList rights;
    QStringList tabs;
    const char* monitorReadOnly;
  };
  // The last token of the device-list right, where GrantAll uses the first, so the two spots
  // together cover both ends of the list.
  const QString deviceList = CAdminPluginLin::DeviceListRight().constLast();
  const Case cases[] = {
      {"full",
       {QString::fromLatin1(CAdminPluginLin::kSysRight), deviceList,
        QString::fromLatin1(CAdminPluginLin::kScheduleRight),
        QString::fromLatin1(CAdminPluginLin::kMonitorWallRight),
        QString::fromLatin1(CAdminPluginLin::kSysLogRight)},
       {QStringLiteral("DUIAdminSysDialog"), QStringLiteral("AdminCameraDlg"),
        QStringLiteral("AdminScheduleDlg"), QStringLiteral("AdminAlarmDlg"), QStringLiteral("AdminRelayDlg"),
        QStringLiteral("DUIAdminMonitorDlg"), QStringLiteral("DVRSysLogDlg"),
        QStringLiteral("AdminDevicesDlg"), QStringLiteral("DVRScheduleDlg")},
       "tab:monitor:readonly 0"},
      {"logger",
       {QString::fromLatin1(CAdminPluginLin::kSysLogRight)},
       {QStringLiteral("DUIAdminMonitorDlg"), QStringLiteral("DVRSysLogDlg")},
       "tab:monitor:readonly 1"},
      {"nobody", {}, {QStringLiteral("DUIAdminMonitorDlg")}, "tab:monitor:readonly 1"},
      // A right held for another login is not this user's.
      {"other", {}, {QStringLiteral("DUIAdminMonitorDlg")}, "tab:monitor:readonly 1"},
  };
  // Fills the grants with every right for a login that no row uses. If the question were asked
  // without the login, the row "other" would show all the tabs instead of the monitor tab alone.
  GrantAll(QStringLiteral("someone-else"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    const QString user = QString::fromLatin1(c.user);
    for (const QString& right : c.rights) Grant(user, right);
    LogOn(user);
    // Dropped between the logon and the showing, so the read-only report checked below belongs to
    // this row's ShowDlg and not to the row before.
    TakeEvents();
    admin->ShowDlg();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_TRUE(Dialog()->isVisible());
    EXPECT_EQ(TabNames(admin->GetTabWidget()), c.tabs);
    EXPECT_TRUE(TakeEvents().contains(QString::fromLatin1(c.monitorReadOnly)));
    EXPECT_FALSE(QApplication::overrideCursor() != nullptr) << "the blank pointer was left pushed";
    if (QString::fromLatin1(c.user) == QLatin1String("full")) {
      // The engine fits a loaded form to its contents: the form's minimum keeps the size it asks,
      // that of the form of monitor 0's display type, and the dialog widens until the bar shows
      // every tab whole, or to the screen's width, and grows until its tallest page has the height
      // its fields need, or to the screen's height (the devices page needs more than the TV forms).
      const QSize sizes[] = {QSize(800, 560), QSize(704, 460), QSize(704, 540)};
      // The format serves as an index, so it has to be 0, 1 or 2 here: 0 gives at least 800 by
      // 560, 1 gives 704 by 460 and 2 gives 704 by 540.
      const QSize form = sizes[admin->DialogObject()->Helper()->videoFormat()];
      EXPECT_GE(Dialog()->height(), form.height());
      EXPECT_GE(Dialog()->width(), form.width());
      // Applies pending layout changes before anything is measured; otherwise the sizes below
      // could be those from before the tabs were added.
      Dialog()->layout()->activate();
      const int screenHeight = Dialog()->screen()->availableGeometry().height();
      EXPECT_LE(Dialog()->height(), screenHeight);
      // Either the tab widget has the height its pages need, or the dialog has already reached the
      // screen's height. The second half keeps the check true on small screens, where the pages
      // cannot fit.
      EXPECT_TRUE(Tabs()->height() >= Tabs()->minimumSizeHint().height() ||
                  Dialog()->height() == screenHeight)
          << "the pages need " << Tabs()->minimumSizeHint().height() << " of a tab widget "
          << Tabs()->height() << " high, in a dialog " << Dialog()->height() << " high";
      const QTabBar* bar = Tabs()->tabBar();
      const int screenWidth = Dialog()->screen()->availableGeometry().width();
      EXPECT_LE(Dialog()->width(), screenWidth);
      bool whole = true;
      // Gathers the result over all tabs instead of stopping at the first hidden one. A tab counts
      // as whole only if its full rectangle lies within the bar, so a tab cut at the edge fails.
      for (int i = 0; i < bar->count(); ++i) whole = whole && bar->rect().contains(bar->tabRect(i));
      EXPECT_TRUE(whole || Dialog()->width() == screenWidth)
          << "the bar hides tabs in a dialog " << Dialog()->width() << " wide, on a screen " << screenWidth
          << " wide; its tabs take " << bar->sizeHint().width();
      EXPECT_TRUE(Dialog()->grab().save(QStringLiteral(ZT_ADMIN_PNG_DIR "/admin-dialog.png")));
    }
  }
}

// A page taller than the screen grows the dialog to the screen's height and no further; the page
// kept from one login to the next (the devices page) is measured again for the next.
TEST_F(AdminViewTest, TheDialogGrowsToItsTallestPageUpToTheScreensHeight) {
  GrantAll(QStringLiteral("admin"));
  LogOn(QStringLiteral("admin"));
  admin->ShowDlg();
  ASSERT_NE(Dialog(), nullptr);
  const int screenHeight = Dialog()->screen()->availableGeometry().height();
  // A premise of the case: if the dialog already filled the screen, the growth checked below could
  // not be seen.
  ASSERT_LT(Dialog()->height(), screenHeight);
  QWidget* devices = Tabs()->findChild<QWidget*>(QStringLiteral("AdminDevicesDlg"));
  ASSERT_NE(devices, nullptr);
  // One pixel more than the screen has is the smallest height that cannot fit: on a screen 1080
  // high the page asks for 1081.
  devices->setMinimumHeight(screenHeight + 1);
  GrantAll(QStringLiteral("second"));
  LogOn(QStringLiteral("second"));
  admin->ShowDlg();
  // The same page object serves the second user, so the minimum height set above is still on it
  // and a dialog that did not measure again would stay small.
  ASSERT_EQ(Tabs()->findChild<QWidget*>(QStringLiteral("AdminDevicesDlg")), devices);
  // The frame is part of the measure, so the title bar has to fit on the screen as well.
  EXPECT_EQ(Dialog()->frameGeometry().height(), screenHeight);
  // Takes the artificial minimum off the page again.
  devices->setMinimumHeight(0);
}

// Covers three steps: the same user shown again, another user without rights, and nobody logged
// in. The first keeps the tabs although the grants are gone; the other two must fall back to the
// monitor tab, which needs no right.
TEST_F(AdminViewTest, RightsAreAskedOnceForOneUserAndAgainForTheNext) {
  GrantAll(QStringLiteral("admin"));
  LogOn(QStringLiteral("admin"));
  admin->ShowDlg();
  const QStringList full = TabNames(admin->GetTabWidget());
  ASSERT_EQ(full.size(), 9);
  // The same user again: the dialog is reused, reloading the system tab and selecting the first tab.
  g_grants.clear();
  // Moves away from the first tab, so that finding index 0 after the next showing proves the
  // dialog selected it.
  Tabs()->setCurrentIndex(3);
  TakeEvents();
  admin->ShowDlg();
  EXPECT_EQ(TabNames(admin->GetTabWidget()), full);
  EXPECT_EQ(Tabs()->currentIndex(), 0);
  const QStringList events = TakeEvents();
  EXPECT_TRUE(events.contains(QStringLiteral("tab:sys:load")));
  // Only the system tab is loaded again on a repeated showing; a reload of the monitor tab would
  // mean that the tabs had been built anew.
  EXPECT_TRUE(Matching(events, QStringLiteral("tab:monitor:load")).isEmpty());
  EXPECT_FALSE(Button("adminApplyBtn")->isEnabled());
  // An operator after the administrator never inherits the administrator's tabs, nor does nobody.
  LogOn(QStringLiteral("op"));
  admin->ShowDlg();
  // The grants were emptied above, so "op" holds nothing, and the nine tabs of the administrator
  // must shrink to one.
  EXPECT_EQ(TabNames(admin->GetTabWidget()), QStringList{QStringLiteral("DUIAdminMonitorDlg")});
  CDataStore::Instance()->Logout();
  admin->ShowDlg();
  EXPECT_EQ(TabNames(admin->GetTabWidget()), QStringList{QStringLiteral("DUIAdminMonitorDlg")});
}

// Runs the same steps for two users. The second round is the actual test: state left on the
// devices or weekly page by the first user would show there as an unbound tree or as a weekly page
// that is already set up.
TEST_F(AdminViewTest, TheDevicesAndWeeklyPagesAreBuiltAfreshForTheNextLogin) {
  // Gives the tab index of a page by its object name. For a missing page findChild returns null
  // and indexOf answers -1, so "less than 0" means that the page does not exist.
  auto pageOf = [this](const char* name) {
    return Tabs()->indexOf(Tabs()->findChild<QWidget*>(QString::fromLatin1(name)));
  };
  // Selects the page first, because Apply saves the current page only, and switches the button on
  // by hand, because ApplyButtonSlot with the button off reports success without asking a tab.
  auto applyOn = [&](const char* name) {
    Tabs()->setCurrentIndex(pageOf(name));
    Button("adminApplyBtn")->setEnabled(true);
    return admin->DialogObject()->ApplyButtonSlot();
  };
  const char* const users[] = {"admin", "second"};
  for (const char* user : users) {
    SCOPED_TRACE(user);
    GrantAll(QString::fromLatin1(user));
    LogOn(QString::fromLatin1(user));
    admin->ShowDlg();
    ASSERT_GE(pageOf("AdminDevicesDlg"), 0);
    // The device notices reach the devices tab.
    std::unique_ptr<COnlineDeviceObj> camera(
        COnlineCameraDeviceObj::CreateCameraDevice(QStringLiteral("uuid:cam"), QString(), {}, {}));
    TakeEvents();
    // The four notices go to the plug-in one after the other, and the record must hold exactly one
    // devices event for each, in the same order.
    admin->DeviceOnline(camera.get());
    admin->DeviceModified(camera.get(), MODIFIED_DM);
    admin->DeviceOffline(camera.get(), false);
    admin->DeviceListUpdated(ZT_CAMERA_TYPE);
    EXPECT_EQ(Matching(TakeEvents(), QStringLiteral("devices:")),
              (QStringList{QStringLiteral("devices:online"), QStringLiteral("devices:modified"),
                           QStringLiteral("devices:offline"), QStringLiteral("devices:list")}));
    // The tab's tree is the one on the page this dialog shows, not one of a dialog gone before.
    TakeEvents();
    EXPECT_TRUE(applyOn("AdminDevicesDlg"));
    const QStringList saved = TakeEvents();
    EXPECT_EQ(Matching(saved, QStringLiteral("devices:save")),
              QStringList{QStringLiteral("devices:save bound")})
        << saved.join(QLatin1Char(' ')).toStdString();
    CDVRScheduleTab* weekly = admin->DialogObject()->WeeklyTab();
    ASSERT_NE(weekly->GetPage(), nullptr);
    EXPECT_EQ(Tabs()->indexOf(weekly->GetPage()), pageOf("DVRScheduleDlg"));
    // The weekly page sets itself up when it is first shown, and it has not been shown yet in this
    // round. A true value here in the second round would come from the first user's page.
    EXPECT_FALSE(weekly->IsInitialised()) << "a page of an earlier dialog set this one up";
    // Leaving the devices page asks it; Cancel clears its selections.
    Tabs()->setCurrentIndex(pageOf("DVRScheduleDlg"));
    EXPECT_TRUE(TakeEvents().contains(QStringLiteral("devices:check 1")));
    // Cancel must reach the devices page twice, first to drop its changes and then to clear its
    // selections; the comparison below fixes that order.
    admin->DialogObject()->CancelButtonSlot();
    const QStringList closing = Matching(TakeEvents(), QStringLiteral("devices:"));
    EXPECT_EQ(closing, (QStringList{QStringLiteral("devices:cancel"), QStringLiteral("devices:cleanup 1")}));
  }
  // A refused save of the devices page keeps Apply on.
  g_grants.insert(QStringLiteral("devices save"));
  // The text inserted above is matched whole, like a grant, but here the answer 1 makes the
  // devices page refuse to save. The user is still "second", so the dialog is only shown again,
  // not rebuilt.
  admin->ShowDlg();
  EXPECT_FALSE(applyOn("AdminDevicesDlg"));
  EXPECT_TRUE(Button("adminApplyBtn")->isEnabled());
  // Without the device-list right there is no devices page.
  LogOn(QStringLiteral("nobody"));
  admin->ShowDlg();
  EXPECT_LT(pageOf("AdminDevicesDlg"), 0);
}

// Items handed to the plug-in go to the schedule tab, except while the weekly page is asking: then
// they are the answer to its own query. The case hands over one item in each state.
TEST_F(AdminViewTest, ItemsAnsweringTheWeeklyPagesQueryReachThatPageOnly) {
  GrantAll(QStringLiteral("admin"));
  LogOn(QStringLiteral("admin"));
  admin->ShowDlg();
  TakeEvents();
  {
    // The page counts as asking for as long as this object lives. The surrounding block ends it
    // before "Day" is handed over, so the end of the scope is part of what is tested.
    const CDVRScheduleTab::AskingScope asking(admin->DialogObject()->WeeklyTab());
    adminslots::HandOverSchedule(m_plugin, QStringLiteral("Night"), false);
  }
  EXPECT_FALSE(admin->DialogObject()->WeeklyTab()->IsAsking());
  adminslots::HandOverSchedule(m_plugin, QStringLiteral("Day"), false);
  const QStringList added = TakeEvents();
  // Only "Day" may appear. Had "Night" leaked to the schedule tab, the list would also hold an
  // "add Night 0" entry.
  EXPECT_EQ(Matching(added, QStringLiteral("tab:AdminScheduleDlg:add")),
            QStringList{QStringLiteral("tab:AdminScheduleDlg:add Day 0")})
      << added.join(QLatin1Char(' ')).toStdString();
}

// The NTSC and PAL dialogs are 704 wide: their weekly page keeps every control within 680 by 370.
TEST_F(AdminViewTest, TheWeeklyPageOfTheSmallerDialogsKeepsItsControlsInView) {
  CDataStore* store = CDataStore::Instance();
  // The format belongs to the data store, which all cases of the process share, so the old value
  // is kept here and put back at the end.
  const int before = store->GetVideoOutputFormat();
  const QRect area(0, 0, 680, 370);
  // Formats 1 to 4 must fit the small area and 0 and 5 must not. Checking both sides shows that
  // the page really changes its layout with the format and is not simply small throughout.
  for (int format : {0, 1, 2, 3, 4, 5}) {
    SCOPED_TRACE(format);
    store->SetVideoOutputFormat(format);
    // Each round another user, whose tabs are built afresh.
    const QString user = QStringLiteral("user%1").arg(format);
    // Grants come before the logon, as the new user's tabs are built from them at the next
    // showing.
    GrantAll(user);
    LogOn(user);
    admin->ShowDlg();
    QWidget* page = admin->DialogObject()->WeeklyTab()->GetPage();
    ASSERT_NE(page, nullptr);
    bool inside = true;
    for (QWidget* w : page->findChildren<QWidget*>()) {
      // Popups of the page's lists are windows of their own.
      if (w->window() != page->window()) continue;
      // Positions are relative to each widget's parent, so they are mapped to the page before they
      // are compared with one common area.
      const QRect r(w->mapTo(page, QPoint(0, 0)), w->size());
      inside = inside && area.contains(r);
    }
    EXPECT_EQ(inside, format >= 1 && format <= 4);
  }
  store->SetVideoOutputFormat(before);
}

TEST_F(AdminViewTest, WithoutAnyPageTheNoPermissionBoxShowsInstead) {
  // A views folder without the tabs' forms: not even the monitor tab can be built.
  zttest::TempDir dir("admin-forms");
  // The forms are looked up below the working directory, so the temporary folder repeats the path
  // that the device directory has.
  const QString views = QString::fromStdString(dir.Path()) + QStringLiteral("/Packages/Views/LMX");
  ASSERT_TRUE(QDir().mkpath(views));
  const QDir source(QStringLiteral(ZT_ADMIN_DEVICE_DIR "/Packages/Views/LMX"));
  // Copies every form except the monitor tab's. "admin" holds no right in this case, so the
  // monitor page is the only one the dialog would build, and without its form no page is left.
  for (const QString& form : source.entryList({QStringLiteral("*.ui")}, QDir::Files)) {
    if (form != QLatin1String("LMXAdminMonitorTab.ui")) {
      ASSERT_TRUE(QFile::copy(source.filePath(form), views + QLatin1Char('/') + form));
    }
  }
  const QString home = QDir::currentPath();
  // The working directory belongs to the whole process. It is switched just for the one ShowDlg
  // call and put back directly after it, before any check that could leave the case.
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.Path())));
  admin->ShowDlg();
  QDir::setCurrent(home);
  ASSERT_NE(Dialog(), nullptr);
  // The dialog object exists but stays hidden: an empty tab widget leads to the message box in its
  // place.
  EXPECT_FALSE(Dialog()->isVisible());
  EXPECT_EQ(Tabs()->count(), 0);
  const QStringList boxes = Matching(TakeEvents(), QStringLiteral("lmxbox:"));
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes.constFirst().startsWith(QStringLiteral("lmxbox:0|-|Ostrel|")))
      << boxes.constFirst().toStdString();
  EXPECT_TRUE(boxes.constFirst().endsWith(QStringLiteral("|400,0,0")));
}

// Walks through the outcomes of Apply on one dialog: button off, a save that fails, a save that
// succeeds, and a success after the dialog has been closed once. The order matters, since the last
// one depends on IsClosing having been set by the close.
TEST_F(AdminViewTest, ApplySavesTheCurrentPageOnly) {
  GrantAll(QStringLiteral("admin"));
  LogOn(QStringLiteral("admin"));
  admin->ShowDlg();
  CAdminPluginLin* dlg = admin->DialogObject();
  QPushButton* apply = Button("adminApplyBtn");
  // Disabled: success without asking any tab.
  TakeEvents();
  EXPECT_TRUE(dlg->ApplyButtonSlot());
  EXPECT_TRUE(Matching(TakeEvents(), QStringLiteral("tab:")).isEmpty());
  // A failing schedule save keeps Apply on and the dialog open on OK: a schedule shown with its
  // name cleared.
  Tabs()->setCurrentIndex(static_cast<int>(TabNames(Tabs()).indexOf(QStringLiteral("AdminScheduleDlg"))));
  // The schedule page sets itself up through a posted event after its first showing. Without
  // running it here, the item added below would meet a page that is not ready.
  GuiTestHost::RunPostedEvents();
  auto* night = new CScheduleItem(QStringLiteral("Night"), QStringLiteral("s1"));
  // An item without a date-time entry is not listed at all, so an empty one is added to get a row.
  night->AddDateTimeEntry(new CScheduleEntry());
  // With the uid "s1" the item counts as stored, so showing it does not turn Apply on by itself;
  // the case switches the button on where it needs it.
  admin->AddScheduleFromNVR(night, false);
  auto* list = Dialog()->findChild<QTreeWidget*>(QStringLiteral("scheduleList"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->topLevelItemCount(), 1);
  list->setCurrentItem(list->topLevelItem(0));
  // An empty name is refused by the save, which gives a failure that needs no recorder.
  Dialog()->findChild<QLineEdit*>(QStringLiteral("scheduleNameEdit"))->clear();
  apply->setEnabled(true);
  TakeEvents();
  EXPECT_FALSE(dlg->ApplyButtonSlot());
  // Exactly one event of a tab: the current page was asked to save and none of the others.
  EXPECT_EQ(Matching(TakeEvents(), QStringLiteral("tab:")),
            QStringList{QStringLiteral("tab:AdminScheduleDlg:save")});
  EXPECT_TRUE(apply->isEnabled());
  // OK goes through the same save, so with the name still empty it fails as well and the dialog
  // has to stay open.
  dlg->AdminOKSlot();
  EXPECT_TRUE(Dialog()->isVisible());
  // Success disables Apply, until the dialog has once been closed: reloaded without saving, the
  // tab has nothing to save.
  g_boxAnswers[QStringLiteral("Save Night?")] = 0x10000;
  // The reload raises the "Save Night?" question, and the answer prepared for it leaves the edits
  // unsaved. The stored name returns to the field, so the next Apply no longer meets the empty
  // name.
  Dialog()->findChild<QPushButton*>(QStringLiteral("loadScheduleBtn"))->click();
  g_boxAnswers.clear();
  apply->setEnabled(true);
  EXPECT_TRUE(dlg->ApplyButtonSlot());
  EXPECT_FALSE(apply->isEnabled());
  // From this close on the dialog reports IsClosing, and the state outlasts the next showing; the
  // last check of the case relies on it.
  Dialog()->close();
  EXPECT_TRUE(dlg->IsClosing());
  admin->ShowDlg();
  Tabs()->setCurrentIndex(static_cast<int>(TabNames(Tabs()).indexOf(QStringLiteral("AdminCameraDlg"))));
  apply->setEnabled(true);
  TakeEvents();
  EXPECT_TRUE(dlg->ApplyButtonSlot());
  EXPECT_TRUE(TakeEvents().contains(QStringLiteral("tab:AdminCameraDlg:save")));
  EXPECT_TRUE(apply->isEnabled()) << "after the first close a successful Apply leaves Apply on";
}

// The tab's owner is asked when its page is left, but the tab widget has changed by then, so a
// refusal does not hold the user back. CheckToSaveTab, called directly, tells about the refusal
// through the index it returns.
TEST_F(AdminViewTest, LeavingATabAsksItsOwnerAndMovesOnWhateverItSays) {
  GrantAll(QStringLiteral("admin"));
  LogOn(QStringLiteral("admin"));
  admin->ShowDlg();
  const QStringList names = TabNames(Tabs());
  // The positions are looked up by page name because they depend on which tabs the user's rights
  // give.
  const int camera = static_cast<int>(names.indexOf(QStringLiteral("AdminCameraDlg")));
  const int monitor = static_cast<int>(names.indexOf(QStringLiteral("DUIAdminMonitorDlg")));
  Tabs()->setCurrentIndex(camera);
  TabAnswer("check AdminCameraDlg", false);
  TakeEvents();
  Tabs()->setCurrentIndex(monitor);
  // One question only, to the page being left; the page being entered is not asked.
  EXPECT_EQ(Matching(TakeEvents(), QStringLiteral("tab:")),
            QStringList{QStringLiteral("tab:AdminCameraDlg:check 1")});
  EXPECT_EQ(Tabs()->currentIndex(), monitor) << "a refused leave still leaves";
  // Leaving the monitor tab asks nothing.
  Tabs()->setCurrentIndex(0);
  EXPECT_TRUE(Matching(TakeEvents(), QStringLiteral("tab:")).isEmpty());
  // The answer for a refused leave names the page left while it exists.
  Tabs()->setCurrentIndex(camera);
  TakeEvents();
  // The refusal set above still stands, so the call gives the index of the camera page instead of
  // the monitor page it was asked to move to.
  EXPECT_EQ(admin->CheckToSaveTab(monitor), camera);
  // The call before made the monitor tab the one being left. It has no question to ask, so the
  // requested index comes straight back.
  EXPECT_EQ(admin->CheckToSaveTab(0), 0) << "the monitor tab is left without a question";
}

TEST_F(AdminViewTest, ConsoleKeysDriveTheDialog) {
  GrantAll(QStringLiteral("admin"));
  LogOn(QStringLiteral("admin"));
  admin->ShowDlg();
  QDialog* dialog = Dialog();
  const int count = Tabs()->count();
  // From index 0 going back wraps to the last tab, which is index 8 when all nine are present.
  Key(dialog, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Tabs()->currentIndex(), count - 1) << "before the first comes the last";
  Key(dialog, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(Tabs()->currentIndex(), 0) << "after the last comes the first";
  // Tab without Ctrl goes on to the key filter and leaves the tab alone.
  Key(dialog, Qt::Key_Tab);
  EXPECT_EQ(Tabs()->currentIndex(), 0);
  // F3 with OK disabled is not consumed; F2 with Apply disabled neither.
  Button("AdminOkButton")->setEnabled(false);
  QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
  // The filter is called directly because its return value is the point: false passes the key on,
  // true consumes it. sendEvent alone would not show which part of the dialog took the key.
  EXPECT_FALSE(admin->DialogObject()->eventFilter(dialog, &f3));
  QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
  EXPECT_FALSE(admin->DialogObject()->eventFilter(dialog, &f2));
  Button("AdminOkButton")->setEnabled(true);
  // The same F3 event with OK switched on is consumed, so the difference above comes from the
  // button's state and not from the key.
  EXPECT_TRUE(admin->DialogObject()->eventFilter(dialog, &f3));
  // Escape in any watched widget cancels and closes.
  auto* edit = Tabs()->widget(0)->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  TakeEvents();
  // Sent to a field inside the first page and not to the dialog, which shows that the filter also
  // watches the widgets on the pages.
  Key(edit, Qt::Key_Escape);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(TakeEvents().contains(QStringLiteral("tab:DVRSysLogDlg:cancel")));
}

// The lights are sent as one fixed sequence of nine calls, from the template to the final Apply.
// Only the second entry depends on the Apply button, so the case changes that entry and expects
// the rest to stay the same.
TEST_F(AdminViewTest, KeyLightsFollowTheApplyButton) {
  GrantAll(QStringLiteral("admin"));
  LogOn(QStringLiteral("admin"));
  admin->ShowDlg();
  const QStringList lights = {QStringLiteral("hid:ApplyLightTemplate 11"),
                              QStringLiteral("hid:SetLightOn 1000031 0"),
                              QStringLiteral("hid:SetLightOn 1000030 6"),
                              QStringLiteral("hid:SetLightOn 1000032 2"),
                              QStringLiteral("hid:SetLightOn 1000033 1"),
                              QStringLiteral("hid:SetLightOn 2b 7"),
                              QStringLiteral("hid:SetLightOn 2d 7"),
                              QStringLiteral("hid:SetLightOn 1000005 7"),
                              QStringLiteral("hid:Apply")};
  TakeEvents();
  admin->DialogObject()->updateButtons();
  EXPECT_EQ(Matching(TakeEvents(), QStringLiteral("hid:")), lights);
  // Enabling Apply shows at its next paint.
  QPushButton* apply = Button("adminApplyBtn");
  apply->setEnabled(true);
  // A hand-made paint event replaces the one the window system would send, so the case does not
  // depend on when the window is drawn.
  QPaintEvent paint(apply->rect());
  QCoreApplication::sendEvent(apply, &paint);
  QStringList on = lights;
  // With Apply on, the value in the second call goes from 0 to 3; the other eight calls must be
  // unchanged.
  on[1] = QStringLiteral("hid:SetLightOn 1000031 3");
  EXPECT_EQ(Matching(TakeEvents(), QStringLiteral("hid:")), on);
  // Every paint sends the whole sequence again.
  for (int i = 0; i < 1000; ++i) QCoreApplication::sendEvent(apply, &paint);
  const int calls = static_cast<int>(Matching(TakeEvents(), QStringLiteral("hid:")).size());
  // Nine calls for each paint, so 1000 paints must give 9000. Skipping repeats or adding calls to
  // the sequence would change this number.
  EXPECT_EQ(calls, 1000 * lights.size());
  std::printf("key-light calls per 1000 paints of Apply: %d\n", calls);
}

// Uses the plug-in before any dialog exists: the getters answer null, the empty hooks leave their
// arguments alone, and the calls meant for the tabs still reach them.
TEST_F(AdminViewTest, TheFacadeForwardsAndTheEmptyHooksStayEmpty) {
  EXPECT_EQ(admin->GetPluginName(), QStringLiteral("AdminPlugin"));
  EXPECT_EQ(admin->GetPluginSubType(), QStringLiteral("UpdateDevices"));
  EXPECT_EQ(admin->GetDlgPtr(), nullptr);
  EXPECT_EQ(admin->GetTabWidget(), nullptr);
  EXPECT_FALSE(admin->IsSetAssocDlgShown());
  EXPECT_FALSE(admin->Is24HoursSchedule(QStringLiteral("uuid:cam")));
  // Values other than 0 are used for both totals, so that a hook writing zeros would be noticed.
  int continuous = 5;
  int event = 7;
  admin->GetScheduleWeeklyTotals(QStringLiteral("uuid:cam"), true, continuous, event);
  EXPECT_EQ(continuous, 5);
  EXPECT_EQ(event, 7);
  // A null item is ignored: the list compared below begins with "Night" and holds no event for
  // this call.
  admin->AddScheduleFromNVR(nullptr, true);
  // The second hand-over goes through the receiver interface instead of the concrete class, the
  // way another library reaches it.
  IZtViewScheduleService* receiver = AsViewScheduleService(m_plugin);
  receiver->AddScheduleFromNVR(new CScheduleItem(QStringLiteral("Night"), QStringLiteral("s1")), true);
  admin->UpdateSysTabUserList();
  admin->UpdateEstimatedStorage(nullptr);
  EXPECT_EQ(Matching(TakeEvents(), QStringLiteral("tab:")),
            (QStringList{QStringLiteral("tab:AdminScheduleDlg:add Night 1"),
                         QStringLiteral("tab:sys:autologin"), QStringLiteral("tab:sys:storage -")}));
  // Device notices before the console runs are dropped; then they reach the camera and virtual tabs.
  std::unique_ptr<COnlineDeviceObj> camera(
      COnlineCameraDeviceObj::CreateCameraDevice(QStringLiteral("uuid:cam"), QString(), {}, {}));
  // The order is the test: a notice while the console loads leaves no trace at all, and it is not
  // kept for later either, since the notice after the change of state gives one set of events.
  CUtility::SetLoadingFlag();
  admin->DeviceOnline(camera.get());
  EXPECT_TRUE(TakeEvents().isEmpty());
  CUtility::SetRunningFlag();
  admin->DeviceOnline(camera.get());
  EXPECT_EQ(
      Matching(TakeEvents(), QStringLiteral("tab:")),
      (QStringList{QStringLiteral("tab:monitor:load"), QStringLiteral("tab:AdminCameraDlg:online uuid:cam"),
                   QStringLiteral("tab:virtual:online uuid:cam")}));
}

// The dialog's tab bar holds one reference to the plug-in from its first tab change for as long as
// it lives: the dialog's first showing takes exactly one, later showings, tab changes and another
// login's pages none, and the console's exit gives it back with the dialog.
TEST_F(AdminViewTest, TheTabBarHoldsOneReferenceToThePluginWhileTheDialogLives) {
  GrantAll(QStringLiteral("admin"));
  LogOn(QStringLiteral("admin"));
  // The count is taken as a baseline because other holders may have references too; the case
  // checks differences only.
  const int before = m_plugin->RefCnt();
  admin->ShowDlg();
  ASSERT_NE(Tabs(), nullptr);
  EXPECT_EQ(m_plugin->RefCnt(), before + 1) << "the first showing";
  // Visits every tab, as a reference taken on each tab change would show up in the count below.
  for (int i = 0; i < Tabs()->count(); ++i) Tabs()->setCurrentIndex(i);
  admin->DialogObject()->CancelButtonSlot();
  admin->ShowDlg();
  GrantAll(QStringLiteral("second"));
  LogOn(QStringLiteral("second"));
  admin->ShowDlg();
  Tabs()->setCurrentIndex(1);
  EXPECT_EQ(m_plugin->RefCnt(), before + 1) << "tab changes, showings and a new login's pages";
  admin->ExitMainWindow(nullptr);
  // The dialog is destroyed through a deferred delete, which does not happen until the event loop
  // delivers it. No loop runs here, so the event is sent by hand; until then the tab bar still
  // holds its reference.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(m_plugin->RefCnt(), before) << "the dialog's end";
  admin->ShowDlg();
  // The new dialog takes its own single reference. TearDown ends that dialog before it gives back
  // the fixture's reference.
  EXPECT_EQ(m_plugin->RefCnt(), before + 1) << "a new dialog's first showing";
}

// The current tile: it shows the listed device it is given.
class ShownTile : public ZtPerRequestPlugin<ShownTile, IZtMediaWidget> {
 public:
  QString GetPluginName() override { return QStringLiteral("ShownTile"); }
  QString GetPluginType() override { return QStringLiteral("MediaWidget"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
};

// The dialog remembers which camera the current tile showed at the opening, and whether it was
// recording, and restores that when it closes. The rows change the tile while the dialog is open
// and compare the calls made to the main window.
TEST_F(AdminViewTest, ClosingGivesTheCurrentTileItsCameraBack) {
  CDataStore* store = CDataStore::Instance();
  for (const char* udn : {"uuid:cam-a", "uuid:cam-b"}) {
    store->AddOnlineDevice(
        1, COnlineCameraDeviceObj::CreateCameraDevice(QString::fromLatin1(udn), QString(), {}, {}));
  }
  // The pointers are fetched from the store by their UDN, so the tile shows devices the store
  // lists; the closing dialog asks only for a camera that is still listed.
  COnlineDeviceObj* a = store->FindOnlineDevice(QStringLiteral("uuid:cam-a"));
  COnlineDeviceObj* b = store->FindOnlineDevice(QStringLiteral("uuid:cam-b"));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // A counted plug-in, given back with Release at the end rather than deleted.
  auto* tile = new ShownTile();
  store->SetCurrentVideoWidget(tile);
  // The state of the tile at the opening and at the closing, with the calls that the closing has
  // to make.
  struct Case {
    const char* what;
    COnlineDeviceObj* shownAtOpen;
    bool recordingAtOpen;
    COnlineDeviceObj* shownAtClose;
    bool recordingAtClose;
    QStringList calls;
  };
  // Streaming is started again when the tile now shows another camera than at the opening, and
  // needs a camera to have been there. Record is pressed when the tile was recording at the
  // opening and either shows another camera now or has stopped. A recording begun while the dialog
  // was open is left alone.
  const Case cases[] = {
      {"the same camera", a, false, a, false, {}},
      {"another camera", a, false, b, false, {QStringLiteral("main:StartStreaming uuid:cam-a")}},
      {"still recording", a, true, a, true, {}},
      {"no longer recording", a, true, a, false, {QStringLiteral("main:RecordButtonPressed 1")}},
      {"another camera, recording before",
       a,
       true,
       b,
       true,
       {QStringLiteral("main:StartStreaming uuid:cam-a"), QStringLiteral("main:RecordButtonPressed 1")}},
      {"recording only since", a, false, a, true, {}},
      {"no camera at the opening", nullptr, false, b, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tile->SetDevice(c.shownAtOpen);
    tile->SetRecording(c.recordingAtOpen);
    admin->ShowDlg();
    tile->SetDevice(c.shownAtClose);
    tile->SetRecording(c.recordingAtClose);
    // Emptied after the tile has changed and before the closing, so the events compared below come
    // from the closing alone.
    TakeEvents();
    admin->DialogObject()->CancelButtonSlot();
    EXPECT_EQ(Matching(TakeEvents(), QStringLiteral("main:")), c.calls);
  }
  // A camera no longer listed is not asked for.
  tile->SetDevice(a);
  admin->ShowDlg();
  // The tile moves to the other camera before the first one is removed from the list, so it is not
  // left showing a removed device. The dialog, which opened on the first camera, must then notice
  // that it is gone.
  tile->SetDevice(b);
  ASSERT_TRUE(store->RemoveOnlineDevice(a));
  TakeEvents();
  admin->DialogObject()->CancelButtonSlot();
  EXPECT_TRUE(Matching(TakeEvents(), QStringLiteral("main:")).isEmpty());
  // The store lets go of the tile before the tile is released; otherwise its pointer to the
  // current tile would outlive the object.
  store->SetCurrentVideoWidget(nullptr);
  tile->SetDevice(nullptr);
  tile->Release(-1);
}

// Runs all operations through the slot client and compares a written record of their answers and
// effects. Since each line shows an effect of its own, two slots that had changed places would
// show up as two wrong lines.
TEST_F(AdminViewTest, AnotherLibraryReachesEveryOperationByItsSlot) {
  GrantAll(QStringLiteral("admin"));
  LogOn(QStringLiteral("admin"));
  std::unique_ptr<COnlineDeviceObj> camera(
      COnlineCameraDeviceObj::CreateCameraDevice(QStringLiteral("uuid:cam"), QString(), {}, {}));
  adminslots::HandOverSchedule(m_plugin, QStringLiteral("Night"), true);
  EXPECT_EQ(Matching(TakeEvents(), QStringLiteral("tab:")),
            QStringList{QStringLiteral("tab:AdminScheduleDlg:add Night 1")});
  // Each operation shows what only it does: a call that took another slot would show another's.
  const QString tabs = QStringLiteral(
      "tab:sys:init, tab:AdminCameraDlg:init, tab:AdminScheduleDlg:init, tab:AdminAlarmDlg:init, "
      "tab:AdminRelayDlg:init, tab:monitor:init, tab:monitor:readonly 0, tab:DVRSysLogDlg:init");
  // The order is part of the expectation, because the calls build on each other: the dialog is
  // "none" before ShowDlg and must exist afterwards, and ExitMainWindow comes last.
  // "CheckToSaveTab: 2" moves to index 2, the schedule page after the system and camera pages,
  // which is why the later call that leaves it asks AdminScheduleDlg.
  const QStringList expected = {
      QStringLiteral("GetPluginName: AdminPlugin"),
      QStringLiteral("GetPluginType: ViewService"),
      QStringLiteral("GetPluginSubType: UpdateDevices"),
      QStringLiteral("Initialize: "),
      QStringLiteral("GetShutDownFlag: 1"),
      QStringLiteral("DeviceOnline:  [tab:monitor:load, tab:AdminCameraDlg:online uuid:cam, "
                     "tab:virtual:online uuid:cam]"),
      QStringLiteral("DeviceOffline:  [tab:monitor:load, tab:AdminCameraDlg:offline uuid:cam 1, "
                     "tab:virtual:offline uuid:cam 1]"),
      QStringLiteral("DeviceModified:  [tab:AdminCameraDlg:modified uuid:cam 0, tab:monitor:load, "
                     "tab:virtual:modified uuid:cam 0]"),
      QStringLiteral("DeviceListUpdated:  [tab:virtual:listupdated 0]"),
      QStringLiteral("IsSetAssocDlgShown: 0"),
      QStringLiteral("GetDlgPtr before: none"),
      QStringLiteral("ShowDlg: AdminDlg [") + tabs + QLatin1Char(']'),
      QStringLiteral("GetTabWidget: 9"),
      QStringLiteral("CheckToSaveTab: 2"),
      QStringLiteral("Is24HoursSchedule: 0"),
      QStringLiteral("GetScheduleWeeklyTotals: 3 4"),
      QStringLiteral("SetNVREntryDeleteFlag:  [tab:AdminScheduleDlg:deleteflag -]"),
      QStringLiteral("AddVirtualZtFromArbiter:  [tab:virtual:arbiter -]"),
      QStringLiteral("ShowSysLogDlg:  [tab:DVRSysLogDlg:dialog]"),
      QStringLiteral("UpdateSysTabUserList:  [tab:sys:autologin]"),
      QStringLiteral("UpdateEstimatedStorage:  [tab:sys:storage uuid:cam]"),
      QStringLiteral("main GetDlgPtr: same"),
      QStringLiteral("main UpdateSysTabUserList:  [tab:sys:autologin]"),
      // Leaving the schedule tab (the one CheckToSaveTab moved to) asks it.
      QStringLiteral("main CheckToSaveTab: 1 [tab:AdminScheduleDlg:check 1]"),
      // The schedule, camera, alarm, relay and system-log tabs build their pages once: asked again
      // they give the pages they have.
      QStringLiteral("InitializeTabs: 2 more tabs [") + tabs + QLatin1Char(']'),
      QStringLiteral("ExitMainWindow: closed"),
  };
  const QStringList transcript = adminslots::Transcript(m_plugin, camera.get());
  EXPECT_EQ(transcript, expected) << transcript.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

// An opener that borrows the association dialog, known to the dialog by its interface.
namespace {

TEST_F(AdminViewTest, PanelsBorrowTheAssociationAndNameDialogs) {
  CDataStore* store = CDataStore::Instance();
  // Adds a camera to the store. An empty location, missing audio or an enabled state leaves the
  // attribute or service out altogether instead of storing an empty value.
  auto add = [&](const char* udn, const char* name, const char* location, bool audio, bool disabled) {
    ZtStringMap attributes{{QStringLiteral("friendlyName"), QString::fromLatin1(name)}};
    if (location[0] != '\0')
      attributes.insert(QStringLiteral("SYS_PERM_Location"), QString::fromLatin1(location));
    if (disabled) attributes.insert(QStringLiteral("SYS_Disabled"), QStringLiteral("1"));
    ZtStringMap services;
    if (audio)
      services.insert(QStringLiteral("urn:schemas-varno-com:service:AudioOutput:1"), QStringLiteral("a"));
    store->AddOnlineDevice(1, COnlineCameraDeviceObj::CreateCameraDevice(QString::fromLatin1(udn), QString(),
                                                                         attributes, services));
  };
  add("uuid:c1", "Gate", "North", false, false);
  // This camera has no name and is the only one with audio output, so it is the one left when the
  // audio devices are asked for. The one below is disabled and still gets listed.
  add("uuid:c2", "", "North", true, false);
  add("uuid:c3", "Yard", "", false, true);
  AssocOpenerStandIn panel;
  // An in-out flag: true asks the dialog to build its tree anew, and the launch sets it to false
  // so that the following launches reuse the tree.
  bool init = true;
  // Has to be called before the launch, which does not return until the dialog closes; the click
  // then runs within the dialog's own event loop. If no dialog is up, nothing is pressed.
  auto pressOk = [&] {
    GuiTestHost::Soon([&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog != nullptr) dialog->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
  };
  pressOk();
  admin->LaunchSetAssocDlg(
      &panel, nullptr, {QStringLiteral("uuid:c3"), QStringLiteral("uuid:gone"), QStringLiteral("uuid:c1")},
      false, &init);
  EXPECT_FALSE(init);
  EXPECT_EQ(panel.calls, 1);
  // The chosen devices were given as c3, gone, c1. The result has c1 before c3, and the UDN
  // without a device is dropped, so the list is read from the tree and not copied from the input.
  EXPECT_EQ(panel.handed, (QStringList{QStringLiteral("uuid:c1"), QStringLiteral("uuid:c3")}))
      << "tree order, listed only";
  EXPECT_FALSE(admin->IsSetAssocDlgShown());
  // The tree is kept: a device online since is not listed; nothing ticked hands back nothing.
  add("uuid:c4", "Late", "", false, false);
  pressOk();
  // The new camera is in the store but not in the kept tree, so there is no row to tick. OK still
  // counts as a hand-over, with an empty list.
  admin->LaunchSetAssocDlg(&panel, nullptr, {QStringLiteral("uuid:c4")}, false, &init);
  EXPECT_TRUE(panel.handed.isEmpty());
  // Audio devices, rebuilt on request.
  init = true;
  pressOk();
  admin->LaunchSetAssocDlg(&panel, nullptr, {QStringLiteral("uuid:c2"), QStringLiteral("uuid:c1")}, true,
                           &init);
  // c1 was asked for too, but it has no audio output and is therefore missing from the audio tree.
  EXPECT_EQ(panel.handed, QStringList{QStringLiteral("uuid:c2")});
  // Cancel hands nothing back.
  GuiTestHost::Soon([] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog != nullptr) dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
  });
  admin->LaunchSetAssocDlg(&panel, nullptr, {QStringLiteral("uuid:c1")}, false, &init);
  // Three launches were closed with OK so far; the cancelled one adds no call.
  EXPECT_EQ(panel.calls, 3);
  // An opener that takes no association is told nothing, and the next opener is told as before
  // (the audio devices' tree is kept).
  QObject notAReceiver;
  pressOk();
  // A plain QObject does not take the association. The launch has to end normally and leave the
  // dialog marked as not shown, or the next opener could not use it.
  admin->LaunchSetAssocDlg(&notAReceiver, nullptr, {QStringLiteral("uuid:c2")}, true, &init);
  EXPECT_FALSE(admin->IsSetAssocDlgShown());
  EXPECT_EQ(panel.calls, 3);
  pressOk();
  admin->LaunchSetAssocDlg(&panel, nullptr, {QStringLiteral("uuid:c2")}, true, &init);
  EXPECT_EQ(panel.calls, 4);
  EXPECT_EQ(panel.handed, QStringList{QStringLiteral("uuid:c2")});

  // The name-entry dialog with a pattern: the typed name without its blanks.
  GuiTestHost::Soon([] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("nameEdit"));
    // insert checks the result against the field's validator, where setText would put the text in
    // directly. The pattern admits blanks, so the text is accepted as typed and the outer blanks
    // are removed later: "  Gate 7 " becomes "Gate 7" with its inner blank kept.
    edit->insert(QStringLiteral("  Gate 7 "));
    dialog->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
  });
  EXPECT_EQ(admin->LaunchAddDlg(nullptr, QStringLiteral("New location"), QStringLiteral("Name:"),
                                QStringLiteral("[ A-Za-z0-9]*")),
            QStringLiteral("Gate 7"));
}

}  // namespace

namespace {

// The recording-schedule tab on a tab widget of its own, its page loaded from the device
// directory's form; the items are handed to it as the recording-schedule agent hands them over.
class ScheduleTabTest : public AdminViewTest {
 protected:
  // Prepares the widgets but does not build the page, so a case can still set the user's rights,
  // which the page reads when it is built.
  void SetUp() override {
    AdminViewTest::SetUp();
    if (admin == nullptr) return;
    m_tabs = std::make_unique<QTabWidget>();
    m_apply = std::make_unique<QPushButton>();
  }
  void TearDown() override {
    // The tab goes first because it was given the tab widget and the Apply button to work on. The
    // base class comes last, as it gives up the plug-in.
    m_tab.reset();
    m_tabs.reset();
    m_apply.reset();
    AdminViewTest::TearDown();
  }
  // Builds the page, shows it and runs its lazy set-up, the user's rights as they are.
  void Build() {
    // Follows the path the dialog takes: create the page, make it current, show it, and run the
    // posted event that does the actual set-up. Leaving out the showing or the posted event would
    // leave a page that is not initialised.
    m_tab = std::make_unique<CAdminScheduleTab>();
    m_page = m_tab->InitScheduleTab(m_tabs.get(), m_apply.get());
    ASSERT_NE(m_page, nullptr);
    m_tabs->setCurrentWidget(m_page);
    m_tabs->show();
    GuiTestHost::RunPostedEvents();
    ASSERT_TRUE(m_tab->IsInitialised());
  }
  // Searches the current page by type and object name and gives null if either does not match. The
  // page must have been built, since m_page is used without a check.
  template <class T>
  T* Find(const char* name) {
    return m_page->findChild<T*>(QString::fromLatin1(name));
  }
  // A reported item: one date-time entry stored as `entry` on `recorder`, with one camera.
  static CScheduleItem* Reported(const char* name, const char* start, const char* recorder, unsigned entry,
                                 const char* camera = "uuid:cam-1", const char* location = "Hall",
                                 ScheduleEntry::SCHEDULE_TYPE type = ScheduleEntry::Regular) {
    // The uid "uid-<name>" makes the item count as stored; items that exist in the tab alone have
    // an empty uid and behave differently when shown, saved or deleted.
    auto* item = new CScheduleItem(QString::fromLatin1(name),
                                   QStringLiteral("uid-") + QString::fromLatin1(name), type);
    auto* dt = new CScheduleEntry();
    dt->SetStartDate(QString::fromLatin1(start));
    // Times and weekday are the same in every reported item. Whether two reports share an entry
    // therefore depends on the start date alone.
    dt->SetStartTime(QStringLiteral("08:00:00"));
    dt->SetStopTime(QStringLiteral("18:00:00"));
    dt->AddDayOfWeek(QStringLiteral("Monday"));
    dt->AddNVREntry(new CNVREntry(QString::fromLatin1(recorder), entry, false));
    item->AddDateTimeEntry(dt);
    auto* cam = new CCameraEntry();
    cam->SetUID(QString::fromLatin1(camera));
    cam->SetLocation(QString::fromLatin1(location));
    item->AddCameraEntry(cam);
    return item;
  }
  // Makes the shown schedule's save question fail (Apply on, its name cleared: Yes to the question
  // and the save refuses the empty name) or pass (nothing to save).
  void CheckAnswer(bool answer) {
    if (answer) {
      m_apply->setEnabled(false);
      return;
    }
    // The cleared name makes the save fail once the question has been answered. Call this with a
    // schedule shown, because without one there is nothing the tab could want to save.
    Find<QLineEdit>("scheduleNameEdit")->clear();
    m_apply->setEnabled(true);
  }
  QStringList Rows() {
    QStringList rows;
    // Reads the names as the list shows them, from top to bottom; a page without the list gives no
    // rows.
    auto* list = Find<QTreeWidget>("scheduleList");
    for (int i = 0; list != nullptr && i < list->topLevelItemCount(); ++i)
      rows.append(list->topLevelItem(i)->text(0));
    return rows;
  }

  // The order of these three members has the tab destroyed before the button and the tab widget it
  // refers to, the same order TearDown keeps.
  std::unique_ptr<QTabWidget> m_tabs;
  std::unique_ptr<QPushButton> m_apply;
  std::unique_ptr<CAdminScheduleTab> m_tab;
  // Owned by the tab widget it was added to. When m_tabs is replaced the page goes with it, and
  // the pointer must be taken anew from InitScheduleTab.
  QWidget* m_page = nullptr;
};

// Separates building the page from setting it up. Building happens once for each tab widget; the
// set-up runs at the first showing while the console is running; later showings leave the listed
// schedules alone.
TEST_F(ScheduleTabTest, ThePageIsBuiltOnceAndSetUpAtItsFirstShowing) {
  Grant(QStringLiteral("admin"), QString::fromLatin1(CAdminScheduleTab::kAddScheduleRight));
  LogOn(QStringLiteral("admin"));
  m_tab = std::make_unique<CAdminScheduleTab>();
  m_page = m_tab->InitScheduleTab(m_tabs.get(), m_apply.get());
  ASSERT_NE(m_page, nullptr);
  EXPECT_EQ(m_page->objectName(), QStringLiteral("AdminScheduleDlg"));
  // A second request gives the page already there, and the tab count stays at one, so nothing is
  // added twice.
  EXPECT_EQ(m_tab->InitScheduleTab(m_tabs.get(), m_apply.get()), m_page);
  EXPECT_EQ(m_tabs->count(), 1);
  EXPECT_TRUE(Find<QWidget>("redundantRecFrame")->isHidden());
  EXPECT_TRUE(Find<QWidget>("selectAllRedundantCamCB")->isHidden());
  // Nothing is set up before the page shows; while the console is not running a showing does nothing.
  EXPECT_TRUE(Find<QPushButton>("addScheduleBtn")->isEnabled());
  CUtility::SetLoadingFlag();
  m_tabs->show();
  GuiTestHost::RunPostedEvents();
  EXPECT_FALSE(m_tab->IsInitialised());
  // The page has to be hidden first, since the set-up is triggered by a showing and the page is
  // already visible from the attempt made while loading.
  m_tabs->hide();
  CUtility::SetRunningFlag();
  m_tabs->show();
  GuiTestHost::RunPostedEvents();
  ASSERT_TRUE(m_tab->IsInitialised());
  // Loaded without any recorder or agent: an empty list, Add on for the right, Delete off, the
  // detail controls off; the redundant selector stays hidden as no camera has a redundant recorder.
  EXPECT_TRUE(Rows().isEmpty());
  EXPECT_TRUE(Find<QPushButton>("addScheduleBtn")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>("deleteScheduleBtn")->isEnabled());
  EXPECT_FALSE(Find<QLineEdit>("scheduleNameEdit")->isEnabled());
  EXPECT_TRUE(Find<QWidget>("redundantRecFrame")->isHidden());
  EXPECT_FALSE(Find<QWidget>("scheduleCfgBox5")->isHidden());
  EXPECT_FALSE(m_tab->IsRedundantRecordingSelected()) << "the hidden selector counts as primary";
  // A later showing refreshes Apply only: what was listed stays.
  m_tab->AddScheduleFromNVR(Reported("Night", "2026-01-01", "uuid:nvr-1", 1), false);
  m_tabs->hide();
  m_tabs->show();
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(Rows(), QStringList{QStringLiteral("Night")});
  // A dialog built again (another user) takes its page with it: the next build starts afresh.
  m_tabs = std::make_unique<QTabWidget>();
  // Handed a new tab widget, the tab has to notice that its old page is gone and build another
  // one, with no schedule left over from the old page.
  m_page = m_tab->InitScheduleTab(m_tabs.get(), m_apply.get());
  ASSERT_NE(m_page, nullptr);
  EXPECT_EQ(m_tabs->count(), 1);
  EXPECT_FALSE(m_tab->IsInitialised());
  EXPECT_EQ(m_tab->ItemCount(), 0);
  // Called on purpose between the building and the set-up, when nothing is listed or shown; the
  // set-up that follows must still succeed.
  m_tab->CleanUpSelections();
  m_tabs->show();
  GuiTestHost::RunPostedEvents();
  EXPECT_TRUE(m_tab->IsInitialised());
}

// The right decides about changing, not about seeing: the buttons are hidden and the boxes are
// disabled, yet a reported schedule is still listed, can be selected and shows its name.
TEST_F(ScheduleTabTest, WithoutTheAddRightTheSchedulesShowButCannotBeChanged) {
  LogOn(QStringLiteral("admin"));
  Build();
  EXPECT_TRUE(Find<QPushButton>("addScheduleBtn")->isHidden());
  EXPECT_TRUE(Find<QPushButton>("deleteScheduleBtn")->isHidden());
  EXPECT_FALSE(Find<QWidget>("scheduleAttributeBox")->isEnabled());
  for (const char* box :
       {"scheduleCfgBox1", "scheduleCfgBox2", "scheduleCfgBox3", "scheduleCfgBox4", "scheduleCfgBox5"})
    EXPECT_FALSE(Find<QWidget>(box)->isEnabled()) << box;
  m_tab->AddScheduleFromNVR(Reported("Night", "2026-01-01", "uuid:nvr-1", 1), false);
  auto* list = Find<QTreeWidget>("scheduleList");
  list->setCurrentItem(list->topLevelItem(0));
  EXPECT_EQ(m_tab->CurrentSchedule(), m_tab->Item(0));
  EXPECT_EQ(Find<QLineEdit>("scheduleNameEdit")->text(), QStringLiteral("Night"));
}

// Six reports end as two schedules. Names are compared in exact letters, equal date-time entries
// are joined and keep the entry number of each recorder, and an item without entries or of the
// redundant kind is not listed.
TEST_F(ScheduleTabTest, ReportedItemsMergeByTheirExactName) {
  LogOn(QStringLiteral("admin"));
  Build();
  // Two recorders with an equal entry, one recorder with another entry under the same name, a name
  // that differs in case only, an item without any entry and one of redundant recording.
  m_tab->AddScheduleFromNVR(Reported("Night", "2026-01-01", "uuid:nvr-1", 4), false);
  m_tab->AddScheduleFromNVR(Reported("Night", "2026-01-01", "uuid:nvr-2", 9, "uuid:cam-1", "Hall"), false);
  m_tab->AddScheduleFromNVR(Reported("Night", "2026-02-01", "uuid:nvr-2", 10, "uuid:cam-1", "Yard"), false);
  m_tab->AddScheduleFromNVR(Reported("night", "2026-01-01", "uuid:nvr-1", 5), false);
  m_tab->AddScheduleFromNVR(new CScheduleItem(QStringLiteral("Empty"), QStringLiteral("e")), false);
  m_tab->AddScheduleFromNVR(
      Reported("Spare", "2026-01-01", "uuid:nvr-1", 6, "uuid:cam-1", "Hall", ScheduleEntry::Redundant),
      false);
  ASSERT_EQ(m_tab->ItemCount(), 2);
  QStringList rows = Rows();
  // Sorted because the order in the list is not the subject here; two names differing only in case
  // could stand either way round.
  rows.sort();
  EXPECT_EQ(rows, (QStringList{QStringLiteral("Night"), QStringLiteral("night")}));
  CScheduleItem* night = m_tab->Item(0);
  ASSERT_EQ(night->GetName(), QStringLiteral("Night"));
  ASSERT_EQ(night->GetNumDateTimeEntries(), 2);
  CScheduleEntry* shared = night->GetDateTimeEntry(0);
  ASSERT_EQ(shared->GetNumNVREntries(), 2);
  EXPECT_EQ(shared->GetNVREntry(0)->GetUID(), QStringLiteral("uuid:nvr-1"));
  // Each recorder stores the shared entry under its own number, 4 and 9 here. Both must survive
  // the merge, as they are what identifies the entry on its recorder.
  EXPECT_EQ(shared->GetNVREntry(0)->GetEntryNum(), 4u);
  EXPECT_EQ(shared->GetNVREntry(1)->GetUID(), QStringLiteral("uuid:nvr-2"));
  EXPECT_EQ(shared->GetNVREntry(1)->GetEntryNum(), 9u);
  EXPECT_EQ(night->GetDateTimeEntry(1)->GetStartDate(), QStringLiteral("2026-02-01"));
  // The camera of the equal location is kept once; the one of another location is another camera.
  ASSERT_EQ(night->GetNumCameraEntries(), 2);
  EXPECT_EQ(night->GetCameraEntry(1)->GetLocation(), QStringLiteral("Yard"));
}

// The comparison decides whether two reported entries are merged into one. It looks at dates,
// times and recurrence, but not at the delete flag or the recorder entries.
TEST_F(ScheduleTabTest, EntriesAreTheSameOnlyWithEqualDatesTimesAndRecurrence) {
  CScheduleEntry base;
  base.SetStartDate(QStringLiteral("2026-01-01"));
  base.SetStopDate(QStringLiteral("2026-12-31"));
  base.SetStartTime(QStringLiteral("08:00:00"));
  base.SetStopTime(QStringLiteral("18:00:00"));
  base.AddDayOfWeek(QStringLiteral("Monday"));
  base.AddDayOfMonth(QStringLiteral("1"));
  base.AddMonth(QStringLiteral("January"));
  base.AddNVREntry(new CNVREntry(QStringLiteral("uuid:nvr-1"), 1, false));
  // One change for each compared field, some as small as a second, so that a field left out of the
  // comparison is found by the number of its change.
  const std::function<void(CScheduleEntry&)> changes[] = {
      [](CScheduleEntry& e) { e.SetStartDate(QStringLiteral("2026-01-02")); },
      [](CScheduleEntry& e) { e.SetStopDate(QString()); },
      [](CScheduleEntry& e) { e.SetStartTime(QStringLiteral("08:00:01")); },
      [](CScheduleEntry& e) { e.SetStopTime(QString()); },
      [](CScheduleEntry& e) { e.AddDayOfWeek(QStringLiteral("Tuesday")); },
      [](CScheduleEntry& e) { e.ClearDaysOfMonth(); },
      [](CScheduleEntry& e) { e.AddMonth(QStringLiteral("March")); },
  };
  int i = 0;
  for (const auto& change : changes) {
    // A new copy for every change. It is first compared unchanged, which ties the difference found
    // afterwards to that single change.
    CScheduleEntry other(base);
    EXPECT_TRUE(base.IsSameEntry(&other));
    change(other);
    EXPECT_FALSE(base.IsSameEntry(&other)) << "change " << i;
    ++i;
  }
  // Neither the delete flag nor the recorder entries make another definition.
  CScheduleEntry flagged(base);
  flagged.SetDeleteFlag(true);
  flagged.ClearNVREntries();
  EXPECT_TRUE(base.IsSameEntry(&flagged));
  EXPECT_FALSE(base.IsSameEntry(nullptr));
}

// Changing the selection first asks to save what is shown. If that fails, the list has already
// moved on, so the old row is selected again in a later event and not within the signal.
TEST_F(ScheduleTabTest, SelectingAScheduleShowsItAndAFailedSaveKeepsTheOldOne) {
  Grant(QStringLiteral("admin"), QString::fromLatin1(CAdminScheduleTab::kAddScheduleRight));
  LogOn(QStringLiteral("admin"));
  Build();
  m_tab->AddScheduleFromNVR(Reported("Day", "2026-01-01", "uuid:nvr-1", 1), false);
  m_tab->AddScheduleFromNVR(Reported("Night", "2026-01-01", "uuid:nvr-1", 2), false);
  auto* list = Find<QTreeWidget>("scheduleList");
  QTreeWidgetItem* day = list->topLevelItem(0);
  QTreeWidgetItem* night = list->topLevelItem(1);
  list->setCurrentItem(day);
  EXPECT_EQ(m_tab->CurrentSchedule()->GetName(), QStringLiteral("Day"));
  EXPECT_TRUE(Find<QLineEdit>("scheduleNameEdit")->isEnabled());
  EXPECT_TRUE(Find<QPushButton>("deleteScheduleBtn")->isEnabled());
  EXPECT_FALSE(m_apply->isEnabled()) << "a stored schedule shown unchanged";
  // While the save question fails, the current schedule's own row asks nothing, and another row is
  // undone on the next turn of the loop.
  CheckAnswer(false);
  // Selecting the schedule already shown must not ask anything, or putting the old row back after
  // a failure would raise the same question again.
  m_tab->ScheduleListViewCurrentChgd(day);
  EXPECT_EQ(m_tab->CurrentSchedule()->GetName(), QStringLiteral("Day"));
  list->setCurrentItem(night);
  // The shown schedule has not changed although the list's current row has; the two agree again
  // only after the posted events below have run.
  EXPECT_EQ(m_tab->CurrentSchedule()->GetName(), QStringLiteral("Day"));
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(list->currentItem(), day);
  CheckAnswer(true);
  list->setCurrentItem(night);
  EXPECT_EQ(m_tab->CurrentSchedule()->GetName(), QStringLiteral("Night"));
  // A schedule that exists only in the tab turns Apply on when shown.
  auto* fresh = new CScheduleItem(QStringLiteral("Fresh"), QString());
  // Without this entry the item would not be listed, as an item with no date-time entry is
  // ignored.
  fresh->AddDateTimeEntry(new CScheduleEntry());
  m_tab->AddScheduleFromNVR(fresh, false);
  // The empty uid marks a schedule that no recorder has stored. Showing it turns Apply on, as
  // there is something to save from the start.
  m_tab->InitControls(fresh, true);
  EXPECT_TRUE(m_apply->isEnabled());
  m_tab->CleanUpSelections();
  EXPECT_EQ(m_tab->CurrentSchedule(), nullptr);
  EXPECT_FALSE(m_apply->isEnabled());
  EXPECT_TRUE(Find<QLineEdit>("scheduleNameEdit")->text().isEmpty());
}

// GetNVRDevice works as a cursor over the store's device list: it starts at the index given,
// returns the next online recorder and leaves the index just behind it.
TEST_F(ScheduleTabTest, OnlyOnlineRecordersAreQueriedInListOrder) {
  CDataStore* store = CDataStore::Instance();
  // The order is chosen to put a camera and an offline recorder between the two recorders that
  // must be found. The camera is online, so only its type can rule it out.
  const char* udns[] = {"uuid:nvr-a", "uuid:cam-x", "uuid:nvr-off", "uuid:nvr-b"};
  for (const char* udn : udns) {
    const QString u = QString::fromLatin1(udn);
    COnlineDeviceObj* device =
        u.contains(QLatin1String("nvr"))
            ? static_cast<COnlineDeviceObj*>(COnlineNVRDeviceObj::CreateNVRDevice(u, QString(), {}, {}))
            : COnlineCameraDeviceObj::CreateCameraDevice(u, QString(), {}, {});
    device->SetState(u.endsWith(QLatin1String("off")) ? OFFLINE : ONLINE);
    store->AddOnlineDevice(1, device);
  }
  CAdminScheduleTab tab;
  // Other devices may already stand in the list, so the expected positions are counted from the
  // first device added here.
  const int start = store->m_onlineDeviceList.findRef(store->FindOnlineDevice(QStringLiteral("uuid:nvr-a")));
  ASSERT_GE(start, 0);
  int index = start;
  COnlineDeviceObj* first = tab.GetNVRDevice(index);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetUDN(), QStringLiteral("uuid:nvr-a"));
  EXPECT_EQ(index, start + 1);
  COnlineDeviceObj* second = tab.GetNVRDevice(index);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetUDN(), QStringLiteral("uuid:nvr-b"));
  // From start + 1 the search passes the camera there and the offline recorder at start + 2, finds
  // the second recorder at start + 3 and leaves the index at start + 4.
  EXPECT_EQ(index, start + 4);
  EXPECT_EQ(tab.GetNVRDevice(index), nullptr);
  // At the end of the list the answer is null and the index equals the count, so a caller's loop
  // stops there.
  EXPECT_EQ(index, store->m_onlineDeviceList.count());
  // The data store outlives the case, so the devices are taken out again.
  for (const char* udn : udns) store->RemoveDeviceFromList(QString::fromLatin1(udn));
  GuiTestHost::RunPostedEvents();
}

// The position of a context-menu event counts from the top of the list, header included, while the
// rows are measured below the header. The case checks that the header's height is allowed for, and
// only when the header is shown.
TEST_F(ScheduleTabTest, ARightClickBelowAShownHeaderTakesTheRowUnderThePointer) {
  LogOn(QStringLiteral("admin"));
  Build();
  auto* list = Find<QTreeWidget>("assignedDTList");
  ASSERT_FALSE(list->header()->isHidden());
  for (const char* text : {"first", "second", "third", "fourth"})
    new QTreeWidgetItem(list, QStringList{QString::fromLatin1(text)});
  m_tabs->resize(900, 700);
  // Lets the new size and the added rows be laid out before their rectangles are read.
  QCoreApplication::processEvents();
  const QRect second = list->visualItemRect(list->topLevelItem(1));
  // A premise: with the header taller than a row, leaving its height out would hit a different
  // row. Otherwise a wrong calculation could still name "second".
  ASSERT_GT(list->header()->height(), second.height()) << "one header lower must be another row";
  const QPoint at(second.center().x(), second.center().y() + list->header()->height());
  QContextMenuEvent menu(QContextMenuEvent::Mouse, at, list->mapToGlobal(at));
  QCoreApplication::sendEvent(list, &menu);
  EXPECT_EQ(m_tab->LastMenuRequest(), QStringLiteral("assignedDTList second"));
  // The camera lists hide their header: the position is taken as it comes.
  auto* cameras = Find<QTreeWidget>("assignedCameraList");
  ASSERT_TRUE(cameras->header()->isHidden());
  new QTreeWidgetItem(cameras, QStringList{QStringLiteral("cam")});
  QCoreApplication::processEvents();
  const QPoint camAt = cameras->visualItemRect(cameras->topLevelItem(0)).center();
  QContextMenuEvent camMenu(QContextMenuEvent::Mouse, camAt, cameras->mapToGlobal(camAt));
  QCoreApplication::sendEvent(cameras, &camMenu);
  EXPECT_EQ(m_tab->LastMenuRequest(), QStringLiteral("assignedCameraList cam"));
}

// Each table row becomes one entry of a single schedule, and the list's five columns are compared
// with it: start date, stop date, start time, stop time and recurrence.
TEST_F(ScheduleTabTest, DateTimeRowsShowDatesTimesAndRecurrenceAsTheEditorNamesThem) {
  Grant(QStringLiteral("admin"), QString::fromLatin1(CAdminScheduleTab::kAddScheduleRight));
  LogOn(QStringLiteral("admin"));
  Build();
  struct Case {
    const char* stopDate;
    const char* startTime;
    const char* stopTime;
    std::vector<const char*> days;
    std::vector<const char*> months;
    std::vector<const char*> monthDays;
    const char* stop;   // null: the locale's short date of the stop date
    const char* start;  // null: the locale's short time of the start time
    const char* recurrence;
  };
  // An unknown weekday is dropped and the others get their usual spelling; the date "2026-13-40"
  // is invalid and reads as no end date. Four months read as every 3 months and five as every 2,
  // which matches 12 divided by their number without the remainder. A single month is named, and a
  // weekday takes precedence over months and month days.
  const Case cases[] = {
      {"", "", "", {"Monday", "friday", "Funday"}, {}, {}, "RS_NO_END_DATE", "RS_ALL_DAY", "Monday Friday "},
      {"2026-13-40",
       "08:30:00",
       "17:00:00",
       {},
       {"January", "April", "July", "October"},
       {"15"},
       "RS_NO_END_DATE",
       nullptr,
       "day 15 every 3 months"},
      {"2026-12-31",
       "08:30:00",
       "17:00:00",
       {},
       {"1", "2", "3", "4", "5"},
       {"7"},
       nullptr,
       nullptr,
       "day 7 every 2 months"},
      {"2026-12-31", "", "", {}, {"March"}, {"1"}, nullptr, "RS_ALL_DAY", "every month March on day 1"},
      {"2026-12-31", "", "", {"sunday"}, {"March"}, {"1"}, nullptr, "RS_ALL_DAY", "Sunday "},
      {"2026-12-31", "", "", {}, {}, {}, nullptr, "RS_ALL_DAY", ""},
  };
  auto* item = new CScheduleItem(QStringLiteral("Mixed"), QStringLiteral("m"));
  for (const Case& c : cases) {
    auto* entry = new CScheduleEntry();
    entry->SetStartDate(QStringLiteral("2026-03-04"));
    entry->SetStopDate(QString::fromLatin1(c.stopDate));
    entry->SetStartTime(QString::fromLatin1(c.startTime));
    entry->SetStopTime(QString::fromLatin1(c.stopTime));
    for (const char* d : c.days) entry->AddDayOfWeek(QString::fromLatin1(d));
    for (const char* m : c.months) entry->AddMonth(QString::fromLatin1(m));
    for (const char* d : c.monthDays) entry->AddDayOfMonth(QString::fromLatin1(d));
    item->AddDateTimeEntry(entry);
  }
  m_tab->AddScheduleFromNVR(item, false);
  ASSERT_TRUE(m_tab->InitControls(item, true));
  auto* list = Find<QTreeWidget>("assignedDTList");
  ASSERT_EQ(list->topLevelItemCount(), static_cast<int>(std::size(cases)));
  // The expected dates and times come from the system locale, as the shown ones do, so the case
  // does not depend on the language of the machine.
  const QLocale locale = QLocale::system();
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    const Case& c = cases[i];
    QTreeWidgetItem* row = list->topLevelItem(i);
    EXPECT_EQ(row->text(0), locale.toString(QDate(2026, 3, 4), QLocale::ShortFormat)) << i;
    const QString stop = c.stop != nullptr ? QString::fromLatin1(c.stop)
                                           : locale.toString(QDate(2026, 12, 31), QLocale::ShortFormat);
    EXPECT_EQ(row->text(1), stop) << i;
    const QString start = c.start != nullptr ? QString::fromLatin1(c.start)
                                             : locale.toString(QTime(8, 30), QLocale::ShortFormat);
    EXPECT_EQ(row->text(2), start) << i;
    // All-day rows show the same text in both time columns, so the start text serves for the stop
    // too; the other rows all end at 17:00.
    EXPECT_EQ(row->text(3), c.start != nullptr ? start : locale.toString(QTime(17, 0), QLocale::ShortFormat))
        << i;
    EXPECT_EQ(row->text(4), QString::fromLatin1(c.recurrence)) << i;
    // Each row owns a copy of its entry, not the schedule's own.
    auto* dt = dynamic_cast<CDTListViewItem*>(row);
    ASSERT_NE(dt, nullptr);
    // The row must not share the entry with the schedule: edits in the list would otherwise reach
    // the stored schedule before it is saved, and a refused save could not be undone.
    EXPECT_NE(dt->GetScheduleEntry(), item->GetDateTimeEntry(i));
    EXPECT_TRUE(dt->GetScheduleEntry()->IsSameEntry(item->GetDateTimeEntry(i)));
  }
  // A double-click hands the row, the page and the list to the editor.
  TakeEvents();
  // Calls the signal directly, which runs the connected slots as a real double-click would,
  // without any mouse positions.
  list->itemDoubleClicked(list->topLevelItem(0), 0);
  EXPECT_EQ(Matching(TakeEvents(), QStringLiteral("datetime:")),
            QStringList{QStringLiteral("datetime:edit ") + list->topLevelItem(0)->text(0) +
                        QStringLiteral(" AdminScheduleDlg assignedDTList 000")});
  // A listed schedule shown again keeps the list as it was: only a switch refills it.
  EXPECT_TRUE(m_tab->InitControls(item, true));
  // Filling the list a second time would double the rows, and filling it anew would lose edits not
  // yet saved.
  EXPECT_EQ(list->topLevelItemCount(), static_cast<int>(std::size(cases)));
}

// The list itself is filled without the right, so the missing editor is due to the double-click
// being ignored and not to a missing row.
TEST_F(ScheduleTabTest, WithoutTheRightADoubleClickOpensNoEditor) {
  LogOn(QStringLiteral("admin"));
  Build();
  auto* item = Reported("Night", "2026-01-01", "uuid:nvr-1", 1);
  m_tab->AddScheduleFromNVR(item, false);
  ASSERT_TRUE(m_tab->InitControls(item, true));
  auto* list = Find<QTreeWidget>("assignedDTList");
  ASSERT_EQ(list->topLevelItemCount(), 1);
  TakeEvents();
  list->itemDoubleClicked(list->topLevelItem(0), 0);
  EXPECT_TRUE(Matching(TakeEvents(), QStringLiteral("datetime:")).isEmpty());
}

namespace cams {
// Makes a camera entry that the caller owns until it is added to an item or event. The recorder
// and the duration are the same throughout; the cases use them to see whether such values survive
// the way through the lists.
CCameraEntry* Camera(const char* uid, const char* name, const char* location, const char* group) {
  auto* camera = new CCameraEntry();
  camera->SetUID(QString::fromLatin1(uid));
  camera->SetName(QString::fromLatin1(name));
  camera->SetLocation(QString::fromLatin1(location));
  camera->SetGroup(QString::fromLatin1(group));
  camera->SetNVRUID(QStringLiteral("uuid:nvr-1"));
  camera->SetDuration(QStringLiteral("600"));
  return camera;
}
// Writes a row and everything below it, parents first, with two more blanks for each level, so a
// whole tree can be compared as a list of lines.
QStringList Tree(QTreeWidgetItem* row, const QString& indent = QString()) {
  QStringList out{indent + row->text(0)};
  for (int i = 0; i < row->childCount(); ++i) out += Tree(row->child(i), indent + QStringLiteral("  "));
  return out;
}
QStringList Tree(QTreeWidget* list) {
  QStringList out;
  for (int i = 0; i < list->topLevelItemCount(); ++i) out += Tree(list->topLevelItem(i));
  return out;
}
}  // namespace cams

// Follows one schedule from its data into the three lists and back. Cameras with a location, with
// a group or with neither, a folder name containing a slash, and events with and without alarms
// each take their own path.
TEST_F(ScheduleTabTest, CamerasAndEventsGoIntoTheListsAndBackIntoASchedule) {
  Grant(QStringLiteral("admin"), QString::fromLatin1(CAdminScheduleTab::kAddScheduleRight));
  LogOn(QStringLiteral("admin"));
  Build();
  auto* item = Reported("Night", "2026-01-01", "uuid:nvr-1", 1, "uuid:cam-a", "Site/Hall");
  // The slash belongs to the folder's name and is written "&slash;", so it does not start a new
  // level: the tree shows one folder "Yard/East" below "Site".
  item->AddCameraEntry(cams::Camera("uuid:cam-b", "B", "Site/Yard&slash;East", ""));
  item->AddCameraEntry(cams::Camera("uuid:cam-c", "C", "", "Doors"));
  // With neither a location nor a group this camera has no place in either tree. It is missing
  // from both, and from the schedule read back at the end.
  item->AddCameraEntry(cams::Camera("uuid:cam-d", "D", "", ""));
  auto* event = new CEventEntry();
  event->AddAlarmEntry(new CAlarmEntry(QStringLiteral("uuid:in"), QStringLiteral("Door"),
                                       QStringLiteral("Site"), QString(), QStringLiteral("ALARM"), 1, false));
  event->AddAlarmEntry(new CAlarmEntry(QStringLiteral("uuid:in"), QStringLiteral("Window"),
                                       QStringLiteral("Site"), QString(), QStringLiteral("ALARM"), 2, false));
  event->AddNVREntry(new CNVREntry(QStringLiteral("uuid:nvr-1"), 7, false));
  event->AddCameraEntry(cams::Camera("uuid:cam-e", "E1", "", "G"));
  event->AddCameraEntry(cams::Camera("uuid:cam-f", "E2", "", "G"));
  event->AddCameraEntry(cams::Camera("uuid:cam-g", "E3", "Lobby", ""));
  item->AddEventEntry(event);
  // An event without any alarm. It still gets a row, with empty text, and that row stands first in
  // the list.
  auto* silent = new CEventEntry();
  silent->AddCameraEntry(cams::Camera("uuid:cam-h", "H", "Roof", ""));
  item->AddEventEntry(silent);
  // Reported gives its camera no name, so it is set here to make the row readable in the tree.
  item->GetCameraEntry(0)->SetName(QStringLiteral("A"));
  m_tab->AddScheduleFromNVR(item, false);
  ASSERT_TRUE(m_tab->InitControls(item, true));

  auto* cameras = Find<QTreeWidget>("assignedCameraList");
  auto* groups = Find<QTreeWidget>("assignedCameraGrpList");
  auto* events = Find<QTreeWidget>("assignedEventList");
  EXPECT_EQ(cams::Tree(cameras),
            (QStringList{QStringLiteral("Site"), QStringLiteral("  Hall"), QStringLiteral("    A"),
                         QStringLiteral("  Yard/East"), QStringLiteral("    B")}));
  EXPECT_EQ(cams::Tree(groups), (QStringList{QStringLiteral("Doors"), QStringLiteral("  C")}));
  QStringList shown = cams::Tree(events);
  EXPECT_EQ(shown, (QStringList{QStringLiteral(""), QStringLiteral("  H"), QStringLiteral("Door, Window"),
                                QStringLiteral("  E3"), QStringLiteral("  G"), QStringLiteral("    E1"),
                                QStringLiteral("    E2")}));
  auto* alarmRow =
      dynamic_cast<CListViewItem*>(events->findItems(QStringLiteral("Door, Window"), Qt::MatchExactly)[0]);
  ASSERT_NE(alarmRow, nullptr);
  ASSERT_EQ(alarmRow->NumNVREntry(), 1);
  EXPECT_EQ(alarmRow->GetNVREntry(0)->GetEntryNum(), 7u);
  EXPECT_TRUE(alarmRow->GetNVREntry(0)->IsEventEntry());
  EXPECT_EQ(alarmRow->GetAlarmIndex(1), 2);
  EXPECT_TRUE(Find<QWidget>("camerasBox")->isEnabled());
  m_tabs->resize(900, 700);
  EXPECT_TRUE(m_tabs->grab().save(QStringLiteral(ZT_ADMIN_PNG_DIR "/schedule-page.png")));

  QStringList uids{QStringLiteral("uuid:cam-b")};
  // The search goes down through the folders, as the camera stands two levels below the row it
  // starts from.
  EXPECT_TRUE(m_tab->RecurseCameraItemsForUIDs(&uids, cameras->topLevelItem(0)));
  uids = QStringList{QStringLiteral("uuid:cam-c"), QStringLiteral("UUID:CAM-A")};
  // Neither matches: one camera is listed by group and not in this tree, and the other is written
  // in capitals, as UIDs are compared in exact letters.
  EXPECT_FALSE(m_tab->RecurseCameraItemsForUIDs(&uids, cameras->topLevelItem(0)));
  EXPECT_FALSE(m_tab->RecurseCameraItemsForUIDs(&uids, nullptr));

  // Back into a schedule: the date-time rows, the group cameras, then the location cameras with the
  // folder path as the device manager writes it, then the events with their cameras.
  CScheduleItem saved(QStringLiteral("Night"), QStringLiteral("uid-Night"));
  // Reads the lists and not the original item, so whatever is checked below has survived being
  // shown.
  m_tab->AddScheduleEntry(&saved);
  ASSERT_EQ(saved.GetNumDateTimeEntries(), 1);
  EXPECT_TRUE(saved.GetDateTimeEntry(0)->IsSameEntry(item->GetDateTimeEntry(0)));
  QStringList got;
  for (int i = 0; i < saved.GetNumCameraEntries(); ++i) {
    const CCameraEntry* c = saved.GetCameraEntry(i);
    got.append(c->GetName() + QLatin1Char('|') + c->GetUID() + QLatin1Char('|') + c->GetLocation() +
               QLatin1Char('|') + c->GetGroup() + QLatin1Char('|') + c->GetNVRUID() + QLatin1Char('|') +
               c->GetDuration());
  }
  // The group camera comes before the location cameras, which follow in tree order. The slash
  // inside the folder name is written in its coded form again, and the first location camera has
  // neither recorder nor duration because Reported set none.
  EXPECT_EQ(got, (QStringList{QStringLiteral("C|uuid:cam-c||Doors|uuid:nvr-1|600"),
                              QStringLiteral("A|uuid:cam-a|Site/Hall|||"),
                              QStringLiteral("B|uuid:cam-b|Site/Yard&slash;East||uuid:nvr-1|600")}));
  ASSERT_EQ(saved.GetNumEventEntries(), 2);
  // The events come back in list order, so the one without alarms is now first, although it was
  // added second.
  const CEventEntry* back = saved.GetEventEntry(1);
  ASSERT_EQ(back->GetNumAlarmEntries(), 2);
  EXPECT_EQ(back->GetAlarmEntry(1)->GetName(), QStringLiteral("Window"));
  EXPECT_EQ(back->GetAlarmEntry(1)->GetIndex(), 2);
  ASSERT_EQ(back->GetNumCameraEntries(), 3);
  EXPECT_EQ(back->GetCameraEntry(0)->GetLocation(), QStringLiteral("Lobby"));
  EXPECT_EQ(back->GetCameraEntry(1)->GetGroup(), QStringLiteral("G"));
  EXPECT_EQ(back->GetNumNVREntries(), 1);
  EXPECT_EQ(saved.GetEventEntry(0)->GetNumAlarmEntries(), 0);
  EXPECT_EQ(saved.GetEventEntry(0)->GetNumCameraEntries(), 1);
}

// A camera entry with the UID "*" stands for every camera. Cameras listed after it are not shown,
// and saving gives the single "*" entry back instead of a list.
TEST_F(ScheduleTabTest, AnAllCamerasEntryTicksBothBoxesAndEndsTheCameraList) {
  Grant(QStringLiteral("admin"), QString::fromLatin1(CAdminScheduleTab::kAddScheduleRight));
  LogOn(QStringLiteral("admin"));
  Build();
  // The "*" entry comes first here, so the camera added next shows whether the reading stops at
  // it.
  auto* item = Reported("All", "2026-01-01", "uuid:nvr-1", 1, "*", "");
  item->AddCameraEntry(cams::Camera("uuid:cam-b", "B", "Site", ""));
  auto* event = new CEventEntry();
  event->AddAlarmEntry(new CAlarmEntry(QStringLiteral("uuid:in"), QStringLiteral("Door"), QString(),
                                       QString(), QStringLiteral("ALARM"), 1, false));
  event->AddCameraEntry(cams::Camera("*", "", "", ""));
  event->AddCameraEntry(cams::Camera("uuid:cam-b", "B", "Site", ""));
  item->AddEventEntry(event);
  m_tab->AddScheduleFromNVR(item, false);
  m_apply->setEnabled(false);
  ASSERT_TRUE(m_tab->InitControls(item, false));
  // The camera after "*" must not be listed, and neither must the "*" itself, which the ticked
  // boxes express.
  EXPECT_EQ(Find<QTreeWidget>("assignedCameraList")->topLevelItemCount(), 0);
  EXPECT_TRUE(Find<QCheckBox>("selectAllCamCB")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("selectAllRedundantCamCB")->isChecked());
  EXPECT_FALSE(Find<QWidget>("camerasBox")->isEnabled());
  EXPECT_EQ(cams::Tree(Find<QTreeWidget>("assignedEventList")),
            (QStringList{QStringLiteral("Door"), QStringLiteral("  RS_ALL_CAMERAS")}));
  CScheduleItem saved(QStringLiteral("All"), QStringLiteral("a"));
  m_tab->AddScheduleEntry(&saved);
  // With the box ticked, one entry replaces the lists. Had the second camera been kept somewhere,
  // there would be two.
  ASSERT_EQ(saved.GetNumCameraEntries(), 1);
  EXPECT_EQ(saved.GetCameraEntry(0)->GetUID(), QStringLiteral("*"));
  // Unticking gives the lists back: no camera then, as none is listed.
  Find<QCheckBox>("selectAllCamCB")->click();
  EXPECT_TRUE(Find<QWidget>("camerasBox")->isEnabled());
  EXPECT_TRUE(m_apply->isEnabled()) << "a changed selection is a change of the schedule";
  CScheduleItem unticked(QStringLiteral("All"), QStringLiteral("a"));
  m_tab->AddScheduleEntry(&unticked);
  EXPECT_EQ(unticked.GetNumCameraEntries(), 0);
}

// A save appends the listed entries to the schedule itself, so the old ones have to be cleared
// first. Entries flagged for deletion are the exception: they stay until their recorders have
// deleted them, through as many failed saves as it takes.
TEST_F(ScheduleTabTest, ASaveHoldsEachListedEntryOnceAndKeepsWhatTheNextAttemptNeeds) {
  Grant(QStringLiteral("admin"), QString::fromLatin1(CAdminScheduleTab::kAddScheduleRight));
  LogOn(QStringLiteral("admin"));
  Build();
  auto* item = Reported("Night", "2026-01-01", "uuid:nvr-1", 1, "uuid:cam-a", "Site");
  auto* gone = new CScheduleEntry();
  gone->SetStartDate(QStringLiteral("2025-01-01"));
  // This recorder entry is what keeps the flagged entry alive: as long as a recorder still has it,
  // a later attempt must be able to name it for deletion.
  gone->AddNVREntry(new CNVREntry(QStringLiteral("uuid:nvr-1"), 2, false));
  gone->SetDeleteFlag(true);
  item->AddDateTimeEntry(gone);
  auto* event = new CEventEntry();
  event->AddAlarmEntry(new CAlarmEntry(QStringLiteral("uuid:in"), QStringLiteral("Door"), QString(),
                                       QString(), QStringLiteral("ALARM"), 1, false));
  item->AddEventEntry(event);
  m_tab->AddScheduleFromNVR(item, false);
  ASSERT_TRUE(m_tab->InitControls(item, true));
  // The flagged entry is not listed: only the live one is.
  const int rows = Find<QTreeWidget>("assignedDTList")->topLevelItemCount();
  ASSERT_EQ(rows, 1);
  // Each attempt as the savers run it: mark, append the lists, the recorders' answer, done.
  struct Attempt {
    bool recordersForgetTheDeleted;
    int dateTimes;  // after MarkForSave and AddScheduleEntry
    int flagged;
    int afterDone;
  };
  // With one listed row, the first two attempts give two entries, one of them flagged, and still
  // two afterwards. In the third the recorders drop the flagged one, so 2 becomes 1, and the
  // fourth works with the live entry alone.
  const Attempt attempts[] = {
      {false, rows + 1, 1, rows + 1},  // a failed save: the flagged entry stays for the next attempt
      {false, rows + 1, 1, rows + 1},  // saved again: nothing doubled
      {true, rows + 1, 1, rows},       // its recorders deleted it: it goes
      {false, rows, 0, rows},          // and stays gone
  };
  int n = 0;
  for (const Attempt& a : attempts) {
    // Marking takes out the entries that the lists will supply again and leaves the flagged ones
    // in place. Without it AddScheduleEntry would append a second copy of every listed entry.
    item->MarkForSave(true);
    EXPECT_TRUE(item->IsMarkedForSave());
    m_tab->AddScheduleEntry(item);
    int flagged = 0;
    for (int i = 0; i < item->GetNumDateTimeEntries(); ++i)
      flagged += item->GetDateTimeEntry(i)->GetDeleteFlag() ? 1 : 0;
    EXPECT_EQ(item->GetNumDateTimeEntries(), a.dateTimes) << n;
    EXPECT_EQ(flagged, a.flagged) << n;
    EXPECT_EQ(item->GetNumCameraEntries(), 1) << n;
    EXPECT_EQ(item->GetNumEventEntries(), 1) << n;
    if (a.recordersForgetTheDeleted) {
      // Plays the recorders' part: an entry without recorder entries is stored nowhere any more,
      // and that is what lets SaveDone remove it.
      for (int i = 0; i < item->GetNumDateTimeEntries(); ++i) {
        if (item->GetDateTimeEntry(i)->GetDeleteFlag()) item->GetDateTimeEntry(i)->ClearNVREntries();
      }
    }
    item->SaveDone();
    EXPECT_FALSE(item->IsMarkedForSave());
    EXPECT_EQ(item->GetNumDateTimeEntries(), a.afterDone) << n;
    EXPECT_EQ(item->GetNumCameraEntries(), 1) << n;
    ++n;
  }
  // Unmarking changes nothing.
  item->MarkForSave(false);
  // Taking the mark off neither removes nor adds entries, so a save given up at this point leaves
  // the schedule as it was.
  EXPECT_EQ(item->GetNumDateTimeEntries(), rows);
  EXPECT_EQ(item->GetNumEventEntries(), 1);
}

// Names are compared without regard to case, leaving out the schedule being renamed. The camera
// check refuses an empty choice and asks about a camera chosen twice.
TEST_F(ScheduleTabTest, NamesAndCamerasAreCheckedBeforeASave) {
  Grant(QStringLiteral("admin"), QString::fromLatin1(CAdminScheduleTab::kAddScheduleRight));
  LogOn(QStringLiteral("admin"));
  Build();
  m_tab->AddScheduleFromNVR(Reported("Night", "2026-01-01", "uuid:nvr-1", 1), false);
  m_tab->AddScheduleFromNVR(Reported("Day", "2026-01-01", "uuid:nvr-1", 2), false);
  CScheduleItem* night = m_tab->Item(0);
  TakeEvents();
  EXPECT_FALSE(m_tab->CheckForDuplicateName(QStringLiteral("NIGHT"), night)) << "itself in other letters";
  EXPECT_TRUE(Matching(TakeEvents(), QStringLiteral("lmxbox:")).isEmpty());
  EXPECT_TRUE(m_tab->CheckForDuplicateName(QStringLiteral("day"), night));
  EXPECT_TRUE(m_tab->CheckForDuplicateName(QStringLiteral("night"), nullptr)) << "a new schedule has no self";
  EXPECT_FALSE(m_tab->CheckForDuplicateName(QStringLiteral("Dawn"), nullptr));
  // One box for each of the two names that are taken; neither the schedule's own name nor the free
  // name raises one.
  EXPECT_EQ(Matching(TakeEvents(), QStringLiteral("lmxbox:")).size(), 2);

  // No rows: the ticked primary box stands for every camera; unticked it refuses.
  auto* all = Find<QCheckBox>("selectAllCamCB");
  all->setChecked(true);
  EXPECT_TRUE(m_tab->ValidateCameraLists());
  all->setChecked(false);
  EXPECT_FALSE(m_tab->ValidateCameraLists());
  EXPECT_EQ(Matching(TakeEvents(), QStringLiteral("lmxbox:")),
            QStringList{QStringLiteral("lmxbox:2|-|Ostrel|RS_WARN_NOCAMERAS|400,0,0")});
  // A camera both in a group and listed by location asks; the box's answer (Yes) decides.
  auto* groupFolder =
      new QTreeWidgetItem(Find<QTreeWidget>("assignedCameraGrpList"), QStringList{QStringLiteral("G")});
  new CListViewItem(groupFolder, QStringLiteral("A"), QStringLiteral("uuid:cam-a"), -1);
  // Both boxes are off, but one camera in the group list is enough for the check to pass.
  EXPECT_TRUE(m_tab->ValidateCameraLists());
  EXPECT_TRUE(Matching(TakeEvents(), QStringLiteral("lmxbox:")).isEmpty()) << "not listed twice yet";
  auto* site =
      new QTreeWidgetItem(Find<QTreeWidget>("assignedCameraList"), QStringList{QStringLiteral("Site")});
  new CListViewItem(site, QStringLiteral("A"), QStringLiteral("uuid:cam-a"), -1);
  EXPECT_TRUE(m_tab->ValidateCameraLists());
  // The question gets its first button, as no answer is prepared for it, and the check therefore
  // passes although the camera is listed twice.
  EXPECT_EQ(Matching(TakeEvents(), QStringLiteral("lmxbox:")),
            QStringList{QStringLiteral("lmxbox:2|-|Ostrel|RS_WARN_DUP_CAM\nRS_WARN_SAVE|4000,10000,0")});
}

// Two entries overlap only if all three parts do: dates, then times, then recurrence. The later
// rows of the table keep the earlier parts overlapping, so that each row turns on one part.
TEST_F(ScheduleTabTest, EntriesOverlapInDatesThenTimesThenRecurrence) {
  CAdminScheduleTab tab;
  // An empty stop date means no end, empty times mean all day, and an empty day leaves the entry
  // without a recurrence.
  auto entry = [](const char* start, const char* stop, const char* from, const char* to, const char* day) {
    auto e = std::make_unique<CScheduleEntry>();
    e->SetStartDate(QString::fromLatin1(start));
    e->SetStopDate(QString::fromLatin1(stop));
    e->SetStartTime(QString::fromLatin1(from));
    e->SetStopTime(QString::fromLatin1(to));
    if (day[0] != '\0') e->AddDayOfWeek(QString::fromLatin1(day));
    return e;
  };
  struct Case {
    // Start date, stop date, start time, stop time and weekday, in the order of the arguments of
    // entry.
    const char* a[5];
    const char* b[5];
    bool overlap;
  };
  // Dates and times both include their last value: the 20th meets a range starting on the 20th,
  // and 12:00:00 meets 12:00:00 but not 12:00:01. Weekdays are compared in exact letters, so
  // "Monday" and "monday" do not meet.
  const Case cases[] = {
      // Dates: the stop day counts; open ends always meet; a range enclosing the other meets it.
      {{"2024-01-10", "2024-01-20", "", "", ""}, {"2024-01-20", "2024-01-25", "", "", ""}, true},
      {{"2024-01-10", "2024-01-20", "", "", ""}, {"2024-01-21", "2024-01-25", "", "", ""}, false},
      {{"2024-01-10", "2024-01-20", "", "", ""}, {"2024-01-01", "2024-01-31", "", "", ""}, true},
      {{"2024-01-10", "", "", "", ""}, {"2023-01-01", "2023-01-31", "", "", ""}, true},
      // Times: bounds included; all day meets everything; a range over midnight holds no time.
      {{"2024-01-10", "2024-01-20", "08:00:00", "12:00:00", ""},
       {"2024-01-10", "2024-01-20", "12:00:00", "13:00:00", ""},
       true},
      {{"2024-01-10", "2024-01-20", "08:00:00", "12:00:00", ""},
       {"2024-01-10", "2024-01-20", "12:00:01", "13:00:00", ""},
       false},
      {{"2024-01-10", "2024-01-20", "", "", ""},
       {"2024-01-10", "2024-01-20", "12:00:01", "13:00:00", ""},
       true},
      {{"2024-01-10", "2024-01-20", "22:00:00", "02:00:00", ""},
       {"2024-01-10", "2024-01-20", "23:00:00", "23:30:00", ""},
       false},
      // Recurrence: a shared weekday meets; a weekday against none does not; none against none does.
      {{"2024-01-10", "2024-01-20", "", "", "Monday"}, {"2024-01-10", "2024-01-20", "", "", "Monday"}, true},
      {{"2024-01-10", "2024-01-20", "", "", "Monday"}, {"2024-01-10", "2024-01-20", "", "", "monday"}, false},
      {{"2024-01-10", "2024-01-20", "", "", "Monday"}, {"2024-01-10", "2024-01-20", "", "", ""}, false},
  };
  int i = 0;
  for (const Case& c : cases) {
    auto a = entry(c.a[0], c.a[1], c.a[2], c.a[3], c.a[4]);
    auto b = entry(c.b[0], c.b[1], c.b[2], c.b[3], c.b[4]);
    EXPECT_EQ(tab.CheckForDateOverlap(a.get(), b.get()), c.overlap) << "case " << i;
    ++i;
  }
}

// Two events may use one camera as long as their alarms come from the same source; a second source
// on that camera is a conflict and raises the box.
TEST_F(ScheduleTabTest, AlarmsOfDifferentSourcesMayNotShareACamera) {
  Grant(QStringLiteral("admin"), QString::fromLatin1(CAdminScheduleTab::kAddScheduleRight));
  LogOn(QStringLiteral("admin"));
  Build();
  auto* item = Reported("Night", "2026-01-01", "uuid:nvr-1", 1);
  // Adds an event with one alarm and one camera. The alarms differ in their UID only, so the UID
  // alone decides whether two sources count as different.
  auto addEvent = [&](const char* alarmUid, const char* cameraUid) {
    auto* e = new CEventEntry();
    e->AddAlarmEntry(new CAlarmEntry(QString::fromLatin1(alarmUid), QStringLiteral("Door"), QString(),
                                     QString(), QStringLiteral("ALARM"), 1, false));
    e->AddCameraEntry(cams::Camera(cameraUid, "Cam", "Site", ""));
    item->AddEventEntry(e);
  };
  addEvent("uuid:in-1", "uuid:cam-a");
  addEvent("uuid:in-1", "uuid:cam-a");  // the same source twice is no conflict
  m_tab->AddScheduleFromNVR(item, false);
  ASSERT_TRUE(m_tab->InitControls(item, true));
  TakeEvents();
  EXPECT_FALSE(m_tab->CheckForAlarmOverlap(item));
  addEvent("uuid:in-2", "uuid:cam-a");
  // Showing the same schedule again leaves its lists as they are, so the newly added event would
  // not appear. Showing nothing in between forces the lists to be filled again.
  m_tab->InitControls(nullptr, true);
  ASSERT_TRUE(m_tab->InitControls(item, true));
  EXPECT_TRUE(m_tab->CheckForAlarmOverlap(item));
  EXPECT_EQ(Matching(TakeEvents(), QStringLiteral("lmxbox:")),
            QStringList{QStringLiteral(
                "lmxbox:0|-|Ostrel|ADMIN_ER_SCHEDULE_ALARM\nADMIN_ER_SCHEDULE_ALARM2|400,0,0")});
}

// Two filters see the key. Which one acts depends on the widget: the tab's filter keeps Escape in
// its lists, while the name field has the dialog's filter alone.
TEST_F(AdminViewTest, EscapeInTheScheduleListStaysThereAndInTheNameEditCancels) {
  GrantAll(QStringLiteral("admin"));
  LogOn(QStringLiteral("admin"));
  admin->ShowDlg();
  QDialog* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  const int page = static_cast<int>(TabNames(Tabs()).indexOf(QStringLiteral("AdminScheduleDlg")));
  ASSERT_GE(page, 0);
  Tabs()->setCurrentIndex(page);
  // The tab installs its filter during the page's set-up, which runs as a posted event; before
  // that Escape in the list would still close the dialog.
  GuiTestHost::RunPostedEvents();
  QWidget* schedules = Tabs()->widget(page);
  auto* list = schedules->findChild<QTreeWidget*>(QStringLiteral("scheduleList"));
  auto* name = schedules->findChild<QLineEdit*>(QStringLiteral("scheduleNameEdit"));
  ASSERT_NE(list, nullptr);
  ASSERT_NE(name, nullptr);
  TakeEvents();
  // The tab's filter, installed at the page's first showing, comes before the dialog's and keeps
  // Escape in the lists it watches.
  Key(list, Qt::Key_Escape);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(Matching(TakeEvents(), QStringLiteral("tab:DVRSysLogDlg:cancel")).isEmpty());
  // The name edit is the dialog's alone: Escape there cancels and closes.
  Key(name, Qt::Key_Escape);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(TakeEvents().contains(QStringLiteral("tab:DVRSysLogDlg:cancel")));
}

}  // namespace

namespace {

// The schedule tab's commands: saving, the list's menu, adding, renaming, pasting and deleting, the
// entry editors and the recorder bookkeeping. The test device directory has no recording-schedule
// agent, so every hand-over to the recorders fails as a missing agent does.
class ScheduleEditTest : public ScheduleTabTest {
 protected:
  void SetUp() override {
    ScheduleTabTest::SetUp();
    if (admin == nullptr) return;
    // The right has to be there before the logon and the building of the page, because the page
    // decides then which buttons and menu entries it offers.
    Grant(QStringLiteral("admin"), QString::fromLatin1(CAdminScheduleTab::kAddScheduleRight));
    LogOn(QStringLiteral("admin"));
    Build();
    // "Day" becomes item 0 and "Night" item 1; several cases rely on these positions.
    m_tab->AddScheduleFromNVR(Reported("Day", "2026-01-01", "uuid:nvr-1", 1), false);
    m_tab->AddScheduleFromNVR(Reported("Night", "2026-01-01", "uuid:nvr-1", 2), false);
    TakeEvents();
  }
  QTreeWidget* List() { return Find<QTreeWidget>("scheduleList"); }
  // Finds a row by its exact text, case included, and gives null if there is none, which the cases
  // use to check that a name has gone.
  QTreeWidgetItem* Row(const QString& text) {
    for (int i = 0; i < List()->topLevelItemCount(); ++i) {
      if (List()->topLevelItem(i)->text(0) == text) return List()->topLevelItem(i);
    }
    return nullptr;
  }
  QLineEdit* NameEdit() { return Find<QLineEdit>("scheduleNameEdit"); }
  // Selects the row as a user would, so the selection slot runs, and with Apply on the save
  // question comes first.
  void Show(const char* name) { List()->setCurrentItem(Row(QString::fromLatin1(name))); }
  QStringList Boxes() { return Matching(TakeEvents(), QStringLiteral("lmxbox:")); }
  // The enabled state of the schedule menu's entries 2, 3, 4, 6, 7, 8 after a right-click.
  QString MenuStates(QTreeWidgetItem* row) {
    // The menu is opened by the right-click slot and hidden again directly. The result has one
    // character for each id: "011100" means that 3, 4 and 6 are enabled and 2, 7 and 8 are
    // disabled.
    m_tab->ScheduleListViewRClicked(row, QPoint(10, 10), 0);
    ZtPopupMenu* menu = m_tab->ScheduleMenu();
    if (menu == nullptr) return QStringLiteral("no menu");
    menu->hide();
    QString states;
    for (int id : {2, 3, 4, 6, 7, 8})
      states += menu->indexOf(id) < 0     ? QLatin1Char('-')
                : menu->isItemEnabled(id) ? QLatin1Char('1')
                                          : QLatin1Char('0');
    return states;
  }
};

// The checks run in a fixed order, name, then date-time entries, then cameras, and the first
// failure ends the save with one box and without touching the stored schedule.
TEST_F(ScheduleEditTest, ApplyChecksTheNameAndTheEntriesBeforeAnySave) {
  // Nothing to save: no box.
  EXPECT_TRUE(m_tab->SaveScheduleProperties());
  EXPECT_TRUE(m_tab->CheckToSaveScheduleProperties(false));
  Show("Night");
  EXPECT_TRUE(m_tab->SaveScheduleProperties()) << "Apply off";
  EXPECT_TRUE(Boxes().isEmpty());
  m_apply->setEnabled(true);
  struct Case {
    const char* name;
    bool clearDateTimes;
    const char* box;
  };
  // The blanks around a name do not count, so the first is empty and the second is the taken name
  // "Day" in other letters. The third keeps the right name but has no date-time row left.
  const Case cases[] = {{"   ", false, "lmxbox:1|-|Ostrel|ADMIN_ER_SCHEDULE_NAME|400,0,0"},
                        {" DAY ", false, "lmxbox:2|-|Ostrel|ADMIN_WR_SCHEDULE_NAME|400,0,0"},
                        {"Night", true, "lmxbox:1|-|Ostrel|RS_WARN_NO_DT|400,0,0"}};
  for (const Case& c : cases) {
    NameEdit()->setText(QString::fromLatin1(c.name));
    if (c.clearDateTimes) Find<QTreeWidget>("assignedDTList")->clear();
    EXPECT_FALSE(m_tab->SaveScheduleProperties()) << c.name;
    EXPECT_EQ(Boxes(), QStringList{QString::fromLatin1(c.box)}) << c.name;
    EXPECT_EQ(NameEdit()->text(), QStringLiteral("Night")) << "the stored name is put back";
    EXPECT_TRUE(m_apply->isEnabled());
  }
  // The last row of the table emptied the list on the page, yet the schedule itself still has its
  // entry, which the refill below depends on.
  EXPECT_EQ(m_tab->CurrentSchedule()->GetNumDateTimeEntries(), 1) << "a refused save changes nothing";
  // Refused for want of cameras, the stored schedule keeps what it holds, which a reload without
  // saving shows again.
  Find<QTreeWidget>("assignedCameraList")->clear();
  Find<QCheckBox>("selectAllCamCB")->setChecked(false);
  NameEdit()->setText(QStringLiteral("Night"));
  // Puts the date-time rows back that the table's last case removed; without them the save would
  // stop there and never reach the camera check.
  m_tab->InitDateTimeEntries(m_tab->CurrentSchedule());
  EXPECT_FALSE(m_tab->SaveScheduleProperties());
  EXPECT_EQ(Boxes(), QStringList{QStringLiteral("lmxbox:2|-|Ostrel|RS_WARN_NOCAMERAS|400,0,0")});
  EXPECT_EQ(m_tab->CurrentSchedule()->GetNumCameraEntries(), 1);
  EXPECT_EQ(m_tab->CurrentSchedule()->GetNumDateTimeEntries(), 1);
}

// The argument tells what "No" means: with false the edits stay on the page, with true the stored
// schedule is shown again and Apply goes off.
TEST_F(ScheduleEditTest, TheSavePromptReloadsOnlyWhenAskedTo) {
  Show("Night");
  m_apply->setEnabled(true);
  Find<QTreeWidget>("assignedDTList")->clear();
  // The answer the cases use for No. It is matched by the start of the text, so it applies to this
  // schedule's question only.
  g_boxAnswers[QStringLiteral("Save Night?")] = 0x10000;
  EXPECT_TRUE(m_tab->CheckToSaveScheduleProperties(false));
  EXPECT_EQ(Find<QTreeWidget>("assignedDTList")->topLevelItemCount(), 0) << "the edits stay";
  EXPECT_TRUE(m_tab->CheckToSaveScheduleProperties(true));
  EXPECT_EQ(Find<QTreeWidget>("assignedDTList")->topLevelItemCount(), 1) << "the stored schedule shown again";
  EXPECT_FALSE(m_apply->isEnabled());
  EXPECT_EQ(Boxes().size(), 2);
  // Yes saves, and a failing save keeps the page.
  g_boxAnswers.clear();
  // Turned on again because the reload switched it off, and without it there would be no question.
  // The question now gets its first button and the save is tried.
  m_apply->setEnabled(true);
  EXPECT_FALSE(m_tab->CheckToSaveScheduleProperties(false)) << "the recorders cannot be reached";
  EXPECT_TRUE(m_apply->isEnabled());
}

// Two kinds of failed save: a schedule never stored returns to its state before the attempt, with
// its creation name and without a uid, while a stored one keeps the new name.
TEST_F(ScheduleEditTest, ANewScheduleThatFailsToSaveIsNewAgainAndARenameKeepsItsName) {
  auto* fresh = new CScheduleItem(QStringLiteral("Fresh"), QString());
  fresh->AddDateTimeEntry(new CScheduleEntry());
  m_tab->AddScheduleFromNVR(fresh, false);
  Show("Fresh");
  ASSERT_EQ(m_tab->CurrentSchedule(), fresh);
  ASSERT_TRUE(m_apply->isEnabled());
  // The new schedule has no cameras, so the box is ticked to get past the camera check; the save
  // then fails at the recorders, which is the failure wanted here.
  Find<QCheckBox>("selectAllCamCB")->setChecked(true);
  NameEdit()->setText(QStringLiteral("Renamed"));
  // The second attempt shows that the first one left nothing behind: the uid is empty again and
  // the listed entry is not stored twice.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_FALSE(m_tab->SaveScheduleProperties()) << attempt;
    EXPECT_TRUE(fresh->GetUID().isEmpty()) << attempt;
    EXPECT_EQ(fresh->GetName(), QStringLiteral("Fresh")) << "a new schedule keeps its creation name";
    EXPECT_EQ(fresh->GetNumDateTimeEntries(), 1) << "each listed entry once, attempt " << attempt;
  }
  // A stored schedule renamed while the save fails keeps the new name, in every row of the old one.
  auto* twin = new CScheduleTreeItem(List(), QStringLiteral("Night"), nullptr, false);
  // Leaving the unsaved schedule raises its save question; the general key answers it whatever
  // name stands in the text.
  g_boxAnswers[QStringLiteral("Save ")] = 0x10000;
  Show("Night");
  NameEdit()->setText(QStringLiteral("Late"));
  m_apply->setEnabled(true);
  EXPECT_FALSE(m_tab->SaveScheduleProperties());
  EXPECT_EQ(m_tab->CurrentSchedule()->GetName(), QStringLiteral("Late"));
  // The second row was put into the list by hand with the old name. It changes as well, so the
  // renaming goes by the row's text and not by the selected row.
  EXPECT_EQ(twin->text(0), QStringLiteral("Late"));
  EXPECT_EQ(Row(QStringLiteral("Night")), nullptr);
  EXPECT_TRUE(m_apply->isEnabled());
}

// The enabled entries depend on three things: whether a row was clicked, whether a schedule has
// been copied, and whether the row is a default schedule. The right decides whether there are
// entries at all.
TEST_F(ScheduleEditTest, TheListMenuFollowsTheRowTheCopyAndTheRights) {
  // Entries 2 3 4 6 7 8: "-" absent, 1 enabled, 0 disabled.
  Show("Night");
  // A click beside the rows leaves entry 2 alone; a click on a row enables 3, 4 and 6 instead. The
  // paste entries 7 and 8 stay off until something has been copied.
  EXPECT_EQ(MenuStates(nullptr), QStringLiteral("100000"));
  EXPECT_EQ(MenuStates(Row(QStringLiteral("Night"))), QStringLiteral("011100"));
  m_tab->ScheduleListViewContextMenu(6);
  ASSERT_EQ(m_tab->CopiedSchedule(), m_tab->CurrentSchedule());
  EXPECT_EQ(MenuStates(nullptr), QStringLiteral("100001"));
  EXPECT_EQ(MenuStates(Row(QStringLiteral("Day"))), QStringLiteral("011111"));
  m_tab->CurrentSchedule()->SetDVRDefaultSchedule(true);
  EXPECT_EQ(MenuStates(Row(QStringLiteral("Night"))), QStringLiteral("011100")) << "no paste onto a default";
  m_tab->CurrentSchedule()->SetDVRDefaultSchedule(false);
  // Deleting the copied schedule forgets the copy; one never stored asks the question only.
  g_boxAnswers[QStringLiteral("Delete Night?")] = 0x10000;
  m_tab->ScheduleListViewContextMenu(3);
  EXPECT_EQ(m_tab->ItemCount(), 2) << "No keeps it";
  g_boxAnswers.clear();
  m_tab->ScheduleListViewContextMenu(3);
  EXPECT_EQ(m_tab->ItemCount(), 2) << "a stored schedule stays while the recorders cannot be told";
  // Without a uid the schedule counts as never stored, so no recorder has to be told and the
  // deletion can succeed even here.
  m_tab->CurrentSchedule()->SetUID(QString());
  m_tab->ScheduleListViewContextMenu(3);
  EXPECT_EQ(m_tab->ItemCount(), 1);
  EXPECT_EQ(m_tab->CopiedSchedule(), nullptr);
  ASSERT_NE(m_tab->CurrentSchedule(), nullptr) << "the list's next row is shown";
  EXPECT_EQ(m_tab->CurrentSchedule()->GetName(), QStringLiteral("Day"));
  EXPECT_EQ(Row(QStringLiteral("Night")), nullptr);
  // One question for each of the three attempts: the one answered No, the one that failed at the
  // recorders and the one that went through.
  EXPECT_EQ(Boxes().size(), 3);
  // The last two characters belong to the paste entries, which are off again because the copied
  // schedule no longer exists.
  EXPECT_EQ(MenuStates(Row(QStringLiteral("Day"))).right(2), QStringLiteral("00"));
  // Reported again, the deleted schedule's name makes a schedule of its own.
  m_tab->AddScheduleFromNVR(Reported("Night", "2026-02-01", "uuid:nvr-1", 9), false);
  EXPECT_EQ(m_tab->ItemCount(), 2);
  EXPECT_NE(Row(QStringLiteral("Night")), nullptr);

  // Without the right the menu has no entries and the slots do nothing.
  g_grants.clear();
  // The new logon and the rebuilt page are both needed, as the page takes its rights when it is
  // built; merely emptying the grants would not change the existing one.
  LogOn(QStringLiteral("admin"));
  Build();
  m_tab->AddScheduleFromNVR(Reported("Day", "2026-01-01", "uuid:nvr-1", 1), false);
  EXPECT_EQ(MenuStates(Row(QStringLiteral("Day"))), QStringLiteral("------"));
  Show("Day");
  m_tab->ScheduleListViewContextMenu(6);
  m_tab->ScheduleListViewContextMenu(8);
  m_tab->ScheduleListViewContextMenu(3);
  m_tab->AddScheduleButtonSlot();
  EXPECT_EQ(m_tab->ItemCount(), 1);
  EXPECT_TRUE(Boxes().isEmpty());
}

// The name dialog is modal, so the answer is queued before the slot that opens it. A taken name
// adds nothing, and a free one becomes a new, unsaved schedule that is shown at once.
TEST_F(ScheduleEditTest, AddingAsksANameAndShowsTheNewSchedule) {
  // The name is captured by value, because the inner function runs after this one has returned.
  auto answer = [](const char* name) {
    GuiTestHost::Soon([name] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      dialog->findChild<QLineEdit*>(QStringLiteral("nameEdit"))->setText(QString::fromLatin1(name));
      dialog->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
  };
  answer(" night ");
  m_tab->AddScheduleButtonSlot();
  EXPECT_EQ(m_tab->ItemCount(), 2) << "a name in other letters is taken";
  EXPECT_EQ(Boxes().size(), 1);
  answer(" Dawn ");
  m_tab->AddScheduleButtonSlot();
  ASSERT_EQ(m_tab->ItemCount(), 3);
  CScheduleItem* dawn = m_tab->CurrentSchedule();
  ASSERT_NE(dawn, nullptr);
  EXPECT_EQ(dawn->GetName(), QStringLiteral("Dawn"));
  // No uid yet: the schedule exists in the tab alone until it is saved, which is also why Apply is
  // on.
  EXPECT_TRUE(dawn->GetUID().isEmpty());
  EXPECT_EQ(List()->currentItem(), Row(QStringLiteral("Dawn")));
  EXPECT_TRUE(m_apply->isEnabled());
  EXPECT_TRUE(Find<QPushButton>("deleteScheduleBtn")->isEnabled());
}

// Renaming happens by editing the row's text, and the tab reacts to that change. The name is cut
// to the length of the name field, and if the save fails the old name returns to both the item and
// the row.
TEST_F(ScheduleEditTest, RenamingInPlaceIsCutToTheFieldAndUndoneWhenItCannotBeSaved) {
  NameEdit()->setMaxLength(8);
  QTreeWidgetItem* night = Row(QStringLiteral("Night"));
  CScheduleItem* item = m_tab->Item(1);
  ASSERT_EQ(item->GetName(), QStringLiteral("Night"));
  // A change of letter case only is no rename.
  night->setText(0, QStringLiteral("NIGHT"));
  EXPECT_EQ(item->GetName(), QStringLiteral("Night"));
  EXPECT_TRUE(Boxes().isEmpty());
  // At the field's length the name stays whole; one past it is cut and told.
  struct Case {
    const char* typed;
    int boxes;
  };
  // The field takes eight characters: "Evenings" has exactly eight and raises no box, "Eveningsx"
  // has nine and is cut with one, and "Day" is taken and raises one as well.
  const Case cases[] = {{"Evenings", 0}, {"Eveningsx", 1}, {"Day", 1}};
  for (const Case& c : cases) {
    night->setText(0, QString::fromLatin1(c.typed));
    const QStringList boxes = Boxes();
    EXPECT_EQ(boxes.size(), c.boxes) << c.typed;
    // Unsaved (no recorders), the old name comes back.
    EXPECT_EQ(item->GetName(), QStringLiteral("Night")) << c.typed;
    EXPECT_EQ(night->text(0), QStringLiteral("Night")) << c.typed;
  }
}

// Pasting without a target makes a new schedule, and pasting onto one replaces its contents.
// Neither can be stored here, so the case checks what each leaves behind for a later save.
TEST_F(ScheduleEditTest, PastingIntoNewNestsTheCopyNameAndKeepsAFailedCopyUnsaved) {
  Show("Night");
  m_tab->ScheduleListViewContextMenu(6);
  m_tab->PasteScheduleItemSettings(nullptr);
  // The first copy, unsaved, is left without saving.
  g_boxAnswers[QStringLiteral("Save ")] = 0x10000;
  m_tab->PasteScheduleItemSettings(nullptr);
  g_boxAnswers.clear();
  EXPECT_NE(Row(QStringLiteral("Copy of Night")), nullptr);
  ASSERT_NE(Row(QStringLiteral("Copy of Copy of Night")), nullptr);
  CScheduleItem* copy = m_tab->CurrentSchedule();
  // The copied schedule is still "Night", but "Copy of Night" is already taken, so the prefix is
  // put in front once more.
  ASSERT_EQ(copy->GetName(), QStringLiteral("Copy of Copy of Night"));
  EXPECT_TRUE(copy->GetUID().isEmpty()) << "not stored";
  EXPECT_TRUE(m_apply->isEnabled());
  ASSERT_EQ(copy->GetNumDateTimeEntries(), 1);
  // The copy has the dates and times but no recorder entries. With them, saving or deleting the
  // copy would act on the entries that belong to the source.
  EXPECT_EQ(copy->GetDateTimeEntry(0)->GetNumNVREntries(), 0) << "the source's recorder entries stay its own";
  EXPECT_EQ(copy->GetNumCameraEntries(), 1);
  EXPECT_EQ(Matching(Boxes(), QStringLiteral("lmxbox:1|-|Ostrel|ADMIN_ER_PASTE_SCHEDULE")).size(), 2);
  // Onto a stored schedule: asked first; its stored entries wait flagged for their recorders.
  CScheduleItem* day = m_tab->Item(0);
  // Answered No, the paste must leave the target with its one unflagged entry.
  g_boxAnswers[QStringLiteral("Paste Night onto Day?")] = 0x10000;
  m_tab->PasteScheduleItemSettings(day);
  EXPECT_EQ(day->GetNumDateTimeEntries(), 1);
  EXPECT_FALSE(day->GetDateTimeEntry(0)->GetDeleteFlag());
  g_boxAnswers.clear();
  m_tab->PasteScheduleItemSettings(day);
  // The target's old entry stays, flagged so that its recorder can be told to delete it, and the
  // pasted entry comes behind it: one entry becomes two.
  ASSERT_EQ(day->GetNumDateTimeEntries(), 2);
  EXPECT_TRUE(day->GetDateTimeEntry(0)->GetDeleteFlag());
  EXPECT_FALSE(day->GetDateTimeEntry(1)->GetDeleteFlag());
  EXPECT_EQ(day->GetDateTimeEntry(1)->GetStartDate(), QStringLiteral("2026-01-01"));
}

// The add buttons share one popup menu, which is emptied and filled for the button pressed.
// Double-clicks in the lists open the editors directly, also with no row under the pointer.
TEST_F(ScheduleEditTest, TheAddButtonsOpenTheirEditorsMenusAndTheListsTheirEditors) {
  Show("Night");
  TakeEvents();
  Find<QPushButton>("addDTButton")->click();
  ZtPopupMenu* menu = m_tab->ButtonMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->objectName(), QStringLiteral("BtnCM"));
  EXPECT_TRUE(menu->isVisible());
  // Triggers the first entry directly instead of clicking it, so no position in the popup is
  // needed. It adds a row, and the list goes from one to two.
  menu->actions().at(0)->trigger();
  menu->hide();
  EXPECT_EQ(Find<QTreeWidget>("assignedDTList")->topLevelItemCount(), 2);
  EXPECT_TRUE(m_apply->isEnabled());
  Find<QPushButton>("addCameraButton")->click();
  // Entries left from the date-time editor would make the count larger than the two of the camera
  // editor.
  ASSERT_EQ(menu->count(), 2) << "the menu holds the last editor's entries only";
  menu->actions().at(0)->trigger();
  menu->hide();
  EXPECT_EQ(Find<QTreeWidget>("assignedCameraList")->topLevelItemCount(), 2);
  m_tab->EventListViewDClickSlot(nullptr, 0);
  m_tab->CameraGrpListViewDClickSlot(nullptr, 0);
  const QStringList events = TakeEvents();
  for (const char* call :
       {"datetime:menu assignedDTList", "camera:redundant 0", "camera:menu assignedCameraList",
        "event:redundant 0", "event:edit - AdminScheduleDlg assignedEventList 0",
        "cameragroup:edit AdminScheduleDlg assignedCameraGrpList 0"})
    EXPECT_TRUE(events.contains(QString::fromLatin1(call))) << call;
  // Without the right nothing opens.
  g_grants.clear();
  LogOn(QStringLiteral("admin"));
  Build();
  TakeEvents();
  m_tab->DTBtnContextMenu(QPoint());
  m_tab->EventListViewDClickSlot(nullptr, 0);
  EXPECT_TRUE(Matching(TakeEvents(), QStringLiteral("datetime:")).isEmpty());
  EXPECT_TRUE(Matching(TakeEvents(), QStringLiteral("event:")).isEmpty());
}

// An entry is matched by its recorder entries: the same number of them, with equal UDN and entry
// number, in the same order. Its dates and times are equal throughout this case and cannot decide
// anything.
TEST_F(ScheduleEditTest, OnlyAnEntryWithTheSameRecorderEntriesInOrderIsFlaggedForDeletion) {
  using Recorders = std::vector<std::pair<const char*, unsigned>>;
  auto entry = [](const Recorders& recorders) {
    auto* e = new CScheduleEntry();
    e->SetStartDate(QStringLiteral("2026-01-01"));
    for (const auto& [udn, number] : recorders)
      e->AddNVREntry(new CNVREntry(QString::fromLatin1(udn), number, false));
    return e;
  };
  auto* item = new CScheduleItem(QStringLiteral("Flags"), QStringLiteral("f"));
  item->AddDateTimeEntry(entry({{"uuid:a", 1}, {"uuid:b", 2}}));
  item->AddDateTimeEntry(entry({{"uuid:b", 2}, {"uuid:a", 1}}));
  item->AddDateTimeEntry(entry({{"uuid:a", 1}, {"uuid:b", 3}}));
  m_tab->AddScheduleFromNVR(item, false);
  // The temporary entry is destroyed at the end of this line, which also shows that the call only
  // compares with it. No schedule is shown yet, so nothing may be flagged.
  m_tab->SetNVREntryDeleteFlag(std::unique_ptr<CScheduleEntry>(entry({{"uuid:b", 2}, {"uuid:a", 1}})).get());
  EXPECT_EQ(m_tab->CurrentSchedule(), nullptr) << "nothing shown, nothing flagged";
  EXPECT_FALSE(item->GetDateTimeEntry(1)->GetDeleteFlag());
  m_tab->InitControls(item, true);
  struct Case {
    Recorders given;
    const char* flags;
  };
  // The flags add up from row to row, since nothing takes them off again: "001" after the third
  // entry matched, "011" when the second one joins, and "111" at the end.
  const Case cases[] = {{{{"uuid:a", 1}}, "000"},                 // fewer recorder entries
                        {{{"uuid:a", 1}, {"uuid:b", 3}}, "001"},  // past a failed candidate
                        {{{"uuid:b", 2}, {"uuid:a", 1}}, "011"},  // the order counts
                        {{{"uuid:a", 1}, {"uuid:b", 2}}, "111"}};
  for (const Case& c : cases) {
    std::unique_ptr<CScheduleEntry> given(entry(c.given));
    m_tab->SetNVREntryDeleteFlag(given.get());
    QString flags;
    for (int i = 0; i < 3; ++i)
      flags += item->GetDateTimeEntry(i)->GetDeleteFlag() ? QLatin1Char('1') : QLatin1Char('0');
    EXPECT_EQ(flags, QString::fromLatin1(c.flags));
  }
}

// Default schedules are also named in an attribute of each recorder, as a list separated by
// slashes. A rename has to change that list on the recorders concerned, and to write each one once
// even if several entries name it.
TEST_F(ScheduleEditTest, ADefaultScheduleRenameChangesEachRecorderListOnce) {
  // Takes a reference of its own, which the end of the case gives back.
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("DMAbstract");
  ASSERT_NE(plugin, nullptr);
  auto* dm = static_cast<IDMAbstract*>(plugin);
  const QString attribute = QStringLiteral("DVR_ReadOnlySchedules");
  dm->SetDeviceAttributeValue(QStringLiteral("uuid:a"), attribute, QStringLiteral("A/Night/B/Night"));
  dm->SetDeviceAttributeValue(QStringLiteral("uuid:b"), attribute, QStringLiteral("Other"));
  TakeEvents();
  CScheduleItem item(QStringLiteral("Night"), QStringLiteral("n"));
  // The first recorder appears twice to show that it is handled once; the second one's list does
  // not contain the old name.
  for (const char* udn : {"uuid:a", "uuid:b", "uuid:a"}) {
    auto* e = new CScheduleEntry();
    e->AddNVREntry(new CNVREntry(QString::fromLatin1(udn), 1, false));
    item.AddDateTimeEntry(e);
  }
  EXPECT_TRUE(m_tab->SaveRenamedDVRDefaultSchedules(&item, QStringLiteral("Dusk"), QStringLiteral("Night"))
                  .isEmpty());
  EXPECT_TRUE(Matching(TakeEvents(), QStringLiteral("dm:set")).isEmpty()) << "not a default schedule";
  item.SetDVRDefaultSchedule(true);
  m_tab->SaveRenamedDVRDefaultSchedules(&item, QStringLiteral("Dusk"), QStringLiteral("Night"));
  // One write in all: the second recorder has nothing to rename. Only the first "Night" in the
  // list is replaced, so "A/Night/B/Night" becomes "A/Dusk/B/Night".
  EXPECT_EQ(Matching(TakeEvents(), QStringLiteral("dm:set")),
            QStringList{QStringLiteral("dm:set uuid:a DVR_ReadOnlySchedules A/Dusk/B/Night")});
  plugin->Release(-1);
}

// Cameras are merged if UID and group or UID and location agree, and events if they have the same
// alarms in whatever order. The recorder entries of merged events are collected.
TEST_F(ScheduleEditTest, ReportsMergeCamerasByGroupOrLocationAndEventsByTheirAlarms) {
  auto report = [](unsigned number, const char* recorder) {
    auto* item = Reported("Merge", "2026-05-01", recorder, number);
    auto* byGroup = new CCameraEntry();
    byGroup->SetUID(QStringLiteral("uuid:cam-1"));
    byGroup->SetGroup(QStringLiteral("Lobby"));
    item->AddCameraEntry(byGroup);
    auto* event = new CEventEntry();
    // Even numbers list the alarms backwards: report 1 has the indexes 1 and 2, report 2 has 2 and
    // 1. The merge must see them as the same event.
    const bool reversed = number % 2 == 0;
    for (int i = 0; i < 2; ++i) {
      const int index = reversed ? 2 - i : i + 1;
      event->AddAlarmEntry(new CAlarmEntry(QStringLiteral("uuid:in"), QString(), QString(), QString(),
                                           QStringLiteral("ALARM"), index, false));
    }
    auto* cam = new CCameraEntry();
    cam->SetUID(QString::fromLatin1(recorder));
    cam->SetLocation(QStringLiteral("Hall"));
    event->AddCameraEntry(cam);
    event->AddNVREntry(new CNVREntry(QString::fromLatin1(recorder), number, true));
    item->AddEventEntry(event);
    return item;
  };
  m_tab->AddScheduleFromNVR(report(1, "uuid:nvr-1"), false);
  m_tab->AddScheduleFromNVR(report(2, "uuid:nvr-2"), false);
  // Stands behind "Day" and "Night" from SetUp, so it is item 2.
  CScheduleItem* merged = m_tab->Item(2);
  ASSERT_EQ(merged->GetName(), QStringLiteral("Merge"));
  ASSERT_EQ(merged->GetNumDateTimeEntries(), 1);
  EXPECT_EQ(merged->GetDateTimeEntry(0)->GetNumNVREntries(), 2);
  EXPECT_EQ(merged->GetNumCameraEntries(), 2) << "one by location, one by group";
  ASSERT_EQ(merged->GetNumEventEntries(), 1) << "the same alarms in another order";
  // Each report's event brought a camera named after its recorder, so the merged event holds two.
  EXPECT_EQ(merged->GetEventEntry(0)->GetNumCameraEntries(), 2);
  EXPECT_EQ(merged->GetEventEntry(0)->GetNumNVREntries(), 2);
  // Another alarm index is another event.
  auto* other = report(3, "uuid:nvr-3");
  // Report 3 has the indexes 1 and 2; changing the second to 7 leaves one alarm in common, which
  // is not enough to merge.
  other->GetEventEntry(0)->GetAlarmEntry(1)->SetIndex(7);
  m_tab->AddScheduleFromNVR(other, false);
  EXPECT_EQ(merged->GetNumEventEntries(), 2);
}

}  // namespace

namespace {

// The virtual-event page on its own tab widget, without the virtual-event agent (the catalogue has
// none): loading finds no array, and every store through the agent fails.
class VirtualTabTest : public AdminViewTest {
 protected:
  void SetUp() override {
    AdminViewTest::SetUp();
    if (admin == nullptr) return;
    // Adding and deleting have separate rights here. Both are granted before the logon, since the
    // page reads them when it is built.
    Grant(QStringLiteral("admin"), QString::fromLatin1(CAdminVirtualZtTab::kAddEventRight));
    Grant(QStringLiteral("admin"), QString::fromLatin1(CAdminVirtualZtTab::kDeleteEventRight));
    LogOn(QStringLiteral("admin"));
    m_tabs = std::make_unique<QTabWidget>();
    m_apply = std::make_unique<QPushButton>();
    m_tab = std::make_unique<CAdminVirtualZtTab>();
  }
  void TearDown() override {
    CDataStore* store = CDataStore::Instance();
    // Goes backwards because removing a device moves the ones behind it forward; going up, the
    // device after each removed one would be skipped. Only the devices this fixture added are
    // removed.
    for (int i = store->m_onlineDeviceList.count() - 1; i >= 0; --i) {
      COnlineDeviceObj* device = store->m_onlineDeviceList.at(i);
      if (device != nullptr && m_devices.contains(device->GetUDN())) store->RemoveOnlineDevice(device);
    }
    m_tab.reset();
    m_tabs.reset();
    m_apply.reset();
    AdminViewTest::TearDown();
  }
  void Build() {
    // Unlike SetUp this needs the devices in place, as the page reads the store's list when it
    // fills its trees; cases call AddDevice first.
    m_page = m_tab->InitVirtualZtTab(m_tabs.get(), m_apply.get());
    ASSERT_NE(m_page, nullptr);
    m_tabs->show();
    GuiTestHost::RunPostedEvents();
    ASSERT_TRUE(m_tab->IsInitialised());
  }
  template <class T>
  T* Find(const char* name) {
    return m_page->findChild<T*>(QString::fromLatin1(name));
  }
  // One more virtual alarm array known to the page, as an online notice adds it.
  void ArrayOnline() {
    // The array exists only for the notice and is deleted right after it. sendEvent has handled
    // the event by then, so the page has to keep what it needs, such as the UDN, and not the
    // pointer.
    auto* array = new COnlineVAADeviceObj(QStringLiteral("uuid:vaa"), QString(), {}, {});
    CUpdateViewServices added(array, true);
    QCoreApplication::sendEvent(m_tab.get(), &added);
    delete array;
  }
  // Appends to the store's list directly, so no online notice goes out, and remembers the UDN so
  // that TearDown can take the device out again.
  void AddDevice(COnlineDeviceObj* device) {
    m_devices.append(device->GetUDN());
    CDataStore::Instance()->m_onlineDeviceList.append(device);
  }
  // An event with no members. The parent names the alarm array it belongs to; left empty, the
  // event has none, and an array's offline notice does not remove it.
  static CVirtualZtItem* Event(const char* name, const char* parent = "") {
    return new CVirtualZtItem(QString::fromLatin1(name), QString(), QString::fromLatin1(parent), 0);
  }
  QStringList Rows() {
    QStringList rows;
    auto* list = Find<QTreeWidget>("veListView");
    for (int i = 0; list != nullptr && i < list->topLevelItemCount(); ++i)
      rows.append(list->topLevelItem(i)->text(0));
    return rows;
  }
  // Each row of `tree` as "folder/…/leaf", depth first.
  static QStringList Paths(QTreeWidget* tree) {
    QStringList out;
    // A std::function, because the lambda has to call itself for the children. A row without
    // children is written as a whole path, so an empty folder would appear like a leaf.
    std::function<void(QTreeWidgetItem*, const QString&)> walk = [&](QTreeWidgetItem* row,
                                                                     const QString& path) {
      const QString here = path.isEmpty() ? row->text(0) : path + QLatin1Char('/') + row->text(0);
      if (row->childCount() == 0) out.append(here);
      for (int i = 0; i < row->childCount(); ++i) walk(row->child(i), here);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i), QString());
    return out;
  }

  std::unique_ptr<QTabWidget> m_tabs;
  std::unique_ptr<QPushButton> m_apply;
  std::unique_ptr<CAdminVirtualZtTab> m_tab;
  QWidget* m_page = nullptr;
  // The UDNs of the devices added by the case; TearDown goes by this list.
  QStringList m_devices;
};

// Calls the page in each stage of its life: not built, built but not shown, and set up. The early
// calls must be harmless, and building must not yet ask the agent for anything.
TEST_F(VirtualTabTest, NothingHappensBeforeThePageIsInstalledAndShown) {
  auto* early = Event("Early");
  // Null means that the item was not taken, so it still belongs to the case, which deletes it.
  // Items accepted later belong to the page.
  EXPECT_EQ(m_tab->AddVirtualZtFromArbiter(early), nullptr);
  delete early;
  m_tab->DeviceListUpdated(ZT_ALL_TYPES);
  m_page = m_tab->InitVirtualZtTab(m_tabs.get(), m_apply.get());
  ASSERT_NE(m_page, nullptr);
  EXPECT_EQ(m_page->objectName(), QStringLiteral("AdminEventGrpDlg"));
  EXPECT_EQ(m_tab->InitVirtualZtTab(m_tabs.get(), m_apply.get()), m_page);
  EXPECT_EQ(m_tabs->count(), 1);
  ASSERT_NE(Find<QTextEdit>("eventgroupDesTextEdit"), nullptr);
  EXPECT_FALSE(m_tab->IsInitialised());
  TakeEvents();
  m_tabs->show();
  GuiTestHost::RunPostedEvents();
  ASSERT_TRUE(m_tab->IsInitialised());
  // Without the agent no array answered: the information box, and Add stays off.
  EXPECT_EQ(Matching(TakeEvents(), QStringLiteral("lmxbox:")).size(), 1);
  // Without an array there is nowhere to store a new event, so the button stays off even though
  // the user has the right.
  EXPECT_FALSE(Find<QPushButton>("addVEButton")->isEnabled());
  EXPECT_TRUE(Find<QWidget>("preAlarmGB")->isHidden());
  EXPECT_FALSE(Find<QLineEdit>("nameVEEdit")->isEnabled());
  // The description editor holds at most 256 characters.
  Find<QTextEdit>("eventgroupDesTextEdit")->setPlainText(QString(257, QLatin1Char('d')));
  // One character more than allowed was put in, 257, and the text is cut to 256.
  EXPECT_EQ(Find<QTextEdit>("eventgroupDesTextEdit")->toPlainText().size(), 256);
}

// Add depends on an array being known and on fewer than a hundred rows. The case goes to the limit
// from below and then takes the array away again.
TEST_F(VirtualTabTest, RowsSortWithoutCaseAndAddStopsAtAHundredRows) {
  Build();
  auto* add = Find<QPushButton>("addVEButton");
  m_tab->EnableAddButton();
  EXPECT_FALSE(add->isEnabled()) << "no array known";
  ArrayOnline();
  EXPECT_TRUE(add->isEnabled());
  for (const char* name : {"beta", "Alpha", "alpha2", "Bravo"})
    m_tab->AddVirtualZtFromArbiter(Event(name, "uuid:vaa"));
  // Without regard to case "alpha2" stands between "Alpha" and "beta"; a plain comparison of
  // characters would put both capitals first.
  EXPECT_EQ(Rows(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("alpha2"), QStringLiteral("beta"),
                                 QStringLiteral("Bravo")}));
  // The numbers 4 to 98 give 95 more rows, which makes 99 with the four above: the last count at
  // which Add is still on.
  for (int i = 4; i < 99; ++i)
    m_tab->AddVirtualZtFromArbiter(Event(qPrintable(QStringLiteral("e%1").arg(i)), "uuid:vaa"));
  m_tab->EnableAddButton();
  EXPECT_TRUE(add->isEnabled()) << "99 rows";
  m_tab->AddVirtualZtFromArbiter(Event("e99", "uuid:vaa"));
  m_tab->EnableAddButton();
  EXPECT_FALSE(add->isEnabled()) << "100 rows";
  // An array going offline takes its rows; the count does not fall below 0.
  auto* array = new COnlineVAADeviceObj(QStringLiteral("uuid:vaa"), QString(), {}, {});
  // The same array goes offline twice. The second notice finds nothing to remove and must not take
  // the count below 0.
  for (int i = 0; i < 2; ++i) {
    CUpdateViewServices gone(array, false);
    QCoreApplication::sendEvent(m_tab.get(), &gone);
  }
  delete array;
  EXPECT_TRUE(Rows().isEmpty());
  EXPECT_EQ(m_tab->NumVAAFound(), 0);
}

// Members are shown below a category and the folders of their location. The case reads both trees,
// moves one source over and reads the members back into the event.
TEST_F(VirtualTabTest, MemberTreesFollowCategoriesAndLocationsAndReadBack) {
  // An alarm device in a nested location, an unnamed alarm array with two inputs, a camera with
  // both alarm services and one deleted alarm device.
  AddDevice(new COnlineAlarmDeviceObj(QStringLiteral("uuid:door"), QString(),
                                      {{QStringLiteral("friendlyName"), QStringLiteral("Door")},
                                       {QStringLiteral("SYS_PERM_Location"), QStringLiteral("North/Hall")}},
                                      {}));
  auto* gone = new COnlineAlarmDeviceObj(QStringLiteral("uuid:gone"), QString(),
                                         {{QStringLiteral("friendlyName"), QStringLiteral("Gone")}}, {});
  // A deleted device stays in the store's list, so the page itself has to leave it out of the
  // sources it offers.
  gone->SetState(DS_DELETED);
  AddDevice(gone);
  auto* array = new COnlineAlarmArrayDeviceObj(QStringLiteral("uuid:arr"), QString(), {}, {});
  // Two inputs without an object of their own, so their names have to be made from the array's UDN
  // and a number.
  array->SetAlarmObjects({nullptr, nullptr});
  AddDevice(array);
  Build();
  auto* event = Event("Both", "uuid:vaa");
  event->AddAlarmEntry(new CAlarmEntry(QStringLiteral("uuid:door"), QStringLiteral("Door"),
                                       QStringLiteral("North/Hall"), QString(),
                                       QStringLiteral("COnlineAlarmDeviceObj"), -1, false));
  event->AddAlarmEntry(new CAlarmEntry(QStringLiteral("uuid:arr"), QStringLiteral("uuid:arr-0"), QString(),
                                       QString(), QStringLiteral("COnlineAlarmArrayDeviceObj"), 0, false));
  m_tab->AddVirtualZtFromArbiter(event);
  // Calls the selection slot directly; it shows the event and fills both trees from it.
  m_tab->VirtualZtListViewCurrentChgd(Find<QTreeWidget>("veListView")->topLevelItem(0));
  ASSERT_EQ(m_tab->CurrentItem(), event);
  const QString alarms = CUtility::GetAlarmDeviceText();
  const QString unknown = CUtility::GetUnknownText();
  // The location "North/Hall" becomes two folders, and a member without a location goes below the
  // text for an unknown one.
  EXPECT_EQ(Paths(Find<QTreeWidget>("newAlarmVEListView")),
            (QStringList{alarms + QStringLiteral("/North/Hall/Door"),
                         alarms + QLatin1Char('/') + unknown + QStringLiteral("/uuid:arr-0")}));
  EXPECT_EQ(Find<QLabel>("totalEvents")->text(), QStringLiteral("2"));
  // An assigned source is not offered, its array's other input is; the deleted device never is, and
  // an unnamed input takes the array's UDN and its number, counted from 1 as the installation does.
  const QStringList offered = Paths(Find<QTreeWidget>("alarmVEListView"));
  // The first input is already a member, so the second is the one left over. Its index is 1 and
  // its number, counted from 1, is 2.
  EXPECT_EQ(offered, QStringList{alarms + QLatin1Char('/') + unknown + QStringLiteral("/uuid:arr-2")});
  // Moving it over makes three members and marks the members changed.
  m_apply->setEnabled(false);
  // Visits rows without children only, so the first one it gives is a source and not a folder.
  QTreeWidgetItemIterator leaf(Find<QTreeWidget>("alarmVEListView"), QTreeWidgetItemIterator::NoChildren);
  ASSERT_NE(*leaf, nullptr);
  (*leaf)->setSelected(true);
  m_tab->AddEventButtonSlot();
  EXPECT_EQ(Find<QLabel>("totalEvents")->text(), QStringLiteral("3"));
  EXPECT_TRUE(m_tab->ConfigChanged());
  EXPECT_TRUE(m_apply->isEnabled());
  EXPECT_TRUE(Paths(Find<QTreeWidget>("alarmVEListView")).isEmpty());
  // Read back: the category label is dropped, the nested folders kept as the location.
  m_tab->AddVirtualZtEntry(event);
  ASSERT_EQ(event->NumAlarmEntry(), 3);
  EXPECT_EQ(event->GetAlarmEntry(0)->GetUID(), QStringLiteral("uuid:door"));
  // Only the folders below the category count as the location; with the category label in it, the
  // path would grow each time the event is shown and saved.
  EXPECT_EQ(event->GetAlarmEntry(0)->GetLocation(), QStringLiteral("North/Hall"));
  EXPECT_EQ(event->GetAlarmEntry(1)->GetIndex(), 0);
  EXPECT_TRUE(m_tab->CheckForMultipleEvents());
}

// The checks come before the store: the name first, then the number of members. Since no agent is
// there every attempt fails, so it is the message boxes that tell a refused check from a failed
// store.
TEST_F(VirtualTabTest, ApplyRefusesBadNamesTooFewOrTooManyMembersAndAFailedStoreKeepsApply) {
  Build();
  auto* event = Event("Pair", "uuid:vaa");
  for (int i = 0; i < 2; ++i)
    event->AddAlarmEntry(new CAlarmEntry(QStringLiteral("uuid:in"), QStringLiteral("In %1").arg(i), QString(),
                                         QString(), QStringLiteral("COnlineAlarmDeviceObj"), i, false));
  m_tab->AddVirtualZtFromArbiter(event);
  m_tab->AddVirtualZtFromArbiter(Event("Other", "uuid:vaa"));
  // The rows are sorted by name, so "Other" has row 0 and "Pair" row 1.
  m_tab->VirtualZtListViewCurrentChgd(Find<QTreeWidget>("veListView")->topLevelItem(1));
  ASSERT_EQ(m_tab->CurrentItem(), event);
  auto* name = Find<QLineEdit>("nameVEEdit");
  struct Case {
    const char* typed;
    bool saved;
    const char* why;
  };
  // The last row is valid once its blanks are removed and gets as far as the store. It fails
  // there, and Apply has to stay on so that the user can try again.
  const Case cases[] = {{"   ", false, "blank"},
                        {"other", false, "another event's name in other case"},
                        {"Pair  ", false, "fine, but no agent stores it"}};
  for (const Case& c : cases) {
    name->setText(QString::fromLatin1(c.typed));
    m_apply->setEnabled(true);
    TakeEvents();
    EXPECT_EQ(m_tab->SaveVirtualZtProperties(), c.saved) << c.why;
    EXPECT_TRUE(m_apply->isEnabled()) << c.why;
  }
  EXPECT_EQ(event->GetVirtualZtName(), QStringLiteral("Pair")) << "without the agent nothing is copied";
  // Members: one is too few; 50 pass the checks, 51 do not.
  auto* assigned = Find<QTreeWidget>("newAlarmVEListView");
  // Fills the member tree directly with n sources in one folder and has the total counted again,
  // since rows added this way do not go through the page's own slots.
  const auto members = [&](int n) {
    assigned->clear();
    auto* folder = new QTreeWidgetItem(assigned, QStringList{CUtility::GetAlarmDeviceText()});
    for (int i = 0; i < n; ++i)
      new CListViewItem(folder, QStringLiteral("m%1").arg(i), QStringLiteral("uuid:m"), i);
    // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): its parent owns it
    m_tab->SetTotalAssignedEvents();
  };
  // One is below the minimum, 50 is the most that is allowed and 51 is the first number that is
  // refused.
  for (int n : {1, 50, 51}) {
    members(n);
    name->setText(QStringLiteral("Pair"));
    m_apply->setEnabled(true);
    TakeEvents();
    EXPECT_FALSE(m_tab->SaveVirtualZtProperties());
    const QStringList boxes = Matching(TakeEvents(), QStringLiteral("lmxbox:"));
    if (n == 50) {
      EXPECT_TRUE(boxes.isEmpty()) << "50 reach the store, which fails without the agent";
    } else {
      ASSERT_EQ(boxes.size(), 1) << n;
      if (n == 51) {
        EXPECT_TRUE(boxes.first().contains(QStringLiteral("At most 50 alarms.")))
            << boxes.first().toStdString();
      }
    }
  }
}

// The row's text is edited directly and the page reacts within the same call, so the box, the row
// and the event can be checked at once. Here the rename goes through and the shortened name is
// kept.
TEST_F(VirtualTabTest, RenamingInPlaceIsCutToTheNameFieldsLength) {
  Build();
  auto* event = Event("Night");
  m_tab->AddVirtualZtFromArbiter(event);
  QTreeWidgetItem* row = Find<QTreeWidget>("veListView")->topLevelItem(0);
  ASSERT_NE(row, nullptr);
  m_tab->VirtualZtListViewCurrentChgd(row);
  Find<QLineEdit>("nameVEEdit")->setMaxLength(8);
  // One past the field's length is cut and told; at it the name stays whole and nothing is told.
  struct Case {
    const char* typed;
    int boxes;
    const char* kept;
  };
  // The field's limit is set to eight: "Eveningsx" has nine characters and loses the last, while
  // "Mornings" has exactly eight and stays whole.
  const Case cases[] = {{"Eveningsx", 1, "Evenings"}, {"Mornings", 0, "Mornings"}};
  for (const Case& c : cases) {
    TakeEvents();
    row->setText(0, QString::fromLatin1(c.typed));
    EXPECT_EQ(Matching(TakeEvents(), QStringLiteral("lmxbox:")).size(), c.boxes) << c.typed;
    EXPECT_EQ(row->text(0), QString::fromLatin1(c.kept)) << c.typed;
    EXPECT_EQ(event->GetVirtualZtName(), QString::fromLatin1(c.kept)) << c.typed;
  }
}

// Names are one name in any letter case: a rename in other letters only is no rename and keeps the
// shown name, and another event's name in other letters is a duplicate.
TEST_F(VirtualTabTest, RenamingInPlaceComparesNamesWithoutRegardToCase) {
  Build();
  auto* event = Event("Night");
  m_tab->AddVirtualZtFromArbiter(event);
  m_tab->AddVirtualZtFromArbiter(Event("Day"));
  auto* list = Find<QTreeWidget>("veListView");
  QTreeWidgetItem* row = nullptr;
  // Looks the row up by its text because the list is sorted and "Day" stands before "Night".
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->text(0) == QLatin1String("Night")) row = list->topLevelItem(i);
  ASSERT_NE(row, nullptr);
  m_tab->VirtualZtListViewCurrentChgd(row);
  struct Case {
    const char* typed;
    int boxes;
    const char* kept;
  };
  // The rows run on the same event, so each starts from the name the one before left. The first
  // two leave "Night" in place, one silently and one with a box, and the last one really changes
  // it.
  const Case cases[] = {{"NIGHT", 0, "Night"}, {"dAY", 1, "Night"}, {"Dusk", 0, "Dusk"}};
  for (const Case& c : cases) {
    TakeEvents();
    row->setText(0, QString::fromLatin1(c.typed));
    EXPECT_EQ(Matching(TakeEvents(), QStringLiteral("lmxbox:")).size(), c.boxes) << c.typed;
    EXPECT_EQ(row->text(0), QString::fromLatin1(c.kept)) << c.typed;
    EXPECT_EQ(event->GetVirtualZtName(), QString::fromLatin1(c.kept)) << c.typed;
  }
}

// Every path that takes the list lock runs on the GUI thread, where a second lock of the plain mutex
// would hang: a watchdog ends the process instead of letting the case hang.
TEST_F(VirtualTabTest, ListLockPathsNeverTakeTheLockTwiceAndArraysCountOnce) {
  // Atomic because the main thread writes it while the watchdog reads it.
  std::atomic<bool> done{false};
  std::thread watchdog([&done] {
    // 600 turns of 50 milliseconds give the case up to 30 seconds. Waiting in short steps lets the
    // thread end soon after the case has finished.
    for (int i = 0; i < 600 && !done.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!done.load()) {
      std::fprintf(stderr, "the list lock was taken twice\n");
      // A GUI thread stuck on the mutex cannot leave the case by itself, so the whole process is
      // ended from here.
      std::abort();
    }
  });
  Build();
  ArrayOnline();
  ArrayOnline();
  EXPECT_EQ(m_tab->NumVAAFound(), 1) << "one array announced twice";
  m_tab->AddVirtualZtFromArbiter(Event("A", "uuid:vaa"));
  auto* list = Find<QTreeWidget>("veListView");
  list->setCurrentItem(list->topLevelItem(0));
  // Entry 6 copies the shown event and entry 8 pastes it as a new one. The paste adds a row while
  // the list is being worked on, one of the paths where the lock could be taken twice.
  m_tab->VirtualZtListViewContextMenu(6);
  ASSERT_NE(m_tab->CopiedItem(), nullptr);
  // Paste as new adds its row under the lock; a failed store leaves Apply on.
  m_tab->VirtualZtListViewContextMenu(8);
  m_tab->VirtualZtListViewContextMenu(8);
  EXPECT_EQ(Rows(), (QStringList{QStringLiteral("A"), QStringLiteral("Copy of A"),
                                 QStringLiteral("Copy of Copy of A")}));
  EXPECT_TRUE(m_apply->isEnabled());
  // Renames every row that shows the old text; it goes over the list as well, so it belongs to the
  // paths under test.
  m_tab->RenameVirtualZtInListView(QStringLiteral("A"), QStringLiteral("B"));
  EXPECT_TRUE(Rows().contains(QStringLiteral("B")));
  // Pasted events have no array yet; the offline notice removes only the array's rows.
  auto* array = new COnlineVAADeviceObj(QStringLiteral("uuid:vaa"), QString(), {}, {});
  CUpdateViewServices gone(array, false);
  QCoreApplication::sendEvent(m_tab.get(), &gone);
  delete array;
  // "B" belonged to the array and went with it. The two pasted events were never stored, so they
  // have no array and stay.
  EXPECT_EQ(Rows(), (QStringList{QStringLiteral("Copy of A"), QStringLiteral("Copy of Copy of A")}));
  EXPECT_EQ(m_tab->CopiedItem(), nullptr) << "the copy went with its row";
  EXPECT_EQ(m_tab->NumVAAFound(), 0);
  done = true;
  // The flag is set before the join; the other way round this line would wait for the watchdog's
  // full time and the process would be ended.
  watchdog.join();
}

// Without rights the page shows its events but changes nothing. The buttons are hidden, and the
// slots behind them are called directly to show that they check the right themselves.
TEST_F(VirtualTabTest, WithoutTheRightsTheMenuAndButtonsStayWithoutChangesForThePagesLife) {
  g_grants.clear();
  LogOn(QStringLiteral("admin"));
  Build();
  EXPECT_TRUE(Find<QPushButton>("addVEButton")->isHidden());
  EXPECT_TRUE(Find<QPushButton>("deleteVEButton")->isHidden());
  for (const char* box : {"eventAttributeBox", "eventAttributeBox2", "eventCfgBox1"})
    EXPECT_FALSE(Find<QGroupBox>(box)->isEnabled()) << box;
  m_tab->AddVirtualZtFromArbiter(Event("Kept", "uuid:vaa"));
  auto* list = Find<QTreeWidget>("veListView");
  m_tab->VirtualZtListViewRClicked(list->topLevelItem(0), QPoint(), 0);
  ASSERT_NE(m_tab->ContextMenu(), nullptr);
  // A negative index means that the menu has no such entry; it is left out and not merely
  // disabled.
  for (int id : {2, 3, 4, 6, 7, 8}) EXPECT_LT(m_tab->ContextMenu()->indexOf(id), 0) << id;
  // No slot acts either: the menu's ids and an in-place rename change nothing.
  list->setCurrentItem(list->topLevelItem(0));
  m_tab->VirtualZtListViewContextMenu(6);
  EXPECT_EQ(m_tab->CopiedItem(), nullptr);
  m_tab->VirtualZtListViewContextMenu(3);
  list->topLevelItem(0)->setText(0, QStringLiteral("Changed"));
  // The text was changed to "Changed" in the row itself, so the page has to put the old name back.
  EXPECT_EQ(Rows(), QStringList{QStringLiteral("Kept")});
  // Nor do the member and camera buttons' slots.
  m_tab->VirtualZtListViewCurrentChgd(list->topLevelItem(0));
  m_apply->setEnabled(false);
  m_tab->AddEventButtonSlot();
  m_tab->RemoveEventButtonSlot();
  // Both slots were called with an event shown, so only the missing right can have kept the
  // members from being marked as changed.
  EXPECT_FALSE(m_tab->ConfigChanged());
  EXPECT_FALSE(m_apply->isEnabled());
}

// The page keeps the cameras as a list of UDNs and shows those it knows as rows. Moving and
// deleting start from a row but have to act on the right place in the longer list.
TEST_F(VirtualTabTest, CamerasMoveWithWrapAndGoByTheirUdn) {
  for (const char* udn : {"uuid:vc1", "uuid:vc2", "uuid:vc3"})
    AddDevice(new COnlineCameraDeviceObj(QString::fromLatin1(udn), QString(),
                                         {{QStringLiteral("friendlyName"), QString::fromLatin1(udn).mid(5)}},
                                         {}));
  Build();
  auto* event = Event("Cams", "uuid:vaa");
  m_tab->AddVirtualZtFromArbiter(event);
  m_tab->VirtualZtListViewCurrentChgd(Find<QTreeWidget>("veListView")->topLevelItem(0));
  // An unknown camera keeps its place in the list but shows no row.
  m_tab->SetNewCameraAssoc({QStringLiteral("uuid:vc1"), QStringLiteral("uuid:none"),
                            QStringLiteral("uuid:vc2"), QStringLiteral("uuid:vc3")});
  auto* box = Find<QListWidget>("egCameraListBox");
  // Four UDNs were given and three rows are shown, so from the second camera on a row's number
  // differs from its place in the list.
  ASSERT_EQ(box->count(), 3);
  box->setCurrentRow(0);
  m_tab->MoveCameraUpBtn();
  // The first and the last shown camera change places: vc1, none, vc2, vc3 becomes vc3, none, vc2,
  // vc1. The unknown camera is at index 1 before and after.
  EXPECT_EQ(m_tab->CameraAssocList(), (QStringList{QStringLiteral("uuid:vc3"), QStringLiteral("uuid:none"),
                                                   QStringLiteral("uuid:vc2"), QStringLiteral("uuid:vc1")}))
      << "the top camera wraps to the bottom";
  EXPECT_EQ(box->currentItem()->text(), QStringLiteral("vc1"));
  // The moved camera is still the selected row, now at the bottom, so moving it down wraps it back
  // to the top.
  m_tab->MoveCameraDownBtn();
  EXPECT_EQ(m_tab->CameraAssocList().first(), QStringLiteral("uuid:vc1"))
      << "the bottom camera wraps to the top";
  m_tab->SetNewCameraAssoc(
      {QStringLiteral("uuid:vc2"), QStringLiteral("uuid:vc1"), QStringLiteral("uuid:vc2")});
  box->setCurrentRow(0);
  m_tab->DeleteCameraBtn();
  EXPECT_EQ(m_tab->CameraAssocList(), QStringList{QStringLiteral("uuid:vc1")}) << "every equal UDN goes";
  EXPECT_EQ(box->count(), 1);
}

}  // namespace

namespace {

// The console's own label file gives words for every key the schedule and virtual-event pages look
// up, with as many places to fill as the page fills.
TEST(ConsoleLabelsTest, EveryKeyOfTheSchedulesAndVirtualEventsHasItsText) {
  // A label key and the number of values that the page fills into its text.
  struct Key {
    const char* key;
    int args;
  };
  const Key keys[] = {{"CM_ADD", 0},
                      {"CM_DELETE", 0},
                      {"CM_RENAME", 0},
                      {"CM_COPY", 0},
                      {"CM_PASTE", 0},
                      {"CM_PASTE_NEW", 0},
                      {"COPY_OF", 1},
                      {"UNKNOWN_TYPE", 0},
                      {"FIELD_LIMIT_REACHED", 0},
                      {"DISABLED_LISTVIEWITEM", 0},
                      {"ALARM_DEVICE", 0},
                      {"MOTION_ALARMS", 0},
                      {"ANALYTIC_ALARMS", 0},
                      {"SCHEDULES_HEADER", 0},
                      {"REDUNDANT_REC_HDR", 0},
                      {"START_DATE", 0},
                      {"STOP_DATE", 0},
                      {"START_TIME", 0},
                      {"STOP_TIME", 0},
                      {"RECURRENCE_PATTERN", 0},
                      {"RS_NO_END_DATE", 0},
                      {"RS_ALL_DAY", 0},
                      {"RS_ALL_CAMERAS", 0},
                      {"RS_WARN_NO_DT", 0},
                      {"RS_WARN_NOCAMERAS", 0},
                      {"RS_WARN_DUP_CAM", 0},
                      {"RS_WARN_SAVE", 0},
                      {"ADMIN_RELOAD_SCHEDULE_BUTTON", 0},
                      {"ADMIN_SAVE_SCHEDULE", 1},
                      {"ADMIN_ER_SCHEDULE_NAME", 0},
                      {"ADMIN_WR_SCHEDULE_NAME", 0},
                      {"ADMIN_ADD_SCHEDULE", 0},
                      {"ADMIN_ADD_SCHEDULE_CAP", 0},
                      {"ADMIN_DELETE_SCHEDULE", 1},
                      {"ADMIN_PASTE_SCHEDULE", 2},
                      {"ADMIN_ER_PASTE_SCHEDULE", 0},
                      {"ADMIN_NO_RENAME_RS_PERM", 0},
                      {"ADMIN_ER_SCHEDULE_ALARM", 1},
                      {"ADMIN_ER_SCHEDULE_ALARM2", 0},
                      {"ADMIN_ER_SCHEDULE_ALARMS", 2},
                      {"EVENTGROUPS_HEADER", 0},
                      {"EVENTS_HEADER", 0},
                      {"ASSIGNED_EVENTS_HEADER", 0},
                      {"ADMIN_RELOAD_VE_BUTTON", 0},
                      {"ADMIN_SAVE_VE", 1},
                      {"ADMIN_ER_VE_NAME", 0},
                      {"ADMIN_WR_VE_NAME", 0},
                      {"ADMIN_ADD_VE", 0},
                      {"ADMIN_ADD_VE_CAP", 0},
                      {"ADMIN_DELETE_VE", 1},
                      {"ADMIN_DELETE_VE2", 0},
                      {"ADMIN_DELETE_VE3", 0},
                      {"ADMIN_PASTE_VE", 2},
                      {"ADMIN_ER_MULTIEVENT", 0},
                      {"ADMIN_NO_RENAME_VE_PERM", 0},
                      {"ADMIN_VE_LIMIT_REACHED", 1},
                      {"ADMIN_VE_LIMIT_REACHED2", 0},
                      {"ADMIN_VE_NO_VAA_FOUND", 0},
                      {"ADMIN_VE_SAVE_ER", 1},
                      {"ADMIN_ADD_VAA_ER", 0}};
  // The translator is shared by the whole process, so the directory is changed for this case and
  // set back at its end.
  CZtTrans* trans = CZtTrans::Instance();
  trans->SetDirectory(QStringLiteral(ZT_CONSOLE_TRANSLATIONS));
  for (const Key& k : keys) {
    QString text;
    // Asks for the English text explicitly, so the result does not depend on the language of the
    // machine.
    EXPECT_TRUE(trans->GetResourceText(QStringLiteral("Labels"), QString::fromLatin1(k.key),
                                       QStringLiteral("text"), &text, QStringLiteral("Resources"),
                                       QStringLiteral("en")))
        << k.key;
    EXPECT_FALSE(text.trimmed().isEmpty()) << k.key;
    // "%%1" with a filled in gives the literal "%1" or "%2". For a key with one value, "%1" has to
    // be in the text and "%2" must not be: a missing place would lose the value, and one too many
    // would show up unfilled.
    for (int a = 1; a <= 2; ++a)
      EXPECT_EQ(text.contains(QStringLiteral("%%1").arg(a)), a <= k.args) << k.key << " %" << a;
  }
  trans->SetDirectory(QStringLiteral("./Translations"));
}

}  // namespace
