// GuiStreamControlAg.cpp: the StreamControl actions of one session, through the bound device's
// service agent.
#include "GuiStreamControlAg.h"

#include "System/InterfaceIds.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/StreamControlAgent.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/UpnpActionRequest.h"
#include "System/ZentorrControlPoint.h"

namespace {

constexpr int kTimeout = 15;
constexpr const char* kMarkRecord = "MarkRecord";

// The service agent as the StreamControl agent it is, checked through its interface first.
StreamControlAgent* AsStreamControlAgent(ServiceAgent* agent) {
  if (agent == nullptr) return nullptr;
  INTERFACE_ZT part = nullptr;
  if (agent->QueryInterface(IStreamControlAgent::Guid(), &part) < 0) {
    agent->Release(-1);
    return nullptr;
  }
  return static_cast<StreamControlAgent*>(agent);
}

void Log(const CRkException& e) { CMsgLogger::Instance()->LogException(e, 1); }

// Only speeds between a stop and normal speed are raised to normal speed.
float Adjusted(float speed, bool convertSpeedToInt) {
  if (convertSpeedToInt && speed > 0.0F && speed <= 1.0F) return 1.0F;
  return speed;
}

}  // namespace

CGuiStreamControlAg::CGuiStreamControlAg() : m_strStreamControl(GetStreamControlService()) {}

CGuiStreamControlAg::~CGuiStreamControlAg() = default;

void CGuiStreamControlAg::LoadAgent() {
  try {
    SetAgent();
    if (!m_pAgent.IsEmpty() && !m_bDeviceAgentReset) return;
    m_pAgent = AsStreamControlAgent(GetServiceAgent(m_strStreamControl));
    if (!m_pAgent.IsEmpty()) m_bDeviceAgentReset = false;
  } catch (const CRkException& e) {
    m_pAgent.Clear();
    Log(e);
  }
}

StreamControlAgent* CGuiStreamControlAg::GetAgent() {
  SetAgent();
  return AsStreamControlAgent(GetServiceAgent(m_strStreamControl));
}

void CGuiStreamControlAg::Play(const char* sessionId, float speed, RK_UINT32 maxBytes, bool bAsync,
                               bool convertSpeedToInt, IZentorr* pClient) {
  LoadAgent();
  if (m_pAgent.IsEmpty()) return;
  const float sent = Adjusted(speed, convertSpeedToInt);
  if (bAsync && pClient != nullptr) {
    m_pAgent->SetControlAsync(pClient);
    m_pAgent->PlayAsync(sessionId, sent, maxBytes, kTimeout);
    return;
  }
  STREAM_CONTROL::_STREAM_POS position{};
  m_pAgent->PlaySync(sessionId, sent, maxBytes, position, kTimeout);
}

bool CGuiStreamControlAg::Reverse(const char* sessionId, float speed, RK_UINT32 maxBytes,
                                  bool convertSpeedToInt) {
  LoadAgent();
  if (m_pAgent.IsEmpty()) return true;
  try {
    STREAM_CONTROL::_STREAM_POS position{};
    m_pAgent->ReverseSync(sessionId, Adjusted(speed, convertSpeedToInt), maxBytes, position, kTimeout);
    return true;
  } catch (const CRkException& e) {
    Log(e);
    return false;
  }
}

bool CGuiStreamControlAg::Pause(const char* sessionId) {
  LoadAgent();
  if (m_pAgent.IsEmpty()) return true;
  try {
    m_pAgent->PauseSync(sessionId, kTimeout);
    return true;
  } catch (const CRkException& e) {
    Log(e);
    return false;
  }
}

bool CGuiStreamControlAg::FrameAdvance(const char* sessionId) {
  LoadAgent();
  if (m_pAgent.IsEmpty()) return true;
  try {
    STREAM_CONTROL::_STREAM_POS position{};
    m_pAgent->FrameAdvanceSync(sessionId, position, kTimeout);
    return true;
  } catch (const CRkException& e) {
    Log(e);
    return false;
  }
}

bool CGuiStreamControlAg::FrameReverse(const char* sessionId) {
  LoadAgent();
  if (m_pAgent.IsEmpty()) return true;
  try {
    STREAM_CONTROL::_STREAM_POS position{};
    m_pAgent->FrameReverseSync(sessionId, position, kTimeout);
    return true;
  } catch (const CRkException& e) {
    Log(e);
    return false;
  }
}

void CGuiStreamControlAg::Seek(const char* sessionId, const char* startTime) {
  LoadAgent();
  if (m_pAgent.IsEmpty()) return;
  std::string seekTime;
  m_pAgent->SeekSync(sessionId, startTime, seekTime, kTimeout);
}

bool CGuiStreamControlAg::SeekToEvent(const char* sessionId, char* cMark, RK_BOOL bPrev) {
  LoadAgent();
  if (m_pAgent.IsEmpty()) return true;
  try {
    m_pAgent->SeekEventAsync(sessionId, cMark, "", bPrev != 0 ? 1 : 0, kTimeout);
    return true;
  } catch (const CRkException& e) {
    Log(e);
    return false;
  }
}

void CGuiStreamControlAg::GetSessionParameters(const char* sessionId, StreamParameters* streamParams) {
  LoadAgent();
  if (m_pAgent.IsEmpty()) return;
  try {
    m_pAgent->GetSessionParametersSync(sessionId, streamParams, kTimeout);
  } catch (const CRkException& e) {
    Log(e);
  }
}

void CGuiStreamControlAg::MarkEvent(StreamParameters* pStream) {
  LoadAgent();
  if (m_pAgent.IsEmpty()) return;
  try {
    if (pStream == nullptr) {
      m_pAgent->MarkEventSync("", kMarkRecord, "", kTimeout);
      return;
    }
    CZtAutoRef<StreamSession> session(pStream->GetStreamSession(), 0);
    if (session.IsEmpty()) return;
    const std::string id = session->GetSessionId();
    const std::string start = session->GetStartTime();
    m_pAgent->MarkEventSync(id.c_str(), kMarkRecord, start.c_str(), kTimeout);
  } catch (const CRkException& e) {
    Log(e);
  }
}

void CGuiStreamControlAg::GetStreamTime(const char* sessionId, std::string& timeStamp) {
  timeStamp = "";
  LoadAgent();
  if (m_pAgent.IsEmpty()) return;
  try {
    ZentorrControlPoint* cp = m_pAgent->GetControlPoint();
    if (cp == nullptr) return;
    // The service agent offers no such action: the request is built here, and unlike the agent's
    // own requests it carries no action version.
    const std::string type = m_pAgent->GetURN();
    UpnpActionRequest request;
    request.Create();
    request.CreateRequest(type.c_str(), "GetStreamTime");
    request.AddRequestArgument("sessionId", sessionId != nullptr ? sessionId : "");
    request.SetUserID(m_pAgent->GetUserID().c_str());
    const std::string url = m_pAgent->GetControlURL();
    cp->SendActionRequestSync(url.c_str(), type.c_str(), request, kTimeout);
    std::string answer;
    request.GetResponseArgument("timeStamp", answer);
    timeStamp = answer;
  } catch (const CRkException& e) {
    timeStamp = "";
    Log(e);
  }
}
