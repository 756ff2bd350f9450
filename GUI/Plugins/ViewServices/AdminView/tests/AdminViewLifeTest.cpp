// AdminViewLifeTest.cpp: the administration plug-in's last release unloading its library, in a host
// that links nothing of the plug-in: the slot client that AdminViewTests link holds the plug-in's
// type information, and a linked library is never unloaded.
#include "GuiTesting/GuiTestHost.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/Utility.h"
#include "System/ZtAdminPlugin.h"
#include "System/ZtPlugin.h"

#include <gtest/gtest.h>

// The fake device manager's logons are let through; no right is granted.
extern "C" __attribute__((visibility("default"))) int AdminAnswer(const char* question) {
  return QString::fromUtf8(question).startsWith(QLatin1String("logon ")) ? 1 : 0;
}

namespace {

TEST(AdminViewLifeTest, TheLastReleaseUnloadsTheLibraryAfterTheCall) {
  GUI_APP_OR_SKIP();
  ASSERT_TRUE(
      CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_ADMIN_DEVICE_DIR "/Private/GuiCatalogue.xml")));
  CUtility::SetRunningFlag();
  CDataStore::Instance()->Logout();
  ASSERT_TRUE(CDataStore::Instance()->LogonUser(QStringLiteral("admin"), QStringLiteral("pw")));
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("AdminPlugin");
  ASSERT_NE(plugin, nullptr);
  EXPECT_NE(AsAdminPlugin(plugin), nullptr);
  IZtPlugin* second = CFactory::Instance()->GetPlugin("AdminPlugin");
  EXPECT_EQ(second, plugin);
  const int count = plugin->RefCnt();
  EXPECT_EQ(second->Release(-1), count - 1);
  EXPECT_TRUE(GuiTestHost::IsMapped("libAdminView.so"));
  EXPECT_EQ(plugin->Release(-100), 0) << "the count never goes below 0";
  EXPECT_TRUE(GuiTestHost::WaitFor([] { return !GuiTestHost::IsMapped("libAdminView.so"); }, 30));
  // A later request builds a new plug-in.
  plugin = CFactory::Instance()->GetPlugin("AdminPlugin");
  ASSERT_NE(plugin, nullptr);
  EXPECT_NE(AsAdminPlugin(plugin), nullptr);
  plugin->Release(-1);
  GuiTestHost::RunPostedEvents();
}

}  // namespace
