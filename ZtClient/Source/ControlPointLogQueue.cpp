// ControlPointLogQueue.cpp: log records of the control point and the queue that delivers them to the system
// log, three attempts at most, with the local log as fallback.
#include "System/ZentorrControlPoint.h"

#include "Source/ClientSupport.h"
#include "System/DeviceAgent.h"
#include "System/ISystemLogAgent.h"
#include "System/LogEntry.h"
#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/ServiceAgent.h"
#include "System/ZentorrUUID.h"
#include "System/ZtExceptionDeprecated.h"
#include "System/ZtFormatDateTime.h"
#include "System/ZtMsgDeprecated.h"
#include "System/ZtMutex.h"
#include "System/ZtOS.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

using namespace ZtClientDetail;

namespace {

constexpr const char* kSrc = "Source/ZentorrControlPoint";
constexpr const char* kSystemLogServiceType = "urn:schemas-varno-com:service:SystemLog:1";
// An ordinary record is queued while at most this many wait.
constexpr unsigned int kMaxWaiting = 62;
constexpr int kMaxAttempts = 3;
// An item is due again only when more than this many seconds have passed.
constexpr long kRetrySpacing = 1;
// A pass ends after the item that began later than this into the pass.
constexpr long kPassBudget = 10;

// One delivery pass at a time, whoever runs it.
std::mutex g_passLock;

// The passes the timer has begun and ended, so that a stop can await the
// pass it asks for instead of sleeping for it.
std::mutex g_timerPassLock;
std::condition_variable g_timerPassEnded;
unsigned long g_timerPassesBegun = 0;
unsigned long g_timerPassesEnded = 0;
// How long a stop waits for its last pass to begin and end, as it always
// has; a pass under way from before then may still be ending after it.
constexpr std::chrono::seconds kLastPassWait(1);

class TimerPass {
 public:
  TimerPass() {
    std::lock_guard<std::mutex> lock(g_timerPassLock);
    ++g_timerPassesBegun;
  }
  ~TimerPass() {
    {
      std::lock_guard<std::mutex> lock(g_timerPassLock);
      ++g_timerPassesEnded;
    }
    g_timerPassEnded.notify_all();
  }
  TimerPass(const TimerPass&) = delete;
  TimerPass& operator=(const TimerPass&) = delete;
};

// Writes a framework exception, or the wrapped form of any other, at level 3.
void WriteFailure(unsigned line) {
  try {
    throw;
  } catch (const CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
    try {
      RkThrowUnexpected(line, kSrc);
    } catch (const CRkException& wrapped) {
      ZtOS::ZtWriteLog(3, wrapped);
    }
  }
}

}  // namespace

struct ZentorrControlPoint::LogQItem {
  RK_INT32 lastAttempt = 0;
  RK_INT32 attempts = 0;
  RK_INT32 done = 0;
  CZtAutoRef<LogEntry> entry;
  std::string logId;
  /// Taken out by a pass and being delivered outside the queue's lock.
  bool inFlight = false;
};

int ZentorrControlPoint::LogException(CRkException& exception) {
  if (IsActive() == 0) {
    ZtOS::ZtWriteLog(4, exception);
    exception.SetLogId("LoggerError", 1);
    return 0;
  }
  // An exception is logged once.
  if (exception.GetLogId() != nullptr) return 1;
  try {
    CZtAutoRef<LogEntry> entry(new LogEntry(), 0);
    const unsigned int kind = exception.GetSrcType();
    auto part = [&](unsigned int i) -> const char* {
      const char* text = exception.GetSrc(i);
      return text != nullptr && *text != '\0' ? text : nullptr;
    };
    if (kind == 1) {
      if (const char* p = part(0)) entry->SetDeviceUDN(p);
      if (const char* p = part(1)) entry->SetDeviceURN(p);
    } else if (kind == 2) {
      if (const char* p = part(0)) entry->SetDeviceUDN(p);
      if (const char* p = part(1)) entry->SetServiceURN(p);
      if (const char* p = part(2)) entry->SetDeviceURN(p);
    } else if (kind == 3) {
      if (const char* p = part(0)) entry->SetDeviceUDN(p);
    } else if (!m_udn.empty()) {
      exception.SetSrc(3, m_udn.c_str());
      entry->SetDeviceUDN(m_udn.c_str());
    }
    if (entry->GetDeviceUDN().empty() && !m_udn.empty()) entry->SetDeviceUDN(m_udn.c_str());
    if (entry->SetException(exception) != 0) {
      std::string logId;
      if (ZentorrUUID::CreateUUID(logId) == ZT_RESULT::kOk && InsertToLogQ(entry.Raw(), logId, 0) != 0 &&
          !logId.empty()) {
        exception.SetLogId(logId.c_str(), 1);
        return 1;
      }
    }
  } catch (...) {
  }
  ZtOS::ZtWriteLog(4, exception);
  exception.SetLogId("LoggerError", 1);
  return 0;
}

int ZentorrControlPoint::LogMessage(CZtMsgDeprecated& message, const char* deviceUDN, const char* deviceURN,
                                    const char* serviceURN, const char* userName, int index) {
  if (IsActive() == 0) return 0;
  try {
    CZtAutoRef<LogEntry> entry(new LogEntry(), 0);
    if (deviceUDN != nullptr) {
      entry->SetDeviceUDN(deviceUDN);
    } else if (!m_udn.empty()) {
      entry->SetDeviceUDN(m_udn.c_str());
    }
    if (deviceURN != nullptr) entry->SetDeviceURN(deviceURN);
    if (serviceURN != nullptr) entry->SetServiceURN(serviceURN);
    if (userName != nullptr) entry->SetUserName(userName);
    if (index >= 0) entry->SetIndex(index);
    if (entry->SetMessage(message) == 0) return 0;
    std::string logId;
    return InsertToLogQ(entry.Raw(), logId, 0);
  } catch (...) {
  }
  return 0;
}

int ZentorrControlPoint::LogMessage(CRkText& text, const char* deviceUDN, const char* deviceURN,
                                    const char* serviceURN, const char* userName, int index) {
  try {
    CZtMsgDeprecated message;
    if (message.Convert(&text) == 0) return 0;
    return LogMessage(message, deviceUDN, deviceURN, serviceURN, userName, index);
  } catch (...) {
  }
  return 0;
}

int ZentorrControlPoint::InsertToLogQ(LogEntry* entry, std::string& logId, int force) {
  if (entry == nullptr) return 0;
  try {
    LogQItem* item = new (std::nothrow) LogQItem();
    if (item == nullptr) RkThrowAllocFailed(sizeof(LogQItem), "LogQItem", __LINE__, kSrc);
    std::unique_ptr<LogQItem> owned(item);
    item->logId = logId;
    item->entry = new LogEntry();
    if (entry->GetTime().empty()) entry->SetTime(ZtFormatDateTime::TimeToUTCString(Now()).c_str());
    LogEntry* copy = item->entry.Raw();
    copy->SetTime(entry->GetTime().c_str());
    copy->SetUserName(entry->GetUserName().c_str());
    copy->SetDeviceUDN(entry->GetDeviceUDN().c_str());
    copy->SetDeviceURN(entry->GetDeviceURN().c_str());
    copy->SetServiceURN(entry->GetServiceURN().c_str());
    copy->SetIndex(entry->GetIndex());
    if (entry->HasMessage() != 0) {
      CZtMsgDeprecated message;
      if (entry->GetMsg(&message) != 0 && copy->SetMessage(message) == 0) return 0;
    } else if (entry->HasException() != 0) {
      CZtExceptionDeprecated exception;
      if (entry->GetException(&exception) != 0 && copy->SetException(exception) == 0) return 0;
    } else {
      return 0;
    }
    CZtMutexAutoLock lock(logQ.GetLock());
    if (logQ.Size() <= kMaxWaiting || force != 0) {
      if (force == 0) m_logQOverflow = 0;
      logQ.Push(owned.release());
      logQTimer.EtSetFireTime(1, 0);
      return 1;
    }
    if (m_logQOverflow == 0) {
      m_logQOverflow = 1;
      ZtOS::ZtWriteLog(3, "Log Queue has overflowed");
      CZtAutoRef<LogEntry> notice(new LogEntry(), 0);
      CZtMsgDeprecated message;
      message.Set(kMsgGen, 0x030075BDu);
      notice->SetMessage(message);
      if (!m_udn.empty()) notice->SetDeviceUDN(m_udn.c_str());
      std::string none;
      InsertToLogQ(notice.Raw(), none, 1);
    }
    LogToLocalLog(copy);
    return 1;
  } catch (...) {
    WriteFailure(__LINE__);
  }
  return 0;
}

void ZentorrControlPoint::LogToLocalLog(LogEntry* entry) {
  try {
    std::string text;
    if (entry == nullptr || entry->ToStr("F_LogE", text) == 0) text = "UNKNOWN ERROR";
    // As data: a record may hold "%".
    ZtOS::ZtWriteLog(3, "%s", text.c_str());
  } catch (...) {
  }
}

int ZentorrControlPoint::LogToSystemLog(LogEntry* entry, std::string& logId) {
  if (entry == nullptr) return 0;
  try {
    if (entry->GetTime().empty()) entry->SetTime(ZtFormatDateTime::TimeToUTCString(Now()).c_str());
    if (entry->HasException() != 0) {
      CRkException carried;
      if (entry->GetException(&carried) != 0) ZtOS::ZtWriteLog(3, carried);
    }
    CZtAutoRef<DeviceAgent> device(GetDeviceAgent(kSystemLogType, 2u), 0);
    CZtAutoRef<ServiceAgent> service(device->GetServiceAgent(kSystemLogServiceType), 0);
    void* face = nullptr;
    if (service.IsEmpty() ||
        service->QueryInterface(ISystemLogAgent::kInterfaceId, &face) != ZT_RESULT::kOk || face == nullptr)
      return 0;
    static_cast<ISystemLogAgent*>(face)->LogSync(entry, &logId);
    return 1;
  } catch (const CRkException& e) {
    SYSDEVICE_INFO* record = nullptr;
    try {
      if (IsSysDeviceAlive(kSystemLogType, &record) != 0) {
        ZtOS::ZtWriteLog(3, "Failed to Write to SystemLog:");
        ZtOS::ZtWriteLog(3, e);
      }
    } catch (...) {
    }
  } catch (...) {
  }
  return 0;
}

void ZentorrControlPoint::OnLogQ() {
  // The due items are taken out under the queue's lock and delivered
  // outside it: a system log that answers slowly must not hold up the
  // threads that queue records (the SDK's among them).
  std::lock_guard<std::mutex> pass(g_passLock);
  try {
    std::vector<LogQItem*> items;
    {
      CZtMutexAutoLock lock(logQ.GetLock());
      for (unsigned i = 0; i < logQ.Size(); ++i) {
        LogQItem* item = logQ[i];
        if (item == nullptr || item->done != 0) continue;
        item->inFlight = true;
        items.push_back(item);
      }
    }
    const long start = Now();
    bool stopped = false;
    for (LogQItem* item : items) {
      if (stopped) break;
      const long now = Now();
      if (now - static_cast<long>(item->lastAttempt) > kRetrySpacing) {
        item->lastAttempt = static_cast<RK_INT32>(now);
        if (LogToSystemLog(item->entry.Raw(), item->logId) != 0) item->done = 1;
        ++item->attempts;
        // The third attempt always ends in the local log too.
        if (item->attempts >= kMaxAttempts) {
          LogToLocalLog(item->entry.Raw());
          item->done = 1;
        }
      }
      if (now - start > kPassBudget) stopped = true;
    }
    CZtMutexAutoLock lock(logQ.GetLock());
    for (LogQItem* item : items) item->inFlight = false;
    TidyLogQ();
  } catch (...) {
    CZtMutexAutoLock lock(logQ.GetLock());
    for (unsigned i = 0; i < logQ.Size(); ++i) {
      if (logQ[i] != nullptr) logQ[i]->inFlight = false;
    }
    WriteFailure(__LINE__);
  }
}

void ZentorrControlPoint::TidyLogQ() {
  CZtMutexAutoLock lock(logQ.GetLock());
  std::vector<LogQItem*> kept;
  std::vector<LogQItem*> gone;
  for (unsigned i = 0; i < logQ.Size(); ++i) {
    LogQItem* item = logQ[i];
    if (item == nullptr) continue;
    if (item->done != 0 && !item->inFlight) {
      gone.push_back(item);
    } else {
      kept.push_back(item);
    }
  }
  logQ.Clear();
  for (LogQItem* item : kept) logQ.Push(item);
  for (LogQItem* item : gone) delete item;
}

void ZentorrControlPoint::OnLogQEntry(unsigned int id, void* context) {
  if (context == nullptr) RkThrowInvalidArg("arg", "ZentorrControlPoint::OnLogQEntry", __LINE__, kSrc);
  const TimerPass counted;
  static_cast<ZentorrControlPoint*>(context)->OnLogQ();
}

void ZentorrControlPoint::ClearLogQ() {
  // One last delivery pass on the timer's thread before it stops: the first
  // pass to begin from here on takes every record queued so far. The stop
  // goes on once it has ended, or once the wait is up.
  std::unique_lock<std::mutex> counts(g_timerPassLock);
  const unsigned long last = g_timerPassesBegun + 1;
  counts.unlock();
  logQTimer.EtSetFireTime(1, 0);
  counts.lock();
  bool ended = true;
  if (logQTimer.EtIsStarted())
    ended = g_timerPassEnded.wait_for(counts, kLastPassWait, [last] { return g_timerPassesEnded >= last; });
  counts.unlock();
  // A pass still under way is mostly one that looks for a system log nobody
  // answers for: the stop ends that search now, as it ends every other, and
  // what the pass did not deliver goes to the local log below.
  if (!ended) ClearSearchAgents();
  logQTimer.EtDisable(1);
  logQTimer.EtStop();
  std::lock_guard<std::mutex> pass(g_passLock);
  CZtMutexAutoLock lock(logQ.GetLock());
  // Records never delivered are not lost without a trace: the local log
  // keeps them.
  for (unsigned i = 0; i < logQ.Size(); ++i) {
    LogQItem* item = logQ[i];
    if (item != nullptr && item->done == 0) LogToLocalLog(item->entry.Raw());
  }
  while (logQ.Size() != 0) delete logQ.Pop();
}
