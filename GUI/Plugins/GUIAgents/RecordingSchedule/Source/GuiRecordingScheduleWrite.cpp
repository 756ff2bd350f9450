// GuiRecordingScheduleWrite.cpp: the GUI schedule model written into the recorders' schedule entries:
// local dates and times made UTC, the triggering event of an event entry, one recording output per
// camera.
#include "GuiRecordingScheduleAg.h"

#include "System/AlarmStates.h"
#include "System/DataStore.h"
#include "System/EventEntry.h"
#include "System/EventProperty.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/ScheduleEntry.h"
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
constexpr int kEventPropertyId = 420;
constexpr int kAlarmStatesId = 990;

template <class T>
T* Create(int objectId) {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  ZentorrLoader::LoadClass(objectId, &object, 1);
  return static_cast<T*>(object);
}

QByteArray Latin1(const QString& text) { return text.toLatin1(); }
QByteArray Utf8(const QString& text) { return text.toUtf8(); }

// The data store's service type of a short service name; empty when it records none.
QString ServiceTypeOf(const char* shortName) {
  QString type;
  QString record;
  CDataStore::Instance()->GetServiceInfo(QLatin1String(shortName), &type, &record);
  return type;
}

// Whether the device's service type `held` is the service type `wanted`, whatever their versions.
bool SameServiceType(const QString& held, const QString& wanted) {
  return !wanted.isEmpty() && CUtility::RemoveTypeVersionNum(held) == CUtility::RemoveTypeVersionNum(wanted);
}

// The service of `device` that raises an alarm source: its motion detection for a camera's motion
// source, else its alarm control, alarm-array configuration or "Quellmark" service, in this order.
// Type and id stay empty when the device has none of them.
void AlarmSourceService(COnlineDeviceObj* device, const QStringList& candidates, QString* type, QString* id) {
  const ZtStringMap services = device->GetServices();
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

bool IsKind(COnlineDeviceObj* device, const char* className) {
  return CDataStore::Instance()->GetDeviceObjClassName(device) == QLatin1String(className);
}

// The console's schedules are converted with the bias alone, never with daylight saving; the
// engine's own conversions ask for the daylight-saving table even when they do not apply it, which
// costs a round trip to the device registry when the installation has no transitions.
constexpr int kFirstConvertedYear = 1971;
constexpr int kLastConvertedYear = 2037;

// A local wall time as UTC (UTC = local + bias minutes). `windowed`: as the engine's date-time
// conversion, which keeps a time outside the years it converts as it is.
QDateTime ToUtc(const QDate& date, const QTime& time, int bias, bool windowed) {
  QDateTime local(date, time, Qt::UTC);
  if (!local.isValid()) return local;
  if (windowed && (date.year() < kFirstConvertedYear || date.year() > kLastConvertedYear)) return local;
  return local.addSecs(static_cast<qint64>(bias) * 60);
}

// The day of an ISO date or date-time text; invalid when it is neither.
QDate DateOf(const QString& text) { return QDate::fromString(text.left(10), Qt::ISODate); }

}  // namespace

bool CGuiRecordingScheduleAg::SaveDateTimeInfo(ScheduleEntry* pScheduleEntry,
                                               CScheduleEntry* pTimeDateEntry) {
  if (pScheduleEntry == nullptr || pTimeDateEntry == nullptr) return false;
  try {
    const int bias = CDataStore::Instance()->GetBias();
    // The model may hold a date as a date-time text; its day is what counts.
    const QString startDate = DateOf(pTimeDateEntry->GetStartDate()).toString(Qt::ISODate);
    const QString stopDate = pTimeDateEntry->GetStopDate().isEmpty()
                                 ? QString()
                                 : DateOf(pTimeDateEntry->GetStopDate()).toString(Qt::ISODate);
    const QString startTime = pTimeDateEntry->GetStartTime();
    const QString stopTime = pTimeDateEntry->GetStopTime();
    QTime dayStart;
    QTime dayEnd;
    CUtility::SetTimeAllDay(dayStart, dayEnd);

    int offset = 0;
    if (!startTime.isEmpty() && !stopTime.isEmpty()) {
      const QTime localStart = QTime::fromString(startTime, Qt::ISODate);
      const QTime localStop = QTime::fromString(stopTime, Qt::ISODate);
      // A range that starts and stops at the same minute stays a single moment.
      const int stopSeconds = stopTime == startTime ? 0 : 59;
      const QDateTime utcStart =
          ToUtc(DateOf(startDate), QTime(localStart.hour(), localStart.minute(), 0), bias, false);
      const QDateTime utcStop = ToUtc(DateOf(stopDate.isEmpty() ? startDate : stopDate),
                                      QTime(localStop.hour(), localStop.minute(), stopSeconds), bias, false);
      const QString utcStartDate = utcStart.isValid() ? utcStart.date().toString(Qt::ISODate) : QString();
      const QString utcStopDate = utcStop.isValid() ? utcStop.date().toString(Qt::ISODate) : QString();
      pScheduleEntry->SetDailyStartTime(
          Latin1(utcStart.isValid() ? utcStart.time().toString(Qt::ISODate) : QString()).constData());
      pScheduleEntry->SetDailyEndTime(
          Latin1(utcStop.isValid() ? utcStop.time().toString(Qt::ISODate) : QString()).constData());
      offset = ZtFormatDateTime::GetUtcDayOffset(localStart.hour(), localStart.minute(), bias);
      pScheduleEntry->SetStartDate(Latin1(utcStartDate + QStringLiteral("T00:00:00")).constData());
      if (stopDate.isEmpty())
        pScheduleEntry->SetEndDate("");
      else
        pScheduleEntry->SetEndDate(Latin1(utcStopDate + QStringLiteral("T23:59:59")).constData());
    } else {
      const QDate start = DateOf(startDate);
      pScheduleEntry->SetDailyStartTime(
          Latin1(ToUtc(start, dayStart, bias, true).time().toString(Qt::ISODate)).constData());
      pScheduleEntry->SetDailyEndTime(
          Latin1(ToUtc(start, dayEnd, bias, true).time().toString(Qt::ISODate)).constData());
      offset = ZtFormatDateTime::GetUtcDayOffset(0, 0, bias);
      pScheduleEntry->SetStartDate(Latin1(start.addDays(offset).toString(Qt::ISODate)).constData());
      if (stopDate.isEmpty()) {
        pScheduleEntry->SetEndDate("");
      } else {
        // The last day ends at 23:59 local time, which may fall on the next UTC day by itself.
        const int endOffset = ZtFormatDateTime::GetUtcDayOffset(dayEnd.hour(), dayEnd.minute(), bias);
        pScheduleEntry->SetEndDate(
            Latin1(DateOf(stopDate).addDays(endOffset).toString(Qt::ISODate)).constData());
      }
    }

    const auto o = static_cast<short>(offset);
    for (const QString& day : pTimeDateEntry->GetDaysOfWeek())
      pScheduleEntry->AddDayOfWeek(Latin1(CUtility::ApplyWeeklyScheduleOffset(day, o)).constData());

    const QStringList months = pTimeDateEntry->GetMonths();
    // One month shift for the whole entry: a day that crosses into a neighbouring month moves every
    // selected month with it.
    short monthShift = 0;
    for (const QString& text : pTimeDateEntry->GetDaysOfMonth()) {
      short day = CUtility::ApplyDailySchedluleOffset(static_cast<short>(text.toInt()), o, monthShift);
      if (months.size() == 1)
        day = CUtility::CheckYearlySchedluleOffset(1, months.first(), day, o, monthShift);
      pScheduleEntry->AddDayOfMonth(QByteArray::number(day).constData());
    }
    for (const QString& month : months) {
      const QString shifted =
          monthShift != 0 ? CUtility::ApplyMonthlyScheduleOffset(month, monthShift) : month;
      pScheduleEntry->AddMonth(Latin1(shifted).constData());
    }
    return true;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

int CGuiRecordingScheduleAg::AddScheduleEventInfo(ScheduleEntry* pScheduleEntry, CEventEntry* pEventEntry) {
  if (pScheduleEntry == nullptr || pEventEntry == nullptr) return 1;
  CZtAutoRef<EventEntry> event;
  try {
    const QString alarmControl = ServiceTypeOf("AlarmControl");
    const QString motion = ServiceTypeOf("MotionDetection");
    const QString alarmArray = ServiceTypeOf("AlarmArrayConfiguration");
    const QString quellmark = ServiceTypeOf("Quellmark");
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
        event->SetEventType(Latin1(alarmControl).constData());
        pScheduleEntry->SetScheduleEvent(event.Raw());
        event.Clear();
        continue;
      }
      const bool arrayDevice =
          IsKind(device, "COnlineAlarmArrayDeviceObj") || IsKind(device, "COnlineVAADeviceObj");
      // An array's inputs are raised by its configuration service, a camera's motion by its motion
      // detection; anything else by the first alarm service the device offers.
      QStringList candidates;
      if (source->IsCameraMotionService())
        candidates = QStringList{motion};
      else if (arrayDevice)
        candidates = QStringList{alarmArray, alarmControl, quellmark};
      else
        candidates = QStringList{alarmControl, alarmArray, quellmark};
      QString type;
      QString id;
      AlarmSourceService(device, candidates, &type, &id);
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
        CZtAutoRef<AlarmStates> states(Create<AlarmStates>(kAlarmStatesId), 0);
        states->SetOffset(index);
        states->SetLength(1);
        states->SetState(index, AlarmStates::ACTIVE);
        states->SetChanged(index, 1);
        CZtAutoRef<EventProperty> property(Create<EventProperty>(kEventPropertyId), 0);
        property->SetName("alarmStates");
        property->SetComparator("0");
        property->SetValue(states.Raw());
        event->AddProperty(property.Raw());
      } else {
        event->AddProperty("alarmState", "1", "=");
      }
      const QString versionOne = type.left(type.lastIndexOf(QLatin1Char(':'))) + QStringLiteral(":1");
      event->SetEventType(Latin1(versionOne == alarmArray ? alarmArray : type).constData());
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
