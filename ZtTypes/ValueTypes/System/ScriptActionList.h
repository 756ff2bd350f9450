// ScriptActionList.h: one page of the actions that a script manager offers, with its paging state.
#ifndef ZT_VALUETYPES_SCRIPTACTIONLIST_H
#define ZT_VALUETYPES_SCRIPTACTIONLIST_H

#include "System/ListPaging.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/ScriptAction.h"
#include "System/SerializableList.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class XMLElement;

/// A page of script actions (one reference each, shared with pages cut from
/// it and with callers of `GetAction`) with the paging state of its query:
/// next entry, total entries, page size (10 when made), result URI, query id
/// and timeout. `Clear` empties the actions only.
///
/// XML form: "actions" (always, one "action" per action), "queryId" (when
/// not empty, attribute "timeout"), "nextEntry", "maxEntries",
/// "totalEntries" (always) and "resultURI" (when not empty). An action that
/// fails to write fails the write. The reader clears the actions first and
/// takes the paging fields from the list's own children, else from the
/// first of the name below; a missing one keeps its value (the timeout too,
/// when "queryId" has no attribute), and a number with a sign or anything
/// after its digits reads as 0.
///
/// `GetAction` throws CRkException -7 outside 0 to count - 1,
/// `GetActionById` -7 naming the id for an id no action has, `SetQueryId`
/// and `SetResultURI` -7 for null; `AddAction` answers -1 instead of
/// throwing; `ToXML`, `FromXML`, `ToStr`, `ToFile` and `FromFile` answer 0
/// for any failure. Takes no lock.
class ZTVALUETYPES_EXPORT ScriptActionList : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  ScriptActionList();
  ScriptActionList(const ScriptActionList&) = delete;
  ScriptActionList& operator=(const ScriptActionList&) = delete;
  ~ScriptActionList() override;

  /// 4A77ADBB-0282-46f7-A6E5-791C3964AE4A
  static CRkGuid Guid() { return CRkGuid(0x4A77ADBBu, 0x0282, 0x46F7, 0xA6E5791C3964AE4Aull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  /// Appends with a reference of the list's own: 1, or -1 on any failure.
  virtual int AddAction(ScriptAction* action);
  /// Takes out and clears the first action with that id (its other holders
  /// see it emptied).
  virtual void DeleteAction(int id);
  virtual int GetNumberOfActions() const;
  /// Action `index` with a reference for the caller.
  virtual ScriptAction* GetAction(int index) const;
  /// The first action with that id with a reference for the caller.
  virtual ScriptAction* GetActionById(int id) const;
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
  /// Clears the actions of `target` and fills it with the actions from
  /// `first` (at most `count`, shared), this list's query id, total and
  /// result URI; its page size becomes `count` and its next entry first +
  /// count, or 0 when that is not below the total.
  virtual void GetSubList(ScriptActionList* target, unsigned int first, unsigned int count);
  virtual int ToStr(const char* rootName, std::string& out);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  /// Releases the actions; never throws.
  virtual void Clear();
  virtual int ToFile(const char* path, const char* root);
  virtual int FromFile(const char* path, const char* root);

 private:
  friend XMLElement& operator<<(XMLElement& element, ScriptActionList& list);
  friend XMLElement& operator>>(XMLElement& element, ScriptActionList& list);

  SerializableList<ScriptAction> m_actions;
  ListPaging m_paging;
};

/// The element writer and reader; they let exceptions through.
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, ScriptActionList& list);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, ScriptActionList& list);
/// The XML text of an element "scriptActionList" holding the list.
ZTVALUETYPES_EXPORT std::string& operator<<(std::string& text, ScriptActionList& list);
/// Reads the first "scriptActionList" of the text; without one the actions
/// are only cleared. A text that does not parse throws.
ZTVALUETYPES_EXPORT std::string& operator>>(std::string& text, ScriptActionList& list);

#endif
