// GuiAudioInputAg.cpp: queries, connects and disconnects on the bound device's AudioInput
// service, and the audio input group box.
#include "GuiAudioInputAg.h"

#include "System/AudioInputAgent.h"
#include "System/MediaQuality.h"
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
#include "System/SessionManager.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"
#include "System/StreamQuery.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "System/ZentorrLoader.h"
#include "System/ZtTrans.h"

#include <QLabel>
#include <QWidget>

namespace {

constexpr const char* kThrowSource = "GuiAudioInputAg";
constexpr const char* kServiceName = "AudioInput";
constexpr const char* kServiceText = "Audio Input Service";
constexpr unsigned kQueryNoAgentLine = 313;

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

CGuiAudioInputAg::CGuiAudioInputAg()
    : m_pAsyncHandler(new CGuiAudioInputAsync(static_cast<QObject*>(this))) {}

CGuiAudioInputAg::~CGuiAudioInputAg() {
  ClearControlAsync();
  delete m_pAsyncHandler;
  m_pAsyncHandler = nullptr;
  m_pAgent = nullptr;
  // Replies still queued are deleted with this object: taken over in the checker's sight first.
  ZtMediaEvents::Arrived();
}

bool CGuiAudioInputAg::FetchServiceType() {
  if (m_strServiceType.isEmpty()) {
    QString type;
    if (CDataStore::Instance()->GetServiceInfo(QLatin1String(kServiceName), &type, nullptr))
      m_strServiceType = type;
  }
  return !m_strServiceType.isEmpty();
}

void CGuiAudioInputAg::HoldAgent(AudioInputAgent* agent) {
  if (agent == m_pAgent.Raw()) {
    if (agent != nullptr) agent->Release(-1);
    return;
  }
  // The agent let go may live on elsewhere: no reply of it may reach this agent's sink.
  if (!m_pAgent.IsEmpty()) m_pAgent->ClearControlAsync();
  m_pAgent = agent;
}

void CGuiAudioInputAg::LoadAgent() {
  try {
    SetAgent();
    if (!m_pAgent.IsEmpty() && !m_bDeviceAgentReset) return;
    if (!FetchServiceType()) {
      HoldAgent(nullptr);
      return;
    }
    HoldAgent(ZtGuiAgentBase::AsServiceAgentOf<AudioInputAgent>(
        GetServiceAgent(m_strServiceType), ZENTORR::QiInterfaceIdToGuid(IAudioInputAgent::kInterfaceId)));
    if (!m_pAgent.IsEmpty() && m_bDeviceAgentReset) m_bDeviceAgentReset = false;
  } catch (const CRkException& e) {
    HoldAgent(nullptr);
    Log(e);
  }
}

AudioInputAgent* CGuiAudioInputAg::GetAgent() {
  LoadAgent();
  if (m_pAgent.IsEmpty()) return nullptr;
  m_pAgent->AddRef(1);
  return m_pAgent.Raw();
}

void CGuiAudioInputAg::ClearControlAsync() {
  if (!m_pAgent.IsEmpty()) m_pAgent->ClearControlAsync();
}

StreamQuery* CGuiAudioInputAg::BuildQuery() {
  StreamQuery* query = ZtGuiAgentBase::NewLoaderValue<StreamQuery>();
  if (query == nullptr || m_pDevice == nullptr) return query;
  CZtAutoRef<StreamParameters> current(m_pDevice->GetStreamParameters(), 0);
  if (current.IsEmpty()) return query;
  CZtAutoRef<StreamSession> session(current->GetStreamSession(), 0);
  if (session.IsEmpty()) return query;
  const std::string start = session->GetStartTime();
  // Live audio is every stream the device has now; anything else, no start included, is asked
  // for by its span.
  if (start == "NOW") return query;
  query->SetStartTime(start.c_str());
  query->SetEndTime(session->GetEndTime().c_str());
  std::string udn;
  std::string serviceId;
  session->GetSourceURI(udn, serviceId);
  const QByteArray id = GetAudioInputServiceID(QString::fromStdString(udn)).toLatin1();
  query->SetSourceURI(udn.c_str(), id.constData());
  return query;
}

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
    ZtGuiAgentBase::ChooseLocalTransport(pStreamParams, m_port, CUtility::GetHostIpAddress(), false);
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

void CGuiAudioInputAg::FindWidgets(QWidget* pParent) {
  try {
    m_pAudioInputWidget =
        qobject_cast<QWidget*>(SlotGetChildObject(pParent, QLatin1String(m_strAudioInputGB)));
    if (m_pAudioInputWidget == nullptr) {
      LogMessage(MSG_ERROR_WIDGET_NOT_FOUND_1, m_strAudioInputGB);
      return;
    }
    m_pFormatLabel =
        qobject_cast<QLabel*>(SlotGetChildObject(m_pAudioInputWidget, QLatin1String(m_strFormatLabel)));
    m_pSampleRateLabel =
        qobject_cast<QLabel*>(SlotGetChildObject(m_pAudioInputWidget, QLatin1String(m_strSampleRateLabel)));
    // The texts come from the device.
    if (m_pFormatLabel != nullptr) m_pFormatLabel->setTextFormat(Qt::PlainText);
    if (m_pSampleRateLabel != nullptr) m_pSampleRateLabel->setTextFormat(Qt::PlainText);
  } catch (const CRkException& e) {
    Log(e);
  }
}

void CGuiAudioInputAg::AddWidget(COnlineDeviceObj* pOnlineDeviceObj, QWidget* pParent) {
  m_bWidgetActive = 0;
  if (pOnlineDeviceObj == nullptr) return;
  const bool known = FetchServiceType();
  if (m_pAudioInputWidget == nullptr) FindWidgets(pParent);
  if (!known || !pOnlineDeviceObj->GetServices().contains(m_strServiceType)) {
    if (m_pAudioInputWidget != nullptr) m_pAudioInputWidget->hide();
    return;
  }
  if (m_pAudioInputWidget == nullptr) return;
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
  m_pAudioInputWidget->show();
  m_bWidgetActive = 1;
}

void CGuiAudioInputAg::customEvent(QEvent* event) {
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
    CZtAutoRef<MediaQuality> quality(entry->GetMediaQuality(), 0);
    if (quality.IsEmpty()) return;
    QString format = QString::fromStdString(quality->GetMediaFormat());
    if (format == QLatin1String(m_strG711FormatStreamName)) format = QLatin1String(m_strG711FormatTrueName);
    if (m_pFormatLabel != nullptr) m_pFormatLabel->setText(format);
    if (m_pSampleRateLabel != nullptr) m_pSampleRateLabel->setText(QString::number(quality->GetBitRate()));
  } catch (const CRkException& e) {
    Log(e);
  }
}
