// UpnpActionResponse.h: wrapper of the SDK's record of a completed action.
#ifndef ZT_SYSTEM_UPNPACTIONRESPONSE_H
#define ZT_SYSTEM_UPNPACTIONRESPONSE_H

#include "System/UpnpAction.h"
#include "ZtRuntimeExport.h"

#include <string>

struct Upnp_Action_Complete;

/// The completion of an action sent asynchronously (`Upnp_Action_Complete`):
/// result code, control URL, the request as sent and the response as
/// received, plus texts of its own (device UDN, service id and action name)
/// that survive `Free`. Binding a record takes the action name from the
/// request's root element.
class ZTRUNTIME_EXPORT UpnpActionResponse : public UpnpAction {
 public:
  UpnpActionResponse();
  ~UpnpActionResponse() override;

  using UpnpAction::Create;
  /// Allocates a zero-filled record and owns it; the texts are not stored.
  void Create(const char* deviceUDN, const char* serviceID);
  void Free() override;

  /// Binds the record (borrowed) and takes the action name after the first
  /// ":" of the request's root. A record without a request document throws
  /// -9 and stays bound.
  void SetUpnpMessage(Upnp_Action_Complete* message);
  Upnp_Action_Complete* GetUpnpMessage() { return m_message; }

  int GetErrorCode();
  /// Throws -9 without a record.
  void SetErrorCode(int errorCode);
  void GetControlURL(std::string& url);

  std::string GetActionName() override;
  std::string GetDeviceUDN();
  std::string GetServiceID();
  void SetActionName(const char* actionName);
  void SetDeviceUDN(const char* deviceUDN);
  void SetServiceID(const char* serviceID);

  void GetRequestDocument(XMLDocument& doc);
  void GetResponseDocument(XMLDocument& doc);
  /// The reply's SOAP header document, which the SDK owns.
  void GetHeaderDocument(XMLDocument& doc);
  void GetDoc(MODE mode, XMLDocument& doc, int* status) override;

  using UpnpAction::CreateRequest;
  using UpnpAction::CreateResponse;
  void CreateResponse(const char* serviceURN, const char* actionName);
  void CreateRequest(const char* serviceURN, const char* actionName);

 private:
  UpnpActionResponse(const UpnpActionResponse&) = delete;
  UpnpActionResponse& operator=(const UpnpActionResponse&) = delete;

  Upnp_Action_Complete* m_message;
  std::string m_deviceUDN;
  std::string m_serviceID;
  std::string m_actionName;
};

#endif
