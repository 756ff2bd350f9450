// DeviceLibrary.cpp: the library of one simulated device type: its service manager with the type's
// simulations.
//
// Built once per type (Camera.so, AlarmArray.so, NetworkVideoRecorder.so, Relay.so, Alarm.so);
// the runtime finds it by the device type and calls "New<Type>Manager".
// Embedded devices whose type has no library share their root's manager.
#include "System/AlarmRelayConfigurationSimulation.h"
#include "System/ArraySimulation.h"
#include "System/ConfigurationSimulation.h"
#include "System/InformationSimulation.h"
#include "System/LensSimulation.h"
#include "System/MenuSimulation.h"
#include "System/PointSimulation.h"
#include "System/PositioningSimulation.h"
#include "System/RecordedQueriesSimulation.h"
#include "System/RecordingScheduleSimulation.h"
#include "System/RelayAlarmSimulation.h"
#include "System/ScriptControlSimulation.h"
#include "System/SimServiceManager.h"
#include "System/StorageControlSimulation.h"
#include "System/VideoAnalyticsSimulation.h"
#include "System/ZtPluginEntry.h"
#include "System/ZtResult.h"

#include <memory>
#include <new>

namespace {

#if defined(ZT_SIM_ALARM_ARRAY) || defined(ZT_SIM_VIRTUAL_ALARM_ARRAY)
// The arrays are sized to the description by their host; until then they
// hold the default installation's points.
constexpr int kAlarmInputs = 8;
#endif
#if defined(ZT_SIM_ALARM_ARRAY)
constexpr int kRelays = 4;
#endif

#if defined(ZT_SIM_ALARM_ARRAY) || defined(ZT_SIM_VIRTUAL_ALARM_ARRAY)
std::shared_ptr<devsim::AlarmArraySimulation> AlarmBank() {
  auto alarms = std::make_shared<devsim::AlarmArraySimulation>();
  devsim::BankSimulation::State bank;
  bank.size = kAlarmInputs;
  alarms->Set(bank);
  return alarms;
}
#endif

devsim::SimServiceManager* NewManager() {
  auto* manager = new devsim::SimServiceManager();
#if defined(ZT_SIM_CAMERA)
  manager->Attach(std::make_shared<devsim::LensSimulation>());
  manager->Attach(std::make_shared<devsim::PositioningSimulation>());
  manager->Attach(std::make_shared<devsim::MenuSimulation>());
  manager->Attach(std::make_shared<devsim::VideoAnalyticsSimulation>());
  manager->Attach(std::make_shared<devsim::CameraConfigurationSimulation>());
  // Served only where the description lists the service (PTZ cameras), which seeds it too.
  manager->Attach(std::make_shared<devsim::ScriptControlSimulation>());
#elif defined(ZT_SIM_ALARM_ARRAY)
  manager->Attach(std::make_shared<devsim::AlarmInputsSimulation>(kAlarmInputs));
  manager->Attach(std::make_shared<devsim::RelayOutputsSimulation>(kRelays));
  manager->Attach(AlarmBank());
  auto relays = std::make_shared<devsim::RelayArraySimulation>();
  devsim::BankSimulation::State relayBank;
  relayBank.size = kRelays;
  relays->Set(relayBank);
  manager->Attach(relays);
#elif defined(ZT_SIM_VIRTUAL_ALARM_ARRAY)
  // The alarm array's inputs and bank, without relays.
  manager->Attach(std::make_shared<devsim::AlarmInputsSimulation>(kAlarmInputs));
  manager->Attach(AlarmBank());
#elif defined(ZT_SIM_RECORDER)
  manager->Attach(std::make_shared<devsim::NVRConfigurationSimulation>());
  manager->Attach(std::make_shared<devsim::RecordingScheduleSimulation>());
  manager->Attach(std::make_shared<devsim::QVRControlSimulation>());
  manager->Attach(std::make_shared<devsim::QVRInformationSimulation>());
  manager->Attach(std::make_shared<devsim::RecordedQueriesSimulation>());
#elif defined(ZT_SIM_ENCODER)
  manager->Attach(std::make_shared<devsim::EncoderConfigurationSimulation>());
  // Served only where the description lists the service (encoders planned with associations).
  manager->Attach(std::make_shared<devsim::AlarmRelayConfigurationSimulation>());
#elif defined(ZT_SIM_RELAY)
  manager->Attach(std::make_shared<devsim::RelaySimulation>());
  manager->Attach(std::make_shared<devsim::AlarmRelayConfigurationSimulation>());
#elif defined(ZT_SIM_ALARM)
  manager->Attach(std::make_shared<devsim::AlarmSimulation>());
#else
#error "one device type per build of the library"
#endif
  return manager;
}

int Make(ServiceManager** out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  *out = nullptr;
  try {
    *out = NewManager();
  } catch (...) {
    return ZT_RESULT::kAllocFailed;
  }
  return 1;
}

}  // namespace

#if defined(ZT_SIM_CAMERA)
ZT_PLUGIN_ENTRY int NewCameraManager(ServiceManager** out) { return Make(out); }
#elif defined(ZT_SIM_ALARM_ARRAY)
ZT_PLUGIN_ENTRY int NewAlarmArrayManager(ServiceManager** out) { return Make(out); }
#elif defined(ZT_SIM_VIRTUAL_ALARM_ARRAY)
ZT_PLUGIN_ENTRY int NewVirtualAlarmArrayManager(ServiceManager** out) { return Make(out); }
#elif defined(ZT_SIM_RECORDER)
ZT_PLUGIN_ENTRY int NewNetworkVideoRecorderManager(ServiceManager** out) { return Make(out); }
#elif defined(ZT_SIM_ENCODER)
ZT_PLUGIN_ENTRY int NewEncoderManager(ServiceManager** out) { return Make(out); }
#elif defined(ZT_SIM_RELAY)
ZT_PLUGIN_ENTRY int NewRelayManager(ServiceManager** out) { return Make(out); }
#elif defined(ZT_SIM_ALARM)
ZT_PLUGIN_ENTRY int NewAlarmManager(ServiceManager** out) { return Make(out); }
#endif
