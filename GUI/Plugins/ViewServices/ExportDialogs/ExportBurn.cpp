// ExportBurn.cpp: the staged files onto their medium: the burn script with its progress queue and
// marker files for a disc, the transfer thread for the removable drive.
#include "ExportPlugin.h"

#include "ExportModel.h"

#include "System/ConsoleOptionsPlugin.h"
#include "System/ConsoleServices.h"
#include "System/DVDUtility.h"
#include "System/ExportTargets.h"
#include "System/ExportText.h"
#include "System/Factory.h"
#include "System/InfoBar.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/ZtMessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTimer>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kDefaultBurnScript = "/usr/local/Varno/LMX2600/Scripts/dui_burndvd.sh";
const char* const kDiscImage = "/isos/export/image.iso";
constexpr key_t kProgressQueueKey = 51005100;
// The queue's identifier in the script's environment: the script reaches the console's queue by it
// also when the key is taken by another user's queue.
const char* const kProgressQueueVariable = "LMX_BURN_QUEUE_ID";
constexpr long kProgressType = 1;
constexpr size_t kProgressBodySize = 16;
// At most this many other messages are dropped per tick: a full queue of the smallest messages is
// taken in one tick, and a flood cannot hold the GUI thread.
constexpr int kMessagesPerTick = 1024;
constexpr int kFastTickMs = 500;
constexpr int kWritingTickMs = 2000;
constexpr int kSweepPeriodMs = 5000;
constexpr int kSweepStepMs = 500;
constexpr int kOutputLineMax = 255;
constexpr int kOkCode = 0x400;

const char* const kVerifyRequest = "verify_cd";
const char* const kVerifyInProgress = "verify_in_progress";
const char* const kBurnSuccess = "burn_success";
const char* const kVerifySuccess = "verify_success";
const char* const kVerifySkipped = "verify_skipped";

QString BurnScript() {
  const QString script = qEnvironmentVariable("LMX_BURN_SCRIPT");
  return script.isEmpty() ? QString::fromLatin1(kDefaultBurnScript) : script;
}

QString MarkerDir() {
  const QString dir = qEnvironmentVariable("LMX_EXPORT_MARKER_DIR");
  return dir.isEmpty() ? QStringLiteral("/tmp") : dir;
}

QByteArray MarkerPath(const char* name) {
  return QFile::encodeName(QDir(MarkerDir()).filePath(QString::fromLatin1(name)));
}

/// The regular files of the staging directory, symbolic links left out, by name ignoring case.
QFileInfoList StagedFiles() {
  return QDir(ExportStagingDir())
      .entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

RK_UINT64 StagedBytes(const QFileInfoList& files) {
  RK_UINT64 total = 0;
  for (const QFileInfo& file : files) total += static_cast<RK_UINT64>(file.size());
  return total;
}

int ShowClose(const QString& titleKey, const QString& text) {
  return ZtMessageBox::information(nullptr, exporttext::Text(titleKey), text, QString(),
                                   exporttext::Text("DIALOG_CLOSE"), QString(), 0, -1);
}

void Trace(const char* what, const QString& verify) {
  std::printf("CVSrvDUIExportPlugin::completeExportProcess( %s ) %s\n", what,
              verify.toLocal8Bit().constData());
  std::fflush(stdout);
}

struct ProgressMessage {
  long mtype;
  unsigned char body[64];
};

/// Whether the queue was made by this user and belongs to it.
bool OwnQueue(int queue) {
  msqid_ds ds{};
  if (msgctl(queue, IPC_STAT, &ds) != 0) return false;
  const uid_t me = geteuid();
  return ds.msg_perm.cuid == me && ds.msg_perm.uid == me;
}

/// Why a queue could not be made, in the log's words.
QString QueueError(int error) {
  if (error == ENOSPC) return QStringLiteral("no System V message queue ids are left");
  char text[256];
  return QString::fromLocal8Bit(strerror_r(error, text, sizeof text));
}

/// A new progress queue that only this user can use: under the script's key when nobody else holds
/// it, else one without a key, which the script learns from its environment.
int OpenProgressQueue() {
  int queue = msgget(kProgressQueueKey, IPC_CREAT | IPC_EXCL | 0600);
  // Kept at once: the look at a queue left under the key may fail for a reason of its own.
  int keyError = queue < 0 ? errno : 0;
  if (queue < 0 && keyError == EEXIST) {
    const int left = msgget(kProgressQueueKey, 0);
    // One of ours left by a run that did not end: what it holds is not this burn's.
    if (left >= 0 && OwnQueue(left) && msgctl(left, IPC_RMID, nullptr) == 0) {
      queue = msgget(kProgressQueueKey, IPC_CREAT | IPC_EXCL | 0600);
      if (queue < 0) keyError = errno;
    }
  }
  if (queue >= 0) return queue;
  // Every id taken (by any user of the machine) is told as such, not as a key held.
  const QString keyCause =
      keyError == EEXIST
          ? QStringLiteral("key %1 is held by another queue").arg(kProgressQueueKey)
          : QStringLiteral("key %1 cannot be made: %2").arg(kProgressQueueKey).arg(QueueError(keyError));
  queue = msgget(IPC_PRIVATE, IPC_CREAT | 0600);
  if (queue >= 0) {
    CMsgLogger::Instance()->LogText(
        QStringLiteral(
            "Export burn: the progress queue's %1; the script reports through a queue of the console's own")
            .arg(keyCause),
        0);
    return queue;
  }
  // The script then has nothing to report through: the burn runs, and says so, without progress.
  const int error = errno;
  const QString cause =
      keyError == error ? QueueError(error)
                        : QStringLiteral("its ") + keyCause + QStringLiteral(", and ") + QueueError(error);
  CMsgLogger::Instance()->LogText(
      QStringLiteral("Export burn: no progress queue (%1); the burn runs without progress").arg(cause), 0);
  return -1;
}

}  // namespace

void CExportView::closeInfoBar() {
  LMXInfoBar::close(m_infoBar);
  m_infoBar = LMXInfoBar::INVALID_INFO_BAR_ID;
}

void CExportView::resetExportProcess() {
  if (m_BurnProcessUpdateTimer != nullptr) {
    m_BurnProcessUpdateTimer->stop();
    if (m_BurnProcessMsqId >= 0) {
      msgctl(m_BurnProcessMsqId, IPC_RMID, nullptr);
      m_BurnProcessMsqId = -1;
    }
  }
  closeInfoBar();
  m_totalExports = 0;
  m_exportsInProgress = 0;
}

void CExportView::DiscardIsoFiles() {
  const QFileInfoList files = StagedFiles();
  const QString dir = QDir(ExportStagingDir()).absolutePath();
  if (!dir.isEmpty() && !QDir().mkpath(dir))
    CMsgLogger::Instance()->LogText(QStringLiteral("CVSrvDUIExportPlugin: cannot make ") + dir, 1);
  QFile::remove(QString::fromLatin1(kDiscImage));
  for (const QFileInfo& file : files) QFile::remove(file.absoluteFilePath());
}

bool CExportView::markerPresent(const char* name) const {
  struct stat st {};
  if (lstat(MarkerPath(name).constData(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode) || st.st_uid != getuid()) return false;
  // Coarse clocks on both sides: a marker written in the script's first tick still counts.
  if (st.st_mtim.tv_sec != m_burnStarted.tv_sec) return st.st_mtim.tv_sec > m_burnStarted.tv_sec;
  return st.st_mtim.tv_nsec >= m_burnStarted.tv_nsec;
}

bool CExportView::prepareMarkers() {
  for (const char* name : {kVerifyRequest, kVerifyInProgress, kBurnSuccess, kVerifySuccess, kVerifySkipped}) {
    if (unlink(MarkerPath(name).constData()) != 0 && errno != ENOENT) return false;
  }
  if (!m_model->VerifySuccess()) return true;
  // Made here, never followed through a link another user may have planted.
  const int fd = open(MarkerPath(kVerifyRequest).constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

void CExportView::BurnADiscBiatch(bool bImageOnly, bool bVerifyOnly) {
  if (m_BurnProcess != nullptr && m_BurnProcess->state() != QProcess::NotRunning) {
    closeInfoBar();
    return;
  }
  if (!bImageOnly && !bVerifyOnly) {
    const QFileInfoList files = StagedFiles();
    const RK_UINT64 total = StagedBytes(files);
    if (!files.isEmpty() && total > m_model->ExportDestinationSize()) {
      QString size;
      if (m_exportManager.IsEmpty() == 0) m_exportManager->BytesToSizeString(total, size);
      ShowClose(QStringLiteral("EXPORT_VIDEO_FAILED_TITLE"),
                exporttext::Text("LMX_EXPORT_DEVICE_TOOSMALL_VERIFIED").arg(size));
      closeInfoBar();
      return;
    }
  }
  LMXInfoBar::setMessageText(m_infoBar, exporttext::Text(bVerifyOnly ? "LMX_INFO_EXPORT_DISC_VERIFICATION"
                                                                     : "LMX_INFO_EXPORT_DISC_PREPARATION"));
  LMXInfoBar::setProgressPercent(m_infoBar, 0);
  if (!prepareMarkers()) {
    // A marker of an earlier run that cannot go would be read as this run's result.
    ShowClose(QStringLiteral("EXPORT_VIDEO_FAILED_TITLE"), exporttext::Text("EXPORT_BURN_DISC_FAILURE"));
    resetExportProcess();
    return;
  }
  delete m_BurnProcess;
  m_BurnProcess = new QProcess(this);
  m_BurnProcess->setProcessChannelMode(QProcess::MergedChannels);
  connect(m_BurnProcess, &QProcess::readyReadStandardOutput, this, &CExportView::readBurnOutput);
  connect(m_BurnProcess, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
          [this](int /*code*/, QProcess::ExitStatus /*status*/) { completeExportProcess(); });
  // A script that cannot start ends the run as a failed burn would.
  connect(m_BurnProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) {
      QCoreApplication::postEvent(this, new QEvent(static_cast<QEvent::Type>(BurnNotStartedEventType())));
    }
  });
  m_verifyOnlyRun = bVerifyOnly;
  clock_gettime(CLOCK_REALTIME_COARSE, &m_burnStarted);
  m_state = Preparing;
  m_unknownTime = 0;
  // A run after another starts on a queue of its own: what the earlier script still had queued is
  // not this run's progress.
  if (m_BurnProcessMsqId >= 0) msgctl(m_BurnProcessMsqId, IPC_RMID, nullptr);
  m_BurnProcessMsqId = OpenProgressQueue();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  if (m_BurnProcessMsqId >= 0) {
    environment.insert(QString::fromLatin1(kProgressQueueVariable), QString::number(m_BurnProcessMsqId));
  } else {
    environment.remove(QString::fromLatin1(kProgressQueueVariable));
    if (!bVerifyOnly) LMXInfoBar::setMessageText(m_infoBar, exporttext::Text("LMX_EXPORTING_DVD_UPDATE"));
  }
  m_BurnProcess->setProcessEnvironment(environment);
  m_BurnProcess->start(BurnScript(), bVerifyOnly ? QStringList{QStringLiteral("-verify")} : QStringList());
  m_BurnProcessUpdateTimer->start(kFastTickMs);
}

void CExportView::readBurnOutput() {
  if (m_BurnProcess == nullptr) return;
  while (m_BurnProcess->canReadLine() || m_BurnProcess->bytesAvailable() > kOutputLineMax) {
    const QByteArray line = m_BurnProcess->readLine(kOutputLineMax + 1).trimmed();
    if (!line.isEmpty()) CMsgLogger::Instance()->LogText(QString::fromLocal8Bit(line), 0);
  }
}

void CExportView::sweepProgress() {
  int t = m_unknownTime;
  if (t > kSweepPeriodMs) {
    t = 0;
    m_unknownTime = 0;
  }
  m_unknownTime = t + kSweepStepMs;
  LMXInfoBar::setProgressPercent(m_infoBar,
                                 static_cast<int>(static_cast<double>(t) / kSweepPeriodMs * 100.0));
}

void CExportView::updateBurnProcess() {
  bool received = false;
  float fraction = 0.0F;
  int tooLong = 0;
  if (m_BurnProcessMsqId >= 0) {
    // Messages of every type are taken, so that none the script does not send can fill the queue
    // and hold its next report back.
    for (int i = 0; i < kMessagesPerTick && !received; ++i) {
      ProgressMessage message{};
      ssize_t size = msgrcv(m_BurnProcessMsqId, &message, sizeof(message.body), 0, IPC_NOWAIT);
      if (size < 0 && errno == E2BIG) {
        // Longer than any progress message: taken out (cut) so that the ones behind it still come,
        // never read, and counted for the log.
        size = msgrcv(m_BurnProcessMsqId, &message, sizeof(message.body), 0, IPC_NOWAIT | MSG_NOERROR);
        if (size < 0) break;
        if (message.mtype == kProgressType) ++tooLong;
        continue;
      }
      if (size < 0) break;
      // Only the script's type and layout are read; anything else in the queue is dropped.
      if (message.mtype != kProgressType || static_cast<size_t>(size) != kProgressBodySize) continue;
      std::memcpy(&fraction, message.body + 8, sizeof(fraction));
      received = true;
    }
  }
  // One line a tick however many there were.
  if (tooLong == 1) {
    CMsgLogger::Instance()->LogText(
        QStringLiteral("Export burn: a progress message longer than %1 bytes was dropped")
            .arg(sizeof(ProgressMessage::body)),
        0);
  } else if (tooLong > 1) {
    CMsgLogger::Instance()->LogText(
        QStringLiteral("Export burn: %1 progress messages longer than %2 bytes were dropped")
            .arg(tooLong)
            .arg(sizeof(ProgressMessage::body)),
        0);
  }
  if (received && fraction > 0.0F && fraction < 1.0F) {
    if (m_state != Writing) {
      m_BurnProcessUpdateTimer->setInterval(kWritingTickMs);
      m_state = Writing;
    }
    if (markerPresent(kVerifyInProgress)) {
      m_state = Finalizing;
      m_unknownTime = 0;
      m_BurnProcessUpdateTimer->setInterval(kFastTickMs);
    } else {
      LMXInfoBar::setMessageText(m_infoBar, exporttext::Text("LMX_EXPORTING_DVD_UPDATE"));
      LMXInfoBar::setProgressPercent(m_infoBar, static_cast<int>(100.0F * fraction));
    }
  } else if (received && m_state == Writing) {
    // 0, 1 and beyond, or not a number: the writing is over.
    m_state = Finalizing;
    m_unknownTime = 0;
    m_BurnProcessUpdateTimer->setInterval(kFastTickMs);
  }
  // Without a queue no report comes to end the preparation: the burn is shown writing, its bar
  // sweeping, until the script says it verifies (a run that only verifies, from its start).
  if (m_BurnProcessMsqId < 0 && m_state == Preparing &&
      (m_verifyOnlyRun || markerPresent(kVerifyInProgress))) {
    m_state = Finalizing;
    m_unknownTime = 0;
  }
  if (m_state == Preparing) {
    LMXInfoBar::setMessageText(m_infoBar,
                               exporttext::Text(m_BurnProcessMsqId < 0 ? "LMX_EXPORTING_DVD_UPDATE"
                                                                       : "LMX_INFO_EXPORT_DISC_PREPARATION"));
    sweepProgress();
  } else if (m_state == Finalizing) {
    LMXInfoBar::setMessageText(
        m_infoBar, exporttext::Text(m_model->VerifySuccess() ? "LMX_INFO_EXPORT_DISC_VERIFICATION"
                                                             : "LMX_INFO_EXPORT_DISC_FINALIZATION"));
    sweepProgress();
  }
}

void CExportView::completeExportProcess() {
  if (m_BurnProcess != nullptr) readBurnOutput();
  const bool verify = m_model->VerifySuccess();
  // A verification-only run follows a disc that was written.
  const bool burnt = m_verifyOnlyRun || markerPresent(kBurnSuccess);
  const bool verified = markerPresent(kVerifySuccess);
  const bool skipped = markerPresent(kVerifySkipped);
  const QString verifyText = verify ? QStringLiteral("VERIFY") : QString();
  if (verify ? verified : burnt) {
    Trace("SUCCESS", verifyText);
    // Taken first: the reset closes the export's progress entry.
    resetExportProcess();
    reportCompletion();
    return;
  }
  if (verify && burnt && skipped && !m_verifyOnlyRun) {
    if (ReloadDisc()) {
      Trace("RELOAD", verifyText);
      if (m_BurnProcess != nullptr) m_BurnProcess->deleteLater();
      m_BurnProcess = nullptr;
      BurnADiscBiatch(true, true);
    } else {
      Trace("RELOAD_CANCEL", verifyText);
      resetExportProcess();
      QCoreApplication::processEvents();
    }
    return;
  }
  Trace("FAILED", verifyText);
  QCoreApplication::processEvents();
  const QString text =
      exporttext::Text(verify && burnt ? "EXPORT_VERIFICATION_FAILED" : "EXPORT_BURN_DISC_FAILURE");
  const int answer =
      ZtMessageBox::information(nullptr, exporttext::Text("EXPORT_VIDEO_TITLE"), text,
                                exporttext::Text("DLG_OK"), exporttext::Text("DLG_CANCEL"), QString(), 0, -1);
  if (answer != kOkCode) {
    Trace("CANCEL", verifyText);
    resetExportProcess();
    QCoreApplication::processEvents();
    return;
  }
  if (CheckMediaInDrive()) {
    Trace("RETRY", verifyText);
    if (m_BurnProcess != nullptr) m_BurnProcess->deleteLater();
    m_BurnProcess = nullptr;
    BurnADiscBiatch(true, false);
    return;
  }
  Trace("NO DISC", verifyText);
  resetExportProcess();
  QCoreApplication::processEvents();
}

void CExportView::usbTransferTimerUpdate() { sweepProgress(); }

QString USBTransferThread::FreeTargetName(const QString& target) {
  if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink()) return target;
  const QFileInfo info(target);
  const QString dir = info.path() + QLatin1Char('/');
  const QString name = info.fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // The name of the staged file: camera, "_date_time", the 4-character extension.
  if (dot > 0) {
    const qsizetype last = name.lastIndexOf(QLatin1Char('_'), dot - 1);
    const qsizetype underscore = last > 0 ? name.lastIndexOf(QLatin1Char('_'), last - 1) : -1;
    if (underscore >= 0) {
      try {
        IZtPlugin* plugin = CFactory::Instance()->GetPlugin("SrvVideoExport");
        if (plugin != nullptr) {
          CZtAutoRef<CSrvVideoExport> service(static_cast<CSrvVideoExport*>(plugin), 0);
          QString base = dir + name.left(underscore);
          service->ValidateAndFixFileName(base, name.mid(underscore, dot - underscore), name.mid(dot, 4), 255,
                                          350, 0);
          if (!QFileInfo::exists(base) && !QFileInfo(base).isSymLink()) return base;
        }
      } catch (const CRkException& e) {
        CMsgLogger::Instance()->LogException(e, 1);
      }
    }
  }
  // Without the service, or for any other name: "_1", "_2", ... before the extension.
  const QString stem = dot > 0 ? name.left(dot) : name;
  const QString extension = dot > 0 ? name.mid(dot) : QString();
  for (int n = 1; n <= 9999; ++n) {
    QString candidate = dir + stem + QStringLiteral("_%1").arg(n) + extension;
    if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink()) return candidate;
  }
  return QString();
}

void USBTransferThread::run() {
  CZtAutoRef<CExportManager> manager;
  CZtAutoRef<LMXOptionsPI> options;
  LMXHotplugDriveListener* drive = nullptr;
  try {
    IZtPlugin* plugin = nullptr;
    if (CFactory::Instance()->CreatePluginByName("ExportManager", &plugin) == 1 && plugin != nullptr)
      manager.RawPtrAssign(static_cast<CExportManager*>(plugin), 0);
    plugin = nullptr;
    if (CFactory::Instance()->CreatePluginByName("LMXOptions", &plugin) == 1 && plugin != nullptr)
      options.RawPtrAssign(static_cast<LMXOptionsPI*>(plugin), 0);
    if (options.IsEmpty() == 0) drive = options->GetHotplugDrivePtr();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  if (manager.IsEmpty() != 0 || drive == nullptr) {
    QCoreApplication::postEvent(Receiver, new USBTransferCompleteEvent(false, 0));
    return;
  }
  drive->Unmount();
  if (!drive->Mount()) {
    QCoreApplication::postEvent(Receiver, new USBTransferCompleteEvent(false, 0));
    return;
  }
  const QFileInfoList files = StagedFiles();
  const RK_UINT64 total = (IncludePlayer ? manager->ExportPlayerSize() : 0) + StagedBytes(files);
  bool result = false;
  bool playerMissing = false;
  RK_UINT64 reported = total;
  if (drive->Free() >= total) {
    // Told with the export's end, not in a box of its own beside it.
    if (IncludePlayer) playerMissing = !CExportUSBDriveTarget::CopyPlayerUntold();
    result = true;
    const QString exportDir = drive->GetUserExportDir();
    for (const QFileInfo& file : files) {
      // An export already on the drive is never overwritten.
      const QString target = FreeTargetName(exportDir + file.fileName());
      if (target.isEmpty() || !QFile::copy(file.absoluteFilePath(), target)) {
        CMsgLogger::Instance()->LogText(QStringLiteral("CVSrvDUIExportPlugin: copy failed: ") + target, 1);
        result = false;
      }
    }
    // A failed copy is not a question of space.
    if (!result) reported = 0;
  }
  drive->Unmount();
  QCoreApplication::postEvent(Receiver, new USBTransferCompleteEvent(result, reported, playerMissing));
}
