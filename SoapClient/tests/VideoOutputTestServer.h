// VideoOutputTestServer.h: a scripted video output service that records what the exporter's road sends.
#ifndef SOAPCLIENT_TESTS_VIDEOOUTPUTTESTSERVER_H
#define SOAPCLIENT_TESTS_VIDEOOUTPUTTESTSERVER_H

#include <string>
#include <vector>

struct soap;

namespace soaptest {

/// What the service was sent, one line per operation ("Query asyncId=1 sourceURI=...", ...).
std::vector<std::string> VideoOutputCalls();
/// Clears the records and the scripts.
void ResetVideoOutput();
/// One entry of a scripted catalog.
struct CatalogEntryScript {
  std::string eventType;
  std::string format;
  std::string startTime;
  std::string endTime;
};
/// The catalog that Query answers on this request path (instead of the one stream); "refuse" as the
/// only entry's event type makes the call a fault, no entries an empty catalog.
void ScriptVideoCatalog(const std::string& path, const std::vector<CatalogEntryScript>& entries);
/// Every call with its request path and the query's window ("/a/control/VideoOutput-1 Query
/// startTime=S endTime=E", "/a/control/VideoOutput-1 Connect").
std::vector<std::string> VideoOutputPathCalls();
/// Serves one request of the video output service on the context.
int ServeVideoOutput(struct soap* context);

}  // namespace soaptest

#endif
