// The relay-array and monitor configuration proxies: every request against its golden envelope, their
// replies, and what each writes only when set.
#include "MonitorConfigurationProxy.h"
#include "RelayArrayConfigurationProxy.h"

#include "SoapTestSupport.h"

#include <gtest/gtest.h>

namespace {

using soaptest::Reply;
using soaptest::Text;
using soaptest::Value;
using ConfigurationProxyTest = soaptest::ResponderTest;

RelayArrayConfiguration__RelayConfig* Relay(struct soap* s) {
  auto* config = soap_new_RelayArrayConfiguration__RelayConfig(s);
  config->polarity = Value(s, 1);
  config->enabled = 1;
  config->mode = 2;
  config->period = 1000;
  config->dutyCycle = 50;
  config->pulses = -1;
  config->physicalOutput = 4;
  return config;
}

TEST_F(ConfigurationProxyTest, EveryRelayArrayOperationPostsItsGoldenRequest) {
  RelayArrayConfigurationProxy p;
  const auto relay = [](auto* r) {
    r->relayID = 3;
    return r;
  };
  const soaptest::GoldenCases cases = {
      ZT_SOAP_EMPTY_CASE(p, RelayArrayConfiguration, GetArraySize),
      {"GetConfiguration",
       [&] {
         return p.GetConfiguration(relay(soap_new__RelayArrayConfiguration__GetConfiguration(&p)), nullptr);
       }},
      ZT_SOAP_EMPTY_CASE(p, RelayArrayConfiguration, GetRelayStates),
      {"ResetConfiguration",
       [&] {
         return p.ResetConfiguration(relay(soap_new__RelayArrayConfiguration__ResetConfiguration(&p)),
                                     nullptr);
       }},
      {"SetConfiguration",
       [&] {
         auto* r = relay(soap_new__RelayArrayConfiguration__SetConfiguration(&p));
         r->relayConfig = Relay(&p);
         return p.SetConfiguration(r, nullptr);
       }},
      {"TriggerRelay",
       [&] {
         auto* r = relay(soap_new__RelayArrayConfiguration__TriggerRelay(&p));
         r->mode = 1;
         r->relayConfig = Relay(&p);
         return p.TriggerRelay(r, nullptr);
       }},
  };
  soaptest::ExpectGoldenRequests(p, "RelayArrayConfiguration", "/control/RelayArrayConfiguration-1", cases);
}

TEST_F(ConfigurationProxyTest, RelayRequestsWriteThePolarityAndConfigurationOnlyWhenGiven) {
  RelayArrayConfigurationProxy p;
  Point(p, "RelayArrayConfiguration");
  auto* trigger = soap_new__RelayArrayConfiguration__TriggerRelay(&p);
  trigger->relayID = 2;
  trigger->mode = 5;
  EXPECT_EQ(p.TriggerRelay(trigger, nullptr), 0);
  EXPECT_EQ(Body(1),
            "<RelayArrayConfiguration:TriggerRelay><relayID>2</relayID><mode>5</mode>"
            "</RelayArrayConfiguration:TriggerRelay>");
  auto* set = soap_new__RelayArrayConfiguration__SetConfiguration(&p);
  set->relayConfig = soap_new_RelayArrayConfiguration__RelayConfig(&p);
  EXPECT_EQ(p.SetConfiguration(set, nullptr), 0);
  EXPECT_EQ(
      Body(2),
      "<RelayArrayConfiguration:SetConfiguration><relayID>0</relayID><relayConfig "
      "xsi:type=\"RelayArrayConfiguration:RelayConfig\"><enabled>0</enabled><mode>0</mode><period>0</period>"
      "<dutyCycle>0</dutyCycle><pulses>0</pulses><physicalOutput>0</physicalOutput></relayConfig>"
      "</RelayArrayConfiguration:SetConfiguration>");
}

TEST_F(ConfigurationProxyTest, RelayRepliesKeepTheirTexts) {
  RelayArrayConfigurationProxy p;
  Point(p, "RelayArrayConfiguration");
  m_responder.SetReply(200,
                       Reply("<RelayArrayConfiguration:GetRelayStatesResponse><relayStates><offset/>"
                             "<length>8</length><changed>01</changed><state1>ff</state1><state2/><enabled>0f"
                             "</enabled></relayStates></RelayArrayConfiguration:GetRelayStatesResponse>"));
  auto* states = soap_new__RelayArrayConfiguration__GetRelayStatesResponse(&p);
  ASSERT_EQ(p.GetRelayStates(soap_new__RelayArrayConfiguration__GetRelayStates(&p), states), 0);
  ASSERT_NE(states->relayStates, nullptr);
  EXPECT_EQ(states->relayStates->offset, "");
  EXPECT_EQ(states->relayStates->length, 8);
  EXPECT_EQ(states->relayStates->changed, "01");
  EXPECT_EQ(states->relayStates->state1, "ff");
  EXPECT_EQ(states->relayStates->enabled, "0f");

  m_responder.SetReply(200,
                       Reply("<RelayArrayConfiguration:GetConfigurationResponse><relayConfig><mode>3</mode>"
                             "</relayConfig></RelayArrayConfiguration:GetConfigurationResponse>"));
  auto* config = soap_new__RelayArrayConfiguration__GetConfigurationResponse(&p);
  ASSERT_EQ(p.GetConfiguration(soap_new__RelayArrayConfiguration__GetConfiguration(&p), config), 0);
  ASSERT_NE(config->relayConfig, nullptr);
  EXPECT_EQ(config->relayConfig->polarity, nullptr);
  EXPECT_EQ(config->relayConfig->mode, 3);
  m_responder.SetReply(200, Reply("<RelayArrayConfiguration:GetArraySizeResponse><size>16</size>"
                                  "</RelayArrayConfiguration:GetArraySizeResponse>"));
  auto* size = soap_new__RelayArrayConfiguration__GetArraySizeResponse(&p);
  ASSERT_EQ(p.GetArraySize(soap_new__RelayArrayConfiguration__GetArraySize(&p), size), 0);
  EXPECT_EQ(size->size, 16);
}

TEST_F(ConfigurationProxyTest, EveryMonitorOperationPostsItsGoldenRequest) {
  MonitorConfigurationProxy p;
  const soaptest::GoldenCases cases = {
      ZT_SOAP_EMPTY_CASE(p, MonitorConfiguration, GetMonitorConfiguration),
      {"SetMonitorConfiguration",
       [&] {
         auto* r = soap_new__MonitorConfiguration__SetMonitorConfiguration(&p);
         auto* c = r->monitorConfig = soap_new_MonitorConfiguration__MonitorConfig(&p);
         c->displayType = Value(&p, 2);
         c->borderColor = Text(&p, "#202020");
         c->alertTextColor = Text(&p, "red");
         c->timeDisplayMode = Value(&p, 1);
         c->audioEnable = Value(&p, 0);
         c->layouts = soap_new_MonitorConfiguration__Layouts(&p);
         c->layouts->layout = {"1x1", "2x2"};
         return p.SetMonitorConfiguration(r, nullptr);
       }},
      ZT_SOAP_EMPTY_CASE(p, MonitorConfiguration, GetChannelConfiguration),
      {"SetChannelConfiguration",
       [&] {
         auto* r = soap_new__MonitorConfiguration__SetChannelConfiguration(&p);
         auto* c = r->channelConfig = soap_new_MonitorConfiguration__ChannelConfig(&p);
         c->channelId = 4;
         c->nameStamping = Value(&p, 1);
         c->alertTextLocation = Text(&p, "top");
         c->outputURI = Text(&p, "uuid:monitor/VideoInput");
         c->sourceURI = Text(&p, "uuid:camera/VideoOutput");
         c->showAnalyticsOverlay = Value(&p, 1);
         return p.SetChannelConfiguration(r, nullptr);
       }},
      ZT_SOAP_EMPTY_CASE(p, MonitorConfiguration, ResetConfiguration),
      ZT_SOAP_EMPTY_CASE(p, MonitorConfiguration, GetActiveChannel),
      {"SetActiveChannel",
       [&] {
         auto* r = soap_new__MonitorConfiguration__SetActiveChannel(&p);
         r->activeChannel = 2;
         return p.SetActiveChannel(r, nullptr);
       }},
      ZT_SOAP_EMPTY_CASE(p, MonitorConfiguration, GetLayout),
      {"SetLayout",
       [&] {
         auto* r = soap_new__MonitorConfiguration__SetLayout(&p);
         r->layout = 3;
         return p.SetLayout(r, nullptr);
       }},
      ZT_SOAP_EMPTY_CASE(p, MonitorConfiguration, GetVolume),
      {"SetVolume",
       [&] {
         auto* r = soap_new__MonitorConfiguration__SetVolume(&p);
         r->volume = 70;
         return p.SetVolume(r, nullptr);
       }},
      {"ClearAlert",
       [&] {
         auto* r = soap_new__MonitorConfiguration__ClearAlert(&p);
         r->channelId = 4;
         return p.ClearAlert(r, nullptr);
       }},
      ZT_SOAP_EMPTY_CASE(p, MonitorConfiguration, Identify),
  };
  soaptest::ExpectGoldenRequests(p, "MonitorConfiguration", "/control/MonitorConfiguration-1", cases);
}

TEST_F(ConfigurationProxyTest, MonitorRecordsWriteOnlyWhatIsSet) {
  MonitorConfigurationProxy p;
  Point(p, "MonitorConfiguration");
  auto* monitor = soap_new__MonitorConfiguration__SetMonitorConfiguration(&p);
  monitor->monitorConfig = soap_new_MonitorConfiguration__MonitorConfig(&p);
  monitor->monitorConfig->layouts = soap_new_MonitorConfiguration__Layouts(&p);
  EXPECT_EQ(p.SetMonitorConfiguration(monitor, nullptr), 0);
  EXPECT_EQ(
      Body(1),
      "<MonitorConfiguration:SetMonitorConfiguration><monitorConfig "
      "xsi:type=\"MonitorConfiguration:MonitorConfig\"><layouts xsi:type=\"MonitorConfiguration:Layouts\">"
      "</layouts></monitorConfig></MonitorConfiguration:SetMonitorConfiguration>");
  auto* channel = soap_new__MonitorConfiguration__SetChannelConfiguration(&p);
  channel->channelConfig = soap_new_MonitorConfiguration__ChannelConfig(&p);
  EXPECT_EQ(p.SetChannelConfiguration(channel, nullptr), 0);
  EXPECT_EQ(Body(2),
            "<MonitorConfiguration:SetChannelConfiguration><channelConfig "
            "xsi:type=\"MonitorConfiguration:ChannelConfig\"><channelId>0</channelId></channelConfig>"
            "</MonitorConfiguration:SetChannelConfiguration>");
}

TEST_F(ConfigurationProxyTest, MonitorRepliesAreDecoded) {
  MonitorConfigurationProxy p;
  Point(p, "MonitorConfiguration");
  for (const char* content : {"<displayName/>", ""}) {
    SCOPED_TRACE(content);
    m_responder.SetReply(200, Reply(std::string("<MonitorConfiguration:IdentifyResponse>") + content +
                                    "</MonitorConfiguration:IdentifyResponse>"));
    auto* identify = soap_new__MonitorConfiguration__IdentifyResponse(&p);
    identify->displayName = "stale";
    ASSERT_EQ(p.Identify(soap_new__MonitorConfiguration__Identify(&p), identify), 0);
    EXPECT_EQ(identify->displayName, "");
  }
  m_responder.SetReply(
      200, Reply("<MonitorConfiguration:GetMonitorConfigurationResponse><monitorConfig><layouts>"
                 "<layout>2x2</layout><layout>1x1</layout></layouts><zoomIndicator>1</zoomIndicator>"
                 "</monitorConfig></MonitorConfiguration:GetMonitorConfigurationResponse>"));
  auto* monitor = soap_new__MonitorConfiguration__GetMonitorConfigurationResponse(&p);
  ASSERT_EQ(p.GetMonitorConfiguration(soap_new__MonitorConfiguration__GetMonitorConfiguration(&p), monitor),
            0);
  ASSERT_NE(monitor->monitorConfig, nullptr);
  ASSERT_NE(monitor->monitorConfig->layouts, nullptr);
  EXPECT_EQ(monitor->monitorConfig->layouts->layout, (std::vector<std::string>{"2x2", "1x1"}));
  ASSERT_NE(monitor->monitorConfig->zoomIndicator, nullptr);
  EXPECT_EQ(*monitor->monitorConfig->zoomIndicator, 1);
  EXPECT_EQ(monitor->monitorConfig->displayType, nullptr);
  m_responder.SetReply(200, Reply("<MonitorConfiguration:GetLayoutResponse><layout>3</layout>"
                                  "</MonitorConfiguration:GetLayoutResponse>"));
  auto* layout = soap_new__MonitorConfiguration__GetLayoutResponse(&p);
  ASSERT_EQ(p.GetLayout(soap_new__MonitorConfiguration__GetLayout(&p), layout), 0);
  EXPECT_EQ(layout->layout, 3);
}

}  // namespace
