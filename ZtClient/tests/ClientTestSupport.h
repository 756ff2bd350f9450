// ClientTestSupport.h: probes, a recording control point and descriptions for the control point's tests.
#ifndef ZT_ZTCLIENT_TESTS_CLIENTTESTSUPPORT_H
#define ZT_ZTCLIENT_TESTS_CLIENTTESTSUPPORT_H

#include "System/DeviceAgent.h"
#include "System/IControlAsync.h"
#include "System/IDeviceAgentAsync.h"
#include "System/IDiscovery.h"
#include "System/IEvent.h"
#include "System/IResponse.h"
#include "System/ISystemDeviceStatus.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "System/UpnpActionRequest.h"
#include "System/UpnpActionResponse.h"
#include "System/UpnpDiscovery.h"
#include "System/UpnpEventNotification.h"
#include "System/UpnpSubscriptionResponse.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZtOS.h"

#include "SdkTestUtil.h"
#include "UpnpSdk.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace cptest {

/// What a probe heard, one line per call ("alive uuid:x", "error -19", ...).
class Heard {
 public:
  void Add(const std::string& line) {
    // Line and thread id are added under one lock, so equal positions in the two lists belong to
    // the same call.
    std::lock_guard<std::mutex> g(m_lock);
    m_lines.push_back(line);
    m_threads.push_back(std::this_thread::get_id());
    m_changed.notify_all();
  }
  std::vector<std::string> Lines() const {
    std::lock_guard<std::mutex> g(m_lock);
    // A copy made under the lock, so the caller can walk it while other threads go on adding.
    return m_lines;
  }
  std::vector<std::thread::id> Threads() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_threads;
  }
  int Count(const std::string& prefix) const {
    std::lock_guard<std::mutex> g(m_lock);
    int n = 0;
    // Compares beginnings, so "action" counts both "action 501" and "actionerror ..."; a trailing
    // space tells them apart. A line shorter than the prefix doesn't match.
    for (const auto& l : m_lines) n += l.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    return n;
  }
  /// Waits at most `seconds` for a line that starts with `prefix`.
  bool WaitFor(const std::string& prefix, int seconds = 10, std::string* line = nullptr) {
    std::unique_lock<std::mutex> g(m_lock);
    // The condition is tested before the first wait, so a line added earlier is found at once. It
    // gives the first match in order; on a time-out the answer is false and *line is left as it
    // was.
    return m_changed.wait_for(g, std::chrono::seconds(seconds), [&] {
      for (const auto& l : m_lines) {
        if (l.compare(0, prefix.size(), prefix) == 0) {
          if (line) *line = l;
          return true;
        }
      }
      return false;
    });
  }

 private:
  // Mutable, so that the const readers can lock it.
  mutable std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<std::string> m_lines;
  std::vector<std::thread::id> m_threads;
};

/// A counted object that answers the interfaces it is built with and writes
/// every call into `heard`.
class Probe : public Zentorr<DynamicRef<MultiLock>>,
              public IDiscovery,
              public IResponse,
              public IControlAsync,
              public IDeviceAgentAsync,
              public IEvent,
              public ISystemDeviceStatus {
 public:
  /// Interface ids the probe answers (besides 10).
  explicit Probe(std::vector<int> ids) : m_ids(std::move(ids)) {}
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;
  // Looks the id up in the list the probe was built with, so a test decides which interfaces it
  // seems to have. A match answers 1 and adds no reference; what isn't matched goes to the base
  // class.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    if (out == nullptr) return ZT_RESULT::kNullArgument;
    for (int id : m_ids) {
      if (!iid.IsEqual(ZENTORR::QiInterfaceIdToGuid(id))) continue;
      // Each case casts to the interface asked for, because the bases lie at different addresses
      // within the probe and the caller will use the pointer as that interface.
      switch (id) {
        case IDiscovery::kInterfaceId:
          *out = static_cast<IDiscovery*>(this);
          return 1;
        case IResponse::kInterfaceId:
          *out = static_cast<IResponse*>(this);
          return 1;
        case IControlAsync::kInterfaceId:
          *out = static_cast<IControlAsync*>(this);
          return 1;
        case IDeviceAgentAsync::kInterfaceId:
          *out = static_cast<IDeviceAgentAsync*>(this);
          return 1;
        case IEvent::kInterfaceId:
          *out = static_cast<IEvent*>(this);
          return 1;
        case ISystemDeviceStatus::kInterfaceId:
          *out = static_cast<ISystemDeviceStatus*>(this);
          return 1;
        // An id from the list that has no case here leaves the switch and ends up with the base
        // class's answer.
        default:
          break;
      }
    }
    return Zentorr<DynamicRef<MultiLock>>::QueryInterface(iid, out);
  }
  int Refs() {
    // The count can be read just from what Release returns, so one reference is added and given
    // back. Adding first keeps the count from reaching zero. With other threads at work the number
    // is a snapshot.
    AddRef(1);
    return Release(-1);
  }

  void OnAlive(UpnpDiscovery& d) override { heard.Add("alive " + d.GetDeviceUDN()); }
  void OnByeBye(UpnpDiscovery& d) override { heard.Add("byebye " + d.GetDeviceUDN()); }
  void OnSearchResponse(UpnpDiscovery& d) override {
    // Holds the location too, unlike "alive", so a test can see where a search result pointed.
    heard.Add("response " + d.GetDeviceUDN() + " " + d.GetLocation());
  }
  void OnSearchComplete() override { heard.Add("complete"); }
  void OnActionResponse(UpnpActionResponse& r) override {
    heard.Add("action " + std::to_string(r.GetErrorCode()));
  }
  void OnSubscriptionResponse(UpnpSubscriptionResponse& r) override { heard.Add("subscribed " + r.GetSID()); }
  void OnCancellationResponse(UpnpSubscriptionResponse& r) override { heard.Add("cancelled " + r.GetSID()); }
  void OnSubscribeToEventsAsync(const char* sid, int timeout) override {
    heard.Add(std::string("subscription ") + sid + " " + std::to_string(timeout));
  }
  void OnCancelSubscriptionAsync() override { heard.Add("cancellation"); }
  void OnActionError(UpnpActionResponse& r, CRkException& e) override {
    // Joins code, device and service into one line; the exception's message is kept apart in
    // errorText.
    heard.Add("actionerror " + std::to_string(e.GetEResult()) + " " + r.GetDeviceUDN() + " " +
              r.GetServiceID());
    errorText = ZtOS::ZtGetMsg(e);
  }
  void OnSubscriptionError(CRkException& e) override {
    heard.Add("suberror " + std::to_string(e.GetEResult()));
  }
  void OnGetDeviceAgentAsync(const char* udn, DeviceAgent* agent) override {
    // A null agent is written as "null", so a look-up that found nothing can be told from one that
    // gave an agent.
    heard.Add(std::string("agent ") + udn + " " + (agent != nullptr ? agent->GetDeviceUDN() : "null"));
  }
  void OnGetDeviceAgentError(const char* udn, CRkException& e) override {
    heard.Add(std::string("lookuperror ") + udn + " " + std::to_string(e.GetEResult()));
  }
  void OnEventNotification(UpnpEventNotification& n) override { heard.Add("event " + n.GetSID()); }
  void OnRenewFailure(const char* sid) override { heard.Add(std::string("renewfailure ") + sid); }
  void OnSystemDeviceAlive(const char* type, const char* udn, const char* location) override {
    heard.Add(std::string("sysalive ") + type + " " + udn + " " + location);
  }
  void OnSystemDeviceByeBye(const char* type, const char* udn, const char* location) override {
    // Writes the type alone, where "sysalive" also has the id and the location.
    heard.Add(std::string("sysbyebye ") + type);
  }

  Heard heard;
  /// The words of the last action error's exception.
  std::string errorText;

 private:
  std::vector<int> m_ids;
};

/// Holds a counted object for a test's scope.
template <class T>
struct Held {
  // Takes over the reference the caller already has, such as that of a new object, and adds none.
  // The destructor gives it back, and a null pointer is allowed.
  explicit Held(T* p) : ptr(p) {}
  ~Held() {
    if (ptr != nullptr) ptr->Release(-1);
  }
  // A copy would release the same reference twice.
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  T* operator->() { return ptr; }
  // Public, so tests can pass the plain pointer on, as in cp.ptr; doing so hands over no
  // reference.
  T* ptr;
};

/// Sets (or with null unsets) an environment variable for a scope. Tests set
/// them before anything they start reads them.
// NOLINTBEGIN(concurrency-mt-unsafe)
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    const char* old = std::getenv(name);
    m_had = old != nullptr;
    // Copied at once, because the text getenv points to may change when the variable is set or
    // unset below.
    if (m_had) m_old = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    // Puts the old value back, or unsets the variable if there was none before, whatever the test
    // did to it meanwhile.
    if (m_had) {
      setenv(m_name.c_str(), m_old.c_str(), 1);
    } else {
      unsetenv(m_name.c_str());
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string m_name;
  std::string m_old;
  // Tells a variable that was unset from one that was set to an empty text; m_old is empty in both
  // cases.
  bool m_had;
};
// NOLINTEND(concurrency-mt-unsafe)

/// A control point whose outgoing requests are recorded instead of sent,
/// through the same virtual operations agents call; it also reaches the
/// class-wide state the tests arrange.
class RecordingPoint : public ZentorrControlPoint {
 public:
  /// The cookie of a request to `target` in flight, as the SDK hands it to the callback.
  void* InFlight(IZentorr* target) { return HoldRequestTarget(target); }
  using ZentorrControlPoint::ReleaseRequestTargets;
  void SendActionRequestSync(const char* url, const char* type, UpnpActionRequest& request,
                             int timeout) override {
    // Nothing is sent and no answer is made up, so a caller comes back at once. The timeout isn't
    // recorded.
    heard.Add(std::string("sync ") + url + " " + type + " " + Args(request));
  }
  void SendActionRequestAsync(const char* url, const char* type, UpnpActionRequest& request, IZentorr* target,
                              int timeout) override {
    // The target has to outlive the call, since a test may use it later through targets, so a
    // reference is taken here and given back by the destructor.
    target->AddRef(1);
    targets.push_back(target);
    heard.Add(std::string("async ") + url + " " + type + " " + Args(request));
  }
  void SendSystemActionRequest(const char* type, UpnpActionRequest& request, unsigned int count) override {
    heard.Add(std::string("system ") + type + " " + std::to_string(count) + " " + Args(request));
  }
  void SendSubscriptionSync(const char* url, const char* key, const char* type, unsigned int* timeout,
                            std::string& sid, IEvent* receiver, int a, int b) override {
    // The two numbers are written with nothing between them: 1 and 0 appear as "10".
    heard.Add(std::string("subscribe ") + url + " " + key + " " + std::to_string(a) + std::to_string(b));
    // A fixed answer in place of the SDK's, so the caller has a Sid to go on with. The timeout is
    // left as it came.
    sid = "uuid:sid-sync";
  }
  void SendSubscriptionAsync(const char* url, const char* type, unsigned int timeout, IZentorr* target, int a,
                             int b) override {
    // Unlike the asynchronous action above, this neither keeps the target nor takes a reference,
    // and no completion follows by itself.
    heard.Add(std::string("subscribeasync ") + url + " " + std::to_string(timeout));
  }
  void SendCancellationSync(const char* url, const char* key, const char* type, const char* sid) override {
    heard.Add(std::string("cancel ") + key + " " + sid);
  }
  void SendCancellationAsync(const char* url, const char* type, const char* sid, IZentorr* target) override {
    heard.Add(std::string("cancelasync ") + sid);
  }
  void AddNotificationAgent(const char* sid, IEvent* agent) override {
    heard.Add(std::string("register ") + sid);
    // Recorded and then really done, so events handed to the callback still find their receiver.
    ZentorrControlPoint::AddNotificationAgent(sid, agent);
  }
  void RemoveNotificationAgent(const char* sid) override {
    heard.Add(std::string("unregister ") + sid);
    ZentorrControlPoint::RemoveNotificationAgent(sid);
  }
  ~RecordingPoint() override {
    // Gives back the references taken for asynchronous actions, one for each entry, so a target
    // used twice is released twice.
    for (IZentorr* t : targets) t->Release(-1);
  }

  /// "name=value" of every argument of the request, in order.
  static std::string Args(UpnpActionRequest& request) {
    std::string text;
    XMLDocument doc;
    request.GetRequestDocument(doc);
    XMLElement root;
    // A request without a root element gives an empty text.
    if (doc.GetFirstElement(root) == 0) return text;
    XMLElement child;
    // GetNextElement reads child while it fills next, so the two are separate variables and child
    // moves on afterwards. Each pair ends in a semicolon, so arguments A = 1 and B = 2 give
    // "A=1;B=2;".
    for (int more = root.GetFirstElement(child); more != 0;) {
      text += child.GetElementName() + "=" + child.GetElementValue() + ";";
      XMLElement next;
      more = root.GetNextElement(child, next);
      child = next;
    }
    return text;
  }

  // One map for the whole class, not for each control point; hold its GetLock() while changing it,
  // and remove what a test puts in.
  static MutexMap<unsigned int, IZentorr*>& Searches() { return searchAgents; }

  Heard heard;
  std::vector<IZentorr*> targets;
};

/// A TCP socket listening on loopback with `backlog`, its port in `port`;
/// -1 when none could be made.
inline int ListenLoopback(int backlog, unsigned short& port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in at = {};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof at;
  // The port in the address is still 0, so the kernel picks a free one and getsockname reads it
  // back. The checks stop at the first failure, so a bad descriptor is never passed on.
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || listen(fd, backlog) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
    // The socket may exist although a later step failed; it is closed here, and port stays
    // untouched.
    if (fd >= 0) close(fd);
    return -1;
  }
  port = ntohs(at.sin_port);
  return fd;
}

/// Starts the SDK on loopback with the SDK tests' device `udn` registered
/// (its actions go to `callback`) and announced: its URL base in `base`, its
/// handle in `handle`. The device answers searches from then on.
inline void StartSdkWithTestDevice(const std::string& udn, Upnp_FunPtr callback, std::string& base,
                                   UpnpDevice_Handle& handle) {
  // Comes first, because the server's port is not known until the SDK runs and the device's URL is
  // built from it. A failed ASSERT returns from this helper alone, so callers need
  // ASSERT_NO_FATAL_FAILURE to stop as well.
  ASSERT_EQ(UpnpInit("127.0.0.1", 0), UPNP_E_SUCCESS);
  base = "http://127.0.0.1:" + std::to_string(UpnpGetServerPort());
  IXML_Document* description = nullptr;
  // The description takes a second id besides the device's own; a fresh one is made for each
  // start.
  ASSERT_EQ(ixmlParseBufferEx(sdktest::Description(udn, sdktest::NewUdn()).c_str(), &description),
            IXML_SUCCESS);
  // Registered under the URL base plus /desc.xml, the same address the look-up in the network
  // tests asks for.
  ASSERT_EQ(UpnpRegisterRootDeviceDoc(description, (base + "/desc.xml").c_str(), callback, nullptr, &handle),
            UPNP_E_SUCCESS);
  // Parsed by this helper and so freed by it once the device is registered.
  ixmlDocument_free(description);
  ASSERT_EQ(UpnpSendAdvertisement(handle, 100), UPNP_E_SUCCESS);
}

// The service type that a request element or a description has to name to mean the Test service in
// version 1.
constexpr const char* kTestType = "urn:schemas-varno-com:service:Test:1";

/// A description of a root device with three services and two embedded
/// devices: the Test service in version 3 and, with an id of its own, in
/// version 1; a service whose type can't name a library; an embedded camera
/// of the root's type and a display.
inline std::string RichDescription(const std::string& udn) {
  // The path goes in front of both URLs unchanged: "/t3" gives "/t3/control" and "/t3/event",
  // while "t1" gives "t1/control" with no leading slash. So a reader of the description has to
  // resolve both forms against URLBase.
  auto service = [](const std::string& type, const std::string& id, const std::string& path) {
    return "<service><serviceType>" + type + "</serviceType><serviceId>" + id + "</serviceId><controlURL>" +
           path + "/control</controlURL><eventSubURL>" + path + "/event</eventSubURL></service>";
  };
  // The embedded devices' ids are built from the root's, so they differ from it and from each
  // other: "uuid:a" gives "uuid:a-display" and "uuid:a-lens". The last device has neither a
  // friendly name nor a service list, which makes it the case for missing elements.
  return "<?xml version=\"1.0\"?><root "
         "xmlns=\"urn:schemas-upnp-org:device-1-0\"><URLBase>http://10.9.9.9/</URLBase>"
         "<device><deviceType>urn:schemas-varno-com:device:Camera:2</deviceType><friendlyName>Front door"
         "</friendlyName><serialNumber>SN-1</serialNumber><UDN>" +
         udn + "</UDN><serviceList>" +
         service("urn:schemas-varno-com:service:Test:3", "urn:varno-com:serviceId:Test3", "/t3") +
         service("urn:schemas-varno-com:service:Test:1", "urn:varno-com:serviceId:Test1", "t1") +
         service("urn:schemas-varno-com:service:Te.st:1", "urn:varno-com:serviceId:Dotted", "/d") +
         "</serviceList><deviceList><device><deviceType>urn:schemas-varno-com:device:Display:1</deviceType>"
         "<friendlyName>Wall</friendlyName><UDN>" +
         udn + "-display</UDN><serviceList>" +
         service("urn:schemas-varno-com:service:Test:1", "urn:varno-com:serviceId:Wall", "/w") +
         "</serviceList></device><device><deviceType>urn:schemas-varno-com:device:Camera:2</deviceType>"
         "<UDN>" +
         udn + "-lens</UDN></device></deviceList></device></root>";
}

}  // namespace cptest

#endif
