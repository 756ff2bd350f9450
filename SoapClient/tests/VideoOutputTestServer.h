// VideoOutputTestServer.h: a scripted video output service that records what the exporter's road sends.
#ifndef SOAPCLIENT_TESTS_VIDEOOUTPUTTESTSERVER_H
#define SOAPCLIENT_TESTS_VIDEOOUTPUTTESTSERVER_H

#include <string>
#include <vector>

struct soap;

namespace soaptest {

/// What the service was sent, one line per operation ("Query asyncId=1 sourceURI=...", ...).
std::vector<std::string> VideoOutputCalls();
void ResetVideoOutput();
/// Serves one request of the video output service on the context.
int ServeVideoOutput(struct soap* context);

}  // namespace soaptest

#endif
