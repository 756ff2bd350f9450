// VideoWidgetRender.cpp: the render surface seen through the parent frame, the paused picture,
// painting, resizing with its timers, zoom, the overlay renderer, the tile's background and its
// cursor. The overlay switches come later: those operations do nothing yet and answer their failure
// value.
#include "VideoWidget.h"

#include "VideoWidgetMessages.h"
#include "VideoWidgetStill.h"
#include "ZtRender.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/RkException.h"
#include "System/Utility.h"

#include <QApplication>
#include <QFrame>
#include <QMainWindow>
#include <QMetaObject>
#include <QPaintEvent>
#include <QPalette>
#include <QResizeEvent>
#include <QTimer>

namespace {

// The renderer's switch: "1" draws the video, "0" leaves the surface to the paused picture.
void SetRendererVisible(CVideoWidget* tile, bool visible) {
  tile->SetMediaObjectParam(AVPLAYER::VIDEO, AVPLAYER::kRendererObjectName, QStringLiteral("visible"),
                            visible ? QStringLiteral("1") : QStringLiteral("0"), 0);
}

// The overlay renderer's drawing mode for a tile's overlays.
constexpr int kOverlayRenderMode = 16;

// Only a plain frame is a cell the tile may mask; a subclass draws its own way.
QFrame* CellFrame(QWidget* parent) {
  if (parent == nullptr || qstrcmp(parent->metaObject()->className(), "QFrame") != 0) return nullptr;
  return static_cast<QFrame*>(parent);
}

}  // namespace

void CVideoWidget::ExposeRenderSurface() {
  // A viewer's tile lies in a window of its own, over no render surface: a cut-out frame would show
  // that window's background instead of the picture, and the renderer's picture would land on the
  // main view's surface, over its tiles wherever the viewer is not. The viewer shows the frames
  // itself; the renderer is switched off at each frame, as a restarted stream renders anew.
  if (GetCameraViewerState()) {
    SetRendererVisible(this, false);
    return;
  }
  QFrame* frame = CellFrame(parentWidget());
  if (frame == nullptr) return;
  const QRegion labels = GetOverlays()->GetLabelsRegion();
  // A paused picture that comes or goes changes the cell as much as a new size: the renderer must
  // be switched back on when the picture goes, or the tile stays dark.
  const bool paused = !m_pausedPixmap.isNull();
  if (frame->size() == m_renderSurfaceExposedSize && labels == m_overlaysExposedRegion &&
      paused == m_renderSurfaceExposedPaused)
    return;
  m_overlaysExposedRegion = labels;
  m_renderSurfaceExposedPaused = paused;

  const int lw = frame->lineWidth();
  const QRect rect(0, 0, frame->width(), frame->height());
  const QRect inner = rect.adjusted(lw, lw, -lw, -lw);
  QRegion clip(rect);
  if (m_pausedPixmap.isNull()) {
    clip = QRegion(rect).subtracted(QRegion(inner));
    if (labels.rectCount() == 0) {
      // Never an empty mask: an empty one would show the whole frame again.
      clip += QRegion(lw + 4, frame->height() - 4 - 3 * lw, 1, 1);
    } else {
      clip += labels.translated(lw, lw);
    }
    SetRendererVisible(this, true);
  } else {
    SetRendererVisible(this, false);
  }
  frame->setMask(clip);
  if (QWidget* under = frame->parentWidget()) {
    if (m_pCellMouseFilter == nullptr) m_pCellMouseFilter = new CVWCellMouseFilter(this);
    under->installEventFilter(m_pCellMouseFilter);
  }
  m_renderSurfaceExposedSize = frame->size();
  update();
}

void CVideoWidget::HideRenderSurface() {
  QFrame* frame = CellFrame(parentWidget());
  if (frame == nullptr || m_renderSurfaceExposedSize.width() <= 0) return;
  frame->clearMask();
  m_renderSurfaceExposedSize = QSize(0, 0);
}

QWidget* CVideoWidget::_GetSingleSurfaceRenderSurface() {
  // The board's surface is the first page of its tab widget, which a torn-off workspace's window
  // takes away with the tiles on it: the page, its surface, is then in that window, and the tab
  // widget's first page is another one or none.
  if (auto* torn = qobject_cast<QMainWindow*>(m_VWWorkspaceHandler.GetVideoWidgetTearOffTabParent())) {
    if (QWidget* page = torn->centralWidget()) return page;
  }
  IZtPlugin* plugin = nullptr;
  QWidget* surface = nullptr;
  try {
    plugin = CFactory::Instance()->GetPlugin("MainWindow");
    // Through the view's meta-object: the tile does not build against the main view's class.
    if (plugin != nullptr && !QMetaObject::invokeMethod(static_cast<IZtMainView*>(plugin), "GetRenderSurface",
                                                        Qt::DirectConnection, Q_RETURN_ARG(QWidget*, surface),
                                                        Q_ARG(int, m_nBoardNumber)))
      surface = nullptr;
  } catch (...) {
    surface = nullptr;
  }
  if (plugin != nullptr) plugin->Release(-1);
  return surface;
}

QRect CVideoWidget::PlaceOnRenderSurface() {
  // The player takes the picture's rectangle on the surface, which lies under the board's cells:
  // the tile's geometry in its cell would put every tile's picture in the first cell's place.
  QWidget* surface = _GetSingleSurfaceRenderSurface();
  if (surface == nullptr) return geometry();
  return QRect(mapToGlobal(QPoint(0, 0)) - surface->mapToGlobal(QPoint(0, 0)), size());
}

void CVideoWidget::paintEvent(QPaintEvent* e) {
  // The label's picture, then the overlay texts over it.
  IZtMediaWidget::paintEvent(e);
  if (!CanBeCurrentMediaWidget()) return;
  if (m_VWMetaData.IsConnected())
    ExposeRenderSurface();
  else
    HideRenderSurface();
}

void CVideoWidget::resizeEvent(QResizeEvent* e) {
  if (e->size() == e->oldSize()) return;
  const QRect g = frameGeometry();
  GetOverlays()->resizeEventHandler(g.left() + g.right(), g.top() + g.bottom());
  m_VWDZoom.resizeEventHandler();
  m_VWZOI.resizeEventHandler();
  if (!m_pAVStream.IsEmpty()) StartResizeEventTimer(150, 1);
  if (CanBeCurrentMediaWidget() && !GetCameraViewerState())
    CDataStore::Instance()->GetMRUList()->UpdateMRUList();
  if (m_VWMetaData.GetVideoState() == VIDEO_STATE_EXP_PAUSED) SetRendererVisible(this, false);
}

void CVideoWidget::resizeEventHandler() {
  m_VWZOI.resizeEventHandler();
  m_VWDZoom.resizeEventHandler();
}

void CVideoWidget::StartResizeEventTimer(int milliseconds, int shots) {
  QMutexLocker<QRecursiveMutex> lock(&m_ResizeEventTimerMutex);
  m_ResizeEventTimerInterval = milliseconds;
  m_ResizeEventTimerShots = shots;
  m_ResizeEventTimer->setSingleShot(true);
  m_ResizeEventTimer->start(milliseconds);
}

void CVideoWidget::UpdateAfterResizeEvent() {
  try {
    QMutexLocker<QRecursiveMutex> lock(&m_ResizeEventTimerMutex);
    if (m_pAVStream.IsEmpty()) return;
    const QRect g = PlaceOnRenderSurface();
    m_pAVStream->Resize(g.x(), g.y(), g.width(), g.height());
    // The renderer's window on the surface keeps the size the surface had when a pipeline last
    // named it, and cuts off what lies beyond: the surface named again, the window takes its size
    // of now (a torn-off workspace's page shrinks in its window, grows in its extended view and
    // again back in its tab). An unchanged size leaves the window as it is. A surface the renderer
    // never drew on has no window of its own and is not named.
    const WId surface = m_renderSurface != nullptr ? m_renderSurface->internalWinId() : 0;
    if (surface != 0)
      m_pAVStream->SetMediaObjectParam(AVPLAYER::VIDEO, AVPLAYER::kRendererObjectName,
                                       QStringLiteral("window_handle"),
                                       QString::number(static_cast<qulonglong>(surface)), 0);
    if (m_ResizeEventTimerShots-- >= 2) {
      m_ResizeEventTimer->start(m_ResizeEventTimerInterval);
    } else {
      m_ResizeEventTimerShots = 0;
    }
  } catch (...) {
    // A pipeline that cannot follow this once follows the next resize.
  }
}

void CVideoWidget::UpdatePausePixmapAfterResizeEvent() {
  QCoreApplication::postEvent(static_cast<QLabel*>(this), new CGenericMsg(ZT_GENERIC_REPAINT));
}

void CVideoWidget::CreatePausedPixmap(bool bLive) {
  bool frameAdvance = bLive;
  try {
    if (!frameAdvance && !m_pAVStream.IsEmpty()) {
      CZtAutoRef<IAVStreamParams> params(m_pAVStream->GetAVStreamParams(), 0);
      if (!params.IsEmpty()) {
        const AVPLAYER::PLAY_DIRECTION direction = params->GetPlayDirection();
        frameAdvance = direction == AVPLAYER::kFrameForward || direction == AVPLAYER::kFrameReverse;
      }
    }
    if (!(m_VWMetaData.GetVideoState() == VIDEO_STATE_EXP_PAUSED &&
          (GetPlaybackMode() || !IsSyncPlaybackRunning()))) {
      m_bDestroyPausedPixmap = true;
      return;
    }
    if (!m_pausedPixmap.isNull() && !frameAdvance) return;
    CZtAutoRef<IAVVideoMediaController> controller(GetAVVideoMediaController(), 0);
    if (controller.IsEmpty()) return;
    QImage image;
    controller->Snapshot(image);
    if (!image.isNull()) {
      m_pausedPixmap = QPixmap::fromImage(image);
    } else if (m_pausedPixmap.isNull() && !m_pausedLivePixmap.isNull()) {
      // No frame to take: the picture taken when live video paused stands in, once.
      m_pausedPixmap = m_pausedLivePixmap;
      m_pausedLivePixmap = QPixmap();
    }
    QDateTime frameTime;
    if (GetRenderFrameTime(frameTime)) m_strPauseFrameTime = tile_still::PauseLabel(frameTime);
  } catch (...) {
    // The previous picture stays.
  }
}

void CVideoWidget::RemovePausedPixmap() {
  if (m_pausedPixmap.isNull() || m_VWMetaData.GetVideoState() != VIDEO_STATE_EXP_PAUSED) return;
  setPixmap(QPixmap());
}

void CVideoWidget::SetPausedPixmap() {
  if (m_pausedPixmap.isNull() || m_VWMetaData.GetVideoState() != VIDEO_STATE_EXP_PAUSED) return;
  const QRect r = rect();
  setPixmap(m_pausedPixmap.scaled(r.right() - r.left() - 3, r.bottom() - r.top() - 33, Qt::IgnoreAspectRatio,
                                  Qt::FastTransformation));
  GetOverlays()->SetDateTimeLabel(m_strPauseFrameTime);
}

void CVideoWidget::ResizePausedPixmap() {
  if (m_pausedPixmap.isNull() || m_VWMetaData.GetVideoState() != VIDEO_STATE_EXP_PAUSED) return;
  setPixmap(m_pausedPixmap.scaled(width() - 1, height() - 1, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

bool CVideoWidget::GetPausedPixmap(QPixmap& pixmap) {
  if (!pixmap.isNull()) return false;
  CZtAutoRef<IAVVideoMediaController> controller(GetAVVideoMediaController(), 0);
  if (controller.IsEmpty()) return false;
  QImage image;
  controller->Snapshot(image);
  pixmap = QPixmap::fromImage(image);
  return true;
}

void CVideoWidget::RepaintLastFrame() {
  if (!m_pausedPixmap.isNull() || m_VWMetaData.GetVideoState() != VIDEO_STATE_EXP_PAUSED) return;
  try {
    if (!_pAVSyncGroup.IsEmpty()) {
      IAVStream* controller = nullptr;
      if (_pAVSyncGroup->QueryInterface(AVPLAYER::kMediaControllerIid,
                                        reinterpret_cast<void**>(&controller)) == 1 &&
          controller != nullptr) {
        controller->RepaintLastFrame();
        controller->Release(-1);
        return;
      }
    }
    if (!m_pAVStream.IsEmpty()) m_pAVStream->RepaintLastFrame();
  } catch (...) {
    // Nothing drawn this time; the next frame-time event repaints.
  }
}

void CVideoWidget::SetZoom(double* left, double* top, double* right, double* bottom) {
  if (m_pAVStream.IsEmpty()) return;
  try {
    if (left != nullptr && top != nullptr && right != nullptr && bottom != nullptr) {
      ExposeRenderSurface();
      m_pAVStream->SetZoom(left, top, right, bottom);
    } else {
      double l = 0.0;
      double t = 0.0;
      double r = 1.0;
      double b = 1.0;
      m_pAVStream->SetZoom(&l, &t, &r, &b);
      m_pAVStream->DestroyPIP();
    }
  } catch (CRkException&) {
    // The stream keeps its window.
  }
}

void CVideoWidget::InitBackground() {
  QPalette pal = palette();
  const QBrush black(QColor(0, 0, 0, 255));
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    pal.setBrush(group, backgroundRole(), black);
  setPalette(pal);
  setAutoFillBackground(true);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void CVideoWidget::show() {
  QLabel::show();
  if (QFrame* frame = CellFrame(parentWidget())) frame->show();
}

void CVideoWidget::hide() {
  SetRendererVisible(this, false);
  QLabel::hide();
  if (QFrame* frame = CellFrame(parentWidget())) {
    frame->hide();
    HideRenderSurface();
  }
  GetOverlays()->HideVW();
}

void CVideoWidget::GetOverlayRenderSize(int& width, int& height) {
  width = QLabel::width();
  height = QLabel::height();
  if (m_pOverlayRender == nullptr) return;
  // A renderer that has not measured its surface yet reports 0: the tile's own size stands then.
  const int renderWidth = m_pOverlayRender->GetRenderWidth();
  const int renderHeight = m_pOverlayRender->GetRenderHeight();
  if (renderWidth > 0) width = renderWidth;
  if (renderHeight > 0) height = renderHeight;
}

IZtRender* CVideoWidget::GetRenderer() {
  // This tile draws through the player's renderer only; it never holds one of its own.
  QMutexLocker<QMutex> lock(&m_renderMutex);
  return m_pRender;
}

void CVideoWidget::SetDisplayMotion(bool bDisplay) { m_bShowMotion = bDisplay; }

void CVideoWidget::SetScaleImage(int bScale) {
  m_VWMetaData.SetScaleImageMode(bScale != 0 ? 1 : 0);
  if (m_pOverlayRender != nullptr) m_pOverlayRender->SetScaleImage(bScale != 0 ? 1 : 0);
}

void CVideoWidget::SetShowOverlays(bool bShow) {
  if (m_pOverlayRender == nullptr) return;
  m_pOverlayRender->ShowOverlays(bShow, true);
  m_VWMetaData.SetOverlayState(m_pOverlayRender->GetOverlayState());
}

void CVideoWidget::SetMotionDeviceOverlay(CMotionDeviceOverlay& overlay) {
  QMutexLocker<QMutex> lock(&m_motionDeviceOverlayMutex);
  m_motionDeviceOverlay.m_bDoOverlay = overlay.m_bDoOverlay;
  m_motionDeviceOverlay.m_motionGrid = overlay.m_motionGrid;
  m_motionDeviceOverlay.m_bDrawRect = overlay.m_bDrawRect;
  m_motionDeviceOverlay.m_rubberBandRect = overlay.m_rubberBandRect;
  m_motionDeviceOverlay.m_nOverlayShape = overlay.m_nOverlayShape;
  if (m_pOverlayRender != nullptr) m_pOverlayRender->SetMotionDeviceOverlay(m_motionDeviceOverlay);
}

void CVideoWidget::SetQuellmarkDeviceOverlay(ZtPtrList<CQuellmarkRegionInfo>* regions, int nCurRegion,
                                             bool bShowAllRegions) {
  QMutexLocker<QMutex> lock(&m_motionDeviceOverlayMutex);
  // The list stays the caller's: the tile only points at it.
  m_pRegionInfo = regions;
  m_nCurRegion = nCurRegion;
  m_bShowAllRegions = bShowAllRegions;
  if (m_pOverlayRender != nullptr)
    m_pOverlayRender->SetQuellmarkDeviceOverlay(regions, nCurRegion, bShowAllRegions);
}

void CVideoWidget::SetQuellmarkDeviceObjectSizeOverlay(ZtPtrList<CQuellmarkObjectSize>* sizes) {
  QMutexLocker<QMutex> lock(&m_motionDeviceOverlayMutex);
  m_pObjectSize = sizes;
  if (m_pOverlayRender != nullptr) m_pOverlayRender->SetQuellmarkDeviceObjectSizeOverlay(sizes);
}

void CVideoWidget::SetShowMotion(bool bShow) {
  try {
    if (!m_pAVStream.IsEmpty()) m_pAVStream->SetShowMotion(bShow);
  } catch (const CRkException&) {
    // The stream keeps what it shows: so does the tile's setting.
    return;
  }
  m_VWMetaData.SetShowMotion(bShow);
}

void CVideoWidget::SetShowAnalytics(bool bShow) {
  try {
    if (!m_pAVStream.IsEmpty()) m_pAVStream->SetShowAnalytics(bShow);
  } catch (const CRkException&) {
    return;
  }
  m_VWMetaData.SetShowAnalytics(bShow);
}

void CVideoWidget::SetShowAnalyticsTracking(bool bShow) { m_VWMetaData.SetShowAnalyticsTracking(bShow); }
QString CVideoWidget::GetCurrentFrameTimeString() { return IZtMediaWidget::GetCurrentFrameTimeString(); }
void CVideoWidget::SetOverlayPassThrough(bool bPassThrough) {
  if (m_pAVStream.IsEmpty()) return;
  try {
    if (m_pOverlayRender != nullptr) {
      if (bPassThrough) {
        m_pOverlayRender->OverlayPassThroughOn();
      } else {
        m_pOverlayRender->OverlayPassThroughOff();
      }
    }
    m_pAVStream->SetOverlayPassThrough(bPassThrough);
  } catch (const CRkException&) {
    // The overlays stay as they were drawn.
  }
}

void CVideoWidget::SetVideoWidgetCursor() {
  // The blank cursor of a connect ends with the pointer back on a tile.
  QApplication::restoreOverrideCursor();
  if (GetDevice() != nullptr && !m_VWZOI.GetZOIMode()) {
    const bool operated = GetCameraViewerState() || CanBeCurrentMediaWidget();
    if (m_VWDZoom.m_bDigitalZoomMode && operated) {
      setCursor(CDataStore::Instance()->GetDigitalZoomCursor());
      return;
    }
    if (m_VWPTZHandler.m_PositioningCtrl != nullptr && operated && m_VWPTZMode.SetPTZCursor()) return;
  }
  SetDefaultCursor();
}

IZtRender* CVideoWidget::CreateRendererForOverlays() {
  if (!m_VWMetaData.GetOverlayMode()) return nullptr;
  if (m_pOverlayRender == nullptr) {
    // The store's getter reads the name under the store's mutex.
    const QString name = CDataStore::Instance()->GetOverlayRendererName();
    if (name.isEmpty()) return nullptr;
    IZtPlugin* plugin = nullptr;
    try {
      if (CFactory::Instance()->CreatePluginByName(name.toUtf8().constData(), &plugin) != 1) plugin = nullptr;
    } catch (CRkException&) {
      plugin = nullptr;  // no renderer this time; the next overlay event asks again
    }
    if (plugin == nullptr) return nullptr;
    m_pOverlayRender = static_cast<IZtRender*>(plugin);
    m_pOverlayRender->SetBackgroundColor(palette().color(backgroundRole()));
    m_pOverlayRender->Init(static_cast<QLabel*>(this));
    {
      QMutexLocker<QMutex> lock(&m_motionDeviceOverlayMutex);
      m_pOverlayRender->SetMotionDeviceOverlay(m_motionDeviceOverlay);
      m_pOverlayRender->SetQuellmarkDeviceOverlay(m_pRegionInfo, m_nCurRegion, m_bShowAllRegions);
      m_pOverlayRender->SetQuellmarkDeviceObjectSizeOverlay(m_pObjectSize);
    }
    m_pOverlayRender->SetRenderMode(kOverlayRenderMode);
    m_pOverlayRender->SetScaleImage(m_VWMetaData.GetScaleImageMode());
  }
  m_pOverlayRender->AddRef(1);
  return m_pOverlayRender;
}
