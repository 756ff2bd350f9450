// SystemProxyTestSupport.h: what the round trips of the system-management proxies share: the five "ns1"
// fault details, a foreign body element and every operation once, each answered by the test server.
#ifndef SOAPCLIENT_TESTS_SYSTEMPROXYTESTSUPPORT_H
#define SOAPCLIENT_TESTS_SYSTEMPROXYTESTSUPPORT_H

#include "MaintenanceTestServer.h"
#include "SoapTestServer.h"
#include "SoapTestSupport.h"
#include "SystemTestServer.h"
#include "soapH.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace soaptest {

using ScriptServer = void (*)(const std::string&);

/// Scripts the server to refuse with each "ns1" detail in turn and expects call to come back with a Server
/// fault whose detail is read into its own member (the described ones with their description).
inline void ExpectEachDetailFault(struct soap* proxy, const std::function<int()>& call,
                                  ScriptServer script = ScriptMaintenance) {
  struct Case {
    const char* detail;
    std::function<bool(const SOAP_ENV__Detail&)> read;
  };
  const Case cases[] = {
      {"<ns1:ActionNotSupportedFault>what</ns1:ActionNotSupportedFault>",
       [](const SOAP_ENV__Detail& d) { return d.ns1__ActionNotSupportedFault != nullptr; }},
      {"<ns1:InvalidArgumentFault><ns1:description>bad</ns1:description></ns1:InvalidArgumentFault>",
       [](const SOAP_ENV__Detail& d) {
         return d.ns1__InvalidArgumentFault != nullptr && d.ns1__InvalidArgumentFault->description == "bad";
       }},
      {"<ns1:ProfileDoesNotExistFault>none</ns1:ProfileDoesNotExistFault>",
       [](const SOAP_ENV__Detail& d) { return d.ns1__ProfileDoesNotExistFault != nullptr; }},
      {"<ns1:UserNotAuthenticatedFault><ns1:description>who</ns1:description></"
       "ns1:UserNotAuthenticatedFault>",
       [](const SOAP_ENV__Detail& d) {
         return d.ns1__UserNotAuthenticatedFault != nullptr &&
                d.ns1__UserNotAuthenticatedFault->description == "who";
       }},
      {"<ns1:UserNotAuthorizedFault><ns1:description>no</ns1:description></ns1:UserNotAuthorizedFault>",
       [](const SOAP_ENV__Detail& d) {
         return d.ns1__UserNotAuthorizedFault != nullptr &&
                d.ns1__UserNotAuthorizedFault->description == "no";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail);
    script(c.detail);
    EXPECT_EQ(call(), SOAP_SVR_FAULT);
    ASSERT_NE(proxy->fault, nullptr);
    EXPECT_STREQ(soap_fault_string(proxy), "Refused");
    ASSERT_NE(proxy->fault->detail, nullptr);
    EXPECT_TRUE(c.read(*proxy->fault->detail));
  }
  script("");
}

/// Scripts the server to answer with a body element that is neither the response nor a fault, and expects
/// call to fail with SOAP_TAG_MISMATCH and the proxy's own account of it.
inline void ExpectForeignBodyRefused(struct soap* proxy, const std::function<int()>& call,
                                     ScriptServer script = ScriptMaintenance) {
  script(kForeignBody);
  EXPECT_EQ(call(), SOAP_TAG_MISMATCH);
  EXPECT_STREQ(soap_fault_string(proxy), "Unexpected element in the reply body");
  script("");
}

/// Calls every case on proxy against the system test server at url and expects each to succeed and the
/// server to have seen them in that order; then expects each refused when a foreign body element stands
/// in for its response.
template <class Proxy>
void ExpectEveryOperationServedBySystemServer(Proxy& proxy, const GoldenCases& cases,
                                              const std::string& url) {
  ScriptSystem("");
  std::vector<std::string> names;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    proxy.soap_endpoint = url.c_str();
    EXPECT_EQ(c.second(), 0);
    names.push_back(c.first);
  }
  std::vector<std::string> called;
  for (const std::string& call : SystemCalls()) called.push_back(call.substr(0, call.find(' ')));
  EXPECT_EQ(called, names);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    ExpectForeignBodyRefused(&proxy, c.second, ScriptSystem);
  }
}

}  // namespace soaptest

#endif
