// ITemplate.h: a pipeline template made by the framework: open positions filled by the caller, then built.
#ifndef MPF_SDK_ITEMPLATE_H
#define MPF_SDK_ITEMPLATE_H

#include "MPF/SDK/IDevice.h"
#include "MPF/SDK/IMediaObject.h"
#include "MPF/SDK/IPipeline.h"
#include "MPF/SDK/IRkUnknown.h"

#include <string>

namespace MPF {

class MEDIAFLOWSDK_EXPORT ITemplate : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("F71253B7-26D6-4D55-B64B-DA50C7E53971");
    return kId;
  }

  /// Fills the first open position whose index, class id and name match the object.
  virtual void AddObject(IMediaObject* object, const std::string* name, unsigned index) = 0;
  /// Creates the object named `name` from the device's factory, fills a position with it
  /// and hands it out through *out with a reference for the caller.
  virtual void AddObjectFromDevice(IDevice* device, const std::string* name, unsigned index,
                                   IMediaObject** out) = 0;
  /// A new pipeline of the template's objects, connected, with the template's own clock;
  /// one reference for the caller.
  virtual IPipeline* Build() = 0;
};

}  // namespace MPF

#endif
