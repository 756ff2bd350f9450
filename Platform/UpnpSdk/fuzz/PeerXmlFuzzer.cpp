// PeerXmlFuzzer.cpp: libFuzzer target holding the peer-XML scan and ixml to the same verdict and the same
// tree.
//
// Whatever the scan admits, ixml must parse; and the reader's tree must be
// exactly the tree ixml gives for the text as it is, both when ixml parses
// with long runs of children grouped (here in pairs) and long texts put in
// afterwards (here from 4 bytes), so that small inputs exercise them, and
// when the tree is built without ixml's parser. Leaks are left to the leak
// checker.
#include "PeerXml.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool Same(const char* a, const char* b) {
  return a == nullptr ? b == nullptr : b != nullptr && !std::strcmp(a, b);
}

bool SameTree(const IXML_Node* a, const IXML_Node* b) {
  if (a == nullptr || b == nullptr) return a == b;
  if (a->nodeType != b->nodeType || !Same(a->nodeName, b->nodeName) || !Same(a->nodeValue, b->nodeValue) ||
      !Same(a->namespaceURI, b->namespaceURI) || !Same(a->prefix, b->prefix) ||
      !Same(a->localName, b->localName)) {
    return false;
  }
  const IXML_Node* x = a->firstAttr;
  const IXML_Node* y = b->firstAttr;
  for (; x != nullptr && y != nullptr; x = x->nextSibling, y = y->nextSibling) {
    if (!SameTree(x, y)) return false;
  }
  if (x != nullptr || y != nullptr) return false;
  const IXML_Node* before = nullptr;
  for (x = a->firstChild, y = b->firstChild; x != nullptr && y != nullptr;
       x = x->nextSibling, y = y->nextSibling) {
    if (x->parentNode != a || x->prevSibling != before || !SameTree(x, y)) return false;
    before = x;
  }
  return x == nullptr && y == nullptr;
}

[[noreturn]] void Disagree(const char* what) {
  std::fprintf(stderr, "peer XML: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  upnpsdk::PeerXmlLimits pairs;
  pairs.groupSize = 2;
  pairs.longText = 4;
  pairs.buildPlain = false;
  IXML_Document* grouped = nullptr;
  const int r = upnpsdk::ParsePeerXml(text.c_str(), text.size(), pairs, &grouped);
  IXML_Document* built = nullptr;
  const int b = upnpsdk::ParsePeerXml(text.c_str(), text.size(), upnpsdk::PeerXmlLimits(), &built);
  if (r != b) Disagree("building the tree changed the verdict");
  if (r == IXML_SYNTAX_ERR) return 0;
  if (r != IXML_SUCCESS) Disagree("the scan admitted text that ixml refuses");
  IXML_Document* plain = nullptr;
  if (ixmlParseBufferEx(text.c_str(), &plain) != IXML_SUCCESS) Disagree("ixml refuses the ungrouped text");
  if (!SameTree(reinterpret_cast<IXML_Node*>(grouped), reinterpret_cast<IXML_Node*>(plain))) {
    Disagree("grouping changed the tree");
  }
  if (!SameTree(reinterpret_cast<IXML_Node*>(built), reinterpret_cast<IXML_Node*>(plain))) {
    Disagree("the built tree is not ixml's");
  }
  ixmlDocument_free(plain);
  ixmlDocument_free(grouped);
  ixmlDocument_free(built);
  return 0;
}
