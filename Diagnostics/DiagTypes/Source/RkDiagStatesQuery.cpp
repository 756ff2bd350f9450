// RkDiagStatesQuery.cpp: the entries of a states query by context, their matching and XML form.
#include "System/RkDiagStatesQuery.h"

#include "DiagTypesCommon.h"
#include "System/RkDiagXml.h"
#include "System/RkThrow.h"
#include "System/XML.h"
#include "System/ZtResult.h"

#include <exception>

namespace {

const char kSrc[] = "Source/RkDiagStatesQuery";

const char* OrEmpty(const char* context) { return context != nullptr ? context : ""; }

}  // namespace

bool CRkDiagStatesQuery::ByContext::operator()(const CRkDiagStatesQueryNode* a,
                                               const CRkDiagStatesQueryNode* b) const {
  return *a < *b;
}

bool CRkDiagStatesQuery::ByContext::operator()(const CRkDiagStatesQueryNode* a, const std::string& b) const {
  return a->GetContext() < b;
}

bool CRkDiagStatesQuery::ByContext::operator()(const std::string& a, const CRkDiagStatesQueryNode* b) const {
  return a < b->GetContext();
}

CRkDiagStatesQuery::CRkDiagStatesQuery() {}

CRkDiagStatesQuery::CRkDiagStatesQuery(const CRkDiagStatesQuery& other)
    : Zentorr<DynamicRef<MultiLock>>(), IXMLSerializable(other) {
  operator=(other);
}

CRkDiagStatesQuery::~CRkDiagStatesQuery() {}

CRkDiagStatesQuery& CRkDiagStatesQuery::operator=(const CRkDiagStatesQuery& other) {
  if (&other == this) return *this;
  Clear();
  try {
    for (const Entries::value_type& entry : other.m_entries) {
      CZtAutoRef<CRkDiagStatesQueryNode> clone(entry.first->Clone(), 0);
      CRkDiagStatesQueryNode* key = clone.Raw();
      m_entries.insert(Entries::value_type(key, clone));
    }
  } catch (const CRkException& cause) {
    Clear();
    RkThrowWithCause<0x03007540>(cause, ZT_RESULT::kWrapped, RK_DIAG_TYPES::kCatalogue, __LINE__, kSrc);
  } catch (...) {
    Clear();
    RkThrow<0x03007540>(ZT_RESULT::kFailed, RK_DIAG_TYPES::kCatalogue, __LINE__, kSrc);
  }
  return *this;
}

CRkDiagStatesQueryNode* CRkDiagStatesQuery::Add(const CRkGuid& guid, const char* context) {
  return AddWrapped(guid, context, __LINE__);
}

CRkDiagStatesQueryNode* CRkDiagStatesQuery::Add(int id, const char* context) {
  return AddWrapped(id, context, __LINE__);
}

template <typename Key>
CRkDiagStatesQueryNode* CRkDiagStatesQuery::AddWrapped(const Key& key, const char* context, unsigned line) {
  try {
    return AddAux(key, context);
  } catch (const CRkException& cause) {
    RkThrowWithCause<0x03007541>(cause, ZT_RESULT::kWrapped, RK_DIAG_TYPES::kCatalogue, line, kSrc);
  } catch (...) {
    RkThrow<0x03007541>(ZT_RESULT::kStdException, RK_DIAG_TYPES::kCatalogue, line, kSrc);
  }
}

void CRkDiagStatesQuery::Del(const CRkGuid& guid, const char* context) {
  CRkDiagStatesQueryNode* entry = Find(context);
  if (entry == nullptr) return;
  if (guid.IsEmpty()) {
    m_entries.erase(entry);
  } else {
    entry->Del(guid);
  }
}

void CRkDiagStatesQuery::Del(int id, const char* context) {
  CRkDiagStatesQueryNode* entry = Find(context);
  if (entry == nullptr) return;
  if (id == 0) {
    m_entries.erase(entry);
  } else {
    entry->Del(id);
  }
}

int CRkDiagStatesQuery::Exists(const CRkGuid& guid, const char* context) const {
  const CRkDiagStatesQueryNode* entry = Find(context);
  if (entry == nullptr) return 0;
  return guid.IsEmpty() ? 1 : entry->Exists(guid);
}

int CRkDiagStatesQuery::Exists(int id, const char* context) const {
  const CRkDiagStatesQueryNode* entry = Find(context);
  if (entry == nullptr) return 0;
  return id == 0 ? 1 : entry->Exists(id);
}

int CRkDiagStatesQuery::Matched(const CRkGuid& guid, const char* context) const {
  if (m_entries.empty()) return 1;
  const CRkDiagStatesQueryNode* entry = Find(context);
  return entry != nullptr ? entry->Matched(guid) : 0;
}

int CRkDiagStatesQuery::Matched(int id, const char* context) const {
  if (m_entries.empty()) return 1;
  const CRkDiagStatesQueryNode* entry = Find(context);
  return entry != nullptr ? entry->Matched(id) : 0;
}

RK_BOOL CRkDiagStatesQuery::ToXML(XMLElement& element) {
  try {
    return ToXmlAux(element);
  } catch (...) {
    return 0;
  }
}

RK_BOOL CRkDiagStatesQuery::FromXML(XMLElement& element) {
  try {
    Clear();
    return FromXmlAux(element);
  } catch (...) {
    Clear();
    return 0;
  }
}

void CRkDiagStatesQuery::Clear() { m_entries.clear(); }

CRkDiagStatesQueryNode* CRkDiagStatesQuery::AddAux(const CRkGuid& guid, const char* context) {
  return AddKey(guid, context);
}

CRkDiagStatesQueryNode* CRkDiagStatesQuery::AddAux(int id, const char* context) {
  return AddKey(id, context);
}

template <typename Key>
CRkDiagStatesQueryNode* CRkDiagStatesQuery::AddKey(const Key& key, const char* context) {
  if (CRkDiagStatesQueryNode* entry = Find(context)) {
    entry->Add(key);
    return entry;
  }
  // The new entry goes into the map only once it holds its key: a refused
  // key leaves no entry behind.
  CZtAutoRef<CRkDiagStatesQueryNode> entry(CRkDiagStatesQueryNode::Alloc(), 0);
  entry->SetContext(context);
  entry->Add(key);
  CRkDiagStatesQueryNode* raw = entry.Raw();
  m_entries.insert(Entries::value_type(raw, entry));
  return raw;
}

int CRkDiagStatesQuery::ToXmlAux(XMLElement& element) {
  if (m_entries.empty()) return 1;
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement entries;
  entries.Create(doc, "entries", nullptr);
  for (const Entries::value_type& e : m_entries) {
    XMLElement entry;
    entry.Create(doc, "entry", nullptr);
    if (!e.first->ToXML(entry)) {
      Clear();
      return 0;
    }
    XMLAttribute context;
    context.Create(entry, "context", e.first->GetContext().c_str());
    entry.AddAttribute(context);
    entries.AppendElement(entry);
  }
  element.AppendElement(entries);
  return 1;
}

int CRkDiagStatesQuery::FromXmlAux(XMLElement& element) {
  int result = 1;
  RK_DIAG_XML::ForEachElement(element, [&](XMLElement& child) {
    if (child.GetLocalName() != "entries") return true;
    result = FromXmlEntries(child);
    return false;
  });
  if (!result) Clear();
  return result;
}

int CRkDiagStatesQuery::FromXmlEntries(XMLElement& entries) {
  int result = 1;
  const bool any = RK_DIAG_XML::ForEachElement(entries, [&](XMLElement& child) {
    if (child.GetLocalName() != "entry") return true;
    XMLAttribute context;
    if (child.GetAttributeByName("context", context) == 0) {
      result = 0;
      return false;
    }
    // Id 0 gives the context's entry, new or not, with empty lists: a
    // repeated context replaces what was read for it before.
    CRkDiagStatesQueryNode* entry = AddAux(0, context.GetAttributeValue().c_str());
    result = entry->FromXML(child) ? 1 : 0;
    return result != 0;
  });
  return any ? result : 0;
}

CRkDiagStatesQueryNode* CRkDiagStatesQuery::Find(const char* context) const {
  const Entries::const_iterator found = m_entries.find(std::string(OrEmpty(context)));
  return found != m_entries.end() ? found->first : nullptr;
}
