// DeviceDiagnostics.cpp: diagnostic objects made into states and sent as events of the diagnostic reporting
// service.
#include "System/ZentorrDevice.h"

#include "HostSupport.h"
#include "System/DiagnosticState.h"
#include "System/IDiagnostic.h"
#include "System/ISystemStatus.h"
#include "System/RkDiagStateEntries.h"
#include "System/RkDiagStates.h"
#include "System/RkDiagnostic.h"
#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/UpnpEventNotification.h"
#include "System/ZentorrLoader.h"
#include "System/ZtOS.h"

#include <cstdarg>
#include <new>
#include <string>
#include <utility>
#include <vector>

using namespace zthost;

namespace {

constexpr const char* kDiagSrc = "Source/ZentorrDevice";
constexpr const char* kDiagServiceId = "urn:varno-com:serviceId:DiagnosticReporting-1";
constexpr const char* kDiagServiceType = "urn:schemas-varno-com:service:DiagnosticReporting:1";
constexpr int kStateObjectId = 410;

/// A new DiagnosticState from the loader; throws when none can be made.
DiagnosticState* NewState() {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  ZentorrLoader::LoadClass(kStateObjectId, &object, 1);
  if (object == nullptr) RkThrowUnexpected(__LINE__, kDiagSrc);
  return static_cast<DiagnosticState*>(object);
}

}  // namespace

std::atomic<unsigned int> ZentorrDevice::diagnosticServiceEventId(0);

void ZentorrDevice::CreateDiagStates() {
  CRkDiagStates* made = new (std::nothrow) CRkDiagStates();
  if (made == nullptr) RkThrowAllocFailed(sizeof(CRkDiagStates), "CRkDiagStates", __LINE__, kDeviceSrc);
  CRkDiagStates* previous = m_diagStates;
  m_diagStates = made;
  if (previous != nullptr) previous->Release(-1);
}

CRkDiagStates* ZentorrDevice::GetDiagStates() {
  ZentorrDevice* root = GetRootDevice();
  if (root == nullptr) return nullptr;
  CRkDiagStates* store = root->m_diagStates;
  if (store != nullptr) store->AddRef(1);
  root->Release(-1);
  return store;
}

DiagnosticState* ZentorrDevice::BuildDiagnosticState(CRkDiagnostic* diagnostic) {
  if (diagnostic == nullptr) return nullptr;
  try {
    const std::vector<rkdiag::StateEntry> entries = rkdiag::StateEntries(diagnostic, GetType());
    if (entries.empty()) return nullptr;
    const std::string context = diagnostic->GetContext();
    // Entries after the first go out first, each as its own report.
    for (size_t i = 1; i < entries.size(); ++i) {
      CZtAutoRef<DiagnosticState> extra(NewState(), 0);
      rkdiag::FillState(extra.Raw(), entries[i]);
      extra->SetDeviceUDN(context);
      SendDiagnosticReport(extra.Raw());
    }
    CZtAutoRef<DiagnosticState> state(NewState(), 0);
    rkdiag::FillState(state.Raw(), entries[0]);
    state->SetModelName(GetModelName());
    state->SetFriendlyName(GetFriendlyName());
    state->SetDeviceUDN(context);
    DiagnosticState* result = state.Raw();
    result->AddRef(1);
    return result;
  } catch (CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
    ZtOS::ZtWriteLog(3, "Unhandled catch all in ZentorrDevice::BuildDiagnosticState");
  }
  return nullptr;
}

namespace {

/// Fills and queues a diagnostic event on the diagnostic device.
void QueueDiagnosticEvent(ZentorrDevice* device, UpnpEventNotification& event) {
  const std::string udn = device->GetDeviceUDN();
  event.SetEventURI(udn.c_str(), kDiagServiceId);
  event.SetServiceType(kDiagServiceType);
  event.SetDeviceType(device->GetURN());
  event.SetEventId(std::to_string(ZentorrDevice::diagnosticServiceEventId.fetch_add(1)));
  device->QueueEventNotification(event);
}

}  // namespace

int ZentorrDevice::SendDiagnosticReport(CRkDiagnostic* diagnostic) {
  return Guard(kDiagSrc, __LINE__, [&]() -> int {
    if (diagnostic == nullptr)
      RkThrowInvalidArg("diagState", "ZentorrDevice::SendDiagnosticReport", __LINE__, kDiagSrc);
    UpnpEventNotification event;
    event.Create();
    event.AddVariable("rkDiagnostic", static_cast<IXMLSerializable*>(diagnostic));
    ZentorrDevice* root = GetRootDevice();
    if (root != nullptr) {
      CZtAutoRef<ZentorrDevice> rootHeld(root, 0);
      const std::string context = diagnostic->GetContext();
      ZentorrDevice* owner = root->GetSubDevice(context.c_str(), 1);
      if (owner != nullptr) {
        CZtAutoRef<ZentorrDevice> ownerHeld(owner, 0);
        DiagnosticState* state = owner->BuildDiagnosticState(diagnostic);
        if (state != nullptr) {
          CZtAutoRef<DiagnosticState> stateHeld(state, 0);
          event.AddVariable("diagnosticState", static_cast<IXMLSerializable*>(state));
        }
      }
    }
    ZentorrDevice* device = diagDvcPtr;
    if (device == nullptr)
      RkThrowInvalidArg("diagDvcPtr", "ZentorrDevice::SendDiagnosticReport", __LINE__, kDiagSrc);
    if (device->IsActive() == 0) {
      const std::string udn = device->GetDeviceUDN();
      RkThrow<0x13007551>(-1, kMsgGen, __LINE__, kDiagSrc, udn.c_str());
    }
    QueueDiagnosticEvent(device, event);
    return 1;
  });
}

int ZentorrDevice::SendDiagnosticReport(DiagnosticState* state) {
  return Guard(kDiagSrc, __LINE__, [&]() -> int {
    if (state == nullptr)
      RkThrowInvalidArg("diagState", "ZentorrDevice::SendDiagnosticReport", __LINE__, kDiagSrc);
    if (state->GetDiagnosticId() == 0)
      RkThrowInvalidArg("diagState->m_DiagnosticId", "ZentorrDevice::SendDiagnosticReport", __LINE__,
                        kDiagSrc);
    ZentorrDevice* device = diagDvcPtr;
    if (device == nullptr)
      RkThrowInvalidArg("diagDvcPtr", "ZentorrDevice::SendDiagnosticReport", __LINE__, kDiagSrc);
    state->SetModelName(GetModelName());
    state->SetFriendlyName(GetFriendlyName());
    const std::string udn = state->GetDeviceUDN();
    if (udn.empty() || udn == "<NULL>") state->SetDeviceUDN(m_udn);
    if (device->IsActive() == 0) {
      const std::string diagUdn = device->GetDeviceUDN();
      RkThrow<0x13007551>(-1, kMsgGen, __LINE__, kDiagSrc, diagUdn.c_str());
    }
    UpnpEventNotification event;
    event.Create();
    event.AddVariable("diagnosticState", static_cast<IXMLSerializable*>(state));
    QueueDiagnosticEvent(device, event);
    return 1;
  });
}

int ZentorrDevice::SendDiagnosticReport(int diagnosticId, ...) {
  // The id's top four bits say how many texts follow.
  const unsigned count = static_cast<unsigned>(diagnosticId) >> 28;
  rkdiag::StateEntry entry{diagnosticId, {}};
  va_list args;
  va_start(args, diagnosticId);
  for (unsigned i = 0; i < count; ++i) {
    const char* text = va_arg(args, const char*);
    entry.params.emplace_back(text != nullptr ? text : "<NULL>");
  }
  va_end(args);
  return Guard(kDiagSrc, __LINE__, [&]() -> int {
    CZtAutoRef<DiagnosticState> state(NewState(), 0);
    rkdiag::FillState(state.Raw(), entry);
    return SendDiagnosticReport(state.Raw());
  });
}

namespace {

/// Status agents first, then every diagnostic agent that offers the
/// interface, with both lists locked in that order.
template <class S, class D>
void TellDiagnosticAgents(S toStatus, D toDiagnostic) {
  CZtMutexAutoLock statusLock(ZentorrDevice::statusAgents.GetLock(), 1);
  for (auto it = ZentorrDevice::statusAgents.First(); it != ZentorrDevice::statusAgents.Last(); ++it) {
    if (*it != nullptr) toStatus(*it);
  }
  CZtMutexAutoLock diagnosticLock(ZentorrDevice::diagnosticAgents.GetLock(), 1);
  for (auto it = ZentorrDevice::diagnosticAgents.First(); it != ZentorrDevice::diagnosticAgents.Last();
       ++it) {
    INTERFACE_ZT part = nullptr;
    if (*it == nullptr || (*it)->QueryInterface(IDiagnostic::kInterfaceId, &part) < 0 || part == nullptr)
      continue;
    toDiagnostic(static_cast<IDiagnostic*>(part));
  }
}

}  // namespace

int ZentorrDevice::DiagnosticQuery(int diagnosticId, DiagnosticState* state) {
  return Guard(kDiagSrc, __LINE__, [&]() -> int {
    TellDiagnosticAgents([&](ISystemStatus* agent) { agent->OnDiagnosticQuery(diagnosticId, state); },
                         [&](IDiagnostic* agent) { agent->OnDiagnosticQuery(diagnosticId, state); });
    return 0;
  });
}

void ZentorrDevice::DiagnosticSubscription(UpnpEventNotification* notification) {
  Guard(kDiagSrc, __LINE__, [&]() {
    TellDiagnosticAgents([&](ISystemStatus* agent) { agent->OnDiagnosticSubscription(notification); },
                         [&](IDiagnostic* agent) { agent->OnDiagnosticSubscription(notification); });
  });
}

void ZentorrDevice::ClearDiagnostic(int diagnosticId) {
  Guard(kDiagSrc, __LINE__, [&]() {
    TellDiagnosticAgents([&](ISystemStatus* agent) { agent->OnClearDiagnostic(diagnosticId); },
                         [&](IDiagnostic* agent) { agent->OnClearDiagnostic(diagnosticId); });
  });
}
