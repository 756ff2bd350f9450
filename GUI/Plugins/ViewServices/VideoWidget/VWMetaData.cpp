// VWMetaData.cpp: the tile's state record and the colour and width of its frame.
#include "VWMetaData.h"

#include "VideoWidget.h"

#include <QColor>
#include <QFrame>
#include <QPalette>
#include <QStyle>
#include <QWidget>
#include <QtDebug>

namespace {

// A selected tile's timer runs for this second, then the timeout slot passes the news to the tile.
constexpr int kGreenBorderMs = 1000;
constexpr int kSelectedLineWidth = 4;
constexpr int kLineWidth = 2;
constexpr unsigned int kGreen = 0x00FF00;
// Marks the widget that draws a tile's frame, for the frame's own style-sheet rule.
constexpr const char* kFrameProperty = "ztTileFrame";

// The fixed colour of a mode; the two selection modes take the record's own colours instead.
unsigned int ModeColour(FRAME_COLOR_MODE mode, unsigned int border, unsigned int active) {
  switch (mode) {
    case FRAME_COLOR_MODE_NOT_SELECTED:
      return border;
    case FRAME_COLOR_MODE_SELECTED:
      return active;
    case FRAME_COLOR_MODE_RECORDING:
      return 0xFF0000;
    case FRAME_COLOR_MODE_PLAYBACK:
      return 0xFFFF00;
    case FRAME_COLOR_MODE_PTZ:
      return 0x0000FF;
    case FRAME_COLOR_MODE_DIGITAL_ZOOM:
      return 0xAA00FF;
    case FRAME_COLOR_MODE_ZOI:
      return 0x00FFFF;
  }
  // A value outside the enumerators gets the border colour, as if the tile were not selected.
  return border;
}

}  // namespace

CVW_MetaData::CVW_MetaData() {
  setObjectName(QStringLiteral("VW_MetaData"));
  connect(&m_GreenBorderTimer, &QTimer::timeout, this, &CVW_MetaData::GreenBorderTimeOut);
}

CVW_MetaData::~CVW_MetaData() { m_GreenBorderTimer.stop(); }

CVW_MetaData& CVW_MetaData::operator=(const CVW_MetaData& other) {
  // Nothing is repainted here: a record with a tile shows the copied colours and mode only at its
  // next SetFrameColorMode or SetFrameStyleSize. A backup copy can therefore be filled and
  // restored without touching the screen.
  if (this == &other) return *this;
  m_frameColorMode = other.m_frameColorMode;
  m_bSelected = other.m_bSelected;
  m_nBorderFrameColor = other.m_nBorderFrameColor;
  m_nActiveBorderColor = other.m_nActiveBorderColor;
  m_bConnected = other.m_bConnected;
  m_bShowMotion = other.m_bShowMotion;
  m_bShowAnalytics = other.m_bShowAnalytics;
  m_bShowAnalyticsTracking = other.m_bShowAnalyticsTracking;
  m_bIFrameOnly = other.m_bIFrameOnly;
  m_bCameraViewerState = other.m_bCameraViewerState;
  m_bPauseLive = other.m_bPauseLive;
  m_bAudioEnabled = other.m_bAudioEnabled;
  m_curPlaySpeed = other.m_curPlaySpeed;
  m_customPlaySpeed = other.m_customPlaySpeed;
  m_lastPlaySpeed = other.m_lastPlaySpeed;
  m_lastPlaySpeedAfterIFrameOnlyChg = other.m_lastPlaySpeedAfterIFrameOnlyChg;
  m_lastFrameTimeAfterIFrameOnlyChg = other.m_lastFrameTimeAfterIFrameOnlyChg;
  m_bPlaybackMode = other.m_bPlaybackMode;
  m_bOverlayMode = other.m_bOverlayMode;
  m_bShowMetaDataMode = other.m_bShowMetaDataMode;
  m_bScaleImage = other.m_bScaleImage;
  m_overlayState = other.m_overlayState;
  m_videoState = other.m_videoState;
  m_nextState = other.m_nextState;
  m_bInDestructor = other.m_bInDestructor;
  m_nLivePlaybackOffset = other.m_nLivePlaybackOffset;
  m_bShowZoiIndicators = other.m_bShowZoiIndicators;
  return *this;
}

// Null without a tile. The parent is asked for at each call, so a tile moved to another parent
// paints the new one from then on.
QWidget* CVW_MetaData::FrameWidget() const {
  if (m_pVideoWidget == nullptr) return nullptr;
  QWidget* parent = m_pVideoWidget->parentWidget();
  return parent != nullptr ? parent : static_cast<QWidget*>(m_pVideoWidget);
}

void CVW_MetaData::PaintForeground(unsigned int rgb) const {
  QWidget* widget = FrameWidget();
  if (widget == nullptr) return;
  // The top byte is no alpha: a frame is always opaque.
  const QColor colour(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                      static_cast<int>(rgb & 0xFF));
  // All three colour groups are set, or the frame would change colour when its window loses focus
  // or is disabled. WindowText is the role a plain QFrame draws its lines with. For 0xAA00FF the
  // channels are 170, 0 and 255.
  QPalette palette = widget->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    palette.setBrush(group, QPalette::WindowText, QBrush(colour));
  widget->setPalette(palette);
  // Under a style sheet (the console sets one for the whole application) a rule's colour wins over
  // any palette: the frame gets a rule of its own, which outranks the inherited ones. It names the
  // frame alone so that the tile and its overlays inside keep theirs.
  if (widget->style() != nullptr && widget->style()->inherits("QStyleSheetStyle")) {
    // The property must be there before the sheet is set, because the rule's selector matches on
    // it when the style is applied.
    widget->setProperty(kFrameProperty, true);
    widget->setStyleSheet(QStringLiteral("*[%1=\"true\"] { color: %2; }")
                              .arg(QLatin1String(kFrameProperty), colour.name(QColor::HexRgb)));
  }
}

void CVW_MetaData::SetFrameColorMode(FRAME_COLOR_MODE mode, bool forcing) {
  // The tests run from strongest to weakest, so a tile that records while zoomed is painted red,
  // not violet. Without a tile, only the playback flag kept in this record can be asked.
  if (!forcing && m_pVideoWidget != nullptr) {
    CVideoWidget* tile = m_pVideoWidget;
    if (tile->GetRecordingFlag() || tile->GetExportingFlag())
      mode = FRAME_COLOR_MODE_RECORDING;
    else if (tile->GetDigitalZoomMode())
      mode = FRAME_COLOR_MODE_DIGITAL_ZOOM;
    else if (tile->GetZOIMode())
      mode = FRAME_COLOR_MODE_ZOI;
    else if (m_bPlaybackMode || tile->GetVideoMode() == MODE_PLAYBACK_SYNC)
      mode = FRAME_COLOR_MODE_PLAYBACK;
  } else if (!forcing && m_bPlaybackMode) {
    mode = FRAME_COLOR_MODE_PLAYBACK;
  }
  if (m_pVideoWidget != nullptr) {
    // The colour comes from the mode left after the tests above. The two selection setters then
    // store the same colour they were given and paint it again; the active one may also log it.
    PaintForeground(ModeColour(mode, m_nBorderFrameColor, m_nActiveBorderColor));
    if (mode == FRAME_COLOR_MODE_NOT_SELECTED)
      SetBorderFrameColorMode(m_nBorderFrameColor);
    else if (mode == FRAME_COLOR_MODE_SELECTED)
      SetActiveFrameColor(m_nActiveBorderColor);
  }
  // The substituted mode is stored, not the one asked for: SELECTED during playback leaves
  // PLAYBACK here.
  m_frameColorMode = mode;
}

void CVW_MetaData::SetActiveFrameColor(unsigned int rgb) {
  // The colour is stored and painted at once, whatever mode is in force, and m_frameColorMode
  // stays as it was.
  m_nActiveBorderColor = rgb;
  if (m_pVideoWidget == nullptr) return;
  PaintForeground(rgb);
  if (m_pVideoWidget->DebugBorder() && rgb == kGreen) {
    const QString text = QString::asprintf("SetActiveFrameColor( GREEN ) Monitor %d, Screen %d",
                                           m_pVideoWidget->GetMonitor(), m_pVideoWidget->GetScreenNum())
                             .left(127);
    qDebug().noquote() << text;
  }
}

void CVW_MetaData::SetBorderFrameColorMode(unsigned int rgb) {
  m_nBorderFrameColor = rgb;
  if (m_pVideoWidget != nullptr) PaintForeground(rgb);
}

void CVW_MetaData::SetFrameStyleSize(bool selected) {
  // The timer is handled before the tile is checked, so it runs in a record without a tile too;
  // its timeout then does nothing. Selecting a selected tile again starts the second afresh.
  if (selected) {
    m_GreenBorderTimer.setSingleShot(true);
    m_GreenBorderTimer.start(kGreenBorderMs);
  } else {
    m_GreenBorderTimer.stop();
  }
  // Leaving here keeps m_bSelected unchanged, so a tile being destroyed is neither repainted nor
  // marked.
  if (m_pVideoWidget == nullptr || m_pVideoWidget->GetDestructorFlag()) return;
  // Not forced, so a stronger state keeps its colour: a selected tile that records has a red
  // frame, 4 pixels wide.
  SetFrameColorMode(selected ? FRAME_COLOR_MODE_SELECTED : FRAME_COLOR_MODE_NOT_SELECTED, false);
  const int width = selected ? kSelectedLineWidth : kLineWidth;
  // A parent that is no QFrame gets the colour alone; the tile is told the width in either case.
  if (auto* frame = qobject_cast<QFrame*>(FrameWidget())) {
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(width);
  }
  m_bSelected = selected;
  m_pVideoWidget->SetBorderLineWidth(width);
}

void CVW_MetaData::SetRecordingFrameMode() {
  // When recording and exporting have both ended, the selection is applied again, which brings
  // back its width and colour and, for a selected tile, restarts the one-second timer.
  if (m_pVideoWidget != nullptr && (m_pVideoWidget->GetRecordingFlag() || m_pVideoWidget->GetExportingFlag()))
    SetFrameColorMode(FRAME_COLOR_MODE_RECORDING, false);
  else
    SetFrameStyleSize(m_bSelected);
}

void CVW_MetaData::GreenBorderTimeOut() {
  if (m_pVideoWidget != nullptr) m_pVideoWidget->GreenBorderTimeOut();
}
