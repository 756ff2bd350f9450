// XMLElement.h: handle on one element of an ixml DOM tree, with typed values.
#ifndef ZT_SYSTEM_XMLELEMENT_H
#define ZT_SYSTEM_XMLELEMENT_H

#include "System/RkTypes.h"
#include "System/XMLObject.h"
#include "System/ZtMemRef.h"
#include "ZtRuntimeExport.h"

#include <string>

class XMLAttribute;
class XMLDocument;
class XMLObjectList;

/// Element handle: builds and reads the XML form of every framework value.
/// The value of an element is the text of its first child when that child is a
/// text node. Numbers are written as "%d", "%u", "%lld", "%llu", floats as
/// "%.9e", doubles as "%.16e", flags as "1"/"0", byte strings as Base64.
/// Failures throw CRkException; getters given a status pointer report a
/// conversion failure there instead (result 0, status negative).
class ZTRUNTIME_EXPORT XMLElement : public XMLObject {
 public:
  XMLElement();
  XMLElement(const XMLElement& other);
  ~XMLElement() override;
  XMLElement& operator=(const XMLElement& other);

  using XMLObject::Create;
  /// Creates an unattached, owned element in `doc`; `value` may be null.
  void Create(XMLDocument& doc, const char* name, const char* value);
  void Create(XMLDocument& doc, const char* namespaceURI, const char* qualifiedName, const char* value);
  /// Binds this handle to an owned, unattached deep copy of the first node
  /// of the fragment; a fragment without nodes leaves the handle unchanged.
  void CreateByXmlStr(XMLDocument& document, const char* pXmlStr);
  /// Parses the fragment and appends its first node as the last child.
  void AppendXmlStr(const char* pXmlStr);

  /// Binds `doc` (borrowed) to the document that owns this element.
  void GetDocument(XMLDocument& doc);
  /// Binds `parent` (borrowed); throws -23 when the parent is not an element.
  void GetParent(XMLElement& parent);
  int HasSubElements();

  /// Navigation over child nodes of any type; 1, or 0 with `out` unchanged.
  int GetFirstElement(XMLElement& out);
  int GetLastElement(XMLElement& out);
  int GetNextElement(XMLElement& ref, XMLElement& out);
  int GetPreviousElement(XMLElement& ref, XMLElement& out);
  void AppendElement(XMLElement& child);
  void InsertElement(XMLElement& existingChild, XMLElement& newChild);
  void RemoveElement(XMLElement& child);

  /// Lookups search every element below this one (not the element itself),
  /// in document order; 0 when nothing is found.
  int GetElementsByName(const char* name, XMLObjectList& list);
  int GetElementsByNameNS(const char* namespaceURI, const char* localName, XMLObjectList& list);
  int GetElementByNameIdx(const char* name, unsigned index, XMLElement& out);
  int GetElementByNameNSIdx(const char* namespaceURI, const char* localName, unsigned index, XMLElement& out);

  int HasAttribute(const char* name);
  int GetAttributeByName(const char* name, XMLAttribute& attribute);
  int GetAttributeByNameNS(const char* namespaceURI, const char* localName, XMLAttribute& attribute);
  /// Attaches an attribute made by XMLAttribute::Create; one it replaces is
  /// freed at once.
  void AddAttribute(XMLAttribute& attribute);
  /// Detaches and frees the attribute; its handle may then only be freed or
  /// rebound.
  void RemoveAttribute(XMLAttribute& attribute);

  std::string GetElementName();
  std::string GetElementValue(int* status = nullptr);
  /// Throws -23 when the first child is not a text node (nothing changes).
  void SetElementValue(const char* value);
  void SetElementValue(const std::string& value);

  int GetElementValueBool(int* status = nullptr);
  RK_INT8 GetElementValueInt8(int* status = nullptr);
  RK_UINT8 GetElementValueUint8(int* status = nullptr);
  RK_INT16 GetElementValueInt16(int* status = nullptr);
  RK_UINT16 GetElementValueUint16(int* status = nullptr);
  RK_INT32 GetElementValueInt32(int* status = nullptr);
  RK_UINT32 GetElementValueUint32(int* status = nullptr);
  RK_INT64 GetElementValueInt64(int* status = nullptr);
  RK_UINT64 GetElementValueUint64(int* status = nullptr);
  float GetElementValueFloat(int* status = nullptr);
  double GetElementValueDouble(int* status = nullptr);

  void SetElementValueBool(int value);
  void SetElementValueInt8(RK_INT8 value);
  void SetElementValueUint8(RK_UINT8 value);
  void SetElementValueInt16(RK_INT16 value);
  void SetElementValueUint16(RK_UINT16 value);
  void SetElementValueInt32(RK_INT32 value);
  void SetElementValueUint32(RK_UINT32 value);
  void SetElementValueInt64(RK_INT64 value);
  void SetElementValueUint64(RK_UINT64 value);
  void SetElementValueFloat(float value);
  void SetElementValueDouble(double value);

  /// Decodes the Base64 value into `out`, reusing its buffer when it is
  /// large enough (other holders of that buffer see the new bytes). The
  /// decoded length is not returned; a zero byte follows the decoded bytes.
  /// A decoder failure throws even when `status` is given.
  CZtMemRef<char, 0>& GetElementValueBase64(CZtMemRef<char, 0>& out, int* status);
  CZtMemRef<char, 0> GetElementValueBase64(int* status = nullptr);
  /// Sets the Base64 text of `length` bytes; a negative length takes the
  /// NUL-terminated text at `pData`. At most 49149 bytes fit.
  void SetElementValueBase64(const char* pData, int length);
};

#endif
