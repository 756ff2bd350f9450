// IObjectInfo.h: the description of an object that a factory can create.
#ifndef MPF_SDK_IOBJECTINFO_H
#define MPF_SDK_IOBJECTINFO_H

#include "MPF/SDK/IRkUnknown.h"
#include "MPF/SDK/ObjectTypes.h"

#include <string>

namespace MPF {

class MEDIAFLOWSDK_EXPORT IObjectInfo : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("63BC7D50-35D5-453E-A037-C47F64B0098C");
    return kId;
  }

  virtual _OBJECT_TYPE GetType() = 0;
  virtual std::string GetName() = 0;
};

}  // namespace MPF

#endif
