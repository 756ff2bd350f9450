// ILogControl.h: the framework's control of the media logging front end.
#ifndef MPF_SDK_ILOGCONTROL_H
#define MPF_SDK_ILOGCONTROL_H

#include "MPF/SDK/ILoggingService.h"
#include "MPF/SDK/IRkUnknown.h"

#include <string>

namespace MPF {

/// Each operation forwards to MPF_SDK::Log; it works before initialisation too.
class MEDIAFLOWSDK_EXPORT ILogControl : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("DD205E94-D256-4A15-A106-8A9F6E2B1708");
    return kId;
  }

  virtual int AddLoggingService(std::string name, MPF_SDK::ILoggingService* service) = 0;
  virtual int RemoveLoggingService(std::string name) = 0;
  virtual int RemoveAllServices() = 0;
  virtual void SetLogState(int state) = 0;
  virtual int GetLogState() = 0;
  virtual void SetLogLevel(MPF_SDK::_LOG_LEVEL level) = 0;
  virtual MPF_SDK::_LOG_LEVEL GetLogLevel() = 0;
  virtual void SetLogFlags(unsigned flags) = 0;
  virtual unsigned GetLogFlags() = 0;
};

}  // namespace MPF

#endif
