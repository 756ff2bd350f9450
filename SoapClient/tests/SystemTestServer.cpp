// The system manager's device registry as the SDK wrapper meets it: a registry of one camera, a record
// of every call, and a scripted fault when a test asks for one.
#include "ztsysH.h"

#include "SystemTestServer.h"

#include <mutex>

namespace soaptest {

namespace {

std::mutex g_lock;
std::vector<std::string> g_calls;
std::string g_script;

// Records the call; answers the scripted fault when there is one.
int Answer(struct soap* context, const std::string& op) {
  std::string script;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    g_calls.push_back(op);
    script = g_script;
  }
  if (script.empty()) return SOAP_OK;
  return soap_receiver_fault(context, "Refused", script.c_str());
}

std::string* Text(struct soap* context, const char* text) {
  auto* value = ztsys::soap_new_std__string(context);
  *value = text;
  return value;
}

}  // namespace

std::vector<std::string> RegistryCalls() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_calls;
}

void ScriptRegistry(const std::string& script) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_calls.clear();
  g_script = script;
}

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
  return Answer(context, "GetDeviceAttributeValue " + request->deviceUdn + " " + request->attributeName);
}

int __DeviceRegistry__GetDeviceServiceAttributeValue(
    struct soap* context, _DeviceRegistry__GetDeviceServiceAttributeValue* request,
    _DeviceRegistry__GetDeviceServiceAttributeValueResponse& response) {
  response.found = "0";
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

int __DeviceRegistry__GetKey(struct soap* context, _DeviceRegistry__GetKey*,
                             _DeviceRegistry__GetKeyResponse&) {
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

int __DeviceRegistry__GetPage(struct soap* context, _DeviceRegistry__GetPage*,
                              _DeviceRegistry__GetPageResponse&) {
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

}  // namespace ztsys
