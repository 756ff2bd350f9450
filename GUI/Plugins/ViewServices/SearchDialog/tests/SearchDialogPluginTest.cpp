// SearchDialogPluginTest.cpp: the search dialog got by name through the factory: one object, its
// names, the tab built only with a main widget, and its unloading once released.
#include "SearchViewTestHost.h"
#include "System/SearchDialogService.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

IZtSearchDialogService* AsSearch(IZtPlugin* plugin) { return static_cast<IZtSearchDialogService*>(plugin); }

class SearchDialogPluginTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(searchtest::Start({})) << GuiTestHost::SkipReason().toStdString(); }
};

}  // namespace

TEST_F(SearchDialogPluginTest, OneObjectByNameItsTabOnlyWithAMainWidgetUnloadedWhenReleased) {
  IZtPlugin* first = CFactory::Instance()->GetPlugin("VSrvDUISearchDialogPlugin");
  ASSERT_NE(first, nullptr);
  IZtPlugin* second = CFactory::Instance()->GetPlugin("VSrvDUISearchDialogPlugin");
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->GetPluginName(), QStringLiteral("VSrvDUISearchDialogPlugin"));
  EXPECT_EQ(first->GetPluginType(), QStringLiteral("ViewService"));
  EXPECT_EQ(first->GetPluginSubType(), QStringLiteral("UpdateDevices"));
  IZtSearchDialogService* search = AsSearch(first);
  search->Initialize(nullptr, nullptr);
  search->ShowDlg();
  EXPECT_FALSE(search->IsShown()) << "no main widget, no dialog";
  QWidget main;
  search->Initialize(&main, nullptr);
  search->ShowDlg();
  EXPECT_TRUE(search->IsShown());
  search->SetDateTime(QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC),
                      QDateTime(QDate(2026, 1, 2), QTime(8, 0), Qt::UTC));
  search->HideDlg();
  EXPECT_FALSE(search->IsShown());
  EXPECT_TRUE(GuiTestHost::IsMapped("libSearchView.so"));
  // Ours, then the reference the entry gave the factory.
  EXPECT_EQ(second->Release(-1), 2);
  EXPECT_EQ(first->Release(-1), 1);
  EXPECT_EQ(first->Release(-1), 0);
  GuiTestHost::RunPostedEvents();
  EXPECT_FALSE(GuiTestHost::IsMapped("libSearchView.so"));
  // A new request makes a new object.
  IZtPlugin* again = CFactory::Instance()->GetPlugin("VSrvDUISearchDialogPlugin");
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(AsSearch(again)->IsShown());
  EXPECT_EQ(again->Release(-1), 1);
  EXPECT_EQ(again->Release(-1), 0);
  GuiTestHost::RunPostedEvents();
}
