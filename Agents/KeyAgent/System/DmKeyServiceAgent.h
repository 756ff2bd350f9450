// DmKeyServiceAgent.h: the client of the Key service, which stores and hands out devices' public keys.
#ifndef ZT_AGENTS_DMKEYSERVICEAGENT_H
#define ZT_AGENTS_DMKEYSERVICEAGENT_H

#include "System/IDmKeyServiceAgent.h"
#include "System/ServiceAgent.h"

namespace KEY_SERVICE {

constexpr const char* SERVICE_TYPE = "Key";
constexpr const char* SERVICE_VERSION = "1";

constexpr const char* ACT_NAME_GET_KEY = "GetKey";
constexpr const char* ACT_NAME_SET_KEY = "SetKey";

constexpr const char* PAR_NAME_UDN = "udn";
constexpr const char* PAR_NAME_KEY = "key";
constexpr const char* PAR_NAME_FOUND = "found";

}  // namespace KEY_SERVICE

/// The agent of "urn:schemas-varno-com:service:Key:1" (plug-in
/// "KeyAgent.so", entry "NewKey"). Callers reach it through
/// IDmKeyServiceAgent or this class's table: the 49 operations of
/// ServiceAgent, then GetKeySync and SetKeySync.
///
/// Synchronous only: each call sends through the base with the caller's
/// user id and waits up to 15 s. A null UDN or key is the argument adder's
/// -7 and nothing is sent. Failures are CRkException: the service's own or
/// the control point's -19 unchanged, -21 and -6 for foreign ones; the
/// out-parameters are then not written.
class DmKeyServiceAgent : public ServiceAgent, public IDmKeyServiceAgent {
 public:
  DmKeyServiceAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version)
      : ServiceAgent(owner, domain, type, version) {}
  ~DmKeyServiceAgent() override;
  DmKeyServiceAgent(const DmKeyServiceAgent&) = delete;
  DmKeyServiceAgent& operator=(const DmKeyServiceAgent&) = delete;

  using ServiceAgent::QueryInterface;
  /// IDmKeyServiceAgent gives that view and 1; the rest as ServiceAgent.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// No asynchronous actions: a reply has nowhere to go.
  void OnActionResponse(UpnpActionResponse& response) override;

  /// "found" counts only as exactly "true" or "1"; only then is "key" read
  /// (into `key` when not null, a missing one leaving it as it is).
  void GetKeySync(const char* udn, ExportedPublicKey* key, int* found) override;
  void SetKeySync(const char* udn, ExportedPublicKey* key) override;
};

#endif
