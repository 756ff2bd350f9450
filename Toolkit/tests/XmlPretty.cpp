// XmlPretty.cpp: example program of the utility library: reads an XML file and writes it
// back pretty-printed on standard output.
#include <cstdio>

#include "Toolkit/k2_xml.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <file.xml>\n", argv[0]);
    return 2;
  }
  k2_xml xml;
  if (xml.OpenAndSetDocument(k2_string(argv[1])) != 0) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
    return 1;
  }
  k2_string out;
  if (k2_xml::get_document(out, xml.parse(), true) != 0) {
    std::fprintf(stderr, "%s: no element in %s\n", argv[0], argv[1]);
    return 1;
  }
  std::fputs(out.c_str(), stdout);
  return 0;
}
