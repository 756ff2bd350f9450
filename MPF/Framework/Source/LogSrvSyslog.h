// LogSrvSyslog.h: the framework's logging service, which writes every media log line to the system log.
#ifndef MPF_FRAMEWORK_SOURCE_LOGSRVSYSLOG_H
#define MPF_FRAMEWORK_SOURCE_LOGSRVSYSLOG_H

#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/ILoggingService.h"

namespace MPF {

inline constexpr _RK_UUID kClsIdLogSrvSyslog = MPF_SDK::MakeUuid("8BCD1190-82A1-457E-9986-EE48806F8DB7");

/// Writes each line as "MPF: <line>" in the user facility. It filters nothing and takes
/// every level, state and flag offered: the log front end filters before Write. Opening
/// and closing the system log act on the whole process.
class LogSrvSyslog : public MPF_SDK::BaseObject, public MPF_SDK::ILoggingService {
 public:
  LogSrvSyslog();
  ~LogSrvSyslog() override;

  int AddRef() override;
  int Release() override;
  /// A null `out` raises -2 "Null pointer passed to QueryInterface".
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;

  /// 1 when written; a level outside the six writes nothing and returns 0.
  int Write(MPF_SDK::_LOG_LEVEL level, const char* text) override;
  int OnSetLogState(int state) override { return state; }
  MPF_SDK::_LOG_LEVEL OnSetLogLevel(MPF_SDK::_LOG_LEVEL level) override { return level; }
  unsigned OnSetLogFlags(unsigned flags) override { return flags; }
};

}  // namespace MPF

#endif
