// SmallViewsFrameTest.cpp: the plug-in frame of the screen control, camera control, motion
// confirmation and the two runners, through the factory: one object per process, references counted,
// and the last release takes the object and, after the call, its library with it.
#include "SmallViewsHost.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/ZtViewService.h"

#include <gtest/gtest.h>

namespace {

TEST(SmallViewsFrameTest, OneObjectPerProcessUntilTheLastRelease) {
  ASSERT_TRUE(smallviews::Start("op")) << GuiTestHost::SkipReason().toStdString();
  const struct {
    const char* name;
    const char* type;
    const char* file;
  } kPlugins[] = {{"DUIMediaWorkspace", "Workspace", "libScreenControlView.so"},
                  {"VSrvDUICamCtrlPlugin", "ViewService", "libCameraControlView.so"},
                  {"DUIMotionConfirm", "ViewService", "libMotionConfirmView.so"},
                  {"ExecuteRelay", "ViewService", "libRelayRunView.so"},
                  {"ExecuteScript", "ViewService", "libScriptRunView.so"}};
  CFactory* f = CFactory::Instance();
  for (const auto& c : kPlugins) {
    SCOPED_TRACE(c.name);
    IZtPlugin* a = f->GetPlugin(c.name);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetPluginName(), QString::fromLatin1(c.name));
    EXPECT_EQ(a->GetPluginType(), QString::fromLatin1(c.type));
    EXPECT_EQ(a->GetPluginSubType(), QString());
    // The factory's reference and the caller's.
    EXPECT_EQ(a->RefCnt(), 2);
    IZtPlugin* b = f->GetPlugin(c.name);
    EXPECT_EQ(b, a);
    IZtPlugin* clone = a->Clone(nullptr);
    EXPECT_EQ(clone, a);
    EXPECT_EQ(a->RefCnt(), 4);
    EXPECT_EQ(clone->Release(-1), 3);
    EXPECT_EQ(b->Release(-1), 2);
    EXPECT_FALSE(static_cast<IZtViewService*>(a)->GetShutDownFlag());

    f->UnloadAll();
    EXPECT_TRUE(GuiTestHost::IsMapped(c.file));
    // The count stops at 0 however much is released; that release ends the object, and its
    // library goes once the call has returned.
    EXPECT_EQ(a->Release(-5), 0);
    EXPECT_TRUE(GuiTestHost::IsMapped(c.file));
    GuiTestHost::RunPostedEvents();
    EXPECT_FALSE(GuiTestHost::IsMapped(c.file));

    // A later request makes a fresh object.
    IZtPlugin* again = f->GetPlugin(c.name);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->RefCnt(), 2);
    again->Release(-1);
    f->UnloadAll();
    GuiTestHost::RunPostedEvents();
    EXPECT_FALSE(GuiTestHost::IsMapped(c.file));
  }
}

}  // namespace
