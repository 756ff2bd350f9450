// XMLObjectList.cpp: owner of the node list of an element lookup.
#include "System/XMLObjectList.h"

#include "System/ZtResult.h"
#include "XMLGuard.h"

#include "ixml.h"

using ZtXml::Guarded;

namespace {
const char* const kSrc = "Source/XMLObjectList";
}

XMLObjectList::XMLObjectList() : m_list(nullptr), m_cursor(nullptr), m_cursorIndex(0) {}

XMLObjectList::~XMLObjectList() {
  if (m_list != nullptr) ixmlNodeList_free(m_list);
}

IXML_NodeList* XMLObjectList::GetDOMObjectList() { return m_list; }

void XMLObjectList::SetDOMObjectList(IXML_NodeList* list) {
  if (list == nullptr) {
    RkThrowInvalidArg("objectList", "XMLObjectList::SetDOMObjectList()", __LINE__, kSrc);
  }
  if (list != m_list && m_list != nullptr) ixmlNodeList_free(m_list);
  m_list = list;
  m_cursor = nullptr;
}

unsigned XMLObjectList::GetLength() {
  return Guarded<0x03007D37>(
      [&] { return m_list == nullptr ? 0u : static_cast<unsigned>(ixmlNodeList_length(m_list)); },
      ZT_RESULT::kUnexpected, __LINE__, kSrc);
}

int XMLObjectList::GetItem(unsigned index, XMLObject& out) {
  try {
    if (m_list == nullptr) return 0;
    // Cells are only ever appended until the list is freed, so a cursor
    // taken earlier still leads to the same cells.
    IXML_NodeList* cell = m_list;
    unsigned at = 0;
    if (m_cursor != nullptr && m_cursorIndex <= index) {
      cell = m_cursor;
      at = m_cursorIndex;
    }
    for (; cell != nullptr && at < index; ++at) cell = cell->next;
    if (cell == nullptr) return 0;
    m_cursor = cell;
    m_cursorIndex = index;
    IXML_Node* node = cell->nodeItem;
    if (node == nullptr) return 0;
    out.SetDOMObject(node);
    return 1;
  } catch (const CRkException& cause) {
    RkThrowWithCause<0x03007D38>(cause, ZT_RESULT::kUnexpected, ZtXml::kMsgXml, __LINE__, kSrc);
  } catch (...) {
    RkThrow<0x03007D38>(ZT_RESULT::kUnexpected, ZtXml::kMsgXml, __LINE__, kSrc);
  }
}

void XMLObjectList::Free() {
  Guarded<0x03007D36>(
      [&] {
        if (m_list != nullptr) ixmlNodeList_free(m_list);
        m_list = nullptr;
        m_cursor = nullptr;
      },
      ZT_RESULT::kUnexpected, __LINE__, kSrc);
}
