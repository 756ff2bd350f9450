// ScriptListObj.h: the summary of one script of a script control service: name, description, ids and pids.
#ifndef ZT_VALUETYPES_SCRIPTLISTOBJ_H
#define ZT_VALUETYPES_SCRIPTLISTOBJ_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>
#include <vector>

class XMLElement;

/// A script as a script control service lists it: its name (the key by which
/// a script list finds it), a description, its id, its owner's user id and
/// the pids of its running executions, in the order they were added.
///
/// XML form: "name", "description", "id" and "owner" (always, also when
/// empty or 0), then "pids" with one "pid" per pid when there are any. The
/// reader takes each field from the first element of its name anywhere below
/// the given element (a missing one leaves the field as it is; a number that
/// is not a whole decimal reads as 0) and appends every "pid" found, repeats
/// included. `FromXML` clears first; the text form does not.
///
/// `SetName` and `SetDescription` throw CRkException -6 for a null text or a
/// failed copy, `GetPid` -7 outside 0 to count - 1; `ToXML`, `FromXML` and
/// `ToStr` answer 0 for any failure. Takes no lock.
class ZTVALUETYPES_EXPORT ScriptListObj : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  ScriptListObj();
  ScriptListObj(const ScriptListObj&) = delete;
  ScriptListObj& operator=(const ScriptListObj&) = delete;
  ~ScriptListObj() override;

  /// 9EB4D62B-DB18-4513-AF99-DB24FE7DDFE2
  static CRkGuid Guid() { return CRkGuid(0x9EB4D62Bu, 0xDB18, 0x4513, 0xAF99DB24FE7DDFE2ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetName(const char* name);
  virtual std::string GetName() const;
  virtual void SetDescription(const char* description);
  virtual std::string GetDescription() const;
  virtual void SetScriptId(int id);
  virtual int GetScriptId() const;
  virtual void SetOwner(int owner);
  virtual int GetOwner() const;
  /// Appends the pid unless it is held; a failed append is not reported.
  virtual void AddPid(int pid);
  /// Removes the first equal pid.
  virtual void DeletePid(int pid);
  virtual int GetNumberOfPids() const;
  virtual int GetPid(int index) const;
  virtual int ToStr(const char* rootName, std::string& out);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  virtual void Clear();

 private:
  friend XMLElement& operator<<(XMLElement& element, ScriptListObj& script);
  friend XMLElement& operator>>(XMLElement& element, ScriptListObj& script);

  std::string m_name;
  std::string m_description;
  int m_id;
  int m_owner;
  std::vector<int> m_pids;
};

/// The element writer and reader; the reader does not clear. They let
/// exceptions through.
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, ScriptListObj& script);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, ScriptListObj& script);
/// The XML text of an element "script" holding the summary.
ZTVALUETYPES_EXPORT std::string& operator<<(std::string& text, ScriptListObj& script);
/// Reads the first "script" of the text without clearing (pids append);
/// without one nothing changes. A text that does not parse throws.
ZTVALUETYPES_EXPORT std::string& operator>>(std::string& text, ScriptListObj& script);

#endif
