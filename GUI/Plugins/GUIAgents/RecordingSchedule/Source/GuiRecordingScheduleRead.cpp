// GuiRecordingScheduleRead.cpp: a recorder's schedule entries, kept in UTC, read into the GUI's
// schedule model in the console's local time and handed to the receiving view plug-in.
#include "GuiRecordingScheduleAg.h"

#include "System/AlarmStates.h"
#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/EventEntry.h"
#include "System/EventProperty.h"
#include "System/Factory.h"
#include "System/GuiAgentHelpers.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RecordSchedule.h"
#include "System/RkException.h"
#include "System/ScheduleEntry.h"
#include "System/ScheduleItem.h"
#include "System/ScheduleVideoOutput.h"
#include "System/StringList.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"
#include "System/ZtFormatDateTime.h"
#include "System/ZtViewScheduleService.h"

#include <QDate>
#include <QMutexLocker>
#include <QTime>

#include <memory>
#include <string>

namespace {

// Entries saved without a start date still need one for the model's date fields.
constexpr const char* kNoStartDate = "1987-06-01T00:00:00";
constexpr const char* kAlarmPixmap = "Packages/Resources/Alarms/alarm_16x16.png";

QString Text(const std::string& text) { return QString::fromUtf8(text.c_str()); }

// The recorder writes the days of the month as "_1"; the model keeps plain numbers.
short DayOfMonthNumber(QString text) {
  // The underscore goes first so that toInt can read the rest: "_15" gives 15. Text that is no
  // number gives 0.
  text.remove(QLatin1Char('_'));
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  return ok ? static_cast<short>(value) : short{0};
}

QTime IsoTime(const QString& text) { return QTime::fromString(text, Qt::ISODate); }

using ZtGuiAgentBase::AlarmInputInfo;
using ZtGuiAgentBase::DeviceManager;

// The receiving view plug-in takes the item over.
void Deliver(IZtPlugin* plugin, CScheduleItem* item, bool bMotionOnly) {
  auto* receiver = static_cast<IZtViewScheduleService*>(plugin);
  receiver->AddScheduleFromNVR(item, bMotionOnly);
}

// The alarm source of a device event: the device's display data, the alarm input named by the
// event's alarm states, and a category text before the location.
void AddDeviceAlarmSource(CGuiRecordingScheduleAg& agent, EventEntry* pEvent, CEventEntry* pEventEntry) {
  // Adds no alarm when the event has no UID or GetDeviceInfo does not know the device.
  // GetEventInfo then drops the whole event, because it needs at least one alarm.
  std::string uidText;
  std::string serviceIdText;
  pEvent->GetEventURI(uidText, serviceIdText);
  const QString uid = Text(uidText);
  const QString serviceId = Text(serviceIdText);
  if (uid.isEmpty()) return;
  QString name;
  QString recorder;
  QString location;
  QString pixmap;
  QString type;
  if (!agent.GetDeviceInfo(uid, name, recorder, location, pixmap, type)) return;

  const ZtGuiAgentBase::NamedAlarmInput input = ZtGuiAgentBase::AlarmInputOf(pEvent);
  const int index = input.index;
  // An index of -1 stands for no alarm input, so the device's own name and location are used; the
  // index still goes into the alarm entry below.
  if (!input.other && index != -1) AlarmInputInfo(uid, index, name, location);

  const DeviceManager dm;
  QStringList parts = dm.ToList(location);
  if (parts.isEmpty()) parts.append(CUtility::GetUnknownText());

  // A kind the installation's type table does not name matches no device.
  CDataStore* store = CDataStore::Instance();
  const auto isKind = [store, &type](const char* key) {
    const QString kind = store->GetDeviceTypeByKey(QLatin1String(key));
    // Without the empty test, a device with an empty type would match each key the table lacks.
    return !kind.isEmpty() && type == kind;
  };
  bool motion = false;
  // A virtual array shows the virtual-event text in place of its location; the others get a
  // category in front, so {"Site", "Hall"} becomes {category, "Site", "Hall"}. The service id is
  // looked at only after the alarm kinds, so an alarm device is never flagged as motion.
  if (isKind("VIRTUAL_ALARM_ARRAY")) {
    parts = QStringList{CUtility::GetVirtualEventText()};
  } else if (isKind("ALARM") || isKind("ALARM_ARRAY")) {
    parts.prepend(CUtility::GetAlarmDeviceText());
  } else if (serviceId.toLower().contains(QLatin1String("motion"))) {
    parts.prepend(CUtility::GetMotionAlarmsText());
    motion = true;
  } else {
    parts.prepend(CUtility::GetAnalyticAlarmsText());
  }
  location = dm.ToText(parts);
  pEventEntry->AddAlarmEntry(
      new CAlarmEntry(uid, name, location, QString::fromLatin1(kAlarmPixmap), type, index, motion));
}

}  // namespace

// Receives each page read by QueryCamerasSchedule and passes its entries on one by one. The UDN
// says which recorder they belong to, so a page without one is ignored.
void CGuiRecordingScheduleAg::OnQueryScheduleAsync(RecordSchedule* pRecSchedule, bool bMotionOnly) {
  if (pRecSchedule == nullptr) return;
  const QString udn = Text(pRecSchedule->GetDeviceUDN());
  if (udn.isEmpty()) return;
  const int count = pRecSchedule->GetNumberOfEntries();
  for (int i = 0; i < count; ++i) {
    // The auto-ref takes over the entry's reference and gives it back after each turn. An index
    // that yields no entry is passed over and does not end the loop.
    CZtAutoRef<ScheduleEntry> entry(pRecSchedule->GetEntry(i), 0);
    if (entry.IsEmpty() == 0) GetScheduleItem(udn, entry.Raw(), bMotionOnly);
  }
}

// Builds one item from one entry and hands it to the receiving plug-in. Each return gives true, so
// the answer does not tell whether the entry was delivered, skipped or unreadable.
bool CGuiRecordingScheduleAg::GetScheduleItem(QString strNVRUID, ScheduleEntry const* pScheduleEntry,
                                              bool bMotionOnly) {
  if (pScheduleEntry == nullptr) return true;
  const QString name = QString::fromUtf8(pScheduleEntry->GetEntryGroup().c_str());
  if (name.isEmpty()) return true;
  CScheduleEntry* dateTime = GetDateTimeInfo(strNVRUID, pScheduleEntry);
  if (dateTime == nullptr) return true;
  std::unique_ptr<CScheduleItem> item(
      new CScheduleItem(name, QStringLiteral("0"), pScheduleEntry->GetScheduleType()));
  item->AddDateTimeEntry(dateTime);

  const bool hasEvent = CZtAutoRef<EventEntry>(pScheduleEntry->GetScheduleEvent(), 0).IsEmpty() == 0;
  // An entry with an event keeps its cameras inside the event entry; one without puts them
  // straight into the item.
  if (hasEvent) {
    GetEventInfo(strNVRUID, pScheduleEntry, item.get());
  } else {
    GetCameraInfo(pScheduleEntry, item.get());
  }
  // Either call may add nothing, for example for an event with an alarm but no cameras. Such an
  // item is freed here and not delivered.
  if (item->GetNumCameraEntries() == 0 && item->GetNumEventEntries() == 0) return true;

  try {
    IZtPlugin* plugin = nullptr;
    if (!m_strPlugin.isEmpty()) plugin = CFactory::Instance()->GetPlugin(m_strPlugin.toLatin1().constData());
    // Without a receiver the item is dropped: nobody would show it.
    if (plugin != nullptr) {
      // release() gives up ownership, so the item must not be touched here afterwards.
      Deliver(plugin, item.release(), bMotionOnly);
      plugin->Release(-1);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  return true;
}

// Returns a new entry owned by the caller, or null after a logged CRkException. The order inside
// is fixed: the times give dayOffset, the days use it and give monthOffset, and the months use
// that.
CScheduleEntry* CGuiRecordingScheduleAg::GetDateTimeInfo(QString strNVRUID,
                                                         ScheduleEntry const* pScheduleEntry) {
  if (pScheduleEntry == nullptr) return nullptr;
  auto dateTime = std::make_unique<CScheduleEntry>();
  try {
    const bool hasEvent = CZtAutoRef<EventEntry>(pScheduleEntry->GetScheduleEvent(), 0).IsEmpty() == 0;
    dateTime->AddNVREntry(new CNVREntry(strNVRUID, pScheduleEntry->GetEntryNumber(), hasEvent));

    const QString startTime = Text(pScheduleEntry->GetDailyStartTime());
    const QString stopTime = Text(pScheduleEntry->GetDailyEndTime());
    const QString startDate = Text(pScheduleEntry->GetStartDate());
    const QString endDate = Text(pScheduleEntry->GetEndDate());
    short dayOffset = 0;
    // Without both daily times nothing is converted: the dates go in as the recorder sent them,
    // and dayOffset stays 0 for the day shifts below.
    if (startTime.isEmpty() || stopTime.isEmpty()) {
      dateTime->SetStartDate(startDate);
      if (!endDate.isEmpty()) dateTime->SetStopDate(endDate);
    } else {
      QString localStartTime;
      QString localStopTime;
      QString localStartDate;
      QString localStopDate;
      dayOffset = GetConvertedDateTimeInfo(startTime, stopTime, startDate, endDate, localStartTime,
                                           localStopTime, localStartDate, localStopDate);
      dateTime->SetStartTime(localStartTime);
      dateTime->SetStopTime(localStopTime);
      dateTime->SetStartDate(localStartDate);
      // The conversion works out a stop date even when the recorder sent none, so endDate decides
      // here: an open-ended entry must not get a stop date.
      if (!endDate.isEmpty()) dateTime->SetStopDate(localStopDate);
    }

    StringList* days = pScheduleEntry->GetDaysOfWeek();
    for (int i = 0; days != nullptr && i < days->GetLength(); ++i) {
      // A start at 23:30 UTC that is 00:30 in local time falls on the next day, so a Monday entry
      // has to appear under Tuesday.
      dateTime->AddDayOfWeek(
          CUtility::ApplyWeeklyScheduleOffset(Text(days->GetItem(static_cast<unsigned>(i))), dayOffset));
    }

    // One month shift for the whole entry: when any day crosses a month boundary, every month moves.
    short monthOffset = 0;
    StringList* months = pScheduleEntry->GetMonths();
    const int monthCount = months != nullptr ? months->GetLength() : 0;
    StringList* daysOfMonth = pScheduleEntry->GetDaysOfMonth();
    for (int i = 0; daysOfMonth != nullptr && i < daysOfMonth->GetLength(); ++i) {
      short day = DayOfMonthNumber(Text(daysOfMonth->GetItem(static_cast<unsigned>(i))));
      day = CUtility::ApplyDailySchedluleOffset(day, dayOffset, monthOffset);
      // With exactly one month the day belongs to a known month and can be checked against it.
      // With several months the day is shared by all of them and gets the general shift only.
      if (monthCount == 1) {
        day = CUtility::CheckYearlySchedluleOffset(1, Text(months->GetItem(0)), day, dayOffset, monthOffset);
      }
      dateTime->AddDayOfMonth(QString::number(day));
    }
    for (int i = 0; i < monthCount; ++i) {
      QString month = Text(months->GetItem(static_cast<unsigned>(i)));
      // Has to come after the day loop, the only place where monthOffset can change; done earlier,
      // the months would stay put while the days moved across their boundary.
      if (monthOffset != 0) month = CUtility::ApplyMonthlyScheduleOffset(month, monthOffset);
      dateTime->AddMonth(month);
    }

    if (dateTime->GetStartDate().isEmpty()) dateTime->SetStartDate(QString::fromLatin1(kNoStartDate));
    return dateTime.release();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return nullptr;
  }
}

// Turns a UTC time range into console time and returns the day shift of its start. Two empty
// output times mean all day. When an input time is missing it returns 0 with empty times and
// leaves the date outputs as they were passed.
std::int16_t CGuiRecordingScheduleAg::GetConvertedDateTimeInfo(
    QString strStartTime, QString strStopTime, QString strStartDate, QString strStopDate,
    QString& strStartTimeTZ, QString& strStopTimeTZ, QString& strStartDateTZ, QString& strStopDateTZ) {
  strStartTimeTZ.clear();
  strStopTimeTZ.clear();
  if (strStartTime.isEmpty() || strStopTime.isEmpty()) return 0;

  if (strStopDate.isEmpty() || strStopDate.startsWith(QLatin1Char('.'))) {
    if (strStartDate.isEmpty()) strStartDate = QString::fromLatin1(kNoStartDate);
    strStopDate = strStartDate;
    // Without an end date a time range past midnight stops on the next day; that day is only
    // used for the conversion, the model gets no stop date.
    const QTime start = IsoTime(strStartTime);
    const QTime stop = IsoTime(strStopTime);
    // A range from 22:00 to 06:00 stops on the day after the start date; equal times stay on the
    // same day. Only the first ten characters are parsed, since a time may follow the date.
    if (start.isValid() && stop.isValid() && stop < start) {
      const QDate date = QDate::fromString(strStopDate.left(10), Qt::ISODate);
      if (date.isValid()) strStopDate = date.addDays(1).toString(Qt::ISODate);
      // Qt gives an empty text for a year past 9999; the start date then stands in.
      if (strStopDate.isEmpty()) strStopDate = strStartDate;
    }
  }

  const QTime start = IsoTime(strStartTime);
  // Only the start time decides the shift, so a stop past local midnight does not move the entry's
  // weekdays or days of the month.
  const short dayOffset = static_cast<short>(
      ZtFormatDateTime::GetLocalDayOffset(start.hour(), start.minute(), CDataStore::Instance()->GetBias()));

  // The bias alone: recorders keep UTC and the console's zone is applied without daylight saving.
  CUtility::RemoveTimeZone(strStartDate, strStartTime, &strStartDateTZ, &strStartTimeTZ, false);
  CUtility::RemoveTimeZone(strStopDate, strStopTime, &strStopDateTZ, &strStopTimeTZ, false);

  QTime dayStart;
  QTime dayEnd;
  CUtility::SetTimeAllDay(dayStart, dayEnd);
  dayEnd.setHMS(dayEnd.hour(), dayEnd.minute(), 0);
  // Compared after the conversion, because the UTC times of a local all-day range look like any
  // other: one hour ahead of UTC, 00:00 to 23:59 is kept as 23:00 to 22:59. Both ends have to
  // match as HH:mm:ss text.
  if (strStartTimeTZ == dayStart.toString(Qt::ISODate) && strStopTimeTZ == dayEnd.toString(Qt::ISODate)) {
    strStartTimeTZ.clear();
    strStopTimeTZ.clear();
  }
  // Returned for an all-day range too, since its weekdays can still move.
  return dayOffset;
}

bool CGuiRecordingScheduleAg::IsAllDaySchedule(QString /*strNVRUDN*/, ScheduleEntry* pScheduleEntry) {
  if (pScheduleEntry == nullptr) return false;
  const QString startTime = Text(pScheduleEntry->GetDailyStartTime());
  const QString stopTime = Text(pScheduleEntry->GetDailyEndTime());
  // Tested here because GetConvertedDateTimeInfo also clears its output times when an input time
  // is missing, which the last line would read as all day.
  if (startTime.isEmpty() || stopTime.isEmpty()) return false;
  QString startTimeTZ;
  QString stopTimeTZ;
  QString startDateTZ;
  QString stopDateTZ;
  GetConvertedDateTimeInfo(startTime, stopTime, Text(pScheduleEntry->GetStartDate()),
                           Text(pScheduleEntry->GetEndDate()), startTimeTZ, stopTimeTZ, startDateTZ,
                           stopDateTZ);
  return startTimeTZ.isEmpty() && stopTimeTZ.isEmpty();
}

bool CGuiRecordingScheduleAg::GetCameraInfo(ScheduleEntry const* pScheduleEntry,
                                            CScheduleItem* pScheduleItem) {
  if (pScheduleEntry == nullptr || pScheduleItem == nullptr) return false;
  try {
    const unsigned count = pScheduleEntry->GetNumberOfScheduleVideoOutputs();
    for (unsigned i = 0; i < count; ++i) {
      CZtAutoRef<ScheduleVideoOutput> output(pScheduleEntry->GetScheduleVideoOutput(i), 0);
      // A missing output ends the loop; the cameras read so far stay in the item.
      if (output.IsEmpty() != 0) break;
      std::unique_ptr<CCameraEntry> camera(GetCameraProperties(output.Raw()));
      if (camera != nullptr && !camera->GetUID().isEmpty()) pScheduleItem->AddCameraEntry(camera.release());
    }
    return true;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

CCameraEntry* CGuiRecordingScheduleAg::GetCameraProperties(ScheduleVideoOutput* pOutput) {
  if (pOutput == nullptr) return nullptr;
  auto camera = std::make_unique<CCameraEntry>();
  try {
    std::string uid;
    std::string serviceId;
    pOutput->GetOutputURI(uid, serviceId);
    camera->SetUID(Text(uid));
    // The UID "*" names no single device, so there is nothing to look up; script, duration and
    // pre-alarm are still read for it.
    if (camera->GetUID() != QLatin1String("*")) {
      QString name;
      QString recorder;
      QString location;
      QString pixmap;
      QString type;
      // The result is not tested: an unknown camera stays in the schedule with its UID and an
      // empty name and recorder.
      GetDeviceInfo(camera->GetUID(), name, recorder, location, pixmap, type);
      camera->SetName(name);
      camera->SetPixmap(pixmap);
      camera->SetNVRUID(recorder);
      const QString outputLocation = Text(pOutput->GetLocation());
      if (!outputLocation.isEmpty()) camera->SetLocation(outputLocation);
      const QString group = Text(pOutput->GetGroup());
      if (!group.isEmpty()) camera->SetGroup(group);
    }
    camera->SetScript(Text(pOutput->GetScript()));
    camera->SetDuration(QString::number(pOutput->GetDuration()));
    camera->SetPreAlarm(QString::number(pOutput->GetPreAlarm()));
    return camera.release();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return nullptr;
  }
}

// Collects the alarm source and the cameras, and hands the event to the item only when it has
// both. True does not mean that one was added; GetScheduleItem checks the counts for that.
bool CGuiRecordingScheduleAg::GetEventInfo(QString strNVRUID, ScheduleEntry const* pScheduleEntry,
                                           CScheduleItem* pScheduleItem) {
  if (pScheduleEntry == nullptr || pScheduleItem == nullptr) return false;
  auto eventEntry = std::make_unique<CEventEntry>();
  try {
    {
      CZtAutoRef<EventEntry> event(pScheduleEntry->GetScheduleEvent(), 0);
      const QString uri = event.IsEmpty() != 0 ? QString() : Text(event->GetEventURI());
      // A URI with "#" is treated as a virtual event without a device to look up: the whole URI
      // becomes the alarm's UID, with input index -1 and an empty type.
      if (!uri.isEmpty() && !uri.contains(QLatin1Char('#'))) {
        AddDeviceAlarmSource(*this, event.Raw(), eventEntry.get());
      } else if (!uri.isEmpty()) {
        eventEntry->AddAlarmEntry(new CAlarmEntry(uri, Text(event->GetFriendlyName()),
                                                  CUtility::GetVirtualEventText(),
                                                  QString::fromLatin1(kAlarmPixmap), QString(), -1, false));
      }
    }
    const unsigned count = pScheduleEntry->GetNumberOfScheduleVideoOutputs();
    for (unsigned i = 0; i < count; ++i) {
      CZtAutoRef<ScheduleVideoOutput> output(pScheduleEntry->GetScheduleVideoOutput(i), 0);
      if (output.IsEmpty() != 0) break;
      std::unique_ptr<CCameraEntry> camera(GetCameraProperties(output.Raw()));
      if (camera != nullptr && !camera->GetUID().isEmpty()) eventEntry->AddCameraEntry(camera.release());
    }
    // An event without an alarm has nothing to start it, and one without a camera has nothing to
    // record. An incomplete entry is freed by the unique_ptr.
    if (eventEntry->GetNumAlarmEntries() > 0 && eventEntry->GetNumCameraEntries() > 0) {
      eventEntry->AddNVREntry(new CNVREntry(strNVRUID, pScheduleEntry->GetEntryNumber(), true));
      pScheduleItem->AddEventEntry(eventEntry.release());
    }
    return true;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}
