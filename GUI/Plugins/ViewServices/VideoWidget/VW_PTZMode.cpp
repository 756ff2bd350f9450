// VW_PTZMode.cpp: the PTZ mouse modes: the submenu and the bar's buttons, the cursor, click to
// centre and resize to box.
#include "VW_PTZMode.h"

#include "VideoWidget.h"
#include "VideoWidgetTexts.h"

#include "System/DataStore.h"
#include "System/GuiPositioningCtrlAg.h"
#include "System/VideoPlaybackControl.h"
#include "System/ZtPopupMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QList>
#include <QMouseEvent>
#include <QRegion>

#include <cstdlib>

// Keeps which of three mouse modes steers the tile's camera and turns mouse gestures into view
// commands for the positioning agent. SelectMode is the one path for a change of mode: it brings
// the submenu, the cursor and the bar's buttons into line. A click in centre mode sends its
// command on the press. A box gesture runs press, move, release: the press stores its position,
// moves grow a box around it and show it as a band, and the release sends the last box that
// fitted. Positions go out as percent of the half tile, right and up positive.
const char* const CVW_PTZMode::m_strPTZMode = "CM_PTZ_MODE";
const char* const CVW_PTZMode::m_strPTZClickDrag = "CM_PTZ_CLICK_DRAG";
const char* const CVW_PTZMode::m_strPTZClickCenter = "CM_PTZ_CLICK_CENTER";
const char* const CVW_PTZMode::m_strPTZResizeBox = "CM_PTZ_RESIZE_BOX";

namespace {

using tile_text::Translated;

// Null in gives null out, so callers need to test only the result.
QWidget* TileOf(CVideoWidget* tile) { return tile != nullptr ? static_cast<QLabel*>(tile) : nullptr; }

// An offset from the tile's centre in percent of the half size `half`, truncated toward zero.
int Percent(int offset, int half) { return offset * 100 / half; }

// The width of the rubber band's white frame.
constexpr int kZoomBoxFrame = 2;

}  // namespace

CVW_PTZMode::CVW_PTZMode() = default;
CVW_PTZMode::~CVW_PTZMode() = default;

// False lets the event go on to its receiver; nothing is filtered here.
bool CVW_PTZMode::eventFilter(QObject* /*watched*/, QEvent* /*e*/) { return false; }

// Null until the submenu has been built, and again after a rebuild that found no mode buttons.
ZtPopupMenu* CVW_PTZMode::GetPTZMenu() { return m_pPTZModeContextMenu; }

void CVW_PTZMode::ResetTileCursor() {
  if (m_pVideoWidget != nullptr) m_pVideoWidget->SetVideoWidgetCursor();
}

// Rebuilds the submenu from nothing, so it can be called again when the playback control changes.
// Without a tile, a control or its mode buttons there is no submenu and the mode falls back to
// click and drag.
void CVW_PTZMode::InitPTZModeContextMenu() {
  // The actions are the group's children, so the old entries go with the old group.
  delete m_pPTZModeContextMenu;
  m_pPTZModeContextMenu = nullptr;
  delete m_pPTZModeActionGroup;
  m_pPTZModeActionGroup = nullptr;
  QWidget* tile = TileOf(m_pVideoWidget);
  if (tile == nullptr || m_pVPCtrl == nullptr || !m_pVPCtrl->HasPTZModeButtons()) {
    m_PTZMode = PTZ_CLICK_AND_DRAG;
    ResetTileCursor();
    return;
  }
  m_pPTZModeContextMenu = new ZtPopupMenu(tile);
  m_pPTZModeContextMenu->setTitle(Translated(m_strPTZModeTr, m_strPTZMode));
  m_pPTZModeActionGroup = new QActionGroup(tile);
  m_pPTZModeActionGroup->setExclusive(true);
  // In PTZ_MODE order: an entry's position in the group is its mode's number.
  const struct {
    QString* text;
    const char* key;
    void (CVW_PTZMode::*slot)();
  } entries[] = {{&m_strPTZClickDragTr, m_strPTZClickDrag, &CVW_PTZMode::PTZClickAndDragSlot},
                 {&m_strPTZClickCenterTr, m_strPTZClickCenter, &CVW_PTZMode::PTZCenterToMouseSlot},
                 {&m_strPTZResizeBoxTr, m_strPTZResizeBox, &CVW_PTZMode::PTZResizeToBoxSlot}};
  for (const auto& entry : entries) {
    auto* action = new QAction(Translated(*entry.text, entry.key), m_pPTZModeActionGroup);
    action->setCheckable(true);
    connect(action, &QAction::triggered, this, entry.slot);
    m_pPTZModeActionGroup->addAction(action);
    m_pPTZModeContextMenu->addAction(action);
  }
  // Must come after the entries and the group exist: SelectMode would otherwise call back into
  // this method, and there would be no entry to check. A rebuild therefore also resets the mode.
  PTZClickAndDragSlot();
}

// Checks the entry at the mode's number; the exclusive group unchecks the former one. setChecked
// does not emit triggered, so the slots do not run again and SelectMode can call this without a
// loop.
void CVW_PTZMode::CheckPTZModeAction() {
  if (m_pPTZModeActionGroup == nullptr) InitPTZModeContextMenu();
  if (m_pPTZModeActionGroup == nullptr) return;
  const QList<QAction*> actions = m_pPTZModeActionGroup->actions();
  const int index = static_cast<int>(m_PTZMode);
  if (index >= 0 && index < actions.size()) actions.at(index)->setChecked(true);
}

void CVW_PTZMode::SelectMode(PTZ_MODE mode) {
  // A first choice builds the submenu, which starts in click and drag; the choice is applied
  // after that, so the mode, the submenu and the bar agree.
  if (m_pPTZModeActionGroup == nullptr) InitPTZModeContextMenu();
  // The group is still null when the submenu could not be built; then the requested mode is
  // dropped.
  m_PTZMode = m_pPTZModeActionGroup != nullptr ? mode : PTZ_CLICK_AND_DRAG;
  if (m_pPTZModeActionGroup != nullptr) CheckPTZModeAction();
  ResetTileCursor();
  if (m_pVPCtrl != nullptr) {
    m_pVPCtrl->SetPTZClickDragChecked(m_PTZMode == PTZ_CLICK_AND_DRAG);
    m_pVPCtrl->SetPTZClickCenterChecked(m_PTZMode == PTZ_CENTER_TO_MOUSE);
    m_pVPCtrl->SetPTZResizeBoxChecked(m_PTZMode == PTZ_RESIZE_TO_BOX);
  }
}

void CVW_PTZMode::PTZClickAndDragSlot() { SelectMode(PTZ_CLICK_AND_DRAG); }
void CVW_PTZMode::PTZCenterToMouseSlot() { SelectMode(PTZ_CENTER_TO_MOUSE); }
void CVW_PTZMode::PTZResizeToBoxSlot() { SelectMode(PTZ_RESIZE_TO_BOX); }

// Gives the tile the cursor of the current mode; false means that no cursor was set.
bool CVW_PTZMode::SetPTZCursor() {
  QWidget* tile = TileOf(m_pVideoWidget);
  if (tile == nullptr) return false;
  CDataStore* store = CDataStore::Instance();
  switch (m_PTZMode) {
    case PTZ_CLICK_AND_DRAG:
      store->SetPTZDragCursor(tile);
      return true;
    case PTZ_CENTER_TO_MOUSE:
      store->SetPTZCenterCursor(tile);
      return true;
    case PTZ_RESIZE_TO_BOX:
      store->SetPTZBoxCursor(tile);
      return true;
  }
  return false;
}

// In centre mode the press is the whole gesture. On a 640 by 360 tile a click at (480, 90) gives
// 160 * 100 / 320 = 50 across and 90 * 100 / 180 = 50 up, with zoom 0. The other modes only store
// the press position.
bool CVW_PTZMode::HandleMousePressEvent(QMouseEvent* e, int width, int height, IGuiPositioningCtrlAg* ptz) {
  if (e == nullptr) return true;
  const QPoint pos = e->position().toPoint();
  if (m_PTZMode == PTZ_CENTER_TO_MOUSE) {
    const int halfWidth = width / 2;
    const int halfHeight = height / 2;
    // A tile too small to have a centre gives no direction.
    if (ptz != nullptr && halfWidth > 0 && halfHeight > 0)
      ptz->ViewObjectAsync(Percent(pos.x() - halfWidth, halfWidth), Percent(halfHeight - pos.y(), halfHeight),
                           0, 0);
    return true;
  }
  m_previousMousePressPos = pos;
  QWidget* tile = TileOf(m_pVideoWidget);
  // The band exists only after an earlier box gesture; it is a window of its own, so it takes
  // global coordinates.
  if (m_pZoomBox != nullptr && tile != nullptr) m_pZoomBox->move(tile->mapToGlobal(pos));
  return true;
}

bool CVW_PTZMode::HandleMouseMoveEvent(QMouseEvent* e, int width, int height) {
  if (m_PTZMode != PTZ_RESIZE_TO_BOX || e == nullptr || width <= 0 || height <= 0) return true;
  const QPoint pos = e->position().toPoint();
  const QPoint press = m_previousMousePressPos;
  // The distance, horizontal plus vertical, becomes the box's height, and its width follows the
  // tile's proportions. With a 640 by 360 tile, a press at (480, 90) and the mouse 30 right and 10
  // down, d is 40 and the box runs from (444, 70) to (515, 110).
  const int d = std::abs(press.x() - pos.x()) + std::abs(press.y() - pos.y());
  const float ratio = static_cast<float>(width) / static_cast<float>(height);
  const int left = static_cast<int>(static_cast<float>(press.x()) - ratio * static_cast<float>(d) * 0.5F);
  const int top = static_cast<int>(static_cast<float>(press.y()) - 0.5F * static_cast<float>(d));
  const int right = static_cast<int>(static_cast<float>(press.x()) + ratio * static_cast<float>(d) * 0.5F);
  const int bottom = static_cast<int>(static_cast<float>(press.y()) + 0.5F * static_cast<float>(d));
  // A box that would leave the tile is not taken, so the band stays at the last size that fitted.
  if (left >= 0 && top >= 0 && right <= width && bottom <= height)
    m_previousPTZBox = QRect(QPoint(left, top), QPoint(right, bottom));
  if (m_previousPTZBox.isNull()) {
    // Nothing has fitted yet: no band rather than an empty one.
    if (m_pZoomBox != nullptr) m_pZoomBox->hide();
    return true;
  }
  SetZoomBoxLocation(m_previousPTZBox);
  return true;
}

// Shows the band over `box`, given in tile coordinates, and makes the band on first use.
void CVW_PTZMode::SetZoomBoxLocation(QRect box) {
  QWidget* tile = TileOf(m_pVideoWidget);
  if (tile == nullptr) return;
  if (m_pZoomBox == nullptr) {
    m_pZoomBox = new QLabel(tile);
    m_pZoomBox->move(tile->mapToGlobal(m_previousMousePressPos));
    m_pZoomBox->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // The tool flag makes the label a top-level window although the tile is its parent, hence the
    // mapping to global positions.
    m_pZoomBox->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    m_pZoomBox->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_pZoomBox->setLineWidth(0);
    m_pZoomBox->setStyleSheet(QStringLiteral("background-color: white"));
  }
  m_pZoomBox->move(tile->mapToGlobal(box.topLeft()));
  m_pZoomBox->resize(box.width(), box.height());
  // Only a white frame shows: the video under the box stays visible.
  const QRect outer = m_pZoomBox->rect();
  // Computed after the resize, since the mask must match the new size. A band of 72 by 41 leaves a
  // hole of 68 by 37; one of four pixels or less in either direction has no hole and shows solid
  // white.
  const QRect inner = outer.adjusted(kZoomBoxFrame, kZoomBoxFrame, -kZoomBoxFrame, -kZoomBoxFrame);
  m_pZoomBox->setMask(QRegion(outer).subtracted(QRegion(inner)));
  m_pZoomBox->show();
}

// Position (0, 0) stands for no press and a null box for nothing fitted; the release and move
// handlers test for these values.
void CVW_PTZMode::ForgetGesture() {
  m_previousMousePressPos = QPoint(0, 0);
  m_previousPTZBox = QRect();
}

// Ends a box gesture. True means that the release belonged to one, even when no command could be
// sent; false leaves it to the caller.
bool CVW_PTZMode::HandleMouseReleaseEvent(QMouseEvent* e, COnlineDeviceObj* device, int width, int height,
                                          IGuiPositioningCtrlAg* ptz) {
  // Without an event the position equals the press, so the gesture does not apply.
  const QPoint pos = e != nullptr ? e->position().toPoint() : m_previousMousePressPos;
  const bool applies = device != nullptr && m_PTZMode == PTZ_RESIZE_TO_BOX &&
                       m_previousMousePressPos != QPoint(0, 0) && pos != m_previousMousePressPos;
  if (!applies) {
    ForgetGesture();
    return false;
  }
  const QRect box = m_previousPTZBox;
  // Both corners belong to the box, hence the added one. A null box has its right edge one left of
  // its left edge, which gives 0 here and keeps the zoom division below from running.
  const int boxWidth = box.right() - box.left() + 1;
  const int boxHeight = box.bottom() - box.top() + 1;
  const int halfWidth = width / 2;
  const int halfHeight = height / 2;
  if (boxWidth != 0 && boxHeight != 0 && halfWidth > 0 && halfHeight > 0 && ptz != nullptr) {
    const int xRotation = Percent((box.left() + box.right()) / 2 - halfWidth, halfWidth);
    const int yRotation = Percent(halfHeight - (box.top() + box.bottom()) / 2, halfHeight);
    // Zoom is the tile's width in percent of the box's width. The box from (444, 70) to (515, 110)
    // on a 640 by 360 tile is 72 wide: zoom 888, with rotation 49 across, truncated from 49.7, and
    // 50 up.
    const int zoom = static_cast<int>(static_cast<float>(width) / static_cast<float>(boxWidth) * 100.0F);
    ptz->ViewObjectAsync(xRotation, yRotation, zoom, 0);
  }
  if (m_pZoomBox != nullptr) m_pZoomBox->hide();
  ForgetGesture();
  return true;
}
