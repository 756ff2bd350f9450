#include "DeviceRegistryProxy.h"

#include "ServiceSoapClient/SoapSettings.h"
#include "SoapTestServer.h"
#include "SoapTestSupport.h"
#include "SystemManagerLocatorProxy.h"
#include "SystemProxyTestSupport.h"
#include "SystemTestServer.h"
#include "ZtTesting/PrivateNetwork.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <initializer_list>
#include <string>
#include <thread>

namespace {

using soaptest::FaultReply;
using soaptest::Reply;

const char kPath[] = "/control/DeviceRegistry-1";

// Sets an environment variable for the scope; tests set it before any thread of theirs starts.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    const char* const old = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): no thread of the test yet
    m_had = old != nullptr;
    if (m_had) m_old = old;
    Set(value);
  }
  ~ScopedEnv() { Set(m_had ? m_old.c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Set(const char* value) {
    if (value != nullptr)
      setenv(m_name, value, 1);  // NOLINT(concurrency-mt-unsafe): no thread of the test yet
    else
      unsetenv(m_name);  // NOLINT(concurrency-mt-unsafe): no thread of the test yet
  }

  const char* m_name;
  std::string m_old;
  bool m_had = false;
};

class DeviceRegistryProxyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_responder.Ok());
    m_endpoint = m_responder.Url(kPath);
    m_proxy.soap_endpoint = m_endpoint.c_str();
  }

  std::string* Text(const char* text) {
    auto* value = soap_new_std__string(&m_proxy);
    *value = text;
    return value;
  }
  int* Int(int value) {
    auto* p = static_cast<int*>(soap_malloc(&m_proxy, sizeof(int)));
    *p = value;
    return p;
  }
  DeviceRegistry__SysCfgQuery* CfgQuery(std::initializer_list<const char*> keys) {
    auto* query = soap_new_DeviceRegistry__SysCfgQuery(&m_proxy);
    for (const char* key : keys) {
      auto* item = soap_new_DeviceRegistry__SysCfgItem(&m_proxy);
      item->str = Text(key);
      query->item.push_back(item);
    }
    return query;
  }
  // GetDevices against a reply whose page holds the items given.
  int GetDevices(const std::string& items, _DeviceRegistry__GetDevicesResponse* response) {
    m_responder.SetReply(200,
                         Reply("<DeviceRegistry:GetDevicesResponse><stateDeltaSeqNum>9</stateDeltaSeqNum>"
                               "<page>" +
                               items + "</page></DeviceRegistry:GetDevicesResponse>"));
    return m_proxy.GetDevices(soap_new__DeviceRegistry__GetDevices(&m_proxy), response);
  }

  /// Every operation, each with the arguments of its golden request; with m_read set, each reads its
  /// reply into a response record.
  soaptest::GoldenCases Cases();

  zttest::HttpResponder m_responder;
  std::string m_endpoint;
  DeviceRegistryProxy m_proxy;
  DeviceRegistryProxy& p = m_proxy;  // the name the cases use
  bool m_read = false;
};

// Every operation's request against its golden envelope and the schema: the empty requests, the
// query that sets only its flags, the lists of configuration keys and the typed paging request.
soaptest::GoldenCases DeviceRegistryProxyTest::Cases() {
  return {
      {"SysCfgSet",
       [&] {
         auto* r = soap_new__DeviceRegistry__SysCfgSet(&p);
         r->name = "TimeZone";
         r->value = "UTC";
         return soaptest::CallOp(p, &DeviceRegistryProxy::SysCfgSet, r, m_read);
       }},
      {"SysCfgSetMulti",
       [&] {
         auto* r = soap_new__DeviceRegistry__SysCfgSetMulti(&p);
         r->sysCfgValues = "TimeZone=UTC";
         return soaptest::CallOp(p, &DeviceRegistryProxy::SysCfgSetMulti, r, m_read);
       }},
      {"SysCfgGet",
       [&] {
         auto* r = soap_new__DeviceRegistry__SysCfgGet(&p);
         r->name = "TimeZone";
         return soaptest::CallOp(p, &DeviceRegistryProxy::SysCfgGet, r, m_read);
       }},
      {"SysCfgFilteredGet",
       [&] {
         auto* r = soap_new__DeviceRegistry__SysCfgFilteredGet(&p);
         r->name = "TimeZone";
         r->value = "UTC";
         r->pageReq = "";
         return soaptest::CallOp(p, &DeviceRegistryProxy::SysCfgFilteredGet, r, m_read);
       }},
      {"SysCfgGetMulti",
       [&] {
         auto* r = soap_new__DeviceRegistry__SysCfgGetMulti(&p);
         r->sysCfgQuery = "TimeZone";
         r->pageReq = "";
         return soaptest::CallOp(p, &DeviceRegistryProxy::SysCfgGetMulti, r, m_read);
       }},
      {"DeleteDeviceAttribute",
       [&] {
         auto* r = soap_new__DeviceRegistry__DeleteDeviceAttribute(&p);
         r->deviceUdn = "uuid:camera-1";
         r->attributeName = "displayName";
         return soaptest::CallOp(p, &DeviceRegistryProxy::DeleteDeviceAttribute, r, m_read);
       }},
      {"DeleteDeviceServiceAttribute",
       [&] {
         auto* r = soap_new__DeviceRegistry__DeleteDeviceServiceAttribute(&p);
         r->deviceUdn = "uuid:camera-1";
         r->serviceId = "urn:upnp-org:serviceId:PTZControl";
         r->attributeName = "displayName";
         return soaptest::CallOp(p, &DeviceRegistryProxy::DeleteDeviceServiceAttribute, r, m_read);
       }},
      {"GetDeviceAttributes",
       [&] {
         auto* r = soap_new__DeviceRegistry__GetDeviceAttributes(&p);
         r->deviceUdn = "uuid:camera-1";
         r->pageReq = "";
         return soaptest::CallOp(p, &DeviceRegistryProxy::GetDeviceAttributes, r, m_read);
       }},
      {"GetDeviceAttributeValue",
       [&] {
         auto* r = soap_new__DeviceRegistry__GetDeviceAttributeValue(&p);
         r->deviceUdn = "uuid:camera-1";
         r->attributeName = "displayName";
         return soaptest::CallOp(p, &DeviceRegistryProxy::GetDeviceAttributeValue, r, m_read);
       }},
      {"GetDeviceServiceAttributeValue",
       [&] {
         auto* r = soap_new__DeviceRegistry__GetDeviceServiceAttributeValue(&p);
         r->deviceUdn = "uuid:camera-1";
         r->serviceId = "urn:upnp-org:serviceId:PTZControl";
         r->attributeName = "displayName";
         return soaptest::CallOp(p, &DeviceRegistryProxy::GetDeviceServiceAttributeValue, r, m_read);
       }},
      {"GetDevicesByAttrName",
       [&] {
         auto* r = soap_new__DeviceRegistry__GetDevicesByAttrName(&p);
         r->attributeName = "displayName";
         r->pageReq = "";
         return soaptest::CallOp(p, &DeviceRegistryProxy::GetDevicesByAttrName, r, m_read);
       }},
      {"GetDevicesByAttrValue",
       [&] {
         auto* r = soap_new__DeviceRegistry__GetDevicesByAttrValue(&p);
         r->attributeName = "displayName";
         r->attributeValue = "Gate";
         r->pageReq = "";
         return soaptest::CallOp(p, &DeviceRegistryProxy::GetDevicesByAttrValue, r, m_read);
       }},
      {"GetDeviceServiceInfo",
       [&] {
         auto* r = soap_new__DeviceRegistry__GetDeviceServiceInfo(&p);
         r->deviceUdn = "uuid:camera-1";
         r->svcInfoFlags = "1";
         r->pageReq = "";
         return soaptest::CallOp(p, &DeviceRegistryProxy::GetDeviceServiceInfo, r, m_read);
       }},
      {"GetDeviceServiceType",
       [&] {
         auto* r = soap_new__DeviceRegistry__GetDeviceServiceType(&p);
         r->deviceUdn = "uuid:camera-1";
         r->serviceId = "urn:upnp-org:serviceId:PTZControl";
         return soaptest::CallOp(p, &DeviceRegistryProxy::GetDeviceServiceType, r, m_read);
       }},
      {"GetDeviceTypeServiceTypes",
       [&] {
         auto* r = soap_new__DeviceRegistry__GetDeviceTypeServiceTypes(&p);
         r->deviceType = "urn:schemas-varno-com:device:Camera:1";
         r->pageReq = "";
         return soaptest::CallOp(p, &DeviceRegistryProxy::GetDeviceTypeServiceTypes, r, m_read);
       }},
      {"GetDeviceState",
       [&] {
         auto* r = soap_new__DeviceRegistry__GetDeviceState(&p);
         r->deviceUdn = "uuid:camera-1";
         return soaptest::CallOp(p, &DeviceRegistryProxy::GetDeviceState, r, m_read);
       }},
      {"GetDevices",
       [&] {
         auto* r = soap_new__DeviceRegistry__GetDevices(&p);
         r->pageReq = "";
         r->upnpDvcQuery = soap_new_DeviceRegistry__UpnpDvcQuery(&p);
         r->upnpDvcQuery->queryFlags = Int(1);
         return soaptest::CallOp(p, &DeviceRegistryProxy::GetDevices, r, m_read);
       }},
      {"SetDeviceAttribute",
       [&] {
         auto* r = soap_new__DeviceRegistry__SetDeviceAttribute(&p);
         r->deviceUdn = "uuid:camera-1";
         r->attributeName = "displayName";
         r->reportChange = "1";
         return soaptest::CallOp(p, &DeviceRegistryProxy::SetDeviceAttribute, r, m_read);
       }},
      {"SetDeviceAttributeValue",
       [&] {
         auto* r = soap_new__DeviceRegistry__SetDeviceAttributeValue(&p);
         r->deviceUdn = "uuid:camera-1";
         r->attributeName = "displayName";
         r->attributeValue = "Gate";
         r->reportChange = "1";
         return soaptest::CallOp(p, &DeviceRegistryProxy::SetDeviceAttributeValue, r, m_read);
       }},
      {"SetDeviceServiceAttribute",
       [&] {
         auto* r = soap_new__DeviceRegistry__SetDeviceServiceAttribute(&p);
         r->deviceUdn = "uuid:camera-1";
         r->serviceId = "urn:upnp-org:serviceId:PTZControl";
         r->attributeName = "displayName";
         return soaptest::CallOp(p, &DeviceRegistryProxy::SetDeviceServiceAttribute, r, m_read);
       }},
      {"SetDeviceServiceAttributeValue",
       [&] {
         auto* r = soap_new__DeviceRegistry__SetDeviceServiceAttributeValue(&p);
         r->deviceUdn = "uuid:camera-1";
         r->serviceId = "urn:upnp-org:serviceId:PTZControl";
         r->attributeName = "displayName";
         r->attributeValue = "Gate";
         return soaptest::CallOp(p, &DeviceRegistryProxy::SetDeviceServiceAttributeValue, r, m_read);
       }},
      {"DeviceAlive",
       [&] {
         auto* r = soap_new__DeviceRegistry__DeviceAlive(&p);
         r->deviceUdn = "uuid:camera-1";
         r->deviceDescUrl = "http://127.0.0.1:49152/description.xml";
         r->timeout = "1800";
         r->recurse = "1";
         r->sync = "0";
         r->pageReq = "";
         r->sysCfgQuery = CfgQuery({"TimeZone", "NtpServer"});
         return soaptest::CallOp(p, &DeviceRegistryProxy::DeviceAlive, r, m_read);
       }},
      {"DeviceAlive2",
       [&] {
         auto* r = soap_new__DeviceRegistry__DeviceAlive2(&p);
         r->pageReq = "";
         r->renewal = soap_new_DeviceRegistry__Renewal(&p);
         r->renewal->flags = 2;
         r->renewal->udn = "uuid:camera-1";
         r->renewal->devDescUrl = "http://127.0.0.1:49152/description.xml";
         r->renewal->timeout = "1800";
         return soaptest::CallOp(p, &DeviceRegistryProxy::DeviceAlive2, r, m_read);
       }},
      {"DeviceByeBye",
       [&] {
         auto* r = soap_new__DeviceRegistry__DeviceByeBye(&p);
         r->deviceUdn = "uuid:camera-1";
         return soaptest::CallOp(p, &DeviceRegistryProxy::DeviceByeBye, r, m_read);
       }},
      {"DeleteDevice",
       [&] {
         auto* r = soap_new__DeviceRegistry__DeleteDevice(&p);
         r->deviceUdn = "uuid:camera-1";
         return soaptest::CallOp(p, &DeviceRegistryProxy::DeleteDevice, r, m_read);
       }},
      {"DeleteDevices",
       [&] {
         auto* r = soap_new__DeviceRegistry__DeleteDevices(&p);
         r->deviceUdns = "uuid:camera-1,uuid:camera-2";
         return soaptest::CallOp(p, &DeviceRegistryProxy::DeleteDevices, r, m_read);
       }},
      {"GetKeyRegWinState",
       [&] {
         auto* r = soap_new__DeviceRegistry__GetKeyRegWinState(&p);
         return soaptest::CallOp(p, &DeviceRegistryProxy::GetKeyRegWinState, r, m_read);
       }},
      {"SetKeyRegWinState",
       [&] {
         auto* r = soap_new__DeviceRegistry__SetKeyRegWinState(&p);
         r->count = "3";
         return soaptest::CallOp(p, &DeviceRegistryProxy::SetKeyRegWinState, r, m_read);
       }},
      {"GetKey",
       [&] {
         auto* r = soap_new__DeviceRegistry__GetKey(&p);
         r->queryFlags = "4";
         r->deviceUdn = "uuid:camera-1";
         return soaptest::CallOp(p, &DeviceRegistryProxy::GetKey, r, m_read);
       }},
      {"GetKeys",
       [&] {
         auto* r = soap_new__DeviceRegistry__GetKeys(&p);
         r->queryFlags = "4";
         r->acceptedState = "0";
         r->pageReq = soap_new_DeviceRegistry__PageReq(&p);
         r->pageReq->queryId = Text("q1");
         return soaptest::CallOp(p, &DeviceRegistryProxy::GetKeys, r, m_read);
       }},
      {"SetKeys",
       [&] {
         auto* r = soap_new__DeviceRegistry__SetKeys(&p);
         r->keys = "uuid:camera-1=k1";
         return soaptest::CallOp(p, &DeviceRegistryProxy::SetKeys, r, m_read);
       }},
      {"GetMaxNonAcceptedKeys",
       [&] {
         auto* r = soap_new__DeviceRegistry__GetMaxNonAcceptedKeys(&p);
         return soaptest::CallOp(p, &DeviceRegistryProxy::GetMaxNonAcceptedKeys, r, m_read);
       }},
      {"SetMaxNonAcceptedKeys",
       [&] {
         auto* r = soap_new__DeviceRegistry__SetMaxNonAcceptedKeys(&p);
         r->count = "3";
         return soaptest::CallOp(p, &DeviceRegistryProxy::SetMaxNonAcceptedKeys, r, m_read);
       }},
      {"DeleteKey",
       [&] {
         auto* r = soap_new__DeviceRegistry__DeleteKey(&p);
         r->deviceUdn = "uuid:camera-1";
         return soaptest::CallOp(p, &DeviceRegistryProxy::DeleteKey, r, m_read);
       }},
      {"DeleteKeys",
       [&] {
         auto* r = soap_new__DeviceRegistry__DeleteKeys(&p);
         r->deviceUdns = "uuid:camera-1,uuid:camera-2";
         return soaptest::CallOp(p, &DeviceRegistryProxy::DeleteKeys, r, m_read);
       }},
      {"GetPage",
       [&] {
         auto* r = soap_new__DeviceRegistry__GetPage(&p);
         r->pageReq = soap_new_DeviceRegistry__PageReq(&p);
         r->pageReq->queryId = Text("q1");
         r->pageReq->next = Text("20");
         return soaptest::CallOp(p, &DeviceRegistryProxy::GetPage, r, m_read);
       }},
      {"GetDstOffset",
       [&] {
         auto* r = soap_new__DeviceRegistry__GetDstOffset(&p);
         r->deviceUdn = "uuid:camera-1";
         r->queryTimeSec = "1700000000";
         return soaptest::CallOp(p, &DeviceRegistryProxy::GetDstOffset, r, m_read);
       }},
      {"GetTimeZones",
       [&] {
         auto* r = soap_new__DeviceRegistry__GetTimeZones(&p);
         r->offsetBaseSec = "0";
         r->pageReq = "";
         return soaptest::CallOp(p, &DeviceRegistryProxy::GetTimeZones, r, m_read);
       }},
      {"SetTime",
       [&] {
         auto* r = soap_new__DeviceRegistry__SetTime(&p);
         r->gmtTimeSec = "1700000000";
         r->tzCoord = "UTC";
         return soaptest::CallOp(p, &DeviceRegistryProxy::SetTime, r, m_read);
       }},
  };
}

TEST_F(DeviceRegistryProxyTest, EveryOperationPostsItsGoldenRequest) {
  soaptest::ExpectGoldenRequests(m_proxy, "DeviceRegistry", kPath, Cases());
}

TEST_F(DeviceRegistryProxyTest, APageReadsItsItemsAndLeavesWhatIsMissingEmpty) {
  auto* response = soap_new__DeviceRegistry__GetDevicesResponse(&m_proxy);
  ASSERT_EQ(GetDevices("", response), 0);
  EXPECT_EQ(response->stateDeltaSeqNum, "9");
  ASSERT_NE(response->page, nullptr);
  EXPECT_TRUE(response->page->item.empty());
  EXPECT_EQ(response->page->pageResp, nullptr);

  ASSERT_EQ(GetDevices("<pageResp><total>2</total></pageResp>"
                       "<item><udn>uuid:a</udn><state>3</state><attrs><item><name>n</name><value>v</value>"
                       "</item></attrs></item><item><dbId>4</dbId></item>",
                       response),
            0);
  ASSERT_NE(response->page->pageResp, nullptr);
  ASSERT_NE(response->page->pageResp->total, nullptr);
  EXPECT_EQ(*response->page->pageResp->total, "2");
  ASSERT_EQ(response->page->item.size(), 2u);
  const DeviceRegistry__Item* first = response->page->item[0];
  ASSERT_NE(first->state, nullptr);
  EXPECT_EQ(*first->state, DeviceRegistry__State__3);
  ASSERT_NE(first->attrs, nullptr);
  ASSERT_EQ(first->attrs->item.size(), 1u);
  EXPECT_EQ(*first->attrs->item[0]->value, "v");
  ASSERT_NE(response->page->item[1]->dbId, nullptr);
  EXPECT_EQ(*response->page->item[1]->dbId, 4);
}

// A state past the last code reads as its number, unless the input mode is strict.
TEST_F(DeviceRegistryProxyTest, AStatePastTheLastCodeFailsOnlyInStrictMode) {
  struct Case {
    const char* state;
    int code;
    int mode;
    int result;
  };
  const Case cases[] = {{"5", 5, SOAP_XML_STRICT, 0}, {"6", 6, SOAP_XML_STRICT, SOAP_TYPE}, {"7", 7, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    m_proxy.imode = (m_proxy.imode & ~SOAP_XML_STRICT) | c.mode;
    auto* response = soap_new__DeviceRegistry__GetDevicesResponse(&m_proxy);
    ASSERT_EQ(GetDevices(std::string("<item><state>") + c.state + "</state></item>", response), c.result);
    if (c.result == 0) {
      ASSERT_EQ(response->page->item.size(), 1u);
      EXPECT_EQ(static_cast<int>(*response->page->item[0]->state), c.code);
    }
  }
}

// Operations whose response has no children succeed on the empty element.
TEST_F(DeviceRegistryProxyTest, AnEmptyResponseElementIsSuccess) {
  m_responder.SetReply(200, Reply("<DeviceRegistry:SetTimeResponse/>"));
  EXPECT_EQ(m_proxy.SetTime(soap_new__DeviceRegistry__SetTime(&m_proxy),
                            soap_new__DeviceRegistry__SetTimeResponse(&m_proxy)),
            0);
  m_responder.SetReply(200, Reply("<DeviceRegistry:SysCfgSetResponse></DeviceRegistry:SysCfgSetResponse>"));
  EXPECT_EQ(m_proxy.SysCfgSet(soap_new__DeviceRegistry__SysCfgSet(&m_proxy),
                              soap_new__DeviceRegistry__SysCfgSetResponse(&m_proxy)),
            0);
  // Not another operation's response.
  m_responder.SetReply(200, Reply("<DeviceRegistry:SysCfgSetResponse/>"));
  EXPECT_EQ(m_proxy.SetTime(soap_new__DeviceRegistry__SetTime(&m_proxy),
                            soap_new__DeviceRegistry__SetTimeResponse(&m_proxy)),
            SOAP_TAG_MISMATCH);
}

// Without an endpoint the registry is looked for on the system manager of the setting; with no
// usable setting the call fails before connecting.
TEST_F(DeviceRegistryProxyTest, WithoutTheSystemManagerSettingTheDefaultEndpointFails) {
  for (const char* setting : {static_cast<const char*>(nullptr), "", "localhost:60001", "127.0.0.1/x:1"}) {
    SCOPED_TRACE(setting != nullptr ? setting : "(unset)");
    const ScopedEnv env("VARNO_SM_NET_CONFIG", setting);
    DeviceRegistryProxy proxy;
    EXPECT_EQ(proxy.GetKeyRegWinState(soap_new__DeviceRegistry__GetKeyRegWinState(&proxy), nullptr),
              SOAP_TCP_ERROR);
    EXPECT_EQ(proxy.soap_endpoint, nullptr);
    EXPECT_STREQ(proxy.soap_fault_string(), "No endpoint");
  }
}

// Run inside a network namespace of its own, where the test may own 127.0.0.1:60001.
TEST_F(DeviceRegistryProxyTest, DefaultEndpointInsidePrivateNetwork) {
  if (!zttest::InPrivateNetwork()) GTEST_SKIP() << "run by TheDefaultEndpointIsTheSystemManagersRegistry";
  ASSERT_EQ(system("ip link set lo up"), 0);
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(60001);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  std::string request;
  std::thread peer([&] { request = soaptest::ReadOneRequest(listener); });
  // The setting's port is the system manager's description port, not the registry's.
  const ScopedEnv env("VARNO_SM_NET_CONFIG", "127.0.0.1:5000");
  DeviceRegistryProxy proxy;
  EXPECT_EQ(proxy.GetMaxNonAcceptedKeys(soap_new__DeviceRegistry__GetMaxNonAcceptedKeys(&proxy), nullptr), 0);
  peer.join();
  close(listener);
  ASSERT_NE(proxy.soap_endpoint, nullptr);
  EXPECT_STREQ(proxy.soap_endpoint, "http://127.0.0.1:60001/control/DeviceRegistry-1");
  EXPECT_EQ(request.rfind("POST /control/DeviceRegistry-1 HTTP/1.1\r\n", 0), 0u) << request;
}

TEST_F(DeviceRegistryProxyTest, TheDefaultEndpointIsTheSystemManagersRegistry) {
  if (zttest::InPrivateNetwork()) GTEST_SKIP() << "already inside";
  if (!zttest::PrivateNetworkAvailable()) GTEST_SKIP() << "no private network namespace here (needs root)";
  std::string output;
  EXPECT_TRUE(
      zttest::RunInPrivateNetwork("DeviceRegistryProxyTest.DefaultEndpointInsidePrivateNetwork", &output))
      << output;
}

// The SDK wrapper's calls against the generated registry server: each once, then each refused with
// every fault detail of the services.
TEST_F(DeviceRegistryProxyTest, TheWrappersCallsRoundTripThroughTheRegistryServer) {
  soaptest::SoapTestServer server(soaptest::ServeSystem);
  ASSERT_TRUE(server.Ok());
  const std::string url = server.Url(kPath);
  DeviceRegistryProxy proxy;
  proxy.soap_endpoint = url.c_str();
  soaptest::ScriptSystem("");

  auto* devices = soap_new__DeviceRegistry__GetDevices(&proxy);
  devices->upnpDvcQuery = soap_new_DeviceRegistry__UpnpDvcQuery(&proxy);
  devices->upnpDvcQuery->queryFlags = static_cast<int*>(soap_malloc(&proxy, sizeof(int)));
  *devices->upnpDvcQuery->queryFlags = 1;
  auto* deviceList = soap_new__DeviceRegistry__GetDevicesResponse(&proxy);
  ASSERT_EQ(proxy.GetDevices(devices, deviceList), 0);
  ASSERT_NE(deviceList->page, nullptr);
  ASSERT_EQ(deviceList->page->item.size(), 1u);
  EXPECT_EQ(*deviceList->page->item[0]->udn, "uuid:camera-1");
  EXPECT_EQ(*deviceList->page->item[0]->state, DeviceRegistry__State__3);

  auto* info = soap_new__DeviceRegistry__GetDeviceServiceInfo(&proxy);
  info->deviceUdn = "uuid:camera-1";
  auto* services = soap_new__DeviceRegistry__GetDeviceServiceInfoResponse(&proxy);
  ASSERT_EQ(proxy.GetDeviceServiceInfo(info, services), 0);
  ASSERT_NE(services->page, nullptr);
  ASSERT_EQ(services->page->item.size(), 1u);
  EXPECT_EQ(*services->page->item[0]->type, "urn:schemas-varno-com:service:PTZControl:1");

  auto* attribute = soap_new__DeviceRegistry__GetDeviceAttributeValue(&proxy);
  attribute->deviceUdn = "uuid:camera-1";
  attribute->attributeName = "displayName";
  auto* value = soap_new__DeviceRegistry__GetDeviceAttributeValueResponse(&proxy);
  ASSERT_EQ(proxy.GetDeviceAttributeValue(attribute, value), 0);
  EXPECT_EQ(value->attributeValue, "Gate");

  auto* serviceAttribute = soap_new__DeviceRegistry__GetDeviceServiceAttributeValue(&proxy);
  serviceAttribute->serviceId = "urn:upnp-org:serviceId:PTZControl";
  serviceAttribute->attributeName = "home";
  auto* serviceValue = soap_new__DeviceRegistry__GetDeviceServiceAttributeValueResponse(&proxy);
  ASSERT_EQ(proxy.GetDeviceServiceAttributeValue(serviceAttribute, serviceValue), 0);
  EXPECT_EQ(serviceValue->found, "0");

  auto* key = soap_new__DeviceRegistry__SysCfgGet(&proxy);
  key->name = "TimeZone";
  auto* keyValue = soap_new__DeviceRegistry__SysCfgGetResponse(&proxy);
  ASSERT_EQ(proxy.SysCfgGet(key, keyValue), 0);
  EXPECT_EQ(keyValue->value, "UTC");
  EXPECT_EQ(keyValue->found, "1");

  EXPECT_EQ(
      soaptest::SystemCalls(),
      (std::vector<std::string>{"GetDevices queryFlags=1 pageReq=", "GetDeviceServiceInfo uuid:camera-1",
                                "GetDeviceAttributeValue uuid:camera-1 displayName",
                                "GetDeviceServiceAttributeValue urn:upnp-org:serviceId:PTZControl home",
                                "SysCfgGet TimeZone"}));

  const char* const details[] = {
      "<ns1:ActionNotSupportedFault/>",
      "<ns1:InvalidArgumentFault><ns1:description>bad</ns1:description></ns1:InvalidArgumentFault>",
      "<ns1:ProfileDoesNotExistFault/>",
      ("<ns1:UserNotAuthenticatedFault><ns1:description>who</ns1:description>"
       "</ns1:UserNotAuthenticatedFault>"),
      "<ns1:UserNotAuthorizedFault><ns1:description>no</ns1:description></ns1:UserNotAuthorizedFault>"};
  for (const char* detail : details) {
    SCOPED_TRACE(detail);
    soaptest::ScriptSystem(detail);
    EXPECT_EQ(proxy.SysCfgGet(key, keyValue), SOAP_SVR_FAULT);
    ASSERT_NE(proxy.soap_fault(), nullptr);
    EXPECT_STREQ(proxy.soap_fault_string(), "Refused");
    ASSERT_NE(proxy.soap_fault()->detail, nullptr);
    const SOAP_ENV__Detail& d = *proxy.soap_fault()->detail;
    const bool filled[] = {d.ns1__ActionNotSupportedFault != nullptr, d.ns1__InvalidArgumentFault != nullptr,
                           d.ns1__ProfileDoesNotExistFault != nullptr,
                           d.ns1__UserNotAuthenticatedFault != nullptr,
                           d.ns1__UserNotAuthorizedFault != nullptr};
    EXPECT_EQ(std::count(std::begin(filled), std::end(filled), true), 1);
  }
  soaptest::ScriptSystem("");
}

// A body that holds neither the response nor a fault.
TEST_F(DeviceRegistryProxyTest, AnUnexpectedBodyElementIs3) {
  m_responder.SetReply(200, Reply("<DeviceRegistry:Other><x/></DeviceRegistry:Other>"));
  EXPECT_EQ(m_proxy.GetDeviceState(soap_new__DeviceRegistry__GetDeviceState(&m_proxy),
                                   soap_new__DeviceRegistry__GetDeviceStateResponse(&m_proxy)),
            SOAP_TAG_MISMATCH);
}

// Every operation against the generated registry server, each once with its reply read, then a foreign body
// element in place of the response.
TEST_F(DeviceRegistryProxyTest, EveryOperationRoundTripsThroughTheRegistryServer) {
  soaptest::SoapTestServer server(soaptest::ServeSystem);
  ASSERT_TRUE(server.Ok());
  const std::string url = server.Url(kPath);
  m_read = true;
  const soaptest::GoldenCases cases = Cases();
  soaptest::ExpectEveryOperationServedBySystemServer(m_proxy, cases, url);
}

// What the system-manager SDK wrapper does first: the locator's answer is where the system manager is,
// its port a text the caller turns into a number, and the registry there lists the devices.
TEST(SystemManagerSdkTest, LocatesTheSystemManagerThenReadsItsDevices) {
  soaptest::SoapTestServer server(soaptest::ServeSystem);
  ASSERT_TRUE(server.Ok());
  soaptest::ScriptSystem("");
  const std::string port = server.Url("").substr(std::string("http://127.0.0.1:").size());
  soaptest::SetSystemManagerLocation("127.0.0.1", port);

  const std::string locatorUrl = server.Url("/control/SystemManagerLocator-1");
  SystemManagerLocatorProxy locator;
  locator.soap_endpoint = locatorUrl.c_str();
  auto* location = soap_new__SystemManagerLocator__GetLocationResponse(&locator);
  ASSERT_EQ(locator.GetLocation(soap_new__SystemManagerLocator__GetLocation(&locator), location), 0);
  const long number = std::strtol(location->port.c_str(), nullptr, 10);
  ASSERT_GT(number, 0);
  ASSERT_LE(number, 65535);

  const std::string registryUrl =
      "http://" + location->address + ":" + std::to_string(number) + "/control/DeviceRegistry-1";
  DeviceRegistryProxy registry;
  registry.soap_endpoint = registryUrl.c_str();
  auto* request = soap_new__DeviceRegistry__GetDevices(&registry);
  request->pageReq = "";
  auto* devices = soap_new__DeviceRegistry__GetDevicesResponse(&registry);
  ASSERT_EQ(registry.GetDevices(request, devices), 0);
  ASSERT_NE(devices->page, nullptr);
  ASSERT_EQ(devices->page->item.size(), 1u);
  EXPECT_EQ(*devices->page->item[0]->udn, "uuid:camera-1");
  EXPECT_EQ(*devices->page->item[0]->type, "urn:schemas-varno-com:device:Camera:1");
  EXPECT_EQ(soaptest::SystemCalls(),
            (std::vector<std::string>{"GetLocation", "GetDevices queryFlags=-1 pageReq="}));
  soaptest::SetSystemManagerLocation("127.0.0.1", "60001");
}

}  // namespace
