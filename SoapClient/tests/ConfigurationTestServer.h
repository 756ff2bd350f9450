// ConfigurationTestServer.h: the stream configuration, video analytics, motion region and alarm-array,
// relay-array, camera, encoder and monitor configuration services (generated server side, namespace ztcfg)
// for the proxies' roads, each keeping what it was given.
#ifndef SOAPCLIENT_TESTS_CONFIGURATIONTESTSERVER_H
#define SOAPCLIENT_TESTS_CONFIGURATIONTESTSERVER_H

#include <string>
#include <vector>

struct soap;

namespace soaptest {

/// What the services were sent that they keep no state for, one line per call ("AlgorithmControl 2").
std::vector<std::string> ConfigurationCalls();
/// Forgets the saved stream settings, the stored profiles, the device configurations and the record.
void ResetConfiguration();
/// Serves one request of these services on the context.
int ServeConfiguration(struct soap* context);

}  // namespace soaptest

#endif
