// ZentorrDevice.h: the server side of the framework: one UPnP device of a device process, root or embedded.
#ifndef ZT_ZTHOST_ZENTORRDEVICE_H
#define ZT_ZTHOST_ZENTORRDEVICE_H

#include "System/IInterfaceRegistration.h"
#include "System/ISystemDeviceStatus.h"
#include "System/MutexMap.h"
#include "System/MutexVector.h"
#include "System/RkGuid.h"
#include "System/UpnpDeviceDescription.h"
#include "System/Zentorr.h"
#include "System/ZentorrPermissions.h"
#include "System/ZtAutoRef.h"
#include "System/ZtEventTimer.h"
#include "ZtHostExport.h"

#include <pthread.h>

#include <atomic>
#include <ctime>
#include <map>
#include <string>

class CDynamicControl;
class CRkDiagnostic;
class CDmdRenewal;
class CRkDiagStates;
class CZtObjListPageReq;
class IDmDeviceRegistryServiceAgent;
class CRkException;
class CRkHALManager;
class CRkText;
class CZtMsgDeprecated;
class DiagnosticState;
class IEventContainer;
class IRkPsService;
class IRunStatus;
class ISystemStatus;
class LoggableEvent;
class ServiceManager;
class UpnpActionRequest;
class UpnpEventNotification;
class UpnpSubscriptionRequest;
class VarnoConfig;
class XMLElement;
class ZentorrControlPoint;
class ZentorrFactory;
class ZentorrSecurity;
class ZentorrService;

/// One UPnP device of a device process. The root device is built from the
/// path of an XML description by `Run`, which creates the tree of embedded
/// devices and services (service plug-ins by service type, device libraries
/// and service managers by device type), registers the root with the UPnP
/// SDK, answers actions and subscriptions, sends GENA events from its queue,
/// and returns the process exit code when it is shut down: 0, 1 (creation or
/// start failed), 10 (the host address changed or the configuration asks
/// for a restart), 20 (a software update).
///
/// A device process derives its own class from this one and overrides a few
/// entries; the order of the bases and of the virtual operations is an
/// interface between deliverables: never reorder, insert or remove one.
///
/// Failures are CRkException: a standard-library exception becomes -21 and
/// anything else -6 (0x03007532 of "System/MsgSystemGen"). Operations that
/// answer with a status log the exception instead.
///
/// Threads: the thread of `Run` creates, starts and stops; the SDK's threads
/// dispatch actions and subscriptions; the device timer and the event-queue
/// timer run their items on their own threads. Process-wide state lives in
/// static members, shared by the root device and its embedded devices.
class ZTHOST_EXPORT ZentorrDevice : public Zentorr<DynamicRef<MultiLock>>,
                                    public ISystemDeviceStatus,
                                    public IInterfaceRegistration {
 public:
  /// One queued GENA event; the queue owns it and its notification copy.
  struct EventQItem {
    time_t m_lastPass;
    unsigned int m_passCount;
    int m_done;
    UpnpEventNotification* m_notification;
    /// When it was queued, on the SDK's event clock: a subscription that came later is not sent it.
    long long m_raised;
  };

  /// Run-status hooks, as `SendRunStatus` selects them.
  enum RUN_STATUS : int {
    RS_DEVICE_PRE_START = 100,
    RS_DEVICE_POST_START = 110,
    RS_DEVICE_PRE_STOP = 120,
    RS_DEVICE_POST_STOP = 130,
    RS_SERVICE_PRE_START = 140,
    RS_SERVICE_POST_START = 150,
    RS_SERVICE_PRE_STOP = 160,
    RS_SERVICE_POST_STOP = 170,
    RS_CP_PRE_START = 180,
    RS_CP_POST_START = 190,
    RS_CP_PRE_STOP = 200,
    RS_CP_POST_STOP = 210,
    RS_FULLY_STARTED = 220,
    RS_FULLY_STOPPED = 230
  };

  ZentorrDevice();
  ~ZentorrDevice() override;
  ZentorrDevice(const ZentorrDevice&) = delete;
  ZentorrDevice& operator=(const ZentorrDevice&) = delete;

  /// 19817600-3c63-4298-bcc1-b212b22b53cc
  static CRkGuid Guid() { return CRkGuid(0x19817600u, 0x3C63, 0x4298, 0xBCC1B212B22B53CCull); }

  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;
  // ---- virtual operations, in their fixed order ---------------------------
  /// ISystemDeviceStatus and IInterfaceRegistration give their parts,
  /// IZentorr the object, the empty GUID -7, anything else -2.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  CRkGuid ObjGuid() const override { return Guid(); }
  /// Builds the root device and its tree; a failure frees it and goes on.
  virtual void Create(const char* descriptionFile, ZentorrControlPoint* controlPoint);
  virtual void Free();
  /// On failure: exit code 1, Stop, and the failure goes on.
  virtual int Start(const char* address, unsigned short port);
  virtual void Stop();
  /// The whole life of a device process on the calling thread; the exit
  /// code. Never throws.
  virtual int Run(const char* descriptionFile, const char* address, unsigned short port,
                  ZentorrControlPoint* controlPoint);
  virtual int IsActive();
  virtual int IsRoot();
  virtual std::string GetFriendlyName();
  virtual std::string GetDeviceUDN();
  virtual std::string GetURN();
  virtual std::string GetNamespace();
  virtual std::string GetType();
  virtual std::string GetVersion();
  virtual std::string GetModelName();
  virtual std::string GetModelNumber();
  /// The owning device with a reference; null for the root.
  virtual ZentorrDevice* GetOwner();
  /// Adopts `manager` (adds a reference); null is refused with -7.
  virtual void SetServiceManager(ServiceManager* manager);
  virtual ServiceManager* GetServiceManager();
  virtual ZentorrFactory* GetFactory();
  virtual int OnActionRequest(UpnpActionRequest& request);
  virtual int OnSystemActionRequest(UpnpActionRequest& request);
  virtual int OnSubscriptionRequest(UpnpSubscriptionRequest& request);
  virtual int AcceptSubscription(const char* serviceId, const char* sid, UpnpEventNotification& initialEvent);
  /// A service fills the initial event of the subscription `sid` from its state of now: what was sent
  /// to the subscription before is in it and does not follow it. 1 when the subscription is known.
  int SupersedeHeldEvents(const char* sid);
  virtual void QueueEventNotification(UpnpEventNotification& event);
  virtual void AcknowledgeEvent(UpnpActionRequest& request);
  virtual int SendEventNotification(UpnpEventNotification& event);
  virtual int QueueEvent(LoggableEvent* event);
  virtual IEventContainer* GetEventContainer();
  /// By exact id, then by the type name of a service URN, then (recurse)
  /// down each embedded subtree in UDN order; a reference for the caller.
  virtual ZentorrService* GetService(const char* id, int recurse, int throwIfMissing);
  /// By UDN or whole device URN; null when absent. Never throws.
  virtual ZentorrDevice* GetSubDevice(const char* id, int recurse);
  virtual ZentorrControlPoint* GetControlPoint();
  virtual ZentorrDevice* GetRootDevice();
  virtual VarnoConfig* GetVarnoConfig();
  virtual void SetVarnoConfig(VarnoConfig* config);
  virtual ZentorrPermissions* GetPermissions();
  virtual ZentorrSecurity* GetSecurity();
  virtual std::string GetURLBase();
  virtual std::string GetLocation();
  virtual std::string GetRuntimeLocation();
  virtual std::string GetDescription();
  virtual std::string GetRuntimeDescription();
  virtual std::string GetPublicDir();
  virtual std::string GetPrivateDir();
  virtual std::string GetUpdateDir();
  virtual void Advertise();
  virtual int LogException(CRkException& exception);
  virtual int LogMessage(CZtMsgDeprecated& message, const char* serviceUrn, const char* deviceUdn,
                         const char* deviceUrn, int index);
  virtual int LogMessage(CRkText& message, const char* serviceUrn, const char* deviceUdn,
                         const char* deviceUrn, int index);
  virtual void AddStatusAgent(ISystemStatus* agent);
  virtual void RemoveStatusAgent(ISystemStatus* agent);
  virtual void RegisterSystemVariable(const char* name);
  virtual void RemoveSystemVariable(const char* name);
  /// Asks `Run` to end; any thread, any number of times.
  virtual void Shutdown(int signal);
  virtual void UpdateAvailable();
  virtual void ReloadConfiguration();
  virtual int DiagnosticQuery(int diagnosticId, DiagnosticState* state);
  virtual void DiagnosticSubscription(UpnpEventNotification* notification);
  virtual void ClearDiagnostic(int diagnosticId);
  virtual int SendDiagnosticReport(int diagnosticId, ...);
  virtual int SendDiagnosticReport(DiagnosticState* state);
  virtual int SendDiagnosticReport(CRkDiagnostic* diagnostic);
  virtual int RegisterInterface(int id, Zentorr<DynamicRef<MultiLock>>* agent);
  int RegisterInterface(const CRkGuid& iid, Zentorr<DynamicRef<MultiLock>>* agent) override;
  virtual int UnregisterInterface(int id, Zentorr<DynamicRef<MultiLock>>* agent);
  int UnregisterInterface(const CRkGuid& iid, Zentorr<DynamicRef<MultiLock>>* agent) override;
  /// Always null.
  virtual IZentorr* GetHALClient();
  virtual CRkDiagStates* GetDiagStates();
  virtual void AddDeviceServiceControlQ(std::string name, ZENTORR::DYNAMIC_UPNP_STATE state, int force);
  virtual void OnApplyDeviceServiceStateChanges(std::map<std::string, ZENTORR::DYNAMIC_UPNP_STATE>* changes);
  virtual void CreateDiagStates();
  virtual void CreateSafe(const char* descriptionFile, ZentorrControlPoint* controlPoint);
  virtual void InitMulticastSysCmdListenerSocket();
  virtual int StartSafe(const char* address, unsigned short port);
  /// Builds an embedded device from its owner and its description element.
  virtual void Create(ZentorrDevice* owner, XMLElement& element);
  virtual void CreateSafe(ZentorrDevice* owner, XMLElement& element);
  virtual int GetRuntimeDescriptionFileName(std::string udn, std::string& fileName);
  virtual void GenerateRuntimeDescr(const char* descriptionFile, int stripFailed);
  virtual void SetExceptionSrc(CRkException& exception, const char* serviceId);
  virtual void SignalDeviceStarted();
  virtual void OnDeviceStarted();
  virtual void SignalDeviceStopped();
  virtual void OnDeviceStopped();
  virtual void InitializeVarnoConfig();
  /// 1 when the configuration must be written.
  virtual int CheckDefaultVarnoConfig(VarnoConfig* config);
  virtual void CreateService(const char* serviceType, ZentorrService** service);
  virtual void CreateDevice(const char* deviceType, ZentorrDevice** device);
  virtual void CreateServiceManager(const char* deviceType, ServiceManager** manager);
  virtual void CreateServiceManagerAux(const char* deviceType, ServiceManager** manager, int rethrow);
  virtual void InitializePaths(std::string& publicDirectory, std::string& privateDirectory);
  virtual void InitializeControlPoint(const char* publicDirectory, const char* privateDirectory);
  virtual void SetControlPoint(ZentorrControlPoint* controlPoint);
  virtual void SecurityModeUpdate(unsigned int mode);
  virtual void ResetPublicKeyCache();
  virtual void ResetPermissionsCache();
  virtual void NtpServerUpdate(const char* address);
  virtual void TimeZoneUpdate(const char* value);
  virtual void TimeZoneUpdate(int changeTime, int offset);
  virtual void SystemVariableUpdate(const char* name, const char* value);
  virtual void RenewIntervalUpdate(unsigned int seconds);
  virtual void StartupIntervalUpdate(unsigned int seconds);
  void OnSystemDeviceAlive(const char* deviceType, const char* udn, const char* location) override;
  void OnSystemDeviceByeBye(const char* deviceType, const char* udn, const char* location) override;
  virtual void SendSystemShutdown();
  // ---- end of the virtual operations ----------------------------------------

  void SetActive(int active);
  /// Stores the code while the stored one is 0: the first non-zero code wins.
  static void SetExitCode(int code);
  static int GetExitCode();
  /// Installed for SIGTERM and SIGINT; only notes the signal. The thread of
  /// `Run` shuts the device down.
  static void SignalHandler(int signal);

  /// Tells this device's run-status agents one step (selectors 100..230);
  /// `context` is the device or the service the step is about. 1 when an
  /// agent was told; 0 also for a null context.
  int SendRunStatus(unsigned int statusCode, void* context);
  /// The control-point steps (180..210): every embedded device below first,
  /// deepest first, then this one; this device's result. 0 for other steps.
  int SendControlPointRunStatus(unsigned int statusCode, void* context);
  /// Shuts the process down with exit code 20.
  void SignalUpdateAvailable();

  // System variables and status agents.
  /// Stores a changed value of a registered variable and runs its handler.
  void UpdateSystemVariable(const char* name, const char* value);
  /// Tells one new status agent the known variables.
  void ForwardSystemVariables(ISystemStatus* agent);
  /// Tells the time-server and system-variable agents the known variables.
  void ForwardSystemVariables();

  // The configuration file's "Varno" section.
  void ReadVarnoConfig(VarnoConfig* config);
  void WriteVarnoConfig(VarnoConfig* config);
  /// The daylight-saving offset in force now: `changeTime` > 0 starts
  /// daylight saving at that time, < 0 ends it at its absolute value.
  static int CheckDstOffset(int changeTime, int dstOffset);

  // System commands and the reports to the system manager (root device).
  void OnSystemAction();
  void OnDeviceAlive();
  /// One report and its answer: the variables of every page are applied.
  void SendDeviceAlive(IDmDeviceRegistryServiceAgent* registry, CDmdRenewal* renewal,
                       CZtObjListPageReq* pageReq, int* eResult);
  /// Seconds to the next report, from the settings before (0) and after (1)
  /// the answer; intervals are capped at 65535.
  static long DeviceAliveSpan(unsigned int interval0, unsigned int latency0, unsigned int interval1,
                              unsigned int latency1);
  /// Seconds to the next report after `reports` (from 1) reports in a row that did not register
  /// the device: 2, doubled with each, at most 60; the report itself comes at a random moment
  /// between half of that and all of it.
  static long RegistrationRetrySpan(int reports);
  void ForceFullSMSync();
  void DeviceByeBye();

  // Parts of the tree, as creation and dynamic changes run them.
  void InitializeDevice(XMLElement& deviceElement);
  void CreateServices(XMLElement& deviceElement);
  void CreateDevices(XMLElement& deviceElement);
  void InitServiceProtocolShim(IRkPsService* shim, XMLElement& serviceElement);

  // Dynamic changes of this device's own services and embedded devices, as
  // one batch applies them (on the dynamic-control timer thread).
  /// Creates and starts (state 1) or stops and drops (state 0) each item
  /// found in `description`; a failing item is logged and the rest go on.
  void DeviceServiceControl(UpnpDeviceDescription& description,
                            std::map<std::string, ZENTORR::DYNAMIC_UPNP_STATE>* changes);
  void DeviceServiceControlAux(XMLElement& element, std::string name, ZENTORR::DYNAMIC_UPNP_STATE state);
  /// Writes `changes` and the devices that failed meanwhile to the device
  /// description (every item kept, with its mark), the runtime description
  /// (only what runs) and the SDK's live document. Never throws.
  void ChangeDDFs(UpnpDeviceDescription& description,
                  std::map<std::string, ZENTORR::DYNAMIC_UPNP_STATE>* changes);
  /// Announces (state 1) or withdraws (state 0) each item found in
  /// `description`; a failing item is logged and the rest go on.
  void AdvertiseStateChange(UpnpDeviceDescription& description,
                            std::map<std::string, ZENTORR::DYNAMIC_UPNP_STATE>* changes);
  void AdvertiseStateChangeAux(XMLElement& element, std::string name, ZENTORR::DYNAMIC_UPNP_STATE state);

  // Registration with the UPnP SDK (root device only).
  void StartUpnp(const char* ip, unsigned short port, unsigned int startupInterval,
                 unsigned int renewInterval);
  void StopUpnp();
  void RestartMulticastListners();
  static void EnableUpnpCallback();
  static void DisableUpnpCallback();
  static int UpnpCallback(int type, void* event, void* cookie);
  static int OnIpAddressChange(int type, void* event, void* cookie);

  /// Fills the fault of a failed action: code 500 unless one is set, and the
  /// exception's XML form as its text.
  static void CreateActionFault(UpnpActionRequest& request, CRkException& exception);

  /// The state a diagnostic gives on this device, one reference for the
  /// caller, or null; further entries of a many-entry kind are sent first as
  /// reports of their own. Never throws.
  DiagnosticState* BuildDiagnosticState(CRkDiagnostic* diagnostic);
  /// Event ids of diagnostic events, shared by the whole process.
  static std::atomic<unsigned int> diagnosticServiceEventId;

  // The event queue.
  void OnEventQ();
  static void OnEventQEntry(unsigned int id, void* context);
  void ProcessNotificationEvent(EventQItem* item);
  int SendRaisedEvent(UpnpEventNotification& event, long long raised);
  int RemoveItemFromEventQ();
  void ClearEventQ();
  /// Writes sent alarm, analytics and diagnostic events to the system log.
  void LogNotification(UpnpEventNotification& event) noexcept;
  /// Seconds `ClearEventQ` waits for the queue to empty; 11 unless a test
  /// shortens it.
  static std::atomic<int> clearEventQWait;

  // The process-wide state.
  static ZentorrDevice* rootPtr;
  static ZentorrControlPoint* controlPtr;
  static VarnoConfig* configPtr;
  static ZentorrPermissions permissions;
  static std::string description;
  static std::string runtimeDescription;
  static std::string urlBase;
  static std::string location;
  static std::string runtimeLocation;
  static std::string updateDir;
  static std::string modelName;
  static std::string modelNumber;
  static CZtEventTimer<long> eventTimer;
  static CZtEventTimer<long> eventQTimer;
  static MutexVector<EventQItem*> eventQ;
  static MutexMap<std::string, ZENTORR::DYNAMIC_UPNP_STATE> failedDevices;
  /// The device runtime's reference to the dynamic-control queue: taken by
  /// the root's creation, dropped by its Free.
  static CDynamicControl* m_dynamicControl;
  /// Held for a whole batch of dynamic changes (recursive), so batches never
  /// overlap, nor a batch and the root's stop.
  static pthread_mutex_t enableDisableMutex;
  static ZentorrDevice* diagDvcPtr;
  static int eventQEnabled;
  static std::atomic<int> exitCode;
  static pthread_mutex_t exitMutex;
  static pthread_cond_t exitCond;
  static time_t startTime;
  static int handle;
  static std::atomic<int> upnpCallbackEnabled;
  static int sock;
  static int bFirstAd;
  /// Whether the system manager took a report since it came; a device it has not taken reports
  /// again within seconds instead of after the renewal span.
  static std::atomic<bool> aliveTaken;
  /// Reports in a row that did not register the device, while none was taken.
  static std::atomic<int> aliveUntaken;
  // The agent lists of the whole process, one reference per element.
  static MutexVector<Zentorr<DynamicRef<MultiLock>>*> diagnosticAgents;
  static MutexVector<Zentorr<DynamicRef<MultiLock>>*> timeServerAgents;
  static MutexVector<Zentorr<DynamicRef<MultiLock>>*> systemShutdownAgents;
  static MutexVector<Zentorr<DynamicRef<MultiLock>>*> systemVariableAgents;
  /// Name to value; a registered name starts empty.
  static MutexMap<std::string, std::string> systemVariables;
  /// Status agents in the order they came; no reference held.
  static MutexVector<ISystemStatus*> statusAgents;
  static std::string ntpAddress;

 protected:
  void StartServices();
  void StopServices();
  void StartDevices();
  void StopDevices();
  void FreeServices();
  void FreeDevices();
  void ClearAllInterfaceAgents();
  /// The list kept for a list interface (run status: this device's), or null.
  MutexVector<Zentorr<DynamicRef<MultiLock>>*>* AgentListOf(const CRkGuid& iid);
  int AddListAgent(const CRkGuid& iid, Zentorr<DynamicRef<MultiLock>>* agent);
  /// Passes a loggable-event registration to the event-reporting service.
  int EventReportingRegistration(const CRkGuid& iid, Zentorr<DynamicRef<MultiLock>>* agent, bool add);

  static void OnDeviceAliveEntry(unsigned int id, void* context);
  static void OnSystemActionEntry(unsigned int id, void* context);
  static void OnTimeZoneUpdateEntry(unsigned int id, void* context);

  std::atomic<int> m_active;
  ZentorrDevice* m_owner;
  CZtAutoRef<CRkHALManager> m_hardwareManager;
  // The library map names no HAL manager (a plain PC): said once at the start, so the watchdogs
  // that need one are not warned about again.
  bool m_noHalInMap = false;
  // The description gives the tree an event-reporting service: only then is a start without one
  // a loss worth an error line.
  bool m_reportingDescribed = false;
  CZtAutoRef<IEventContainer> m_eventContainer;
  CRkDiagStates* m_diagStates;
  ServiceManager* m_serviceManager;
  std::string m_friendlyName;
  std::string m_udn;
  std::string m_namespace;
  std::string m_deviceTypeName;
  std::string m_version;
  MutexMap<std::string, ZentorrService*> m_services;
  MutexMap<std::string, ZentorrDevice*> m_devices;
  /// Run-status agents of this device, one reference each.
  MutexVector<Zentorr<DynamicRef<MultiLock>>*> runStatusAgents;
};

#endif
