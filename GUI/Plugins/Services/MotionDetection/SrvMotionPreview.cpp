// SrvMotionPreview.cpp: the motion editor's preview: the camera's still under the grid in the tab,
// the grid over the current tile, and the full preview of the tile's live motion display.
#include "SrvMotionDevice.h"

#include "DecoderMp4.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/LMXStyle.h"
#include "System/MainWindow.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/VideoTile.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMediaWidget.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QTimer>

// Composes the small preview from a camera still and the motion grid, and runs the full preview on
// the live tile. SetupMediaWidget remembers the current tile, and Tile() hands it out only while
// it is still the current one. StartMotionPreview starts a timer whose ticks reach
// refreshVideoPreview; that fetches a still when needed, draws grid and outlines, and stores a
// pixmap for the frame's paint event. The still is owned here and replaced once its lifetime has
// passed, except during a drag.
void CSrvMotionDevice::SetupMediaWidget() {
  IZtMediaWidget* tile = CDataStore::Instance()->GetCurrentVideoWidget();
  m_pVideoWidget = tile;
}

IVideoTile* CSrvMotionDevice::Tile() const {
  // The store forgets a deleted tile; the editor asks it again rather than keep a stale pointer.
  IZtMediaWidget* current = CDataStore::Instance()->GetCurrentVideoWidget();
  // The remembered pointer is only compared, never followed, so it does no harm once its tile is
  // deleted. After a change of tile the result is null until SetupMediaWidget runs again.
  if (current != m_pVideoWidget) return nullptr;
  return AsVideoTile(current);
}

bool CSrvMotionDevice::PreviewRunning() const {
  return m_videoRefreshTimer != nullptr && m_videoRefreshTimer->isActive();
}

// Keeps its own copy of the image and renews the deadline, so for the next 2 seconds a refresh
// uses it instead of asking the decoder.
void CSrvMotionDevice::SetStillForTesting(const QImage& image) {
  delete m_videoPreviewImage;
  m_videoPreviewImage = new QImage(image);
  m_pImageRefreshTime = QTime::currentTime().addMSecs(kStillLifetimeMs);
}

void CSrvMotionDevice::StartMotionPreview() {
  if (IsDisabledCamera(m_pOnlineDeviceObjInit)) return;
  // The timer is not started for a hidden frame; the frame's Show event calls this again.
  if (m_videoPreviewFrame == nullptr || !m_videoPreviewFrame->isVisible()) return;
  if (m_videoRefreshTimer != nullptr) m_videoRefreshTimer->stop();
  if (m_pOnlineDeviceObj != nullptr && m_pOnlineDeviceObj->GetState() == ONLINE) {
    try {
      CZtAutoRef<IZtPlugin> plugin(CFactory::Instance()->GetPlugin("MainWindow"), 0);
      if (IDUIMainWindow* main = AsMainWindow(plugin.Raw()))
        main->StartStreaming(m_pOnlineDeviceObj, true, false, nullptr);
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
  }
  // The old still may be of another camera, so it is dropped and the first tick has to fetch a new
  // one.
  delete m_videoPreviewImage;
  m_videoPreviewImage = nullptr;
  if (m_videoRefreshTimer != nullptr) {
    m_pImageRefreshTime = QTime::currentTime().addMSecs(kStillLifetimeMs);
    m_videoRefreshTimer->start(kRefreshMs);
  }
}

void CSrvMotionDevice::StopMotionPreview() {
  // Stopped first, so no tick asks for a frame while streaming ends. The last composed pixmap
  // stays.
  if (m_videoRefreshTimer != nullptr) m_videoRefreshTimer->stop();
  try {
    CZtAutoRef<IZtPlugin> plugin(CFactory::Instance()->GetPlugin("MainWindow"), 0);
    if (IDUIMainWindow* main = AsMainWindow(plugin.Raw())) main->StopStreaming(nullptr);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CSrvMotionDevice::refreshVideoTimer() { refreshVideoPreview(); }

// Not a plain test: when the deadline has passed, it also deletes the still, and the caller must
// fetch another before drawing.
bool CSrvMotionDevice::RefreshTimeOut() {
  if (QTime::currentTime() <= m_pImageRefreshTime) return false;
  delete m_videoPreviewImage;
  m_videoPreviewImage = nullptr;
  return true;
}

void CSrvMotionDevice::refreshVideoPreview() {
  if (!m_bMotionInitSuccess) {
    if (m_pUndoPushButton != nullptr) m_pUndoPushButton->setEnabled(false);
    return;
  }
  IVideoTile* tile = Tile();
  if (tile == nullptr || !tile->IsConnected()) return;
  // During a drag an expired still is kept, so the picture does not change under the operator's
  // outline. Otherwise ticks at 500, 1000 and 1500 ms reuse the still, and the first one past 2000
  // ms fetches anew.
  const bool needStill =
      m_bMouseDown ? m_videoPreviewImage == nullptr : (m_videoPreviewImage == nullptr || RefreshTimeOut());
  if (needStill) {
    CDecoderMp4* source = AsDecoderMp4(m_pDecoderPlugin);
    if (source == nullptr) return;
    QImage* still = source->GetLatestFrame();
    // Without a new frame the last composed pixmap stays on show, and the next tick tries again.
    if (still == nullptr) return;
    delete m_videoPreviewImage;
    m_videoPreviewImage = still;
    m_pImageRefreshTime = QTime::currentTime().addMSecs(kStillLifetimeMs);
  }
  // Stretched to the full 225 by 150, whatever the camera's proportions. The grid is drawn on this
  // scaled image, so the kept still stays unmarked for the next tick.
  QImage scaled = m_videoPreviewImage->scaled(VIDEO_FRAME_WIDTH, VIDEO_FRAME_HEIGHT, Qt::IgnoreAspectRatio,
                                              Qt::FastTransformation);
  Grid().DrawQImageGrid(scaled);
  QPixmap pixmap(VIDEO_FRAME_WIDTH, VIDEO_FRAME_HEIGHT);
  {
    QPainter painter(&pixmap);
    painter.drawImage(0, 0, scaled);
    const QPen pen(QBrush(Qt::yellow, Qt::SolidPattern), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Both corners on the outline: a rectangle of that many pixels less one.
    if (m_inCursorMode) {
      // At (110, 75) with size 5 the corners are (109, 74) and (115, 80), which QRect counts as 7
      // wide. drawRect reaches one pixel beyond the width, so it is cut to 6 and the outline runs
      // from x = 109 to 115.
      painter.drawRect(QRect(QPoint(m_cursorPosX - 1, m_cursorPosY - 1),
                             QPoint(m_cursorPosX + m_cursorSize, m_cursorPosY + m_cursorSize))
                           .adjusted(0, 0, -1, -1));
    }
    if (m_bMouseDown) {
      // normalized() lets a drag go up or left. From (40, 30) to (100, 70) the outline covers x =
      // 40 to 99 and y = 30 to 69.
      painter.drawRect(QRect(QPoint(m_mouseDownX, m_mouseDownY), QPoint(m_mouseMoveX - 1, m_mouseMoveY - 1))
                           .normalized()
                           .adjusted(0, 0, -1, -1));
    }
  }
  m_previewPixmap = pixmap;
  // Only schedules a repaint; PreviewFrameEvent draws the pixmap when the Paint event comes.
  if (m_videoPreviewFrame != nullptr) m_videoPreviewFrame->update();
}

void CSrvMotionDevice::SetupMotionDeviceOverlay(bool showOverlay) {
  if (showOverlay) {
    m_motionDeviceOverlay.m_bDoOverlay = 1;
    m_motionDeviceOverlay.m_bDrawRect = 0;
  } else {
    m_motionDeviceOverlay.m_bDoOverlay = 0;
  }
  // The overlay carries the editor's grid, so this also hands the painted blocks to the tile.
  if (IVideoTile* tile = Tile()) tile->SetMotionDeviceOverlay(m_motionDeviceOverlay);
}

void CSrvMotionDevice::MotionPreviewSlot() {
  QWidget* top = m_pMotionTab != nullptr ? m_pMotionTab->window() : nullptr;
  // The regions go out first, so that the live display can follow what has just been painted.
  SendRegionList();
  IVideoTile* tile = Tile();
  if (tile != nullptr) tile->SetShowMotion(true);
  if (top != nullptr) top->hide();
  {
    CMotionPreviewDlg dialog(nullptr);
    // Blocks here until a click or key closes the prompt, with events still running.
    dialog.exec();
  }
  if (top != nullptr) top->show();
  // The tile is looked up again, because it may have been changed or deleted while the prompt was
  // open.
  tile = Tile();
  if (tile != nullptr) tile->SetShowMotion(false);
}

CMotionPreviewDlg::CMotionPreviewDlg(QWidget* parent) : QDialog(parent), m_pMessageLabel(nullptr) {
  setObjectName(QStringLiteral("MotionPreview"));
  setModal(false);
  IZtUIBase texts;
  const QString text = texts.SlotGetResource(QStringLiteral("Labels"), QLatin1String(m_strMotionPreview),
                                             QStringLiteral("text"));
  // The dialog filters its own events. A click on the label reaches it too, since a plain QLabel
  // passes mouse presses to its parent.
  installEventFilter(this);
  m_pMessageLabel = new QLabel(this);
  m_pMessageLabel->setAlignment(Qt::AlignCenter);
  QPalette palette = m_pMessageLabel->palette();
  palette.setColor(QPalette::All, QPalette::WindowText, QColor(255, 255, 255));
  m_pMessageLabel->setPalette(palette);
  LMXStyle::customFont(m_pMessageLabel);
  m_pMessageLabel->setText(text);
  const int width = QFontMetrics(font()).horizontalAdvance(text);
  // At least 450 wide, and wider for a long text: 380 gives 450, 520 stays 520.
  const int w = width <= kMinWidth ? kMinWidth : width;
  resize(w, kHeight);
  m_pMessageLabel->resize(w, kHeight);
}

CMotionPreviewDlg::~CMotionPreviewDlg() {
  // Deleting the label takes it off the dialog's child list, so QDialog does not delete it a
  // second time.
  delete m_pMessageLabel;
  m_pMessageLabel = nullptr;
}

bool CMotionPreviewDlg::eventFilter(QObject* object, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) {
    // Ends the exec() in MotionPreviewSlot, which then brings the window back.
    accept();
    return true;
  }
  return QDialog::eventFilter(object, event);
}
