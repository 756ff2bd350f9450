// XMLAttribute.h: handle on one attribute node of an ixml DOM tree.
#ifndef ZT_SYSTEM_XMLATTRIBUTE_H
#define ZT_SYSTEM_XMLATTRIBUTE_H

#include "System/XMLObject.h"
#include "ZtRuntimeExport.h"

#include <string>

class XMLElement;

/// Attribute handle. Create() makes an unattached, owned attribute in the
/// element's document; XMLElement::AddAttribute attaches it. Failures throw
/// CRkException.
class ZTRUNTIME_EXPORT XMLAttribute : public XMLObject {
 public:
  XMLAttribute();
  XMLAttribute(const XMLAttribute& other);
  ~XMLAttribute() override;
  XMLAttribute& operator=(const XMLAttribute& other);

  using XMLObject::Create;
  /// `value` may be null (no value is set).
  void Create(XMLElement& element, const char* name, const char* value);
  void Create(XMLElement& element, const char* namespaceURI, const char* qualifiedName, const char* value);

  std::string GetAttributeValue();
  void SetAttributeValue(const char* value);
};

#endif
