// Control.h: SOAP control: serving actions to our devices and reading the replies of remote ones.
#ifndef ZT_PLATFORM_UPNPSDK_CONTROL_H
#define ZT_PLATFORM_UPNPSDK_CONTROL_H

#include "HttpMessage.h"
#include "SdkState.h"

#include <netinet/in.h>

#include <memory>
#include <string>

namespace upnpsdk {

void HandleSoapRequest(int fd, const HttpMessage& req, const sockaddr_in& peer, std::string& response);

/// The registered service whose control or event URL (`urlElement`) has
/// the path `path`, with its device's UDN, its id and its type.
bool FindService(const std::string& path, const char* urlElement, std::shared_ptr<Handle>& handle,
                 std::string& udn, std::string& serviceId, std::string& serviceType);

/// Reads a SOAP reply: 0 with the response document, a positive UPnP error
/// code with the fault detail, or a negative code for a bad reply.
int ParseActionReply(const HttpMessage& reply, IXML_Document** result, IXML_Document** header);

}  // namespace upnpsdk

#endif
