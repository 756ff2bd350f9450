// AdminDialogsTest.cpp: the administration's list rows and helper, called directly.
#include "AdminTabs.h"
#include "LMXAdminPluginHelper.h"
#include "ListViewItem.h"

#include "GuiTesting/GuiTestHost.h"

#include "System/DataStore.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(ListViewItemTest, RowsSortByTextWithoutCaseAndStartWithTheirDefaults) {
  // Widgets need a QApplication before the first one is constructed, so this line comes ahead of
  // the tree.
  GUI_APP_OR_SKIP();
  QTreeWidget tree;
  // Each row enters the tree as it is constructed and the tree deletes it, so no pointer is kept.
  // The texts go in as B, a, c, so the expected order comes only from the sort.
  for (const char* text : {"camera B", "Camera a", "camera c"})
    new CListViewItem(&tree, QString::fromLatin1(text));
  tree.sortItems(0, Qt::AscendingOrder);
  QStringList order;
  for (int i = 0; i < tree.topLevelItemCount(); ++i) order.append(tree.topLevelItem(i)->text(0));
  EXPECT_EQ(order, (QStringList{QStringLiteral("Camera a"), QStringLiteral("camera B"),
                                QStringLiteral("camera c")}));

  auto* top = new CListViewItem(&tree, QStringLiteral("Building 1"));
  EXPECT_EQ(top->GetLocation(), QStringLiteral("Building 1"));
  EXPECT_EQ(top->GetIndex(), -1);
  EXPECT_EQ(top->GetDuration(), QStringLiteral("1200"));
  EXPECT_EQ(top->GetPreAlarmDuration(), QStringLiteral("0"));
  EXPECT_TRUE(top->GetNVR().isEmpty());
  auto* child = new CListViewItem(top, QStringLiteral("Door"), QStringLiteral("uuid:d"), 3);
  auto* group = new CListViewItem(top, QStringLiteral("Group"), QStringLiteral("g1"), true, 2);
  // The constructor decides the location: the form ending in a plain number leaves it empty, while
  // the form with the extra bool takes the row's text, as a top-level row does.
  EXPECT_TRUE(child->GetLocation().isEmpty());
  EXPECT_EQ(group->GetLocation(), QStringLiteral("Group"));
  // The spacer image is missing here: the first two kinds still carry the (blank) icon.
  EXPECT_FALSE(top->data(0, Qt::DecorationRole).isNull());
  EXPECT_FALSE(child->data(0, Qt::DecorationRole).isNull());
  EXPECT_TRUE(group->data(0, Qt::DecorationRole).isNull());
  // The alarm fields are appended by separate calls and read back by position, so every round must
  // add one of each to keep an entry together. Round 2 gives "a2", "l2", "n2", "t2", index 10 + 2
  // = 12 and the only true flag.
  for (int i = 0; i < 3; ++i) {
    child->AddAlarmUID(QStringLiteral("a%1").arg(i));
    child->AddAlarmLocation(QStringLiteral("l%1").arg(i));
    child->AddAlarmName(QStringLiteral("n%1").arg(i));
    child->AddAlarmType(QStringLiteral("t%1").arg(i));
    child->AddAlarmIndex(10 + i);
    child->AddCameraMotionServiceFlag(i == 2);
  }
  EXPECT_EQ(child->GetAlarmUIDCount(), 3);
  EXPECT_EQ(child->GetAlarmUID(2), QStringLiteral("a2"));
  EXPECT_EQ(child->GetAlarmLocation(2), QStringLiteral("l2"));
  EXPECT_EQ(child->GetAlarmName(2), QStringLiteral("n2"));
  EXPECT_EQ(child->GetAlarmType(2), QStringLiteral("t2"));
  EXPECT_EQ(child->GetAlarmIndex(2), 12);
  EXPECT_TRUE(child->GetCameraMotionServiceFlag(2));
}

TEST(LMXAdminPluginHelperTest, FormVariantFollowsMonitorZerosDisplayType) {
  // Types 1 and 3 give NTSC, 2 and 4 give PAL. Zero and values outside 1 to 4, here 5 and -1, give
  // VGA.
  const struct {
    int type;
    LMXAdminPluginHelper::VideoFormat format;
  } cases[] = {{0, LMXAdminPluginHelper::VGA}, {1, LMXAdminPluginHelper::NTSC},
               {2, LMXAdminPluginHelper::PAL}, {3, LMXAdminPluginHelper::NTSC},
               {4, LMXAdminPluginHelper::PAL}, {5, LMXAdminPluginHelper::VGA},
               {-1, LMXAdminPluginHelper::VGA}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    CDataStore::Instance()->SetVideoOutputFormat(c.type);
    // A new helper is built after each write to the store, so the check holds whether the format
    // is read at construction or on request.
    LMXAdminPluginHelper helper(nullptr);
    EXPECT_EQ(helper.videoFormat(), c.format);
  }
  // The store is shared by the whole process; without this the last case's -1 would stay in it for
  // later tests.
  CDataStore::Instance()->SetVideoOutputFormat(0);
}

// Without Q_OBJECT the meta-object still reports the class name QSpinBox, so that name cannot tell
// this class from its base.
class DerivedSpinBox : public QSpinBox {};
class DerivedLineEdit : public QLineEdit {};

TEST(LMXAdminPluginHelperTest, FocusColoursEditFieldsAndCtrlArrowsMoveTheFocus) {
  GUI_APP_OR_SKIP();
  QObject owner;
  LMXAdminPluginHelper helper(&owner);
  QWidget page;
  auto* layout = new QVBoxLayout(&page);
  auto* edit = new DerivedLineEdit;
  auto* spin = new QSpinBox;
  auto* derivedSpin = new DerivedSpinBox;
  auto* label = new QWidget;
  label->setFocusPolicy(Qt::NoFocus);
  for (QWidget* w :
       {static_cast<QWidget*>(edit), static_cast<QWidget*>(spin), static_cast<QWidget*>(derivedSpin), label})
    layout->addWidget(w);
  // The page owns its layout, which the analyser does not see.
  // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks)
  const QColor before = derivedSpin->palette().color(QPalette::Active, QPalette::Shadow);
  // The focus events are made by hand and passed straight to the filter, so no window has to be
  // shown or active.
  QFocusEvent in(QEvent::FocusIn);
  for (QWidget* w :
       {static_cast<QWidget*>(edit), static_cast<QWidget*>(spin), static_cast<QWidget*>(derivedSpin)})
    helper.filter(w, &in);
  // The colour checks sample different palette groups and roles, so colouring the active group
  // alone would not pass. This field is a class derived from QLineEdit and is still coloured,
  // unlike the derived spin box.
  EXPECT_EQ(edit->palette().color(QPalette::Inactive, QPalette::Mid), QColor(255, 255, 0));
  EXPECT_EQ(spin->palette().color(QPalette::Disabled, QPalette::Light), QColor(255, 255, 0));
  EXPECT_EQ(derivedSpin->palette().color(QPalette::Active, QPalette::Shadow), before)
      << "only exactly QSpinBox";
  QFocusEvent out(QEvent::FocusOut);
  helper.filter(edit, &out);
  EXPECT_EQ(edit->palette().color(QPalette::Active, QPalette::Dark), QColor(69, 143, 254));

  // The owner watches the focusable widgets below the page, and the page only when asked.
  helper.installEventFilters(&page, false);
  QKeyEvent probe(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  struct Spy : QObject {
    int seen = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress) ++seen;
      // Returning false lets the event go on to its widget, so the spy counts without changing
      // delivery.
      return false;
    }
  };
  Spy spy;
  helper.setParent(&spy);
  helper.installEventFilters(&page, false);
  QCoreApplication::sendEvent(&page, &probe);
  EXPECT_EQ(spy.seen, 0);
  QCoreApplication::sendEvent(edit, &probe);
  EXPECT_EQ(spy.seen, 1);
  // A key press that a widget does not accept passes to its parent. The count therefore stays at 1
  // only if neither the label nor the page is watched.
  QCoreApplication::sendEvent(label, &probe);
  EXPECT_EQ(spy.seen, 1) << "a widget without focus is not watched";

  // Ctrl+Down is consumed and posts Tab to the focus receiver; a plain key is not consumed.
  QKeyEvent ctrlDown(QEvent::KeyPress, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_TRUE(helper.filter(edit, &ctrlDown));
  QKeyEvent plain(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  EXPECT_FALSE(helper.filter(edit, &plain));
}

}  // namespace

namespace {
// The using-declaration makes Report public here, so the test body can call it on a plain object.
class NotingTab : public admintabs::Recorder {
 public:
  using admintabs::Recorder::Report;
};
}  // namespace

TEST(AdminTabRecordTest, KeepsTheNewestCallsUpToItsBound) {
  // The record is shared, so calls left by earlier tests are taken out first.
  admintabs::TheRecord().Take();
  NotingTab tab;
  const qsizetype bound = admintabs::Record::kMaxCalls;
  for (qsizetype i = 0; i < bound; ++i) tab.Report(QString::number(i));
  // A fatal check, because front() must not be called on an empty list. Exactly the bound fits
  // without loss, so "0" is still the oldest.
  ASSERT_EQ(admintabs::TheRecord().calls.size(), bound);
  EXPECT_EQ(admintabs::TheRecord().calls.front(), QStringLiteral("0"));
  // One call beyond the bound pushes out the oldest: "0" goes, "1" becomes the front and the size
  // stays the same.
  tab.Report(QStringLiteral("past"));
  const QStringList calls = admintabs::TheRecord().Take();
  ASSERT_EQ(calls.size(), bound);
  EXPECT_EQ(calls.front(), QStringLiteral("1"));
  EXPECT_EQ(calls.back(), QStringLiteral("past"));
}
