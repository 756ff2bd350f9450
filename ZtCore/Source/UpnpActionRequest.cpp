// UpnpActionRequest.cpp: the SDK's action request record with its request, response and SOAP header
// documents.
#include "System/UpnpActionRequest.h"

#include "System/RkException.h"
#include "System/RkStrToNum.h"
#include "System/RkThrow.h"
#include "System/XML.h"
#include "System/ZtOS.h"
#include "System/ZtResult.h"

#include "UpnpRecordSupport.h"
#include "UpnpSdk.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <utility>

namespace {

constexpr const char* kSrc = "Source/UpnpActionRequest";

// Throw points of the request's failures; peers and support tools know them.
constexpr unsigned kLineCreateRecord = 89;
constexpr unsigned kLineCreate = 94;
constexpr unsigned kLineFree = 128;
constexpr unsigned kLineCreateRequestUrn = 140;
constexpr unsigned kLineCreateRequestName = 142;
constexpr unsigned kLineCreateRequestDocument = 162;
constexpr unsigned kLineCreateRequest = 168;
constexpr unsigned kLineFromStringNull = 176;
constexpr unsigned kLineFromStringNoAction = 185;
constexpr unsigned kLineFromStringNoAgent = 188;
constexpr unsigned kLineFromString = 229;
constexpr unsigned kLineCreateResponseUrn = 241;
constexpr unsigned kLineCreateResponseName = 243;
constexpr unsigned kLineCreateResponseDocument = 250;
constexpr unsigned kLineCreateResponse = 256;
constexpr unsigned kLineSetUserIdNull = 297;
constexpr unsigned kLineSetUserIdNoHeader = 299;
constexpr unsigned kLineSetUserId = 308;
constexpr unsigned kLineSetDeviceUdnNoRecord = 341;
constexpr unsigned kLineSetDeviceUdnBad = 343;
constexpr unsigned kLineSetServiceIdNoRecord = 374;
constexpr unsigned kLineSetServiceIdBad = 376;
constexpr unsigned kLineSetActionNameNoRecord = 405;
constexpr unsigned kLineSetActionNameBad = 409;
constexpr unsigned kLineSetControlPointIp = 443;
constexpr unsigned kLineSetUcnNull = 471;
constexpr unsigned kLineSetUcnNoHeader = 473;
constexpr unsigned kLineSetUcn = 482;
// GetDoc's refusals: no record, no request, no result, a bad mode.
constexpr UpnpRecordSupport::DocLines kGetDocLines{690, 711, 734, 754};

// The record's texts hold at most this many characters whatever the SDK's
// field widths are.
constexpr size_t kMaxName = 99;
constexpr size_t kMaxErrStr = 179;

template <typename F>
auto Guard(unsigned line, F&& body) -> decltype(body()) {
  return UpnpRecordSupport::Guard(kSrc, line, std::forward<F>(body));
}

// The text of a fixed-width record field; empty when it cannot be copied.
template <size_t N>
std::string Field(const char (&field)[N]) {
  try {
    return std::string(field, strnlen(field, N));
  } catch (...) {
    return std::string();
  }
}

void CopyField(char* field, const char* text) {
  const size_t n = std::strlen(text);
  std::memcpy(field, text, n);
  field[n] = '\0';
}

// Stores `value` in a name field of the record: no record is -9 naming
// "message" at `noRecordLine`, a null or too long value -7 naming `arg`.
template <size_t N>
void SetNameField(Upnp_Action_Request* record, char (Upnp_Action_Request::*field)[N], const char* value,
                  const char* arg, const char* op, unsigned noRecordLine, unsigned badValueLine) {
  if (record == nullptr) RkThrowNullArg("message", op, noRecordLine, kSrc);
  if (value == nullptr || std::strlen(value) > kMaxName) RkThrowInvalidArg(arg, op, badValueLine, kSrc);
  CopyField(record->*field, value);
}

IXML_Document* NewDocument() {
  IXML_Document* doc = nullptr;
  if (ixmlDocument_createDocumentEx(&doc) != IXML_SUCCESS) return nullptr;
  return doc;
}

}  // namespace

UpnpActionRequest::UpnpActionRequest() : m_message(nullptr) {}

UpnpActionRequest::~UpnpActionRequest() {
  try {
    UpnpActionRequest::Free();
  } catch (...) {
  }
}

void UpnpActionRequest::Create() {
  Guard(kLineCreate, [&] {
    // A record owned from an earlier Create is released, not leaked.
    if (IsAllocated() && m_message != nullptr) Free();
    UpnpAction::Create();
    m_message = UpnpRecordSupport::NewRecord<Upnp_Action_Request>("message", kLineCreateRecord, kSrc);
  });
}

void UpnpActionRequest::Free() {
  Guard(kLineFree, [&] {
    if (m_message != nullptr) {
      if (IsAllocated()) {
        if (m_message->ActionRequest != nullptr) ixmlDocument_free(m_message->ActionRequest);
        if (m_message->ActionResult != nullptr) ixmlDocument_free(m_message->ActionResult);
        if (m_message->SoapHeader != nullptr) ixmlDocument_free(m_message->SoapHeader);
        delete m_message;
        m_message = nullptr;
      } else if (m_message->SoapHeader != nullptr) {
        // The receiver owns the header of a request it was handed.
        ixmlDocument_free(m_message->SoapHeader);
        m_message->SoapHeader = nullptr;
      }
    }
    UpnpAction::Free();
  });
}

void UpnpActionRequest::CreateRequest(const char* serviceURN, const char* actionName) {
  if (serviceURN == nullptr)
    RkThrowInvalidArg("serviceURN", "UpnpActionRequest::CreateRequest", kLineCreateRequestUrn, kSrc);
  if (actionName == nullptr)
    RkThrowInvalidArg("actionName", "UpnpActionRequest::CreateRequest", kLineCreateRequestName, kSrc);
  Guard(kLineCreateRequest, [&] {
    if (m_message == nullptr) Create();
    SetActionName(actionName);

    IXML_Document* header = NewDocument();
    if (header == nullptr)
      RkThrow<0x23007533>(ZT_RESULT::kAllocFailed, "System/MsgSystemGen", kLineCreateRequestDocument, kSrc,
                          "4", "message->SoapHeader");
    m_message->SoapHeader = header;
    XMLDocument headerDoc;
    headerDoc.SetDOMObject(reinterpret_cast<IXML_Node*>(header));
    XMLElement zt;
    zt.Create(headerDoc, "ztHeader", nullptr);
    headerDoc.AppendElement(zt);
    XMLElement userId;
    userId.Create(headerDoc, "userID", nullptr);
    zt.AppendElement(userId);
    XMLElement ucn;
    ucn.Create(headerDoc, "UCN", nullptr);
    zt.AppendElement(ucn);

    IXML_Document* request = NewDocument();
    if (request == nullptr)
      RkThrow<0x23007533>(ZT_RESULT::kAllocFailed, "System/MsgSystemGen", kLineCreateRequestDocument, kSrc,
                          "4", "message->ActionRequest");
    m_message->ActionRequest = request;
    XMLDocument requestDoc;
    requestDoc.SetDOMObject(reinterpret_cast<IXML_Node*>(request));
    UpnpAction::CreateRequest(requestDoc, serviceURN, actionName);
  });
}

void UpnpActionRequest::CreateResponse(const char* serviceURN, const char* actionName) {
  if (serviceURN == nullptr)
    RkThrowInvalidArg("serviceURN", "UpnpActionRequest::CreateResponse", kLineCreateResponseUrn, kSrc);
  if (actionName == nullptr)
    RkThrowInvalidArg("actionName", "UpnpActionRequest::CreateResponse", kLineCreateResponseName, kSrc);
  Guard(kLineCreateResponse, [&] {
    if (m_message == nullptr) Create();
    IXML_Document* result = NewDocument();
    if (result == nullptr)
      RkThrow<0x23007533>(ZT_RESULT::kAllocFailed, "System/MsgSystemGen", kLineCreateResponseDocument, kSrc,
                          "4", "message->ActionResult");
    m_message->ActionResult = result;
    XMLDocument resultDoc;
    resultDoc.SetDOMObject(reinterpret_cast<IXML_Node*>(result));
    UpnpAction::CreateResponse(resultDoc, serviceURN, actionName);
  });
}

void UpnpActionRequest::CreateRequestFromString(const char* text) {
  static const char* const kOp = "UpnpActionRequest::CreateRequestFromString";
  if (text == nullptr) RkThrowInvalidArg("str", kOp, kLineFromStringNull, kSrc);
  const std::string all(text);
  const std::string::size_type soapAction = all.find("SOAPACTION:");
  if (soapAction == std::string::npos) RkThrowInvalidArg("str", kOp, kLineFromStringNoAction, kSrc);
  const std::string::size_type userAgent = all.find("USER-AGENT:", soapAction);
  if (userAgent == std::string::npos) RkThrowInvalidArg("str", kOp, kLineFromStringNoAgent, kSrc);
  Guard(kLineFromString, [&] {
    const std::string section = all.substr(soapAction, userAgent - soapAction);
    const std::string::size_type urn = section.find("urn:");
    if (urn == std::string::npos) RkThrowStdException(kLineFromString, kSrc);
    const std::string::size_type typeEnd = section.find('#', urn);
    const std::string serviceType =
        section.substr(urn, typeEnd == std::string::npos ? std::string::npos : typeEnd - urn);
    std::string actionName;
    const std::string::size_type hash = section.find('#');
    if (hash != std::string::npos) {
      const std::string::size_type quote = section.find('"', hash + 1);
      actionName =
          section.substr(hash + 1, quote == std::string::npos ? std::string::npos : quote - hash - 1);
    }
    CreateRequest(serviceType.c_str(), actionName.c_str());

    const std::string::size_type envelopeAt = all.find("<s:Envelope");
    if (envelopeAt == std::string::npos) RkThrowStdException(kLineFromString, kSrc);
    XMLDocument envelope;
    envelope.CreateFromString(all.c_str() + envelopeAt);

    std::string argName;
    std::string argValue;
    XMLElement action;
    if (envelope.GetElementByNameIdx(("u:" + actionName).c_str(), 0, action)) {
      XMLObject argument;
      if (action.GetFirstChild(argument)) {
        argName = argument.GetLocalName();
        // Text content keeps its value; only element content travels as its
        // printed XML, which the object reader parses back. Printing text
        // would escape "&", "<" and quotes a second time when stored.
        bool onlyText = true;
        std::string textValue;
        std::string printed;
        XMLObject child;
        bool more = argument.GetFirstChild(child) != 0;
        while (more) {
          if (child.GetObjectType() == 3) {
            textValue += child.GetObjectValue();
          } else {
            onlyText = false;
          }
          std::string printedChild;
          printedChild << child;
          printed += printedChild;
          XMLObject next;
          more = argument.GetNextChild(child, next) != 0;
          if (more) child = next;
        }
        argValue = onlyText ? textValue : printed;
      }
    }
    // An action without arguments has nothing to carry over; an element
    // without a name could not be written.
    if (!argName.empty()) AddRequestArgument(argName.c_str(), argValue.c_str());
  });
}

int UpnpActionRequest::ToStr(const char* controlURL, const char* serviceType, std::string& text) {
  try {
    if (m_message == nullptr || m_message->ActionRequest == nullptr || m_message->SoapHeader == nullptr) {
      return 0;
    }
    char* message = nullptr;
    const int rc = UpnpGetActionMessageStr(controlURL, serviceType, m_message->SoapHeader,
                                           m_message->ActionRequest, &message);
    if (rc != 0) {
      if (message != nullptr) std::free(message);
      return 0;
    }
    if (message == nullptr) return 0;
    try {
      text = message;
    } catch (...) {
      std::free(message);
      return 0;
    }
    std::free(message);
    return 1;
  } catch (...) {
    return 0;
  }
}

void UpnpActionRequest::GetDoc(MODE mode, XMLDocument& doc, int* status) {
  UpnpRecordSupport::PickDoc(m_message, mode, doc, status, "UpnpActionRequest::GetDoc", kSrc, kGetDocLines);
}

void UpnpActionRequest::GetRequestDocument(XMLDocument& doc) {
  UpnpRecordSupport::ShowDoc(doc, m_message ? m_message->ActionRequest : nullptr);
}

void UpnpActionRequest::GetResponseDocument(XMLDocument& doc) {
  UpnpRecordSupport::ShowDoc(doc, m_message ? m_message->ActionResult : nullptr);
}

void UpnpActionRequest::GetSoapHeader(XMLDocument& doc) {
  UpnpRecordSupport::ShowDoc(doc, m_message ? m_message->SoapHeader : nullptr);
}

int UpnpActionRequest::RequestIsValid() {
  return m_message != nullptr && m_message->ActionRequest != nullptr ? 1 : 0;
}

int UpnpActionRequest::ResponseIsValid() {
  return m_message != nullptr && m_message->ActionResult != nullptr ? 1 : 0;
}

std::string UpnpActionRequest::GetActionName() {
  return m_message ? Field(m_message->ActionName) : std::string();
}

std::string UpnpActionRequest::GetServiceID() {
  return m_message ? Field(m_message->ServiceID) : std::string();
}

std::string UpnpActionRequest::GetDeviceUDN() { return m_message ? Field(m_message->DevUDN) : std::string(); }

std::string UpnpActionRequest::GetErrorString() {
  return m_message ? Field(m_message->ErrStr) : std::string();
}

void UpnpActionRequest::SetActionName(const char* actionName) {
  SetNameField(m_message, &Upnp_Action_Request::ActionName, actionName, "actionName",
               "UpnpActionRequest::SetActionName", kLineSetActionNameNoRecord, kLineSetActionNameBad);
}

void UpnpActionRequest::SetServiceID(const char* serviceID) {
  SetNameField(m_message, &Upnp_Action_Request::ServiceID, serviceID, "serviceID",
               "UpnpActionRequest::SetServiceID", kLineSetServiceIdNoRecord, kLineSetServiceIdBad);
}

void UpnpActionRequest::SetDeviceUDN(const char* deviceUDN) {
  SetNameField(m_message, &Upnp_Action_Request::DevUDN, deviceUDN, "deviceUDN",
               "UpnpActionRequest::SetDeviceUDN", kLineSetDeviceUdnNoRecord, kLineSetDeviceUdnBad);
}

int UpnpActionRequest::GetErrorCode() { return m_message ? m_message->ErrCode : 0; }

void UpnpActionRequest::SetErrorCode(int errorCode) {
  if (m_message == nullptr) {
    ZtOS::ZtWriteLog(3, "At UpnpActionRequest::SetErrorCode message is NULL.  errorCode = %d", errorCode);
    return;
  }
  m_message->ErrCode = errorCode;
}

void UpnpActionRequest::SetErrorString(const char* errorString) {
  if (m_message == nullptr) {
    ZtOS::ZtWriteLog(3, "At UpnpActionRequest::SetErrorString message is NULL.");
    if (errorString != nullptr) {
      ZtOS::ZtWriteLog(3, "At UpnpActionRequest::SetErrorString errorString = %s", errorString);
    }
    return;
  }
  if (errorString == nullptr) {
    CopyField(m_message->ErrStr, "At UpnpActionRequest::SetErrorString errorString is NULL.");
    ZtOS::ZtWriteLog(3, "At UpnpActionRequest::SetErrorString errorString = NULL");
    return;
  }
  if (std::strlen(errorString) > kMaxErrStr) {
    CopyField(m_message->ErrStr, "At UpnpActionRequest::SetErrorString errorString overflow.");
    ZtOS::ZtWriteLog(3, "At UpnpActionRequest::SetErrorString errorString overflow. errorString = %s",
                     errorString);
    return;
  }
  CopyField(m_message->ErrStr, errorString);
}

unsigned int UpnpActionRequest::GetControlPointIP() {
  return m_message ? static_cast<unsigned int>(m_message->CtrlPtIPAddr.s_addr) : 0;
}

void UpnpActionRequest::SetControlPointIP(unsigned int address) {
  if (m_message == nullptr)
    RkThrowNullArg("message", "UpnpActionRequest::SetControlPointIP", kLineSetControlPointIp, kSrc);
  m_message->CtrlPtIPAddr.s_addr = address;
}

std::string UpnpActionRequest::GetHeaderValue(const char* element) {
  try {
    if (m_message == nullptr || m_message->SoapHeader == nullptr) return std::string();
    XMLDocument header;
    header.SetDOMObject(reinterpret_cast<IXML_Node*>(m_message->SoapHeader));
    XMLElement found;
    if (!header.GetElementByNameIdx(element, 0, found)) return std::string();
    return found.GetElementValue();
  } catch (...) {
    return std::string();
  }
}

std::string UpnpActionRequest::GetUserID() { return GetHeaderValue("userID"); }

std::string UpnpActionRequest::GetUCN() { return GetHeaderValue("UCN"); }

void UpnpActionRequest::SetHeaderValue(const char* element, const char* value, const char* nullName,
                                       const char* missingName, const char* op, unsigned nullLine,
                                       unsigned missingLine, unsigned failLine) {
  if (value == nullptr) RkThrowInvalidArg(nullName, op, nullLine, kSrc);
  if (m_message == nullptr || m_message->SoapHeader == nullptr) {
    RkThrowNullArg(missingName, op, missingLine, kSrc);
  }
  Guard(failLine, [&] {
    XMLDocument header;
    header.SetDOMObject(reinterpret_cast<IXML_Node*>(m_message->SoapHeader));
    XMLElement found;
    header.GetElementByNameIdx(element, 0, found);
    found.SetElementValue(value);
  });
}

void UpnpActionRequest::SetUserID(const char* userID) {
  SetHeaderValue("userID", userID, "userID", "userId", "UpnpActionRequest::SetUserID", kLineSetUserIdNull,
                 kLineSetUserIdNoHeader, kLineSetUserId);
}

void UpnpActionRequest::SetUCN(const char* ucn) {
  SetHeaderValue("UCN", ucn, "uuid", "message", "UpnpActionRequest::SetUCN", kLineSetUcnNull,
                 kLineSetUcnNoHeader, kLineSetUcn);
}
