// LibMap.cpp: reading the generated library map, for the tests and for the loader.
#include "ZtTesting/LibMap.h"

#include "System/RkException.h"
#include "System/XML.h"
#include "System/ZentorrLoader.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace zttest {

namespace {

std::string MapFile() { return std::string(DeviceDir()) + "/" + ZENTORR::LIBMAP_FILE; }

std::string Attribute(XMLElement& element, const char* name) {
  XMLAttribute attribute;
  return element.GetAttributeByName(name, attribute) == 1 ? attribute.GetAttributeValue() : "";
}

std::vector<MapRow> AllRows() {
  std::vector<MapRow> rows;
  XMLDocument doc;
  doc.CreateFromFile(MapFile().c_str());
  XMLElement root, entry, next;
  if (doc.GetFirstElement(root) != 1) return rows;
  for (int has = root.GetFirstElement(entry); has == 1;) {
    MapRow row;
    row.library = Attribute(entry, "linlib");
    row.name = entry.GetElementValue();
    // A class the factory makes by object id alone is listed without a GUID.
    const std::string guid = Attribute(entry, "guid");
    if (!guid.empty()) row.guid = CRkGuid(guid.c_str());
    row.objectId = static_cast<int>(std::strtol(Attribute(entry, "id").c_str(), nullptr, 10));
    rows.push_back(row);
    has = root.GetNextElement(entry, next);
    if (has == 1) entry = next;
  }
  return rows;
}

}  // namespace

const char* DeviceDir() { return ZT_TESTING_DEVICE_DIR; }

std::vector<MapRow> LibMapRows(const std::string& library) {
  std::vector<MapRow> rows;
  try {
    for (const MapRow& row : AllRows())
      if (row.library == library) rows.push_back(row);
  } catch (const CRkException& e) {
    ADD_FAILURE() << MapFile() << " unreadable: code " << e.GetEResult();
    return rows;
  }
  if (rows.empty()) ADD_FAILURE() << MapFile() << " lists no class of " << library;
  return rows;
}

bool EnsureLibMap() {
  static const bool ready = [] {
    std::vector<MapRow> rows;
    try {
      rows = AllRows();
    } catch (const CRkException&) {
      return false;
    }
    if (rows.empty()) return false;
    char previous[PATH_MAX];
    if (getcwd(previous, sizeof previous) == nullptr) return false;
    bool ok = false;
    if (chdir(DeviceDir()) == 0) {
      ok = ZentorrLoader::GetLibraryName(rows.front().guid, 0) == rows.front().library;
      if (chdir(previous) != 0) ok = false;
    }
    return ok;
  }();
  return ready;
}

void LibMapFixture::SetUp() { ASSERT_TRUE(EnsureLibMap()); }

}  // namespace zttest
