// SdkTestUtil.h: a test device and a recorder of callbacks for the SDK layer's network tests.
#ifndef ZT_PLATFORM_UPNPSDK_TESTUTIL_H
#define ZT_PLATFORM_UPNPSDK_TESTUTIL_H

#include "UpnpSdk.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace sdktest {

constexpr const char* kDeviceType = "urn:schemas-varno-com:device:TestDevice:1";
constexpr const char* kServiceType = "urn:schemas-varno-com:service:Test:1";
constexpr const char* kServiceId = "urn:varno-com:serviceId:Test";

inline std::string NewUdn() {
  uuid_upnp id;
  char text[40];
  uuid_create(&id);
  uuid_unpack(&id, text);
  return std::string("uuid:") + text;
}

/// A description with one service and one disabled embedded device.
inline std::string Description(const std::string& udn, const std::string& embeddedUdn) {
  return std::string(
             "<?xml version=\"1.0\"?>\n<root xmlns=\"urn:schemas-upnp-org:device-1-0\">"
             "<specVersion><major>1</major><minor>0</minor></specVersion><device>"
             "<deviceType>") +
         kDeviceType +
         "</deviceType><friendlyName>Test</friendlyName>"
         "<UDN>" +
         udn + "</UDN><serviceList><service><serviceType>" + kServiceType + "</serviceType><serviceId>" +
         kServiceId +
         "</serviceId><SCPDURL>/scpd/Test.xml</SCPDURL>"
         "<controlURL>/control/Test-1</controlURL><eventSubURL>/event/Test-1</eventSubURL>"
         "</service></serviceList><deviceList><device disabled=\"true\"><deviceType>"
         "urn:schemas-varno-com:device:Hidden:1</deviceType><UDN>" +
         embeddedUdn + "</UDN></device></deviceList></device></root>\n";
}

/// One callback as the test saw it, copied out of the SDK's record.
struct Seen {
  int type = -1;
  void* cookie = nullptr;
  std::string sid, udn, serviceId, location, deviceType, serviceType, text;
  int code = 0;
  int key = 0;
};

/// Records callbacks and lets a test wait for one, boundedly.
class Recorder {
 public:
  void Add(const Seen& s) {
    std::lock_guard<std::mutex> g(m_lock);
    m_seen.push_back(s);
    m_changed.notify_all();
  }
  /// Waits at most `seconds` for an entry that matches; copies it out.
  bool WaitFor(const std::function<bool(const Seen&)>& match, Seen* out = nullptr, int seconds = 10) {
    std::unique_lock<std::mutex> g(m_lock);
    bool found = m_changed.wait_for(g, std::chrono::seconds(seconds), [&] {
      for (const auto& s : m_seen) {
        if (match(s)) {
          if (out) *out = s;
          return true;
        }
      }
      return false;
    });
    return found;
  }
  int Count(const std::function<bool(const Seen&)>& match) {
    std::lock_guard<std::mutex> g(m_lock);
    int n = 0;
    for (const auto& s : m_seen) n += match(s) ? 1 : 0;
    return n;
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<Seen> m_seen;
};

inline std::string PrintDoc(IXML_Document* doc) {
  if (!doc) return std::string();
  DOMString s = ixmlPrintNode(reinterpret_cast<IXML_Node*>(doc));
  std::string out = s ? s : "";
  ixmlFreeDOMString(s);
  return out;
}

inline std::string FirstText(IXML_Document* doc, const char* tag) {
  if (!doc) return std::string();
  IXML_NodeList* list = ixmlDocument_getElementsByTagName(doc, tag);
  std::string out;
  if (list && ixmlNodeList_length(list) > 0) {
    IXML_Node* text = ixmlNode_getFirstChild(ixmlNodeList_item(list, 0));
    if (text && ixmlNode_getNodeValue(text)) out = ixmlNode_getNodeValue(text);
  }
  if (list) ixmlNodeList_free(list);
  return out;
}

/// The text of a property set holding the one evented variable "Value".
inline std::string PropertySetText(const std::string& value) {
  return "<e:propertyset xmlns:e=\"urn:schemas-upnp-org:event-1-0\"><e:property><Value>" + value +
         "</Value></e:property></e:propertyset>";
}

/// Sends "Value" = `value` to the subscribers of the test service of `udn`.
inline int NotifyValue(UpnpDevice_Handle handle, const std::string& udn, const std::string& value) {
  IXML_Document* props = nullptr;
  ixmlParseBufferEx(PropertySetText(value).c_str(), &props);
  const int result = UpnpNotifyExt(handle, udn.c_str(), kServiceId, props);
  ixmlDocument_free(props);
  return result;
}

/// Accepts a subscription request with "Value" = `value` as its initial
/// event and records the request (its SID) in `seen`.
inline void AcceptSubscription(UpnpDevice_Handle handle, const Upnp_Subscription_Request& req,
                               const std::string& value, Recorder& seen) {
  IXML_Document* props = nullptr;
  ixmlParseBufferEx(PropertySetText(value).c_str(), &props);
  UpnpAcceptSubscriptionExt(handle, req.UDN, req.ServiceId, props, req.Sid);
  ixmlDocument_free(props);
  Seen s;
  s.type = UPNP_EVENT_SUBSCRIPTION_REQUEST;
  s.sid = req.Sid;
  seen.Add(s);
}

/// Records every client-side callback into a Recorder (the cookie).
inline int ClientCallback(Upnp_EventType type, void* event, void* cookie) {
  Seen s;
  s.type = type;
  s.cookie = cookie;
  switch (type) {
    case UPNP_DISCOVERY_ADVERTISEMENT_ALIVE:
    case UPNP_DISCOVERY_ADVERTISEMENT_BYEBYE:
    case UPNP_DISCOVERY_SEARCH_RESULT: {
      auto* d = static_cast<Upnp_Discovery*>(event);
      s.udn = d->DeviceId;
      s.location = d->Location;
      s.deviceType = d->DeviceType;
      s.serviceType = d->ServiceType;
      s.key = d->Expires;
      break;
    }
    case UPNP_EVENT_RECEIVED: {
      auto* e = static_cast<Upnp_Event*>(event);
      s.sid = e->Sid;
      s.key = e->EventKey;
      s.text = FirstText(e->ChangedVariables, "Value");
      break;
    }
    case UPNP_CONTROL_ACTION_COMPLETE: {
      auto* c = static_cast<Upnp_Action_Complete*>(event);
      s.code = c->ErrCode;
      s.text = FirstText(c->ActionResult, "Out");
      s.location = c->CtrlUrl;
      break;
    }
    case UPNP_EVENT_SUBSCRIBE_COMPLETE:
    case UPNP_EVENT_UNSUBSCRIBE_COMPLETE:
    case UPNP_EVENT_AUTORENEWAL_FAILED: {
      auto* e = static_cast<Upnp_Event_Subscribe*>(event);
      s.sid = e->Sid;
      s.code = e->ErrCode;
      s.key = e->TimeOut;
      break;
    }
    default:
      break;
  }
  // Search callbacks carry their own cookie; the recorder is found through it.
  if (cookie) static_cast<Recorder*>(cookie)->Add(s);
  return 0;
}

}  // namespace sdktest

#endif
