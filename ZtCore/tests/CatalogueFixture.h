// CatalogueFixture.h: the XML of small message catalogues for the catalogue tests.
#ifndef ZT_TESTS_CATALOGUEFIXTURE_H
#define ZT_TESTS_CATALOGUEFIXTURE_H

#include <string>
#include <utility>
#include <vector>

/// The XML of a catalogue with the given (identifier, text) messages.
inline std::string CatalogueXml(const std::vector<std::pair<std::string, std::string>>& messages) {
  std::string xml = "<?xml version=\"1.0\"?>\n<messages>\n";
  for (const auto& m : messages)
    xml += "<message><identifier>" + m.first + "</identifier><text>" + m.second + "</text></message>\n";
  xml += "</messages>\n";
  return xml;
}

#endif
