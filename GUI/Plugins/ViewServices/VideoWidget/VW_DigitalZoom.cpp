// VW_DigitalZoom.cpp: the tile's digital zoom, its picture in picture and the zoom box.
#include "VW_DigitalZoom.h"

#include "VideoWidget.h"

#include "System/AVPlayer.h"
#include "System/GuiEvents.h"
#include "System/GuiInputEvents.h"
#include "System/RkException.h"
#include "System/StreamParameters.h"
#include "System/VideoPlaybackControl.h"
#include "System/VideoQuality.h"
#include "System/ZtAutoRef.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRegion>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <string>

namespace {

/// A joystick pan step in pixels for a zoom rectangle `size` pixels long: a deflection beyond the
/// dead band grows the step with it, a small one moves at the band's fixed pace.
int JoystickStep(int size, int d) {
  // 7 times 0.0011428572 is 0.008, so the two paces meet at the edge of the band. For a size of
  // 700, d = 10 gives 8 pixels and d = 5 gives 5 (5.6 cut). The callers leave out d = 0, which
  // would otherwise count as negative.
  if (d > 7 || d < -7) return static_cast<int>(size * d * 0.0011428572);
  return static_cast<int>(size * 0.008 * (d > 0 ? 1 : -1));
}

/// The picture's size on one axis: the surface runs from 0 to its right (bottom) edge.
int SurfaceWidth(const QRect& surface) { return surface.right() - surface.left(); }
// QRect::height() would give one more, since Qt counts both edge pixels; the surface is kept in
// corner form, where the bottom is the height itself.
int SurfaceHeight(const QRect& surface) { return surface.bottom() - surface.top(); }

}  // namespace

// The reset at the end gives the zoom a defined start. Without a tile the surface is 0 by 0, and
// DigitalZoomMove measures it again at the first zoom in.
CVW_DigitalZoom::CVW_DigitalZoom() {
  m_pJoystickTimer = new QTimer(this);
  m_pJoystickTimer->setObjectName(QStringLiteral("m_pJoystickTimer"));
  connect(m_pJoystickTimer, SIGNAL(timeout()), this, SLOT(UpdateJoystick()));
  // No right of the session store guards the zoom: whoever sees the picture may enlarge it.
  m_bHasAccess = true;
  ResetZoomFactor();
}

CVW_DigitalZoom::~CVW_DigitalZoom() {
  // The view is given back first; the timer is then stopped and deleted so that no tick can reach
  // a half-destroyed object.
  CleanUp();
  m_pJoystickTimer->stop();
  delete m_pJoystickTimer;
  m_pJoystickTimer = nullptr;
}

// ---- The bar and the tile's events ----

void CVW_DigitalZoom::CleanUp() {
  // May be called any number of times: the member is cleared before Release, so neither a second
  // call nor an exception can lead to a second release of the same view.
  if (m_pAvPIP == nullptr) return;
  IAVZOI* view = m_pAvPIP;
  m_pAvPIP = nullptr;
  try {
    view->Release(-1);
  } catch (const CRkException&) {
    // The player keeps its view; this object holds no reference any more either way.
  }
}

void CVW_DigitalZoom::StopStreaming() { CleanUp(); }

void CVW_DigitalZoom::SetupConnections(CVideoPlaybackControl* control) {
  if (control == nullptr) return;
  // A bar set up twice must not toggle the mode twice per click.
  connect(control, SIGNAL(digitalZoomMode()), this, SLOT(DigitalZoomMode()), Qt::UniqueConnection);
  // Qt::UniqueConnection makes a repeated connect of the same pair fail without effect, so one
  // click stays one step.
  connect(control, SIGNAL(digitalZoomReset()), this, SLOT(DigitalZoomReset()), Qt::UniqueConnection);
  connect(control, SIGNAL(digitalZoomIn()), this, SLOT(DigitalZoomIn()), Qt::UniqueConnection);
  connect(control, SIGNAL(digitalZoomOut()), this, SLOT(DigitalZoomOut()), Qt::UniqueConnection);
  connect(control, SIGNAL(digitalZoomPanLeft()), this, SLOT(DigitalZoomPanLeft()), Qt::UniqueConnection);
  connect(control, SIGNAL(digitalZoomPanRight()), this, SLOT(DigitalZoomPanRight()), Qt::UniqueConnection);
  connect(control, SIGNAL(digitalZoomPanUp()), this, SLOT(DigitalZoomPanUp()), Qt::UniqueConnection);
  connect(control, SIGNAL(digitalZoomPanDown()), this, SLOT(DigitalZoomPanDown()), Qt::UniqueConnection);
}

void CVW_DigitalZoom::SetDigitalZoomVisibility(bool visible, CVideoPlaybackControl* control) {
  if (control == nullptr) return;
  // Hiding the buttons also ends the zoom, or the picture would stay enlarged with no buttons to
  // undo it. Showing them does not switch the mode on.
  if (!visible) {
    control->SetDigitalZoomButtonsVisible(false);
    DigitalZoomReset();
  } else if (m_bHasAccess) {
    control->SetDigitalZoomButtonsVisible(true);
  }
}

// The variant with a device leaves the buttons and the zoom as they are.
void CVW_DigitalZoom::SetDigitalZoomVisibility(bool /*visible*/, CVideoPlaybackControl* /*control*/,
                                               COnlineDeviceObj* /*device*/) {}

bool CVW_DigitalZoom::HandleEvent(QEvent* e, COnlineDeviceObj* device) {
  if (e == nullptr) return false;
  // The cast to int lets the console's own event numbers stand beside Qt's enumerators. The number
  // alone decides which class the event is cast to below.
  switch (static_cast<int>(e->type())) {
    case ZtGuiEvent::kJogShuttle: {
      // Only the joystick's twist zooms; the jog and the shuttle belong to playback.
      auto* oneAxis = static_cast<CKBOneAxisEvent*>(e);
      if (oneAxis->axis != CKBOneAxisEvent::Twist) return false;
      // The deflection is only stored; UpdateJoystick applies it on the timer's ticks, so a stick
      // held still keeps moving the window. With the mode off, the first tick stops the timer and
      // nothing moves.
      m_nLastJoystickZ = oneAxis->value;
      startJoystickTimer();
      return true;
    }
    case ZtGuiEvent::kJoystick: {
      auto* twoAxis = static_cast<CKBTwoAxisEvent*>(e);
      m_nLastJoystickX = twoAxis->x_value;
      m_nLastJoystickY = twoAxis->y_value;
      startJoystickTimer();
      return true;
    }
    case QEvent::MouseMove:
      return HandleMouseMoveEvent(static_cast<QMouseEvent*>(e), device);
    case QEvent::KeyPress:
      return HandleKeyPressEvent(static_cast<QKeyEvent*>(e), device);
    case QEvent::Wheel:
      return HandleWheelEvent(static_cast<QWheelEvent*>(e), device);
    default:
      return false;
  }
}

bool CVW_DigitalZoom::HandleKeyPressEvent(QKeyEvent* e, COnlineDeviceObj* device) {
  // Unless the zoom is on and a device is present, the key is left unhandled, so the caller can
  // offer it elsewhere.
  if (e == nullptr || device == nullptr || !m_bDigitalZoomMode) return false;
  switch (e->key()) {
    case Qt::Key_Left:
      DigitalZoomPanLeft();
      return true;
    case Qt::Key_Up:
      DigitalZoomPanUp();
      return true;
    case Qt::Key_Right:
      DigitalZoomPanRight();
      return true;
    case Qt::Key_Down:
      DigitalZoomPanDown();
      return true;
    case Qt::Key_PageUp:
      DigitalZoomIn();
      return true;
    case Qt::Key_PageDown:
      DigitalZoomOut();
      return true;
    default:
      return false;
  }
}

bool CVW_DigitalZoom::HandleMouseMoveEvent(QMouseEvent* e, COnlineDeviceObj* device) {
  if (e == nullptr || device == nullptr || !m_bDigitalZoomMode || e->buttons() == Qt::NoButton) return false;
  const QPoint at = e->position().toPoint();
  // The pair -1, -1 means that no drag start is stored. A start at (100, 50) followed by a move to
  // (90, 50) calls Pan(10, 0): only the sign counts there, so the length of the drag does not
  // change the step.
  if (m_nDigitalZoomPanX == -1 && m_nDigitalZoomPanY == -1) {
    m_nDigitalZoomPanX = at.x();
    m_nDigitalZoomPanY = at.y();
  } else {
    // Every second move pans, by the direction of the drag since the first.
    Pan(m_nDigitalZoomPanX - at.x(), m_nDigitalZoomPanY - at.y());
    m_nDigitalZoomPanX = -1;
    m_nDigitalZoomPanY = -1;
  }
  return true;
}

bool CVW_DigitalZoom::HandleWheelEvent(QWheelEvent* e, COnlineDeviceObj* device) {
  if (e == nullptr || device == nullptr || !m_bDigitalZoomMode) return false;
  // One notch of a usual wheel reports 120, the same step as the zoom buttons.
  DigitalZoomMove(0, 0, e->angleDelta().y());
  e->accept();
  // With the stick at rest, the first tick sends the unchanged window once more and stops the
  // timer. With a stored deflection it goes on applying that.
  startJoystickTimer();
  return true;
}

bool CVW_DigitalZoom::eventFilter(QObject* watched, QEvent* e) { return QObject::eventFilter(watched, e); }

// ---- The picture in picture and the zoom box ----

void CVW_DigitalZoom::resizeEventHandler() {
  // The zoom box is made by the first sendUpdate; before that there is nothing to place.
  if (m_pZoomBox.isNull() || m_pVideoWidget == nullptr) return;
  if (!m_pPIPFrame.isNull() && m_pPIPFrame->isVisible()) {
    // With a line width of 4 the inset is 15: in a tile 800 wide, a frame 200 wide starts at x =
    // 585.
    const int inset = 11 + m_pVideoWidget->lineWidth();
    m_pPIPFrame->move(m_pVideoWidget->width() - inset - m_pPIPFrame->width(),
                      m_pVideoWidget->height() - inset - m_pPIPFrame->height());
  }
  // The box is placed from fractions of the surface, so it fits the new tile size although the
  // zoom rectangle itself is not rescaled here.
  SetZoomBoxLocation();
}

void CVW_DigitalZoom::CreatePIPFrame() {
  if (m_pVideoWidget != nullptr && !m_pVideoWidget->m_pAVStream.IsEmpty()) {
    const int width = m_pVideoWidget->width();
    const int height = m_pVideoWidget->height();
    const QWidget* parent = m_pVideoWidget->parentWidget();
    const QPoint offset = parent != nullptr ? parent->pos() : QPoint(0, 0);
    // A third of the tile on each axis, in the parent's coordinates. In a tile of 900 by 600 with
    // no offset, the rectangle starts at (604, 404) and is 300 by 200.
    QRect pip(width - width / 3 + 4 + offset.x(), height - height / 3 + 4 + offset.y(), width / 3,
              height / 3);
    double left = 0.0;
    double top = 0.0;
    double right = 1.0;
    double bottom = 1.0;
    try {
      m_pVideoWidget->m_pAVStream->CreatePIP(pip, &left, &top, &right, &bottom);
    } catch (const CRkException&) {
      // The player draws no picture in picture; the zoom itself still works.
    }
  }
  // Runs without a stream too, and makes the zoom box if there is none.
  sendUpdate();
}

void CVW_DigitalZoom::SetPIPVisibility(bool visible) {
  if (m_pZoomBox.isNull()) return;
  // The box marks a part of the picture, so at the smallest factor, where the whole is seen, it
  // stays hidden whatever is asked. A later sendUpdate shows the box without these tests.
  m_pZoomBox->setVisible(m_bDigitalZoomMode && visible && m_ZoomFactor > kMinZoomFactor);
}

void CVW_DigitalZoom::SetZoomBoxLocation() {
  if (m_pZoomBox.isNull() || m_pVideoWidget == nullptr) return;
  double left = 0.0;
  double top = 0.0;
  double right = 1.0;
  double bottom = 1.0;
  // A surface without a size has no fractions; the box then keeps its place and size.
  if (!Fractions(&left, &top, &right, &bottom)) return;
  const int tileWidth = m_pVideoWidget->width();
  const int tileHeight = m_pVideoWidget->height();
  if (tileWidth <= 0 || tileHeight <= 0) return;

  // The PIP picture is the bottom-right third, letterboxed to the stream's shape; a stream of
  // unknown size is drawn in the tile's own shape.
  const double tileAspect = static_cast<double>(tileWidth) / tileHeight;
  double aspect = tileAspect;
  if (m_streamWidth > 0 && m_streamHeight > 0) {
    // A 2CIF picture has full width but half the lines, so its pixel counts give twice the shape
    // seen: 704 by 240 gives 2.93, halved to 1.47.
    aspect = static_cast<double>(m_streamWidth) / m_streamHeight;
    if (m_b2CIF) aspect /= 2.0;
  }
  int boxWidth = tileWidth / 3;
  int boxHeight = tileHeight / 3;
  int marginX = 0;
  int marginY = 0;
  // The tile is wider than the picture, so the height fills the third and the bars are at the
  // sides. In a tile of 900 by 600, a 640 by 480 stream that is neither PAL nor NTSC gives a box
  // area 266 wide and a side margin of 17.
  if (tileAspect > aspect) {
    boxWidth = static_cast<int>(boxHeight * aspect);
    if (m_bPAL)
      boxWidth = static_cast<int>(boxWidth * kPalAspect);
    else if (m_bNTSC)
      boxWidth = static_cast<int>(boxWidth * kNtscAspect);
    marginX = (tileWidth / 3 - boxWidth) / 2;
  } else if (tileAspect < aspect) {
    // Bars above and below: a 1920 by 1080 stream without a TV format, in the same 900 by 600
    // tile, gives a height of 168 and a margin of 16.
    boxHeight = static_cast<int>(boxWidth / aspect);
    if (m_bPAL)
      boxHeight = static_cast<int>(boxHeight / kPalAspect);
    else if (m_bNTSC)
      boxHeight = static_cast<int>(boxHeight / kNtscAspect);
    marginY = (tileHeight / 3 - boxHeight) / 2;
  }
  // The inner picture ends one margin before the tile's right and bottom edges, and the window's
  // fractions are laid over it. With the 266 wide area above and left = 0.25, x is 900 - 266 +
  // 66.5 - 17, cut to 683.
  const QPoint topLeft(static_cast<int>(tileWidth - boxWidth + boxWidth * left - marginX),
                       static_cast<int>(tileHeight - boxHeight + boxHeight * top - marginY));
  // The box is a tool window of its own, so it is moved in screen coordinates, not in the tile's.
  m_pZoomBox->move(m_pVideoWidget->mapToGlobal(topLeft));
  m_pZoomBox->resize(static_cast<int>((right - left) * boxWidth),
                     static_cast<int>((bottom - top) * boxHeight));
}

void CVW_DigitalZoom::DigitalZoomRepaintLastFrame() {
  if (m_pAvPIP == nullptr || m_pVideoWidget == nullptr) return;
  // While paused, no new frame comes to show a changed window, so the last one is drawn again,
  // first in the tile and then in the small view. In other states this is left to the next frame.
  if (m_pVideoWidget->GetVideoState() != VIDEO_STATE_EXP_PAUSED) return;
  m_pVideoWidget->RepaintLastFrame();
  try {
    m_pAvPIP->RepaintLastFrame();
  } catch (const CRkException&) {
    // The PIP shows its last picture until the next frame.
  }
}

void CVW_DigitalZoom::CreatePausePixmap() {
  if (m_pPIPFrame.isNull() || m_pAvPIP == nullptr || m_pVideoWidget == nullptr) return;
  if (m_pVideoWidget->GetVideoState() != VIDEO_STATE_EXP_PAUSED) return;
  // Emptied first, so that a tile that fills in nothing leaves a null pixmap and the test below
  // ends the call instead of showing an older still.
  m_pausedPixmap = QPixmap();
  m_pVideoWidget->GetPausedPixmap(m_pausedPixmap);
  if (m_pausedPixmap.isNull()) return;
  m_pPIPFrame->setPixmap(
      m_pausedPixmap.scaled(m_pPIPFrame->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void CVW_DigitalZoom::DestroyPausePixmap() {
  if (m_pausedPixmap.isNull() || m_pPIPFrame.isNull()) return;
  // Setting the empty pixmap clears the still from the frame, and the null member makes a second
  // call return at once.
  m_pausedPixmap = QPixmap();
  m_pPIPFrame->setPixmap(m_pausedPixmap);
}

void CVW_DigitalZoom::SwitchToPlayback() {
  if (m_pVideoWidget == nullptr || !m_bDigitalZoomMode || m_pPIPFrame.isNull()) return;
  // The old view must be given back before the pointer is overwritten, or its reference would be
  // lost. If no new view can be made, m_pAvPIP stays null and the functions that need it return
  // early.
  CleanUp();
  if (!m_pVideoWidget->m_pAVStream.IsEmpty()) {
    double left = 0.0;
    double top = 0.0;
    double right = 1.0;
    double bottom = 1.0;
    try {
      m_pAvPIP = m_pVideoWidget->m_pAVStream->CreateZOI(m_pPIPFrame.data(), &left, &top, &right, &bottom,
                                                        nullptr, false);
    } catch (const CRkException&) {
      m_pAvPIP = nullptr;  // the PIP frame stays empty in playback
    }
  }
  sendUpdate();
}

// ---- The zoom rectangle ----

void CVW_DigitalZoom::ClampToSurface() {
  // One correction per axis is enough, because the rectangle is never meant to be larger than the
  // surface. Translating keeps its size: with the surface ending at 800, a span of 500 to 820
  // becomes 480 to 800.
  if (m_ZoomRect.right() > m_VideoSurfaceRect.right())
    m_ZoomRect.translate(m_VideoSurfaceRect.right() - m_ZoomRect.right(), 0);
  else if (m_ZoomRect.left() < m_VideoSurfaceRect.left())
    m_ZoomRect.translate(m_VideoSurfaceRect.left() - m_ZoomRect.left(), 0);
  if (m_ZoomRect.bottom() > m_VideoSurfaceRect.bottom())
    m_ZoomRect.translate(0, m_VideoSurfaceRect.bottom() - m_ZoomRect.bottom());
  else if (m_ZoomRect.top() < m_VideoSurfaceRect.top())
    m_ZoomRect.translate(0, m_VideoSurfaceRect.top() - m_ZoomRect.top());
}

void CVW_DigitalZoom::Pan(int dx, int dy) {
  // With the whole picture in view there is nowhere to pan to.
  if (m_ZoomFactor <= kMinZoomFactor) return;
  if (dx != 0) {
    // The step is a share of the window, not of the picture, so panning gets finer as the zoom
    // grows. A positive dx moves the window left, a positive dy up; the size of either is ignored.
    const int step = static_cast<int>(m_ZoomRect.width() * kPanStep);
    m_ZoomRect.translate(dx > 0 ? -step : step, 0);
  }
  if (dy != 0) {
    const int step = static_cast<int>(m_ZoomRect.height() * kPanStep);
    m_ZoomRect.translate(0, dy > 0 ? -step : step);
  }
  ClampToSurface();
  sendUpdate();
}

void CVW_DigitalZoom::DigitalZoom() {
  // One axis: the rectangle keeps its centre unless it would leave the picture.
  auto fit = [this](int first, int last, int size, int* outFirst, int* outLast) {
    // For a size of 800 and a factor of 2, half is 200. A span with its centre at 400 becomes 200
    // to 600, a centre at 100 gives 0 to 400, and one at 700 gives 400 to 800: at an edge the
    // window shifts instead of shrinking.
    const int centre = first + (last - first) / 2;
    const int half = static_cast<int>(size / static_cast<double>(m_ZoomFactor) * 0.5);
    if (centre - half < 0) {
      *outFirst = 0;
      *outLast = 2 * half;
    } else if (size < centre + half) {
      *outFirst = size - 2 * half;
      *outLast = size;
    } else {
      *outFirst = centre - half;
      *outLast = centre + half;
    }
  };
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
  // The centre is read from the current rectangle, so any pan must be applied and clamped before
  // this runs.
  fit(m_ZoomRect.left(), m_ZoomRect.right(), SurfaceWidth(m_VideoSurfaceRect), &left, &right);
  fit(m_ZoomRect.top(), m_ZoomRect.bottom(), SurfaceHeight(m_VideoSurfaceRect), &top, &bottom);
  // Built from two corners, so right() and bottom() return exactly the values computed; a width
  // and height would set them one lower.
  m_ZoomRect = QRect(QPoint(left, top), QPoint(right, bottom));
}

bool CVW_DigitalZoom::Fractions(double* left, double* top, double* right, double* bottom) const {
  const int width = SurfaceWidth(m_VideoSurfaceRect);
  const int height = SurfaceHeight(m_VideoSurfaceRect);
  // On false the four outputs are untouched, so callers must test the result. Otherwise a span of
  // 200 to 600 on a surface of 800 gives 0.25 and 0.75.
  if (width <= 0 || height <= 0) return false;
  *left = static_cast<double>(m_ZoomRect.left()) / width;
  *top = static_cast<double>(m_ZoomRect.top()) / height;
  *right = static_cast<double>(m_ZoomRect.right()) / width;
  *bottom = static_cast<double>(m_ZoomRect.bottom()) / height;
  return true;
}

void CVW_DigitalZoom::ReadStreamQuality() {
  // Everything is set back to unknown first, because either early return below must not leave the
  // values of an earlier stream. A size of 0 makes SetZoomBoxLocation use the tile's own shape.
  // The tile must be present: DigitalZoomReset checks it before calling.
  m_streamHeight = 0;
  m_streamWidth = 0;
  m_TV_FORMAT = -2;
  m_VIDEO_SIZE = -2;
  m_bPAL = false;
  m_bNTSC = false;
  m_b2CIF = false;
  m_bH264 = false;
  CZtAutoRef<StreamParameters> params(m_pVideoWidget->GetStreamParams(), 0);
  if (params.IsEmpty() != 0) return;
  CZtAutoRef<VideoQuality> quality(params->GetVideoQuality(), 0);
  if (quality.IsEmpty() != 0) return;
  m_streamHeight = static_cast<int>(quality->GetResolutionHeight());
  m_streamWidth = static_cast<int>(quality->GetResolutionWidth());
  m_TV_FORMAT = static_cast<int>(quality->GetTVFormat());
  m_bPAL = m_TV_FORMAT == VIDEO::PAL;
  m_bNTSC = m_TV_FORMAT == VIDEO::NTSC;
  m_VIDEO_SIZE = static_cast<int>(quality->GetVideoSize());
  m_b2CIF = m_VIDEO_SIZE == VIDEO::_TWOCIF;
  m_bH264 = quality->GetMediaFormat() == std::string("H.264");
}

// ---- Slots ----

void CVW_DigitalZoom::DigitalZoomMode() {
  // The same signal switches the mode on and off.
  if (!m_bDigitalZoomMode) {
    CreatePIPFrame();
    // Set before the tile is told, so that a call back into isHandlingEvents during the steps
    // below already gets true.
    m_bDigitalZoomMode = true;
    if (m_pVideoWidget != nullptr) {
      m_pVideoWidget->ToggleDigitalZoom(true);
      m_pVideoWidget->SetVideoWidgetCursor();
      m_pVideoWidget->SetFrameColorMode(FRAME_COLOR_MODE_DIGITAL_ZOOM, false);
    }
    // Has an effect only in a paused tile, where no frame would come to fill the small picture.
    CreatePausePixmap();
  } else {
    // The reset clears the mode flag itself, so the code after this branch already sees the zoom
    // as off.
    DigitalZoomReset();
    if (m_pVideoWidget != nullptr) m_pVideoWidget->SetVideoWidgetCursor();
    DestroyPausePixmap();
  }
  // The PTZ buttons give way to the zoom's while it is on.
  if (m_pVideoWidget != nullptr && m_pVideoWidget->IsPTZModeEnabled())
    m_pVideoWidget->SetPTZButtonGroupVisibility(m_bDigitalZoomMode);
}

void CVW_DigitalZoom::DigitalZoomReset() {
  // Read before ResetZoomFactor clears the flag; afterwards it would be false each time and the
  // tile would never be told to drop its window.
  const bool wasOn = m_bDigitalZoomMode;
  ResetZoomFactor();
  if (m_pVideoWidget == nullptr) return;
  if (wasOn) m_pVideoWidget->SetZoom(nullptr, nullptr, nullptr, nullptr);
  m_pVideoWidget->SetVideoWidgetCursor();
  m_pVideoWidget->ResetFrameColor();
  m_pVideoWidget->ToggleDigitalZoom(false);
  // Comes after the mode is off, so the next zoom box is shaped by the stream the tile has now.
  ReadStreamQuality();
}

// 120 multiplies the factor by 1.096 and -120 divides by it, so one step in and one step out
// cancel, up to rounding, unless a limit cuts one of them.
void CVW_DigitalZoom::DigitalZoomIn() { DigitalZoomMove(0, 0, 120); }
void CVW_DigitalZoom::DigitalZoomOut() { DigitalZoomMove(0, 0, -120); }
void CVW_DigitalZoom::DigitalZoomPanLeft() { Pan(1, 0); }
void CVW_DigitalZoom::DigitalZoomPanRight() { Pan(-1, 0); }
void CVW_DigitalZoom::DigitalZoomPanUp() { Pan(0, 1); }
void CVW_DigitalZoom::DigitalZoomPanDown() { Pan(0, -1); }

void CVW_DigitalZoom::ResetZoomFactor() {
  // The factor, the mode, the drag start and both rectangles are reset together, since panning and
  // zooming rely on their agreeing: the smallest factor goes with a window equal to the surface.
  m_ZoomFactor = kMinZoomFactor;
  m_bDigitalZoomMode = false;
  if (m_pVideoWidget != nullptr) {
    m_pVideoWidget->ResetFrameColor();
    m_pVideoWidget->ToggleDigitalZoom(false);
  }
  m_nDigitalZoomPanX = -1;
  m_nDigitalZoomPanY = -1;
  StopStreaming();
  CleanUp();
  if (!m_pPIPFrame.isNull()) m_pPIPFrame->hide();
  if (!m_pZoomBox.isNull()) m_pZoomBox->hide();
  // This is where the tile's size is taken for the surface; the rectangles stay in these units
  // until the next reset, even if the tile is resized.
  const int width = m_pVideoWidget != nullptr ? m_pVideoWidget->width() : 0;
  const int height = m_pVideoWidget != nullptr ? m_pVideoWidget->height() : 0;
  // Corner form on purpose: right and bottom are the width and height themselves.
  m_VideoSurfaceRect = QRect(QPoint(0, 0), QPoint(width, height));
  // Window and surface being equal means the fractions 0, 0, 1, 1.
  m_ZoomRect = m_VideoSurfaceRect;
}

void CVW_DigitalZoom::UpdateJoystick() {
  if (m_bDigitalZoomMode) {
    // Integer division: a deflection below 10 moves nothing on its axis.
    DigitalZoomMove(-m_nLastJoystickX / 10, m_nLastJoystickY / 10, m_nLastJoystickZ / 10);
    // Each tick uses up one of the ticks granted by the last stick or wheel event, so the motion
    // ends by itself if no event reports the stick's return to rest.
    --m_nJoystickTimerDuration;
  }
  if (!m_bDigitalZoomMode || m_nJoystickTimerDuration <= 0 ||
      (m_nLastJoystickX == 0 && m_nLastJoystickY == 0 && m_nLastJoystickZ == 0))
    m_pJoystickTimer->stop();
}

void CVW_DigitalZoom::sendUpdate() {
  if (m_pVideoWidget == nullptr) return;
  double left = 0.0;
  double top = 0.0;
  double right = 1.0;
  double bottom = 1.0;
  // A picture without a size has no window to show yet: handing 0 / 0 on would be no number.
  if (Fractions(&left, &top, &right, &bottom)) m_pVideoWidget->SetZoom(&left, &top, &right, &bottom);
  // Must follow SetZoom, so that a paused picture is drawn again with the new window.
  DigitalZoomRepaintLastFrame();
  if (m_pZoomBox.isNull()) {
    // The tile as parent deletes the box with itself, though the tool flag below makes it a window
    // of its own.
    auto* box = new QLabel(m_pVideoWidget);
    // Start values only: SetZoomBoxLocation replaces them as soon as surface and tile have a size.
    box->move(m_pVideoWidget->width() - 200, m_pVideoWidget->height() - 200);
    box->resize(100, 100);
    box->setAlignment(Qt::AlignCenter);
    box->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    box->setFrameStyle(QFrame::Box | QFrame::Plain);
    box->setLineWidth(0);
    box->setStyleSheet(QStringLiteral("background-color: white"));
    m_pZoomBox = box;
  }
  // Comes before the mask, which is cut to the box's new size. A box of 100 by 60 leaves out an
  // inner area of 96 by 56, through which the picture stays visible.
  SetZoomBoxLocation();
  // Only a white ring two pixels wide is seen of the box.
  const QRect whole(QPoint(0, 0), m_pZoomBox->size());
  m_pZoomBox->setMask(QRegion(whole).subtracted(QRegion(whole.adjusted(2, 2, -2, -2))));
  m_pZoomBox->show();
}

bool CVW_DigitalZoom::isHandlingEvents() { return m_bDigitalZoomMode; }

void CVW_DigitalZoom::startJoystickTimer() {
  // Each new event renews the full number of ticks, and starting a running timer begins its period
  // again.
  m_nJoystickTimerDuration = kJoystickTicks;
  m_pJoystickTimer->start(kJoystickPeriodMs);
}

void CVW_DigitalZoom::DigitalZoomMove(int dx, int dy, int dz) {
  // Whether the picture is enlarged is decided before this call's zoom: a joystick that zooms in
  // from the whole picture pans from its next tick on.
  if (m_ZoomFactor > kMinZoomFactor) {
    // The step is proportional to the window, so the same deflection moves less of the picture at
    // a higher zoom. A positive dx moves the window left and a positive dy up, as in Pan.
    if (dx != 0) m_ZoomRect.translate(-JoystickStep(m_ZoomRect.width(), dx), 0);
    if (dy != 0) m_ZoomRect.translate(0, -JoystickStep(m_ZoomRect.height(), dy));
    ClampToSurface();
  }
  if (dz > 0) {
    // A reset that ran before the tile had a size left an empty surface; it is measured again
    // here. The reset also clears the mode, so the flag has to be set after it.
    if (SurfaceWidth(m_VideoSurfaceRect) == 0 || SurfaceHeight(m_VideoSurfaceRect) == 0) ResetZoomFactor();
    m_bDigitalZoomMode = true;
    if (m_ZoomFactor < kMaxZoomFactor)
      m_ZoomFactor = std::min(kMaxZoomFactor, static_cast<float>(m_ZoomFactor * (dz * 0.008 * 0.1 + 1)));
  } else if (dz < 0 && m_ZoomFactor > kMinZoomFactor) {
    // The inverse of zooming in: dz = -10 divides by 1.008. The result is held at the smallest
    // factor, and reaching it leaves the mode on.
    m_ZoomFactor = std::max(kMinZoomFactor, static_cast<float>(m_ZoomFactor / (-dz * 0.008 * 0.1 + 1)));
  }
  // Needs the new factor. Back at the smallest one, the window is as large as the surface, and the
  // edge rule in DigitalZoom moves it back over the whole picture.
  if (dz != 0) DigitalZoom();
  // Sent even when nothing moved, so a tick with the stick at rest still refreshes the tile and
  // the box.
  sendUpdate();
}
