// SimHalLibmap.cpp: adds the simulated devices' hardware-abstraction manager to a library map, as
// the simulated installation lays out its devices' maps, so that a test directory's processes can
// make the manager by its class GUID.
//
//   SimHalLibmap <Libmap.xml>
//
// A row of the same GUID already in the map is replaced, so that running it twice changes nothing.
#include "LibmapRows.h"
#include "SimLayouts.h"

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
  const std::string map = ZT_TYPES::ReplaceLibmapRows(text.str(), siminstall::kSimHalRow);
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
