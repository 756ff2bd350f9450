// ICollection.h: a read-only indexed list of items, over media objects or over media-type records.
#ifndef MPF_SDK_ICOLLECTION_H
#define MPF_SDK_ICOLLECTION_H

#include "MPF/SDK/IRkUnknown.h"

namespace MPF {

/// Both forms in use share one interface id: ICollection<RK_BASE::IRkUnknown>, whose
/// Item hands out the object with a reference for the caller, and
/// ICollection<MPF::_MEDIA_TYPE>, whose Item points at the stored record. Each
/// collection answers only its own form.
template <class T>
class ICollection : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("4CB4252E-B9ED-4722-9E77-53CF39447AD0");
    return kId;
  }

  virtual T* Item(unsigned index) = 0;
  virtual int Count() = 0;
};

}  // namespace MPF

#endif
