// ControlAsync.cpp: the interfaces the clients' sinks answer.
#include "ControlAsync.h"

// Hands out this sink cast to the base whose id matches, so the pointer fits that interface; an
// unknown id sets `out` to null and gives kNoInterface.
E_RESULT ControlAsync::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  if (iid.IsEmpty()) return ZT_RESULT::kInvalidArgument;
  if (iid.IsEqual(IControlAsync::Guid())) {
    *out = static_cast<IControlAsync*>(this);
    return ZT_RESULT::kOk;
  }
  if (iid.IsEqual(IZentorr::Guid())) {
    *out = static_cast<IZentorr*>(this);
    return ZT_RESULT::kOk;
  }
  *out = nullptr;
  return ZT_RESULT::kNoInterface;
}
