// ScriptControlSimulation.cpp: the simulated script manager.
#include "System/ScriptControlSimulation.h"

#include "System/RkThrow.h"
#include "System/ScriptAction.h"
#include "System/ScriptActionList.h"
#include "System/ScriptList.h"
#include "System/ScriptListObj.h"
#include "System/ScriptQuery.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"

#include <algorithm>

namespace devsim {

namespace {

// Simulates a script manager that keeps scripts by name in one State under m_lock, with counters
// for script ids and process ids. A script comes into being through BeginScript or UploadScript,
// gathers a pid for each ExecuteScript, loses one by HaltScript, and goes by CancelScript or
// DeleteScript. Methods that change a script look it up with Find while holding the lock. The
// queries instead copy the State with Get, which takes the same non-recursive lock and so must be
// called without it.
constexpr const char* kSrc = "Source/ScriptControlSimulation";
constexpr int kScriptListObjId = 710;

// Constructing a std::string from a null pointer is undefined, so null names and texts become
// empty ones before they are used as keys or stored.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

ScriptControlSimulation::State ScriptControlSimulation::Get() const {
  std::lock_guard<std::mutex> held(m_lock);
  return m_state;
}

void ScriptControlSimulation::Set(const State& state) {
  std::lock_guard<std::mutex> held(m_lock);
  m_state = state;
}

// The caller must hold m_lock, and may use the reference only while it does and until the script
// is erased. An unknown name is an invalid-argument error that carries the caller's operation
// name; the return relies on that call not coming back.
ScriptControlSimulation::Script& ScriptControlSimulation::Find(const std::string& name,
                                                               const char* operation) {
  auto found = m_state.scripts.find(name);
  if (found == m_state.scripts.end()) RkThrowInvalidArg("scriptName", operation, __LINE__, kSrc);
  return found->second;
}

int ScriptControlSimulation::BeginScript(ZentorrService* /*service*/, const char* name, int login) {
  Enter(1, {Text(name), std::to_string(login)});
  std::lock_guard<std::mutex> held(m_lock);
  // Tested before operator[] below, which would otherwise return the existing script and let it be
  // given a new id and owner.
  if (m_state.scripts.count(Text(name)) != 0) {
    RkThrowInvalidArg("scriptName", "ScriptControlSimulation::BeginScript", __LINE__, kSrc);
  }
  Script& script = m_state.scripts[Text(name)];
  script.id = m_state.nextId++;
  script.owner = login;
  script.recording = true;
  return 1;
}

int ScriptControlSimulation::EndScript(ZentorrService* /*service*/, const char* name, int login) {
  Enter(2, {Text(name), std::to_string(login)});
  std::lock_guard<std::mutex> held(m_lock);
  // Only the flag is cleared; the script stays listed and can be run. Ending one that is not
  // recording also succeeds.
  Find(Text(name), "ScriptControlSimulation::EndScript").recording = false;
  return 1;
}

int ScriptControlSimulation::CancelScript(ZentorrService* /*service*/, const char* name, int login) {
  Enter(3, {Text(name), std::to_string(login)});
  std::lock_guard<std::mutex> held(m_lock);
  // Only a script still being recorded can be cancelled. After EndScript the same call is an
  // error, and DeleteScript is the way to remove it.
  if (!Find(Text(name), "ScriptControlSimulation::CancelScript").recording) {
    RkThrowInvalidArg("scriptName", "ScriptControlSimulation::CancelScript", __LINE__, kSrc);
  }
  m_state.scripts.erase(Text(name));
  return 1;
}

int ScriptControlSimulation::DeleteScript(ZentorrService* /*service*/, const char* name, int login) {
  Enter(4, {Text(name), std::to_string(login)});
  std::lock_guard<std::mutex> held(m_lock);
  // Called just for its error on an unknown name, since erase would pass over one silently. The
  // script's list of pids goes with it.
  Find(Text(name), "ScriptControlSimulation::DeleteScript");
  m_state.scripts.erase(Text(name));
  return 1;
}

int ScriptControlSimulation::QueryScripts(ZentorrService* /*service*/, ScriptQuery* query, ScriptList* list) {
  Enter(5, {XmlOf(query)});
  const std::string wanted = query->GetName();
  // Taken after Enter and without the lock, so the list objects are filled from a fixed copy while
  // other calls go on.
  const State state = Get();
  for (const auto& kept : state.scripts) {
    // An empty name in the query lists all scripts; otherwise only the exact name matches.
    if (!wanted.empty() && kept.first != wanted) continue;
    Zentorr<DynamicRef<MultiLock>>* made = nullptr;
    ZentorrLoader::LoadClass(kScriptListObjId, &made, 1);
    CZtAutoRef<ScriptListObj> item(static_cast<ScriptListObj*>(made), 0);
    item->SetName(kept.first.c_str());
    item->SetDescription(kept.second.description.c_str());
    item->SetScriptId(kept.second.id);
    item->SetOwner(kept.second.owner);
    for (int pid : kept.second.pids) item->AddPid(pid);
    list->AddScript(item.Raw());
  }
  // The total is taken from the list itself, so scripts that were in it before this call count
  // too.
  list->SetTotalEntries(static_cast<unsigned>(list->GetNumberOfScripts()));
  list->SetMaxPresets(state.maxPresets);
  list->SetMaxPatterns(state.maxPatterns);
  return 1;
}

int ScriptControlSimulation::ExecuteScript(ZentorrService* /*service*/, const char* name, RK_UINT32& pid,
                                           int login) {
  Enter(6, {Text(name), std::to_string(pid), std::to_string(login)});
  std::lock_guard<std::mutex> held(m_lock);
  // A built-in needs no stored script, and a script of the same name takes its place. The pid
  // given for a built-in is not kept, so HaltScript cannot find it.
  if (m_state.builtIns.count(Text(name)) != 0 && m_state.scripts.count(Text(name)) == 0) {
    pid = m_state.nextPid++;
    return 1;
  }
  Script& script = Find(Text(name), "ScriptControlSimulation::ExecuteScript");
  // Comes after Find, so an unknown name does not use up a pid. With nextPid at 3, the caller gets
  // 3, the script remembers 3 and the next run gets 4.
  pid = m_state.nextPid++;
  script.pids.push_back(static_cast<int>(pid));
  return 1;
}

int ScriptControlSimulation::HaltScript(ZentorrService* /*service*/, const char* name, int pid, int login) {
  Enter(7, {Text(name), std::to_string(pid), std::to_string(login)});
  std::lock_guard<std::mutex> held(m_lock);
  // A reference, not a copy, so the erase below changes the stored script. The pid must belong to
  // the named script; one from another script is an error.
  std::vector<int>& pids = Find(Text(name), "ScriptControlSimulation::HaltScript").pids;
  auto running = std::find(pids.begin(), pids.end(), pid);
  if (running == pids.end()) RkThrowInvalidArg("pid", "ScriptControlSimulation::HaltScript", __LINE__, kSrc);
  pids.erase(running);
  return 1;
}

int ScriptControlSimulation::UploadScript(ZentorrService* /*service*/, const char* name,
                                          const char* description, const char* url, int timeOut,
                                          int overWrite, int& scriptId, int login) {
  Enter(8, {Text(name), Text(description), Text(url), std::to_string(timeOut), std::to_string(overWrite),
            std::to_string(scriptId), std::to_string(login)});
  std::lock_guard<std::mutex> held(m_lock);
  auto found = m_state.scripts.find(Text(name));
  // An existing name is refused only when overWrite is 0. Otherwise the script is updated in
  // place, keeping its pids and recording flag.
  if (found != m_state.scripts.end() && overWrite == 0) {
    RkThrowInvalidArg("overWrite", "ScriptControlSimulation::UploadScript", __LINE__, kSrc);
  }
  Script& script = m_state.scripts[Text(name)];
  // An id of 0 is taken as not yet numbered. With nextId at 5 a new script becomes 5, and
  // uploading over it later leaves it at 5 and the counter unchanged.
  if (script.id == 0) script.id = m_state.nextId++;
  script.owner = login;
  script.description = Text(description);
  script.url = Text(url);
  script.timeOut = timeOut;
  scriptId = script.id;
  return 1;
}

int ScriptControlSimulation::DownloadScript(ZentorrService* /*service*/, const char* name, std::string& url,
                                            RK_UINT32& timeOut, int login) {
  // url and timeOut are passed on as the caller sent them, before the stored values replace them.
  Enter(9, {Text(name), url, std::to_string(timeOut), std::to_string(login)});
  std::lock_guard<std::mutex> held(m_lock);
  const Script& script = Find(Text(name), "ScriptControlSimulation::DownloadScript");
  url = script.url;
  timeOut = static_cast<RK_UINT32>(script.timeOut);
  return 1;
}

int ScriptControlSimulation::SetScriptOwner(ZentorrService* /*service*/, const char* name, int userId,
                                            int login) {
  Enter(10, {Text(name), std::to_string(userId), std::to_string(login)});
  std::lock_guard<std::mutex> held(m_lock);
  Find(Text(name), "ScriptControlSimulation::SetScriptOwner").owner = userId;
  return 1;
}

int ScriptControlSimulation::QueryActions(ZentorrService* /*service*/, ScriptActionList* actions) {
  Enter(11, {XmlOf(actions)});
  // The copy lets the loop call into the caller's action objects without holding m_lock.
  const State state = Get();
  // Names the actions the caller listed by id, and says how many there are.
  for (int i = 0; i < actions->GetNumberOfActions(); ++i) {
    CZtAutoRef<ScriptAction> action(actions->GetAction(i), 0);  // the list hands out a reference
    auto named = state.actionNames.find(action->GetId());
    // An id with no known name leaves the action as the caller sent it, and it still counts in the
    // total below.
    if (named != state.actionNames.end()) action->SetName(named->second);
  }
  actions->SetTotalEntries(static_cast<unsigned>(actions->GetNumberOfActions()));
  return 1;
}

}  // namespace devsim
