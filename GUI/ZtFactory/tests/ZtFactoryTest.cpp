// ZtFactoryTest.cpp: the value-types factory loaded once and handed out with a reference per
// caller, and given back with the plug-in's last reference.
#include "GuiTesting/GuiTestHost.h"
#include "System/Factory.h"
#include "System/ZentorrFactory.h"
#include "ZtFactory.h"

#include <gtest/gtest.h>

namespace {

class ZtFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_GUI_CATALOGUE)));
  }
  void TearDown() override {
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
  }
};

// The count of a framework object, unchanged.
int Count(ZentorrFactory* f) {
  f->AddRef(1);
  return f->Release(-1);
}

TEST_F(ZtFactoryTest, EveryCallHandsOutTheOneFactoryWithAReferenceOfItsOwn) {
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin(STR_FACTORY_PLUGIN);
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(plugin->GetPluginType(), QStringLiteral("Factory"));
  EXPECT_TRUE(plugin->GetPluginSubType().isEmpty());
  IZtTypesFactoryPlugin* zt = AsZtFactory(plugin);
  ZentorrFactory* first = zt->GetZentorrFactory();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(GuiTestHost::IsMapped("libZtValueTypes.so"));
  // The plug-in's reference and ours.
  EXPECT_EQ(Count(first), 2);
  // A second load would have made a second factory: the entry ran once.
  ZentorrFactory* second = zt->GetZentorrFactory();
  EXPECT_EQ(second, first);
  EXPECT_EQ(Count(first), 3);
  second->Release(-1);

  // The plug-in's last reference gives its own back; ours stays good.
  while (plugin->RefCnt() > 1) plugin->Release(-1);
  EXPECT_EQ(plugin->Release(-1), 0);
  EXPECT_EQ(Count(first), 1);
  first->Release(-1);
  GuiTestHost::RunPostedEvents();
  EXPECT_FALSE(GuiTestHost::IsMapped("libZtFactoryPlugin.so"));
  EXPECT_TRUE(GuiTestHost::IsMapped("libZtValueTypes.so")) << "the value types stay loaded";
}

}  // namespace
