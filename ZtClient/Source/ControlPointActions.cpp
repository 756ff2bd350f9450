// ControlPointActions.cpp: SOAP actions sent and waited for, sent with a completion target, or multicast as
// commands.
#include "System/ZentorrControlPoint.h"

#include "Source/ClientSupport.h"
#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/SocketUtil.h"
#include "System/UpnpActionRequest.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/ZtResult.h"

#include "UpnpSdk.h"

#include <cstdlib>
#include <string>

using namespace ZtClientDetail;

namespace {

constexpr const char* kSrc = "Source/ZentorrControlPoint";
// Every device runtime listens for system commands here; nothing answers.
constexpr const char* kCommandGroup = "239.255.255.250";
constexpr unsigned short kCommandPort = 2900;

IXML_Document* DomOf(XMLDocument& document) {
  return reinterpret_cast<IXML_Document*>(document.GetDOMObject());
}

// The device side puts its exception into the fault; 0 when there is none
// or it cannot be read.
int ExceptionOfFault(IXML_Document* fault, CRkException& exception) {
  IXML_Node* found = FindElementByLocalName(reinterpret_cast<IXML_Node*>(fault), "exception");
  if (found == nullptr) return 0;
  XMLElement element;
  element.SetDOMObject(found);
  return exception.FromXML(element) != 0 ? 1 : 0;
}

// Closes the command socket on every way out.
class CommandSocket {
 public:
  CommandSocket() : fd(-1) {}
  ~CommandSocket() { SocketUtil::CloseSocket(&fd); }
  CommandSocket(const CommandSocket&) = delete;
  CommandSocket& operator=(const CommandSocket&) = delete;
  int fd;
};

}  // namespace

void ZentorrControlPoint::SendActionRequestSync(const char* controlURL, const char* serviceType,
                                                UpnpActionRequest& request, int timeout) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    if (!m_udn.empty()) request.SetUCN(m_udn.c_str());
    XMLDocument action;
    XMLDocument header;
    request.GetRequestDocument(action);
    request.GetSoapHeader(header);
    IXML_Document* response = nullptr;
    const int result = UpnpSendActionEx(m_clientHandle, controlURL, serviceType, nullptr, DomOf(header),
                                        DomOf(action), timeout, &response);
    // Whatever the outcome, the caller reads the reply from the request.
    Upnp_Action_Request* record = request.GetUpnpMessage();
    if (record != nullptr) {
      if (record->ActionResult != nullptr && record->ActionResult != response) {
        ixmlDocument_free(record->ActionResult);
      }
      record->ActionResult = response;
    } else if (response != nullptr) {
      ixmlDocument_free(response);
      response = nullptr;
    }
    if (result == UPNP_E_SUCCESS) return;
    if (result > 0 && response != nullptr) {
      CRkException deviceFault;
      if (ExceptionOfFault(response, deviceFault) != 0) throw deviceFault;
    }
    // Named after the framework's request, not the SDK call.
    ThrowUpnpFailure("UpnpSendActionRequestEx", result, __LINE__, kSrc);
  });
}

void ZentorrControlPoint::SendActionRequestAsync(const char* controlURL, const char* serviceType,
                                                 UpnpActionRequest& request, IZentorr* target, int timeout) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    if (target == nullptr) {
      RkThrowInvalidArg("agentPtr", "ZentorrControlPoint::SendActionRequestAsync", __LINE__, kSrc);
    }
    if (!m_udn.empty()) request.SetUCN(m_udn.c_str());
    XMLDocument action;
    XMLDocument header;
    request.GetRequestDocument(action);
    request.GetSoapHeader(header);
    // The request in flight holds the target; the completion gives it back.
    void* cookie = HoldRequestTarget(target);
    int result = UPNP_E_INTERNAL_ERROR;
    try {
      result = UpnpSendActionExAsync(
          m_clientHandle, controlURL, serviceType, nullptr, DomOf(header), DomOf(action),
          [](Upnp_EventType type, void* event, void* cookie) {
            return ZentorrControlPoint::UpnpCallback(static_cast<int>(type), event, cookie);
          },
          cookie, timeout);
    } catch (...) {
      DropRequestTarget(cookie);
      throw;
    }
    if (result != UPNP_E_SUCCESS) {
      DropRequestTarget(cookie);
      ThrowUpnpFailure("UpnpSendActionRequest", result, __LINE__, kSrc);
    }
  });
}

void ZentorrControlPoint::SendSystemActionRequest(const char* serviceType, UpnpActionRequest& request,
                                                  unsigned int count) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    CommandSocket socket;
    const char* address = UpnpGetServerIpAddress();
    SocketUtil::OpenMulticastWriter(&socket.fd, address != nullptr ? address : "");
    const std::string url =
        std::string("http://") + kCommandGroup + ":" + std::to_string(kCommandPort) + "/*";
    Upnp_Action_Request* record = request.GetUpnpMessage();
    char* formed = nullptr;
    const int result =
        UpnpGetActionMessageStr(url.c_str(), serviceType, record ? record->SoapHeader : nullptr,
                                record ? record->ActionRequest : nullptr, &formed);
    if (result != UPNP_E_SUCCESS) {
      if (formed != nullptr) std::free(formed);
      ThrowUpnpFailure("UpnpGetActionMessageStr", result, __LINE__, kSrc);
    }
    std::string text;
    try {
      text = formed != nullptr ? formed : "";
    } catch (...) {
      std::free(formed);
      throw;
    }
    std::free(formed);
    // Never unsigned while signing is on: a command that can't be signed is
    // not sent at all (the security answers 1 when signing is off).
    if (security.InsertSecurityPragma(text) == 0)
      RkThrow<0x23007923>(ZT_RESULT::kUpnpFailed, "System/MsgSystemUpnp", __LINE__, kSrc,
                          "InsertSecurityPragma", "0");
    for (unsigned int i = 0; i < count; ++i) {
      SocketUtil::SendTo(&socket.fd, kCommandGroup, kCommandPort, &text[0],
                         static_cast<unsigned int>(text.size()));
    }
  });
}
