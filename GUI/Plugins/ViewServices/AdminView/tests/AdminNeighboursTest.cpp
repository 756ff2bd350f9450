// AdminNeighboursTest.cpp: the holder of a plug-in reached through an interface of its own.
#include "AdminNeighbours.h"

#include "System/AdminUserTab.h"

#include <gtest/gtest.h>

namespace {

// Counts only: the test owns the objects, so the last release deletes nothing.
class CountedPlugin : public IZtPlugin {
 public:
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return nullptr; }
  QString GetPluginName() override { return QStringLiteral("AdminUserPlugin"); }
  QString GetPluginType() override { return QStringLiteral("ViewServiceHelper"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
};

class UserTabPlugin : public CountedPlugin, public IAdminUserTab {
 public:
  QWidget* InitUserTab(QTabWidget* /*tabs*/, QPushButton* /*applyButton*/) override { return nullptr; }
  QString GetTabName() override { return QStringLiteral("AdminUserDlg"); }
  bool CheckToSaveUserProperties(bool /*reload*/) override { return true; }
  bool SaveUserProperties() override { return true; }
  void CleanUpSelections() override {}
};

// A plug-in under the name that is not of the interface is treated as missing and given back, never
// called through a table it does not have; one that is keeps its reference until the holder lets go.
TEST(CAdminPluginAsTest, HoldsOnlyAPluginOfItsInterface) {
  CountedPlugin other;
  UserTabPlugin tab;
  CAdminPluginAs<IAdminUserTab> holder;

  other.AddRef(1);
  holder = &other;
  EXPECT_NE(holder.IsEmpty(), 0);
  EXPECT_EQ(other.RefCnt(), 1);

  tab.AddRef(1);
  holder = &tab;
  ASSERT_EQ(holder.IsEmpty(), 0);
  EXPECT_EQ(holder->GetTabName(), QStringLiteral("AdminUserDlg"));
  EXPECT_EQ(tab.RefCnt(), 2);

  // Another plug-in in its place: the tab is let go as well as the newcomer.
  other.AddRef(1);
  holder = &other;
  EXPECT_NE(holder.IsEmpty(), 0);
  EXPECT_EQ(tab.RefCnt(), 1);
  EXPECT_EQ(other.RefCnt(), 1);

  tab.AddRef(1);
  holder = &tab;
  holder = nullptr;
  EXPECT_NE(holder.IsEmpty(), 0);
  EXPECT_EQ(tab.RefCnt(), 1);
}

}  // namespace
