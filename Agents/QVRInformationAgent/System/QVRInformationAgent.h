// QVRInformationAgent.h: the client of a storage device's QVRInformation service.
#ifndef ZT_AGENTS_QVRINFORMATIONAGENT_H
#define ZT_AGENTS_QVRINFORMATIONAGENT_H

#include "System/IQVRInformationAgent.h"
#include "System/QVRInformationNames.h"
#include "System/ServiceAgent.h"

/// The agent of "urn:schemas-varno-com:service:QVRInformation:1" (plug-in
/// "QVRInformationAgent.so", entry "NewQVRInformation"): reads a storage
/// device's information record (QVRInfo, of the storage types library,
/// carried whole as "info") and its status number. Callers reach it through
/// this class's table (the 49 operations of ServiceAgent, then the four
/// below) or through IQVRInformationAgent.
///
/// The status is read as a 32-bit strtol reads it and kept as its unsigned
/// 32-bit value ("-1" is 4294967295). Calls send through the base with the
/// time-out 15 s. Failures are CRkException: the device's own or the control
/// point's -19 unchanged, -21 and -6 for foreign ones.
class QVRInformationAgent : public ServiceAgent, public IQVRInformationAgent {
 public:
  QVRInformationAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version)
      : ServiceAgent(owner, domain, type, version) {}
  explicit QVRInformationAgent(DeviceAgent* owner)
      : ServiceAgent(owner, "schemas-varno-com", QVR_INFORMATION::gkTypeName, QVR_INFORMATION::gkVersion) {}
  ~QVRInformationAgent() override;
  QVRInformationAgent(const QVRInformationAgent&) = delete;
  QVRInformationAgent& operator=(const QVRInformationAgent&) = delete;

  using ServiceAgent::QueryInterface;
  /// -9 for a null out pointer; else the pointer cleared, IQVRInformationAgent
  /// gives that view and 1, and the rest goes to ServiceAgent.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// A null sink is -9 ("System/MsgSystemGen" 0x23007531, "pZentorr",
  /// "QVRInformationAgent::SetControlAsync()"); a sink whose answer for
  /// IQVRInformationAsync is negative is -10 ("System/MsgSystemUpnp"
  /// 0x13007922, the service type URN). The old sink stays.
  void SetControlAsync(IZentorr* sink) override;
  /// A "GetQVRInfo" reply gets a new QVRInfo from the loader by class GUID;
  /// when none can be made, no callback is made.
  void OnActionResponse(UpnpActionResponse& response) override;

  /// The reply's "info" into `info`; a missing one leaves it as it is.
  void GetQVRInfoSync(QVRInfo& info) override;
  void GetQVRInfoAsync() override;
  /// The reply's "status"; 0 when absent.
  void GetQVRStatusSync(unsigned int& status) override;
  void GetQVRStatusAsync() override;
};

#endif
