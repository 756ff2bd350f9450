// FrameworkInternal.cpp: the logged raise of the framework's own code.
#include "FrameworkInternal.h"

#include <cerrno>
#include <cstdarg>
#include <new>

namespace MPF {
namespace Internal {

namespace {

[[noreturn]] void LogAndThrow(RK_BASE::RkException& e, const char* file, int line,
                              MPF_SDK::_LOG_LEVEL level) {
  e.SetThrowPoint(line, file);
  const char* tag = level == MPF_SDK::LOGLEVEL_CRITICAL ? "[CRITICAL]" : "[ERROR]";
  // The caller's errno (ENOMEM for an allocation failure) must survive the log line.
  const int savedErrno = errno;
  MPF_SDK::Log::Write(level, "%s Exception thrown. Error: %d, Msg: \"%s\", At: %s(%d), ModuleId: %s\n", tag,
                      e.GetErrorId(), e.GetMsg(), e.GetSrcFile(), e.GetLineNum(), e.GetModuleId());
  errno = savedErrno;
  throw e;  // NOLINT(cert-err60-cpp): the media side's one exception type; its copy fails only without memory
}

}  // namespace

void Raise(const char* file, int line, MPF_SDK::_LOG_LEVEL level, int errorId, const char* format, ...) {
  va_list args;
  va_start(args, format);
  RK_BASE::RkException e(args, kModuleId, errorId, format ? format : "");
  va_end(args);
  LogAndThrow(e, file, line, level);
}

void RaiseNoMemory(const char* file, int line, const char* format, ...) {
  errno = ENOMEM;
  va_list args;
  va_start(args, format);
  RK_BASE::RkException e(args, kModuleId, F_MEM_ALLOCATION, format ? format : "");
  va_end(args);
  errno = ENOMEM;
  LogAndThrow(e, file, line, MPF_SDK::LOGLEVEL_CRITICAL);
}

MPF_SDK::Collection<RK_BASE::IRkUnknown>* NewCollection(const char* file, int line, const char* failure) {
  auto* collection = new (std::nothrow) MPF_SDK::Collection<RK_BASE::IRkUnknown>();
  if (!collection) RaiseNoMemory(file, line, "%s", failure);
  return collection;
}

}  // namespace Internal
}  // namespace MPF
