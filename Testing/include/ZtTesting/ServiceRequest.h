// ServiceRequest.h: actions for device-side services built without the network, and what their replies hold.
#ifndef ZTTESTING_SERVICEREQUEST_H
#define ZTTESTING_SERVICEREQUEST_H

// Header-only: ZtTesting links no framework library, and only the tests of
// device-side services (which link the device runtime) include this.
#include "System/RkException.h"
#include "System/UpnpActionRequest.h"
#include "System/XMLAttribute.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrService.h"
#include "UpnpSdk.h"
#include "ZtTesting/Exception.h"

#include <string>
#include <utility>
#include <vector>

namespace zttest {

/// One action as the UPnP SDK hands it to a device: device, service type
/// and id, action name, optional header user id and text arguments (a value
/// object goes as its XML text). `Dispatch` hands it to the device's own
/// dispatch, so that the runtime's empty reply, "asyncId" and fault
/// conversion apply as they do on the network.
class ServiceRequest {
 public:
  using Arguments = std::vector<std::pair<std::string, std::string>>;

  ServiceRequest(const std::string& udn, const std::string& serviceType, const std::string& serviceId,
                 const std::string& action, const Arguments& arguments = {}, const std::string& userId = "") {
    request.Create();
    request.SetDeviceUDN(udn.c_str());
    request.SetServiceID(serviceId.c_str());
    request.SetActionName(action.c_str());
    request.CreateRequest(serviceType.c_str(), action.c_str());
    for (const auto& a : arguments) request.AddRequestArgument(a.first.c_str(), a.second.c_str());
    if (!userId.empty()) request.SetUserID(userId.c_str());
  }

  /// The device's dispatch result.
  int Dispatch(ZentorrDevice& device) { return device.OnActionRequest(request); }

  int ErrorCode() { return request.GetErrorCode(); }
  std::string ErrorText() {
    const char* text = request.GetUpnpMessage()->ErrStr;
    return text != nullptr ? text : "";
  }
  /// The framework exception a fault carries, read back from its XML form.
  Fault FaultOfReply() {
    Fault fault;
    fault.code = 999;
    XMLDocument doc;
    const std::string text = ErrorText();
    if (text.empty()) return fault;
    doc.CreateFromString(text.c_str());
    XMLElement root;
    if (doc.GetFirstElement(root) == 0) return fault;
    CRkException e;
    if (!e.FromXML(root)) return fault;
    return FaultOf(e);
  }

  /// What the service itself throws for this request, read where it is
  /// thrown: a device that is not running sends only the code in its fault.
  /// Code 999 when nothing was thrown.
  Fault FaultFromService(ZentorrService& service) {
    return FaultFrom([&] { service.OnActionRequest(request); });
  }

  bool HasResponse() { return request.ResponseIsValid() != 0; }
  /// The response element's local name ("GetMagResponse") and namespace.
  std::string ResponseName() {
    XMLElement root;
    if (!ResponseRoot(root)) return "";
    const std::string name = root.GetLocalName();
    const std::string::size_type colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
  }
  /// The namespace its prefix is bound to on the element itself.
  std::string ResponseNamespace() {
    XMLElement root;
    if (!ResponseRoot(root)) return "";
    const std::string name = root.GetLocalName();
    const std::string::size_type colon = name.find(':');
    const std::string attribute = colon == std::string::npos ? "xmlns" : "xmlns:" + name.substr(0, colon);
    XMLAttribute bound;
    if (root.GetAttributeByName(attribute.c_str(), bound) == 0) return "";
    return bound.GetAttributeValue();
  }
  /// The names of the response's arguments, in order.
  std::vector<std::string> ResponseArgumentNames() {
    std::vector<std::string> names;
    XMLElement root;
    if (!ResponseRoot(root)) return names;
    XMLElement child;
    if (root.GetFirstElement(child) == 0) return names;
    for (;;) {
      names.push_back(child.GetLocalName());
      XMLElement next;
      if (root.GetNextElement(child, next) == 0) break;
      child = next;
    }
    return names;
  }
  std::string Response(const char* name) {
    std::string value;
    request.GetResponseArgument(name, value);
    return value;
  }

  UpnpActionRequest request;

 private:
  bool ResponseRoot(XMLElement& root) {
    if (!HasResponse()) return false;
    request.GetResponseDocument(m_response);
    return m_response.GetFirstElement(root) != 0;
  }
  XMLDocument m_response;
};

}  // namespace zttest

#endif
