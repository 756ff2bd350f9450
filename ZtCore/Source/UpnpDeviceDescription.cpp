// UpnpDeviceDescription.cpp: queries and edits of a UPnP device description document.
#include "System/UpnpDeviceDescription.h"

#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/XML.h"
#include "System/ZtResult.h"

#include <string>
#include <vector>

namespace {

constexpr const char* kSrc = "Source/UpnpDeviceDescription";

// Throw points of HasDeviceGotService's refusals; peers and support tools know them.
constexpr unsigned kLineHasServiceType = 822;
constexpr unsigned kLineHasServiceDevice = 824;
constexpr unsigned kLineHasServiceOwner = 833;

int FirstNamed(XMLElement& scope, const char* name, XMLElement& out) {
  return scope.GetElementByNameIdx(name, 0, out);
}

// Runs `visit` on every item of the list as an element, in order; stops
// early when it answers true.
template <typename F>
bool ForEach(XMLObjectList& list, F&& visit) {
  const unsigned count = list.GetLength();
  for (unsigned i = 0; i < count; ++i) {
    XMLElement item;
    if (!list.GetItem(i, item)) continue;
    if (visit(item)) return true;
  }
  return false;
}

// The first element that `fill` puts in a list and `match` accepts goes to
// `out`; 0 when there is none or the search fails.
template <typename Fill, typename Match>
int FindIn(Fill&& fill, Match&& match, XMLElement& out) {
  try {
    XMLObjectList list;
    if (!fill(list)) return 0;
    return ForEach(list,
                   [&](XMLElement& item) {
                     if (!match(item)) return false;
                     out = item;
                     return true;
                   })
               ? 1
               : 0;
  } catch (...) {
    return 0;
  }
}

// The `itemName` children of the `listName` child of `device`.
int ItemsOf(XMLElement& device, const char* listName, const char* itemName, XMLObjectList& list) {
  try {
    XMLElement items;
    if (!FirstNamed(device, listName, items)) return 0;
    return items.GetElementsByName(itemName, list) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// Takes every element of `elements` out of its parent; one that cannot be
// taken out stays where it is. The handles stay valid for the caller.
void DetachAll(std::vector<XMLElement>& elements) {
  for (XMLElement& element : elements) {
    try {
      XMLElement parent;
      element.GetParent(parent);
      parent.RemoveElement(element);
    } catch (...) {
    }
  }
}

}  // namespace

std::string UpnpDeviceDescription::GetSubElementValue(XMLElement& element, const char* name) {
  try {
    if (name == nullptr) return std::string();
    XMLElement found;
    if (!FirstNamed(element, name, found)) return std::string();
    return found.GetElementValue();
  } catch (...) {
    return std::string();
  }
}

std::string UpnpDeviceDescription::GetDeviceUDN(XMLElement& device) {
  return GetSubElementValue(device, "UDN");
}
std::string UpnpDeviceDescription::GetDeviceType(XMLElement& device) {
  return GetSubElementValue(device, "deviceType");
}
std::string UpnpDeviceDescription::GetFriendlyName(XMLElement& device) {
  return GetSubElementValue(device, "friendlyName");
}
std::string UpnpDeviceDescription::GetServiceType(XMLElement& service) {
  return GetSubElementValue(service, "serviceType");
}
std::string UpnpDeviceDescription::GetServiceID(XMLElement& service) {
  return GetSubElementValue(service, "serviceId");
}
std::string UpnpDeviceDescription::GetControlURL(XMLElement& service) {
  return GetSubElementValue(service, "controlURL");
}
std::string UpnpDeviceDescription::GetEventURL(XMLElement& service) {
  return GetSubElementValue(service, "eventSubURL");
}

static std::string DocumentText(XMLDocument& doc, const char* name) {
  try {
    if (doc.IsEmpty()) return std::string();
    XMLElement found;
    if (!doc.GetElementByNameIdx(name, 0, found)) return std::string();
    return found.GetElementValue();
  } catch (...) {
    return std::string();
  }
}

std::string UpnpDeviceDescription::GetURLBase() { return DocumentText(*this, "URLBase"); }
std::string UpnpDeviceDescription::GetMACAddress() { return DocumentText(*this, "MAC"); }
std::string UpnpDeviceDescription::GetSerialNumber() { return DocumentText(*this, "serialNumber"); }

int UpnpDeviceDescription::GetDeviceList(XMLElement& device, XMLObjectList& list) {
  return ItemsOf(device, "deviceList", "device", list);
}

int UpnpDeviceDescription::GetServiceList(XMLElement& device, XMLObjectList& list) {
  return ItemsOf(device, "serviceList", "service", list);
}

int UpnpDeviceDescription::FindByText(const char* elementName, const char* childName, const char* text,
                                      XMLElement& out) {
  if (text == nullptr) return 0;
  return FindIn([&](XMLObjectList& list) { return !IsEmpty() && GetElementsByName(elementName, list); },
                [&](XMLElement& item) { return GetSubElementValue(item, childName) == text; }, out);
}

int UpnpDeviceDescription::GetDeviceByUDN(const char* udn, XMLElement& out) {
  return FindByText("device", "UDN", udn, out);
}

int UpnpDeviceDescription::GetDeviceByFriendlyName(const char* name, XMLElement& out) {
  return FindByText("device", "friendlyName", name, out);
}

int UpnpDeviceDescription::GetServiceBySID(const char* serviceId, XMLElement& out) {
  return FindByText("service", "serviceId", serviceId, out);
}

int UpnpDeviceDescription::GetDeviceByType(const char* deviceType, XMLElement& out, const char* parentUdn) {
  if (deviceType == nullptr) return 0;
  if (parentUdn == nullptr) return FindByText("device", "deviceType", deviceType, out);
  return FindIn(
      [&](XMLObjectList& list) {
        XMLElement parent;
        return GetDeviceByUDN(parentUdn, parent) && GetDeviceList(parent, list);
      },
      [&](XMLElement& item) { return GetSubElementValue(item, "deviceType") == deviceType; }, out);
}

int UpnpDeviceDescription::GetServiceByType(const char* serviceType, XMLElement& out, const char* udn) {
  if (serviceType == nullptr) return 0;
  if (udn == nullptr) return FindByText("service", "serviceType", serviceType, out);
  return FindIn(
      [&](XMLObjectList& list) {
        XMLElement device;
        return GetDeviceByUDN(udn, device) && GetServiceList(device, list);
      },
      [&](XMLElement& item) { return GetSubElementValue(item, "serviceType") == serviceType; }, out);
}

int UpnpDeviceDescription::GetDeviceByTypeAndIndex(const char* deviceType, int index, XMLElement& out,
                                                   const char* parentUdn) {
  if (deviceType == nullptr || parentUdn == nullptr) return 0;
  return FindIn(
      [&](XMLObjectList& list) {
        XMLElement parent;
        return GetDeviceByUDN(parentUdn, parent) && GetDeviceList(parent, list);
      },
      [&](XMLElement& item) {
        return GetSubElementValue(item, "deviceType") == deviceType && GetDeviceIndex(item) == index;
      },
      out);
}

int UpnpDeviceDescription::GetParentDevice(XMLElement& element, XMLElement& out) {
  try {
    XMLElement list;
    element.GetParent(list);
    XMLElement owner;
    list.GetParent(owner);
    if (owner.GetLocalName() != "device") return 0;
    out = owner;
    return 1;
  } catch (...) {
    return 0;
  }
}

int UpnpDeviceDescription::GetParentDevice(const char* id, XMLElement& out) {
  if (id == nullptr) return 0;
  XMLElement found;
  if (GetDeviceByUDN(id, found)) return GetParentDevice(found, out);
  if (GetServiceBySID(id, found)) return GetParentDevice(found, out);
  return 0;
}

std::string UpnpDeviceDescription::GetDeviceUDNByType(const char* deviceType, const char* parentUdn) {
  XMLElement device;
  return GetDeviceByType(deviceType, device, parentUdn) ? GetDeviceUDN(device) : std::string();
}

std::string UpnpDeviceDescription::GetServiceIDByType(const char* serviceType, const char* udn) {
  XMLElement service;
  return GetServiceByType(serviceType, service, udn) ? GetServiceID(service) : std::string();
}

std::string UpnpDeviceDescription::GetDeviceUDNByTypeAndIndex(const char* deviceType, int index,
                                                              const char* parentUdn) {
  XMLElement device;
  return GetDeviceByTypeAndIndex(deviceType, index, device, parentUdn) ? GetDeviceUDN(device) : std::string();
}

std::string UpnpDeviceDescription::GetParentDeviceUDN(XMLElement& element) {
  XMLElement owner;
  return GetParentDevice(element, owner) ? GetDeviceUDN(owner) : std::string();
}

std::string UpnpDeviceDescription::GetParentDeviceUDN(const char* id) {
  XMLElement owner;
  return GetParentDevice(id, owner) ? GetDeviceUDN(owner) : std::string();
}

int UpnpDeviceDescription::GetDeviceIndex(XMLElement& device) {
  try {
    const std::string type = GetDeviceType(device);
    const std::string udn = GetDeviceUDN(device);
    if (type.empty() || udn.empty()) return -1;
    XMLElement owner;
    if (!GetParentDevice(device, owner)) return -1;
    XMLObjectList list;
    if (!GetDeviceList(owner, list)) return -1;
    int counter = 0;
    int index = -1;
    ForEach(list, [&](XMLElement& item) {
      if (GetSubElementValue(item, "deviceType") == type) ++counter;
      if (GetSubElementValue(item, "UDN") != udn) return false;
      index = counter;
      return true;
    });
    return index;
  } catch (...) {
    return -1;
  }
}

int UpnpDeviceDescription::GetDeviceIndex(const char* udn) {
  XMLElement device;
  return GetDeviceByUDN(udn, device) ? GetDeviceIndex(device) : -1;
}

int UpnpDeviceDescription::HasDeviceGotService(XMLElement& device, const char* serviceType) {
  if (serviceType == nullptr) {
    RkThrowInvalidArg("serviceType", "UpnpDeviceDescription::HasDeviceGotService", kLineHasServiceType, kSrc);
  }
  if (device.IsEmpty())
    RkThrowInvalidArg("device", "UpnpDeviceDescription::HasDeviceGotService", kLineHasServiceDevice, kSrc);
  XMLDocument owner;
  try {
    device.GetDocument(owner);
  } catch (...) {
    owner.Free();
  }
  if (owner.IsEmpty())
    RkThrow<0x13007D12>(ZT_RESULT::kUnexpected, "System/MsgSystemXml", kLineHasServiceOwner, kSrc, "device");
  XMLElement services;
  if (!FirstNamed(device, "serviceList", services)) return 0;
  XMLObjectList list;
  if (!services.GetElementsByName("service", list)) return 0;
  return ForEach(list,
                 [&](XMLElement& item) { return GetSubElementValue(item, "serviceType") == serviceType; })
             ? 1
             : 0;
}

int UpnpDeviceDescription::GetServiceURIs(XMLElement& scope, std::string serviceType,
                                          std::vector<std::string>* uris) {
  if (uris == nullptr) return 0;
  try {
    XMLObjectList list;
    if (!scope.GetElementsByName("service", list)) return 1;
    ForEach(list, [&](XMLElement& service) {
      XMLElement type;
      if (!FirstNamed(service, "serviceType", type) || type.GetElementValue() != serviceType) return false;
      XMLElement serviceList;
      service.GetParent(serviceList);
      XMLElement owner;
      serviceList.GetParent(owner);
      XMLElement udn;
      XMLElement serviceId;
      if (!FirstNamed(owner, "UDN", udn) || !FirstNamed(service, "serviceId", serviceId)) return false;
      uris->push_back(udn.GetElementValue() + "/" + serviceId.GetElementValue());
      return false;
    });
    return 1;
  } catch (...) {
    return 0;
  }
}

MutexMap<std::string, std::string> UpnpDeviceDescription::GetServiceMap(const char* udn) {
  MutexMap<std::string, std::string> map;
  try {
    XMLElement device;
    if (!GetDeviceByUDN(udn, device)) return map;
    XMLObjectList list;
    if (!GetServiceList(device, list)) return map;
    ForEach(list, [&](XMLElement& service) {
      const std::string type = GetServiceType(service);
      const std::string id = GetServiceID(service);
      if (!type.empty() && !id.empty()) map.SetKeyValue(type, id);
      return false;
    });
  } catch (...) {
  }
  return map;
}

MutexMap<std::string, std::string> UpnpDeviceDescription::GetServiceMap(XMLElement& device) {
  return GetServiceMap(GetDeviceUDN(device).c_str());
}

int UpnpDeviceDescription::GetRootDeviceUDN(std::string& udn) {
  try {
    if (IsEmpty()) return 0;
    XMLElement device;
    if (!GetElementByNameIdx("device", 0, device)) return 0;
    udn = GetDeviceUDN(device);
    return udn.empty() ? 0 : 1;
  } catch (...) {
    return 0;
  }
}

int UpnpDeviceDescription::SetMACAddress(const char* mac) {
  if (mac == nullptr) return 0;
  try {
    if (IsEmpty()) return 0;
    XMLElement existing;
    if (GetElementByNameIdx("MAC", 0, existing)) {
      existing.SetElementValue(mac);
      return 1;
    }
    XMLElement model;
    if (!GetElementByNameIdx("modelName", 0, model)) return 0;
    XMLElement created;
    created.Create(*this, "MAC", nullptr);
    XMLElement parent;
    model.GetParent(parent);
    parent.InsertElement(model, created);
    created.SetElementValue(mac);
    return 1;
  } catch (...) {
    return 0;
  }
}

void UpnpDeviceDescription::SetDisabledAttribute(XMLElement& element, ZENTORR::DYNAMIC_UPNP_STATE state) {
  const char* text = nullptr;
  if (state == ZENTORR::UPNP_STATE_DISABLED) text = "true";
  if (state == ZENTORR::UPNP_STATE_FAILED) text = "failed";
  XMLAttribute attribute;
  const int present = element.GetAttributeByName("disabled", attribute);
  if (state == ZENTORR::UPNP_STATE_ENABLED) {
    if (present) element.RemoveAttribute(attribute);
    return;
  }
  if (text == nullptr) return;
  if (present) {
    attribute.SetAttributeValue(text);
    return;
  }
  attribute.Create(element, "disabled", text);
  element.AddAttribute(attribute);
}

ZENTORR::DYNAMIC_UPNP_STATE UpnpDeviceDescription::GetDisabledAttribute(XMLElement& element) {
  try {
    XMLAttribute attribute;
    if (!element.GetAttributeByName("disabled", attribute)) return ZENTORR::UPNP_STATE_ENABLED;
    const std::string text = attribute.GetAttributeValue();
    if (text == "failed") return ZENTORR::UPNP_STATE_FAILED;
    if (text == "true") return ZENTORR::UPNP_STATE_DISABLED;
    if (text == "false") return ZENTORR::UPNP_STATE_ENABLED;
    return ZENTORR::UPNP_STATE_NONE;
  } catch (...) {
    return ZENTORR::UPNP_STATE_NONE;
  }
}

int UpnpDeviceDescription::IsDeviceFailed(XMLElement& element) {
  try {
    XMLAttribute attribute;
    if (!element.GetAttributeByName("disabled", attribute)) return 0;
    return attribute.GetAttributeValue() == "failed" ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int UpnpDeviceDescription::SetDeviceState(const char* udn, ZENTORR::DYNAMIC_UPNP_STATE state) {
  try {
    XMLElement device;
    if (!GetDeviceByUDN(udn, device)) return 0;
    SetDisabledAttribute(device, state);
    return 1;
  } catch (...) {
    return 0;
  }
}

int UpnpDeviceDescription::SetServiceState(const char* serviceId, ZENTORR::DYNAMIC_UPNP_STATE state) {
  try {
    XMLElement service;
    if (!GetServiceBySID(serviceId, service)) return 0;
    SetDisabledAttribute(service, state);
    return 1;
  } catch (...) {
    return 0;
  }
}

ZENTORR::DYNAMIC_UPNP_STATE UpnpDeviceDescription::GetDeviceState(const char* udn) {
  XMLElement device;
  return GetDeviceByUDN(udn, device) ? GetDisabledAttribute(device) : ZENTORR::UPNP_STATE_NONE;
}

ZENTORR::DYNAMIC_UPNP_STATE UpnpDeviceDescription::GetServiceState(const char* serviceId) {
  XMLElement service;
  return GetServiceBySID(serviceId, service) ? GetDisabledAttribute(service) : ZENTORR::UPNP_STATE_NONE;
}

void UpnpDeviceDescription::SetDeviceServiceState(std::map<std::string, ZENTORR::DYNAMIC_UPNP_STATE>* states,
                                                  int forceDisabled) {
  if (states == nullptr) return;
  try {
    for (const auto& entry : *states) {
      ZENTORR::DYNAMIC_UPNP_STATE state = entry.second;
      if (forceDisabled && state != ZENTORR::UPNP_STATE_ENABLED) state = ZENTORR::UPNP_STATE_DISABLED;
      if (entry.first.find("uuid:") != std::string::npos) {
        SetDeviceState(entry.first.c_str(), state);
      } else if (entry.first.find(":serviceId:") != std::string::npos) {
        SetServiceState(entry.first.c_str(), state);
      }
    }
  } catch (...) {
  }
}

int UpnpDeviceDescription::StripItems(int stripDisabled, int stripFailed) {
  try {
    if (IsEmpty()) return 0;
    std::vector<XMLElement> devices;
    XMLObjectList deviceList;
    if (GetElementsByName("device", deviceList)) {
      ForEach(deviceList, [&](XMLElement& device) {
        try {
          XMLAttribute attribute;
          if (!device.GetAttributeByName("disabled", attribute)) return false;
          const std::string text = attribute.GetAttributeValue();
          if ((stripDisabled && text == "true") || (stripFailed && text == "failed"))
            devices.push_back(device);
        } catch (...) {
        }
        return false;
      });
    }
    DetachAll(devices);
    // Services marked failed stay: they are advertised as failed, not hidden.
    std::vector<XMLElement> services;
    XMLObjectList serviceList;
    if (GetElementsByName("service", serviceList)) {
      ForEach(serviceList, [&](XMLElement& service) {
        try {
          XMLAttribute attribute;
          if (service.GetAttributeByName("disabled", attribute) && attribute.GetAttributeValue() == "true") {
            services.push_back(service);
          }
        } catch (...) {
        }
        return false;
      });
    }
    DetachAll(services);
    // Detached subtrees are freed only after every handle into them is gone.
    while (!services.empty()) services.pop_back();
    while (!devices.empty()) devices.pop_back();
  } catch (...) {
  }
  return 0;
}

int UpnpDeviceDescription::FormatDocument() {
  int changed = 0;
  try {
    if (IsEmpty()) return 0;
    XMLObjectList list;
    if (!GetElementsByName("device", list)) return 0;
    ForEach(list, [&](XMLElement& device) {
      XMLElement deviceList;
      XMLElement serviceList;
      int devicePos = -1;
      int servicePos = -1;
      XMLElement child;
      bool more = device.GetFirstElement(child) != 0;
      for (int pos = 0; more; ++pos) {
        if (child.GetObjectType() == XMLObject::KIND_ELEMENT) {
          const std::string name = child.GetLocalName();
          if (name == "deviceList") {
            deviceList = child;
            devicePos = pos;
          } else if (name == "serviceList") {
            serviceList = child;
            servicePos = pos;
          }
        }
        XMLElement next;
        more = device.GetNextElement(child, next) != 0;
        if (more) child = next;
      }
      if (devicePos < 0) return false;
      if (servicePos < 0) {
        XMLElement created;
        created.Create(*this, "serviceList", nullptr);
        device.InsertElement(deviceList, created);
        changed = 1;
      } else if (servicePos > devicePos) {
        device.RemoveElement(serviceList);
        device.InsertElement(deviceList, serviceList);
        changed = 1;
      }
      return false;
    });
  } catch (...) {
  }
  return changed;
}
