// FuzzDevice.h: the running SDK, test device and client the fuzz targets feed their inputs to.
#ifndef ZT_PLATFORM_UPNPSDK_FUZZDEVICE_H
#define ZT_PLATFORM_UPNPSDK_FUZZDEVICE_H

#include "SdkState.h"

#include <cstring>
#include <string>

namespace fuzzdev {

// Runs the UPnP SDK on loopback inside the fuzzing process and reads the XML that its callbacks
// deliver. Setup registers Callback for both the device and the client, and Callback passes the
// documents of events and action requests to Walk. kSid keys the stored subscription and is also
// the SID a target puts in its NOTIFY, so both must use this constant.
constexpr const char* kSid = "uuid:fuzz-subscription";

// A null node, a missing child or a null value gives an empty string, since a std::string must not
// be built from a null pointer.
inline std::string FirstChildText(IXML_Node* node) {
  IXML_Node* c = node ? ixmlNode_getFirstChild(node) : nullptr;
  const char* v = c ? ixmlNode_getNodeValue(c) : nullptr;
  return v ? v : "";
}

/// Walks whatever document a callback receives, as a receiver would.
inline void Walk(IXML_Node* node, size_t& count) {
  // The whole recursion shares count, so the limit is on total nodes, not on siblings or depth.
  for (IXML_Node* c = node ? ixmlNode_getFirstChild(node) : nullptr; c && count < 100000;
       c = ixmlNode_getNextSibling(c)) {
    ++count;
    FirstChildText(c);
    Walk(c, count);
  }
}

inline int Callback(Upnp_EventType type, void* event, void* cookie) {
  size_t count = 0;
  if (type == UPNP_EVENT_RECEIVED) {
    Walk(reinterpret_cast<IXML_Node*>(static_cast<Upnp_Event*>(event)->ChangedVariables), count);
  } else if (type == UPNP_CONTROL_ACTION_REQUEST) {
    auto* req = static_cast<Upnp_Action_Request*>(event);
    Walk(reinterpret_cast<IXML_Node*>(req->ActionRequest), count);
    // Goes on with the same count: an action document of 99990 nodes leaves 10 for the header.
    Walk(reinterpret_cast<IXML_Node*>(req->SoapHeader), count);
  }
  return 0;
}

/// Starts the SDK on loopback once, with one device and one client that
/// holds a subscription, and returns the client's handle.
inline int Setup() {
  // The static initialiser runs once per process; a second UpnpInit would return UPNP_E_INIT and
  // abort.
  static int client = [] {
    if (UpnpInit("127.0.0.1", 0) != UPNP_E_SUCCESS) abort();
    const char* desc =
        "<root xmlns=\"urn:schemas-upnp-org:device-1-0\"><device><deviceType>"
        "urn:schemas-varno-com:device:Fuzz:1</deviceType><UDN>uuid:fuzz-device</UDN><serviceList>"
        "<service><serviceType>urn:schemas-varno-com:service:Fuzz:1</serviceType><serviceId>"
        "urn:varno-com:serviceId:Fuzz</serviceId><controlURL>/control/Fuzz</controlURL>"
        "<eventSubURL>/event/Fuzz</eventSubURL></service></serviceList></device></root>";
    IXML_Document* doc = nullptr;
    ixmlParseBufferEx(desc, &doc);
    int device = -1, cp = -1;
    // Port 0 lets the SDK choose, so the port is known only after UpnpInit.
    std::string location = "http://127.0.0.1:" + std::to_string(UpnpGetServerPort()) + "/desc.xml";
    if (UpnpRegisterRootDeviceDoc(doc, location.c_str(), Callback, nullptr, &device) != 0) abort();
    // The SDK registered its own copy.
    ixmlDocument_free(doc);
    if (UpnpRegisterClient(Callback, nullptr, &cp) != 0) abort();
    upnpsdk::Sdk& s = upnpsdk::State();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    upnpsdk::ClientSubscription sub;
    sub.sid = kSid;
    sub.eventUrl = "http://127.0.0.1:9/event";
    sub.handle = cp;
    sub.timeoutSec = -1;
    // Stored directly under the lock, so no SUBSCRIBE needs a publisher to answer it.
    s.clientSubs[sub.sid] = sub;
    return cp;
  }();
  return client;
}

}  // namespace fuzzdev

#endif
