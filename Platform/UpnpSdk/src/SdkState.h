// SdkState.h: the running SDK's state: settings, handles, searches and subscriptions.
#ifndef ZT_PLATFORM_UPNPSDK_SDKSTATE_H
#define ZT_PLATFORM_UPNPSDK_SDKSTATE_H

#include "UpnpSdk.h"

#include "Deadline.h"
#include "Limits.h"
#include "WorkerPool.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace upnpsdk {

/// One event as queued for a subscriber: SEQ and the property set text,
/// shared by every subscription it goes to.
using QueuedEvent = std::pair<uint32_t, std::shared_ptr<const std::string>>;

/// A subscriber of a service of one of our devices.
struct DeviceSubscription {
  std::string sid;
  std::string udn;
  std::string serviceId;
  std::vector<std::string> callbacks;
  int timeoutSec = limits::kDefaultLeaseSeconds;
  Clock::time_point expiry;
  /// When the subscription came: an event the device raised before it is not for it.
  Clock::time_point registered;
  bool accepted = false;
  uint32_t nextSeq = 0;
  std::deque<QueuedEvent> queue;
  /// Events the device sent before it accepted the subscription: they go out after the initial
  /// event (filled before them) instead of being lost; the oldest goes first past the queue's bound.
  std::deque<std::shared_ptr<const std::string>> held;
  /// A delivery runs or waits for its turn; one at a time keeps SEQ order.
  bool sending = false;
  /// The event being delivered, the callback URL it is at and the attempts
  /// at it that reached no URL.
  QueuedEvent current;
  size_t callbackIndex = 0;
  int failedAttempts = 0;
  /// Out of the table (unsubscribed, expired or given up): nothing more is sent.
  bool ended = false;
};

/// One of our subscriptions to a remote service.
struct ClientSubscription {
  std::string sid;
  std::string eventUrl;
  int handle = -1;
  int timeoutSec = 0;
  uint64_t renewTimer = 0;
  // SEQ of the last event handed to the client's callback, -1 before the first.
  long long delivered = -1;
};

struct Handle {
  int id = 0;
  bool isDevice = false;
  Upnp_FunPtr callback = nullptr;
  void* cookie = nullptr;
  // Device side.
  IXML_Document* description = nullptr;
  std::string descPath;     // URL path the description is served at
  std::string advLocation;  // LOCATION of advertisements
  int maxAge = 1800;
  uint64_t advTimer = 0;
  int advInterval = 0;           // > 0 while re-advertising runs
  bool answersSearches = false;  // from the first advertisement on
  Upnp_FunPtr dhcpCallback = nullptr;
  uint64_t dhcpTimer = 0;
  bool dhcpFired = false;
  std::map<std::string, std::shared_ptr<DeviceSubscription>> subscriptions;
  // Guarded by Sdk::callbackLock: the callbacks of this handle under way,
  // and whether it was unregistered (no callback starts any more).
  int callbacksRunning = 0;
  bool ended = false;
};

/// The search a client started: answers go to it until it times out.
struct Search {
  uint64_t id = 0;
  int handle = -1;
  std::string target;
  void* cookie = nullptr;
};

/// A socket listening for SSDP on one port.
struct SsdpPort {
  uint16_t port = 1900;
  int flags = UPNP_SSDP_PORT_IN | UPNP_SSDP_PORT_OUT | UPNP_SSDP_PORT_SEARCH;
  int fd = -1;
};

struct Settings {
  int minThreads = 2, maxThreads = 60, jobsPerThread = 2, idleMs = 5000;
  int ssdpTtl = 1;
  int renewLatency = 60;
  // Read by the event loop without the state's lock.
  std::atomic<size_t> maxContentLength{limits::kDefaultMaxBody};
  std::vector<SsdpPort> extraPorts;
};

/// Everything one running SDK holds. Guarded by `lock` (recursive: the
/// framework holds it through UpnpHandleLockW while it calls back in).
struct Sdk {
  std::recursive_mutex lock;
  int initCount = 0;
  bool running = false;
  std::string ip;
  uint16_t port = 0;
  std::string webRoot;
  int listenFd = -1;
  int wakePipe[2] = {-1, -1};
  int ssdpSendFd = -1;
  std::vector<SsdpPort> ssdpPorts;
  std::thread listener;
  WorkerPool pool;
  /// Prepares event deliveries and reads their outcome, apart from the
  /// workers that serve requests.
  WorkerPool deliveryPool;
  int deliveriesInFlight = 0;
  int maxDeliveries = limits::kMaxDeliveriesInFlight;
  /// Subscriptions whose next delivery waits for a free place.
  std::deque<std::shared_ptr<DeviceSubscription>> deliveryWaiting;
  TimerQueue timers;
  std::map<int, std::shared_ptr<Handle>> handles;
  int nextHandle = 1;
  /// Guards what each handle counts of its callbacks under way. Taken after
  /// `lock` or alone, never before it; leaving a callback needs only this one.
  std::mutex callbackLock;
  std::condition_variable callbacksDone;
  std::map<uint64_t, Search> searches;
  uint64_t nextSearch = 1;
  std::map<std::string, ClientSubscription> clientSubs;
  int pendingSubscribes = 0;
  std::condition_variable_any subsChanged;
  uint64_t sweepTimer = 0;

  Upnp_FunPtr securityHook = nullptr;
  void* securityCookie = nullptr;
  Upnp_FunPtr externalSubCallback = nullptr;
  void* externalSubCookie = nullptr;
};

Sdk& State();
Settings& Config();

/// Reports an internal failure to every client as type 17.
void ReportError(int code, int line, const char* file);

/// The handle `id`, else null.
std::shared_ptr<Handle> FindHandle(int id);
/// The handle `id` when it is of the kind wanted, else null.
std::shared_ptr<Handle> FindHandle(int id, bool device);

/// A callback of one handle under way on this thread. Unregistering the handle
/// waits until none is under way, so the cookie the application gave outlives
/// every call that carries it. Enter just before the call, never when it is
/// queued: a call queued before the handle went is then dropped. Never hold
/// the SDK lock while calling through one.
class HandleCallback {
 public:
  /// Enters a callback of handle `id` when it is still registered.
  explicit HandleCallback(int id);
  /// Enters a callback of `h` when it is still registered.
  explicit HandleCallback(std::shared_ptr<Handle> h);
  ~HandleCallback();
  HandleCallback(const HandleCallback&) = delete;
  HandleCallback& operator=(const HandleCallback&) = delete;
  HandleCallback(HandleCallback&&) = delete;
  HandleCallback& operator=(HandleCallback&&) = delete;

  /// False when the handle was unregistered: then call nothing.
  explicit operator bool() const { return handle_ != nullptr; }
  Handle* operator->() const { return handle_.get(); }

 private:
  friend void EndCallbacks(Handle& h);
  std::shared_ptr<Handle> handle_;
  // The callback this thread was in when this one began: the thread's callbacks form a chain
  // through the stack, so that the thread keeps no storage of its own that outlives them.
  const HandleCallback* outer_ = nullptr;
};

/// Ends the callbacks of `h`, already out of the table: none starts from now
/// on, and this waits for those under way on other threads. From inside a
/// callback of `h` on this thread it waits for nothing, as that callback
/// cannot end before this returns.
void EndCallbacks(Handle& h);

/// Copies text into a fixed-size field of a callback record, cut to fit and
/// always terminated.
void CopyText(char* dst, size_t size, const std::string& text);

}  // namespace upnpsdk

#endif
