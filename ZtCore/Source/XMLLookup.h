// XMLLookup.h: the indexed element lookups that documents and elements share.
#ifndef ZT_SOURCE_XMLLOOKUP_H
#define ZT_SOURCE_XMLLOOKUP_H

#include "System/RkThrow.h"
#include "System/XMLElement.h"
#include "System/XMLObjectList.h"
#include "System/ZtResult.h"
#include "XMLGuard.h"

#include <string>

namespace ZtXml {

/// GetElementByNameIdx of `Node`: the `index`-th element named `name` below
/// `node` into `out`. A null name throws -9 as operation `op`; failures
/// inside become -6, message 0x23007D0A. `line` is the caller's throw line.
template <typename Node>
int ElementByNameIdx(Node& node, const char* op, const char* name, unsigned index, XMLElement& out,
                     unsigned line, const char* src) {
  if (name == nullptr) RkThrowNullArg("localName", op, line, src);
  const std::string idx = Dec(index);
  return Guarded<0x23007D0A>(
      [&] {
        XMLObjectList list;
        return node.GetElementsByName(name, list) ? list.GetItem(index, out) : 0;
      },
      ZT_RESULT::kUnexpected, line, src, name, idx.c_str());
}

/// GetElementByNameNSIdx of `Node`, as ElementByNameIdx with a namespace;
/// message 0x33007D0C.
template <typename Node>
int ElementByNameNSIdx(Node& node, const char* op, const char* namespaceURI, const char* localName,
                       unsigned index, XMLElement& out, unsigned line, const char* src) {
  if (namespaceURI == nullptr) RkThrowNullArg("namespaceURI", op, line, src);
  if (localName == nullptr) RkThrowNullArg("localName", op, line, src);
  const std::string idx = Dec(index);
  return Guarded<0x33007D0C>(
      [&] {
        XMLObjectList list;
        return node.GetElementsByNameNS(namespaceURI, localName, list) ? list.GetItem(index, out) : 0;
      },
      ZT_RESULT::kUnexpected, line, src, namespaceURI, localName, idx.c_str());
}

/// Hands a node list that a DOM lookup made to `list`: 1, or 0 for none.
inline int TakeNodeList(IXML_NodeList* found, XMLObjectList& list) {
  if (found == nullptr) return 0;
  list.SetDOMObjectList(found);
  return 1;
}

}  // namespace ZtXml

#endif
