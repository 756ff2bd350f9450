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
/// fault with that detail; kForeignBody (SoapTestServer.h), a body of another element.
void ScriptSystem(const std::string& script);
/// What the locator answers from now on (at first "127.0.0.1" and "60001").
void SetSystemManagerLocation(const std::string& address, const std::string& port);
/// Serves one request of the system services on the context.
int ServeSystem(struct soap* context);

}  // namespace soaptest

#endif
