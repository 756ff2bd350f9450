// ValueTypesTestSupport.h: helpers of the value types tests: XML texts of records, the library map, refused
// arguments.
#ifndef ZT_VALUETYPES_TESTS_SUPPORT_H
#define ZT_VALUETYPES_TESTS_SUPPORT_H

#include "System/DmdStr.h"
#include "System/RkException.h"
#include "System/XML.h"
#include "System/XMLSerializable.h"
#include "System/ZentorrLoader.h"
#include "ValueTypeTable.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/Xml.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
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

/// Object lists and the security configuration create objects through the
/// library map, which the loader reads once per process from
/// "Private/Libmap.xml" under the working directory. The map is written from
/// the library's own class table into a scratch directory, read from there
/// once, and the directory removed; the working directory is restored.
inline bool EnsureLibMap() {
  static const bool ready = [] {
    char dirTemplate[] = "/tmp/zt-valuetypes-map-XXXXXX";
    const char* dir = mkdtemp(dirTemplate);
    if (dir == nullptr) return false;
    const std::string priv = std::string(dir) + "/Private";
    const std::string map = priv + "/Libmap.xml";
    if (mkdir(priv.c_str(), 0700) != 0) return false;
    std::FILE* out = std::fopen(map.c_str(), "w");
    if (out == nullptr) return false;
    std::fprintf(out, "<?xml version=\"1.0\"?>\n<libmap>\n");
    const ZT_TYPES::TypeTable table = ZT_VALUE_TYPES::ValueTypeTable();
    for (std::size_t i = 0; i < table.count; ++i) {
      const ZT_TYPES::TypeRow& row = table.rows[i];
      std::fprintf(out, "  <class linlib=\"libZtValueTypes.so\" guid=\"%s\"", row.guid().ToStr().c_str());
      if (row.objectId != 0) std::fprintf(out, " id=\"%d\"", static_cast<int>(row.objectId));
      std::fprintf(out, ">%s</class>\n", row.name);
    }
    std::fprintf(out, "</libmap>\n");
    std::fclose(out);
    char previous[PATH_MAX];
    if (getcwd(previous, sizeof previous) == nullptr) return false;
    bool ok = false;
    if (chdir(dir) == 0) {
      ok = !ZentorrLoader::GetLibraryName(CDmdStr::Guid(), 0).empty();
      if (chdir(previous) != 0) ok = false;
    }
    std::remove(map.c_str());
    rmdir(priv.c_str());
    rmdir(dir);
    return ok;
  }();
  return ready;
}

/// Base of the tests whose objects are created through the library map.
class LibMapFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(EnsureLibMap()); }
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
