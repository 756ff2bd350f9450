// QVRControlAgent.h: the client of a storage device's QVRControl service.
#ifndef ZT_AGENTS_QVRCONTROLAGENT_H
#define ZT_AGENTS_QVRCONTROLAGENT_H

#include "System/IQVRControlAgent.h"
#include "System/QVRControlNames.h"
#include "System/ServiceAgent.h"

#include <memory>

namespace AgentCommon {
class OwnFactory;
}

/// The agent of "urn:schemas-varno-com:service:QVRControl:1" (plug-in
/// "QVRControlAgent.so", entry "NewQVRControl"): assigns devices to a
/// storage device and revokes them, asks it to collect and learns its
/// storage status, and sets its collection windows. Callers reach it
/// through this class's table: the 49 operations of ServiceAgent, then the
/// five below in their order; the IQVRControlAgent view has its own order.
///
/// Every call sends through the base with the time-out 15 s: the caller's
/// user id, and "asyncId" on the asynchronous one, which an agent that is
/// not started does not send. Values go whole in their XML forms; a null
/// one is the argument adder's -7 and nothing is sent. Failures are
/// CRkException: the device's own or the control point's -19 unchanged,
/// -21 and -6 for foreign ones.
class QVRControlAgent : public ServiceAgent, public IQVRControlAgent {
 public:
  QVRControlAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version);
  explicit QVRControlAgent(DeviceAgent* owner);
  QVRControlAgent();
  ~QVRControlAgent() override;
  QVRControlAgent(const QVRControlAgent&) = delete;
  QVRControlAgent& operator=(const QVRControlAgent&) = delete;

  using ServiceAgent::QueryInterface;
  /// IQVRControlAgent gives that view and 1; the rest as ServiceAgent.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// Loads the value-types factory, then starts the base; when the load
  /// fails the old factory stays and the base is not started.
  void Start() override;
  /// Stops the base; the factory stays.
  void Stop() override;
  /// -7 ("System/MsgSystemGen" 0x23007530, "zentorrPtr",
  /// "QVRControlAgent::SetControlAsync") for a null sink or one without
  /// IQVRControlAsync; the old sink stays.
  void SetControlAsync(IZentorr* sink) override;
  /// The agent's own types factory with one reference for the caller, or
  /// null before the first Start.
  ZentorrFactory* GetFactory() override;
  void OnActionResponse(UpnpActionResponse& response) override;

  void AssignDevicesSync(CZtNameValueSet* devicePairs) override;
  void RevokeDevicesSync(StringList* devices) override;
  /// The reply's "status" into `status`, then its "retention", which goes
  /// nowhere: each must be an unsigned 32-bit decimal number, else the
  /// call fails (a missing one with -30), a bad "retention" after `status`
  /// was written. The second argument is not used.
  void CollectSync(NVR_COMMON::QVR_STORAGE_STATUS& status, long unused) override;
  void SetCollectionWindowSync(CCollectWindow* collectWindow) override;
  void SetCollectionWindowAsync(CCollectWindow* collectWindow) override;

 private:
  std::unique_ptr<AgentCommon::OwnFactory> m_factory;
};

#endif
