// Registry.cpp: the device-registry queries: single values, the services of a device and the device
// listings by type handed to the caller's storage.
#include "ApiCommon/Trace.h"
#include "DeviceRegistryProxy.h"
#include "SoapCall.h"
#include "SystemManagerWrapperPrivate.h"

#include <cstdlib>

namespace SMWRAPPER {

const char* const NAME_TAG_OPEN = "<name>";
const char* const NAME_TAG_CLOSE = "</name>";
const char* const VAL_TAG_OPEN = "<value>";
const char* const VAL_TAG_CLOSE = "</value>";
const char* const ITEM_TAG_OPEN = "<item>";
const char* const ITEM_TAG_CLOSE = "</item>";
const char* const ID_TAG_OPEN = "<id>";
const char* const ID_TAG_CLOSE = "</id>";
const char* const TYPE_TAG_OPEN = "<type>";
const char* const TYPE_TAG_CLOSE = "</type>";
const char* const STATE_TAG_OPEN = "<state>";
const char* const STATE_TAG_CLOSE = "</state>";

const char* const DEVICE_TYPES[12] = {
    "Camera",     "Encoder", "Alarm",   "AlarmArray",           "Relay", "RelayArray",
    "Transcoder", "Decoder", "Monitor", "NetworkVideoRecorder", "LMX",   "SystemLogDevice"};

std::string EscapeText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

namespace {

// A failed page is asked for again this often before its type ends.
constexpr int kPageRetries = 3;

// The query flags, the state asked for and the URN frame of GetDevices.
constexpr int kQueryFlags = 55;
constexpr int kUpnpState = 2;

// A decimal text as a number; 0 when it is empty or no number.
long Number(const std::string& text) {
  if (text.empty()) return 0;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  return end == text.c_str() ? 0 : value;
}

std::string AttributeText(const DeviceRegistry__Attrs& attrs) {
  std::string text;
  for (const DeviceRegistry__AttrItem* item : attrs.item) {
    if (item == nullptr || item->name == nullptr) continue;
    text += NAME_TAG_OPEN + EscapeText(*item->name) + NAME_TAG_CLOSE + VAL_TAG_OPEN;
    if (item->value != nullptr) text += EscapeText(*item->value);
    text += VAL_TAG_CLOSE;
  }
  return text;
}

// Hands every device of the page that has an attribute list and a UDN to the storage.
void Store(const DeviceRegistry__Page* page, int sequence, VarnoAPI::IDeviceStorage* storage) {
  if (page == nullptr) return;
  for (const DeviceRegistry__Item* item : page->item) {
    if (item == nullptr || item->attrs == nullptr || item->udn == nullptr) continue;
    const std::string text = AttributeText(*item->attrs);
    if (sequence < 1)
      storage->AddDevice(item->udn->c_str(), text.c_str());
    else
      storage->UpdateDevice(item->udn->c_str(), text.c_str());
  }
}

bool Complete(const DeviceRegistry__ServiceInfoItem* item) {
  return item != nullptr && item->id != nullptr && item->type != nullptr && item->state != nullptr;
}

}  // namespace

}  // namespace SMWRAPPER

namespace VarnoAPI {

const char* const DEVICE_SERVICE_INFO_NAME[3] = {"id", "type", "state"};

using SMWRAPPER::Arg;
using SMWRAPPER::SoapCall;

namespace {

// The empty output of a failed or empty read.
void EmptyText(xstring* text) {
  const std::string empty;
  BufferToXString(&empty, text);
}

int CopyValue(const std::string& value, xstring* out) {
  if (!BufferToXString(&value, out)) return 0;
  return value.empty() ? 0 : 1;
}

}  // namespace

int SystemManagerWrapperPrivate::GetDeviceAttributeValue(int loginId, const char* deviceUdn,
                                                         const char* attribute, xstring* value) {
  if (value == nullptr) return 0;
  value->length = 0;
  SoapCall<DeviceRegistryProxy> call(*this, "DeviceRegistry", loginId);
  auto* request = soap_new__DeviceRegistry__GetDeviceAttributeValue(&call.proxy);
  auto* response = soap_new__DeviceRegistry__GetDeviceAttributeValueResponse(&call.proxy);
  if (request != nullptr && response != nullptr) {
    request->deviceUdn = Arg(deviceUdn);
    request->attributeName = Arg(attribute);
    if (call.proxy.GetDeviceAttributeValue(request, response) == SOAP_OK)
      return CopyValue(response->attributeValue, value);
  }
  EmptyText(value);
  call.Failed(__FILE__, __LINE__, "DeviceRegistry Failed to GetDeviceAttributeValue\n");
  return 0;
}

int SystemManagerWrapperPrivate::GetDeviceServiceAttribute(int loginId, const char* deviceUdn,
                                                           const char* serviceId, const char* attribute,
                                                           xstring* value) {
  if (value == nullptr) return 0;
  value->length = 0;
  SoapCall<DeviceRegistryProxy> call(*this, "DeviceRegistry", loginId);
  auto* request = soap_new__DeviceRegistry__GetDeviceServiceAttributeValue(&call.proxy);
  auto* response = soap_new__DeviceRegistry__GetDeviceServiceAttributeValueResponse(&call.proxy);
  if (request != nullptr && response != nullptr) {
    request->deviceUdn = Arg(deviceUdn);
    request->serviceId = Arg(serviceId);
    request->attributeName = Arg(attribute);
    if (call.proxy.GetDeviceServiceAttributeValue(request, response) == SOAP_OK)
      return CopyValue(response->attributeValue, value);
  }
  EmptyText(value);
  call.Failed(__FILE__, __LINE__, "DeviceRegistry failed to get system attribute info for : %s\n",
              Arg(attribute).c_str());
  return 0;
}

int SystemManagerWrapperPrivate::GetSystemAttribute(int loginId, const char* key, xstring* value) {
  if (value == nullptr) return 0;
  value->length = 0;
  SoapCall<DeviceRegistryProxy> call(*this, "DeviceRegistry", loginId);
  auto* request = soap_new__DeviceRegistry__SysCfgGet(&call.proxy);
  auto* response = soap_new__DeviceRegistry__SysCfgGetResponse(&call.proxy);
  if (request != nullptr && response != nullptr) {
    request->name = Arg(key);
    if (call.proxy.SysCfgGet(request, response) == SOAP_OK) return CopyValue(response->value, value);
  }
  EmptyText(value);
  call.Failed(__FILE__, __LINE__, "DeviceRegistry failed to get system attributeinfro for : %s\n",
              Arg(key).c_str());
  return 0;
}

namespace {

// GetDeviceServiceInfo on the call's proxy; the page, or null on failure.
DeviceRegistry__ServiceInfoPage* ServiceInfo(SoapCall<DeviceRegistryProxy>& call, const char* deviceUdn,
                                             const std::string& pageRequest, bool* ok) {
  auto* request = soap_new__DeviceRegistry__GetDeviceServiceInfo(&call.proxy);
  auto* response = soap_new__DeviceRegistry__GetDeviceServiceInfoResponse(&call.proxy);
  *ok = false;
  if (request == nullptr || response == nullptr) return nullptr;
  request->deviceUdn = Arg(deviceUdn);
  request->svcInfoFlags = "0";
  request->pageReq = pageRequest;
  if (call.proxy.GetDeviceServiceInfo(request, response) != SOAP_OK) return nullptr;
  *ok = true;
  return response->page;
}

}  // namespace

int SystemManagerWrapperPrivate::GetServiceID(int loginId, const char* deviceUdn, const char* text,
                                              xstring* serviceId) {
  if (serviceId == nullptr) return 0;
  serviceId->length = 0;
  SoapCall<DeviceRegistryProxy> call(*this, "DeviceRegistry", loginId);
  bool ok = false;
  const DeviceRegistry__ServiceInfoPage* page = ServiceInfo(call, deviceUdn, "", &ok);
  if (!ok) {
    EmptyText(serviceId);
    call.Failed(__FILE__, __LINE__, "DeviceRegistry failed to GetDeviceServiceInfo in GetServiceID\n");
    return 0;
  }
  const std::string wanted = Arg(text);
  if (page != nullptr) {
    for (const DeviceRegistry__ServiceInfoItem* item : page->item) {
      if (item == nullptr || item->id == nullptr || item->id->find(wanted) == std::string::npos) continue;
      return CopyValue(*item->id, serviceId);
    }
  }
  EmptyText(serviceId);
  return 0;
}

int SystemManagerWrapperPrivate::GetServiceInfo(int loginId, int pageRequest, const char* deviceUdn,
                                                AttributeValueInfoList* list) {
  if (list == nullptr) return 0;
  SoapCall<DeviceRegistryProxy> call(*this, "DeviceRegistry", loginId);
  bool ok = false;
  const DeviceRegistry__ServiceInfoPage* page =
      ServiceInfo(call, deviceUdn, std::to_string(pageRequest), &ok);
  if (!ok) {
    call.Failed(__FILE__, __LINE__, "DeviceRegistry failed to GetDeviceServiceInfo\n");
    return 0;
  }
  // Items without their id, type or state are not listed.
  std::vector<const DeviceRegistry__ServiceInfoItem*> items;
  if (page != nullptr)
    for (const DeviceRegistry__ServiceInfoItem* item : page->item)
      if (SMWRAPPER::Complete(item)) items.push_back(item);
  list->count = static_cast<unsigned int>(items.size());
  if (items.empty()) return 0;
  if (!xmalloc(list)) return 0;
  for (size_t i = 0; i < items.size(); ++i) {
    AttributeValueInfo& info = list->infos[i];
    info.count = 3;
    if (!xmalloc(&info)) return 0;
    const std::string names[3] = {DEVICE_SERVICE_INFO_NAME[0], DEVICE_SERVICE_INFO_NAME[1],
                                  DEVICE_SERVICE_INFO_NAME[2]};
    const std::string values[3] = {*items[i]->id, *items[i]->type, std::to_string(*items[i]->state)};
    for (unsigned int p = 0; p < 3; ++p) BufferToXString(&names[p], &values[p], p, &info);
  }
  return 1;
}

int SystemManagerWrapperPrivate::GetServiceInfoSync(int loginId, int pageRequest, const char* deviceUdn,
                                                    IDeviceStorage* storage) {
  if (storage == nullptr) return 0;
  SoapCall<DeviceRegistryProxy> call(*this, "DeviceRegistry", loginId);
  bool ok = false;
  const DeviceRegistry__ServiceInfoPage* page =
      ServiceInfo(call, deviceUdn, std::to_string(pageRequest), &ok);
  if (!ok) {
    call.Failed(__FILE__, __LINE__, "DeviceRegistry failed to GetDeviceServiceInfo\n");
    return 1;
  }
  using namespace SMWRAPPER;
  std::string text;
  if (page != nullptr) {
    for (const DeviceRegistry__ServiceInfoItem* item : page->item) {
      if (!Complete(item)) continue;
      text += std::string(ITEM_TAG_OPEN) + ID_TAG_OPEN + EscapeText(*item->id) + ID_TAG_CLOSE +
              TYPE_TAG_OPEN + EscapeText(*item->type) + TYPE_TAG_CLOSE + STATE_TAG_OPEN +
              std::to_string(*item->state) + STATE_TAG_CLOSE + ITEM_TAG_CLOSE;
    }
  }
  if (!text.empty()) storage->UpdateDevice(Arg(deviceUdn).c_str(), text.c_str());
  return 1;
}

namespace {

// The page of a GetDevices or GetPage answer, checked against the listing's
// bounds and then stored; false when the listing is refused.
bool TakePage(PagedRead& read, const DeviceRegistry__Page* page, int given, IDeviceStorage* storage) {
  const std::string next = page != nullptr && page->pageResp != nullptr && page->pageResp->next != nullptr
                               ? *page->pageResp->next
                               : std::string();
  const bool taken = read.Page(page != nullptr ? page->item.size() : 0, next);
  if (taken || read.Cut()) SMWRAPPER::Store(page, given, storage);
  return taken;
}

}  // namespace

int SystemManagerWrapperPrivate::GetDevices(int loginId, int* sequence, const char* deviceType,
                                            IDeviceStorage* storage) {
  if (storage == nullptr || sequence == nullptr) {
    Trace::Write(Trace::ERROR, __FILE__, __LINE__, "Invalid arguments\n");
    return 0;
  }
  const int given = *sequence;
  const std::string sequenceText = std::to_string(given);
  const std::string filter = Arg(deviceType);
  std::string newSequence;
  PagedRead read(m_pageLimits);
  for (const char* type : SMWRAPPER::DEVICE_TYPES) {
    if (read.Refused()) break;
    if (!filter.empty() && filter != type) continue;
    // Each type's query has its own id and cursor; nothing of the type
    // before is carried into it.
    read.NewQuery();
    std::string queryId;
    {
      SoapCall<DeviceRegistryProxy> call(*this, "DeviceRegistry", loginId);
      soap* const context = &call.proxy;
      auto* request = soap_new__DeviceRegistry__GetDevices(context);
      auto* response = soap_new__DeviceRegistry__GetDevicesResponse(context);
      if (request == nullptr || response == nullptr) continue;
      auto* query = soap_new_DeviceRegistry__UpnpDvcQuery(context);
      if (query == nullptr) continue;
      query->queryFlags = SMWRAPPER::NewInt(context, SMWRAPPER::kQueryFlags);
      query->upnpStates = soap_new_DeviceRegistry__UpnpStates(context);
      if (query->upnpStates != nullptr)
        query->upnpStates->upnpState = SMWRAPPER::NewInt(context, SMWRAPPER::kUpnpState);
      query->stateDeltaSeqNum = SMWRAPPER::NewText(context, sequenceText);
      query->dvcTypeQueryStrs = soap_new_DeviceRegistry__DvcTypeQueryStrs(context);
      if (query->dvcTypeQueryStrs != nullptr) {
        query->dvcTypeQueryStrs->item = soap_new_DeviceRegistry__DvcTypeItem(context);
        if (query->dvcTypeQueryStrs->item != nullptr)
          query->dvcTypeQueryStrs->item->str =
              SMWRAPPER::NewText(context, std::string("urn:schemas-varno-com:device:") + type + ":1");
      }
      request->upnpDvcQuery = query;
      request->pageReq = "";
      if (call.proxy.GetDevices(request, response) != SOAP_OK) {
        call.Failed(__FILE__, __LINE__, "DeviceRegistry failed to GetDevices\n");
        continue;
      }
      const DeviceRegistry__Page* page = response->page;
      if (page != nullptr && page->pageResp != nullptr && page->pageResp->queryId != nullptr)
        queryId = *page->pageResp->queryId;
      if (!TakePage(read, page, given, storage)) break;
      if (page != nullptr && !page->item.empty()) newSequence = response->stateDeltaSeqNum;
    }
    int failures = 0;
    while (read.More()) {
      SoapCall<DeviceRegistryProxy> call(*this, "DeviceRegistry", loginId);
      soap* const context = &call.proxy;
      auto* request = soap_new__DeviceRegistry__GetPage(context);
      auto* response = soap_new__DeviceRegistry__GetPageResponse(context);
      if (request != nullptr && response != nullptr)
        request->pageReq = soap_new_DeviceRegistry__PageReq(context);
      if (request != nullptr && request->pageReq != nullptr) {
        request->pageReq->queryId = SMWRAPPER::NewText(context, queryId);
        request->pageReq->next = SMWRAPPER::NewText(context, read.Next());
      }
      if (request == nullptr || response == nullptr || request->pageReq == nullptr ||
          call.proxy.GetPage(request, response) != SOAP_OK) {
        call.Failed(__FILE__, __LINE__, "DeviceRegistry failed to GetDevices\n");
        // The same page is asked for again a few times; then the type ends.
        if (++failures > SMWRAPPER::kPageRetries) break;
        continue;
      }
      failures = 0;
      if (!TakePage(read, response->page, given, storage)) break;
    }
  }
  if (read.Refused()) {
    Trace::Write(Trace::ERROR, __FILE__, __LINE__, "DeviceRegistry listing refused: %s\n",
                 read.Why().c_str());
    return 0;
  }
  const long delta = SMWRAPPER::Number(newSequence);
  if (delta > 0 && delta <= INT32_MAX) *sequence = static_cast<int>(delta);
  return 1;
}

}  // namespace VarnoAPI
