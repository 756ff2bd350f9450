// ScriptScheduleEntry.h: when a set of scripts is to run: a period, a daily window, days, or an event.
#ifndef ZT_VALUETYPES_SCRIPTSCHEDULEENTRY_H
#define ZT_VALUETYPES_SCRIPTSCHEDULEENTRY_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/StringList.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class EventEntry;
class ScriptList;
class XMLElement;

/// An entry of a scripting schedule: the id the service gives it, the id of
/// the user who made it, start and end dates, a daily window (texts, stored
/// unchanged), days of the week, months and days of the month, an optional
/// triggering event and the scripts to run (a script list). The event and
/// the script list are shared with their other holders; replacing or
/// clearing the event empties the event object itself, for every holder,
/// and so does destroying the entry.
///
/// XML form: "entryId" and "userId" (always), the four date and time texts
/// (when not empty), "daysOfWeek", "months", "daysOfMonth" (when not empty,
/// one "day", "month", "day" per text), "scheduleEvent" and "scriptList"
/// (when held); an event or script list that fails to write fails the
/// write. The reader clears first (the user id stays unless the input
/// has one) and takes each field from the first element of its name
/// anywhere below the given element; a user id that is not a whole decimal
/// reads as 0.
///
/// Text setters and `Add*`/`Set*` of the lists throw CRkException -6 for a
/// null text or a failed copy; `ClearEntry` -21 or -6; `SetScheduleEvent`
/// and `SetScriptList` answer -1 for null; `ToXML`, `FromXML` and `ToStr`
/// answer 0 for any failure. Takes no lock.
class ZTVALUETYPES_EXPORT ScriptScheduleEntry : public Zentorr<DynamicRef<MultiLock>>,
                                                public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  ScriptScheduleEntry();
  ScriptScheduleEntry(const ScriptScheduleEntry&) = delete;
  ~ScriptScheduleEntry() override;

  /// 30E58BA0-330E-4b05-8362-AD7F3AF8D96F
  static CRkGuid Guid() { return CRkGuid(0x30E58BA0u, 0x330E, 0x4B05, 0x8362AD7F3AF8D96Full); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  /// Entry id, texts and lists emptied (the lists keep their item tags), the
  /// event emptied and released, the script list released; the user id
  /// stays.
  virtual void ClearEntry();
  virtual void SetEntryId(std::string id);
  virtual std::string GetEntryId() const;
  virtual void SetUserId(int id);
  virtual int GetUserId() const;
  virtual void SetStartDate(const char* date);
  virtual std::string GetStartDate() const;
  virtual void SetEndDate(const char* date);
  virtual std::string GetEndDate() const;
  virtual void SetDailyStartTime(const char* time);
  virtual std::string GetDailyStartTime() const;
  virtual void SetDailyEndTime(const char* time);
  virtual std::string GetDailyEndTime() const;
  virtual void AddDayOfWeek(const char* day);
  /// Replaces the entry's texts with copies of those of `days`; the entry's
  /// item tag stays.
  virtual void SetDaysOfWeek(StringList* days);
  /// The entry's own list (no reference; it lives as long as the entry).
  virtual StringList* GetDaysOfWeek() const;
  virtual void AddMonth(const char* month);
  virtual void SetMonths(StringList* months);
  virtual StringList* GetMonths() const;
  virtual void AddDayOfMonth(const char* day);
  virtual void SetDaysOfMonth(StringList* days);
  virtual StringList* GetDaysOfMonth() const;
  /// Empties and releases the held event, then holds `event` with a
  /// reference of its own: 1, or -1 for null (no event then). Giving the
  /// held event again keeps it as it is.
  virtual int SetScheduleEvent(EventEntry* event);
  /// The event with a reference for the caller, or null.
  virtual EventEntry* GetScheduleEvent() const;
  virtual void ClearScheduleEvent();
  /// Releases the held list (not emptied), then holds `list` with a
  /// reference of its own: 1, or -1 for null (no list then).
  virtual int SetScriptList(ScriptList* list);
  /// The script list with a reference for the caller, or null.
  virtual ScriptList* GetScriptList() const;
  virtual void ClearScriptList();
  virtual int ToStr(const char* rootName, std::string& out);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

  /// Clears, copies the fields and the lists' texts and tags, and shares the
  /// other entry's event and script list.
  ScriptScheduleEntry& operator=(const ScriptScheduleEntry& other);

 private:
  friend XMLElement& operator<<(XMLElement& element, ScriptScheduleEntry& entry);
  friend XMLElement& operator>>(XMLElement& element, ScriptScheduleEntry& entry);

  std::string m_entryId;
  int m_userId;
  std::string m_startDate;
  std::string m_endDate;
  std::string m_dailyStartTime;
  std::string m_dailyEndTime;
  EventEntry* m_scheduleEvent;
  ScriptList* m_scriptList;
  mutable RefMethod<StringList, StaticRef<MultiLock>> m_daysOfWeek;
  mutable RefMethod<StringList, StaticRef<MultiLock>> m_months;
  mutable RefMethod<StringList, StaticRef<MultiLock>> m_daysOfMonth;
};

/// The element writer and reader; they let exceptions through.
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, ScriptScheduleEntry& entry);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, ScriptScheduleEntry& entry);
/// The XML text of an element "scriptScheduleEntry" holding the entry.
ZTVALUETYPES_EXPORT std::string& operator<<(std::string& text, ScriptScheduleEntry& entry);
/// Reads the first "scriptScheduleEntry" of the text; without one the entry
/// is only cleared. A text that does not parse throws.
ZTVALUETYPES_EXPORT std::string& operator>>(std::string& text, ScriptScheduleEntry& entry);

#endif
