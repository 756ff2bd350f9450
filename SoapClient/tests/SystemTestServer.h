// SystemTestServer.h: scripted system-management services (generated server side, namespace ztsys) for
// the proxies' round trips.
#ifndef SOAPCLIENT_TESTS_SYSTEMTESTSERVER_H
#define SOAPCLIENT_TESTS_SYSTEMTESTSERVER_H

#include <map>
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
/// A registry answering from tables instead of its one camera, for clients that walk pages and look up
/// attributes of several devices.
struct RegistryScript {
  /// The UDNs of GetDevices's answer, then of each page GetPage serves ("next" counts pages from 1).
  std::vector<std::vector<std::string>> pages;
  /// The cursor each page answers in place of the following page's number (a hostile registry's);
  /// pages past the list answer their own.
  std::vector<std::string> nexts;
  /// How many GetPage calls are answered with a fault before pages are served.
  int failingPages = 0;
  /// "udn attribute" to value; a missing pair is not found.
  std::map<std::string, std::string> attributes;
  /// A device's service ids, as GetDeviceServiceInfo lists them.
  std::map<std::string, std::vector<std::string>> serviceIds;
  /// "udn serviceId attribute" to value.
  std::map<std::string, std::string> serviceAttributes;
  /// GetKey's answer.
  std::string key;
  std::string keyFound = "1";
};
/// Clears the record and answers from `script` from now on; detailed lines for GetDevices ("GetDevices
/// queryFlags=23 upnpState=2 stateDeltaSeqNum=0 type=<type> pageReq=''"), GetPage ("GetPage queryId=Q
/// next=N") and GetKey ("GetKey queryFlags=F deviceUdn=U").
void ScriptRegistry(const RegistryScript& script);
/// Back to the one camera and the plain records.
void ResetRegistry();
/// Serves one request of the system services on the context.
int ServeSystem(struct soap* context);

}  // namespace soaptest

#endif
