// PtzTestServer.h: the PTZ control test server's entry and its lock book.
#ifndef SOAPCLIENT_TESTS_PTZTESTSERVER_H
#define SOAPCLIENT_TESTS_PTZTESTSERVER_H

struct soap;

namespace soaptest {

/// Serves one request of the PTZ control service on the context.
int ServePtz(struct soap* context);
/// Forgets every lock and sets the dwell time to 0.
void ResetPtzBook();

}  // namespace soaptest

#endif
