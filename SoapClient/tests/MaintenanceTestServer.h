// MaintenanceTestServer.h: scripted event, log, maintenance, schedule, configuration, discovery and
// registration services (generated server side, namespace ztmnt) for the proxies' round trips.
#ifndef SOAPCLIENT_TESTS_MAINTENANCETESTSERVER_H
#define SOAPCLIENT_TESTS_MAINTENANCETESTSERVER_H

#include <string>
#include <vector>

struct soap;

namespace soaptest {

/// What the services were sent since the last script, one line per call: the operation, what it was
/// given ("SubscribeToEvent http://cb/ urn:e 60 1"), and, after " @", the SOAP action it came with.
std::vector<std::string> MaintenanceCalls();
/// Clears the record; a non-empty script (an "ns1" detail element) makes every call answer a Server
/// fault with that detail; kForeignBody (SoapTestServer.h), a body of another element.
void ScriptMaintenance(const std::string& script);
/// Serves one request of these services on the context.
int ServeMaintenance(struct soap* context);

}  // namespace soaptest

#endif
