// IObjectParam.h: one named parameter and its value, as parameter lists hand them out.
#ifndef MPF_SDK_IOBJECTPARAM_H
#define MPF_SDK_IOBJECTPARAM_H

#include "MPF/SDK/IRkUnknown.h"

#include <string>

namespace MPF {

class MEDIAFLOWSDK_EXPORT IObjectParam : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("AFC3579C-2B17-44BC-81FB-98B645525E06");
    return kId;
  }

  virtual std::string GetName() = 0;
  virtual std::string GetValue() = 0;
};

}  // namespace MPF

#endif
