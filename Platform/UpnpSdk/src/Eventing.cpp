// Eventing.cpp: GENA: subscriptions of our devices' services and of our clients, and notifications.
#include "Eventing.h"

#include "Control.h"
#include "Deadline.h"
#include "HttpClient.h"
#include "HttpServer.h"
#include "IxmlHelpers.h"
#include "Limits.h"
#include "Net.h"
#include "PeerXml.h"
#include "SdkLog.h"
#include "SecurityHook.h"

#include <arpa/inet.h>
#include <strings.h>
#include <sys/socket.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace upnpsdk {

namespace {

// Gives "uuid:" plus the 36-character text of a fresh UUID, or an empty string when no UUID could
// be made. HandleSubscribe tests for the empty string and answers 503, so no subscription is filed
// under an empty key.
std::string NewSid() {
  uuid_upnp id;
  char text[40];
  if (!uuid_create(&id)) return std::string();
  uuid_unpack(&id, text);
  return std::string("uuid:") + text;
}

// GENA TIMEOUT as a publisher states it: "Second-N" or "Second-infinite";
// anything else takes the fallback.
int ParseTimeout(const std::string* text, int fallback) {
  // A missing header, another prefix and a malformed number lead to the same fallback. With
  // fallback 1800, "second-300" gives 300, while "300" and "Second-5m" give 1800.
  if (!text) return fallback;
  if (strncasecmp(text->c_str(), "Second-", 7) != 0) return fallback;
  std::string v = text->substr(7);
  if (strcasecmp(v.c_str(), "infinite") == 0) return UPNP_INFINITE;
  // Nine digits at most keep the value below 2^31, so the cast to int cannot overflow. The digit
  // test also refuses signs and blanks, which strtol would accept.
  if (v.empty() || v.size() > 9 || v.find_first_not_of("0123456789") != std::string::npos) {
    return fallback;
  }
  int n = static_cast<int>(std::strtol(v.c_str(), nullptr, 10));
  return n > 0 ? n : fallback;
}

// The lease we grant for a subscriber's TIMEOUT: the default for none, for
// "Second-0" and for anything unreadable, the maximum for "Second-infinite"
// and for anything longer.
int LeaseOf(const std::string* text) {
  int asked = ParseTimeout(text, limits::kDefaultLeaseSeconds);
  // Infinite is tested separately because it is a sentinel and not a large count: a plain
  // comparison with the maximum would let it through.
  if (asked == UPNP_INFINITE || asked > limits::kMaxLeaseSeconds) return limits::kMaxLeaseSeconds;
  return asked;
}

// Counterpart of ParseTimeout: a negative count is written as infinite, so a value read by one can
// be sent again by the other.
std::string TimeoutText(int seconds) {
  return seconds < 0 ? "Second-infinite" : "Second-" + std::to_string(seconds);
}

// An infinite lease becomes the largest time point, so the test "expiry < now" used throughout is
// false for it without a special case.
Clock::time_point ExpiryOf(int seconds) {
  return seconds < 0 ? Clock::time_point::max() : Clock::now() + std::chrono::seconds(seconds);
}

// The callback URLs of a CALLBACK header that we deliver to: http, and the
// host an IPv4 address, as subscribers on the LAN name themselves. A name
// would have to be looked up for each delivery, and a slow resolver would
// hold the delivery threads.
bool ParseCallbacks(const std::string& text, std::vector<std::string>& out) {
  // Walks the <...> pairs of the header. A URL that does not qualify is skipped, so one usable URL
  // is enough for success, but a "<" without its ">" refuses the whole header, even after good
  // URLs.
  size_t pos = 0;
  while ((pos = text.find('<', pos)) != std::string::npos) {
    size_t end = text.find('>', pos);
    if (end == std::string::npos) return false;
    std::string url = text.substr(pos + 1, end - pos - 1);
    Url u;
    in_addr numeric;
    // inet_pton serves purely as a test that the host is a dotted IPv4 address; the binary form is
    // dropped.
    if (url.size() < limits::kMaxCallbackUrl && ParseUrl(url.c_str(), u) && u.scheme == "http" &&
        inet_pton(AF_INET, u.host.c_str(), &numeric) == 1) {
      out.push_back(url);
    }
    pos = end + 1;
    // Bounds what one subscriber can make us store and try for an event. Skipped URLs do not count
    // towards the limit.
    if (out.size() >= limits::kMaxCallbacks) break;
  }
  return !out.empty();
}

// Prints the first element among the document's children and passes over other nodes, such as
// comments. A null document or one without an element gives an empty string, which the callers
// report as an invalid parameter.
std::string PropertySetText(IXML_Document* doc) {
  for (IXML_Node* c = doc ? ixmlNode_getFirstChild(reinterpret_cast<IXML_Node*>(doc)) : nullptr; c;
       c = ixmlNode_getNextSibling(c)) {
    if (ixmlNode_getNodeType(c) == eELEMENT_NODE) return PrintNode(c);
  }
  return std::string();
}

// Builds the NOTIFY headers without request line and HOST, which SendCurrent and UpnpNotifyURL put
// in front. The closing empty line is included, so the body can follow directly.
std::string GenaHeaders(const std::string& sid, uint32_t seq, size_t bodyLength) {
  std::ostringstream os;
  os << "CONTENT-TYPE: text/xml; charset=\"utf-8\"\r\n"
     << "CONTENT-LENGTH: " << bodyLength << "\r\n"
     << "NT: upnp:event\r\nNTS: upnp:propchange\r\n"
     << "SID: " << sid << "\r\nSEQ: " << seq << "\r\n\r\n";
  return os.str();
}

// Ends the subscriptions of a device whose lease ran out; the caller holds
// the lock.
void SweepExpired(Handle& h) {
  auto now = Clock::now();
  for (auto it = h.subscriptions.begin(); it != h.subscriptions.end();) {
    if (it->second->expiry < now) {
      // A delivery may still hold a reference to the subscription after it leaves the table. The
      // flag is what tells Continue and OnDelivered to stop.
      it->second->ended = true;
      it->second->queue.clear();
      // erase returns the following element, so the iterator advances in the other branch and not
      // here.
      it = h.subscriptions.erase(it);
    } else {
      ++it;
    }
  }
}

// Takes a subscription out of its device's table and stops its deliveries;
// the caller holds the lock.
void EndSubscription(const std::shared_ptr<DeviceSubscription>& sub) {
  // A subscription does not know its handle, so the tables of the registered handles are searched.
  // `current` is left in place because SendCurrent may be about to read it; Continue clears it
  // later.
  Sdk& s = State();
  for (auto& h : s.handles) {
    auto it = h.second->subscriptions.find(sub->sid);
    // Comparing the pointer as well as the SID keeps a different subscription stored under the
    // same key from being removed.
    if (it != h.second->subscriptions.end() && it->second == sub) h.second->subscriptions.erase(it);
  }
  sub->ended = true;
  sub->queue.clear();
}

// Deliveries run as a cycle: Enqueue starts it, Continue picks an event and a place, SendCurrent
// sends, and OnDelivered decides what follows and calls Continue again. `sending` is set while the
// cycle lives, so a subscription has one exchange under way at a time.
void SendCurrent(std::shared_ptr<DeviceSubscription> sub);

// The next step of a subscription's deliveries: the event under way (again)
// or the next queued one, when a place among the exchanges is free. The
// caller holds the lock and `sub->sending` is set.
void Continue(const std::shared_ptr<DeviceSubscription>& sub) {
  Sdk& s = State();
  // An ended or expired subscription leaves the cycle here: the event under way is released and
  // `sending` is cleared.
  if (sub->ended || sub->expiry < Clock::now()) {
    if (!sub->ended) EndSubscription(sub);
    sub->current = QueuedEvent();
    sub->sending = false;
    return;
  }
  // A null body means that no event is under way. When one is, this is a repeat: the event, its
  // SEQ and the callback index stay as they are.
  if (!sub->current.second) {
    if (sub->queue.empty()) {
      sub->sending = false;
      return;
    }
    sub->current = std::move(sub->queue.front());
    sub->queue.pop_front();
    // A new event starts again at the subscriber's first URL, even if the previous one got through
    // on a later URL.
    sub->callbackIndex = 0;
  }
  if (s.deliveriesInFlight >= s.maxDeliveries) {
    // `sending` stays set while the subscription waits for a place, so further events are just
    // queued. OnDelivered takes it from this list when an exchange ends.
    s.deliveryWaiting.push_back(sub);
    return;
  }
  // The place is counted before the job is handed over and given back if the pool refuses it. Each
  // accepted job is matched by the decrement in OnDelivered.
  ++s.deliveriesInFlight;
  // The security hook may sign the request: not under the lock, and not on
  // the event loop.
  if (!s.deliveryPool.Submit([sub] { SendCurrent(sub); }, true)) {
    --s.deliveriesInFlight;
    // The event stays in `current`, so the next Enqueue finds the cycle idle and resumes with this
    // event ahead of the queue.
    sub->sending = false;
  }
}

void OnDelivered(const std::shared_ptr<DeviceSubscription>& sub, int code, int status);

// Sends the event under way to the callback URL it is at; on a delivery thread.
void SendCurrent(std::shared_ptr<DeviceSubscription> sub) {
  Sdk& s = State();
  std::string callback, request;
  {
    // The request is put together under the lock and sent after its release, so a slow subscriber
    // does not block the rest of the layer.
    std::lock_guard<std::recursive_mutex> g(s.lock);
    callback = sub->callbacks[sub->callbackIndex];
    const std::string& body = *sub->current.second;
    Url url;
    // The result needs no test: ParseCallbacks stored this string after parsing it successfully.
    ParseUrl(callback.c_str(), url);
    request = "NOTIFY " + url.path + " HTTP/1.1\r\nHOST: " + url.hostPort + "\r\n" +
              GenaHeaders(sub->sid, sub->current.first, body.size()) + body;
  }
  Url url;
  ParseUrl(callback.c_str(), url);
  // The completion holds its own reference to the subscription, which keeps it alive even if it
  // leaves the table during the exchange.
  HttpTransactAsync(url, std::move(request), limits::kDeliverySeconds, s.deliveryPool,
                    [sub](int code, HttpMessage& reply) { OnDelivered(sub, code, reply.status); });
}

// The outcome of one NOTIFY; on a delivery thread. The event goes to the
// next callback URL when one failed; an attempt that reached none of them
// is repeated after a pause, and after the last one the subscriber is taken
// for gone and its subscription ended.
void OnDelivered(const std::shared_ptr<DeviceSubscription>& sub, int code, int status) {
  Sdk& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  // The place is given back first, whatever the outcome, because the paths below may need one
  // through Continue.
  --s.deliveriesInFlight;
  // Waiting subscriptions go before this one, which keeps a subscriber with a long queue from
  // holding its place. The loop tests again after each, since Continue takes no place for one that
  // has ended.
  while (s.deliveriesInFlight < s.maxDeliveries && !s.deliveryWaiting.empty()) {
    auto next = std::move(s.deliveryWaiting.front());
    s.deliveryWaiting.pop_front();
    Continue(next);
  }
  // Cancellation, shutdown and an ended subscription say nothing about the subscriber, so they
  // count as no failure and lead to no retry.
  if (code == UPNP_E_CANCELED || !s.running || sub->ended) {
    sub->current = QueuedEvent();
    sub->sending = false;
    return;
  }
  if (code == 0 && status == 200) {
    sub->failedAttempts = 0;
    // Clearing the event is what makes Continue take the next one from the queue; left in place,
    // the same event would be sent again.
    sub->current = QueuedEvent();
    Continue(sub);
    return;
  }
  if (code == 0 && status == 412) {
    // The subscriber no longer knows the subscription.
    EndSubscription(sub);
    // The subscription is now ended, so this call sends nothing: it releases the event and clears
    // `sending`.
    Continue(sub);
    return;
  }
  // With two URLs, a failure at index 0 moves to 1 and sends the same event there. A failure at 1
  // gives 2, which ends the pass: the index returns to 0 and one failed attempt is counted.
  if (++sub->callbackIndex < sub->callbacks.size()) {
    Continue(sub);
    return;
  }
  sub->callbackIndex = 0;
  // Counts passes over the whole URL list in a row, not single requests; a delivery answered with
  // 200 sets it back to zero.
  if (++sub->failedAttempts >= limits::kDeliveryAttempts) {
    Log(LOG_WARNING, "UPnP SDK: subscriber %s unreachable, subscription %s ended", sub->callbacks[0].c_str(),
        sub->sid.c_str());
    EndSubscription(sub);
    Continue(sub);
    return;
  }
  // `sending` stays set during the pause, so new events queue up behind this one. The timer's
  // function takes the lock itself, because Continue expects it held.
  uint64_t timer = s.timers.Schedule(limits::kDeliveryRetryMs, [sub] {
    Sdk& st = State();
    std::lock_guard<std::recursive_mutex> lk(st.lock);
    Continue(sub);
  });
  // Zero means that no timer was set. Clearing the flag lets the next Enqueue resume with the
  // event still in `current`.
  if (timer == 0) sub->sending = false;
}

// Queues one event; the caller holds the lock.
void Enqueue(const std::shared_ptr<DeviceSubscription>& sub, const std::shared_ptr<const std::string>& body,
             bool first) {
  // The SEQ is fixed on queueing, not on sending, so repeats and other callback URLs carry the
  // same number.
  uint32_t seq = sub->nextSeq;
  // SEQ wraps to 1, never to 0: 0 marks the initial event.
  sub->nextSeq = sub->nextSeq == UINT32_MAX ? 1 : sub->nextSeq + 1;
  if (first) {
    // The initial event goes to the front because the subscriber must receive it before changes.
    sub->queue.emplace_front(seq, body);
  } else {
    // A full queue loses its oldest event. That event's SEQ is already used up, so the subscriber
    // can see the gap. The event under way is in `current` and is not affected.
    if (sub->queue.size() >= limits::kMaxQueuedEvents) sub->queue.pop_front();
    sub->queue.emplace_back(seq, body);
  }
  // A running cycle picks up the new event by itself; starting a second one would put two
  // exchanges for the same subscriber side by side and could reverse their order.
  if (!sub->sending) {
    sub->sending = true;
    Continue(sub);
  }
}

}  // namespace

// ---------------------------------------------------------------- device side

void HandleSubscribe(const HttpMessage& req, std::string& response, std::function<void()>& after) {
  // Serves both forms of SUBSCRIBE: with a SID it renews a lease, without one it creates a
  // subscription. `after` is set for a new subscription alone and is meant to run once the
  // response is out.
  std::shared_ptr<Handle> handle;
  std::string udn, serviceId, serviceType;
  if (!FindService(UrlPath(req.uri), "eventSubURL", handle, udn, serviceId, serviceType)) {
    response = SimpleResponse(404);
    return;
  }
  const std::string* sidText = req.Header("SID");
  const std::string* nt = req.Header("NT");
  const std::string* callback = req.Header("CALLBACK");
  int timeout = LeaseOf(req.Header("TIMEOUT"));
  Sdk& s = State();
  if (sidText) {
    // A renewal names its subscription by SID alone; together with NT or CALLBACK the request is
    // ambiguous and gets 400.
    if (nt || callback) {
      response = SimpleResponse(400);
      return;
    }
    std::lock_guard<std::recursive_mutex> g(s.lock);
    auto it = handle->subscriptions.find(*sidText);
    // The table belongs to the handle, which may cover several devices and services, so the SID
    // must also fit the addressed service. A lease that ran out counts as unknown even before a
    // sweep removes it.
    if (it == handle->subscriptions.end() || it->second->serviceId != serviceId || it->second->udn != udn ||
        it->second->expiry < Clock::now()) {
      response = SimpleResponse(412);
      return;
    }
    it->second->timeoutSec = timeout;
    it->second->expiry = ExpiryOf(timeout);
    response = SimpleResponse(200, "SID: " + *sidText + "\r\nTIMEOUT: " + TimeoutText(timeout) + "\r\n");
    return;
  }
  std::vector<std::string> callbacks;
  // A new subscription needs the event type and at least one URL that ParseCallbacks accepts;
  // without them the answer is 412.
  if (!nt || *nt != "upnp:event" || !callback || !ParseCallbacks(*callback, callbacks)) {
    response = SimpleResponse(412);
    return;
  }
  auto sub = std::make_shared<DeviceSubscription>();
  sub->sid = NewSid();
  sub->udn = udn;
  sub->serviceId = serviceId;
  sub->callbacks = callbacks;
  sub->timeoutSec = timeout;
  sub->expiry = ExpiryOf(timeout);
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    // A full table first loses the subscriptions whose lease ran out.
    if (handle->subscriptions.size() >= limits::kMaxSubscriptionsPerDevice) SweepExpired(*handle);
    // FindService ran before the lock was taken, so the device may be unregistered by now. Our
    // reference keeps the handle alive, but a subscription added to it would no longer be found
    // through the handle table.
    if (sub->sid.empty() || handle->subscriptions.size() >= limits::kMaxSubscriptionsPerDevice ||
        !s.handles.count(handle->id)) {
      response = SimpleResponse(503);
      return;
    }
    // Taken under the same lock as the insertion. Notify compares it with the time of a change to
    // tell what the initial event already covers.
    sub->registered = Clock::now();
    handle->subscriptions[sub->sid] = sub;
  }
  response = SimpleResponse(200, "SID: " + sub->sid + "\r\nTIMEOUT: " + TimeoutText(timeout) + "\r\n");
  // The device hears of the subscription after the subscriber has its SID,
  // so the initial event cannot overtake the answer.
  after = [handle, udn, serviceId, sub] {
    // The record takes writable pointers, while the captured strings are const inside the lambda,
    // hence the local copies. They live until the callback returns.
    std::string u = udn;
    std::string id = serviceId;
    Upnp_Subscription_Request rec;
    std::memset(&rec, 0, sizeof rec);
    rec.ServiceId = &id[0];
    rec.UDN = &u[0];
    CopyText(rec.Sid, UPNP_SID_SIZE, sub->sid);
    // Converts to false when the device can no longer be called; the subscription request is then
    // dropped silently.
    HandleCallback in(handle);
    if (in) in->callback(UPNP_EVENT_SUBSCRIPTION_REQUEST, &rec, in->cookie);
  };
}

void HandleUnsubscribe(const HttpMessage& req, std::string& response) {
  const std::string* sidText = req.Header("SID");
  // This test comes before the service lookup, so contradictory headers give 400 even on an
  // unknown path.
  if (req.Header("NT") || req.Header("CALLBACK")) {
    response = SimpleResponse(400);
    return;
  }
  std::shared_ptr<Handle> handle;
  std::string udn, serviceId, serviceType;
  if (!FindService(UrlPath(req.uri), "eventSubURL", handle, udn, serviceId, serviceType)) {
    response = SimpleResponse(404);
    return;
  }
  Sdk& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  // A missing SID is treated like an unknown one, so both end in 412.
  auto it = sidText ? handle->subscriptions.find(*sidText) : handle->subscriptions.end();
  if (it == handle->subscriptions.end() || it->second->serviceId != serviceId) {
    response = SimpleResponse(412);
    return;
  }
  // An exchange already under way runs to its end; OnDelivered then sees the flag and stops.
  it->second->ended = true;
  it->second->queue.clear();
  handle->subscriptions.erase(it);
  response = SimpleResponse(200);
}

// Takes no lock itself, so the caller must hold it. Marking each entry before the table is cleared
// stops deliveries that still hold a reference.
void DropDeviceSubscriptions(Handle& h) {
  for (auto& sub : h.subscriptions) {
    sub.second->ended = true;
    sub.second->queue.clear();
  }
  h.subscriptions.clear();
}

// Goes over the registered handles, so leases also end on devices whose table never fills up
// enough for HandleSubscribe to sweep it.
void SweepSubscriptions() {
  Sdk& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  for (auto& h : s.handles) SweepExpired(*h.second);
}

// ---------------------------------------------------------------- client side

namespace {

// The publisher sends a subscription's next event once this one is answered, and the answer goes out
// before the client's callback runs: on another worker the next event could reach the client first,
// and a client would keep an older value as the current one. Each event waits, bounded, for the one
// before it (the initial event, SEQ 0, for none); a lost one holds the next back only that long.
bool IsTurnOf(const Sdk& s, const std::string& sid, unsigned long long seq) {
  const auto it = s.clientSubs.find(sid);
  if (it == s.clientSubs.end() || seq == 0) return true;
  // An event older than the last one is late (or the counter started again at 1): it goes too.
  return it->second.delivered + 1 >= static_cast<long long>(seq);
}

void AwaitTurn(const std::string& sid, unsigned long long seq) {
  Sdk& s = State();
  // The wait gives up one level of the recursive lock, so the caller must not hold it already:
  // TurnDone could then not get in to report the earlier event.
  std::unique_lock<std::recursive_mutex> g(s.lock);
  // The result is ignored on purpose: after the time limit the event is delivered even though its
  // predecessor did not come.
  s.subsChanged.wait_for(g, std::chrono::seconds(limits::kEventTurnWaitSeconds),
                         [&] { return IsTurnOf(s, sid, seq); });
}

void TurnDone(const std::string& sid, unsigned long long seq) {
  Sdk& s = State();
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    const auto it = s.clientSubs.find(sid);
    if (it == s.clientSubs.end()) return;
    const auto done = static_cast<long long>(seq);
    // A reference into the map entry, so the assignment below updates the subscription itself.
    long long& last = it->second.delivered;
    // After 2^32 - 1 the counter starts again at 1, which then follows on from there.
    if (done > last || last - done > (1LL << 31)) last = done;
  }
  // Notifies after the lock is released, so a woken thread does not run straight into it.
  s.subsChanged.notify_all();
}

}  // namespace

// Checks the event, finds its recipient and answers the publisher; the client's callback is left
// to `after`. Once set, `after` owns the parsed document and must run exactly once, because it
// frees it.
void HandleNotify(const HttpMessage& req, std::string& response, std::function<void()>& after) {
  const std::string* nt = req.Header("NT");
  const std::string* nts = req.Header("NTS");
  const std::string* sid = req.Header("SID");
  const std::string* seqText = req.Header("SEQ");
  if (!nt || !nts || *nt != "upnp:event" || *nts != "upnp:propchange") {
    response = SimpleResponse(400);
    return;
  }
  // The SID must leave room for its terminator in the fixed-size record. Ten digits at most keep
  // strtoull from overflowing, and the digit test refuses signs.
  if (!sid || sid->empty() || sid->size() >= UPNP_SID_SIZE || !seqText || seqText->empty() ||
      seqText->size() > 10 || seqText->find_first_not_of("0123456789") != std::string::npos) {
    response = SimpleResponse(412);
    return;
  }
  unsigned long long seq = std::strtoull(seqText->c_str(), nullptr, 10);
  if (seq > limits::kMaxSeq) {
    // Ten digits pass the length check; SEQ is a 32-bit counter.
    response = SimpleResponse(412);
    return;
  }
  IXML_Document* doc = nullptr;
  if (req.body.empty() || ParsePeerXml(req.body, &doc) != IXML_SUCCESS) {
    Log(LOG_WARNING, "UPnP SDK: event with a malformed property set dropped");
    response = SimpleResponse(400);
    return;
  }
  Sdk& s = State();
  int hnd = -1;  // the client the event goes to, or -1 for the external callback
  Upnp_FunPtr ext = nullptr;
  void* extCookie = nullptr;
  {
    std::unique_lock<std::recursive_mutex> g(s.lock);
    // The lookup is repeated through this lambda because the table can change while the wait below
    // releases the lock.
    auto find = [&] { return s.clientSubs.find(*sid); };
    // An event may overtake the answer to our SUBSCRIBE: wait for it briefly.
    if (find() == s.clientSubs.end() && s.pendingSubscribes > 0) {
      // Subscribe wakes this wait both when it adds the subscription and when it fails, so it ends
      // early in either case.
      s.subsChanged.wait_for(g, std::chrono::seconds(limits::kEarlyEventWaitSeconds),
                             [&] { return find() != s.clientSubs.end() || s.pendingSubscribes == 0; });
    }
    auto it = find();
    // A subscription whose client is no longer registered is treated as unknown.
    if (it != s.clientSubs.end() && s.handles.count(it->second.handle)) hnd = it->second.handle;
    if (hnd < 0 && s.externalSubCallback) {
      Upnp_Event probe;
      std::memset(&probe, 0, sizeof probe);
      CopyText(probe.Sid, UPNP_SID_SIZE, *sid);
      // Callback and cookie are copied as a pair under the lock, which is then released because
      // application code may take long or call back into this layer.
      Upnp_FunPtr check = s.externalSubCallback;
      void* checkCookie = s.externalSubCookie;
      g.unlock();
      // Zero means that the external owner recognises the SID; otherwise the event ends in 412
      // below.
      if (check(UPNP_EXTERNAL_SUBSCRIPTION_CHECK, &probe, checkCookie) == 0) {
        ext = check;
        extCookie = checkCookie;
      }
    }
  }
  if (hnd < 0 && !ext) {
    ixmlDocument_free(doc);
    response = SimpleResponse(412);
    return;
  }
  response = SimpleResponse(200);
  // `sid` points into the request, which may be gone when `after` runs, so the text is copied.
  std::string sidCopy = *sid;
  after = [hnd, ext, extCookie, doc, sidCopy, seq] {
    Upnp_Event ev;
    std::memset(&ev, 0, sizeof ev);
    CopyText(ev.Sid, UPNP_SID_SIZE, sidCopy);
    // EventKey is an int, so a SEQ above 2^31 - 1 appears as a negative number: 4294967295 becomes
    // -1.
    ev.EventKey = static_cast<int>(static_cast<uint32_t>(seq));
    ev.ChangedVariables = doc;
    if (ext) {
      ext(UPNP_EVENT_RECEIVED, &ev, extCookie);
    } else {
      // External subscriptions have no entry in clientSubs and therefore no turn to wait for; this
      // ordering is for our own clients.
      AwaitTurn(sidCopy, seq);
      {
        // The inner block ends the client's callback guard before TurnDone lets the next event in.
        HandleCallback in(hnd);
        if (in) in->callback(UPNP_EVENT_RECEIVED, &ev, in->cookie);
      }
      // Reached even when the client could not be called, so that later events do not sit out
      // their wait.
      TurnDone(sidCopy, seq);
    }
    ixmlDocument_free(doc);
  };
}

namespace {

// Address and port are read together under the lock, giving a consistent pair.
std::string CallbackUrl() {
  Sdk& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  return "http://" + s.ip + ":" + std::to_string(s.port) + "/_upnp/event";
}

// With a SID this is a renewal and leaves out CALLBACK and NT, as HandleSubscribe demands of
// others; without one it asks for a new subscription.
std::string SubscribeRequest(const Url& url, const std::string* sid, int timeout) {
  std::string r = "SUBSCRIBE " + url.path + " HTTP/1.1\r\nHOST: " + url.hostPort + "\r\n";
  if (sid) {
    r += "SID: " + *sid + "\r\n";
  } else {
    r += "CALLBACK: <" + CallbackUrl() + ">\r\nNT: upnp:event\r\n";
  }
  r += "TIMEOUT: " + TimeoutText(timeout) + "\r\nUSER-AGENT: " + ServerHeader() +
       "\r\nCONTENT-LENGTH: 0\r\n\r\n";
  return r;
}

void ScheduleRenewal(const std::string& sid);

// Runs from the renewal timer. The lock is released during the exchange, so the subscription is
// looked up again afterwards by its SID and no iterator is kept.
void Renew(const std::string& sid) {
  Sdk& s = State();
  std::string eventUrl;
  int timeout;
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    auto it = s.clientSubs.find(sid);
    if (it == s.clientSubs.end()) return;
    // This timer has fired, so its id is forgotten and a later cancellation does not name a used
    // timer.
    it->second.renewTimer = 0;
    eventUrl = it->second.eventUrl;
    timeout = it->second.timeoutSec;
  }
  Url url;
  ParseUrl(eventUrl.c_str(), url);
  HttpMessage reply;
  int r =
      HttpTransact(url, SubscribeRequest(url, &sid, timeout), DeadlineIn(limits::kSubscribeSeconds), reply);
  const std::string* replySid = reply.Header("SID");
  // A renewal must come back with the same SID: under a different one, events would not match our
  // entry.
  if (r == 0 && (reply.status != 200 || !replySid || *replySid != sid)) {
    r = UPNP_E_SUBSCRIBE_UNACCEPTED;
  }
  int hnd = -1;
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    auto it = s.clientSubs.find(sid);
    if (it == s.clientSubs.end()) return;  // cancelled meanwhile
    if (r == 0) {
      // The publisher may grant a different lease this time; without a readable TIMEOUT the
      // previous length stays.
      it->second.timeoutSec = ParseTimeout(reply.Header("TIMEOUT"), timeout);
      ScheduleRenewal(sid);
      return;
    }
    hnd = it->second.handle;
    // The entry is removed before the client is told, so the client can subscribe again from
    // within the callback. The callback itself runs without the lock.
    s.clientSubs.erase(it);
  }
  HandleCallback in(hnd);
  if (!in) return;
  Upnp_Event_Subscribe rec;
  std::memset(&rec, 0, sizeof rec);
  CopyText(rec.Sid, UPNP_SID_SIZE, sid);
  rec.ErrCode = r;
  CopyText(rec.PublisherUrl, NAME_SIZE, eventUrl);
  rec.TimeOut = timeout;
  in->callback(UPNP_EVENT_AUTORENEWAL_FAILED, &rec, in->cookie);
}

// Caller holds the lock.
void ScheduleRenewal(const std::string& sid) {
  Sdk& s = State();
  auto it = s.clientSubs.find(sid);
  // An infinite lease, held as a negative number, needs no renewal.
  if (it == s.clientSubs.end() || it->second.timeoutSec < 0) return;
  int timeout = it->second.timeoutSec;
  int latency = Config().renewLatency;
  // With a latency of 30, a lease of 1800 seconds is renewed after 1770. A lease of 20 is not
  // longer than the latency, so it is renewed at half time, after 10 seconds. The 64-bit product
  // keeps long leases from overflowing.
  int64_t delayMs = timeout > latency ? int64_t(timeout - latency) * 1000 : int64_t(timeout) * 500;
  // A lease of one second would give 500 ms; the floor keeps very short leases from causing a
  // stream of requests.
  if (delayMs < 1000) delayMs = 1000;
  it->second.renewTimer = s.timers.Schedule(delayMs, [sid] { Renew(sid); });
}

// Blocks for the exchange with the publisher. `timeout` and `sidOut` are written on success alone.
int Subscribe(int hnd, const char* publisherUrl, int* timeout, std::string& sidOut) {
  Url url;
  if (!ParseUrl(publisherUrl, url) || url.scheme != "http") return UPNP_E_INVALID_URL;
  if (std::strlen(publisherUrl) >= NAME_SIZE) return UPNP_E_URL_TOO_BIG;
  if (!FindHandle(hnd, false)) return UPNP_E_INVALID_HANDLE;
  Sdk& s = State();
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    // Raised before the request leaves, so that HandleNotify knows an event with an unknown SID
    // may belong to an answer still on its way.
    ++s.pendingSubscribes;
  }
  // Zero asks for the default of 1800 seconds; a negative value is sent as infinite.
  int wanted = *timeout == 0 ? 1800 : *timeout;
  HttpMessage reply;
  int r =
      HttpTransact(url, SubscribeRequest(url, nullptr, wanted), DeadlineIn(limits::kSubscribeSeconds), reply);
  const std::string* sid = reply.Header("SID");
  if (r == 0 && (reply.status != 200 || !sid || sid->empty() || sid->size() >= UPNP_SID_SIZE)) {
    r = UPNP_E_SUBSCRIBE_UNACCEPTED;
  }
  std::lock_guard<std::recursive_mutex> g(s.lock);
  // The count drops under the same lock that covers adding the entry, so a waiting HandleNotify
  // does not see a moment with neither.
  --s.pendingSubscribes;
  // A client unregistered meanwhile keeps no subscription (nor its renewals).
  if (r == 0 && !s.handles.count(hnd)) r = UPNP_E_INVALID_HANDLE;
  if (r == 0) {
    ClientSubscription sub;
    sub.sid = *sid;
    sub.eventUrl = publisherUrl;
    sub.handle = hnd;
    sub.timeoutSec = ParseTimeout(reply.Header("TIMEOUT"), wanted);
    s.clientSubs[sub.sid] = sub;
    ScheduleRenewal(sub.sid);
    *timeout = sub.timeoutSec;
    sidOut = sub.sid;
  }
  // Also needed on failure: a waiting HandleNotify can then stop when no request is pending.
  s.subsChanged.notify_all();
  return r;
}

// Removes the local entry first and then tells the publisher, so even after an error from the
// exchange the subscription is gone on our side. `eventUrl` is filled early so the caller can
// report it.
int Unsubscribe(int hnd, const std::string& sid, std::string& eventUrl) {
  Sdk& s = State();
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    auto it = s.clientSubs.find(sid);
    // A SID held by another client is reported as invalid, so one client cannot end another's
    // subscription.
    if (it == s.clientSubs.end() || it->second.handle != hnd) return UPNP_E_INVALID_SID;
    eventUrl = it->second.eventUrl;
    // A renewal that is already running is not stopped by this; it finds no entry after its
    // exchange and returns.
    s.timers.Cancel(it->second.renewTimer);
    s.clientSubs.erase(it);
  }
  Url url;
  if (!ParseUrl(eventUrl.c_str(), url)) return UPNP_E_INVALID_URL;
  std::string request = "UNSUBSCRIBE " + url.path + " HTTP/1.1\r\nHOST: " + url.hostPort + "\r\nSID: " + sid +
                        "\r\nUSER-AGENT: " + ServerHeader() + "\r\nCONTENT-LENGTH: 0\r\n\r\n";
  HttpMessage reply;
  int r = HttpTransact(url, request, DeadlineIn(limits::kUnsubscribeSeconds), reply);
  if (r == 0 && reply.status != 200) r = UPNP_E_UNSUBSCRIBE_UNACCEPTED;
  return r;
}

// Tells client `hnd` through `cb` how its asynchronous (un)subscription ended;
// nothing once the client is unregistered.
void CompleteSubscribe(int hnd, Upnp_FunPtr cb, void* cookie, Upnp_EventType type, int code,
                       const std::string& sid, const std::string& url, int timeout) {
  // The guard stays in scope until `cb` has returned, so the call is made while the client is
  // entered.
  HandleCallback in(hnd);
  if (!in) return;
  Upnp_Event_Subscribe rec;
  std::memset(&rec, 0, sizeof rec);
  CopyText(rec.Sid, UPNP_SID_SIZE, sid);
  rec.ErrCode = code;
  CopyText(rec.PublisherUrl, NAME_SIZE, url);
  rec.TimeOut = timeout;
  // Calls the function given with the request, which need not be the one the client registered
  // with.
  cb(type, &rec, cookie);
}

}  // namespace

void DropClientSubscriptions(int handle, bool sendUnsubscribe) {
  // The SIDs are collected first because Unsubscribe erases from the same map and must do its
  // network exchange without the lock.
  std::vector<std::string> sids;
  {
    Sdk& s = State();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    for (auto& sub : s.clientSubs) {
      if (sub.second.handle == handle) sids.push_back(sub.first);
    }
  }
  for (const auto& sid : sids) {
    std::string url;
    if (sendUnsubscribe) {
      // The result does not matter here: the local entry is gone even when the publisher cannot be
      // reached.
      Unsubscribe(handle, sid, url);
    } else {
      Sdk& s = State();
      std::lock_guard<std::recursive_mutex> g(s.lock);
      // The lock was released after collecting, so the entry may have disappeared meanwhile.
      auto it = s.clientSubs.find(sid);
      if (it != s.clientSubs.end()) {
        s.timers.Cancel(it->second.renewTimer);
        s.clientSubs.erase(it);
      }
    }
  }
}

}  // namespace upnpsdk

using namespace upnpsdk;

// Blocks until the publisher answers or the time limit is reached. SubsId must have room for
// UPNP_SID_SIZE characters and is left untouched on failure.
extern "C" int UpnpSubscribeEx(UpnpClient_Handle Hnd, const char* PublisherUrl, int* TimeOut, Upnp_SID SubsId,
                               int a, int b) {
  if (!PublisherUrl || !TimeOut || !SubsId) return UPNP_E_INVALID_PARAM;
  std::string sid;
  int r = Subscribe(Hnd, PublisherUrl, TimeOut, sid);
  if (r == 0) CopyText(SubsId, UPNP_SID_SIZE, sid);
  return r;
}

extern "C" int UpnpSubscribe(UpnpClient_Handle Hnd, const char* PublisherUrl, int* TimeOut, Upnp_SID SubsId) {
  return UpnpSubscribeEx(Hnd, PublisherUrl, TimeOut, SubsId, 0, 0);
}

extern "C" int UpnpSubscribeExAsync(UpnpClient_Handle Hnd, const char* PublisherUrl, int TimeOut,
                                    Upnp_FunPtr Callback, const void* Cookie, int a, int b) {
  if (!PublisherUrl || !Callback) return UPNP_E_INVALID_PARAM;
  Url url;
  // URL and handle are checked here although Subscribe does so again: the caller learns of these
  // errors from the return value instead of the callback.
  if (!ParseUrl(PublisherUrl, url) || url.scheme != "http") return UPNP_E_INVALID_URL;
  if (!FindHandle(Hnd, false)) return UPNP_E_INVALID_HANDLE;
  // The caller's string may be gone when the job runs, so the job captures a copy.
  std::string publisher = PublisherUrl;
  void* cookie = const_cast<void*>(Cookie);
  bool queued = State().pool.Submit(
      [=] {
        // Subscribe writes the granted time into this local, which the callback then receives; on
        // failure it still holds the requested one.
        int timeout = TimeOut;
        std::string sid;
        int r = Subscribe(Hnd, publisher.c_str(), &timeout, sid);
        CompleteSubscribe(Hnd, Callback, cookie, UPNP_EVENT_SUBSCRIBE_COMPLETE, r, sid, publisher, timeout);
      },
      true);
  // When the job is not queued, the callback is not called, so this return value is the caller's
  // sole notice.
  return queued ? UPNP_E_SUCCESS : UPNP_E_FINISH;
}

extern "C" int UpnpSubscribeAsync(UpnpClient_Handle Hnd, const char* PublisherUrl, int TimeOut,
                                  Upnp_FunPtr Callback, const void* Cookie) {
  return UpnpSubscribeExAsync(Hnd, PublisherUrl, TimeOut, Callback, Cookie, 0, 0);
}

extern "C" int UpnpUnSubscribe(UpnpClient_Handle Hnd, const Upnp_SID SubsId) {
  if (!SubsId) return UPNP_E_INVALID_PARAM;
  if (!FindHandle(Hnd, false)) return UPNP_E_INVALID_HANDLE;
  std::string url;
  // The SID sits in a fixed-size array; strnlen keeps the read inside it even without a
  // terminator.
  return Unsubscribe(Hnd, std::string(SubsId, strnlen(SubsId, UPNP_SID_SIZE)), url);
}

extern "C" int UpnpUnSubscribeAsync(UpnpClient_Handle Hnd, const Upnp_SID SubsId, Upnp_FunPtr Callback,
                                    const void* Cookie) {
  if (!SubsId || !Callback) return UPNP_E_INVALID_PARAM;
  if (!FindHandle(Hnd, false)) return UPNP_E_INVALID_HANDLE;
  // Copied for the same reason as in the subscribe call: the job outlives the caller's array.
  std::string sid(SubsId, strnlen(SubsId, UPNP_SID_SIZE));
  void* cookie = const_cast<void*>(Cookie);
  bool queued = State().pool.Submit(
      [=] {
        std::string url;
        int r = Unsubscribe(Hnd, sid, url);
        // The URL comes from Unsubscribe and is empty when the SID was not found.
        CompleteSubscribe(Hnd, Callback, cookie, UPNP_EVENT_UNSUBSCRIBE_COMPLETE, r, sid, url, 0);
      },
      true);
  return queued ? UPNP_E_SUCCESS : UPNP_E_FINISH;
}

extern "C" int UpnpAcceptSubscriptionExt(UpnpDevice_Handle Hnd, const char* DevID, const char* ServID,
                                         IXML_Document* PropSet, const Upnp_SID SubsId) {
  if (!DevID || !ServID || !PropSet || !SubsId) return UPNP_E_INVALID_PARAM;
  auto h = FindHandle(Hnd, true);
  if (!h) return UPNP_E_INVALID_HANDLE;
  // The text is made before the lock is taken, so printing a large document does not hold up
  // others.
  auto body = std::make_shared<const std::string>(PropertySetText(PropSet));
  if (body->empty()) return UPNP_E_INVALID_PARAM;
  Sdk& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  auto it = h->subscriptions.find(std::string(SubsId, strnlen(SubsId, UPNP_SID_SIZE)));
  if (it == h->subscriptions.end() || it->second->udn != DevID || it->second->serviceId != ServID) {
    return UPNP_E_INVALID_SID;
  }
  // Accepting twice is harmless: the second call succeeds without sending another initial event.
  if (it->second->accepted) return UPNP_E_SUCCESS;
  it->second->accepted = true;
  // Makes the initial event SEQ 0; two held changes then become 1 and 2, in the order they were
  // raised.
  it->second->nextSeq = 0;
  Enqueue(it->second, body, true);
  for (const auto& held : it->second->held) Enqueue(it->second, held, false);
  it->second->held.clear();
  return UPNP_E_SUCCESS;
}

// Drops the changes held back before acceptance, for a device whose initial event will already
// contain them. After acceptance there is nothing to drop and the call simply succeeds.
extern "C" int UpnpSupersedeHeldEvents(UpnpDevice_Handle Hnd, const Upnp_SID SubsId) {
  if (!SubsId) return UPNP_E_INVALID_PARAM;
  auto h = FindHandle(Hnd, true);
  if (!h) return UPNP_E_INVALID_HANDLE;
  Sdk& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  auto it = h->subscriptions.find(std::string(SubsId, strnlen(SubsId, UPNP_SID_SIZE)));
  if (it == h->subscriptions.end()) return UPNP_E_INVALID_SID;
  if (!it->second->accepted) it->second->held.clear();
  return UPNP_E_SUCCESS;
}

namespace {

// Sends one change to the matching subscriptions with a valid lease. `raised` is when the change
// happened. Having no subscriber is not an error.
int Notify(UpnpDevice_Handle Hnd, const char* DevID, const char* ServID, IXML_Document* PropSet,
           Clock::time_point raised) {
  if (!DevID || !ServID || !PropSet) return UPNP_E_INVALID_PARAM;
  auto h = FindHandle(Hnd, true);
  if (!h) return UPNP_E_INVALID_HANDLE;
  // One copy of the text for every subscriber.
  auto body = std::make_shared<const std::string>(PropertySetText(PropSet));
  if (body->empty()) return UPNP_E_INVALID_PARAM;
  Sdk& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  auto now = Clock::now();
  for (auto& entry : h->subscriptions) {
    auto& sub = entry.second;
    if (sub->udn != DevID || sub->serviceId != ServID || sub->expiry < now) continue;
    // Its initial event already holds what was raised before it came; sent after that event, the
    // older state would undo what the subscriber was just told.
    if (raised < sub->registered) continue;
    if (sub->accepted) {
      Enqueue(sub, body, false);
      continue;
    }
    // The device fills the initial event and accepts on its own threads: a change between the two
    // would reach nobody.
    if (sub->held.size() >= limits::kMaxQueuedEvents) sub->held.pop_front();
    sub->held.push_back(body);
  }
  return UPNP_E_SUCCESS;
}

}  // namespace

extern "C" int UpnpNotifyExt(UpnpDevice_Handle Hnd, const char* DevID, const char* ServID,
                             IXML_Document* PropSet) {
  // The largest time point is later than any registration, so no subscriber is passed over for the
  // age of the change.
  return Notify(Hnd, DevID, ServID, PropSet, Clock::time_point::max());
}

extern "C" long long UpnpEventClockNow(void) {
  // Counts nanoseconds on the steady clock, not calendar time. The number is meant to be handed
  // back through UpnpNotifyRaisedAt in the same run of the system.
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

extern "C" int UpnpNotifyRaisedAt(UpnpDevice_Handle Hnd, const char* DevID, const char* ServID,
                                  IXML_Document* PropSet, long long RaisedAt) {
  return Notify(Hnd, DevID, ServID, PropSet, Clock::time_point(std::chrono::nanoseconds(RaisedAt)));
}

extern "C" int UpnpFormGenaNotification(const char* sid, int eventKey, IXML_Document* changedVariables,
                                        char** headers, char** body) {
  // A line break in the SID would start a further header line in the message, so such a SID is
  // refused.
  if (!sid || !changedVariables || !headers || !body || std::strpbrk(sid, "\r\n")) {
    return UPNP_E_INVALID_PARAM;
  }
  std::string text = PropertySetText(changedVariables);
  if (text.empty()) return UPNP_E_INVALID_PARAM;
  std::string head = GenaHeaders(sid, static_cast<uint32_t>(eventKey), text.size());
  // Allocated with strdup, so the caller releases both texts with free. The outputs are set once
  // both copies exist; on failure they stay untouched.
  char* h = strdup(head.c_str());
  char* b = strdup(text.c_str());
  if (!h || !b) {
    std::free(h);
    std::free(b);
    return UPNP_E_OUTOF_MEMORY;
  }
  *headers = h;
  *body = b;
  return UPNP_E_SUCCESS;
}

// Sends a ready-made notification: `first` holds the headers, with or without the request line,
// and `second` the body. An http URL gets a request with a reply; other schemes get a single UDP
// datagram.
extern "C" int UpnpNotifyURL(const char* url, const char* first, const char* second) {
  if (!url || !first || !second) return UPNP_E_INVALID_PARAM;
  Url u;
  if (!ParseUrl(url, u)) return UPNP_E_INVALID_URL;
  std::string head = first;
  if (head.compare(0, 7, "NOTIFY ") != 0) {
    head = "NOTIFY " + u.path + " HTTP/1.1\r\nHOST: " + u.hostPort + "\r\n" + head;
  }
  // The header block must end in exactly one empty line and state the length.
  while (head.size() >= 2 && head.compare(head.size() - 2, 2, "\r\n") == 0) head.resize(head.size() - 2);
  // Header names ignore case, so the search runs on a lower-case copy. The leading line break
  // makes the name match at the start of a line and not inside some value.
  std::string lower;
  for (char c : head) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower.find("\r\ncontent-length:") == std::string::npos) {
    head += "\r\nCONTENT-LENGTH: " + std::to_string(std::strlen(second));
  }
  std::string message = head + "\r\n\r\n" + second;
  if (u.scheme == "http") {
    HttpMessage reply;
    int r = HttpTransact(u, message, DeadlineIn(limits::kNotifyUrlSeconds), reply);
    if (r != 0) return r;
    return reply.status == 200 ? UPNP_E_SUCCESS : UPNP_E_NOTIFY_UNACCEPTED;
  }
  // Stays below the 65507 bytes that one UDP datagram over IPv4 can carry.
  if (message.size() > 65000) return UPNP_E_OUTOF_BOUNDS;
  if (!RunSecurityHook(UPNP_SECURITY_OUTGOING_MESSAGE, message)) return UPNP_E_BAD_HTTPMSG;
  sockaddr_in to;
  if (!ResolveIpv4(u.host, u.port, to)) return UPNP_E_INVALID_URL;
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return UPNP_E_OUTOF_SOCKET;
  if (u.scheme == "httpmu") {
    Sdk& s = State();
    in_addr iface;
    // Without a known address of our own, the system picks the interface for the multicast.
    iface.s_addr = htonl(INADDR_ANY);
    {
      std::lock_guard<std::recursive_mutex> g(s.lock);
      if (!s.ip.empty()) inet_pton(AF_INET, s.ip.c_str(), &iface);
    }
    unsigned char ttl = static_cast<unsigned char>(Config().ssdpTtl);
    // Loopback is switched on so that listeners on this same host receive the multicast too.
    unsigned char loop = 1;
    setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &iface, sizeof iface);
    setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
    setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop);
  }
  ssize_t n = sendto(fd, message.data(), message.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  close(fd);
  // Success means that the whole datagram was handed to the network; UDP gives no sign of whether
  // it arrived.
  return n == static_cast<ssize_t>(message.size()) ? UPNP_E_SUCCESS : UPNP_E_SOCKET_WRITE;
}
