// GuiAgentHelpers.h: small pieces the system GUI agents share: the device manager held for a
// scope, the choice of a device's service by its type, a schedule's dates and times written into
// a service's schedule entry, and the trigger of an alarm array's input.
#ifndef ZT_GUIAGENTBASE_GUIAGENTHELPERS_H
#define ZT_GUIAGENTBASE_GUIAGENTHELPERS_H

#include "System/AlarmStates.h"
#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/EventEntry.h"
#include "System/EventProperty.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/ScheduleDateTime.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "System/Utility.h"
#include "System/OnlineDeviceObj.h"

#include <QString>
#include <QList>
#include <QStringList>

#include <memory>

namespace ZtGuiAgentBase {

/// The device manager "DMAbstract" with the factory's reference, released at the end of the scope.
class DeviceManager {
 public:
  DeviceManager() : m_plugin(CFactory::Instance()->GetPlugin("DMAbstract")) {}
  ~DeviceManager() {
    if (m_plugin != nullptr) m_plugin->Release(-1);
  }
  DeviceManager(const DeviceManager&) = delete;
  DeviceManager& operator=(const DeviceManager&) = delete;
  IDMAbstract* Get() const { return static_cast<IDMAbstract*>(m_plugin); }
  /// The parts of a location path as the device manager splits it; none without the manager.
  QStringList ToList(const QString& text) const {
    return m_plugin != nullptr ? Get()->ConvertStringToStringList(text) : QStringList();
  }
  /// The location path of `parts` as the device manager writes it; joined by "/" without it.
  QString ToText(const QStringList& parts) const {
    return m_plugin != nullptr ? Get()->ConvertStringListToString(parts) : parts.join(QLatin1Char('/'));
  }

 private:
  IZtPlugin* m_plugin;
};

/// The name and location of input `index` of the listed alarm array `udn`, from the array's alarm
/// objects; what the array does not know stays as it was.
inline void AlarmInputInfo(const QString& udn, int index, QString& name, QString& location) {
  ZtOnlineListLocker lock(CDataStore::Instance()->GetDeviceListMutex());
  const COnlineDeviceObj* device = CDataStore::Instance()->FindOnlineDevice(udn);
  if (device == nullptr || index < 0) return;
  const QList<std::shared_ptr<COnlineDeviceObj>> inputs = device->GetAlarmObjects();
  if (index >= inputs.size() || inputs.at(index) == nullptr) return;
  const QString inputName = inputs.at(index)->GetAttribute(QStringLiteral("friendlyName"));
  if (!inputName.isEmpty()) name = inputName;
  const QString inputLocation = inputs.at(index)->GetAttribute(QStringLiteral("SYS_PERM_Location"));
  if (!inputLocation.isEmpty()) location = inputLocation;
}

/// The data store's service type of a short service name; empty when it records none.
inline QString ServiceTypeOf(const char* shortName) {
  QString type;
  QString record;
  CDataStore::Instance()->GetServiceInfo(QLatin1String(shortName), &type, &record);
  return type;
}

/// Whether the device's service type `held` is the service type `wanted`, whatever their versions.
inline bool SameServiceType(const QString& held, const QString& wanted) {
  return !wanted.isEmpty() && CUtility::RemoveTypeVersionNum(held) == CUtility::RemoveTypeVersionNum(wanted);
}

/// The first of `services` (type to id) whose type is one of `candidates`, tried in their order, and
/// that has an id; `type` and `id` are left as they are when none is.
inline void FirstServiceOf(const ZtStringMap& services, const QStringList& candidates, QString* type,
                           QString* id) {
  for (const QString& wanted : candidates) {
    for (auto it = services.constBegin(); it != services.constEnd(); ++it) {
      if (SameServiceType(it.key(), wanted) && !it.value().isEmpty()) {
        *type = it.key();
        *id = it.value();
        return;
      }
    }
  }
}

/// The service types that raise a device's alarm events, as the data store records them.
struct AlarmServiceTypes {
  QString alarmControl = ServiceTypeOf("AlarmControl");
  QString motion = ServiceTypeOf("MotionDetection");
  QString alarmArray = ServiceTypeOf("AlarmArrayConfiguration");
  QString quellmark = ServiceTypeOf("Quellmark");

  /// The services that may raise a source's event, to be tried in their order: a camera's motion
  /// detection for a motion trigger, else an array's configuration first on an array device, else
  /// the alarm control first.
  QStringList Candidates(bool motionTrigger, bool arrayDevice) const {
    if (motionTrigger) return QStringList{motion};
    if (arrayDevice) return QStringList{alarmArray, alarmControl, quellmark};
    return QStringList{alarmControl, alarmArray, quellmark};
  }
};

/// The alarm input that an event's first property names through its alarm states.
struct NamedAlarmInput {
  int index = -1;      // their offset when they hold a state; -1 otherwise
  bool other = false;  // the property holds another value, or alarm states without a state
};

inline NamedAlarmInput AlarmInputOf(EventEntry* event) {
  constexpr int kAlarmStatesId = 990;
  NamedAlarmInput input;
  if (event->GetNumberOfProperties() <= 0) return input;
  CZtAutoRef<EventProperty> property(event->GetProperty(0), 0);
  if (property.IsEmpty() || property->GetValueObjectId() == 0) return input;
  Zentorr<DynamicRef<MultiLock>>* value = nullptr;
  property->GetValue(&value);
  CZtAutoRef<Zentorr<DynamicRef<MultiLock>>> holder(value, 0);
  // Only the alarm states answer their object id; every other value object answers 0.
  auto* states =
      value != nullptr && value->GetObjId() == kAlarmStatesId ? static_cast<AlarmStates*>(value) : nullptr;
  if (states == nullptr || states->GetLength() < 1)
    input.other = true;
  else
    input.index = states->GetOffset();
  return input;
}

/// Adds to `event` the trigger of input `index` of an alarm array: that input's alarm state
/// turned active. False when the loader made no value; the loader may throw CRkException.
inline bool AddAlarmInputState(EventEntry* event, int index) {
  constexpr int kAlarmStatesId = 990;
  constexpr int kEventPropertyId = 420;
  const auto load = [](int id) {
    Zentorr<DynamicRef<MultiLock>>* object = nullptr;
    ZentorrLoader::LoadClass(id, &object, 1);
    return object;
  };
  CZtAutoRef<AlarmStates> states(static_cast<AlarmStates*>(load(kAlarmStatesId)), 0);
  CZtAutoRef<EventProperty> property(static_cast<EventProperty*>(load(kEventPropertyId)), 0);
  if (states.IsEmpty() || property.IsEmpty()) return false;
  states->SetOffset(index);
  states->SetLength(1);
  states->SetState(index, AlarmStates::ACTIVE);
  states->SetChanged(index, 1);
  property->SetName("alarmStates");
  property->SetComparator("0");
  property->SetValue(states.Raw());
  event->AddProperty(property.Raw());
  return true;
}

/// Writes the dates and times of `dt` into a service's schedule entry, in UTC by the console's
/// bias. False without either, or when the conversion failed (logged; the entry keeps what was
/// written before).
template <class Entry>
bool WriteScheduleDateTime(Entry* entry, const CScheduleEntry* dt) {
  if (entry == nullptr || dt == nullptr) return false;
  try {
    ZtScheduleDateTime::Write(entry, *dt, CDataStore::Instance()->GetBias());
    return true;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

}  // namespace ZtGuiAgentBase

#endif
