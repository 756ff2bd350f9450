// GuiVideoInputAg.cpp: connects, reads and disconnects sessions on the bound recorder's
// VideoInput service.
#include "GuiVideoInputAg.h"

#include "System/GuiAgentService.h"
#include "System/InterfaceIds.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/SessionManager.h"
#include "System/StreamParameters.h"
#include "System/VideoInputAgent.h"
#include "System/ZentorrLoader.h"

namespace {

void Log(const CRkException& e) { CMsgLogger::Instance()->LogException(e, 1); }

}  // namespace

CGuiVideoInputAg::CGuiVideoInputAg() : m_strVideoInput(GetVideoInputService()) {}

CGuiVideoInputAg::~CGuiVideoInputAg() {
  if (!m_pAgent.IsEmpty()) m_pAgent->ClearControlAsync();
}

void CGuiVideoInputAg::LoadAgent() {
  try {
    SetAgent();
    if (!m_pAgent.IsEmpty() && !m_bDeviceAgentReset) return;
    m_pAgent = ZtGuiAgentBase::AsServiceAgentOf<VideoInputAgent>(GetServiceAgent(m_strVideoInput),
                                                                 IVideoInputAgent::Guid());
  } catch (const CRkException& e) {
    m_pAgent.Clear();
    Log(e);
  }
  if (!m_pAgent.IsEmpty()) m_bDeviceAgentReset = false;
}

void CGuiVideoInputAg::GetZentorrFactory() {
  try {
    SetAgent();
    m_pAgent = ZtGuiAgentBase::AsServiceAgentOf<VideoInputAgent>(GetServiceAgent(m_strVideoInput),
                                                                 IVideoInputAgent::Guid());
  } catch (const CRkException& e) {
    Log(e);
  }
  if (!m_pAgent.IsEmpty()) m_bDeviceAgentReset = false;
}

StreamParameters* CGuiVideoInputAg::Connect(StreamParameters* pStream) {
  LoadAgent();
  if (m_pAgent.IsEmpty()) return nullptr;
  try {
    // Handed out only once connected, so that a failed connect leaks nothing.
    CZtAutoRef<StreamParameters> result(ZtGuiAgentBase::NewLoaderValue<StreamParameters>(), 0);
    m_pAgent->ConnectSync(pStream, result.Raw());
    StreamParameters* connected = result.Raw();
    result.Raw() = nullptr;
    return connected;
  } catch (const CRkException& e) {
    Log(e);
    throw;
  }
}

bool CGuiVideoInputAg::SendDisconnect(const char* sessionId) {
  LoadAgent();
  if (m_pAgent.IsEmpty()) return false;
  try {
    m_pAgent->DisconnectSync(sessionId);
    return true;
  } catch (const CRkException& e) {
    Log(e);
    return false;
  }
}

void CGuiVideoInputAg::Disconnect(QString /*strSessionId*/) { Disconnect(m_SessionId.c_str()); }

void CGuiVideoInputAg::Disconnect(const char* sessionId) {
  // A null id would reach the request builder; it stands for no session, as the empty one does.
  const char* id = sessionId != nullptr ? sessionId : "";
  if (SendDisconnect(id)) CSessionManager::Instance()->Remove(QString::fromLatin1(id));
}

void CGuiVideoInputAg::Disconnect() { SendDisconnect(""); }

StreamParameters* CGuiVideoInputAg::GetSessionParameters(const char* sessionId) {
  LoadAgent();
  if (m_pAgent.IsEmpty()) return nullptr;
  try {
    CZtAutoRef<StreamParameters> result(ZtGuiAgentBase::NewLoaderValue<StreamParameters>(), 0);
    m_pAgent->GetSessionParametersSync(sessionId, result.Raw());
    StreamParameters* parameters = result.Raw();
    result.Raw() = nullptr;
    return parameters;
  } catch (const CRkException& e) {
    Log(e);
    return nullptr;
  }
}

std::string CGuiVideoInputAg::getHostIpAddress() { return std::string(); }

void CGuiVideoInputAg::GetActiveSessionsIds() {}

void CGuiVideoInputAg::GetActiveSessions(RK_UINT32* /*pActive*/, RK_UINT32* /*pMaximum*/) {}
