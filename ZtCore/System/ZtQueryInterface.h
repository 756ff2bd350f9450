// ZtQueryInterface.h: the GUID query of a framework object that also reads and writes its XML form.
#ifndef ZT_SYSTEM_ZTQUERYINTERFACE_H
#define ZT_SYSTEM_ZTQUERYINTERFACE_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "System/ZtResult.h"

namespace ZENTORR {

namespace Detail {
// Deduces the reference policy of the object's base, so that counted and
// uncounted objects share one query.
template <class R>
E_RESULT ObjectBaseAnswer(Zentorr<R>& object, const CRkGuid& iid, INTERFACE_ZT* out) {
  return object.Zentorr<R>::QueryInterface(iid, out);
}
}  // namespace Detail

/// The GUID form of `QueryInterface` for an object with an IXMLSerializable
/// face: -9 for a null `out`, that face for its GUID, otherwise the object
/// base's answer (-7 for the empty GUID with `*out` untouched, the object
/// for IZentorr, else `unknown` and null). `unknown` is the base's -2 unless
/// the class has always answered foreign GUIDs with a code of its own. No
/// reference is added.
template <class T>
E_RESULT QueryXmlInterface(T& object, const CRkGuid& iid, INTERFACE_ZT* out,
                           E_RESULT unknown = ZT_RESULT::kNoInterface) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  if (iid.IsEqual(IXMLSerializable::Guid())) {
    *out = static_cast<IXMLSerializable*>(&object);
    return ZT_RESULT::kOk;
  }
  const E_RESULT result = Detail::ObjectBaseAnswer(object, iid, out);
  return result == ZT_RESULT::kNoInterface ? unknown : result;
}

}  // namespace ZENTORR

#endif
