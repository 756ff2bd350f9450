// The system manager's services as the SDK wrapper meets them: a registry of one camera, one user and
// role, the locator's answer, a record of every call, and a scripted fault when a test asks for one.
#include "ztsysH.h"

#include "SoapTestServer.h"
#include "SystemTestServer.h"

#include <cstdlib>
#include <mutex>

namespace soaptest {

namespace {

std::mutex g_lock;
std::vector<std::string> g_calls;
std::string g_script;
std::string g_address = "127.0.0.1";
std::string g_port = "60001";
bool g_scripted = false;
RegistryScript g_registry;
int g_failedPages = 0;

// Records the call; answers the scripted fault when there is one.
int Answer(struct soap* context, const std::string& op) {
  std::string script;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    g_calls.push_back(op);
    script = g_script;
  }
  if (script.empty()) return SOAP_OK;
  if (script == kForeignBody) return SendForeignBody(context);
  return soap_receiver_fault(context, "Refused", script.c_str());
}

std::string* Text(struct soap* context, const char* text) {
  auto* value = ztsys::soap_new_std__string(context);
  *value = text;
  return value;
}

}  // namespace

std::vector<std::string> SystemCalls() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_calls;
}

void ScriptSystem(const std::string& script) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_calls.clear();
  g_script = script;
}

void SetSystemManagerLocation(const std::string& address, const std::string& port) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_address = address;
  g_port = port;
}

void ScriptRegistry(const RegistryScript& script) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_calls.clear();
  g_scripted = true;
  g_registry = script;
  g_failedPages = 0;
}

void ResetRegistry() {
  std::lock_guard<std::mutex> lock(g_lock);
  g_calls.clear();
  g_scripted = false;
  g_registry = RegistryScript();
  g_failedPages = 0;
}

namespace {

bool Scripted(RegistryScript* script) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (g_scripted) *script = g_registry;
  return g_scripted;
}

// Whether this GetPage call is one of the script's failures.
bool PageFails() {
  std::lock_guard<std::mutex> lock(g_lock);
  if (g_failedPages >= g_registry.failingPages) return false;
  ++g_failedPages;
  return true;
}

// One page of the script's UDNs; "next" is the following page's number, or "0" after the last.
ztsys::DeviceRegistry__Page* ScriptedPage(struct soap* context, const RegistryScript& script, size_t index) {
  auto* page = ztsys::soap_new_DeviceRegistry__Page(context);
  page->pageResp = ztsys::soap_new_DeviceRegistry__PageResp(context);
  page->pageResp->queryId = ztsys::soap_new_std__string(context);
  *page->pageResp->queryId = "q-7";
  page->pageResp->next = ztsys::soap_new_std__string(context);
  *page->pageResp->next = index < script.nexts.size()       ? script.nexts[index]
                          : index + 1 < script.pages.size() ? std::to_string(index + 1)
                                                            : "0";
  if (index < script.pages.size()) {
    for (const std::string& udn : script.pages[index]) {
      auto* item = ztsys::soap_new_DeviceRegistry__Item(context);
      item->udn = ztsys::soap_new_std__string(context);
      *item->udn = udn;
      page->item.push_back(item);
    }
  }
  return page;
}

std::string Field(const std::string* text) { return text != nullptr ? *text : "none"; }

}  // namespace

int ServeSystem(struct soap* context) { return ztsys::soap_serve(context); }

}  // namespace soaptest

namespace ztsys {

using soaptest::Answer;
using soaptest::Text;

int __DeviceRegistry__SysCfgGet(struct soap* context, _DeviceRegistry__SysCfgGet* request,
                                _DeviceRegistry__SysCfgGetResponse& response) {
  response.value = request->name == "TimeZone" ? "UTC" : "";
  response.found = request->name == "TimeZone" ? "1" : "0";
  return Answer(context, "SysCfgGet " + request->name);
}

int __DeviceRegistry__GetDevices(struct soap* context, _DeviceRegistry__GetDevices* request,
                                 _DeviceRegistry__GetDevicesResponse& response) {
  const int flags = request->upnpDvcQuery != nullptr && request->upnpDvcQuery->queryFlags != nullptr
                        ? *request->upnpDvcQuery->queryFlags
                        : -1;
  soaptest::RegistryScript script;
  if (soaptest::Scripted(&script)) {
    const DeviceRegistry__UpnpDvcQuery* query = request->upnpDvcQuery;
    const int state =
        query != nullptr && query->upnpStates != nullptr && query->upnpStates->upnpState != nullptr
            ? *query->upnpStates->upnpState
            : -1;
    const std::string type =
        query != nullptr && query->dvcTypeQueryStrs != nullptr && query->dvcTypeQueryStrs->item != nullptr
            ? soaptest::Field(query->dvcTypeQueryStrs->item->str)
            : "none";
    response.page = soaptest::ScriptedPage(context, script, 0);
    return Answer(context, "GetDevices queryFlags=" + std::to_string(flags) +
                               " upnpState=" + std::to_string(state) + " stateDeltaSeqNum=" +
                               soaptest::Field(query != nullptr ? query->stateDeltaSeqNum : nullptr) +
                               " type=" + type + " pageReq='" + request->pageReq + "'");
  }
  response.stateDeltaSeqNum = "7";
  response.page = soap_new_DeviceRegistry__Page(context);
  auto* item = soap_new_DeviceRegistry__Item(context);
  item->udn = Text(context, "uuid:camera-1");
  item->type = Text(context, "urn:schemas-varno-com:device:Camera:1");
  item->state = soap_new_DeviceRegistry__State(context);
  *item->state = DeviceRegistry__State__3;
  response.page->item.push_back(item);
  return Answer(context, "GetDevices queryFlags=" + std::to_string(flags) + " pageReq=" + request->pageReq);
}

int __DeviceRegistry__GetDeviceServiceInfo(struct soap* context,
                                           _DeviceRegistry__GetDeviceServiceInfo* request,
                                           _DeviceRegistry__GetDeviceServiceInfoResponse& response) {
  response.page = soap_new_DeviceRegistry__ServiceInfoPage(context);
  soaptest::RegistryScript script;
  if (soaptest::Scripted(&script)) {
    for (const std::string& id : script.serviceIds[request->deviceUdn]) {
      auto* item = soap_new_DeviceRegistry__ServiceInfoItem(context);
      item->id = Text(context, id.c_str());
      response.page->item.push_back(item);
    }
    return Answer(context, "GetDeviceServiceInfo " + request->deviceUdn);
  }
  auto* item = soap_new_DeviceRegistry__ServiceInfoItem(context);
  item->id = Text(context, "urn:upnp-org:serviceId:PTZControl");
  item->type = Text(context, "urn:schemas-varno-com:service:PTZControl:1");
  response.page->item.push_back(item);
  return Answer(context, "GetDeviceServiceInfo " + request->deviceUdn);
}

int __DeviceRegistry__GetDeviceAttributeValue(struct soap* context,
                                              _DeviceRegistry__GetDeviceAttributeValue* request,
                                              _DeviceRegistry__GetDeviceAttributeValueResponse& response) {
  response.found = "1";
  response.attributeValue = "Gate";
  soaptest::RegistryScript script;
  if (soaptest::Scripted(&script)) {
    const auto value = script.attributes.find(request->deviceUdn + " " + request->attributeName);
    response.found = value != script.attributes.end() ? "1" : "0";
    response.attributeValue = value != script.attributes.end() ? value->second : "";
  }
  return Answer(context, "GetDeviceAttributeValue " + request->deviceUdn + " " + request->attributeName);
}

int __DeviceRegistry__GetDeviceServiceAttributeValue(
    struct soap* context, _DeviceRegistry__GetDeviceServiceAttributeValue* request,
    _DeviceRegistry__GetDeviceServiceAttributeValueResponse& response) {
  response.found = "0";
  soaptest::RegistryScript script;
  if (soaptest::Scripted(&script)) {
    const auto value = script.serviceAttributes.find(request->deviceUdn + " " + request->serviceId + " " +
                                                     request->attributeName);
    if (value != script.serviceAttributes.end()) {
      response.found = "1";
      response.attributeValue = value->second;
    }
  }
  return Answer(context,
                "GetDeviceServiceAttributeValue " + request->serviceId + " " + request->attributeName);
}

// The rest answer their default response.

int __DeviceRegistry__SysCfgSet(struct soap* context, _DeviceRegistry__SysCfgSet*,
                                _DeviceRegistry__SysCfgSetResponse&) {
  return Answer(context, "SysCfgSet");
}

int __DeviceRegistry__SysCfgSetMulti(struct soap* context, _DeviceRegistry__SysCfgSetMulti*,
                                     _DeviceRegistry__SysCfgSetMultiResponse&) {
  return Answer(context, "SysCfgSetMulti");
}

int __DeviceRegistry__SysCfgFilteredGet(struct soap* context, _DeviceRegistry__SysCfgFilteredGet*,
                                        _DeviceRegistry__SysCfgFilteredGetResponse&) {
  return Answer(context, "SysCfgFilteredGet");
}

int __DeviceRegistry__SysCfgGetMulti(struct soap* context, _DeviceRegistry__SysCfgGetMulti*,
                                     _DeviceRegistry__SysCfgGetMultiResponse&) {
  return Answer(context, "SysCfgGetMulti");
}

int __DeviceRegistry__DeleteDeviceAttribute(struct soap* context, _DeviceRegistry__DeleteDeviceAttribute*,
                                            _DeviceRegistry__DeleteDeviceAttributeResponse&) {
  return Answer(context, "DeleteDeviceAttribute");
}

int __DeviceRegistry__DeleteDeviceServiceAttribute(struct soap* context,
                                                   _DeviceRegistry__DeleteDeviceServiceAttribute*,
                                                   _DeviceRegistry__DeleteDeviceServiceAttributeResponse&) {
  return Answer(context, "DeleteDeviceServiceAttribute");
}

int __DeviceRegistry__GetDeviceAttributes(struct soap* context, _DeviceRegistry__GetDeviceAttributes*,
                                          _DeviceRegistry__GetDeviceAttributesResponse&) {
  return Answer(context, "GetDeviceAttributes");
}

int __DeviceRegistry__GetDevicesByAttrName(struct soap* context, _DeviceRegistry__GetDevicesByAttrName*,
                                           _DeviceRegistry__GetDevicesByAttrNameResponse&) {
  return Answer(context, "GetDevicesByAttrName");
}

int __DeviceRegistry__GetDevicesByAttrValue(struct soap* context, _DeviceRegistry__GetDevicesByAttrValue*,
                                            _DeviceRegistry__GetDevicesByAttrValueResponse&) {
  return Answer(context, "GetDevicesByAttrValue");
}

int __DeviceRegistry__GetDeviceServiceType(struct soap* context, _DeviceRegistry__GetDeviceServiceType*,
                                           _DeviceRegistry__GetDeviceServiceTypeResponse&) {
  return Answer(context, "GetDeviceServiceType");
}

int __DeviceRegistry__GetDeviceTypeServiceTypes(struct soap* context,
                                                _DeviceRegistry__GetDeviceTypeServiceTypes*,
                                                _DeviceRegistry__GetDeviceTypeServiceTypesResponse&) {
  return Answer(context, "GetDeviceTypeServiceTypes");
}

int __DeviceRegistry__GetDeviceState(struct soap* context, _DeviceRegistry__GetDeviceState*,
                                     _DeviceRegistry__GetDeviceStateResponse&) {
  return Answer(context, "GetDeviceState");
}

int __DeviceRegistry__SetDeviceAttribute(struct soap* context, _DeviceRegistry__SetDeviceAttribute*,
                                         _DeviceRegistry__SetDeviceAttributeResponse&) {
  return Answer(context, "SetDeviceAttribute");
}

int __DeviceRegistry__SetDeviceAttributeValue(struct soap* context, _DeviceRegistry__SetDeviceAttributeValue*,
                                              _DeviceRegistry__SetDeviceAttributeValueResponse&) {
  return Answer(context, "SetDeviceAttributeValue");
}

int __DeviceRegistry__SetDeviceServiceAttribute(struct soap* context,
                                                _DeviceRegistry__SetDeviceServiceAttribute*,
                                                _DeviceRegistry__SetDeviceServiceAttributeResponse&) {
  return Answer(context, "SetDeviceServiceAttribute");
}

int __DeviceRegistry__SetDeviceServiceAttributeValue(
    struct soap* context, _DeviceRegistry__SetDeviceServiceAttributeValue*,
    _DeviceRegistry__SetDeviceServiceAttributeValueResponse&) {
  return Answer(context, "SetDeviceServiceAttributeValue");
}

int __DeviceRegistry__DeviceAlive(struct soap* context, _DeviceRegistry__DeviceAlive*,
                                  _DeviceRegistry__DeviceAliveResponse&) {
  return Answer(context, "DeviceAlive");
}

int __DeviceRegistry__DeviceAlive2(struct soap* context, _DeviceRegistry__DeviceAlive2*,
                                   _DeviceRegistry__DeviceAlive2Response&) {
  return Answer(context, "DeviceAlive2");
}

int __DeviceRegistry__DeviceByeBye(struct soap* context, _DeviceRegistry__DeviceByeBye*,
                                   _DeviceRegistry__DeviceByeByeResponse&) {
  return Answer(context, "DeviceByeBye");
}

int __DeviceRegistry__DeleteDevice(struct soap* context, _DeviceRegistry__DeleteDevice*,
                                   _DeviceRegistry__DeleteDeviceResponse&) {
  return Answer(context, "DeleteDevice");
}

int __DeviceRegistry__DeleteDevices(struct soap* context, _DeviceRegistry__DeleteDevices*,
                                    _DeviceRegistry__DeleteDevicesResponse&) {
  return Answer(context, "DeleteDevices");
}

int __DeviceRegistry__GetKeyRegWinState(struct soap* context, _DeviceRegistry__GetKeyRegWinState*,
                                        _DeviceRegistry__GetKeyRegWinStateResponse&) {
  return Answer(context, "GetKeyRegWinState");
}

int __DeviceRegistry__SetKeyRegWinState(struct soap* context, _DeviceRegistry__SetKeyRegWinState*,
                                        _DeviceRegistry__SetKeyRegWinStateResponse&) {
  return Answer(context, "SetKeyRegWinState");
}

int __DeviceRegistry__GetKey(struct soap* context, _DeviceRegistry__GetKey* request,
                             _DeviceRegistry__GetKeyResponse& response) {
  soaptest::RegistryScript script;
  if (soaptest::Scripted(&script)) {
    response.key = script.key;
    response.found = script.keyFound;
    return Answer(context, "GetKey queryFlags=" + request->queryFlags + " deviceUdn=" + request->deviceUdn);
  }
  return Answer(context, "GetKey");
}

int __DeviceRegistry__GetKeys(struct soap* context, _DeviceRegistry__GetKeys*,
                              _DeviceRegistry__GetKeysResponse&) {
  return Answer(context, "GetKeys");
}

int __DeviceRegistry__SetKeys(struct soap* context, _DeviceRegistry__SetKeys*,
                              _DeviceRegistry__SetKeysResponse&) {
  return Answer(context, "SetKeys");
}

int __DeviceRegistry__GetMaxNonAcceptedKeys(struct soap* context, _DeviceRegistry__GetMaxNonAcceptedKeys*,
                                            _DeviceRegistry__GetMaxNonAcceptedKeysResponse&) {
  return Answer(context, "GetMaxNonAcceptedKeys");
}

int __DeviceRegistry__SetMaxNonAcceptedKeys(struct soap* context, _DeviceRegistry__SetMaxNonAcceptedKeys*,
                                            _DeviceRegistry__SetMaxNonAcceptedKeysResponse&) {
  return Answer(context, "SetMaxNonAcceptedKeys");
}

int __DeviceRegistry__DeleteKey(struct soap* context, _DeviceRegistry__DeleteKey*,
                                _DeviceRegistry__DeleteKeyResponse&) {
  return Answer(context, "DeleteKey");
}

int __DeviceRegistry__DeleteKeys(struct soap* context, _DeviceRegistry__DeleteKeys*,
                                 _DeviceRegistry__DeleteKeysResponse&) {
  return Answer(context, "DeleteKeys");
}

int __DeviceRegistry__GetPage(struct soap* context, _DeviceRegistry__GetPage* request,
                              _DeviceRegistry__GetPageResponse& response) {
  soaptest::RegistryScript script;
  if (soaptest::Scripted(&script)) {
    const std::string queryId =
        request->pageReq != nullptr ? soaptest::Field(request->pageReq->queryId) : "none";
    const std::string next = request->pageReq != nullptr ? soaptest::Field(request->pageReq->next) : "none";
    const int result = Answer(context, "GetPage queryId=" + queryId + " next=" + next);
    if (result != SOAP_OK) return result;
    if (soaptest::PageFails()) return soap_receiver_fault(context, "Refused", nullptr);
    // NOLINTNEXTLINE(cert-err34-c): the test's own script
    response.page = soaptest::ScriptedPage(context, script, static_cast<size_t>(std::atoi(next.c_str())));
    return SOAP_OK;
  }
  return Answer(context, "GetPage");
}

int __DeviceRegistry__GetDstOffset(struct soap* context, _DeviceRegistry__GetDstOffset*,
                                   _DeviceRegistry__GetDstOffsetResponse&) {
  return Answer(context, "GetDstOffset");
}

int __DeviceRegistry__GetTimeZones(struct soap* context, _DeviceRegistry__GetTimeZones*,
                                   _DeviceRegistry__GetTimeZonesResponse&) {
  return Answer(context, "GetTimeZones");
}

int __DeviceRegistry__SetTime(struct soap* context, _DeviceRegistry__SetTime*,
                              _DeviceRegistry__SetTimeResponse&) {
  return Answer(context, "SetTime");
}

int __UserAndRole__UserLogin(struct soap* context, _UserAndRole__UserLogin* request,
                             _UserAndRole__UserLoginResponse& response) {
  const std::string user =
      request->user != nullptr && request->user->name != nullptr ? *request->user->name : "";
  const int kind = request->pswd != nullptr ? static_cast<int>(request->pswd->type) : -1;
  response.loginId = 42;
  return Answer(context, "UserLogin " + user + " type=" + std::to_string(kind));
}

int __UserAndRole__GetAllUserInARole(struct soap* context, _UserAndRole__RoleGetUsers* request,
                                     _UserAndRole__RoleGetUsersResponse& response) {
  response.page = soap_new_UserAndRole__UsrPage(context);
  for (const char* name : {"admin", "operator", "guest"}) {
    _UserAndRole__UsrPage_item item;
    item.soap_default(context);
    item.name = name;
    response.page->item.push_back(item);
  }
  return Answer(context, "GetAllUserInARole " + (request->role != nullptr ? request->role->name : ""));
}

int __UserAndRole__PermTokenGetAll(struct soap* context, _UserAndRole__PermTokenGetAll*,
                                   _UserAndRole__PermTokenGetAllResponse& response) {
  response.return_ = soap_new_UserAndRole__TokenPage(context);
  auto* token = soap_new_UserAndRole__PermToken(context);
  token->dbId = 3;
  token->name = "view";
  response.return_->item.push_back(token);
  return Answer(context, "PermTokenGetAll");
}

int __UserAndRole__UserAttrGet(struct soap* context, _UserAndRole__UserAttrGet* request,
                               _UserAndRole__UserAttrGetResponse& response) {
  response.attrValue = "a@b.test";
  response.attrFound = true;
  return Answer(context, "UserAttrGet " + request->attrName);
}

int __UserAndRole__UserLoginByDbId(struct soap* context, _UserAndRole__UserLoginByDbId*,
                                   _UserAndRole__UserLoginByDbIdResponse&) {
  return Answer(context, "UserLoginByDbId");
}

int __UserAndRole__UserLogout(struct soap* context, _UserAndRole__UserLogout*,
                              _UserAndRole__UserLogoutResponse&) {
  return Answer(context, "UserLogout");
}

int __UserAndRole__UserGetAll(struct soap* context, _UserAndRole__UserGetAll*,
                              _UserAndRole__UserGetAllResponse&) {
  return Answer(context, "UserGetAll");
}

int __UserAndRole__UserCreate(struct soap* context, _UserAndRole__UserCreate*,
                              _UserAndRole__UserCreateResponse&) {
  return Answer(context, "UserCreate");
}

int __UserAndRole__UserModify(struct soap* context, _UserAndRole__UserModify*,
                              _UserAndRole__UserModifyResponse&) {
  return Answer(context, "UserModify");
}

int __UserAndRole__UserDelete(struct soap* context, _UserAndRole__UserDelete*,
                              _UserAndRole__UserDeleteResponse&) {
  return Answer(context, "UserDelete");
}

int __UserAndRole__UserPswdSet(struct soap* context, _UserAndRole__UserPswdSet*,
                               _UserAndRole__UserPswdSetResponse&) {
  return Answer(context, "UserPswdSet");
}

int __UserAndRole__UserPswdDelete(struct soap* context, _UserAndRole__UserPswdDelete*,
                                  _UserAndRole__UserPswdDeleteResponse&) {
  return Answer(context, "UserPswdDelete");
}

int __UserAndRole__UserHasAccess(struct soap* context, _UserAndRole__UserHasAccess*,
                                 _UserAndRole__UserHasAccessResponse&) {
  return Answer(context, "UserHasAccess");
}

int __UserAndRole__UserAttrGetAll(struct soap* context, _UserAndRole__UserAttrGetAll*,
                                  _UserAndRole__UserAttrGetAllResponse&) {
  return Answer(context, "UserAttrGetAll");
}

int __UserAndRole__UserAttrSet(struct soap* context, _UserAndRole__UserAttrSet*,
                               _UserAndRole__UserAttrSetResponse&) {
  return Answer(context, "UserAttrSet");
}

int __UserAndRole__UserAttrDelete(struct soap* context, _UserAndRole__UserAttrDelete*,
                                  _UserAndRole__UserAttrDeleteResponse&) {
  return Answer(context, "UserAttrDelete");
}

int __UserAndRole__UserGetRoles(struct soap* context, _UserAndRole__UserGetRoles*,
                                _UserAndRole__UserGetRolesResponse&) {
  return Answer(context, "UserGetRoles");
}

int __UserAndRole__RoleUserAdd(struct soap* context, _UserAndRole__RoleUserAdd*,
                               _UserAndRole__RoleUserAddResponse&) {
  return Answer(context, "RoleUserAdd");
}

int __UserAndRole__RoleUserDelete(struct soap* context, _UserAndRole__RoleUserDelete*,
                                  _UserAndRole__RoleUserDeleteResponse&) {
  return Answer(context, "RoleUserDelete");
}

int __UserAndRole__RolePermIsDefined(struct soap* context, _UserAndRole__RolePermIsDefined*,
                                     _UserAndRole__RolePermIsDefinedResponse&) {
  return Answer(context, "RolePermIsDefined");
}

int __UserAndRole__RolePermGetAll(struct soap* context, _UserAndRole__RolePermGetAll*,
                                  _UserAndRole__RolePermGetAllResponse&) {
  return Answer(context, "RolePermGetAll");
}

int __UserAndRole__RoleGetAll(struct soap* context, _UserAndRole__RoleGetAll*,
                              _UserAndRole__RoleGetAllResponse&) {
  return Answer(context, "RoleGetAll");
}

int __UserAndRole__RoleCreate(struct soap* context, _UserAndRole__RoleCreate*,
                              _UserAndRole__RoleCreateResponse&) {
  return Answer(context, "RoleCreate");
}

int __UserAndRole__RoleModify(struct soap* context, _UserAndRole__RoleModify*,
                              _UserAndRole__RoleModifyResponse&) {
  return Answer(context, "RoleModify");
}

int __UserAndRole__RoleDelete(struct soap* context, _UserAndRole__RoleDelete*,
                              _UserAndRole__RoleDeleteResponse&) {
  return Answer(context, "RoleDelete");
}

int __UserAndRole__RoleAttrGetAll(struct soap* context, _UserAndRole__RoleAttrGetAll*,
                                  _UserAndRole__RoleAttrGetAllResponse&) {
  return Answer(context, "RoleAttrGetAll");
}

int __UserAndRole__RoleAttrGet(struct soap* context, _UserAndRole__RoleAttrGet*,
                               _UserAndRole__RoleAttrGetResponse&) {
  return Answer(context, "RoleAttrGet");
}

int __UserAndRole__RoleAttrSet(struct soap* context, _UserAndRole__RoleAttrSet*,
                               _UserAndRole__RoleAttrSetResponse&) {
  return Answer(context, "RoleAttrSet");
}

int __UserAndRole__RoleAttrDelete(struct soap* context, _UserAndRole__RoleAttrDelete*,
                                  _UserAndRole__RoleAttrDeleteResponse&) {
  return Answer(context, "RoleAttrDelete");
}

int __UserAndRole__UserPermGetAll(struct soap* context, _UserAndRole__UserPermGetAll*,
                                  _UserAndRole__UserPermGetAllResponse&) {
  return Answer(context, "UserPermGetAll");
}

int __UserAndRole__PermCreate(struct soap* context, _UserAndRole__PermCreate*,
                              _UserAndRole__PermCreateResponse&) {
  return Answer(context, "PermCreate");
}

int __UserAndRole__PermSet(struct soap* context, _UserAndRole__PermSet*, _UserAndRole__PermSetResponse&) {
  return Answer(context, "PermSet");
}

int __UserAndRole__PermModify(struct soap* context, _UserAndRole__PermModify*,
                              _UserAndRole__PermModifyResponse&) {
  return Answer(context, "PermModify");
}

int __UserAndRole__PermDelete(struct soap* context, _UserAndRole__PermDelete*,
                              _UserAndRole__PermDeleteResponse&) {
  return Answer(context, "PermDelete");
}

int __UserAndRole__PermTokenIsDefined(struct soap* context, _UserAndRole__PermTokenIsDefined*,
                                      _UserAndRole__PermTokenIsDefinedResponse&) {
  return Answer(context, "PermTokenIsDefined");
}

int __UserAndRole__PermTokenDefine(struct soap* context, _UserAndRole__PermTokenDefine*,
                                   _UserAndRole__PermTokenDefineResponse&) {
  return Answer(context, "PermTokenDefine");
}

int __UserAndRole__PermTokenDelete(struct soap* context, _UserAndRole__PermTokenDelete*,
                                   _UserAndRole__PermTokenDeleteResponse&) {
  return Answer(context, "PermTokenDelete");
}

int __UserAndRole__PermTokenSetGetAll(struct soap* context, _UserAndRole__PermTokenSetGetAll*,
                                      _UserAndRole__PermTokenSetGetAllResponse&) {
  return Answer(context, "PermTokenSetGetAll");
}

int __UserAndRole__PermTokenSetsByTokenFilter(struct soap* context, _UserAndRole__PermTokenSetsByTokenFilter*,
                                              _UserAndRole__PermTokenSetsByTokenFilterResponse&) {
  return Answer(context, "PermTokenSetsByTokenFilter");
}

int __UserAndRole__PermTokenSetDefine(struct soap* context, _UserAndRole__PermTokenSetDefine*,
                                      _UserAndRole__PermTokenSetDefineResponse&) {
  return Answer(context, "PermTokenSetDefine");
}

int __UserAndRole__PermTokenSetIsDefined(struct soap* context, _UserAndRole__PermTokenSetIsDefined*,
                                         _UserAndRole__PermTokenSetIsDefinedResponse&) {
  return Answer(context, "PermTokenSetIsDefined");
}

int __UserAndRole__PermTokenSetModify(struct soap* context, _UserAndRole__PermTokenSetModify*,
                                      _UserAndRole__PermTokenSetModifyResponse&) {
  return Answer(context, "PermTokenSetModify");
}

int __UserAndRole__PermTokenSetDelete(struct soap* context, _UserAndRole__PermTokenSetDelete*,
                                      _UserAndRole__PermTokenSetDeleteResponse&) {
  return Answer(context, "PermTokenSetDelete");
}

int __SystemManagerLocator__GetLocation(struct soap* context, _SystemManagerLocator__GetLocation*,
                                        _SystemManagerLocator__GetLocationResponse& response) {
  {
    std::lock_guard<std::mutex> lock(soaptest::g_lock);
    response.address = soaptest::g_address;
    response.port = soaptest::g_port;
  }
  return Answer(context, "GetLocation");
}

}  // namespace ztsys
