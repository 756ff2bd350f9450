// ControlPointLogQueue.cpp: log records of the control point and its log queue.
//
// Delivery to the installation's system log is not built yet: records are
// written to the local log at once and nothing waits in the queue.
#include "System/ZentorrControlPoint.h"

#include "Source/ClientSupport.h"
#include "System/LogEntry.h"
#include "System/RkException.h"
#include "System/ZtMutex.h"
#include "System/ZtOS.h"

#include <string>

using namespace ZtClientDetail;

namespace {
constexpr const char* kSrc = "Source/ZentorrControlPoint";
}  // namespace

struct ZentorrControlPoint::LogQItem {
  RK_INT32 lastAttempt = 0;
  RK_INT32 attempts = 0;
  RK_INT32 done = 0;
  CZtAutoRef<LogEntry> entry;
  std::string logId;
};

int ZentorrControlPoint::LogException(CRkException& exception) {
  ZtOS::ZtWriteLog(4, exception);
  exception.SetLogId("LoggerError", 1);
  return 0;
}

int ZentorrControlPoint::LogMessage(CZtMsgDeprecated& message, const char* deviceUDN, const char* deviceURN,
                                    const char* serviceURN, const char* userName, int index) {
  return 0;
}

int ZentorrControlPoint::LogMessage(CRkText& text, const char* deviceUDN, const char* deviceURN,
                                    const char* serviceURN, const char* userName, int index) {
  return 0;
}

int ZentorrControlPoint::InsertToLogQ(LogEntry* entry, std::string& logId, int force) {
  if (entry == nullptr) return 0;
  LogToLocalLog(entry);
  return 1;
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

int ZentorrControlPoint::LogToSystemLog(LogEntry* entry, std::string& logId) { return 0; }

void ZentorrControlPoint::OnLogQ() {}
void ZentorrControlPoint::TidyLogQ() {}

void ZentorrControlPoint::OnLogQEntry(unsigned int id, void* context) {
  if (context == nullptr) RkThrowInvalidArg("arg", "ZentorrControlPoint::OnLogQEntry", __LINE__, kSrc);
  static_cast<ZentorrControlPoint*>(context)->OnLogQ();
}

void ZentorrControlPoint::ClearLogQ() {
  // One last delivery pass on the timer's thread before it stops.
  logQTimer.EtSetFireTime(1, 0);
  ZtOS::ZtSleep(1);
  logQTimer.EtDisable(1);
  logQTimer.EtStop();
  CZtMutexAutoLock lock(logQ.GetLock());
  while (logQ.Size() != 0) delete logQ.Pop();
}
