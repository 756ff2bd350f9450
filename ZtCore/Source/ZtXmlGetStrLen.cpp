// ZtXmlGetStrLen.cpp: length of the printed form of a DOM node, counted without printing it.
#include "System/XMLObject.h"

#include "System/ZtResult.h"
#include "XMLGuard.h"

#include "ixml.h"

#include <cstring>

namespace {

const char* const kSrc = "Source/ZtXmlGetStrLen";

unsigned Len(const char* text) { return text == nullptr ? 0 : static_cast<unsigned>(strlen(text)); }

// Text is printed with its markup characters as entity references.
unsigned EscapedLen(const char* text) {
  if (text == nullptr) return 0;
  unsigned len = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    switch (*p) {
      case '"':
      case '\'':
        len += 6;
        break;
      case '&':
        len += 5;
        break;
      case '<':
      case '>':
        len += 4;
        break;
      default:
        len += 1;
        break;
    }
  }
  return len;
}

unsigned TypeOf(IXML_Node* node) { return node == nullptr ? 0 : node->nodeType; }

// Counts a node and its following siblings. Reads the node fields directly:
// ixmlNode_getAttributes would allocate a map for every element.
unsigned Walk(IXML_Node* node) {
  unsigned len = 0;
  while (node != nullptr) {
    switch (node->nodeType) {
      case eTEXT_NODE:
        // Adjacent text is merged by the parser, so siblings of a text
        // node are not followed.
        return len + EscapedLen(node->nodeValue);
      case eCDATA_SECTION_NODE:
        return len + Len(node->nodeValue);
      case ePROCESSING_INSTRUCTION_NODE:
        return len + Len(node->nodeName) + Len(node->nodeValue) + 6;
      case eDOCUMENT_NODE:
        node = node->firstChild;
        continue;
      case eATTRIBUTE_NODE:
        // Attribute values are printed as stored, without escaping.
        len += Len(node->nodeName) + 2 + Len(node->nodeValue) + 1;
        if (node->nextSibling == nullptr) return len;
        len += 1;
        node = node->nextSibling;
        continue;
      case eELEMENT_NODE: {
        const unsigned name = Len(node->nodeName);
        len += 1 + name;
        if (node->firstAttr != nullptr) len += 1 + Walk(node->firstAttr);
        len += TypeOf(node->firstChild) == eELEMENT_NODE ? 2 : 1;
        len += Walk(node->firstChild);
        len += 2 + name;
        len += TypeOf(node->nextSibling) == eTEXT_NODE ? 1 : 2;
        node = node->nextSibling;
        continue;
      }
      default:
        return len;
    }
  }
  return len;
}

unsigned TopLevel(IXML_Node* node) {
  switch (node->nodeType) {
    case eTEXT_NODE:
    case eCDATA_SECTION_NODE:
    case ePROCESSING_INSTRUCTION_NODE:
    case eDOCUMENT_NODE:
      return Walk(node);
    case eATTRIBUTE_NODE:
      return Len(node->nodeName) + Len(node->nodeValue) + 3;
    case eELEMENT_NODE: {
      const unsigned name = Len(node->nodeName);
      unsigned len = 1 + name;
      if (node->firstAttr != nullptr) len += 1 + Walk(node->firstAttr);
      len += TypeOf(node->firstChild) == eELEMENT_NODE ? 2 : 1;
      len += Walk(node->firstChild);
      return len + name + 4;
    }
    default:
      return 0;
  }
}

}  // namespace

unsigned ZtXmlGetStrLen(void* node) {
  if (node == nullptr) return 0;
  try {
    return TopLevel(static_cast<IXML_Node*>(node));
  } catch (const CRkException& cause) {
    RkThrowWithCause<0x03007D41>(cause, ZT_RESULT::kWrapped, ZtXml::kMsgXml, __LINE__, kSrc);
  } catch (...) {
    RkThrow<0x03007D41>(ZT_RESULT::kFailed, ZtXml::kMsgXml, __LINE__, kSrc);
  }
}
