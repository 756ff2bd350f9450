// DmLocatorServiceAgent.h: the client of the SystemManagerLocator service: where the system manager's key
// registration listens, and its public key.
#ifndef ZT_AGENTS_DMLOCATORSERVICEAGENT_H
#define ZT_AGENTS_DMLOCATORSERVICEAGENT_H

#include "System/IDmLocatorServiceAgent.h"
#include "System/ServiceAgent.h"

namespace LOCATOR_SERVICE {

constexpr const char* SERVICE_TYPE = "SystemManagerLocator";
constexpr const char* SERVICE_VERSION = "1";

constexpr const char* ACT_NAME_GET_LOCATION = "GetLocation";

constexpr const char* PAR_NAME_ADDRESS = "address";
constexpr const char* PAR_NAME_PORT = "port";
constexpr const char* PAR_NAME_KEY = "key";

}  // namespace LOCATOR_SERVICE

/// The agent of "urn:schemas-varno-com:service:SystemManagerLocator:1"
/// (plug-in "SystemManagerLocatorAgent.so", entry "NewSystemManagerLocator"),
/// which the control point asks through IDmLocatorServiceAgent (id 700).
/// Class table: the 49 operations of ServiceAgent, then GetLocationSync.
///
/// It hands on what the service answers as it reads it and decides no
/// trust: which host and key to accept stays the control point's. One
/// synchronous call through the base, 15 s, the caller's user id, no
/// request argument. Failures are CRkException (the service's own or the
/// control point's -19 unchanged, -21 and -6 for foreign ones); the outputs
/// are then not written.
class DmLocatorServiceAgent : public ServiceAgent, public IDmLocatorServiceAgent {
 public:
  DmLocatorServiceAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version)
      : ServiceAgent(owner, domain, type, version) {}
  ~DmLocatorServiceAgent() override;
  DmLocatorServiceAgent(const DmLocatorServiceAgent&) = delete;
  DmLocatorServiceAgent& operator=(const DmLocatorServiceAgent&) = delete;

  using ServiceAgent::QueryInterface;
  /// IDmLocatorServiceAgent gives that view and 1; the rest as ServiceAgent.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// No asynchronous actions: a reply has nowhere to go.
  void OnActionResponse(UpnpActionResponse& response) override;

  /// "address" as text (empty when missing); "port" read as a 32-bit
  /// strtol reads it (no number is 0, beyond 32 bits held at the bound),
  /// its low 16 bits kept; "key" into `key` unless `key` is null or the
  /// argument is missing.
  void GetLocationSync(std::string& address, unsigned short* port, ExportedPublicKey* key) override;
};

#endif
