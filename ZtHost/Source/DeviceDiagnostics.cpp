// DeviceDiagnostics.cpp: diagnostic objects made into states and sent as events of the diagnostic reporting
// service.
#include "System/ZentorrDevice.h"

#include "HostSupport.h"
#include "System/DiagnosticState.h"
#include "System/IDiagnostic.h"
#include "System/ISystemStatus.h"
#include "System/RkDiagDriverFailure.h"
#include "System/RkDiagFans.h"
#include "System/RkDiagHardDrives.h"
#include "System/RkDiagInputStreams.h"
#include "System/RkDiagLinkSpeed.h"
#include "System/RkDiagPacketLoss.h"
#include "System/RkDiagPowerOutput.h"
#include "System/RkDiagPowerSupply.h"
#include "System/RkDiagShutdown.h"
#include "System/RkDiagStates.h"
#include "System/RkDiagStorageTime.h"
#include "System/RkDiagTemperature.h"
#include "System/RkDiagUps.h"
#include "System/RkDiagnostic.h"
#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/UpnpEventNotification.h"
#include "System/ZentorrLoader.h"
#include "System/ZtOS.h"

#include <cstdarg>
#include <new>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace zthost;

namespace {

constexpr const char* kDiagSrc = "Source/ZentorrDevice";
constexpr const char* kDiagServiceId = "urn:varno-com:serviceId:DiagnosticReporting-1";
constexpr const char* kDiagServiceType = "urn:schemas-varno-com:service:DiagnosticReporting:1";
constexpr int kStateObjectId = 410;

/// One state to be: its diagnostic id and its texts.
struct Entry {
  int id;
  std::vector<std::string> params;
};

/// A new DiagnosticState from the loader; throws when none can be made.
DiagnosticState* NewState() {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  ZentorrLoader::LoadClass(kStateObjectId, &object, 1);
  if (object == nullptr) RkThrowUnexpected(__LINE__, kDiagSrc);
  return static_cast<DiagnosticState*>(object);
}

/// Sets `state` from the id and exactly as many texts as its top four bits say.
void Fill(DiagnosticState* state, int id, const std::vector<std::string>& params) {
  const unsigned count = static_cast<unsigned>(id) >> 28;
  std::vector<const char*> texts;
  for (unsigned i = 0; i < count; ++i) texts.push_back(i < params.size() ? params[i].c_str() : nullptr);
  texts.push_back(nullptr);
  char* args = reinterpret_cast<char*>(texts.data());
  state->Create(id, args);
}

std::string Decimal(long long value) { return std::to_string(value); }

/// The states a diagnostic of this kind gives on a device of type `deviceType`.
std::vector<Entry> Entries(CRkDiagnostic* diagnostic, const std::string& deviceType) {
  std::vector<Entry> entries;
  switch (diagnostic->GetObjId()) {
    case 20040:
      entries.push_back({0x100027B0, {diagnostic->GetFriendlyContext()}});
      break;
    case 20060: {
      auto* drives = static_cast<CRkDiagHardDrives*>(diagnostic);
      for (unsigned i = 0; i < drives->GetCount(); ++i) {
        if (drives->GetState(i) == 2 && drives->GetState(i) != drives->GetPrevState(i))
          entries.push_back({0x100027BA, {Decimal(i + 1)}});
      }
      break;
    }
    case 20070:
      if (static_cast<CRkDiagShutdown*>(diagnostic)->GetMode() == 4) entries.push_back({0x2738, {}});
      break;
    case 20080: {
      std::ostringstream text;
      text << static_cast<CRkDiagPacketLoss*>(diagnostic)->GetCur();
      entries.push_back({0x100027CE, {text.str()}});
      break;
    }
    case 20090:
    case 20100:
    case 20110:
      // The 5 V and 12 V kinds derive from the general power output.
      entries.push_back({0x1000271A, {Decimal(static_cast<CRkDiagPowerOutput*>(diagnostic)->GetVolts())}});
      break;
    case 20120:
      if (static_cast<CRkDiagPowerSupply*>(diagnostic)->InAlarm() != 0) entries.push_back({0x2729, {}});
      break;
    case 20130:
      entries.push_back({0x100027D8, {Decimal(static_cast<CRkDiagStorageTime*>(diagnostic)->GetCur())}});
      break;
    case 20140:
      entries.push_back({0x1000272E, {Decimal(static_cast<CRkDiagTemperature*>(diagnostic)->GetCur())}});
      break;
    case 20150: {
      const char* name = static_cast<CRkDiagDriverFailure*>(diagnostic)->GetName();
      entries.push_back({0x1000280A, {name != nullptr ? name : ""}});
      break;
    }
    case 20160: {
      auto* streams = static_cast<CRkDiagInputStreams*>(diagnostic);
      std::vector<void*> handles;
      streams->GetHandles(handles);
      for (void* handle : handles) {
        const int state = streams->GetState(handle);
        if (state == streams->GetPrevState(handle)) continue;
        std::string id;
        if (deviceType == "NetworkVideoRecorder" && (state == 4 || state == 1)) {
          entries.push_back({0x100027C4, {streams->GetId(handle, id)}});
        } else if (deviceType == "Camera" && state == 4) {
          const int media = streams->GetMediaType(handle);
          if (media == 0) {
            entries.push_back({0x100027E2, {streams->GetId(handle, id)}});
          } else if (media == 1) {
            entries.push_back({0x27EC, {}});
          }
        }
      }
      break;
    }
    case 20170: {
      const int state = static_cast<CRkDiagUps*>(diagnostic)->GetCurrentState();
      if (state == 2) entries.push_back({0x10002710, {Decimal(state)}});
      break;
    }
    case 20190:
      entries.push_back({0x27DD, {}});
      break;
    case 20200:
      entries.push_back({0x1000274C, {Decimal(static_cast<CRkDiagLinkSpeed*>(diagnostic)->GetCur())}});
      break;
    case 20220: {
      auto* fans = static_cast<CRkDiagFans*>(diagnostic);
      for (unsigned i = 0; i < fans->GetCount(); ++i)
        entries.push_back({0x10002742, {fans->GetState(i) == 0 ? "1" : "0"}});
      break;
    }
    default:
      break;
  }
  return entries;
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
    const std::vector<Entry> entries = Entries(diagnostic, GetType());
    if (entries.empty()) return nullptr;
    const std::string context = diagnostic->GetContext();
    // Entries after the first go out first, each as its own report.
    for (size_t i = 1; i < entries.size(); ++i) {
      CZtAutoRef<DiagnosticState> extra(NewState(), 0);
      Fill(extra.Raw(), entries[i].id, entries[i].params);
      extra->SetDeviceUDN(context);
      SendDiagnosticReport(extra.Raw());
    }
    CZtAutoRef<DiagnosticState> state(NewState(), 0);
    Fill(state.Raw(), entries[0].id, entries[0].params);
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
  std::vector<std::string> params;
  va_list args;
  va_start(args, diagnosticId);
  for (unsigned i = 0; i < count; ++i) {
    const char* text = va_arg(args, const char*);
    params.emplace_back(text != nullptr ? text : "<NULL>");
  }
  va_end(args);
  return Guard(kDiagSrc, __LINE__, [&]() -> int {
    CZtAutoRef<DiagnosticState> state(NewState(), 0);
    Fill(state.Raw(), diagnosticId, params);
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
