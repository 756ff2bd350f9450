// The device-interface configuration and audio input over RTSP proxies: every request against its golden
// envelope, their replies, the camera credentials kept out of every error text, the open types and the
// operation whose reply is handed back as markup.
#include "AudioInputRtspProxy.h"
#include "GDAConfigurationProxy.h"

#include "ReplyCases.h"
#include "ServiceSoapClient/SoapSettings.h"
#include "SoapTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using soaptest::FaultReply;
using soaptest::Reply;
using DeviceInterfaceProxyTest = soaptest::ResponderTest;

const char kPassword[] = "Cam3ra-S3cret";

_GDAConfiguration__SetChannelConfig* ChannelConfig(struct soap* s) {
  auto* r = soap_new__GDAConfiguration__SetChannelConfig(s);
  r->channelId = "channel-2";
  r->username = "admin";
  r->password = kPassword;
  r->ipaddress = "192.0.2.10";
  r->driverName = "onvif";
  r->cameraChannelNum = "1";
  r->bForce = "true";
  return r;
}

TEST_F(DeviceInterfaceProxyTest, EveryDeviceInterfaceOperationPostsItsGoldenRequest) {
  GDAConfigurationProxy p;
  const auto channel = [](auto* r) {
    r->channelId = "channel-2";
    return r;
  };
  const soaptest::GoldenCases cases = {
      ZT_SOAP_EMPTY_CASE(p, GDAConfiguration, GetInfoAllChannels),
      {"GetChannelConfig",
       [&] {
         return p.GetChannelConfig(channel(soap_new__GDAConfiguration__GetChannelConfig(&p)), nullptr);
       }},
      {"SetChannelConfig", [&] { return p.SetChannelConfig(ChannelConfig(&p), nullptr); }},
      ZT_SOAP_EMPTY_CASE(p, GDAConfiguration, GetSystemUsage),
      ZT_SOAP_EMPTY_CASE(p, GDAConfiguration, GetNumChannels),
      {"GetDeviceInfo",
       [&] { return p.GetDeviceInfo(channel(soap_new__GDAConfiguration__GetDeviceInfo(&p)), nullptr); }},
      ZT_SOAP_EMPTY_CASE(p, GDAConfiguration, GetURL),
      ZT_SOAP_EMPTY_CASE(p, GDAConfiguration, ResetToFactoryDefault),
      ZT_SOAP_EMPTY_CASE(p, GDAConfiguration, GetSupportedDevices),
      {"ClearChannelConfig",
       [&] {
         return p.ClearChannelConfig(channel(soap_new__GDAConfiguration__ClearChannelConfig(&p)), nullptr);
       }},
  };
  soaptest::ExpectGoldenRequests(p, "GDAConfiguration", "/control/GDAConfiguration-1", cases);
}

TEST_F(DeviceInterfaceProxyTest, AChannelConfigWritesAllSevenChildrenEvenEmpty) {
  GDAConfigurationProxy p;
  Point(p, "GDAConfiguration");
  EXPECT_EQ(p.SetChannelConfig(soap_new__GDAConfiguration__SetChannelConfig(&p), nullptr), 0);
  EXPECT_EQ(Body(),
            "<GDAConfiguration:SetChannelConfig><channelId/><username/><password/><ipaddress/><driverName/>"
            "<cameraChannelNum/><bForce/></GDAConfiguration:SetChannelConfig>");
}

TEST_F(DeviceInterfaceProxyTest, DeviceInterfaceRepliesAreDecoded) {
  GDAConfigurationProxy p;
  Point(p, "GDAConfiguration");
  m_responder.SetReply(
      200,
      Reply("<GDAConfiguration:GetSupportedDevicesResponse><manufacturer name=\"A\"><supportedDevices><model>"
            "<driverName>d1</driverName><modelName>m1</modelName><numChannels>4</numChannels></model><model>"
            "<modelName>m2</modelName></model></supportedDevices></manufacturer><manufacturer/>"
            "</GDAConfiguration:GetSupportedDevicesResponse>"));
  auto* devices = soap_new__GDAConfiguration__GetSupportedDevicesResponse(&p);
  ASSERT_EQ(p.GetSupportedDevices(soap_new__GDAConfiguration__GetSupportedDevices(&p), devices), 0);
  ASSERT_EQ(devices->manufacturer.size(), 2u);
  ASSERT_NE(devices->manufacturer[0], nullptr);
  EXPECT_EQ(devices->manufacturer[0]->name, "A");
  ASSERT_NE(devices->manufacturer[0]->supportedDevices, nullptr);
  const auto& models = devices->manufacturer[0]->supportedDevices->model;
  ASSERT_EQ(models.size(), 2u);
  ASSERT_NE(models[0], nullptr);
  EXPECT_EQ(models[0]->driverName, "d1");
  EXPECT_EQ(models[0]->modelName, "m1");
  EXPECT_EQ(models[0]->numChannels, 4);
  ASSERT_NE(models[1], nullptr);
  EXPECT_EQ(models[1]->driverName, "");
  ASSERT_NE(devices->manufacturer[1], nullptr);
  EXPECT_EQ(devices->manufacturer[1]->name, "");
  EXPECT_EQ(devices->manufacturer[1]->supportedDevices, nullptr);

  m_responder.SetReply(
      200,
      Reply(
          "<GDAConfiguration:GetChannelConfigResponse><username>admin</username><password>pw</password>"
          "<ipaddress>192.0.2.10</ipaddress><plugin_name>onvif</plugin_name><plugin_id>12345678901234567890"
          "</plugin_id><cameraChannelNum>-1</cameraChannelNum><manufacturer>A</manufacturer><model>m1</model>"
          "</GDAConfiguration:GetChannelConfigResponse>"));
  auto* config = soap_new__GDAConfiguration__GetChannelConfigResponse(&p);
  ASSERT_EQ(p.GetChannelConfig(soap_new__GDAConfiguration__GetChannelConfig(&p), config), 0);
  EXPECT_EQ(config->password, "pw");
  EXPECT_EQ(config->plugin_USCOREname, "onvif");
  EXPECT_EQ(config->plugin_USCOREid, "12345678901234567890");
  EXPECT_EQ(config->cameraChannelNum, "-1");
  EXPECT_EQ(config->model, "m1");

  m_responder.SetReply(
      200, Reply("<GDAConfiguration:GetInfoAllChannelsResponse><arrayelement><channelId>c1"
                 "</channelId><channelNumber>1</channelNumber><enabled>1</enabled><usage>0.25</usage>"
                 "<friendlyName>Gate</friendlyName><status>2</status></arrayelement>"
                 "</GDAConfiguration:GetInfoAllChannelsResponse>"));
  auto* channels = soap_new__GDAConfiguration__GetInfoAllChannelsResponse(&p);
  ASSERT_EQ(p.GetInfoAllChannels(soap_new__GDAConfiguration__GetInfoAllChannels(&p), channels), 0);
  ASSERT_EQ(channels->arrayelement.size(), 1u);
  ASSERT_NE(channels->arrayelement[0], nullptr);
  EXPECT_EQ(channels->arrayelement[0]->channelId, "c1");
  EXPECT_DOUBLE_EQ(channels->arrayelement[0]->usage, 0.25);
  EXPECT_EQ(channels->arrayelement[0]->friendlyName, "Gate");
  EXPECT_EQ(channels->arrayelement[0]->status, 2);
  m_responder.SetReply(200, Reply("<GDAConfiguration:GetInfoAllChannelsResponse/>"));
  ASSERT_EQ(p.GetInfoAllChannels(soap_new__GDAConfiguration__GetInfoAllChannels(&p), channels), 0);
  EXPECT_TRUE(channels->arrayelement.empty());

  m_responder.SetReply(
      200, Reply("<GDAConfiguration:GetSystemUsageResponse><totalUsedCap>1.5</totalUsedCap>"
                 "<percentUsedCap>37.5</percentUsedCap></GDAConfiguration:GetSystemUsageResponse>"));
  auto* usage = soap_new__GDAConfiguration__GetSystemUsageResponse(&p);
  ASSERT_EQ(p.GetSystemUsage(soap_new__GDAConfiguration__GetSystemUsage(&p), usage), 0);
  EXPECT_DOUBLE_EQ(usage->totalUsedCap, 1.5);
  EXPECT_DOUBLE_EQ(usage->percentUsedCap, 37.5);
}

TEST_F(DeviceInterfaceProxyTest, AManufacturerWithoutNameWritesNoNameAttribute) {
  GDAConfigurationProxy p;
  auto* maker = soap_new_GDAConfiguration__Manufacturer(&p);
  const std::string without = soaptest::WriteAlone(*maker, "manufacturer");
  EXPECT_EQ(without.find(" name="), std::string::npos) << without;
  maker->name = "A&B";
  const std::string with = soaptest::WriteAlone(*maker, "manufacturer");
  EXPECT_NE(with.find(" name=\"A&amp;B\""), std::string::npos) << with;
}

// The camera's password travels in the request as the service defines it, and nowhere else: not in any
// account of an error the library or the runtime gives, whatever the failure.
TEST_F(DeviceInterfaceProxyTest, TheCameraPasswordStaysOutOfEveryErrorText) {
  const struct {
    std::string name;
    int status;
    std::string reply;
  } failures[] = {
      {"fault", 500,
       FaultReply("SOAP-ENV:Server", "refused",
                  "<ns1:InvalidArgumentFault><ns1:description>bad"
                  "</ns1:description></ns1:InvalidArgumentFault>")},
      {"http error", 403, "forbidden"},
      {"broken reply", 200, Reply("<GDAConfiguration:SetChannelConfigResponse><x>")},
      {"other element", 200, Reply("<GDAConfiguration:GetURLResponse/>")},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.name);
    GDAConfigurationProxy p;
    Point(p, "GDAConfiguration");
    m_responder.SetReply(f.status, f.reply);
    testing::internal::CaptureStderr();
    const int result =
        p.SetChannelConfig(ChannelConfig(&p), soap_new__GDAConfiguration__SetChannelConfigResponse(&p));
    EXPECT_NE(result, 0);
    p.soap_print_fault(stderr);
    std::ostringstream stream;
    p.soap_stream_fault(stream);
    char buffer[1024];
    const std::string printed = p.soap_sprint_fault(buffer, sizeof buffer);
    const std::string captured = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(captured.empty());
    for (const std::string& text : {captured, stream.str(), printed})
      EXPECT_EQ(text.find(kPassword), std::string::npos) << text;
    for (const char* part : {p.soap_fault_string(), p.soap_fault_detail()})
      if (part != nullptr) {
        EXPECT_EQ(std::string(part).find(kPassword), std::string::npos) << part;
      }
  }
  // A refused connection, with nothing listening.
  GDAConfigurationProxy p;
  p.soap_endpoint = "http://127.0.0.1:1/control/GDAConfiguration-1";
  testing::internal::CaptureStderr();
  EXPECT_NE(p.SetChannelConfig(ChannelConfig(&p), nullptr), 0);
  p.soap_print_fault(stderr);
  EXPECT_EQ(testing::internal::GetCapturedStderr().find(kPassword), std::string::npos);
}

AudioInputRtsp__AudioOutSettings* Settings(struct soap* s, int volume,
                                           std::initializer_list<const char*> extra) {
  auto* settings = soap_new_AudioInputRtsp__AudioOutSettings(s);
  settings->volume = volume;
  for (const char* xml : extra) settings->__any.push_back(soap_strdup(s, xml));
  return settings;
}

TEST_F(DeviceInterfaceProxyTest, EveryAudioInputRtspOperationPostsItsGoldenRequest) {
  AudioInputRtspProxy p;
  char* markup = nullptr;
  const soaptest::GoldenCases cases = {
      {"SetEnabled",
       [&] {
         auto* r = soap_new__AudioInputRtsp__SetEnabled(&p);
         r->enabled = false;
         return p.SetEnabled(r, nullptr);
       }},
      ZT_SOAP_EMPTY_CASE(p, AudioInputRtsp, GetEnabled),
      ZT_SOAP_EMPTY_CASE(p, AudioInputRtsp, Query),
      // Its reply is always read: the golden run's responder closes without one, which fails the call.
      {"SetChannelParameters",
       [&] {
         auto* r = soap_new__AudioInputRtsp__SetChannelParameters(&p);
         r->channelId = 3;
         r->audioOutSettings = Settings(&p, 5, {"<gain unit=\"dB\">-3</gain>", "<mute/>"});
         return p.SetChannelParameters(r, markup) != SOAP_OK && markup == nullptr ? 0 : -1;
       }},
      {"GetChannelParameters",
       [&] {
         auto* r = soap_new__AudioInputRtsp__GetChannelParameters(&p);
         r->channelId = 3;
         return p.GetChannelParameters(r, nullptr);
       }},
      {"Connect",
       [&] {
         auto* r = soap_new__AudioInputRtsp__Connect(&p);
         r->sourceURI = "rtsp://192.0.2.7:554/audio?a=1&b=2";
         r->channelId = 3;
         r->sessionTimeoutSeconds = 60;
         return p.Connect(r, nullptr);
       }},
      {"KeepAlive",
       [&] {
         auto* r = soap_new__AudioInputRtsp__KeepAlive(&p);
         r->streamId = 11;
         return p.KeepAlive(r, nullptr);
       }},
      {"Disconnect",
       [&] {
         auto* r = soap_new__AudioInputRtsp__Disconnect(&p);
         r->streamId = 11;
         return p.Disconnect(r, nullptr);
       }},
  };
  soaptest::ExpectGoldenRequests(p, "AudioInputRtsp", "/control/AudioInputRtsp-1", cases);
}

// The first element that an open type does not name goes into its base part, the others into its list;
// written again, the base part follows the list.
TEST_F(DeviceInterfaceProxyTest, OpenTypesKeepTheirExtraElements) {
  AudioInputRtspProxy p;
  Point(p, "AudioInputRtsp");
  m_responder.SetReply(200,
                       Reply("<AudioInputRtsp:GetChannelParametersResponse><audioOutSettings><first a=\"1\"/>"
                             "<volume>5</volume><second>x<y/></second><third/></audioOutSettings>"
                             "</AudioInputRtsp:GetChannelParametersResponse>"));
  auto* response = soap_new__AudioInputRtsp__GetChannelParametersResponse(&p);
  ASSERT_EQ(p.GetChannelParameters(soap_new__AudioInputRtsp__GetChannelParameters(&p), response), 0);
  AudioInputRtsp__AudioOutSettings* settings = response->audioOutSettings;
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->volume, 5);
  ASSERT_NE(settings->__item, nullptr);
  EXPECT_STREQ(settings->__item, "<first a=\"1\"/>");
  ASSERT_EQ(settings->__any.size(), 2u);
  EXPECT_STREQ(settings->__any[0], "<second>x<y/></second>");
  EXPECT_STREQ(settings->__any[1], "<third/>");

  auto* request = soap_new__AudioInputRtsp__SetChannelParameters(&p);
  request->channelId = 1;
  request->audioOutSettings = settings;
  char* markup = nullptr;
  EXPECT_EQ(p.SetChannelParameters(request, markup), 0);
  EXPECT_EQ(Body(2),
            "<AudioInputRtsp:SetChannelParameters><channelId>1</channelId><audioOutSettings "
            "xsi:type=\"AudioInputRtsp:AudioOutSettings\"><volume>5</volume><second>x<y/></second><third/>"
            "<first a=\"1\"/></audioOutSettings></AudioInputRtsp:SetChannelParameters>");

  m_responder.SetReply(200, Reply("<AudioInputRtsp:QueryResponse><channelInfoList><channelInfo><channelId>3"
                                  "</channelId><channelStatus>idle</channelStatus></channelInfo><channelInfo>"
                                  "<channelId>1</channelId><state/><channelStatus>busy</channelStatus><more/>"
                                  "</channelInfo><channelInfo><channelId>2</channelId></channelInfo>"
                                  "</channelInfoList></AudioInputRtsp:QueryResponse>"));
  auto* query = soap_new__AudioInputRtsp__QueryResponse(&p);
  ASSERT_EQ(p.Query(soap_new__AudioInputRtsp__Query(&p), query), 0);
  ASSERT_NE(query->channelInfoList, nullptr);
  const auto& channels = query->channelInfoList->channelInfo;
  ASSERT_EQ(channels.size(), 3u);
  const struct {
    int id;
    const char* status;
    const char* base;
    size_t extra;
  } expected[] = {{3, "idle", "", 0}, {1, "busy", "<state/>", 1}, {2, "", "", 0}};
  for (size_t i = 0; i < channels.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(channels[i], nullptr);
    EXPECT_EQ(channels[i]->channelId, expected[i].id);
    EXPECT_EQ(channels[i]->channelStatus, expected[i].status);
    // Without extra elements the base part reads as no markup at all.
    EXPECT_STREQ(channels[i]->__item != nullptr ? channels[i]->__item : "", expected[i].base);
    EXPECT_EQ(channels[i]->__any.size(), expected[i].extra);
  }
}

// The extra elements of a request go out only when well-formed: otherwise nothing is sent.
TEST_F(DeviceInterfaceProxyTest, ExtraElementsOfARequestAreCheckedBeforeSending) {
  AudioInputRtspProxy p;
  Point(p, "AudioInputRtsp");
  auto* request = soap_new__AudioInputRtsp__SetChannelParameters(&p);
  request->audioOutSettings = Settings(&p, 5, {"<ok/>", "<open>"});
  char* markup = soap_strdup(&p, "stale");
  EXPECT_EQ(p.SetChannelParameters(request, markup), SOAP_SYNTAX_ERROR);
  EXPECT_EQ(markup, nullptr);
  request->audioOutSettings = Settings(&p, 5, {"</SOAP-ENV:Body>"});
  EXPECT_EQ(p.SetChannelParameters(request, markup), SOAP_SYNTAX_ERROR);
  EXPECT_TRUE(m_responder.WaitForRequests(1, std::chrono::milliseconds(50)).empty());
}

TEST_F(DeviceInterfaceProxyTest, SetChannelParametersHandsBackTheReplysMarkup) {
  AudioInputRtspProxy p;
  Point(p, "AudioInputRtsp");
  const struct {
    std::string name;
    int status;
    std::string reply;
    int result;
    const char* markup;  // null: none
  } cases[] = {
      {"child", 200,
       Reply("<AudioInputRtsp:SetChannelParametersResponse><status>ok</status></AudioInputRtsp:"
             "SetChannelParametersResponse>"),
       0, "<status>ok</status>"},
      {"any name, nested", 200, Reply("<other xmlns=\"urn:x\"><a k=\"v\">1<b/></a>text</other>"), 0,
       "<a k=\"v\">1<b/></a>text"},
      {"empty", 200, Reply("<AudioInputRtsp:SetChannelParametersResponse/>"), 0, ""},
      {"nil", 200, Reply("<AudioInputRtsp:SetChannelParametersResponse xsi:nil=\"true\"/>"), 0, nullptr},
      {"fault", 500, FaultReply("SOAP-ENV:Server", "busy"), SOAP_SVR_FAULT, nullptr},
      {"no element", 200, Reply(""), 3, nullptr},
      {"http error", 404, "gone", 404, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_responder.SetReply(c.status, c.reply);
    char* markup = soap_strdup(&p, "stale");
    EXPECT_EQ(p.SetChannelParameters(soap_new__AudioInputRtsp__SetChannelParameters(&p), markup), c.result);
    if (c.markup == nullptr) {
      EXPECT_EQ(markup, nullptr);
    } else {
      EXPECT_STREQ(markup, c.markup);
    }
    if (c.result == SOAP_SVR_FAULT) {
      EXPECT_STREQ(p.soap_fault_string(), "busy");
    }
  }
}

TEST_F(DeviceInterfaceProxyTest, AudioInputRtspRepliesAreDecoded) {
  AudioInputRtspProxy p;
  Point(p, "AudioInputRtsp");
  m_responder.SetReply(
      200, Reply("<AudioInputRtsp:ConnectResponse><streamStatus>playing</streamStatus><streamId>11"
                 "</streamId></AudioInputRtsp:ConnectResponse>"));
  auto* connect = soap_new__AudioInputRtsp__ConnectResponse(&p);
  ASSERT_EQ(p.Connect(soap_new__AudioInputRtsp__Connect(&p), connect), 0);
  EXPECT_EQ(connect->streamId, 11);
  EXPECT_EQ(connect->streamStatus, "playing");
  m_responder.SetReply(200, Reply("<AudioInputRtsp:GetEnabledResponse><enabled>true</enabled>"
                                  "</AudioInputRtsp:GetEnabledResponse>"));
  auto* enabled = soap_new__AudioInputRtsp__GetEnabledResponse(&p);
  ASSERT_EQ(p.GetEnabled(soap_new__AudioInputRtsp__GetEnabled(&p), enabled), 0);
  EXPECT_TRUE(enabled->enabled);
  m_responder.SetReply(200, Reply("<AudioInputRtsp:KeepAliveResponse/>"));
  auto* keepAlive = soap_new__AudioInputRtsp__KeepAliveResponse(&p);
  keepAlive->streamStatus = "stale";
  ASSERT_EQ(p.KeepAlive(soap_new__AudioInputRtsp__KeepAlive(&p), keepAlive), 0);
  EXPECT_EQ(keepAlive->streamStatus, "");
}

// The device-interface and audio input over RTSP operations whose replies the tests above leave out.
TEST_F(DeviceInterfaceProxyTest, TheRemainingDeviceInterfaceAndRtspRepliesGiveTheirResults) {
  GDAConfigurationProxy gda;
  AudioInputRtspProxy rtsp;
  // One responder for the two; each proxy keeps an endpoint text of its own.
  const std::string endpoints[] = {m_responder.Url("/control/GDAConfiguration-1"),
                                   m_responder.Url("/control/AudioInputRtsp-1")};
  gda.soap_endpoint = endpoints[0].c_str();
  rtsp.soap_endpoint = endpoints[1].c_str();
  const std::vector<soaptest::ReplyCase> cases = {
      {"GetNumChannels",
       "<GDAConfiguration:GetNumChannelsResponse><numConfiguredChan>2</numConfiguredChan><numTotalChan>16"
       "</numTotalChan></GDAConfiguration:GetNumChannelsResponse>",
       0,
       [&] {
         auto* r = soap_new__GDAConfiguration__GetNumChannelsResponse(&gda);
         const int result = gda.GetNumChannels(soap_new__GDAConfiguration__GetNumChannels(&gda), r);
         EXPECT_EQ(r->numConfiguredChan, 2);
         EXPECT_EQ(r->numTotalChan, 16);
         return result;
       }},
      ZT_SOAP_EMPTY_REPLY(gda, GDAConfiguration, ResetToFactoryDefault),
      ZT_SOAP_EMPTY_REPLY(gda, GDAConfiguration, ClearChannelConfig),
      ZT_SOAP_EMPTY_REPLY(rtsp, AudioInputRtsp, SetEnabled),
      {"AudioInputRtsp Disconnect",
       "<AudioInputRtsp:DisconnectResponse><streamStatus>closed</streamStatus>"
       "</AudioInputRtsp:DisconnectResponse>",
       0,
       [&] {
         auto* r = soap_new__AudioInputRtsp__DisconnectResponse(&rtsp);
         const int result = rtsp.Disconnect(soap_new__AudioInputRtsp__Disconnect(&rtsp), r);
         EXPECT_EQ(r->streamStatus, "closed");
         return result;
       }},
  };
  soaptest::ExpectReplies(m_responder, cases);
}

}  // namespace
