// HttpClient.h: one request and its answer over one connection, with the security hook on both.
#ifndef ZT_PLATFORM_UPNPSDK_HTTPCLIENT_H
#define ZT_PLATFORM_UPNPSDK_HTTPCLIENT_H

#include "Deadline.h"
#include "HttpMessage.h"
#include "Net.h"

#include <cstddef>
#include <string>

namespace upnpsdk {

/// Sends a request and reads the answer (one connection, security hook on
/// both). 0 or a negative UPNP_E_* code.
int HttpTransact(const Url& url, std::string request, Deadline deadline, HttpMessage& response,
                 bool headOnly = false, size_t maxBody = 0);

}  // namespace upnpsdk

#endif
