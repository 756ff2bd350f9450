// ZentorrUUID.cpp: new unique device names from the UPnP SDK's UUID generator.
#include "System/ZentorrUUID.h"

#include "System/ZtResult.h"
#include "UpnpSdk.h"

#include <exception>

E_RESULT ZentorrUUID::CreateUUID(std::string& udn) {
  try {
    uuid_upnp id;
    // A generator that fails must not hand out whatever was on the stack as
    // a device name.
    if (uuid_create(&id) != 1) return ZT_RESULT::kUnexpected;
    char text[37] = {0};
    uuid_unpack(&id, text);
    udn = std::string("uuid:") + text;
    return ZT_RESULT::kOk;
  } catch (const std::exception&) {
    return ZT_RESULT::kStdException;
  } catch (...) {
    return ZT_RESULT::kUnexpected;
  }
}
