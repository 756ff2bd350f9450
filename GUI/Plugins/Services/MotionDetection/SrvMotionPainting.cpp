// SrvMotionPainting.cpp: the motion editor's regions: choosing one, painting and erasing its blocks
// with the mouse and the keyboard cursor, clearing, and the selected region's settings.
#include "SrvMotionDevice.h"

#include "System/LMXStyle.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPushButton>
#include <QSpinBox>

// Turns mouse drags, key presses and spin box changes into edits of one grid and of the selected
// region's settings. SetCurRegion picks the region that edits go to; its m_drawSensitivity is the
// value painted into blocks, and 0 is painted to erase. PreviewFrameEvent takes the preview
// frame's events: a drag paints one rectangle when the button is released, while the cursor keys
// paint square stamps. SaveUndo runs before the grid is altered, and the block count is renewed
// before AdjustThresholdWidgets reads the region's limits.
void CSrvMotionDevice::SetCurRegion(unsigned index) {
  // An index past the last region leaves nothing selected. The setting slots test the pointer and
  // return, while m_curRegionIndex keeps its former value.
  if (index >= static_cast<unsigned>(CMotionRegionInfoList::kRegions)) {
    m_pCurMotionRegionInfo = nullptr;
    return;
  }
  m_pCurMotionRegionInfo = &m_motionRegionInfo.m_motionRegionInfo[index];
  m_curRegionIndex = static_cast<int>(index);
  // setValue and setChecked can fire the change slots, so the flag is up while the values come
  // from the region and not from the operator.
  m_bSetValuesFlag = true;
  m_drawSensitivity = m_pCurMotionRegionInfo->m_drawSensitivity;
  if (m_pSensitivitySpinBox != nullptr)
    m_pSensitivitySpinBox->setValue(static_cast<int>(m_pCurMotionRegionInfo->m_sensitivity));
  SetAlarmStateToggle(m_pCurMotionRegionInfo->m_alarmState);
  // Blocks are counted by the region's own paint value, so m_drawSensitivity must already be
  // switched. Count and percent mode both go in before the threshold widgets are adjusted from
  // them.
  m_pCurMotionRegionInfo->SetNumBlocks(Grid().CountUsedBlocks(m_drawSensitivity));
  m_pCurMotionRegionInfo->SetThresholdPercentMode(m_bThresholdPercentMode);
  AdjustThresholdWidgets();
  m_bSetValuesFlag = false;
}

void CSrvMotionDevice::SetAlarmStateToggle(bool alarmState) {
  if (m_pAlarmStateCheckBox != nullptr) m_pAlarmStateCheckBox->setChecked(alarmState);
}

// Takes an index from 0, while RegionColour is asked with a number from 1: index 0 gets colour 1,
// index 2 gets colour 3.
void CSrvMotionDevice::RegionClicked(int index) {
  SetCurRegion(static_cast<unsigned>(index));
  QPushButton* buttons[] = {m_pRegionButton1, m_pRegionButton2, m_pRegionButton3};
  for (int i = 0; i < 3; ++i) {
    QPushButton* button = buttons[i];
    if (button == nullptr) continue;
    // The other two buttons are released here, so that one region at most shows as chosen.
    if (i != index && button->isCheckable() && button->isChecked()) button->setChecked(false);
    QPalette palette = button->palette();
    palette.setColor(QPalette::All, QPalette::Button,
                     CMotionGrid::RegionColour(static_cast<unsigned>(i + 1)));
    button->setPalette(palette);
  }
  // The frame and its children take the chosen region's colour, which shows the operator whose
  // settings are on display.
  if (m_pRegionFrame != nullptr) {
    const QColor colour = CMotionGrid::RegionColour(static_cast<unsigned>(index + 1));
    LMXStyle::setChildColor(m_pRegionFrame, QPalette::Window, colour);
    LMXStyle::setColor(m_pRegionFrame, QPalette::Window, colour);
  }
}

void CSrvMotionDevice::Region1Clicked() { RegionClicked(0); }
void CSrvMotionDevice::Region2Clicked() { RegionClicked(1); }
void CSrvMotionDevice::Region3Clicked() { RegionClicked(2); }

// Orders the corners so that (x1, y1) is upper left, then trims them to the tile's inner area. A
// drag from (120, 80) to (40, -6) becomes (40, -6) to (120, 80), and with a border of 1 the upper
// corner ends at (40, 1). Without a tile the border counts as 0 and the lower right corner is not
// limited.
void CSrvMotionDevice::FixVideoWidgetCoords(int& x1, int& y1, int& x2, int& y2) {
  IVideoTile* tile = Tile();
  // A tile is the media widget the editor keeps, a frame.
  auto* frame = tile != nullptr ? qobject_cast<QFrame*>(m_pVideoWidget) : nullptr;
  int border = 0;
  int maxX = 0;
  int maxY = 0;
  if (frame != nullptr) {
    border = frame->lineWidth();
    maxX = frame->width() - 2 * border;
    maxY = frame->height() - 2 * border;
  }
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, border);
  y1 = std::max(y1, border);
  if (tile != nullptr) {
    x2 = std::min(x2, maxX);
    y2 = std::min(y2, maxY);
  }
}

// Paints nothing when the editor's tile is no longer the current one. The corners may come in any
// order, as FixVideoWidgetCoords sorts them.
void CSrvMotionDevice::SetSensitivityByPixelRect(int x1, int y1, int x2, int y2) {
  if (Tile() == nullptr) return;
  const unsigned value = m_drawMode == CSRVMOTIONDEVICE_DRAW_MODE_ERASE ? 0 : m_drawSensitivity;
  FixVideoWidgetCoords(x1, y1, x2, y2);
  Grid().SetSensitivityByPixelRect(value, x1, y1, x2, y2, m_videoPreviewFrame, VIDEO_FRAME_OFFSET_X,
                                   VIDEO_FRAME_OFFSET_Y);
}

// The coordinates are unsigned, so a caller has to drop negative points first, as drawBoxBySize
// does. Unlike the rectangle, a single point needs no tile.
void CSrvMotionDevice::SetSensitivityByPixel(unsigned x, unsigned y) {
  const unsigned value = m_drawMode == CSRVMOTIONDEVICE_DRAW_MODE_ERASE ? 0 : m_drawSensitivity;
  Grid().SetSensitivityByPixel(value, static_cast<int>(x), static_cast<int>(y), m_videoPreviewFrame,
                               VIDEO_FRAME_OFFSET_X, VIDEO_FRAME_OFFSET_Y);
}

// Paints a square of points around (x, y), spaced m_cursorSize apart, with 2n + 1 points a side.
// With n = 2 and a size of 5, r is 10, so a centre of (110, 75) gives x from 100 to 120 and y from
// 65 to 85, 25 points in all. n = 0 is the centre point alone, and a negative n would paint
// nothing because the loops start past their end.
void CSrvMotionDevice::drawBoxBySize(int x, int y, int n) {
  if (n == 0) {
    if (x >= 0 && y >= 0) SetSensitivityByPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
    return;
  }
  const int r = n * m_cursorSize;
  for (int py = y - r; py <= y + r; py += m_cursorSize) {
    for (int px = x - r; px <= x + r; px += m_cursorSize) {
      // Points left of or above the image lie on no block.
      if (px >= 0 && py >= 0) SetSensitivityByPixel(static_cast<unsigned>(px), static_cast<unsigned>(py));
    }
  }
}

void CSrvMotionDevice::UpdateBlockCount() {
  if (m_pCurMotionRegionInfo != nullptr)
    m_pCurMotionRegionInfo->SetNumBlocks(Grid().CountUsedBlocks(m_drawSensitivity));
}

void CSrvMotionDevice::MotionClearMotionSlot() {
  // The grid is saved before it is cleared, otherwise undo would bring back the empty one.
  SaveUndo(true);
  Grid().ClearGrid();
  SetupMotionDeviceOverlay(true);
  UpdateBlockCount();
  AdjustThresholdWidgets();
  SomethingChanged();
}

// Fits the threshold box and the block count label to the selected region. Call it after
// SetNumBlocks or a change of percent mode, since it reads the limits anew from the region.
void CSrvMotionDevice::AdjustThresholdWidgets() {
  if (m_pCurMotionRegionInfo == nullptr) return;
  int min = 0;
  int max = 0;
  m_pCurMotionRegionInfo->GetThresholdMinMax(min, max);
  const unsigned threshold = m_pCurMotionRegionInfo->GetThreshold();
  if (m_pThresholdSpinBox == nullptr) return;
  // The range first: a value it clamps is the operator's change (the region's threshold follows).
  if (max != 0) {
    m_pThresholdSpinBox->setRange(min, max);
    m_pThresholdSpinBox->setEnabled(true);
  } else {
    // With a maximum of 0 there is nothing to set: the box shows 0 and is disabled until a later
    // call finds a maximum above 0.
    m_pThresholdSpinBox->setRange(0, 1);
    m_pThresholdSpinBox->setValue(0);
    m_pThresholdSpinBox->setEnabled(false);
  }
  if (m_pThresholdBlockCntTxt != nullptr) {
    // The label's text is fetched once and kept; max then fills its placeholder.
    if (m_strBlockCountTxtTr.isEmpty())
      m_strBlockCountTxtTr = SlotGetResource(QStringLiteral("Labels"), QStringLiteral("MOTION_BLOCK_COUNT"),
                                             QStringLiteral("text"));
    m_pThresholdBlockCntTxt->setText(m_strBlockCountTxtTr.arg(max));
  }
  // SetCurRegion calls this with the flag already up, so the earlier state is put back instead of
  // plain false.
  const bool previous = m_bSetValuesFlag;
  m_bSetValuesFlag = true;
  // The threshold is read again here because the setRange above may have clamped the value and,
  // through the slot, altered the region.
  m_pThresholdSpinBox->setValue(static_cast<int>(m_pCurMotionRegionInfo->GetThreshold()));
  m_bSetValuesFlag = previous;
  Q_UNUSED(threshold);
}

void CSrvMotionDevice::SensitivitySpinBoxValueChanged(int value) {
  // m_pCurMotionRegionInfo and m_curRegionIndex are set together in SetCurRegion, so a pointer
  // that is not null means the index names the same region.
  if (m_pCurMotionRegionInfo == nullptr) return;
  m_pCurMotionRegionInfo->m_sensitivity = static_cast<unsigned>(value);
  CheckRegionChange(m_curRegionIndex);
  SomethingChanged();
}

void CSrvMotionDevice::ThresholdSpinBoxValueChanged(int value) {
  if (m_pCurMotionRegionInfo == nullptr) return;
  m_pCurMotionRegionInfo->SetThreshold(static_cast<unsigned>(value));
  CheckRegionChange(m_curRegionIndex);
  SomethingChanged();
}

void CSrvMotionDevice::AlarmStateToggleSlot(bool alarmOn) {
  if (m_pCurMotionRegionInfo == nullptr) return;
  m_pCurMotionRegionInfo->m_alarmState = alarmOn;
  CheckRegionChange(m_curRegionIndex);
}

void CSrvMotionDevice::ThresholdHighlightedSlot(int /*index*/) {
  if (m_pCurMotionRegionInfo == nullptr) return;
  // The editor's flag is cleared as well as the region's, because SetCurRegion copies it into the
  // next region selected.
  m_bThresholdPercentMode = false;
  m_pCurMotionRegionInfo->SetThresholdPercentMode(false);
  AdjustThresholdWidgets();
}

// Returning false lets the frame go on to handle the event itself; true consumes it.
bool CSrvMotionDevice::PreviewFrameEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::Paint: {
      // The preview is composed at each tick; the frame shows it here and draws its border after.
      if (!m_previewPixmap.isNull()) {
        QPainter painter(m_videoPreviewFrame);
        painter.drawPixmap(VIDEO_FRAME_OFFSET_X, VIDEO_FRAME_OFFSET_Y, m_previewPixmap);
      }
      return false;
    }
    case QEvent::MouseButtonPress: {
      if (!m_bHasAccess) return false;
      const auto* mouse = static_cast<QMouseEvent*>(event);
      m_videoPreviewFrame->setFocus();
      // Saved at the press, so a whole drag is one undo step.
      SaveUndo(true);
      // The image lies 5 pixels in from the frame's corner, so a press at (25, 45) is stored as
      // image point (20, 40).
      m_mouseDownX = mouse->position().toPoint().x() - VIDEO_FRAME_OFFSET_X;
      m_mouseDownY = mouse->position().toPoint().y() - VIDEO_FRAME_OFFSET_Y;
      m_mouseMoveX = m_mouseDownX;
      m_mouseMoveY = m_mouseDownY;
      // This refresh comes before m_bMouseDown is set, so an expired still can be replaced now.
      // During the drag the still is kept.
      refreshVideoPreview();
      m_bMouseDown = true;
      m_bPressedInFrame = true;
      return false;
    }
    case QEvent::MouseMove: {
      // Moving only stretches the outline in the preview; no block changes until the release.
      if (!m_bMouseDown || !m_bHasAccess) return false;
      const auto* mouse = static_cast<QMouseEvent*>(event);
      m_mouseMoveX = mouse->position().toPoint().x() - VIDEO_FRAME_OFFSET_X;
      m_mouseMoveY = mouse->position().toPoint().y() - VIDEO_FRAME_OFFSET_Y;
      refreshVideoPreview();
      return false;
    }
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // Cleared before the access check, so a drag ends even if access was withdrawn meanwhile.
      m_bMouseDown = false;
      // A release whose press landed elsewhere would paint from a stale press point.
      const bool pressed = m_bPressedInFrame;
      m_bPressedInFrame = false;
      if (pressed && m_pCurMotionRegionInfo != nullptr && m_bHasAccess) {
        // The right button erases, any other button paints.
        m_drawMode = mouse->button() == Qt::RightButton ? CSRVMOTIONDEVICE_DRAW_MODE_ERASE
                                                        : CSRVMOTIONDEVICE_DRAW_MODE_DRAW;
        SetSensitivityByPixelRect(m_mouseDownX, m_mouseDownY,
                                  mouse->position().toPoint().x() - VIDEO_FRAME_OFFSET_X,
                                  mouse->position().toPoint().y() - VIDEO_FRAME_OFFSET_Y);
        SomethingChanged();
        // The painted blocks change the count, and the count has to be in the region before the
        // threshold widgets are fitted to it.
        UpdateBlockCount();
        AdjustThresholdWidgets();
      }
      refreshVideoPreview();
      return false;
    }
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Enter) {
        // Enter switches cursor mode even without access: a green border means the keys move the
        // cursor, yellow that they do not.
        m_inCursorMode = !m_inCursorMode;
        QPalette palette = m_videoPreviewFrame->palette();
        palette.setColor(QPalette::All, QPalette::WindowText,
                         m_inCursorMode ? QColor(0, 255, 0) : QColor(255, 255, 0));
        m_videoPreviewFrame->setPalette(palette);
        refreshVideoPreview();
        return true;
      }
      // Outside cursor mode the keys pass on to the frame. Inside it they are consumed, even when
      // they do nothing.
      if (!m_inCursorMode) return false;
      if (!m_bHasAccess) return true;
      bool moved = false;
      switch (key->key()) {
        case Qt::Key_Left:
          // In steps of 5 from its start at (110, 75), the cursor stays within 5 to 225 across and
          // 5 to 150 down.
          if (m_cursorPosX > m_cursorSize) {
            m_cursorPosX -= m_cursorSize;
            moved = true;
          }
          break;
        case Qt::Key_Up:
          if (m_cursorPosY > m_cursorSize) {
            m_cursorPosY -= m_cursorSize;
            moved = true;
          }
          break;
        case Qt::Key_Right:
          if (m_cursorPosX < VIDEO_FRAME_WIDTH) {
            m_cursorPosX += m_cursorSize;
            moved = true;
          }
          break;
        case Qt::Key_Down:
          if (m_cursorPosY < VIDEO_FRAME_HEIGHT) {
            m_cursorPosY += m_cursorSize;
            moved = true;
          }
          break;
        case Qt::Key_Plus:
          SaveUndo(true);
          // The width is below 0 after erasing with Minus, and painting starts again from a single
          // point. Pressing Plus repeatedly then paints with n = 0, 1, 2 and so on, each press an
          // undo step of its own.
          if (m_cursorStampWidth < 0) m_cursorStampWidth = 0;
          m_drawMode = CSRVMOTIONDEVICE_DRAW_MODE_DRAW;
          drawBoxBySize(m_cursorPosX, m_cursorPosY, m_cursorStampWidth);
          ++m_cursorStampWidth;
          SomethingChanged();
          refreshVideoPreview();
          break;
        case Qt::Key_Minus:
          SaveUndo(true);
          // Erases the box of the present width, then paints one a step smaller: at width 3 the
          // box with r = 15 is erased, the one with r = 10 is painted, and the width ends at 2.
          if (m_cursorStampWidth > 0) {
            m_drawMode = CSRVMOTIONDEVICE_DRAW_MODE_ERASE;
            drawBoxBySize(m_cursorPosX, m_cursorPosY, m_cursorStampWidth);
            --m_cursorStampWidth;
            m_drawMode = CSRVMOTIONDEVICE_DRAW_MODE_DRAW;
            drawBoxBySize(m_cursorPosX, m_cursorPosY, m_cursorStampWidth);
          } else {
            m_drawMode = CSRVMOTIONDEVICE_DRAW_MODE_ERASE;
            // From 0 down the width counts an eraser that grows: 0 erases one point and leaves -1,
            // the next press erases with n = 1 and leaves -2.
            drawBoxBySize(m_cursorPosX, m_cursorPosY, -m_cursorStampWidth);
            --m_cursorStampWidth;
          }
          SomethingChanged();
          refreshVideoPreview();
          break;
        default:
          break;
      }
      if (moved) {
        // A stamp belongs to one cursor position, so after a move the next Plus or Minus starts at
        // a single point.
        m_cursorStampWidth = 0;
        refreshVideoPreview();
      }
      return true;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
      QPalette palette = m_videoPreviewFrame->palette();
      QColor colour(255, 255, 0);
      if (event->type() == QEvent::FocusOut) {
        // Without focus the border takes the surrounding window's colour and so blends into it.
        QWidget* parent = m_pMotionTab != nullptr ? m_pMotionTab->parentWidget() : nullptr;
        if (parent == nullptr) parent = m_pMotionTab;
        if (parent != nullptr) colour = parent->palette().color(QPalette::Window);
      }
      palette.setColor(QPalette::All, QPalette::WindowText, colour);
      m_videoPreviewFrame->setPalette(palette);
      // Gaining or losing focus ends cursor mode, so Enter is needed again before the keys paint.
      m_inCursorMode = false;
      refreshVideoPreview();
      return false;
    }
    case QEvent::Show:
      // After a cancel the editor is bound to the camera afresh; otherwise showing the frame just
      // starts the preview.
      if (m_bMotionCanceled) {
        Connect(m_pOnlineDeviceObjInit);
        m_bMotionCanceled = false;
      } else {
        StartMotionPreview();
      }
      return false;
    default:
      return false;
  }
}
