// PeerXml.cpp: a bounded pre-scan of a peer's XML, so that ixml only parses what it handles safely.
#include "PeerXml.h"

#include <cctype>
#include <cstring>

namespace upnpsdk {

namespace {

// Skips a construct that opens with `open` at `i` up to its `close`; false
// when it is not closed.
bool SkipPast(const std::string& t, size_t& i, const char* open, const char* close) {
  if (t.compare(i, std::strlen(open), open) != 0) return false;
  size_t end = t.find(close, i + std::strlen(open));
  if (end == std::string::npos) return false;
  i = end + std::strlen(close);
  return true;
}

}  // namespace

bool XmlEndsAtRoot(const std::string& t) {
  constexpr int kMaxXmlDepth = 1024;
  int depth = 0;
  bool rootSeen = false;
  size_t i = 0;
  while (i < t.size()) {
    char c = t[i];
    if (c != '<') {
      // Text outside the root element: ixml leaks the node it made for it.
      if (depth == 0 && !std::isspace(static_cast<unsigned char>(c))) return false;
      ++i;
      continue;
    }
    size_t before = i;
    if (SkipPast(t, i, "<!--", "-->") || SkipPast(t, i, "<![CDATA[", "]]>") || SkipPast(t, i, "<?", "?>")) {
      continue;
    }
    if (i != before) return false;
    if (t.compare(i, 2, "<!") == 0) {
      if (!SkipPast(t, i, "<!", ">")) return false;
      continue;
    }
    bool closing = t.compare(i, 2, "</") == 0;
    if (!closing && depth == 0 && rootSeen) return false;  // a second root
    // Finds the end of the tag, quotes respected.
    char quote = 0;
    size_t j = i + 1;
    for (; j < t.size(); ++j) {
      if (quote) {
        if (t[j] == quote) quote = 0;
      } else if (t[j] == '"' || t[j] == '\'') {
        quote = t[j];
      } else if (t[j] == '>') {
        break;
      }
    }
    if (j >= t.size()) return false;
    if (closing) {
      if (--depth < 0) return false;
    } else if (t[j - 1] != '/') {
      // Deep nesting from a peer would only exhaust the stack of whoever
      // walks the tree recursively.
      if (++depth > kMaxXmlDepth) return false;
    }
    rootSeen = true;
    i = j + 1;
  }
  return rootSeen && depth == 0;
}

int ParsePeerXml(const std::string& text, IXML_Document** doc) {
  *doc = nullptr;
  if (text.empty() || std::memchr(text.data(), 0, text.size()) || !XmlEndsAtRoot(text)) {
    return IXML_SYNTAX_ERR;
  }
  int r = ixmlParseBufferEx(text.c_str(), doc);
  if (r != IXML_SUCCESS) *doc = nullptr;
  return r;
}

}  // namespace upnpsdk
