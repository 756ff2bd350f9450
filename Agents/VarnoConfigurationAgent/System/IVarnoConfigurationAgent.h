// IVarnoConfigurationAgent.h: the interface of the Varno configuration agent.
#ifndef ZT_AGENTS_IVARNOCONFIGURATIONAGENT_H
#define ZT_AGENTS_IVARNOCONFIGURATIONAGENT_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "System/Zentorr.h"

#include <string>

class ExportedPublicKey;
class VarnoConfig;
class ZentorrFactory;

/// The Varno configuration agent as QueryInterface hands it out (interface
/// id 3190): Start, Stop, SetControlAsync, the class's twenty operations in
/// the class's order, then GetFactory.
class IVarnoConfigurationAgent {
 public:
  enum : int { kInterfaceId = 3190 };
  virtual ~IVarnoConfigurationAgent() {}
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual void SetControlAsync(IZentorr* sink) = 0;
  virtual void GetLocationSync(std::string& location) = 0;
  virtual void GetLocationAsync() = 0;
  virtual void SetDescriptionSync(const char* location) = 0;
  virtual void SetDescriptionAsync(const char* location) = 0;
  virtual void GetConfigurationSync(VarnoConfig* config) = 0;
  virtual void GetConfigurationAsync() = 0;
  virtual void SetConfigurationSync(const char* modelName, VarnoConfig* config) = 0;
  virtual void SetConfigurationAsync(const char* modelName, VarnoConfig* config) = 0;
  virtual void ResetConfigurationSync(const char* modelName) = 0;
  virtual void ResetConfigurationAsync(const char* modelName) = 0;
  virtual void SetSystemConfiguration(const char* modelName, VarnoConfig* config) = 0;
  virtual void RestartSync(const char* modelName) = 0;
  virtual void RestartAsync(const char* modelName) = 0;
  virtual void GetModelNameSync(std::string& modelName) = 0;
  virtual void GetModelNameAsync() = 0;
  virtual void GetModelNumberSync(std::string& modelNumber) = 0;
  virtual void GetModelNumberAsync() = 0;
  virtual void ResetSyncedSync(const char* modelName) = 0;
  virtual void ResetSyncedAsync(const char* modelName) = 0;
  virtual void GetPublicKeySync(ExportedPublicKey* key) = 0;
  virtual ZentorrFactory* GetFactory() = 0;

  /// 11019A96-BD18-403d-B849-7B5E3920330B
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
