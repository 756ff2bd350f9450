// GuiRecordingScheduleWrite.cpp: the GUI schedule model written into the recorders' schedule entries:
// local dates and times made UTC, the triggering event of an event entry, one recording output per
// camera.
#include "GuiRecordingScheduleAg.h"

#include "System/GuiAgentHelpers.h"
#include "System/AlarmStates.h"
#include "System/DataStore.h"
#include "System/EventEntry.h"
#include "System/EventProperty.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/ScheduleEntry.h"
#include "System/ScheduleDateTime.h"
#include "System/ScheduleItem.h"
#include "System/ScheduleVideoOutput.h"
#include "System/Utility.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "System/ZtFormatDateTime.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace {

constexpr int kScheduleVideoOutputId = 80;
constexpr int kEventEntryId = 100;

template <class T>
T* Create(int objectId) {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  ZentorrLoader::LoadClass(objectId, &object, 1);
  return static_cast<T*>(object);
}

QByteArray Latin1(const QString& text) { return text.toLatin1(); }
QByteArray Utf8(const QString& text) { return text.toUtf8(); }

bool IsKind(COnlineDeviceObj* device, const char* className) {
  return CDataStore::Instance()->GetDeviceObjClassName(device) == QLatin1String(className);
}

}  // namespace

bool CGuiRecordingScheduleAg::SaveDateTimeInfo(ScheduleEntry* pScheduleEntry,
                                               CScheduleEntry* pTimeDateEntry) {
  return ZtGuiAgentBase::WriteScheduleDateTime(pScheduleEntry, pTimeDateEntry);
}

int CGuiRecordingScheduleAg::AddScheduleEventInfo(ScheduleEntry* pScheduleEntry, CEventEntry* pEventEntry) {
  if (pScheduleEntry == nullptr || pEventEntry == nullptr) return 1;
  CZtAutoRef<EventEntry> event;
  try {
    const ZtGuiAgentBase::AlarmServiceTypes types;
    CDataStore* store = CDataStore::Instance();
    for (int i = 0; i < pEventEntry->GetNumAlarmEntries(); ++i) {
      CAlarmEntry* source = pEventEntry->GetAlarmEntry(i);
      if (source == nullptr) continue;
      COnlineDeviceObj* device = store->FindOnlineDevice(source->GetUID());
      if (device == nullptr) {
        if (source->GetLocation() != CUtility::GetVirtualEventText()) continue;
        event = Create<EventEntry>(kEventEntryId);
        event->SetEventURI(Latin1(source->GetUID()).constData());
        event->SetFriendlyName(Utf8(source->GetName()).constData());
        event->AddProperty("alarmState", "1", "=");
        event->SetEventType(Latin1(types.alarmControl).constData());
        pScheduleEntry->SetScheduleEvent(event.Raw());
        event.Clear();
        continue;
      }
      const bool arrayDevice =
          IsKind(device, "COnlineAlarmArrayDeviceObj") || IsKind(device, "COnlineVAADeviceObj");
      // An array's inputs are raised by its configuration service, a camera's motion by its motion
      // detection; anything else by the first alarm service the device offers.
      QString type;
      QString id;
      ZtGuiAgentBase::FirstServiceOf(
          device->GetServices(), types.Candidates(source->IsCameraMotionService(), arrayDevice), &type, &id);
      if (id.isEmpty()) {
        DisplayErrorMessage(QString(), device->GetUdn(), QStringLiteral("RS_ER_NOSERVICE_NVR"),
                            QStringLiteral("RS_ER_EVENTREC_NVR"));
        return 0;
      }
      event = Create<EventEntry>(kEventEntryId);
      event->SetEventURI(Latin1(source->GetUID()).constData(), Latin1(id).constData());
      const int index = source->GetIndex();
      const bool arrayInput = (index >= 0 && IsKind(device, "COnlineAlarmArrayDeviceObj")) ||
                              IsKind(device, "COnlineVAADeviceObj");
      if (arrayInput) {
        if (!ZtGuiAgentBase::AddAlarmInputState(event.Raw(), index)) {
          event.Clear();
          return -1;
        }
      } else {
        event->AddProperty("alarmState", "1", "=");
      }
      // The recorder knows the array's configuration by one version only; a device may report the
      // service in another or without one.
      const bool arrayService = ZtGuiAgentBase::SameServiceType(type, types.alarmArray);
      event->SetEventType(Latin1(arrayService ? types.alarmArray : type).constData());
      pScheduleEntry->SetScheduleEvent(event.Raw());
      event.Clear();
    }
    return 1;
  } catch (const CRkException& e) {
    event.Clear();
    CMsgLogger::Instance()->LogException(e, 1);
    return -1;
  }
}

bool CGuiRecordingScheduleAg::SaveCameraProperties(ScheduleEntry* pScheduleEntry, CCameraEntry* pCameraEntry,
                                                   MEDIA::DELETION_PRIORITY priority) {
  if (pScheduleEntry == nullptr || pCameraEntry == nullptr) return false;
  try {
    CZtAutoRef<ScheduleVideoOutput> output(Create<ScheduleVideoOutput>(kScheduleVideoOutputId), 0);
    output->SetOutputURI(Latin1(pCameraEntry->GetUID()).constData(), "*");
    const QString location = pCameraEntry->GetLocation();
    const QString group = pCameraEntry->GetGroup();
    if (!location.isEmpty())
      output->SetLocation(Utf8(location).constData());
    else if (!group.isEmpty())
      output->SetGroup(Utf8(group).constData());
    output->SetPreAlarm(pCameraEntry->GetPreAlarm().toUInt());
    output->SetDuration(pCameraEntry->GetDuration().toUInt());
    output->SetScript(Utf8(pCameraEntry->GetScript()).toStdString());
    output->SetDeletionPriority(priority);
    if (pScheduleEntry->AddScheduleVideoOutput(output.Raw()) < 0) return false;
    return true;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

bool CGuiRecordingScheduleAg::CleanUpScheduleEntry(ScheduleEntry* pScheduleEntry) {
  if (pScheduleEntry != nullptr) {
    pScheduleEntry->ClearScheduleEvent();
    pScheduleEntry->ClearScheduleVideoOutputs();
    pScheduleEntry->Release(-1);
  }
  return false;
}
