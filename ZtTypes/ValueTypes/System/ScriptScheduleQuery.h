// ScriptScheduleQuery.h: the query of the scripting schedule service, with its selection and paging state.
#ifndef ZT_VALUETYPES_SCRIPTSCHEDULEQUERY_H
#define ZT_VALUETYPES_SCRIPTSCHEDULEQUERY_H

#include "System/ListPaging.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/StringList.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <map>
#include <string>

class EventEntry;
class ScriptList;
class XMLDocument;
class XMLElement;

/// A query for scripting-schedule entries: a user id, dates, a daily
/// window, days, months, an optional event and an optional script list to
/// match, a selection flag per field name ("*" for the whole query, which
/// `IsSelected` does not consult) and the paging fields (query id, next
/// entry, page size 10 when made). `ClearQuery` keeps the user id and the
/// paging fields, empties the held event in place (for every holder) and
/// releases the script list; destroying the query does the same.
///
/// XML form: "userId" (when not 0 or selected), the four date and time
/// texts (when not empty or selected), "daysOfWeek", "months",
/// "daysOfMonth" (when not empty), "scheduleEvent" and "scriptList" (when
/// selected and held), each selected one with select="true"; then
/// "queryId" (when not empty), "nextEntry" and "maxEntries" (always). A
/// selected "*" marks the query's own element. An event or script list that
/// fails to write fails the write. The reader reads only an
/// element named "scriptScheduleQuery" (prefix included) and changes nothing
/// for any other; it takes the paging fields from the query's own children,
/// else from the first of the name below, selections by the presence of a
/// mark, and "*" from a "select" or "selected" on its own element.
///
/// Text setters, `Add*` and the selection map throw CRkException -6 for a
/// null text or a failure; `ClearQuery` -21 or -6; `SetScheduleEvent` and
/// `SetScriptList` answer -1 for null; `ToXML`, `FromXML` and `ToStr` answer
/// 0 for any failure. Takes no lock.
class ZTVALUETYPES_EXPORT ScriptScheduleQuery : public Zentorr<DynamicRef<MultiLock>>,
                                                public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  ScriptScheduleQuery();
  ScriptScheduleQuery(const ScriptScheduleQuery&) = delete;
  ScriptScheduleQuery& operator=(const ScriptScheduleQuery&) = delete;
  ~ScriptScheduleQuery() override;

  /// 02A57E91-D159-4bbf-9FB3-FF493EC8B9E7
  static CRkGuid Guid() { return CRkGuid(0x02A57E91u, 0xD159, 0x4BBF, 0x9FB3FF493EC8B9E7ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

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
  /// The query's own list (no reference; it lives as long as the query).
  virtual StringList* GetDaysOfWeek() const;
  virtual void AddMonth(const char* month);
  virtual StringList* GetMonths() const;
  virtual void AddDayOfMonth(const char* day);
  virtual StringList* GetDaysOfMonth() const;
  /// Releases the held event (not emptied), then holds `event` with a
  /// reference of its own: 1, or -1 for null (no event then).
  virtual int SetScheduleEvent(EventEntry* event);
  virtual EventEntry* GetScheduleEvent() const;
  /// Empties the held event object (for every holder), then releases it.
  virtual void ClearScheduleEvent();
  /// Releases the held list, then holds `list` with a reference of its own:
  /// 1, or -1 for null (no list then).
  virtual int SetScriptList(ScriptList* list);
  virtual ScriptList* GetScriptList() const;
  virtual void ClearScriptList();
  virtual void SetSelected(const char* name, bool selected);
  virtual bool IsSelected(const char* name) const;
  virtual void SetQueryId(const char* id);
  virtual std::string GetQueryId() const;
  virtual void SetNextEntry(unsigned int next);
  virtual unsigned int GetNextEntry() const;
  virtual void SetMaxEntries(unsigned int max);
  virtual unsigned int GetMaxEntries() const;
  virtual int ToStr(const char* rootName, std::string& out);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

  void ClearQuery();

 private:
  friend XMLElement& operator<<(XMLElement& element, ScriptScheduleQuery& query);
  friend XMLElement& operator>>(XMLElement& element, ScriptScheduleQuery& query);

  int m_userId;
  std::string m_startDate;
  std::string m_endDate;
  std::string m_dailyStartTime;
  std::string m_dailyEndTime;
  EventEntry* m_scheduleEvent;
  ScriptList* m_scriptList;
  std::map<std::string, bool> m_selected;
  mutable RefMethod<StringList, StaticRef<MultiLock>> m_daysOfWeek;
  mutable RefMethod<StringList, StaticRef<MultiLock>> m_months;
  mutable RefMethod<StringList, StaticRef<MultiLock>> m_daysOfMonth;
  QueryPaging m_paging;
};

/// The element writer and reader; they let exceptions through.
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, ScriptScheduleQuery& query);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, ScriptScheduleQuery& query);
/// Writes into the document's root element whatever its name, or into a new
/// root "scriptScheduleQuery" of an empty document.
ZTVALUETYPES_EXPORT XMLDocument& operator<<(XMLDocument& doc, ScriptScheduleQuery& query);
/// Reads the first "scriptScheduleQuery" of the document; without one
/// nothing changes.
ZTVALUETYPES_EXPORT XMLDocument& operator>>(XMLDocument& doc, ScriptScheduleQuery& query);
/// The printed document of a new root "scriptScheduleQuery" holding the query.
ZTVALUETYPES_EXPORT std::string& operator<<(std::string& text, ScriptScheduleQuery& query);
/// Parses the text and reads it as a document; a text that does not parse
/// throws.
ZTVALUETYPES_EXPORT const std::string& operator>>(const std::string& text, ScriptScheduleQuery& query);

#endif
