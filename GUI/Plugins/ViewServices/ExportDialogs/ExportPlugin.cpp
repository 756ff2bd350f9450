// ExportPlugin.cpp: showing the export dialogs and queueing an export's clips.
#include "ExportPlugin.h"

#include "DUIExportVideoDialog.h"
#include "DUIQuickExportDlg.h"
#include "ExportModel.h"

#include "System/DVDUtility.h"
#include "System/DataStore.h"
#include "System/ExportRecords.h"
#include "System/ExportTargets.h"
#include "System/ExportText.h"
#include "System/Factory.h"
#include "System/InfoBar.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/ZtMessageBox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

const char* const kExportRight = "urn:schemas-varno-com#gui#RemoteUI#Export";
constexpr int kCancelCode = 0x400000;
// The export manager is asked again every 2 s; a cancel it has not honoured after 30 s is reported
// instead of holding the console any longer.
constexpr int kCancelPauseSeconds = 2;
constexpr int kCancelWaitSeconds = 30;

QMutex g_pauseMutex;
std::function<void(int)> g_cancelPause;

void CancelPause(int seconds) {
  std::function<void(int)> pause;
  {
    QMutexLocker lock(&g_pauseMutex);
    pause = g_cancelPause;
  }
  if (pause) {
    pause(seconds);
  } else {
    QThread::sleep(static_cast<unsigned long>(seconds));
  }
}

bool HasExportRight() { return CDataStore::Instance()->CheckAccess(QString::fromLatin1(kExportRight)); }

QString LocalText(const QDateTime& utc) {
  QDateTime local;
  CUtility::ConvertFromUTC(utc, &local);
  return local.toString(CDataStore::Instance()->GetDateTimeFormat());
}

/// What a failed clip is called in the report: its camera, else its file.
QString ClipName(CExportClips* clip) {
  if (!clip->m_cameraName.isEmpty()) return clip->m_cameraName;
  const QString path = clip->m_finalFilePath.isEmpty() ? clip->m_filePath : clip->m_finalFilePath;
  return QFileInfo(path).fileName();
}

}  // namespace

void CExportView::SetCancelPause(std::function<void(int seconds)> pause) {
  QMutexLocker lock(&g_pauseMutex);
  g_cancelPause = std::move(pause);
}

CExportView::CExportView() : m_model(new ExportModel()) {
  try {
    IZtPlugin* plugin = nullptr;
    if (CFactory::Instance()->CreatePluginByName("ExportManager", &plugin) == 1 && plugin != nullptr) {
      m_exportManager.RawPtrAssign(static_cast<CExportManager*>(plugin), 0);
      m_exportManager->AddExportManagerUpdate(this);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  resetExportProcess();
  m_BurnProcessUpdateTimer = new QTimer(this);
  m_usbTransferTimer = new QTimer(this);
  connect(m_BurnProcessUpdateTimer, &QTimer::timeout, this, &CExportView::updateBurnProcess);
  connect(m_usbTransferTimer, &QTimer::timeout, this, &CExportView::usbTransferTimerUpdate);
}

CExportView::~CExportView() {
  // The manager must not call a listener that is gone.
  if (m_exportManager.IsEmpty() == 0) m_exportManager->RemoveExportManagerUpdate(this);
  // The copy works on the plug-in's drive and posts to it: it ends before the object does.
  m_usbTransferThread.wait();
  if (m_BurnProcess != nullptr) {
    m_BurnProcess->disconnect(this);
    if (m_BurnProcess->state() != QProcess::NotRunning) {
      m_BurnProcess->kill();
      m_BurnProcess->waitForFinished(5000);
    }
  }
  resetExportProcess();
  delete m_BurnProcess;
  delete m_BurnProcessUpdateTimer;
  delete m_usbTransferTimer;
  delete m_model;
  delete m_pQuickExportDlg;
  delete m_pExportVideoDialog;
}

void CExportView::ShowQuickExportDialog() {
  if (m_pQuickExportDlg == nullptr) m_pQuickExportDlg = new DUIQuickExportDlg();
  m_pQuickExportDlg->Show();
}

DUIExportVideoDialog* CExportView::exportDlg() {
  if (m_pExportVideoDialog == nullptr) m_pExportVideoDialog = new DUIExportVideoDialog(nullptr);
  m_pExportVideoDialog->SetModel(m_model);
  return m_pExportVideoDialog;
}

template <class Show>
bool CExportView::guardedShow(const char* operation, Show show) {
  // The box of a running export spins an event loop; a second request from there must not wait
  // for the mutex its own thread holds.
  if (m_showing || !HasExportRight()) return false;
  struct Flag {
    bool* flag;
    explicit Flag(bool* f) : flag(f) { *flag = true; }
    Flag(const Flag&) = delete;
    Flag& operator=(const Flag&) = delete;
    ~Flag() { *flag = false; }
  } flag(&m_showing);
  QMutexLocker lock(&m_exportMutex);
  try {
    if (!CanBeginNewExport()) return false;
    show(exportDlg());
    return true;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  } catch (...) {
    CMsgLogger::Instance()->LogText(
        QStringLiteral("CVSrvDUIExportPlugin::%1: the export failed").arg(QLatin1String(operation)), 1);
  }
  return false;
}

void CExportView::ShowExportDialog() {
  guardedShow("ShowExportDialog", [](DUIExportVideoDialog* dialog) { dialog->Show(); });
}

bool CExportView::ShowExportDialog(CZtSearchDisplay* display) {
  return guardedShow("ShowExportDialog", [display](DUIExportVideoDialog* dialog) { dialog->Show(display); });
}

void CExportView::ShowExportDialog(COnlineDeviceObj* device) {
  if (device == nullptr) return;
  guardedShow("ShowExportDialog", [device](DUIExportVideoDialog* dialog) { dialog->Show(device); });
}

void CExportView::ShowExportDialog(COnlineDeviceObj* device, QDateTime startUTC, QDateTime endUTC,
                                   QString eventUrn) {
  if (device == nullptr) return;
  guardedShow("ShowExportDialog",
              [&](DUIExportVideoDialog* dialog) { dialog->Show(device, startUTC, endUTC, eventUrn); });
}

int CExportView::displayMessage(const QString& messageID, const QString& title, const QString& button0,
                                const QString& button1) {
  QString text = exporttext::Text(messageID);
  if ((messageID == QLatin1String("EXPORT_IN_PROGRESS") ||
       messageID == QLatin1String("EXPORT_NOT_ALLOWED")) &&
      text.contains(QLatin1String("%1"))) {
    QString camera;
    if (m_exportManager.IsEmpty() == 0) m_exportManager->CurrentExporting(camera);
    // One substitution pass: a camera name holding "%2" stays as it is.
    text = text.arg(QStringLiteral("\n\n") + camera + QStringLiteral("\n"), LocalText(m_model->StartUTC()),
                    LocalText(m_model->EndUTC()) + QStringLiteral("\n\n"));
  }
  const QString text0 = button0.isEmpty() ? QString() : exporttext::Text(button0);
  const QString text1 = button1.isEmpty() ? QString() : exporttext::Text(button1);
  return ZtMessageBox::information(nullptr, exporttext::Text(title), text, text0, text1, QString(), 0, -1);
}

bool CExportView::CanBeginNewExport() {
  const QString notAllowed = QStringLiteral("EXPORT_NOT_ALLOWED");
  const QString title = QStringLiteral("EXPORT_PROGRESS_TITLE");
  const QString close = QStringLiteral("DIALOG_CLOSE");
  if (IsBurning()) {
    displayMessage(notAllowed, title, QString(), close);
    return false;
  }
  if (!IsExporting()) return true;
  const int answer = displayMessage(QStringLiteral("EXPORT_IN_PROGRESS"), title,
                                    QStringLiteral("DLG_CONTINUE"), QStringLiteral("DLG_STOP"));
  if (answer != kCancelCode) return false;
  if (IsBurning()) {
    displayMessage(notAllowed, title, QString(), close);
    return false;
  }
  CancelExporting();
  // A manager that would not stop keeps its export: no second one starts beside it.
  return !IsExporting();
}

void CExportView::CancelExporting() {
  if (m_exportManager.IsEmpty() != 0) return;
  m_exportManager->CancelAllRecordedExports(0);
  QCoreApplication::processEvents();
  for (int waited = 0; m_exportManager->IsExporting() != 0; waited += kCancelPauseSeconds) {
    if (waited >= kCancelWaitSeconds) {
      displayMessage(QStringLiteral("LMX_EXPORT_CANCEL_TIMEOUT"), QStringLiteral("EXPORT_PROGRESS_TITLE"),
                     QString(), QStringLiteral("DIALOG_CLOSE"));
      return;
    }
    m_exportManager->CancelAllRecordedExports(0);
    CancelPause(kCancelPauseSeconds);
  }
}

bool CExportView::IsExporting() {
  return m_exportManager.IsEmpty() == 0 && m_exportManager->IsExporting() != 0;
}

bool CExportView::IsBurning() {
  return (m_BurnProcess != nullptr && m_BurnProcess->state() != QProcess::NotRunning) ||
         m_usbTransferThread.isRunning();
}

void CExportView::BeginExport() {
  if (!HasExportRight()) return;
  ExportParamsList* params = m_model->Params();
  if (params == nullptr || params->isEmpty()) return;
  const QString failed = QStringLiteral("LMX_EXPORT_FAILED");
  const QString failedTitle = QStringLiteral("EXPORT_VIDEO_FAILED_TITLE");
  const QString close = QStringLiteral("DIALOG_CLOSE");
  if (m_exportManager.IsEmpty() != 0) {
    displayMessage(failed, failedTitle, QString(), close);
    return;
  }
  resetExportProcess();
  m_failedClips.clear();
  m_infoBar = LMXInfoBar::createInfoBar(LMXInfoBar::INFO_BAR_PROGRESS, QString(), 80, 144000);
  DiscardIsoFiles();
  bool player = m_model->IsPlayerIncluded();
  const QString format = m_model->ExportFormat();
  const EXPORT_ITEM_TYPE type = m_model->ExportType();
  for (int i = 0; i < params->count(); ++i) {
    const ExportParams* entry = params->at(i);
    if (entry == nullptr) continue;
    const ExportParams clip = *entry;
    // Counted before it is queued: a manager may end a job inside the call.
    ++m_totalExports;
    ++m_exportsInProgress;
    bool queued = false;
    if (type == EXPORT_ITEM_TYPE_DVD) {
      CExportDVDTarget target(clip, format, player);
      queued = target.SendToQueue();
    } else if (type == EXPORT_ITEM_TYPE_USB) {
      CExportUSBDriveTarget target(clip, format, false);
      queued = target.SendToQueue();
    }
    if (!queued) {
      --m_totalExports;
      if (m_exportsInProgress > 0) --m_exportsInProgress;
    }
    // The disc gets the player once.
    player = false;
  }
  if (m_totalExports == 0) {
    closeInfoBar();
    displayMessage(failed, failedTitle, QString(), close);
    return;
  }
  if (m_exportsInProgress > 0) updateExportProgress(0);
}

void CExportView::updateExportProgress(int percent) {
  const unsigned int current = std::min(m_totalExports, m_totalExports - m_exportsInProgress + 1);
  const QString text = exporttext::Text("LMX_EXPORTING_FILEXOFX")
                           .arg(QString::number(current), QString::number(m_totalExports));
  LMXInfoBar::setMessageText(m_infoBar, text);
  LMXInfoBar::setProgressPercent(m_infoBar, percent);
}

void CExportView::UpdateRecExportItem(CPlaylistItem* /*item*/, CExportClips* clip) {
  // Other exports of the manager (a tile's, the search's) are not this export's progress.
  if (clip == nullptr || m_exportsInProgress == 0) return;
  LMXInfoBar::setProgressPercent(m_infoBar, clip->m_percentDone);
}

void CExportView::RemoveRecExportItem(CPlaylistItem* item) {
  // A job the plug-in did not queue must not start a burn or a copy.
  if (m_exportsInProgress == 0) return;
  --m_exportsInProgress;
  CExportClips* clip = item != nullptr ? item->GetFirstClip() : nullptr;
  const bool failed = clip != nullptr && clip->m_status != EXPORT_STATUS_SUCCESSFUL;
  if (m_exportsInProgress > 0) {
    if (failed) m_failedClips << ClipName(clip);
    updateExportProgress(0);
    return;
  }
  if (item == nullptr || item->m_clips.isEmpty()) {
    updateExportProgress(0);
    return;
  }
  if (failed) {
    // Nothing goes onto the medium: what the earlier clips staged has no use left.
    closeInfoBar();
    DiscardIsoFiles();
    // A failure has the manager's own box; a clip the recorder had nothing for would end unsaid.
    if (clip->m_status == EXPORT_STATUS_NOTHING_TO_EXPORT)
      LMXInfoBar::createInfoBar(LMXInfoBar::INFO_BAR_MESSAGE,
                                exporttext::Text("NOTHING_TO_EXPORT_IN_TIME_RANGE"), 20, 3);
    return;
  }
  if (item->m_exportItemType == EXPORT_ITEM_TYPE_DVD) {
    if (CheckMediaInDrive()) BurnADiscBiatch(false, false);
    return;
  }
  m_usbTransferThread.Receiver = this;
  m_usbTransferThread.IncludePlayer = m_model->IsPlayerIncluded();
  m_usbTransferThread.start(QThread::InheritPriority);
  m_usbTransferTimer->start(500);
}

void CExportView::reportCompletion(bool withoutPlayer) {
  // The files are on their medium: their staged copies go, and no later export finds them.
  DiscardIsoFiles();
  if (m_failedClips.isEmpty()) {
    const QString text =
        exporttext::Text(withoutPlayer ? "LMX_EXPORT_COMPLETE_NO_PLAYER" : "LMX_EXPORT_COMPLETE");
    LMXInfoBar::createInfoBar(LMXInfoBar::INFO_BAR_MESSAGE, text, 20, 3);
    return;
  }
  // The medium holds only part of the export: the operator learns which clips are missing, and in
  // the same box that the player is missing too.
  const QStringList names = m_failedClips;
  QString text = exporttext::Text("LMX_EXPORT_CLIPS_FAILED").arg(names.join(QStringLiteral(", ")));
  if (withoutPlayer) text += QLatin1Char('\n') + exporttext::Text("LMX_EXPORT_CP_PLAYER_USB_FAILED");
  ZtMessageBox::information(nullptr, exporttext::Text("EXPORT_VIDEO_FAILED_TITLE"), text, QString(),
                            exporttext::Text("DIALOG_CLOSE"), QString(), 0, -1);
}

int CExportView::BurnNotStartedEventType() {
  static const int type = QEvent::registerEventType();
  return type;
}

void CExportView::customEvent(QEvent* event) {
  // Handled from the event loop: the process object that failed is not replaced inside its signal.
  if (event->type() == static_cast<QEvent::Type>(BurnNotStartedEventType())) {
    completeExportProcess();
    return;
  }
  if (event->type() == static_cast<QEvent::Type>(USBTransferCompleteEvent::kType)) {
    const auto* done = static_cast<USBTransferCompleteEvent*>(event);
    // The thread posts as its last act; its end is awaited so IsBurning turns false with the event.
    m_usbTransferThread.wait();
    m_usbTransferTimer->stop();
    resetExportProcess();
    if (done->Success()) {
      reportCompletion(done->PlayerMissing());
      return;
    }
    // No copy is tried again from them.
    DiscardIsoFiles();
    QString text;
    if (done->Size() != 0) {
      QString size;
      if (m_exportManager.IsEmpty() == 0) m_exportManager->BytesToSizeString(done->Size(), size);
      text = exporttext::Text("LMX_EXPORT_DEVICE_TOOSMALL_VERIFIED").arg(size);
    } else {
      text = exporttext::Text("LMX_EXPORT_FAILED");
    }
    ZtMessageBox::information(nullptr, exporttext::Text("EXPORT_VIDEO_FAILED_TITLE"), text, QString(),
                              exporttext::Text("DIALOG_CLOSE"), QString(), 0, -1);
    return;
  }
  if (event->type() == static_cast<QEvent::Type>(CAVStreamCreatedEvent::kType)) {
    QCoreApplication::postEvent(exportDlg(), new CAVStreamCreatedEvent(static_cast<QObject*>(this)));
  }
}
