// IFramework.h: the media framework as a host sees it: initialisation, plug-ins, devices, templates.
#ifndef MPF_SDK_IFRAMEWORK_H
#define MPF_SDK_IFRAMEWORK_H

#include "MPF/SDK/ICollection.h"
#include "MPF/SDK/IRkUnknown.h"
#include "MPF/SDK/ObjectTypes.h"

#include <string>

namespace MPF {

/// The one framework of the process; it also answers MPF::IFactory (once initialised),
/// MPF::ILogControl and MPF::IMemoryManager.
class MEDIAFLOWSDK_EXPORT IFramework : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("409A1227-EC41-4136-8005-72DCF6CE4708");
    return kId;
  }

  /// Loads the plug-ins of `pluginsDir`; a second call raises -32.
  virtual void Initialize(const std::string& pluginsDir) = 0;
  /// A new collection of the loaded plug-ins' MPF::IPlugin (all for null, else those
  /// that can create the class), with a reference for the caller.
  virtual ICollection<RK_BASE::IRkUnknown>* GetPlugins(const _RK_UUID* classId) = 0;
  /// A new collection of the devices of every plug-in that match; null filters match all.
  virtual ICollection<RK_BASE::IRkUnknown>* GetDevices(const _DEVICE_CLASS* deviceClass,
                                                       const _DEVICE_SUBCLASS* deviceSubclass) = 0;
  virtual void LoadTemplateDefinition(std::string path) = 0;
};

}  // namespace MPF

#endif
