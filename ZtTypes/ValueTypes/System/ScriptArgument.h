// ScriptArgument.h: one named argument of a script action: name, id and value text.
#ifndef ZT_VALUETYPES_SCRIPTARGUMENT_H
#define ZT_VALUETYPES_SCRIPTARGUMENT_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class XMLElement;

/// An argument of a script action: a name, a value (text, whatever it
/// denotes) and an id.
///
/// XML form: "name", "id" and "value", always. The reader takes each from
/// the first element of its name anywhere below the given element; a missing
/// one leaves its field as it is, an id that is not a whole decimal in range
/// reads as 0. `FromXML` clears first; the text form does not.
///
/// `SetName` and `SetValue` throw CRkException -6 for a null text or a failed
/// copy; `ToXML`, `FromXML` and `ToStr` answer 0 for any failure. Takes no
/// lock.
class ZTVALUETYPES_EXPORT ScriptArgument : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  ScriptArgument();
  ScriptArgument(const ScriptArgument&) = delete;
  ~ScriptArgument() override;

  /// 4259E419-182E-4b72-B234-7D1D3D416793
  static CRkGuid Guid() { return CRkGuid(0x4259E419u, 0x182E, 0x4B72, 0xB2347D1D3D416793ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetName(const char* name);
  virtual std::string GetName() const;
  virtual void SetValue(const char* value);
  virtual std::string GetValue() const;
  virtual void SetId(int id);
  virtual int GetId() const;
  virtual int ToStr(const char* rootName, std::string& out);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  virtual void Clear();

  /// Copies name, value and id.
  ScriptArgument& operator=(const ScriptArgument& other);

 private:
  friend XMLElement& operator<<(XMLElement& element, ScriptArgument& argument);
  friend XMLElement& operator>>(XMLElement& element, ScriptArgument& argument);

  std::string m_name;
  std::string m_value;
  int m_id;
};

/// The element writer and reader; the reader does not clear. They let
/// exceptions through.
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, ScriptArgument& argument);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, ScriptArgument& argument);
/// The XML text of an element "argument" holding the argument.
ZTVALUETYPES_EXPORT std::string& operator<<(std::string& text, ScriptArgument& argument);
/// Reads the first "argument" of the text without clearing; without one
/// nothing changes. A text that does not parse throws.
ZTVALUETYPES_EXPORT std::string& operator>>(std::string& text, ScriptArgument& argument);

#endif
