// DMDeviceRegistry.h: the device manager's client of the system manager's device registry.
#ifndef ZT_DMABSTRACT_DMDEVICEREGISTRY_H
#define ZT_DMABSTRACT_DMDEVICEREGISTRY_H

#include "ControlAsync.h"
#include "System/DmUpnpStateDelta.h"
#include "System/IDmDeviceRegistryServiceAgent.h"
#include "System/IDmDeviceRegistryServiceAsync.h"
#include "System/IEvent.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkTimeZone.h"
#include "System/ZtPtrList.h"
#include "System/ThreadCleanup.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <ctime>
#include <mutex>
#include <string>

class DeviceAgent;
class ServiceAgent;
class UpnpEventNotification;
namespace DMDeviceRegistryDetail {
class Agent;
}

/// The sink of the device-registry agent's asynchronous replies: every callback does nothing.
class DmDeviceRegistryServiceAsync : public ControlAsync, public IDmDeviceRegistryServiceAsync {
 public:
  using ControlAsync::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    if (out == nullptr) return ZT_RESULT::kNullArgument;
    if (iid.IsEmpty()) return ZT_RESULT::kInvalidArgument;
    if (iid.IsEqual(IDmDeviceRegistryServiceAsync::Guid())) {
      *out = static_cast<IDmDeviceRegistryServiceAsync*>(this);
      return ZT_RESULT::kOk;
    }
    return ControlAsync::QueryInterface(iid, out);
  }

  void OnDeleteDeviceAttributeAsync() override {}
  void OnDeleteDeviceServiceAttributeAsync() override {}
  void OnGetDeviceAttributesAsync(std::string /*deviceUdn*/, CDmdAttrPage* /*page*/) override {}
  void OnGetDeviceAttributeValueAsync(bool /*found*/, std::string /*value*/) override {}
  void OnGetDeviceServiceAttributeAsync(bool /*found*/, std::string /*value*/) override {}
  void OnGetDeviceServiceInfoAsync(std::string /*deviceUdn*/, CDmdUpnpSvcInfoPage* /*page*/) override {}
  void OnGetDeviceServiceTypeAsync(std::string /*serviceType*/) override {}
  void OnGetDeviceTypeServiceTypesAsync(std::string /*deviceType*/, CDmdStrPage* /*page*/) override {}
  void OnGetDevicesAsync(unsigned int /*stateDeltaSeqNum*/, CDmdUpnpDvcInfoPage* /*page*/) override {}
  void OnSetDeviceAttributeAsync(int /*eResult*/) override {}
  void OnSetDeviceAttributeValueAsync(int /*eResult*/) override {}
  void OnSetDeviceServiceAttributeAsync() override {}
  void OnSetDeviceServiceAttributeValueAsync() override {}
  void OnGetDevicesByAttrNameAsync(CDmdStrPage* /*page*/) override {}
  void OnGetDevicesByAttrValueAsync(CDmdStrPage* /*page*/) override {}
  void OnDeviceAliveAsync() override {}
  void OnDeleteDeviceAsync(int /*deleted*/) override {}
  void OnDeleteDevicesAsync() override {}
  virtual void OnGetTimeZones(CRkTimeZonePage* /*page*/) {}
  virtual void OnGetTimeZoneTransitions(CRkDstTransitionPage* /*page*/) {}
  void OnGetPageAsync(IXMLSerializable* /*page*/) override {}
  void OnGetDstOffsetAsync(unsigned int /*dstOffsetMin*/) override {}
  virtual void OnGetTimeZonesAsync(IXMLSerializable* /*page*/) {}
  using IDmDeviceRegistryServiceAsync::OnGetTimeZonesAsync;
  void OnSysCfgSetAsync() override {}
  void OnSysCfgGetAsync(std::string /*value*/, int /*found*/) override {}
  void OnSysCfgFilteredGetAsync(CDmdAttrList* /*list*/) override {}
  void OnGetKeyRegWinStateAsync(unsigned int /*state*/) override {}
  void OnSetKeyRegWinStateAsync() override {}
  void OnGetKeyAsync(CDmdKey& /*key*/, int /*found*/) override {}
  void OnGetKeysAsync(CDmdKeyPage& /*page*/) override {}
  void OnSetKeysAsync() override {}
  void OnGetMaxNonAcceptedKeysAsync(unsigned int /*count*/) override {}
  void OnSetMaxNonAcceptedKeysAsync() override {}
  void OnDeleteKeyAsync(int /*deleted*/) override {}
  void OnDeleteKeysAsync() override {}
  void OnDeviceAlive2Async() override {}
};

/// The state-change thread: applies the client's queued registry changes to the online list, one
/// record per 100 ms cycle. It owns neither the queue nor its mutex.
class CDeviceEventNotificationThread : public CZtThread {
 public:
  CDeviceEventNotificationThread() = default;
  virtual void SetMutex(QMutex* mutex) { m_pMutex = mutex; }
  virtual void SetList(ZtPtrList<CDmUpnpStateDelta>* list) { m_ptrlstStateChanges = list; }
  virtual void stop() { m_bContinue.store(false); }

 protected:
  void run() override;

 private:
  void Apply(const std::string& udn, DM_DEVICE_REGISTRY_SERVICE::DM_UPNP_STATE state, int attrChange);
  // Takes the first queued record (null when none) without removing it.
  CDmUpnpStateDelta* First();

  ZtPtrList<CDmUpnpStateDelta>* m_ptrlstStateChanges = nullptr;
  QMutex* m_pMutex = nullptr;
  std::atomic<bool> m_bContinue{true};
};

/// The device manager's client of the system manager's DeviceRegistry service: device lists into
/// the online list, the change events through the state-change thread, attributes, system
/// configuration, keys and time. Uncounted: the facade owns and deletes it.
class CDMDeviceRegistry : public DmDeviceRegistryServiceAsync, public IEvent {
 public:
  static constexpr const char* SERVICE_TYPE = "urn:schemas-varno-com:service:DeviceRegistry:1";
  static constexpr const char* STATE_VAR_UPNP_STATE_DELTA = "A_ARG_TYPE_CDmUpnpStateDelta";
  static constexpr unsigned int kSubscriptionSeconds = 1800;
  // A renewal failure re-subscribes while the retry count is at most this.
  static constexpr int kSubscriptionRetryLimit = 1;
  // Transition queries are skipped while the failure count is above this.
  static constexpr int kDstThrowLimit = 9;
  // How long a stop waits for the state-change thread: one cycle, then an action under way, whose
  // own time-out bounds it.
  static constexpr unsigned long kThreadStopWaitMs = 5000;
  static constexpr unsigned long kThreadStopLastWaitMs = 70000;

  CDMDeviceRegistry();
  ~CDMDeviceRegistry() override;
  CDMDeviceRegistry(const CDMDeviceRegistry&) = delete;
  CDMDeviceRegistry& operator=(const CDMDeviceRegistry&) = delete;

  using DmDeviceRegistryServiceAsync::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  // Binding.
  void SetAgent();
  void ClearAgent();
  void ResetAgents();
  /// The device agent's DeviceRegistry agent with a reference for the caller; null when unbound.
  ServiceAgent* GetServiceAgent();
  /// Whether a service agent is bound.
  bool IsBound();
  /// Binds `service` with its registry view `registry` in place of the system manager's agent,
  /// with a reference of the client's own, as if bound; for tests, which give a fake here.
  void UseAgent(ServiceAgent* service, IDmDeviceRegistryServiceAgent* registry);

  // Device lists. A map value that is not 0 asks for the types that do not match the key.
  bool GetDevicesSync(int userId, QMap<QString, int> mapDeviceTypes, bool bOnline, bool bOffline,
                      bool bUseRegExp, RK_UINT32 seqNum);
  bool GetDevicesAsync(int userId, QMap<QString, int> mapDeviceTypes, bool bOnline, bool bOffline,
                       bool bUseRegExp, RK_UINT32 seqNum);
  bool GetDevicesSync(int userId, QStringList lstDeviceUdns);
  void OnGetDevicesAsync(unsigned int stateDeltaSeqNum, CDmdUpnpDvcInfoPage* page) override;
  void OnGetDeviceServiceTypeAsync(std::string /*serviceType*/) override {}
  static bool CheckOnlineDeviceAttr(COnlineDeviceObj* pDevice, ZtStringMap& newAttr, ZtStringMap& newServ);
  void GetDeviceState(const QString& deviceUdn, DM_DEVICE_REGISTRY_SERVICE::DM_UPNP_STATE* state);
  bool DeleteDevice(const QString& deviceUdn);

  // Events.
  void Subscribe();
  void Unsubscribe();
  void OnEventNotification(UpnpEventNotification& notification) override;
  void OnRenewFailure(const char* sid) override;
  virtual void ProcessQueuedEventNotifications();
  virtual void ClearQueuedEventNotifications();
  /// Stops the state-change thread and waits for its end (bounded); it is not started again.
  void StopStateChangeThread();
  QString SubscriptionId();
  int SubscriptionRetryNum();
  void SetSubscriptionRetryNum(int count);
  /// How many records wait in the queue.
  int QueuedEventCount();
  bool HasStateChangeThread();

  // Attributes, services, system configuration, keys and time.
  bool SetDeviceAttribute(const QString& deviceUdn, const QString& attributeName);
  bool SetDeviceAttributeValue(const QString& deviceUdn, const QString& attributeName,
                               const QString& attributeValue);
  void DeleteDeviceAttribute(const QString& deviceUdn, const QString& attributeName);
  bool GetDeviceAttributeValue(const QString& deviceUdn, const QString& attributeName,
                               std::string* attributeValue);
  bool GetDeviceAttributes(const QString& deviceUdn, ZtStringMap* mapAttributes);
  bool SetDeviceServiceAttribute(const QString& deviceUdn, const QString& serviceId,
                                 const QString& attributeName);
  bool SetDeviceServiceAttributeValue(const QString& deviceUdn, const QString& serviceId,
                                      const QString& attributeName, const QString& attributeValue);
  void DeleteDeviceServiceAttribute(const QString& deviceUdn, const QString& serviceId,
                                    const QString& attributeName);
  bool GetDeviceServiceAttributeValue(const QString& deviceUdn, const QString& serviceId,
                                      const QString& attributeName, std::string* attributeValue);
  bool GetDeviceServiceInfo(const QString& deviceUdn, ZtStringMap* mapServices);
  /// False when the key was not stored (the system manager refused it or did not answer).
  bool SetSYSCfg(const QString& attributeName, const QString& attributeValue);
  void GetSYSCfg(const QString& attributeName, std::string* attributeValue);
  E_RESULT GetSysCfgAttrFilter(const QString& attribute, ZtStringMap* attributesMap);
  void GetUnRegisteredDevices(ZtStringMap* mapDevices);
  void SetKeyAcceptState(QMap<QString, bool>* mapDevices);
  void GetKeyRegWinState(RK_UINT32* state);
  void SetKeyRegWinState(RK_UINT32 state);
  void SetTimeSync(time_t gmtTimeSec, const std::string& rTzCoord);
  void GetTimeZonesSync(ZtPtrList<CRkTimeZone>* ptrlistTimeZones);
  void GetDstOffsetSync(std::string deviceUdn, RK_UINT32 queryTimeSec, RK_UINT32* pDstOffsetMin);
  void GetDstTransitionSync(std::string strStartTime, std::string strEndTime,
                            QList<CRkDstTransition*>* pDSTList);
  int DstTransitionSyncThrowCount();

 private:
  // Binds when needed and hands out the call's own reference; empty when unbound.
  DMDeviceRegistryDetail::Agent Bind();
  // The bound agent without binding; empty when none.
  DMDeviceRegistryDetail::Agent Bound();
  void ClearAgentLocked();
  // Takes this client off the control point's receivers of the subscription `sid`.
  static void ForgetSubscription(const QByteArray& sid);

  DeviceAgent* m_pDeviceAgent = nullptr;
  ServiceAgent* m_pServiceAgent = nullptr;
  IDmDeviceRegistryServiceAgent* m_pRegistry = nullptr;
  // Guards the three pointers above; held alone.
  std::mutex m_agentMutex;
  QString m_subscriptionId;
  // A subscription is being made: a second caller (discovery's threads hear the system manager
  // too) must not make another, whose receiver entry nothing would take back.
  bool m_subscribing = false;
  int m_SubscriptionRetryNum = 0;
  // Guards the subscription id and the retry count; held alone.
  std::mutex m_subscriptionMutex;
  CDeviceEventNotificationThread* m_DeviceEventNotificationThread = nullptr;
  std::mutex m_threadMutex;
  ZtPtrList<CDmUpnpStateDelta> m_ptrlstStateChanges;
  QMutex m_MutexStateChange;
  QRecursiveMutex m_drMutex;
  int m_nDstTransitionSyncThrowCount = 0;
};

#endif
