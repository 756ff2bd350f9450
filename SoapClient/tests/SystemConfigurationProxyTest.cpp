#include "NVRConfigurationProxy.h"
#include "SoapTestServer.h"
#include "SoapTestSupport.h"
#include "SystemProxyTestSupport.h"
#include "VarnoConfigurationProxy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using soaptest::Reply;
using soaptest::Text;
using soaptest::Value;

const char kNvrPath[] = "/control/NVRConfiguration-1";
const char kVarnoPath[] = "/control/VarnoConfiguration-1";

class NVRConfigurationProxyTest : public soaptest::ResponderTest {
 protected:
  void SetUp() override {
    ResponderTest::SetUp();
    Point(m_proxy, "NVRConfiguration");
  }
  NVRConfigurationProxy m_proxy;
};

// Every operation under the four-part action (checked by the runner); GetConfiguration's markup as the
// content of its unprefixed element in the service's default namespace.
TEST_F(NVRConfigurationProxyTest, EveryOperationPostsItsGoldenRequest) {
  NVRConfigurationProxy& p = m_proxy;
  char markup[] = "abc";
  const soaptest::GoldenCases cases = {
      {"GetConfiguration", [&] { return p.GetConfiguration(markup, nullptr); }},
      ZT_SOAP_EMPTY_CASE(p, NVRConfiguration, Identity),
      {"SetConfiguration",
       [&] {
         auto* r = soap_new__NVRConfiguration__SetConfiguration(&p);
         r->nvrConfig = soap_new_NVRConfiguration__NVRConfig(&p);
         r->nvrConfig->estimatedStorageTime = 720;
         r->nvrConfig->pruningEnabled = true;
         r->nvrConfig->associationsEnabled = 1;
         r->nvrConfig->associationList = soap_new_NVRConfiguration__Associations(&p);
         r->nvrConfig->associationList->session = {"a-1", "a-2"};
         r->nvrConfig->lockedStorageDays = Value(&p, 3);
         return p.SetConfiguration(r, nullptr);
       }},
      ZT_SOAP_EMPTY_CASE(p, NVRConfiguration, ResetConfiguration),
      ZT_SOAP_EMPTY_CASE(p, NVRConfiguration, GetStats),
  };
  soaptest::ExpectGoldenRequests(p, "NVRConfiguration", kNvrPath, cases);
}

// A null text gives the empty element; markup that would close the request element, or is not balanced,
// is refused before anything is sent.
TEST_F(NVRConfigurationProxyTest, GetConfigurationSendsOnlyBalancedMarkup) {
  EXPECT_EQ(m_proxy.GetConfiguration(nullptr, nullptr), 0);
  EXPECT_EQ(
      Body(),
      "<GetConfiguration xmlns=\"urn:schemas-varno-com:service:NVRConfiguration:1\"></GetConfiguration>");
  char nested[] = "<filter kind=\"all\"/><since>1</since>";
  EXPECT_EQ(m_proxy.GetConfiguration(nested, nullptr), 0);
  EXPECT_EQ(Body(2),
            "<GetConfiguration xmlns=\"urn:schemas-varno-com:service:NVRConfiguration:1\"><filter "
            "kind=\"all\"/><since>1</since></GetConfiguration>");
  for (const char* bad :
       {"</GetConfiguration><NVRConfiguration:ResetConfiguration/><GetConfiguration>", "<a>", "a</b>"}) {
    SCOPED_TRACE(bad);
    std::string text = bad;
    EXPECT_EQ(m_proxy.GetConfiguration(&text[0], nullptr), SOAP_SYNTAX_ERROR);
  }
  EXPECT_EQ(m_responder.WaitForRequests(3).size(), 2u);
}

TEST_F(NVRConfigurationProxyTest, RepliesAreReadIntoTheirRecords) {
  m_responder.SetReply(
      200,
      Reply("<NVRConfiguration:GetStatsResponse><identity><friendlyName>R</friendlyName><uptime>60</uptime>"
            "<isArbiter>true</isArbiter></identity></NVRConfiguration:GetStatsResponse>"));
  auto* stats = soap_new__NVRConfiguration__GetStatsResponse(&m_proxy);
  ASSERT_EQ(m_proxy.GetStats(soap_new__NVRConfiguration__GetStats(&m_proxy), stats), 0);
  ASSERT_NE(stats->identity, nullptr);
  EXPECT_EQ(stats->identity->friendlyName, "R");
  EXPECT_EQ(stats->identity->uptime, 60);
  EXPECT_TRUE(stats->identity->isArbiter);

  m_responder.SetReply(200,
                       Reply("<NVRConfiguration:GetConfigurationResponse><nvrConfig><pruningEnabled>1"
                             "</pruningEnabled><associationsEnabled>2</associationsEnabled><associationList>"
                             "<session>x</session><session>y</session></associationList></nvrConfig>"
                             "</NVRConfiguration:GetConfigurationResponse>"));
  auto* config = soap_new__NVRConfiguration__GetConfigurationResponse(&m_proxy);
  ASSERT_EQ(m_proxy.GetConfiguration(nullptr, config), 0);
  ASSERT_NE(config->nvrConfig, nullptr);
  EXPECT_TRUE(config->nvrConfig->pruningEnabled);
  EXPECT_EQ(config->nvrConfig->associationsEnabled, 2);
  EXPECT_EQ(config->nvrConfig->associationList->session, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(config->nvrConfig->storageDays, nullptr);

  m_responder.SetReply(200, Reply("<NVRConfiguration:GetStatsResponse/>"));
  EXPECT_EQ(m_proxy.Identity(soap_new__NVRConfiguration__Identity(&m_proxy),
                             soap_new__NVRConfiguration__IdentityResponse(&m_proxy)),
            SOAP_TAG_MISMATCH);
}

class VarnoConfigurationProxyTest : public soaptest::ResponderTest {
 protected:
  void SetUp() override {
    ResponderTest::SetUp();
    Point(m_proxy, "VarnoConfiguration");
  }
  VarnoConfigurationProxy m_proxy;
};

// Every operation: an empty model name written before the configuration, its two booleans, an SSDP with
// only its TTL (xsi:type of the derived type, no other attribute).
TEST_F(VarnoConfigurationProxyTest, EveryOperationPostsItsGoldenRequest) {
  VarnoConfigurationProxy& p = m_proxy;
  const auto named = [&](auto* request) {
    request->modelName = "DX4000";
    return request;
  };
  const soaptest::GoldenCases cases = {
      ZT_SOAP_EMPTY_CASE(p, VarnoConfiguration, GetLocation),
      {"SetDescription",
       [&] {
         auto* r = soap_new__VarnoConfiguration__SetDescription(&p);
         r->location = "http://10.0.0.9/description.xml";
         r->actionVersion = "1.0.0.1";
         return p.SetDescription(r, nullptr);
       }},
      {"SetConfiguration",
       [&] {
         auto* r = soap_new__VarnoConfiguration__SetConfiguration(&p);
         r->varnoConfig = soap_new_VarnoConfiguration__VarnoConfig(&p);
         r->varnoConfig->renewInterval = 1800;
         r->varnoConfig->startupInterval = 30;
         r->varnoConfig->shutdownWatchdogTimeout = true;
         r->varnoConfig->dstChangeTime = Value(&p, false);
         r->varnoConfig->gmtOffset = Value(&p, -60);
         r->varnoConfig->ssdp = soap_new_VarnoConfiguration__SSDP(&p);
         r->varnoConfig->ssdp->__item = "239.255.255.250:1900";
         r->varnoConfig->ssdp->ttl = Value(&p, 4);
         r->varnoConfig->threadPool = soap_new_VarnoConfiguration__ThreadPool(&p);
         r->varnoConfig->threadPool->maxThreads = 8;
         return p.SetConfiguration(r, nullptr);
       }},
      ZT_SOAP_EMPTY_CASE(p, VarnoConfiguration, ResetConfiguration),
      {"Restart", [&] { return p.Restart(named(soap_new__VarnoConfiguration__Restart(&p)), nullptr); }},
      ZT_SOAP_EMPTY_CASE(p, VarnoConfiguration, GetConfiguration),
      ZT_SOAP_EMPTY_CASE(p, VarnoConfiguration, GetModelName),
      ZT_SOAP_EMPTY_CASE(p, VarnoConfiguration, GetModelNumber),
      {"ResetSecurity",
       [&] { return p.ResetSecurity(named(soap_new__VarnoConfiguration__ResetSecurity(&p)), nullptr); }},
      {"ResetSynced",
       [&] { return p.ResetSynced(named(soap_new__VarnoConfiguration__ResetSynced(&p)), nullptr); }},
      ZT_SOAP_EMPTY_CASE(p, VarnoConfiguration, IsRegistered),
  };
  soaptest::ExpectGoldenRequests(p, "VarnoConfiguration", kVarnoPath, cases);
}

TEST_F(VarnoConfigurationProxyTest, SetConfigurationWithoutAConfigurationWritesTheModelNameAlone) {
  EXPECT_EQ(m_proxy.SetConfiguration(soap_new__VarnoConfiguration__SetConfiguration(&m_proxy), nullptr), 0);
  EXPECT_EQ(Body(),
            "<VarnoConfiguration:SetConfiguration><modelName/></VarnoConfiguration:SetConfiguration>");
}

// What a configuration reply leaves out stays unset; the SSDP's attributes are read where they stand.
TEST_F(VarnoConfigurationProxyTest, ConfigurationRepliesLeaveMissingPartsUnset) {
  auto* config = soap_new__VarnoConfiguration__GetConfigurationResponse(&m_proxy);
  m_responder.SetReply(200,
                       Reply("<VarnoConfiguration:GetConfigurationResponse><varnoConfig><renewInterval>60"
                             "</renewInterval><shutdownWatchdogTimeout>false</shutdownWatchdogTimeout>"
                             "</varnoConfig></VarnoConfiguration:GetConfigurationResponse>"));
  ASSERT_EQ(m_proxy.GetConfiguration(soap_new__VarnoConfiguration__GetConfiguration(&m_proxy), config), 0);
  ASSERT_NE(config->varnoConfig, nullptr);
  EXPECT_EQ(config->varnoConfig->renewInterval, 60);
  EXPECT_EQ(config->varnoConfig->ssdp, nullptr);
  EXPECT_EQ(config->varnoConfig->threadPool, nullptr);

  m_responder.SetReply(
      200, Reply("<VarnoConfiguration:GetConfigurationResponse><varnoConfig><ssdp in=\"true\" "
                 "ttl=\"2\">x:1900</ssdp></varnoConfig></VarnoConfiguration:GetConfigurationResponse>"));
  ASSERT_EQ(m_proxy.GetConfiguration(soap_new__VarnoConfiguration__GetConfiguration(&m_proxy), config), 0);
  ASSERT_NE(config->varnoConfig->ssdp, nullptr);
  EXPECT_EQ(config->varnoConfig->ssdp->__item, "x:1900");
  ASSERT_NE(config->varnoConfig->ssdp->ttl, nullptr);
  EXPECT_EQ(*config->varnoConfig->ssdp->ttl, 2);
  ASSERT_NE(config->varnoConfig->ssdp->in, nullptr);
  EXPECT_TRUE(*config->varnoConfig->ssdp->in);
  EXPECT_EQ(config->varnoConfig->ssdp->out, nullptr);

  m_responder.SetReply(200, Reply("<VarnoConfiguration:IsRegisteredResponse><isRegistered>1</isRegistered>"
                                  "</VarnoConfiguration:IsRegisteredResponse>"));
  auto* registered = soap_new__VarnoConfiguration__IsRegisteredResponse(&m_proxy);
  ASSERT_EQ(m_proxy.IsRegistered(soap_new__VarnoConfiguration__IsRegistered(&m_proxy), registered), 0);
  EXPECT_EQ(registered->isRegistered, 1);
}

// Each operation of both proxies once against the generated services, then each "ns1" fault.
TEST(SystemConfigurationServerTest, EveryOperationRoundTripsAndEachFaultDetailIsRead) {
  soaptest::SoapTestServer server(soaptest::ServeMaintenance);
  ASSERT_TRUE(server.Ok());
  soaptest::ScriptMaintenance("");
  const std::string nvrUrl = server.Url(kNvrPath);
  const std::string varnoUrl = server.Url(kVarnoPath);
  NVRConfigurationProxy n;
  n.soap_endpoint = nvrUrl.c_str();
  VarnoConfigurationProxy v;
  v.soap_endpoint = varnoUrl.c_str();

  char markup[] = "<filter/>";
  auto* nvrConfig = soap_new__NVRConfiguration__GetConfigurationResponse(&n);
  auto* nvrSet = soap_new__NVRConfiguration__SetConfiguration(&n);
  nvrSet->nvrConfig = soap_new_NVRConfiguration__NVRConfig(&n);
  nvrSet->nvrConfig->pruningDelay = 9;
  auto* stats = soap_new__NVRConfiguration__GetStatsResponse(&n);
  auto* description = soap_new__VarnoConfiguration__SetDescription(&v);
  description->location = "http://127.0.0.1/d.xml";
  description->actionVersion = "2";
  auto* varnoSet = soap_new__VarnoConfiguration__SetConfiguration(&v);
  varnoSet->modelName = "DX4000";
  varnoSet->varnoConfig = soap_new_VarnoConfiguration__VarnoConfig(&v);
  varnoSet->varnoConfig->ssdp = soap_new_VarnoConfiguration__SSDP(&v);
  varnoSet->varnoConfig->ssdp->ttl = Value(&v, 4);
  auto* varnoConfig = soap_new__VarnoConfiguration__GetConfigurationResponse(&v);
  auto* named = soap_new__VarnoConfiguration__Restart(&v);
  named->modelName = "DX4000";
  auto* security = soap_new__VarnoConfiguration__ResetSecurity(&v);
  security->modelName = "DX4000";
  auto* synced = soap_new__VarnoConfiguration__ResetSynced(&v);
  synced->modelName = "DX4000";
  auto* registered = soap_new__VarnoConfiguration__IsRegisteredResponse(&v);

  struct Call {
    struct soap* proxy;
    std::function<int()> run;
  };
  const std::vector<Call> calls = {
      {&n, [&] { return n.GetConfiguration(markup, nvrConfig); }},
      {&n,
       [&] {
         return n.Identity(soap_new__NVRConfiguration__Identity(&n),
                           soap_new__NVRConfiguration__IdentityResponse(&n));
       }},
      {&n,
       [&] { return n.SetConfiguration(nvrSet, soap_new__NVRConfiguration__SetConfigurationResponse(&n)); }},
      {&n,
       [&] {
         return n.ResetConfiguration(soap_new__NVRConfiguration__ResetConfiguration(&n),
                                     soap_new__NVRConfiguration__ResetConfigurationResponse(&n));
       }},
      {&n, [&] { return n.GetStats(soap_new__NVRConfiguration__GetStats(&n), stats); }},
      {&v,
       [&] {
         return v.GetLocation(soap_new__VarnoConfiguration__GetLocation(&v),
                              soap_new__VarnoConfiguration__GetLocationResponse(&v));
       }},
      {&v,
       [&] {
         return v.SetDescription(description, soap_new__VarnoConfiguration__SetDescriptionResponse(&v));
       }},
      {&v,
       [&] {
         return v.SetConfiguration(varnoSet, soap_new__VarnoConfiguration__SetConfigurationResponse(&v));
       }},
      {&v,
       [&] {
         return v.ResetConfiguration(soap_new__VarnoConfiguration__ResetConfiguration(&v),
                                     soap_new__VarnoConfiguration__ResetConfigurationResponse(&v));
       }},
      {&v, [&] { return v.Restart(named, soap_new__VarnoConfiguration__RestartResponse(&v)); }},
      {&v,
       [&] { return v.GetConfiguration(soap_new__VarnoConfiguration__GetConfiguration(&v), varnoConfig); }},
      {&v,
       [&] {
         return v.GetModelName(soap_new__VarnoConfiguration__GetModelName(&v),
                               soap_new__VarnoConfiguration__GetModelNameResponse(&v));
       }},
      {&v,
       [&] {
         return v.GetModelNumber(soap_new__VarnoConfiguration__GetModelNumber(&v),
                                 soap_new__VarnoConfiguration__GetModelNumberResponse(&v));
       }},
      {&v,
       [&] { return v.ResetSecurity(security, soap_new__VarnoConfiguration__ResetSecurityResponse(&v)); }},
      {&v, [&] { return v.ResetSynced(synced, soap_new__VarnoConfiguration__ResetSyncedResponse(&v)); }},
      {&v, [&] { return v.IsRegistered(soap_new__VarnoConfiguration__IsRegistered(&v), registered); }},
  };
  for (const Call& call : calls) EXPECT_EQ(call.run(), 0);

  const std::string nvr = " @urn:schemas-varno-com:service:NVRConfiguration:1.0.0.1#";
  const std::string varno = " @urn:schemas-varno-com:service:VarnoConfiguration:1#";
  EXPECT_EQ(
      soaptest::MaintenanceCalls(),
      (std::vector<std::string>{
          "GetConfiguration <filter/>" + nvr + "GetConfiguration", "Identity" + nvr + "Identity",
          "SetConfiguration 9" + nvr + "SetConfiguration", "ResetConfiguration" + nvr + "ResetConfiguration",
          "GetStats" + nvr + "GetStats", "GetLocation" + varno + "GetLocation",
          "SetDescription http://127.0.0.1/d.xml 2" + varno + "SetDescription",
          "SetConfiguration DX4000 ssdp.ttl=4" + varno + "SetConfiguration",
          "ResetConfiguration" + varno + "ResetConfiguration", "Restart DX4000" + varno + "Restart",
          "GetConfiguration" + varno + "GetConfiguration", "GetModelName" + varno + "GetModelName",
          "GetModelNumber" + varno + "GetModelNumber", "ResetSecurity DX4000" + varno + "ResetSecurity",
          "ResetSynced DX4000" + varno + "ResetSynced", "IsRegistered" + varno + "IsRegistered"}));
  ASSERT_NE(nvrConfig->nvrConfig, nullptr);
  EXPECT_EQ(nvrConfig->nvrConfig->estimatedStorageTime, 720);
  ASSERT_NE(stats->identity, nullptr);
  EXPECT_EQ(stats->identity->uptime, 3600);
  ASSERT_NE(varnoConfig->varnoConfig, nullptr);
  ASSERT_NE(varnoConfig->varnoConfig->ssdp, nullptr);
  EXPECT_EQ(*varnoConfig->varnoConfig->ssdp->ttl, 4);
  EXPECT_EQ(registered->isRegistered, 1);

  for (const Call& call : calls) soaptest::ExpectEachDetailFault(call.proxy, call.run);
}

}  // namespace
