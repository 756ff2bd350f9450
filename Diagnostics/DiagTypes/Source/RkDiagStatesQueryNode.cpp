// RkDiagStatesQueryNode.cpp: one context's keys of a states query, kept sorted, and their XML form.
#include "System/RkDiagStatesQueryNode.h"

#include "DiagTypesCommon.h"
#include "System/RkDiagObjIdToGuidMap.h"
#include "System/RkDiagXml.h"
#include "System/RkThrow.h"
#include "System/XML.h"
#include "System/ZtResult.h"

#include <algorithm>
#include <exception>
#include <new>

namespace {

const char kSrc[] = "Source/RkDiagStatesQueryNode";

// Inserts `key` at its sorted place unless it is there; -21 with `text`
// when the list cannot grow.
template <typename T>
void InsertSorted(std::vector<T>& list, const T& key, const char* text, unsigned line) {
  const typename std::vector<T>::iterator at = std::lower_bound(list.begin(), list.end(), key);
  if (at != list.end() && !(key < *at)) return;
  try {
    list.insert(at, key);
  } catch (const std::exception&) {
    RkThrow<0x1300753F>(ZT_RESULT::kStdException, RK_DIAG_TYPES::kCatalogue, line, kSrc, text);
  }
}

template <typename T>
void Erase(std::vector<T>& list, const T& key) {
  const typename std::vector<T>::iterator at = std::lower_bound(list.begin(), list.end(), key);
  if (at != list.end() && !(key < *at)) list.erase(at);
}

template <typename T>
bool Contains(const std::vector<T>& list, const T& key) {
  return std::binary_search(list.begin(), list.end(), key);
}

bool SameGuids(const std::vector<CRkGuid>& a, const std::vector<CRkGuid>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!a[i].IsEqual(b[i])) return false;
  return true;
}

}  // namespace

CRkDiagStatesQueryNode::CRkDiagStatesQueryNode() {}

CRkDiagStatesQueryNode::CRkDiagStatesQueryNode(const CRkDiagStatesQueryNode& other)
    : Zentorr<DynamicRef<MultiLock>>(), IXMLSerializable(other) {
  operator=(other);
}

CRkDiagStatesQueryNode::~CRkDiagStatesQueryNode() {}

RK_BOOL CRkDiagStatesQueryNode::ToXML(XMLElement& element) {
  try {
    return ToXmlAux(element);
  } catch (...) {
    return 0;
  }
}

RK_BOOL CRkDiagStatesQueryNode::FromXML(XMLElement& element) {
  try {
    Clear();
    return FromXmlAux(element);
  } catch (...) {
    return 0;
  }
}

const std::string& CRkDiagStatesQueryNode::GetContext() const { return m_context; }

void CRkDiagStatesQueryNode::SetContext(const char* context) {
  try {
    m_context = context != nullptr ? context : "";
  } catch (const std::exception&) {
    RkThrow<0x0300753E>(ZT_RESULT::kFailed, RK_DIAG_TYPES::kCatalogue, __LINE__, kSrc);
  }
}

void CRkDiagStatesQueryNode::Add(const CRkGuid& guid) {
  if (guid.IsEmpty()) {
    Clear();
    return;
  }
  if (Contains(m_guids, guid)) return;
  const std::string text = guid.ToStr();
  InsertSorted(m_guids, guid, text.c_str(), __LINE__);
}

void CRkDiagStatesQueryNode::Add(int id) {
  if (id == 0) {
    Clear();
    return;
  }
  if (RkDiagObjIdToGuidMap(id).IsEmpty())
    RkThrowInvalidArg("diagId", "CRkDiagStatesQueryNode::Add()", __LINE__, kSrc);
  const RK_DIAG_TYPES::Decimal text(id);
  InsertSorted(m_ids, id, text.text, __LINE__);
}

void CRkDiagStatesQueryNode::Del(const CRkGuid& guid) {
  if (!guid.IsEmpty()) Erase(m_guids, guid);
}

void CRkDiagStatesQueryNode::Del(int id) {
  if (id != 0) Erase(m_ids, id);
}

int CRkDiagStatesQueryNode::Exists(const CRkGuid& guid) const { return Contains(m_guids, guid) ? 1 : 0; }

int CRkDiagStatesQueryNode::Exists(int id) const { return Contains(m_ids, id) ? 1 : 0; }

int CRkDiagStatesQueryNode::Matched(const CRkGuid& guid) const {
  return m_guids.empty() && m_ids.empty() ? 1 : Exists(guid);
}

int CRkDiagStatesQueryNode::Matched(int id) const {
  return m_guids.empty() && m_ids.empty() ? 1 : Exists(id);
}

void CRkDiagStatesQueryNode::Clear() {
  m_guids.clear();
  m_ids.clear();
}

int CRkDiagStatesQueryNode::operator==(const CRkDiagStatesQueryNode& other) const {
  return m_context == other.m_context && SameGuids(m_guids, other.m_guids) && m_ids == other.m_ids ? 1 : 0;
}

int CRkDiagStatesQueryNode::operator!=(const CRkDiagStatesQueryNode& other) const {
  return operator==(other) ? 0 : 1;
}

bool CRkDiagStatesQueryNode::operator<(const CRkDiagStatesQueryNode& other) const {
  return m_context < other.m_context;
}

CRkDiagStatesQueryNode& CRkDiagStatesQueryNode::operator=(const CRkDiagStatesQueryNode& other) {
  if (&other == this) return *this;
  try {
    std::string context(other.m_context);
    std::vector<CRkGuid> guids(other.m_guids);
    std::vector<int> ids(other.m_ids);
    m_context.swap(context);
    m_guids.swap(guids);
    m_ids.swap(ids);
  } catch (const std::exception&) {
    RkThrow<0x0300753D>(ZT_RESULT::kFailed, RK_DIAG_TYPES::kCatalogue, __LINE__, kSrc);
  }
  return *this;
}

CRkDiagStatesQueryNode* CRkDiagStatesQueryNode::Alloc() {
  CRkDiagStatesQueryNode* node = new (std::nothrow) CRkDiagStatesQueryNode();
  if (node == nullptr) {
    RkThrowAllocFailed(sizeof(CRkDiagStatesQueryNode), "CRkDiagStatesQueryNode::Alloc()", __LINE__, kSrc);
  }
  return node;
}

CRkDiagStatesQueryNode* CRkDiagStatesQueryNode::Clone() const {
  CZtAutoRef<CRkDiagStatesQueryNode> copy(Alloc(), 0);
  *copy = *this;
  CRkDiagStatesQueryNode* result = copy.Raw();
  copy.Raw() = nullptr;
  return result;
}

int CRkDiagStatesQueryNode::ToXmlAux(XMLElement& entry) {
  if (m_guids.empty() && m_ids.empty()) return 1;
  XMLDocument doc;
  entry.GetDocument(doc);
  XMLElement diags;
  diags.Create(doc, "diags", nullptr);
  for (const CRkGuid& guid : m_guids) RK_DIAG_XML::Append(diags, "diagGuid", guid.ToStr());
  for (int id : m_ids) RK_DIAG_XML::Append(diags, "diag", RK_DIAG_TYPES::Decimal(id).text);
  entry.AppendElement(diags);
  return 1;
}

int CRkDiagStatesQueryNode::FromXmlAux(XMLElement& entry) {
  int result = 1;
  RK_DIAG_XML::ForEachElement(entry, [&](XMLElement& child) {
    if (child.GetLocalName() != "diags") return true;
    try {
      result = FromXmlDiags(child);
    } catch (...) {
      result = 0;
    }
    if (!result) Clear();
    return false;
  });
  return result;
}

int CRkDiagStatesQueryNode::FromXmlDiags(XMLElement& diags) {
  return RK_DIAG_XML::ForEachElement(diags,
                                     [&](XMLElement& child) {
                                       const std::string name = child.GetLocalName();
                                       if (name == "diagGuid") {
                                         // Throws for a text that is no GUID: read as the empty GUID it
                                         // would widen the entry to every diagnostic of its context.
                                         Add(CRkGuid(child.GetElementValue().c_str()));
                                       } else if (name == "diag") {
                                         int status = 1;
                                         const RK_INT32 id = child.GetElementValueInt32(&status);
                                         Add(status < 0 ? 0 : static_cast<int>(id));
                                       }
                                       return true;
                                     })
             ? 1
             : 0;
}
