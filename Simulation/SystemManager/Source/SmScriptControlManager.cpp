// SmScriptControlManager.cpp: the ScriptControl service's manager over the core's scripts.
#include "System/SmScriptControlManager.h"

#include "System/RkThrow.h"
#include "System/ScriptList.h"
#include "System/ScriptListObj.h"
#include "System/ScriptQuery.h"
#include "System/SmScripts.h"
#include "System/ZentorrLoader.h"
#include "System/ZentorrSecurity.h"

#include <string>
#include <utility>

namespace sm {

namespace {

// Passed with each throw in this file as the source name, next to the line number.
constexpr const char* kSrc = "Source/SmScriptControlManager";
// One fixed id serves all queries, because nothing is remembered between pages: QueryScripts lists
// and filters afresh on each call and needs only the next entry's index to go on.
constexpr const char* kQueryId = "scripts";
constexpr unsigned kQueryTimeout = 300;

// Turns a null argument into an empty string, since building a std::string from null is undefined.
// The core then judges the empty value; BeginRecording and Upload, for instance, refuse an empty
// name.
std::string Text(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

// Tests only the criteria the query has selected, and all of those must match. With name and owner
// selected, a script of the right name but another owner fails; with nothing selected, every
// script passes.
bool Passes(ScriptQuery& query, const SmScriptRecord& script) {
  if (query.IsSelected("name") && query.GetName() != script.name) return false;
  if (query.IsSelected("description") && query.GetDescription() != script.description) return false;
  if (query.IsSelected("id") && query.GetId() != script.id) return false;
  if (query.IsSelected("owner") && query.GetOwner() != script.owner) return false;
  return true;
}

}  // namespace

SmScriptControlManager::SmScriptControlManager(std::shared_ptr<SmScripts> scripts)
    : m_scripts(std::move(scripts)) {}

// Like the other actions below, this hands the login to the core, which checks it and throws on
// refusal. The return of 1 is therefore reached only when the call went through.
int SmScriptControlManager::BeginScript(ZentorrService* /*service*/, const char* name, int login) {
  m_scripts->BeginRecording(login, Text(name));
  return 1;
}

int SmScriptControlManager::EndScript(ZentorrService* /*service*/, const char* name, int login) {
  // EndRecording returns the new script's id, which is dropped here because EndScript has no
  // output to carry it.
  m_scripts->EndRecording(login, Text(name));
  return 1;
}

int SmScriptControlManager::CancelScript(ZentorrService* /*service*/, const char* name, int login) {
  m_scripts->CancelRecording(login, Text(name));
  return 1;
}

int SmScriptControlManager::DeleteScript(ZentorrService* /*service*/, const char* name, int login) {
  m_scripts->Delete(login, Text(name));
  return 1;
}

int SmScriptControlManager::QueryScripts(ZentorrService* /*service*/, ScriptQuery* query, ScriptList* list) {
  // The service passes no caller here; the request is still this thread's.
  if (ZentorrSecurity::GetVerifiedSender().verified == 0)
    RkThrow<0x13008538>(-3, "System/MsgSystemManager", __LINE__, kSrc, "QueryScripts");
  if (query == nullptr || list == nullptr)
    RkThrowNullArg("query", "SmScriptControlManager::QueryScripts", __LINE__, kSrc);
  std::vector<SmScriptRecord> matching;
  for (SmScriptRecord& script : m_scripts->List()) {
    if (Passes(*query, script)) matching.push_back(std::move(script));
  }
  const unsigned first = query->GetNextEntry();
  const unsigned max = query->GetMaxEntries();
  const auto total = static_cast<unsigned>(matching.size());
  // The page is [first, end). A max of 0 means no limit, and first + max < first catches unsigned
  // wrap-around; both run to the total. With 25 matches, first 10 and max 10 give end 20; then
  // first 20 gives 30, cut to 25. A first beyond the total also ends at the total, so the loop
  // does not run.
  const unsigned end = max == 0 || first + max < first || first + max > total ? total : first + max;
  for (unsigned i = first; i < end; ++i) {
    const SmScriptRecord& script = matching[i];
    Zentorr<DynamicRef<MultiLock>>* made = nullptr;
    ZentorrLoader::LoadClass(ScriptListObj::Guid(), &made, 1);
    // The cast is unchecked, so the class asked for by Guid and the type named here must stay the
    // same.
    auto* item = static_cast<ScriptListObj*>(made);
    item->SetName(script.name.c_str());
    item->SetDescription(script.description.c_str());
    item->SetScriptId(script.id);
    item->SetOwner(script.owner);
    for (const int pid : script.pids) item->AddPid(pid);
    list->AddScript(item);
    item->Release(-1);
  }
  // The total counts all matches, not just this page, so a caller can tell how much there is.
  list->SetTotalEntries(total);
  // Reports how many entries this page holds. Taking the smaller of first and end keeps the
  // unsigned subtraction from wrapping: for first 40 and end 25 it is 25 - 25 = 0.
  list->SetMaxEntries(end - (first < end ? first : end));
  // More to come: the caller asks again from the next entry under the query id.
  if (end < total) {
    list->SetQueryId(kQueryId, kQueryTimeout);
    list->SetNextEntry(end);
  } else {
    // Zero marks the last page; a real continuation is never 0, since it is set only with an end
    // short of the total.
    list->SetNextEntry(0);
  }
  return 1;
}

int SmScriptControlManager::ExecuteScript(ZentorrService* /*service*/, const char* name, RK_UINT32& pid,
                                          int login) {
  pid = m_scripts->Execute(login, Text(name));
  return 1;
}

int SmScriptControlManager::HaltScript(ZentorrService* /*service*/, const char* name, int pid, int login) {
  m_scripts->Halt(login, Text(name), pid);
  return 1;
}

int SmScriptControlManager::UploadScript(ZentorrService* /*service*/, const char* name,
                                         const char* description, const char* url, int timeOut, int overWrite,
                                         int& scriptId, int login) {
  // Any nonzero overWrite counts as yes.
  scriptId = m_scripts->Upload(login, Text(name), Text(description), Text(url), timeOut, overWrite != 0);
  return 1;
}

int SmScriptControlManager::DownloadScript(ZentorrService* /*service*/, const char* name, std::string& url,
                                           RK_UINT32& timeOut, int login) {
  // The core fills a plain unsigned, which is then assigned, so the two integer types need not be
  // the same.
  unsigned seconds = 0;
  url = m_scripts->Download(login, Text(name), seconds);
  timeOut = seconds;
  return 1;
}

int SmScriptControlManager::SetScriptOwner(ZentorrService* /*service*/, const char* name, int userId,
                                           int login) {
  m_scripts->SetOwner(login, Text(name), userId);
  return 1;
}

int SmScriptControlManager::QueryActions(ZentorrService* /*service*/, ScriptActionList* /*actions*/) {
  return 1;
}

}  // namespace sm
