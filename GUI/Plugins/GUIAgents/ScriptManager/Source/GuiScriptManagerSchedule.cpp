// GuiScriptManagerSchedule.cpp: the script manager's schedules: the entries of a script queried,
// an entry added, modified or deleted, and the GUI's schedule model converted into the entry (UTC
// dates and times, the triggering event).
#include "GuiScriptManagerAg.h"
#include "ScriptManagerParts.h"

#include "System/GuiAgentHelpers.h"
#include "System/AlarmStates.h"
#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/EventEntry.h"
#include "System/EventProperty.h"
#include "System/IScriptingScheduleAgent.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/ScheduleDateTime.h"
#include "System/ScheduleItem.h"
#include "System/ScriptList.h"
#include "System/ScriptListObj.h"
#include "System/ScriptSchedule.h"
#include "System/ScriptScheduleEntry.h"
#include "System/ScriptScheduleQuery.h"
#include "System/ServiceAgent.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"

using namespace scriptmanager;  // NOLINT(google-build-using-namespace): the agent's own helpers

namespace {

// Class ids that NewValue hands to the loader. NewValue casts the loaded object to its template
// type without a check, so an id has to stay paired with its type: 830 with ScriptScheduleEntry,
// 840 with ScriptScheduleQuery.
constexpr int kScriptListId = 720;
constexpr int kScriptListObjId = 710;
constexpr int kScriptScheduleEntryId = 830;
constexpr int kScriptScheduleQueryId = 840;
constexpr int kEventEntryId = 100;
// Serves twice in an online or offline trigger: as the event type and as the second part of the
// event URI.
constexpr const char* kDeviceRegistry = "urn:schemas-varno-com:service:DeviceRegistry:1";
// The device registry's states of a device going offline and coming online.
constexpr const char* kUpnpStateOffline = "3";
constexpr const char* kUpnpStateOnline = "2";

// A null agent and a negative QueryInterface result both come back as null, so the caller needs a
// single test. The result is used only while the caller still holds its service reference.
IScriptingScheduleAgent* SchedulePart(ServiceAgent* agent) {
  INTERFACE_ZT part = nullptr;
  if (agent == nullptr || agent->QueryInterface(IScriptingScheduleAgent::Guid(), &part) < 0) return nullptr;
  return static_cast<IScriptingScheduleAgent*>(part);
}

// What the triggering device offers, copied under the device-list lock.
struct SourceDevice {
  // Tells an unlisted device from a listed one without services: the first still gets a plain
  // alarmState event, the second makes AddScheduleEventInfo fail.
  bool found = false;
  QString kind;
  ZtStringMap services;
};

// The raw device pointer is used only while the list is locked. Kind and services are copied out,
// so the event can be built and failures logged after the lock is released.
SourceDevice ReadSource(const QString& uid) {
  SourceDevice source;
  CDataStore* store = CDataStore::Instance();
  ZtOnlineListLocker lock(store->GetOnlineListMutex());
  const COnlineDeviceObj* device = store->FindOnlineDevice(uid);
  if (device == nullptr) return source;
  source.found = true;
  source.kind = store->GetDeviceObjClassName(device);
  source.services = device->GetServices();
  return source;
}

}  // namespace

QString CGuiScriptManagerAg::ScriptScheduleType() {
  return m_strScheduleType.isEmpty() ? GetScriptScheduleService() : m_strScheduleType;
}

// The reference returned belongs to the caller. OperatorService may throw CRkException, so the
// call has to stay inside the try block of OnScriptSchedule.
ServiceAgent* CGuiScriptManagerAg::ScriptScheduleAgent() {
  return OperatorService(GetDeviceAgentPtr(), ScriptScheduleType());
}

// The common frame of query, add and delete: bind the device agent, fetch the schedule service,
// run the action. The scope object stands outside the try block, so the binding is still there
// when an exception is logged and is cleared afterwards on success, failure and exception alike.
bool CGuiScriptManagerAg::OnScriptSchedule(const std::function<bool(IScriptingScheduleAgent*)>& action) {
  if (!GetDeviceAgent()) return false;
  AgentScope scope(*this);
  try {
    CZtAutoRef<ServiceAgent> service(ScriptScheduleAgent(), 0);
    IScriptingScheduleAgent* schedules = SchedulePart(service.Raw());
    if (schedules == nullptr) return false;
    return action(schedules);
  } catch (const CRkException& e) {
    LogException(e);
    return false;
  }
}

// Fills the caller's pSchedule with the entries of one script. True means that the request went
// through, not that the script has entries.
bool CGuiScriptManagerAg::QueryScheduleSync(QString strFileName, ScriptSchedule* pSchedule,
                                            unsigned nextEntry, std::string queryId) {
  if (pSchedule == nullptr) return false;
  return OnScriptSchedule([&](IScriptingScheduleAgent* schedules) {
    CZtAutoRef<ScriptScheduleQuery> query(NewValue<ScriptScheduleQuery>(kScriptScheduleQueryId), 0);
    CZtAutoRef<ScriptList> list(NewValue<ScriptList>(kScriptListId), 0);
    CZtAutoRef<ScriptListObj> script(NewValue<ScriptListObj>(kScriptListObjId), 0);
    if (query.IsEmpty() || list.IsEmpty() || script.IsEmpty()) return false;
    query->SetSelected("scriptList", true);
    script->SetName(Utf8(strFileName).c_str());
    list->AddScript(script.Raw());
    query->SetScriptList(list.Raw());
    // Position and query id are sent only as a pair. With nextEntry 0 and queryId "q", neither is
    // set.
    if (nextEntry != 0 && !queryId.empty()) {
      query->SetNextEntry(nextEntry);
      query->SetQueryId(queryId.c_str());
    }
    schedules->QueryScheduleSync(query.Raw(), pSchedule);
    return true;
  });
}

// The UID is sent as given, even when empty. False comes from the frame: no agent, no schedule
// interface, or an exception.
bool CGuiScriptManagerAg::DeleteSchedule(QString strEntryUID) {
  return OnScriptSchedule([&](IScriptingScheduleAgent* schedules) {
    schedules->DeleteScheduleEntrySync(strEntryUID.toLatin1().toStdString());
    return true;
  });
}

// The entry is built completely before the one request at the end, so a failure on the way sends
// nothing and leaves the model's UID as it was.
bool CGuiScriptManagerAg::AddScheduleSync(QString strScriptFile, CScriptSchedule* pScriptSchedule) {
  if (pScriptSchedule == nullptr) return false;
  return OnScriptSchedule([&](IScriptingScheduleAgent* schedules) {
    CZtAutoRef<ScriptScheduleEntry> entry(NewValue<ScriptScheduleEntry>(kScriptScheduleEntryId), 0);
    CZtAutoRef<ScriptList> list(NewValue<ScriptList>(kScriptListId), 0);
    CZtAutoRef<ScriptListObj> script(NewValue<ScriptListObj>(kScriptListObjId), 0);
    if (entry.IsEmpty() || list.IsEmpty() || script.IsEmpty()) return false;
    CScheduleEntry* dt = pScriptSchedule->m_pScheduleEntry;
    // A time pattern that cannot be written is never sent: the script would run at other times.
    if (dt == nullptr || !SaveDateTimeInfo(entry.Raw(), dt)) return false;
    // Nor is a trigger that was asked for and cannot be built: the script would run untriggered.
    if (!pScriptSchedule->m_strAlarmUID.isEmpty() &&
        !AddScheduleEventInfo(entry.Raw(), pScriptSchedule->m_strAlarmUID, pScriptSchedule->m_strAlarmName,
                              pScriptSchedule->m_nAlarmIndex, pScriptSchedule->m_bMotionFlag)) {
      // A trigger that cannot be built is shown to the operator here, whereas a missing or
      // unwritable time pattern just returns false.
      DisplayError();
      return false;
    }
    script->SetName(Utf8(strScriptFile).c_str());
    list->AddScript(script.Raw());
    entry->SetScriptList(list.Raw());
    const QString uid = dt->GetEntryUID();
    {
      // The block releases the device manager before the request goes out. Without a device
      // manager the entry is still sent, with no user id set here.
      DeviceManager dm;
      if (dm.Get() != nullptr) entry->SetUserId(dm.Get()->GetUserDbID());
    }
    // The UID decides between the two requests. A new model has none, so it is added and the
    // returned id is written back into it; saving the same model again then modifies that entry
    // instead of adding a second one.
    if (!uid.isEmpty()) {
      entry->SetEntryId(uid.toLatin1().toStdString());
      schedules->ModifyScheduleEntrySync(entry.Raw());
    } else {
      const std::string id = schedules->AddScheduleEntrySync(entry.Raw());
      dt->SetEntryUID(QString::fromLatin1(id.c_str()));
    }
    return true;
  });
}

bool CGuiScriptManagerAg::SaveDateTimeInfo(ScriptScheduleEntry* pScheduleEntry,
                                           CScheduleEntry* pTimeDateEntry) {
  return ZtGuiAgentBase::WriteScheduleDateTime(pScheduleEntry, pTimeDateEntry);
}

// Builds the event in one of three ways: a device going offline or online, a source the data store
// doesn't list, or a listed device. The event is attached to the entry as the last step, so false
// means that none was attached. Exceptions become false here, which lets AddScheduleSync show the
// failure.
bool CGuiScriptManagerAg::AddScheduleEventInfo(ScriptScheduleEntry* pScheduleEntry, QString strAlarmUID,
                                               QString strAlarmName, int nAlarmIndex, bool bMotionFlag) {
  if (pScheduleEntry == nullptr) return false;
  try {
    const ZtGuiAgentBase::AlarmServiceTypes types;
    CZtAutoRef<EventEntry> event(NewValue<EventEntry>(kEventEntryId), 0);
    if (event.IsEmpty()) return false;
    const QByteArray name = strAlarmName.toLatin1();
    const bool offline = strAlarmUID == QLatin1String("scriptDeviceOffline");
    if (offline || strAlarmUID == QLatin1String("scriptDeviceOnline")) {
      QString dmUdn;
      {
        DeviceManager dm;
        if (dm.Get() != nullptr) dmUdn = dm.Get()->GetDmUDN();
      }
      // Without the device manager's UDN no device's state change could be matched.
      if (dmUdn.isEmpty()) return false;
      event->AddProperty("upnpState", offline ? kUpnpStateOffline : kUpnpStateOnline, "=");
      event->SetEventType(kDeviceRegistry);
      event->SetEventURI(dmUdn.toLatin1().constData(), kDeviceRegistry);
      event->SetFriendlyName(name.constData());
      pScheduleEntry->SetScheduleEvent(event.Raw());
      return true;
    }
    event->SetFriendlyName(name.constData());
    const SourceDevice source = ReadSource(strAlarmUID);
    const QByteArray uid = strAlarmUID.toLatin1();
    // The whole UID goes in as a one-argument URI and no event type is set.
    // "uuid:arbiter-9/CombinedEvent#7" reads back as the parts "uuid:arbiter-9" and
    // "CombinedEvent#7".
    if (!source.found) {
      event->AddProperty("alarmState", "1", "=");
      event->SetEventURI(uid.constData());
      pScheduleEntry->SetScheduleEvent(event.Raw());
      return true;
    }
    const bool alarmArrayKind = source.kind == QLatin1String("COnlineAlarmArrayDeviceObj");
    const bool vaaKind = source.kind == QLatin1String("COnlineVAADeviceObj");
    // An alarm array with a negative index falls through to the plain alarmState property, while a
    // VAA device goes to AddAlarmInputState with whatever index it has, and its refusal ends the
    // conversion.
    if ((nAlarmIndex >= 0 && alarmArrayKind) || vaaKind) {
      if (!ZtGuiAgentBase::AddAlarmInputState(event.Raw(), nAlarmIndex)) return false;
    } else {
      event->AddProperty("alarmState", "1", "=");
    }
    // Both stay empty when the source offers none of the candidate services, so the empty id below
    // is the sign of failure.
    QString type;
    QString id;
    // The service that raises the source's event, an array's own service first.
    ZtGuiAgentBase::FirstServiceOf(source.services, types.Candidates(bMotionFlag, alarmArrayKind || vaaKind),
                                   &type, &id);
    if (id.isEmpty()) {
      CMsgLogger::Instance()->LogText(
          QStringLiteral("CGuiScriptManagerAg: no service raises the events of %1").arg(strAlarmUID), 1);
      return false;
    }
    event->SetEventType(type.toLatin1().constData());
    event->SetEventURI(uid.constData(), id.toLatin1().constData());
    pScheduleEntry->SetScheduleEvent(event.Raw());
    return true;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}
