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

ScriptList::ScriptList() : m_maxPresets(0), m_maxPatterns(0) { m_scripts.SetItemTag("script"); }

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
  SCHED_XML::SetQueryId(m_paging, id, timeout, "ScriptList::SetQueryId", kSrc, __LINE__);
}

void ScriptList::GetQueryId(std::string& id, unsigned int* timeout) const {
  SCHED_XML::GetQueryId(m_paging, id, timeout);
}

void ScriptList::SetNextEntry(unsigned int next) { m_paging.nextEntry = next; }
unsigned int ScriptList::GetNextEntry() const { return m_paging.nextEntry; }
void ScriptList::SetMaxEntries(unsigned int max) { m_paging.maxEntries = max; }
unsigned int ScriptList::GetMaxEntries() const { return m_paging.maxEntries; }
void ScriptList::SetTotalEntries(unsigned int total) { m_paging.totalEntries = total; }
unsigned int ScriptList::GetTotalEntries() const { return m_paging.totalEntries; }

void ScriptList::SetResultURI(const char* uri) {
  SCHED_XML::SetResultURI(m_paging, uri, "ScriptList::SetResultURI", kSrc, __LINE__);
}

std::string ScriptList::GetResultURI() const { return m_paging.resultURI; }

void ScriptList::GetSubList(ScriptList* page, unsigned int first, unsigned int count) {
  if (page == nullptr) RkThrowNullArg("page", "ScriptList::GetSubList", __LINE__, kSrc);
  if (page == this) return;
  page->Clear();
  // Of two summaries of one name the page keeps the later, but the earlier
  // is still this list's and stays as it is.
  SCHED_XML::FillPage<true>(m_paging, *page, m_scripts, first, count,
                            [&](ScriptListObj* script) { page->Replace(script, false); });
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
  SCHED_XML::AppendPaging(element, list.m_paging, SCHED_XML::PagingForm::kNonZeroNumbers);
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
  SCHED_XML::ReadPaging(element, list.m_paging, true);
  if (own("maxPatterns")) list.m_maxPatterns = TYPES_XML::Uint32(found);
  if (own("maxPresets")) list.m_maxPresets = TYPES_XML::Uint32(found);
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
