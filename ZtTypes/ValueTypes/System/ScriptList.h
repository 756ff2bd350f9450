// ScriptList.h: one page of the script summaries with which a script control service answers a query.
#ifndef ZT_VALUETYPES_SCRIPTLIST_H
#define ZT_VALUETYPES_SCRIPTLIST_H

#include "System/ListPaging.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/ScriptListObj.h"
#include "System/SerializableList.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class XMLElement;

/// A page of script summaries (one reference each, shared with pages cut
/// from it and with callers of `GetScript`), at most one per name as far as
/// `AddScript` keeps it so, with the paging state of its query: query id
/// and timeout, next entry, total entries, page size (10 when made), result
/// URI, and the numbers of presets and patterns. `Clear` empties the
/// summaries and the two numbers and keeps the paging state.
///
/// XML form: "scripts" (always, one "script" per summary), then "queryId"
/// (attribute "timeout"), "nextEntry", "maxEntries", "totalEntries",
/// "resultURI", "maxPresets" and "maxPatterns", each only when set. A
/// summary that fails to write fails the write. The reader clears first;
/// it takes the paging fields from the list's own children, else from the
/// first of the name anywhere below (a missing one keeps its value; a
/// number with a sign or anything after its digits reads as 0).
///
/// `GetScript` by index throws CRkException -7 outside 0 to count - 1,
/// `SetQueryId` and `SetResultURI` -7 for null; `AddScript` answers -1
/// instead of throwing; `ToXML`, `FromXML`, `ToStr`, `ToFile` and
/// `FromFile` answer 0 for any failure. Takes no lock.
class ZTVALUETYPES_EXPORT ScriptList : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  ScriptList();
  ScriptList(const ScriptList&) = delete;
  ScriptList& operator=(const ScriptList&) = delete;
  ~ScriptList() override;

  /// 195C8465-7E5E-4fc9-BAD5-152DAF99AB7B
  static CRkGuid Guid() { return CRkGuid(0x195C8465u, 0x7E5E, 0x4FC9, 0xBAD5152DAF99AB7Bull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  /// Takes out and clears the first summary of the same name (its other
  /// holders see it emptied), then appends `script` with a reference of the
  /// list's own: 1, or -1 on any failure.
  virtual int AddScript(ScriptListObj* script);
  /// Takes out and clears the first summary of that name.
  virtual void DeleteScript(const char* name);
  virtual int GetNumberOfScripts() const;
  /// Summary `index` with a reference for the caller.
  virtual ScriptListObj* GetScript(int index) const;
  /// The first summary of that name with a reference for the caller, or null.
  virtual ScriptListObj* GetScript(const char* name) const;
  /// Adds the pid to the first summary of that name; nothing without one.
  virtual void AddPid(const char* name, int pid);
  virtual void DeletePid(const char* name, int pid);
  virtual void SetQueryId(const char* id, unsigned int timeout);
  /// The query id, and its timeout in `*timeout` unless that is null.
  virtual void GetQueryId(std::string& id, unsigned int* timeout) const;
  virtual void SetNextEntry(unsigned int next);
  virtual unsigned int GetNextEntry() const;
  virtual void SetMaxEntries(unsigned int max);
  virtual unsigned int GetMaxEntries() const;
  virtual void SetTotalEntries(unsigned int total);
  virtual unsigned int GetTotalEntries() const;
  virtual void SetResultURI(const char* uri);
  virtual std::string GetResultURI() const;
  /// Clears `page` and fills it with the summaries from `first` (at most
  /// `count`, shared; of two of one name the page keeps the later, and the
  /// earlier is left as it is), this list's query id, total and result URI;
  /// its page size becomes `count` and its next entry first + count, or 0
  /// when that is not below the total.
  virtual void GetSubList(ScriptList* page, unsigned int first, unsigned int count);
  virtual unsigned int GetMaxPresets() const;
  virtual void SetMaxPresets(unsigned int max);
  virtual unsigned int GetMaxPatterns() const;
  virtual void SetMaxPatterns(unsigned int max);
  virtual int ToStr(const char* rootName, std::string& out);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  virtual void Clear();
  virtual int ToFile(const char* path, const char* root);
  virtual int FromFile(const char* path, const char* root);

 private:
  friend XMLElement& operator<<(XMLElement& element, ScriptList& list);
  friend XMLElement& operator>>(XMLElement& element, ScriptList& list);

  /// The position of the first summary of that name, -1 for none.
  int Find(const char* name) const;
  /// AddScript, clearing the replaced summary only when asked.
  int Replace(ScriptListObj* script, bool clearReplaced);

  SerializableList<ScriptListObj> m_scripts;
  ListPaging m_paging;
  unsigned int m_maxPresets;
  unsigned int m_maxPatterns;
};

/// The element writer and reader; they let exceptions through.
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, ScriptList& list);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, ScriptList& list);
/// The XML text of an element "scriptList" holding the list.
ZTVALUETYPES_EXPORT std::string& operator<<(std::string& text, ScriptList& list);
/// Reads the first "scriptList" of the text; without one the list is only
/// cleared. A text that does not parse throws.
ZTVALUETYPES_EXPORT std::string& operator>>(std::string& text, ScriptList& list);

#endif
