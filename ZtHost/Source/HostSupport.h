// HostSupport.h: helpers the device runtime's sources share: exception conversion and the state events.
#ifndef ZT_ZTHOST_HOSTSUPPORT_H
#define ZT_ZTHOST_HOSTSUPPORT_H

#include "System/RkException.h"
#include "System/RkThrow.h"

#include <exception>
#include <string>

class LoggableEvent;

namespace zthost {

constexpr const char* kDeviceSrc = "Source/ZentorrDevice";
constexpr const char* kMsgGen = "System/MsgSystemGen";
constexpr const char* kMsgUpnp = "System/MsgSystemUpnp";
constexpr const char* kMsgXml = "System/MsgSystemXml";

/// Runs `body`; a CRkException goes through, a standard-library exception
/// becomes -21 and anything else -6 (0x03007532), thrown at `src`.
template <typename F>
decltype(auto) Guard(const char* src, unsigned line, F&& body) {
  return RkGuardForeign(src, line, line, static_cast<F&&>(body));
}

/// A new LoggableEvent made the state event (1 online, 0 offline) of a
/// device, or of a service when `serviceUrn` is given; null when the class
/// cannot be loaded. One reference for the caller.
LoggableEvent* NewStateEvent(int state, const std::string& udn, const std::string& urn,
                             const char* serviceUrn);

}  // namespace zthost

#endif
