// DeviceSystem.cpp: the device's configuration object, diagnostics store and the system-wide hooks it offers.
//
// These entries keep their places in the table of virtual operations; what
// they do here is the least a running device needs: the configuration with
// its built-in values, its own store of diagnostic states, and hooks that a
// device without system commands, system variables or a system manager
// leaves untouched.
#include "System/ZentorrDevice.h"

#include "HostSupport.h"
#include "System/RkDiagStates.h"
#include "System/VarnoConfig.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrLoader.h"
#include "System/ZtOS.h"

#include <cstdarg>
#include <new>

using namespace zthost;

void ZentorrDevice::InitializeVarnoConfig() {
  if (configPtr != nullptr) return;
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  ZentorrLoader::LoadClass(880, &object, 1);
  configPtr = static_cast<VarnoConfig*>(object);
  CheckDefaultVarnoConfig(configPtr);
}

void ZentorrDevice::CheckDefaultVarnoConfig(VarnoConfig* /*config*/) {}
VarnoConfig* ZentorrDevice::GetVarnoConfig() { return configPtr; }

void ZentorrDevice::SetVarnoConfig(VarnoConfig* config) {
  if (config == configPtr) return;
  if (config != nullptr) config->AddRef(1);
  if (configPtr != nullptr) configPtr->Release(-1);
  configPtr = config;
}

void ZentorrDevice::AddStatusAgent(ISystemStatus* agent) {
  if (controlPtr != nullptr && agent != nullptr) controlPtr->AddStatusAgent(agent);
}

void ZentorrDevice::RemoveStatusAgent(ISystemStatus* agent) {
  if (controlPtr != nullptr && agent != nullptr) controlPtr->RemoveStatusAgent(agent);
}

void ZentorrDevice::RegisterSystemVariable(const char* /*name*/) {}
void ZentorrDevice::RemoveSystemVariable(const char* /*name*/) {}
void ZentorrDevice::SystemVariableUpdate(const char* /*name*/, const char* /*value*/) {}
void ZentorrDevice::UpdateAvailable() {}
void ZentorrDevice::ReloadConfiguration() {}
int ZentorrDevice::DiagnosticQuery(int /*diagnosticId*/, DiagnosticState* /*state*/) { return 0; }
void ZentorrDevice::DiagnosticSubscription(UpnpEventNotification* /*notification*/) {}
void ZentorrDevice::ClearDiagnostic(int /*diagnosticId*/) {}
void ZentorrDevice::AddDeviceServiceControlQ(std::string /*name*/, ZENTORR::DYNAMIC_UPNP_STATE /*state*/,
                                             int /*force*/) {}
void ZentorrDevice::OnApplyDeviceServiceStateChanges(std::map<std::string, ZENTORR::DYNAMIC_UPNP_STATE>*) {}
void ZentorrDevice::InitMulticastSysCmdListenerSocket() {}
int ZentorrDevice::OnSystemActionRequest(UpnpActionRequest& /*request*/) { return 0; }
void ZentorrDevice::SecurityModeUpdate(unsigned int /*mode*/) {}
void ZentorrDevice::ResetPublicKeyCache() {}
void ZentorrDevice::ResetPermissionsCache() { permissions.ClearCache(); }
void ZentorrDevice::NtpServerUpdate(const char* /*address*/) {}
void ZentorrDevice::TimeZoneUpdate(const char* /*value*/) {}
void ZentorrDevice::TimeZoneUpdate(int /*changeTime*/, int /*offset*/) {}
void ZentorrDevice::RenewIntervalUpdate(unsigned int /*seconds*/) {}
void ZentorrDevice::StartupIntervalUpdate(unsigned int /*seconds*/) {}
void ZentorrDevice::OnSystemDeviceAlive(const char*, const char*, const char*) {}
void ZentorrDevice::OnSystemDeviceByeBye(const char*, const char*, const char*) {}
void ZentorrDevice::SendSystemShutdown() {}
void ZentorrDevice::OnDeviceAliveEntry(unsigned int /*id*/, void* /*context*/) {}
void ZentorrDevice::OnSystemActionEntry(unsigned int /*id*/, void* /*context*/) {}
void ZentorrDevice::OnTimeZoneUpdateEntry(unsigned int /*id*/, void* /*context*/) {}
