// MRUListTest.cpp: the workspaces in the order last used: adding, removing, deleted ones dropping
// out, and the workspace of the current media widget moving to the front.
#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/MRUList.h"
#include "System/ZtMediaWidget.h"

#include <QObject>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(MRUListTest, AddRemoveAndDeletedWorkspaces) {
  CMRUList list;
  QObject a, b, c;
  auto d = std::make_unique<QObject>();
  const struct {
    char op;  // '+' add, '-' remove
    QObject* workspace;
    QList<QObject*> after;
  } kSteps[] = {
      {'+', &a, {&a}},
      {'+', &b, {&b, &a}},
      {'+', &c, {&c, &b, &a}},
      {'+', &a, {&a, &c, &b}},  // listed once, moved to the front
      {'+', nullptr, {&a, &c, &b}},
      {'-', &c, {&a, &b}},
      {'-', &c, {&a, &b}},  // not listed: nothing
      {'-', nullptr, {&a, &b}},
      {'+', d.get(), {d.get(), &a, &b}},
  };
  int step = 0;
  for (const auto& s : kSteps) {
    SCOPED_TRACE(step++);
    if (s.op == '+')
      list.AddWorkspaceToMRUList(s.workspace);
    else
      list.RemoveWorkspaceFromMRUList(s.workspace);
    EXPECT_EQ(list.GetMRUList(), s.after);
  }
  d.reset();
  EXPECT_EQ(list.GetMRUList(), (QList<QObject*>{&a, &b})) << "a deleted workspace drops out";
  EXPECT_EQ(list.GetMostRecent(), &a);
}

TEST(MRUListTest, TheWorkspaceHoldingTheWidgetGoesFirst) {
  GUI_APP_OR_SKIP();
  CMRUList list;
  QWidget first, second;
  auto* tileParent = new QWidget(&second);
  auto* tile = new QWidget(tileParent);
  list.AddWorkspaceToMRUList(&second);
  list.AddWorkspaceToMRUList(&first);
  list.UpdateMRUList(tile);
  EXPECT_EQ(list.GetMRUList(), (QList<QObject*>{&second, &first}));
  // A widget that no listed workspace holds, or none, leaves the order.
  QWidget stray;
  list.UpdateMRUList(&stray);
  list.UpdateMRUList(static_cast<QObject*>(nullptr));
  EXPECT_EQ(list.GetMRUList(), (QList<QObject*>{&second, &first}));

  // A workspace record that is no ancestor of its tiles is found through the maker's test.
  QObject record;
  QWidget page;
  auto* recordTile = new QWidget(&page);
  list.AddWorkspaceToMRUList(&record);
  list.AddWorkspaceToMRUList(&first);
  list.UpdateMRUList(recordTile);
  EXPECT_EQ(list.GetMostRecent(), &first) << "by default only ancestors hold a widget";
  list.SetHolderTest([&](QObject* w, QObject* widget) { return w == &record && widget == recordTile; });
  list.UpdateMRUList(recordTile);
  EXPECT_EQ(list.GetMRUList(), (QList<QObject*>{&record, &first, &second}));
  list.SetHolderTest({});
  list.UpdateMRUList(tile);
  EXPECT_EQ(list.GetMostRecent(), &second);
}

class BareTile : public ZtPerRequestPlugin<BareTile, IZtMediaWidget> {
 public:
  QString GetPluginName() override { return QStringLiteral("BareTile"); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
};

TEST(MRUListTest, UpdateFollowsTheStoresCurrentMediaWidget) {
  GUI_APP_OR_SKIP();
  CDataStore* store = CDataStore::Instance();
  CMRUList list;
  QWidget first, second;
  auto* tile = new BareTile();
  tile->setParent(&second);
  list.AddWorkspaceToMRUList(&second);
  list.AddWorkspaceToMRUList(&first);
  store->SetCurrentMediaWidget(nullptr);
  list.UpdateMRUList();
  EXPECT_EQ(list.GetMostRecent(), &first) << "no current widget: the order stays";
  store->SetCurrentMediaWidget(tile);
  list.UpdateMRUList();
  EXPECT_EQ(list.GetMRUList(), (QList<QObject*>{&second, &first}));
  store->SetCurrentMediaWidget(nullptr);
}

}  // namespace
