// SmDescription.cpp: device descriptions into registry records.
#include "System/SmDescription.h"

#include "UpnpSdkPeerXml.h"

#include <cstring>

namespace sm {

namespace {

// The base-type device the device manager looks for in every tree.
constexpr const char* kBaseType = "urn:schemas-varno-com:device:Varno:1";

std::string NameOf(IXML_Node* node) {
  const char* local = ixmlNode_getLocalName(node);
  const char* name = local != nullptr ? local : ixmlNode_getNodeName(node);
  return name != nullptr ? name : "";
}

IXML_Node* Child(IXML_Node* parent, const char* name) {
  for (IXML_Node* n = ixmlNode_getFirstChild(parent); n != nullptr; n = ixmlNode_getNextSibling(n)) {
    if (ixmlNode_getNodeType(n) == eELEMENT_NODE && NameOf(n) == name) return n;
  }
  return nullptr;
}

std::string TextOf(IXML_Node* parent, const char* name) {
  IXML_Node* element = Child(parent, name);
  if (element == nullptr) return std::string();
  std::string text;
  for (IXML_Node* n = ixmlNode_getFirstChild(element); n != nullptr; n = ixmlNode_getNextSibling(n)) {
    const char* value = ixmlNode_getNodeValue(n);
    if (ixmlNode_getNodeType(n) == eTEXT_NODE && value != nullptr) text += value;
  }
  return text;
}

bool ReadDevice(IXML_Node* device, const std::string& parent, const std::string& url,
                std::vector<SmDeviceRecord>& tree) {
  SmDeviceRecord record;
  record.udn = TextOf(device, "UDN");
  if (record.udn.empty()) return false;
  record.parentUdn = parent;
  const struct {
    const char* attribute;
    const char* element;
  } kFields[] = {
      {"SYS_UpnpDeviceType", "deviceType"},     {"SYS_UpnpModelNumber", "modelNumber"},
      {"SYS_UpnpModelName", "modelName"},       {"SYS_UpnpModelDesc", "modelDescription"},
      {"SYS_UpnpManufacturer", "manufacturer"}, {"SYS_UpnpSerialNumber", "serialNumber"},
      {"SYS_UpnpFriendlyName", "friendlyName"},
  };
  for (const auto& field : kFields) record.attributes[field.attribute] = TextOf(device, field.element);
  record.attributes["SYS_UpnpDevDescUrl"] = url;
  record.attributes["SYS_UpnpParentDeviceUdn"] = parent;
  if (IXML_Node* list = Child(device, "serviceList")) {
    for (IXML_Node* s = ixmlNode_getFirstChild(list); s != nullptr; s = ixmlNode_getNextSibling(s)) {
      if (ixmlNode_getNodeType(s) != eELEMENT_NODE || NameOf(s) != "service") continue;
      record.services.push_back({TextOf(s, "serviceId"), TextOf(s, "serviceType"), TextOf(s, "controlURL"),
                                 TextOf(s, "eventSubURL")});
    }
  }
  const std::string udn = record.udn;
  tree.push_back(std::move(record));
  if (IXML_Node* list = Child(device, "deviceList")) {
    for (IXML_Node* d = ixmlNode_getFirstChild(list); d != nullptr; d = ixmlNode_getNextSibling(d)) {
      if (ixmlNode_getNodeType(d) != eELEMENT_NODE || NameOf(d) != "device") continue;
      if (!ReadDevice(d, udn, url, tree)) return false;
    }
  }
  return true;
}

}  // namespace

bool SmReadDescription(const std::string& text, const std::string& descriptionUrl,
                       std::vector<SmDeviceRecord>& tree) {
  tree.clear();
  IXML_Document* doc = nullptr;
  if (upnpsdk::ParsePeerXml(text, &doc) != IXML_SUCCESS || doc == nullptr) return false;
  IXML_Node* root = Child(reinterpret_cast<IXML_Node*>(doc), "root");
  IXML_Node* device = root != nullptr ? Child(root, "device") : nullptr;
  const bool ok = device != nullptr && ReadDevice(device, std::string(), descriptionUrl, tree);
  ixmlDocument_free(doc);
  if (!ok) {
    tree.clear();
    return false;
  }
  std::string base;
  for (const SmDeviceRecord& d : tree) {
    if (d.attributes.at("SYS_UpnpDeviceType") == kBaseType) base = d.udn;
  }
  for (SmDeviceRecord& d : tree) d.attributes["SYS_UpnpVarnoDeviceUdn"] = base;
  return true;
}

}  // namespace sm
