// ScheduleEntry.h: one entry of a recording schedule: when, on which days, triggered by what, recording what.
#ifndef ZT_VALUETYPES_SCHEDULEENTRY_H
#define ZT_VALUETYPES_SCHEDULEENTRY_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/ScheduleVideoOutput.h"
#include "System/SerializableList.h"
#include "System/StringList.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class EventEntry;
class XMLElement;

/// A recording-schedule entry: a group name and an entry number, a validity
/// period and a daily time window (texts, stored unchanged), the days of the
/// week, months and days of the month on which it applies, a schedule type
/// ("Regular" or "Redundant"), an optional triggering event and the recorded
/// outputs. The event and the outputs are shared, not copied: assignment
/// shares them, and `ClearScheduleEvent` (so `ClearEntry`) empties the event
/// object itself for every holder.
///
/// XML form, in order: "entryGroup" (when not empty), "entryNumber" and
/// "scheduleType" (always), the four date and time texts (when not empty),
/// "daysOfWeek", "months", "daysOfMonth" (when not empty, one "day",
/// "month", "day" per text), "scheduleEvent" (when held) and
/// "scheduleVideoOutputs" (when not empty, one "scheduleVideoOutput" each).
/// An output or the event that fails to write fails the write. The reader
/// clears first
/// and takes each field from the first element of its name anywhere below
/// the given element; "entryNumber" is read as strtoul reads it, and an
/// unknown "scheduleType" stops the read with CRkException -7 (`FromXML`
/// then answers 0, the later fields cleared).
///
/// Text setters and `Add*` throw CRkException -6 for a null text or a failed
/// copy; a type outside the table throws -7. `SetScheduleEvent(null)` and a
/// failed `AddScheduleVideoOutput` answer -1. Takes no lock.
class ZTVALUETYPES_EXPORT ScheduleEntry : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  // The underlying type is fixed (to int, which its values promote to), so that a value passed that is not
  // listed, which the operations refuse, is still one of the type's.
  enum SCHEDULE_TYPE : int { Regular = 0, Redundant = 1 };

  ScheduleEntry();
  ScheduleEntry(const ScheduleEntry&) = delete;
  ~ScheduleEntry() override;

  /// 33a7295e-3d76-4d07-a3e0-41e237b3bb2d
  static CRkGuid Guid() { return CRkGuid(0x33A7295Eu, 0x3D76, 0x4D07, 0xA3E041E237B3BB2Dull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  /// Every field cleared; the lists keep their item tags; the event is
  /// emptied and released, the outputs released.
  virtual void ClearEntry();
  virtual void SetEntryGroup(std::string group);
  virtual std::string GetEntryGroup() const;
  virtual void SetEntryNumber(unsigned int number);
  virtual unsigned int GetEntryNumber() const;
  virtual void SetStartDate(const char* date);
  virtual std::string GetStartDate() const;
  virtual void SetEndDate(const char* date);
  virtual std::string GetEndDate() const;
  virtual void SetDailyStartTime(const char* time);
  virtual std::string GetDailyStartTime() const;
  virtual void SetDailyEndTime(const char* time);
  virtual std::string GetDailyEndTime() const;
  /// Appends the text; neither its content nor duplicates are checked.
  virtual void AddDayOfWeek(const char* day);
  /// The entry's own list (no reference; it lives as long as the entry).
  virtual StringList* GetDaysOfWeek() const;
  virtual void AddMonth(const char* month);
  virtual StringList* GetMonths() const;
  virtual void AddDayOfMonth(const char* day);
  virtual StringList* GetDaysOfMonth() const;
  /// Releases the held event (not emptied), then holds `event` with a
  /// reference of its own: 1, or -1 for null (no event then).
  virtual int SetScheduleEvent(EventEntry* event);
  /// The event with a reference for the caller, or null.
  virtual EventEntry* GetScheduleEvent() const;
  virtual void SetScheduleType(SCHEDULE_TYPE type);
  virtual SCHEDULE_TYPE GetScheduleType() const;
  /// Empties the held event object (for every holder), then releases it.
  virtual void ClearScheduleEvent();
  /// Appends with a reference of the entry's own: 1, or -1 on any failure.
  virtual int AddScheduleVideoOutput(ScheduleVideoOutput* output);
  /// Output `index` with a reference for the caller; null past the end.
  virtual ScheduleVideoOutput* GetScheduleVideoOutput(unsigned int index) const;
  virtual unsigned int GetNumberOfScheduleVideoOutputs() const;
  virtual void ClearScheduleVideoOutputs();
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  /// Clears, copies the fields and the lists' texts and tags, and shares the
  /// other entry's event and outputs.
  virtual ScheduleEntry& operator=(const ScheduleEntry& other);

  /// "Regular" or "Redundant"; -7 for any other value.
  static std::string ScheduleTypeToXmlValue(SCHEDULE_TYPE type);
  /// The value of exactly "Regular" or "Redundant" (case counts); -7 otherwise.
  static SCHEDULE_TYPE ScheduleTypeFromXmlValue(std::string text);

 private:
  friend XMLElement& operator<<(XMLElement& element, ScheduleEntry& entry);
  friend XMLElement& operator>>(XMLElement& element, ScheduleEntry& entry);

  std::string m_entryGroup;
  unsigned int m_entryNumber;
  std::string m_startDate;
  std::string m_endDate;
  std::string m_dailyStartTime;
  std::string m_dailyEndTime;
  EventEntry* m_scheduleEvent;
  SerializableList<ScheduleVideoOutput> m_outputs;
  mutable RefMethod<StringList, StaticRef<MultiLock>> m_daysOfWeek;
  mutable RefMethod<StringList, StaticRef<MultiLock>> m_months;
  mutable RefMethod<StringList, StaticRef<MultiLock>> m_daysOfMonth;
  SCHEDULE_TYPE m_scheduleType;
};

/// The element writer and reader behind ToXML and FromXML; they let
/// exceptions through.
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, ScheduleEntry& entry);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, ScheduleEntry& entry);
/// The XML text of an element "scheduleEntry" holding the entry.
ZTVALUETYPES_EXPORT std::string& operator<<(std::string& text, ScheduleEntry& entry);
/// Reads the first "scheduleEntry" of the text; without one the entry is
/// only cleared. A text that does not parse throws.
ZTVALUETYPES_EXPORT const std::string& operator>>(const std::string& text, ScheduleEntry& entry);

#endif
