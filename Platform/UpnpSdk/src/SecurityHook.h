// SecurityHook.h: the hook that sees, may change and may refuse every HTTP message.
#ifndef ZT_PLATFORM_UPNPSDK_SECURITYHOOK_H
#define ZT_PLATFORM_UPNPSDK_SECURITYHOOK_H

#include "UpnpSdk.h"

#include <mutex>
#include <string>

namespace upnpsdk {

/// Guards the hook and its cookie in the state.
std::mutex& HookLock();

/// Runs the security hook on a message about to be sent (type 15) or just
/// received (type 16); the hook may change `message`. False refuses it.
bool RunSecurityHook(Upnp_EventType type, std::string& message);

}  // namespace upnpsdk

#endif
