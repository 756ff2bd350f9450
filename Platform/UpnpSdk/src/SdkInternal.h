// SdkInternal.h: the pieces the SDK layer's sources share (messages, sockets, threads, state).
#ifndef ZT_PLATFORM_UPNPSDK_INTERNAL_H
#define ZT_PLATFORM_UPNPSDK_INTERNAL_H

#include "UpnpSdk.h"

#include <netinet/in.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace upnpsdk {

using Clock = std::chrono::steady_clock;
using Deadline = Clock::time_point;

inline Deadline DeadlineIn(int seconds) {
  return Clock::now() + std::chrono::seconds(seconds > 0 ? seconds : 30);
}

/// Writes one line to the system log (level 3 error, 4 warning, 6 info).
void Log(int level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// ------------------------------------------------------------ HTTP messages

/// One parsed HTTP or HTTPU message, request or response. The body is the
/// decoded entity (chunks joined).
struct HttpMessage {
  bool isRequest = false;
  std::string method;
  std::string uri;
  int status = 0;
  std::string reason;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  bool hasContentLength = false;

  /// The first header of that name (case-insensitive), or null.
  const std::string* Header(const char* name) const;
};

/// Limits of one message read from a peer.
struct HttpLimits {
  size_t maxHeader = 16 * 1024;
  size_t maxBody = 1024 * 1024;
};

enum class ReadStatus { kOk, kClosed, kTimeout, kBadMessage, kTooLarge, kSocketError };

/// Parses a complete message held in memory (a datagram, or the bytes read
/// from a stream). A response without length runs to the end of the data.
ReadStatus ParseHttp(const char* data, size_t len, const HttpLimits& limits, HttpMessage& out);

/// Reads one message from a stream socket until it is complete, the peer
/// closes, a limit is passed or the deadline comes. `raw` receives the bytes
/// as read (the security hook works on them).
ReadStatus ReadHttp(int fd, Deadline deadline, const HttpLimits& limits, bool isResponse, bool headOnly,
                    std::string& raw, HttpMessage& out);

/// HTTP status line reason of a code.
const char* StatusReason(int status);

/// The RFC 1123 date of now, for DATE headers.
std::string HttpDate();

// ------------------------------------------------------------------ sockets

struct Url {
  std::string scheme;  // lower case
  std::string host;
  uint16_t port = 80;
  std::string path;  // begins with "/"
  std::string hostPort;
};

/// Splits an absolute http/httpu/httpmu URL. False for anything else.
bool ParseUrl(const char* url, Url& out);

/// Resolves a host (numeric or name) to an IPv4 address.
bool ResolveIpv4(const std::string& host, uint16_t port, sockaddr_in& out);

/// Connects a non-blocking TCP socket within the deadline. Returns the fd or
/// a negative UPNP_E_* code.
int ConnectTcp(const sockaddr_in& to, Deadline deadline);

/// Writes every byte before the deadline. 0 or a negative UPNP_E_* code.
int SendAll(int fd, const char* data, size_t len, Deadline deadline);

void CloseFd(int fd);

// ------------------------------------------------------------------ threads

/// A bounded set of worker threads that run jobs in submission order. A
/// thread starts whenever queued jobs outnumber idle threads (up to the
/// maximum); the queue holds at most maximum x jobs-per-thread x 8 jobs.
class WorkerPool {
 public:
  void Start(int minThreads, int maxThreads, int jobsPerThread, int idleMs);
  /// Runs the queued jobs, then joins every thread.
  void Stop();
  /// Queues a job; false when the queue is full or the pool stopped.
  /// `mustRun` jobs (timers, completions the SDK promised) pass the limit.
  bool Submit(std::function<void()> job, bool mustRun = false);

 private:
  void Worker();
  std::mutex m_lock;
  std::condition_variable m_wake;
  std::condition_variable m_done;
  std::deque<std::function<void()>> m_jobs;
  int m_threads = 0;
  int m_idle = 0;
  int m_min = 2, m_max = 60, m_perThread = 2, m_idleMs = 5000;
  size_t m_maxQueue = 1000;
  bool m_stopping = false;
  std::vector<std::thread> m_handles;
  std::vector<std::thread::id> m_finished;
};

/// One thread that hands due timers to the worker pool.
class TimerQueue {
 public:
  void Start(WorkerPool* pool);
  void Stop();
  /// Runs `job` on the pool after `delayMs`; returns an id for Cancel.
  uint64_t Schedule(int64_t delayMs, std::function<void()> job);
  void Cancel(uint64_t id);

 private:
  void Run();
  std::mutex m_lock;
  std::condition_variable m_wake;
  std::multimap<Clock::time_point, std::pair<uint64_t, std::function<void()>>> m_timers;
  uint64_t m_nextId = 1;
  bool m_stopping = false;
  WorkerPool* m_pool = nullptr;
  std::thread m_thread;
};

// -------------------------------------------------------------------- state

/// A subscriber of a service of one of our devices.
struct DeviceSubscription {
  std::string sid;
  std::string udn;
  std::string serviceId;
  std::vector<std::string> callbacks;
  int timeoutSec = 1800;  // -1: infinite
  Clock::time_point expiry;
  bool accepted = false;
  uint32_t nextSeq = 0;
  std::deque<std::pair<uint32_t, std::string>> queue;  // SEQ, property set text
  bool sending = false;
};

/// One of our subscriptions to a remote service.
struct ClientSubscription {
  std::string sid;
  std::string eventUrl;
  int handle = -1;
  int timeoutSec = 0;
  uint64_t renewTimer = 0;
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
  size_t maxContentLength = 1024 * 1024;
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
  TimerQueue timers;
  std::map<int, std::shared_ptr<Handle>> handles;
  int nextHandle = 1;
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
std::mutex& HookLock();

/// Runs the security hook on a message about to be sent (type 15) or just
/// received (type 16); the hook may change `message`. False refuses it.
bool RunSecurityHook(Upnp_EventType type, std::string& message);

/// Reports an internal failure to every client as type 17.
void ReportError(int code, int line, const char* file);

/// The handle `id` when it is of the kind wanted, else null.
std::shared_ptr<Handle> FindHandle(int id, bool device);

/// Sends a request and reads the answer (one connection, security hook on
/// both). 0 or a negative UPNP_E_* code.
int HttpTransact(const Url& url, std::string request, Deadline deadline, HttpMessage& response,
                 bool headOnly = false, size_t maxBody = 0);

// -------------------------------------------------------------- subsystems

/// HTTP server side: one accepted connection, on a worker.
void ServeConnection(int fd, sockaddr_in peer);
void HandleSoapRequest(int fd, const HttpMessage& req, const sockaddr_in& peer, std::string& response);
void HandleSubscribe(const HttpMessage& req, std::string& response, std::function<void()>& after);
void HandleUnsubscribe(const HttpMessage& req, std::string& response);
void HandleNotify(const HttpMessage& req, std::string& response, std::function<void()>& after);

/// The registered service whose control or event URL (`urlElement`) has
/// the path `path`, with its device's UDN, its id and its type.
bool FindService(const std::string& path, const char* urlElement, std::shared_ptr<Handle>& handle,
                 std::string& udn, std::string& serviceId, std::string& serviceType);
/// The path part of a request URI.
std::string UrlPath(const std::string& uri);
void WakeListener();

/// Reads a SOAP reply: 0 with the response document, a positive UPnP error
/// code with the fault detail, or a negative code for a bad reply.
int ParseActionReply(const HttpMessage& reply, IXML_Document** result, IXML_Document** header);

/// Builds a simple response with the given status and no body.
std::string SimpleResponse(int status, const std::string& extraHeaders = std::string());
std::string ServerHeader();

/// SSDP: sockets, advertising, searching, answering.
int SsdpOpen();
void SsdpClose();
void SsdpReceive(int fd);
/// Handles one received SSDP datagram (search, advertisement or answer).
void SsdpHandleDatagram(const char* data, size_t len, const sockaddr_in& from);
int SsdpAdvertise(Handle& h, bool alive);
int SsdpAdvertiseElement(Handle& h, IXML_Element* element, bool isService, const char* udn, bool alive);

/// Device side: ends every subscription of a handle.
void DropDeviceSubscriptions(Handle& h);
/// Periodic removal of expired device subscriptions.
void SweepSubscriptions();
/// Client side: cancels the subscriptions of a client handle.
void DropClientSubscriptions(int handle, bool sendUnsubscribe);

/// Helpers on ixml.
std::string NodeText(IXML_Node* node);
std::string ChildText(IXML_Node* parent, const char* localName);
const char* LocalName(IXML_Node* node);
std::string PrintNode(IXML_Node* node);
IXML_Document* DocumentFromNode(IXML_Node* node);
std::string XmlEscape(const std::string& text);
/// True when nothing but blanks, comments and processing instructions
/// follows the one root element (ixml leaks memory on anything else) and
/// elements nest at most 1024 deep.
bool XmlEndsAtRoot(const std::string& text);
/// Parses XML that came from a peer; refuses what ixml would mishandle.
int ParsePeerXml(const std::string& text, IXML_Document** doc);

void CopyText(char* dst, size_t size, const std::string& text);

}  // namespace upnpsdk

#endif
