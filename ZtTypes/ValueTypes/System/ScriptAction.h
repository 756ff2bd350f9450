// ScriptAction.h: one action that a script manager offers: a name, an id and its named arguments.
#ifndef ZT_VALUETYPES_SCRIPTACTION_H
#define ZT_VALUETYPES_SCRIPTACTION_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/ScriptArgument.h"
#include "System/SerializableList.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class XMLElement;

/// A script action: an id (the key by which an action list finds it), a
/// name and its arguments in the order added (one reference each; adding
/// shares the caller's object). `AddArgument` keeps no two arguments equal
/// in name, value and id; arguments read from XML are appended as they come.
///
/// XML form: "name", "id" and "arguments" (always, one "argument" per
/// argument). An argument that fails to write fails the write. The reader
/// clears first and takes "name" and "id" from the action's own children,
/// else from the first of the name below (so a missing one is the first
/// argument's); an id that is not a whole decimal in range reads as 0.
///
/// `GetArgument` throws CRkException -7 outside 0 to count - 1; `SetName` and
/// `AddArgument` -6 for a foreign failure; `Clear` and `ClearArguments`
/// never throw; `ToXML`, `FromXML` and `ToStr` answer 0 for any failure.
/// Takes no lock.
class ZTVALUETYPES_EXPORT ScriptAction : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  ScriptAction();
  ScriptAction(const ScriptAction&) = delete;
  ScriptAction& operator=(const ScriptAction&) = delete;
  ~ScriptAction() override;

  /// 33FBD3F6-BC8A-498c-BD79-AA23DE87284C
  static CRkGuid Guid() { return CRkGuid(0x33FBD3F6u, 0xBC8A, 0x498C, 0xBD79AA23DE87284Cull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetId(int id);
  virtual int GetId() const;
  virtual void SetName(std::string name);
  virtual std::string GetName() const;
  /// A new argument of that name, id and value (a null value reads as
  /// empty), added as by AddArgument(argument).
  virtual void AddArgument(const char* name, int id, const char* value);
  /// Appends `argument` with a reference of the action's own unless an equal
  /// one is there.
  virtual void AddArgument(ScriptArgument* argument);
  virtual void ClearArguments();
  /// True, and the position in `*index` (when not null), for the first
  /// argument equal in name, value and id.
  virtual bool isArgumentPresent(ScriptArgument& argument, int* index);
  virtual int GetNumberOfArguments() const;
  /// Argument `index` with a reference for the caller.
  virtual ScriptArgument* GetArgument(int index) const;
  virtual int ToStr(const char* rootName, std::string& out);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  /// Empty name, id 0, no arguments; never throws.
  virtual void Clear();

 private:
  friend XMLElement& operator<<(XMLElement& element, ScriptAction& action);
  friend XMLElement& operator>>(XMLElement& element, ScriptAction& action);

  int m_id;
  std::string m_name;
  SerializableList<ScriptArgument> m_arguments;
};

/// The element writer and reader; the reader clears first. They let
/// exceptions through.
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, ScriptAction& action);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, ScriptAction& action);
/// The XML text of an element "action" holding the action.
ZTVALUETYPES_EXPORT std::string& operator<<(std::string& text, ScriptAction& action);
/// Reads the first "action" of the text; without one the action is only
/// cleared. A text that does not parse throws.
ZTVALUETYPES_EXPORT std::string& operator>>(std::string& text, ScriptAction& action);

#endif
