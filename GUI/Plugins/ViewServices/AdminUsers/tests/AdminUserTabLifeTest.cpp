// AdminUserTabLifeTest.cpp: the users page's one instance, counted, and its library unloaded at the
// last release, reached through the engine's interface alone, so that the library is not linked.
#include "UserAdminFixtures.h"
#include "UserTabTestSeams.h"

#include "System/AdminUserTab.h"
#include "System/Factory.h"
#include "System/Utility.h"

#include <GuiTesting/GuiTestHost.h>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>

extern "C" __attribute__((visibility("default"))) UserAdminFixtureState* UserAdminFixtures() {
  static UserAdminFixtureState state;
  return &state;
}

namespace {

using usertabtest::S;
using usertabtest::Start;

IAdminUserTab* AsUserTab(IZtPlugin* plugin) { return dynamic_cast<IAdminUserTab*>(plugin); }

TEST(AdminUserTabLifeTest, OneInstanceCountedAndUnloadedAtTheLastRelease) {
  *S() = UserAdminFixtureState();
  S()->users = {{5, QStringLiteral("bob")}};
  ASSERT_TRUE(Start()) << GuiTestHost::SkipReason().toStdString();
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("AdminUserPlugin");
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(plugin->GetPluginName(), QStringLiteral("AdminUserPlugin"));
  EXPECT_EQ(plugin->GetPluginType(), QStringLiteral("ViewServiceHelper"));
  ASSERT_NE(AsUserTab(plugin), nullptr);
  EXPECT_EQ(AsUserTab(plugin)->GetTabName(), QStringLiteral("AdminUserDlg"));
  // The entry hands out the same instance and takes no reference of its own.
  void* library = dlopen("libUserAdminView.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  auto entry = reinterpret_cast<int (*)(IZtPlugin**, QString*, QString*)>(dlsym(library, "NewInstance"));
  dlclose(library);
  ASSERT_NE(entry, nullptr);
  IZtPlugin* again = nullptr;
  QString name;
  QString type;
  EXPECT_EQ(entry(&again, &name, &type), 1);
  EXPECT_EQ(again, plugin);
  EXPECT_EQ(name, QStringLiteral("AdminUserPlugin"));
  EXPECT_EQ(type, QStringLiteral("ViewServiceHelper"));
  // The factory keeps one reference and hands out another.
  EXPECT_EQ(plugin->AddRef(0), 2);

  IZtPlugin* second = CFactory::Instance()->GetPlugin("AdminUserPlugin");
  EXPECT_EQ(second, plugin);
  IZtPlugin* clone = plugin->Clone(nullptr);
  EXPECT_EQ(clone, plugin);
  EXPECT_EQ(plugin->AddRef(0), 4);
  EXPECT_EQ(plugin->Release(-1), 3);
  EXPECT_EQ(plugin->Release(-1), 2);
  EXPECT_EQ(plugin->Release(-1), 1);
  EXPECT_TRUE(GuiTestHost::IsMapped("libUserAdminView.so"));
  EXPECT_EQ(plugin->Release(-1), 0);
  GuiTestHost::RunPostedEvents();
  EXPECT_FALSE(GuiTestHost::IsMapped("libUserAdminView.so"));

  plugin = CFactory::Instance()->GetPlugin("AdminUserPlugin");
  ASSERT_NE(plugin, nullptr);
  auto tabs = std::make_unique<QTabWidget>();
  QPushButton apply;
  EXPECT_NE(AsUserTab(plugin)->InitUserTab(tabs.get(), &apply), nullptr) << "a new request makes a new page";
  EXPECT_EQ(tabs->count(), 1);
  // The page belongs to the tab widget: it goes before the plug-in.
  tabs.reset();
  if (plugin->Release(-1) > 0) plugin->Release(-1);
  GuiTestHost::RunPostedEvents();
}

}  // namespace
