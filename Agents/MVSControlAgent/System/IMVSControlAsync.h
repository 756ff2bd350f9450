// IMVSControlAsync.h: the sink interface of the storage manager control agent.
#ifndef ZT_AGENTS_IMVSCONTROLASYNC_H
#define ZT_AGENTS_IMVSCONTROLASYNC_H

#include "System/RkGuid.h"

/// The service has no asynchronous action: a sink answers this interface
/// (by GUID; it has no integer id) only to be accepted, and nothing is
/// called on it.
class IMVSControlAsync {
 public:
  virtual ~IMVSControlAsync() {}

  static CRkGuid Guid() { return CRkGuid("65773d50-efb3-11dc-95ff-0800200c9a66"); }
};

#endif
