// DeviceEventLog.cpp: system-log entries for the alarm, motion, video-analytics and diagnostic events a
// device sends.
#include "System/ZentorrDevice.h"

#include "HostSupport.h"
#include "System/AlarmStates.h"
#include "System/AlgorithmAlarm.h"
#include "System/DiagnosticState.h"
#include "System/RkDiagnostic.h"
#include "System/RkException.h"
#include "System/RkObjFromXml.h"
#include "System/RkText.h"
#include "System/UpnpEventNotification.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMsgDeprecated.h"
#include "System/ZtOS.h"

#include <string>

using namespace zthost;

namespace {

constexpr const char* kMsgAlarm = "System/MsgZtAlarm";
constexpr const char* kAlarmControl = "urn:schemas-varno-com:service:AlarmControl:1";
constexpr const char* kMotionDetection = "urn:schemas-varno-com:service:MotionDetection:1";
constexpr const char* kAlarmArray = "urn:schemas-varno-com:service:AlarmArrayConfiguration:1";
constexpr const char* kVideoAnalytics = "urn:schemas-varno-com:service:VideoAnalytics:1";
constexpr const char* kDiagnosticReporting = "urn:schemas-varno-com:service:DiagnosticReporting:1";

/// A value object made by object id or class GUID for the call; empty when
/// the loader cannot make it. The analytics types come this way too: this
/// library does not link their library, and uses them through their virtual
/// operations only.
template <class T, class Key>
CZtAutoRef<T> Make(const Key& key) {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  CZtAutoRef<T> held;
  if (ZentorrLoader::LoadClass(key, &object, 0) == 1 && object != nullptr) {
    held.RawPtrAssign(static_cast<T*>(object), 0);
  } else if (object != nullptr) {
    object->Release(-1);
  }
  return held;
}

// Diagnostics take the object ids of this block; the event's XML names the
// class, so anything else in it is not made into a diagnostic.
bool IsDiagnosticId(int id) { return id >= 20000 && id < 21000; }

}  // namespace

void ZentorrDevice::LogNotification(UpnpEventNotification& event) noexcept {
  try {
    const std::string serviceType = event.GetServiceType();
    const std::string deviceType = event.GetDeviceType();
    std::string udn, serviceId;
    event.GetEventURI(udn, serviceId);
    CZtMsgDeprecated message;

    if (serviceType == kAlarmControl) {
      std::string state, index;
      event.GetVariable("alarmState", state);
      const bool active = state == "1";
      if (event.GetVariable("alarmIndex", index) != 0) {
        message.Set(kMsgAlarm, active ? 0x12004E24u : 0x12004E25u, index.c_str(),
                    static_cast<const char*>(nullptr));
      } else {
        message.Set(kMsgAlarm, active ? 0x02004E20u : 0x02004E21u, static_cast<const char*>(nullptr));
      }
      LogMessage(message, serviceType.c_str(), udn.c_str(), deviceType.c_str(), -1);
      ZtOS::ZtWriteLog(4, message);
    } else if (serviceType == kMotionDetection) {
      std::string state;
      event.GetVariable("alarmState", state);
      message.Set(kMsgAlarm, state == "1" ? 0x02004E22u : 0x02004E23u, static_cast<const char*>(nullptr));
      // Motion comes and goes too often for syslog: the system log only.
      LogMessage(message, serviceType.c_str(), udn.c_str(), deviceType.c_str(), -1);
    } else if (serviceType == kAlarmArray) {
      CZtAutoRef<AlarmStates> states = Make<AlarmStates>(990);
      if (states.IsEmpty() || event.GetVariable("alarmStates", states.Raw()) == 0) return;
      for (int p = 0; p < states->GetLength(); ++p) {
        int enabled = 0, changed = 0;
        AlarmStates::ALARM_STATE state = 0;
        if (states->GetEnabled(p, &enabled) == 0 || enabled == 0) continue;
        if (states->GetChanged(p, &changed) == 0 || changed == 0) continue;
        if (states->GetState(p, &state) == 0) continue;
        static const unsigned int kByState[] = {0x12004E25u, 0x12004E24u, 0x12004E26u, 0x12004E27u};
        if (state < 0 || state > 3) continue;
        const std::string position = std::to_string(p);
        message.Set(kMsgAlarm, kByState[state], position.c_str(), static_cast<const char*>(nullptr));
        LogMessage(message, serviceType.c_str(), udn.c_str(), deviceType.c_str(), p);
        ZtOS::ZtWriteLog(4, message);
        message.Clear();
      }
    } else if (serviceType == kVideoAnalytics) {
      CZtAutoRef<AlgorithmAlarm> alarm = Make<AlgorithmAlarm>(AlgorithmAlarm::Guid());
      if (alarm.IsEmpty() || event.GetVariable("analyticAlarm", alarm.Raw()) == 0) return;
      const int size = alarm->GetSize();
      for (int i = 0; i < size; ++i) {
        const AlgorithmAlarm::RoiAlarm roi = alarm->GetAlarm(static_cast<unsigned int>(i));
        // A text that is no catalogue message would make an entry with no
        // message at all: such a region alarm is left out like one without text.
        if (roi.message.IsEmpty() || message.Convert(roi.message.Raw()) == 0) continue;
        LogMessage(message, serviceType.c_str(), udn.c_str(), deviceType.c_str(), -1);
        ZtOS::ZtWriteLog(4, *roi.message.Raw());
      }
    } else if (serviceType == kDiagnosticReporting) {
      std::string concerned;
      std::string text;
      if (event.GetVariable("diagnosticState", text) != 0) {
        CZtAutoRef<DiagnosticState> state = Make<DiagnosticState>(410);
        if (state.IsEmpty() || event.GetVariable("diagnosticState", state.Raw()) == 0) return;
        // The report is about the last state of the chain.
        for (DiagnosticState* next = state->GetLinked(); next != nullptr; next = state->GetLinked()) {
          state.RawPtrAssign(next, 0);
        }
        state->BuildMessage(&message);
        concerned = state->GetDeviceUDN();
      } else if (event.GetVariable("rkDiagnostic", text) != 0) {
        // Made from the class the event's XML names, and read from it.
        Zentorr<DynamicRef<MultiLock>>* object = nullptr;
        CRkObjFromXml reader;
        IXMLSerializable* made = reader.CfgFromXML(&object, 0);
        if (made == nullptr || event.GetVariable("rkDiagnostic", made) == 0) return;
        CZtAutoRef<Zentorr<DynamicRef<MultiLock>>> held(object, 0);
        if (object == nullptr || !IsDiagnosticId(object->GetObjId())) return;
        const CRkDiagnostic* diagnostic = static_cast<const CRkDiagnostic*>(object);
        CZtAutoRef<CRkTextFm> composed(new CRkTextFm(), 0);
        diagnostic->GetMsg(*composed);
        if (message.Convert(composed.Raw()) == 0) return;
        concerned = diagnostic->GetContext();
      } else {
        return;
      }
      if (concerned.empty() || rootPtr == nullptr) return;
      ZentorrDevice* target = rootPtr->GetSubDevice(concerned.c_str(), 1);
      if (target == nullptr) return;
      target->LogMessage(message, serviceType.c_str(), nullptr, nullptr, -1);
      target->Release(-1);
      ZtOS::ZtWriteLog(4, message);
    }
  } catch (CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
    ZtOS::ZtWriteLog(3, "Unhandled catch all in ZentorrDevice::LogNotification");
  }
}
