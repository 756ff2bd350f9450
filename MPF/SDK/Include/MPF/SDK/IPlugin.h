// IPlugin.h: the object a media plug-in library hands the framework from MPFLoadPlugin.
#ifndef MPF_SDK_IPLUGIN_H
#define MPF_SDK_IPLUGIN_H

#include "MPF/SDK/ICollection.h"
#include "MPF/SDK/IRkUnknown.h"

#include <string>

namespace MPF {

/// The plug-in's identity and devices; the same object answers MPF::IFactory.
class MEDIAFLOWSDK_EXPORT IPlugin : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("C171BCD6-1C4D-4710-AD32-AEF68B83D761");
    return kId;
  }

  virtual std::string GetName() = 0;
  virtual _RK_UUID GetUuid() = 0;
  /// A new collection of the plug-in's devices, with a reference for the caller.
  virtual ICollection<RK_BASE::IRkUnknown>* GetDevices() = 0;
};

}  // namespace MPF

#endif
