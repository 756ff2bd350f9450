// ValueTypesTestSupport.h: helpers of the value types tests: XML texts of records and refused arguments.
#ifndef ZT_VALUETYPES_TESTS_SUPPORT_H
#define ZT_VALUETYPES_TESTS_SUPPORT_H

#include "System/RkException.h"
#include "System/XML.h"
#include "System/XMLSerializable.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/Xml.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vttest {

/// `FromXML` of `object` on the root of "<r>" + children + "</r>".
inline int Read(IXMLSerializable& object, const std::string& children) {
  return zttest::ReadXml("<r>" + children + "</r>", object);
}

/// The children `object` writes, as "name=text" in order.
inline std::vector<std::string> Written(IXMLSerializable& object, int* result = nullptr) {
  XMLDocument doc;
  doc.Create();
  XMLElement root;
  root.Create(doc, "r", nullptr);
  doc.AppendElement(root);
  const int r = object.ToXML(root);
  if (result != nullptr) *result = r;
  std::vector<std::string> out;
  XMLElement child;
  for (int more = root.GetFirstElement(child); more != 0;) {
    out.push_back(child.GetLocalName() + "=" + child.GetElementValue());
    XMLElement next;
    more = root.GetNextElement(child, next);
    child = next;
  }
  return out;
}

/// Holds a new T with its creation reference.
template <class T>
struct New {
  T* p = new T();
  ~New() { p->Release(-1); }
  T* operator->() { return p; }
  T& operator*() { return *p; }
};

/// Runs `call`, which must refuse an argument: CRkException -7 with the
/// generic message naming `arg` and `op`, thrown in `srcFile` (at `line`
/// unless it is 0).
inline void ExpectInvalidArg(const std::function<void()>& call, const char* arg, const char* op,
                             const char* srcFile, unsigned line = 0) {
  try {
    call();
    ADD_FAILURE() << "no exception";
  } catch (const CRkException& e) {
    EXPECT_EQ(e.GetEResult(), -7);
    const zttest::Message m = zttest::CatalogueMessageOf(e);
    EXPECT_EQ(m.msg, 0x23007530u);
    EXPECT_EQ(m.params, (std::vector<std::string>{arg, op}));
    if (line != 0) {
      EXPECT_EQ(e.GetThrowLine(), line);
    }
    EXPECT_STREQ(e.GetThrowSrcFile(), srcFile);
  }
}

}  // namespace vttest

#endif
