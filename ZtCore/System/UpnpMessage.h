// UpnpMessage.h: common base of the wrappers of the UPnP SDK's callback records.
#ifndef ZT_SYSTEM_UPNPMESSAGE_H
#define ZT_SYSTEM_UPNPMESSAGE_H

#include "System/Zentorr.h"
#include "ZtRuntimeExport.h"

/// Base of every wrapper of an SDK record (actions, discovery, GENA). It only
/// remembers whether the wrapper owns its record: a wrapper that made its
/// record (`Create`) frees it, one bound to a record handed over inside an SDK
/// callback borrows it and leaves it to the SDK. Wrappers are not counted:
/// they live as locals or members. Nothing here throws.
class ZTRUNTIME_EXPORT UpnpMessage : public Zentorr<StaticRef<MultiLock>> {
 public:
  UpnpMessage() : m_allocated(false) {}
  ~UpnpMessage() override { UpnpMessage::Free(); }

  virtual void Create() { m_allocated = true; }
  virtual void Free() { m_allocated = false; }

  void SetAllocated(bool allocated) { m_allocated = allocated; }
  bool IsAllocated() const { return m_allocated; }

  /// Framework result of an SDK result code: 0 gives 1, -101 (invalid
  /// parameter) -7, -104 (out of memory) -5, anything else -1.
  static int MapUpnpResult(int upnpResult);

 private:
  bool m_allocated;
};

#endif
