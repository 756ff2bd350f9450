// VideoWidgetInput.cpp: keys, mouse, wheel and focus of the tile and its widget's event filter,
// its polarity menu and the green border's end. Input goes to the companions in a fixed order,
// each of which may take it; what is left makes the tile current, starts drags or asks the main
// view to change mode.
#include "VideoWidget.h"
#include "VideoWidgetMainView.h"

#include "System/DataStore.h"
#include "System/LMXStyle.h"
#include "System/MRUList.h"
#include "System/Utility.h"
#include "System/ZtPopupMenu.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

// The colour palettes of a thermal camera.
constexpr int kWhiteHotPalette = 0;
constexpr int kRainbowPalette = 1;
constexpr int kBlackHotPalette = 2;

}  // namespace

void CVideoWidget::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) m_VWMetaData.SetFrameColorMode(FRAME_COLOR_MODE_PTZ, false);
  if (m_VWZOI.m_bZOIMode) {
    // The zone editor works the mouse itself.
    e->accept();
    return;
  }
  m_VWPTZHandler.mousePressEventHandler(e);
  // Shift and Control belong to dragging the camera out of the tile, not to steering it.
  const bool dragModifier = (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) != 0;
  if (!dragModifier && e->button() == Qt::LeftButton)
    m_VWPTZMode.HandleMousePressEvent(e, width(), height(), m_VWPTZHandler.m_PositioningCtrl);
}

void CVideoWidget::mouseMoveEvent(QMouseEvent* e) {
  QMutexLocker<QRecursiveMutex> lock(&m_deviceMutex);
  COnlineDeviceObj* device = GetDevice();
  const bool leftHeld = (e->buttons() & Qt::LeftButton) != 0;
  if (CanBeCurrentMediaWidget() || GetCameraViewerState()) {
    if (m_VWZOI.m_bZOIMode) {
      e->accept();
    } else if (!m_VWDZoom.HandleMouseMoveEvent(e, device) && leftHeld &&
               m_VWPTZHandler.m_PositioningCtrl != nullptr) {
      if (m_VWPTZMode.m_PTZMode != PTZ_CLICK_AND_DRAG) {
        m_VWPTZMode.HandleMouseMoveEvent(e, width(), height());
      } else {
        const QPoint at = e->position().toPoint();
        m_VWPTZHandler.SetPanTiltFromScreen(at.x(), at.y(), device);
      }
    }
  }
  if (leftHeld && device != nullptr) {
    const Qt::KeyboardModifiers held = e->modifiers();
    const bool shift = (held & Qt::ShiftModifier) != 0;
    if (shift || (held & Qt::ControlModifier) != 0) {
      // The camera must not keep moving while it is carried elsewhere.
      m_VWPTZHandler.StopPTZ();
      SetVideoWidgetCursor();
      // The drag runs its own event loop: the device may be gone when it returns.
      startDrag(!shift);
    }
  }
  QLabel::mouseMoveEvent(e);
}

void CVideoWidget::mouseReleaseEvent(QMouseEvent* e) {
  QMutexLocker<QRecursiveMutex> lock(&m_deviceMutex);
  if (m_VWZOI.mouseReleaseEventHandler(e)) return;
  COnlineDeviceObj* device = GetDevice();
  const bool canBeCurrent = CanBeCurrentMediaWidget();
  const Qt::MouseButton button = e->button();
  if (!m_VWPTZMode.HandleMouseReleaseEvent(e, device, width(), height(), m_VWPTZHandler.m_PositioningCtrl) &&
      (canBeCurrent || GetCameraViewerState()) && (button == Qt::LeftButton || button == Qt::RightButton)) {
    if (canBeCurrent) {
      CDataStore* store = CDataStore::Instance();
      IZtMediaWidget* previous = store->GetCurrentMediaWidget();
      store->SetCurrentMediaWidget(this);
      // A camera put on "the current tile" (by number, PTZ programming, the lens choice) goes to
      // the tile the operator clicked last, as after the arrow keys.
      store->SetCurrentVideoWidget(this);
      // A camera viewer is no workspace's tile: its clicks do not reorder the workspaces.
      if (previous != nullptr && previous != this && device != nullptr && !GetCameraViewerState())
        store->GetMRUList()->UpdateMRUList();
    }
    // Control keeps the camera moving: the operator adds to a running PTZ command.
    if ((e->modifiers() & Qt::ControlModifier) == 0) {
      m_VWPTZHandler.StopPTZ();
      SetVideoWidgetCursor();
    }
    tile_main_view::LeaveVideoControl(this);
    if (canBeCurrent) tile_main_view::FollowClick(this);
  }
  if (button == Qt::RightButton && canBeCurrent)
    m_VWMenu.AddContextMenu(e->globalPosition().toPoint(), device, m_pVideoPlaybackControl);
}

void CVideoWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  // Only the left button's: a second right click soon after the first, once the menu that the
  // first opened has been worked with the keys, opens the menu again and leaves the layout.
  if (e->button() != Qt::LeftButton) return;
  QMutexLocker<QRecursiveMutex> lock(&m_deviceMutex);
  // Layout 1 shows the current tile alone on its board.
  tile_main_view::WithMainView([](QObject* view) {
    QMetaObject::invokeMethod(view, "ModeButtonPressed", Qt::DirectConnection, Q_ARG(int, 1));
  });
}

void CVideoWidget::wheelEvent(QWheelEvent* e) {
  QMutexLocker<QRecursiveMutex> lock(&m_deviceMutex);
  COnlineDeviceObj* device = GetDevice();
  if (m_VWDZoom.HandleEvent(e, device)) return;
  if (device != nullptr && (GetCameraViewerState() || CanBeCurrentMediaWidget()))
    m_VWPTZHandler.wheelEventHandler(e, device);
}

void CVideoWidget::focusOutEvent(QFocusEvent* e) { m_VWPTZHandler.focusOutEventHandler(e); }
void CVideoWidget::focusInEvent(QFocusEvent* /*e*/) {}
void CVideoWidget::setAcceptDrops(bool bAccept) { QLabel::setAcceptDrops(bAccept); }

bool CVideoWidget::HandleKeyEvents(QKeyEvent* e) {
  if (e == nullptr) return false;
  keyReleaseEvent(e);
  return e->isAccepted();
}

bool CVideoWidget::eventFilter(QObject* watched, QEvent* e) {
  // Starting or closing, nothing the tile watches may act: the session is not there.
  if (!CUtility::IsRunning()) return true;
  if (watched != static_cast<QLabel*>(this)) return false;
  switch (e->type()) {
    case QEvent::Enter:
      SetVideoWidgetCursor();
      return false;
    case QEvent::Leave:
      QApplication::restoreOverrideCursor();
      SetDefaultCursor();
      return false;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
      // The tile's look follows selection and PTZ control, never the window's activation.
      return true;
    default:
      return false;
  }
}

CVWCellMouseFilter::CVWCellMouseFilter(CVideoWidget* tile)
    : QObject(static_cast<QLabel*>(tile)), m_pTile(tile) {}

bool CVWCellMouseFilter::eventFilter(QObject* watched, QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
      // The widget under the cell keeps its own clicks while the session is not there.
      return CUtility::IsRunning() && m_pTile->TakeMouseThroughCell(watched, e);
    default:
      return false;
  }
}

bool CVideoWidget::InCellHole(const QPointF& global) const {
  const QWidget* cell = parentWidget();
  if (cell == nullptr || !isVisible() || cell->mask().isEmpty()) return false;
  const QPoint at = mapFromGlobal(global).toPoint();
  return rect().contains(at) && !cell->mask().contains(mapTo(cell, at));
}

bool CVideoWidget::TakeMouseThroughCell(QObject* watched, QEvent* e) {
  const QWidget* cell = parentWidget();
  if (cell == nullptr || watched != cell->parentWidget()) return false;
  const QEvent::Type type = e->type();
  if (type == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(e);
    if (!InCellHole(wheel->globalPosition())) return false;
    QWheelEvent own(mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(), wheel->pixelDelta(),
                    wheel->angleDelta(), wheel->buttons(), wheel->modifiers(), wheel->phase(),
                    wheel->inverted(), wheel->source(), wheel->pointingDevice());
    own.setTimestamp(wheel->timestamp());
    QCoreApplication::sendEvent(static_cast<QLabel*>(this), &own);
    return own.isAccepted();
  }
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove &&
      type != QEvent::MouseButtonRelease)
    return false;
  auto* mouse = static_cast<QMouseEvent*>(e);
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
    // The first button down decides where the buttons go until all are up again, as the window
    // system's grab does; so a first press also ends a way whose release never came.
    if (mouse->buttons() == mouse->button()) {
      m_bMouseThroughCell = InCellHole(mouse->globalPosition());
      // As a click on the tile's own window would: the window system gave the press to another.
      if (m_bMouseThroughCell && (focusPolicy() & Qt::ClickFocus) != 0) setFocus(Qt::MouseFocusReason);
    }
    if (!m_bMouseThroughCell) return false;
  } else if (!m_bMouseThroughCell) {
    return false;
  } else if (type == QEvent::MouseButtonRelease && mouse->buttons() == Qt::NoButton) {
    m_bMouseThroughCell = false;
  }
  QMouseEvent own(type, mapFromGlobal(mouse->globalPosition()), mouse->scenePosition(),
                  mouse->globalPosition(), mouse->button(), mouse->buttons(), mouse->modifiers(),
                  mouse->pointingDevice());
  own.setTimestamp(mouse->timestamp());
  // The release may open the tile's menu, whose loop may delete the tile: nothing of it is read after.
  QCoreApplication::sendEvent(static_cast<QLabel*>(this), &own);
  return own.isAccepted();
}

void CVideoWidget::AddPolarityContextMenu() {
  if (m_pPolarityCtrlMenu == nullptr) {
    // Made once; the tile deletes it.
    m_pPolarityCtrlMenu = new ZtPopupMenu(nullptr, "");
    LMXStyle::customFont(m_pPolarityCtrlMenu);
  }
  m_pPolarityCtrlMenu->clear();
  m_pPolarityCtrlMenu->disconnect();
  m_pPolarityCtrlMenu->insertItem(CUtility::GetWhiteHotText(), this, SLOT(SelectWhiteHotPolarity()));
  m_pPolarityCtrlMenu->insertItem(CUtility::GetBlackHotText(), this, SLOT(SelectBlackHotPolarity()));
  m_pPolarityCtrlMenu->insertItem(CUtility::GetRainbowText(), this, SLOT(SelectRainbowPolarity()));
  m_VWMenu.AddPolarityContextMenu(m_pPolarityCtrlMenu);
}

void CVideoWidget::GreenBorderTimeOut() {}
void CVideoWidget::SelectWhiteHotPolarity() { CUtility::SetColorPalette(GetDevice(), kWhiteHotPalette); }
void CVideoWidget::SelectBlackHotPolarity() { CUtility::SetColorPalette(GetDevice(), kBlackHotPalette); }
void CVideoWidget::SelectRainbowPolarity() { CUtility::SetColorPalette(GetDevice(), kRainbowPalette); }
