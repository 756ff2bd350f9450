// LibmapRows.h: the rows of a library map ("Private/Libmap.xml") as text, and merging rows into a map.
#ifndef ZT_TYPES_COMMON_LIBMAPROWS_H
#define ZT_TYPES_COMMON_LIBMAPROWS_H

#include "TypeTable.h"

#include <string>

namespace ZT_TYPES {

/// The map's line for `row` of `library`: the class name without its
/// namespace, its GUID and, where it has one, its object id.
inline std::string LibmapRow(const TypeRow& row, const char* library) {
  std::string name = row.name;
  const std::string::size_type scope = name.rfind("::");
  if (scope != std::string::npos) name.erase(0, scope + 2);
  std::string line = std::string("  <class linlib=\"") + library + "\" guid=\"" + row.guid().ToStr() + "\"";
  if (row.objectId != 0) line += " id=\"" + std::to_string(static_cast<int>(row.objectId)) + "\"";
  return line + ">" + name + "</class>\n";
}

/// `map` without its lines of the class `guid` (in the map's spelling).
inline std::string RemoveLibmapRows(std::string map, const std::string& guid) {
  const std::string attribute = "guid=\"" + guid + "\"";
  std::string::size_type found = map.find(attribute);
  while (found != std::string::npos) {
    const std::string::size_type begin = map.rfind('\n', found);
    const std::string::size_type stop = map.find('\n', found);
    const std::string::size_type from = begin == std::string::npos ? 0 : begin + 1;
    map.erase(from, stop == std::string::npos ? std::string::npos : stop + 1 - from);
    found = map.find(attribute, from);
  }
  return map;
}

/// `map` with the lines of `rows` (one class a line) added at its end, each
/// replacing the map's line of the same GUID; empty for a text that is no
/// map.
inline std::string ReplaceLibmapRows(std::string map, const std::string& rows) {
  const std::string key = "guid=\"";
  std::string::size_type at = 0;
  while (at < rows.size()) {
    std::string::size_type end = rows.find('\n', at);
    if (end == std::string::npos) end = rows.size();
    const std::string line = rows.substr(at, end - at);
    at = end + 1;
    const std::string::size_type g = line.find(key);
    if (g == std::string::npos) continue;
    const std::string::size_type close = line.find('"', g + key.size());
    if (close == std::string::npos) continue;
    map = RemoveLibmapRows(map, line.substr(g + key.size(), close - g - key.size()));
  }
  const std::string::size_type last = map.rfind("</libmap>");
  if (last == std::string::npos) return std::string();
  map.insert(last, rows);
  return map;
}

/// `map` with the rows of `table` in `library`, as ReplaceLibmapRows.
inline std::string MergeLibmapRows(const std::string& map, const TypeTable& table, const char* library) {
  std::string rows;
  for (std::size_t i = 0; i < table.count; ++i) rows += LibmapRow(table.rows[i], library);
  return ReplaceLibmapRows(map, rows);
}

}  // namespace ZT_TYPES

#endif
