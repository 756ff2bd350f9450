// EventProperty.h: one named condition that narrows an event down: name, value and comparator.
#ifndef ZT_VALUETYPES_EVENTPROPERTY_H
#define ZT_VALUETYPES_EVENTPROPERTY_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class XMLElement;

/// A property of an event: a name, a value text and a comparator, neither
/// interpreted here. A value object id other than 0 says that the value text
/// is the XML text of a "complexType" element holding an object of the class
/// with that object id; the text travels as it is.
///
/// XML form: "name" (with the attribute "objectId" when the id is not 0),
/// "value" and "comparator", always. The reader does not clear first and
/// takes each field from the first element of its name in the subtree of the
/// given element (that element included). Text setters throw CRkException
/// -6 for a null text or a failed copy; `ToXML`, `FromXML` and `ToStr` answer
/// 0 for any failure. Takes no lock.
class ZTVALUETYPES_EXPORT EventProperty : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  EventProperty();
  EventProperty(const EventProperty&) = delete;
  EventProperty& operator=(const EventProperty&) = delete;
  ~EventProperty() override;

  /// 68C19396-79BF-4610-B9D0-5F1A64A018A7
  static CRkGuid Guid() { return CRkGuid(0x68C19396u, 0x79BF, 0x4610, 0xB9D05F1A64A018A7ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetName(const char* name);
  virtual std::string GetName();
  /// Leaves the value object id as it is.
  virtual void SetValue(const char* value);
  virtual std::string GetValue();
  /// Stores the XML text of a "complexType" element that `object` writes
  /// itself into, and the object's GetObjId (0 for every class but the
  /// alarm states, so those values read back as plain text); returns that
  /// id. The object gains no reference. An object without a serialisable
  /// face throws -1 and changes nothing.
  virtual int SetValue(Zentorr<DynamicRef<MultiLock>>* object);
  /// A new object (one reference for the caller) of the class of the value
  /// object id, read from the value text; null for id 0 and for any failure.
  /// Never throws.
  virtual void GetValue(Zentorr<DynamicRef<MultiLock>>** out);
  virtual void SetComparator(const char* comparator);
  virtual std::string GetComparator();
  virtual int GetValueObjectId();
  virtual int ToStr(const char* rootName, std::string& out);
  RK_BOOL ToXML(XMLElement& element) override;
  /// `Clear()`, then the reader.
  RK_BOOL FromXML(XMLElement& element) override;
  /// Empty texts, object id 0; never throws.
  virtual void Clear();

 private:
  friend XMLElement& operator<<(XMLElement& element, EventProperty& property);
  friend XMLElement& operator>>(XMLElement& element, EventProperty& property);

  std::string m_name;
  std::string m_value;
  std::string m_comparator;
  int m_valueObjectId;
};

ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, EventProperty& property);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, EventProperty& property);
/// `text` becomes the XML text of the property under the element "property";
/// returns a copy of it.
ZTVALUETYPES_EXPORT std::string operator<<(std::string& text, EventProperty& property);
/// Reads the first element "property" of `text` into the property without
/// clearing it; a text that does not parse throws the XML layer's exception.
ZTVALUETYPES_EXPORT EventProperty& operator>>(const std::string& text, EventProperty& property);

#endif
