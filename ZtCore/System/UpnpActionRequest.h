// UpnpActionRequest.h: wrapper of the SDK's action request record with its request, response and SOAP header
// documents.
#ifndef ZT_SYSTEM_UPNPACTIONREQUEST_H
#define ZT_SYSTEM_UPNPACTIONREQUEST_H

#include "System/UpnpAction.h"
#include "ZtRuntimeExport.h"

#include <string>

struct Upnp_Action_Request;

/// One SOAP action request: the record `Upnp_Action_Request` with the request
/// document, the response document and the framework's SOAP header
/// "ztHeader" ("userID", "UCN"). A control point builds one (`CreateRequest`,
/// adders); the device side binds the record its action callback receives
/// (`SetUpnpMessage`) and answers with `CreateResponse` or an error code and
/// text.
///
/// The user id of the header is what the sender claims: nothing here treats
/// it as authenticated; rights are granted only once the message's signature
/// has been verified elsewhere.
///
/// `Free` of a borrowed record releases only its SOAP header (the receiver's
/// to free); an owned record is released with its three documents. Action
/// name, service id and UDN hold at most 99 characters, the error text 179.
class ZTRUNTIME_EXPORT UpnpActionRequest : public UpnpAction {
 public:
  UpnpActionRequest();
  ~UpnpActionRequest() override;

  void Create() override;
  void Free() override;

  void SetUpnpMessage(Upnp_Action_Request* message) { m_message = message; }
  Upnp_Action_Request* GetUpnpMessage() { return m_message; }

  using UpnpAction::CreateRequest;
  using UpnpAction::CreateResponse;
  /// Builds a new request: record (when none), action name, header document
  /// and request document.
  void CreateRequest(const char* serviceURN, const char* actionName);
  void CreateResponse(const char* serviceURN, const char* actionName);
  /// Rebuilds a request from the HTTP text `ToStr` renders. Only the first
  /// argument is carried over; the SOAP header is not.
  void CreateRequestFromString(const char* text);
  /// Renders the whole HTTP text of the request; 0 on any failure, the text
  /// then unchanged. Never throws.
  int ToStr(const char* controlURL, const char* serviceType, std::string& text);

  void GetDoc(MODE mode, XMLDocument& doc, int* status) override;
  void GetRequestDocument(XMLDocument& doc);
  void GetResponseDocument(XMLDocument& doc);
  void GetSoapHeader(XMLDocument& doc);
  int RequestIsValid();
  int ResponseIsValid();

  std::string GetActionName() override;
  std::string GetServiceID();
  std::string GetDeviceUDN();
  std::string GetErrorString();
  void SetActionName(const char* actionName);
  void SetServiceID(const char* serviceID);
  void SetDeviceUDN(const char* deviceUDN);

  int GetErrorCode();
  /// Without a record only logs.
  void SetErrorCode(int errorCode);
  /// Never throws; a text above 179 characters is replaced by an overflow
  /// notice.
  void SetErrorString(const char* errorString);
  /// Network byte order, as the record holds it.
  unsigned int GetControlPointIP();
  void SetControlPointIP(unsigned int address);

  std::string GetUserID();
  std::string GetUCN();
  void SetUserID(const char* userID);
  void SetUCN(const char* ucn);

 private:
  UpnpActionRequest(const UpnpActionRequest&) = delete;
  UpnpActionRequest& operator=(const UpnpActionRequest&) = delete;

  void SetHeaderValue(const char* element, const char* value, const char* nullName, const char* missingName,
                      const char* op, unsigned nullLine, unsigned missingLine, unsigned failLine);
  std::string GetHeaderValue(const char* element);

  Upnp_Action_Request* m_message;
};

#endif
