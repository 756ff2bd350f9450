// ZentorrControlPoint.h: the client side of the framework in one process: UPnP client, discovery, agents,
// actions.
#ifndef ZT_ZTCLIENT_ZENTORRCONTROLPOINT_H
#define ZT_ZTCLIENT_ZENTORRCONTROLPOINT_H

#include "System/ControlPointConfig.h"
#include "System/IDiscovery.h"
#include "System/IEvent.h"
#include "System/MutexMap.h"
#include "System/MutexVector.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/UpnpDiscovery.h"
#include "System/Zentorr.h"
#include "System/ZentorrFactory.h"
#include "System/ZentorrSecurity.h"
#include "System/ZtAutoRef.h"
#include "System/ZtEventTimer.h"
#include "ZtClientExport.h"

#include <pthread.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class CRkException;
class CRkText;
class CZtMsgDeprecated;
class DeviceAgent;
class ExportedPublicKey;
class IEventArbitrationAgent;
class ISystemDeviceStatus;
class ISystemStatus;
class LogEntry;
class ServiceAgent;
class UpnpActionRequest;
class UpnpEventNotification;
class VarnoConfig;
class XMLDocument;

namespace ZtClientDetail {
class AliveWorkers;
class ClientThreads;
struct LocatorSync;
}  // namespace ZtClientDetail

namespace ZENTORR {
/// State of a control point: stopped, active, or in the middle of a start.
enum DEVICE_STATE : RK_INT32 { DEVICE_STOPPED = 0, DEVICE_ACTIVE = 1, DEVICE_STARTING = 2 };
}  // namespace ZENTORR

/// The control point: registers the process as a UPnP client, hears SSDP
/// announcements and routes them to discovery agents, runs searches, hands
/// out device agents (`DeviceAgent`) and service agents (`ServiceAgent`),
/// sends actions synchronously, asynchronously and as multicast system
/// commands, and keeps the process-wide state every control point of the
/// process shares (the message security, the system-device records, the
/// pending searches, the log queue and the registered interface agents).
///
/// Counted object (class GUID 448c63c0-369f-4de6-bfa2-923a93c1c7a4, object id
/// 210 of this library's factory). Users call `Create`, then one `Start`, and
/// `Stop` before the last release: a started control point holds a reference
/// to itself (it is a class-wide discovery interface of its own) until `Stop`.
///
/// Failures are `CRkException`s; operations that answer an int use 1 for
/// success and -2, -5, -7, -9 as the framework does. A failed `Create` is
/// undone by `Free`, a failed `Start` by `Stop`, before the exception leaves.
///
/// Threads: `Create`, `Start`, `Stop` and `Free` are not safe against each
/// other on one object; everything else may be called from any thread. The
/// UPnP SDK's threads call `UpnpCallback`; one event-timer thread per control
/// point and one log-queue timer thread per process run the timer items.
/// Every container carries its own recursive mutex.
///
/// The order of the virtual operations is an interface between deliverables
/// (agents, the device runtime and the console's plug-in call through it):
/// never reorder, insert or remove one.
class ZTCLIENT_EXPORT ZentorrControlPoint : public Zentorr<DynamicRef<MultiLock>>,
                                            public IDiscovery,
                                            public IEvent {
 public:
  enum : int { MAX_SYSTEM_DEVICES = 4, OBJECT_ID = 210 };

  /// One system device kind (system manager, event arbiter, system log,
  /// script manager): shared by every control point of the process, made when
  /// the library loads and never destroyed. The fields are guarded by `lock`.
  struct SYSDEVICE_INFO {
    typedef void (*HANDLER)(ZentorrControlPoint* cp, SYSDEVICE_INFO* record);
    std::string deviceType;
    std::string udn;
    std::string location;
    RK_INT32 alive;
    HANDLER onAlive;
    HANDLER onByeBye;
    /// The device's agent, one reference owned by the record; null offline.
    IZentorr* deviceAgent;
    /// Seconds since the epoch after which the device counts as gone; -1 never.
    RK_INT32 expiry;
    /// Seconds since the epoch of the last look-up while offline; 0 none.
    RK_UINT32 lastLookup;
    pthread_mutex_t lock;
  };

  /// One asynchronous request on its way to a worker thread: a device-agent
  /// look-up (UDN, location or time-out) or a prepared search response.
  /// Holds one reference on its client (the sink or search client) and one
  /// on the control point that made it.
  class ZTCLIENT_EXPORT SearchInfo : public Zentorr<DynamicRef<MultiLock>> {
   public:
    /// Allocates the discovery record; throws CRkException when it can't.
    SearchInfo();
    ~SearchInfo() override;
    UpnpDiscovery discovery;
    int response;
    unsigned int timeout;
    CZtAutoRef<IZentorr> client;
    CZtAutoRef<ZentorrControlPoint> controlPoint;
  };

  /// An entry of the log queue; only the queue makes and destroys them.
  struct LogQItem;

  ZentorrControlPoint();
  ~ZentorrControlPoint() override;
  ZentorrControlPoint(const ZentorrControlPoint&) = delete;
  ZentorrControlPoint& operator=(const ZentorrControlPoint&) = delete;

  /// 448c63c0-369f-4de6-bfa2-923a93c1c7a4
  static CRkGuid Guid() { return CRkGuid(0x448C63C0u, 0x369F, 0x4DE6, 0xBFA2923A93C1C7A4ull); }

  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;
  // ---- virtual operations, in their fixed order ---------------------------
  /// IDiscovery and IEvent give their parts, the empty GUID -7, IZentorr
  /// the object; no reference is added.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  CRkGuid ObjGuid() const override { return Guid(); }
  /// Sets the UDN (a new "uuid:" one when null) and the public and private
  /// directories ("Public" and "Private" when null), makes both and gives
  /// them the modes 0775 and 0700 (recursively).
  virtual void Create(const char* udn, const char* publicDir, const char* privateDir);
  /// Stops an active control point.
  virtual void Free();
  /// Starts without a configuration: a system manager known beforehand, else
  /// a wait of up to 10 s for its locator after the UPnP start.
  virtual void Start(const char* ip, unsigned short port);
  /// Starts with the start parameters of the framework configuration.
  virtual void Start(const char* ip, unsigned short port, VarnoConfig* config);
  /// Starts with extra SSDP ports, the system manager's address and the
  /// random start-up delay of `config` (null: none).
  virtual void Start(const char* ip, unsigned short port,
                     const NS_ZENTORR_CONTROL_POINT::ControlPointConfig* config);
  /// Acts while active or starting: timers, search answers and look-ups,
  /// log queue, system devices, UPnP client, agents and security, in that
  /// order. The search answers and look-ups under way are ended (their
  /// searches and downloads) and joined; the log queue's last pass is awaited
  /// for at most a second.
  virtual void Stop();
  virtual int IsActive();
  virtual void AddDiscoveryAgent(IDiscovery* agent);
  virtual void RemoveDiscoveryAgent(IDiscovery* agent);
  virtual void AddNotificationAgent(const char* sid, IEvent* agent);
  virtual void RemoveNotificationAgent(const char* sid);
  virtual void ClearAllAgents();
  virtual void AddStatusAgent(ISystemStatus* agent);
  virtual void RemoveStatusAgent(ISystemStatus* agent);
  /// Starts an SSDP search for `target` with MX `mx` on SSDP port `port`;
  /// `client` (one reference held until the search ends) hears the responses
  /// and the end through its IDiscovery. -7 null client, -2 no IDiscovery,
  /// -19 refused by the SDK.
  virtual void SendSearch(const char* target, int mx, IZentorr* client, unsigned short port);
  /// Sends the action and waits; the request then holds the response
  /// document. A device's own exception from the fault is rethrown, other
  /// failures are -19.
  virtual void SendActionRequestSync(const char* controlURL, const char* serviceType,
                                     UpnpActionRequest& request, int timeout);
  /// Sends the action; `target` (one reference held while it is in flight)
  /// hears the completion through its IResponse.
  virtual void SendActionRequestAsync(const char* controlURL, const char* serviceType,
                                      UpnpActionRequest& request, IZentorr* target, int timeout);
  /// Multicasts the signed request `count` times to 239.255.255.250:2900.
  virtual void SendSystemActionRequest(const char* serviceType, UpnpActionRequest& request,
                                       unsigned int count);
  virtual void SendSubscriptionAsync(const char* eventURL, const char* serviceType, unsigned int timeout,
                                     IZentorr* target);
  virtual void SendSubscriptionAsync(const char* eventURL, const char* serviceType, unsigned int timeout,
                                     IZentorr* target, int a, int b);
  virtual void SendSubscriptionSync(const char* key, unsigned int* timeout, std::string& sid,
                                    IEvent* receiver);
  virtual void SendSubscriptionSync(const char* key, unsigned int* timeout, std::string& sid,
                                    IEvent* receiver, int a, int b);
  virtual void SendSubscriptionSync(const char* eventURL, const char* key, const char* serviceType,
                                    unsigned int* timeout, std::string& sid, IEvent* receiver);
  virtual void SendSubscriptionSync(const char* eventURL, const char* key, const char* serviceType,
                                    unsigned int* timeout, std::string& sid, IEvent* receiver, int a, int b);
  virtual void SendCancellationAsync(const char* eventURL, const char* serviceType, const char* sid,
                                     IZentorr* target);
  virtual void SendCancellationSync(const char* eventURL, const char* key, const char* serviceType,
                                    const char* sid);
  virtual int SendEventNotificationSync(const char* url, char* first, char* second);
  virtual int SendEventNotificationSync(const char* url, std::string first, std::string second);
  /// Downloads and parses the document at `url` into `document`; -19 when
  /// the download fails.
  virtual void GetXMLDocument(const char* url, XMLDocument& document);
  /// The same document as text.
  virtual std::string GetXMLDocument(const char* url);
  virtual void GetFileFromURL(const char* url, unsigned char** data, int* length, int timeout);
  virtual int GetFileFromURL(const char* url, FILE* file, int timeout);
  /// A started agent of the device `udn` (or of the system device of that
  /// type), found by an SSDP search of `timeout` + 2 seconds; one reference
  /// for the caller.
  virtual DeviceAgent* GetDeviceAgent(const char* udn, unsigned int timeout);
  /// The same from a description URL or the description text itself.
  virtual DeviceAgent* GetDeviceAgent(const char* udn, const char* location);
  /// Asynchronous forms: the outcome reaches `sink` (IDeviceAgentAsync,
  /// interface id 810) on a worker thread, which a stop ends and joins;
  /// argument errors are thrown before it starts, and -6 while a stop is
  /// under way or after it until the next start.
  virtual void GetDeviceAgent(const char* udn, IZentorr* sink, unsigned int timeout);
  virtual void GetDeviceAgent(const char* udn, const char* location, IZentorr* sink);
  /// A service agent of the type, without device, not started; one reference
  /// for the caller.
  virtual ServiceAgent* GetServiceAgent(const char* serviceType);
  /// "http://" + server address + ":" + port of the current UPnP start.
  virtual std::string GetURLBase();
  virtual std::string GetPublicDir();
  virtual std::string GetPrivateDir();
  virtual ZentorrSecurity* GetSecurity();
  virtual int LogException(CRkException& exception);
  virtual int LogMessage(CZtMsgDeprecated& message, const char* deviceUDN, const char* deviceURN,
                         const char* serviceURN, const char* userName, int index);
  virtual int LogMessage(CRkText& text, const char* deviceUDN, const char* deviceURN, const char* serviceURN,
                         const char* userName, int index);
  virtual void EnableSystemCache(const char* deviceType);
  virtual void DisableSystemCache(const char* deviceType);
  virtual void SetDeviceName(const char* name);
  virtual std::string GetDeviceName();
  /// The value-types factory with one reference for the caller, or null.
  virtual ZentorrFactory* GetFactory();
  /// Registers a class-wide interface agent under id 40 (IDiscovery) or
  /// 5000 (ISystemDeviceStatus), one reference held: 1 added, 0 already
  /// held, -9 null object, -7 other id; an object without the interface
  /// throws -7.
  virtual int RegisterInterface(int id, Zentorr<DynamicRef<MultiLock>>* object);
  /// As the id form, except that an object without the interface answers 0
  /// and any failure -1.
  virtual int RegisterInterface(const CRkGuid& iid, Zentorr<DynamicRef<MultiLock>>* object);
  virtual int UnregisterInterface(int id, Zentorr<DynamicRef<MultiLock>>* object);
  virtual int UnregisterInterface(const CRkGuid& iid, Zentorr<DynamicRef<MultiLock>>* object);
  void OnAlive(UpnpDiscovery& discovery) override;
  void OnByeBye(UpnpDiscovery& discovery) override;
  void OnSearchResponse(UpnpDiscovery& discovery) override;
  void OnSearchComplete() override;
  void OnEventNotification(UpnpEventNotification& notification) override;
  void OnRenewFailure(const char* sid) override;
  virtual void SetPreassignedSmIpAddr(const char* address);
  virtual void InitializeSecurity();
  virtual int ExtractLegacySecurityInfo();
  virtual int EraseLegacySecurityInfo();
  /// One wait of up to `seconds` for the system manager's locator.
  virtual void WaitForDmLocator(unsigned int seconds);
  virtual void SearchSystemDevice(const char* deviceType, unsigned int seconds);
  virtual int RegisterPublicKey(const char* address, unsigned short port, const char* locatorUdn,
                                ExportedPublicKey* locatorKey);
  virtual void QueryRegistryForURL(const char* udn, IZentorr* callback);
  virtual void QueryRegistryForSysURL(const char* deviceType, IZentorr* callback);
  virtual int InsertToLogQ(LogEntry* entry, std::string& logId, int force);
  virtual void LogToLocalLog(LogEntry* entry);
  virtual int LogToSystemLog(LogEntry* entry, std::string& logId);
  virtual void OnLogQ();
  virtual void TidyLogQ();
  // ---- end of the virtual operations ----------------------------------------

  /// Bytes of a document or file the downloads take unless their caller
  /// asks for more: descriptions and the files the control point fetches
  /// are kilobytes. A longer body is refused while it arrives (-19 with the
  /// SDK's -506), never held whole.
  static constexpr size_t kDefaultMaxDocumentBytes = 1024 * 1024;
  /// The downloads of the virtual operations with another bound on the body
  /// (not 0); those take kDefaultMaxDocumentBytes.
  void GetXMLDocument(const char* url, XMLDocument& document, size_t maxBytes);
  void GetFileFromURL(const char* url, unsigned char** data, int* length, int timeout, size_t maxBytes);
  int GetFileFromURL(const char* url, FILE* file, int timeout, size_t maxBytes);

  ZENTORR::DEVICE_STATE GetState() const { return m_state.load(); }
  void SetState(ZENTORR::DEVICE_STATE state) { m_state.store(state); }
  /// State 1 for a non-zero argument, else 0.
  void SetActive(int active);
  void EnableUpnpCallback();
  void DisableUpnpCallback();
  /// The UDN given to (or made by) `Create`.
  std::string GetDeviceUDN() const { return m_udn; }

  /// 1 when the record of `deviceType` in this control point's system cache
  /// is online; the record's address goes to `record` when the type is
  /// cached. 0 otherwise.
  int IsSysDeviceAlive(const char* deviceType, SYSDEVICE_INFO** record);
  /// Tells the agent of every system device online now.
  void ForwardOnlineStatus(ISystemStatus* agent);
  /// Whether `agent` is still to hear arrival `arrival` of kind `kind`; notes that it has.
  /// Under the status agents' lock.
  bool StillToHear(ISystemStatus* agent, int kind, unsigned arrival);
  void ForwardOnlineStatus(ISystemDeviceStatus* listener);

  /// Tells every registered ISystemDeviceStatus, in order; -7 for a null
  /// text, and a listener's failure ends the walk silently.
  static void SendSystemDeviceStatus(int online, const char* deviceType, const char* udn,
                                     const char* location);
  /// The alive step of a record: a new device agent, then the kind's handler.
  static void OnSysDeviceAlive(ZentorrControlPoint* cp, SYSDEVICE_INFO* record);
  /// The bye-bye step: the agent released, the kind's handler told.
  static void OnSysDeviceByeBye(ZentorrControlPoint* cp, SYSDEVICE_INFO* record);
  /// Takes online records past their expiry offline and schedules itself
  /// at the earliest expiry left.
  void OnSysDeviceTimeout();
  /// Looks once for every followed system device that is offline (not the
  /// system manager).
  void OnSearchSystemDevices();

  /// Runs `info`'s search response on a thread of its own, which takes over
  /// the reference to `info` (also when this throws -6, as it does while a
  /// stop is under way or after it until the next start). A stop ends and
  /// joins it before it returns.
  void StartSearchResponseThread(SearchInfo* info);

  /// What the UPnP SDK's callback runs for every client event (the SDK's
  /// event types 0 to 18 and their records): routes each to the agents
  /// waiting for it. Never throws.
  static int UpnpCallback(int type, void* event, void* cookie);
  /// The host address for `UpnpInit`: `address` when not null (`port`
  /// untouched), else the part before ":" of the environment variable
  /// `envName` (an IPv4 address only, else "") with its port in `port`, else "".
  static std::string ResolveHostConfiguration(const char* envName, const char* address, unsigned short& port);

  /// The four system-device records: system manager, event arbiter, system
  /// log and script manager, in that order.
  static SYSDEVICE_INFO* const sysDeviceInfo;
  /// The security object of the process.
  static ZentorrSecurity security;
  /// Seconds before the next try of a configured system manager after `failures` (from 1) tries
  /// in a row failed: 2, doubled with each failure, at most 60; the try itself comes at a random
  /// moment between half of that and all of it.
  static long ConfiguredRetrySpan(int failures);

 protected:
  void CreateSafe(const char* udn, const char* publicDir, const char* privateDir);
  void StartSafe(const char* ip, unsigned short port);
  void StartSafe(const char* ip, unsigned short port,
                 const NS_ZENTORR_CONTROL_POINT::ControlPointConfig* config);
  void StartUpnp(const char* ip, unsigned short port);
  void StopUpnp();
  /// When the configured system manager is tried next after a failure, in seconds of the epoch.
  long ConfiguredRetryTime() const { return m_eventTimer.EtGetFireTime(3); }
  /// The cookie of an asynchronous request to `target`, holding one reference to it. The
  /// completion gives it back (`TakeRequestTarget`); so does the stop, as the SDK calls back no
  /// unregistered client and its request's answer may never come.
  void* HoldRequestTarget(IZentorr* target);
  /// The request could not be sent: the cookie's reference goes back now.
  static void DropRequestTarget(void* cookie);
  /// The completion's target with the cookie's reference, which the caller takes over; nullptr
  /// when its control point's stop already gave it back.
  static IZentorr* TakeRequestTarget(void* cookie);
  /// Gives back the references of this control point's requests whose completions did not come.
  void ReleaseRequestTargets();
  void ClearDiscoveryAgents();
  void ClearSearchAgents();
  void ClearNotificationAgents();
  void ClearStatusAgents();
  void ClearAllInterfaceAgents();
  void ClearLogQ();
  void FreeSystemCache();
  int LookForPreconfiguredSM();
  int SetSmConfiguration();
  int IsAnSmRunning(unsigned int seconds);
  void GetDeviceAgentThread(SearchInfo* info);

  static void OnLogQEntry(unsigned int id, void* context);
  static void OnSysDeviceTimeoutEntry(unsigned int id, void* context);
  static void OnSysDeviceSearchEntry(unsigned int id, void* context);
  static void OnSmConnectEntry(unsigned int id, void* context);
  static void* SearchResponseThread(void* info);
  static void* GetDeviceAgentThreadEntry(void* info);

  static void OnDmAlive(ZentorrControlPoint* cp, SYSDEVICE_INFO* record);
  static void OnDmByeBye(ZentorrControlPoint* cp, SYSDEVICE_INFO* record);
  static void OnArbiterAlive(ZentorrControlPoint* cp, SYSDEVICE_INFO* record);
  static void OnArbiterByeBye(ZentorrControlPoint* cp, SYSDEVICE_INFO* record);
  static void OnSystemLogAlive(ZentorrControlPoint* cp, SYSDEVICE_INFO* record);
  static void OnSystemLogByeBye(ZentorrControlPoint* cp, SYSDEVICE_INFO* record);
  static void OnScriptManagerAlive(ZentorrControlPoint* cp, SYSDEVICE_INFO* record);
  static void OnScriptManagerByeBye(ZentorrControlPoint* cp, SYSDEVICE_INFO* record);

  /// The pending searches by search id, one reference on each client.
  static MutexMap<unsigned int, IZentorr*> searchAgents;
  static unsigned int searchId;
  static MutexVector<LogQItem*> logQ;
  static CZtEventTimer<long> logQTimer;
  /// Objects registered under ISystemDeviceStatus and IDiscovery, one
  /// reference each.
  static MutexVector<Zentorr<DynamicRef<MultiLock>>*> statusAgents;
  static MutexVector<Zentorr<DynamicRef<MultiLock>>*> discoveryAgents;
  /// Makes `cp` the current control point, whose locator lock the end of
  /// every search takes; each control point makes itself the current one
  /// once it is made, and is no longer one once it goes.
  static void MakeCurrent(ZentorrControlPoint* cp);
  static std::atomic<int> upnpCallbackEnabled;

 private:
  static SYSDEVICE_INFO* MakeSysDeviceRecords();
  int RegisterAux(int id, Zentorr<DynamicRef<MultiLock>>* object, bool throwWithoutInterface);
  static int UnregisterAux(MutexVector<Zentorr<DynamicRef<MultiLock>>*>& vector,
                           Zentorr<DynamicRef<MultiLock>>* object);
  void ReleaseUpnpInit();
  /// The record of the system device `arg` (type or UDN): its cached agent
  /// while it is online, -11 while it is offline and was tried within 180 s,
  /// null to go on as for any device.
  DeviceAgent* CachedSystemDevice(const char* arg);
  void AnnounceSystemDevice(UpnpDiscovery& discovery);
  /// While the system manager is online, whether its registry reports the
  /// device `udn` usable (state 2); true while it is not.
  bool RegistryAccepts(const std::string& udn);
  /// The system manager's device-registry agent; throws -2 without it.
  void ReachRegistry(CZtAutoRef<DeviceAgent>& device, CZtAutoRef<ServiceAgent>& service, void** registry);
  void AnnounceLocator(UpnpDiscovery& discovery);
  /// The locator road for the locator of the device `udn` at `location`.
  void RunLocatorRoad(const std::string& udn, const std::string& location);
  /// The alive step an announcement of `record`'s type asks for, run where
  /// it may wait on the network: inline for a caller's own thread, on the
  /// alive workers for the SDK's callback threads.
  void TakeAnnouncement(SYSDEVICE_INFO* record, bool locator, const std::string& udn,
                        const std::string& location);
  /// That step, on the thread that may wait: the record is checked again,
  /// since another step may have run meanwhile.
  void RunAliveStep(SYSDEVICE_INFO* record, bool locator, const std::string& udn,
                    const std::string& location);
  void WithdrawSystemDevice(UpnpDiscovery& discovery);
  /// Opens the alive workers for this start.
  void OpenAliveWorkers();
  /// Runs `entry(info)` on one of the request threads, which takes over the
  /// reference to `info`; -6 naming `what` when it can't (released then).
  void StartRequestThread(SearchInfo* info, void* (*entry)(void*), const char* what);

  CZtEventTimer<long> m_eventTimer;
  MutexMap<std::string, SYSDEVICE_INFO*> m_sysCache;
  int m_clientHandle;
  std::string m_udn;
  std::string m_deviceName;
  /// Hands an event the SDK received to the receiver of its subscription id.
  /// Without one while a synchronous direct subscription is under way, it
  /// waits for a registration (at most kEarlyEventWaitSeconds in all), since
  /// the publisher's first event may come in before that subscription's
  /// receiver is registered; then it is dropped.
  void DeliverSubscriptionEvent(UpnpEventNotification& notification);
  /// Whether the event arbiter's agent listens for its multicast deliveries; false, after telling
  /// why once, when this host cannot join their group.
  bool ListensForDeliveries(IEventArbitrationAgent* agent);
  static constexpr int kEarlyEventWaitSeconds = 2;
  MutexMap<std::string, IEvent*> m_notificationAgents;
  /// What an early event waits on: the synchronous direct subscriptions
  /// between their SUBSCRIBE and the registration of their receiver, and a
  /// count of registrations, both under m_earlyEventLock. Nothing takes the
  /// registry's lock while it holds m_earlyEventLock, so registering with the
  /// registry's lock held (from a receiver) cannot deadlock.
  std::mutex m_earlyEventLock;
  std::condition_variable m_earlyEventChanged;
  int m_directSubscribing = 0;
  unsigned long m_registrations = 0;
  /// Set once the event arbiter's multicast deliveries could not be listened to on this host's
  /// network: from then on subscriptions are made with the publishers directly.
  std::atomic<bool> m_deliveriesUnheard{false};
  MutexVector<IDiscovery*> m_discoveryAgents;
  MutexVector<ISystemStatus*> m_statusAgents;
  /// The last arrival of each kind each status agent has heard; under m_statusAgents' lock.
  std::map<ISystemStatus*, std::array<unsigned, MAX_SYSTEM_DEVICES>> m_statusHeard;
  std::string m_urlBase;
  std::string m_publicDir;
  std::string m_privateDir;
  std::atomic<ZENTORR::DEVICE_STATE> m_state;
  int m_logQOverflow;
  /// The locator-wait lock and its condition; shared with the ends of
  /// searches that hold them, which may outlast this control point.
  std::shared_ptr<ZtClientDetail::LocatorSync> m_locator;
  int m_lastLocatorTime;
  std::string m_preassignedSmIpAddr;
  /// Configurations of the system manager that failed in a row since the last that succeeded:
  /// each retry waits twice as long as the one before, up to the spacing of a configured retry.
  std::atomic<int> m_smConfigFailures{0};
  /// Guards the pre-assigned address alone, which announcements on the SDK's
  /// threads may set while other locks are held.
  pthread_mutex_t m_preassignedLock;
  /// Whether this control point holds one count of the SDK's initialisation,
  /// which it gives back exactly once.
  bool m_holdsUpnpInit;
  /// Set while a stop is under way: the search for missing system devices
  /// gives up instead of holding the stop for its waits.
  std::atomic<int> m_stopping{0};
  /// Run the alive steps of announcements heard on the SDK's threads, from
  /// the start to the stop.
  std::unique_ptr<ZtClientDetail::AliveWorkers> m_alive;
  /// The search answers and asynchronous look-ups under way, each on a thread
  /// of its own, which the stop ends and joins.
  std::unique_ptr<ZtClientDetail::ClientThreads> m_threads;
};

#endif
