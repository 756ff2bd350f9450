// FrameworkInternal.h: the logged raise of the framework's own code and other helpers its sources share.
#ifndef MPF_FRAMEWORK_SOURCE_FRAMEWORKINTERNAL_H
#define MPF_FRAMEWORK_SOURCE_FRAMEWORKINTERNAL_H

#include "MPF/SDK/Collection.h"
#include "MPF/SDK/ILoggingService.h"
#include "MPF/SDK/Log.h"
#include "MPF/SDK/MPFErrors.h"
#include "RkFoundation/RkException.h"

namespace MPF {
namespace Internal {

constexpr const char* kModuleId = MPF_SDK::kFrameworkModuleId;

/// Builds the exception with the framework's module id and its throw point, logs
/// "[ERROR] Exception thrown. ..." (or "[CRITICAL] ..." at LOGLEVEL_CRITICAL) and throws
/// a copy. A null format gives an empty message.
[[noreturn]] void Raise(const char* file, int line, MPF_SDK::_LOG_LEVEL level, int errorId,
                        const char* format, ...) RK_PRINTF_FORMAT(5, 6);
/// The same for an object of the framework core that could not be allocated: errno
/// becomes ENOMEM, the error is -20 at LOGLEVEL_CRITICAL.
[[noreturn]] void RaiseNoMemory(const char* file, int line, const char* format, ...) RK_PRINTF_FORMAT(3, 4);

/// A new empty object collection; a failure raises -20 with `failure` (errno ENOMEM).
MPF_SDK::Collection<RK_BASE::IRkUnknown>* NewCollection(const char* file, int line, const char* failure);

}  // namespace Internal
}  // namespace MPF

#define MPF_FW_THROW(errorId, ...) \
  ::MPF::Internal::Raise(__FILE__, __LINE__, ::MPF_SDK::LOGLEVEL_ERROR, errorId, __VA_ARGS__)
#define MPF_FW_THROW_CRITICAL(errorId, ...) \
  ::MPF::Internal::Raise(__FILE__, __LINE__, ::MPF_SDK::LOGLEVEL_CRITICAL, errorId, __VA_ARGS__)
#define MPF_FW_THROW_NOMEM(...) ::MPF::Internal::RaiseNoMemory(__FILE__, __LINE__, __VA_ARGS__)
#define MPF_FW_NEW_COLLECTION(failure) ::MPF::Internal::NewCollection(__FILE__, __LINE__, failure)

#endif
