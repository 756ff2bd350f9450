// ZtScheduleItem.h: the timed items of the schedule engine and the paged catalog that holds them.
#ifndef ZT_SYSTEM_ZTSCHEDULEITEM_H
#define ZT_SYSTEM_ZTSCHEDULEITEM_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/SerializableList.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "System/ZtScheduleItemParts.h"
#include "ZtValueTypesExport.h"

#include <string>

class PageHeader;
class XMLElement;

// Both classes are value types of libZtValueTypes (object ids 690 and 700).
// They are declared here so that the schedule engine of the runtime, which
// must not depend on the types libraries, can be handed them: it reads and
// writes the item's timing and calls the catalog through the parts the
// runtime owns (System/ZtScheduleItemParts.h), and creates catalogs through
// the factory it is given.

/// One timed item: its id, the URI of the event it belongs to, and its
/// start and end as UTC texts "%Y-%m-%dT%H:%M:%S" (compared as texts). The
/// engine alone sets `transition` (0 when it reports the start, 1 when it
/// reports the end) and `active` (true from the start on); neither travels.
///
/// XML form: "id", "startTimeStr", "endTimeStr" and "eventURI", always, in
/// this order. The reader clears first and takes each from the first
/// element of its name anywhere below the given element. `ToXML` and
/// `FromXML` answer 0 for any failure. Takes no lock; the engine serialises
/// its own use.
class ZTVALUETYPES_EXPORT ZtScheduleItem : public Zentorr<DynamicRef<MultiLock>>,
                                           public IXMLSerializable,
                                           public ZtScheduleItemTimes {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  ZtScheduleItem();
  /// Stores the three texts; a failure while storing is swallowed and the
  /// item keeps what was stored.
  ZtScheduleItem(std::string id, std::string startTime, std::string endTime);
  ZtScheduleItem(const ZtScheduleItem&) = delete;
  ZtScheduleItem& operator=(const ZtScheduleItem&) = delete;
  ~ZtScheduleItem() override;

  /// 285241D8-2E34-4990-AE0F-DF920754DB25
  static CRkGuid Guid() { return CRkGuid(0x285241D8u, 0x2E34, 0x4990, 0xAE0FDF920754DB25ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  /// Every field empty, 0 or false; never throws.
  virtual void Clear();
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
};

/// A page of schedule items (one reference each, shared with the catalogs
/// they are added to) with a page header (query id, next entry, total
/// entries, result URI).
///
/// XML form: "entries" (one "scheduleItem" per item), then "pageHeader". An
/// item that fails to write fails the write. The reader clears first and
/// reads every "scheduleItem" at any depth below the given element; an item
/// that fails to read ends the read with the result 0, the items before it
/// staying.
///
/// `GetEntry` throws CRkException -7 for a position past the end;
/// `RemoveEntry` and `DeleteEntry` take positions below the number of
/// entries only. `ToXML`, `FromXML`, `ToStr`, `ToFile` and `FromFile` answer
/// 0 for any failure. Takes no lock.
class ZTVALUETYPES_EXPORT ZtScheduleItemCatalog : public Zentorr<DynamicRef<MultiLock>>,
                                                  public IXMLSerializable,
                                                  public IZtScheduleItemList {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  ZtScheduleItemCatalog();
  ZtScheduleItemCatalog(const ZtScheduleItemCatalog&) = delete;
  ZtScheduleItemCatalog& operator=(const ZtScheduleItemCatalog&) = delete;
  ~ZtScheduleItemCatalog() override;

  /// 196B6FDA-8806-4c19-BB9B-D7E30CA0DCA0
  static CRkGuid Guid() { return CRkGuid(0x196B6FDAu, 0x8806, 0x4C19, 0xBB9BD7E30CA0DCA0ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  /// Appends with a reference of the catalog's own; 1.
  int AddEntry(ZtScheduleItem* item) override;
  /// Item `i` with one reference for the caller, stored in `*out` (when not
  /// null) and returned; past the end -7, `*out` untouched.
  ZtScheduleItem* GetEntry(unsigned int i, ZtScheduleItem** out) override;
  /// Takes item `i` out and hands the catalog's reference to the caller.
  virtual ZtScheduleItem* RemoveEntry(unsigned int i);
  /// Takes item `i` out and releases it.
  void DeleteEntry(unsigned int i) override;
  unsigned int GetNumberOfEntries() override;
  virtual void SetQueryId(const char* id, unsigned int number);
  virtual void GetQueryId(std::string& id, unsigned int* number);
  virtual void SetNextEntry(unsigned int next);
  virtual unsigned int GetNextEntry();
  virtual void SetTotalEntries(unsigned int total);
  virtual unsigned int GetTotalEntries();
  virtual void SetResultURI(const char* uri);
  virtual std::string GetResultURI();
  /// Holds `header` with a reference of its own and releases the old one.
  virtual void SetPageHeader(PageHeader* header);
  /// The header with a reference for the caller.
  virtual PageHeader* GetPageHeader();
  /// Releases the items, last first, and clears the header, query id
  /// included.
  void ClearEntries() override;
  /// Fills `out` with the items from `first` (at most `count`, shared) and
  /// this catalog's query id, total and (when set) result URI; its next
  /// entry is first + count, or 0 when that is not below the total.
  virtual void GetSubCatalog(ZtScheduleItemCatalog* out, unsigned int first, unsigned int count);
  /// The same, the page starting at the request's next entry, of its
  /// maximum number of entries.
  virtual void GetSubCatalog(ZtScheduleItemCatalog* out, PageHeader* request);
  virtual int ToFile(const char* path, const char* root);
  virtual int FromFile(const char* path, const char* root);
  virtual int ToStr(const char* rootName, std::string& out);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

 private:
  friend XMLElement& operator<<(XMLElement& element, ZtScheduleItemCatalog& catalog);
  friend XMLElement& operator>>(XMLElement& element, ZtScheduleItemCatalog& catalog);

  PageHeader* m_pageHeader;
  SerializableList<ZtScheduleItem> m_entries;
};

/// The element writers and readers of both classes; they let exceptions
/// through.
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, ZtScheduleItem& item);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, ZtScheduleItem& item);
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, ZtScheduleItemCatalog& catalog);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, ZtScheduleItemCatalog& catalog);

#endif
