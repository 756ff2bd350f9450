// ExportManagerPlugin.cpp: the export manager's life cycle, its entry on the main window, its
// observers, the texts of its lists, directories and the player copy, and its event dispatch.
#include "ExportManagerPlugin.h"

#include "ExportManagerCalls.h"
#include "ExportTexts.h"
#include "MediaExporter/OstrelExporter.h"
#include "StorageEstimator.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiEvents.h"
#include "System/MsgLogger.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/XmlParserPlugin.h"
#include "System/ZtMessageBox.h"
#include "System/ZtTrans.h"

#include <QAction>
#include <QDir>
#include <QDomElement>
#include <QFile>
#include <QMainWindow>
#include <QMessageBox>

#include <cstring>

// Builds the export manager's shared texts and queues, offers its entry on the main window and
// passes calls on to registered observers. The constructor loads the class-wide texts through a
// table, and the status and type methods then only pick from them. Observers are borrowed pointers
// in one list: requests from the rest of the GUI fan out to them in order of registration. Posted
// events come in through customEvent, which sorts them by type into the live and recorded
// handlers. The destructor cancels exports first and stops the polling thread before it deletes
// the exporter that thread reads.
const char* const CExportManagerPlugin::m_strExportManagerXML = "Packages/ViewServices/ExportManager.xml";
const char* const CExportManagerPlugin::m_strOstrelPlayer = "OstrelPlayerSFX.exe";
const char* const CExportManagerPlugin::m_strG711Format = "G711";
const char* const CExportManagerPlugin::kExportRight = "urn:schemas-varno-com#gui#RemoteUI#Export";

// Guards the loaded flag and the writing and clearing of the texts below, which belong to the
// class and not to one instance.
QMutex CExportManagerPlugin::m_transTextLoadMutex;
bool CExportManagerPlugin::m_bTransTextLoaded = false;
QString CExportManagerPlugin::m_strExportStatusUnknownTr;
QString CExportManagerPlugin::m_strExportStatusExportingTr;
QString CExportManagerPlugin::m_strExportStatusWaitingTr;
QString CExportManagerPlugin::m_strExportStatusSuccessfulTr;
QString CExportManagerPlugin::m_strExportStatusFailedTr;
QString CExportManagerPlugin::m_strExportStatusFailedFileErrorTr;
QString CExportManagerPlugin::m_strExportStatusCanceledTr;
QString CExportManagerPlugin::m_strExportStatusNothingToExportTr;
QString CExportManagerPlugin::m_strExportStatusFailedTooManyExportsTr;
QString CExportManagerPlugin::m_strExportStatusInitingTr;
QString CExportManagerPlugin::m_strExitMainWindowQuesTr;
QString CExportManagerPlugin::m_strExportTypeVideoOnlyTr;
QString CExportManagerPlugin::m_strExportTypeAudioOnlyTr;
QString CExportManagerPlugin::m_strExportTypeVideoAndAudioTr;
QString CExportManagerPlugin::m_strExportTypeNoVideoOrAudioTr;
QString CExportManagerPlugin::m_strExportFailedTr;
QString CExportManagerPlugin::m_strInsertDVDTr;
QString CExportManagerPlugin::m_strInsertCDTr;
QString CExportManagerPlugin::m_strRecordingDriveNotFoundTr;
QString CExportManagerPlugin::m_strErrorCreateAutoRunTr;

// Pairs each label key with the string that receives it. Loading and clearing both walk this
// table, so a new text needs its row here: without one it stays empty.
const CExportManagerPlugin::TextEntry CExportManagerPlugin::kTexts[] = {
    {"EXPORT_STATUS_UNKNOWN", &m_strExportStatusUnknownTr},
    {"EXPORT_STATUS_EXPORTING", &m_strExportStatusExportingTr},
    {"EXPORT_STATUS_WAITING", &m_strExportStatusWaitingTr},
    {"EXPORT_STATUS_SUCCESSFUL", &m_strExportStatusSuccessfulTr},
    {"EXPORT_STATUS_FAILED", &m_strExportStatusFailedTr},
    {"EXPORT_STATUS_FAILED_FILE_ERROR", &m_strExportStatusFailedFileErrorTr},
    {"EXPORT_STATUS_CANCELED", &m_strExportStatusCanceledTr},
    {"EXPORT_STATUS_NOTHING_TO_EXPORT", &m_strExportStatusNothingToExportTr},
    {"EXPORT_STATUS_FAILED_TOO_MANY_EXPORTS", &m_strExportStatusFailedTooManyExportsTr},
    {"EXPORT_STATUS_INITING", &m_strExportStatusInitingTr},
    {"EXPORT_EXIT_STATUS", &m_strExitMainWindowQuesTr},
    {"EXPORT_TYPE_VIDEO_ONLY", &m_strExportTypeVideoOnlyTr},
    {"EXPORT_TYPE_AUDIO_ONLY", &m_strExportTypeAudioOnlyTr},
    {"EXPORT_TYPE_VIDEO_AND_AUDIO", &m_strExportTypeVideoAndAudioTr},
    {"EXPORT_TYPE_NO_VIDEO_OR_AUDIO", &m_strExportTypeNoVideoOrAudioTr},
    {"LMX_EXPORT_FAILED", &m_strExportFailedTr},
    {"INSERT_DVD_TEXT", &m_strInsertDVDTr},
    {"INSERT_CD_TEXT", &m_strInsertCDTr},
    {"RECORDING_DRIVE_NOT_FOUND", &m_strRecordingDriveNotFoundTr},
    {"ERROR_CREATE_AUTORUN", &m_strErrorCreateAutoRunTr},
};

namespace exportmanager {

QString Label(const char* key) {
  QString text;
  CZtTrans::Instance()->GetResourceText(QStringLiteral("Labels"), QString::fromLatin1(key),
                                        QStringLiteral("text"), &text, QStringLiteral("Resources"));
  return text;
}

// The cast is unchecked, so the caller must know that the plug-in is a video export service. A
// null pointer stays null.
CSrvVideoExport* AsVideoExport(IZtPlugin* plugin) { return static_cast<CSrvVideoExport*>(plugin); }

// The caller gives its reference back with Release(-1), as GetExportPluginDisplayName does below.
CSrvVideoExport* GetVideoExport() { return AsVideoExport(CFactory::Instance()->GetPlugin("SrvVideoExport")); }

}  // namespace exportmanager

using exportmanager::GetVideoExport;

CExportManagerPlugin::CExportManagerPlugin()
    : m_pRecordedQueue(new CExportQueue(this)),
      m_pLiveQueue(new CExportQueue(this)),
      m_pLogQueue(new CExportQueue(this)) {
  // Of the three queues, this is the only one given a size limit here: 100 entries.
  m_pLogQueue->SetMaxSize(kLogQueueSize);
  LoadStrings();
  m_estimator = new StorageEstimator();
}

// The teardown order matters: cancelling runs while queues, texts and exporter still exist, and
// each pointer is set to null once its object is gone.
CExportManagerPlugin::~CExportManagerPlugin() {
  CancelAllLiveExports();
  // The 0 is bSendMsg: the cancellation asks for no message.
  CancelAllRecordedExports(0);
  delete m_pRecordedQueue;
  m_pRecordedQueue = nullptr;
  delete m_pLiveQueue;
  m_pLiveQueue = nullptr;
  delete m_pLogQueue;
  m_pLogQueue = nullptr;
  // The list does not own the observers, so they are dropped here and not deleted.
  m_ExportManagerUpdateList.clear();
  // The texts are shared by the class, so they go only when no reference is left. Resetting the
  // flag under the same lock makes the next LoadStrings fill them again.
  if (RefCnt() == 0) {
    QMutexLocker<QMutex> lock(&m_transTextLoadMutex);
    if (m_bTransTextLoaded) {
      m_bTransTextLoaded = false;
      for (const TextEntry& entry : kTexts) entry.text->clear();
    }
  }
  delete m_estimator;
  m_estimator = nullptr;
  // The updater polls the exporter: it goes first.
  StopExportUpdater();
  delete m_pExporter;
  m_pExporter = nullptr;
  ResetTimerId();
  m_pVideoExport.Clear();
}

void CExportManagerPlugin::LoadStrings() {
  QMutexLocker<QMutex> lock(&m_transTextLoadMutex);
  // Tested under the lock, so that two threads arriving together cannot both load the texts.
  if (m_bTransTextLoaded) return;
  for (const TextEntry& entry : kTexts) *entry.text = exportmanager::Label(entry.key);
  // Set last: if a label lookup throws, the flag stays false and the next call loads the whole
  // table again.
  m_bTransTextLoaded = true;
}

// Finds the "ViewService" entries in the XML file, has an action made for each on the main window,
// and shows each action to ConnectActions. Without a widget, without the export right or without a
// parser it adds no entry and reports nothing.
void CExportManagerPlugin::Initialize(QWidget* pMainWidget, QWidget* /*unused*/) {
  if (pMainWidget == nullptr) return;
  // Kept before the checks below, so observers that register later receive this widget in Init
  // even when no menu entry is made for it.
  m_pMainWidget = pMainWidget;
  // The name must match exactly: a subclass with its own meta-object reports another name and is
  // turned away. The static_cast to QMainWindow below relies on this test.
  if (std::strcmp(pMainWidget->metaObject()->className(), "QMainWindow") != 0) return;
  if (!CDataStore::Instance()->CheckAccess(QString::fromLatin1(kExportRight), QString(), QString())) return;
  auto* window = static_cast<QMainWindow*>(pMainWidget);
  IZtXmlParser* parser = nullptr;
  try {
    CFactory::Instance()->GetPlugin("XMLParser", &parser);
    if (parser == nullptr) return;
    // The document lives as long as its elements are walked.
    ZtDomRoot root;
    if (parser->LoadFileRoot(QString::fromLatin1(m_strExportManagerXML), root)) {
      QDomElement current = root;
      while (!current.isNull()) {
        QDomElement found;
        // The search starts at the current element and puts its hit into a separate variable; 0
        // means no further entry and ends the walk.
        if (parser->FindElement(QStringLiteral("ViewService"), current, found, 1, 1) == 0) break;
        current = found;
        if (QAction* action = GetViewServices(window, &current, QStringLiteral("ExportManagerDlg")))
          ConnectActions(action);
        // The walk goes on from the sibling of the entry just handled, since searching again from
        // the entry itself could find it once more. It ends when there is no sibling or the
        // sibling is not an element.
        const QDomNode next = parser->NextSibling(current);
        if (next.isNull() || !next.isElement()) break;
        current = next.toElement();
      }
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  // Placed after the catch, so the parser's reference is given back after a logged exception as
  // well as after a normal walk.
  if (parser != nullptr) parser->Release(-1);
}

// Only the action whose object name is "exportManager" is passed on; others are ignored. Observers
// registered after this call are not told of the action, so they must be in the list before
// Initialize runs.
void CExportManagerPlugin::ConnectActions(QAction* action) {
  if (action == nullptr || action->objectName() != QLatin1String("exportManager")) return;
  for (IExportManagerUpdate* observer : m_ExportManagerUpdateList)
    observer->ConnectExportManagerAction(action);
}

// Live and recorded exports are cancelled before the observers are told to close, so the observers
// are still open while the cancellations run.
void CExportManagerPlugin::ExitMainWindow(QWidget* /*mainWindow*/) {
  CancelAllLiveExports();
  CancelAllRecordedExports(0);
  for (IExportManagerUpdate* observer : m_ExportManagerUpdateList) observer->Close();
}

// Null and already registered observers are ignored, so nobody is called twice per fan-out. The
// manager is set before Init, which lets Init use it. The widget passed is null when Initialize
// has not yet run.
void CExportManagerPlugin::AddExportManagerUpdate(IExportManagerUpdate* observer) {
  if (observer == nullptr || m_ExportManagerUpdateList.contains(observer)) return;
  m_ExportManagerUpdateList.append(observer);
  observer->SetExportManager(this);
  observer->Init(m_pMainWidget);
}

// Removing an unknown observer does nothing. As the list holds plain pointers, an observer must be
// removed before it is destroyed.
void CExportManagerPlugin::RemoveExportManagerUpdate(IExportManagerUpdate* observer) {
  m_ExportManagerUpdateList.removeOne(observer);
}

// The observer fan-out: each in registration order. A copy of the list is walked, so that an
// observer may unregister itself from inside the call.
#define ZT_EXPORT_FAN_OUT(call)                                               \
  do {                                                                        \
    const QList<IExportManagerUpdate*> observers = m_ExportManagerUpdateList; \
    for (IExportManagerUpdate * observer : observers) observer->call;         \
  } while (false)

// Like the forwarding methods after it, this does nothing without observers and runs each call on
// the caller's thread. An observer added during the walk is first reached by the next call; one
// removed during it is still in the copy, so it must stay alive until the walk ends.
void CExportManagerPlugin::SetStatusExportButton(QLabel* label) {
  ZT_EXPORT_FAN_OUT(SetStatusExportButton(label));
}
void CExportManagerPlugin::ShowExportManager() { ZT_EXPORT_FAN_OUT(ShowExportManagerDialog()); }
void CExportManagerPlugin::AddItemToExportList(CExportItem* item) {
  ZT_EXPORT_FAN_OUT(AddItemToExportList(item));
}
void CExportManagerPlugin::UpdateTreeWidgetItem(CPlaylistItem* item) {
  ZT_EXPORT_FAN_OUT(UpdateTreeWidgetItem(item));
}
void CExportManagerPlugin::AddRecExportItem(CPlaylistItem* item) {
  ZT_EXPORT_FAN_OUT(AddRecExportItem(item));
}
void CExportManagerPlugin::RemoveRecExportItem(CPlaylistItem* item) {
  ZT_EXPORT_FAN_OUT(RemoveRecExportItem(item));
}
void CExportManagerPlugin::UpdateRecExportItem(CPlaylistItem* item, CExportClips* clip) {
  ZT_EXPORT_FAN_OUT(UpdateRecExportItem(item, clip));
}
void CExportManagerPlugin::AddLiveExportItem(CPlaylistItem* item) {
  ZT_EXPORT_FAN_OUT(AddLiveExportItem(item));
}
void CExportManagerPlugin::RemoveLiveExportItem(CPlaylistItem* item) {
  ZT_EXPORT_FAN_OUT(RemoveLiveExportItem(item));
}
void CExportManagerPlugin::UpdateLiveExportItem(CPlaylistItem* item) {
  ZT_EXPORT_FAN_OUT(UpdateLiveExportItem(item));
}
void CExportManagerPlugin::AddLogExportItem(CPlaylistItem* item) {
  ZT_EXPORT_FAN_OUT(AddLogExportItem(item));
}
void CExportManagerPlugin::RemoveLogExportItem(CPlaylistItem* item) {
  ZT_EXPORT_FAN_OUT(RemoveLogExportItem(item));
}
void CExportManagerPlugin::UpdateLogExportItem(CPlaylistItem* item) {
  ZT_EXPORT_FAN_OUT(UpdateLogExportItem(item));
}

#undef ZT_EXPORT_FAN_OUT

// Returns true when the main window may close. With the recorded and live queues both empty it
// does so without asking; otherwise the user must answer Yes. The log queue is not looked at, as
// it does not hold up the exit.
bool CExportManagerPlugin::ExitMainWindowStatus() {
  const bool recordedEmpty = m_pRecordedQueue == nullptr || m_pRecordedQueue->Size() == 0;
  const bool liveEmpty = m_pLiveQueue == nullptr || m_pLiveQueue->Size() == 0;
  if (recordedEmpty && liveEmpty) return true;
  return ZtMessageBox::question(nullptr, QStringLiteral("Ostrel"), m_strExitMainWindowQuesTr,
                                QMessageBox::Yes, QMessageBox::No, 0) == QMessageBox::Yes;
}

// The output is set for every value: a status with no case of its own gets the "unknown" text.
void CExportManagerPlugin::ExportStatusToString(EXPORT_STATUS status, QString& strStatus) {
  switch (status) {
    case EXPORT_STATUS_EXPORTING:
      strStatus = m_strExportStatusExportingTr;
      break;
    case EXPORT_STATUS_WAITING:
      strStatus = m_strExportStatusWaitingTr;
      break;
    case EXPORT_STATUS_SUCCESSFUL:
      strStatus = m_strExportStatusSuccessfulTr;
      break;
    case EXPORT_STATUS_FAILED:
      strStatus = m_strExportStatusFailedTr;
      break;
    case EXPORT_STATUS_FAILED_FILE_ERROR:
      strStatus = m_strExportStatusFailedFileErrorTr;
      break;
    case EXPORT_STATUS_CANCELED:
      strStatus = m_strExportStatusCanceledTr;
      break;
    case EXPORT_STATUS_NOTHING_TO_EXPORT:
      strStatus = m_strExportStatusNothingToExportTr;
      break;
    case EXPORT_STATUS_FAILED_TOO_MANY_EXPORTS:
      strStatus = m_strExportStatusFailedTooManyExportsTr;
      break;
    case EXPORT_STATUS_INITING:
      strStatus = m_strExportStatusInitingTr;
      break;
    default:
      strStatus = m_strExportStatusUnknownTr;
      break;
  }
}

// Both flags are integers, and any value other than 0 counts as true.
void CExportManagerPlugin::ExportTypeToString(RK_BOOL bExportVideo, RK_BOOL bExportAudio, QString& strType) {
  if (bExportVideo != 0 && bExportAudio != 0) {
    strType = m_strExportTypeVideoAndAudioTr;
  } else if (bExportVideo != 0) {
    strType = m_strExportTypeVideoOnlyTr;
  } else if (bExportAudio != 0) {
    strType = m_strExportTypeAudioOnlyTr;
  } else {
    strType = m_strExportTypeNoVideoOrAudioTr;
  }
}

// Sums up an item's clips in one text. The first clip that is exporting, failed or canceled
// decides at once: successful, failed, exporting reads as failed, because the failed clip comes
// before the exporting one. Otherwise all entries must agree, so one waiting and one successful
// clip leave the text empty. A null item also gives an empty text.
void CExportManagerPlugin::PlaylistExportStatusToString(CPlaylistItem* item, QString& strStatus) {
  strStatus = QStringLiteral("");
  if (item == nullptr) return;
  int waiting = 0;
  int successful = 0;
  for (CExportClips* clip : item->m_clips) {
    if (clip == nullptr) continue;
    switch (clip->m_status) {
      case EXPORT_STATUS_EXPORTING:
        strStatus = m_strExportStatusExportingTr;
        return;
      case EXPORT_STATUS_WAITING:
      // A clip still being initialised counts as waiting, so an item with one of each reads as
      // waiting.
      case EXPORT_STATUS_INITING:
        ++waiting;
        break;
      case EXPORT_STATUS_FAILED:
      // The separate failure reasons are merged into the general "failed" text here;
      // ExportStatusToString keeps them apart for a single clip.
      case EXPORT_STATUS_FAILED_FILE_ERROR:
      case EXPORT_STATUS_NOTHING_TO_EXPORT:
      case EXPORT_STATUS_FAILED_TOO_MANY_EXPORTS:
        strStatus = m_strExportStatusFailedTr;
        return;
      case EXPORT_STATUS_CANCELED:
        strStatus = m_strExportStatusCanceledTr;
        return;
      default:
        if (clip->m_status == EXPORT_STATUS_SUCCESSFUL) ++successful;
        break;
    }
  }
  // Null entries count in the list's size: an item holding one reads as neither.
  const auto entries = static_cast<int>(item->m_clips.size());
  // An item without clips has 0 waiting and 0 entries, so it passes this first test and reads as
  // waiting.
  if (waiting == entries) {
    strStatus = m_strExportStatusWaitingTr;
  } else if (successful == entries) {
    strStatus = m_strExportStatusSuccessfulTr;
  }
}

void CExportManagerPlugin::BytesToSizeString(RK_UINT64 fileSizeBytes, QString& displayString) {
  ExportTexts::BytesToSizeString(fileSizeBytes, displayString);
}

// An end equal to or before the start gives "00:00:00", so no negative duration reaches the
// formatter.
void CExportManagerPlugin::CreateDurationString(CZtTime& startTime, CZtTime& endTime,
                                                QString& durationString) {
  if (endTime > startTime) {
    // Through the slot, as every caller of the table reaches it.
    CExportManager* self = this;
    self->CreateDurationString(endTime - startTime, durationString);
  } else {
    durationString = QStringLiteral("00:00:00");
  }
}

void CExportManagerPlugin::CreateDurationString(CZtTime duration, QString& durationString) {
  ExportTexts::CreateDurationString(duration, durationString);
}

// The name is left untouched when no recorded clip is running, so the caller should set it to a
// known value first.
void CExportManagerPlugin::CurrentExporting(QString& cameraName) {
  if (m_pCurExportClipExporting != nullptr) cameraName = m_pCurExportClipExporting->m_cameraName;
}

// Returns true when the directory is there already or could be made. Only the last level is
// created, so the parent must exist. A failure shows a modal box before it returns false.
bool CExportManagerPlugin::MakeDirectory(QString& dir) {
  QDir here;
  if (here.exists(dir)) return true;
  if (here.mkdir(dir)) return true;
  // The message is looked up at the first failure and then kept for this instance.
  if (m_strDirErTr.isEmpty()) m_strDirErTr = exportmanager::Label("DIR_CREATION_FAILURE");
  ZtMessageBox::critical(nullptr, QStringLiteral("Ostrel"), m_strDirErTr, QMessageBox::Ok, 0, 0);
  return false;
}

// Puts the player program beside the exported files. The source is found relative to the process's
// current directory, so a changed working directory changes where it is looked for. A source or
// target that cannot be opened ends the copy silently.
void CExportManagerPlugin::CopyOstrelPlayer(const QString& dir) {
  const QString source =
      QDir(QDir::currentPath()).path() + QStringLiteral("/tools/") + QString::fromLatin1(m_strOstrelPlayer);
  const QString target = dir + QStringLiteral("/") + QString::fromLatin1(m_strOstrelPlayer);
  // A player already in the directory is kept as it is, so repeated exports to one place copy it
  // once.
  if (QFile::exists(target)) return;
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return;
  const QByteArray content = in.readAll();
  in.close();
  QFile out(target);
  if (!out.open(QIODevice::WriteOnly)) return;
  out.write(content);
  out.close();
}

// The exporter is set up once, so the addresses and user read at the first call stay in use for
// its whole life.
void CExportManagerPlugin::SetExporter() {
  if (m_pExporter == nullptr) {
    // The byte arrays and the string are named locals because Setup takes raw pointers into them,
    // which must stay valid during the call.
    const QByteArray smAddress = CUtility::GetSystemManagerIpAddress().toLatin1();
    m_pExporter = new VarnoAPI::OstrelExporter();
    const std::string hostAddress = CUtility::GetHostIpAddress();
    CPreferences* prefs = CDataStore::Instance()->GetPreferences();
    const QByteArray userName = prefs->GetUserName().toUtf8();
    m_pExporter->Setup("MPF", smAddress.constData(), hostAddress.c_str(), userName.constData(), 10000, -1,
                       true);
    // The recorders learn whom each request is for.
    const QByteArray userId = prefs->GetUserID().toUtf8();
    m_pExporter->SetRequestUserId(userId.constData());
  }
  // Done on every call, not just at creation, because the held service may have been replaced
  // since the exporter was made.
  if (m_pVideoExport.IsEmpty() == 0) m_pVideoExport->SetExporter(m_pExporter);
}

// Events are dropped once the application is no longer running. Unknown types are ignored.
void CExportManagerPlugin::customEvent(QEvent* event) {
  if (event == nullptr || !CUtility::IsRunning()) return;
  switch (static_cast<int>(event->type())) {
    case ZtGuiEvent::kLiveExportUpdate:
      LiveExportUpdateHandler(event);
      break;
    case ZtGuiEvent::kExportManagerUpdate:
      ExportManagerUpdateHandler(event);
      break;
    case ZtGuiEvent::kExportUpdate:
      // Both flows post this same event type. Without a playlist item it belongs to the recorded
      // export, with one to the live export that owns that item.
      if (static_cast<CExportUpdateEvent*>(event)->m_pPlaylistItem == nullptr)
        ExportRecordedUpdateHandler(event);
      else
        ExportLiveUpdateHandler(event);
      break;
    case exportmanager::kAVStreamCreated:
      SetAVStreamCreatedFlag(event);
      break;
    default:
      break;
  }
}

void CExportManagerPlugin::EstimateFileSize(CZtTime& start, CZtTime& end, StreamParameters* video,
                                            StreamParameters* audio, RK_UINT64& fileSizeBytes) {
  // The size is 0 when there is no estimator.
  fileSizeBytes = m_estimator != nullptr ? m_estimator->Estimate(start, end, video, audio) : 0;
}

// Estimates from plain rates: video in bits per second, hence the division by 8, and audio in
// bytes per second. For 10 seconds at 4,000,000 and 8,000 this gives 5,000,000 + 80,000 =
// 5,080,000, and with the factor 1.3 a result of 6,604,000 bytes. An end not after the start gives
// 0, and a rate of 0 leaves that stream out.
void CExportManagerPlugin::EstimateFileSize(CZtTime& startTime, CZtTime& endTime, RK_UINT32 videoBitRate,
                                            RK_UINT32 audioBytesPerSecond, RK_UINT64& fileSizeBytes) {
  fileSizeBytes = 0;
  if (!(endTime > startTime)) return;
  int seconds = 0;
  int milliseconds = 0;
  (endTime - startTime).GetTimeSecondsMilliseconds(seconds, milliseconds);
  RK_UINT64 sum = 0;
  // Widened to 64 bits before multiplying: 4,000,000 bits per second over 3,600 seconds is
  // 14,400,000,000, more than 32 bits hold. The milliseconds are not counted.
  const auto wholeSeconds = static_cast<RK_UINT64>(seconds);
  if (videoBitRate != 0) sum += (static_cast<RK_UINT64>(videoBitRate) * wholeSeconds) / 8;
  if (audioBytesPerSecond != 0) sum += static_cast<RK_UINT64>(audioBytesPerSecond) * wholeSeconds;
  fileSizeBytes = static_cast<RK_UINT64>(static_cast<double>(sum) * 1.3);
}

// Asks the video export service for the name to display. When there is no service the output keeps
// its old value; when a call throws a CRkException it is logged and the output emptied.
void CExportManagerPlugin::GetExportPluginDisplayName(const QString& pluginName, QString& strDisplay) {
  try {
    CSrvVideoExport* service = GetVideoExport();
    if (service == nullptr) return;
    // The inner try catches a failed lookup here, so that control still reaches the Release below
    // and the reference is not lost.
    try {
      service->GetPluginDisplayName(pluginName, strDisplay);
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
      strDisplay = QStringLiteral("");
    }
    service->Release(-1);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    strDisplay = QStringLiteral("");
  }
}
