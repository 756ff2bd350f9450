// VW_Export.cpp: a tile's manual recording on the camera's recorder, its live and recorded exports
// through the export manager, and the stamping of its snapshots.
#include "VW_Export.h"

#include "VideoWidget.h"
#include "VideoWidgetDeviceKinds.h"
#include "VideoWidgetPlaybackEvents.h"

#include "System/DataStore.h"
#include "System/ExportManager.h"
#include "System/GuiAudioInputAg.h"
#include "System/GuiEvents.h"
#include "System/Factory.h"
#include "System/GuiMessages.h"
#include "System/GuiStreamControlAg.h"
#include "System/MainViewNeighbours.h"
#include "System/MediaWorkspace.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/SessionManager.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "System/ZentorrLoader.h"
#include "System/ZtPluginAs.h"

#include <QDateTime>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QKeyEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QTextLayout>

#include <iostream>
#include <optional>
#include <string>
#include <utility>

namespace {

// The catalogue's messages of this file.
constexpr RK_UINT32 MSG_ERROR_MANUAL_RECORD_RUNNING_0 = 0x030138C0;
constexpr RK_UINT32 MSG_ERROR_MANUAL_RECORD_REFRESH_0 = 0x030138C5;
constexpr RK_UINT32 MSG_ERROR_MANUAL_RECORD_NO_RECORDER_0 = 0x03013888;
constexpr RK_UINT32 MSG_INFO_TOO_MANY_LIVE_EXPORTS_1 = 0x110138BE;
constexpr const char* kThrower = "Source/VW_Export";
// Where the no-recorder refusal is reported from, so that logs of every console version agree.
constexpr unsigned kNoRecorderLine = 707;

// StartManualRecord checks this right before it contacts a recorder; without the right the start
// is refused and the tile's record button is reset.
constexpr const char* kManualRecordRight = "urn:schemas-varno-com#gui#RemoteUI#ManualRecord";

constexpr int kExportDialogEvent = 1897;

// The tile's events and log lines use these agent names.
constexpr const char* kVideoInputAg = "GuiVideoInputAg";
constexpr const char* kAudioInputAg = "GuiAudioInputAg";
constexpr const char* kStreamControlAg = "GuiStreamControlAg";

// Reports a catalogue message without throwing it: the exception object only carries the code and
// its arguments to the log. The two errors of this file pass flag 1, the notice about too many
// live exports passes 0.
void LogCatalogueMessage(const CRkException& e, int flag) { CMsgLogger::Instance()->LogException(e, flag); }

// One plug-in got by name for the length of one operation, reached as its interface T and given
// back however the operation ends; null when the factory has none or a plug-in that is not a T.
template <class T>
class PluginRef : public CZtPluginAs<T> {
 public:
  explicit PluginRef(const char* name) { CZtPluginAs<T>::operator=(CFactory::Instance()->GetPlugin(name)); }
  explicit operator bool() const { return this->IsEmpty() == 0; }
};

using VideoInputRef = PluginRef<IGuiVideoInputAg>;
using AudioInputRef = PluginRef<IGuiAudioInputAg>;
using StreamControlRef = PluginRef<IGuiStreamControlAg>;
using ExportManagerRef = PluginRef<CExportManager>;
using WorkspaceRef = PluginRef<CMediaWorkspace>;

// Makes an empty parameter object through the loader. The pointer stays null when the loader sets
// none, so the caller tests its reference with IsEmpty() before use.
StreamParameters* NewStreamParameters() {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  ZentorrLoader::LoadClass(StreamParameters::Guid(), &object, 0);
  return static_cast<StreamParameters*>(object);
}

// Gives an empty string both for null parameters and for parameters without a session. The callers
// read an empty id as "no session was opened", so no separate null test is needed after a connect.
std::string SessionIdOf(StreamParameters* params) {
  if (params == nullptr) return std::string();
  CZtAutoRef<StreamSession> session(params->GetStreamSession(), 0);
  return session.IsEmpty() != 0 ? std::string() : session->GetSessionId();
}

// The camera's recorder when it is online; null for a device that is not a camera.
COnlineDeviceObj* OnlineRecorderOf(COnlineDeviceObj* camera) {
  // A recorder that is known but not online counts as none. A start then fails with the
  // no-recorder error, and a renewal fails and ends the recording.
  if (!tile_device::IsCamera(camera)) return nullptr;
  COnlineDeviceObj* recorder = CDataStore::Instance()->FindOnlineDevice(camera->GetNVRUdn());
  return recorder != nullptr && recorder->GetState() == ONLINE ? recorder : nullptr;
}

// Unlike OnlineRecorderOf, this does not ask whether the recorder is online: the UDN is needed
// only as the session manager's key, also when a failed start is undone.
QString RecorderUdnOf(COnlineDeviceObj* camera) {
  return tile_device::IsCamera(camera) ? camera->GetNVRUdn() : QString();
}

// The renewal period of a recording of `duration` seconds: twice per duration, never a busy loop.
int RefreshIntervalMs(int duration) {
  // A duration of 60 gives 30, so a renewal every 30000 ms; 5 gives 2, so 2000 ms. A duration of 1
  // halves to 0 and is raised to one second, because a timer of 0 ms would fire on every pass of
  // the event loop.
  const int half = duration / 2;
  return (half > 0 ? half : 1) * 1000;
}

}  // namespace

CVW_Export::CVW_Export() {
  // The timer repeats, so one start keeps the recording renewed until StopManualRecord stops it.
  connect(&m_ManualRecordTimer, &QTimer::timeout, this, &CVW_Export::RefreshManualRecord);
}

CVW_Export::~CVW_Export() {
  m_pManualRecordStreamParams.Clear();
  m_pManualRecordStreamParamsAudio.Clear();
}

QWidget* CVW_Export::Tile() const {
  // The cast picks the QLabel base as the way to QWidget. The session manager and the export
  // manager get this pointer as the tile's identity, so whatever is added or started with it must
  // be removed or stopped with it too.
  return m_pVideoWidget != nullptr ? static_cast<QLabel*>(m_pVideoWidget) : nullptr;
}

// ---- Manual recording ----

void CVW_Export::record(bool bOn) {
  if (m_pVideoWidget == nullptr) return;
  // The mutex has to be recursive: StartManualRecord and StopManualRecord lock it again while it
  // is held here. Holding it throughout keeps the device the same between the session check and
  // the start.
  QMutexLocker<QRecursiveMutex> lock(&m_pVideoWidget->m_deviceMutex);
  try {
    if (!bOn) {
      StopManualRecord();
      return;
    }
    COnlineDeviceObj* device = m_pVideoWidget->GetDevice();
    // The lookup goes by the camera's UDN alone, not by tile, so a session held for this camera
    // under another tile also refuses the start. The button and the recording flag are left as
    // they are in that case.
    if (device != nullptr && CSessionManager::Instance()->Find(device->GetUdn()) != 0) {
      LogCatalogueMessage(
          RkMakeException<MSG_ERROR_MANUAL_RECORD_RUNNING_0>(-1, kMsgGUIGen, __LINE__, kThrower), 1);
      return;
    }
    // A tile without a device also gets here; StartManualRecord answers false for it and the
    // button is put back.
    const bool ok = StartManualRecord();
    if (ok)
      m_pVideoWidget->StartButton(VCR_RECORD);
    else
      m_pVideoWidget->ResetButton(VCR_RECORD);
    m_pVideoWidget->SetRecording(ok);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

// The answer is true whatever becomes of the request. Whether a recording runs is told by
// m_bRecordingOn and the tile's IsRecording().
bool CVW_Export::StartRecord() {
  record(true);
  return true;
}

bool CVW_Export::StopRecord() {
  record(false);
  return true;
}

void CVW_Export::ReleaseDevice() {
  // Call this while the tile still has its device: StopManualRecord finds the session to close
  // through GetDevice() and would find none afterwards.
  if (m_pVideoWidget != nullptr && m_pVideoWidget->IsRecording()) record(false);
}

// Opens a video session on the camera's recorder, registers it with the session manager, starts
// the renewal timer and then tries to add sound. The result depends on the video alone: it is true
// once the recorder has answered with a session id.
bool CVW_Export::StartManualRecord() {
  if (m_pVideoWidget == nullptr) return false;
  CVideoWidget* tile = m_pVideoWidget;
  QMutexLocker<QRecursiveMutex> lock(&tile->m_deviceMutex);
  const int duration = CDataStore::Instance()->GetPreferences()->GetManualRecordDuration();
  COnlineDeviceObj* camera = tile->GetDevice();
  // Nothing to record: the tile says so rather than showing a recording that does not exist.
  if (camera == nullptr) return false;
  if (!CDataStore::Instance()->CheckAccess(QLatin1String(kManualRecordRight), QString(), QString())) {
    std::cout << "HasAccess( MANUAL_RECORD ) is false." << std::endl;
    return false;
  }

  // Both keys are taken before the try block so that its handler can remove the session under the
  // same UDNs it was added with.
  const QString cameraUdn = camera->GetUdn();
  const QString recorderUdn = RecorderUdnOf(camera);
  bool result = false;
  try {
    VideoInputRef videoIn(kVideoInputAg);
    AudioInputRef audioIn(kAudioInputAg);
    StreamControlRef videoControl(kStreamControlAg);
    StreamControlRef audioControl(kStreamControlAg);
    COnlineDeviceObj* recorder = OnlineRecorderOf(camera);
    if (recorder == nullptr)
      RkThrow<MSG_ERROR_MANUAL_RECORD_NO_RECORDER_0>(-1, kMsgGUIGen, kNoRecorderLine, kThrower);

    // The agents talk to the recorder, not to the camera. Which camera is to be recorded is told
    // by the output URI below, made of the camera's UDN and its service id.
    if (videoIn) videoIn->SetDevice(recorder);
    if (audioIn) audioIn->SetDevice(recorder);
    CZtAutoRef<StreamParameters> video(NewStreamParameters(), 0);
    CZtAutoRef<StreamParameters> audio(NewStreamParameters(), 0);
    const QString serviceId = videoIn ? videoIn->GetVideoOutputServiceID(cameraUdn) : QString();
    if (video.IsEmpty() == 0 && audio.IsEmpty() == 0) {
      {
        CZtAutoRef<StreamSession> session(video->GetStreamSession(), 0);
        if (session.IsEmpty() == 0) {
          session->SetOutputURI(cameraUdn.toUtf8().constData(), serviceId.toUtf8().constData());
          video->SetDisplayName(tile_device::FriendlyName(camera).toUtf8().constData());
          video->SetStreamSession(session.Raw());
        }
      }
      // The old reply is dropped first. If there is no video agent, the parameters stay empty, the
      // session id comes out empty and the start counts as failed.
      m_pManualRecordStreamParams.Clear();
      if (videoIn) m_pManualRecordStreamParams = videoIn->Connect(video.Raw());
      const std::string sessionId = SessionIdOf(m_pManualRecordStreamParams.Raw());
      if (!sessionId.empty()) {
        // From here on FindRecordSession can find the recording, which both the renewal and the
        // stop rely on. A throw further down is undone in the handler below.
        CSessionManager::Instance()->Add(cameraUdn, recorderUdn, QString::fromStdString(sessionId), Tile());
        if (videoControl) {
          videoControl->SetDevice(recorder);
          videoControl->SetDeviceAgentPtr(videoIn->GetDeviceAgentPtr());
        }
        result = true;
        // With a duration of 0 or less no timer is started, and the session is never renewed from
        // here.
        if (duration > 0) m_ManualRecordTimer.start(RefreshIntervalMs(duration));
      }

      // Sound is recorded beside a video that started, when the camera has it: without the video no
      // session of the camera is kept, and a sound session would stay open on the recorder with
      // nothing to end it. Its failure leaves the video's result as it is.
      try {
        QString audioType;
        const ZtStringMap services = camera->GetServices();
        // Three things must hold for sound: the video session is open, the data store knows a type
        // for the audio output service, and the camera lists a service of that type.
        if (!sessionId.empty() &&
            CDataStore::Instance()->GetServiceInfo(QString::fromLatin1(tile_device::kAudioOutputService),
                                                   &audioType, nullptr) &&
            !audioType.isEmpty() && services.contains(audioType)) {
          const QString audioServiceId = services.value(audioType);
          CZtAutoRef<StreamSession> session(audio->GetStreamSession(), 0);
          if (session.IsEmpty() == 0) {
            session->SetOutputURI(cameraUdn.toUtf8().constData(), audioServiceId.toUtf8().constData());
            audio->SetStreamSession(session.Raw());
          }
          m_pManualRecordStreamParamsAudio.Clear();
          if (audioIn) m_pManualRecordStreamParamsAudio = audioIn->ConnectSync(audio.Raw());
          // An audio reply without a session id is no error; the recording just goes on without
          // sound.
          if (!SessionIdOf(m_pManualRecordStreamParamsAudio.Raw()).empty() && audioControl) {
            audioControl->SetDevice(recorder);
            audioControl->SetDeviceAgentPtr(audioIn->GetDeviceAgentPtr());
          }
        }
      } catch (const CRkException& e) {
        CMsgLogger::Instance()->LogException(e, 1);
      }
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    // If the throw came after the session was added, the entry has to go, or record() would refuse
    // the next start as already running.
    if (CSessionManager::Instance()->Find(cameraUdn) != 0)
      CSessionManager::Instance()->Remove(cameraUdn, recorderUdn, Tile());
    result = false;
  }
  // The R key toggles on this flag, so it must match the outcome on each path that reaches this
  // point.
  m_bRecordingOn = result ? 1 : 0;
  tile->SetRecordingFrameMode();
  tile->SetTivoButtons();
  return result;
}

// Looks the recording up afresh instead of keeping pointers, since the recorder may have gone
// offline since the start. Nothing is returned without a device, a session for it or an online
// recorder. The caller must have checked m_pVideoWidget and should hold the device mutex.
std::optional<CVW_Export::RecordSession> CVW_Export::FindRecordSession() const {
  COnlineDeviceObj* camera = m_pVideoWidget->GetDevice();
  if (camera == nullptr || CSessionManager::Instance()->Find(camera->GetUdn()) == 0) return std::nullopt;
  COnlineDeviceObj* recorder = OnlineRecorderOf(camera);
  if (recorder == nullptr) return std::nullopt;
  return RecordSession{camera, recorder,
                       CSessionManager::Instance()->GetSessionId(camera->GetUdn(), recorder->GetUdn())};
}

// Renews the recording by connecting again with the parameters the first connect returned, which
// carry the session's id. Runs on each tick of the timer; a failed tick ends the recording rather
// than trying again.
void CVW_Export::RefreshManualRecord() {
  if (m_pVideoWidget == nullptr) return;
  CVideoWidget* tile = m_pVideoWidget;
  QMutexLocker<QRecursiveMutex> lock(&tile->m_deviceMutex);
  bool ok = false;
  try {
    const std::optional<RecordSession> found = FindRecordSession();
    if (found && !found->sessionId.isEmpty() && m_pManualRecordStreamParams.IsEmpty() == 0) {
      VideoInputRef videoIn(kVideoInputAg);
      AudioInputRef audioIn(kAudioInputAg);
      if (videoIn) {
        videoIn->SetDevice(found->recorder);
        CZtAutoRef<StreamParameters> renewed(videoIn->Connect(m_pManualRecordStreamParams.Raw()), 0);
        // Any reply counts as renewed, and the stored parameters are kept for the next tick. For
        // sound an empty reply is ignored, but an exception from it reaches the handler below and
        // ends the whole recording.
        if (renewed.IsEmpty() == 0) {
          ok = true;
          if (m_pManualRecordStreamParamsAudio.IsEmpty() == 0 && audioIn) {
            audioIn->SetDevice(found->recorder);
            if (!SessionIdOf(m_pManualRecordStreamParamsAudio.Raw()).empty()) {
              CZtAutoRef<StreamParameters> renewedAudio(
                  audioIn->ConnectSync(m_pManualRecordStreamParamsAudio.Raw()), 0);
            }
          }
        }
      }
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    ok = false;
  }
  if (!ok) {
    // This also stops the timer, so a lost recording is reported once and not again at every
    // period.
    StopManualRecord();
    LogCatalogueMessage(
        RkMakeException<MSG_ERROR_MANUAL_RECORD_REFRESH_0>(-1, kMsgGUIGen, __LINE__, kThrower), 1);
  }
}

bool CVW_Export::StopManualRecord() {
  if (m_pVideoWidget == nullptr) return false;
  CVideoWidget* tile = m_pVideoWidget;
  QMutexLocker<QRecursiveMutex> lock(&tile->m_deviceMutex);
  // The sound session's id lives only in these parameters, so it must be read before they are
  // cleared below; the video's id comes from the session manager instead.
  const std::string audioSessionId = SessionIdOf(m_pManualRecordStreamParamsAudio.Raw());
  m_ManualRecordTimer.stop();
  m_pManualRecordStreamParams.Clear();
  m_pManualRecordStreamParamsAudio.Clear();
  bool stopped = false;
  try {
    if (const std::optional<RecordSession> found = FindRecordSession()) {
      VideoInputRef videoIn(kVideoInputAg);
      AudioInputRef audioIn(kAudioInputAg);
      if (videoIn) {
        videoIn->SetDevice(found->recorder);
        videoIn->Disconnect(found->sessionId.toUtf8().constData());
      }
      // Removed before sound is disconnected, so a throw from the audio agent leaves no entry that
      // would block the next start.
      CSessionManager::Instance()->Remove(found->sessionId);
      if (!audioSessionId.empty() && audioIn) {
        audioIn->SetDevice(found->recorder);
        audioIn->DisconnectSync(audioSessionId.c_str());
      }
      // True means that a session was found and closed without an exception. The tile is put back
      // to its idle look below in either case.
      stopped = true;
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    stopped = false;
  }
  m_bRecordingOn = 0;
  tile->SetRecordingFrameMode();
  tile->SetTivoButtons();
  tile->ResetButton(VCR_RECORD);
  tile->SetRecording(false);
  return stopped;
}

// ---- Export ----

void CVW_Export::ExportSlot(bool bExportOn) {
  if (m_pVideoWidget == nullptr) return;
  try {
    const bool recorded = m_pVideoWidget->GetPlaybackMode() || m_pVideoWidget->IsSyncPlaybackRunning();
    // For recorded pictures this is where the export happens: switching on only marks the start
    // frame, and switching off takes the current frame as the end and hands the span to the export
    // manager. Stopping first also ends a running export before a new one starts.
    StopExport(0);
    if (bExportOn) StartExport(recorded ? 1 : 0);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  m_pVideoWidget->SetRecordingFrameMode();
}

// Nonzero begins a recorded export, which only notes the time of the frame now shown; 0 starts a
// live export at the export manager. Either way m_bExporting tells afterwards whether it worked.
void CVW_Export::StartExport(RK_BOOL bStartEndExport) {
  if (m_pVideoWidget == nullptr) return;
  CVideoWidget* tile = m_pVideoWidget;
  QMutexLocker<QRecursiveMutex> lock(&tile->m_deviceMutex);
  try {
    // Must come before m_bStartEndExport is overwritten: StopExport reads the old value to decide
    // whether to stop a live export or to finish a recorded one.
    if (m_bExporting != 0) StopExport(0);
    WorkspaceRef workspace("MediaWorkspace");
    m_bStartEndExport = bStartEndExport != 0 ? 1 : 0;
    bool tooMany = false;
    COnlineDeviceObj* device = tile->GetDevice();
    if (device != nullptr) {
      if (m_bStartEndExport != 0) {
        if (tile->GetRenderFrameTimeLocal(m_startExportTime)) m_bExporting = 1;
      } else {
        // Preset to failed so that a missing export manager is treated like a refused start.
        EXPORT_STATUS status = EXPORT_STATUS_FAILED;
        {
          ExportManagerRef manager("ExportManager");
          if (manager) status = manager->StartLiveExport(device, Tile());
        }
        if (status == EXPORT_STATUS_FAILED_TOO_MANY_EXPORTS) {
          tooMany = true;
        } else if (status == EXPORT_STATUS_SUCCESSFUL) {
          m_bExporting = 1;
          tile->SetTivoButtons();
        }
      }
    }
    if (m_bExporting != 0) {
      // A separate try, so that a failure of the workspace is only logged and the export that has
      // begun stays on.
      try {
        if (workspace) workspace->Exporting(true);
      } catch (const CRkException& e) {
        CMsgLogger::Instance()->LogException(e, 1);
      }
    } else {
      // As m_bExporting is 0 here, this only toggles the tile's export button back and then
      // returns.
      StopExport(1);
      if (tooMany) {
        // The bytes need a named variable because the message is given a bare pointer into them.
        const QByteArray maximum =
            QByteArray::number(CDataStore::Instance()->GetPreferences()->GetMaxLiveExport());
        LogCatalogueMessage(RkMakeException<MSG_INFO_TOO_MANY_LIVE_EXPORTS_1>(-1, kMsgGUIGen, __LINE__,
                                                                              kThrower, maximum.constData()),
                            0);
      }
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  tile->SetRecordingFrameMode();
}

void CVW_Export::StopExport(RK_BOOL bResetFrameAndButton) {
  if (m_pVideoWidget == nullptr) return;
  CVideoWidget* tile = m_pVideoWidget;
  // Asked again at each use, as the state may change during the calls in between. When the console
  // or the tile is going away, a live export is still stopped, but the buttons, the workspace and
  // a recorded export are left out.
  const auto leaving = [tile] { return !CUtility::IsRunning() || tile->GetDestructorFlag(); };
  try {
    if (bResetFrameAndButton != 0 && !leaving()) tile->ForceExportButtonToggle();
    if (m_bExporting == 0) return;
    ExportManagerRef manager("ExportManager");
    if (!manager) return;
    // A recorded export has nothing running at the manager yet; up to now only its start time is
    // stored.
    if (m_bStartEndExport == 0) manager->StopLiveExport(Tile());
    m_bExporting = 0;
    if (leaving()) return;
    if (m_bStartEndExport == 0) tile->SetTivoButtons();
    {
      WorkspaceRef workspace("MediaWorkspace");
      if (workspace) workspace->Exporting(false);
    }
    if (m_bStartEndExport != 0) {
      QMutexLocker<QRecursiveMutex> lock(&tile->m_deviceMutex);
      COnlineDeviceObj* device = tile->GetDevice();
      CZtTime end;
      if (device != nullptr && tile->GetRenderFrameTimeLocal(end)) {
        // Works on a copy of the mark. With a mark at 10:05 and a current frame at 10:02, the swap
        // gives the span 10:02 to 10:05.
        CZtTime start = m_startExportTime;
        // Played backwards, the start mark is the later frame.
        if (start > end) std::swap(start, end);
        manager->StartRecordedExport(device, start, end);
      }
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CVW_Export::customEventHandler(QEvent* e) {
  if (m_pVideoWidget == nullptr || e == nullptr) return;
  const int type = static_cast<int>(e->type());
  if (type == ZtGuiEvent::kExportUpdate) {
    StopExport(1);
  } else if (type == kExportDialogEvent) {
    try {
      QDateTime frameTime;
      if (m_pVideoWidget->GetDevice() == nullptr || !m_pVideoWidget->GetRenderFrameTime(frameTime)) return;
      // The enhanced export dialog is not part of this console: no plug-in of that name answers,
      // and without one the request ends here.
      IZtPlugin* dialog = CFactory::Instance()->GetPlugin("EnhancedExportDlg");
      if (dialog != nullptr) dialog->Release(-1);
    } catch (const CRkException& ex) {
      CMsgLogger::Instance()->LogException(ex, 1);
    }
  }
}

bool CVW_Export::HandleEvent(QEvent* e) {
  // The event is never reported as consumed, even when it has ended an export.
  customEventHandler(e);
  return false;
}

// ---- Snapshots ----

void CVW_Export::keyReleaseEventHandler(QKeyEvent* e, COnlineDeviceObj* pDevice,
                                        CVideoPlaybackControl* pVPCtrl) {
  if (e == nullptr || pDevice == nullptr || pVPCtrl == nullptr) return;
  if (e->key() == Qt::Key_R) {
    record(!m_bRecordingOn);
    e->accept();
  } else if (e->key() == Qt::Key_X) {
    // During playback the first press marks the start and the second exports the span; on a live
    // picture the presses start and stop the live export.
    ExportSlot(!m_bExporting);
    e->accept();
  }
}

void CVW_Export::snapshot(QImage* image) {
  if (m_pVideoWidget == nullptr || image == nullptr) return;
  QMutexLocker<QRecursiveMutex> lock(&m_pVideoWidget->m_deviceMutex);
  try {
    // Without a connection or a media controller the caller's image stays as it was passed in, so
    // the caller has to tell a fresh picture from an old one.
    if (!m_pVideoWidget->IsConnected()) return;
    CZtAutoRef<IAVVideoMediaController> controller(m_pVideoWidget->GetAVVideoMediaController(), 0);
    if (controller.IsEmpty() != 0) return;
    controller->Snapshot(*image);
    if (!image->isNull()) DrawTextOnSnapshot(image);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

// Writes x only for the right corners and y only for the bottom ones, so the caller must preset
// both to the top-left position. In a picture of 640 by 480 a label 100 wide at the bottom right
// gets x = 535 and the baseline y = 475.
void CVW_Export::GetSnapshotOverlayLoc(MONITOR_CONFIGURATION::STAMP_LOCATION nLocation, int labelWidth,
                                       int nImageWidth, int nImageHeight, int& nXLoc, int& nYLoc) {
  if (nLocation == MONITOR_CONFIGURATION::TOP_RIGHT || nLocation == MONITOR_CONFIGURATION::BOTTOM_RIGHT)
    nXLoc = nImageWidth - labelWidth - 5;
  if (nLocation == MONITOR_CONFIGURATION::BOTTOM_LEFT || nLocation == MONITOR_CONFIGURATION::BOTTOM_RIGHT)
    nYLoc = nImageHeight - 5;
}

void CVW_Export::DrawTextOnSnapshot(QImage* pImage) {
  if (pImage == nullptr || m_pVideoWidget == nullptr || pImage->isNull()) return;
  CVW_Overlays* overlays = m_pVideoWidget->GetOverlays();
  // The name label gives the font and colour of both; of the date label only its text is needed
  // (a whole label is a copy of its font and a palette of its own).
  const CVW_Overlay nameLabel = overlays->GetCameraNameLabel();
  const QString dateText = overlays->GetDateTimeText();
  const MONITOR_CONFIGURATION::STAMP_LOCATION dateLoc = overlays->GetDateTimeLoc();
  const MONITOR_CONFIGURATION::STAMP_LOCATION nameLoc = overlays->GetCameraNameLoc();

  QPainter painter(pImage);
  const int w = pImage->width();
  const int h = pImage->height();
  // Large pictures get a fixed size that stays readable once the picture is scaled down.
  QFont font = nameLabel.m_font;
  // Widened before multiplying, so the product of large sides cannot overflow an int. 1920 x 1080
  // is 2073600 and gets 14 points, 1280 x 720 is 921600 and gets 12, and 640 x 480 keeps the
  // label's own size.
  const qint64 pixels = static_cast<qint64>(w) * h;
  if (pixels > 2000000)
    font.setPointSize(14);
  else if (pixels > 900000)
    font.setPointSize(12);
  // The point size also serves as a distance in pixels: at 12, the first baseline at the top is
  // 17, and two texts in one corner lie 17 apart.
  const int p = font.pointSize();
  painter.setFont(font);
  const QColor textColour = nameLabel.m_palette.color(QPalette::WindowText);
  // Each text is shaped once, for its shadow, itself and (at the right edge) its width: shaping is
  // most of what drawing a short text costs. The layouts take the font at the picture's resolution,
  // as the painter draws it.
  const auto shaped = [](QTextLayout* layout) {
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    layout->endLayout();
    // A QTextLine only refers to its layout, so the layout must outlive it, as the two local
    // layouts below do.
    return line;
  };
  const auto widthAt = [](MONITOR_CONFIGURATION::STAMP_LOCATION loc, const QTextLine& line) {
    // The left corners start at a fixed x, so their width is not needed and 0 stands for it.
    return loc == MONITOR_CONFIGURATION::TOP_RIGHT || loc == MONITOR_CONFIGURATION::BOTTOM_RIGHT
               ? qRound(line.horizontalAdvance())
               : 0;
  };
  // y is the baseline; the shadow is opaque black one pixel down and right.
  const auto stamp = [&](const QTextLayout& layout, const QTextLine& line, int x, int y) {
    if (!line.isValid()) return;
    // The layout is drawn from its top edge, so the ascent is taken off the baseline: baseline 17
    // with an ascent of 13 gives a top of 4. The shadow goes first so that the text covers it.
    const qreal top = y - line.ascent();
    painter.setPen(QColor(Qt::black));
    layout.draw(&painter, QPointF(x + 1, top + 1));
    painter.setPen(textColour);
    layout.draw(&painter, QPointF(x, top));
  };
  // When both texts share a corner, the name stands above the date: at the bottom the name moves
  // up, at the top the date moves down.
  const bool sameCorner = nameLoc == dateLoc;

  QTextLayout nameLayout(nameLabel.m_text, font, pImage);
  const QTextLine nameLine = shaped(&nameLayout);
  int x = 5;
  int y = p + 5;
  // With a height of 720 and p = 12, a name at the bottom gets the baseline 715; if the date is in
  // the same corner, the name is raised to 698 and the date keeps 715.
  GetSnapshotOverlayLoc(nameLoc, widthAt(nameLoc, nameLine), w, h, x, y);
  if (sameCorner &&
      (nameLoc == MONITOR_CONFIGURATION::BOTTOM_LEFT || nameLoc == MONITOR_CONFIGURATION::BOTTOM_RIGHT))
    y -= p + 5;
  stamp(nameLayout, nameLine, x, y);

  QTextLayout dateLayout(dateText, font, pImage);
  const QTextLine dateLine = shaped(&dateLayout);
  // Both are preset again because the name's placement has changed them. At the top with p = 12, a
  // date sharing the name's corner goes from 17 to 34.
  x = 5;
  y = p + 5;
  GetSnapshotOverlayLoc(dateLoc, widthAt(dateLoc, dateLine), w, h, x, y);
  if (sameCorner &&
      (dateLoc == MONITOR_CONFIGURATION::TOP_LEFT || dateLoc == MONITOR_CONFIGURATION::TOP_RIGHT))
    y += p + 5;
  stamp(dateLayout, dateLine, x, y);
  painter.end();
}
