// SoftwareUpdateAgent.h: the client of a device's SoftwareUpdate service: its module catalog.
#ifndef ZT_AGENTS_SOFTWAREUPDATEAGENT_H
#define ZT_AGENTS_SOFTWAREUPDATEAGENT_H

#include "System/ISoftwareUpdateAgent.h"
#include "System/ServiceAgent.h"

namespace SOFTWARE_UPDATE_AGENT {
constexpr const char* SERVICE_TYPE = "SoftwareUpdate";
constexpr const char* SERVICE_VERSION = "1";
constexpr const char* ACT_NAME_GET_MODULES = "GetModules";
constexpr const char* PAR_NAME_MODULE_CATALOG = "moduleCatalog";
}  // namespace SOFTWARE_UPDATE_AGENT

/// Synchronous only: it sends nothing asynchronously and has no sink.
class SoftwareUpdateAgent : public ServiceAgent, public ISoftwareUpdateAgent {
 public:
  SoftwareUpdateAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version);
  explicit SoftwareUpdateAgent(DeviceAgent* owner);
  SoftwareUpdateAgent();
  ~SoftwareUpdateAgent() override;
  SoftwareUpdateAgent(const SoftwareUpdateAgent&) = delete;
  SoftwareUpdateAgent& operator=(const SoftwareUpdateAgent&) = delete;

  using ServiceAgent::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  void GetModulesSync(ModuleCatalog* catalog) override;
};

#endif
