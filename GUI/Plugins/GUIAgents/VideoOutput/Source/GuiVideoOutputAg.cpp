// GuiVideoOutputAg.cpp: queries, connects, disconnects and priorities on the bound device's
// VideoOutput service.
#include "GuiVideoOutputAg.h"

#include "System/GuiAgentService.h"
#include "System/GuiMessages.h"
#include "System/InterfaceIds.h"
#include "System/MediaTransport.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"
#include "System/StreamQuery.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "System/VideoOutputAgent.h"
#include "System/ZentorrLoader.h"

#include <chrono>
#include <thread>

namespace {

// Turns calls from the GUI into actions on the bound device's VideoOutput service. An action first
// has LoadAgent put a current service agent into m_pAgent, and a failure there leaves it empty,
// which the action then checks. Connects meet in ConnectPrivate, and lock, unlock and priority
// calls end in the five-argument SetStreamPriority. Asynchronous replies need the caller's sink
// registered with the service agent now held, so two generation counters record which agent knows
// the sink. The local RTP port in m_port outlives a connect and is given back by a successful
// Disconnect.
constexpr RK_UINT32 kLockedPriority = 4;
// Unlocking sends this fixed value; the priority a span had before it was locked is not
// remembered.
constexpr RK_UINT32 kUnlockedPriority = 2;
// Reported as the throw position of the "no service agent" exception in place of the real source
// line, so it stays the same when code moves. The tests compare it.
constexpr unsigned kNoAgentLine = 239;
constexpr const char* kThrowSource = "GuiVideoOutputAg";

void Log(const CRkException& e) { CMsgLogger::Instance()->LogException(e, 1); }

}  // namespace

CGuiVideoOutputAg::CGuiVideoOutputAg()
    : m_strVideoOutput(GetVideoOutputService()),
      m_retryWait([](unsigned seconds) { std::this_thread::sleep_for(std::chrono::seconds(seconds)); }) {}

// The service agent is reference counted and may outlive this object, so the sink is detached
// first.
CGuiVideoOutputAg::~CGuiVideoOutputAg() { ClearControlAsync(); }

void CGuiVideoOutputAg::HoldAgent(VideoOutputAgent* agent) {
  // The same agent fetched again brings a second reference, which is given back. The generation
  // stays, so a registered sink still counts as known.
  if (agent == m_pAgent.Raw()) {
    if (agent != nullptr) agent->Release(-1);
    return;
  }
  m_pAgent = agent;
  // Dropping to null counts as a change too: bound (1), lost (2), bound again (3) leaves a sink
  // registered at 1 out of date.
  ++m_agentGeneration;
}

void CGuiVideoOutputAg::LoadAgent() {
  try {
    SetAgent();
    if (!m_pAgent.IsEmpty() && !m_bDeviceAgentReset) return;
    HoldAgent(ZtGuiAgentBase::AsServiceAgentOf<VideoOutputAgent>(
        GetServiceAgent(m_strVideoOutput), ZENTORR::QiInterfaceIdToGuid(IVideoOutputAgent::kInterfaceId)));
    // The flag is cleared only once an agent is held, so a failed rebind is tried again by the
    // next action.
    if (!m_pAgent.IsEmpty() && m_bDeviceAgentReset) m_bDeviceAgentReset = false;
  } catch (const CRkException& e) {
    // An agent from before the failure must not serve the action that follows.
    HoldAgent(nullptr);
    Log(e);
  }
}

VideoOutputAgent* CGuiVideoOutputAg::GetAgent() {
  if (m_pAgent.IsEmpty() && CUtility::GetAppState() != APP_STATES_CLOSING) {
    try {
      SetAgent();
      HoldAgent(ZtGuiAgentBase::AsServiceAgentOf<VideoOutputAgent>(
          GetServiceAgent(m_strVideoOutput), ZENTORR::QiInterfaceIdToGuid(IVideoOutputAgent::kInterfaceId)));
    } catch (const CRkException& e) {
      Log(e);
      return nullptr;
    }
  }
  if (m_pAgent.IsEmpty()) return nullptr;
  m_pAgent->AddRef(1);
  return m_pAgent.Raw();
}

std::string CGuiVideoOutputAg::GetHostIpAddress() { return CUtility::GetHostIpAddress(); }

void CGuiVideoOutputAg::ClearControlAsync() {
  // Without an agent m_pAsyncClient keeps its value; the generation check in QueryAsync still
  // registers that sink once an agent is bound.
  if (m_pAgent.IsEmpty()) return;
  m_pAsyncClient = nullptr;
  m_pAgent->ClearControlAsync();
}

void CGuiVideoOutputAg::RegisterClient(IZentorr* pClient) {
  m_pAsyncClient = pClient;
  m_pAgent->SetControlAsync(pClient);
  m_clientGeneration = m_agentGeneration;
}

void CGuiVideoOutputAg::ChooseTransport(StreamParameters* pParams) {
  ZtGuiAgentBase::ChooseTransport(m_pDevice, pParams, m_port, GetHostIpAddress(), true);
}

StreamParameters* CGuiVideoOutputAg::ConnectPrivate(StreamParameters* pParams, bool bAsync,
                                                    IZentorr* pClient) {
  LoadAgent();
  // Never the result of an earlier connect: its reference went to that caller, who may have
  // released it since.
  if (m_pAgent.IsEmpty()) return nullptr;
  // An asynchronous request without a sink takes the synchronous path.
  const bool async = bAsync && pClient != nullptr;
  try {
    // Must precede the connect, because the chosen transport is written into the session that is
    // sent.
    if (pParams != nullptr) ChooseTransport(pParams);
    if (async) {
      // Registered before the request goes out, so that an early reply finds its sink.
      RegisterClient(pClient);
      m_pAgent->ConnectAsync(pParams);
      return nullptr;
    }
    // Created apart and taken only once connected, so that a failed connect leaks nothing.
    CZtAutoRef<StreamParameters> result(ZtGuiAgentBase::NewLoaderValue<StreamParameters>(), 0);
    m_pAgent->ConnectSync(pParams, result.Raw());
    if (m_pDevice != nullptr) m_pDevice->SetStreamParameters(result.Raw());
    m_pStreamParamsOut = result.Raw();
    // Emptied so that the auto reference does not release the object; its creation reference
    // passes to the caller, and m_pStreamParamsOut holds none of its own.
    result.Raw() = nullptr;
    return m_pStreamParamsOut;
  } catch (const CRkException& e) {
    if (async) ClearControlAsync();
    Log(e);
    throw;
  }
}

StreamParameters* CGuiVideoOutputAg::Connect(StreamParameters* pParams) {
  return ConnectPrivate(pParams, false, nullptr);
}

void CGuiVideoOutputAg::ConnectAsync(StreamParameters* pParams, IZentorr* pClient) {
  ConnectPrivate(pParams, true, pClient);
}

StreamParameters* CGuiVideoOutputAg::Connect(COnlineDeviceObj* pDevice, StreamParameters* pParams) {
  // Bound as it is: a device agent already cached for it stays, whatever its age.
  m_pDevice = pDevice;
  return ConnectPrivate(pParams, false, nullptr);
}

StreamParameters* CGuiVideoOutputAg::Connect(COnlineDeviceObj* pDevice) {
  CZtAutoRef<StreamParameters> current(pDevice != nullptr ? pDevice->GetStreamParameters() : nullptr, 0);
  return Connect(pDevice, current.Raw());
}

void CGuiVideoOutputAg::Disconnect(const char* sessionId) {
  LoadAgent();
  if (m_pAgent.IsEmpty()) return;
  try {
    m_pAgent->DisconnectSync(sessionId);
    // Skipped when DisconnectSync throws, so HeldPort() still names the port after a failed
    // disconnect.
    m_port.ReleasePort();
  } catch (const CRkException& e) {
    Log(e);
  }
}

StreamCatalog* CGuiVideoOutputAg::Query(COnlineDeviceObj* /*pDevice*/, StreamQuery* pQuery,
                                        RK_UINT32 ntimeoutSec, RK_UINT32 nRetryQuery) {
  // The device argument is ignored: the query goes to the device bound earlier.
  return Query(pQuery, ntimeoutSec, nRetryQuery);
}

StreamCatalog* CGuiVideoOutputAg::Query(StreamQuery* pQuery, RK_UINT32 ntimeoutSec, RK_UINT32 nRetryQuery) {
  LoadAgent();
  if (m_pAgent.IsEmpty()) return nullptr;
  CZtAutoRef<StreamQuery> empty;
  if (pQuery == nullptr) {
    empty.Raw() = ZtGuiAgentBase::NewLoaderValue<StreamQuery>();
    pQuery = empty.Raw();
  }
  StreamCatalog* catalog = ZtGuiAgentBase::NewLoaderValue<StreamCatalog>();
  for (;;) {
    try {
      m_pAgent->QuerySync(pQuery, catalog, ntimeoutSec);
      break;
    } catch (const CRkException& e) {
      Log(e);
      // With nRetryQuery 2 a dead device costs two attempts and two waits, 40 seconds in all by
      // default; with 1, one attempt and one wait; with 0, one attempt and no wait. The calling
      // thread is blocked throughout.
      if (nRetryQuery > 0) {
        m_retryWait(kQueryRetryWaitSeconds);
        --nRetryQuery;
      }
      if (nRetryQuery == 0) break;
    }
  }
  return catalog;
}

void CGuiVideoOutputAg::QueryAsync(StreamQuery* pQuery, IZentorr* pClient, RK_UINT32 ntimeoutSec) {
  bool changed = false;
  if (pClient != m_pAsyncClient) {
    m_pAsyncClient = pClient;
    changed = true;
  }
  try {
    LoadAgent();
    // Thrown, unlike the quiet return of the other actions, so the caller learns that no reply
    // will come. The catch below logs it and passes it on.
    if (m_pAgent.IsEmpty())
      RkThrow<MSG_ERROR_DEVICE_COMMAND_1>(-1, kMsgGUIGen, kNoAgentLine, kThrowSource, "Device");
    // A service agent bound since the sink was registered has never heard of it.
    if (m_clientGeneration != m_agentGeneration) changed = true;
    CZtAutoRef<StreamQuery> empty;
    if (pQuery == nullptr) {
      empty.Raw() = ZtGuiAgentBase::NewLoaderValue<StreamQuery>();
      pQuery = empty.Raw();
    }
    if (changed) RegisterClient(pClient);
    m_pAgent->QueryAsync(pQuery, ntimeoutSec);
  } catch (const CRkException& e) {
    // Forgetting a sink registered by this call makes the next QueryAsync with it register again.
    if (changed) ClearControlAsync();
    Log(e);
    throw;
  }
}

void CGuiVideoOutputAg::SetStreamPriority(const char* sourceUDN, const char* startTime, const char* endTime,
                                          RK_UINT32 priority, QString strComment) {
  LoadAgent();
  if (m_pAgent.IsEmpty()) return;
  try {
    // Holds the UTF-8 bytes for as long as the call uses their pointer.
    const QByteArray comment = strComment.toUtf8();
    m_pAgent->SetStreamPrioritySync(sourceUDN, startTime, endTime, priority, comment.constData());
  } catch (const CRkException& e) {
    Log(e);
    throw;
  }
}

void CGuiVideoOutputAg::SetSpanPriority(StreamParameters* pStream, RK_UINT32 priority,
                                        const QString& comment) {
  if (pStream == nullptr) return;
  try {
    CZtAutoRef<StreamSession> session(pStream->GetStreamSession(), 0);
    if (session.IsEmpty()) return;
    std::string udn;
    std::string serviceId;
    session->GetSourceURI(udn, serviceId);
    // Named copies keep the c_str() pointers valid during the call below.
    const std::string start = session->GetStartTime();
    const std::string end = session->GetEndTime();
    SetStreamPriority(udn.c_str(), start.c_str(), end.c_str(), priority, comment);
  } catch (const CRkException& e) {
    Log(e);
    throw;
  }
}

void CGuiVideoOutputAg::SetStreamPriority(StreamParameters* pStream, RK_UINT32 priority) {
  if (pStream == nullptr) return;
  SetSpanPriority(pStream, priority, QString::fromUtf8(pStream->GetUserComment().c_str()));
}

void CGuiVideoOutputAg::LockStream(StreamParameters* pStream) { SetStreamPriority(pStream, kLockedPriority); }

void CGuiVideoOutputAg::UnlockStream(StreamParameters* pStream) {
  SetStreamPriority(pStream, kUnlockedPriority);
}

// Locks the device's current stream with the given comment, not the stream's own; a device without
// a stream is caught by the null check in SetSpanPriority.
void CGuiVideoOutputAg::LockStream(QString strComment) {
  if (m_pDevice == nullptr) return;
  CZtAutoRef<StreamParameters> current(m_pDevice->GetStreamParameters(), 0);
  SetSpanPriority(current.Raw(), kLockedPriority, strComment);
}

void CGuiVideoOutputAg::UnlockStream() {
  if (m_pDevice == nullptr) return;
  CZtAutoRef<StreamParameters> current(m_pDevice->GetStreamParameters(), 0);
  // Checked here because the comment is read from the stream before SetSpanPriority could test it.
  if (current.IsEmpty()) return;
  SetSpanPriority(current.Raw(), kUnlockedPriority, QString::fromUtf8(current->GetUserComment().c_str()));
}
