// GuiSystemLogAg.cpp: the system-log agent's frame, the lookup of the system's system-log service,
// starting a query, log writes and the delivery of the result events to the receiver.
#include "GuiSystemLogAg.h"

#include "ControlPtPlugin.h"
#include "SystemLogQuery.h"
#include "SystemLogReceiver.h"
#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/Factory.h"
#include "System/GuiMessages.h"
#include "System/ISystemLogAgent.h"
#include "System/MediaEvents.h"
#include "System/MsgLogger.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/ServiceAgent.h"
#include "System/Utility.h"
#include "System/ZtMessageBox.h"
#include "System/ZtObjListPageReq.h"
#include "System/ZtTrans.h"

#include <QApplication>
#include <QMutexLocker>

#include <cstring>
#include <string>

namespace {

constexpr std::uint32_t kSystemLoggerMessage = 0x13013880;

// A plug-in the factory creates from its name, with the factory's reference; null when none.
IZtPlugin* CreateNamed(const char* name) {
  GenericPluginParams params(name, nullptr);
  IZtPlugin* plugin = nullptr;
  if (CFactory::Instance()->CreatePlugin(&params, &plugin) != 1) return nullptr;
  return plugin;
}

// The device manager the factory named.
IDMAbstract* AsDeviceManager(IZtPlugin* plugin) { return static_cast<IDMAbstract*>(plugin); }

}  // namespace

ISystemLogAgent* CGuiSystemLogAg::SystemLogPart(ServiceAgent* service) {
  INTERFACE_ZT part = nullptr;
  if (service == nullptr || service->QueryInterface(ISystemLogAgent::Guid(), &part) < 0) return nullptr;
  return static_cast<ISystemLogAgent*>(part);
}

// ---- frame ----------------------------------------------------------------------------------

CGuiSystemLogAg::CGuiSystemLogAg() : m_pAsyncHandler(new CGuiSystemLogAgAsync(this)) {}

CGuiSystemLogAg::~CGuiSystemLogAg() {
  ClearSystemLogAgent();
  m_pAsyncHandler->JoinWorker();
  delete m_pAsyncHandler;
  m_pAsyncHandler = nullptr;
}

void CGuiSystemLogAg::ClearSystemLogAgent() {
  SetContinueFlag(false);
  // The worker may be reading the agents.
  m_pAsyncHandler->JoinWorker();
  ZtRecursiveLocker lock(&m_setMutex);
  if (m_pSysLogAgent != nullptr) {
    m_pSysLogAgent->ClearControlAsync();
    m_pSysLogAgent->Release(-1);
    m_pSysLogAgent = nullptr;
  }
  if (m_pSysLogDeviceAgent != nullptr) {
    m_pSysLogDeviceAgent->Release(-1);
    m_pSysLogDeviceAgent = nullptr;
  }
}

void CGuiSystemLogAg::PrepFinalRelease() {
  {
    ZtRecursiveLocker lock(&m_setMutex);
    if (m_pSysLogAgent != nullptr) m_pSysLogAgent->ClearControlAsync();
    m_pEvPlugin.clear();
  }
  m_pAsyncHandler->SetContinueFlag(false);
  m_pAsyncHandler->JoinWorker();
  // Whatever of the abandoned query is still queued belongs to an earlier generation.
  m_generation.fetch_add(1);
  QueryDone();
}

// ---- the system's system-log service --------------------------------------------------------

void CGuiSystemLogAg::GetSysLogAgent() {
  if (m_pSysLogDeviceAgent != nullptr) return;
  IZtPlugin* cp = CreateNamed(STR_CTRLPOINT_PLUGIN);
  if (cp == nullptr) return;
  ZentorrControlPoint* point = AsControlPoint(cp);
  if (point == nullptr) {
    cp->Release(-1);
    return;
  }
  IZtPlugin* dm = CreateNamed("DMAbstract");
  if (dm == nullptr) {
    cp->Release(-1);
    return;
  }
  try {
    const QString udn = AsDeviceManager(dm)->GetSysLogUDN();
    const QString location = AsDeviceManager(dm)->GetSysLogLocation();
    if (udn.isEmpty() || location.isEmpty()) {
      DisplayError();
    } else {
      DeviceAgent* device =
          point->GetDeviceAgent(udn.toLatin1().constData(), location.toLatin1().constData());
      ServiceAgent* service = nullptr;
      if (device != nullptr) service = device->GetServiceAgent(GetSystemLogService().toLatin1().constData());
      ZtRecursiveLocker lock(&m_setMutex);
      m_pSysLogDeviceAgent = device;
      m_pSysLogAgent = service;
    }
  } catch (const CRkException& e) {
    LogException(e, false);
  }
  dm->Release(-1);
  cp->Release(-1);
}

ServiceAgent* CGuiSystemLogAg::GetServiceAgent() {
  ZtRecursiveLocker lock(&m_setMutex);
  if (m_pSysLogAgent != nullptr) m_pSysLogAgent->AddRef(1);
  return m_pSysLogAgent;
}

QPointer<QObject> CGuiSystemLogAg::GetCallback() {
  ZtRecursiveLocker lock(&m_setMutex);
  return m_pEvPlugin;
}

std::uint32_t CGuiSystemLogAg::GetLogEntryReceiveCount() {
  ZtRecursiveLocker lock(&m_setMutex);
  return m_nLogEntryReceiveCount;
}

void CGuiSystemLogAg::ResetLogEntryReceiveCount() {
  ZtRecursiveLocker lock(&m_setMutex);
  m_nLogEntryReceiveCount = 0;
}

void CGuiSystemLogAg::IncrementLogEntryReceiveCount() {
  {
    ZtRecursiveLocker lock(&m_setMutex);
    ++m_nLogEntryReceiveCount;
  }
  // Taken under the waiter's mutex: a worker between its look at the count and its wait still
  // hears this.
  std::lock_guard<std::mutex> room(m_roomMutex);
  m_roomTaken.notify_all();
}

void CGuiSystemLogAg::WaitForRoom(std::uint32_t sent, std::chrono::milliseconds most) {
  std::unique_lock<std::mutex> room(m_roomMutex);
  m_roomTaken.wait_for(room, most, [&] { return sent <= GetLogEntryReceiveCount() + 2; });
}

void CGuiSystemLogAg::QueryDone() {
  ZtRecursiveLocker lock(&m_setMutex);
  m_bQueryInProgress.store(false);
}

void CGuiSystemLogAg::StampUser(ServiceAgent* service) {
  const QByteArray user = CDataStore::Instance()->GetPreferences()->GetUserID().toLatin1();
  service->SetUserID(user.constData());
}

// ---- messages -------------------------------------------------------------------------------

void CGuiSystemLogAg::DisplayError() {
  QApplication::restoreOverrideCursor();
  const QByteArray logger = CUtility::GetSystemLoggerText().toLatin1();
  CRkText* text = CRkText::MfiMsg(kMsgGUIGen, kSystemLoggerMessage, logger.constData());
  std::string words;
  if (text != nullptr) {
    CRkTextEvaluator evaluator;
    text->Eval(&evaluator, words, nullptr);
    text->Release(-1);
  }
  // The box opens later on the GUI thread, maybe after this library is unloaded: no text of it
  // may point into the library's constant data.
  CMsgLogger::Instance()->DisplayMessage(QString::fromUtf8(words.c_str()), QString::fromLatin1("Ostrel"));
}

void CGuiSystemLogAg::LogException(const CRkException& e, bool bFlag) {
  CMsgLogger::Instance()->LogException(e, bFlag ? 1 : 0);
  if (bFlag) DisplayError();
}

// ---- query and log --------------------------------------------------------------------------

void CGuiSystemLogAg::SetContinueFlag(bool bFlag) {
  {
    ZtRecursiveLocker lock(&m_setMutex);
    m_bContinue.store(bFlag);
  }
  m_pAsyncHandler->SetContinueFlag(bFlag);
}

bool CGuiSystemLogAg::QuerySystemLog(LogQuery* logQuery, QObject* pEvPlugin) {
  if (m_bQueryInProgress.load()) {
    if (m_strQueryMsgTr.isEmpty()) {
      QString text;
      try {
        if (CZtTrans::Instance()->GetResourceText(QStringLiteral("Labels"), QLatin1String(m_strQueryMsg),
                                                  QStringLiteral("text"), &text, QStringLiteral("Resources")))
          m_strQueryMsgTr = text;
      } catch (const CRkException& e) {
        CMsgLogger::Instance()->LogException(e, 0);
      }
    }
    ZtMessageBox::information(QApplication::activeWindow(), QStringLiteral("Ostrel"), m_strQueryMsgTr,
                              QString(), QString(), QString(), 0, -1);
    return false;
  }
  if (pEvPlugin == nullptr) return false;
  // The worker of the last query has posted its last event; it is only ending.
  m_pAsyncHandler->JoinWorker();
  {
    ZtRecursiveLocker lock(&m_setMutex);
    m_pEvPlugin = pEvPlugin;
  }
  Zentorr<DynamicRef<MultiLock>>* pageReq = nullptr;
  ServiceAgent* service = nullptr;
  bool sent = false;
  try {
    GetSysLogAgent();
    service = GetServiceAgent();
    ISystemLogAgent* log = SystemLogPart(service);
    if (log == nullptr) {
      DisplayError();
    } else {
      StampUser(service);
      ZentorrLoader::LoadClass(kPageRequestId, &pageReq, 1);
    }
    if (log != nullptr && pageReq == nullptr) {
      DisplayError();
    } else if (log != nullptr) {
      log->SetControlAsync(m_pAsyncHandler);
      m_generation.fetch_add(1);
      SetContinueFlag(true);
      {
        // Set before the send: the reply's events are handled on this thread, after this call.
        ZtRecursiveLocker lock(&m_setMutex);
        m_bQueryInProgress.store(true);
      }
      try {
        log->QueryAsync(logQuery, static_cast<CZtObjListPageReq*>(pageReq), kQueryTimeOut);
      } catch (...) {
        QueryDone();
        throw;
      }
      sent = true;
    }
  } catch (const CRkException& e) {
    LogException(e, true);
  }
  if (pageReq != nullptr) pageReq->Release(-1);
  if (service != nullptr) service->Release(-1);
  return sent;
}

void CGuiSystemLogAg::Log(LogEntry* logEntry) {
  ServiceAgent* service = nullptr;
  try {
    GetSysLogAgent();
    service = GetServiceAgent();
    ISystemLogAgent* log = SystemLogPart(service);
    if (log != nullptr) {
      StampUser(service);
      log->LogAsync(logEntry);
    }
  } catch (const CRkException& e) {
    LogException(e, false);
  }
  if (service != nullptr) service->Release(-1);
}

// ---- result events --------------------------------------------------------------------------

ISystemLogReceiver* CGuiSystemLogAg::ReceiverOf(QObject* object) {
  if (object == nullptr) return nullptr;
  const char* name = object->metaObject()->className();
  const bool known = std::strcmp(name, "CSysLogPlugin") == 0 || std::strcmp(name, "CSearchResultsTab") == 0 ||
                     std::strcmp(name, "CDVRSysLogTab") == 0;
  if (!known) return nullptr;
  return dynamic_cast<ISystemLogReceiver*>(object);
}

void CGuiSystemLogAg::customEvent(QEvent* e) {
  if (e == nullptr) return;
  // Before the first look at the event, its type included: it was posted from another thread.
  ZtMediaEvents::Arrived();
  if (e->type() == static_cast<QEvent::Type>(ZtGuiEvent::kActionFailed)) {
    auto* failed = static_cast<CActionFailed*>(e);
    const CRkException copy(failed->m_exception);
    LogException(copy, true);
    // A failed log write leaves the query alone.
    if (failed->m_strActionName == QLatin1String("Log")) return;
    QueryDone();
    ResetLogEntryReceiveCount();
    QPointer<QObject> callback = GetCallback();
    ISystemLogReceiver* receiver = ReceiverOf(callback.data());
    if (receiver == nullptr) return;
    if (m_bContinue.load()) {
      receiver->EndResult();
    } else {
      receiver->CancelComplete();
    }
    return;
  }
  if (e->type() != static_cast<QEvent::Type>(kSystemLogQueryEvent)) return;
  auto* event = static_cast<CSystemLogQuery*>(e);
  // An abandoned query's events: its entries go with the event.
  if (event->m_generation != m_generation.load()) return;
  QObject* callback = event->m_pCallback.data();
  ISystemLogReceiver* receiver = ReceiverOf(callback);
  switch (event->m_kind) {
    case CSystemLogQuery::kTotal:
      if (receiver != nullptr && m_bContinue.load()) receiver->SetProgressTotal(event->m_TotalEntries);
      break;
    case CSystemLogQuery::kEntry:
      IncrementLogEntryReceiveCount();
      if (receiver != nullptr && m_bContinue.load()) receiver->SetResults(event->TakeEntry());
      break;
    case CSystemLogQuery::kEndOfResults:
      ResetLogEntryReceiveCount();
      if (receiver != nullptr && m_bContinue.load()) receiver->EndResult();
      break;
    case CSystemLogQuery::kFinished:
      ResetLogEntryReceiveCount();
      QueryDone();
      if (receiver != nullptr && !m_bContinue.load()) receiver->CancelComplete();
      break;
  }
}
