// Api.cpp: the C interface: start and stop of the SDK layer, settings, and the handles of clients and
// devices.
#include "UpnpSdk.h"

#include "Eventing.h"
#include "HttpServer.h"
#include "IxmlHelpers.h"
#include "Limits.h"
#include "Net.h"
#include "SdkState.h"
#include "SecurityHook.h"
#include "Ssdp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace upnpsdk {

namespace {

// Starts and stops the SDK layer, stores its settings and keeps the table of client and device
// handles, all in one shared state behind a recursive lock. UpnpInit opens the sockets, then
// starts the pools, the timers and the listener; the last matching UpnpFinish takes them down
// through Shutdown. Registering a client or device puts a counted Handle in the table under a new
// id, and unregistering removes it and then ends its callbacks. The subscription sweep is a timer
// that arms itself again after each run for as long as the layer is running.
void ScheduleSweep() {
  Sdk& s = State();
  s.sweepTimer = s.timers.Schedule(limits::kSweepMs, [] {
    SweepSubscriptions();
    Sdk& st = State();
    std::lock_guard<std::recursive_mutex> g(st.lock);
    if (st.running) ScheduleSweep();
  });
}

void Shutdown() {
  Sdk& s = State();
  std::vector<std::shared_ptr<Handle>> handles;
  {
    // The handles are copied out first because the unregister calls below erase entries from this
    // same map, which would break a loop over it.
    std::lock_guard<std::recursive_mutex> g(s.lock);
    for (auto& h : s.handles) handles.push_back(h.second);
  }
  for (auto& h : handles) {
    if (h->isDevice) {
      UpnpUnRegisterRootDevice(h->id);
    } else {
      UpnpUnRegisterClient(h->id);
    }
  }
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    // Cleared under the lock so that a sweep running now does not arm another timer. The lock is
    // then released, because the sweep takes it too and the steps below wait for other threads.
    s.running = false;
  }
  WakeListener();
  // The loop ends the exchanges it runs; their outcome goes to the delivery
  // threads, which the timers may still feed until they stop.
  if (s.listener.joinable()) s.listener.join();
  // The timers go first, since they were started on top of the pool that stops last.
  s.timers.Stop();
  s.deliveryPool.Stop();
  s.pool.Stop();
  // The listener thread has been joined by now, so its descriptors can be closed and the shared
  // tables emptied.
  std::lock_guard<std::recursive_mutex> g(s.lock);
  SsdpClose();
  CloseFd(s.listenFd);
  s.listenFd = -1;
  CloseFd(s.wakePipe[0]);
  CloseFd(s.wakePipe[1]);
  s.wakePipe[0] = s.wakePipe[1] = -1;
  s.handles.clear();
  s.searches.clear();
  s.clientSubs.clear();
  s.deliveryWaiting.clear();
  s.deliveriesInFlight = 0;
  s.ip.clear();
  SetSourceAddress(s.ip);
  s.port = 0;
  s.webRoot.clear();
}

}  // namespace

}  // namespace upnpsdk

using namespace upnpsdk;

// --------------------------------------------------------------- C interface

extern "C" int UpnpInit(const char* HostIP, unsigned short DestPort) {
  // Calls are counted: one made while the layer is up returns UPNP_E_INIT, yet still adds to the
  // count and needs its own UpnpFinish. A failed first call leaves the count at zero, so it can be
  // tried again.
  Sdk& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  if (s.initCount > 0) {
    ++s.initCount;
    return UPNP_E_INIT;
  }
  std::string ip;
  if (HostIP && *HostIP) {
    in_addr probe;
    // Only a numeric IPv4 address is accepted; a host name fails here.
    if (inet_pton(AF_INET, HostIP, &probe) != 1) return UPNP_E_INVALID_PARAM;
    ip = HostIP;
  } else {
    char text[INET_ADDRSTRLEN + 1] = {0};
    if (getlocalhostname(nullptr, text, sizeof text) != 0) return UPNP_E_INIT_FAILED;
    ip = text;
    // The configured address may carry a port after a colon.
    size_t colon = ip.find(':');
    if (colon != std::string::npos) ip.resize(colon);
  }
  if (pipe2(s.wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return UPNP_E_INIT_FAILED;
  uint16_t port = 0;
  int fd = OpenListener(ip, DestPort, port);
  // A negative value is itself the error code and goes straight back to the caller, after the pipe
  // is closed.
  if (fd < 0) {
    CloseFd(s.wakePipe[0]);
    CloseFd(s.wakePipe[1]);
    s.wakePipe[0] = s.wakePipe[1] = -1;
    return fd;
  }
  s.listenFd = fd;
  s.ip = ip;
  s.port = port;
  SetSourceAddress(ip);
  int r = SsdpOpen();
  if (r == 0) r = PrepareListener();
  // Undoes the steps above. No pool or thread has been started yet, so closing descriptors is
  // enough.
  if (r != 0) {
    SsdpClose();
    CloseFd(s.listenFd);
    s.listenFd = -1;
    CloseFd(s.wakePipe[0]);
    CloseFd(s.wakePipe[1]);
    s.wakePipe[0] = s.wakePipe[1] = -1;
    return r;
  }
  Settings& c = Config();
  s.pool.Start(c.minThreads, c.maxThreads, c.jobsPerThread, c.idleMs);
  s.deliveryPool.Start(1, limits::kDeliveryThreads, 2, c.idleMs);
  // Exchanges of deliveries stay below the file limit, whatever the bound says.
  s.maxDeliveries = limits::kMaxDeliveriesInFlight;
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
    // A quarter of the descriptor limit, but at least 4, and not above the fixed bound. With a
    // limit of 1024 the cap is 256 or the fixed bound if that is smaller; with a limit of 8 the
    // quarter is 2, which is raised to 4.
    s.maxDeliveries =
        static_cast<int>(std::min<rlim_t>(s.maxDeliveries, std::max<rlim_t>(4, files.rlim_cur / 4)));
  }
  s.timers.Start(&s.pool);
  // Set before the listener and the sweep start, as the sweep stops renewing itself once it finds
  // this false.
  s.running = true;
  s.initCount = 1;
  StartListener();
  ScheduleSweep();
  return UPNP_E_SUCCESS;
}

extern "C" int UpnpFinish(void) {
  Sdk& s = State();
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    if (s.initCount == 0) return UPNP_E_FINISH;
    // Earlier calls only lower the count; the one that brings it to zero does the shutdown. The
    // lock is dropped before that, because Shutdown joins threads.
    if (--s.initCount > 0) return UPNP_E_SUCCESS;
  }
  Shutdown();
  return UPNP_E_SUCCESS;
}

extern "C" unsigned short UpnpGetServerPort(void) {
  Sdk& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  return s.running ? s.port : 0;
}

extern "C" char* UpnpGetServerIpAddress(void) {
  Sdk& s = State();
  // One static buffer serves every caller: the pointer stays valid, but a later call writes over
  // the text.
  static char text[INET_ADDRSTRLEN + 1];
  std::lock_guard<std::recursive_mutex> g(s.lock);
  if (!s.running) return nullptr;
  CopyText(text, sizeof text, s.ip);
  return text;
}

// A zero leaves that setting as it is. UpnpInit reads these values when it starts the pools.
extern "C" int UpnpSetThreadPoolParams(int minThreads, int maxThreads, int jobsPerThread, int idleTimeMs) {
  if (minThreads < 0 || maxThreads < 0 || jobsPerThread < 0 || idleTimeMs < 0) {
    return UPNP_E_INVALID_PARAM;
  }
  std::lock_guard<std::recursive_mutex> g(State().lock);
  Settings& c = Config();
  if (minThreads) c.minThreads = minThreads;
  if (maxThreads) c.maxThreads = maxThreads;
  if (jobsPerThread) c.jobsPerThread = jobsPerThread;
  if (idleTimeMs) c.idleMs = idleTimeMs;
  // The maximum follows the minimum upwards: with 2 and 10 stored, a call giving only a minimum of
  // 12 ends with 12 and 12.
  if (c.maxThreads < c.minThreads) c.maxThreads = c.minThreads;
  return UPNP_E_SUCCESS;
}

extern "C" int UpnpSetSsdpTTL(int ttl) {
  if (ttl < 1 || ttl > 255) return UPNP_E_INVALID_PARAM;
  std::lock_guard<std::recursive_mutex> g(State().lock);
  Config().ssdpTtl = ttl;
  return UPNP_E_SUCCESS;
}

extern "C" int UpnpSetRenewLatency(int seconds) {
  if (seconds < 0) return UPNP_E_INVALID_PARAM;
  std::lock_guard<std::recursive_mutex> g(State().lock);
  Config().renewLatency = seconds;
  return UPNP_E_SUCCESS;
}

extern "C" int UpnpSetMaxContentLength(size_t contentLength) {
  if (contentLength == 0) return UPNP_E_INVALID_PARAM;
  std::lock_guard<std::recursive_mutex> g(State().lock);
  Config().maxContentLength = contentLength;
  return UPNP_E_SUCCESS;
}

extern "C" int UpnpAddSsdpPort(unsigned short port, int flags) {
  if (port == 0) return UPNP_E_INVALID_PARAM;
  Sdk& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  // Extra ports can only be changed while the layer is down.
  if (s.running) return UPNP_E_INIT;
  if (flags == 0) flags = UPNP_SSDP_PORT_IN | UPNP_SSDP_PORT_OUT | UPNP_SSDP_PORT_SEARCH;
  for (auto& p : Config().extraPorts) {
    // A port given twice keeps one entry, and the new flags replace the old ones instead of being
    // merged with them.
    if (p.port == port) {
      p.flags = flags;
      return UPNP_E_SUCCESS;
    }
  }
  SsdpPort p;
  p.port = port;
  p.flags = flags;
  Config().extraPorts.push_back(p);
  return UPNP_E_SUCCESS;
}

extern "C" int RestartSsdpSockets(void) {
  Sdk& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  if (!s.running) return UPNP_E_FINISH;
  SsdpClose();
  int r = SsdpOpen();
  // Done even when opening failed, because the old sockets are already closed at this point.
  WakeListener();
  if (r == 0) {
    // Peers on a new address or route have not heard of our devices yet.
    for (auto& h : s.handles) {
      if (h.second->isDevice && h.second->answersSearches) SsdpAdvertise(*h.second, true);
    }
  }
  return r;
}

extern "C" int UpnpSetWebServerRootDir(const char* rootDir) {
  if (!rootDir || !*rootDir) return UPNP_E_INVALID_PARAM;
  Sdk& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  if (!s.running) return UPNP_E_FINISH;
  // Trailing slashes are cut, so "/srv/www//" becomes "/srv/www", while a lone "/" stays. Shutdown
  // clears the directory, so it must be set again after each new start.
  std::string dir = rootDir;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  s.webRoot = dir;
  return UPNP_E_SUCCESS;
}

extern "C" int UpnpSetSecurityCallback(Upnp_FunPtr callback, const void* cookie) {
  // The hook has a lock of its own instead of the state lock. It can be set before UpnpInit, and
  // Shutdown leaves it in place.
  std::lock_guard<std::mutex> g(HookLock());
  State().securityHook = callback;
  State().securityCookie = const_cast<void*>(cookie);
  return UPNP_E_SUCCESS;
}

extern "C" int UpnpSetExternalSubscriptionCallback(Upnp_FunPtr callback, const void* cookie) {
  Sdk& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  s.externalSubCallback = callback;
  s.externalSubCookie = const_cast<void*>(cookie);
  return UPNP_E_SUCCESS;
}

extern "C" int UpnpRegisterClient(Upnp_FunPtr Callback, const void* Cookie, UpnpClient_Handle* Hnd) {
  if (!Callback || !Hnd) return UPNP_E_INVALID_PARAM;
  Sdk& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  if (!s.running) return UPNP_E_FINISH;
  auto h = std::make_shared<Handle>();
  // Shutdown does not reset this counter, so ids go on rising over a restart.
  h->id = s.nextHandle++;
  h->callback = Callback;
  h->cookie = const_cast<void*>(Cookie);
  s.handles[h->id] = h;
  *Hnd = h->id;
  return UPNP_E_SUCCESS;
}

extern "C" int UpnpUnRegisterClient(UpnpClient_Handle Hnd) {
  auto h = FindHandle(Hnd, false);
  if (!h) return UPNP_E_INVALID_HANDLE;
  DropClientSubscriptions(Hnd, true);
  Sdk& s = State();
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    for (auto it = s.searches.begin(); it != s.searches.end();) {
      // Erasing from a map invalidates only the erased iterator, so the loop goes on from the one
      // erase returns.
      it = it->second.handle == Hnd ? s.searches.erase(it) : std::next(it);
    }
    s.handles.erase(Hnd);
  }
  // The caller may free the cookie once this returns.
  EndCallbacks(*h);
  return UPNP_E_SUCCESS;
}

namespace {

// Takes over doc: each failure path frees it, and on success the handle keeps it until the device
// is unregistered. Callers must not touch it after the call.
int RegisterDevice(IXML_Document* doc, const char* Location, const char* advLocation, Upnp_FunPtr Callback,
                   const void* Cookie, UpnpDevice_Handle* Hnd) {
  Url url;
  if (!ParseUrl(Location, url) || url.scheme != "http") {
    ixmlDocument_free(doc);
    return UPNP_E_INVALID_URL;
  }
  IXML_NodeList* devices = ixmlDocument_getElementsByTagName(doc, "device");
  bool hasDevice = devices && ixmlNodeList_length(devices) > 0;
  // The list is in document order, so item 0 is the outermost device. Its UDN is copied into a
  // string before the list is freed.
  std::string udn = hasDevice ? ChildText(ixmlNodeList_item(devices, 0), "UDN") : std::string();
  if (devices) ixmlNodeList_free(devices);
  if (udn.empty()) {
    ixmlDocument_free(doc);
    return UPNP_E_INVALID_DESC;
  }
  Sdk& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  // Checked again under the lock, since the layer may have stopped while the caller was loading
  // the description.
  if (!s.running) {
    ixmlDocument_free(doc);
    return UPNP_E_FINISH;
  }
  auto h = std::make_shared<Handle>();
  h->id = s.nextHandle++;
  h->isDevice = true;
  h->callback = Callback;
  h->cookie = const_cast<void*>(Cookie);
  h->description = doc;
  h->descPath = url.path;
  // The advertised address is the separate one if given, else Location. The path used to match
  // requests comes from Location in both cases.
  h->advLocation = advLocation && *advLocation ? advLocation : Location;
  s.handles[h->id] = h;
  *Hnd = h->id;
  return UPNP_E_SUCCESS;
}

}  // namespace

extern "C" int UpnpRegisterRootDevice(const char* DescPath, const char* Location, const char* RuntimeLocation,
                                      Upnp_FunPtr Callback, const void* Cookie, UpnpDevice_Handle* Hnd) {
  if (!DescPath || !Location || !Callback || !Hnd) return UPNP_E_INVALID_PARAM;
  {
    // An early check only. The lock is released before the load, which may wait on the network.
    std::lock_guard<std::recursive_mutex> g(State().lock);
    if (!State().running) return UPNP_E_FINISH;
  }
  IXML_Document* doc = nullptr;
  if (strncasecmp(DescPath, "http://", 7) == 0) {
    int r = UpnpDownloadXmlDoc(DescPath, &doc);
    if (r != UPNP_E_SUCCESS) return r;
    return RegisterDevice(doc, Location, RuntimeLocation, Callback, Cookie, Hnd);
  }
  int r = ixmlLoadDocumentEx(DescPath, &doc);
  if (r != IXML_SUCCESS || !doc) {
    struct stat st;
    // Tells a path that does not exist from a file that is there but did not load as XML.
    return stat(DescPath, &st) != 0 ? UPNP_E_FILE_NOT_FOUND : UPNP_E_INVALID_DESC;
  }
  return RegisterDevice(doc, Location, RuntimeLocation, Callback, Cookie, Hnd);
}

extern "C" int UpnpRegisterRootDeviceDoc(IXML_Document* Description, const char* Location,
                                         Upnp_FunPtr Callback, const void* Cookie, UpnpDevice_Handle* Hnd) {
  if (!Description || !Location || !Callback || !Hnd) return UPNP_E_INVALID_PARAM;
  // The clone becomes the handle's property, so the caller keeps and frees its own document.
  IXML_Node* copy = ixmlNode_cloneNode(reinterpret_cast<IXML_Node*>(Description), 1);
  if (!copy) return UPNP_E_OUTOF_MEMORY;
  return RegisterDevice(reinterpret_cast<IXML_Document*>(copy), Location, nullptr, Callback, Cookie, Hnd);
}

extern "C" int UpnpUnRegisterRootDevice(UpnpDevice_Handle Hnd) {
  auto h = FindHandle(Hnd, true);
  if (!h) return UPNP_E_INVALID_HANDLE;
  Sdk& s = State();
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    s.timers.Cancel(h->advTimer);
    s.timers.Cancel(h->dhcpTimer);
    h->advTimer = h->dhcpTimer = 0;
    h->advInterval = 0;
    // From here RestartSsdpSockets skips this device. The advertisement below is sent while the
    // description still exists.
    h->answersSearches = false;
    SsdpAdvertise(*h, false);
    DropDeviceSubscriptions(*h);
    ixmlDocument_free(h->description);
    // FindService passes over a device without a description, and this happens under the lock it
    // searches with.
    h->description = nullptr;
    s.handles.erase(Hnd);
  }
  // Runs with the state lock released, because a user callback may itself call functions here that
  // take it.
  EndCallbacks(*h);
  return UPNP_E_SUCCESS;
}

extern "C" IXML_Document* UpnpGetDescriptionDocument(UpnpDevice_Handle Hnd) {
  auto h = FindHandle(Hnd, true);
  // This is the handle's own document, not a copy: the caller must not free it, and it ends with
  // the registration.
  return h ? h->description : nullptr;
}

extern "C" int UpnpHandleLockW(void) {
  // This is the state lock itself. It is recursive, so the holding thread can still call the
  // functions here, while other threads wait. Each lock needs one unlock from the same thread.
  State().lock.lock();
  return UPNP_E_SUCCESS;
}

extern "C" int UpnpHandleUnlockW(void) {
  State().lock.unlock();
  return UPNP_E_SUCCESS;
}

namespace {

// Timer step of UpnpCheckDhcpLease. It carries the id instead of a pointer, so a device
// unregistered in the meantime is just not found and the checks end.
void CheckLease(int hnd) {
  Sdk& s = State();
  Upnp_FunPtr cb = nullptr;
  std::shared_ptr<Handle> handle;
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    auto it = s.handles.find(hnd);
    if (!s.running || it == s.handles.end() || !it->second->dhcpCallback) return;
    Handle& h = *it->second;
    handle = it->second;
    char name[64];
    bool present = getinterfacename(s.ip.c_str(), name, sizeof name) == 0;
    if (present || h.dhcpFired) {
      h.dhcpTimer = s.timers.Schedule(10000, [hnd] { CheckLease(hnd); });
      return;
    }
    // Reporting the lost address arms no further timer; another UpnpCheckDhcpLease call clears
    // this flag and starts the checks again.
    h.dhcpFired = true;
    cb = h.dhcpCallback;
  }
  HandleCallback in(std::move(handle));
  // Called without the state lock, with a null event, and only if the device is still registered.
  if (in) cb(UPNP_CONTROL_ACTION_REQUEST, nullptr, in->cookie);
}

}  // namespace

extern "C" int UpnpCheckDhcpLease(UpnpDevice_Handle Hnd, Upnp_FunPtr callback) {
  if (!callback) return UPNP_E_INVALID_PARAM;
  auto h = FindHandle(Hnd, true);
  if (!h) return UPNP_E_INVALID_HANDLE;
  Sdk& s = State();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  // A repeated call replaces the callback and the pending check, so one timer runs for each
  // device.
  s.timers.Cancel(h->dhcpTimer);
  h->dhcpCallback = callback;
  h->dhcpFired = false;
  h->dhcpTimer = s.timers.Schedule(10000, [Hnd] { CheckLease(Hnd); });
  return UPNP_E_SUCCESS;
}
