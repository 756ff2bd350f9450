// LibmapGen.cpp: writes the library map of a device directory from the types libraries' class tables.
#include "AvTypeTable.h"
#include "CoreTypeTable.h"
#include "DiagTypeTable.h"
#include "LibmapRows.h"
#include "StorageDiagTypeTable.h"
#include "ValueTypeTable.h"

#include <cstdio>
#include <string>

namespace {

void WriteRows(std::FILE* out, const ZT_TYPES::TypeTable& table, const char* library) {
  for (std::size_t i = 0; i < table.count; ++i)
    std::fputs(ZT_TYPES::LibmapRow(table.rows[i], library).c_str(), out);
}

// A class the factory makes by object id alone: the loader, finding no GUID
// in its entry, asks the library's factory for the id.
void WriteIdRow(std::FILE* out, const char* name, OBJECT_ID objectId, const char* library) {
  std::fprintf(out, "  <class linlib=\"%s\" id=\"%d\">%s</class>\n", library, static_cast<int>(objectId),
               name);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <Libmap.xml>\n", argv[0]);
    return 2;
  }
  const std::string temp = std::string(argv[1]) + ".wip";
  std::FILE* out = std::fopen(temp.c_str(), "w");
  if (out == nullptr) {
    std::perror(temp.c_str());
    return 1;
  }
  std::fprintf(out, "<?xml version=\"1.0\"?>\n<libmap>\n");
  WriteRows(out, ZT_CORE_TYPES::CoreTypeTable(), "libZtCoreTypes.so");
  WriteRows(out, ZT_VALUE_TYPES::ValueTypeTable(), "libZtValueTypes.so");
  WriteRows(out, RK_DIAG_TYPES::DiagTypeTable(), "libDiagTypes.so");
  WriteRows(out, ZT_AV_TYPES::AvTypeTable(), "libZtAvTypes.so");
  WriteRows(out, STORAGE_DIAG_TYPES::StorageDiagTypeTable(), "libStorageDiagTypes.so");
  WriteIdRow(out, "NVRConfigById", STORAGE_DIAG_TYPES::kNvrConfigId, "libStorageDiagTypes.so");
  std::fprintf(out, "</libmap>\n");
  if (std::fclose(out) != 0 || std::rename(temp.c_str(), argv[1]) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
