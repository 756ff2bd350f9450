// SmScpd.cpp: the system manager's services, their actions and arguments, and their descriptions.
#include "System/SmScpd.h"

#include <set>

namespace sm {

namespace {

// A paged read: its own arguments, then the page request; the first page out.
SmScpdAction Paged(const char* name, std::vector<const char*> in = {}, std::vector<const char*> out = {}) {
  // The page request goes after the action's own inputs, so Paged("GetDevices", {"upnpDvcQuery"},
  // {"stateDeltaSeqNum"}) takes upnpDvcQuery, then pageReq. SmScpdText prints arguments in list
  // order, so this push decides where pageReq stands in the description.
  in.push_back("pageReq");
  // Inserting at the front puts page ahead of the outputs given: GetDevices answers page, then
  // stateDeltaSeqNum. With no outputs given, page is the sole one, as for GetPage.
  out.insert(out.begin(), "page");
  // Both lists came in by value, so they are this call's own copies and can be moved into the
  // action.
  return {name, std::move(in), std::move(out)};
}

// Builds the whole table in one expression. SmScpdServices calls it once and keeps the result;
// SmScpdFind, SmScpdTakes and SmScpdText all work from that copy, so an action added here is both
// recognised and described without a change elsewhere.
std::vector<SmScpdService> MakeServices() {
  // Each service reads: type, actions, evented variables. Each action reads: name, inputs,
  // outputs, and the order of arguments is the order in the description. DeviceAlive and
  // DeviceAlive2 are paged too but are spelled out, because their eResult comes before page, which
  // Paged cannot express. Evented names are published exactly as written, so the one under
  // DeviceRegistry carries its A_ARG_TYPE_ prefix already. The names are held as plain pointers,
  // so use string literals, which live as long as the program.
  return {
      {"DeviceRegistry",
       {
           {"GetDeviceAttributeValue", {"deviceUdn", "attributeName"}, {"attributeValue", "found"}},
           {"SetDeviceAttributeValue", {"deviceUdn", "attributeName", "attributeValue"}, {"eResult"}},
           {"SetDeviceAttribute", {"deviceUdn", "attributeName"}, {"eResult"}},
           {"SysCfgGet", {"name"}, {"value", "found"}},
           {"GetKeyRegWinState", {}, {"state", "count"}},
           {"SetKeyRegWinState", {"state", "count"}, {}},
           {"DeviceAlive",
            {"deviceUdn", "deviceDescUrl", "timeout", "recurse", "sync", "sysCfgQuery", "pageReq"},
            {"eResult", "page"}},
           {"DeviceAlive2", {"renewal", "pageReq"}, {"eResult", "page"}},
           {"DeviceByeBye", {"deviceUdn"}, {}},
           {"GetDeviceState", {"deviceUdn"}, {"upnpState"}},
           Paged("GetDevices", {"upnpDvcQuery"}, {"stateDeltaSeqNum"}),
           Paged("GetPage"),
           Paged("GetDeviceServiceInfo", {"deviceUdn", "svcInfoFlags"}),
           {"GetDeviceServiceAttributeValue",
            {"deviceUdn", "serviceId", "attributeName"},
            {"attributeValue", "found"}},
           Paged("GetDeviceTypeServiceTypes", {"deviceType"}),
           {"DeleteDevice", {"deviceUdn"}, {"deleted"}},
           {"SysCfgSet", {"name", "value"}, {}},
           {"GetKey", {"deviceUdn", "queryFlags"}, {"key", "found"}},
           Paged("GetKeys", {"acceptedState", "queryFlags"}),
           {"SetKeys", {"keys"}, {}},
           {"DeleteKey", {"deviceUdn"}, {"deleted"}},
           Paged("GetTimeZones", {"offsetsBaseSec", "offsetBaseSec"}),
           {"GetDstOffset", {"deviceUdn", "queryTimeSec"}, {"dstoffsetMin", "dstOffsetMin"}},
           {"SetTime", {"tzCoord", "gmtTimeSec"}, {}},
           Paged("GetDeviceAttributes", {"deviceUdn"}),
           {"DeleteDeviceAttribute", {"deviceUdn", "attributeName"}, {}},
           {"GetDeviceServiceType", {"deviceUdn", "serviceId"}, {"serviceType"}},
           Paged("GetDevicesByAttrName", {"attributeName"}),
           Paged("GetDevicesByAttrValue", {"attributeName", "attributeValue"}),
           {"DeleteDevices", {"deviceUdns"}, {}},
           Paged("SysCfgFilteredGet", {"name", "value"}),
           Paged("GetTimeZoneTransitions", {"timeZoneId", "queryStartTimeSec", "queryDurationSec"}),
           {"DeleteKeys", {"deviceUdns"}, {}},
           {"GetMaxNonAcceptedKeys", {}, {"count"}},
           {"SetMaxNonAcceptedKeys", {"count"}, {}},
           // Answered with a fault: the plain SOAP callers learn they are not offered.
           {"SysCfgSetMulti", {}, {}},
           {"SysCfgGetMulti", {}, {}},
       },
       {"A_ARG_TYPE_CDmUpnpStateDelta"}},
      {"Key", {{"GetKey", {"udn"}, {"found", "key"}}, {"SetKey", {"udn", "key"}, {}}}, {}},
      {"UserAndRole",
       {
           {"UserLogin", {"user", "pswd"}, {"loginId"}},
           {"UserLoginByDbId", {"dbId"}, {"loginId"}},
           {"UserLogout", {"loginId"}, {}},
           {"UserLoginIdToDbId", {"loginId"}, {"dbId", "found"}},
           {"UserHasAccess", {"loginId", "permToken"}, {"priority"}},
           {"UserCreate", {"user", "pswd", "roleDbId"}, {"userDbId"}},
           {"RoleUserAdd", {"role", "user"}, {}},
           {"RoleUserDelete", {"role", "user"}, {}},
           {"UserPswdSet", {"user", "pswd", "pswdNew"}, {}},
           {"UserPswdDelete", {"user", "pswd", "pswdToDelete"}, {}},
           {"RoleDelete", {"role", "flagsIn"}, {"wasDeleted", "flagsOut"}},
           Paged("UserGetAll"),
           Paged("UserGetRoles", {"user"}),
           Paged("UserPermGetAll", {"user"}),
           Paged("UserAttrGetAll", {"user"}),
           Paged("RoleAttrGetAll", {"role"}),
           {"UserAttrGet", {"user", "attrName"}, {"attrValue", "attrFound"}},
           {"RoleAttrGet", {"role", "attrName"}, {"attrValue", "attrFound"}},
           {"UserAttrSet", {"user", "attrName", "attrValue"}, {"attrIsNew"}},
           {"RoleAttrSet", {"role", "attrName", "attrValue"}, {"attrIsNew"}},
           {"UserAttrDelete", {"user", "attrName"}, {}},
           {"RoleAttrDelete", {"role", "attrName"}, {}},
           {"UserModify", {"user", "userNew"}, {}},
           {"UserDelete", {"user"}, {}},
           {"RoleCreate", {"role"}, {"roleDbId"}},
           {"RoleModify", {"role", "roleNew"}, {}},
           Paged("RoleGetAll"),
           Paged("RoleGetUsers", {"role"}),
           Paged("RolePermGetAll", {"role"}),
           {"RolePermIsDefined", {"perm"}, {"isDefined", "permDbId"}},
           {"PermCreate", {"perm"}, {"permDbId"}},
           {"PermSet", {"perm"}, {"permDbId"}},
           {"PermModify", {"perm", "permNew"}, {}},
           {"PermDelete", {"perm"}, {}},
           {"PermTokenDefine", {"token"}, {"tokenDbId"}},
           {"PermTokenDelete", {"token"}, {}},
           {"PermTokenIsDefined", {"token"}, {"isDefined", "response"}},
           {"PermTokenSetIsDefined", {"tokenSet"}, {"isDefined", "response"}},
           Paged("PermTokenGetAll", {}, {"return"}),
           {"PermTokenSetDefine", {"tokenSet"}, {"tokenSetDbId"}},
           {"PermTokenSetModify", {"tokenSet", "tokenSetNew"}, {"tokenSetNew"}},
           {"PermTokenSetDelete", {"token", "tokenSet", "flagsIn"}, {"wasDeleted", "flagsOut"}},
           Paged("PermTokenSetGetAll"),
           Paged("PermTokenSetsByTokenFilter", {"strExpr", "expression"}),
           Paged("UserHasMultiAccess", {"loginId", "permTokens", "permToken", "attrContext"}),
           Paged("GetPage"),
       },
       {}},
      {"DiagnosticReporting",
       {{"GetDiagnosticState", {}, {}},
        {"ClearDiagnosticState", {"diagnosticId"}, {}},
        {"GetRkDiagnostics", {"rkDiagQuery"}, {"rkDiagnostics"}}},
       {}},
      {"SystemManagerLocator", {{"GetLocation", {}, {"address", "port", "key"}}}, {}},
      {"EventArbitration",
       {{"SubscribeToEvent", {"eventURI", "callbackURL", "guaranteedDelivery"}, {"arbiterSubscriptionID"}},
        {"RenewSubscription", {"arbiterSubscriptionID"}, {}},
        {"UnsubscribeFromEvent", {"arbiterSubscriptionID"}, {}},
        {"ReportEvent", {"notification"}, {}}},
       {}},
      {"CombinedEventConfiguration",
       {{"QueryCatalog", {"combinedEventQuery"}, {"combinedEventCatalog"}},
        {"AddEventEntry", {"combinedEventEntry"}, {"eventURI"}},
        {"DeleteEventEntry", {"eventURI"}, {}},
        {"DeleteAllEntries", {}, {}}},
       {}},
      {"SystemLog",
       {{"Log", {"logEntry", "logId"}, {"logId"}},
        Paged("Query", {"logQuery"}),
        Paged("GetPage"),
        {"GetException", {"logId"}, {}},
        {"GetConfiguration", {}, {"syslogConfig"}},
        {"SetConfiguration", {"syslogConfig"}, {}},
        {"ResetConfiguration", {}, {}}},
       {}},
      {"EventLogging",
       {{"RegisterDevice", {"sourceUdn", "sourceLoc"}, {}},
        {"LogEvents", {"eventsList", "eventsRequest"}, {}},
        {"RequestPoll", {"sourceUdn"}, {}}},
       {}},
      {"SyncEvent",
       {{"Ack", {"udn", "eventId", "timeSec"}, {}},
        {"Snooze", {"udn", "eventId", "timeSec", "snoozeMin"}, {}}},
       {}},
      {"ScriptControl",
       {{"BeginScript", {"scriptName"}, {}},
        {"EndScript", {"scriptName"}, {}},
        {"CancelScript", {"scriptName"}, {}},
        {"DeleteScript", {"scriptName"}, {}},
        {"QueryScripts", {"scriptQuery"}, {"scriptList"}},
        {"ExecuteScript", {"scriptName"}, {"pid"}},
        {"HaltScript", {"scriptName", "pid"}, {}},
        {"UploadScript", {"scriptName", "description", "scriptURL", "timeOut", "overWrite"}, {"scriptId"}},
        {"DownloadScript", {"scriptName"}, {"scriptURL", "timeOut"}},
        {"SetScriptOwner", {"scriptName", "userId"}, {}},
        {"QueryActions", {"scriptActionList"}, {"scriptActionList"}}},
       {}},
      {"ScriptingSchedule",
       {{"AddScheduleEntry", {"scriptScheduleEntry"}, {"entryId"}},
        {"ModifyScheduleEntry", {"scriptScheduleEntry"}, {"entryId"}},
        {"DeleteScheduleEntry", {"entryId"}, {}},
        {"DeleteAllScheduleEntries", {}, {}},
        {"QuerySchedule", {}, {"scriptSchedule"}}},
       {}},
  };
}

// One entry of the state table. The name goes into the XML as it is, without escaping, so it must
// hold no markup characters; the names in the table above are plain identifiers. The data type is
// string for every variable, whatever the argument carries.
std::string Variable(const std::string& name, bool evented) {
  return std::string("<stateVariable sendEvents=\"") + (evented ? "yes" : "no") + "\"><name>" + name +
         "</name><dataType>string</dataType></stateVariable>";
}

// Gives the state variable that stands behind an argument: deviceUdn becomes A_ARG_TYPE_deviceUdn.
// SmScpdText uses it both for an argument's relatedStateVariable and for the state table, and the
// two must agree or the description would refer to a variable it does not declare.
std::string ArgumentVariable(const char* argument) { return std::string("A_ARG_TYPE_") + argument; }

}  // namespace

// Hands out a reference to the one shared table. It is const and is not changed after it is built,
// so callers may keep references and pointers into it.
const std::vector<SmScpdService>& SmScpdServices() {
  // A function-local static is built on the first call, and the language makes concurrent first
  // calls wait for that one build. It also spares users in other source files any dependence on
  // the order in which globals are initialised.
  static const std::vector<SmScpdService> services = MakeServices();
  return services;
}

// Looks a service up by its bare type, such as Key, not by a full service id; SmScpdTypeOfId makes
// the one from the other. The match is exact and case-sensitive. The pointer returned leads into
// the shared table, so it stays valid and must not be deleted.
const SmScpdService* SmScpdFind(const std::string& type) {
  for (const SmScpdService& service : SmScpdServices()) {
    if (type == service.type) return &service;
  }
  // Null means the type is not in the table, which includes the empty string SmScpdTypeOfId
  // returns for an id it cannot read. Test for it before passing the service to SmScpdTakes or
  // SmScpdText, as both take a reference.
  return nullptr;
}

// Cuts the type out from between the fixed prefix and the last dash. For
// urn:varno-com:serviceId:Key-1 the prefix is 24 characters long and the last dash is at 27, so
// three characters from 24 on are taken: Key. The part after the dash is dropped unread.
std::string SmScpdTypeOfId(const std::string& serviceId) {
  constexpr const char* kPrefix = "urn:varno-com:serviceId:";
  const std::string prefix = kPrefix;
  // An id shorter than the prefix is handled here as well: compare then sees fewer characters,
  // reports a difference, and the result is empty.
  if (serviceId.compare(0, prefix.size(), prefix) != 0) return std::string();
  // Searching from the end lets a type contain dashes itself; only the last one parts it from the
  // suffix.
  const std::string::size_type dash = serviceId.rfind('-');
  // The prefix has a dash of its own, at position 9. An id with no suffix, such as the prefix
  // followed by Key alone, finds that one, and 9 <= 24 turns it away. A dash right after the
  // prefix, at 24, would leave an empty type and is turned away too.
  if (dash == std::string::npos || dash <= prefix.size()) return std::string();
  return serviceId.substr(prefix.size(), dash - prefix.size());
}

// Tells whether the service lists the action, by exact name. That is not a promise that the action
// succeeds: SysCfgSetMulti and SysCfgGetMulti are listed so that they are recognised and then
// answered with a fault. The service matters as well, since GetKey and GetPage each appear under
// more than one.
bool SmScpdTakes(const SmScpdService& service, const std::string& action) {
  for (const SmScpdAction& known : service.actions) {
    if (action == known.name) return true;
  }
  return false;
}

// Writes the action list first and gathers the argument names on the way, because the state table
// that follows must declare a variable for each of them. The text is built anew on each call.
std::string SmScpdText(const SmScpdService& service) {
  std::string text =
      "<?xml version=\"1.0\"?>\n<scpd xmlns=\"urn:schemas-upnp-org:service-1-0\"><specVersion><major>1"
      "</major><minor>0</minor></specVersion><actionList>";
  // A set, because names recur across actions and directions while each variable may be declared
  // only once: logId is both an input and an output of Log and still gets one entry. It also sorts
  // the names, so the text comes out the same each time.
  std::set<std::string> arguments;
  for (const SmScpdAction& action : service.actions) {
    text += std::string("<action><name>") + action.name + "</name><argumentList>";
    // Walks inputs before outputs through pointers to the two lists; comparing the pointer with
    // &action.in below then tells which direction is being written. Copies of the lists would
    // break that test.
    for (const auto* direction : {&action.in, &action.out}) {
      for (const char* argument : *direction) {
        arguments.insert(argument);
        text += std::string("<argument><name>") + argument + "</name><direction>" +
                (direction == &action.in ? "in" : "out") + "</direction><relatedStateVariable>" +
                ArgumentVariable(argument) + "</relatedStateVariable></argument>";
      }
    }
    text += "</argumentList></action>";
  }
  text += "</actionList><serviceStateTable>";
  // Evented variables go in under their own names, without ArgumentVariable. An evented name that
  // equals some argument's variable would be declared twice, since the set does not know of it.
  for (const char* evented : service.evented) text += Variable(evented, true);
  for (const std::string& argument : arguments) text += Variable(ArgumentVariable(argument.c_str()), false);
  return text + "</serviceStateTable></scpd>\n";
}

}  // namespace sm
