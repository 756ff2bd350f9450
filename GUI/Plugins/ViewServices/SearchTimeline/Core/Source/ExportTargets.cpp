// ExportTargets.cpp: queueing one export job with the export manager, and the player program.
#include "System/ExportTargets.h"

#include "System/ExportText.h"
#include "System/AppFile.h"
#include "System/ConsoleOptionsPlugin.h"
#include "System/DVDUtility.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMessageBox.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <string>

namespace {

// Turns an export request into a job for the export manager and puts the player program on a USB
// drive. Both targets build a staging path from the camera's name and pass it to the shared
// sendToQueue, which fits the start time to the recorder's session. The DVD target runs the player
// script before queueing, while the USB target leaves the player to separate copy calls. Script
// and program paths are shared under a mutex, and messages for the operator are posted to the
// application's thread.
const char* const kDefaultStagingDir = "/isos/export/iso/";
const char* const kFallbackName = "lmxexport";
const char* const kDefaultPlayerScript = "/usr/local/Varno/LMX2600/Scripts/dui_burndvd.sh";
const char* const kDefaultPlayerProgram = "/usr/local/Varno/OstrelPlayer/VarnoExportPlayer.exe";
// The overlay settings of the dialogs' exports: no camera name or watermark, the date and time
// in the export manager's third place, its default colour.
constexpr RK_INT32 kDateTimePlace = 3;
constexpr RK_INT32 kOverlayColour = -96;

QMutex g_pathsMutex;
QString g_playerScript = QString::fromLatin1(kDefaultPlayerScript);
QString g_playerProgram = QString::fromLatin1(kDefaultPlayerProgram);

// The parameter is a reference so that the copy is made while the lock is held. Taken by value,
// the string would be copied before the mutex is locked.
QString Locked(const QString& value) {
  QMutexLocker lock(&g_pathsMutex);
  return value;
}

void SetLocked(QString* value, const QString& path, const char* fallback) {
  QMutexLocker lock(&g_pathsMutex);
  *value = path.isEmpty() ? QString::fromLatin1(fallback) : path;
}

/// Shows the messages of worker threads on the thread of the application.
class DisplayReceiver : public QObject {
 public:
  // The event carries text ids, which are looked up here, on the receiver's thread. Events of
  // other types are ignored.
  void customEvent(QEvent* event) override {
    if (event->type() != static_cast<QEvent::Type>(CDUIDisplayMsg::kType)) return;
    const auto* message = static_cast<CDUIDisplayMsg*>(event);
    CMsgLogger::Instance()->DisplayMessage(exporttext::Text(message->m_messageID),
                                           exporttext::Text(message->m_title));
  }
};

/// The receiver on the application's thread; none without an application.
QObject* Receiver() {
  static QMutex mutex;
  static DisplayReceiver* receiver = nullptr;
  QMutexLocker lock(&mutex);
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return nullptr;
  if (receiver == nullptr) {
    receiver = new DisplayReceiver();  // NOLINT(cppcoreguidelines-owning-memory): lives with the process
    // The first caller may be a worker, and a QObject belongs to the thread that creates it.
    // Without the move, posted events would wait for that worker's event loop. The move has to be
    // made from the creating thread, as here.
    receiver->moveToThread(app->thread());
  }
  return receiver;
}

/// A cleaned camera name that is safe as the last part of a staging path: one made only of dots
/// would name the directory itself or its parent.
bool UsableName(const QString& name) {
  for (const QChar c : name) {
    if (c != QLatin1Char('.')) return true;
  }
  return false;
}

}  // namespace

// The environment is read on each call. The closing slash is a promise to StagingFileName, which
// appends the name directly: "/tmp/x" becomes "/tmp/x/".
QString ExportStagingDir() {
  QString dir = qEnvironmentVariable("LMX_EXPORT_TEMP_DIR");
  if (dir.isEmpty()) dir = QString::fromLatin1(kDefaultStagingDir);
  if (!dir.endsWith(QLatin1Char('/'))) dir.append(QLatin1Char('/'));
  return dir;
}

CExportBaseTarget::CExportBaseTarget(const ExportParams& params, const QString& format, bool player)
    : m_exportParams(params), _format(format), _player(player) {}

CExportBaseTarget::~CExportBaseTarget() = default;

QString CExportBaseTarget::StagingFileName() const {
  const QString dir = ExportStagingDir();
  // An empty result tells the caller that the staging directory does not exist; the directory is
  // not created here.
  if (!QFileInfo(dir).isDir()) return QString();
  QString name;
  CUtility::GetCameraFriendlyName(m_exportParams.Device, name);
  name = CAppFile::CleanupFriendlyName(name);
  name.replace(QLatin1Char(' '), QLatin1Char('_'));
  // Tested last, on the name as it will stand in the path, because the cleaning before it may
  // change what is left of it.
  if (!UsableName(name)) name = QString::fromLatin1(kFallbackName);
  return dir + name;
}

// True means that the manager accepted the call, not that the export is finished. The job's
// `_type` comes from the derived class's constructor, so a new kind of target must set it before
// queueing.
bool CExportBaseTarget::sendToQueue(const QString& fileName) {
  if (m_exportParams.Device == nullptr) return false;
  try {
    IZtPlugin* plugin = nullptr;
    if (CFactory::Instance()->CreatePluginByName("ExportManager", &plugin) != 1 || plugin == nullptr)
      return false;
    CZtAutoRef<CExportManager> manager(static_cast<CExportManager*>(plugin), 0);
    CZtTime start = m_exportParams.StartUTC;
    CZtTime end = m_exportParams.EndUTC;
    {
      CZtAutoRef<StreamParameters> parameters(m_exportParams.Device->GetStreamParameters(), 0);
      StreamSession* rawSession = parameters.Raw() != nullptr ? parameters->GetStreamSession() : nullptr;
      CZtAutoRef<StreamSession> session(rawSession, 0);
      if (session.Raw() != nullptr) {
        // The recorder serves nothing before its session's start: the request begins there.
        CZtTime sessionStart;
        // A start time that cannot be parsed leaves the request as it is. With a session starting
        // at 10:10, a request for 10:00 to 10:30 is queued as 10:10 to 10:30.
        if (sessionStart.SetUTC(session->GetStartTime()) != 0 && start < sessionStart) start = sessionStart;
      }
    }
    std::string startText;
    std::string endText;
    // The texts are made after the start has been moved, so that they agree with the time values
    // passed beside them.
    start.GetUTC(startText);
    end.GetUTC(endText);
    manager->StartDUIRecordedExport(m_exportParams.Device, startText, endText, start, end, fileName, _format,
                                    _type, QPoint(-1, -1), kDateTimePlace, QPoint(-1, -1), QString(),
                                    kOverlayColour, kOverlayColour, kOverlayColour);
    return true;
  } catch (...) {
    // A job the manager could not take is not queued; the caller counts only queued ones.
    return false;
  }
}

CExportDVDTarget::CExportDVDTarget(const ExportParams& params, const QString& format, bool player)
    : CExportBaseTarget(params, format, player) {
  _type = EXPORT_ITEM_TYPE_DVD;
}

void CExportDVDTarget::SetPlayerStagingScript(const QString& path) {
  SetLocked(&g_playerScript, path, kDefaultPlayerScript);
}

bool CExportDVDTarget::SendToQueue() {
  // Waits for the script to end before the job is queued. Its result is not used, so a failing
  // script does not hold back the export.
  if (_player) RunDiscTool(Locked(g_playerScript), {QStringLiteral("-player")}, false, nullptr);
  const QString fileName = StagingFileName();
  if (fileName.isEmpty()) {
    ZtMessageBox::information(nullptr, QStringLiteral("Quick Export"),
                              exporttext::Text("EXPORT_FOLDER_NOT_EXISTS"), QString(),
                              exporttext::Text("DLG_CANCEL"), QString(), 0, -1);
    return false;
  }
  return sendToQueue(fileName);
}

CExportUSBDriveTarget::CExportUSBDriveTarget(const ExportParams& params, const QString& format, bool player)
    : CExportBaseTarget(params, format, player) {
  _type = EXPORT_ITEM_TYPE_USB;
  qDebug("The player %s be included.", player ? "should" : "should not");
}

// Unlike the DVD target, this one shows no box when the staging directory is absent; the caller
// sees just false. The `_player` flag is not consulted here, so the player has to be copied
// through CopyPlayer or CopyPlayerUntold.
bool CExportUSBDriveTarget::SendToQueue() {
  const QString fileName = StagingFileName();
  if (fileName.isEmpty()) return false;
  return sendToQueue(fileName);
}

void CExportUSBDriveTarget::SetPlayerProgram(const QString& path) {
  SetLocked(&g_playerProgram, path, kDefaultPlayerProgram);
}

namespace {

enum class PlayerCopy { kCopied, kFailed, kNoDrive };

// Keeps "no drive to copy to" apart from "the copy failed", because CopyPlayer reports just the
// second. A plugin that cannot be created, a null listener and an exception all count as no drive;
// an empty export directory counts as a failure.
PlayerCopy PutPlayerOnDrive(const QString& source) {
  QString dir;
  try {
    IZtPlugin* plugin = nullptr;
    if (CFactory::Instance()->CreatePluginByName("LMXOptions", &plugin) != 1 || plugin == nullptr)
      return PlayerCopy::kNoDrive;
    CZtAutoRef<LMXOptionsPI> options(static_cast<LMXOptionsPI*>(plugin), 0);
    LMXHotplugDriveListener* drive = options->GetHotplugDrivePtr();
    if (drive == nullptr) return PlayerCopy::kNoDrive;
    dir = drive->GetUserExportDir();
  } catch (...) {
    return PlayerCopy::kNoDrive;
  }
  // With an empty `dir` this path would be relative to the working directory. The test for an
  // empty `dir` below keeps anything there from being removed or written.
  const QString target = QDir(dir).filePath(QFileInfo(source).fileName());
  // As a forced copy would: the copy on the drive is replaced.
  bool copied = !dir.isEmpty() && QFileInfo(source).isFile();
  // QFile::copy does not overwrite, so the old file has to go first. The symlink test catches a
  // dangling link, for which exists() is false. The source has been checked by now, so a missing
  // player does not cost the drive its old copy.
  if (copied && (QFileInfo::exists(target) || QFileInfo(target).isSymLink())) copied = QFile::remove(target);
  if (copied) copied = QFile::copy(source, target);
  return copied ? PlayerCopy::kCopied : PlayerCopy::kFailed;
}

}  // namespace

void CExportUSBDriveTarget::CopyPlayer() {
  if (PutPlayerOnDrive(Locked(g_playerProgram)) == PlayerCopy::kFailed)
    displayMessage(QStringLiteral("LMX_EXPORT_CP_PLAYER_USB_FAILED"),
                   QStringLiteral("CP_PLAYER_FAILED_TITLE"));
}

// Shows no message, and false covers both a missing drive and a failed copy.
bool CExportUSBDriveTarget::CopyPlayerUntold() {
  return PutPlayerOnDrive(Locked(g_playerProgram)) == PlayerCopy::kCopied;
}

void CExportUSBDriveTarget::displayMessage(const QString& messageID, const QString& title) {
  QObject* receiver = Receiver();
  if (receiver == nullptr) {
    CMsgLogger::Instance()->DisplayMessage(exporttext::Text(messageID), exporttext::Text(title));
    return;
  }
  // Posting is allowed from any thread, and Qt's event queue takes ownership of the event.
  QCoreApplication::postEvent(receiver, new CDUIDisplayMsg(messageID, title));
}
