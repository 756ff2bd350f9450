// UpnpActionResponse.cpp: the SDK's record of a completed action.
#include "System/UpnpActionResponse.h"

#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/XML.h"

#include "UpnpRecordSupport.h"
#include "UpnpSdk.h"

#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <utility>

namespace {

constexpr const char* kSrc = "Source/UpnpActionResponse";

// Throw points of the record's failures; peers and support tools know them.
constexpr unsigned kLineCreateRecord = 77;
constexpr unsigned kLineCreate = 82;
constexpr unsigned kLineFree = 104;
constexpr unsigned kLineCreateRequest = 123;
constexpr unsigned kLineCreateResponse = 141;
constexpr unsigned kLineSetMessageNull = 161;
constexpr unsigned kLineSetMessage = 170;
constexpr unsigned kLineSetDeviceUdn = 179;
constexpr unsigned kLineSetServiceId = 195;
constexpr unsigned kLineSetActionName = 216;
constexpr unsigned kLineSetErrorCode = 226;
constexpr unsigned kLineGetControlUrl = 260;
// GetDoc's refusals: no record, no request, no result, a bad mode.
constexpr UpnpRecordSupport::DocLines kGetDocLines{276, 297, 320, 340};

template <typename F>
auto Guard(unsigned line, F&& body) -> decltype(body()) {
  return UpnpRecordSupport::Guard(kSrc, line, std::forward<F>(body));
}

}  // namespace

UpnpActionResponse::UpnpActionResponse() : m_message(nullptr) {}

UpnpActionResponse::~UpnpActionResponse() {
  try {
    UpnpActionResponse::Free();
  } catch (...) {
  }
}

void UpnpActionResponse::Create(const char* deviceUDN, const char* serviceID) {
  Guard(kLineCreate, [&] {
    // A record owned from an earlier Create is released, not leaked.
    if (IsAllocated() && m_message != nullptr) Free();
    UpnpAction::Create();
    m_message = UpnpRecordSupport::NewRecord<Upnp_Action_Complete>("message", kLineCreateRecord, kSrc);
  });
}

void UpnpActionResponse::Free() {
  Guard(kLineFree, [&] {
    if (IsAllocated() && m_message != nullptr) {
      if (m_message->ActionRequest != nullptr) ixmlDocument_free(m_message->ActionRequest);
      if (m_message->ActionResult != nullptr) ixmlDocument_free(m_message->ActionResult);
      delete m_message;
      m_message = nullptr;
    }
    UpnpAction::Free();
  });
}

void UpnpActionResponse::SetUpnpMessage(Upnp_Action_Complete* message) {
  if (message == nullptr)
    RkThrowInvalidArg("message", "UpnpActionResponse::SetUpnpMessage", kLineSetMessageNull, kSrc);
  Guard(kLineSetMessage, [&] {
    m_message = message;
    XMLDocument request;
    request.SetDOMObject(reinterpret_cast<IXML_Node*>(message->ActionRequest));
    XMLElement root;
    std::string name;
    if (request.GetFirstElement(root)) {
      name = root.GetLocalName();
      const std::string::size_type colon = name.find(':');
      if (colon != std::string::npos) name.erase(0, colon + 1);
    }
    m_actionName = name;
  });
}

int UpnpActionResponse::GetErrorCode() { return m_message ? m_message->ErrCode : 0; }

void UpnpActionResponse::SetErrorCode(int errorCode) {
  if (m_message == nullptr)
    RkThrowNullArg("message", "UpnpActionResponse::SetErrorCode", kLineSetErrorCode, kSrc);
  m_message->ErrCode = errorCode;
}

void UpnpActionResponse::GetControlURL(std::string& url) {
  Guard(kLineGetControlUrl, [&] {
    url = m_message ? std::string(m_message->CtrlUrl, strnlen(m_message->CtrlUrl, sizeof(m_message->CtrlUrl)))
                    : std::string();
  });
}

std::string UpnpActionResponse::GetActionName() {
  try {
    return m_actionName;
  } catch (...) {
    return std::string();
  }
}

std::string UpnpActionResponse::GetDeviceUDN() {
  try {
    return m_deviceUDN;
  } catch (...) {
    return std::string();
  }
}

std::string UpnpActionResponse::GetServiceID() {
  try {
    return m_serviceID;
  } catch (...) {
    return std::string();
  }
}

void UpnpActionResponse::SetActionName(const char* actionName) {
  if (actionName == nullptr)
    RkThrowInvalidArg("actionName", "UpnpActionResponse::SetActionName", kLineSetActionName, kSrc);
  m_actionName = actionName;
}

void UpnpActionResponse::SetDeviceUDN(const char* deviceUDN) {
  if (deviceUDN == nullptr)
    RkThrowInvalidArg("deviceUDN", "UpnpActionResponse::SetDeviceUDN", kLineSetDeviceUdn, kSrc);
  m_deviceUDN = deviceUDN;
}

void UpnpActionResponse::SetServiceID(const char* serviceID) {
  if (serviceID == nullptr)
    RkThrowInvalidArg("serviceID", "UpnpActionResponse::SetServiceID", kLineSetServiceId, kSrc);
  m_serviceID = serviceID;
}

void UpnpActionResponse::GetRequestDocument(XMLDocument& doc) {
  UpnpRecordSupport::ShowDoc(doc, m_message ? m_message->ActionRequest : nullptr);
}

void UpnpActionResponse::GetResponseDocument(XMLDocument& doc) {
  UpnpRecordSupport::ShowDoc(doc, m_message ? m_message->ActionResult : nullptr);
}

void UpnpActionResponse::GetHeaderDocument(XMLDocument& doc) {
  UpnpRecordSupport::ShowDoc(doc, m_message ? m_message->SoapHeader : nullptr);
}

void UpnpActionResponse::GetDoc(MODE mode, XMLDocument& doc, int* status) {
  UpnpRecordSupport::PickDoc(m_message, mode, doc, status, "UpnpActionResponse::GetDoc", kSrc, kGetDocLines);
}

void UpnpActionResponse::CreateResponse(const char* serviceURN, const char* actionName) {
  Guard(kLineCreateResponse, [&] {
    if (m_message == nullptr) Create(nullptr, nullptr);
    m_message->ActionResult = ixmlDocument_createDocument();
    XMLDocument doc;
    doc.SetDOMObject(reinterpret_cast<IXML_Node*>(m_message->ActionResult));
    UpnpAction::CreateResponse(doc, serviceURN, actionName);
  });
}

void UpnpActionResponse::CreateRequest(const char* serviceURN, const char* actionName) {
  Guard(kLineCreateRequest, [&] {
    if (m_message == nullptr) Create(nullptr, nullptr);
    m_message->ActionRequest = ixmlDocument_createDocument();
    XMLDocument doc;
    doc.SetDOMObject(reinterpret_cast<IXML_Node*>(m_message->ActionRequest));
    UpnpAction::CreateRequest(doc, serviceURN, actionName);
  });
}
