// XMLSerializable.h: the interface through which a value type reads and writes its XML form.
#ifndef ZT_SYSTEM_XMLSERIALIZABLE_H
#define ZT_SYSTEM_XMLSERIALIZABLE_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "ZtRuntimeExport.h"

class XMLElement;

/// Implemented by every value type that crosses a library, process or
/// network boundary. `ToXML` appends the object's fields as child elements
/// of `element`, `FromXML` reads them back; both answer 1 on success and 0
/// on failure. Integer interface id 220.
class ZTRUNTIME_EXPORT IXMLSerializable {
 public:
  virtual ~IXMLSerializable() {}
  virtual RK_BOOL ToXML(XMLElement& element) = 0;
  virtual RK_BOOL FromXML(XMLElement& element) = 0;

  /// F9178025-4A4B-4547-8263-12F84AA8EDC7
  static CRkGuid Guid() { return CRkGuid(0xF9178025u, 0x4A4B, 0x4547, 0x826312F84AA8EDC7ull); }
};

/// Runs the body of a `ToXML` or `FromXML` and answers its result, or 0
/// when it throws: these operations report every failure as 0.
template <class Step>
RK_BOOL XmlAnswer(Step step) {
  try {
    return step();
  } catch (...) {
    return 0;
  }
}

#endif
