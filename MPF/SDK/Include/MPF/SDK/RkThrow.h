// RkThrow.h: the logged throw of the media side: every exception is logged at level 3, then thrown.
#ifndef MPF_SDK_RKTHROW_H
#define MPF_SDK_RKTHROW_H

#include "MediaFlowSdkExport.h"
#include "MPF/SDK/MPFErrors.h"
#include "RkFoundation/RkException.h"

namespace MPF_SDK {

/// Logs "[ERROR] Exception thrown. Error: %d, Msg: \"%s\", At: %s(%d), ModuleId: %s\n"
/// for `e` at LOGLEVEL_ERROR.
MEDIAFLOWSDK_EXPORT void LogException(const RK_BASE::RkException& e);

/// Builds the exception with its throw point, logs it and throws it: the form with an
/// empty message and the printf-style form.
[[noreturn]] MEDIAFLOWSDK_EXPORT void ThrowError(const char* file, int line, const char* moduleId,
                                                 int errorId);
[[noreturn]] MEDIAFLOWSDK_EXPORT void ThrowError(const char* file, int line, const char* moduleId,
                                                 int errorId, const char* format, ...) RK_PRINTF_FORMAT(5, 6);

}  // namespace MPF_SDK

/// MPF_THROW(moduleId, errorId) throws with an empty message;
/// MPF_THROW_MSG(moduleId, errorId, format, ...) with a formatted one.
#define MPF_THROW(moduleId, errorId) ::MPF_SDK::ThrowError(__FILE__, __LINE__, moduleId, errorId)
#define MPF_THROW_MSG(moduleId, errorId, ...) \
  ::MPF_SDK::ThrowError(__FILE__, __LINE__, moduleId, errorId, __VA_ARGS__)

#endif
