// GuiAudioInputAg.cpp: queries, connects and disconnects on the bound device's AudioInput
// service; the group box is the shared audio agent's (GuiAudioAgImpl.h).
#include "GuiAudioInputAg.h"

#include "System/AudioInputAgent.h"
#include "System/GuiAudioAgImpl.h"
#include "System/InterfaceIds.h"
#include "System/MediaQuality.h"
#include "System/MediaTransport.h"
#include "System/RkThrow.h"
#include "System/SessionManager.h"
#include "System/Utility.h"
#include "System/ZentorrLoader.h"

template class CGuiAudioAg<CGuiAudioInputAg, AudioInputAgTraits>;

namespace {

constexpr const char* kThrowSource = "GuiAudioInputAg";
constexpr const char* kServiceText = "Audio Input Service";
constexpr unsigned kQueryNoAgentLine = 313;

}  // namespace

using gui_audio_ag::Log;

CRkGuid AudioInputAgTraits::AgentGuid() {
  return ZENTORR::QiInterfaceIdToGuid(IAudioInputAgent::kInterfaceId);
}

bool AudioInputAgTraits::Describe(StreamParameters* entry, std::string* format, QString* rate) {
  CZtAutoRef<MediaQuality> quality(entry->GetMediaQuality(), 0);
  if (quality.IsEmpty()) return false;
  *format = quality->GetMediaFormat();
  *rate = QString::number(quality->GetBitRate());
  return true;
}

CGuiAudioInputAg::CGuiAudioInputAg() = default;

void CGuiAudioInputAg::QueryAsync(StreamQuery* pQuery, IZentorr* pClient) {
  LoadAgent();
  if (m_pAgent.IsEmpty())
    RkThrow<MSG_ERROR_DEVICE_COMMAND_1>(-1, kMsgGUIGen, kQueryNoAgentLine, kThrowSource, kServiceText);
  try {
    if (pQuery != nullptr) {
      m_pAgent->SetControlAsync(pClient);
      m_pAgent->QueryAsync(pQuery, kActionTimeoutSeconds);
      return;
    }
    CZtAutoRef<StreamQuery> built(BuildQuery(), 0);
    m_pAgent->SetControlAsync(pClient);
    if (built.IsEmpty() || m_pDevice == nullptr) return;
    m_pAgent->QueryAsync(built.Raw(), kActionTimeoutSeconds);
  } catch (const CRkException& e) {
    // The sink stays registered: the caller's next query may still use it.
    Log(e);
    throw;
  }
}

void CGuiAudioInputAg::ConnectAsync(StreamParameters* pStreamParams, IZentorr* pClient) {
  if (pStreamParams == nullptr || pClient == nullptr) return;
  LoadAgent();
  if (m_pAgent.IsEmpty() || m_pDevice == nullptr) return;
  try {
    ZtGuiAgentBase::ChooseTransport(m_pDevice, pStreamParams, m_port, CUtility::GetHostIpAddress(), false);
    m_pAgent->SetControlAsync(pClient);
    m_pAgent->ConnectAsync(pStreamParams);
  } catch (const CRkException& e) {
    ClearControlAsync();
    Log(e);
  }
}

StreamParameters* CGuiAudioInputAg::ConnectSync(StreamParameters* pStream) {
  LoadAgent();
  if (m_pAgent.IsEmpty()) return nullptr;
  try {
    CZtAutoRef<StreamParameters> result(ZtGuiAgentBase::NewLoaderValue<StreamParameters>(), 0);
    if (result.IsEmpty()) return nullptr;
    m_pAgent->ConnectSync(pStream, result.Raw());
    StreamParameters* connected = result.Raw();
    result.Raw() = nullptr;
    return connected;
  } catch (const CRkException& e) {
    Log(e);
    throw;
  }
}

void CGuiAudioInputAg::DisconnectSync(const char* sessionId) {
  LoadAgent();
  if (m_pAgent.IsEmpty()) return;
  try {
    m_pAgent->DisconnectSync(sessionId);
    CSessionManager::Instance()->Remove(QString::fromLatin1(sessionId != nullptr ? sessionId : ""));
  } catch (const CRkException& e) {
    Log(e);
  }
}
