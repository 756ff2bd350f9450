// VideoTileBarTest.cpp: what the tile's playback-control forwards hand to a bar it was given, and
// that each does nothing and answers 0 or false without one.
#include "VideoTileFakes.h"
#include "VideoWidget.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/VideoPlaybackControl.h"

#include <QFrame>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Keeps the bar's own state and notes each operation the tile asked of it.
class RecordingBar : public CVideoPlaybackControl {
 public:
  void SetDigitalZoomOn(bool bOn) override {
    calls << QStringLiteral("SetDigitalZoomOn %1").arg(bOn ? 1 : 0);
    CVideoPlaybackControl::SetDigitalZoomOn(bOn);
  }
  void SetPTZButtonGroupHidden(bool bHidden) override {
    calls << QStringLiteral("SetPTZButtonGroupHidden %1").arg(bHidden ? 1 : 0);
    CVideoPlaybackControl::SetPTZButtonGroupHidden(bHidden);
  }
  void ResetButton(int button) override { calls << QStringLiteral("ResetButton %1").arg(button); }
  void StartButton(int button) override { calls << QStringLiteral("StartButton %1").arg(button); }
  void ForceExportButtonToggle() override { calls << QStringLiteral("ForceExportButtonToggle"); }
  void SetZOIMode(bool bOn) override { calls << QStringLiteral("SetZOIMode %1").arg(bOn ? 1 : 0); }
  void SetZOIListMode(bool bOn) override { calls << QStringLiteral("SetZOIListMode %1").arg(bOn ? 1 : 0); }
  void SetZOITotal(const QString& cameraUid) override { calls << QStringLiteral("SetZOITotal ") + cameraUid; }

  QStringList calls;
};

class VideoTileBarTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(GuiTestHost::EnsureApp()) << GuiTestHost::SkipReason().toStdString();
  }
};

TEST_F(VideoTileBarTest, EachForwardReachesTheBarAndDoesNothingWithoutOne) {
  using Forward = std::function<int(CVideoWidget&, RecordingBar&)>;
  const struct {
    const char* name;
    Forward call;
    int withBar;
    const char* calls;  // as the bar noted them, joined by ", "
  } kCases[] = {
      {"shown", [](CVideoWidget& t, RecordingBar&) { return int(t.IsVideoPlaybackCtrlShown()); }, 1, ""},
      {"hidden",
       [](CVideoWidget& t, RecordingBar& b) {
         b.hide();
         const bool shown = t.IsVideoPlaybackCtrlShown();
         b.show();
         return int(shown);
       },
       0, ""},
      {"height", [](CVideoWidget& t, RecordingBar&) { return t.GetVideoPlaybackCtrlHt(); }, 40, ""},
      {"width", [](CVideoWidget& t, RecordingBar&) { return t.GetVideoPlaybackCtrlWd(); }, 300, ""},
      {"digital-zoom group shown",
       [](CVideoWidget& t, RecordingBar&) { return int(t.GetDigitalButtonGroupVisibility()); }, 1, ""},
      {"digital zoom on",
       [](CVideoWidget& t, RecordingBar& b) {
         t.ToggleDigitalZoom(true);
         return int(b.GetDigitalZoomOn());
       },
       1, "SetDigitalZoomOn 1"},
      // The bar is told whether to hide the group: the inverse of the tile's flag.
      {"PTZ group shown",
       [](CVideoWidget& t, RecordingBar& b) {
         t.SetPTZButtonGroupVisibility(true);
         return int(!b.GetPTZButtonGroupHidden());
       },
       1, "SetPTZButtonGroupHidden 0"},
      {"PTZ group hidden",
       [](CVideoWidget& t, RecordingBar& b) {
         b.SetPTZButtonGroupHidden(false);
         b.calls.clear();
         t.SetPTZButtonGroupVisibility(false);
         return int(b.GetPTZButtonGroupHidden());
       },
       1, "SetPTZButtonGroupHidden 1"},
      {"export button",
       [](CVideoWidget& t, RecordingBar&) {
         t.ForceExportButtonToggle();
         return 0;
       },
       0, "ForceExportButtonToggle"},
      {"reset and start a button",
       [](CVideoWidget& t, RecordingBar&) {
         t.ResetButton(static_cast<VCR_BUTTON_TYPE>(5));
         t.StartButton(static_cast<VCR_BUTTON_TYPE>(7));
         return 0;
       },
       0, "ResetButton 5, StartButton 7"},
      {"zone mode",
       [](CVideoWidget& t, RecordingBar&) {
         t.SetVideoPlaybackControlZOIMode(true);
         t.SetVideoPlaybackControlZOIMode(false);
         return 0;
       },
       0, "SetZOIMode 1, SetZOIListMode 1, SetZOIMode 0, SetZOIListMode 0"},
      {"zone total",
       [](CVideoWidget& t, RecordingBar&) {
         t.SetVideoPlaybackControlZOITotal(QStringLiteral("uuid:cam-9"));
         return 0;
       },
       0, "SetZOITotal uuid:cam-9"},
  };
  QFrame cell;
  CVideoWidget tile(nullptr, &cell, "VideoWidget_Cell0", Qt::WindowFlags());
  RecordingBar bar;
  bar.resize(300, 40);
  bar.show();
  bar.SetDigitalZoomButtonsVisible(true);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    bar.calls.clear();
    CVideoWidgetTestAccess::SetPlaybackControl(&tile, nullptr);
    RecordingBar untouched;
    EXPECT_EQ(c.call(tile, untouched), 0) << "without a bar";
    EXPECT_TRUE(untouched.calls.isEmpty());
    CVideoWidgetTestAccess::SetPlaybackControl(&tile, &bar);
    EXPECT_EQ(c.call(tile, bar), c.withBar);
    EXPECT_EQ(bar.calls.join(QStringLiteral(", ")), QLatin1String(c.calls));
  }
  CVideoWidgetTestAccess::SetPlaybackControl(&tile, nullptr);
}

}  // namespace
