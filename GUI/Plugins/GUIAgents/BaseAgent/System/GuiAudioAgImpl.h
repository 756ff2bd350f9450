// GuiAudioAgImpl.h: the members of CGuiAudioAg, for the one source of each audio agent that
// instantiates it.
#ifndef ZT_GUIAGENTS_GUIAUDIOAGIMPL_H
#define ZT_GUIAGENTS_GUIAUDIOAGIMPL_H

#include "System/DataStore.h"
#include "System/GuiAgentService.h"
#include "System/GuiAudioAg.h"
#include "System/GuiMessages.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"
#include "System/StreamQuery.h"
#include "System/StreamSession.h"
#include "System/ZtTrans.h"

#include <QLabel>
#include <QWidget>

#include <string>

namespace gui_audio_ag {

inline void Log(const CRkException& e) { CMsgLogger::Instance()->LogException(e, 1); }

// The operator-side text of a catalogue message with one argument, logged as an error.
inline void LogMessage(RK_UINT32 number, const char* argument) {
  CRkText* text = CRkText::MfiMsg(kMsgGUIGen, number, argument);
  if (text == nullptr) return;
  std::string words;
  CRkTextEvaluator evaluator;
  text->Eval(&evaluator, words, nullptr);
  text->Release(-1);
  CMsgLogger::Instance()->LogText(QString::fromUtf8(words.c_str()), 1);
}

inline constexpr const char* kUnknown = "GENERIC_UNKNOWN";
inline constexpr const char* kG711StreamName = "G711";
inline constexpr const char* kG711TrueName = "G.711";

}  // namespace gui_audio_ag

template <class Derived, class Traits>
CGuiAudioAg<Derived, Traits>::CGuiAudioAg()
    : m_pAsyncHandler(new typename Traits::Sink(static_cast<QObject*>(this))) {}

template <class Derived, class Traits>
CGuiAudioAg<Derived, Traits>::~CGuiAudioAg() {
  ClearControlAsync();
  delete m_pAsyncHandler;
  m_pAsyncHandler = nullptr;
  m_pAgent = nullptr;
  // Replies still queued are deleted with this object: taken over in the checker's sight first.
  ZtMediaEvents::Arrived();
}

template <class Derived, class Traits>
bool CGuiAudioAg<Derived, Traits>::FetchServiceType() {
  if (m_strServiceType.isEmpty()) {
    QString type;
    if (CDataStore::Instance()->GetServiceInfo(QLatin1String(Traits::kServiceName), &type, nullptr))
      m_strServiceType = type;
  }
  return !m_strServiceType.isEmpty();
}

template <class Derived, class Traits>
void CGuiAudioAg<Derived, Traits>::HoldAgent(Agent* agent) {
  if (agent == m_pAgent.Raw()) {
    if (agent != nullptr) agent->Release(-1);
    return;
  }
  // The agent let go may live on elsewhere: no reply of it may reach this agent's sink.
  if (!m_pAgent.IsEmpty()) m_pAgent->ClearControlAsync();
  m_pAgent = agent;
}

template <class Derived, class Traits>
void CGuiAudioAg<Derived, Traits>::LoadAgent() {
  try {
    this->SetAgent();
    if (!m_pAgent.IsEmpty() && !this->m_bDeviceAgentReset) return;
    if (!FetchServiceType()) {
      HoldAgent(nullptr);
      return;
    }
    HoldAgent(ZtGuiAgentBase::AsServiceAgentOf<Agent>(this->GetServiceAgent(m_strServiceType),
                                                      Traits::AgentGuid()));
    if (!m_pAgent.IsEmpty() && this->m_bDeviceAgentReset) this->m_bDeviceAgentReset = false;
  } catch (const CRkException& e) {
    HoldAgent(nullptr);
    gui_audio_ag::Log(e);
  }
}

template <class Derived, class Traits>
typename Traits::Agent* CGuiAudioAg<Derived, Traits>::GetAgent() {
  LoadAgent();
  if (m_pAgent.IsEmpty()) return nullptr;
  m_pAgent->AddRef(1);
  return m_pAgent.Raw();
}

template <class Derived, class Traits>
void CGuiAudioAg<Derived, Traits>::ClearControlAsync() {
  if (!m_pAgent.IsEmpty()) m_pAgent->ClearControlAsync();
}

template <class Derived, class Traits>
StreamQuery* CGuiAudioAg<Derived, Traits>::BuildQuery() {
  StreamQuery* query = ZtGuiAgentBase::NewLoaderValue<StreamQuery>();
  if (query == nullptr || this->m_pDevice == nullptr) return query;
  CZtAutoRef<StreamParameters> current(this->m_pDevice->GetStreamParameters(), 0);
  if (current.IsEmpty()) return query;
  CZtAutoRef<StreamSession> session(current->GetStreamSession(), 0);
  if (session.IsEmpty()) return query;
  const std::string start = session->GetStartTime();
  // Live audio is every stream the device has now; a recording is asked for by its span.
  if (start == "NOW" || (start.empty() && Traits::kEmptyStartIsLive)) return query;
  query->SetStartTime(start.c_str());
  query->SetEndTime(session->GetEndTime().c_str());
  std::string udn;
  std::string serviceId;
  session->GetSourceURI(udn, serviceId);
  const QByteArray id = Traits::ServiceId(this, QString::fromStdString(udn)).toLatin1();
  query->SetSourceURI(udn.c_str(), id.constData());
  return query;
}

template <class Derived, class Traits>
void CGuiAudioAg<Derived, Traits>::FindWidgets(QWidget* pParent) {
  try {
    m_pGroupBox = qobject_cast<QWidget*>(this->SlotGetChildObject(pParent, QLatin1String(Traits::kGroupBox)));
    if (m_pGroupBox == nullptr) {
      gui_audio_ag::LogMessage(MSG_ERROR_WIDGET_NOT_FOUND_1, Traits::kGroupBox);
      return;
    }
    m_pFormatLabel =
        qobject_cast<QLabel*>(this->SlotGetChildObject(m_pGroupBox, QLatin1String(Traits::kFormatLabel)));
    m_pSampleRateLabel =
        qobject_cast<QLabel*>(this->SlotGetChildObject(m_pGroupBox, QLatin1String(Traits::kRateLabel)));
    // The texts come from the device.
    if (m_pFormatLabel != nullptr) m_pFormatLabel->setTextFormat(Qt::PlainText);
    if (m_pSampleRateLabel != nullptr) m_pSampleRateLabel->setTextFormat(Qt::PlainText);
  } catch (const CRkException& e) {
    gui_audio_ag::Log(e);
  }
}

template <class Derived, class Traits>
void CGuiAudioAg<Derived, Traits>::AddWidget(COnlineDeviceObj* pOnlineDeviceObj, QWidget* pParent) {
  m_bWidgetActive = 0;
  if (pOnlineDeviceObj == nullptr || pParent == nullptr) return;
  const bool known = FetchServiceType();
  if (m_pGroupBox == nullptr) FindWidgets(pParent);
  if (!known || !pOnlineDeviceObj->GetServices().contains(m_strServiceType)) {
    if (m_pGroupBox != nullptr) m_pGroupBox->hide();
    return;
  }
  if (m_pGroupBox == nullptr) return;
  if (m_strUnknownTr.isEmpty()) {
    try {
      QString text;
      if (CZtTrans::Instance()->GetText(QLatin1String(gui_audio_ag::kUnknown), &text)) m_strUnknownTr = text;
    } catch (const CRkException& e) {
      gui_audio_ag::Log(e);
    }
  }
  if (m_pFormatLabel != nullptr) m_pFormatLabel->setText(m_strUnknownTr);
  if (m_pSampleRateLabel != nullptr) m_pSampleRateLabel->setText(m_strUnknownTr);
  this->SetDevice(pOnlineDeviceObj);
  HoldAgent(nullptr);
  // Replies to an earlier query (another device's, perhaps) now carry a stale number.
  m_transactionId = ZtMediaEvents::NextTransactionId(m_transactionId);
  m_pAsyncHandler->SetAsyncId(m_transactionId);
  try {
    static_cast<Derived*>(this)->QueryAsync(nullptr, m_pAsyncHandler);
  } catch (const CRkException&) {  // NOLINT(bugprone-empty-catch): the labels keep "unknown"
  }
  m_pGroupBox->show();
  m_bWidgetActive = 1;
}

template <class Derived, class Traits>
void CGuiAudioAg<Derived, Traits>::customEvent(QEvent* event) {
  ZtMediaEvents::Arrived();
  if (event->type() != static_cast<QEvent::Type>(ZtGuiEvent::kAudioOutQuery)) return;
  auto* reply = static_cast<CAudioOutQuery*>(event);
  // The event gives its catalog back when Qt deletes it, used or not.
  if (reply->m_transactionId != m_transactionId || this->m_pDevice == nullptr || reply->m_pCatalog == nullptr)
    return;
  try {
    if (reply->m_pCatalog->GetNumberOfEntries() == 0) return;
    StreamParameters* raw = nullptr;
    reply->m_pCatalog->GetEntry(0, &raw);
    CZtAutoRef<StreamParameters> entry(raw, 0);
    if (entry.IsEmpty()) return;
    std::string stream;
    QString rate;
    if (!Traits::Describe(entry.Raw(), &stream, &rate)) return;
    QString format = QString::fromStdString(stream);
    if (format == QLatin1String(gui_audio_ag::kG711StreamName))
      format = QLatin1String(gui_audio_ag::kG711TrueName);
    if (m_pFormatLabel != nullptr) m_pFormatLabel->setText(format);
    if (m_pSampleRateLabel != nullptr) m_pSampleRateLabel->setText(rate);
  } catch (const CRkException& e) {
    gui_audio_ag::Log(e);
  }
}

#endif
