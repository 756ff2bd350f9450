// ZoomGroupTest.cpp: the wall's zoom groups, camera positions, easing and camera translation.
#include "ZoomGroup.h"

#include <gtest/gtest.h>

using VARNO_RENDERER_OPENGL_DEVICE::CameraTranslator;
using VARNO_RENDERER_OPENGL_DEVICE::EaseInOutInterp;
using VARNO_RENDERER_OPENGL_DEVICE::ZoomGroupManager;

TEST(ZoomGroupManagerTest, CameraPositionsOfWallAndGroups) {
  ZoomGroupManager manager(80.0F);
  manager.SetWallWidth(1920);
  manager.SetWallHeight(1080);
  // Id 0 stands for the whole wall, whose centre is the origin of the camera coordinates.
  EXPECT_EQ(manager.GetCameraPositionX(0), 0);
  EXPECT_EQ(manager.GetCameraPositionY(0), 0);
  // The distance matches half the height over the tangent of half of 80 degrees: 540 / 0.8391 =
  // 643.5, cut to 643. The group's 270 gives 321.
  EXPECT_EQ(manager.GetCameraPositionZ(0), 643);
  const int id = manager.CreateZoomGroup();
  manager.SetZoomGroupLeft(id, 960);
  manager.SetZoomGroupTop(id, 0);
  manager.SetZoomGroupWidth(id, 960);
  manager.SetZoomGroupHeight(id, 540);
  // Group centre minus wall centre: 960 + 480 - 960 = 480. Y grows upwards, so there it is 540 - 0
  // - 270 = 270.
  EXPECT_EQ(manager.GetCameraPositionX(id), 480);
  EXPECT_EQ(manager.GetCameraPositionY(id), 270);
  EXPECT_EQ(manager.GetCameraPositionZ(id), 321);
  // Odd sizes: each division truncates on its own.
  manager.SetZoomGroupWidth(id, 3);
  manager.SetZoomGroupHeight(id, 3);
  manager.SetWallWidth(5);
  manager.SetWallHeight(7);
  EXPECT_EQ(manager.GetCameraPositionX(id), 960 + 1 - 2);
  EXPECT_EQ(manager.GetCameraPositionY(id), 3 - 0 - 1);
  // An unknown id answers -1, which is also a possible coordinate, so the value alone does not
  // prove that a group is missing.
  EXPECT_EQ(manager.GetCameraPositionX(99), -1);
  EXPECT_EQ(manager.GetCameraPositionY(99), -1);
  EXPECT_EQ(manager.GetCameraPositionZ(99), 0);
}

TEST(ZoomGroupManagerTest, IdsAreNeverReused) {
  ZoomGroupManager manager(80.0F);
  EXPECT_EQ(manager.CreateZoomGroup(), 1);
  manager.DestroyZoomGroup(1);
  manager.DestroyZoomGroup(7);
  // Destroying the unknown id 7 did not move the counter, and id 1 stays retired, so a stale id
  // cannot reach a newer group.
  EXPECT_EQ(manager.CreateZoomGroup(), 2);
  EXPECT_EQ(manager.GetCameraPositionX(1), -1);
  manager.SetZoomGroupLeft(1, 5);  // unknown: nothing
}

TEST(EaseInOutInterpTest, AcceleratesThenDecelerates) {
  EaseInOutInterp interp;
  EXPECT_FALSE(interp.Setup(0, 1, 0));
  EXPECT_FALSE(interp.Setup(0, 1, -1));
  ASSERT_TRUE(interp.Setup(0, 1, 4));
  // The steps are 0.25, 0.5, 0.25 and 0: the end value is reached one call before Interpolate
  // reports done, so completion must be read from its result.
  const float values[4] = {0.25F, 0.75F, 1.0F, 1.0F};
  for (int i = 0; i < 4; ++i) {
    const bool done = interp.Interpolate(1);
    EXPECT_FLOAT_EQ(interp.GetValue(), values[i]) << i;
    EXPECT_EQ(done, i == 3) << i;
  }
}

namespace {

// The time is kept outside the function so that a test can move the clock by assignment instead of
// waiting.
timeval fakeNow = {100, 0};
void FakeClock(timeval* now) { *now = fakeNow; }

}  // namespace

TEST(CameraTranslatorTest, StaysAtTheWallUntilTranslatedAndEndsAtTheGroup) {
  ZoomGroupManager manager(80.0F);
  manager.SetWallWidth(1920);
  manager.SetWallHeight(1080);
  const int id = manager.CreateZoomGroup();
  manager.SetZoomGroupLeft(id, 960);
  manager.SetZoomGroupWidth(id, 960);
  // Top is left unset; the final y of 540 - 0 - 270 = 270 relies on it starting at 0.
  manager.SetZoomGroupHeight(id, 540);

  CameraTranslator camera;
  camera.SetClock(FakeClock);
  camera.TranslateTo(id);  // no manager yet: ignored
  EXPECT_EQ(camera.GetTranslationState(), VARNO_RENDERER_OPENGL_DEVICE::STILL);
  camera.SetZoomGroupManager(&manager);
  camera.SetZoomGroupManager(nullptr);  // keeps the manager and points
  EXPECT_EQ(camera.GetCurrentPoint().z, 643);

  fakeNow = {100, 500000};
  camera.TranslateTo(id);
  EXPECT_EQ(camera.GetTranslationState(), VARNO_RENDERER_OPENGL_DEVICE::TRANSLATING);
  // Had this call been obeyed, the camera would end at the wall's (0, 0, 643) instead of the
  // group's point checked below.
  camera.TranslateTo(0);  // ignored while translating
  // 39.5 s in (a borrow in the microseconds): under way. Past the 80 s: at the group.
  fakeNow = {140, 0};
  camera.Apply();
  EXPECT_EQ(camera.GetTranslationState(), VARNO_RENDERER_OPENGL_DEVICE::TRANSLATING);
  fakeNow = {180, 1};
  camera.Apply();
  EXPECT_EQ(camera.GetTranslationState(), VARNO_RENDERER_OPENGL_DEVICE::STILL);
  EXPECT_EQ(camera.GetCurrentPoint().x, 480);
  EXPECT_EQ(camera.GetCurrentPoint().y, 270);
  EXPECT_EQ(camera.GetCurrentPoint().z, 321);
}
