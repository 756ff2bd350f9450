// ScriptSchedule.h: one page of the scripting-schedule entries of a device, with its paging state.
#ifndef ZT_VALUETYPES_SCRIPTSCHEDULE_H
#define ZT_VALUETYPES_SCRIPTSCHEDULE_H

#include "System/ListPaging.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/ScriptScheduleEntry.h"
#include "System/SerializableList.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class XMLElement;

/// The scripting schedule of one device: its UDN, one page of entries (one
/// reference each, shared with pages cut from it) and the paging state of
/// the query that produced the page: query id and timeout, next entry,
/// total entries, result URI. `ClearEntries` releases the entries only.
///
/// XML form: "deviceUDN" (when not empty), "scheduleEntries" (always, one
/// "scriptScheduleEntry" per entry), "queryId" (when not empty, attribute
/// "timeout"), "nextEntry", "totalEntries" (when not 0) and "resultURI"
/// (when not empty). An entry that fails to write fails the write. The
/// reader reads only an element named exactly "scriptSchedule" and changes
/// nothing for any other; it releases the entries first and takes the
/// paging fields from the schedule's own children, else from the first of
/// the name below (so an entry's script list stands in only for missing
/// ones); a missing field keeps its value.
///
/// `SetQueryId` and `SetResultURI` throw CRkException -7 for null,
/// `DeleteEntry` -21 for a foreign failure; `ToXML`, `FromXML`, `ToStr`,
/// `ToFile` and `FromFile` answer 0 for any failure (`ToFile` then leaves
/// the old file in place). Takes no lock.
class ZTVALUETYPES_EXPORT ScriptSchedule : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  ScriptSchedule();
  ScriptSchedule(const ScriptSchedule&) = delete;
  ScriptSchedule& operator=(const ScriptSchedule&) = delete;
  ~ScriptSchedule() override;

  /// 9D1052B7-D217-4e79-9FB7-B634B53BF263
  static CRkGuid Guid() { return CRkGuid(0x9D1052B7u, 0xD217, 0x4E79, 0x9FB7B634B53BF263ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetDeviceUDN(const char* udn);
  /// A copy; an empty text when the copy fails.
  virtual std::string GetDeviceUDN() const;
  /// Appends with a reference of the schedule's own; 1.
  virtual int AddEntry(ScriptScheduleEntry* entry);
  /// Entry `i` with a reference for the caller; null outside the list.
  virtual ScriptScheduleEntry* GetEntry(int i) const;
  virtual int GetNumberOfEntries() const;
  virtual void SetQueryId(const char* id, unsigned int timeout);
  /// The query id, and its timeout in `*timeout` unless that is null.
  virtual void GetQueryId(std::string& id, unsigned int* timeout) const;
  virtual void SetNextEntry(unsigned int next);
  virtual unsigned int GetNextEntry() const;
  virtual void SetTotalEntries(unsigned int total);
  virtual unsigned int GetTotalEntries() const;
  virtual void SetResultURI(const char* uri);
  virtual std::string GetResultURI() const;
  virtual void ClearEntries();
  /// Removes every entry of that id (case counts) without emptying it;
  /// answers the number left.
  virtual int DeleteEntry(std::string id);
  /// Fills `page` with the entries from `first` (at most `count`, shared),
  /// this schedule's query id, total and result URI; its device UDN stays
  /// and its next entry becomes first + count, or 0 when that is not below
  /// the total.
  virtual void GetSubCatalog(ScriptSchedule* page, unsigned int first, unsigned int count);
  virtual int ToStr(const char* rootName, std::string& out);
  virtual int ToFile(const char* path, const char* root);
  /// 0 without an element `root`; 1 when there is one, also when its name
  /// is not "scriptSchedule" and nothing is read.
  virtual int FromFile(const char* path, const char* root);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

 private:
  friend XMLElement& operator<<(XMLElement& element, ScriptSchedule& schedule);
  friend XMLElement& operator>>(XMLElement& element, ScriptSchedule& schedule);

  SerializableList<ScriptScheduleEntry> m_entries;
  std::string m_deviceUDN;
  ListPaging m_paging;
};

/// The element writer and reader; they let exceptions through.
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, ScriptSchedule& schedule);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, ScriptSchedule& schedule);
/// The XML text of an element "scriptSchedule" holding the schedule.
ZTVALUETYPES_EXPORT std::string& operator<<(std::string& text, ScriptSchedule& schedule);

#endif
