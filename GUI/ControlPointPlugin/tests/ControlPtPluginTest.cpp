// ControlPtPluginTest.cpp: one control point for every request, one count for plug-in and
// framework holders, and its end with the last release.
#include "ControlPtPlugin.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/Factory.h"
#include "System/Utility.h"

#include <gtest/gtest.h>

namespace {

class ControlPtPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_GUI_CATALOGUE)));
  }
  void TearDown() override { GuiTestHost::RunPostedEvents(); }
};

TEST_F(ControlPtPluginTest, EveryRequestGivesTheOneControlPointAndBothBasesShareItsCount) {
  CFactory* f = CFactory::Instance();
  IZtPlugin* a = f->GetPlugin(STR_CTRLPOINT_PLUGIN);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->GetPluginType().isEmpty());
  EXPECT_TRUE(a->GetPluginSubType().isEmpty());
  const int first = a->RefCnt();
  IZtPlugin* b = f->GetPlugin(STR_CTRLPOINT_PLUGIN);
  EXPECT_EQ(a, b);
  EXPECT_EQ(b->RefCnt(), first + 1);
  // The framework side counts on the same object.
  ZentorrControlPoint* cp = AsControlPoint(a);
  EXPECT_EQ(cp->AddRef(1), first + 2);
  EXPECT_EQ(a->RefCnt(), first + 2);
  EXPECT_EQ(cp->Release(-1), first + 1);
  EXPECT_EQ(a->RefCnt(), first + 1);
  IZtPlugin* c = a->Clone(nullptr);
  EXPECT_EQ(c, a);
  EXPECT_EQ(a->RefCnt(), first + 2);

  // While the factory is not running a release changes nothing.
  f->ShutdownNotice(0);
  EXPECT_EQ(a->Release(-1), 1);
  EXPECT_EQ(a->RefCnt(), first + 2);
}

TEST_F(ControlPtPluginTest, TheLastReleaseEndsTheControlPointAndUnloadsAfterReturning) {
  CFactory* f = CFactory::Instance();
  IZtPlugin* a = f->GetPlugin(STR_CTRLPOINT_PLUGIN);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(GuiTestHost::IsMapped("libClientPlugin.so"));
  // The factory's reference and ours go through the framework side and the plug-in side.
  int count = a->RefCnt();
  while (count > 1) count = AsControlPoint(a)->Release(-1);
  EXPECT_EQ(a->Release(-1), 0);
  EXPECT_TRUE(GuiTestHost::IsMapped("libClientPlugin.so")) << "unloaded only after the call returned";
  GuiTestHost::RunPostedEvents();
  EXPECT_FALSE(GuiTestHost::IsMapped("libClientPlugin.so"));
  // The next request gets a fresh control point.
  IZtPlugin* fresh = f->GetPlugin(STR_CTRLPOINT_PLUGIN);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->RefCnt(), 2);
  fresh->Release(-1);
  f->UnloadAll();
}

// A plug-in under the control point's name that is not one is no control point to its callers: the
// conversion answers null and the engine's address look-up finds no address, releasing what it took.
TEST(ControlPtPluginMissingTest, APluginOfTheNameThatIsNoControlPointIsTakenAsMissing) {
  GUI_APP_OR_SKIP();
  CFactory* f = CFactory::Instance();
  ASSERT_TRUE(f->InitializeFrom(QStringLiteral(ZT_NOT_CONTROL_POINT_CATALOGUE)));
  IZtPlugin* other = f->GetPlugin(STR_CTRLPOINT_PLUGIN);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(AsControlPoint(other), nullptr);
  EXPECT_EQ(AsControlPoint(nullptr), nullptr);
  const int held = other->RefCnt();
  std::string address = "unchanged";
  EXPECT_FALSE(CUtility::GetIPAddress(address));
  EXPECT_EQ(address, "unchanged");
  EXPECT_EQ(other->RefCnt(), held);
  other->Release(-1);
  f->UnloadAll();
  GuiTestHost::RunPostedEvents();
}

}  // namespace
