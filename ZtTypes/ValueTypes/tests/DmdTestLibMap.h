// DmdTestLibMap.h: gives the loader a library map of this library, for tests of records that hold object lists.
#ifndef ZT_VALUETYPES_TESTS_DMDTESTLIBMAP_H
#define ZT_VALUETYPES_TESTS_DMDTESTLIBMAP_H

#include "System/DmdStr.h"
#include "System/ZentorrLoader.h"
#include "ValueTypeTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace dmdtest {

/// Object lists create their items through the library map, which the
/// loader reads once per process from "Private/Libmap.xml" under the working
/// directory. The map is written from the library's own class table into a
/// scratch directory, read from there once, and the directory removed; the
/// working directory is restored.
inline bool EnsureLibMap() {
  static const bool ready = [] {
    char dirTemplate[] = "/tmp/zt-dmdtypes-map-XXXXXX";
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

}  // namespace dmdtest

#endif
