// XMLLookup.h: the indexed element lookups that documents and elements share.
#ifndef ZT_SOURCE_XMLLOOKUP_H
#define ZT_SOURCE_XMLLOOKUP_H

#include "System/RkThrow.h"
#include "System/XMLElement.h"
#include "System/XMLObjectList.h"
#include "System/ZtResult.h"
#include "XMLGuard.h"

#include "ixml.h"

#include <cstring>
#include <new>
#include <string>

// libixml exports the appender its own searches use but leaves it out of
// ixml.h.
extern "C" int ixmlNodeList_addToNodeList(IXML_NodeList** nList, IXML_Node* add);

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

/// The elements named `name` ("*": every element) below `top` in document
/// order, as ixml's element search finds them, but never `top` itself; null
/// for none. ixml appends every match by walking its list from the head,
/// which makes a search that finds a long list quadratic: this appends at
/// the tail.
inline IXML_NodeList* ElementsBelow(IXML_Node* top, const char* name) {
  const bool any = std::strcmp(name, "*") == 0;
  IXML_NodeList* head = nullptr;
  IXML_NodeList* tail = nullptr;
  IXML_Node* node = top->firstChild;
  while (node != nullptr) {
    if (node->nodeType == eELEMENT_NODE && node->nodeName != nullptr &&
        (any || std::strcmp(name, node->nodeName) == 0)) {
      if (ixmlNodeList_addToNodeList(&tail, node) != IXML_SUCCESS) {
        ixmlNodeList_free(head != nullptr ? head : tail);
        throw std::bad_alloc();
      }
      if (head == nullptr) head = tail;
      while (tail->next != nullptr) tail = tail->next;
    }
    if (node->firstChild != nullptr) {
      node = node->firstChild;
      continue;
    }
    while (node != top && node->nextSibling == nullptr) node = node->parentNode;
    node = node == top ? nullptr : node->nextSibling;
  }
  return head;
}

/// Hands a node list that a DOM lookup made to `list`: 1, or 0 for none.
inline int TakeNodeList(IXML_NodeList* found, XMLObjectList& list) {
  if (found == nullptr) return 0;
  list.SetDOMObjectList(found);
  return 1;
}

}  // namespace ZtXml

#endif
