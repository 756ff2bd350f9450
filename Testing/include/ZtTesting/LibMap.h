// LibMap.h: the library map the build writes for the types tests, and the loader reading it.
#ifndef ZTTESTING_LIBMAP_H
#define ZTTESTING_LIBMAP_H

#include "System/RkGuid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zttest {

/// One class of the library map: the library that makes it, its class name,
/// GUID and object id (0: made by GUID only).
struct MapRow {
  std::string library;
  std::string name;
  CRkGuid guid;
  int objectId = 0;
};

/// The device directory the build writes for the types tests. Its
/// "Private/Libmap.xml" lists every class of the framework's two types
/// libraries and of the diagnostic types library, written from the
/// libraries' own class tables by the tool ZtTypesLibmap.
const char* DeviceDir();

/// The classes the map gives to `library`, in the order of that library's
/// class table. A map that cannot be read, or has no class of `library`,
/// fails the calling test.
std::vector<MapRow> LibMapRows(const std::string& library);

/// Has the loader read the device directory's map. The loader reads its map
/// once per process, from "Private/Libmap.xml" under the working directory,
/// so the first call moves there for that read and back. True when the
/// loader then knows the map's first class.
bool EnsureLibMap();

/// Base of the tests whose objects are created through the library map.
class LibMapFixture : public ::testing::Test {
 protected:
  void SetUp() override;
};

}  // namespace zttest

#endif
