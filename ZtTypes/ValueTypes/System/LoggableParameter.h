// LoggableParameter.h: one named value of an event handed on for the system log.
#ifndef ZT_VALUETYPES_LOGGABLEPARAMETER_H
#define ZT_VALUETYPES_LOGGABLEPARAMETER_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class XMLElement;

/// A parameter of a loggable event: an id that its creator gives, a name, a
/// value and a type number (-1 for none), all stored unchanged.
///
/// XML form: "paramId", "name", "value" and "type", always. The reader does
/// not clear first; "paramId" is read leniently (the leading number,
/// clamped to the signed range), "type" strictly (0 when malformed). Null
/// texts throw CRkException -7; `ToXML`, `FromXML`, `ToStr` and `FromStr`
/// answer 0 for any failure. Takes no lock.
class ZTVALUETYPES_EXPORT LoggableParameter : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  /// The kind of a value; any number is stored.
  enum _LPARAM_TYPE : int { LPARAM_TYPE_NONE = -1 };

  LoggableParameter();
  /// A new parameter filled by Create; its exception passes on.
  LoggableParameter(int id, const char* name, const char* value, _LPARAM_TYPE type);
  LoggableParameter(const LoggableParameter&) = delete;
  /// Copies name, value and type, which make a parameter's identity; the
  /// id stays.
  LoggableParameter& operator=(const LoggableParameter& other);
  ~LoggableParameter() override;

  /// 78E12ACB-8117-DD55-AAAF-432C817B0497
  static CRkGuid Guid() { return CRkGuid(0x78E12ACBu, 0x8117, 0xDD55, 0xAAAF432C817B0497ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  /// Id -1, empty texts, type -1.
  virtual void Clear();
  /// SetParamId, SetName, SetValue, SetType in this order; a null text
  /// throws -7 with the fields before it set.
  virtual void Create(int id, const char* name, const char* value, _LPARAM_TYPE type);
  virtual void SetParamId(int id);
  virtual int GetParamId();
  virtual void SetName(const char* name);
  virtual std::string GetName() const;
  virtual void SetValue(const char* value);
  virtual std::string GetValue() const;
  virtual void SetType(_LPARAM_TYPE type);
  virtual _LPARAM_TYPE GetType() const;
  virtual int ToStr(const char* rootName, std::string& out);
  /// Reads the first element `rootName` of the text without clearing; 0,
  /// the parameter unchanged, when there is none.
  virtual int FromStr(const char* rootName, std::string& text);
  RK_BOOL ToXML(XMLElement& element) override;
  /// `Clear()`, then the reader.
  RK_BOOL FromXML(XMLElement& element) override;

 private:
  friend XMLElement& operator<<(XMLElement& element, LoggableParameter& parameter);
  friend XMLElement& operator>>(XMLElement& element, LoggableParameter& parameter);

  int m_paramId;
  std::string m_name;
  std::string m_value;
  _LPARAM_TYPE m_type;
};

ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, LoggableParameter& parameter);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, LoggableParameter& parameter);

#endif
