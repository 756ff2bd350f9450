// CombinedEventQuery.h: a request for a page of combined events, by their fields and a selection.
#ifndef ZT_VALUETYPES_COMBINEDEVENTQUERY_H
#define ZT_VALUETYPES_COMBINEDEVENTQUERY_H

#include "System/CombinedEventEntry.h"
#include "System/ListPaging.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "ZtValueTypesExport.h"

#include <map>
#include <string>

class XMLElement;

/// A combined event whose event URI, friendly name and operands are the
/// values asked for, with a selection of field names ("*", "eventURI",
/// "friendlyName", "eventEntry"; others are kept and not written), a query
/// id (kept by `Clear()` and by assignment) and the paging values next
/// entry (0) and maximum entries (10). Status, tokens, UID and online flag
/// are not part of its XML form.
///
/// XML form: select="true" on the element when "*" is selected, then
/// "eventURI" and "friendlyName" (when not empty or selected, carrying
/// select="true" when selected), one "eventEntry" per operand (marked when
/// "eventEntry" is selected), "queryId" (when not empty), "nextEntry" and
/// "maxEntries". The reader clears, takes the query's own fields from its
/// direct children, and selects a name only for a "select" (or the older
/// "selected") attribute whose value is "true". Selection failures throw
/// CRkException -6; `ToXML`, `FromXML` and `ToString` never throw. Takes no
/// lock.
class ZTVALUETYPES_EXPORT CombinedEventQuery : public CombinedEventEntry {
 public:
  CombinedEventQuery();
  CombinedEventQuery(const CombinedEventQuery&) = delete;
  ~CombinedEventQuery() override;

  /// 8ADBE260-8214-445a-A385-A8DECAC9D62A
  static CRkGuid Guid() { return CRkGuid(0x8ADBE260u, 0x8214, 0x445A, 0xA385A8DECAC9D62Aull); }
  CRkGuid ObjGuid() const override { return Guid(); }

  /// The text form under "combinedEventQuery"; empty for any failure.
  std::string ToString() override;
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

  virtual void SetSelected(const char* name, bool flag);
  /// True only for a name stored with true; "*" selects no other name.
  virtual bool IsSelected(const char* name);
  virtual void SetQueryId(std::string id);
  virtual std::string GetQueryId();
  virtual void SetNextEntry(unsigned int next);
  virtual unsigned int GetNextEntry();
  virtual void SetMaxEntries(unsigned int most);
  virtual unsigned int GetMaxEntries();

  /// No selection, the entry's Clear, next entry 0, maximum entries 10; the
  /// query id and the UID stay.
  void Clear();
  /// Copies the selection, the paging values and the entry part; the query
  /// id stays the target's.
  CombinedEventQuery& operator=(const CombinedEventQuery& other);

 private:
  friend XMLElement& operator<<(XMLElement& element, CombinedEventQuery& query);
  friend XMLElement& operator>>(XMLElement& element, CombinedEventQuery& query);

  std::map<std::string, bool> m_selected;
  QueryPaging m_paging;
};

ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, CombinedEventQuery& query);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, CombinedEventQuery& query);
/// `text` becomes the query's XML text under "combinedEventQuery"; returns a copy.
ZTVALUETYPES_EXPORT std::string operator<<(std::string& text, CombinedEventQuery& query);
/// Reads the first element "combinedEventQuery" of `text`; without one the
/// query is left cleared. A text that does not parse throws.
ZTVALUETYPES_EXPORT CombinedEventQuery& operator>>(std::string& text, CombinedEventQuery& query);

#endif
