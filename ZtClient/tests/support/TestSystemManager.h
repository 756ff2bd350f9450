// TestSystemManager.h: a test installation on the UPnP SDK layer: system manager with registry and locator,
// system log, event arbiter, and a key server, for the control point's and the device runtime's tests.
#ifndef ZT_ZTCLIENT_TESTS_TESTSYSTEMMANAGER_H
#define ZT_ZTCLIENT_TESTS_TESTSYSTEMMANAGER_H

#include "UpnpSdk.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace cptest {

/// The key-registration server of the system manager on a TCP port of
/// loopback: it records each request and answers with the reply set, or,
/// with an empty reply, accepts and stays silent until the peer goes. The
/// connections it is told to drop it closes at once, unread and unrecorded,
/// as a key server does beyond its bound of connections from one address.
class TestKeyServer {
 public:
  TestKeyServer() = default;
  ~TestKeyServer();
  TestKeyServer(const TestKeyServer&) = delete;
  TestKeyServer& operator=(const TestKeyServer&) = delete;

  /// Listens on 127.0.0.1:`port` (0: any free port); false when it can't.
  bool Start(unsigned short port);
  void Stop();
  unsigned short Port() const { return m_port; }
  void SetReply(const std::string& text);
  /// Closes the next `count` connections as soon as they come.
  void DropNext(int count);
  /// The connections closed so.
  int Dropped();
  std::vector<std::string> Requests();
  /// Waits at most `seconds` for `count` requests.
  bool WaitForRequests(size_t count, int seconds);

  /// The name/value reply text of a registration.
  static std::string Reply(const std::string& dmUdn, const std::string& mode, const std::string& n,
                           const std::string& e);

 private:
  void Run();

  int m_listener = -1;
  unsigned short m_port = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::string m_reply;
  std::vector<std::string> m_requests;
  int m_toDrop = 0;
  int m_dropped = 0;
};

/// Starts `keys` on a free port of loopback and the SDK on 127.0.0.1 one port above it, where a
/// system manager's description is served; up to `attempts` pairs are tried. False when none was
/// free, with both stopped.
bool StartKeyServerAndSdk(TestKeyServer& keys, int attempts = 20);

/// The system devices of an installation registered as devices of this
/// process on the running SDK: the system manager (device registry, and the
/// locator in its embedded basic device), the system log and the event
/// arbiter, each with its own UDN and description under the SDK's URL base.
/// Their services answer the actions of the real agents (Agents/) from the
/// tables below; every call is recorded.
class TestSystemManager {
 public:
  TestSystemManager();
  ~TestSystemManager();
  TestSystemManager(const TestSystemManager&) = delete;
  TestSystemManager& operator=(const TestSystemManager&) = delete;

  /// Registers the three devices with the SDK already started at `base`
  /// ("http://host:port"); false when a registration fails.
  bool Register(const std::string& base);
  void Unregister();

  /// The registry's state of `udn` (absent: 0) and its description URL.
  void SetDevice(const std::string& udn, int state, const std::string& url);
  /// The key the registry gives for `udn`, as Base64 modulus and exponent.
  void SetKey(const std::string& udn, const std::string& n, const std::string& e, int accepted);
  /// A device "GetDevices" lists for a query naming `type`, with its
  /// description URL as first attribute; in the order added.
  void AddListed(const std::string& type, const std::string& udn, const std::string& url);
  /// What "GetLocation" answers.
  void SetLocation(const std::string& address, unsigned short port, const std::string& n,
                   const std::string& e);
  /// What "DeviceAlive2" answers: `eResult` and the first of `pages` (each
  /// the inner XML of one page); "GetPage" gives the next ones, then no page.
  void SetAlivePages(const std::vector<std::string>& pages, int eResult);
  /// "DeviceAlive2" answered with a UPnP error, as a registry that knows
  /// only "DeviceAlive" (answered as "DeviceAlive2" is).
  void RefuseDeviceAlive2(bool refuse);

  /// Sends the property set text to every subscriber of the service
  /// "urn:varno-com:serviceId:`serviceName`" of the device `udn`; the SDK's result.
  int Notify(const std::string& udn, const std::string& serviceName, const std::string& propertySet);

  /// Every action as "Action name=value ..." in arrival order.
  std::vector<std::string> Calls();
  int CountCalls(const std::string& prefix);
  bool WaitForCall(const std::string& prefix, int seconds);

  std::string base;
  std::string smUdn;
  std::string basicUdn;
  std::string logUdn;
  std::string arbiterUdn;
  std::string smLocation;
  std::string logLocation;
  std::string arbiterLocation;

  static constexpr const char* kSmType = "urn:schemas-varno-com:device:SystemManagerDevice:1";
  static constexpr const char* kLogType = "urn:schemas-varno-com:device:SystemLogDevice:1";
  static constexpr const char* kArbiterType = "urn:schemas-varno-com:device:EventArbiter:1";

 private:
  static int Callback(int type, void* event, void* cookie);
  static int SdkCallback(Upnp_EventType type, void* event, void* cookie);
  std::string Answer(const std::string& action, const std::map<std::string, std::string>& args);

  std::vector<int> m_handles;
  std::map<std::string, int> m_handleOf;
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<std::string> m_calls;
  std::map<std::string, std::pair<int, std::string>> m_devices;
  std::map<std::string, std::vector<std::string>> m_keys;
  std::vector<std::string> m_location;
  std::vector<std::vector<std::string>> m_listed;
  std::vector<std::string> m_alivePages;
  size_t m_aliveNext = 0;
  int m_aliveResult = 1;
  bool m_refuseAlive2 = false;
  int m_nextSid = 0;
};

}  // namespace cptest

#endif
