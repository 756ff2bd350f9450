// ScheduleQuery.h: the query of the recording schedule service, with its field selection and paging state.
#ifndef ZT_VALUETYPES_SCHEDULEQUERY_H
#define ZT_VALUETYPES_SCHEDULEQUERY_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/ScheduleVideoOutput.h"
#include "System/SerializableList.h"
#include "System/StringList.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <map>
#include <string>

class EventEntry;
class PageHeader;
class XMLDocument;
class XMLElement;

/// A query for recording-schedule entries: the fields of an entry to match
/// (group, dates, daily times, days, months, an event, outputs), a selection
/// flag per field name ("*" for the whole query, which `IsSelected` does not
/// consult) and the paging state in a page header (query id, next entry,
/// page size). The event object lives as long as the query and is changed in
/// place; outputs are shared with their other holders.
///
/// XML form: "pageHeader" (always, first), then "entryGroup", the four date
/// and time texts (when not empty or selected), "daysOfWeek", "months",
/// "daysOfMonth" (when not empty), "scheduleEvent" (only when selected) and
/// "scheduleVideoOutputs" (when not empty or selected); a selected field
/// carries select="true", and a selected "*" marks the query's own element.
/// An output or the event that fails to write fails the write. The reader reads only an
/// element named "scheduleQuery" (prefix included) and changes nothing for
/// any other; it takes the selections of the five texts, and of "*" from a
/// "select" or "selected" on its own element, by the mark's presence.
///
/// Text setters, `AddDayOfWeek` and `AddMonth` throw CRkException -6 for a
/// null text or a failed copy, `AddDayOfMonth` and the selection map -21,
/// `SetPageHeader(null)` -7; `AddScheduleVideoOutput` answers -1 instead;
/// `ToXML` and `FromXML` answer 0 for any failure. Takes no lock.
class ZTVALUETYPES_EXPORT ScheduleQuery : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  ScheduleQuery();
  ScheduleQuery(const ScheduleQuery&) = delete;
  ScheduleQuery& operator=(const ScheduleQuery&) = delete;
  ~ScheduleQuery() override;

  /// D461E3B3-397C-4885-B25E-1FD23513BE87
  static CRkGuid Guid() { return CRkGuid(0xD461E3B3u, 0x397C, 0x4885, 0xB25E1FD23513BE87ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  /// Selections, texts and lists emptied, the event emptied in place, the
  /// outputs released, the page header cleared (query id included).
  virtual void ClearQuery();
  virtual void SetEntryGroup(const char* group);
  virtual std::string GetEntryGroup() const;
  virtual void SetStartDate(const char* date);
  virtual std::string GetStartDate() const;
  virtual void SetEndDate(const char* date);
  virtual std::string GetEndDate() const;
  virtual void SetDailyStartTime(const char* time);
  virtual std::string GetDailyStartTime() const;
  virtual void SetDailyEndTime(const char* time);
  virtual std::string GetDailyEndTime() const;
  virtual void AddDayOfWeek(const char* day);
  /// The query's own list (no reference; it lives as long as the query).
  virtual StringList* GetDaysOfWeek() const;
  virtual void AddMonth(const char* month);
  virtual StringList* GetMonths() const;
  virtual void AddDayOfMonth(const char* day);
  virtual StringList* GetDaysOfMonth() const;
  /// The query's event with a reference for the caller, who sets it in place.
  virtual EventEntry* GetScheduleEvent();
  virtual void ClearScheduleEvent();
  /// Appends with a reference of the query's own: 1, or -1 on any failure.
  virtual int AddScheduleVideoOutput(ScheduleVideoOutput* output);
  /// Output `index` with a reference for the caller; null past the end.
  virtual ScheduleVideoOutput* GetScheduleVideoOutput(unsigned int index) const;
  virtual unsigned int GetNumberOfScheduleVideoOutputs() const;
  /// Releases the outputs, last first; 1.
  virtual int ClearScheduleVideoOutputs();
  virtual void SetSelected(const char* name, bool selected);
  virtual bool IsSelected(const char* name) const;
  /// The page header's query id, with the number 0.
  virtual void SetQueryId(const char* id);
  virtual std::string GetQueryId();
  virtual void SetNextEntry(unsigned int next);
  virtual unsigned int GetNextEntry();
  virtual void SetMaxEntries(unsigned int max);
  virtual unsigned int GetMaxEntries();
  /// Holds `header` with a reference of its own and releases the old one.
  virtual void SetPageHeader(PageHeader* header);
  /// The header with a reference for the caller.
  virtual PageHeader* GetPageHeader();
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

 private:
  friend XMLElement& operator<<(XMLElement& element, ScheduleQuery& query);
  friend XMLElement& operator>>(XMLElement& element, ScheduleQuery& query);

  std::string m_entryGroup;
  std::string m_startDate;
  std::string m_endDate;
  std::string m_dailyStartTime;
  std::string m_dailyEndTime;
  EventEntry* m_scheduleEvent;
  SerializableList<ScheduleVideoOutput> m_outputs;
  std::map<std::string, bool> m_selected;
  mutable RefMethod<StringList, StaticRef<MultiLock>> m_daysOfWeek;
  mutable RefMethod<StringList, StaticRef<MultiLock>> m_months;
  mutable RefMethod<StringList, StaticRef<MultiLock>> m_daysOfMonth;
  PageHeader* m_pageHeader;
};

/// The element writer and reader behind ToXML and FromXML; they let
/// exceptions through.
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, ScheduleQuery& query);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, ScheduleQuery& query);
/// Writes into the document's root element whatever its name, or into a new
/// root "scheduleQuery" of an empty document.
ZTVALUETYPES_EXPORT XMLDocument& operator<<(XMLDocument& doc, ScheduleQuery& query);
/// Reads the first "scheduleQuery" of the document; without one nothing
/// changes.
ZTVALUETYPES_EXPORT XMLDocument& operator>>(XMLDocument& doc, ScheduleQuery& query);
/// The printed document of a new root "scheduleQuery" holding the query.
ZTVALUETYPES_EXPORT std::string& operator<<(std::string& text, ScheduleQuery& query);
/// Parses the text and reads it as a document; a text that does not parse
/// throws.
ZTVALUETYPES_EXPORT const std::string& operator>>(const std::string& text, ScheduleQuery& query);

#endif
