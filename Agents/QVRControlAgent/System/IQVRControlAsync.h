// IQVRControlAsync.h: the result sink of the storage device control agent.
#ifndef ZT_AGENTS_IQVRCONTROLASYNC_H
#define ZT_AGENTS_IQVRCONTROLASYNC_H

#include "System/RkGuid.h"

/// The reply of SetCollectionWindowAsync. A sink answers this interface (by
/// GUID; it has no integer id) and IControlAsync (failures). The callback
/// runs on the UPnP SDK's threads under the agent's lock; a framework
/// exception it throws reaches the sink's OnActionError after that lock is
/// let go.
class IQVRControlAsync {
 public:
  virtual ~IQVRControlAsync() {}
  virtual void OnSetCollectionWindowAsync() = 0;

  static CRkGuid Guid() { return CRkGuid("C254B06A-3865-4204-BFF4-8E23B0AADF4D"); }
};

#endif
