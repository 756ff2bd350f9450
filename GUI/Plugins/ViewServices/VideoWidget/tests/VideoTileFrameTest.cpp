// VideoTileFrameTest.cpp: the tile's state record: which frame colour wins, the colour painted on
// the cell, the border widths, the green-border timer and the record's copy.
#include "VideoWidget.h"

#include "GuiTesting/GuiTestHost.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QPalette>
#include <QPixmap>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

// Drives a CVideoWidget through its setters and reads the outcome mostly from its parent QFrame,
// whose palette and line width carry the tile's frame state. The fixture builds a fresh cell and
// tile per test, and the tile keeps its state in a CVW_MetaData record that some tests also use on
// its own. Colours are compared as 0xRRGGBB numbers, which Rgb and Foreground derive from Qt
// palettes. One test renders the cell to pixels instead, because under a style sheet the painted
// colour can differ from the palette.
constexpr unsigned kRed = 0xFF0000;
constexpr unsigned kYellow = 0xFFFF00;
constexpr unsigned kBlue = 0x0000FF;
constexpr unsigned kPurple = 0xAA00FF;
constexpr unsigned kCyan = 0x00FFFF;

// QColor::rgb() puts alpha in the top byte, so opaque red reads 0xFFFF0000; the mask leaves
// 0xFF0000, which compares equal to the constants above.
unsigned Rgb(const QColor& c) { return static_cast<unsigned>(c.rgb()) & 0xFFFFFFU; }

class VideoTileFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Qt needs a QApplication before the first QWidget exists. The fixture holds a QFrame by
    // value, so the application must be there before a fixture object is constructed.
    ASSERT_TRUE(GuiTestHost::EnsureApp()) << GuiTestHost::SkipReason().toStdString();
  }
  void SetUp() override {
    m_cell.setObjectName(QStringLiteral("Cell0"));
    m_tile = std::make_unique<CVideoWidget>(nullptr, &m_cell, "VideoWidget_Cell0", Qt::WindowFlags());
  }
  void TearDown() override { m_tile.reset(); }

  // The foreground of every colour group, or 0x1000000 when the groups differ.
  static unsigned Foreground(const QWidget& w) {
    const QPalette& p = w.palette();
    const unsigned active = Rgb(p.color(QPalette::Active, QPalette::WindowText));
    // The value returned on a mismatch is one above 0xFFFFFF, so it can't equal a masked colour
    // and the comparison in the test fails.
    for (QPalette::ColorGroup g : {QPalette::Inactive, QPalette::Disabled})
      if (Rgb(p.color(g, QPalette::WindowText)) != active) return 0x1000000;
    return active;
  }
  unsigned CellColour() const { return Foreground(m_cell); }

  // Declared before m_tile because it is the tile's parent: the tile must be destroyed first, or
  // the parent would delete a child that the unique_ptr still owns.
  QFrame m_cell;
  std::unique_ptr<CVideoWidget> m_tile;
};

TEST_F(VideoTileFrameTest, TheFirstStateThatAppliesOutranksTheRequestedMode) {
  // Without forcing, the order is recording or exporting, then zoom, then zones, then playback
  // (the flag or MODE_PLAYBACK_SYNC), and last the requested mode. In "zones over playback" both
  // flags are set and the zones win, giving cyan. Forcing skips the whole order, so a recording
  // tile can still turn green. MODE_LIVE_EXPORT does not count as exporting; that takes the
  // m_bExporting flag.
  const struct {
    const char* what;
    bool recording, exporting, zoom, zoi, playback;
    VIDEO_MODE mode;
    FRAME_COLOR_MODE asked;
    bool forcing;
    FRAME_COLOR_MODE stored;
    unsigned colour;
  } kCases[] = {
      {"nothing applies", false, false, false, false, false, MODE_LIVE, FRAME_COLOR_MODE_PTZ, false,
       FRAME_COLOR_MODE_PTZ, kBlue},
      {"recording", true, false, true, true, true, MODE_PLAYBACK_SYNC, FRAME_COLOR_MODE_SELECTED, false,
       FRAME_COLOR_MODE_RECORDING, kRed},
      {"exporting", false, true, true, false, false, MODE_LIVE, FRAME_COLOR_MODE_SELECTED, false,
       FRAME_COLOR_MODE_RECORDING, kRed},
      {"zoom over zones and playback", false, false, true, true, true, MODE_LIVE, FRAME_COLOR_MODE_SELECTED,
       false, FRAME_COLOR_MODE_DIGITAL_ZOOM, kPurple},
      {"zones over playback", false, false, false, true, true, MODE_LIVE, FRAME_COLOR_MODE_NOT_SELECTED,
       false, FRAME_COLOR_MODE_ZOI, kCyan},
      {"playback flag", false, false, false, false, true, MODE_LIVE, FRAME_COLOR_MODE_SELECTED, false,
       FRAME_COLOR_MODE_PLAYBACK, kYellow},
      {"playback video mode", false, false, false, false, false, MODE_PLAYBACK_SYNC, FRAME_COLOR_MODE_PTZ,
       false, FRAME_COLOR_MODE_PLAYBACK, kYellow},
      {"another video mode", false, false, false, false, false, MODE_LIVE_EXPORT, FRAME_COLOR_MODE_ZOI, false,
       FRAME_COLOR_MODE_ZOI, kCyan},
      {"forcing the selection while recording", true, false, false, false, false, MODE_LIVE,
       FRAME_COLOR_MODE_SELECTED, true, FRAME_COLOR_MODE_SELECTED, 0x00FF00},
      {"forcing the border colour in playback", false, false, true, false, true, MODE_LIVE,
       FRAME_COLOR_MODE_NOT_SELECTED, true, FRAME_COLOR_MODE_NOT_SELECTED, 0xFFFFFF},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // All rows share one tile, so every condition is written again for each row; a flag left on by
    // an earlier row would outrank the mode under test.
    m_tile->Export().m_bRecordingOn = c.recording;
    m_tile->Export().m_bExporting = c.exporting;
    m_tile->DigitalZoom().m_bDigitalZoomMode = c.zoom;
    m_tile->ZOI().m_bZOIMode = c.zoi;
    m_tile->MetaData().SetPlaybackMode(c.playback);
    m_tile->SetVideoMode(c.mode);
    m_tile->SetFrameColorMode(c.asked, c.forcing);
    EXPECT_EQ(m_tile->GetFrameColorMode(), c.stored);
    EXPECT_EQ(CellColour(), c.colour);
  }
}

TEST_F(VideoTileFrameTest, TheSelectionColoursIgnoreTheTopByteAndAreKept) {
  // Each of the two colour setters repaints the cell at once with its own colour, without a
  // SetFrameColorMode call. The getter returns the number as given, top byte included, while
  // painting uses the low 24 bits.
  m_tile->SetActiveFrameColor(0x7F123456);
  EXPECT_EQ(CellColour(), 0x123456U) << "painted opaque, as its red, green and blue";
  EXPECT_EQ(m_cell.palette().color(QPalette::WindowText).alpha(), 255);
  EXPECT_EQ(m_tile->GetActiveFrameColor(), 0x7F123456U);
  m_tile->SetBorderFrameColorMode(0xFF00FF00);
  EXPECT_EQ(CellColour(), 0x00FF00U);

  // The cell shows 0x405060 after these two calls, so finding 0x102030 after selecting proves that
  // the active colour was stored and not merely painted.
  m_tile->SetActiveFrameColor(0x102030);
  m_tile->SetBorderFrameColorMode(0x405060);
  m_tile->SetFrameColorMode(FRAME_COLOR_MODE_SELECTED, false);
  EXPECT_EQ(CellColour(), 0x102030U);
  m_tile->SetFrameColorMode(FRAME_COLOR_MODE_NOT_SELECTED, false);
  EXPECT_EQ(CellColour(), 0x405060U);
}

TEST_F(VideoTileFrameTest, SelectingGivesAFourPixelBoxAndTheGreenBorderTimerDeselectingTwo) {
  // One call sets the width, the selected flag, the frame colour and the timer together, so all of
  // them are checked after it.
  m_tile->SetFrameStyleSize(true);
  EXPECT_EQ(m_cell.lineWidth(), 4);
  EXPECT_EQ(m_cell.frameStyle(), QFrame::Box | QFrame::Plain);
  EXPECT_EQ(m_tile->GetBorderLineWidth(), 4);
  EXPECT_TRUE(m_tile->MetaData().IsSelected());
  EXPECT_EQ(m_tile->GetFrameColorMode(), FRAME_COLOR_MODE_SELECTED);
  EXPECT_EQ(CellColour(), 0x00FF00U);
  EXPECT_TRUE(m_tile->MetaData().IsGreenBorderTimerActive());
  EXPECT_EQ(m_tile->MetaData().GreenBorderTimerInterval(), 1000);

  // Deselecting comes in through another method here, yet it must undo the same set: width 2, not
  // selected, white, and the timer stopped before it could turn the border green later.
  m_tile->Highlight(false);
  EXPECT_EQ(m_cell.lineWidth(), 2);
  EXPECT_EQ(m_tile->GetBorderLineWidth(), 2);
  EXPECT_FALSE(m_tile->MetaData().IsSelected());
  EXPECT_EQ(CellColour(), 0xFFFFFFU);
  EXPECT_FALSE(m_tile->MetaData().IsGreenBorderTimerActive()) << "a pending green border is stopped";
}

TEST_F(VideoTileFrameTest, TheRecordingFrameFallsBackToTheSelection) {
  // Selecting first gives the recording frame something to fall back to. The method reads
  // m_bRecordingOn when called, so the second call, with the flag cleared, returns to the
  // selection and keeps the width of 4.
  m_tile->SetFrameStyleSize(true);
  m_tile->Export().m_bRecordingOn = true;
  m_tile->SetRecordingFrameMode();
  EXPECT_EQ(m_tile->GetFrameColorMode(), FRAME_COLOR_MODE_RECORDING);
  EXPECT_EQ(CellColour(), kRed);
  m_tile->Export().m_bRecordingOn = false;
  m_tile->SetRecordingFrameMode();
  EXPECT_EQ(m_tile->GetFrameColorMode(), FRAME_COLOR_MODE_SELECTED);
  EXPECT_EQ(m_cell.lineWidth(), 4);
}

// The console runs under an application style sheet that gives every widget a foreground colour,
// which outranks palettes: the frame's colours must still show, and only on the frame.
TEST_F(VideoTileFrameTest, TheFrameShowsItsColourUnderTheApplicationsStyleSheet) {
  // The sheet applies to the whole application, so the destructor removes it when the test ends;
  // otherwise later tests would run under it. Copying is deleted because a destroyed copy would
  // clear the sheet too early.
  struct SheetGuard {
    SheetGuard() {
      qApp->setStyleSheet(QStringLiteral("QWidget { background-color: black; color: white; }"));
    }
    ~SheetGuard() { qApp->setStyleSheet(QString()); }
    SheetGuard(const SheetGuard&) = delete;
    SheetGuard& operator=(const SheetGuard&) = delete;
  } sheet;
  // The sampled pixel (1, 30) lies inside the left border whether that is 2 or 4 pixels wide, and
  // the tile, which starts at x 20, does not cover it.
  m_cell.resize(80, 60);
  m_tile->setGeometry(20, 20, 40, 20);
  m_tile->SetFrameStyleSize(true);
  const auto edge = [&] { return Rgb(m_cell.grab().toImage().pixelColor(1, 30)); };
  // Blue comes twice so that a return to an earlier colour is checked too. The sheet's own white
  // equals the unselected colour, so the blue and green rows are the ones that show the frame
  // beating the sheet. Naming std::pair in the first element fixes the list's type, which bare
  // braces could not.
  for (const auto& [mode, colour] : {std::pair{FRAME_COLOR_MODE_PTZ, kBlue},
                                     {FRAME_COLOR_MODE_SELECTED, 0x00FF00U},
                                     {FRAME_COLOR_MODE_PTZ, kBlue},
                                     {FRAME_COLOR_MODE_NOT_SELECTED, 0xFFFFFFU}}) {
    SCOPED_TRACE(mode);
    m_tile->SetFrameColorMode(mode, true);
    EXPECT_EQ(edge(), colour);
  }
  m_tile->SetFrameColorMode(FRAME_COLOR_MODE_RECORDING, true);
  EXPECT_EQ(edge(), kRed);
  m_cell.grab();
  // Child widgets inherit palettes and style sheets from their parent, so the frame's red would
  // spread to the tile unless it is confined to the cell.
  EXPECT_NE(Rgb(m_tile->palette().color(QPalette::WindowText)), kRed)
      << "the tile inside took the frame's colour";
}

TEST_F(VideoTileFrameTest, ATileWithoutAParentPaintsItself) {
  CVideoWidget alone;
  // With no parent frame to paint, the colour and the width both land on the tile, which is a
  // QFrame itself.
  alone.SetFrameColorMode(FRAME_COLOR_MODE_PTZ, false);
  EXPECT_EQ(Foreground(alone), kBlue);
  alone.SetFrameStyleSize(false);
  EXPECT_EQ(alone.lineWidth(), 2);
}

TEST_F(VideoTileFrameTest, ARecordWithoutATileStoresAndPaintsNothing) {
  CVW_MetaData record;
  // The fixture's cell belongs to another tile; comparing it before and after shows that a record
  // with no tile leaves it alone.
  const unsigned before = CellColour();
  record.SetFrameColorMode(FRAME_COLOR_MODE_ZOI, false);
  EXPECT_EQ(record.GetFrameColorMode(), FRAME_COLOR_MODE_ZOI);
  EXPECT_EQ(CellColour(), before);
}

TEST_F(VideoTileFrameTest, TheCopyTakesTheStateButNeitherTheTileNorTheTimer) {
  CVW_MetaData& live = m_tile->MetaData();
  live.SetFrameStyleSize(true);
  live.SetPlaybackMode(true);
  live.SetLastPlaySpeed(-4.0F);
  live.SetVideoState(VIDEO_STATE_REVERSE);
  live.SetNextVideoState(VIDEO_STATE_PLAYING);
  live.SetLivePlaybackOffset(30);
  live.SetOverlayState(0x5);
  // The seconds value is above 2147483647, so it would not survive a copy through a signed 32-bit
  // field.
  const TIME_INFO t{4102444800LL, 7, -60, 60};
  live.SetLastFrameTimeAfterIFrameOnlyChg(&t);
  // A null pointer leaves the stored time as it was; the checks on the copy below still find the
  // values of t.
  live.SetLastFrameTimeAfterIFrameOnlyChg(nullptr);

  CVW_MetaData backup;
  // This is assignment, not copy construction: backup already has a null back pointer and an idle
  // timer, and the assignment must leave both alone although the source's timer is running.
  backup = live;
  EXPECT_EQ(backup.m_pVideoWidget, nullptr);
  EXPECT_FALSE(backup.IsGreenBorderTimerActive());
  EXPECT_TRUE(backup.IsSelected());
  EXPECT_TRUE(backup.GetPlaybackMode());
  EXPECT_FLOAT_EQ(backup.GetLastPlaySpeed(), -4.0F);
  EXPECT_EQ(backup.GetVideoState(), VIDEO_STATE_REVERSE);
  EXPECT_EQ(backup.GetNextVideoState(), VIDEO_STATE_PLAYING);
  EXPECT_EQ(backup.GetLivePlaybackOffset(), 30);
  EXPECT_EQ(backup.GetOverlayState(), 0x5U);
  EXPECT_EQ(backup.GetLastFrameTimeAfterIFrameOnlyChg().time, 4102444800LL);
  EXPECT_EQ(backup.GetLastFrameTimeAfterIFrameOnlyChg().dstflag, 60);
  EXPECT_EQ(backup.GetFrameColorMode(), FRAME_COLOR_MODE_SELECTED);

  // Copying back keeps the tile's own back pointer; copying onto itself changes nothing.
  live.SetVideoState(VIDEO_STATE_STOPPED);
  // The state returns from STOPPED to REVERSE, while the running timer is untouched even though
  // the backup's is idle.
  live = backup;
  EXPECT_EQ(live.m_pVideoWidget, m_tile.get());
  EXPECT_TRUE(live.IsGreenBorderTimerActive());
  EXPECT_EQ(live.GetVideoState(), VIDEO_STATE_REVERSE);
  CVW_MetaData& same = live;
  live = same;
  EXPECT_EQ(live.GetVideoState(), VIDEO_STATE_REVERSE);
}

TEST_F(VideoTileFrameTest, ANewRecordHasItsDefaults) {
  CVW_MetaData r;
  EXPECT_EQ(r.GetFrameColorMode(), FRAME_COLOR_MODE_NOT_SELECTED);
  // These two defaults are where the plain white and green expected by the selection tests above
  // come from.
  EXPECT_EQ(r.GetBorderFrameColorMode(), 0xFFFFFFU);
  EXPECT_EQ(r.GetActiveFrameColor(), 0x00FF00U);
  EXPECT_TRUE(r.GetShowAnalyticsTracking());
  EXPECT_EQ(r.IsAudioEnabled(), 1);
  EXPECT_EQ(r.GetScaleImageMode(), 1);
  // All 32 bits are set, so a new record starts with every overlay bit on.
  EXPECT_EQ(r.GetOverlayState(), 0xFFFFFFFFU);
  EXPECT_EQ(r.GetVideoState(), VIDEO_STATE_UNKNOWN);
  EXPECT_EQ(r.GetNextVideoState(), VIDEO_STATE_UNKOWN);
  EXPECT_EQ(r.GetLivePlaybackOffset(), -1);
  EXPECT_FLOAT_EQ(r.GetLastPlaySpeedAfterIFrameOnlyChg(), 1.0F);
}

TEST_F(VideoTileFrameTest, TheTileStoresTheLastSpeedWithoutItsSign) {
  // The tile's setter drops the sign, unlike the record's own setter, which kept -4 in the copy
  // test.
  m_tile->SetLastPlaySpeed(-8.0F);
  EXPECT_FLOAT_EQ(m_tile->GetLastPlaySpeed(), 8.0F);
  // The custom speed must come from the current speed of 2, not from the last speed of 8 stored
  // just before.
  m_tile->MetaData().SetCurPlaySpeed(2.0F);
  m_tile->SetAutoPlaySpeed();
  EXPECT_FLOAT_EQ(m_tile->MetaData().GetCustomPlaySpeed(), 2.0F);
}

}  // namespace
