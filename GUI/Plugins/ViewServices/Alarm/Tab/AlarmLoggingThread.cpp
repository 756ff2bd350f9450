// AlarmLoggingThread.cpp: the queue of alarm actions and the worker that logs them.
#include "AlarmLoggingThread.h"

#include "ControlPtPlugin.h"
#include "GuiDiagnosticReportingAg.h"
#include "System/DiagnosticClearerAg.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiMessages.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/ThreadCleanup.h"
#include "System/Utility.h"

#include <QByteArray>
#include <QMutexLocker>

namespace {
// Queues acknowledged and cleared alarms on the GUI thread and handles them one at a time on a
// low-priority worker. UpdateLogActionThread builds the list, lock and worker on first use. run
// then takes the oldest entry, writes it through LogAction and clears its diagnostic through
// ClearAlarm. List and lock belong to the queue and are merely lent to the thread, so the
// destructor must see the worker ended before it deletes them.
const unsigned long kPauseMs = 100;
}  // namespace

// The pause comes before the queue is looked at, so a backlog of 50 entries takes at least 5
// seconds. The stop flag is read on both sides of the pause, so no new entry is begun once a stop
// was seen.
void CAlarmLoggingThread::run() {
  for (;;) {
    if (!CUtility::IsRunning()) {
      // Set before the thread gives itself away, so an owner that has waited for it knows not to
      // delete it again.
      m_bHandedOver.store(true);
      CThreadCleanup::Instance()->DeleteThread(this);
      return;
    }
    if (m_bStop.load()) return;
    msleep(kPauseMs);
    if (m_bStop.load()) return;
    CAlarmLoggingData* entry = nullptr;
    {
      QMutexLocker held(m_pMutex);
      if (m_pAlarmLogList != nullptr && !m_pAlarmLogList->isEmpty()) entry = m_pAlarmLogList->at(0);
    }
    if (entry == nullptr) continue;
    // Logging and clearing run without the lock, so the GUI thread can go on appending meanwhile.
    LogAction(entry->GetDefaultText(), entry->GetDevice(), entry->GetClearedFlag());
    if (entry->GetDiagID() > 0) ClearAlarm(entry->GetDevice(), entry->GetDiagID());
    // Only this thread removes entries while the owner lives: the first is still the one handled.
    QMutexLocker held(m_pMutex);
    m_pAlarmLogList->remove(0);
  }
}

void CAlarmLoggingThread::LogAction(QString strText, COnlineDeviceObj* pDevice, bool bCleared) {
  const QByteArray user = CDataStore::Instance()->GetPreferences()->GetUserName().toUtf8();
  CRkText* message = nullptr;
  if (pDevice != nullptr) {
    // The byte arrays are named locals because constData points into them and must stay valid
    // through the MfiMsg call.
    const QByteArray name = pDevice->GetDeviceName().toUtf8();
    const QByteArray uid = pDevice->GetUdn().toUtf8();
    message = CRkText::MfiMsg(kMsgGUIGen, bCleared ? MSG_INFO_ALARM_CLEARED_3 : MSG_INFO_ALARM_ACKNOWLEDGED_3,
                              user.constData(), name.constData(), uid.constData());
  } else {
    const QByteArray text = strText.toUtf8();
    message = CRkText::MfiMsg(kMsgGUIGen, bCleared ? MSG_INFO_ALARM_CLEARED_2 : MSG_INFO_ALARM_ACKNOWLEDGED_2,
                              user.constData(), text.constData());
  }
  if (message == nullptr) return;
  IZtPlugin* cp = CFactory::Instance()->GetPlugin(STR_CTRLPOINT_PLUGIN);
  if (cp != nullptr) {
    const QByteArray udn = pDevice != nullptr ? pDevice->GetUdn().toUtf8() : QByteArray();
    const QByteArray type = pDevice != nullptr ? pDevice->GetDeviceType().toUtf8() : QByteArray();
    try {
      if (ZentorrControlPoint* point = AsControlPoint(cp))
        point->LogMessage(*message, udn.constData(), type.constData(), "", user.constData(), -1);
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
    cp->Release(-1);
  }
  message->Release(-1);
}

void CAlarmLoggingThread::ClearAlarm(COnlineDeviceObj* pDevice, RK_INT32 diagId) {
  if (pDevice == nullptr || diagId <= 0) return;
  IZtPlugin* plugin = nullptr;
  try {
    plugin = CFactory::Instance()->GetPlugin(STR_DIAGREPORTING_AGENT);
    // A plug-in under the agent's name that does not clear is given back unused.
    if (IDiagnosticClearerAg* agent = AsDiagnosticClearer(plugin))
      agent->ClearDiagnosticState(pDevice, diagId);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  if (plugin != nullptr) plugin->Release(-1);
}

CAlarmLogQueue::~CAlarmLogQueue() {
  CAlarmLoggingThread* thread = m_pAlarmLogThread.data();
  if (thread != nullptr) {
    // The order matters: after the wait the worker no longer touches list or lock, and HandedOver
    // has its final value.
    thread->RequestStop();
    thread->wait();
    // A thread that saw the application end is already the deferred deletion's.
    if (!thread->HandedOver()) delete thread;
  }
  if (m_pAlarmLogList != nullptr && !m_pAlarmLogList->isEmpty())
    CMsgLogger::Instance()->LogText(
        QStringLiteral("Alarm log: %1 actions dropped unlogged").arg(m_pAlarmLogList->count()), 0);
  delete m_pAlarmLogList;
  delete m_pAlarmLogListMutex;
}

void CAlarmLogQueue::UpdateLogActionThread(QString strDefaultText, COnlineDeviceObj* pDevice, bool bCleared,
                                           RK_INT32 diagID) {
  if (!CUtility::IsRunning()) return;
  if (!m_bThreadMade) {
    m_bThreadMade = true;
    m_pAlarmLogListMutex = new QMutex();
    m_pAlarmLogList = new ZtAutoDeletePtrList<CAlarmLoggingData>();
    auto* thread = new CAlarmLoggingThread();
    // List and lock are set before start because run reads both pointers without any guard.
    thread->SetList(m_pAlarmLogList);
    thread->SetMutex(m_pAlarmLogListMutex);
    m_pAlarmLogThread = thread;
    thread->start(QThread::LowPriority);
  }
  auto* entry = new CAlarmLoggingData();
  entry->SetDevice(pDevice);
  entry->SetDefaultText(strDefaultText);
  entry->SetClearedFlag(bCleared);
  entry->SetDiagID(diagID);
  QMutexLocker held(m_pAlarmLogListMutex);
  m_pAlarmLogList->append(entry);
}

// The worker removes an entry after handling it, so the count includes the one in progress.
int CAlarmLogQueue::Pending() {
  if (m_pAlarmLogList == nullptr) return 0;
  QMutexLocker held(m_pAlarmLogListMutex);
  return m_pAlarmLogList->count();
}
