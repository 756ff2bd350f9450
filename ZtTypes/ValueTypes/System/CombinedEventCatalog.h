// CombinedEventCatalog.h: a page of combined events answering a query, with its paging values.
#ifndef ZT_VALUETYPES_COMBINEDEVENTCATALOG_H
#define ZT_VALUETYPES_COMBINEDEVENTCATALOG_H

#include "System/CombinedEventEntry.h"
#include "System/ListPaging.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/SerializableList.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class XMLElement;

/// Combined events keyed by their event URI (one entry per URI), with the
/// paging values of the query they answer: query id with a timeout, next
/// entry, total entries and a result URI, all carried unchanged.
///
/// XML form: "combinedEventEntries" (one "combinedEventEntry" per entry,
/// always), "queryId" with the attribute "timeout" (when the id is not
/// empty), "nextEntry" and "totalEntries" (when not 0) and "resultURI"
/// (when not empty). The reader acts only on an element named
/// "combinedEventCatalog": it replaces the entries (read entries get new
/// UIDs) and keeps the paging values it does not find. `FromFile` answers 0
/// for a root name other than "combinedEventCatalog".
///
/// Null texts, an index outside the list and an unknown URI for
/// `DeleteEntry` throw CRkException -7; `AddEntry` answers -7 for a URI
/// already there. `ToXML`, `FromXML`, `ToString`, `ToFile` and `FromFile`
/// never throw. Assignment shares the entries. Takes no lock.
class ZTVALUETYPES_EXPORT CombinedEventCatalog : public Zentorr<DynamicRef<MultiLock>>,
                                                 public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  CombinedEventCatalog();
  CombinedEventCatalog(const CombinedEventCatalog&) = delete;
  ~CombinedEventCatalog() override;

  /// A120AAA5-2F70-4a7f-9516-DD2DD7EED191
  static CRkGuid Guid() { return CRkGuid(0xA120AAA5u, 0x2F70, 0x4A7F, 0x9516DD2DD7EED191ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  /// Appends with a reference of the catalog's own: 1; -7 when an entry has
  /// that event URI already, -1 or -6 for a failure.
  virtual int AddEntry(CombinedEventEntry* entry);
  /// The entry with that event URI, with a reference; null when none.
  virtual CombinedEventEntry* GetEntry(std::string uri);
  /// Entry `i` with a reference; -7 outside the list.
  virtual CombinedEventEntry* GetEntry(int i);
  virtual int GetNumberOfEntries();
  virtual void SetQueryId(const char* id, unsigned int timeout);
  virtual void GetQueryId(std::string& id, unsigned int* timeout);
  virtual void SetNextEntry(unsigned int next);
  virtual unsigned int GetNextEntry();
  virtual void SetTotalEntries(unsigned int total);
  virtual unsigned int GetTotalEntries();
  virtual void SetResultURI(const char* uri);
  virtual std::string GetResultURI();
  /// Fills `page` with `count` entries from `start` (shared), this
  /// catalog's query id, total and result URI, and the next entry of the
  /// following page: 0 when it is not below the stored total.
  virtual void GetSubCatalog(CombinedEventCatalog* page, unsigned int start, unsigned int count);
  virtual int ToFile(const char* path, const char* rootName);
  virtual int FromFile(const char* path, const char* rootName);
  virtual void ClearEntries();
  /// Removes the entry with that event URI and clears it for its other
  /// holders; -7 when there is none.
  virtual void DeleteEntry(std::string uri);
  /// The text form under "combinedEventCatalog"; empty for any failure.
  virtual std::string ToString();
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  /// Shares the other catalog's entries; the paging values stay.
  virtual CombinedEventCatalog& operator=(const CombinedEventCatalog& other);

 private:
  friend XMLElement& operator<<(XMLElement& element, CombinedEventCatalog& catalog);
  friend XMLElement& operator>>(XMLElement& element, CombinedEventCatalog& catalog);

  SerializableList<CombinedEventEntry> m_entries;
  ListPaging m_paging;
};

ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, CombinedEventCatalog& catalog);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, CombinedEventCatalog& catalog);
/// `text` becomes the catalog's XML text under "combinedEventCatalog"; returns a copy.
ZTVALUETYPES_EXPORT std::string operator<<(std::string& text, CombinedEventCatalog& catalog);

#endif
