// VideoTilePTZModeTest.cpp: the PTZ mouse modes of an offscreen tile: the view objects that click to
// centre and resize to box send (recorded by a subclass of the positioning agent), the box at each
// edge of the tile, the releases that send nothing, and the mode submenu with the bar's buttons.
#include "VideoTileFakes.h"
#include "VideoWidget.h"

#include "GuiPositioningCtrlAg.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/VideoPlaybackControl.h"
#include "System/ZtPopupMenu.h"
#include "System/ZtTrans.h"
#include "ZtTesting/TempDir.h"

#include <QAction>
#include <QActionGroup>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

using ViewObject = std::array<int, 4>;

// Records each view object instead of sending it.
class RecordingPositioning : public CGuiPositioningCtrlAg {
 public:
  bool ViewObjectAsync(RK_INT32 xRot, RK_INT32 yRot, RK_INT32 zTran, RK_INT32 radius) override {
    sent.push_back({xRot, yRot, zTran, radius});
    return true;
  }
  std::vector<ViewObject> sent;
};

QMouseEvent Mouse(QEvent::Type type, int x, int y) {
  const QPointF pos(x, y);
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  return QMouseEvent(type, pos, pos, Qt::LeftButton, held, Qt::NoModifier);
}

class VideoTilePTZModeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(GuiTestHost::EnsureApp()) << GuiTestHost::SkipReason().toStdString();
    static zttest::TempDir texts("zt-tile-ptz-texts");
    tile_test::UseTexts(
        texts,
        "<CM_PTZ_MODE text=\"PTZ mode\"/><CM_PTZ_CLICK_DRAG text=\"Click and drag\"/>"
        "<CM_PTZ_CLICK_CENTER text=\"Click to centre\"/><CM_PTZ_RESIZE_BOX text=\"Resize to box\"/>");
  }
  static void TearDownTestSuite() { tile_test::RestoreTexts(); }
  void SetUp() override {
    m_tile = std::make_unique<CVideoWidget>(nullptr, &m_cell, "VideoWidget_Cell0", Qt::WindowFlags());
    m_device.reset(tile_test::MakeCamera(QStringLiteral("uuid:ptz-1")));
  }

  CVW_PTZMode& Mode() { return CVideoWidgetTestAccess::PTZMode(m_tile.get()); }
  bool Press(int x, int y, int w, int h, CGuiPositioningCtrlAg* ptz) {
    QMouseEvent e = Mouse(QEvent::MouseButtonPress, x, y);
    return Mode().HandleMousePressEvent(&e, w, h, ptz);
  }
  bool Move(int x, int y, int w, int h) {
    QMouseEvent e = Mouse(QEvent::MouseMove, x, y);
    return Mode().HandleMouseMoveEvent(&e, w, h);
  }
  bool Release(int x, int y, int w, int h, CGuiPositioningCtrlAg* ptz, COnlineDeviceObj* device) {
    QMouseEvent e = Mouse(QEvent::MouseButtonRelease, x, y);
    return Mode().HandleMouseReleaseEvent(&e, device, w, h, ptz);
  }
  // The three mode buttons of the bar, in mode order.
  static std::array<bool, 3> Buttons(const CVideoPlaybackControl& bar) {
    return {bar.GetPTZClickDragChecked(), bar.GetPTZClickCenterChecked(), bar.GetPTZResizeBoxChecked()};
  }
  static std::array<bool, 3> Checked(const CVW_PTZMode& mode) {
    const QList<QAction*> actions = mode.m_pPTZModeActionGroup->actions();
    return {actions.at(0)->isChecked(), actions.at(1)->isChecked(), actions.at(2)->isChecked()};
  }

  QFrame m_cell;
  std::unique_ptr<CVideoWidget> m_tile;
  std::unique_ptr<COnlineDeviceObj> m_device;
  RecordingPositioning m_ptz;
};

TEST_F(VideoTilePTZModeTest, ClickToCentreSendsTheOffsetFromTheCentreInPercent) {
  const struct {
    int w, h, x, y;
    std::vector<ViewObject> sent;
  } kCases[] = {
      {704, 480, 528, 120, {{50, 50, 0, 0}}},
      {704, 480, 352, 240, {{0, 0, 0, 0}}},
      {640, 480, 0, 0, {{-100, 100, 0, 0}}},
      // Truncated toward zero, not down: -99.58 is -99.
      {640, 480, 639, 479, {{99, -99, 0, 0}}},
      {640, 480, 319, 241, {{0, 0, 0, 0}}},
      // A tile without a centre sends no direction (and does not divide by zero).
      {1, 480, 0, 0, {}},
      {640, 1, 0, 0, {}},
  };
  Mode().m_PTZMode = PTZ_CENTER_TO_MOUSE;
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.x << "," << c.y);
    m_ptz.sent.clear();
    EXPECT_TRUE(Press(c.x, c.y, c.w, c.h, &m_ptz));
    EXPECT_EQ(m_ptz.sent, c.sent);
    EXPECT_EQ(Mode().m_previousMousePressPos, QPoint(0, 0)) << "a click to centre keeps no press";
  }
  EXPECT_TRUE(Press(528, 120, 704, 480, nullptr)) << "no agent: nothing to send";
}

TEST_F(VideoTilePTZModeTest, ABoxDragZoomsTheCameraOntoTheBox) {
  CVW_PTZMode& mode = Mode();
  mode.m_PTZMode = PTZ_RESIZE_TO_BOX;
  EXPECT_TRUE(Press(320, 240, 640, 480, &m_ptz));
  EXPECT_TRUE(m_ptz.sent.empty());
  // d = 40 + 30 = 70; the box has the tile's 4:3 shape around the press point.
  EXPECT_TRUE(Move(360, 270, 640, 480));
  EXPECT_EQ(mode.m_previousPTZBox, QRect(QPoint(273, 205), QPoint(366, 275)));
  ASSERT_NE(mode.m_pZoomBox, nullptr);
  EXPECT_TRUE(mode.m_pZoomBox->isVisible());
  EXPECT_EQ(mode.m_pZoomBox->size(), QSize(94, 71));
  EXPECT_EQ(mode.m_pZoomBox->pos(), static_cast<QLabel*>(m_tile.get())->mapToGlobal(QPoint(273, 205)));
  // Only a frame two pixels wide shows.
  EXPECT_TRUE(mode.m_pZoomBox->mask().contains(QPoint(1, 1)));
  EXPECT_FALSE(mode.m_pZoomBox->mask().contains(QPoint(2, 2)));

  // Centre (319, 240) is 0 % off in both directions; 640 / 94 = 6.8 times the view.
  EXPECT_TRUE(Release(360, 270, 640, 480, &m_ptz, m_device.get()));
  EXPECT_EQ(m_ptz.sent, (std::vector<ViewObject>{{0, 0, 680, 0}}));
  EXPECT_FALSE(mode.m_pZoomBox->isVisible());
  EXPECT_EQ(mode.m_previousMousePressPos, QPoint(0, 0));
  EXPECT_TRUE(mode.m_previousPTZBox.isNull());
}

TEST_F(VideoTilePTZModeTest, ABoxThatWouldLeaveTheTileKeepsTheLastThatFitted) {
  // 640 x 480: each edge at the bound (kept) and one pixel past it (refused). A first move of
  // d = 10 gives the box that a refused one keeps.
  const struct {
    const char* edge;
    QPoint press, first, edgeMove;
    QRect firstBox, edgeBox;
    bool fits;
  } kCases[] = {
      {"top at 0",
       {320, 40},
       {320, 50},
       {320, 120},
       {QPoint(313, 35), QPoint(326, 45)},
       {QPoint(266, 0), QPoint(373, 80)},
       true},
      {"top at -1", {320, 40}, {320, 50}, {320, 122}, {QPoint(313, 35), QPoint(326, 45)}, {}, false},
      {"bottom at the height",
       {320, 440},
       {320, 450},
       {320, 520},
       {QPoint(313, 435), QPoint(326, 445)},
       {QPoint(266, 400), QPoint(373, 480)},
       true},
      {"bottom past the height",
       {320, 440},
       {320, 450},
       {320, 522},
       {QPoint(313, 435), QPoint(326, 445)},
       {},
       false},
      // 40 - 40.000002 truncates to 0, not -1.
      {"left at 0",
       {40, 240},
       {50, 240},
       {100, 240},
       {QPoint(33, 235), QPoint(46, 245)},
       {QPoint(0, 210), QPoint(80, 270)},
       true},
      {"left at -1", {40, 240}, {50, 240}, {102, 240}, {QPoint(33, 235), QPoint(46, 245)}, {}, false},
      {"right at the width",
       {600, 240},
       {610, 240},
       {660, 240},
       {QPoint(593, 235), QPoint(606, 245)},
       {QPoint(560, 210), QPoint(640, 270)},
       true},
      {"right past the width",
       {600, 240},
       {610, 240},
       {662, 240},
       {QPoint(593, 235), QPoint(606, 245)},
       {},
       false},
  };
  CVW_PTZMode& mode = Mode();
  mode.m_PTZMode = PTZ_RESIZE_TO_BOX;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.edge);
    Press(c.press.x(), c.press.y(), 640, 480, &m_ptz);
    Move(c.first.x(), c.first.y(), 640, 480);
    ASSERT_EQ(mode.m_previousPTZBox, c.firstBox);
    Move(c.edgeMove.x(), c.edgeMove.y(), 640, 480);
    const QRect shown = c.fits ? c.edgeBox : c.firstBox;
    EXPECT_EQ(mode.m_previousPTZBox, shown);
    EXPECT_EQ(mode.m_pZoomBox->size(), shown.size()) << "the band shows the box kept";
    Release(c.edgeMove.x(), c.edgeMove.y(), 640, 480, nullptr, m_device.get());
  }
}

TEST_F(VideoTilePTZModeTest, AReleaseSendsNothingWhenNoBoxWasDrawn) {
  const struct {
    const char* name;
    PTZ_MODE mode;
    QPoint press;
    std::vector<QPoint> moves;
    QPoint release;
    bool device;
    bool applies;
  } kCases[] = {
      {"a click without movement", PTZ_RESIZE_TO_BOX, {100, 100}, {}, {100, 100}, true, false},
      {"moved back to the press point", PTZ_RESIZE_TO_BOX, {100, 100}, {{110, 100}}, {100, 100}, true, false},
      {"no box ever fitted", PTZ_RESIZE_TO_BOX, {10, 10}, {{300, 300}}, {300, 300}, true, true},
      {"no device", PTZ_RESIZE_TO_BOX, {320, 240}, {{360, 270}}, {360, 270}, false, false},
      {"a press at (0, 0) counts as none", PTZ_RESIZE_TO_BOX, {0, 0}, {{40, 30}}, {40, 30}, true, false},
      {"click and drag", PTZ_CLICK_AND_DRAG, {320, 240}, {{360, 270}}, {360, 270}, true, false},
  };
  CVW_PTZMode& mode = Mode();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    m_ptz.sent.clear();
    mode.m_PTZMode = c.mode;
    Press(c.press.x(), c.press.y(), 640, 480, &m_ptz);
    for (const QPoint& p : c.moves) EXPECT_TRUE(Move(p.x(), p.y(), 640, 480));
    EXPECT_EQ(Release(c.release.x(), c.release.y(), 640, 480, &m_ptz, c.device ? m_device.get() : nullptr),
              c.applies);
    EXPECT_TRUE(m_ptz.sent.empty());
    EXPECT_EQ(mode.m_previousMousePressPos, QPoint(0, 0));
    EXPECT_TRUE(mode.m_previousPTZBox.isNull());
  }
  // Without an agent the band still goes away.
  mode.m_PTZMode = PTZ_RESIZE_TO_BOX;
  Press(320, 240, 640, 480, nullptr);
  Move(360, 270, 640, 480);
  ASSERT_NE(mode.m_pZoomBox, nullptr);
  EXPECT_TRUE(mode.m_pZoomBox->isVisible());
  EXPECT_TRUE(Release(360, 270, 640, 480, nullptr, m_device.get()));
  EXPECT_FALSE(mode.m_pZoomBox->isVisible());
}

TEST_F(VideoTilePTZModeTest, ChoosingAModeInTheSubmenuChecksItAndOnlyItsBarButton) {
  CVideoPlaybackControl bar;
  bar.SetHasPTZModeButtons(true);
  CVW_PTZMode& mode = Mode();
  mode.m_pVPCtrl = &bar;
  mode.m_PTZMode = PTZ_RESIZE_TO_BOX;
  mode.InitPTZModeContextMenu();
  ZtPopupMenu* menu = mode.GetPTZMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(m_tile->GetPTZMenu(), menu);
  EXPECT_EQ(menu->title(), QStringLiteral("PTZ mode"));
  const QList<QAction*> actions = menu->actions();
  ASSERT_EQ(actions.size(), 3);
  EXPECT_EQ(actions.at(0)->text(), QStringLiteral("Click and drag"));
  EXPECT_EQ(actions.at(1)->text(), QStringLiteral("Click to centre"));
  EXPECT_EQ(actions.at(2)->text(), QStringLiteral("Resize to box"));
  EXPECT_EQ(mode.GetPTZMode(), PTZ_CLICK_AND_DRAG) << "a new submenu starts in click and drag";
  EXPECT_EQ(Checked(mode), (std::array<bool, 3>{true, false, false}));
  EXPECT_EQ(Buttons(bar), (std::array<bool, 3>{true, false, false}));

  const struct {
    PTZ_MODE mode;
    Qt::CursorShape cursor;
  } kChoices[] = {{PTZ_RESIZE_TO_BOX, Qt::CrossCursor},
                  {PTZ_CENTER_TO_MOUSE, Qt::PointingHandCursor},
                  {PTZ_CLICK_AND_DRAG, Qt::SizeAllCursor}};
  for (const auto& c : kChoices) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    actions.at(c.mode)->trigger();
    EXPECT_EQ(mode.GetPTZMode(), c.mode);
    std::array<bool, 3> only{false, false, false};
    only.at(c.mode) = true;
    EXPECT_EQ(Checked(mode), only);
    EXPECT_EQ(Buttons(bar), only);
    EXPECT_TRUE(mode.SetPTZCursor());
    EXPECT_EQ(static_cast<QLabel*>(m_tile.get())->cursor().shape(), c.cursor);
  }

  // A rebuilt submenu replaces the old one and starts in click and drag again.
  actions.at(PTZ_RESIZE_TO_BOX)->trigger();
  QPointer<QMenu> old(menu);
  QPointer<QAction> oldAction(actions.at(0));
  mode.InitPTZModeContextMenu();
  EXPECT_TRUE(old.isNull());
  EXPECT_TRUE(oldAction.isNull()) << "the old entries go with the old submenu";
  EXPECT_EQ(mode.GetPTZMode(), PTZ_CLICK_AND_DRAG);
  EXPECT_EQ(Buttons(bar), (std::array<bool, 3>{true, false, false}));
  mode.m_pVPCtrl = nullptr;
}

TEST_F(VideoTilePTZModeTest, AFirstChoiceFromTheBarBuildsTheSubmenuInThatMode) {
  CVideoPlaybackControl bar;
  bar.SetHasPTZModeButtons(true);
  CVW_PTZMode& mode = Mode();
  mode.m_pVPCtrl = &bar;
  ASSERT_EQ(mode.GetPTZMenu(), nullptr);
  mode.PTZResizeToBoxSlot();
  ASSERT_NE(mode.GetPTZMenu(), nullptr);
  EXPECT_EQ(mode.GetPTZMode(), PTZ_RESIZE_TO_BOX);
  EXPECT_EQ(Checked(mode), (std::array<bool, 3>{false, false, true}));
  EXPECT_EQ(Buttons(bar), (std::array<bool, 3>{false, false, true}));
  mode.m_pVPCtrl = nullptr;
}

TEST_F(VideoTilePTZModeTest, WithoutABarOfferingPTZButtonsThereIsNoSubmenuAndTheModeIsClickAndDrag) {
  CVideoPlaybackControl withoutButtons;
  for (CVideoPlaybackControl* bar : {static_cast<CVideoPlaybackControl*>(nullptr), &withoutButtons}) {
    SCOPED_TRACE(bar != nullptr ? "a bar without PTZ buttons" : "no bar");
    CVW_PTZMode& mode = Mode();
    mode.m_pVPCtrl = bar;
    mode.m_PTZMode = PTZ_RESIZE_TO_BOX;
    mode.PTZCenterToMouseSlot();
    EXPECT_EQ(mode.GetPTZMode(), PTZ_CLICK_AND_DRAG);
    EXPECT_EQ(mode.GetPTZMenu(), nullptr);
    EXPECT_EQ(m_tile->GetPTZMenu(), nullptr);
    mode.CheckPTZModeAction();
    EXPECT_EQ(mode.GetPTZMenu(), nullptr);
    mode.m_pVPCtrl = nullptr;
  }
}

}  // namespace
