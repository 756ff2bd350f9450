// ZentorrUUID.cpp: new unique device names from the UPnP SDK's UUID generator.
#include "System/ZentorrUUID.h"

#include "UpnpSdk.h"

#include <exception>

E_RESULT ZentorrUUID::CreateUUID(std::string& udn) {
  try {
    uuid_upnp id;
    // A generator that fails must not hand out whatever was on the stack as
    // a device name.
    if (uuid_create(&id) != 1) return -6;
    char text[37] = {0};
    uuid_unpack(&id, text);
    udn = std::string("uuid:") + text;
    return 1;
  } catch (const std::exception&) {
    return -21;
  } catch (...) {
    return -6;
  }
}
