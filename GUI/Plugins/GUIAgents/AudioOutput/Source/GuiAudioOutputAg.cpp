// GuiAudioOutputAg.cpp: queries, connects and disconnects on the bound device's AudioOutput
// service; the group box is the shared audio agent's (GuiAudioAgImpl.h).
#include "GuiAudioOutputAg.h"

#include "System/AudioOutputAgent.h"
#include "System/AudioQuality.h"
#include "System/GuiAudioAgImpl.h"
#include "System/InterfaceIds.h"
#include "System/MediaTransport.h"
#include "System/RkThrow.h"
#include "System/Utility.h"
#include "System/ZentorrLoader.h"

#include <chrono>
#include <thread>

// Emits the shared base's members for this agent here, where GuiAudioAgImpl.h supplies their
// definitions; code that includes the header alone links against this instantiation.
template class CGuiAudioAg<CGuiAudioOutputAg, AudioOutputAgTraits>;

namespace {

constexpr const char* kThrowSource = "GuiAudioOutputAg";
constexpr const char* kServiceText = "Audio Output Service";
// Throw-site numbers reported through ThrowFailure. They are fixed values that do not follow the
// position in this file, and the tests compare 382 and 581 literally, so moving code must not
// change them.
constexpr unsigned kQueryNoResultLine = 375;
constexpr unsigned kQueryNoAgentLine = 382;
constexpr unsigned kConnectNoResultLine = 575;
constexpr unsigned kConnectNoAgentLine = 581;

}  // namespace

using gui_audio_ag::Log;

CRkGuid AudioOutputAgTraits::AgentGuid() {
  return ZENTORR::QiInterfaceIdToGuid(IAudioOutputAgent::kInterfaceId);
}

bool AudioOutputAgTraits::Describe(StreamParameters* entry, std::string* format, QString* rate) {
  CZtAutoRef<AudioQuality> quality(entry->GetAudioQuality(), 0);
  // An entry without an audio quality leaves both outputs untouched.
  if (quality.IsEmpty()) return false;
  *format = quality->GetMediaFormat();
  *rate = QString::number(quality->GetSampleRate());
  return true;
}

// The default wait blocks the calling thread for the whole time; SetRetryWait swaps it out.
CGuiAudioOutputAg::CGuiAudioOutputAg()
    : m_retryWait([](unsigned seconds) { std::this_thread::sleep_for(std::chrono::seconds(seconds)); }) {}

void CGuiAudioOutputAg::ThrowFailure(unsigned line) {
  RkThrow<MSG_ERROR_DEVICE_COMMAND_1>(-1, kMsgGUIGen, line, kThrowSource, kServiceText);
}

std::string CGuiAudioOutputAg::GetHostIpAddress() { return CUtility::GetHostIpAddress(); }

// The sink is detached first, while the service agent is still bound.
void CGuiAudioOutputAg::ClearAudioAgent() {
  ClearControlAsync();
  m_pAgent = nullptr;
}

StreamCatalog* CGuiAudioOutputAg::QuerySync(StreamQuery* pQuery, RK_UINT32 nRetryQuery) {
  if (m_pDevice == nullptr) return nullptr;
  LoadAgent();
  if (m_pAgent.IsEmpty()) ThrowFailure(kQueryNoAgentLine);
  // Owns a query made here until the function returns, so that `pQuery` can borrow it through
  // every attempt. A query passed in is the caller's and is not put in here.
  CZtAutoRef<StreamQuery> built;
  if (pQuery == nullptr) {
    built.Raw() = BuildQuery();
    if (built.IsEmpty()) ThrowFailure(kQueryNoResultLine);
    pQuery = built.Raw();
  }
  CZtAutoRef<StreamCatalog> catalog(ZtGuiAgentBase::NewLoaderValue<StreamCatalog>(), 0);
  if (catalog.IsEmpty()) ThrowFailure(kQueryNoResultLine);
  // The counter drops after each failed attempt: 0 and 1 both give one attempt, 2 gives two. The
  // throws above lie outside the try, so a missing agent or result is not retried.
  for (;;) {
    try {
      m_pAgent->QuerySync(pQuery, catalog.Raw(), kActionTimeoutSeconds);
      StreamCatalog* result = catalog.Raw();
      // Emptying the holder keeps its destructor from releasing the reference that goes to the
      // caller.
      catalog.Raw() = nullptr;
      return result;
    } catch (const CRkException& e) {
      Log(e);
      if (nRetryQuery > 0) {
        m_retryWait(kQueryRetryWaitSeconds);
        --nRetryQuery;
      }
      if (nRetryQuery == 0) return nullptr;
    }
  }
}

void CGuiAudioOutputAg::QueryAsync(StreamQuery* pQuery, IZentorr* pClient) {
  if (m_pDevice == nullptr || pClient == nullptr) return;
  LoadAgent();
  if (m_pAgent.IsEmpty()) ThrowFailure(kQueryNoAgentLine);
  CZtAutoRef<StreamQuery> built;
  if (pQuery == nullptr) {
    built.Raw() = BuildQuery();
    if (built.IsEmpty()) ThrowFailure(kQueryNoResultLine);
    pQuery = built.Raw();
  }
  try {
    // A span of no length is a question about a moment: the device takes it without an end.
    if (pQuery->GetStartTime() == pQuery->GetEndTime()) pQuery->SetEndTime("");
    // The sink goes in before the action, so that the reply has somewhere to go; a throw takes it
    // out again below.
    m_pAgent->SetControlAsync(pClient);
    m_pAgent->QueryAsync(pQuery, kActionTimeoutSeconds);
  } catch (const CRkException& e) {
    ClearControlAsync();
    Log(e);
    throw;
  }
}

void CGuiAudioOutputAg::ConnectSync(StreamParameters* pStreamParams) {
  if (m_pDevice == nullptr) return;
  // Clearing needs no service agent, so it comes before LoadAgent and cannot throw for the lack of
  // one.
  if (pStreamParams == nullptr) {
    m_pDevice->SetAudioStreamParameters(nullptr);
    return;
  }
  LoadAgent();
  if (m_pAgent.IsEmpty()) ThrowFailure(kConnectNoAgentLine);
  try {
    // Writes the chosen transport into the caller's own session. It stands inside the try, so a
    // failure here clears the device object's parameters like a failed connect.
    ZtGuiAgentBase::ChooseTransport(m_pDevice, pStreamParams, m_port, GetHostIpAddress(), true);
    CZtAutoRef<StreamParameters> result(ZtGuiAgentBase::NewLoaderValue<StreamParameters>(), 0);
    if (result.IsEmpty()) ThrowFailure(kConnectNoResultLine);
    m_pAgent->ConnectSync(pStreamParams, result.Raw());
    m_pDevice->SetAudioStreamParameters(result.Raw());
  } catch (const CRkException& e) {
    m_pDevice->SetAudioStreamParameters(nullptr);
    Log(e);
    throw;
  }
}

void CGuiAudioOutputAg::ConnectAsync(StreamParameters* pStreamParams, IZentorr* pClient) {
  if (m_pDevice == nullptr || pStreamParams == nullptr || pClient == nullptr) return;
  LoadAgent();
  if (m_pAgent.IsEmpty()) ThrowFailure(kConnectNoAgentLine);
  try {
    ZtGuiAgentBase::ChooseTransport(m_pDevice, pStreamParams, m_port, GetHostIpAddress(), true);
    m_pAgent->SetControlAsync(pClient);
    m_pAgent->ConnectAsync(pStreamParams);
  } catch (const CRkException& e) {
    ClearControlAsync();
    Log(e);
    throw;
  }
}

void CGuiAudioOutputAg::Disconnect(const char* sessionId) {
  LoadAgent();
  if (m_pAgent.IsEmpty()) return;
  try {
    // The port is released after the action, so a throw skips the release and the port stays held.
    m_pAgent->DisconnectAsync(sessionId);
    m_port.ReleasePort();
  } catch (const CRkException& e) {
    Log(e);
  }
}
