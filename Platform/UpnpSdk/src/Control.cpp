// Control.cpp: SOAP control: sending actions with time-outs, and serving them to devices.
#include "Control.h"

#include "Deadline.h"
#include "HttpClient.h"
#include "HttpServer.h"
#include "IxmlHelpers.h"
#include "Net.h"
#include "PeerXml.h"
#include "SdkLog.h"

#include <arpa/inet.h>
#include <syslog.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace upnpsdk {

namespace {

// Builds SOAP action requests and reads their replies for clients, and finds the service and
// answers the request for devices. On the client side the blocking and the queued calls both go
// through SendAction, which forms the text, sends it with a deadline and turns the envelope into
// documents. On the device side HandleSoapRequest matches the path against the registered
// descriptions, runs the device callback and wraps what it left behind as a response or a fault.
// Documents pass between these steps by ownership, so each path has to free what it does not hand
// on.
constexpr const char* kEnvelopeOpen =
    "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">";

// Comments and processing instructions may come before the root, so the first child is not enough.
// A null document gives null.
IXML_Node* RootElement(IXML_Document* doc) {
  for (IXML_Node* c = doc ? ixmlNode_getFirstChild(reinterpret_cast<IXML_Node*>(doc)) : nullptr; c;
       c = ixmlNode_getNextSibling(c)) {
    if (ixmlNode_getNodeType(c) == eELEMENT_NODE) return c;
  }
  return nullptr;
}

// A null parent gives null, here and in ChildElement, so lookups can be nested and tested once at
// the end.
IXML_Node* FirstElement(IXML_Node* parent) {
  for (IXML_Node* c = parent ? ixmlNode_getFirstChild(parent) : nullptr; c; c = ixmlNode_getNextSibling(c)) {
    if (ixmlNode_getNodeType(c) == eELEMENT_NODE) return c;
  }
  return nullptr;
}

// Only the local name is compared, so the peer is free to choose its own namespace prefix.
IXML_Node* ChildElement(IXML_Node* parent, const char* localName) {
  for (IXML_Node* c = parent ? ixmlNode_getFirstChild(parent) : nullptr; c; c = ixmlNode_getNextSibling(c)) {
    if (ixmlNode_getNodeType(c) == eELEMENT_NODE && std::strcmp(LocalName(c), localName) == 0) {
      return c;
    }
  }
  return nullptr;
}

// The full request text; false when an argument cannot be rendered.
bool FormActionRequest(const Url& url, const char* serviceType, IXML_Document* header, IXML_Document* action,
                       std::string& out) {
  IXML_Node* actionRoot = RootElement(action);
  if (!actionRoot) return false;
  // The body is built first because its size in bytes is needed for CONTENT-LENGTH.
  std::string body = kEnvelopeOpen;
  if (IXML_Node* headerRoot = RootElement(header)) {
    body += "<s:Header>" + PrintNode(headerRoot) + "</s:Header>";
  }
  body += "<s:Body>" + PrintNode(actionRoot) + "</s:Body></s:Envelope>";
  // Appended in place: a string stream costs more than the rest of the
  // header at this size.
  out.clear();
  // The extra 512 bytes leave room for the header, so the appends below seldom make the string
  // grow.
  out.reserve(body.size() + 512);
  out += "POST ";
  out += url.path;
  out += " HTTP/1.1\r\nHOST: ";
  out += url.hostPort;
  out += "\r\nCONTENT-LENGTH: ";
  out += std::to_string(body.size());
  out += "\r\nCONTENT-TYPE: text/xml; charset=\"utf-8\"\r\nSOAPACTION: \"";
  // The service type goes in as it stands, inside quotes; ValidActionArgs has refused quotes and
  // line ends in it.
  out += serviceType;
  out += '#';
  out += LocalName(actionRoot);
  out += "\"\r\nUSER-AGENT: ";
  out += ServerHeader();
  out += "\r\nCONNECTION: close\r\n\r\n";
  out += body;
  return true;
}

/// The outcome of one action: result code, response and reply header documents.
struct ActionOutcome {
  // Zero is success, a negative value an SDK error and a positive one the error code the device
  // sent. In that last case result may hold the fault detail, so a non-zero code does not mean
  // there is nothing to free.
  int code = 0;
  IXML_Document* result = nullptr;
  IXML_Document* header = nullptr;
};

// Reads the reply envelope into documents; the fault detail becomes the
// result document, with the error description's XML (a framework exception)
// added as an element so the receiver can find it.
void ReadReply(const HttpMessage& reply, ActionOutcome& out) {
  IXML_Document* env = nullptr;
  if (reply.body.empty() || ParsePeerXml(reply.body, &env) != IXML_SUCCESS) {
    out.code = UPNP_E_BAD_RESPONSE;
    return;
  }
  IXML_Node* root = RootElement(env);
  IXML_Node* body =
      root && std::strcmp(LocalName(root), "Envelope") == 0 ? ChildElement(root, "Body") : nullptr;
  IXML_Node* first = FirstElement(body);
  if (!first) {
    ixmlDocument_free(env);
    out.code = UPNP_E_BAD_RESPONSE;
    return;
  }
  // Taken before the reply is judged, so header can be set even when the code ends as
  // UPNP_E_BAD_RESPONSE.
  if (IXML_Node* hdr = FirstElement(ChildElement(root, "Header"))) out.header = DocumentFromNode(hdr);
  // A Fault counts as a fault even with status 200. Another status without a UPnPError inside ends
  // as a bad response.
  if (reply.status == 200 && std::strcmp(LocalName(first), "Fault") != 0) {
    out.result = DocumentFromNode(first);
    out.code = out.result ? 0 : UPNP_E_OUTOF_MEMORY;
    ixmlDocument_free(env);
    return;
  }
  IXML_Node* upnpError = ChildElement(ChildElement(first, "detail"), "UPnPError");
  std::string codeText = ChildText(upnpError, "errorCode");
  long code = std::strtol(codeText.c_str(), nullptr, 10);
  // strtol gives 0 for empty or non-numeric text, so that is refused, as are negative codes that
  // would look like SDK errors. The upper bound keeps the cast to int exact: "401" passes as 401,
  // "2147483648" does not.
  if (!upnpError || code <= 0 || code > 0x7fffffff) {
    ixmlDocument_free(env);
    out.code = UPNP_E_BAD_RESPONSE;
    return;
  }
  out.code = static_cast<int>(code);
  out.result = DocumentFromNode(upnpError);
  std::string desc = ChildText(upnpError, "errorDescription");
  IXML_Document* inner = nullptr;
  // The description is text that may itself hold XML, so it is parsed a second time. If that
  // fails, the code and the plain detail still stand.
  if (out.result && !desc.empty() && desc[0] == '<' && ParsePeerXml(desc, &inner) == IXML_SUCCESS) {
    IXML_Node* innerRoot = RootElement(inner);
    IXML_Node* copy = nullptr;
    // A node belongs to the document that made it, so it has to be imported before it can be
    // appended. A copy that cannot be attached has no owner and is freed here.
    if (innerRoot && ixmlDocument_importNode(out.result, innerRoot, 1, &copy) == IXML_SUCCESS) {
      if (ixmlNode_appendChild(RootElement(out.result), copy) != IXML_SUCCESS) ixmlNode_free(copy);
    }
    ixmlDocument_free(inner);
  }
  ixmlDocument_free(env);
}

}  // namespace

// Both pointers are overwritten, with null where the reply had no such part, and the caller frees
// what they receive.
int ParseActionReply(const HttpMessage& reply, IXML_Document** result, IXML_Document** header) {
  ActionOutcome out;
  ReadReply(reply, out);
  *result = out.result;
  *header = out.header;
  return out.code;
}

namespace {

ActionOutcome SendAction(const char* ActionURL, const char* ServiceType, IXML_Document* Header,
                         IXML_Document* Action, int TimeOut) {
  ActionOutcome out;
  Url url;
  if (!ParseUrl(ActionURL, url) || url.scheme != "http") {
    out.code = UPNP_E_INVALID_URL;
    return out;
  }
  std::string request;
  if (!FormActionRequest(url, ServiceType, Header, Action, request)) {
    out.code = UPNP_E_INVALID_ACTION;
    return out;
  }
  HttpMessage reply;
  out.code = HttpTransact(url, std::move(request), DeadlineIn(TimeOut), reply);
  // The reply is read only if the exchange itself worked; otherwise the transport's error code
  // stands.
  if (out.code == 0) ReadReply(reply, out);
  return out;
}

// strnlen stops at URL_SIZE, so an overlong address is not read to its end. Quotes and line ends
// in the service type would break out of the SOAPACTION header.
bool ValidActionArgs(const char* ActionURL, const char* ServiceType, IXML_Document* Action) {
  // An action URL must fit its completion's CtrlUrl whole.
  return ActionURL && strnlen(ActionURL, URL_SIZE) < URL_SIZE && ServiceType && *ServiceType && Action &&
         !std::strpbrk(ServiceType, "\r\n\"");
}

// Gives the path under which a URL from a description is served. An absolute URL that does not
// parse gives an empty path.
std::string PathOf(const std::string& url, const std::string& base) {
  if (url.find("://") != std::string::npos) {
    Url u;
    return ParseUrl(url.c_str(), u) ? u.path : std::string();
  }
  if (!url.empty() && url[0] == '/') return url;
  // Relative to the directory of the description.
  size_t slash = base.rfind('/');
  // With base "/upnp/desc.xml" the last slash is at 5, so "control" becomes "/upnp/control".
  // Without a slash, npos + 1 wraps to 0 and the URL is used alone.
  return base.substr(0, slash + 1) + url;
}

// Collects services in document order, including those of embedded devices, as it goes down
// through elements other than a service.
void FindServices(IXML_Node* node, std::vector<IXML_Node*>& out) {
  for (IXML_Node* c = ixmlNode_getFirstChild(node); c; c = ixmlNode_getNextSibling(c)) {
    if (ixmlNode_getNodeType(c) != eELEMENT_NODE) continue;
    if (std::strcmp(LocalName(c), "service") == 0) {
      out.push_back(c);
    } else {
      FindServices(c, out);
    }
  }
}

}  // namespace

bool FindService(const std::string& path, const char* urlElement, std::shared_ptr<Handle>& handle,
                 std::string& udn, std::string& serviceId, std::string& serviceType) {
  Sdk& s = State();
  // Held for the whole walk, because unregistering a device frees its description under this lock.
  std::lock_guard<std::recursive_mutex> g(s.lock);
  for (auto& h : s.handles) {
    if (!h.second->isDevice || !h.second->description) continue;
    std::vector<IXML_Node*> services;
    FindServices(reinterpret_cast<IXML_Node*>(h.second->description), services);
    for (IXML_Node* svc : services) {
      // urlElement picks which of a service's URLs is compared, and the first match wins. If
      // nothing matches, the output arguments stay as they were.
      if (PathOf(ChildText(svc, urlElement), h.second->descPath) != path) continue;
      // The device is the element that holds the service list.
      IXML_Node* device = ixmlNode_getParentNode(ixmlNode_getParentNode(svc));
      // The shared pointer keeps the Handle alive after the lock is gone, but not its description,
      // which is why the names are copied out as strings.
      handle = h.second;
      udn = ChildText(device, "UDN");
      serviceId = ChildText(svc, "serviceId");
      serviceType = ChildText(svc, "serviceType");
      return true;
    }
  }
  return false;
}

namespace {

// inner is put in unchanged, so it must already be well-formed markup; plain text has to be
// escaped by the caller.
std::string SoapResponse(int status, const std::string& inner) {
  std::string body = std::string(kEnvelopeOpen) + "<s:Body>" + inner + "</s:Body></s:Envelope>";
  std::ostringstream os;
  os << "HTTP/1.1 " << status << ' ' << StatusReason(status) << "\r\n"
     << "CONTENT-LENGTH: " << body.size() << "\r\n"
     << "CONTENT-TYPE: text/xml; charset=\"utf-8\"\r\n"
     << "DATE: " << HttpDate() << "\r\nEXT:\r\n"
     << "SERVER: " << ServerHeader() << "\r\nCONNECTION: close\r\n\r\n"
     << body;
  return os.str();
}

// Faults are sent with status 500, and the UPnP code travels in the body, which is where ReadReply
// looks for it.
std::string SoapFault(int code, const std::string& description) {
  std::ostringstream os;
  os << "<s:Fault><faultcode>s:Client</faultcode><faultstring>UPnPError</faultstring><detail>"
     << "<UPnPError xmlns=\"urn:schemas-upnp-org:control-1-0\"><errorCode>" << code
     << "</errorCode><errorDescription>" << XmlEscape(description)
     << "</errorDescription></UPnPError></detail></s:Fault>";
  return SoapResponse(500, os.str());
}

}  // namespace

// Sets response on each path and leaves the sending to the caller; fd is only passed on to the
// callback.
void HandleSoapRequest(int fd, const HttpMessage& req, const sockaddr_in& peer, std::string& response) {
  std::string path = UrlPath(req.uri);
  std::shared_ptr<Handle> handle;
  std::string udn, serviceId, serviceType;
  if (!FindService(path, "controlURL", handle, udn, serviceId, serviceType)) {
    response = SimpleResponse(404);
    return;
  }
  const std::string* soapAction = req.Header("SOAPACTION");
  IXML_Document* env = nullptr;
  if (!soapAction || req.body.empty() || ParsePeerXml(req.body, &env) != IXML_SUCCESS) {
    Log(LOG_WARNING, "UPnP SDK: malformed SOAP request for %s", path.c_str());
    response = SimpleResponse(400);
    return;
  }
  IXML_Node* root = RootElement(env);
  IXML_Node* body =
      root && std::strcmp(LocalName(root), "Envelope") == 0 ? ChildElement(root, "Body") : nullptr;
  IXML_Node* action = FirstElement(body);
  std::string actionName = action ? LocalName(action) : "";
  // The SOAPACTION names the same action as the body, or the request is bad.
  size_t hash = soapAction->rfind('#');
  std::string headerAction = hash == std::string::npos ? "" : soapAction->substr(hash + 1);
  while (!headerAction.empty() && (headerAction.back() == '"' || headerAction.back() == ' ')) {
    headerAction.pop_back();
  }
  // Names too long for their fixed fields are refused instead of being cut short; >= keeps a byte
  // for the terminator.
  if (!action || actionName.empty() || actionName.size() >= NAME_SIZE || headerAction != actionName ||
      udn.size() >= NAME_SIZE || serviceId.size() >= NAME_SIZE) {
    ixmlDocument_free(env);
    response = SoapFault(401, "Invalid Action");
    return;
  }
  Upnp_Action_Request rec;
  // The zeros matter: fields the callback leaves alone then read as no error and no result.
  std::memset(&rec, 0, sizeof rec);
  rec.Socket = fd;
  CopyText(rec.ActionName, NAME_SIZE, actionName);
  CopyText(rec.DevUDN, NAME_SIZE, udn);
  CopyText(rec.ServiceID, NAME_SIZE, serviceId);
  // The callback gets documents of its own, because the envelope is freed before it runs.
  rec.ActionRequest = DocumentFromNode(action);
  if (IXML_Node* hdr = FirstElement(ChildElement(root, "Header"))) rec.SoapHeader = DocumentFromNode(hdr);
  rec.CtrlPtIPAddr = peer.sin_addr;
  ixmlDocument_free(env);
  if (!rec.ActionRequest) {
    response = SoapFault(501, "Action Failed");
    return;
  }
  bool delivered = false;
  {
    // The block keeps the callback guard no longer than the call, so it has ended before the
    // response is printed. A false guard means the callback must not run.
    HandleCallback in(std::move(handle));
    if (in) {
      in->callback(UPNP_CONTROL_ACTION_REQUEST, &rec, in->cookie);
      delivered = true;
    }
  }
  // The callback may have filled the whole field, and it is read as a C string below.
  rec.ErrStr[LINE_SIZE - 1] = 0;
  if (!delivered) {
    // The device was unregistered since the request came in.
    response = SimpleResponse(404);
  } else if (rec.ErrCode != 0) {
    // A negative code is not a UPnP error code, so it is sent as 501.
    response = SoapFault(rec.ErrCode > 0 ? rec.ErrCode : 501, rec.ErrStr);
  } else if (IXML_Node* result = RootElement(rec.ActionResult)) {
    response = SoapResponse(200, PrintNode(result));
  } else {
    // Neither result nor fault (an acknowledgement, say): an empty success.
    response =
        SoapResponse(200, "<u:" + actionName + "Response xmlns:u=\"" + XmlEscape(serviceType) + "\"/>");
  }
  ixmlDocument_free(rec.ActionRequest);
  // A result document set by the callback becomes the property of this function, so the callback
  // must not keep or free it.
  ixmlDocument_free(rec.ActionResult);
  ixmlDocument_free(rec.SoapHeader);
}

}  // namespace upnpsdk

using namespace upnpsdk;

// Gives the text that SendAction would send, without sending it.
extern "C" int UpnpGetActionMessageStr(const char* ControlURL, const char* ServiceType, IXML_Document* Header,
                                       IXML_Document* Action, char** Message) {
  if (!ControlURL || !ValidActionArgs(ControlURL, ServiceType, Action) || !Message) {
    return UPNP_E_INVALID_PARAM;
  }
  Url url;
  if (!ParseUrl(ControlURL, url)) return UPNP_E_INVALID_URL;
  std::string text;
  if (!FormActionRequest(url, ServiceType, Header, Action, text)) return UPNP_E_INVALID_ACTION;
  // Allocated with malloc, so the caller releases it with free. The extra byte holds the
  // terminator.
  char* out = static_cast<char*>(std::malloc(text.size() + 1));
  if (!out) return UPNP_E_OUTOF_MEMORY;
  std::memcpy(out, text.c_str(), text.size() + 1);
  *Message = out;
  return UPNP_E_SUCCESS;
}

extern "C" int UpnpSendActionEx(UpnpClient_Handle Hnd, const char* ActionURL, const char* ServiceType,
                                const char* DevUDN, IXML_Document* Header, IXML_Document* Action, int TimeOut,
                                IXML_Document** RespNode) {
  // RespNode is cleared before the other checks, so after a later failure it holds null and not an
  // old pointer.
  if (!RespNode) return UPNP_E_INVALID_PARAM;
  *RespNode = nullptr;
  if (!ValidActionArgs(ActionURL, ServiceType, Action)) return UPNP_E_INVALID_PARAM;
  if (!FindHandle(Hnd, false)) return UPNP_E_INVALID_HANDLE;
  // Blocks until the reply or the deadline. The reply header is dropped, while the result is
  // handed over even with an error code, as it may hold the fault detail.
  ActionOutcome out = SendAction(ActionURL, ServiceType, Header, Action, TimeOut);
  ixmlDocument_free(out.header);
  *RespNode = out.result;
  return out.code;
}

extern "C" int UpnpSendAction(UpnpClient_Handle Hnd, const char* ActionURL, const char* ServiceType,
                              const char* DevUDN, IXML_Document* Action, IXML_Document** RespNode) {
  // Plain form: no SOAP header, and a time-out of 0.
  return UpnpSendActionEx(Hnd, ActionURL, ServiceType, DevUDN, nullptr, Action, 0, RespNode);
}

// The return value only tells whether the action was queued. Failures in sending or in the reply
// reach the callback in ErrCode.
extern "C" int UpnpSendActionExAsync(UpnpClient_Handle Hnd, const char* ActionURL, const char* ServiceType,
                                     const char* DevUDN, IXML_Document* Header, IXML_Document* Action,
                                     Upnp_FunPtr Callback, const void* Cookie, int TimeOut) {
  if (!Callback || !ValidActionArgs(ActionURL, ServiceType, Action)) return UPNP_E_INVALID_PARAM;
  if (!FindHandle(Hnd, false)) return UPNP_E_INVALID_HANDLE;
  // The caller may free its documents as soon as this returns.
  IXML_Document* action =
      reinterpret_cast<IXML_Document*>(ixmlNode_cloneNode(reinterpret_cast<IXML_Node*>(Action), 1));
  IXML_Document* header =
      Header ? reinterpret_cast<IXML_Document*>(ixmlNode_cloneNode(reinterpret_cast<IXML_Node*>(Header), 1))
             : nullptr;
  // One clone may have worked while the other failed, so both are released.
  if (!action || (Header && !header)) {
    ixmlDocument_free(action);
    ixmlDocument_free(header);
    return UPNP_E_OUTOF_MEMORY;
  }
  // The job runs after the caller's strings may be gone, so it captures these copies.
  std::string url = ActionURL;
  std::string type = ServiceType;
  void* cookie = const_cast<void*>(Cookie);
  bool queued = State().pool.Submit(
      [=] {
        ActionOutcome out = SendAction(url.c_str(), type.c_str(), header, action, TimeOut);
        Upnp_Action_Complete rec;
        std::memset(&rec, 0, sizeof rec);
        rec.ErrCode = out.code;
        CopyText(rec.CtrlUrl, URL_SIZE, url);
        rec.ActionRequest = action;
        rec.ActionResult = out.result;
        rec.SoapHeader = out.header;
        // Looked up by id once the reply is in: if the client was unregistered meanwhile, the
        // callback is skipped and the documents are still freed.
        HandleCallback in(Hnd);
        if (in) Callback(UPNP_CONTROL_ACTION_COMPLETE, &rec, cookie);
        // The documents last only as long as the callback, so a receiver that needs them later
        // must copy them.
        ixmlDocument_free(rec.ActionRequest);
        ixmlDocument_free(rec.ActionResult);
        ixmlDocument_free(rec.SoapHeader);
        ixmlDocument_free(header);
      },
      true);
  // A refused job does not run, so the clones it would have freed are released here.
  if (!queued) {
    ixmlDocument_free(action);
    ixmlDocument_free(header);
    return UPNP_E_FINISH;
  }
  return UPNP_E_SUCCESS;
}

extern "C" int UpnpSendActionAsync(UpnpClient_Handle Hnd, const char* ActionURL, const char* ServiceType,
                                   const char* DevUDN, IXML_Document* Action, Upnp_FunPtr Callback,
                                   const void* Cookie) {
  return UpnpSendActionExAsync(Hnd, ActionURL, ServiceType, DevUDN, nullptr, Action, Callback, Cookie, 0);
}
