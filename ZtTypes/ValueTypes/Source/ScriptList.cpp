// ScriptList.cpp: a page of script summaries, its paging state and its XML and file forms.
#include "System/ScriptList.h"

#include "ScheduleTypesXml.h"
#include "System/XML.h"
#include "System/ZtAutoRef.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

namespace {
const char* const kSrc = "Source/ScriptList";
const char* const kRoot = "scriptList";
}  // namespace

ScriptList::ScriptList()
    : m_nextEntry(0), m_totalEntries(0), m_maxEntries(10), m_timeout(0), m_maxPresets(0), m_maxPatterns(0) {
  m_scripts.SetItemTag("script");
}

ScriptList::~ScriptList() {}

E_RESULT ScriptList::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

int ScriptList::Find(const char* name) const {
  if (name == nullptr) return -1;
  for (int i = 0; i < m_scripts.Size(); ++i) {
    CZtAutoRef<ScriptListObj> script(m_scripts[i], 0);
    if (script->GetName() == name) return i;
  }
  return -1;
}

int ScriptList::Replace(ScriptListObj* script, bool clearReplaced) {
  if (script == nullptr) return -1;
  try {
    // The new summary is held first, so that replacing a summary by itself
    // neither destroys nor empties it.
    CZtAutoRef<ScriptListObj> keep(script, 1);
    const std::string name = script->GetName();
    const int at = Find(name.c_str());
    if (at >= 0) {
      CZtAutoRef<ScriptListObj> replaced(m_scripts.Remove(at), 0);
      if (clearReplaced && replaced.Raw() != script) replaced->Clear();
    }
    m_scripts.Push(script);
    return 1;
  } catch (...) {
    return -1;
  }
}

int ScriptList::AddScript(ScriptListObj* script) { return Replace(script, true); }

void ScriptList::DeleteScript(const char* name) {
  try {
    const int at = Find(name);
    if (at < 0) return;
    CZtAutoRef<ScriptListObj> removed(m_scripts.Remove(at), 0);
    removed->Clear();
  } catch (...) {
  }
}

int ScriptList::GetNumberOfScripts() const { return m_scripts.Size(); }

ScriptListObj* ScriptList::GetScript(int index) const {
  if (index < 0 || index >= m_scripts.Size())
    RkThrowInvalidArg("index", "ScriptList::GetScript", __LINE__, kSrc);
  return m_scripts[index];
}

ScriptListObj* ScriptList::GetScript(const char* name) const {
  const int at = SCHED_XML::GuardAs(ZT_RESULT::kStdException, kSrc, __LINE__, [&] { return Find(name); });
  return at < 0 ? nullptr : m_scripts[at];
}

void ScriptList::AddPid(const char* name, int pid) {
  const int at = SCHED_XML::GuardAs(ZT_RESULT::kStdException, kSrc, __LINE__, [&] { return Find(name); });
  if (at >= 0) CZtAutoRef<ScriptListObj>(m_scripts[at], 0)->AddPid(pid);
}

void ScriptList::DeletePid(const char* name, int pid) {
  try {
    const int at = Find(name);
    if (at >= 0) CZtAutoRef<ScriptListObj>(m_scripts[at], 0)->DeletePid(pid);
  } catch (...) {
  }
}

void ScriptList::SetQueryId(const char* id, unsigned int timeout) {
  if (id == nullptr) RkThrowInvalidArg("queryId", "ScriptList::SetQueryId", __LINE__, kSrc);
  m_queryId = id;
  m_timeout = timeout;
}

void ScriptList::GetQueryId(std::string& id, unsigned int& timeout) const {
  id = m_queryId;
  timeout = m_timeout;
}

void ScriptList::SetNextEntry(unsigned int next) { m_nextEntry = next; }
unsigned int ScriptList::GetNextEntry() const { return m_nextEntry; }
void ScriptList::SetMaxEntries(unsigned int max) { m_maxEntries = max; }
unsigned int ScriptList::GetMaxEntries() const { return m_maxEntries; }
void ScriptList::SetTotalEntries(unsigned int total) { m_totalEntries = total; }
unsigned int ScriptList::GetTotalEntries() const { return m_totalEntries; }

void ScriptList::SetResultURI(const char* uri) {
  if (uri == nullptr) RkThrowInvalidArg("resultURI", "ScriptList::SetResultURI", __LINE__, kSrc);
  m_resultURI = uri;
}

std::string ScriptList::GetResultURI() const { return m_resultURI; }

void ScriptList::GetSubList(ScriptList* page, unsigned int first, unsigned int count) {
  if (page == nullptr) RkThrowNullArg("page", "ScriptList::GetSubList", __LINE__, kSrc);
  if (page == this) return;
  page->Clear();
  page->SetQueryId(m_queryId.c_str(), m_timeout);
  page->SetTotalEntries(m_totalEntries);
  page->SetResultURI(m_resultURI.c_str());
  page->SetMaxEntries(count);
  page->SetNextEntry(SCHED_XML::NextEntry(first, count, page->GetTotalEntries()));
  for (std::uint64_t p = first;
       SCHED_XML::InPage(p, first, count) && p < static_cast<std::uint64_t>(m_scripts.Size()); ++p)
    // Of two summaries of one name the page keeps the later, but the earlier
    // is still this list's and stays as it is.
    page->Replace(CZtAutoRef<ScriptListObj>(m_scripts[static_cast<int>(p)], 0).Raw(), false);
}

unsigned int ScriptList::GetMaxPresets() const { return m_maxPresets; }
void ScriptList::SetMaxPresets(unsigned int max) { m_maxPresets = max; }
unsigned int ScriptList::GetMaxPatterns() const { return m_maxPatterns; }
void ScriptList::SetMaxPatterns(unsigned int max) { m_maxPatterns = max; }

int ScriptList::ToStr(const char* rootName, std::string& out) {
  return TYPES_XML::ToStr(rootName, *this, out);
}

RK_BOOL ScriptList::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL ScriptList::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

void ScriptList::Clear() {
  m_scripts.Clear();
  m_maxPresets = 0;
  m_maxPatterns = 0;
}

int ScriptList::ToFile(const char* path, const char* root) { return TYPES_XML::ToFile(path, root, *this); }

int ScriptList::FromFile(const char* path, const char* root) {
  return TYPES_XML::FromFile(path, root, *this);
}

XMLElement& operator<<(XMLElement& element, ScriptList& list) {
  using TYPES_XML::Append;
  SCHED_XML::AppendItems(element, "scripts", list.m_scripts, kSrc, __LINE__);
  if (!list.m_queryId.empty()) {
    XMLDocument doc;
    element.GetDocument(doc);
    XMLElement queryId;
    queryId.Create(doc, "queryId", list.m_queryId.c_str());
    XMLAttribute timeout;
    timeout.Create(queryId, "timeout", std::to_string(list.m_timeout).c_str());
    queryId.AddAttribute(timeout);
    element.AppendElement(queryId);
  }
  if (list.m_nextEntry != 0) Append(element, "nextEntry", std::to_string(list.m_nextEntry));
  if (list.m_maxEntries != 0) Append(element, "maxEntries", std::to_string(list.m_maxEntries));
  if (list.m_totalEntries != 0) Append(element, "totalEntries", std::to_string(list.m_totalEntries));
  if (!list.m_resultURI.empty()) Append(element, "resultURI", list.m_resultURI);
  if (list.m_maxPresets != 0) Append(element, "maxPresets", std::to_string(list.m_maxPresets));
  if (list.m_maxPatterns != 0) Append(element, "maxPatterns", std::to_string(list.m_maxPatterns));
  return element;
}

XMLElement& operator>>(XMLElement& element, ScriptList& list) {
  list.Clear();
  XMLElement found;
  if (TYPES_XML::FindFirst(element, "scripts", found)) {
    // A summary that can't be read ends the list quietly; those read stay.
    try {
      list.m_scripts << found;
    } catch (...) {
    }
  }
  auto own = [&](const char* name) { return SCHED_XML::FindOwn(element, name, found); };
  if (own("queryId")) {
    list.m_queryId = found.GetElementValue();
    bool present = false;
    const unsigned int timeout = SCHED_XML::UnsignedAttribute(found, "timeout", present);
    if (present) list.m_timeout = timeout;
  }
  if (own("nextEntry")) list.m_nextEntry = TYPES_XML::Uint32(found);
  if (own("maxEntries")) list.m_maxEntries = TYPES_XML::Uint32(found);
  if (own("totalEntries")) list.m_totalEntries = TYPES_XML::Uint32(found);
  if (own("maxPatterns")) list.m_maxPatterns = TYPES_XML::Uint32(found);
  if (own("maxPresets")) list.m_maxPresets = TYPES_XML::Uint32(found);
  if (own("resultURI")) list.m_resultURI = found.GetElementValue();
  return element;
}

std::string& operator<<(std::string& text, ScriptList& list) {
  TYPES_XML::ElementText(kRoot, list, text);
  return text;
}

std::string& operator>>(std::string& text, ScriptList& list) {
  SCHED_XML::ReadText(
      text, kRoot, [&](XMLElement& element) { element >> list; }, [&] { list.Clear(); });
  return text;
}
