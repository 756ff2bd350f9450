// PrintXml.cpp: ixml's two printed forms of an element, written into one growing buffer.
#include "UpnpSdkPrintXml.h"

#include <cstdlib>
#include <memory>

namespace upnpsdk {

namespace {

// Deeper trees are left to ixml rather than walked here.
constexpr int kMaxDepth = 4096;

// Whether the tree below `node` holds only elements and texts. The node
// fields are read directly: ixmlNode_getAttributes would allocate a map for
// every element.
bool Plain(const IXML_Node* node, int depth) {
  if (depth > kMaxDepth) return false;
  for (const IXML_Node* c = node->firstChild; c != nullptr; c = c->nextSibling) {
    if (c->nodeType == eTEXT_NODE) continue;
    if (c->nodeType != eELEMENT_NODE || !Plain(c, depth + 1)) return false;
  }
  for (const IXML_Node* a = node->firstAttr; a != nullptr; a = a->nextSibling) {
    if (a->nodeType != eATTRIBUTE_NODE) return false;
  }
  return true;
}

void Escaped(std::string& out, const char* text) {
  if (text == nullptr) return;
  const char* run = text;
  for (const char* p = text;; ++p) {
    const char* entity = nullptr;
    switch (*p) {
      case '<':
        entity = "&lt;";
        break;
      case '>':
        entity = "&gt;";
        break;
      case '&':
        entity = "&amp;";
        break;
      case '"':
        entity = "&quot;";
        break;
      case '\'':
        entity = "&apos;";
        break;
      case '\0':
        out.append(run, static_cast<std::size_t>(p - run));
        return;
      default:
        continue;
    }
    out.append(run, static_cast<std::size_t>(p - run));
    out += entity;
    run = p + 1;
  }
}

void Name(std::string& out, const IXML_Node* node) {
  if (node->nodeName != nullptr) out += node->nodeName;
}

// The start tag, and the line end ixml puts after it when the first child is an element.
void Start(std::string& out, const IXML_Node* element, bool lineEnd) {
  out += '<';
  Name(out, element);
  for (const IXML_Node* a = element->firstAttr; a != nullptr; a = a->nextSibling) {
    out += ' ';
    Name(out, a);
    out += "=\"";
    Escaped(out, a->nodeValue);
    out += '"';
  }
  out += '>';
  if (lineEnd && element->firstChild != nullptr && element->firstChild->nodeType == eELEMENT_NODE)
    out += "\r\n";
}

void End(std::string& out, const IXML_Node* element) {
  out += "</";
  Name(out, element);
  out += '>';
}

// `node` and the siblings after it, as ixml prints the inside of a tree.
void Inside(std::string& out, const IXML_Node* node) {
  for (; node != nullptr; node = node->nextSibling) {
    if (node->nodeType == eTEXT_NODE) {
      Escaped(out, node->nodeValue);
      return;
    }
    Start(out, node, true);
    Inside(out, node->firstChild);
    End(out, node);
    if (node->nextSibling == nullptr || node->nextSibling->nodeType != eTEXT_NODE) out += "\r\n";
  }
}

bool Ours(const IXML_Node* node) {
  return node != nullptr && node->nodeType == eELEMENT_NODE && Plain(node, 0);
}

std::string Taken(char* text) {
  std::unique_ptr<char, void (*)(void*)> held(text, std::free);
  return held ? std::string(held.get()) : std::string();
}

// Elements and text in one buffer; anything else goes to ixml's own printer, as `fallback`.
std::string Print(IXML_Node* node, bool lineEnds, char* (*fallback)(IXML_Node*)) {
  if (node == nullptr) return std::string();
  if (!Ours(node)) return Taken(fallback(node));
  std::string out;
  Start(out, node, lineEnds);
  Inside(out, node->firstChild);
  End(out, node);
  if (lineEnds) out += "\r\n";
  return out;
}

}  // namespace

std::string PrintXmlText(IXML_Node* node) { return Print(node, false, ixmlNodetoString); }

std::string PrintXmlTree(IXML_Node* node) { return Print(node, true, ixmlPrintNode); }

}  // namespace upnpsdk
