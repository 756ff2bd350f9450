// SecurityHook.cpp: runs the application's security hook on HTTP messages.
#include "SecurityHook.h"

#include "SdkLog.h"
#include "SdkState.h"

#include <syslog.h>

namespace upnpsdk {

std::mutex& HookLock() {
  static std::mutex m;
  return m;
}

bool RunSecurityHook(Upnp_EventType type, std::string& message) {
  Upnp_FunPtr hook;
  void* cookie;
  {
    std::lock_guard<std::mutex> g(HookLock());
    hook = State().securityHook;
    cookie = State().securityCookie;
  }
  if (!hook) return true;
  membuffer buf;
  membuffer_init(&buf);
  if (membuffer_assign(&buf, message.data(), message.size()) != 0) return false;
  int r = hook(type, &buf, cookie);
  if (r == 0) message.assign(buf.buf ? buf.buf : "", buf.length);
  membuffer_destroy(&buf);
  if (r != 0)
    Log(LOG_WARNING, "UPnP SDK: security check refused a%s message (%d)",
        type == UPNP_SECURITY_OUTGOING_MESSAGE ? "n outgoing" : "n incoming", r);
  return r == 0;
}

}  // namespace upnpsdk
