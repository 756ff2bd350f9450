// AlarmTabTest.cpp: the alarm tab's view service, created by name and called through its interface:
// its life, the action it takes, and how acknowledging and clearing on one list marks or removes the
// matching rows of the other.
#include "AlarmListItems.h"
#include "AlarmTab.h"
#include "AlarmViewPlugin.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/AlarmTabService.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiInputEvents.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/ZtPopupMenu.h"
#include "System/ZtTabWidget.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>
#include <vector>

namespace {

// The full paths are passed to the service as the mark to set. The expected rows show just the
// part after the last slash, because Rows() cuts the path there.
const char kAck[] = "Packages/Resources/Alarms/alarm_ack_16x16.png";
const char kClear[] = "Packages/Resources/Alarms/alarm_clear_16x16.png";
const char kSnooze[] = "Packages/Resources/Alarms/alarm_snooze_16x16.png";

// Each test starts with an empty working directory, a freshly written catalogue and a service
// fetched by name, so none depends on what an earlier test left in the factory. The two lists
// stand for the alarm dialog and the alarm tab, and their rows are filled in by Row().
class AlarmTabTest : public ::testing::Test {
 protected:
  // The order matters: the working directory changes first because each later path is relative to
  // it, and the catalogue and forms are in place before the factory is initialized and the service
  // asked for.
  void SetUp() override {
    GUI_APP_OR_SKIP();
    // The working directory belongs to the whole process, so relative paths used by the plugins
    // resolve here as well.
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(m_dir.Path())));
    QDir().mkpath(QStringLiteral("Private"));
    QFile file(QStringLiteral("Private/GuiCatalogue.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(
        "<?xml version=\"1.0\"?>\n<GuiCatalogue>\n"
        "  <Plugin name=\"VSrvAlarmViewPlugin\" type=\"ViewService\" library=\"libAlarmTab.so\"/>\n"
        "  <Plugin name=\"ZtTabWidget\" type=\"\" library=\"libZtTabs.so\"/>\n"
        "  <Plugin name=\"TreeViewWidget\" type=\"ViewServiceHelper\" library=\"libDeviceTreeWidget.so\"/>\n"
        "  <Plugin name=\"HIDManager\" type=\"Utility\" library=\"libGuiFakeHidManager.so\"/>\n"
        "</GuiCatalogue>\n");
    file.close();
    // A failed ASSERT inside CopySample() leaves that helper, not SetUp(). The remaining files are
    // still copied, but the failure is fatal and GoogleTest then does not run the test body.
    for (const char* form : {"fAlarmLogDlg.ui", "fsearchgraphtab.ui", "fDUI_AlarmView.ui", "falarminfodlg.ui",
                             "fDUI_AlarmInfoDlg.ui"})
      CopySample((QStringLiteral("Packages/Views/LMX/") + QString::fromLatin1(form)).toLatin1().constData());
    CopySample("Translations/Resources_en.xml");
    // The style is kept in a singleton's preferences and some tests switch it to "DUI Style", so
    // it is set back here before every test.
    CDataStore::Instance()->GetPreferences()->SetStyleName(QStringLiteral("Classic"));
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral("Private/GuiCatalogue.xml")));
    // The name must match the catalogue entry written above. The cast is unchecked, and the line
    // after it catches a null result only.
    m_service = static_cast<CAlarmTabService*>(CFactory::Instance()->GetPlugin("VSrvAlarmViewPlugin"));
    ASSERT_NE(m_service, nullptr);
    m_dialogList = std::make_unique<QTreeWidget>();
    m_tabList = std::make_unique<QTreeWidget>();
    m_dialog = m_dialogList.get();
    m_tab = m_tabList.get();
    // Five columns, so that Row() can write column 2. Alarm rows are compared by columns 0 and 2.
    m_dialog->setColumnCount(5);
    m_tab->setColumnCount(5);
    // Several rows have to be selected at the same time: the acknowledge test chooses A and B
    // together.
    m_dialog->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tab->setSelectionMode(QAbstractItemView::ExtendedSelection);
  }
  // QFile::copy() creates no directories and refuses to overwrite, so the path is made first and
  // the target must not exist yet, which holds in a new temporary directory.
  static void CopySample(const char* relative) {
    const QString to = QString::fromLatin1(relative);
    QDir().mkpath(QFileInfo(to).path());
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZT_SAMPLE_DEVICE_DIR "/") + to, to)) << relative;
  }
  // The concrete class gives access to Tab(), through which the tests reach the dialogs, the menu
  // and the event filter. The result is null if the service is of another class.
  CVSrvAlarmViewPlugin* Plugin() const { return dynamic_cast<CVSrvAlarmViewPlugin*>(m_service); }
  // GoogleTest calls this even when SetUp() stopped early, hence the null check. The test that
  // releases the service itself sets m_service to null for the same reason.
  void TearDown() override {
    if (m_service != nullptr) m_service->Release(-1);
    CFactory::Instance()->UnloadAll();
    // Events still queued by the unloading are run now, while the two lists exist; the fixture's
    // members are destroyed after this method returns.
    GuiTestHost::RunPostedEvents();
  }
  // A row with column 0 `what` and column 2 `where`.
  static CSimpleListViewItem* Row(QTreeWidget& list, const char* what, const char* where,
                                  bool selected = false, bool enabled = true, const char* pixmap = "") {
    // Constructing the item with the list appends it as a top-level row and makes the list its
    // owner, so nobody deletes it here. The returned pointer is valid until the row is removed or
    // the list cleared.
    auto* item = new CSimpleListViewItem(&list);
    item->setText(0, QString::fromLatin1(what));
    item->setText(2, QString::fromLatin1(where));
    item->SetPixmap(QString::fromLatin1(pixmap));
    // Chosen first: a disabled row cannot be selected, but a row snoozed while selected stays so.
    item->setSelected(selected);
    if (!enabled) item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    return item;
  }
  // Turns a list into comparable text, one string per row in display order. A row "B" at "gate"
  // with the snooze pixmap gives "B@gate alarm_snooze_16x16.png"; without a pixmap it gives
  // "B@gate", with no trailing space.
  static QStringList Rows(const QTreeWidget& list) {
    QStringList rows;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
      // The unchecked cast holds because the rows of the lists passed here are made by Row().
      auto* item = static_cast<CSimpleListViewItem*>(list.topLevelItem(i));
      rows << item->text(0) + QLatin1Char('@') + item->text(2) +
                  (item->GetPixmap().isEmpty()
                       ? QString()
                       : QStringLiteral(" ") + item->GetPixmap().section(QLatin1Char('/'), -1));
    }
    return rows;
  }

  static QStringList Texts(const std::vector<const char*>& texts) {
    QStringList list;
    for (const char* t : texts) list << QString::fromLatin1(t);
    return list;
  }

  // Declared first, so destroyed last, after both lists.
  zttest::TempDir m_dir;
  CAlarmTabService* m_service = nullptr;
  // Made once the application exists.
  std::unique_ptr<QTreeWidget> m_dialogList;
  std::unique_ptr<QTreeWidget> m_tabList;
  // Plain pointers for passing the lists to the service; the unique_ptr members keep the
  // ownership.
  QTreeWidget* m_dialog = nullptr;
  QTreeWidget* m_tab = nullptr;
};

TEST_F(AlarmTabTest, OneInstanceByNameThatUnloadsAtZero) {
  // The count that GetPlugin() leaves is remembered instead of being assumed to be 1, and is
  // compared again once the service has been reloaded.
  const int fresh = m_service->RefCnt();
  EXPECT_EQ(m_service->GetPluginName(), QStringLiteral("VSrvAlarmViewPlugin"));
  EXPECT_EQ(m_service->GetPluginType(), QStringLiteral("ViewService"));
  EXPECT_TRUE(m_service->GetPluginSubType().isEmpty());
  EXPECT_EQ(m_service->GetListViewPtr(), nullptr) << "no tab before it was built";
  // Clone() hands back the same object, whatever parent it is given, so there is one instance to
  // count.
  EXPECT_EQ(m_service->Clone(nullptr), m_service);
  // AddRef() takes a difference, so this brings the count to 3 from wherever it stands: from 1 it
  // adds 2, from 2 it adds 1. Releasing 5 would then give -2, but 0 is expected.
  m_service->AddRef(3 - m_service->RefCnt());
  ASSERT_EQ(m_service->RefCnt(), 3);
  // One release past zero still unloads, once.
  EXPECT_EQ(m_service->Release(-5), 0);
  // The service has been unloaded, so the pointer must not be used again; null keeps TearDown()
  // from releasing it a second time.
  m_service = nullptr;
  // Whatever the unloading has queued is run before the plugin is asked for again.
  GuiTestHost::RunPostedEvents();
  auto* again = static_cast<CAlarmTabService*>(CFactory::Instance()->GetPlugin("VSrvAlarmViewPlugin"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->RefCnt(), fresh);
  // Gives back the references one at a time. With a fresh count of 1 the loop runs once and
  // expects 0, so the second instance is released here and not by TearDown(), which still sees
  // null.
  for (int i = fresh; i > 0; --i) EXPECT_EQ(again->Release(-1), i - 1);
}

// The object name is compared with case: "UtilityView" is passed over and "utilityview" is taken.
TEST_F(AlarmTabTest, OnlyTheUtilityViewActionIsTaken) {
  auto* plugin = dynamic_cast<CVSrvAlarmViewPlugin*>(m_service);
  ASSERT_NE(plugin, nullptr);
  QAction other(nullptr);
  other.setObjectName(QStringLiteral("UtilityView"));
  m_service->ConnectActions(&other);
  EXPECT_EQ(plugin->Tab().UtilAction(), nullptr);
  QAction util(nullptr);
  util.setObjectName(QStringLiteral("utilityview"));
  // Without this, isChecked() would stay false whatever the tab does to the action.
  util.setCheckable(true);
  m_service->ConnectActions(&util);
  EXPECT_EQ(plugin->Tab().UtilAction(), &util);
  plugin->Tab().AlarmDockActionToogle(true);
  EXPECT_TRUE(util.isChecked());
  // The action is a local that dies at the end of this body, before TearDown() releases the
  // service, so the tab must let go of it first.
  plugin->Tab().SetUtilAction(nullptr);
}

// From the dialog: the chosen enabled rows leave the dialog's list, the snoozed stay, and the first
// row left is selected.
TEST_F(AlarmTabTest, AcknowledgeFromTheDialogRemovesOnlyEnabledChosenRows) {
  // Three rows cover the combinations: A is chosen and enabled, C is not chosen, and B is chosen
  // but disabled, as a snoozed row is.
  Row(*m_dialog, "A", "gate", true);
  Row(*m_dialog, "C", "gate");
  CSimpleListViewItem* snoozed = Row(*m_dialog, "B", "gate", true, false, kSnooze);
  ASSERT_TRUE(snoozed->isSelected());
  // The last argument, false, says that the call comes from the dialog. The answer is the number
  // of rows left in the dialog's list: A goes, C and B remain, so 2.
  EXPECT_EQ(m_service->AcknowledgeSelectedAlarm(m_dialog, nullptr, 2, QString::fromLatin1(kAck), false), 2);
  EXPECT_EQ(Rows(*m_dialog),
            QStringList({QStringLiteral("C@gate"), QStringLiteral("B@gate alarm_snooze_16x16.png")}));
  // The next call relies on this selection: C is cleared without being chosen by the test. B is
  // disabled and stays again, which leaves 1.
  EXPECT_TRUE(m_dialog->topLevelItem(0)->isSelected());
  EXPECT_EQ(m_service->ClearSelectedAlarm(m_dialog, nullptr, 2, QString::fromLatin1(kClear), false), 1);
  EXPECT_EQ(Rows(*m_dialog), QStringList({QStringLiteral("B@gate alarm_snooze_16x16.png")}));
  // The last row gone, the answer is 0, as for no list at all.
  m_dialog->clear();
  Row(*m_dialog, "D", "gate", true);
  EXPECT_EQ(m_service->ClearSelectedAlarm(m_dialog, nullptr, 2, QString::fromLatin1(kClear), false), 0);
  // With no list to act on the answer is 0, even though the other list is given.
  EXPECT_EQ(m_service->AcknowledgeSelectedAlarm(nullptr, m_tab, 2, QString::fromLatin1(kAck), false), 0);
}

// The two-list cases: which row of the other list is marked or removed, and what is returned.
TEST_F(AlarmTabTest, TheOtherListsMatchIsMarkedOrRemoved) {
  auto* plugin = dynamic_cast<CVSrvAlarmViewPlugin*>(m_service);
  ASSERT_NE(plugin, nullptr);
  // One row of the table: the contents of both lists before the call, the returned number, and the
  // contents of both lists afterwards in the format of Rows().
  struct Case {
    const char* name;
    bool fromTab;
    // When false, null is passed as the other list, which is different from passing an empty one.
    bool withOther;
    // The three fields are split at spaces, so no text may contain one. "A gate 1" is a chosen row
    // with "A" in column 0 and "gate" in column 2; a last field of 0 means not chosen.
    std::vector<const char*> chosen;  // rows of the list acted on: "what where selected"
    std::vector<const char*> other;   // rows of the other list: "what where pixmap"
    // What is counted depends on the direction. From the tab it is the rows left in the dialog's
    // list, so three rows with one match give 2. From the dialog it is the rows left in the
    // dialog's own list. A missing other list gives -1, and an empty tab list gives 0 although the
    // dialog still has a row.
    int result;
    std::vector<const char*> chosenAfter;
    std::vector<const char*> otherAfter;
  };
  // From the tab, the chosen row stays and gets the pixmap, while its first match in the dialog
  // leaves. From the dialog, the chosen row leaves and its first unmarked match in the tab gets
  // the pixmap. In the last case the first three A rows already carry one, so the fourth is marked
  // and the fifth stays plain.
  const Case cases[] = {
      {"tab: only the first of two matches leaves",
       true,
       true,
       {"A gate 1"},
       {"A gate -", "A gate -", "B gate -"},
       2,
       {"A@gate alarm_ack_16x16.png"},
       {"A@gate", "B@gate"}},
      {"tab: the key is exact on both columns",
       true,
       true,
       {"A gate 1"},
       {"a gate -", "A Gate -", "A gate2 -"},
       3,
       {"A@gate alarm_ack_16x16.png"},
       {"a@gate", "A@Gate", "A@gate2"}},
      {"tab: nothing chosen changes nothing",
       true,
       true,
       {"A gate 0"},
       {"A gate -"},
       1,
       {"A@gate"},
       {"A@gate"}},
      {"tab: no other list", true, false, {"A gate 1"}, {}, -1, {"A@gate alarm_ack_16x16.png"}, {}},
      {"tab: an empty list", true, true, {}, {"A gate -"}, 0, {}, {"A@gate"}},
      {"dialog: marked rows of the tab are passed over",
       false,
       true,
       {"A gate 1", "Z gate 0"},
       {"A gate ack", "A gate clear", "A gate snooze", "A gate -", "A gate -"},
       1,
       {"Z@gate"},
       {"A@gate alarm_ack_16x16.png", "A@gate alarm_clear_16x16.png", "A@gate alarm_snooze_16x16.png",
        "A@gate alarm_ack_16x16.png", "A@gate"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both lists are shared by all cases, so the rows of the previous case are deleted first.
    m_dialog->clear();
    m_tab->clear();
    // The names follow the role, not the widget: the list acted on is the tab's in one direction
    // and the dialog's in the other.
    QTreeWidget& chosen = c.fromTab ? *m_tab : *m_dialog;
    QTreeWidget& other = c.fromTab ? *m_dialog : *m_tab;
    for (const char* spec : c.chosen) {
      const QStringList f = QString::fromLatin1(spec).split(QLatin1Char(' '));
      // Row() takes C strings, whereas the split fields are QStrings, so the row is made blank and
      // its texts are set afterwards.
      auto* row = Row(chosen, "", "", f[2] == QLatin1String("1"));
      row->setText(0, f[0]);
      row->setText(2, f[1]);
    }
    for (const char* spec : c.other) {
      const QStringList f = QString::fromLatin1(spec).split(QLatin1Char(' '));
      // The words ack, clear and snooze select a pixmap; anything else, such as "-", leaves the
      // row unmarked.
      const char* pixmap = f[2] == QLatin1String("ack")      ? kAck
                           : f[2] == QLatin1String("clear")  ? kClear
                           : f[2] == QLatin1String("snooze") ? kSnooze
                                                             : "";
      auto* row = Row(other, "", "", false, true, pixmap);
      row->setText(0, f[0]);
      row->setText(2, f[1]);
    }
    EXPECT_EQ(plugin->Tab().AcknowledgeSelectedAlarm(&chosen, c.withOther ? &other : nullptr, 2,
                                                     QString::fromLatin1(kAck), c.fromTab),
              c.result);
    // Both lists are compared in full, so a change to a row that should have been left alone fails
    // the case too.
    EXPECT_EQ(Rows(chosen), Texts(c.chosenAfter));
    EXPECT_EQ(Rows(other), Texts(c.otherAfter));
  }
}

class NamedMainWindow : public QMainWindow {
  Q_OBJECT
};

// The tab is built only in a main window whose class is exactly "QMainWindow".
TEST_F(AlarmTabTest, TheClassicTabIsAPageOfTheSearchStack) {
  // A dialog as parent builds no tab, so the list pointer stays null.
  QDialog dialog;
  m_service->Initialize(&dialog, nullptr);
  EXPECT_EQ(m_service->GetListViewPtr(), nullptr);
  NamedMainWindow subclass;
  new QWidget(&subclass);
  // The subclass gets the same "quickSearch" child as the real window below, so a missing frame
  // cannot be the reason that no tab is built.
  subclass.findChild<QWidget*>()->setObjectName(QStringLiteral("quickSearch"));
  m_service->Initialize(&subclass, nullptr);
  EXPECT_EQ(m_service->GetListViewPtr(), nullptr) << "a subclass of the main window";

  QMainWindow main;
  auto* frame = new QWidget(&main);
  // The tab's page is looked up under this frame, which is found by its object name.
  frame->setObjectName(QStringLiteral("quickSearch"));
  m_service->Initialize(&main, nullptr);
  auto* list = qobject_cast<QTreeWidget*>(m_service->GetListViewPtr());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->objectName(), QStringLiteral("alarmTab"));
  EXPECT_EQ(list->headerItem()->text(2), QStringLiteral("Source"));
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
  // The search starts at the frame, not at the window, so it also shows that the stack was built
  // inside the frame.
  auto* stack = frame->findChild<CZtTabWidget*>(QStringLiteral("searchViewStack"));
  ASSERT_NE(stack, nullptr);
  ASSERT_EQ(stack->count(), 1);
  EXPECT_EQ(stack->tabText(0), QStringLiteral("Alarms"));
  EXPECT_TRUE(stack->widget(0)->isAncestorOf(list));
  // Built once.
  m_service->Initialize(&main, nullptr);
  // A second Initialize() with the same window must keep the list and add no second page.
  EXPECT_EQ(m_service->GetListViewPtr(), list);
  EXPECT_EQ(stack->count(), 1);

  // The page with one alarm, for a person to look at.
  main.setCentralWidget(frame);
  // The list belongs to the built tab, so this row appears in the saved picture. Row() fills
  // columns 0 and 2; the others are set here.
  CSimpleListViewItem* row = Row(*list, "", "Gate 4");
  row->setText(1, QStringLiteral("Major"));
  row->setText(3, QStringLiteral("2026-12-29 08:00:00"));
  row->setText(4, QStringLiteral("On"));
  main.resize(800, 300);
  main.show();
  // The directory comes from a compile-time string literal and must exist, since saving a pixmap
  // creates no directories and would return false.
  EXPECT_TRUE(main.grab().save(QStringLiteral(ZT_ALARM_PNG_DIR "/alarm_tab.png")));
}

TEST_F(AlarmTabTest, TheDUITabIsAWindowOfItsOwn) {
  // The style has to be set before Initialize(), which picks the kind of tab by it. The next
  // SetUp() puts it back to "Classic".
  CDataStore::Instance()->GetPreferences()->SetStyleName(QStringLiteral("DUI Style"));
  QMainWindow main;
  m_service->Initialize(&main, nullptr);
  QDialog* window = Plugin()->Tab().DUIWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->objectName(), QStringLiteral("AlarmViewDlg"));
  // Initialize() builds the window but leaves it hidden until ShowDlg().
  EXPECT_FALSE(window->isVisible());
  auto* list = qobject_cast<QTreeWidget*>(m_service->GetListViewPtr());
  ASSERT_NE(list, nullptr);
  Row(*list, "A", "gate");
  Row(*list, "B", "gate");
  m_service->ShowDlg();
  EXPECT_TRUE(window->isVisible());
  // No row was made current by the test, so it is ShowDlg() that moves to the first one.
  EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
  // The close button hides it.
  window->findChild<QPushButton*>(QStringLiteral("closeButton"))->click();
  // The window is hidden, not destroyed, so the pointer can still be used here.
  EXPECT_FALSE(window->isVisible());
}

// The information box: device texts shown as plain text, the stand-in for a missing message, and the
// DUI box's location row hidden without a location. The forms here set no text format, so that the
// box itself must make the device's texts plain.
TEST_F(AlarmTabTest, TheInformationBoxShowsTheAlarm) {
  // The copies in the temporary directory are rewritten, not the samples, and before the first
  // DisplayAlarmInfo() call.
  for (const char* form :
       {"Packages/Views/LMX/falarminfodlg.ui", "Packages/Views/LMX/fDUI_AlarmInfoDlg.ui"}) {
    QFile file(QString::fromLatin1(form));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    text.replace("<property name=\"textFormat\"><enum>Qt::PlainText</enum></property>", "");
    // The replacement matches one exact spelling. This check stops the test if a form sets the
    // format in another way, which would let the label be plain without the box's help.
    ASSERT_FALSE(text.contains("textFormat")) << form;
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  }
  // The name carries markup on purpose: a QLabel left at its automatic format would show a bold 4
  // instead of the tags.
  const ZtStringMap attributes{{QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Gate <b>4</b>")}};
  std::unique_ptr<COnlineDeviceObj> device(
      COnlineCameraDeviceObj::CreateCameraDevice(QStringLiteral("uuid:cam"), QString(), attributes, {}));
  // With a device, its friendly name is shown and not the row's text "row"; the empty message
  // brings up the default sentence.
  m_service->DisplayAlarmInfo(m_dialog, device.get(), QStringLiteral("row"), QString());
  QDialog* info = Plugin()->Tab().InfoDialog();
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->isVisible()) << "modeless in the classic style";
  auto* name = info->findChild<QLabel*>(QStringLiteral("deviceNameTx"));
  auto* text = info->findChild<QLabel*>(QStringLiteral("infoTextEdit"));
  EXPECT_EQ(name->text(), QStringLiteral("Gate <b>4</b>"));
  EXPECT_EQ(name->textFormat(), Qt::PlainText);
  EXPECT_EQ(text->textFormat(), Qt::PlainText);
  EXPECT_EQ(text->text(), QStringLiteral("No information is available for this alarm."));
  // Without a device the row's text becomes the name. The label pointers fetched above remain
  // valid because the same dialog is filled again.
  m_service->DisplayAlarmInfo(m_dialog, nullptr, QStringLiteral("row"), QStringLiteral("Door forced"));
  EXPECT_EQ(Plugin()->Tab().InfoDialog(), info) << "reused";
  EXPECT_EQ(name->text(), QStringLiteral("row"));
  EXPECT_EQ(text->text(), QStringLiteral("Door forced"));

  CDataStore::Instance()->GetPreferences()->SetStyleName(QStringLiteral("DUI Style"));
  // One pass without a location and one with: the empty one must hide both the caption and the
  // value, while "Site/Hall" must show both.
  for (const char* location : {"", "Site/Hall"}) {
    SCOPED_TRACE(location);
    const ZtStringMap placed{{QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Gate 4")},
                             {QStringLiteral("SYS_PERM_Location"), QString::fromLatin1(location)}};
    std::unique_ptr<COnlineDeviceObj> cam(
        COnlineCameraDeviceObj::CreateCameraDevice(QStringLiteral("uuid:cam2"), QString(), placed, {}));
    bool wasModal = false;
    QString where;
    // Starts as true, so the pass without a location succeeds only if the queued check really ran
    // and found the labels hidden.
    bool captionShown = true;
    bool plain = false;
    // The DUI box is modal and DisplayAlarmInfo() does not return while it is open, so the checks
    // are queued beforehand and run during that call. They store their findings in locals, which
    // are compared after it returns.
    GuiTestHost::Soon([&] {
      QDialog* box = Plugin()->Tab().DUIInfoDialog();
      if (box == nullptr) return;
      wasModal = box->isModal() && box->isVisible();
      auto* loc = box->findChild<QLabel*>(QStringLiteral("locationTextEdit"));
      where = loc->text();
      plain = true;
      for (const char* label : {"cameraTextEdit", "locationTextEdit", "infoTextEdit"})
        plain = plain && box->findChild<QLabel*>(QLatin1String(label))->textFormat() == Qt::PlainText;
      // isHidden() asks whether the label itself was hidden, whatever the state of its parents.
      captionShown =
          !box->findChild<QLabel*>(QStringLiteral("locationTextEdit_2"))->isHidden() && !loc->isHidden();
      // Closes the box; without this click the DisplayAlarmInfo() call below would keep waiting.
      box->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    m_service->DisplayAlarmInfo(m_dialog, cam.get(), QStringLiteral("row"), QStringLiteral("m"));
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(where, QString::fromLatin1(location));
    EXPECT_EQ(captionShown, *location != 0);
    EXPECT_TRUE(plain);
  }
}

// Records the keys posted to it.
class KeyTarget : public QWidget {
 public:
  // Key and modifiers of each press, in order of arrival. Key releases are not recorded.
  QList<QPair<int, Qt::KeyboardModifiers>> keys;

 protected:
  void keyPressEvent(QKeyEvent* e) override { keys.append({e->key(), e->modifiers()}); }
};

// Only Shift alone stops the change: Shift with Control still gives Enter, so the modifiers are
// compared as a whole and not tested for the Shift bit.
TEST_F(AlarmTabTest, F4BecomesEnterUnlessExactlyShifted) {
  struct Case {
    Qt::KeyboardModifiers modifiers;
    bool enter;
  };
  for (const Case& c :
       {Case{Qt::NoModifier, true}, Case{Qt::ShiftModifier, false}, Case{Qt::ControlModifier, true},
        Case{Qt::ShiftModifier | Qt::ControlModifier, true}}) {
    SCOPED_TRACE(static_cast<int>(c.modifiers));
    KeyTarget target;
    QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, c.modifiers);
    // The filter is called directly, so the F4 event itself never reaches the target; what the
    // target records is what the filter posted to it.
    EXPECT_FALSE(Plugin()->Tab().eventFilter(&target, &f4)) << "the key goes on to the widget";
    // F3 is the control: it must post nothing, so the count below comes from F4 alone.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    EXPECT_FALSE(Plugin()->Tab().eventFilter(&target, &other));
    // Posted keys are delivered only when the queue is run, so the target's record is empty until
    // here.
    GuiTestHost::RunPostedEvents();
    ASSERT_EQ(target.keys.size(), c.enter ? 1 : 0);
    if (c.enter) {
      EXPECT_EQ(target.keys.front().first, static_cast<int>(Qt::Key_Enter));
    }
  }
}

// The console keyboard's buttons 30, 31 and 15 become Down, Up and Enter when pressed and are taken
// whatever their state; its axes become Tab (once per deflection, one latch for every watched
// object) and Left and Right.
TEST_F(AlarmTabTest, TheConsoleKeyboardsButtonsAndAxesBecomeKeys) {
  using Keys = QList<QPair<int, Qt::KeyboardModifiers>>;
  const Qt::KeyboardModifiers none = Qt::NoModifier;
  const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
  // One event: a button or an axis with its code and value, which of the two widgets it is sent
  // to, whether the filter takes it, and the keys that widget must receive.
  struct Step {
    const char* name;
    bool button;
    int code;
    int value;
    bool other;
    bool consumed;
    Keys keys;
  };
  // The steps form one sequence and cannot be reordered, because the latch carries over. Axis 0 at
  // 5 sends Tab and sets it; 7 on the other widget and axis 3 at 2 then send nothing. A zero on
  // axis 0, 1 or 3 releases it, whichever axis set it. Axis 3 does not set it, so Right and Left
  // follow directly. The signs are opposite: positive is Tab on axis 0 but Shift+Tab on axis 1.
  const Step steps[] = {
      {"button 30 pressed", true, 30, 1, false, true, {{Qt::Key_Down, none}}},
      {"button 31 pressed", true, 31, 1, false, true, {{Qt::Key_Up, none}}},
      {"button 15 pressed", true, 15, 1, false, true, {{Qt::Key_Enter, none}}},
      {"button 30 let go", true, 30, 0, false, true, {}},
      {"button 15 in state 2", true, 15, 2, false, true, {}},
      {"another button", true, 16, 1, false, false, {}},
      {"axis 0 forward", false, 0, 5, false, true, {{Qt::Key_Tab, none}}},
      {"axis 0 still held, on another object", false, 0, 7, true, true, {}},
      {"axis 3 while latched", false, 3, 2, false, true, {}},
      {"axis 1 let go", false, 1, 0, false, true, {}},
      {"axis 3 right", false, 3, 2, false, true, {{Qt::Key_Right, none}}},
      {"axis 3 left, no latch", false, 3, -1, false, true, {{Qt::Key_Left, none}}},
      {"axis 1 forward", false, 1, 3, false, true, {{Qt::Key_Tab, shift}}},
      {"axis 3 let go", false, 3, 0, false, true, {}},
      {"axis 1 back", false, 1, -3, false, true, {{Qt::Key_Tab, none}}},
      {"axis 0 let go", false, 0, 0, false, true, {}},
      {"axis 0 back", false, 0, -4, true, true, {{Qt::Key_Tab, shift}}},
      {"axis 2", false, 2, 0, false, false, {}},
  };
  KeyTarget target;
  KeyTarget other;
  for (const Step& st : steps) {
    SCOPED_TRACE(st.name);
    // The records are emptied for each step, so they hold the keys of that step alone; the latch
    // is in the tab and is not reset.
    target.keys.clear();
    other.keys.clear();
    KeyTarget* at = st.other ? &other : &target;
    std::unique_ptr<QEvent> event;
    if (st.button)
      event = std::make_unique<CGKBDBtnEvent>(st.code, st.value);
    else
      event = std::make_unique<CGKBDAxisEvent>(st.code, st.value);
    EXPECT_EQ(Plugin()->Tab().eventFilter(at, event.get()), st.consumed);
    GuiTestHost::RunPostedEvents();
    EXPECT_EQ(at->keys, st.keys);
    // The key must go to the object that the event was meant for, so the other widget has to stay
    // empty.
    EXPECT_TRUE((st.other ? target : other).keys.isEmpty());
  }
  // Its key lights: the pads off, F4 lit only when asked.
  const QString pads =
      QStringLiteral("hid:ApplyLightTemplate 7,hid:ApplyLightTemplate 5,hid:ApplyLightTemplate 9");
  for (bool enabled : {true, false}) {
    SCOPED_TRACE(enabled);
    // Drops what was recorded so far, so that the comparison sees only the calls made by
    // setKeyboardButtons().
    GuiTestHost::TakeEvents();
    Plugin()->Tab().setKeyboardButtons(enabled);
    // The key code is written in hexadecimal: Qt::Key_F4 is 0x01000033, so the expected entry
    // reads "hid:SetLightOn 1000033 1".
    const QString f4 =
        QStringLiteral(",hid:SetLightOn %1 1,hid:SetDeviceBrightness 175 -1").arg(Qt::Key_F4, 0, 16);
    // The entries are joined in the order they were made, so the order is checked too: pads first,
    // F4 next if asked for, and Apply last. With false, Apply follows the pads directly.
    EXPECT_EQ(GuiTestHost::TakeEvents().filter(QStringLiteral("hid:")).join(QLatin1Char(',')).toStdString(),
              (pads + (enabled ? f4 : QString()) + QStringLiteral(",hid:Apply")).toStdString());
  }
}

TEST_F(AlarmTabTest, TheContextMenuIsBuiltOnceAndShowsTheCurrentAlarm) {
  QMainWindow main;
  auto* frame = new QWidget(&main);
  frame->setObjectName(QStringLiteral("quickSearch"));
  m_service->Initialize(&main, nullptr);
  auto* list = qobject_cast<QTreeWidget*>(m_service->GetListViewPtr());
  ASSERT_NE(list, nullptr);
  CAlarmTab& tab = Plugin()->Tab();
  // A right click on empty space passes no item, and the menu is not even created.
  tab.AlarmItemRightClicked(nullptr, QPoint(10, 10), 0);
  EXPECT_EQ(tab.ContextMenu(), nullptr) << "no menu without an alarm";
  CSimpleListViewItem* first = Row(*list, "A", "gate");
  CSimpleListViewItem* second = Row(*list, "B", "gate");
  // Only the second row has a message, so finding this text in the box later proves which row was
  // used.
  second->SetMessage(QStringLiteral("Door forced"));
  tab.AlarmItemRightClicked(first, QPoint(10, 10), 0);
  ZtPopupMenu* menu = tab.ContextMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->objectName(), QStringLiteral("AlarmTypeContext"));
  ASSERT_EQ(menu->actions().size(), 2);
  // The ids are not the positions: the second entry has id 4, and that is the number passed to
  // Alarm_ContextMenu() below.
  EXPECT_EQ(menu->idAt(0), 0);
  EXPECT_EQ(menu->idAt(1), 4);
  EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("Acknowledge"));
  // The right click returns with the menu still up, so the test closes it before the next one.
  menu->hide();
  tab.AlarmItemRightClicked(second, QPoint(10, 10), 0);
  EXPECT_EQ(tab.ContextMenu(), menu) << "reused";
  menu->hide();
  // The information item shows the current alarm, not the first.
  list->setCurrentItem(second);
  tab.Alarm_ContextMenu(4);
  ASSERT_NE(tab.InfoDialog(), nullptr);
  EXPECT_EQ(tab.InfoDialog()->findChild<QLabel*>(QStringLiteral("infoTextEdit"))->text(),
            QStringLiteral("Door forced"));
  // The name shown is the row's column 0, as when DisplayAlarmInfo() is given no device.
  EXPECT_EQ(tab.InfoDialog()->findChild<QLabel*>(QStringLiteral("deviceNameTx"))->text(),
            QStringLiteral("B"));
}

}  // namespace

#include "AlarmTabTest.moc"
