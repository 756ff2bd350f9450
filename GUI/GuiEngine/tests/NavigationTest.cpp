// NavigationTest.cpp: grid neighbours by named cells and by place, and the console navigation
// filter's routing of keys, jog, shuttle and joystick.
#include "GuiTesting/GuiTestHost.h"
#include "System/GuiInputEvents.h"
#include "System/LMXEventFilter.h"
#include "System/Utility.h"
#include "System/WidgetMap.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Place {
  const char* name;
  int row, column, rowSpan, columnSpan;
};
struct Move {
  const char* from;
  int key;
  const char* to;  // nullptr: stays
};
struct Grid {
  const char* title;
  std::vector<Place> places;
  std::vector<const char*> hidden;
  std::vector<const char*> disabled;
  std::vector<Move> moves;
};

// One table for both ways of finding a neighbour: the named cells of WidgetMap, and the places the
// same grid gets in a laid-out dialog.
const std::vector<Grid>& Grids() {
  static const std::vector<Grid> grids = {
      {"two over a wide one",
       {{"a", 0, 0, 1, 1}, {"b", 0, 1, 1, 1}, {"wide", 1, 0, 1, 2}, {"d", 2, 0, 1, 1}, {"e", 2, 1, 1, 1}},
       {},
       {},
       {{"a", Qt::Key_Right, "b"},
        {"b", Qt::Key_Left, "a"},
        {"a", Qt::Key_Left, nullptr},
        {"b", Qt::Key_Right, nullptr},
        {"a", Qt::Key_Up, nullptr},
        {"b", Qt::Key_Down, "wide"},
        {"wide", Qt::Key_Up, "a"},
        {"wide", Qt::Key_Down, "d"},
        {"e", Qt::Key_Up, "wide"},
        {"wide", Qt::Key_Right, nullptr},
        {"a", Qt::Key_Space, nullptr}}},
      {"a tall one beside two",
       {{"tall", 0, 0, 2, 1}, {"m", 0, 1, 1, 1}, {"n", 1, 1, 1, 1}},
       {},
       {},
       {{"n", Qt::Key_Left, "tall"},
        {"m", Qt::Key_Left, "tall"},
        {"tall", Qt::Key_Right, "m"},
        {"m", Qt::Key_Down, "n"}}},
      {"hidden and disabled cells are passed over",
       {{"p", 0, 0, 1, 1}, {"q", 1, 0, 1, 1}, {"r", 2, 0, 1, 1}, {"s", 3, 0, 1, 1}, {"t", 0, 1, 1, 1}},
       {"q"},
       {"r", "t"},
       {{"p", Qt::Key_Down, "s"}, {"s", Qt::Key_Up, "p"}, {"p", Qt::Key_Right, nullptr}}},
  };
  return grids;
}

class NavigationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!GuiTestHost::EnsureApp()) GTEST_SKIP() << GuiTestHost::SkipReason().toStdString();
  }
};

// A dialog holding `grid` laid out, and the same grid as a WidgetMap.
struct Built {
  std::unique_ptr<QDialog> dialog{new QDialog()};
  std::map<std::string, QPushButton*> widgets;
  WidgetMap map;
  QWidget* operator[](const char* name) const { return name == nullptr ? nullptr : widgets.at(name); }
};

std::unique_ptr<Built> Build(const Grid& grid) {
  auto b = std::make_unique<Built>();
  auto* layout = new QGridLayout(b->dialog.get());
  for (const Place& p : grid.places) {
    auto* w = new QPushButton(QString::fromLatin1(p.name), b->dialog.get());
    w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(w, p.row, p.column, p.rowSpan, p.columnSpan);
    b->map.add(w, p.row, p.column, p.rowSpan, p.columnSpan);
    b->widgets[p.name] = w;
  }
  for (const char* name : grid.hidden) b->widgets.at(name)->hide();
  for (const char* name : grid.disabled) b->widgets.at(name)->setEnabled(false);
  b->dialog->resize(600, 400);
  layout->activate();
  return b;
}

QWidget* ByPlace(const Built& b, QWidget* from, int key) {
  ZtPtrList<QWidget> table = CDUIWidgetMapper::GetUINavigationTable(b.dialog.get());
  switch (key) {
    case Qt::Key_Up:
      return CDUIWidgetMapper::FindTopWidget(b.dialog.get(), from, table);
    case Qt::Key_Down:
      return CDUIWidgetMapper::FindBottomWidget(b.dialog.get(), from, table);
    case Qt::Key_Left:
      return CDUIWidgetMapper::FindLeftWidget(b.dialog.get(), from, table);
    case Qt::Key_Right:
      return CDUIWidgetMapper::FindRightWidget(b.dialog.get(), from, table);
    default:
      return nullptr;
  }
}

TEST_F(NavigationTest, NeighboursByCellAndByPlaceFollowTheGrid) {
  for (const Grid& grid : Grids()) {
    auto b = Build(grid);
    for (const Move& m : grid.moves) {
      SCOPED_TRACE(std::string(grid.title) + ": " + m.from + " key " + std::to_string(m.key));
      EXPECT_EQ(b->map.find((*b)[m.from], m.key), (*b)[m.to]);
      EXPECT_EQ(ByPlace(*b, (*b)[m.from], m.key), (*b)[m.to]);
    }
  }
}

TEST_F(NavigationTest, TableHoldsFocusableWidgetsInReadingOrder) {
  const Grid& grid = Grids()[0];
  auto b = Build(grid);
  new QLabel(QStringLiteral("not focusable"), b->dialog.get());
  ZtPtrList<QWidget> table = CDUIWidgetMapper::GetUINavigationTable(b->dialog.get());
  ASSERT_EQ(table.count(), 5);
  const char* order[] = {"a", "b", "wide", "d", "e"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(table.at(i), (*b)[order[i]]) << i;
  EXPECT_EQ(CDUIWidgetMapper::GetUINavigationTable(nullptr).count(), 0);
  // A widget outside the dialog has no neighbours in it.
  QPushButton stranger;
  EXPECT_EQ(CDUIWidgetMapper::FindRightWidget(b->dialog.get(), &stranger, table), nullptr);
  EXPECT_EQ(CDUIWidgetMapper::FindRightWidget(nullptr, (*b)["a"], table), nullptr);
}

TEST_F(NavigationTest, DeletedWidgetLeavesTheMap) {
  auto b = Build(Grids()[0]);
  delete b->widgets.at("b");
  b->widgets.erase("b");
  EXPECT_EQ(b->map.find((*b)["a"], Qt::Key_Right), nullptr);
  EXPECT_EQ(b->map.widgets().size(), 4U);
}

// Records which handler ran; the joystick keeps the base's focus moves.
class RecordingFilter : public QObject, public LMXEventFilter {
 public:
  std::vector<std::string> calls;
  bool eventFilter(QObject* watched, QEvent* event) override { return filter(watched, event, true); }
  bool onF1Pressed(QObject*) override { return Note("F1"); }
  bool onF4Pressed(QObject*) override { return Note("F4"); }
  bool onMenuPressed(QObject*) override { return Note("Menu"); }
  bool onJogUp(QObject*) override { return Note("JogUp"); }
  bool onJogDown(QObject*) override { return Note("JogDown"); }
  bool onShuttleUp(QObject*) override { return Note("ShuttleUp"); }
  bool onShuttleDown(QObject*) override { return Note("ShuttleDown"); }
  bool onJoystick(QObject* object, int direction) override {
    calls.push_back("Joystick" + std::to_string(direction));
    return LMXEventFilter::onJoystick(object, direction);
  }

 private:
  bool Note(const char* name) {
    calls.emplace_back(name);
    return true;
  }
};

TEST_F(NavigationTest, FilterRoutesConsoleInputToItsHandlers) {
  CUtility::SetRunningFlag();
  auto b = Build(Grids()[0]);
  RecordingFilter f;
  f.addWidgetMap(&b->map);
  f.installMappedWidgets(&f);
  QWidget* a = (*b)["a"];
  a->setFocus(Qt::OtherFocusReason);

  struct Case {
    const char* title;
    std::function<QEvent*()> make;
    const char* call;  // nullptr: nothing runs
    bool consumed;
  };
  const auto key = [](int k, Qt::KeyboardModifiers m, int device) {
    return [=]() -> QEvent* { return new ZtExtendedKeyEvent(QEvent::KeyPress, k, m, device); };
  };
  const std::vector<Case> cases = {
      {"F1 of the console keyboard", key(Qt::Key_F1, Qt::NoModifier, 527), "F1", true},
      {"F4 of the front panel", key(Qt::Key_F4, Qt::NoModifier, 519), "F4", true},
      {"F2 has no handler here", key(Qt::Key_F2, Qt::NoModifier, 527), nullptr, false},
      {"Menu", key(Qt::Key_Menu, Qt::NoModifier, 527), "Menu", true},
      {"a key of another device", key(Qt::Key_F1, Qt::NoModifier, 528), nullptr, false},
      {"joystick right", key(Qt::Key_Right, Qt::ControlModifier, 527), "Joystick2", true},
      {"Control with Shift is not the joystick",
       key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, 527), nullptr, false},
      {"keypad Control arrow is not the joystick",
       key(Qt::Key_Right, Qt::ControlModifier | Qt::KeypadModifier, 527), nullptr, false},
      {"a plain arrow", key(Qt::Key_Right, Qt::NoModifier, 527), nullptr, false},
      {"jog up", [] { return new CKBOneAxisEvent(1, CKBOneAxisEvent::Jog, 0); }, "JogUp", true},
      {"jog down", [] { return new CKBOneAxisEvent(-3, CKBOneAxisEvent::Jog, 0); }, "JogDown", true},
      {"shuttle up", [] { return new CKBOneAxisEvent(2, CKBOneAxisEvent::Shuttle, 0); }, "ShuttleUp", true},
      {"shuttle down", [] { return new CKBOneAxisEvent(-2, CKBOneAxisEvent::Shuttle, 0); }, "ShuttleDown",
       true},
      {"twist", [] { return new CKBOneAxisEvent(5, CKBOneAxisEvent::Twist, 0); }, nullptr, false},
      {"raw joystick left", [] { return new CKBTwoAxisEvent(-10, 0, 0); }, "Joystick0", true},
      {"raw joystick up", [] { return new CKBTwoAxisEvent(0, 7, 0); }, "Joystick1", true},
      {"raw joystick down", [] { return new CKBTwoAxisEvent(0, -7, 0); }, "Joystick3", true},
      {"raw joystick at rest", [] { return new CKBTwoAxisEvent(0, 0, 0); }, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    f.calls.clear();
    std::unique_ptr<QEvent> e(c.make());
    EXPECT_EQ(f.filter(a, e.get(), true), c.consumed);
    EXPECT_EQ(f.calls, c.call == nullptr ? std::vector<std::string>{} : std::vector<std::string>{c.call});
  }
  // The filter was always asked for "a", the focus went right to "b", left, up (nothing), down.
  EXPECT_EQ(b->dialog->focusWidget(), (*b)["wide"]);

  // Posted to the focus widget, through the installed filter, as the input devices do.
  QCoreApplication::postEvent(
      (*b)["wide"], new ZtExtendedKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::ControlModifier, 527));
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(b->dialog->focusWidget(), (*b)["d"]);

  // Inactive, nothing is taken; an unmapped widget leaves joystick events to others.
  f.setActive(false);
  ZtExtendedKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier, 527);
  EXPECT_FALSE(f.filter(a, &f1, true));
  f.setActive(true);
  QPushButton unmapped;
  ZtExtendedKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::ControlModifier, 527);
  EXPECT_FALSE(f.filter(&unmapped, &right, true));
}

TEST_F(NavigationTest, TypeLookupsMatchTheExactClassName) {
  QDialog dialog;
  auto* frame = new QWidget(&dialog);
  auto* check = new QCheckBox(frame);
  auto* button = new QPushButton(frame);
  EXPECT_EQ(LMXEventFilter::FindChildOfType(&dialog, "QPushButton"), button);
  EXPECT_EQ(LMXEventFilter::FindChildOfType(&dialog, "QAbstractButton"), nullptr);
  EXPECT_EQ(LMXEventFilter::FindParentOfType(check, "QDialog"), &dialog);
  EXPECT_EQ(LMXEventFilter::FindParentOfType(check, "QCheckBox"), nullptr) << "not the object itself";
  EXPECT_EQ(LMXEventFilter::FindParentOfType(nullptr, "QDialog"), nullptr);
}

}  // namespace
