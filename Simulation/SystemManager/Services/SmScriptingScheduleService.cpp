// SmScriptingScheduleService.cpp: the script manager's scripting schedule service and its entry.
#include "System/HeldRef.h"
#include "System/RkThrow.h"
#include "System/ScriptSchedule.h"
#include "System/ScriptScheduleEntry.h"
#include "System/ServiceFrame.h"
#include "System/SmDecimal.h"
#include "System/SmScripts.h"
#include "System/UpnpActionRequest.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrSecurity.h"
#include "System/ZentorrService.h"
#include "System/ZtPluginEntry.h"

#include <functional>
#include <string>

namespace sm {

namespace {

constexpr const char* kSource = "Source/SmScriptingScheduleService";
constexpr const char* kFunction = "SmScriptingScheduleService::OnActionRequest";
constexpr const char* kType = "ScriptingSchedule";
constexpr const char* kVersion = "1";
constexpr const char* kEntryRoot = "scriptScheduleEntry";
constexpr int kEntryId = 830;
constexpr int kScheduleId = 820;

[[noreturn]] void Refuse(const std::string& action, unsigned line) {
  RkThrow<0x13008538>(-3, "System/MsgSystemManager", line, kSource, action.c_str());
}

int EntryIdOf(const std::string& text) {
  std::uint64_t value = 0;
  if (!SmDecimal(text, 10, 0x7FFFFFFF, value) || value == 0)
    RkThrowInvalidArg("entryId", kFunction, __LINE__, kSource);
  return static_cast<int>(value);
}

// The entry as stored: the service's id and its maker in it.
std::function<std::string(int, int)> Render(ScriptScheduleEntry& entry) {
  return [&entry](int id, int userId) {
    entry.SetEntryId(std::to_string(id));
    entry.SetUserId(userId);
    std::string text;
    if (entry.ToStr(kEntryRoot, text) == 0)
      svcframe::ThrowBadObject(kEntryRoot, kFunction, __LINE__, kSource);
    return text;
  };
}

}  // namespace

/// "urn:schemas-varno-com:service:ScriptingSchedule:1" over the core's
/// SmScripts: entries are stored as sent, under ids of the service's own,
/// with their maker; verified callers read them.
class SmScriptingScheduleService : public ZentorrService {
 public:
  explicit SmScriptingScheduleService(ZentorrDevice* owner)
      : ZentorrService(owner, UPNP::VARNO_NAMESPACE, kType, kVersion) {}

  int OnActionRequest(UpnpActionRequest& request) override;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override {
    svcframe::ForwardSubscription(*this, request, kType, kSource, __LINE__);
    return 1;
  }
};

int SmScriptingScheduleService::OnActionRequest(UpnpActionRequest& request) {
  const bool verified = ZentorrSecurity::GetVerifiedSender().verified != 0;
  svcframe::ServiceManagerScope scope(*this, kType, kSource, __LINE__);
  auto* scripts = static_cast<SmScripts*>(
      svcframe::QueryManager(scope.Get(), SmScripts::Guid(), "SmScripts", kSource, __LINE__));
  const std::string action = request.GetActionName();
  // Only a verified request keeps its user id; an empty one changes nothing.
  const std::string caller = verified ? request.GetUserID() : std::string();
  if (action == "AddScheduleEntry" || action == "ModifyScheduleEntry") {
    svcframe::ValueObject entry(kEntryId);
    entry.Read(request, kEntryRoot, kFunction, __LINE__, kSource);
    auto* values = entry.As<ScriptScheduleEntry>();
    int id = 0;
    if (action == "AddScheduleEntry") {
      id = scripts->AddEntry(caller, Render(*values));
    } else {
      id = EntryIdOf(values->GetEntryId());
      scripts->ModifyEntry(caller, id, Render(*values));
    }
    svcframe::Respond(request, *this);
    request.AddResponseArgument("entryId", std::to_string(id).c_str());
  } else if (action == "DeleteScheduleEntry") {
    const std::string id = svcframe::RequiredText(request, "entryId", kFunction, __LINE__, kSource);
    scripts->DeleteEntry(caller, EntryIdOf(id));
    svcframe::Respond(request, *this);
  } else if (action == "DeleteAllScheduleEntries") {
    scripts->DeleteAllEntries(caller);
    svcframe::Respond(request, *this);
  } else if (action == "QuerySchedule") {
    if (!verified) Refuse(action, __LINE__);
    svcframe::ValueObject schedule(kScheduleId);
    auto* values = schedule.As<ScriptSchedule>();
    {
      svcframe::Ref<ZentorrDevice> device(GetOwner());
      if (device.Get() != nullptr) values->SetDeviceUDN(device->GetDeviceUDN().c_str());
    }
    for (const SmScheduleRecord& record : scripts->Entries()) {
      XMLDocument doc;
      doc.CreateFromString(record.entry.c_str());
      XMLElement root;
      if (doc.GetFirstElement(root) == 0) continue;
      svcframe::ValueObject entry(kEntryId);
      if (entry.Xml()->FromXML(root) == 0) continue;
      values->AddEntry(entry.As<ScriptScheduleEntry>());
    }
    values->SetTotalEntries(static_cast<unsigned>(values->GetNumberOfEntries()));
    svcframe::Respond(request, *this);
    request.AddResponseArgument("scriptSchedule", schedule.Xml());
  } else {
    svcframe::RefuseAction(request, 401);
  }
  return 1;
}

}  // namespace sm

ZT_PLUGIN_ENTRY int NewScriptingSchedule(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return svcframe::NewService<ZentorrService, sm::SmScriptingScheduleService>(owner, urn, out,
                                                                              "ScriptingSchedule", "1");
}
