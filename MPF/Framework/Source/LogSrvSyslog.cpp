// LogSrvSyslog.cpp: the system-log service of the media framework.
#include "LogSrvSyslog.h"

#include "FrameworkInternal.h"
#include "RkCore/RkUuid.h"

#include <syslog.h>

namespace MPF {

// A null identity leaves the tag of each line to the system log library, and option 0 delays the
// connection until the first line is written.
LogSrvSyslog::LogSrvSyslog() : BaseObject("Syslog Logging Service") { openlog(nullptr, 0, LOG_USER); }

LogSrvSyslog::~LogSrvSyslog() { closelog(); }

// Counting is forwarded to BaseObject, so references taken through either base class share one
// count.
int LogSrvSyslog::AddRef() { return BaseObject::AddRef(); }

int LogSrvSyslog::Release() { return BaseObject::Release(); }

int LogSrvSyslog::QueryInterface(const _RK_UUID& iid, void** out) {
  if (!out) MPF_FW_THROW(F_NULL_POINTER, "Null pointer passed to QueryInterface");
  if (RK_CORE::RkUuid(iid) == MPF_SDK::ILoggingService::Uuid()) {
    // The caller receives its own reference and must Release it. The cast below matters because,
    // with two base classes, the ILoggingService part may sit at another address than the object,
    // and a void pointer cannot adjust later.
    AddRef();
    *out = static_cast<MPF_SDK::ILoggingService*>(this);
    return 1;
  }
  return BaseObject::QueryInterface(iid, out);
}

_RK_UUID LogSrvSyslog::GetClassId() { return kClsIdLogSrvSyslog; }

int LogSrvSyslog::Write(MPF_SDK::_LOG_LEVEL level, const char* text) {
  int priority;
  // Only the severity is chosen here; the facility is joined in the syslog call, so LOGLEVEL_ERROR
  // gives LOG_USER | LOG_ERR, 8 | 3 = 11.
  switch (level) {
    case MPF_SDK::LOGLEVEL_CRITICAL:
      priority = LOG_CRIT;
      break;
    case MPF_SDK::LOGLEVEL_ERROR:
      priority = LOG_ERR;
      break;
    case MPF_SDK::LOGLEVEL_WARNING:
      priority = LOG_WARNING;
      break;
    case MPF_SDK::LOGLEVEL_NOTICE:
      priority = LOG_NOTICE;
      break;
    case MPF_SDK::LOGLEVEL_INFO:
      priority = LOG_INFO;
      break;
    case MPF_SDK::LOGLEVEL_DEBUG:
      priority = LOG_DEBUG;
      break;
    default:
      return 0;
  }
  // The text is never a format: a line may hold any percent sequence.
  syslog(LOG_USER | priority, "MPF: %s", text ? text : "");
  return 1;
}

}  // namespace MPF
