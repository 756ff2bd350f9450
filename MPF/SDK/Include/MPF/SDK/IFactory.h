// IFactory.h: what a plug-in, a device or the framework can create, and creating it.
#ifndef MPF_SDK_IFACTORY_H
#define MPF_SDK_IFACTORY_H

#include "MPF/SDK/ICollection.h"
#include "MPF/SDK/IRkUnknown.h"

namespace MPF {

class MEDIAFLOWSDK_EXPORT IFactory : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("3EFCF918-3A8D-4AB4-A0BD-AD7BB9735459");
    return kId;
  }

  /// A new collection of the MPF::IObjectInfo descriptions, with a reference for the caller.
  virtual ICollection<RK_BASE::IRkUnknown>* GetObjectInfo() = 0;
  /// A new object of the class, with a reference for the caller.
  virtual RK_BASE::IRkUnknown* CreateObject(const _RK_UUID& classId) = 0;
  /// Nonzero when CreateObject knows the class.
  virtual int CanCreateObject(const _RK_UUID& classId) = 0;
};

}  // namespace MPF

#endif
