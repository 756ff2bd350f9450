// AvItem.h: what the items of the stream user-data block share (internal).
#ifndef ZT_AVTYPES_AVITEM_H
#define ZT_AVTYPES_AVITEM_H

#include "System/AVUserData.h"
#include "System/ZtResult.h"

namespace AV_ITEM {

/// The GUID query of an item: -9 for a null `out`, its IAVUserData face for
/// that GUID, else the object base's answer (`Base` names it).
template <class Base, class T>
E_RESULT QueryItem(T& item, const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  if (iid.IsEqual(IAVUserData::Guid())) {
    *out = static_cast<IAVUserData*>(&item);
    return ZT_RESULT::kOk;
  }
  return item.Base::QueryInterface(iid, out);
}

}  // namespace AV_ITEM

#endif
