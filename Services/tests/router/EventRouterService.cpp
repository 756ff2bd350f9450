// EventRouterService.cpp: the tests' scriptable event router's EventLogging service.
#include "EventRouterService.h"

#include "System/EventsRequest.h"
#include "System/IEventLoggingAgent.h"
#include "System/LoggableEvent.h"
#include "System/ServiceFrame.h"
#include "System/UpnpActionRequest.h"
#include "System/UpnpEventNotification.h"
#include "System/UpnpSubscriptionRequest.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrDevice.h"

#include <chrono>
#include <cstdlib>
#include <sstream>

namespace {

// Two inputs drive the service: actions from devices enter through OnActionRequest and reach
// Register or LogEvents, while script lines enter through Command and reach Poll, either directly
// or on the autopoll thread. Register stores the control URL that Poll sends "Ready" to, and
// LogEvents stores the sequence from which the autopoll thread derives its next request. Those
// values, the failure count and the polling flag are shared between threads under m_lock, which is
// not held while a request or a download is running.
constexpr const char* kReportingType = "urn:schemas-varno-com:service:EventReporting:1";
constexpr const char* kSrc = "tests/EventRouterService";

/// The text of the first `<tag>` at or after `from` in `xml`; empty when
/// there is none.
std::string Element(const std::string& xml, const std::string& tag, std::string::size_type from = 0) {
  const std::string open = "<" + tag + ">";
  const std::string::size_type start = xml.find(open, from);
  if (start == std::string::npos) return std::string();
  const std::string::size_type end = xml.find("</" + tag + ">", start);
  if (end == std::string::npos) return std::string();
  // For "<a>x</a>" and tag "a", start is 0, the opening tag is 3 long and end is 4, so one
  // character, "x", is returned.
  return xml.substr(start + open.size(), end - start - open.size());
}

/// "http://host:port" of an absolute URL.
std::string Origin(const std::string& url) {
  const std::string::size_type scheme = url.find("://");
  if (scheme == std::string::npos) return std::string();
  const std::string::size_type path = url.find('/', scheme + 3);
  return path == std::string::npos ? url : url.substr(0, path);
}

/// The device's control point for one call, released at its end.
class ControlPoint {
 public:
  explicit ControlPoint(ZentorrService& service) {
    ZentorrDevice* device = service.GetOwner();
    // Without an owner m_cp stays null, so callers test Get() before using it.
    if (device == nullptr) return;
    m_cp = device->GetControlPoint();
    device->Release(-1);
  }
  ~ControlPoint() {
    if (m_cp != nullptr) m_cp->Release(-1);
  }
  // A copy would release the same control point a second time.
  ControlPoint(const ControlPoint&) = delete;
  ControlPoint& operator=(const ControlPoint&) = delete;
  ZentorrControlPoint* Get() const { return m_cp; }

 private:
  ZentorrControlPoint* m_cp = nullptr;
};

}  // namespace

CEventRouterService::CEventRouterService(ZentorrDevice* owner, const char* serviceNamespace,
                                         const char* version)
    : ZentorrService(owner, serviceNamespace, "EventLogging", version) {}

// Destroying a std::thread that is still joinable terminates the process, so the poller is joined
// before the members go.
CEventRouterService::~CEventRouterService() { StopPolling(); }

E_RESULT CEventRouterService::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out != nullptr && iid.IsEqual(IEventRouterScript::Guid()) != 0) {
    *out = static_cast<IEventRouterScript*>(this);
    return 1;
  }
  return ZentorrService::QueryInterface(iid, out);
}

int CEventRouterService::Stop() {
  // A poll in flight would reach a device through a stopped control point.
  StopPolling();
  return ZentorrService::Stop();
}

int CEventRouterService::OnActionRequest(UpnpActionRequest& request) {
  const std::string action = request.GetActionName();
  if (action == "RegisterDevice") {
    Register(request);
  } else if (action == "LogEvents") {
    LogEvents(request);
  } else {
    svcframe::RefuseAction(request, 401);
  }
  return 1;
}

int CEventRouterService::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  UpnpEventNotification initial;
  initial.Create();
  return AcceptSubscription(request.GetSID().c_str(), initial);
}

void CEventRouterService::Register(UpnpActionRequest& request) {
  const char* fn = "CEventRouterService::Register";
  const std::string udn = svcframe::RequiredText(request, "sourceUdn", fn, __LINE__, kSrc);
  const std::string location = svcframe::RequiredText(request, "sourceLoc", fn, __LINE__, kSrc);
  const std::string sequence = svcframe::RequiredText(request, "sequence", fn, __LINE__, kSrc);
  const std::string interval = svcframe::RequiredText(request, "pollInterval", fn, __LINE__, kSrc);
  // The device's EventReporting control URL, from the description it named.
  std::string control;
  {
    // This block ends before m_lock is taken, so neither the download nor the control point's
    // release happens under the lock.
    ControlPoint cp(*this);
    if (cp.Get() != nullptr) {
      const std::string description = cp.Get()->GetXMLDocument(location.c_str());
      // Matching the type between ">" and "<" finds it only as an element's whole text; the first
      // controlURL after that point is then taken as this service's.
      const std::string::size_type at = description.find(std::string(">") + kReportingType + "<");
      const std::string path =
          at == std::string::npos ? std::string() : Element(description, "controlURL", at);
      if (!path.empty()) control = path[0] == '/' ? Origin(location) + path : path;
    }
  }
  {
    std::lock_guard<std::mutex> held(m_lock);
    // A failed lookup stores an empty URL over any earlier one, and Poll then reports -1 without
    // sending.
    m_controlUrl = control;
    // A router keeps its place in the device's sequence across a second
    // registration: starting over would acknowledge a batch it never took.
    if (!m_anyLogged) m_logged = static_cast<unsigned>(std::strtoul(sequence.c_str(), nullptr, 10));
  }
  svcframe::Respond(request, *this);
  svcframe::Print("REGISTERED " + udn + " " + location + " " + sequence + " " + interval + "\n");
}

void CEventRouterService::LogEvents(UpnpActionRequest& request) {
  svcframe::ValueObject poll(EventsRequest::Guid());
  poll.Read(request, "eventsRequest", "CEventRouterService::LogEvents", __LINE__, kSrc);
  LoggableEventList events("loggableEvent");
  if (request.GetRequestArgument("eventsList", static_cast<IXMLSerializable*>(&events)) == 0) {
    // An empty batch (a poll with nothing queued) is an empty argument.
    std::string text;
    if (request.GetRequestArgument("eventsList", text) == 0 || !text.empty())
      svcframe::ThrowBadObject("eventsList", "CEventRouterService::LogEvents", __LINE__, kSrc);
  }
  const std::string remaining =
      svcframe::RequiredText(request, "eventsRemaining", "CEventRouterService::LogEvents", __LINE__, kSrc);
  const unsigned sequence = poll.As<EventsRequest>()->GetSequenceNumber();
  const std::string count = std::to_string(events.Size());
  {
    std::lock_guard<std::mutex> held(m_lock);
    // A refused batch leaves m_logged alone, so autopoll asks for the same sequence again. After
    // "fail 2", two batches are refused and the third is logged.
    if (m_failures > 0) {
      --m_failures;
      request.SetErrorCode(501);
      request.SetErrorString("Action Failed");
      svcframe::Print("REFUSED " + std::to_string(sequence) + " " + count + "\n");
      return;
    }
    m_logged = sequence;
    m_anyLogged = true;
  }
  std::string ids;
  for (unsigned i = 0; i < events.Size(); ++i) ids += (i == 0 ? "" : ",") + events[i]->GetLogId();
  svcframe::Respond(request, *this);
  svcframe::Print("LOGGED " + std::to_string(sequence) + " " + count + " " + remaining + " " + ids + "\n");
}

int CEventRouterService::Poll(unsigned sequence, int count) {
  std::string control;
  {
    std::lock_guard<std::mutex> held(m_lock);
    // Poll works on a copy, because holding m_lock through the synchronous call would block a
    // LogEvents arriving meanwhile.
    control = m_controlUrl;
  }
  int code = -1;
  if (!control.empty()) {
    ControlPoint cp(*this);
    try {
      // Lands in the catch-all below, which gives -1.
      if (cp.Get() == nullptr) throw 0;
      svcframe::ValueObject poll(EventsRequest::Guid());
      poll.As<EventsRequest>()->SetSequenceNumber(sequence);
      poll.As<EventsRequest>()->SetNumberOfEvents(count);
      UpnpActionRequest request;
      request.Create();
      request.CreateRequest(kReportingType, "Ready");
      request.AddRequestArgument("eventsRequest", poll.Xml());
      cp.Get()->SendActionRequestSync(control.c_str(), kReportingType, request, 15);
      code = request.GetErrorCode();
    } catch (CRkException& e) {
      // An exception carrying result 0 would otherwise read as a poll the device took.
      code = e.GetEResult() != 0 ? e.GetEResult() : -1;
    } catch (...) {
      code = -1;
    }
  }
  svcframe::Print("READY " + std::to_string(sequence) + " " + std::to_string(count) + " " +
                  std::to_string(code) + "\n");
  return code;
}

void CEventRouterService::StopPolling() {
  {
    // Changing the flag under the lock means the poller cannot miss the wake-up between testing it
    // and starting to wait.
    std::lock_guard<std::mutex> held(m_lock);
    m_polling = false;
  }
  m_wake.notify_all();
  // Waits out a poll in flight, with m_lock already free because the poller needs it to finish.
  // Must not run on the poller thread itself; a repeated call finds nothing to join.
  if (m_poller.joinable()) m_poller.join();
}

bool CEventRouterService::Command(const std::string& line) {
  std::istringstream words(line);
  std::string verb;
  words >> verb;
  if (verb == "poll") {
    unsigned sequence = 0;
    int count = 0;
    if (!(words >> sequence >> count)) return false;
    Poll(sequence, count);
    return true;
  }
  if (verb == "autopoll") {
    long ms = 0;
    int count = 0;
    // A zero interval would make the loop poll without pause.
    if (!(words >> ms >> count) || ms <= 0) return false;
    // The previous thread must be joined first, since assigning over a joinable std::thread
    // terminates the process.
    StopPolling();
    {
      std::lock_guard<std::mutex> held(m_lock);
      // Set before the thread starts, or its loop could end at once.
      m_polling = true;
    }
    m_poller = std::thread([this, ms, count] {
      std::unique_lock<std::mutex> held(m_lock);
      while (m_polling) {
        // Read afresh each round: after batch 7 is logged it asks for 8, and keeps asking for 8
        // until that is logged.
        const unsigned next = m_logged + 1;
        // Poll locks m_lock itself, and std::mutex is not recursive.
        held.unlock();
        Poll(next, count);
        held.lock();
        // The interval runs from the end of one poll to the start of the next; a stop cuts it
        // short.
        m_wake.wait_for(held, std::chrono::milliseconds(ms), [this] { return !m_polling; });
      }
    });
    return true;
  }
  if (verb == "stop") {
    StopPolling();
    return true;
  }
  if (verb == "fail") {
    int n = 0;
    if (!(words >> n)) return false;
    std::lock_guard<std::mutex> held(m_lock);
    // Replaces the remaining count rather than adding to it; zero or less ends the refusals.
    m_failures = n;
    return true;
  }
  return false;
}
