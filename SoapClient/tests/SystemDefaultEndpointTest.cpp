#include "DiagnosticReportingProxy.h"
#include "EventArbitrationProxy.h"
#include "NVRConfigurationProxy.h"
#include "RDX2200RegistrationProxy.h"
#include "RecordingScheduleProxy.h"
#include "ScriptControlProxy.h"
#include "SoapTestSupport.h"
#include "SoftwareUpdateProxy.h"
#include "StreamDiscoveryProxy.h"
#include "SystemLogProxy.h"
#include "SystemManagerLocatorProxy.h"
#include "UserAndRoleProxy.h"
#include "VarnoConfigurationProxy.h"
#include "ZtTesting/PrivateNetwork.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

struct DefaultCase {
  const char* service;
  std::function<std::string()> call;  // the proxy's endpoint after one call with none set
};

template <class Proxy, class Request, class Response>
std::string CallUnpointed(int (Proxy::*operation)(Request*, Response*), Request* (*make)(struct soap*, int)) {
  Proxy proxy;
  if ((proxy.*operation)(make(&proxy, -1), nullptr) != SOAP_OK) return "failed";
  return proxy.soap_endpoint != nullptr ? proxy.soap_endpoint : "none";
}

// Each proxy whose endpoint was never set posts to the local host's port 49152, under its service's
// control path (the recording schedule's too keeps "-1").
TEST(SystemDefaultEndpointTest, InsidePrivateNetwork) {
  if (!zttest::InPrivateNetwork()) GTEST_SKIP() << "run by EachProxyPostsToTheLocalHostsControlUrl";
  ASSERT_EQ(system("ip link set lo up"), 0);
  const int listener = soaptest::ListenOnAnyLoopback(49152);
  ASSERT_GE(listener, 0);

  const std::vector<DefaultCase> cases = {
      {"UserAndRole",
       [] { return CallUnpointed(&UserAndRoleProxy::UserLogout, soap_new__UserAndRole__UserLogout); }},
      {"SystemManagerLocator",
       [] {
         return CallUnpointed(&SystemManagerLocatorProxy::GetLocation,
                              soap_new__SystemManagerLocator__GetLocation);
       }},
      {"EventArbitration",
       [] {
         return CallUnpointed(&EventArbitrationProxy::UnsubscribeFromEvent,
                              soap_new__EventArbitration__UnsubscribeFromEvent);
       }},
      {"SystemLog", [] { return CallUnpointed(&SystemLogProxy::Query, soap_new__SystemLog__Query); }},
      {"ScriptControl",
       [] { return CallUnpointed(&ScriptControlProxy::HaltScript, soap_new__ScriptControl__HaltScript); }},
      {"SoftwareUpdate",
       [] { return CallUnpointed(&SoftwareUpdateProxy::GetModules, soap_new__SoftwareUpdate__GetModules); }},
      {"DiagnosticReporting",
       [] {
         return CallUnpointed(&DiagnosticReportingProxy::GetRkDiagnostics,
                              soap_new__DiagnosticReporting__GetRkDiagnostics);
       }},
      {"RecordingSchedule",
       [] {
         return CallUnpointed(&RecordingScheduleProxy::GetActiveSessions,
                              soap_new__RecordingSchedule__GetActiveSessions);
       }},
      {"NVRConfiguration",
       [] { return CallUnpointed(&NVRConfigurationProxy::GetStats, soap_new__NVRConfiguration__GetStats); }},
      {"VarnoConfiguration",
       [] {
         return CallUnpointed(&VarnoConfigurationProxy::GetModelName,
                              soap_new__VarnoConfiguration__GetModelName);
       }},
      {"StreamDiscovery",
       [] {
         return CallUnpointed(&StreamDiscoveryProxy::StreamQuery, soap_new__StreamDiscovery__StreamQuery);
       }},
      {"RDX2200Registration",
       [] {
         return CallUnpointed(&RDX2200RegistrationProxy::Register, soap_new__RDX2200Registration__Register);
       }},
  };
  for (const DefaultCase& c : cases) {
    SCOPED_TRACE(c.service);
    const std::string path = std::string("/control/") + c.service + "-1";
    std::string request;
    std::thread peer([&] { request = soaptest::ReadOneRequest(listener); });
    EXPECT_EQ(c.call(), "http://localhost:49152" + path);
    peer.join();
    EXPECT_EQ(request.rfind("POST " + path + " HTTP/1.1\r\n", 0), 0u) << request;
    EXPECT_NE(request.find("\r\nHost: localhost:49152\r\n"), std::string::npos) << request;
  }
  close(listener);
}

TEST(SystemDefaultEndpointTest, EachProxyPostsToTheLocalHostsControlUrl) {
  if (zttest::InPrivateNetwork()) GTEST_SKIP() << "already inside";
  if (!zttest::PrivateNetworkAvailable()) GTEST_SKIP() << "no private network namespace here (needs root)";
  std::string output;
  EXPECT_TRUE(zttest::RunInPrivateNetwork("SystemDefaultEndpointTest.InsidePrivateNetwork", &output))
      << output;
}

}  // namespace
