// UpnpEvent.h: common base of the wrappers of GENA records.
#ifndef ZT_SYSTEM_UPNPEVENT_H
#define ZT_SYSTEM_UPNPEVENT_H

#include "System/UpnpMessage.h"
#include "ZtRuntimeExport.h"

/// Base of the GENA wrappers (notifications, subscription requests and their
/// completions); owns nothing beyond `UpnpMessage`'s flag.
class ZTRUNTIME_EXPORT UpnpEvent : public UpnpMessage {
 public:
  UpnpEvent() {}
  ~UpnpEvent() override { UpnpEvent::Free(); }

  void Create() override { UpnpMessage::Create(); }
  void Free() override { UpnpMessage::Free(); }
};

#endif
