// EventReportingLibmap.cpp: merges the event-reporting library's class rows into a library map.
//
//   EventReportingLibmap <Libmap.xml>
//
// A row of the same GUID already in the map is replaced, so that the map
// names one library per class.
#include "EventContainer.h"
#include "LibmapRows.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <Libmap.xml>\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1]);
  std::stringstream text;
  text << in.rdbuf();
  const ZT_TYPES::TypeTable table = eventreporting::EventReportingTypeTable();
  std::string map = ZT_TYPES::MergeLibmapRows(text.str(), table, "UpnpEventReporting.so");
  if (map.empty()) {
    std::fprintf(stderr, "%s: no library map\n", argv[1]);
    return 1;
  }
  const std::string temp = std::string(argv[1]) + ".wip";
  std::ofstream out(temp);
  out << map;
  out.close();
  if (!out || std::rename(temp.c_str(), argv[1]) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
