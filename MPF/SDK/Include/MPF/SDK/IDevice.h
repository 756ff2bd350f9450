// IDevice.h: a device of a plug-in: a piece of hardware or a shared facility that creates media objects.
#ifndef MPF_SDK_IDEVICE_H
#define MPF_SDK_IDEVICE_H

#include "MPF/SDK/IPlugin.h"
#include "MPF/SDK/IRkUnknown.h"
#include "MPF/SDK/ObjectTypes.h"

#include <string>

namespace MPF {

class MEDIAFLOWSDK_EXPORT IDevice : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("3A4D7A52-90C5-44A8-88BB-ADCA71225E32");
    return kId;
  }

  virtual _DEVICE_TYPE GetType() = 0;
  virtual std::string GetName() = 0;
  /// Tells apart several devices of one type in one plug-in.
  virtual unsigned GetInstanceId() = 0;
  /// The owning plug-in, without a reference.
  virtual IPlugin* GetPlugin() = 0;
  virtual void StartUp() = 0;
  virtual void ShutDown() = 0;
};

}  // namespace MPF

#endif
