// HttpClient.h: one request and its answer over one connection, with the security hook on both.
#ifndef ZT_PLATFORM_UPNPSDK_HTTPCLIENT_H
#define ZT_PLATFORM_UPNPSDK_HTTPCLIENT_H

#include "Deadline.h"
#include "HttpMessage.h"
#include "Net.h"

#include <cstddef>
#include <functional>
#include <string>

namespace upnpsdk {

class WorkerPool;

/// Sends a request and reads the answer (one connection, security hook on
/// both). 0 or a negative UPNP_E_* code.
int HttpTransact(const Url& url, std::string request, Deadline deadline, HttpMessage& response,
                 bool headOnly = false, size_t maxBody = 0);

/// As HttpTransact, connected by `connectBy` (at the latest by `deadline`)
/// and ended early with UPNP_E_CANCELED when `cancel` asks.
int HttpTransact(const Url& url, std::string request, Deadline connectBy, Deadline deadline,
                 HttpMessage& response, size_t maxBody, const Cancel& cancel);

/// As HttpTransact without holding the calling thread: the exchange runs on
/// the event loop within `seconds`, and `done` runs on `pool` with 0 or a
/// negative UPNP_E_* code (UPNP_E_CANCELED when the SDK stops) and the
/// answer. `done` is dropped only when `pool` no longer takes jobs.
void HttpTransactAsync(const Url& url, std::string request, int seconds, WorkerPool& pool,
                       std::function<void(int, HttpMessage&)> done);

}  // namespace upnpsdk

#endif
