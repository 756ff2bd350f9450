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

void ZentorrDevice::CreateDiagStates() {
  if (m_diagStates != nullptr) return;
  m_diagStates = new (std::nothrow) CRkDiagStates();
  if (m_diagStates == nullptr)
    RkThrowAllocFailed(sizeof(CRkDiagStates), "CRkDiagStates", __LINE__, kDeviceSrc);
}

CRkDiagStates* ZentorrDevice::GetDiagStates() { return m_diagStates; }

int ZentorrDevice::DiagnosticQuery(int /*diagnosticId*/, DiagnosticState* /*state*/) { return 0; }
void ZentorrDevice::DiagnosticSubscription(UpnpEventNotification* /*notification*/) {}
void ZentorrDevice::ClearDiagnostic(int /*diagnosticId*/) {}
int ZentorrDevice::SendDiagnosticReport(int /*diagnosticId*/, ...) { return 0; }
int ZentorrDevice::SendDiagnosticReport(DiagnosticState* /*state*/) { return 0; }
int ZentorrDevice::SendDiagnosticReport(CRkDiagnostic* /*diagnostic*/) { return 0; }
void ZentorrDevice::AddDeviceServiceControlQ(std::string /*name*/, ZENTORR::DYNAMIC_UPNP_STATE /*state*/,
                                             int /*force*/) {}
void ZentorrDevice::OnApplyDeviceServiceStateChanges(std::map<std::string, ZENTORR::DYNAMIC_UPNP_STATE>*) {}
void ZentorrDevice::ResetPermissionsCache() {}

ZentorrPermissions::ZentorrPermissions() : m_enabled(0) {}
ZentorrPermissions::~ZentorrPermissions() {}
void ZentorrPermissions::CheckPermissionAndPriority(const std::string& /*userId*/, const std::string& /*udn*/,
                                                    const std::string& /*filter*/) {}
int ZentorrPermissions::IsEnabled() { return m_enabled.load(); }
