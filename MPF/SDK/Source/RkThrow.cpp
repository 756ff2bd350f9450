// RkThrow.cpp: the logged throw of the media side.
#include "MPF/SDK/RkThrow.h"

#include "MPF/SDK/Log.h"

namespace MPF_SDK {

using RK_BASE::RkException;

void LogException(const RkException& e) {
  Log::Write(LOGLEVEL_ERROR, "[ERROR] Exception thrown. Error: %d, Msg: \"%s\", At: %s(%d), ModuleId: %s\n",
             e.GetErrorId(), e.GetMsg(), e.GetSrcFile(), e.GetLineNum(), e.GetModuleId());
}

void ThrowError(const char* file, int line, const char* moduleId, int errorId) {
  RkException e(moduleId, errorId, "%s", "");
  e.SetThrowPoint(line, file);
  LogException(e);
  throw e;  // NOLINT(cert-err60-cpp): the media side's one exception type; its copy fails only without memory
}

void ThrowError(const char* file, int line, const char* moduleId, int errorId, const char* format, ...) {
  va_list args;
  va_start(args, format);
  RkException e(args, moduleId, errorId, format);
  va_end(args);
  e.SetThrowPoint(line, file);
  LogException(e);
  throw e;  // NOLINT(cert-err60-cpp): the media side's one exception type; its copy fails only without memory
}

}  // namespace MPF_SDK
