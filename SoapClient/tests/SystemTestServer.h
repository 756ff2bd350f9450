// SystemTestServer.h: scripted system-management services (generated server side, namespace ztsys) for
// the proxies' round trips.
#ifndef SOAPCLIENT_TESTS_SYSTEMTESTSERVER_H
#define SOAPCLIENT_TESTS_SYSTEMTESTSERVER_H

#include <string>
#include <vector>

struct soap;

namespace soaptest {

/// What the device registry was sent since the last script, one line per call ("GetDevices queryFlags=1
/// ...").
std::vector<std::string> SystemCalls();
/// Clears the record; a non-empty script (an "ns1" detail element) makes every call answer a Server
/// fault with that detail.
void ScriptSystem(const std::string& script);
/// Serves one request of the system services on the context.
int ServeSystem(struct soap* context);

}  // namespace soaptest

#endif
