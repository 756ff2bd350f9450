// AudioOutputMedia.cpp: the tile's audio output: the audio device's streams queried, a G.711 first
// stream connected, the tile's audio pipeline built and played; the replies of the audio output
// agent handled on the GUI thread in a small state machine.
#include "AudioOutputMedia.h"

#include "VideoWidget.h"

#include "GuiStreamControlAg.h"

#include "System/AudioOutputAgent.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiAudioOutputStream.h"
#include "System/GuiEvents.h"
#include "System/MediaEvents.h"
#include "System/MediaQuality.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/StreamCatalog.h"
#include "System/StreamControlAgent.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/UpnpActionResponse.h"
#include "System/ZtCheckedLocker.h"

#include <QEvent>
#include <QThread>

#include <atomic>
#include <iostream>
#include <new>
#include <string>

namespace {

// The name the data store is asked for; what GetServiceInfo returns under it is the type string
// that a device must list among its services.
constexpr const char* kServiceName = "AudioOutput";
// StopStreaming writes this state into stream parameters it has disconnected and tests for it
// first, so one set of parameters is not disconnected twice.
constexpr const char* kInvalidState = "INVALID";
// An error may be the moment between a failed query and the fallback's: read again after this.
std::atomic<int> g_errorRecheckMs{100};
std::atomic<void (*)()> g_errorRecheckHook{nullptr};

}  // namespace

// ---------------------------------------------------------------------------------------------
// The reply sink.

CAudioOutputMediaAsync::CAudioOutputMediaAsync(QObject* parent) : m_pParent(parent) {}

// Called before each query goes out. Number, connected flag and session id change under one lock,
// so a reply thread cannot pair the new number with the old session.
void CAudioOutputMediaAsync::SetAsyncId(RK_UINT32 id) {
  ZtRecursiveLocker lock(&m_asyncIdMutex);
  m_connected = false;
  m_asyncId = id;
  m_sessionId.clear();
}

RK_UINT32 CAudioOutputMediaAsync::GetAsyncId() {
  ZtRecursiveLocker lock(&m_asyncIdMutex);
  return m_asyncId;
}

QString CAudioOutputMediaAsync::GetSessionId() {
  ZtRecursiveLocker lock(&m_asyncIdMutex);
  return m_sessionId;
}

bool CAudioOutputMediaAsync::IsConnected() {
  ZtRecursiveLocker lock(&m_asyncIdMutex);
  return m_connected;
}

// Runs on a reply thread. The lock is held from reading the number until the event is posted, so a
// SetAsyncId on another thread falls wholly before or wholly after this reply.
void CAudioOutputMediaAsync::OnQueryAsync(StreamCatalog* catalog) {
  if (catalog == nullptr || m_pParent == nullptr) return;
  try {
    ZtRecursiveLocker lock(&m_asyncIdMutex);
    auto* event = new (std::nothrow) CAudioOutQuery(catalog, m_asyncId);
    if (event != nullptr) ZtMediaEvents::Post(m_pParent, event);
  } catch (...) {  // NOLINT(bugprone-empty-catch): a reply that cannot be told is dropped
  }
}

void CAudioOutputMediaAsync::OnConnectAsync(StreamParameters* parameters) {
  if (parameters == nullptr || m_pParent == nullptr) return;
  try {
    ZtRecursiveLocker lock(&m_asyncIdMutex);
    // Set here and not when the event is handled: if StopStreaming runs while the event still
    // waits in the queue, it sees the session as connected and disconnects it.
    m_connected = true;
    CZtAutoRef<StreamSession> session(parameters->GetStreamSession(), 0);
    // The session's own id is preferred; the id in the parameters serves when they carry no
    // session.
    m_sessionId = session.IsEmpty() ? QString::fromStdString(parameters->GetSessionId())
                                    : QString::fromStdString(session->GetSessionId());
    auto* event = new (std::nothrow) CAudioOutConnect(parameters, m_asyncId);
    if (event != nullptr) ZtMediaEvents::Post(m_pParent, event);
  } catch (...) {  // NOLINT(bugprone-empty-catch): as above
  }
}

// Only the action's name travels on; the error itself is not passed to the owner.
void CAudioOutputMediaAsync::OnActionError(UpnpActionResponse& response, CRkException& /*error*/) {
  if (m_pParent == nullptr) return;
  try {
    ZtRecursiveLocker lock(&m_asyncIdMutex);
    auto* event =
        new (std::nothrow) CActionFailed(m_asyncId, QString::fromStdString(response.GetActionName()));
    if (event != nullptr) ZtMediaEvents::Post(m_pParent, event);
  } catch (...) {  // NOLINT(bugprone-empty-catch): as above
  }
}

// ---------------------------------------------------------------------------------------------
// The audio object.

CAudioOutputMedia::CAudioOutputMedia() : m_pAsyncHandler(new CAudioOutputMediaAsync(this)) {}

// The order matters: StopStreaming still asks the sink for its connected flag and session id, so
// the sink can be deleted only afterwards.
CAudioOutputMedia::~CAudioOutputMedia() {
  StopStreaming();
  // No reply may reach the sink once it is gone: StopStreaming detached it from the agent.
  delete m_pAsyncHandler;
  m_pAsyncHandler = nullptr;
  ReleaseAgents();
  // Replies still queued for this object go with it (their references with them).
  ZtMediaEvents::Arrived();
}

// The value is shared by every audio object in the process, hence atomic: IsConnecting may read it
// on another thread.
void CAudioOutputMedia::SetErrorRecheckMsForTesting(int milliseconds) {
  g_errorRecheckMs.store(milliseconds);
}

void CAudioOutputMedia::SetErrorRecheckHookForTesting(void (*hook)()) { g_errorRecheckHook.store(hook); }

QString CAudioOutputMedia::GetAudioService() {
  // The type is kept after the first successful lookup; while the lookup fails the string stays
  // empty, Init returns 0 and the next call asks again.
  if (m_strServiceType.isEmpty()) {
    QString type;
    if (CDataStore::Instance()->GetServiceInfo(QLatin1String(kServiceName), &type, nullptr))
      m_strServiceType = type;
  }
  return m_strServiceType;
}

// Fills only the holders that are empty, so it may be called again at any time. The result is true
// only when both agents are held.
bool CAudioOutputMedia::CreateAgents() {
  // A plug-in under the agent's name that is not the agent is given back: the tile has no audio.
  if (m_pAudioOutputAg.IsEmpty() != 0)
    m_pAudioOutputAg = CFactory::Instance()->GetPlugin(STR_AUDIOOUTPUT_AGENT);
  if (m_pStreamControlAg.IsEmpty())
    m_pStreamControlAg = CFactory::Instance()->GetPlugin(STR_STREAMCONTROL_AGENT);
  return m_pAudioOutputAg.IsEmpty() == 0 && !m_pStreamControlAg.IsEmpty();
}

void CAudioOutputMedia::ReleaseAgents() {
  m_pAudioOutputAg.Clear();
  m_pStreamControlAg.Clear();
}

RK_BOOL CAudioOutputMedia::Init(COnlineDeviceObj* pDevice, CVideoWidget* pParent,
                                COnlineDeviceObj* pBackupDevice, DeviceAgent* pBackupDeviceAgent) {
  m_pParent = pParent;
  GetAudioService();
  // Another device ends the current audio and brings the state back to UNKNOWN, which the test
  // below requires. The same device leaves running audio alone, and Init then returns 0.
  if (pDevice != GetDevice()) StopStreaming();
  // The query's path may stop, which takes the transaction lock first.
  ZtRecursiveLocker asyncLock(&m_asyncIdMutex);
  ZtRecursiveLocker stateLock(&m_stateMutex);
  try {
    if (m_audioState != AUDIO_STATE_UNKNOWN || pDevice == nullptr || m_pAsyncHandler == nullptr ||
        m_strServiceType.isEmpty() || !pDevice->GetServices().contains(m_strServiceType))
      return 0;
    SetDevice(pDevice);
    m_pBackupDevice = pBackupDevice;
    m_pBackupDeviceAgent = pBackupDeviceAgent;
    // The result is not needed here: QueryPrivate calls CreateAgents again and stops if either
    // agent is still missing.
    CreateAgents();
    if (m_pAudioOutputAg.IsEmpty() == 0) m_pAudioOutputAg->SetDevice(pDevice);
    if (!m_pStreamControlAg.IsEmpty()) m_pStreamControlAg->SetDevice(pDevice);

    // The video's device agent serves only the device it belongs to.
    DeviceAgent* agent = nullptr;
    if (pBackupDevice != nullptr && pBackupDevice->GetUdn() == pDevice->GetUdn()) agent = pBackupDeviceAgent;

    if (QueryPrivate(agent) != 0) return 1;
    // Reached when the first query could not even be sent. A query that was sent but brings
    // nothing usable is handled later, by FallBack.
    if (m_pBackupDevice != nullptr && m_pBackupDevice != pDevice) {
      // The failed QueryPrivate has run StopStreaming, which cleared the device and the agents.
      // The device must be set again first, as QueryPrivate reads it from GetDevice and then
      // recreates the agents.
      SetDevice(m_pBackupDevice);
      return QueryPrivate(m_pBackupDeviceAgent);
    }
    return 0;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    StopStreaming();
    return 0;
  }
}

// Sends the query for whatever device is currently set and returns 1 once it is out. On failure it
// has already called StopStreaming, so the device is gone when it returns 0.
RK_BOOL CAudioOutputMedia::QueryPrivate(DeviceAgent* pDeviceAgent) {
  ZtRecursiveLocker asyncLock(&m_asyncIdMutex);
  ZtRecursiveLocker stateLock(&m_stateMutex);
  try {
    COnlineDeviceObj* device = GetDevice();
    // A fallback may come after a stop that let the agents go.
    if (device != nullptr) CreateAgents();
    if (device == nullptr || m_pAsyncHandler == nullptr || m_pAudioOutputAg.IsEmpty() != 0 ||
        m_pStreamControlAg.IsEmpty()) {
      StopStreaming();
      return 0;
    }
    m_pAudioOutputAg->ClearAudioAgent();
    m_pAudioOutputAg->SetDevice(device);
    m_pStreamControlAg->SetDevice(device);
    if (pDeviceAgent != nullptr) {
      m_pAudioOutputAg->SetDeviceAgentPtr(pDeviceAgent);
      m_pStreamControlAg->SetDeviceAgentPtr(pDeviceAgent);
    }
    // State and number are set before the call because replies come on other threads: the sink
    // stamps them with the number it holds, and customEvent takes a catalog only in the QUERY
    // state.
    m_audioState = AUDIO_STATE_QUERY;
    m_pAsyncHandler->SetAsyncId(m_asyncId);
    m_pAudioOutputAg->QueryAsync(nullptr, m_pAsyncHandler);
    // With no device agent passed in, the stream control agent may have none; it then shares the
    // one the audio agent holds after the query.
    if (m_pStreamControlAg->GetDeviceAgentPtr() == nullptr)
      m_pStreamControlAg->SetDeviceAgentPtr(m_pAudioOutputAg->GetDeviceAgentPtr());
    return 1;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    StopStreaming();
    return 0;
  }
}

void CAudioOutputMedia::customEvent(QEvent* e) {
  ZtMediaEvents::Arrived();
  try {
    ZtRecursiveLocker asyncLock(&m_asyncIdMutex);
    ZtRecursiveLocker stateLock(&m_stateMutex);
    const int type = static_cast<int>(e->type());
    // Every event frees the reference it carries when Qt deletes it, taken or dropped.
    if (type == ZtGuiEvent::kAudioOutQuery) {
      auto* query = static_cast<CAudioOutQuery*>(e);
      // Both tests are needed. The number drops replies from before a stop, the state drops a
      // second catalog within the same transaction: once the first has led to CONNECTING, another
      // is ignored.
      if (query->m_transactionId == m_asyncId && m_audioState == AUDIO_STATE_QUERY)
        OnQueryReply(query->m_pCatalog);
    } else if (type == ZtGuiEvent::kAudioOutConnect) {
      auto* connect = static_cast<CAudioOutConnect*>(e);
      if (connect->m_transactionId == m_asyncId && m_audioState == AUDIO_STATE_CONNECTING && hasDevice() &&
          connect->m_pStreamParams != nullptr) {
        // CONNECTED lasts only until StartStreaming moves on, to PLAY_CALLED or, for a tile that
        // is not current, through StopStreaming to UNKNOWN. The parameters are stored first, so
        // that such a stop finds them and can disconnect.
        m_audioState = AUDIO_STATE_CONNECTED;
        SetStreamParams(connect->m_pStreamParams);
        StartStreaming();
      }
    } else if (type == ZtGuiEvent::kActionFailed) {
      // A failure counts in any state, and it stops the audio without trying the backup device.
      if (static_cast<CActionFailed*>(e)->m_transactionId == m_asyncId) StopStreaming();
    }
  } catch (...) {
    // An exception must not leave a Qt event handler, so whatever was thrown ends here.
    std::cout << "CAudioOutputMedia::customEvent() caught exception" << std::endl;
  }
}

// Ends either in CONNECTING or in FallBack. An empty catalog, a first stream of another format, a
// missing device and an exception all leave some other state, and the last line treats them alike.
void CAudioOutputMedia::OnQueryReply(StreamCatalog* catalog) {
  if (hasDevice() && catalog != nullptr) {
    try {
      if (catalog->GetNumberOfEntries() == 0) {
        m_audioState = AUDIO_STATE_ERROR;
      } else {
        StreamParameters* raw = nullptr;
        // Only entry 0 is looked at: a catalog whose second entry is G711 but whose first is not
        // leads to the fallback.
        catalog->GetEntry(0, &raw);
        CZtAutoRef<StreamParameters> entry(raw, 0);
        bool g711 = false;
        if (!entry.IsEmpty()) {
          CZtAutoRef<MediaQuality> quality(entry->GetMediaQuality(), 0);
          g711 = !quality.IsEmpty() && quality->GetMediaFormat() == m_strG711Format;
        }
        // Parameters kept from an earlier session are not this catalog's: only a G.711 first
        // stream is connected.
        if (g711) {
          // Connect takes no argument and reads the parameters back from the device, so they must
          // be stored before it is called.
          SetStreamParams(entry.Raw());
          Connect();
        }
      }
    } catch (const CRkException& e) {
      m_audioState = AUDIO_STATE_ERROR;
      CMsgLogger::Instance()->LogException(e, 1);
    }
  }
  if (m_audioState != AUDIO_STATE_CONNECTING) FallBack();
}

void CAudioOutputMedia::FallBack() {
  // The comparison limits the fallback to one try. With device A and backup B, the first empty
  // reply sets B and queries it; a second finds B already current and stops.
  if (m_pBackupDevice != nullptr && m_pBackupDevice != GetDevice()) {
    SetDevice(m_pBackupDevice);
    if (QueryPrivate(m_pBackupDeviceAgent) == 0) StopStreaming();
    return;
  }
  StopStreaming();
}

RK_BOOL CAudioOutputMedia::Connect() {
  ZtRecursiveLocker stateLock(&m_stateMutex);
  CZtAutoRef<StreamParameters> params(GetStreamParams(), 0);
  if (params.IsEmpty() || m_pAudioOutputAg.IsEmpty() != 0 || m_pAsyncHandler == nullptr) return 0;
  // Set before the call, as customEvent accepts the connect reply only in this state. If
  // ConnectAsync throws, OnQueryReply catches it, sets ERROR and falls back.
  m_audioState = AUDIO_STATE_CONNECTING;
  m_pAudioOutputAg->ConnectAsync(params.Raw(), m_pAsyncHandler);
  return 1;
}

RK_BOOL CAudioOutputMedia::StartStreaming() {
  if (m_pParent == nullptr || !m_pParent->IsCurrent()) {
    // A tile that is not current keeps no audio.
    StopStreaming();
    return 0;
  }
  try {
    // The pipeline must exist before PlayAudioOnly is called, and CheckMode runs in between so
    // that IsPlayback is up to date when playing starts.
    m_pParent->CreateAudioStream();
    CheckMode();
    {
      ZtRecursiveLocker stateLock(&m_stateMutex);
      m_audioState = AUDIO_STATE_PLAY_CALLED;
    }
    m_pParent->PlayAudioOnly();
    return 1;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    StopStreaming();
    return 0;
  }
}

// May be called in any state and repeatedly. It takes the two locks one after the other,
// transaction first; a caller that already holds the state lock must therefore hold the
// transaction lock too.
RK_BOOL CAudioOutputMedia::StopStreaming() {
  m_bInStopStreaming = 1;
  {
    ZtRecursiveLocker asyncLock(&m_asyncIdMutex);
    try {
      // No reply of the old transaction reaches the sink, and any already queued is dropped.
      if (m_pAudioOutputAg.IsEmpty() == 0) m_pAudioOutputAg->ClearControlAsync();
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
    // Moving the number is what disowns queued events: one stamped 1 no longer matches once
    // m_asyncId has left 1, and customEvent drops it.
    m_asyncId = ZtMediaEvents::NextTransactionId(m_asyncId);
  }
  {
    ZtRecursiveLocker stateLock(&m_stateMutex);
    m_audioState = AUDIO_STATE_UNKNOWN;
    try {
      if (m_pAudioOutputAg.IsEmpty() == 0 && m_pAsyncHandler != nullptr && m_pAsyncHandler->IsConnected()) {
        CZtAutoRef<StreamParameters> params(GetStreamParams(), 0);
        if (!params.IsEmpty() && params->GetStreamState() != kInvalidState) {
          // The byte array is a named local so that the pointer from constData stays valid
          // throughout the Disconnect call.
          const QByteArray session = m_pAsyncHandler->GetSessionId().toLatin1();
          m_pAudioOutputAg->Disconnect(session.constData());
          params->SetStreamState(kInvalidState);
        }
      }
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
    // Agents and device go last: the disconnect above needs the audio agent, and GetStreamParams
    // finds the parameters through the device.
    ReleaseAgents();
    SetDevice(nullptr);
  }
  m_bInStopStreaming = 0;
  return 1;
}

RK_BOOL CAudioOutputMedia::CheckMode() {
  ZtRecursiveLocker stateLock(&m_stateMutex);
  COnlineDeviceObj* device = GetDevice();
  if (device == nullptr) return 0;
  // These are the device's general stream parameters, not the audio ones that GetStreamParams
  // returns.
  CZtAutoRef<StreamParameters> params(device->GetStreamParameters(), 0);
  CZtAutoRef<StreamSession> session(params.IsEmpty() ? nullptr : params->GetStreamSession(), 0);
  if (session.IsEmpty()) {
    m_bPlayback = 0;
    return 0;
  }
  const std::string start = session->GetStartTime();
  // An empty start time or "NOW" means live and gives 0; any other text, such as a date and time,
  // gives 1.
  m_bPlayback = !start.empty() && start != "NOW" ? 1 : 0;
  return 1;
}

QString CAudioOutputMedia::GetSessionId() {
  ZtRecursiveLocker stateLock(&m_stateMutex);
  // An empty string means that no session is connected, or that the agent has been let go.
  if (m_pAudioOutputAg.IsEmpty() != 0 || m_pAsyncHandler == nullptr || !m_pAsyncHandler->IsConnected())
    return QString();
  return m_pAsyncHandler->GetSessionId();
}

CAudioOutputMedia::AUDIO_STATE CAudioOutputMedia::GetAudioState() {
  ZtRecursiveLocker stateLock(&m_stateMutex);
  return m_audioState;
}

RK_UINT32 CAudioOutputMedia::GetAsyncId() {
  ZtRecursiveLocker asyncLock(&m_asyncIdMutex);
  return m_asyncId;
}

RK_BOOL CAudioOutputMedia::IsPlayback() {
  ZtRecursiveLocker stateLock(&m_stateMutex);
  return m_bPlayback;
}

// May block its caller for the recheck time. If ERROR is read and the fallback sets QUERY during
// the wait, the second read gives true; if the audio was stopped meanwhile, it reads UNKNOWN and
// gives false.
bool CAudioOutputMedia::IsConnecting() {
  AUDIO_STATE state = GetAudioState();
  if (state == AUDIO_STATE_ERROR) {
    // No lock is held while waiting: the GUI thread goes on with the fallback meanwhile.
    if (void (*hook)() = g_errorRecheckHook.load()) hook();
    QThread::msleep(static_cast<unsigned long>(g_errorRecheckMs.load()));
    state = GetAudioState();
  }
  return state == AUDIO_STATE_QUERY || state == AUDIO_STATE_CONNECTING;
}

bool CAudioOutputMedia::IsConnected() {
  const AUDIO_STATE state = GetAudioState();
  // Relies on the order of the enum: 3 to 6 are CONNECTED, PAUSED, PLAYING and PLAY_CALLED, while
  // STOPPED (7) and ERROR (8) fall outside. A new state must be placed with this range in mind.
  return state >= AUDIO_STATE_CONNECTED && state <= AUDIO_STATE_PLAY_CALLED;
}

void CAudioOutputMedia::SetStreamParams(StreamParameters* pStreamParams) {
  ZtRecursiveLocker stateLock(&m_stateMutex);
  COnlineDeviceObj* device = GetDevice();
  // Without a device the parameters are silently not stored, and a later GetStreamParams returns
  // null.
  if (device != nullptr) device->SetAudioStreamParameters(pStreamParams);
}

StreamParameters* CAudioOutputMedia::GetStreamParams() {
  ZtRecursiveLocker stateLock(&m_stateMutex);
  COnlineDeviceObj* device = GetDevice();
  return device != nullptr ? device->GetAudioStreamParameters() : nullptr;
}

AudioOutputAgent* CAudioOutputMedia::GetAudioOutputAgent(STREAM_TYPE /*type*/) {
  ZtRecursiveLocker stateLock(&m_stateMutex);
  // The holder is tested under the state lock because StopStreaming empties it under the same
  // lock.
  return m_pAudioOutputAg.IsEmpty() != 0 ? nullptr : m_pAudioOutputAg->GetAgent();
}

StreamControlAgent* CAudioOutputMedia::GetStreamControlAgent() {
  ZtRecursiveLocker stateLock(&m_stateMutex);
  return m_pStreamControlAg.IsEmpty() ? nullptr : m_pStreamControlAg->GetAgent();
}

// Notifications are ignored here; the agent's replies arrive through customEvent instead.
void CAudioOutputMedia::notify(QEvent* /*e*/) {}
