#include "RDX2200RegistrationProxy.h"
#include "SoapTestServer.h"
#include "SoapTestSupport.h"
#include "StreamDiscoveryProxy.h"
#include "SystemProxyTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using soaptest::Reply;
using soaptest::Text;
using soaptest::Value;

class StreamDiscoveryProxyTest : public soaptest::ResponderTest {
 protected:
  void SetUp() override {
    ResponderTest::SetUp();
    Point(m_proxy, "StreamDiscovery");
  }
  StreamDiscoveryProxy m_proxy;
};

TEST_F(StreamDiscoveryProxyTest, StreamQueryPostsItsGoldenRequest) {
  StreamDiscoveryProxy& p = m_proxy;
  soaptest::ExpectGoldenRequests(p, "StreamDiscovery", "/control/StreamDiscovery-1",
                                 {ZT_SOAP_EMPTY_CASE(p, StreamDiscovery, StreamQuery)});
}

// The address attribute only when not empty, the optional ones only when set, the streams after them.
TEST_F(StreamDiscoveryProxyTest, AConnectionWritesOnlyTheAttributesItHas) {
  auto* connection = soap_new_StreamDiscovery__ConnectionURL(&m_proxy);
  auto* stream = soap_new_StreamDiscovery__StreamID(&m_proxy);
  stream->type = "video";
  stream->id = 2;
  connection->stream.push_back(stream);
  connection->mimeType = Text(&m_proxy, "video/mp2t");
  const std::string bare = soaptest::WriteAlone(*connection, "connectionURL");
  EXPECT_EQ(bare.find("address="), std::string::npos) << bare;
  EXPECT_NE(
      bare.find(
          " xsi:type=\"StreamDiscovery:ConnectionURL\" mimeType=\"video/mp2t\"><stream "
          "xsi:type=\"StreamDiscovery:StreamID\"><type>video</type><id>2</id></stream></connectionURL>"),
      std::string::npos)
      << bare;
  connection->address = "rtsp://10.0.0.7/1";
  connection->transmission = Text(&m_proxy, "multicast");
  EXPECT_NE(soaptest::WriteAlone(*connection, "connectionURL")
                .find("address=\"rtsp://10.0.0.7/1\" transmission=\"multicast\" mimeType=\"video/mp2t\">"),
            std::string::npos);
}

// Two connections in document order, the first with three streams; one without an address reads empty.
TEST_F(StreamDiscoveryProxyTest, TheConnectionListIsReadInDocumentOrder) {
  m_responder.SetReply(
      200,
      Reply(
          "<StreamDiscovery:StreamQueryResponse><connectionList><connectionURL address=\"a\" "
          "transmission=\"unicast\"><stream><type>video</type><id>1</id></stream><stream><id>2</id>"
          "<type>audio</type></stream><stream><type>meta</type><id>3</id></stream></connectionURL>"
          "<connectionURL mimeType=\"video/mp2t\"/></connectionList></StreamDiscovery:StreamQueryResponse>"));
  auto* found = soap_new__StreamDiscovery__StreamQueryResponse(&m_proxy);
  ASSERT_EQ(m_proxy.StreamQuery(soap_new__StreamDiscovery__StreamQuery(&m_proxy), found), 0);
  ASSERT_NE(found->connectionList, nullptr);
  const auto& connections = found->connectionList->connectionURL;
  ASSERT_EQ(connections.size(), 2u);
  EXPECT_EQ(connections[0]->address, "a");
  ASSERT_NE(connections[0]->transmission, nullptr);
  EXPECT_EQ(*connections[0]->transmission, "unicast");
  EXPECT_EQ(connections[0]->mimeType, nullptr);
  ASSERT_EQ(connections[0]->stream.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(connections[0]->stream[i]->id, i + 1);
  EXPECT_EQ(connections[0]->stream[1]->type, "audio");
  EXPECT_EQ(connections[1]->address, "");
  EXPECT_EQ(connections[1]->transmission, nullptr);
  ASSERT_NE(connections[1]->mimeType, nullptr);
  EXPECT_TRUE(connections[1]->stream.empty());
}

class RDX2200RegistrationProxyTest : public soaptest::ResponderTest {
 protected:
  void SetUp() override {
    ResponderTest::SetUp();
    Point(m_proxy, "RDX2200Registration");
  }
  RDX2200RegistrationProxy m_proxy;
};

// With the notification port as the fourth child; without it, exactly three.
TEST_F(RDX2200RegistrationProxyTest, RegisterWritesThePortOnlyWhenSet) {
  RDX2200RegistrationProxy& p = m_proxy;
  auto* r = soap_new__RDX2200Registration__Register(&p);
  r->newCameraUdn = "uuid:camera-9";
  r->smIpAddress = "10.0.0.2";
  r->ntpAddress = "10.0.0.3";
  soaptest::ExpectGoldenRequests(p, "RDX2200Registration", "/control/RDX2200Registration-1",
                                 {{"Register", [&] {
                                     r->ssdpNotifyPort = Value<unsigned short>(&p, 1900);
                                     return p.Register(r, nullptr);
                                   }}});
  Point(m_proxy, "RDX2200Registration");
  r->ssdpNotifyPort = nullptr;
  m_responder.SetReply(200, Reply("<RDX2200Registration:RegisterResponse/>"));
  EXPECT_EQ(p.Register(r, soap_new__RDX2200Registration__RegisterResponse(&p)), 0);
  EXPECT_EQ(Body(),
            "<RDX2200Registration:Register><newCameraUdn>uuid:camera-9</newCameraUdn><smIpAddress>10.0.0.2"
            "</smIpAddress><ntpAddress>10.0.0.3</ntpAddress></RDX2200Registration:Register>");
}

// Both operations against the generated services, then each "ns1" fault and a foreign body element.
TEST(DiscoveryAndRegistrationServerTest, RoundTripsAndEachFaultDetailIsRead) {
  soaptest::SoapTestServer server(soaptest::ServeMaintenance);
  ASSERT_TRUE(server.Ok());
  soaptest::ScriptMaintenance("");
  const std::string discoveryUrl = server.Url("/control/StreamDiscovery-1");
  const std::string registrationUrl = server.Url("/control/RDX2200Registration-1");
  StreamDiscoveryProxy discovery;
  discovery.soap_endpoint = discoveryUrl.c_str();
  RDX2200RegistrationProxy registration;
  registration.soap_endpoint = registrationUrl.c_str();

  auto* found = soap_new__StreamDiscovery__StreamQueryResponse(&discovery);
  const auto query = [&] {
    return discovery.StreamQuery(soap_new__StreamDiscovery__StreamQuery(&discovery), found);
  };
  auto* request = soap_new__RDX2200Registration__Register(&registration);
  request->newCameraUdn = "uuid:camera-9";
  request->smIpAddress = "127.0.0.1";
  request->ssdpNotifyPort = Value<unsigned short>(&registration, 65535);
  const auto enrol = [&] {
    return registration.Register(request, soap_new__RDX2200Registration__RegisterResponse(&registration));
  };
  ASSERT_EQ(query(), 0);
  ASSERT_EQ(enrol(), 0);

  EXPECT_EQ(
      soaptest::MaintenanceCalls(),
      (std::vector<std::string>{"StreamQuery @urn:schemas-varno-com:service:StreamDiscovery:1#StreamQuery",
                                "Register uuid:camera-9 127.0.0.1  65535 "
                                "@urn:schemas-varno-com:service:RDX2200Registration:1#Register"}));
  ASSERT_NE(found->connectionList, nullptr);
  ASSERT_EQ(found->connectionList->connectionURL.size(), 2u);
  EXPECT_EQ(found->connectionList->connectionURL[0]->stream.size(), 3u);
  EXPECT_EQ(found->connectionList->connectionURL[1]->address, "");

  soaptest::ExpectEachDetailFault(&discovery, query);
  soaptest::ExpectEachDetailFault(&registration, enrol);
  soaptest::ExpectForeignBodyRefused(&discovery, query);
  soaptest::ExpectForeignBodyRefused(&registration, enrol);
}

}  // namespace
