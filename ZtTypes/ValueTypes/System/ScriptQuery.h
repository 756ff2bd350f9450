// ScriptQuery.h: the query of a script control service's script listing, with its selection and paging state.
#ifndef ZT_VALUETYPES_SCRIPTQUERY_H
#define ZT_VALUETYPES_SCRIPTQUERY_H

#include "System/ListPaging.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <map>
#include <string>

class XMLElement;

/// A query for scripts: a selection flag per field name ("name",
/// "description", "id", "owner", "executing", and "*" for the whole query,
/// which `IsSelected` does not consult), the values of those fields, and the
/// paging state of a running query (query id, next entry, page size 10 when
/// made). `Clear` keeps the query id.
///
/// XML form: "name", "description" (when not empty or selected), "id",
/// "owner" (when above 0 or selected), "executing" (only when selected),
/// each selected one with select="true"; "queryId" (when not empty),
/// "nextEntry" and "maxEntries" (always). A selected "*" marks the query's
/// own element. The reader clears first and takes each field from the first
/// element of its name below the given element; it selects a field by the
/// presence of its "select" mark, whatever its value, and "*" by a
/// "select" or "selected" on the query's own element. Numbers that are not
/// whole decimals read as 0.
///
/// `SetSelected` throws CRkException -21 when storing fails, -6 for other
/// failures; `IsSelected` and `Clear` -6. `ToString` answers an empty text
/// and `ToXML` and `FromXML` 0 for any failure. Takes no lock.
class ZTVALUETYPES_EXPORT ScriptQuery : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  ScriptQuery();
  ScriptQuery(const ScriptQuery&) = delete;
  ~ScriptQuery() override;

  /// 2F6CAC8F-3E36-4020-A4AC-27E3BF29834D
  static CRkGuid Guid() { return CRkGuid(0x2F6CAC8Fu, 0x3E36, 0x4020, 0xA4AC27E3BF29834Dull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetName(const char* name);
  virtual std::string GetName() const;
  virtual void SetDescription(const char* description);
  virtual std::string GetDescription() const;
  virtual void SetId(int id);
  virtual int GetId() const;
  virtual void SetOwner(int owner);
  virtual int GetOwner() const;
  virtual void SetExecuting(int executing);
  virtual int GetExecuting() const;
  virtual void SetSelected(const char* name, bool selected);
  virtual bool IsSelected(const char* name) const;
  virtual void SetQueryId(const char* id);
  virtual std::string GetQueryId() const;
  virtual void SetNextEntry(unsigned int next);
  virtual unsigned int GetNextEntry() const;
  virtual void SetMaxEntries(unsigned int max);
  virtual unsigned int GetMaxEntries() const;
  /// The text form (root "scriptQuery"); empty when writing fails.
  virtual std::string ToString();
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

  /// Selections emptied, texts empty, numbers 0, page size 10; the query id
  /// stays.
  void Clear();
  /// Clears, then takes the other query's page size, next entry and
  /// selections; the field values stay cleared and the query id stays this
  /// query's own.
  ScriptQuery& operator=(const ScriptQuery& other);

 private:
  friend XMLElement& operator<<(XMLElement& element, ScriptQuery& query);
  friend XMLElement& operator>>(XMLElement& element, ScriptQuery& query);

  std::map<std::string, bool> m_selected;
  std::string m_name;
  std::string m_description;
  int m_id;
  int m_owner;
  int m_executing;
  QueryPaging m_paging;
};

/// The element writer and reader; they let exceptions through.
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, ScriptQuery& query);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, ScriptQuery& query);
/// The XML text of an element "scriptQuery" holding the query.
ZTVALUETYPES_EXPORT std::string& operator<<(std::string& text, ScriptQuery& query);
/// Reads the first "scriptQuery" of the text; without one the query is only
/// cleared. A text that does not parse throws.
ZTVALUETYPES_EXPORT std::string& operator>>(std::string& text, ScriptQuery& query);

#endif
