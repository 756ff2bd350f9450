// GuiAudioOutputAg.cpp: queries, connects and disconnects on the bound device's AudioOutput
// service, and the audio output group box.
#include "GuiAudioOutputAg.h"

#include "System/AudioOutputAgent.h"
#include "System/AudioQuality.h"
#include "System/DataStore.h"
#include "System/GuiAgentService.h"
#include "System/GuiMessages.h"
#include "System/InterfaceIds.h"
#include "System/MediaTransport.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/RkThrow.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"
#include "System/StreamQuery.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "System/ZentorrLoader.h"
#include "System/ZtTrans.h"

#include <QLabel>
#include <QWidget>

#include <chrono>
#include <thread>

namespace {

constexpr const char* kThrowSource = "GuiAudioOutputAg";
constexpr const char* kServiceName = "AudioOutput";
constexpr const char* kServiceText = "Audio Output Service";
constexpr unsigned kQueryNoResultLine = 375;
constexpr unsigned kQueryNoAgentLine = 382;
constexpr unsigned kConnectNoResultLine = 575;
constexpr unsigned kConnectNoAgentLine = 581;

void Log(const CRkException& e) { CMsgLogger::Instance()->LogException(e, 1); }

// The operator-side text of a catalogue message with one argument, logged as an error.
void LogMessage(RK_UINT32 number, const char* argument) {
  CRkText* text = CRkText::MfiMsg(kMsgGUIGen, number, argument);
  if (text == nullptr) return;
  std::string words;
  CRkTextEvaluator evaluator;
  text->Eval(&evaluator, words, nullptr);
  text->Release(-1);
  CMsgLogger::Instance()->LogText(QString::fromUtf8(words.c_str()), 1);
}

}  // namespace

CGuiAudioOutputAg::CGuiAudioOutputAg()
    : m_pAsyncHandler(new CGuiAudioOutputAsync(static_cast<QObject*>(this))),
      m_retryWait([](unsigned seconds) { std::this_thread::sleep_for(std::chrono::seconds(seconds)); }) {}

CGuiAudioOutputAg::~CGuiAudioOutputAg() {
  ClearControlAsync();
  delete m_pAsyncHandler;
  m_pAsyncHandler = nullptr;
  m_pAgent = nullptr;
  // Replies still queued are deleted with this object: taken over in the checker's sight first.
  ZtMediaEvents::Arrived();
}

void CGuiAudioOutputAg::ThrowFailure(unsigned line) {
  RkThrow<MSG_ERROR_DEVICE_COMMAND_1>(-1, kMsgGUIGen, line, kThrowSource, kServiceText);
}

bool CGuiAudioOutputAg::FetchServiceType() {
  if (m_strServiceType.isEmpty()) {
    QString type;
    if (CDataStore::Instance()->GetServiceInfo(QLatin1String(kServiceName), &type, nullptr))
      m_strServiceType = type;
  }
  return !m_strServiceType.isEmpty();
}

void CGuiAudioOutputAg::HoldAgent(AudioOutputAgent* agent) {
  if (agent == m_pAgent.Raw()) {
    if (agent != nullptr) agent->Release(-1);
    return;
  }
  // The agent let go may live on elsewhere: no reply of it may reach this agent's sink.
  if (!m_pAgent.IsEmpty()) m_pAgent->ClearControlAsync();
  m_pAgent = agent;
}

void CGuiAudioOutputAg::LoadAgent() {
  try {
    SetAgent();
    if (!m_pAgent.IsEmpty() && !m_bDeviceAgentReset) return;
    if (!FetchServiceType()) {
      HoldAgent(nullptr);
      return;
    }
    HoldAgent(ZtGuiAgentBase::AsServiceAgentOf<AudioOutputAgent>(
        GetServiceAgent(m_strServiceType), ZENTORR::QiInterfaceIdToGuid(IAudioOutputAgent::kInterfaceId)));
    if (!m_pAgent.IsEmpty() && m_bDeviceAgentReset) m_bDeviceAgentReset = false;
  } catch (const CRkException& e) {
    HoldAgent(nullptr);
    Log(e);
  }
}

AudioOutputAgent* CGuiAudioOutputAg::GetAgent() {
  LoadAgent();
  if (m_pAgent.IsEmpty()) return nullptr;
  m_pAgent->AddRef(1);
  return m_pAgent.Raw();
}

std::string CGuiAudioOutputAg::GetHostIpAddress() { return CUtility::GetHostIpAddress(); }

void CGuiAudioOutputAg::ClearControlAsync() {
  if (!m_pAgent.IsEmpty()) m_pAgent->ClearControlAsync();
}

void CGuiAudioOutputAg::ClearAudioAgent() {
  ClearControlAsync();
  m_pAgent = nullptr;
}

StreamQuery* CGuiAudioOutputAg::BuildQuery() {
  StreamQuery* query = ZtGuiAgentBase::NewLoaderValue<StreamQuery>();
  if (query == nullptr || m_pDevice == nullptr) return query;
  CZtAutoRef<StreamParameters> current(m_pDevice->GetStreamParameters(), 0);
  if (current.IsEmpty()) return query;
  CZtAutoRef<StreamSession> session(current->GetStreamSession(), 0);
  if (session.IsEmpty()) return query;
  const std::string start = session->GetStartTime();
  // Live audio is every stream the device has now; a recording is asked for by its span.
  if (start.empty() || start == "NOW") return query;
  query->SetStartTime(start.c_str());
  query->SetEndTime(session->GetEndTime().c_str());
  std::string udn;
  std::string serviceId;
  session->GetSourceURI(udn, serviceId);
  const QByteArray id = GetAudioOutputServiceID(QString::fromStdString(udn)).toLatin1();
  query->SetSourceURI(udn.c_str(), id.constData());
  return query;
}

StreamCatalog* CGuiAudioOutputAg::QuerySync(StreamQuery* pQuery, RK_UINT32 nRetryQuery) {
  if (m_pDevice == nullptr) return nullptr;
  LoadAgent();
  if (m_pAgent.IsEmpty()) ThrowFailure(kQueryNoAgentLine);
  CZtAutoRef<StreamQuery> built;
  if (pQuery == nullptr) {
    built.Raw() = BuildQuery();
    if (built.IsEmpty()) ThrowFailure(kQueryNoResultLine);
    pQuery = built.Raw();
  }
  CZtAutoRef<StreamCatalog> catalog(ZtGuiAgentBase::NewLoaderValue<StreamCatalog>(), 0);
  if (catalog.IsEmpty()) ThrowFailure(kQueryNoResultLine);
  for (;;) {
    try {
      m_pAgent->QuerySync(pQuery, catalog.Raw(), kActionTimeoutSeconds);
      StreamCatalog* result = catalog.Raw();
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
  if (pStreamParams == nullptr) {
    m_pDevice->SetAudioStreamParameters(nullptr);
    return;
  }
  LoadAgent();
  if (m_pAgent.IsEmpty()) ThrowFailure(kConnectNoAgentLine);
  try {
    ZtGuiAgentBase::ChooseLocalTransport(pStreamParams, m_port, GetHostIpAddress(), true);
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
    ZtGuiAgentBase::ChooseLocalTransport(pStreamParams, m_port, GetHostIpAddress(), true);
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
    m_pAgent->DisconnectAsync(sessionId);
    m_port.ReleasePort();
  } catch (const CRkException& e) {
    Log(e);
  }
}

void CGuiAudioOutputAg::FindWidgets(QWidget* pParent) {
  try {
    m_pAudioOutputWidget =
        qobject_cast<QWidget*>(SlotGetChildObject(pParent, QLatin1String(m_strAudioOutputGB)));
    if (m_pAudioOutputWidget == nullptr) {
      LogMessage(MSG_ERROR_WIDGET_NOT_FOUND_1, m_strAudioOutputGB);
      return;
    }
    m_pFormatLabel =
        qobject_cast<QLabel*>(SlotGetChildObject(m_pAudioOutputWidget, QLatin1String(m_strFormatLabel)));
    m_pSampleRateLabel =
        qobject_cast<QLabel*>(SlotGetChildObject(m_pAudioOutputWidget, QLatin1String(m_strSampleRateLabel)));
    // The texts come from the device.
    if (m_pFormatLabel != nullptr) m_pFormatLabel->setTextFormat(Qt::PlainText);
    if (m_pSampleRateLabel != nullptr) m_pSampleRateLabel->setTextFormat(Qt::PlainText);
  } catch (const CRkException& e) {
    Log(e);
  }
}

void CGuiAudioOutputAg::AddWidget(COnlineDeviceObj* pOnlineDeviceObj, QWidget* pParent) {
  m_bWidgetActive = 0;
  if (pOnlineDeviceObj == nullptr || pParent == nullptr) return;
  const bool known = FetchServiceType();
  if (m_pAudioOutputWidget == nullptr) FindWidgets(pParent);
  if (!known || !pOnlineDeviceObj->GetServices().contains(m_strServiceType)) {
    if (m_pAudioOutputWidget != nullptr) m_pAudioOutputWidget->hide();
    return;
  }
  if (m_pAudioOutputWidget == nullptr) return;
  if (m_strUnknownTr.isEmpty()) {
    try {
      QString text;
      if (CZtTrans::Instance()->GetText(QLatin1String(m_strUnknown), &text)) m_strUnknownTr = text;
    } catch (const CRkException& e) {
      Log(e);
    }
  }
  if (m_pFormatLabel != nullptr) m_pFormatLabel->setText(m_strUnknownTr);
  if (m_pSampleRateLabel != nullptr) m_pSampleRateLabel->setText(m_strUnknownTr);
  SetDevice(pOnlineDeviceObj);
  HoldAgent(nullptr);
  // Replies to an earlier query (another device's, perhaps) now carry a stale number.
  m_transactionId = ZtMediaEvents::NextTransactionId(m_transactionId);
  m_pAsyncHandler->SetAsyncId(m_transactionId);
  try {
    QueryAsync(nullptr, m_pAsyncHandler);
  } catch (const CRkException&) {  // NOLINT(bugprone-empty-catch): the labels keep "unknown"
  }
  m_pAudioOutputWidget->show();
  m_bWidgetActive = 1;
}

void CGuiAudioOutputAg::customEvent(QEvent* event) {
  ZtMediaEvents::Arrived();
  if (event->type() != static_cast<QEvent::Type>(ZtGuiEvent::kAudioOutQuery)) return;
  auto* reply = static_cast<CAudioOutQuery*>(event);
  // The event gives its catalog back when Qt deletes it, used or not.
  if (reply->m_transactionId != m_transactionId || m_pDevice == nullptr || reply->m_pCatalog == nullptr)
    return;
  try {
    if (reply->m_pCatalog->GetNumberOfEntries() == 0) return;
    StreamParameters* raw = nullptr;
    reply->m_pCatalog->GetEntry(0, &raw);
    CZtAutoRef<StreamParameters> entry(raw, 0);
    if (entry.IsEmpty()) return;
    CZtAutoRef<AudioQuality> quality(entry->GetAudioQuality(), 0);
    if (quality.IsEmpty()) return;
    QString format = QString::fromStdString(quality->GetMediaFormat());
    if (format == QLatin1String(m_strG711FormatStreamName)) format = QLatin1String(m_strG711FormatTrueName);
    if (m_pFormatLabel != nullptr) m_pFormatLabel->setText(format);
    if (m_pSampleRateLabel != nullptr) m_pSampleRateLabel->setText(QString::number(quality->GetSampleRate()));
  } catch (const CRkException& e) {
    Log(e);
  }
}
