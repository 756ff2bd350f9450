// MVSControlAgent.h: the client of a storage manager's MVSControl service.
#ifndef ZT_AGENTS_MVSCONTROLAGENT_H
#define ZT_AGENTS_MVSCONTROLAGENT_H

#include "System/IMVSControlAgent.h"
#include "System/MVSControlNames.h"
#include "System/ServiceAgent.h"

#include <memory>

namespace AgentCommon {
class OwnFactory;
}

/// The agent of "urn:schemas-varno-com:service:MVSControl:1" (plug-in
/// "MVSControlAgent.so", entry "NewMVSControl"): asks a storage manager to
/// collect and reports a device's storage status to it. Callers reach it
/// through this class's table: the 49 operations of ServiceAgent, then the
/// two below; the IMVSControlAgent view has its own order.
///
/// Both calls wait, sending through the base with the time-out 15 s and
/// the caller's user id; neither reads a reply, and no reply reaches a
/// sink. Failures are CRkException: the device's own or the control
/// point's -19 unchanged, -21 and -6 for foreign ones.
class MVSControlAgent : public ServiceAgent, public IMVSControlAgent {
 public:
  MVSControlAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version);
  explicit MVSControlAgent(DeviceAgent* owner);
  MVSControlAgent();
  ~MVSControlAgent() override;
  MVSControlAgent(const MVSControlAgent&) = delete;
  MVSControlAgent& operator=(const MVSControlAgent&) = delete;

  using ServiceAgent::QueryInterface;
  /// IMVSControlAgent gives that view and 1; the rest as ServiceAgent.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// Loads the value-types factory, then starts the base; when the load
  /// fails the old factory stays and the base is not started.
  void Start() override;
  /// Stops the base; the factory stays.
  void Stop() override;
  /// -7 ("System/MsgSystemGen" 0x23007530, "zentorrPtr",
  /// "MVSControlAgent::SetControlAsync") for a null sink or one without
  /// IMVSControlAsync; the old sink stays.
  void SetControlAsync(IZentorr* sink) override;
  /// The agent's own types factory with one reference for the caller, or
  /// null before the first Start.
  ZentorrFactory* GetFactory() override;
  /// Does nothing.
  void OnActionResponse(UpnpActionResponse& response) override;

  /// "device" as given, then "status" and "retention" as the unsigned
  /// decimal of their 32-bit values (a retention of -1 goes as 4294967295).
  void ReportStorageStatus(const std::string& device, NVR_COMMON::QVR_STORAGE_STATUS status,
                           long retention) override;
  /// A null request is the argument adder's -7, and nothing is sent.
  void RequestCollect(CCollectRequest* collectRequest) override;

 private:
  std::unique_ptr<AgentCommon::OwnFactory> m_factory;
};

#endif
