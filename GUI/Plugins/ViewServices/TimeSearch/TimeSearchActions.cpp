// TimeSearchActions.cpp: what the time-search dialog's buttons do with the timeline's instant: play,
// lock and unlock, mark, snapshot, export and the event search; and how other plug-ins run the
// dialog and play its selection.
#include "TimeSearchPlugin.h"

#include "System/DUIExportPlugin.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiMessages.h"
#include "System/Interval.h"
#include "System/LMXLockVideoUtility.h"
#include "System/MainWindow.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/SearchData.h"
#include "System/SearchDialogService.h"
#include "System/SearchDisplay.h"
#include "System/StreamParameters.h"
#include "System/VideoTile.h"
#include "System/ZtIsoText.h"
#include "System/ZtMediaWidget.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>

#include <string>
#include <utility>

namespace {

/// The selected instant lies in the future.
constexpr RK_UINT32 kMsgFutureTime = 0x03013892;
constexpr const char* kMessageCaption = "Ostrel";
constexpr const char* kCameraClass = "COnlineCameraDeviceObj";
constexpr int kMarkTicks = 10;
constexpr int kReloadTicks = 3;

QString CatalogueText(RK_UINT32 id) {
  QString words;
  if (CRkText* text = CRkText::MfiMsg(kMsgGUIGen, id)) {
    std::string out;
    {
      CRkTextEvaluator evaluator;
      text->Eval(&evaluator, out, nullptr);
    }
    text->Release(-1);
    words = QString::fromUtf8(out.c_str());
  }
  // Without the catalogue files the operator still learns which message it was.
  if (words.isEmpty()) words = QStringLiteral("0x%1").arg(id, 8, 16, QLatin1Char('0'));
  return words;
}

/// The current media widget as a video tile, or null for none and for a media widget that is not
/// a tile.
IVideoTile* CurrentTile() { return AsVideoTile(CDataStore::Instance()->GetCurrentMediaWidget()); }

/// A factory reference, given back on every path.
class Held {
 public:
  explicit Held(IZtPlugin* plugin) : m_plugin(plugin) {}
  ~Held() {
    if (m_plugin != nullptr) m_plugin->Release(-1);
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  IZtPlugin* get() const { return m_plugin; }

 private:
  IZtPlugin* m_plugin;
};

}  // namespace

bool CTimeSearchView::validateTimeRange() {
  if (m_pSearchGraph == nullptr) return false;
  const QDateTime now = QDateTime::currentDateTime().toUTC();
  if (now >= m_pSearchGraph->GetSelectedTimeUTC()) return true;
  const QString text = CatalogueText(kMsgFutureTime);
  CMsgLogger::Instance()->LogText(text, 1);
  CMsgLogger::Instance()->DisplayMessage(text, QLatin1String(kMessageCaption));
  return false;
}

COnlineDeviceObj* CTimeSearchView::getCurrentDevice() {
  if (m_pSearchGraph == nullptr || m_pSearchGraph->GetData() == nullptr) return nullptr;
  QDateTime selected = m_pSearchGraph->GetSelectedTimeUTC();
  CInterval* interval = m_pSearchGraph->GetData()->GetIntervalUTC(selected);
  return interval != nullptr ? interval->GetDevice() : nullptr;
}

void CTimeSearchView::PlaySelection() {
  if (m_pTimeDateDlg == nullptr) return;
  // Hidden after a playback from the dialog: the caller's selection is the one already playing.
  if (!m_pTimeDateDlg->isVisible() && m_playbackSinceLastTimeChange) return;
  if (COnlineDeviceObj* device = getCurrentDevice()) {
    const QDateTime selected = m_pSearchGraph != nullptr ? m_pSearchGraph->GetSelectedTimeUTC() : QDateTime();
    StreamParameters* parameters = device->GetStreamParameters();
    if (parameters != nullptr) parameters->SetStartTime(ZtIsoText(selected).toLatin1().constData());
    try {
      Held main(CFactory::Instance()->GetPlugin("MainWindow"));
      if (IDUIMainWindow* window = AsMainWindow(main.get()))
        window->StartStreaming(device, true, false, nullptr);
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
    if (parameters != nullptr) parameters->Release(-1);
  }
  m_playbackSinceLastTimeChange = m_pTimeDateDlg->isVisible();
}

void CTimeSearchView::handleButtonPlay() {
  if (m_pSearchGraph == nullptr || !validateTimeRange()) return;
  PlaySelection();
  m_pSearchGraph->setFocus(Qt::OtherFocusReason);
  infoBar(QStringLiteral("CLOSE_TO_CONTINUE"), ARG_NONE, 1.0F);
}

void CTimeSearchView::handleButtonLock() {
  if (m_pSearchGraph == nullptr) return;
  m_pSearchGraph->setFocus(Qt::OtherFocusReason);
  if (!m_pSearchGraph->isMarking()) {
    m_pSearchGraph->MarkStart();
    infoBar(QStringLiteral("LOCK_CLIP_START"), ARG_DATETIME, 1.0F);
    // The pending mark shows Lock even inside locked video.
    displayButtons();
    return;
  }
  m_pSearchGraph->MarkStop();
  displayButtons();
  if (!validateTimeRange()) return;
  QDateTime start = m_pSearchGraph->GetSelectedTimeUTC();
  QDateTime end = m_pSearchGraph->GetSelectedMarkTimeUTC();
  if (end < start) std::swap(start, end);
  CZtSearchData* data = m_pSearchGraph->GetData();
  CInterval* interval = data->GetIntervalUTC(start);
  if (interval == nullptr) interval = data->FindNextInterval(start);
  if (interval == nullptr) return;
  if (start < interval->GetStartTimeUTC()) {
    start = interval->GetStartTimeUTC();
    if (end < start) return;
  }
  COnlineDeviceObj* device = interval->GetDevice();
  if (device == nullptr) return;
  infoBar(QStringLiteral("LOCK_CLIP_END"), ARG_DATETIME, 1.0F);
  try {
    if (LMXLockVideoUtility::markDeviceStream(device, start, end, false)) {
      LMXLockVideoUtility::lockClip(device, true);
      CameraLoadSearch(-1);
    }
  } catch (const CRkException&) {
    // The utility has logged it; the timeline stays as it was.
  }
}

void CTimeSearchView::handleButtonUnlock() {
  if (m_pSearchGraph == nullptr) return;
  m_pSearchGraph->setFocus(Qt::OtherFocusReason);
  QDateTime selected = m_pSearchGraph->GetSelectedTimeUTC();
  CInterval* interval = m_pSearchGraph->GetData()->GetIntervalUTC(selected);
  if (interval == nullptr) return;
  COnlineDeviceObj* device = interval->GetDevice();
  if (device == nullptr) return;
  try {
    // The utility reports a refused unlock itself and answers false: no success message then.
    if (LMXLockVideoUtility::markDeviceStream(device, interval->GetStartTimeUTC(), interval->GetEndTimeUTC(),
                                              false) &&
        LMXLockVideoUtility::unlockClip(device, true)) {
      infoBar(QStringLiteral("UNLOCK_CLIP"), ARG_NONE, 1.0F);
      CameraLoadSearch(-1);
    }
  } catch (const CRkException&) {
    // The utility has logged it.
  }
}

void CTimeSearchView::handleButtonMark() {
  if (!validateTimeRange()) return;
  PlaySelection();
  startEventTimer(TIMER_EVENT_MARK, kMarkTicks);
}

void CTimeSearchView::handleTimerMark() {
  IVideoTile* tile = CurrentTile();
  if (tile == nullptr) return;
  COnlineDeviceObj* device = tile->GetDevice();
  if (device == nullptr) return;
  // Still the live camera: the tile has not switched to the recording yet.
  if (CDataStore::Instance()->GetDeviceObjClassName(device) == QLatin1String(kCameraClass)) return;
  if (m_pSearchGraph == nullptr) return;
  if (!tile->MarkVideo(m_pSearchGraph->GetSelectedTimeUTC())) return;
  infoBar(QStringLiteral("MARK_CLIP"), ARG_DATETIME, 1.0F);
  startEventTimer(TIMER_EVENT_LOAD, kReloadTicks);
}

void CTimeSearchView::handleButtonSnapshot() { handleTimerSnapshot(); }

void CTimeSearchView::handleTimerSnapshot() {
  const char* key = "LMX_SNAPSHOT_FAILED";
  IVideoTile* tile = CurrentTile();
  if (tile != nullptr && tile->GetDevice() != nullptr) {
    switch (tile->CaptureStill()) {
      case SNAPSHOT_SAVED:
        key = "LMX_SNAPSHOT_SUCCESS";
        break;
      case SNAPSHOT_NO_OUTPUT_DEVICE:
        key = "LMX_EXPORT_MOUNT_DRIVE";
        break;
      case SNAPSHOT_NO_SOURCE_DEVICE:
        key = "LMX_SNAPSHOT_FAILED_NO_VIDEO";
        break;
      case SNAPSHOT_IMAGE_NOT_ACCESSIBLE:
        key = "LMX_SNAPSHOT_FAILED_NO_IMAGE";
        break;
      case SNAPSHOT_OUTPUT_DEVICE_FULL:
        key = "LMX_SNAPSHOT_FAILED_DEVICE_FULL";
        break;
      default:
        break;
    }
  }
  infoBar(QString::fromLatin1(key), ARG_NONE, 1.0F);
}

void CTimeSearchView::handleButtonExport() {
  try {
    Held plugin(CFactory::Instance()->GetPlugin("VSrvDUIExportPlugin"));
    if (plugin.get() == nullptr) return;
    HideDlg();
    if (!static_cast<CVSrvDUIExportPlugin*>(plugin.get())->ShowExportDialog(m_pSearchGraph)) {
      // Back once the current event is done, so that this run has returned first.
      QCoreApplication::postEvent(this, new QEvent(static_cast<QEvent::Type>(kShowAgainEvent)));
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CTimeSearchView::handleButtonEnhanced() {
  Held plugin(CFactory::Instance()->GetPlugin("VSrvDUISearchDialogPlugin"));
  if (plugin.get() == nullptr || m_pSearchGraph == nullptr) return;
  auto* search = static_cast<IZtSearchDialogService*>(plugin.get());
  search->ShowDlg();
  const QDateTime start = m_pSearchGraph->GetSelectedTimeUTC().toLocalTime();
  search->SetDateTime(start, start.addDays(1));
  HideDlg();
}
