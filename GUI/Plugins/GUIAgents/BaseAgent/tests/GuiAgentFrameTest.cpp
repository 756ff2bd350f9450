// GuiAgentFrameTest.cpp: the two lifetimes of the GUI agent frame through the engine's factory:
// one process-wide instance and its count, per-request instances and their class count, the
// library's unload after the last release returned, and an instance its parent widget keeps.
#include "GuiTesting/GuiTestHost.h"
#include "ProbeAgent.h"
#include "System/Factory.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

class GuiAgentFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_GUI_AGENT_CATALOGUE)));
    GuiTestHost::TakeEvents();
  }
  void TearDown() override {
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
  }
};

TEST_F(GuiAgentFrameTest, AProcessWideAgentIsOneObjectAndItsLibraryGoesAfterTheLastRelease) {
  CFactory* f = CFactory::Instance();
  IZtPlugin* a = f->GetPlugin("GuiProbeProcessAg");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetPluginType(), QStringLiteral("Agent"));
  EXPECT_TRUE(a->GetPluginSubType().isEmpty());
  // The factory's reference and ours.
  EXPECT_EQ(a->RefCnt(), 2);
  IZtPlugin* b = f->GetPlugin("GuiProbeProcessAg");
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->RefCnt(), 3);
  EXPECT_EQ(ProbeClassCount(a), -1);
  EXPECT_EQ(GuiTestHost::TakeEvents(), QStringList{QStringLiteral("ctor:GuiProbeProcessAg")});

  EXPECT_EQ(b->Release(-1), 2);
  EXPECT_EQ(a->Release(-1), 1);
  EXPECT_EQ(a->Release(-1), 0);
  EXPECT_EQ(GuiTestHost::TakeEvents(), QStringList{QStringLiteral("dtor:GuiProbeProcessAg")});
  EXPECT_TRUE(GuiTestHost::IsMapped("libGuiProbeProcessAg.so")) << "unloaded only after the call returned";
  GuiTestHost::RunPostedEvents();
  EXPECT_FALSE(GuiTestHost::IsMapped("libGuiProbeProcessAg.so"));

  // A fresh library, a fresh instance.
  IZtPlugin* fresh = f->GetPlugin("GuiProbeProcessAg");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->RefCnt(), 2);
  EXPECT_EQ(GuiTestHost::TakeEvents(), QStringList{QStringLiteral("ctor:GuiProbeProcessAg")});
  fresh->Release(-1);
}

TEST_F(GuiAgentFrameTest, PerClientAgentsShareOneClassCountThatKeepsTheirLibrary) {
  CFactory* f = CFactory::Instance();
  IZtPlugin* a = f->GetPlugin("GuiProbeClientAg");
  ASSERT_NE(a, nullptr);
  IZtPlugin* b = f->GetPlugin("GuiProbeClientAg");
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->RefCnt(), 1);
  EXPECT_EQ(b->RefCnt(), 1);
  // The factory's first instance and the two handed out.
  EXPECT_EQ(ProbeClassCount(a), 3);
  EXPECT_EQ(ProbeClassCount(b), 3);
  EXPECT_EQ(GuiTestHost::TakeEvents().count(QStringLiteral("ctor:GuiProbeClientAg")), 3);

  EXPECT_EQ(a->Release(-1), 0);
  EXPECT_EQ(ProbeClassCount(b), 2);
  EXPECT_EQ(b->Release(-1), 0);
  EXPECT_EQ(GuiTestHost::TakeEvents().count(QStringLiteral("dtor:GuiProbeClientAg")), 2);
  GuiTestHost::RunPostedEvents();
  EXPECT_TRUE(GuiTestHost::IsMapped("libGuiProbeClientAg.so")) << "the factory's instance still lives";
  // The factory gives its instance back: the class count reaches 0 and the library goes.
  f->UnloadAll();
  EXPECT_EQ(GuiTestHost::TakeEvents(), QStringList{QStringLiteral("dtor:GuiProbeClientAg")});
  GuiTestHost::RunPostedEvents();
  EXPECT_FALSE(GuiTestHost::IsMapped("libGuiProbeClientAg.so"));

  // Loaded again, the class count starts over.
  ASSERT_TRUE(f->InitializeFrom(QStringLiteral(ZT_GUI_AGENT_CATALOGUE)));
  IZtPlugin* fresh = f->GetPlugin("GuiProbeClientAg");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(ProbeClassCount(fresh), 2);
  fresh->Release(-1);
}

TEST_F(GuiAgentFrameTest, AnInstanceItsParentWidgetHoldsOutlivesItsCount) {
  QWidget parent;
  GenericPluginParams params("GuiProbeClientAg", &parent);
  IZtPlugin* held = CFactory::Instance()->CreatePlugin(&params);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->GetWidgetParent(), &parent);
  GuiTestHost::TakeEvents();
  EXPECT_EQ(held->Release(-1), 0);
  EXPECT_EQ(held->Release(-1), 0);
  EXPECT_EQ(held->RefCnt(), 0);
  EXPECT_TRUE(GuiTestHost::TakeEvents().isEmpty());
  // A count already at 0 deletes nothing, even once the parent let go.
  held->SetWidgetParent(nullptr);
  EXPECT_EQ(held->Release(-1), 0);
  EXPECT_TRUE(GuiTestHost::TakeEvents().isEmpty());
  EXPECT_EQ(ProbeClassCount(held), 2);
  // Its owner ends it.
  delete held;
  EXPECT_EQ(GuiTestHost::TakeEvents(), QStringList{QStringLiteral("dtor:GuiProbeClientAg")});
}

}  // namespace
