// RecordSchedule.h: one page of the recording schedule of a recording device, with its paging header.
#ifndef ZT_VALUETYPES_RECORDSCHEDULE_H
#define ZT_VALUETYPES_RECORDSCHEDULE_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/ScheduleEntry.h"
#include "System/SerializableList.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class PageHeader;
class XMLElement;

/// The recording schedule of one device: its UDN, one page of entries (one
/// reference each, shared with pages cut from it) and the page header of
/// the query that produced the page.
///
/// XML form: "pageHeader" (always, first), "deviceUDN" (when not empty) and
/// "scheduleEntries" (always, one "scheduleEntry" per entry). An entry that
/// fails to write fails the write, so a truncated schedule never passes for
/// the whole one. The reader reads only an element named "recordSchedule"
/// (prefix included) and changes nothing for any other; it clears the
/// entries and the header first but keeps the device UDN when the input has
/// none.
///
/// `SetPageHeader(null)` throws CRkException -7; the entry walks throw -6 for
/// a foreign exception; `ToXML`, `FromXML`, `ToFile` and `FromFile` answer 0
/// for any failure (`ToFile` then leaves the old file in place). Takes no
/// lock.
class ZTVALUETYPES_EXPORT RecordSchedule : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  RecordSchedule();
  RecordSchedule(const RecordSchedule&) = delete;
  RecordSchedule& operator=(const RecordSchedule&) = delete;
  ~RecordSchedule() override;

  /// FA85EAAD-5302-4c67-81F2-A61564826D6D
  static CRkGuid Guid() { return CRkGuid(0xFA85EAADu, 0x5302, 0x4C67, 0x81F2A61564826D6Dull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetDeviceUDN(const char* udn);
  /// A copy; an empty text when the copy fails.
  virtual std::string GetDeviceUDN() const;
  /// Appends with a reference of the schedule's own; 1.
  virtual int AddEntry(ScheduleEntry* entry);
  /// Entry `i` with a reference for the caller; null outside the list.
  virtual ScheduleEntry* GetEntry(int i) const;
  virtual int GetNumberOfEntries() const;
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
  /// Releases the entries (last first) and clears the header, query id
  /// included; the device UDN stays.
  virtual void ClearEntries();
  /// Removes every entry of that number; answers the number left.
  virtual int DeleteEntry(unsigned int number);
  /// Removes every entry of that group (case counts); answers the number left.
  virtual int DeleteEntryGroup(std::string group);
  /// Fills `out` with the entries from `first` (at most `count`, shared),
  /// this schedule's device UDN, query id, total and (when set) result URI;
  /// its next entry is first + count, or 0 when that is not below the total.
  virtual void GetSubCatalog(RecordSchedule* out, unsigned int first, unsigned int count);
  virtual int ToFile(const char* path, const char* root);
  virtual int FromFile(const char* path, const char* root);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

 private:
  friend XMLElement& operator<<(XMLElement& element, RecordSchedule& schedule);
  friend XMLElement& operator>>(XMLElement& element, RecordSchedule& schedule);

  SerializableList<ScheduleEntry> m_entries;
  std::string m_deviceUDN;
  PageHeader* m_pageHeader;
};

/// The element writer and reader behind ToXML and FromXML; they let
/// exceptions through.
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, RecordSchedule& schedule);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, RecordSchedule& schedule);
/// The XML text of an element "recordSchedule" holding the schedule.
ZTVALUETYPES_EXPORT std::string& operator<<(std::string& text, RecordSchedule& schedule);

#endif
