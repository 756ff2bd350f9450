// ZtPopupMenuTest.cpp: menu items by id: automatic ids, insertion places, state and parameters by
// id, and what an activation delivers.
#include "MenuReceiver.h"
#include "System/ZtPopupMenu.h"

#include <QAction>
#include <QApplication>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Widgets need a QApplication, which keeps references to argc and argv, so these are static and
// outlive the call. The object is created once, on the first call, and never deleted; the result
// is null if an application already existed by then.
QApplication* App() {
  static int argc = 1;
  static char name[] = "ZtQtCompatTests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = QApplication::instance() != nullptr ? nullptr : new QApplication(argc, argv);
  return app;
}

QAction* ActionAt(ZtPopupMenu& m, int index) { return m.actions().at(index); }

TEST(ZtPopupMenuTest, IdsIndexesAndState) {
  App();
  ZtPopupMenu menu(nullptr, "menu");
  const int a = menu.insertItem(QStringLiteral("a"));
  const int b = menu.insertItem(QStringLiteral("b"));
  EXPECT_LE(a, -2);
  // Ids are compared with each other rather than with fixed numbers, because the counter is
  // process-wide and another test may have drawn from it already.
  EXPECT_EQ(b, a - 1) << "automatic ids count down";
  ZtPopupMenu other;
  EXPECT_EQ(other.insertItem(QStringLiteral("x")), b - 1) << "across menus";
  // An explicit id that is free draws nothing from the counter; index 0 puts the item ahead of "a"
  // and "b".
  EXPECT_EQ(menu.insertItem(QStringLiteral("seven"), 7, 0), 7);
  const int dup = menu.insertItem(QStringLiteral("again"), 7);
  EXPECT_NE(dup, 7) << "an id in use is not given twice";
  const int sep = menu.insertSeparator(1);

  struct Row {
    int index;
    int id;
  };
  // seven, separator, a, b, again
  const Row rows[] = {{0, 7}, {1, sep}, {2, a}, {3, b}, {4, dup}, {5, -1}, {-1, -1}};
  for (const Row& r : rows) {
    EXPECT_EQ(menu.idAt(r.index), r.id) << r.index;
    // For 5, one past the end, and for -1, idAt answers -1, which is no item's id, so there is no
    // way back to check.
    if (r.id != -1) {
      EXPECT_EQ(menu.indexOf(r.id), r.index) << r.id;
    }
  }
  EXPECT_EQ(menu.indexOf(12345), -1);
  EXPECT_EQ(menu.count(), 5);
  EXPECT_EQ(menu.text(7), QStringLiteral("seven"));

  menu.setItemEnabled(a, false);
  menu.setItemChecked(b, true);
  EXPECT_FALSE(menu.isItemEnabled(a));
  EXPECT_TRUE(menu.isItemEnabled(b));
  EXPECT_TRUE(menu.isItemChecked(b));
  EXPECT_FALSE(menu.isItemChecked(a));
  EXPECT_FALSE(menu.isItemEnabled(12345));
  EXPECT_FALSE(menu.setItemParameter(12345, 1));
  EXPECT_EQ(menu.itemParameter(a), a) << "the parameter is the id until set";

  menu.removeItem(a);
  EXPECT_EQ(menu.indexOf(a), -1);
  // With "a" gone from position 2, "b" moves up from 3, as positions are read from the menu's
  // current actions.
  EXPECT_EQ(menu.idAt(2), b);
  menu.clear();
  EXPECT_EQ(menu.count(), 0);
  EXPECT_EQ(menu.idAt(0), -1);
}

TEST(ZtPopupMenuTest, ActivationDeliversIdAndParameter) {
  App();
  ZtPopupMenu menu;
  MenuReceiver r;
  const int withParam = menu.insertItem(QStringLiteral("p"), &r, SLOT(withParameter(int)));
  const int plain = menu.insertItem(QStringLiteral("q"), &r, SLOT(withoutArguments()), QKeySequence(), 40);
  EXPECT_EQ(plain, 40);
  // Set after the connection was made, 99 still arrives, because the parameter is looked up when
  // the item is triggered.
  ASSERT_TRUE(menu.setItemParameter(withParam, 99));
  std::vector<int> ids;
  QObject::connect(&menu, &ZtPopupMenu::activated, [&ids](int id) { ids.push_back(id); });
  // trigger() calls the slots directly, so the results can be checked without running an event
  // loop.
  ActionAt(menu, menu.indexOf(withParam))->trigger();
  ActionAt(menu, menu.indexOf(plain))->trigger();
  EXPECT_EQ(r.got, std::vector<int>{99});
  EXPECT_EQ(r.plain, 1);
  // The menu's own signal carries the id even where the item's parameter is 99.
  EXPECT_EQ(ids, (std::vector<int>{withParam, 40}));
  // A removed item's connection goes with it.
  menu.removeItem(withParam);
  EXPECT_EQ(r.got.size(), 1U);
}

}  // namespace
