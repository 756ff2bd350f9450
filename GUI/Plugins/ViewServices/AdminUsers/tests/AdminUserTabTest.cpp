// AdminUserTabTest.cpp: the users page through the factory, over a fixture device manager: its form
// by display format, what the rights hide, the list it loads, the role of a user and
// the shown user's settings.
#include "AdminUserTab.h"
#include "UserAdminFixtures.h"
#include "UserTabTestSeams.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/FileDialogHelper.h"
#include "System/MsgLogger.h"
#include "System/SysCfgPreferences.h"
#include "System/Utility.h"

#include <GuiTesting/GuiTestHost.h>
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUiLoader>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

// Drives the users page through the factory and checks its widgets, its user records and the calls
// that reach a scripted device manager. One shared state links the two sides: a test fills in
// users, rights, roles and attributes, the page is built against them, and the state's call, write
// and question logs show what was asked. Rights and display format have to be in place before the
// page is made, so tests that change them start over with a new plug-in. The page is then added to
// a tab widget, built, loaded, and finally destroyed ahead of the plug-in that made it.
extern "C" __attribute__((visibility("default"))) UserAdminFixtureState* UserAdminFixtures() {
  // A local static is built at the first call and keeps its address for the whole run. Tests reset
  // it by assigning to it, so a pointer taken earlier still leads to the current state.
  static UserAdminFixtureState state;
  return &state;
}

using usertabtest::AsTab;
using usertabtest::kCreate;
using usertabtest::kDelete;
using usertabtest::kExport;
using usertabtest::kGetAll;
using usertabtest::kModify;
using usertabtest::S;
using usertabtest::Start;

namespace {

// Finds the first top-level row whose first column equals the name exactly, case and trailing
// spaces included. A null tree or an unknown name gives null. The cast has no run-time check, so
// the tree passed in must be one that holds CUserTreeItem rows.
CUserTreeItem* Row(QTreeWidget* tree, const QString& name) {
  for (int i = 0; tree != nullptr && i < tree->topLevelItemCount(); ++i) {
    if (tree->topLevelItem(i)->text(0) == name) return static_cast<CUserTreeItem*>(tree->topLevelItem(i));
  }
  return nullptr;
}

// Lists the names from top to bottom, so comparing the result checks the order of the rows as well
// as their presence. A null tree gives an empty list, which lets a wait loop poll before the page
// has built its list.
QStringList Names(QTreeWidget* tree) {
  QStringList names;
  for (int i = 0; tree != nullptr && i < tree->topLevelItemCount(); ++i)
    names << tree->topLevelItem(i)->text(0);
  return names;
}

// The bar's value at each of its paints.
class BarPaints : public QObject {
 public:
  explicit BarPaints(QProgressBar* bar) : m_bar(bar) { bar->installEventFilter(this); }
  ~BarPaints() override {
    // The QPointer reads null once the bar is destroyed, so the watcher may outlive the bar it
    // watches.
    if (!m_bar.isNull()) m_bar->removeEventFilter(this);
  }
  BarPaints(const BarPaints&) = delete;
  BarPaints& operator=(const BarPaints&) = delete;
  QList<int> values;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A filter runs before its target handles the event, so the value noted is the one about to be
    // drawn. The base call returns false and the paint goes on as usual.
    if (watched == m_bar && event->type() == QEvent::Paint) values << m_bar->value();
    return QObject::eventFilter(watched, event);
  }

 private:
  QPointer<QProgressBar> m_bar;
};

// The fixture holds one plug-in reference, the tab widget and the Apply button that a page needs.
// Tests choose how far to go: Fresh gives a plug-in with no page, Build adds the page and sets it
// up, Load also fills the user list. googletest makes a new fixture object per test, so the
// recorded bar values start empty.
class AdminUserTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    *S() = UserAdminFixtureState();
    // Users are id and name pairs, and the lists expected below follow the order of the ids.
    S()->users = {{5, QStringLiteral("bob")}, {7, QStringLiteral("carol")}};
    // A right given by its bare name holds for the users in general. With an id after it, such as
    // kModify + " 5", it holds for that user alone.
    S()->grants = {kGetAll, kModify, kExport};
    // Ids and names run in parallel and are not in id order, so a combo position cannot pass for a
    // role id: position 1 is role 3, "C".
    S()->roleIds = {1, 3, 2};
    S()->roleNames = {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B")};
    // A fatal failure in SetUp keeps the test body from running, but TearDown still runs, so Drop
    // has to cope with a plug-in that was never fetched.
    ASSERT_TRUE(Start()) << GuiTestHost::SkipReason().toStdString();
    // The format outlives a single test and decides which form is loaded, so it goes back to 0
    // before Fresh.
    CDataStore::Instance()->SetVideoOutputFormat(0);
    Fresh();
  }
  void TearDown() override {
    Drop();
    CUtility::SetDMIsAvailable();
  }
  // May be called with nothing built, or twice in a row: resetting an empty pointer does nothing
  // and the null check skips the releases.
  void Drop() {
    // The page belongs to the tab widget: it goes before the plug-in.
    m_tabs.reset();
    // The page was handed this button, so the button goes after the page.
    m_apply.reset();
    // Ours, then the factory's: the last release takes the instance and its library.
    if (m_plugin != nullptr && m_plugin->Release(-1) > 0) m_plugin->Release(-1);
    // Both pointers name the same object, which the second release has ended. Clearing them keeps
    // a later Drop from releasing it again.
    m_plugin = nullptr;
    m_tab = nullptr;
    // The library is unloaded from a posted event. Running it here means the next GetPlugin starts
    // from a newly loaded instance rather than one on its way out.
    GuiTestHost::RunPostedEvents();
  }
  // Replaces the plug-in as well as the page. Call it after changing the format, the language, the
  // rights or the manager's availability, because a page already made would not show the change.
  void Fresh() {
    Drop();
    m_plugin = CFactory::Instance()->GetPlugin("AdminUserPlugin");
    // An ASSERT in a helper leaves just the helper. When SetUp is the caller, the failure also
    // stops the test body, which would otherwise use a null m_tab.
    ASSERT_NE(m_plugin, nullptr);
    m_tab = AsTab(m_plugin);
    m_tabs = std::make_unique<QTabWidget>();
    m_apply = std::make_unique<QPushButton>();
  }
  // The shell's step and the first showing's, without a window.
  void Build() {
    // The overload with arguments adds the page to the tab widget; the one without builds its
    // contents. The page has to exist first, hence the order.
    ASSERT_NE(m_tab->InitUserTab(m_tabs.get(), m_apply.get()), nullptr);
    m_tab->InitUserTab();
  }
  // Builds the page and loads the list.
  void Load() {
    Build();
    // The slot is called directly, so the list is complete on return and no event loop has to run.
    m_tab->LoadUsersSlot();
  }
  // The values the progress bar takes from here on, into m_barValues: the bar made and hidden as a
  // list load finds it, at 0.
  void WatchTheBar() {
    // Two is the smallest count that makes a progress dialog; with 1 there would be no bar to
    // watch.
    m_tab->InitProgressBar(2);
    m_tab->HideProgressBar();
    ASSERT_NE(m_tab->ProgressBar(), nullptr);
    // InitProgressBar leaves the bar at 1, and valueChanged fires only on a real change. Without
    // the reset, a load that starts at 1 would go unrecorded. It comes before the connection so
    // that the 0 itself is not recorded.
    m_tab->ProgressBar()->setValue(0);
    QObject::connect(m_tab->ProgressBar(), &QProgressBar::valueChanged,
                     [this](int value) { m_barValues << value; });
  }

  // The reference GetPlugin handed to the test. The factory holds a second one, which is why Drop
  // releases up to twice.
  IZtPlugin* m_plugin = nullptr;
  // The same object as m_plugin under its concrete class; it carries no reference of its own.
  CAdminUserTab* m_tab = nullptr;
  std::unique_ptr<QTabWidget> m_tabs;
  std::unique_ptr<QPushButton> m_apply;
  QList<int> m_barValues;
};

TEST_F(AdminUserTabTest, FormByDisplayFormatAddedOnce) {
  // Formats 1 and 3 share the NTSC form, 2 and 4 the PAL form, and 0 and 5 the plain one. The tab
  // title tells which form was loaded.
  const struct {
    int format;
    const char* title;
  } kCases[] = {{0, "Users"},      {1, "Users NTSC"}, {2, "Users PAL"},
                {3, "Users NTSC"}, {4, "Users PAL"},  {5, "Users"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.format);
    CDataStore::Instance()->SetVideoOutputFormat(c.format);
    Fresh();
    QWidget* page = m_tab->InitUserTab(m_tabs.get(), m_apply.get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName(), QStringLiteral("AdminUserDlg"));
    QPushButton other;
    // A second call returns the page already made. The tab count stays at 1 and the first Apply
    // button stays in use.
    EXPECT_EQ(m_tab->InitUserTab(m_tabs.get(), &other), page);
    EXPECT_EQ(m_tabs->count(), 1);
    EXPECT_EQ(m_tabs->tabText(0), QString::fromLatin1(c.title));
    EXPECT_EQ(m_tab->ApplyButton(), m_apply.get()) << "a second Apply button is not taken";
  }
}

TEST_F(AdminUserTabTest, GermanOperatorGetsTheGermanPage) {
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  prefs->SetUserLanguage(QStringLiteral("de"));
  Fresh();
  ASSERT_NE(m_tab->InitUserTab(m_tabs.get(), m_apply.get()), nullptr);
  EXPECT_EQ(m_tabs->tabText(0), QStringLiteral("Benutzer"));
  Drop();
  // The translations are loaded outside the page, so they are flushed once the page that used them
  // is gone. The language is then set back to English.
  IZtUIBase::FlushTranslationFiles();
  prefs->SetUserLanguage(QStringLiteral("en"));
}

TEST_F(AdminUserTabTest, FirstShowingBuildsAndLoadsOnceAndEscapeIsSwallowed) {
  ASSERT_NE(m_tab->InitUserTab(m_tabs.get(), m_apply.get()), nullptr);
  m_tabs->show();
  // Two watched widgets shown before the first set-up runs post two requests.
  QEvent show(QEvent::Show);
  // Sent by hand beside the real showing of the tab widget, so that two watched widgets report a
  // showing before the posted set-up has run.
  QCoreApplication::sendEvent(m_tab->SnoozeSpin(), &show);
  ASSERT_TRUE(
      GuiTestHost::WaitFor([&] { return m_tab->IsInitialised() && m_tab->UserList() != nullptr; }, 10));
  // The wait ends as soon as the list exists. A second set-up request still in the queue would run
  // here, before the calls are counted.
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(Names(m_tab->UserList()), (QStringList{QStringLiteral("bob"), QStringLiteral("carol")}));
  EXPECT_EQ(S()->calls.count(QStringLiteral("attributes:bob")), 1) << "the list loads once";
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(m_tab->AddButton()->isEnabled());
  EXPECT_FALSE(m_tab->DeleteButton()->isEnabled());
  // The text is a template: %1 is still in place and is filled in when the question is asked.
  EXPECT_EQ(m_tab->SaveQuestionText(), QStringLiteral("The user %1 has changed. Save the changes?"));
  EXPECT_EQ(m_tab->UserList()->headerItem()->text(0), QStringLiteral("User"));

  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  // True means the filter swallowed the key. The filter is called directly, so keyboard focus
  // plays no part, and both the list and the page itself are tried.
  EXPECT_TRUE(m_tab->eventFilter(m_tab->UserList(), &escape));
  EXPECT_TRUE(m_tab->eventFilter(m_tab->Page(), &escape));
  EXPECT_FALSE(m_tab->eventFilter(m_tab->UserList(), &other));
}

TEST_F(AdminUserTabTest, OnlyRunningApplicationHandlesEvents) {
  Load();
  // Loading has already logged calls. Clearing them here means that whatever is found at the end
  // came from the two events below.
  S()->calls.clear();
  CUtility::SetLoadingFlag();
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  EXPECT_FALSE(m_tab->eventFilter(m_tab->UserList(), &escape));
  QEvent init(static_cast<QEvent::Type>(1932));
  // Handed straight to the handler rather than posted. While the application is marked as loading,
  // the handler must return without a call to the device manager.
  m_tab->customEvent(&init);
  CUtility::SetRunningFlag();
  EXPECT_TRUE(S()->calls.isEmpty());
}

// Each right alone, and each exemption, decides what the page hides of the add and delete buttons.
TEST_F(AdminUserTabTest, RightsHideAddAndDeleteButtons) {
  // Each bit of the mask switches one condition, so 0 to 31 covers the 32 combinations. Mask 5,
  // for example, is the create right plus the delete right, with neither the empty expression nor
  // an exemption.
  for (int mask = 0; mask < 32; ++mask) {
    const bool create = (mask & 1) != 0;
    const bool emptyExpression = (mask & 2) != 0;
    const bool deleteRight = (mask & 4) != 0;
    const bool idOne = (mask & 8) != 0;
    const bool admin = (mask & 16) != 0;
    SCOPED_TRACE(mask);
    S()->grants = {kGetAll};
    if (create) S()->grants << kCreate;
    if (deleteRight) S()->grants << kDelete;
    S()->tokenSetEmpty = emptyExpression;
    S()->currentUserId = idOne ? 1 : 23;
    S()->admins.clear();
    if (admin) S()->admins << S()->currentUserId;
    // The session is ended and started again with the new rights and user id, and only then is the
    // page made from them.
    CDataStore::Instance()->Logout();
    ASSERT_TRUE(Start());
    Fresh();
    Build();
    const bool exempt = idOne || admin;
    // The create right counts only together with the empty expression. Mask 1 hides the add
    // button; mask 3 shows it; mask 8 shows it with no right at all, because user id 1 is exempt.
    const bool addHidden = !exempt && !(create && emptyExpression);
    EXPECT_EQ(m_tab->AddButton()->isHidden(), addHidden);
    // The delete button goes only when the add button is hidden and the delete right is missing
    // too. Mask 4 therefore hides add but keeps delete, and mask 3 shows both without the delete
    // right.
    EXPECT_EQ(m_tab->DeleteButton()->isHidden(), addHidden && !deleteRight);
  }
  CDataStore::Instance()->Logout();
}

TEST_F(AdminUserTabTest, ExportRightAndOfflineDeviceManager) {
  S()->grants.remove(kExport);
  Build();
  EXPECT_TRUE(m_tab->ExportBox()->isHidden());
  // Without the export right the combos are missing altogether, not just hidden, so code that uses
  // them has to expect null.
  EXPECT_EQ(m_tab->ExportFormatCombo(), nullptr);
  EXPECT_EQ(m_tab->ImageFormatCombo(), nullptr);

  // Offline nothing is asked: the export box stays, the role widgets and the permissions go.
  S()->dmAvailable = false;
  S()->grants.clear();
  S()->tokenSetEmpty = false;
  // Called after the state has changed and before Fresh, so that the new page is built as offline.
  CUtility::SetDMIsAvailable();
  Fresh();
  Build();
  EXPECT_FALSE(m_tab->ExportBox()->isHidden());
  EXPECT_NE(m_tab->ExportFormatCombo(), nullptr);
  EXPECT_TRUE(m_tab->ViewPermButton()->isHidden());
  EXPECT_TRUE(m_tab->RoleBox()->isHidden());
  EXPECT_EQ(m_tab->RoleCombo(), nullptr);
  // With the manager available, these same empty rights would hide both buttons, as mask 0 does in
  // the rights test. Offline they stay.
  EXPECT_FALSE(m_tab->AddButton()->isHidden());
  EXPECT_FALSE(m_tab->DeleteButton()->isHidden());
}

TEST_F(AdminUserTabTest, FormWithoutOptionalWidgetsStillLoads) {
  CDataStore::Instance()->SetVideoOutputFormat(4);
  Fresh();
  Load();
  // This form has neither the export box nor the role combo. Loading the list and showing a user
  // must both manage with null widgets.
  EXPECT_EQ(m_tab->ExportBox(), nullptr);
  EXPECT_EQ(m_tab->RoleCombo(), nullptr);
  EXPECT_EQ(Names(m_tab->UserList()).size(), 2);
  EXPECT_TRUE(m_tab->InitControls(Row(m_tab->UserList(), QStringLiteral("bob")), true));
  // The tests' progress dialog has no frame for its colours: it shows all the same.
  m_tab->InitProgressBar(2);
  ASSERT_NE(m_tab->ProgressDialog(), nullptr);
  EXPECT_TRUE(m_tab->ProgressDialog()->isVisible());
  m_tab->HideProgressBar();
}

// The page in the console's smallest administration dialog, with the console's style sheet and
// font: the dialog does not grow for its pages, so every row must fit as it is, at least as high as
// it asks to be, inside the page and clear of the others.
TEST_F(AdminUserTabTest, EveryRowFitsTheSmallestSetupDialog) {
  // Both rights are granted so that the add and delete buttons are visible and take part in the
  // measuring.
  S()->grants << kCreate << kDelete;
  QFile form(QStringLiteral(ZT_ADMIN_SHELL_FORMS "/LMXAdminDlgNTSC.ui"));
  ASSERT_TRUE(form.open(QIODevice::ReadOnly));
  QUiLoader loader;
  // The dialog owns the frame, the tab widget and so the page. It is destroyed at the end of the
  // test body, before TearDown releases the plug-in, which keeps the order the page needs.
  std::unique_ptr<QWidget> dialog(loader.load(&form));
  ASSERT_NE(dialog, nullptr);
  QFile sheet(QStringLiteral(ZT_CONSOLE_STYLE_SHEET));
  ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
  dialog->setStyleSheet(QString::fromUtf8(sheet.readAll()));
  // Style sheet and font are set before the page is added, because the size hints compared below
  // depend on both.
  dialog->setFont(QFont(QStringLiteral("Univers Condensed"), 12));
  auto* frame = dialog->findChild<QWidget*>(QStringLiteral("TabWidgetFrame"));
  ASSERT_NE(frame, nullptr);
  auto* frameLayout =
      new QVBoxLayout(frame);  // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks): its frame owns it
  frameLayout->setContentsMargins(0, 0, 0, 0);
  auto* tabs = new QTabWidget(frame);  // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks): its frame owns it
  frameLayout->addWidget(tabs);
  QWidget* page = m_tab->InitUserTab(tabs, m_apply.get());
  ASSERT_NE(page, nullptr);
  dialog->show();
  ASSERT_TRUE(GuiTestHost::WaitFor(
      [&] { return m_tab->IsInitialised() && Names(m_tab->UserList()).size() == 2; }, 10));
  ASSERT_TRUE(m_tab->InitControls(Row(m_tab->UserList(), QStringLiteral("bob")), true));
  // Layout requests are posted events; running them lets the sizes settle before they are
  // measured.
  GuiTestHost::RunPostedEvents();
  ASSERT_EQ(dialog->size(), QSize(704, 460)) << "the dialog keeps the size of its form";

  QList<QWidget*> rows;
  for (QWidget* w : page->findChildren<QWidget*>()) {
    // The spin box's own line edit and the like are the widget's parts, not rows.
    if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))) continue;
    // Visibility is asked relative to the page, so a row counts unless it or a parent below the
    // page is hidden.
    if (w->isVisibleTo(page) &&
        (qobject_cast<QLineEdit*>(w) != nullptr || qobject_cast<QComboBox*>(w) != nullptr ||
         qobject_cast<QAbstractSpinBox*>(w) != nullptr || qobject_cast<QAbstractButton*>(w) != nullptr))
      rows.append(w);
  }
  // The exact count keeps the loops below from passing on an empty or shortened list. A widget
  // added to or removed from the form changes this number.
  ASSERT_EQ(rows.size(), 15);
  // Rows sit in different group boxes, so their rectangles are mapped to page coordinates before
  // they can be compared.
  const auto at = [&](const QWidget* w) { return QRect(w->mapTo(page, QPoint(0, 0)), w->size()); };
  for (int i = 0; i < rows.size(); ++i) {
    const QWidget* w = rows[i];
    SCOPED_TRACE(w->objectName().toStdString());
    EXPECT_GE(w->height(), w->sizeHint().height());
    EXPECT_TRUE(page->rect().contains(at(w)));
    // Starting past i checks each pair once: 15 rows make 105 pairs. Rectangles that merely touch
    // do not intersect, so adjacent rows pass.
    for (int j = i + 1; j < rows.size(); ++j) {
      EXPECT_FALSE(at(w).intersects(at(rows[j]))) << rows[j]->objectName().toStdString();
    }
  }
}

TEST_F(AdminUserTabTest, ListHoldsTheUsersTheRightsLetThroughAndStepsByPosition) {
  S()->users = {{2, QStringLiteral("ann")},
                {5, QStringLiteral("bob")},
                {7, QStringLiteral("carol")},
                {9, QStringLiteral("dan")}};
  // Each right on its own lets a user through; bob holds none.
  S()->grants = {kDelete + QStringLiteral(" 2"), kModify + QStringLiteral(" 7"),
                 kGetAll + QStringLiteral(" 9"), kExport};
  Build();
  // An ASSERT inside the helper would end only the helper; this wrapper ends the test as well,
  // before a missing bar is used.
  ASSERT_NO_FATAL_FAILURE(WatchTheBar());
  const QList<int>& values = m_barValues;
  // Cleared first, so that finding it set afterwards shows that the load ran to its end.
  m_tab->SetPermUserAddedFlag(false);
  // Building the page asks about rights too, so the load's share is taken as a difference.
  const int questionsBefore = S()->accessQuestions;
  m_tab->LoadUsersSlot();
  EXPECT_EQ(Names(m_tab->UserList()),
            (QStringList{QStringLiteral("ann"), QStringLiteral("carol"), QStringLiteral("dan")}));
  EXPECT_FALSE(S()->calls.contains(QStringLiteral("attributes:bob")));
  EXPECT_EQ(S()->accessQuestions - questionsBefore, 4)
      << "one question per user, not a round trip per right (bob and dan would take three each)";
  // The bar starts at 1, so ann at position 1 changes nothing. bob at 2 is left out and makes no
  // step, carol moves the bar to 3 and dan to 4, its maximum.
  EXPECT_EQ(values, (QList<int>{1, 3, 4})) << "the bar starts at 1 and moves by map position";
  EXPECT_TRUE(m_tab->GetPermUserAddedFlag());
  EXPECT_FALSE(m_tab->ProgressDialog()->isVisible());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "no wait cursor is left behind";
}

// Listing users is no rename: a stored name the name handler would trim, cut or refuse as a variant
// is shown as stored, and nothing is written back.
TEST_F(AdminUserTabTest, LoadingTheListRenamesNobody) {
  // The three names are an ordinary one, one with a trailing space and one of 40 characters.
  const QString long40(40, QLatin1Char('x'));
  S()->users = {{5, QStringLiteral("bob")}, {8, QStringLiteral("dan ")}, {9, long40}};
  Load();
  EXPECT_EQ(Names(m_tab->UserList()), (QStringList{QStringLiteral("bob"), QStringLiteral("dan "), long40}));
  ASSERT_NE(Row(m_tab->UserList(), QStringLiteral("dan ")), nullptr);
  EXPECT_EQ(Row(m_tab->UserList(), QStringLiteral("dan "))->GetUserName(), QStringLiteral("dan "));
  EXPECT_FALSE(Row(m_tab->UserList(), QStringLiteral("dan "))->GetUserNameModified());
  EXPECT_TRUE(S()->writes.filter(QStringLiteral("ModifyUser")).isEmpty())
      << S()->writes.join(QLatin1Char(' ')).toStdString();
}

TEST_F(AdminUserTabTest, ALargeListStepsTheBarByTwentyFifthsAndEndsFull) {
  constexpr int kUsers = 1000;
  S()->users.clear();
  // Ids run from 2 to 1001 and the names are padded to four digits, such as user0007, so id order
  // and name order agree.
  for (int i = 0; i < kUsers; ++i)
    S()->users.insert(i + 2, QStringLiteral("user%1").arg(i, 4, 10, QLatin1Char('0')));
  Build();
  ASSERT_NO_FATAL_FAILURE(WatchTheBar());
  const QList<int>& values = m_barValues;
  // Made after WatchTheBar, since the bar has to exist before a filter can be installed on it.
  BarPaints paints(m_tab->ProgressBar());
  QElapsedTimer took;
  took.start();
  m_tab->LoadUsersSlot();
  const qint64 ms = took.elapsed();
  EXPECT_EQ(m_tab->UserList()->topLevelItemCount(), kUsers);
  ASSERT_FALSE(values.isEmpty());
  EXPECT_EQ(values.last(), kUsers) << "the last user fills the bar";
  // The start, then one step per twenty-fifth: every user of the forty in each would repaint.
  EXPECT_EQ(values.size(), 26);
  // 1000 users in 25 steps makes 40 users a step, so value 1 is 40, value 2 is 80 and value 25 is
  // 1000. Entry 0 is the start and is left out, as it does not follow the formula.
  for (int i = 1; i < values.size(); ++i) EXPECT_EQ(values[i], i * kUsers / 25) << i;
  // Painted at most once a screen frame (the showing may take two), and the full bar is painted.
  ASSERT_FALSE(paints.values.isEmpty());
  EXPECT_EQ(paints.values.last(), kUsers);
  // The limit grows with the time taken, so a slow machine does not fail the test: a load of 320
  // ms may paint 3 + 20 = 23 times.
  EXPECT_LE(paints.values.size(), 3 + ms / 16) << ms << " ms";
}

TEST_F(AdminUserTabTest, EmptyListAndNoProgressBelowTwo) {
  S()->users.clear();
  Build();
  m_tab->SetPermUserAddedFlag(false);
  // With no users the load still counts as complete: the flag is set and the add button is
  // enabled.
  m_tab->LoadUsersSlot();
  EXPECT_EQ(m_tab->UserList()->topLevelItemCount(), 0);
  EXPECT_TRUE(m_tab->GetPermUserAddedFlag());
  EXPECT_TRUE(m_tab->AddButton()->isEnabled());
  m_tab->InitProgressBar(1);
  EXPECT_EQ(m_tab->ProgressDialog(), nullptr);
  m_tab->InitProgressBar(2);
  ASSERT_NE(m_tab->ProgressDialog(), nullptr);
  EXPECT_TRUE(m_tab->ProgressDialog()->isVisible());
  EXPECT_EQ(m_tab->ProgressBar()->value(), 1);
  EXPECT_EQ(m_tab->ProgressBar()->maximum(), 2);
  m_tab->HideProgressBar();
  // Hiding leaves the dialog and its bar in place, so the call has a bar to work on and must still
  // leave its value at 1.
  m_tab->UpdateProgressBar(2);
  EXPECT_EQ(m_tab->ProgressBar()->value(), 1) << "a hidden dialog is not stepped";
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(AdminUserTabTest, AttributesBecomeTheRecord) {
  S()->users = {{5, QStringLiteral("bob")}, {7, QStringLiteral("carol")}, {8, QStringLiteral("admin")}};
  S()->attributes[QStringLiteral("bob")] = {{QStringLiteral("firstName"), QStringLiteral("Bob")},
                                            {QStringLiteral("password"), QStringLiteral("stored")},
                                            {QStringLiteral("AlarmSnooze"), QStringLiteral("x")},
                                            {QStringLiteral("dsp_timezone"), QStringLiteral("2")},
                                            {QStringLiteral("AlarmWarnMajor"), QStringLiteral("1")},
                                            {QStringLiteral("language"), QStringLiteral("de")},
                                            {QStringLiteral("OfflineByType"), QStringLiteral("a//b&slash;c")},
                                            {QStringLiteral("ExportDir"), QStringLiteral("/media/usb")},
                                            {QStringLiteral("ExportFormat"), QStringLiteral("KVF")},
                                            {QStringLiteral("WarnOfflineStartup"), QStringLiteral("1")}};
  S()->attributes[QStringLiteral("carol")] = {{QStringLiteral("TempPswd"), QStringLiteral("1")},
                                              {QStringLiteral("dsp_timezone"), QString()},
                                              {QStringLiteral("AlarmSnooze"), QString()},
                                              {QStringLiteral("AlarmNotification"), QStringLiteral("0")}};
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  // One of the warnings is switched off in the session's preferences during the load, and restored
  // once the records are filled. Only the record of the logged-in user, admin, takes its flag from
  // there.
  prefs->SetWarningFlag(CPreferences::kWarnCameraNum, false);
  Load();
  prefs->SetWarningFlag(CPreferences::kWarnCameraNum, true);
  CUserTreeItem* bob = Row(m_tab->UserList(), QStringLiteral("bob"));
  CUserTreeItem* carol = Row(m_tab->UserList(), QStringLiteral("carol"));
  CUserTreeItem* admin = Row(m_tab->UserList(), QStringLiteral("admin"));
  ASSERT_NE(bob, nullptr);
  ASSERT_NE(carol, nullptr);
  ASSERT_NE(admin, nullptr);
  EXPECT_TRUE(bob->GetUserPassword().isEmpty()) << "no stored password reaches the console";
  EXPECT_FALSE(S()->calls.contains(QStringLiteral("decrypt")));
  EXPECT_EQ(bob->GetUserLanguage(), QStringLiteral("de"));
  EXPECT_EQ(carol->GetUserLanguage(), QStringLiteral("en"));
  EXPECT_EQ(bob->GetFirstName(), QStringLiteral("Bob"));
  EXPECT_TRUE(carol->GetFirstName().isEmpty());
  // The two cases differ: bob's "x" is read as a number and gives 0, while carol's empty value is
  // skipped and leaves the default of 10.
  EXPECT_EQ(bob->GetAlarmSnoozeTime(), 0) << "a text that is no number counts 0";
  EXPECT_EQ(carol->GetAlarmSnoozeTime(), 10) << "an empty value keeps the default";
  EXPECT_TRUE(bob->GetDsplyTimeZone());
  EXPECT_FALSE(carol->GetDsplyTimeZone());
  EXPECT_TRUE(bob->GetAlarmMajorWarning());
  EXPECT_FALSE(bob->GetAlarmMinorWarning() || bob->GetAlarmNormalWarning() || bob->GetAlarmCriticalWarning())
      << "each warning level from its own key";
  EXPECT_TRUE(bob->GetOfflineWarnFlag());
  EXPECT_FALSE(bob->GetTempPswdChange());
  EXPECT_TRUE(carol->GetTempPswdChange());
  EXPECT_FALSE(carol->GetOfflineWarnFlag());
  // The stored text is split at the slashes first, with empty parts dropped, and &slash; is
  // decoded afterwards. Decoding first would break "b/c" in two.
  EXPECT_EQ(bob->GetOfflineType(), (QStringList{QStringLiteral("a"), QStringLiteral("b/c")}));
  EXPECT_TRUE(carol->GetOfflineType().isEmpty());
  EXPECT_EQ(bob->GetUserExportDir(), CFileDialogHelper::FormatAsDirectoryName(QStringLiteral("/media/usb")));
  EXPECT_EQ(carol->GetUserExportDir(), CFileDialogHelper::FormatAsDirectoryName(QString()));
  EXPECT_EQ(bob->GetUserExportFormat(), QStringLiteral("KVF"));
  EXPECT_TRUE(carol->GetUserExportImageFormat().isEmpty());
  EXPECT_FALSE(admin->GetDsplyWarning()) << "the logged-in user's flag needs all six warnings";
  EXPECT_TRUE(bob->GetDsplyWarning());
  EXPECT_TRUE((admin->flags() & Qt::ItemIsEditable) != 0);
}

TEST_F(AdminUserTabTest, FailingFacadeKeepsTheRowsSoFar) {
  S()->users = {{5, QStringLiteral("bob")}, {7, QStringLiteral("carol")}, {9, QStringLiteral("dan")}};
  // Users are read in id order, so bob's row is in place when carol's attributes throw, and dan is
  // never reached.
  S()->throwForUser = QStringLiteral("carol");
  Build();
  m_tab->SetPermUserAddedFlag(false);
  m_tab->LoadUsersSlot();
  EXPECT_EQ(Names(m_tab->UserList()), QStringList{QStringLiteral("bob")});
  EXPECT_FALSE(m_tab->GetPermUserAddedFlag()) << "an interrupted list is not taken for complete";
  // The dialog and the wait cursor have to go on the failing path too, or the console would stay
  // blocked behind them.
  EXPECT_FALSE(m_tab->ProgressDialog()->isVisible());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(AdminUserTabTest, RolesInTheManagersOrderAndAUsersRolesById) {
  S()->users[9] = QStringLiteral("dan");
  // Given as 3 then 1, but kept in the record by id as 1 then 3. The combo instead follows the
  // manager's own order, A, C, B.
  S()->userRoles[5] = {{3, QStringLiteral("C")}, {1, QStringLiteral("A")}};
  S()->userRoles[7] = {{2, QStringLiteral("B")}};
  Load();
  QComboBox* combo = m_tab->RoleCombo();
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->itemText(0) + combo->itemText(1) + combo->itemText(2), QStringLiteral("ACB"));
  EXPECT_EQ(m_tab->RoleUIDs(), (QList<int>{1, 3, 2}));
  CUserTreeItem* bob = Row(m_tab->UserList(), QStringLiteral("bob"));
  ASSERT_EQ(bob->NumRoles(), 2);
  EXPECT_EQ(bob->GetRoleAt(0)->GetUID(), 1);
  EXPECT_EQ(bob->GetRoleAt(1)->GetUID(), 3);

  ASSERT_TRUE(m_tab->InitControls(bob, true));
  EXPECT_TRUE(combo->isHidden()) << "several roles are shown, not chosen";
  EXPECT_FALSE(m_tab->RoleBox2()->isHidden());
  // The text shows the first role of the record, which is role 1 after ordering by id.
  EXPECT_EQ(m_tab->RoleText()->text(), QStringLiteral("A"));
  ASSERT_TRUE(m_tab->InitControls(Row(m_tab->UserList(), QStringLiteral("carol")), true));
  EXPECT_FALSE(combo->isHidden());
  EXPECT_TRUE(m_tab->RoleBox2()->isHidden());
  EXPECT_EQ(combo->currentText(), QStringLiteral("B"));
  ASSERT_TRUE(m_tab->InitControls(Row(m_tab->UserList(), QStringLiteral("dan")), true));
  EXPECT_EQ(combo->currentIndex(), 0);

  // A role renamed elsewhere reaches the user and the shown list; a deleted one goes.
  m_tab->UpdateUsers(2, QStringLiteral("Bee"), false);
  EXPECT_EQ(Row(m_tab->UserList(), QStringLiteral("carol"))->GetRoleAt(0)->GetName(), QStringLiteral("Bee"));
  // Showing bob fills the working list with his roles 1 and 3. The deletion below must then take
  // role 1 out of both the record and that list.
  ASSERT_TRUE(m_tab->InitControls(bob, true));
  m_tab->UpdateUsers(1, QString(), true);
  ASSERT_EQ(bob->NumRoles(), 1);
  EXPECT_EQ(bob->GetRoleAt(0)->GetUID(), 3);
  ASSERT_EQ(m_tab->RoleList().count(), 1);
  EXPECT_EQ(m_tab->RoleList().at(0)->GetUID(), 3);
}

TEST_F(AdminUserTabTest, PickedRoleMovesIntoTheRecordWithItsAuditMessage) {
  S()->users = {{5, QStringLiteral("bob")}, {7, QStringLiteral("carol")}, {9, QStringLiteral("dan")}};
  S()->userRoles[5] = {{2, QStringLiteral("B")}};
  S()->userRoles[7] = {{2, QStringLiteral("B")}};
  // Picks are positions in the combo A, C, B with ids 1, 3, 2. bob's pick 1 is role 3; carol's
  // pick 2 is the role 2 she already has, so no audit message follows; dan's pick 0 is role 1, and
  // the old name in his message is empty.
  const struct {
    const char* user;
    int pick;
    int roleAfter;
    const char* audit;  // null: none
    int front;          // the working list's first role afterwards, -1 for none
  } kCases[] = {{"bob", 1, 3, "from \"B\" to \"C\"", 2},
                {"carol", 2, 2, nullptr, 2},
                {"dan", 0, 1, "from \"\" to \"A\"", -1}};
  Load();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.user);
    CUserTreeItem* user = Row(m_tab->UserList(), QString::fromLatin1(c.user));
    ASSERT_TRUE(m_tab->InitControls(user, true));
    // The message ring outlives the cases, so its length is noted and only what comes after counts
    // as new.
    const int before = static_cast<int>(CMsgLogger::Instance()->Ring().size());
    S()->calls.clear();
    m_tab->RoleCombo()->setCurrentIndex(c.pick);
    m_tab->RoleComboBoxSlot();
    EXPECT_TRUE(m_tab->ApplyButton()->isEnabled());
    m_tab->CheckForModifiedRoles();
    ASSERT_EQ(user->NumRoles(), 1);
    EXPECT_EQ(user->GetRoleAt(0)->GetUID(), c.roleAfter);
    const QStringList ring = CMsgLogger::Instance()->Ring();
    // The start is capped at the ring's present length, in case the ring has become shorter than
    // it was before the pick.
    const QString added = ring.mid(qMin(before, static_cast<int>(ring.size()))).join(QLatin1Char('\n'));
    if (c.audit != nullptr) {
      EXPECT_TRUE(added.contains(QString::fromLatin1(c.user)) && added.contains(QString::fromLatin1(c.audit)))
          << added.toStdString();
    } else {
      EXPECT_TRUE(added.isEmpty()) << added.toStdString();
    }
    // Two notices in a fixed order, ending in 0 and then 1. They are sent even when the pick
    // leaves the role as it was.
    EXPECT_EQ(S()->calls, (QStringList{QStringLiteral("rolesTab:%1:0").arg(QLatin1String(c.user)),
                                       QStringLiteral("rolesTab:%1:1").arg(QLatin1String(c.user))}));
    EXPECT_TRUE(m_tab->RoleModified()) << "the next selection clears it, not this";
    // The replaced role stays at the front of the working list for saving.
    if (c.front < 0) {
      EXPECT_EQ(m_tab->RoleList().count(), 0);
    } else {
      ASSERT_GE(m_tab->RoleList().count(), 1);
      EXPECT_EQ(m_tab->RoleList().at(0)->GetUID(), c.front);
    }
  }

  // Without roles to choose from nothing is recorded, but the roles tab hears both notices.
  CUserTreeItem* bob = Row(m_tab->UserList(), QStringLiteral("bob"));
  ASSERT_TRUE(m_tab->InitControls(Row(m_tab->UserList(), QStringLiteral("carol")), true));
  ASSERT_TRUE(m_tab->InitControls(bob, true));
  m_tab->RoleCombo()->clear();
  m_tab->RoleComboBoxSlot();
  S()->calls.clear();
  m_tab->CheckForModifiedRoles();
  EXPECT_EQ(bob->NumRoles(), 1);
  EXPECT_EQ(S()->calls.size(), 2);
  // An entry past the known role ids records nothing either.
  for (const char* name : {"A", "C", "B", "stray"}) m_tab->RoleCombo()->addItem(QString::fromLatin1(name));
  // The combo has four entries but there are three known ids, at positions 0 to 2. Position 3 has
  // no id to look up, so bob keeps role 3 from the first case.
  m_tab->RoleCombo()->setCurrentIndex(3);
  m_tab->CheckForModifiedRoles();
  ASSERT_EQ(bob->NumRoles(), 1);
  EXPECT_EQ(bob->GetRoleAt(0)->GetUID(), 3);
}

// Nobody deletes the protected user, himself, the last user or a user without the right; a user not
// stored yet needs no right.
TEST_F(AdminUserTabTest, DeleteButtonOnlyForADeletableUser) {
  S()->users = {{1, QStringLiteral("root")},
                {5, QStringLiteral("bob")},
                {7, QStringLiteral("carol")},
                {23, QStringLiteral("admin")}};
  // Of the four, carol alone lacks the delete right. root and admin are granted it, so they are
  // refused for who they are and not for a missing right.
  S()->grants = {kGetAll, kModify, kDelete + QStringLiteral(" 1"), kDelete + QStringLiteral(" 5"),
                 kDelete + QStringLiteral(" 23")};
  Load();
  const struct {
    const char* user;
    bool deletable;
  } kCases[] = {{"root", false}, {"bob", true}, {"carol", false}, {"admin", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.user);
    m_tab->EnableDeleteButton(Row(m_tab->UserList(), QString::fromLatin1(c.user)));
    EXPECT_EQ(m_tab->DeleteButton()->isEnabled(), c.deletable);
  }
  // An id of -1 marks a user the manager has not stored yet.
  m_tab->EnableDeleteButton(m_tab->AddUser(QStringLiteral("new"), -1, QString(), QStringLiteral("en")));
  EXPECT_TRUE(m_tab->DeleteButton()->isEnabled());
  m_tab->EnableDeleteButton(nullptr);
  EXPECT_FALSE(m_tab->DeleteButton()->isEnabled());

  // bob was deletable a moment ago with the same right. The list length is the one thing that has
  // changed.
  S()->users = {{5, QStringLiteral("bob")}};
  m_tab->LoadUsersSlot();
  m_tab->EnableDeleteButton(Row(m_tab->UserList(), QStringLiteral("bob")));
  EXPECT_FALSE(m_tab->DeleteButton()->isEnabled()) << "the last user stays";
}

TEST_F(AdminUserTabTest, ShownUserFillsTheFormUnderTheModifyRight) {
  S()->attributes[QStringLiteral("bob")] = {{QStringLiteral("AlarmNotification"), QStringLiteral("1")},
                                            {QStringLiteral("AlarmSnooze"), QStringLiteral("25")}};
  // The modify right holds for user 5 alone, so bob's groups open and carol's stay locked.
  S()->grants = {kGetAll, kExport, kModify + QStringLiteral(" 5")};
  Load();
  CUserTreeItem* bob = Row(m_tab->UserList(), QStringLiteral("bob"));
  CUserTreeItem* carol = Row(m_tab->UserList(), QStringLiteral("carol"));
  ASSERT_TRUE(m_tab->InitControls(bob, true));
  EXPECT_EQ(m_tab->CurrentUser(), bob);
  EXPECT_EQ(m_tab->NameEdit()->text(), QStringLiteral("bob"));
  EXPECT_TRUE(m_tab->SoundCheck()->isChecked());
  EXPECT_EQ(m_tab->SnoozeSpin()->value(), 25);
  EXPECT_TRUE(m_tab->AttributeBox()->isEnabled());
  EXPECT_FALSE(m_tab->ApplyButton()->isEnabled());
  m_tab->SoundCheck()->click();
  EXPECT_TRUE(m_tab->ApplyButton()->isEnabled()) << "an edit marks the user changed";
  m_tab->ApplyButton()->setEnabled(false);
  EXPECT_TRUE(m_tab->InitControls(bob, true)) << "the shown user again: nothing to do";
  EXPECT_FALSE(m_tab->ApplyButton()->isEnabled());

  // Without the modify right the groups are locked while their widgets stay enabled.
  ASSERT_TRUE(m_tab->InitControls(carol, true));
  EXPECT_FALSE(m_tab->AttributeBox()->isEnabled());
  EXPECT_FALSE(m_tab->AlarmBox()->isEnabled());
  EXPECT_FALSE(m_tab->ExportBox()->isEnabled());
  EXPECT_FALSE(m_tab->RoleBox()->isEnabled());
  // The widget's own state: its group's disables it on screen.
  EXPECT_FALSE(m_tab->SoundCheck()->testAttribute(Qt::WA_ForceDisabled));

  // Null is a valid argument: it empties and locks the form and leaves no current user.
  ASSERT_TRUE(m_tab->InitControls(nullptr, true));
  EXPECT_EQ(m_tab->CurrentUser(), nullptr);
  EXPECT_TRUE(m_tab->NameEdit()->text().isEmpty());
  EXPECT_FALSE(m_tab->NameEdit()->isEnabled() || m_tab->SoundCheck()->isEnabled() ||
               m_tab->SnoozeSpin()->isEnabled() || m_tab->RoleCombo()->isEnabled() ||
               m_tab->ApplyButton()->isEnabled());
  EXPECT_EQ(m_tab->RoleList().count(), 0);

  // A new user not stored yet counts as changed as soon as it is shown.
  CUserTreeItem* fresh = m_tab->AddUser(QStringLiteral("new"), -1, QString(), QStringLiteral("en"));
  ASSERT_TRUE(m_tab->InitControls(fresh, true));
  EXPECT_TRUE(m_tab->ApplyButton()->isEnabled());
  EXPECT_TRUE(m_tab->AttributeBox()->isEnabled()) << "no right is asked for an unstored user";
}

TEST_F(AdminUserTabTest, LanguageChoiceMarksOnlyAnotherLanguage) {
  Load();
  QComboBox* languages = m_tab->LanguageSelection()->ComboBox();
  ASSERT_NE(languages, nullptr);
  ASSERT_GE(languages->count(), 1);
  CUserTreeItem* bob = Row(m_tab->UserList(), QStringLiteral("bob"));
  // bob gets whichever language stands first in the combo, so choosing entry 0 is no change. With
  // "xx" below, the same choice is one.
  bob->SetUserLanguage(m_tab->LanguageSelection()->GetLanguageTr(0));
  ASSERT_TRUE(m_tab->InitControls(bob, true));
  m_tab->LanguageComboBoxChged(0);
  EXPECT_FALSE(m_tab->ApplyButton()->isEnabled());
  bob->SetUserLanguage(QStringLiteral("xx"));
  m_tab->LanguageComboBoxChged(0);
  EXPECT_TRUE(m_tab->ApplyButton()->isEnabled());
}

TEST_F(AdminUserTabTest, NewUserStartsWithThePreferencesDefaults) {
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  CPreferences::NewUserDefaults d;
  d.alarmNotification = true;
  // The snooze time and the two directories have values of their own, so a field copied from the
  // wrong default would show.
  d.alarmSnooze = 17;
  d.alarmCritical = true;
  d.exportDir = QStringLiteral("/media/x");
  d.exportFormat = QStringLiteral("AVI");
  d.imageExportDir = QStringLiteral("/media/y");
  d.imageExportFormat = QStringLiteral("JPEG");
  d.warnOffline = true;
  d.offlineTypes = QStringLiteral("Camera/Alarm");
  d.offlineDevices = QStringLiteral("uuid:a");
  prefs->SetNewUserDefaults(d);
  Load();
  CUserTreeItem* user = m_tab->AddUser(QStringLiteral("new"), -1, QString(), QStringLiteral("en"));
  // Set beforehand to show that the default list replaces the user's devices and is not added to
  // them.
  user->SetOfflineDevice({QStringLiteral("kept")});
  m_tab->SetDefaultAlarmConfig(user);
  m_tab->SetDefaultExportConfig(user);
  m_tab->SetDefaultOfflineConfig(user);
  // The preferences are shared by the tests, so the defaults are put back before the checks. The
  // record must by then hold copies of its own.
  prefs->SetNewUserDefaults(CPreferences::NewUserDefaults());
  EXPECT_TRUE(user->SoundAlarmNotification());
  EXPECT_EQ(user->GetAlarmSnoozeTime(), 17);
  EXPECT_TRUE(user->GetAlarmCriticalWarning());
  EXPECT_FALSE(user->GetAlarmMinorWarning());
  EXPECT_EQ(user->GetUserExportDir(), CFileDialogHelper::FormatAsDirectoryName(QStringLiteral("/media/x")));
  EXPECT_EQ(user->GetUserExportImageDir(),
            CFileDialogHelper::FormatAsDirectoryName(QStringLiteral("/media/y")));
  EXPECT_EQ(user->GetUserExportFormat(), QStringLiteral("AVI"));
  EXPECT_EQ(user->GetUserExportImageFormat(), QStringLiteral("JPEG"));
  EXPECT_TRUE(user->GetOfflineWarnFlag());
  EXPECT_EQ(user->GetOfflineType(), (QStringList{QStringLiteral("Camera"), QStringLiteral("Alarm")}));
  EXPECT_EQ(user->GetOfflineDevice(), QStringList{QStringLiteral("uuid:a")});
}

// The system page stores the password-length rule; the session's preferences must answer that
// same rule, not a copy of their own that the page never sets.
TEST_F(AdminUserTabTest, PasswordRuleIsTheSystemConfigurations) {
  CSysCfgPreferences* sys = CSysCfgPreferences::Instance();
  // The configuration is a single shared instance, so both values are saved here and restored at
  // the end.
  const bool wasOn = sys->GetPswdLenEnabled();
  const int wasLength = sys->GetPswdLength();
  CPreferences* prefs = CDataStore::Instance()->GetPreferences();
  sys->SetPswdLenEnabled(true);
  sys->SetPswdLength(11);
  EXPECT_TRUE(prefs->GetPswdLenEnabled());
  EXPECT_EQ(prefs->GetMinPswdLen(), 11);
  // The same rule is now set from the other side: a change made through the preferences must show
  // in the system configuration.
  prefs->SetPswdLenEnabled(false);
  prefs->SetMinPswdLen(5);
  EXPECT_FALSE(sys->GetPswdLenEnabled());
  EXPECT_EQ(sys->GetPswdLength(), 5);
  sys->SetPswdLenEnabled(wasOn);
  sys->SetPswdLength(wasLength);
}

TEST_F(AdminUserTabTest, FindsAUsersElementByItsExactName) {
  QDomDocument doc;
  ASSERT_TRUE(
      doc.setContent(QStringLiteral("<Preferences><User name=\"A\"/><User name=\"B\"/></Preferences>")));
  const struct {
    const char* name;
    bool found;
  } kCases[] = {{"B", true}, {"A", true}, {"b", false}, {"C", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The search moves the element passed in to the user it finds and leaves it alone otherwise,
    // so each case has to begin again at the root.
    QDomElement elem = doc.documentElement();
    EXPECT_EQ(m_tab->FindUserNameTag(&elem, QString::fromLatin1(c.name)), c.found);
    EXPECT_EQ(elem.tagName(), c.found ? QStringLiteral("User") : QStringLiteral("Preferences"));
    if (c.found) {
      EXPECT_EQ(elem.attribute(QStringLiteral("name")), QString::fromLatin1(c.name));
    }
  }
}

TEST_F(AdminUserTabTest, RenamingTheAutoLoginUserRewritesItsRecord) {
  const QString path = QString::fromLatin1(CDataStore::kAutoLoginFile);
  const struct {
    // The recorded name is compared exactly: "Bob" is not "bob", and its record stays as it is.
    const char* recorded;
    bool rewritten;
  } kCases[] = {{"bob", true}, {"Bob", false}, {"carol", false}};
  Load();
  CUserTreeItem* bob = Row(m_tab->UserList(), QStringLiteral("bob"));
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.recorded);
    {
      // The inner block closes the file, and so writes its contents out, before the page reads it.
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(
          QStringLiteral("<autologin><enableFlag>1</enableFlag><userName>%1</userName><timeout>42</timeout>"
                         "</autologin>")
              .arg(QLatin1String(c.recorded))
              .toUtf8());
    }
    // The new name has to be known to the manager, since the record also takes the user's id. It
    // ends up as 11, from this entry, and not as the 5 that bob's row carries.
    S()->users[11] = QStringLiteral("robert");
    m_tab->UpdateAutoLoginUser(bob, QStringLiteral("robert"));
    CDataStore::AutoLogin record;
    ASSERT_TRUE(CDataStore::ReadAutoLogin(path, &record));
    EXPECT_EQ(record.userName, c.rewritten ? QStringLiteral("robert") : QString::fromLatin1(c.recorded));
    EXPECT_TRUE(record.enabled);
    // Renaming touches the name and the id; the enable flag and the timeout have to survive the
    // rewrite.
    EXPECT_EQ(record.timeout, 42);
    if (c.rewritten) {
      EXPECT_EQ(record.userId, QStringLiteral("11"));
    }
  }
  // This is the path the store itself uses, so a file left here could affect a later start.
  QFile::remove(path);
}

}  // namespace
