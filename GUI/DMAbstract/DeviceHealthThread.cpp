// DeviceHealthThread.cpp: lapsed devices go offline with their embedded devices.
#include "DeviceHealthThread.h"

#include "DMAbstract.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/MsgStack.h"
#include "System/RkException.h"
#include "System/Utility.h"

CDeviceHealthThread::CDeviceHealthThread()
    : CZtThread(nullptr), MsgStack(CMsgStack::Instance()), m_clock([] { return QTime::currentTime(); }) {}

CDeviceHealthThread::~CDeviceHealthThread() {
  // The thread's last step is under this lock: taking it orders the thread's end before the
  // object goes, where the race checker can see it (it does not see Qt's join).
  std::lock_guard<std::mutex> lock(m_ContinueMutex);
}

void CDeviceHealthThread::Stop(QWaitCondition* pWait) {
  std::lock_guard<std::mutex> lock(m_ContinueMutex);
  m_bContinue = false;
  m_pWait = pWait;
}

bool CDeviceHealthThread::Continue() {
  std::lock_guard<std::mutex> lock(m_ContinueMutex);
  return m_bContinue;
}

void CDeviceHealthThread::Pass(CDMAbstract* dm) {
  CDataStore* store = CDataStore::Instance();
  ZtOnlineListLocker locker(store->GetOnlineListMutex());
  CDataStore::OnlineIterator it(store->m_onlineDeviceList);
  // Declared after the iterator, so that on every way out the iterator goes under the list mutex.
  bool locked = true;
  struct Relock {
    ZtOnlineListLocker& locker;
    bool& locked;
    ~Relock() {
      if (!locked) locker.relock();
    }
  } relock{locker, locked};
  it.toFirst();
  locker.unlock();
  locked = false;
  while (CUtility::IsRunning()) {
    locker.relock();
    locked = true;
    COnlineDeviceObj* device = it.current();
    if (device == nullptr) break;
    // The list mutex stays held across the state change and the walk of the embedded devices,
    // which take it again: nobody removes the device meanwhile.
    if (device->GetState() != OFFLINE && ZtExpiry::IsExpired(device->GetExpiration(), m_clock())) {
      store->SetDeviceState(device, OFFLINE);
      if (dm != nullptr) dm->SetDeviceSubDevicesState(device, OFFLINE);
      device->SetExpiration(ZtExpiry::Marker());
    }
    ++it;
    locker.unlock();
    locked = false;
  }
}

void CDeviceHealthThread::run() {
  bool go = Continue();
  CDMAbstract* dm = CDMAbstract::Instance();
  // Discovery starts while the console is still loading its plug-ins: the passes wait until it
  // runs, and the loop ends when it closes.
  while (go && CUtility::GetAppState() != APP_STATES_CLOSING) {
    try {
      // With a system manager its registry tells what is offline.
      if (CUtility::IsRunning() && (dm == nullptr || !dm->DMIsAvailable())) Pass(dm);
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
      go = Continue();
      continue;
    }
    QThread::msleep(100);
    go = Continue();
  }
  std::lock_guard<std::mutex> lock(m_ContinueMutex);
  if (m_pWait != nullptr) m_pWait->wakeAll();
}
