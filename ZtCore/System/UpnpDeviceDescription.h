// UpnpDeviceDescription.h: a UPnP device description document with the framework's queries and edits.
#ifndef ZT_SYSTEM_UPNPDEVICEDESCRIPTION_H
#define ZT_SYSTEM_UPNPDEVICEDESCRIPTION_H

#include "System/MutexMap.h"
#include "System/XMLDocument.h"
#include "ZtRuntimeExport.h"

#include <map>
#include <string>
#include <vector>

class XMLElement;
class XMLObjectList;

namespace ZENTORR {
/// Dynamic state of an embedded device or a service, kept in its "disabled"
/// attribute: absent or "false" enabled, "true" disabled, "failed" failed.
/// Restart is only ever asked for, never stored: off now, on again later.
enum DYNAMIC_UPNP_STATE {
  UPNP_STATE_FAILED = -1,
  UPNP_STATE_DISABLED = 0,
  UPNP_STATE_ENABLED = 1,
  UPNP_STATE_RESTART = 10,
  UPNP_STATE_NONE = 100
};
}  // namespace ZENTORR

/// A device description ("device" with "serviceList" and "deviceList", to any
/// depth). "The X of an element" is the text of the first descendant named X;
/// lists are taken from the first "serviceList" / "deviceList" below a
/// device. Every lookup walks the document again (no index). Apart from
/// `SetDisabledAttribute` and `HasDeviceGotService`, nothing throws: failures
/// give an empty text, 0, -1 or 100.
class ZTRUNTIME_EXPORT UpnpDeviceDescription : public XMLDocument {
 public:
  UpnpDeviceDescription() {}
  ~UpnpDeviceDescription() override {}

  static std::string GetSubElementValue(XMLElement& element, const char* name);
  std::string GetDeviceUDN(XMLElement& device);
  std::string GetDeviceType(XMLElement& device);
  std::string GetFriendlyName(XMLElement& device);
  std::string GetServiceType(XMLElement& service);
  std::string GetServiceID(XMLElement& service);
  std::string GetControlURL(XMLElement& service);
  std::string GetEventURL(XMLElement& service);
  std::string GetURLBase();
  std::string GetMACAddress();
  std::string GetSerialNumber();

  int GetDeviceList(XMLElement& device, XMLObjectList& list);
  int GetServiceList(XMLElement& device, XMLObjectList& list);

  int GetDeviceByUDN(const char* udn, XMLElement& out);
  int GetDeviceByFriendlyName(const char* name, XMLElement& out);
  int GetServiceBySID(const char* serviceId, XMLElement& out);
  int GetDeviceByType(const char* deviceType, XMLElement& out, const char* parentUdn);
  int GetServiceByType(const char* serviceType, XMLElement& out, const char* udn);
  int GetDeviceByTypeAndIndex(const char* deviceType, int index, XMLElement& out, const char* parentUdn);
  int GetParentDevice(XMLElement& element, XMLElement& out);
  int GetParentDevice(const char* id, XMLElement& out);

  std::string GetDeviceUDNByType(const char* deviceType, const char* parentUdn);
  std::string GetServiceIDByType(const char* serviceType, const char* udn);
  std::string GetDeviceUDNByTypeAndIndex(const char* deviceType, int index, const char* parentUdn);
  std::string GetParentDeviceUDN(XMLElement& element);
  std::string GetParentDeviceUDN(const char* id);

  /// 1-based position among the devices of its type in its parent's list
  /// (all depths); -1 for the root device or when not found.
  int GetDeviceIndex(XMLElement& device);
  int GetDeviceIndex(const char* udn);
  static int HasDeviceGotService(XMLElement& device, const char* serviceType);
  /// Appends "<UDN>/<serviceId>" for each service of the type below `scope`,
  /// without emptying `uris` first.
  int GetServiceURIs(XMLElement& scope, std::string serviceType, std::vector<std::string>* uris);
  MutexMap<std::string, std::string> GetServiceMap(const char* udn);
  MutexMap<std::string, std::string> GetServiceMap(XMLElement& device);
  int GetRootDeviceUDN(std::string& udn);
  int SetMACAddress(const char* mac);

  /// Lets the XML layer's exceptions through.
  void SetDisabledAttribute(XMLElement& element, ZENTORR::DYNAMIC_UPNP_STATE state);
  ZENTORR::DYNAMIC_UPNP_STATE GetDisabledAttribute(XMLElement& element);
  static int IsDeviceFailed(XMLElement& element);
  int SetDeviceState(const char* udn, ZENTORR::DYNAMIC_UPNP_STATE state);
  int SetServiceState(const char* serviceId, ZENTORR::DYNAMIC_UPNP_STATE state);
  ZENTORR::DYNAMIC_UPNP_STATE GetDeviceState(const char* udn);
  ZENTORR::DYNAMIC_UPNP_STATE GetServiceState(const char* serviceId);
  /// Keys holding "uuid:" are UDNs, else keys holding ":serviceId:" are
  /// service ids; with `forceDisabled` every state but 1 is applied as 0.
  void SetDeviceServiceState(std::map<std::string, ZENTORR::DYNAMIC_UPNP_STATE>* states, int forceDisabled);
  /// Removes devices marked "true" (stripDisabled) or "failed" (stripFailed),
  /// then every service marked "true"; always 0.
  int StripItems(int stripDisabled, int stripFailed);
  /// Puts each device's "serviceList" before its "deviceList"; 1 when changed.
  int FormatDocument();

 private:
  int FindByText(const char* elementName, const char* childName, const char* text, XMLElement& out);
};

#endif
