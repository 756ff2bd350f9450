// LiveExporter.cpp: the live exporter, its reply sinks and its event handler.
#include "LiveExporter.h"

#include "ExportManagerCalls.h"
#include "System/AppFile.h"
#include "System/ConsoleServices.h"
#include "System/DataStore.h"
#include "System/ExportRecords.h"
#include "System/Factory.h"
#include "System/GuiAudioOutputStream.h"
#include "System/GuiBaseAg.h"
#include "System/GuiVideoOutputAg.h"
#include "System/GuiVideoOutputStream.h"
#include "System/MediaEvents.h"
#include "System/MediaQuality.h"
#include "System/MediaWorkspace.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "System/VideoLayout.h"
#include "System/VideoOutEvents.h"
#include "System/VideoQuality.h"
#include "System/ZtVideoQuality.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QWidget>

#include <new>

// The two names tell customEvent which side failed: a failure with the video name settles video,
// and one with another name settles audio.
const char* const CLiveExporter::m_strVideoActionFailed = "VideoActionFailed";
const char* const CLiveExporter::m_strAudioActionFailed = "AudioActionFailed";
const char* const CLiveExporter::m_strG711Format = "G711";

namespace {

// Only the video query is given this limit; the audio query is sent without one.
constexpr RK_UINT32 kVideoQueryTimeoutSec = 15;
// The layout asked for when the tile sits in no workspace.
constexpr const char* kDefaultLayout = "1x1";

// The result is null when the plug-in is of another class, so a caller must keep the original
// pointer to be able to release it.
CMediaWorkspace* AsWorkspace(IZtPlugin* plugin) { return dynamic_cast<CMediaWorkspace*>(plugin); }

// Where a layout's preferred quality keeps its I-frame mode and its seconds per I-frame.
int IFrameMode(const CZtVideoQuality& q) { return q.GetValue5(); }
unsigned SecsPerIFrame(const CZtVideoQuality& q) { return static_cast<unsigned>(q.GetValue6()); }

// Posts `event`, built by `make`, to `parent`; one that cannot be built is dropped.
template <class Make>
void PostReply(QObject* parent, Make make) {
  // The event is built inside the try block because the sinks run on reply threads, where an
  // exception thrown while building a reply should not travel back into the agent. A null from the
  // non-throwing new is simply not posted.
  try {
    QEvent* event = make();
    if (event != nullptr) ZtMediaEvents::Post(parent, event);
  } catch (const CRkException&) {    // NOLINT(bugprone-empty-catch): a reply that cannot be told is dropped
  } catch (const std::bad_alloc&) {  // NOLINT(bugprone-empty-catch): as above
  }
}

}  // namespace

// ---- reply sinks: reply threads, post only ----

void CLiveExporterVideoAsync::OnQueryAsync(StreamCatalog* pCatalog) {
  // The sink touches no state of the exporter. It stamps the catalog with the number set by
  // StartQueries and posts it, and customEvent decides on the GUI thread whether the reply still
  // counts.
  if (pCatalog == nullptr || m_pParent == nullptr) return;
  PostReply(m_pParent, [&] { return new (std::nothrow) CVidOutQuery(pCatalog, m_asyncId.load()); });
}

void CLiveExporterVideoAsync::OnConnectAsync(StreamParameters* pParameters) {
  if (pParameters == nullptr || m_pParent == nullptr) return;
  PostReply(m_pParent, [&]() -> QEvent* {
    // The granted stream waits paused until the export starts it.
    CZtAutoRef<StreamSession> session(pParameters->GetStreamSession(), 0);
    // Parameters without a session are posted as they are, so the exporter still gets its connect
    // reply.
    if (session.IsEmpty() == 0) {
      session->SetStreamState("PAUSED");
      pParameters->SetStreamSession(session.Raw());
    }
    return new (std::nothrow) CVidOutConnect(pParameters, m_asyncId.load());
  });
}

void CLiveExporterVideoAsync::OnActionError(UpnpActionResponse& /*response*/, CRkException& /*exception*/) {
  // Only the number and the side's action name travel on; the response and the exception are not
  // passed to the exporter.
  if (m_pParent == nullptr) return;
  PostReply(m_pParent, [&] {
    return new (std::nothrow)
        CActionFailed(m_asyncId.load(), QString::fromLatin1(CLiveExporter::m_strVideoActionFailed));
  });
}

void CLiveExporterAudioAsync::OnQueryAsync(StreamCatalog* pCatalog) {
  if (pCatalog == nullptr || m_pParent == nullptr) return;
  PostReply(m_pParent, [&] { return new (std::nothrow) CAudioOutQuery(pCatalog, m_asyncId.load()); });
}

void CLiveExporterAudioAsync::OnConnectAsync(StreamParameters* pParameters) {
  // Unlike the video sink, this one leaves the stream's state alone.
  if (pParameters == nullptr || m_pParent == nullptr) return;
  PostReply(m_pParent, [&] { return new (std::nothrow) CAudioOutConnect(pParameters, m_asyncId.load()); });
}

void CLiveExporterAudioAsync::OnActionError(UpnpActionResponse& /*response*/, CRkException& /*exception*/) {
  if (m_pParent == nullptr) return;
  PostReply(m_pParent, [&] {
    return new (std::nothrow)
        CActionFailed(m_asyncId.load(), QString::fromLatin1(CLiveExporter::m_strAudioActionFailed));
  });
}

// ---- the live exporter: GUI thread ----

CLiveExporter::CLiveExporter()
    : m_pVideoAsyncHandler(new CLiveExporterVideoAsync(this)),
      m_pAudioAsyncHandler(new CLiveExporterAudioAsync(this)) {}

CLiveExporter::~CLiveExporter() {
  // The order matters. With the update object cleared first, the final progress update made by
  // StopExport reaches nobody. StopExport then takes the sinks away from the agents, and only
  // after that may they be deleted, since an agent could otherwise call a deleted sink.
  SetUpdateMsgObject(nullptr);
  StopExport(0, CExportUpdateEvent::EXPORT_UPDATE_TYPE_DONE);
  delete m_pVideoAsyncHandler;
  m_pVideoAsyncHandler = nullptr;
  delete m_pAudioAsyncHandler;
  m_pAudioAsyncHandler = nullptr;
  m_pAudioExporter.Clear();
}

IZtPlugin* CLiveExporter::GetPlugin(const char* name) {
  // A plug-in source that has been set replaces the factory entirely, with no fallback to it.
  // Callers must expect null.
  return m_pluginSource ? m_pluginSource(name) : CFactory::Instance()->GetPlugin(name);
}

void CLiveExporter::SetUpdateMsgObject(QObject* pUpdateMsgObject) {
  // ForwardProgress and StopExport post under the same mutex, so once this returns no new event is
  // posted to the former object.
  QMutexLocker<QMutex> lock(&m_baseClassMutex);
  m_pUpdateMsgObject = pUpdateMsgObject;
}

bool CLiveExporter::IsConverting() { return m_pVideoExport.IsEmpty() == 0 && m_pVideoExport->IsConverting(); }

void CLiveExporter::SetVideoStreamParams(StreamParameters* pStreamParams) {
  // The chosen stream is kept on the device object, not in the exporter. CheckIfExportReady reads
  // it back from there, and null means that the export has no video side.
  if (m_pDevice != nullptr) m_pDevice->SetStreamParameters(pStreamParams);
}

StreamParameters* CLiveExporter::GetVideoStreamParams() {
  return m_pDevice != nullptr ? m_pDevice->GetStreamParameters() : nullptr;
}

void CLiveExporter::SetAudioStreamParams(StreamParameters* pStreamParams) {
  // The parameters are stored on the camera even when the sound comes from an associated audio
  // device.
  if (m_pDevice != nullptr) m_pDevice->SetAudioStreamParameters(pStreamParams);
}

StreamParameters* CLiveExporter::GetAudioStreamParams() {
  if (m_pDevice == nullptr) return nullptr;
  StreamParameters* own = m_pDevice->GetAudioStreamParameters();
  // The camera's own parameters take precedence; the associated device is consulted only when
  // there are none.
  if (own != nullptr) return own;
  if (m_pAudioDevice == nullptr) {
    const QStringList audio = exportmanager::AssociatedAudio(m_pDevice);
    if (!audio.isEmpty()) {
      CDataStore* store = CDataStore::Instance();
      // The online list is locked for the lookup. The device found is remembered, so the search is
      // not repeated once it has succeeded.
      QMutexLocker<QRecursiveMutex> lock(store->GetOnlineListMutex());
      m_pAudioDevice = store->FindOnlineDevice(audio.first());
    }
  }
  return m_pAudioDevice != nullptr ? m_pAudioDevice->GetAudioStreamParameters() : nullptr;
}

RK_BOOL CLiveExporter::StartExport(CPlaylistItem* pPlaylistItem, QObject* pVideoWidget) {
  // The previous export has to end before the fields below are reset, because its final progress
  // update still uses the old playlist item, widget and rates.
  StopExport(0, CExportUpdateEvent::EXPORT_UPDATE_TYPE_DONE);
  m_bVideoChecked = false;
  m_bAudioChecked = false;
  m_audioBytesPerSecond = 0;
  m_videoBitRate = 0;
  m_pVideoWidget = pVideoWidget;
  m_finalLiveExportUpdateEvent.m_pPlaylistItem = nullptr;
  m_finalLiveExportUpdateEvent.m_audioBytesPerSecond = 0;
  m_finalLiveExportUpdateEvent.m_videoBitRate = 0;

  CExportClips* clip = pPlaylistItem != nullptr ? pPlaylistItem->GetFirstClip() : nullptr;
  if (clip != nullptr && clip->GetDevice() != nullptr) {
    m_pDevice = clip->GetDevice();
    m_pPlaylistItem = pPlaylistItem;
    bool setUp = false;
    try {
      StartQueries();
      setUp = true;
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
    if (setUp) {
      FindAudioSource();
      // A return of 1 means that at least one side still waits for a reply, and that reply will
      // lead to CheckIfExportReady. If both sides are settled already, for example because neither
      // output agent exists, no reply is due to carry the export on, so the start counts as
      // failed.
      if (!m_bVideoChecked || !m_bAudioChecked) return 1;
    }
  }
  StopExport(1, CExportUpdateEvent::EXPORT_UPDATE_TYPE_INIT_FAILED);
  return 0;
}

// The set-up of both sides and the video query; a CRkException passes to the caller.
void CLiveExporter::StartQueries() {
  // Parameters left on the camera by an earlier export would otherwise be taken by
  // CheckIfExportReady as the streams of this one.
  SetVideoStreamParams(nullptr);
  SetAudioStreamParams(nullptr);
  // The audio decoder is created once and kept across exports; StopExport only unlinks it from the
  // service.
  if (m_pAudioExporter.IsEmpty() != 0) m_pAudioExporter = new CLiveExporterAudioDecoder();
  // A plug-in under an agent's name that is not of the part asked for is given back and taken as
  // missing.
  if (m_pVideoOutputAg.IsEmpty() != 0) m_pVideoOutputAg = GetPlugin(STR_VIDEOOUTPUT_AGENT);
  if (m_pVideoStreamControlAg.IsEmpty() != 0) m_pVideoStreamControlAg = GetPlugin("GuiStreamControlAg");
  if (m_pVideoOutputAg.IsEmpty() == 0) m_pVideoOutputAg->SetDevice(m_pDevice);
  if (m_pVideoStreamControlAg.IsEmpty() == 0) m_pVideoStreamControlAg->SetDevice(m_pDevice);

  m_videoState = VIDEO_STATE_QUERY;
  // The sink must carry the current number before the query goes out, since it reads that number
  // on the reply thread when the answer comes.
  m_pVideoAsyncHandler->SetAsyncId(m_asyncId);
  if (m_pVideoOutputAg.IsEmpty() != 0) {
    // No agent, no video: the export may still go on with audio.
    m_bVideoChecked = true;
  } else {
    // The inner try keeps a failed video query from reaching StartExport, which would give up the
    // whole export. Here it settles the video side only, and the audio set-up below still runs.
    try {
      m_pVideoOutputAg->QueryAsync(nullptr, m_pVideoAsyncHandler, kVideoQueryTimeoutSec);
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
      m_bVideoChecked = true;
    }
  }

  if (m_pAudioOutputAg.IsEmpty() != 0) m_pAudioOutputAg = GetPlugin(STR_AUDIOOUTPUT_AGENT);
  if (m_pAudioStreamControlAg.IsEmpty() != 0) m_pAudioStreamControlAg = GetPlugin("GuiStreamControlAg");
  if (m_pAudioOutputAg.IsEmpty() == 0) m_pAudioOutputAg->SetDevice(m_pDevice);
  if (m_pAudioStreamControlAg.IsEmpty() == 0) m_pAudioStreamControlAg->SetDevice(m_pDevice);
  // The audio query itself is sent by FindAudioSource, which runs next and relies on this state
  // and number.
  m_audioState = AUDIO_STATE_QUERY;
  m_pAudioAsyncHandler->SetAsyncId(m_asyncId);
}

// The camera's own audio output, else that of its first associated audio device; without either
// the audio side is settled and the export goes on with video only.
void CLiveExporter::FindAudioSource() {
  try {
    // Every way out of this method either leaves a query under way or sets m_bAudioChecked. If
    // neither happened, the export would wait for a reply that is not coming.
    if (m_pAudioOutputAg.IsEmpty() != 0) {
      m_bAudioChecked = true;
      return;
    }
    QString audioType;
    CDataStore::Instance()->GetServiceInfo(QStringLiteral("AudioOutput"), &audioType, nullptr);
    // An empty service type matches no device, so when the type is unknown the audio side ends up
    // settled without a query.
    const auto offers = [&](COnlineDeviceObj* device) {
      return !audioType.isEmpty() && device->GetServices().contains(audioType);
    };
    if (!offers(m_pDevice)) {
      if (m_pAudioDevice == nullptr) {
        const QStringList audio = exportmanager::AssociatedAudio(m_pDevice);
        if (!audio.isEmpty()) {
          CDataStore* store = CDataStore::Instance();
          QMutexLocker<QRecursiveMutex> lock(store->GetOnlineListMutex());
          m_pAudioDevice = store->FindOnlineDevice(audio.first());
        }
      }
      if (m_pAudioDevice == nullptr) {
        m_bAudioChecked = true;
        return;
      }
      // StartQueries pointed the audio agents at the camera, so they are redirected before the
      // query is sent.
      m_pAudioOutputAg->SetDevice(m_pAudioDevice);
      if (m_pAudioStreamControlAg.IsEmpty() == 0) m_pAudioStreamControlAg->SetDevice(m_pAudioDevice);
      if (!offers(m_pAudioDevice)) {
        m_bAudioChecked = true;
        return;
      }
    }
    // The flag stays false here; the reply or the failure event sets it later.
    m_pAudioOutputAg->QueryAsync(nullptr, m_pAudioAsyncHandler);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    m_bAudioChecked = true;
  }
}

void CLiveExporter::StopExport(RK_BOOL bSendExportFailedMessage,
                               CExportUpdateEvent::EXPORT_UPDATE_TYPE type) {
  {
    // The mutex has to be recursive: customEvent holds it while a reply is handled, and that reply
    // can lead through CheckIfExportReady back into this method.
    QMutexLocker<QRecursiveMutex> lock(&m_asyncIdMutex);
    // The agents call the sinks no more; whatever is still queued is stamped with an older number.
    if (m_pVideoOutputAg.IsEmpty() == 0) m_pVideoOutputAg->ClearControlAsync();
    if (m_pAudioOutputAg.IsEmpty() == 0) m_pAudioOutputAg->ClearControlAsync();
    // If a query was stamped 7 and the number now moves on to 8, a reply to it that is still in
    // the event queue fails the comparison in customEvent and is ignored.
    m_asyncId = ZtMediaEvents::NextTransactionId(m_asyncId);
  }
  // The sessions this export connected end with it: nothing else refreshes or disconnects them,
  // and their agents would hold them until the process ends. Each is ended on its own, so that a
  // failing video disconnect does not leave the audio session held.
  const auto disconnect = [](auto* agent, const std::string& sessionId) {
    // The id is empty when no connect reply was taken in, and then there is nothing to disconnect.
    if (sessionId.empty() || agent == nullptr) return;
    try {
      agent->Disconnect(sessionId.c_str());
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
  };
  // The sessions must be disconnected before the agents are cleared below, since the agents carry
  // out the disconnect.
  disconnect(m_pVideoOutputAg.Raw(), m_videoSessionId);
  disconnect(m_pAudioOutputAg.Raw(), m_audioSessionId);
  m_videoSessionId.clear();
  m_audioSessionId.clear();
  m_videoState = VIDEO_STATE_UNKNOWN;
  m_audioState = AUDIO_STATE_UNKNOWN;
  m_pVideoOutputAg.Clear();
  m_pVideoStreamControlAg.Clear();
  m_pAudioOutputAg.Clear();
  m_pAudioStreamControlAg.Clear();

  if (m_pVideoExport.IsEmpty() == 0) {
    // The decoders hold the service without a reference: they let go of it before it goes.
    m_videoExporter.SetSrvVideoExport(nullptr);
    m_videoExporter.SetNotifyAudio(nullptr);
    if (m_pAudioExporter.IsEmpty() == 0) m_pAudioExporter->SetSrvVideoExport(nullptr);
    // Only DONE finishes the file and reports its final figures; every other type aborts the
    // export.
    if (type == CExportUpdateEvent::EXPORT_UPDATE_TYPE_DONE) {
      m_pVideoExport->StopExport(0, m_pVideoWidget);
      m_pVideoExport->GetFinalLiveUpdate(m_finalLiveExportUpdateEvent);
      // This is a direct call, not a posted event, so the update is forwarded while the playlist
      // item and the rates of this export are still in place.
      customEvent(&m_finalLiveExportUpdateEvent);
    } else {
      m_pVideoExport->AbortExport();
    }
    m_pVideoExport.Clear();
  }

  if (bSendExportFailedMessage != 0) {
    // This lock is taken only after the final update, because ForwardProgress locks the same mutex
    // and it is not recursive.
    QMutexLocker<QMutex> lock(&m_baseClassMutex);
    try {
      if (m_pUpdateMsgObject != nullptr) {
        auto* event = new CExportUpdateEvent();
        event->m_type = type;
        event->m_pPlaylistItem = m_pPlaylistItem;
        event->m_percentDone = 0;
        // Qt owns the event from here on and deletes it after delivery, so it must come from the
        // heap and is not touched again.
        QCoreApplication::postEvent(m_pUpdateMsgObject, event);
      }
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
  }
}

void CLiveExporter::customEvent(QEvent* e) {
  if (e == nullptr) return;
  // The lock is held for the whole handling, so the number cannot change between the comparison
  // and the steps that follow from it.
  QMutexLocker<QRecursiveMutex> lock(&m_asyncIdMutex);
  const int type = static_cast<int>(e->type());
  // StopExport calls in directly with a progress event that did not go through
  // ZtMediaEvents::Post, so this type is not reported as arrived.
  if (type != ZtGuiEvent::kLiveExportUpdate) ZtMediaEvents::Arrived();
  // Each reply event gives its catalog or parameters back when it is deleted, handled or not.
  switch (type) {
    case ZtGuiEvent::kVidOutQuery: {
      auto* reply = static_cast<CVidOutQuery*>(e);
      // Both tests are needed: the number turns away replies to an earlier export, and the state
      // turns away a second reply within the same one.
      if (reply->m_transactionId == m_asyncId && m_videoState == VIDEO_STATE_QUERY)
        OnVideoQuery(reply->m_pCatalog);
      break;
    }
    case ZtGuiEvent::kVidOutConnect: {
      auto* reply = static_cast<CVidOutConnect*>(e);
      if (reply->m_transactionId == m_asyncId && m_videoState == VIDEO_STATE_CONNECTING)
        OnVideoConnect(reply->m_pStreamParams);
      break;
    }
    case ZtGuiEvent::kActionFailed: {
      auto* reply = static_cast<CActionFailed*>(e);
      // A failure is matched by number alone, since it may belong to the query or to the connect.
      // If video fails while audio still waits, CheckIfExportReady returns at once and the audio
      // reply decides later.
      if (reply->m_transactionId != m_asyncId) break;
      if (reply->m_strActionName == QLatin1String(m_strVideoActionFailed))
        m_bVideoChecked = true;
      else
        m_bAudioChecked = true;
      CheckIfExportReady();
      break;
    }
    case ZtGuiEvent::kAudioOutQuery: {
      auto* reply = static_cast<CAudioOutQuery*>(e);
      if (reply->m_transactionId == m_asyncId && m_audioState == AUDIO_STATE_QUERY)
        OnAudioQuery(reply->m_pCatalog);
      break;
    }
    case ZtGuiEvent::kAudioOutConnect: {
      auto* reply = static_cast<CAudioOutConnect*>(e);
      if (reply->m_transactionId == m_asyncId && m_audioState == AUDIO_STATE_CONNECTING)
        OnAudioConnect(reply->m_pStreamParams);
      break;
    }
    case ZtGuiEvent::kLiveExportUpdate:
      ForwardProgress(*static_cast<CLiveExportUpdateEvent*>(e));
      break;
    default:
      break;
  }
}

void CLiveExporter::ForwardProgress(const CLiveExportUpdateEvent& progress) {
  QMutexLocker<QMutex> lock(&m_baseClassMutex);
  if (m_pUpdateMsgObject == nullptr || m_pPlaylistItem == nullptr) return;
  // A copy is posted because Qt deletes posted events, while the one received may be the
  // exporter's own member. The copy gets the playlist item and the rates, which the exporter
  // keeps.
  auto* event = new (std::nothrow) CLiveExportUpdateEvent(progress);
  if (event == nullptr) return;
  event->m_pPlaylistItem = m_pPlaylistItem;
  event->m_audioBytesPerSecond = m_audioBytesPerSecond;
  event->m_videoBitRate = m_videoBitRate;
  QCoreApplication::postEvent(m_pUpdateMsgObject, event);
}

void CLiveExporter::OnVideoQuery(StreamCatalog* catalog) {
  try {
    // Without a device or an entry the state stays at VIDEO_STATE_QUERY, and the check after the
    // try block settles the side without video.
    if (m_pDevice != nullptr && catalog != nullptr && catalog->GetNumberOfEntries() > 0) {
      StreamParameters* raw = nullptr;
      catalog->GetEntry(0, &raw);
      CZtAutoRef<StreamParameters> candidate(raw, 0);
      if (candidate.IsEmpty() == 0) {
        CZtAutoRef<VideoQuality> quality(candidate->GetVideoQuality(), 0);
        if (quality.IsEmpty() == 0) {
          CZtAutoRef<StreamSession> session(candidate->GetStreamSession(), 0);
          // The settings are cleared first, so that the session stays at 0 and 0 when
          // ApplyIFrameSettings finds no preferred quality.
          if (session.IsEmpty() == 0) session->SetIFrameOnly(0, 0);
          // Compared unsigned: the custom and undefined sizes (negative codes) count as largest.
          auto best = static_cast<RK_UINT32>(quality->GetVideoSize());
          const unsigned int count = catalog->GetNumberOfEntries();
          for (unsigned int i = 1; i < count; ++i) {
            raw = nullptr;
            catalog->GetEntry(i, &raw);
            CZtAutoRef<StreamParameters> entry(raw, 0);
            if (entry.IsEmpty() != 0) continue;
            CZtAutoRef<VideoQuality> q(entry->GetVideoQuality(), 0);
            if (q.IsEmpty() != 0) continue;
            const auto size = static_cast<RK_UINT32>(q->GetVideoSize());
            // The strict comparison keeps the earlier entry on a tie: with sizes 2, 5 and 5 the
            // entry at index 1 is chosen. A code of -1 becomes 4294967295 and beats any size that
            // is not negative.
            if (size > best) {
              best = size;
              candidate = entry;
            }
          }
          if (session.IsEmpty() == 0) ApplyIFrameSettings(session.Raw());
        }
        SetVideoStreamParams(candidate.Raw());
        m_pVideoOutputAg->ConnectAsync(candidate.Raw(), m_pVideoAsyncHandler);
        // The state changes only after ConnectAsync has returned. If the call throws, the state
        // becomes VIDEO_STATE_ERROR and the block below takes the parameters back from the camera.
        m_videoState = VIDEO_STATE_CONNECTING;
      }
    }
  } catch (const CRkException& e) {
    m_videoState = VIDEO_STATE_ERROR;
    CMsgLogger::Instance()->LogException(e, 1);
  }
  if (m_videoState != VIDEO_STATE_CONNECTING) {
    SetVideoStreamParams(nullptr);
    m_bVideoChecked = true;
  }
  // This runs on success too, but then m_bVideoChecked is still false and the call returns without
  // effect.
  CheckIfExportReady();
}

// The I-frame settings of the layout that shows the tile go to entry 0's session (the one the
// camera's catalog leads with); a missing workspace, layout or quality leaves it as it is.
void CLiveExporter::ApplyIFrameSettings(StreamSession* session) {
  // The pointer is declared outside the try block so that the release at the end also runs after
  // an exception. The early return for a plug-in of the wrong class releases it on its own.
  IZtPlugin* plugin = nullptr;
  try {
    plugin = GetPlugin("MediaWorkspace");
    if (plugin == nullptr) return;
    // A plug-in under the name that is not the workspace leaves the session as it is.
    CMediaWorkspace* workspace = AsWorkspace(plugin);
    if (workspace == nullptr) {
      plugin->Release(-1);
      return;
    }
    // The widget test has to come before the static_cast; an object that is not a widget is passed
    // on as a null tile.
    QWidget* tile = m_pVideoWidget != nullptr && m_pVideoWidget->isWidgetType()
                        ? static_cast<QWidget*>(m_pVideoWidget)
                        : nullptr;
    CWorkspaceData* data = workspace->GetWorkspaceDataForVW(tile);
    const QString layoutName = data != nullptr ? data->m_Layout : QString::fromLatin1(kDefaultLayout);
    CVideoLayout* layout = workspace->GetVideoLayout(layoutName);
    // The quality at index 0 stands for the whole layout, whichever tile shows the camera.
    CZtVideoQuality* preferred = layout != nullptr ? layout->GetQualityAt(0) : nullptr;
    if (preferred != nullptr) session->SetIFrameOnly(IFrameMode(*preferred), SecsPerIFrame(*preferred));
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  if (plugin != nullptr) plugin->Release(-1);
}

void CLiveExporter::OnVideoConnect(StreamParameters* params) {
  if (m_pDevice != nullptr && params != nullptr) {
    try {
      m_videoState = VIDEO_STATE_CONNECTED;
      // The id is stored before the steps that may throw, so that StopExport can still disconnect
      // a session that was granted.
      m_videoSessionId = params->GetSessionId();
      // The granted parameters replace the candidate that OnVideoQuery put on the camera.
      SetVideoStreamParams(params);
      // The parser starts afresh before the decoder is linked to the service, so no stream header
      // of an earlier export is carried over.
      m_videoExporter.Init();
      CZtAutoRef<StreamParameters> current(GetVideoStreamParams(), 0);
      CZtAutoRef<MediaQuality> quality;
      if (current.IsEmpty() == 0) quality = current->GetMediaQuality();
      if (quality.IsEmpty() == 0) m_videoBitRate = quality->GetBitRate();
      m_bVideoChecked = true;
      CheckIfExportReady();
      return;
    } catch (const CRkException& e) {
      m_videoState = VIDEO_STATE_ERROR;
      CMsgLogger::Instance()->LogException(e, 1);
    }
  }
  // Missing parameters and exceptions both end here: the video side counts as settled without a
  // stream, and the export may go on with audio.
  SetVideoStreamParams(nullptr);
  m_bVideoChecked = true;
  CheckIfExportReady();
}

void CLiveExporter::OnAudioQuery(StreamCatalog* catalog) {
  try {
    if (m_pDevice != nullptr && catalog != nullptr) {
      const unsigned int count = catalog->GetNumberOfEntries();
      // The error state is set in advance, so that a catalog without a matching entry falls into
      // the block that settles the audio side.
      m_audioState = AUDIO_STATE_ERROR;
      for (unsigned int i = 0; i < count; ++i) {
        StreamParameters* raw = nullptr;
        catalog->GetEntry(i, &raw);
        CZtAutoRef<StreamParameters> entry(raw, 0);
        if (entry.IsEmpty() != 0) continue;
        CZtAutoRef<MediaQuality> quality(entry->GetMediaQuality(), 0);
        // The first G711 entry is taken, with no comparison of quality: in a catalog of another
        // format, G711 and G711, the entry at index 1 is used. Entries without a media quality are
        // passed over.
        if (quality.IsEmpty() != 0 || quality->GetMediaFormat() != m_strG711Format) continue;
        SetAudioStreamParams(entry.Raw());
        m_pAudioOutputAg->ConnectAsync(entry.Raw(), m_pAudioAsyncHandler);
        m_audioState = AUDIO_STATE_CONNECTING;
        break;
      }
    }
  } catch (const CRkException& e) {
    m_audioState = AUDIO_STATE_ERROR;
    CMsgLogger::Instance()->LogException(e, 1);
  }
  // The camera's audio parameters are cleared here because a failed ConnectAsync leaves the entry
  // that was already set on it.
  if (m_audioState != AUDIO_STATE_CONNECTING) {
    SetAudioStreamParams(nullptr);
    m_bAudioChecked = true;
  }
  CheckIfExportReady();
}

void CLiveExporter::OnAudioConnect(StreamParameters* params) {
  if (m_pDevice != nullptr && params != nullptr && m_pAudioExporter.IsEmpty() == 0) {
    try {
      m_audioState = AUDIO_STATE_CONNECTED;
      m_audioSessionId = params->GetSessionId();
      SetAudioStreamParams(params);
      // Init closes the decoder's gate, so it must come before CheckIfExportReady, which opens the
      // gate at once for an export with sound only.
      m_pAudioExporter->Init();
      CZtAutoRef<StreamParameters> current(GetAudioStreamParams(), 0);
      CZtAutoRef<MediaQuality> quality;
      if (current.IsEmpty() == 0) quality = current->GetMediaQuality();
      if (quality.IsEmpty() == 0) m_audioBytesPerSecond = quality->GetBitRate();
      m_bAudioChecked = true;
      CheckIfExportReady();
      return;
    } catch (const CRkException& e) {
      m_audioState = AUDIO_STATE_ERROR;
      CMsgLogger::Instance()->LogException(e, 1);
    }
  }
  // The audio side is settled without a stream of the camera's own, and video can still be
  // exported.
  SetAudioStreamParams(nullptr);
  m_bAudioChecked = true;
  CheckIfExportReady();
}

void CLiveExporter::CheckIfExportReady() {
  // Each settled side calls this method. The first call usually returns here, and the one that
  // finds both flags set goes on to start the file.
  if (m_pDevice == nullptr || !m_bVideoChecked || !m_bAudioChecked) return;
  // A late reply (a failure named after both sides settled) must not start a second file.
  if (m_pVideoExport.IsEmpty() == 0) return;
  CZtAutoRef<StreamParameters> video(GetVideoStreamParams(), 0);
  CZtAutoRef<StreamParameters> audio(GetAudioStreamParams(), 0);
  // One stream is enough for an export; only when both are missing is there nothing to write.
  if (video.IsEmpty() != 0 && audio.IsEmpty() != 0) {
    StopExport(1, CExportUpdateEvent::EXPORT_UPDATE_TYPE_NOTHING_TO_EXPORT);
    return;
  }
  IZtPlugin* plugin = GetPlugin("SrvVideoExport");
  if (plugin == nullptr) {
    // Without a service the job would wait for ever: it ends as failed instead.
    StopExport(1, CExportUpdateEvent::EXPORT_UPDATE_TYPE_FAILED);
    return;
  }
  m_pVideoExport = exportmanager::AsVideoExport(plugin);
  CSrvVideoExport* service = m_pVideoExport.Raw();
  // The decoders are linked before the service starts, so frames arriving right after the start
  // already find it.
  m_videoExporter.SetSrvVideoExport(service);
  if (m_pAudioExporter.IsEmpty() == 0) m_pAudioExporter->SetSrvVideoExport(service);
  service->SetAbortMsgObject(this);
  // At least one of the two is present after the test above, so the name comes from the video
  // stream if there is one and else from the audio stream.
  const QString friendlyName =
      CUtility::GetCameraFriendlyName(video.IsEmpty() == 0 ? video.Raw() : audio.Raw());
  service->SetLiveMsgUpdate(this);
  QString fileName = CAppFile::CleanupFriendlyName(friendlyName);
  QString pluginName = QStringLiteral("");
  // Both strings are passed by address and read again below: fileName goes in as the cleaned
  // camera name, and whatever it holds after the call is stored as the file's path.
  const E_RESULT result = service->StartExport(&fileName, video.Raw(), audio.Raw(), &pluginName, 1, 1, 0);
  if (result != 1) {
    // m_pVideoExport is set by now, so StopExport also unlinks the decoders and aborts the
    // service.
    StopExport(1, CExportUpdateEvent::EXPORT_UPDATE_TYPE_FILE_OPEN_FAILED);
    return;
  }
  if (m_pPlaylistItem == nullptr) return;
  m_pPlaylistItem->m_fileName = fileName;
  m_pPlaylistItem->m_exportFormat = pluginName;
  CExportClips* clip = m_pPlaylistItem->GetFirstClip();
  if (clip == nullptr) return;
  service->GetPluginDisplayName(m_pPlaylistItem->m_exportFormat, m_pPlaylistItem->m_exportFormatDisplayName);
  // Where the file lies, for its real size once the job is in the log.
  clip->m_filePath = fileName;
  clip->m_finalFilePath = fileName;
  clip->m_bHasVideo = false;
  // With video, the gate stays closed until the first processed picture. With audio alone no
  // picture would ever open it and every audio frame would be dropped, so it is opened here.
  if (video.IsEmpty() == 0)
    m_videoExporter.SetNotifyAudio(m_pAudioExporter.Raw());
  else if (m_pAudioExporter.IsEmpty() == 0)
    m_pAudioExporter->m_bWaitForVideo.store(0);
  clip->m_bHasAudio = false;
}
