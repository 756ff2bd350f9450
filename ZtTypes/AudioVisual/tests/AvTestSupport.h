// AvTestSupport.h: helpers of the audio-visual types tests: objects from the loader and XML outlines.
#ifndef ZT_AVTYPES_TESTS_SUPPORT_H
#define ZT_AVTYPES_TESTS_SUPPORT_H

#include "System/XML.h"
#include "System/XMLSerializable.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "ZtTesting/LibMap.h"
#include "ZtTesting/Xml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace avtest {

/// Objects of the tests come from the loader, through the device
/// directory's library map, as other libraries get them.
class AvFixture : public zttest::LibMapFixture {};

/// A new T made by the loader from its class GUID, one reference held.
template <class T>
CZtAutoRef<T> Make() {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  ZentorrLoader::LoadClass(T::Guid(), &object, 1);
  return CZtAutoRef<T>(static_cast<T*>(object), 0);
}

/// The document an object writes itself into, under a root "r".
struct Written {
  explicit Written(IXMLSerializable& object) {
    doc.Create();
    root.Create(doc, "r", nullptr);
    doc.AppendElement(root);
    result = object.ToXML(root);
  }
  /// "name=text" of each child of the root, in order.
  std::vector<std::string> Children() {
    std::vector<std::string> out;
    XMLElement child;
    for (int more = root.GetFirstElement(child); more != 0; more = root.GetNextElement(child, child))
      out.push_back(child.GetLocalName() + "=" + child.GetElementValue());
    return out;
  }
  std::string Text() { return zttest::PrintFlat(root); }
  XMLDocument doc;
  XMLElement root;
  int result = 0;
};

/// FromXML of `object` on the root element of `xml`.
inline int Read(IXMLSerializable& object, const std::string& xml) { return zttest::ReadXml(xml, object); }

/// Writes `from` and reads the form into `to`; the reader's answer.
inline int RoundTrip(IXMLSerializable& from, IXMLSerializable& to) {
  Written w(from);
  return to.FromXML(w.root);
}

}  // namespace avtest

#endif
