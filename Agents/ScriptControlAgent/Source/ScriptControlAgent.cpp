// ScriptControlAgent.cpp: the script control agent's actions and reply dispatch.
#include "System/ScriptControlAgent.h"

#include "AgentCommon/AgentExceptions.h"
#include "AgentCommon/AgentFactory.h"
#include "AgentCommon/AgentNumbers.h"
#include "AgentCommon/AgentSends.h"
#include "AgentCommon/AgentSinks.h"
#include "System/IControlAsync.h"
#include "System/IScriptControlAsync.h"
#include "System/RkThrow.h"
#include "System/ScriptActionList.h"
#include "System/ScriptList.h"
#include "System/ScriptQuery.h"
#include "System/UpnpActionResponse.h"
#include "System/ZtAutoRef.h"

#include <string>

using namespace AgentCommon;
using namespace SCRIPT_CONTROL;

namespace {

constexpr const char* kSrc = "Source/ScriptControlAgent";
constexpr int kTimeout = 15;

// Throw points of the agent's own exceptions, one line per operation.
constexpr unsigned kLineSetControlAsync = 60;
constexpr unsigned kLineDispatch = 70;
constexpr unsigned kLineGenericSync = 100;
constexpr unsigned kLineGenericAsync = 110;
constexpr unsigned kLineBeginScriptSync = 120;
constexpr unsigned kLineBeginScriptAsync = 130;
constexpr unsigned kLineEndScriptSync = 140;
constexpr unsigned kLineEndScriptAsync = 150;
constexpr unsigned kLineCancelScriptSync = 160;
constexpr unsigned kLineCancelScriptAsync = 170;
constexpr unsigned kLineDeleteScriptSync = 180;
constexpr unsigned kLineDeleteScriptAsync = 190;
constexpr unsigned kLineQueryScriptsSync = 200;
constexpr unsigned kLineQueryScriptsAsync = 210;
constexpr unsigned kLineExecuteScriptSync = 220;
constexpr unsigned kLineExecuteScriptAsync = 230;
constexpr unsigned kLineHaltScriptSync = 240;
constexpr unsigned kLineHaltScriptAsync = 250;
constexpr unsigned kLineUploadScriptSync = 260;
constexpr unsigned kLineUploadScriptAsync = 270;
constexpr unsigned kLineDownloadScriptSync = 280;
constexpr unsigned kLineDownloadScriptAsync = 290;
constexpr unsigned kLineSetScriptOwnerSync = 300;
constexpr unsigned kLineSetScriptOwnerAsync = 310;
constexpr unsigned kLineQueryActionsSync = 320;
constexpr unsigned kLineQueryActionsAsync = 330;

// The two forms of a request the base sends.
enum Form { kSync, kAsync };

void Send(ScriptControlAgent& agent, Form form, UpnpActionRequest& request) {
  if (form == kSync) {
    SendBaseSync(agent, request, kTimeout);
  } else {
    SendBaseAsync(agent, request, kTimeout);
  }
}

// A request of `action` with "scriptName" and, for a number, its decimal.
void NameAction(ScriptControlAgent& agent, Form form, const std::string& action,
                const std::string& scriptName, const char* number = nullptr, int value = 0,
                std::string* reply = nullptr, const char* replyName = nullptr) {
  AgentRequest request(agent, action.c_str());
  request->AddRequestArgument(PAR_NAME_SCRIPT_NAME, scriptName.c_str());
  if (number != nullptr) request->AddRequestArgument(number, DecimalOfSigned(value).c_str());
  Send(agent, form, *request);
  if (reply != nullptr) request->GetResponseArgument(replyName, *reply);
}

void UploadAction(ScriptControlAgent& agent, Form form, const std::string& scriptName,
                  const std::string& description, const std::string& scriptURL, int timeOut, int overWrite,
                  std::string* scriptId) {
  AgentRequest request(agent, ACT_NAME_UPLOAD_SCRIPT);
  request->AddRequestArgument(PAR_NAME_SCRIPT_NAME, scriptName.c_str());
  request->AddRequestArgument(PAR_NAME_DESCRIPTION, description.c_str());
  request->AddRequestArgument(PAR_NAME_SCRIPT_URL, scriptURL.c_str());
  request->AddRequestArgument(PAR_NAME_TIME_OUT, DecimalOfSigned(timeOut).c_str());
  request->AddRequestArgument(PAR_NAME_OVER_WRITE, DecimalOfSigned(overWrite).c_str());
  Send(agent, form, *request);
  if (scriptId != nullptr) request->GetResponseArgument(PAR_NAME_SCRIPT_ID, *scriptId);
}

// The sink's IControlAsync, asked by integer id; the agent lock is held.
bool AnswersControl(ServiceAgent& agent) {
  CZtAutoRef<IZentorr> sink(agent.GetControlAsync(), 0);
  void* view = nullptr;
  return !sink.IsEmpty() && sink->QueryInterface(IControlAsync::kInterfaceId, &view) == 1 && view != nullptr;
}

}  // namespace

ScriptControlAgent::ScriptControlAgent(DeviceAgent* owner, const char* domain, const char* type,
                                       const char* version)
    : ServiceAgent(owner, domain, type, version), m_factory(new OwnFactory()) {}

ScriptControlAgent::ScriptControlAgent(DeviceAgent* owner)
    : ScriptControlAgent(owner, "schemas-varno-com", SERVICE_TYPE, SERVICE_VERSION) {}

ScriptControlAgent::ScriptControlAgent() : ScriptControlAgent(nullptr) {}

ScriptControlAgent::~ScriptControlAgent() {
  // No reply may enter while the agent is half destroyed; the factory goes
  // after that, with the members.
  try {
    ServiceAgent::Stop();
  } catch (...) {
  }
}

E_RESULT ScriptControlAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (AnswerAgentInterface(iid, IScriptControlAgent::Guid(), static_cast<IScriptControlAgent*>(this), out) !=
      0)
    return 1;
  return ServiceAgent::QueryInterface(iid, out);
}

void ScriptControlAgent::Start() {
  m_factory->Load();
  ServiceAgent::Start();
}

void ScriptControlAgent::Stop() { ServiceAgent::Stop(); }

ZentorrFactory* ScriptControlAgent::GetFactory() { return m_factory->Hold(); }

void ScriptControlAgent::SetControlAsync(IZentorr* sink) {
  void* view = nullptr;
  if (sink == nullptr || sink->QueryInterface(IScriptControlAsync::Guid(), &view) < 0 || view == nullptr)
    RkThrowInvalidArg("ISCRIPT_CONTROL_ASYNC", "QueryInterface", kLineSetControlAsync, kSrc);
  ServiceAgent::SetControlAsync(sink);
}

void ScriptControlAgent::GenericScriptCommandSync(std::string action, std::string scriptName) {
  Rethrow(kSrc, kLineGenericSync, [&] { NameAction(*this, kSync, action, scriptName); });
}

void ScriptControlAgent::GenericScriptCommandAsync(std::string action, std::string scriptName) {
  Rethrow(kSrc, kLineGenericAsync, [&] { NameAction(*this, kAsync, action, scriptName); });
}

void ScriptControlAgent::BeginScriptSync(std::string scriptName) {
  Rethrow(kSrc, kLineBeginScriptSync, [&] { GenericScriptCommandSync(ACT_NAME_BEGIN_SCRIPT, scriptName); });
}

void ScriptControlAgent::BeginScriptAsync(std::string scriptName) {
  Rethrow(kSrc, kLineBeginScriptAsync, [&] { GenericScriptCommandAsync(ACT_NAME_BEGIN_SCRIPT, scriptName); });
}

void ScriptControlAgent::EndScriptSync(std::string scriptName) {
  Rethrow(kSrc, kLineEndScriptSync, [&] { GenericScriptCommandSync(ACT_NAME_END_SCRIPT, scriptName); });
}

void ScriptControlAgent::EndScriptAsync(std::string scriptName) {
  Rethrow(kSrc, kLineEndScriptAsync, [&] { GenericScriptCommandAsync(ACT_NAME_END_SCRIPT, scriptName); });
}

void ScriptControlAgent::CancelScriptSync(std::string scriptName) {
  Rethrow(kSrc, kLineCancelScriptSync, [&] { GenericScriptCommandSync(ACT_NAME_CANCEL_SCRIPT, scriptName); });
}

void ScriptControlAgent::CancelScriptAsync(std::string scriptName) {
  Rethrow(kSrc, kLineCancelScriptAsync,
          [&] { GenericScriptCommandAsync(ACT_NAME_CANCEL_SCRIPT, scriptName); });
}

void ScriptControlAgent::DeleteScriptSync(std::string scriptName) {
  Rethrow(kSrc, kLineDeleteScriptSync, [&] { GenericScriptCommandSync(ACT_NAME_DELETE_SCRIPT, scriptName); });
}

void ScriptControlAgent::DeleteScriptAsync(std::string scriptName) {
  Rethrow(kSrc, kLineDeleteScriptAsync,
          [&] { GenericScriptCommandAsync(ACT_NAME_DELETE_SCRIPT, scriptName); });
}

void ScriptControlAgent::QueryScriptsSync(ScriptQuery* query, ScriptList* list) {
  Rethrow(kSrc, kLineQueryScriptsSync, [&] {
    AgentRequest request(*this, ACT_NAME_QUERY_SCRIPTS);
    request->AddRequestArgument(PAR_NAME_SCRIPT_QUERY, XmlOf(query));
    SendBaseSync(*this, *request, kTimeout);
    if (list != nullptr) request->GetResponseArgument(PAR_NAME_SCRIPT_LIST, XmlOf(list));
  });
}

void ScriptControlAgent::QueryScriptsAsync(ScriptQuery* query) {
  Rethrow(kSrc, kLineQueryScriptsAsync, [&] {
    AgentRequest request(*this, ACT_NAME_QUERY_SCRIPTS);
    request->AddRequestArgument(PAR_NAME_SCRIPT_QUERY, XmlOf(query));
    SendBaseAsync(*this, *request, kTimeout);
  });
}

int ScriptControlAgent::ExecuteScriptSync(std::string scriptName) {
  std::string pid;
  Rethrow(kSrc, kLineExecuteScriptSync, [&] {
    NameAction(*this, kSync, ACT_NAME_EXECUTE_SCRIPT, scriptName, nullptr, 0, &pid, PAR_NAME_PID);
  });
  return Int32OfDecimal(pid);
}

void ScriptControlAgent::ExecuteScriptAsync(std::string scriptName) {
  Rethrow(kSrc, kLineExecuteScriptAsync,
          [&] { NameAction(*this, kAsync, ACT_NAME_EXECUTE_SCRIPT, scriptName); });
}

void ScriptControlAgent::HaltScriptSync(std::string scriptName, int pid) {
  Rethrow(kSrc, kLineHaltScriptSync,
          [&] { NameAction(*this, kSync, ACT_NAME_HALT_SCRIPT, scriptName, PAR_NAME_PID, pid); });
}

void ScriptControlAgent::HaltScriptAsync(std::string scriptName, int pid) {
  Rethrow(kSrc, kLineHaltScriptAsync,
          [&] { NameAction(*this, kAsync, ACT_NAME_HALT_SCRIPT, scriptName, PAR_NAME_PID, pid); });
}

int ScriptControlAgent::UploadScriptSync(std::string scriptName, std::string description,
                                         std::string scriptURL, int timeOut, int overWrite) {
  std::string scriptId;
  Rethrow(kSrc, kLineUploadScriptSync, [&] {
    UploadAction(*this, kSync, scriptName, description, scriptURL, timeOut, overWrite, &scriptId);
  });
  return Int32OfDecimal(scriptId);
}

void ScriptControlAgent::UploadScriptAsync(std::string scriptName, std::string description,
                                           std::string scriptURL, int timeOut, int overWrite) {
  Rethrow(kSrc, kLineUploadScriptAsync, [&] {
    UploadAction(*this, kAsync, scriptName, description, scriptURL, timeOut, overWrite, nullptr);
  });
}

int ScriptControlAgent::DownloadScriptSync(std::string scriptName, std::string& scriptURL) {
  std::string timeOut;
  Rethrow(kSrc, kLineDownloadScriptSync, [&] {
    AgentRequest request(*this, ACT_NAME_DOWNLOAD_SCRIPT);
    request->AddRequestArgument(PAR_NAME_SCRIPT_NAME, scriptName.c_str());
    SendBaseSync(*this, *request, kTimeout);
    std::string url;
    if (request->GetResponseArgument(PAR_NAME_SCRIPT_URL, url) != 0) scriptURL = url;
    request->GetResponseArgument(PAR_NAME_TIME_OUT, timeOut);
  });
  return Int32OfDecimal(timeOut);
}

void ScriptControlAgent::DownloadScriptAsync(std::string scriptName) {
  Rethrow(kSrc, kLineDownloadScriptAsync,
          [&] { NameAction(*this, kAsync, ACT_NAME_DOWNLOAD_SCRIPT, scriptName); });
}

void ScriptControlAgent::SetScriptOwnerSync(std::string scriptName, int userId) {
  Rethrow(kSrc, kLineSetScriptOwnerSync,
          [&] { NameAction(*this, kSync, ACT_NAME_SET_SCRIPT_OWNER, scriptName, PAR_NAME_USER_ID, userId); });
}

void ScriptControlAgent::SetScriptOwnerAsync(std::string scriptName, int userId) {
  Rethrow(kSrc, kLineSetScriptOwnerAsync, [&] {
    NameAction(*this, kAsync, ACT_NAME_SET_SCRIPT_OWNER, scriptName, PAR_NAME_USER_ID, userId);
  });
}

void ScriptControlAgent::QueryActionsSync(ScriptActionList* list) {
  Rethrow(kSrc, kLineQueryActionsSync, [&] {
    AgentRequest request(*this, ACT_NAME_QUERY_ACTIONS);
    request->AddRequestArgument(PAR_NAME_SCRIPT_ACTION_LIST, XmlOf(list));
    SendBaseSync(*this, *request, kTimeout);
    request->GetResponseArgument(PAR_NAME_SCRIPT_ACTION_LIST, XmlOf(list));
  });
}

void ScriptControlAgent::QueryActionsAsync(ScriptActionList* list) {
  Rethrow(kSrc, kLineQueryActionsAsync, [&] {
    AgentRequest request(*this, ACT_NAME_QUERY_ACTIONS);
    request->AddRequestArgument(PAR_NAME_SCRIPT_ACTION_LIST, XmlOf(list));
    SendBaseAsync(*this, *request, kTimeout);
  });
}

void ScriptControlAgent::OnActionResponse(UpnpActionResponse& response) {
  DispatchReply<IScriptControlAsync>(
      *this, GetAgentLock(), response, IScriptControlAsync::kInterfaceId,
      [&](const std::string& action, IScriptControlAsync* sink) {
        // Failures reach a sink through IControlAsync: one without it hears nothing.
        if (!AnswersControl(*this)) return;
        const std::string name = RequestText(response, PAR_NAME_SCRIPT_NAME);
        if (action == ACT_NAME_BEGIN_SCRIPT) {
          sink->OnBeginScriptAsync(name);
        } else if (action == ACT_NAME_END_SCRIPT) {
          sink->OnEndScriptAsync(name);
        } else if (action == ACT_NAME_CANCEL_SCRIPT) {
          sink->OnCancelScriptAsync(name);
        } else if (action == ACT_NAME_DELETE_SCRIPT) {
          sink->OnDeleteScriptAsync(name);
        } else if (action == ACT_NAME_QUERY_SCRIPTS) {
          ReplyValue value(m_factory->NewValue(OBJECT_ID_SCRIPT_LIST, "ScriptControlAgent::OnActionResponse",
                                               kLineDispatch, kSrc));
          ScriptList* list = ValueAs<ScriptList>(value.Get());
          response.GetResponseArgument(PAR_NAME_SCRIPT_LIST, XmlOf(list));
          sink->OnQueryScriptsAsync(list);
        } else if (action == ACT_NAME_HALT_SCRIPT) {
          sink->OnHaltScriptAsync(name, Int32OfDecimal(RequestText(response, PAR_NAME_PID)));
        } else if (action == ACT_NAME_UPLOAD_SCRIPT) {
          sink->OnUploadScriptAsync(name, RequestText(response, PAR_NAME_DESCRIPTION),
                                    RequestText(response, PAR_NAME_SCRIPT_URL),
                                    Int32OfDecimal(ReplyText(response, PAR_NAME_SCRIPT_ID)));
        } else if (action == ACT_NAME_DOWNLOAD_SCRIPT) {
          sink->OnDownloadScriptAsync(name, ReplyText(response, PAR_NAME_SCRIPT_URL),
                                      Int32OfDecimal(ReplyText(response, PAR_NAME_TIME_OUT)));
        } else if (action == ACT_NAME_SET_SCRIPT_OWNER) {
          sink->OnSetScriptOwnerAsync(name, Int32OfDecimal(RequestText(response, PAR_NAME_USER_ID)));
        } else if (action == ACT_NAME_QUERY_ACTIONS) {
          ReplyValue value(m_factory->NewValue(OBJECT_ID_SCRIPT_ACTION_LIST,
                                               "ScriptControlAgent::OnActionResponse", kLineDispatch, kSrc));
          ScriptActionList* list = ValueAs<ScriptActionList>(value.Get());
          response.GetResponseArgument(PAR_NAME_SCRIPT_ACTION_LIST, XmlOf(list));
          sink->OnQueryActionsAsync(list);
        }
      });
}
