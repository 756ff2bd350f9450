// The alarm-array, relay-array, camera, encoder and monitor configuration proxies: every request against its
// golden envelope, their replies, and what each writes only when set.
#include "AlarmArrayConfigurationProxy.h"
#include "CameraConfigurationProxy.h"
#include "EncoderConfigurationProxy.h"
#include "MonitorConfigurationProxy.h"
#include "RelayArrayConfigurationProxy.h"

#include "ReplyCases.h"
#include "SoapTestSupport.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

namespace {

using soaptest::Reply;
using soaptest::Text;
using soaptest::Value;
using ConfigurationProxyTest = soaptest::ResponderTest;

// Fills a relay record with recognisable values for the two golden requests that carry one,
// SetConfiguration and TriggerRelay. The record is allocated from the gSOAP context s, which owns
// it, so no caller deletes it and it must not be used after that context has been cleaned up.
RelayArrayConfiguration__RelayConfig* Relay(struct soap* s) {
  auto* config = soap_new_RelayArrayConfiguration__RelayConfig(s);
  // Polarity is a pointer and so can be absent. The members below are plain numbers that go out
  // even when they are 0, as the second request of the next test but one-shows.
  config->polarity = Value(s, 1);
  config->enabled = 1;
  config->mode = 2;
  config->period = 1000;
  config->dutyCycle = 50;
  // The one negative number in the record, so the golden text covers a signed value too.
  config->pulses = -1;
  config->physicalOutput = 4;
  return config;
}

// Each case pairs an operation's name with a lambda that sends it. Building the list sends
// nothing: the requests go out when ExpectGoldenRequests runs the lambdas. They pass a null
// response because the posted text is what counts here, not the answer.
TEST_F(ConfigurationProxyTest, EveryRelayArrayOperationPostsItsGoldenRequest) {
  RelayArrayConfigurationProxy p;
  // Sets the ID and hands the same pointer back, so that a request can be allocated, addressed and
  // sent in one expression. The parameter is generic because the request types are separate
  // generated types that merely share a member named relayID.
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
         // The request has a mode of its own besides the one in relayConfig. Here they are 1 and
         // 2, so the golden text would show it if the two were mixed up.
         r->mode = 1;
         r->relayConfig = Relay(&p);
         return p.TriggerRelay(r, nullptr);
       }},
  };
  // The lambdas hold p and relay by reference, so both must still be in scope when this call runs
  // them.
  soaptest::ExpectGoldenRequests(p, "RelayArrayConfiguration", "/control/RelayArrayConfiguration-1", cases);
}

// Covers two levels of absence. A null relayConfig leaves out the whole element, while a record
// that is present but untouched still writes its six plain numbers as 0 and leaves out just the
// null polarity.
TEST_F(ConfigurationProxyTest, RelayRequestsWriteThePolarityAndConfigurationOnlyWhenGiven) {
  RelayArrayConfigurationProxy p;
  Point(p, "RelayArrayConfiguration");
  auto* trigger = soap_new__RelayArrayConfiguration__TriggerRelay(&p);
  trigger->relayID = 2;
  trigger->mode = 5;
  EXPECT_EQ(p.TriggerRelay(trigger, nullptr), 0);
  // Bodies are counted from 1 in the order the test sends them, so a request inserted earlier in
  // the test shifts the numbers of the checks after it.
  EXPECT_EQ(Body(1),
            "<RelayArrayConfiguration:TriggerRelay><relayID>2</relayID><mode>5</mode>"
            "</RelayArrayConfiguration:TriggerRelay>");
  auto* set = soap_new__RelayArrayConfiguration__SetConfiguration(&p);
  // The request's relayID is left alone as well, and the expected text has it as 0: a plain number
  // has no way to say that it was not set.
  set->relayConfig = soap_new_RelayArrayConfiguration__RelayConfig(&p);
  EXPECT_EQ(p.SetConfiguration(set, nullptr), 0);
  EXPECT_EQ(
      Body(2),
      "<RelayArrayConfiguration:SetConfiguration><relayID>0</relayID><relayConfig "
      "xsi:type=\"RelayArrayConfiguration:RelayConfig\"><enabled>0</enabled><mode>0</mode><period>0</period>"
      "<dutyCycle>0</dutyCycle><pulses>0</pulses><physicalOutput>0</physicalOutput></relayConfig>"
      "</RelayArrayConfiguration:SetConfiguration>");
}

// The state masks are strings, not numbers, so their leading zeros and hexadecimal digits have to
// come through untouched. Elements in these replies carry no xsi:type, unlike the records in the
// requests, and must be decoded all the same.
TEST_F(ConfigurationProxyTest, RelayRepliesKeepTheirTexts) {
  RelayArrayConfigurationProxy p;
  Point(p, "RelayArrayConfiguration");
  // A reply has to be in place before the call that reads it. Each later SetReply in the test
  // takes over for the call that follows it.
  m_responder.SetReply(200,
                       Reply("<RelayArrayConfiguration:GetRelayStatesResponse><relayStates><offset/>"
                             "<length>8</length><changed>01</changed><state1>ff</state1><state2/><enabled>0f"
                             "</enabled></relayStates></RelayArrayConfiguration:GetRelayStatesResponse>"));
  auto* states = soap_new__RelayArrayConfiguration__GetRelayStatesResponse(&p);
  ASSERT_EQ(p.GetRelayStates(soap_new__RelayArrayConfiguration__GetRelayStates(&p), states), 0);
  // An assertion that ends the test, since the checks below dereference the pointer. The same
  // split is used throughout: ASSERT for pointers and sizes that later lines depend on, EXPECT for
  // plain values.
  ASSERT_NE(states->relayStates, nullptr);
  // An element sent empty gives an empty string.
  EXPECT_EQ(states->relayStates->offset, "");
  EXPECT_EQ(states->relayStates->length, 8);
  // Read as a number this would be 1 and the leading zero would be lost.
  EXPECT_EQ(states->relayStates->changed, "01");
  EXPECT_EQ(states->relayStates->state1, "ff");
  EXPECT_EQ(states->relayStates->enabled, "0f");

  m_responder.SetReply(200,
                       Reply("<RelayArrayConfiguration:GetConfigurationResponse><relayConfig><mode>3</mode>"
                             "</relayConfig></RelayArrayConfiguration:GetConfigurationResponse>"));
  auto* config = soap_new__RelayArrayConfiguration__GetConfigurationResponse(&p);
  ASSERT_EQ(p.GetConfiguration(soap_new__RelayArrayConfiguration__GetConfiguration(&p), config), 0);
  ASSERT_NE(config->relayConfig, nullptr);
  // The reply holds nothing but mode, so the optional polarity must stay null rather than point to
  // a 0 that the device never sent.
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
         // The chained assignment attaches the new record to the request and keeps a short name
         // for it, so the lines below fill the very object that is sent.
         auto* c = r->monitorConfig = soap_new_MonitorConfiguration__MonitorConfig(&p);
         c->displayType = Value(&p, 2);
         c->borderColor = Text(&p, "#202020");
         c->alertTextColor = Text(&p, "red");
         c->timeDisplayMode = Value(&p, 1);
         // A pointer to 0, not a null pointer: the element is set and its value happens to be 0.
         // Null would leave the element out, so the two must not be swapped for each other.
         c->audioEnable = Value(&p, 0);
         c->layouts = soap_new_MonitorConfiguration__Layouts(&p);
         // A list of strings inside a record of its own. The items are written in vector order, so
         // swapping them changes the request.
         c->layouts->layout = {"1x1", "2x2"};
         return p.SetMonitorConfiguration(r, nullptr);
       }},
      ZT_SOAP_EMPTY_CASE(p, MonitorConfiguration, GetChannelConfiguration),
      {"SetChannelConfiguration",
       [&] {
         auto* r = soap_new__MonitorConfiguration__SetChannelConfiguration(&p);
         auto* c = r->channelConfig = soap_new_MonitorConfiguration__ChannelConfig(&p);
         // The channel number is the plain member among those set here and is written whatever it
         // holds. The others are pointers, written because they are given.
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

// The monitor record has no plain members that are written regardless, so an untouched one adds no
// zeros. The channel record has one, its channelId, which appears as 0.
TEST_F(ConfigurationProxyTest, MonitorRecordsWriteOnlyWhatIsSet) {
  MonitorConfigurationProxy p;
  Point(p, "MonitorConfiguration");
  auto* monitor = soap_new__MonitorConfiguration__SetMonitorConfiguration(&p);
  monitor->monitorConfig = soap_new_MonitorConfiguration__MonitorConfig(&p);
  // A list record that is present but has no items still writes its start and end tags. To leave
  // the element out, the pointer itself has to stay null.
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
  // An empty displayName and none at all must give the same result, an empty string. The member is
  // a plain string, so the caller cannot tell the two replies apart.
  for (const char* content : {"<displayName/>", ""}) {
    SCOPED_TRACE(content);
    // One operand has to be a std::string, because two C string pointers cannot be joined with +.
    m_responder.SetReply(200, Reply(std::string("<MonitorConfiguration:IdentifyResponse>") + content +
                                    "</MonitorConfiguration:IdentifyResponse>"));
    auto* identify = soap_new__MonitorConfiguration__IdentifyResponse(&p);
    // Filled beforehand so that the check means something: a decoder that merely skipped the
    // absent element would leave "stale" behind, while a fresh record would hide that.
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
  // The layouts must keep the order of the reply, 2x2 before 1x1. The whole vector is compared, so
  // a sorted, shortened or doubled list fails too.
  EXPECT_EQ(monitor->monitorConfig->layouts->layout, (std::vector<std::string>{"2x2", "1x1"}));
  ASSERT_NE(monitor->monitorConfig->zoomIndicator, nullptr);
  EXPECT_EQ(*monitor->monitorConfig->zoomIndicator, 1);
  // No displayType was sent, so its pointer stays null even though the record around it was
  // decoded.
  EXPECT_EQ(monitor->monitorConfig->displayType, nullptr);
  m_responder.SetReply(200, Reply("<MonitorConfiguration:GetLayoutResponse><layout>3</layout>"
                                  "</MonitorConfiguration:GetLayoutResponse>"));
  auto* layout = soap_new__MonitorConfiguration__GetLayoutResponse(&p);
  ASSERT_EQ(p.GetLayout(soap_new__MonitorConfiguration__GetLayout(&p), layout), 0);
  // This layout is a number, unlike the strings in the list of the same name inside the monitor
  // record.
  EXPECT_EQ(layout->layout, 3);
}

// Builds one operand of a combined alarm event, owned by the context s. The uid goes into the
// event URI as well, so "1" gives "uuid:door-1/AlarmControl" and two entries stay distinguishable
// in the request. In gSOAP names _USCORE stands for an underscore in the XML name, so the type
// goes out as EVENT_ENTRY.
AlarmArrayConfiguration__EVENT_USCOREENTRY* EventEntry(struct soap* s, const std::string& uid) {
  auto* entry = soap_new_AlarmArrayConfiguration__EVENT_USCOREENTRY(s);
  entry->uid = uid;
  entry->eventURI = "uuid:door-" + uid + "/AlarmControl";
  entry->eventType = "AlarmState";
  entry->serviceType = "urn:schemas-varno-com:service:AlarmControl:1";
  entry->propertySet = soap_new_AlarmArrayConfiguration__PROPERTY_USCORESET(s);
  auto* property = soap_new_AlarmArrayConfiguration__PROPERTY(s);
  property->name = "state";
  property->value = "1";
  property->comparator = "==";
  // A null item of a list of optional items is skipped.
  entry->propertySet->property = {property, nullptr};
  return entry;
}

TEST_F(ConfigurationProxyTest, EveryAlarmArrayOperationPostsItsGoldenRequest) {
  AlarmArrayConfigurationProxy p;
  // Does for alarmID what the relay lambda does for relayID: it sets the ID and returns the
  // request for use in the same expression.
  const auto alarm = [](auto* r) {
    r->alarmID = 5;
    return r;
  };
  const soaptest::GoldenCases cases = {
      ZT_SOAP_EMPTY_CASE(p, AlarmArrayConfiguration, GetAlarmStates),
      ZT_SOAP_EMPTY_CASE(p, AlarmArrayConfiguration, GetArraySize),
      {"SetAlarmState",
       [&] {
         auto* r = alarm(soap_new__AlarmArrayConfiguration__SetAlarmState(&p));
         r->alarmState = 1;
         return p.SetAlarmState(r, nullptr);
       }},
      {"GetConfiguration",
       [&] {
         return p.GetConfiguration(alarm(soap_new__AlarmArrayConfiguration__GetConfiguration(&p)), nullptr);
       }},
      {"SetConfiguration",
       [&] {
         auto* r = alarm(soap_new__AlarmArrayConfiguration__SetConfiguration(&p));
         auto* c = r->alarmConfig = soap_new_AlarmArrayConfiguration__AlarmConfig(&p);
         c->severity = Value(&p, 3);
         c->polarity = 1;
         c->enabled = 1;
         c->supervised = 0;
         // The one fractional value in this record. 2.5 has an exact binary form, so its text does
         // not depend on rounding.
         c->dwellTime = 2.5;
         c->physicalInput = 7;
         // The combined event is nested four deep: the combined entry holds an operator stack, the
         // stack holds the list record, and the list record holds the entries. Each level is a
         // pointer that has to be allocated before the next can be attached.
         c->combinedEventEntry = soap_new_AlarmArrayConfiguration__COMBINED_USCOREEVENT_USCOREENTRY(&p);
         auto* stack = c->combinedEventEntry->opStack = soap_new_AlarmArrayConfiguration__OPSTACK(&p);
         // The member ends in an underscore because operator is a C++ keyword. The element itself
         // is named operator.
         stack->operator_ = "AND";
         stack->event_USCOREentries = soap_new_AlarmArrayConfiguration__EVENT_USCOREENTRIES(&p);
         // The null sits between two real entries, so skipping it must not end the list: entries 1
         // and 2 both have to be written, one right after the other.
         stack->event_USCOREentries->eventEntry = {EventEntry(&p, "1"), nullptr, EventEntry(&p, "2")};
         return p.SetConfiguration(r, nullptr);
       }},
      {"ResetConfiguration",
       [&] {
         return p.ResetConfiguration(alarm(soap_new__AlarmArrayConfiguration__ResetConfiguration(&p)),
                                     nullptr);
       }},
  };
  soaptest::ExpectGoldenRequests(p, "AlarmArrayConfiguration", "/control/AlarmArrayConfiguration-1", cases);
}

// Three requests, each with one more part than the last: no alarmConfig, one with its optional
// members null, and then the same one with a combined event.
TEST_F(ConfigurationProxyTest, AlarmRequestsWriteTheOptionalPartsOnlyWhenGiven) {
  AlarmArrayConfigurationProxy p;
  Point(p, "AlarmArrayConfiguration");
  auto* bare = soap_new__AlarmArrayConfiguration__SetConfiguration(&p);
  bare->alarmID = 2;
  EXPECT_EQ(p.SetConfiguration(bare, nullptr), 0);
  EXPECT_EQ(Body(1),
            "<AlarmArrayConfiguration:SetConfiguration><alarmID>2</alarmID>"
            "</AlarmArrayConfiguration:SetConfiguration>");
  auto* set = soap_new__AlarmArrayConfiguration__SetConfiguration(&p);
  // Severity and combinedEventEntry are left null and do not appear, while the five plain members
  // do. The floating-point dwellTime is written as a bare 0, without a decimal point.
  set->alarmConfig = soap_new_AlarmArrayConfiguration__AlarmConfig(&p);
  EXPECT_EQ(p.SetConfiguration(set, nullptr), 0);
  EXPECT_EQ(Body(2),
            "<AlarmArrayConfiguration:SetConfiguration><alarmID>0</alarmID><alarmConfig "
            "xsi:type=\"AlarmArrayConfiguration:AlarmConfig\"><polarity>0</polarity><enabled>0</enabled>"
            "<supervised>0</supervised><dwellTime>0</dwellTime><physicalInput>0</physicalInput></alarmConfig>"
            "</AlarmArrayConfiguration:SetConfiguration>");
  // A combined event without operands still names its (empty) operand list.
  auto* entry = set->alarmConfig->combinedEventEntry =
      soap_new_AlarmArrayConfiguration__COMBINED_USCOREEVENT_USCOREENTRY(&p);
  // The request from the second call is used again, so its third body is the second one with the
  // combined event added before the end of alarmConfig.
  entry->opStack = soap_new_AlarmArrayConfiguration__OPSTACK(&p);
  entry->opStack->operator_ = "OR";
  entry->opStack->event_USCOREentries = soap_new_AlarmArrayConfiguration__EVENT_USCOREENTRIES(&p);
  EXPECT_EQ(p.SetConfiguration(set, nullptr), 0);
  const std::string body = Body(3);
  // Searches for a fragment instead of comparing the whole body, as the part before it is already
  // checked above. The fragment runs from physicalInput to the closing alarmConfig tag, so it also
  // fixes the combined event as the last element. The full body is printed on failure.
  EXPECT_NE(body.find("<physicalInput>0</physicalInput><combinedEventEntry "
                      "xsi:type=\"AlarmArrayConfiguration:COMBINED_EVENT_ENTRY\"><opStack "
                      "xsi:type=\"AlarmArrayConfiguration:OPSTACK\"><operator>OR</operator><event_entries "
                      "xsi:type=\"AlarmArrayConfiguration:EVENT_ENTRIES\"></event_entries></opStack>"
                      "</combinedEventEntry></alarmConfig>"),
            std::string::npos)
      << body;
}

// Goes from a flat state record, through a reply without a configuration, to a deeply nested
// event. The later checks step down the nesting one pointer at a time, so a failure names the
// level that was not decoded.
TEST_F(ConfigurationProxyTest, AlarmRepliesAreDecoded) {
  AlarmArrayConfigurationProxy p;
  Point(p, "AlarmArrayConfiguration");
  m_responder.SetReply(200, Reply("<AlarmArrayConfiguration:GetAlarmStatesResponse><alarmStates>"
                                  "<length>16</length><state1>00ff</state1><state2/><enabled>ffff</enabled>"
                                  "</alarmStates></AlarmArrayConfiguration:GetAlarmStatesResponse>"));
  auto* states = soap_new__AlarmArrayConfiguration__GetAlarmStatesResponse(&p);
  ASSERT_EQ(p.GetAlarmStates(soap_new__AlarmArrayConfiguration__GetAlarmStates(&p), states), 0);
  ASSERT_NE(states->alarmStates, nullptr);
  // In this record objId, offset and changed are pointers, so elements that were not sent can be
  // told from empty ones. The relay states differ: their offset is a plain string.
  EXPECT_EQ(states->alarmStates->objId, nullptr);
  EXPECT_EQ(states->alarmStates->offset, nullptr);
  EXPECT_EQ(states->alarmStates->changed, nullptr);
  EXPECT_EQ(states->alarmStates->length, 16);
  EXPECT_EQ(states->alarmStates->state1, "00ff");
  // Sent as an empty element, which makes it an empty string.
  EXPECT_EQ(states->alarmStates->state2, "");
  EXPECT_EQ(states->alarmStates->enabled, "ffff");

  m_responder.SetReply(200, Reply("<AlarmArrayConfiguration:GetConfigurationResponse/>"));
  auto* missing = soap_new__AlarmArrayConfiguration__GetConfigurationResponse(&p);
  // An empty response element is still a success. A caller therefore has to test alarmConfig for
  // null even when the result is 0.
  ASSERT_EQ(p.GetConfiguration(soap_new__AlarmArrayConfiguration__GetConfiguration(&p), missing), 0);
  EXPECT_EQ(missing->alarmConfig, nullptr);

  m_responder.SetReply(
      200,
      Reply("<AlarmArrayConfiguration:GetConfigurationResponse><alarmConfig><severity>4</severity>"
            "<dwellTime>0.25</dwellTime><combinedEventEntry><opStack><operator>AND</operator><event_entries>"
            "<eventEntry><uid>b</uid></eventEntry><eventEntry><uid>a</uid><propertySet><property>"
            "<name>state</name><value>1</value><comparator>==</comparator></property></propertySet>"
            "</eventEntry></event_entries></opStack></combinedEventEntry></alarmConfig>"
            "</AlarmArrayConfiguration:GetConfigurationResponse>"));
  auto* config = soap_new__AlarmArrayConfiguration__GetConfigurationResponse(&p);
  ASSERT_EQ(p.GetConfiguration(soap_new__AlarmArrayConfiguration__GetConfiguration(&p), config), 0);
  ASSERT_NE(config->alarmConfig, nullptr);
  ASSERT_NE(config->alarmConfig->severity, nullptr);
  EXPECT_EQ(*config->alarmConfig->severity, 4);
  // An exact comparison, which is sound because 0.25 has an exact binary form.
  EXPECT_EQ(config->alarmConfig->dwellTime, 0.25);
  ASSERT_NE(config->alarmConfig->combinedEventEntry, nullptr);
  const auto* stack = config->alarmConfig->combinedEventEntry->opStack;
  ASSERT_NE(stack, nullptr);
  EXPECT_EQ(stack->operator_, "AND");
  ASSERT_NE(stack->event_USCOREentries, nullptr);
  const auto& entries = stack->event_USCOREentries->eventEntry;
  ASSERT_EQ(entries.size(), 2u);
  // The reply lists b before a, so this order shows that entries are kept as they arrive and not
  // sorted by uid.
  EXPECT_EQ(entries[0]->uid, "b");
  // The first entry came without properties and the second with one. The null here shows that the
  // second entry's set was not attached to the wrong entry.
  EXPECT_EQ(entries[0]->propertySet, nullptr);
  EXPECT_EQ(entries[1]->uid, "a");
  ASSERT_NE(entries[1]->propertySet, nullptr);
  ASSERT_EQ(entries[1]->propertySet->property.size(), 1u);
  EXPECT_EQ(entries[1]->propertySet->property[0]->comparator, "==");
}

// Builds one stream of a video pair, owned by the context s. Frame rate and bit rate are
// parameters so that the primary and secondary streams differ in the request. The remaining values
// are the same for both.
CameraConfiguration__VideoChannel* Channel(struct soap* s, double framerate, int bitrate) {
  auto* channel = soap_new_CameraConfiguration__VideoChannel(s);
  channel->framerate = framerate;
  channel->bitrate = bitrate;
  channel->format = Text(s, "H264");
  channel->videosize = 2;
  channel->tvformat = 1;
  channel->gop = 12.5;
  return channel;
}

TEST_F(ConfigurationProxyTest, EveryCameraOperationPostsItsGoldenRequest) {
  CameraConfigurationProxy p;
  const soaptest::GoldenCases cases = {
      ZT_SOAP_EMPTY_CASE(p, CameraConfiguration, GetConfiguration),
      {"SetConfiguration",
       [&] {
         auto* r = soap_new__CameraConfiguration__SetConfiguration(&p);
         // The camera record mixes pointers to nested records, pointers to single values and plain
         // numbers, and the case sets members of each kind. The order of the lines below does not
         // decide the order of the elements, which comes from the generated type.
         auto* c = r->cameraConfig = soap_new_CameraConfiguration__CameraConfig(&p);
         c->videoproperties = soap_new_CameraConfiguration__VideoProperties(&p);
         c->videoproperties->brightness = soap_new_CameraConfiguration__MVElement(&p);
         c->videoproperties->brightness->mode = 1;
         c->videoproperties->brightness->value = 60;
         c->videoproperties->filterLevel = 2;
         c->videoQuality = soap_new__CameraConfiguration__CameraConfig_videoQuality(&p);
         // In types like this one __item is the text of the element, and members such as local are
         // its attributes. The ampersand has to be escaped in XML, so the golden text covers
         // escaping as well.
         c->videoQuality->__item = "high & clear";
         c->videoQuality->local = Value(&p, 1);
         c->coaxMode = Value(&p, 0);
         c->controlMode = soap_new_CameraConfiguration__ConfigurableInt(&p);
         c->controlMode->__item = 3;
         // Given here but left out for cameraType below, so one request shows ConfigurableInt with
         // and without its attribute.
         c->controlMode->configurable = Value(&p, 1);
         c->cameraAddress = 12;
         c->cameraType = soap_new_CameraConfiguration__ConfigurableInt(&p);
         c->cameraType->__item = 2;
         c->distinguishers = soap_new_CameraConfiguration__Distinguishers(&p);
         c->distinguishers->dome = Value(&p, 1);
         c->distinguishers->ptz = Value(&p, 1);
         c->motionDetectionEnable = 1;
         c->motionAlarmDwellSecs = Value(&p, 10);
         c->audioEnable = 0;
         c->termination = 1;
         c->audioHardwareInput = Value(&p, 2);
         c->ttl = 16;
         c->packetsize = 1316;
         c->videopair = soap_new_CameraConfiguration__VideoPair(&p);
         c->videopair->name = Text(&p, "HD pair");
         // The two streams use 30 with 4000000 and 7.5 with 512000, so exchanging primary and
         // secondary would change the text.
         c->videopair->primary = Channel(&p, 30, 4000000);
         c->videopair->secondary = Channel(&p, 7.5, 512000);
         c->localQuality = 3;
         c->maxUnicast = soap_new__CameraConfiguration__CameraConfig_maxUnicast(&p);
         c->maxUnicast->__item = 4;
         // This attribute is optional too. The reply test for the camera reads maxUnicast both
         // with it and without it.
         c->maxUnicast->mcastFailover = Value(&p, 1);
         return p.SetConfiguration(r, nullptr);
       }},
      ZT_SOAP_EMPTY_CASE(p, CameraConfiguration, ResetConfiguration),
  };
  soaptest::ExpectGoldenRequests(p, "CameraConfiguration", "/control/CameraConfiguration-1", cases);
}

TEST_F(ConfigurationProxyTest, CameraConfigWritesRequiredZerosAndAPresentQualityEvenEmpty) {
  CameraConfigurationProxy p;
  Point(p, "CameraConfiguration");
  auto* set = soap_new__CameraConfiguration__SetConfiguration(&p);
  set->cameraConfig = soap_new_CameraConfiguration__CameraConfig(&p);
  EXPECT_EQ(p.SetConfiguration(set, nullptr), 0);
  // The seven plain members in the order they are written. Between them an untouched record has no
  // other elements, so this string is the entire content of the first cameraConfig.
  const std::string zeros =
      "<cameraAddress>0</cameraAddress><motionDetectionEnable>0</motionDetectionEnable><audioEnable>0"
      "</audioEnable><termination>0</termination><ttl>0</ttl><packetsize>0</packetsize><localQuality>0"
      "</localQuality>";
  EXPECT_EQ(Body(1),
            "<CameraConfiguration:SetConfiguration><cameraConfig "
            "xsi:type=\"CameraConfiguration:CameraConfig\">" +
                zeros + "</cameraConfig></CameraConfiguration:SetConfiguration>");
  // A record whose text is empty is still present and gives an empty videoQuality element. It has
  // no xsi:type, whereas cameraType, a number with attributes, is written with its type and the
  // text 0.
  set->cameraConfig->videoQuality = soap_new__CameraConfiguration__CameraConfig_videoQuality(&p);
  set->cameraConfig->cameraType = soap_new_CameraConfiguration__ConfigurableInt(&p);
  EXPECT_EQ(p.SetConfiguration(set, nullptr), 0);
  // The string of zeros cannot be reused here, because cameraType comes between cameraAddress and
  // motionDetectionEnable.
  EXPECT_EQ(Body(2),
            "<CameraConfiguration:SetConfiguration><cameraConfig "
            "xsi:type=\"CameraConfiguration:CameraConfig\"><videoQuality/>"
            "<cameraAddress>0</cameraAddress><cameraType xsi:type=\"CameraConfiguration:ConfigurableInt\">0"
            "</cameraType><motionDetectionEnable>0</motionDetectionEnable><audioEnable>0</audioEnable>"
            "<termination>0</termination><ttl>0</ttl><packetsize>0</packetsize><localQuality>0"
            "</localQuality></cameraConfig></CameraConfiguration:SetConfiguration>");
}

TEST_F(ConfigurationProxyTest, CameraRepliesKeepTheirAttributesAndDoubles) {
  CameraConfigurationProxy p;
  Point(p, "CameraConfiguration");
  // A null failover means that the attribute must be absent after decoding, not that it is 0. The
  // second row takes its expected value from p, so p has to outlive the table.
  const struct {
    const char* maxUnicast;
    int value;
    const int* failover;
  } kCases[] = {{"<maxUnicast>4</maxUnicast>", 4, nullptr},
                {"<maxUnicast mcastFailover=\"1\">6</maxUnicast>", 6, Value(&p, 1)}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.maxUnicast);
    m_responder.SetReply(
        200, Reply(std::string("<CameraConfiguration:GetConfigurationResponse><cameraConfig>"
                               "<videoQuality local=\"0\">low</videoQuality><controlMode configurable=\"1\">3"
                               "</controlMode><videopair><primary><framerate>29.97</framerate><gop>0.5</gop>"
                               "</primary></videopair>") +
                   c.maxUnicast + "</cameraConfig></CameraConfiguration:GetConfigurationResponse>"));
    // A new response for each round, so nothing decoded from the first reply can satisfy a check
    // on the second.
    auto* got = soap_new__CameraConfiguration__GetConfigurationResponse(&p);
    ASSERT_EQ(p.GetConfiguration(soap_new__CameraConfiguration__GetConfiguration(&p), got), 0);
    const auto* config = got->cameraConfig;
    ASSERT_NE(config, nullptr);
    ASSERT_NE(config->maxUnicast, nullptr);
    EXPECT_EQ(config->maxUnicast->__item, c.value);
    // Absence and value need separate checks: comparing the pointers themselves would fail in the
    // second row, since the decoded number is stored elsewhere than the expected one.
    if (c.failover == nullptr) {
      EXPECT_EQ(config->maxUnicast->mcastFailover, nullptr);
    } else {
      ASSERT_NE(config->maxUnicast->mcastFailover, nullptr);
      EXPECT_EQ(*config->maxUnicast->mcastFailover, *c.failover);
    }
    ASSERT_NE(config->videoQuality, nullptr);
    EXPECT_EQ(config->videoQuality->__item, "low");
    // The attribute was sent as 0, so the pointer must be set and lead to 0. Either check alone
    // would miss a mix-up of zero and absent.
    ASSERT_NE(config->videoQuality->local, nullptr);
    EXPECT_EQ(*config->videoQuality->local, 0);
    ASSERT_NE(config->controlMode, nullptr);
    EXPECT_EQ(config->controlMode->__item, 3);
    ASSERT_NE(config->controlMode->configurable, nullptr);
    EXPECT_EQ(*config->controlMode->configurable, 1);
    ASSERT_NE(config->videopair, nullptr);
    ASSERT_NE(config->videopair->primary, nullptr);
    // EXPECT_EQ compares doubles exactly. 29.97 has no exact binary form, so the check holds only
    // if the decoder yields the same nearest double as the compiler does for the literal.
    EXPECT_EQ(config->videopair->primary->framerate, 29.97);
    EXPECT_EQ(config->videopair->primary->gop, 0.5);
  }
}

TEST_F(ConfigurationProxyTest, EveryEncoderOperationPostsItsGoldenRequest) {
  EncoderConfigurationProxy p;
  const soaptest::GoldenCases cases = {
      ZT_SOAP_EMPTY_CASE(p, EncoderConfiguration, GetConfiguration),
      {"SetConfiguration",
       [&] {
         auto* r = soap_new__EncoderConfiguration__SetConfiguration(&p);
         auto* c = r->encoderConfig = soap_new_EncoderConfiguration__EncoderConfig(&p);
         c->relayFollow = soap_new_EncoderConfiguration__RelayFollow(&p);
         // The alarms are held by value, not by pointer like the event entries, so resizing
         // creates three of them with null attributes. The first then gets both attributes, the
         // second just an id and the third just configurable.
         c->relayFollow->alarm.resize(3);
         c->relayFollow->alarm[0].id = Value(&p, 2);
         c->relayFollow->alarm[0].configurable = Value(&p, true);
         c->relayFollow->alarm[1].id = Value(&p, 1);
         // A pointer to false, so the attribute counts as set. In this type configurable is a
         // bool, while the camera's ConfigurableInt holds it as an int.
         c->relayFollow->alarm[2].configurable = Value(&p, false);
         c->serial = soap_new_EncoderConfiguration__Serial(&p);
         c->serial->bps = 9600;
         c->serial->databits = 8;
         c->serial->stopbits = 1;
         c->serial->parity = 0;
         c->serial->portname = "/dev/ttyS1";
         c->dualStreams = Text(&p, "on");
         c->watermark = "sha";
         c->hashAlgId = 2;
         c->state1 = "01";
         // Left empty on purpose to sit beside the filled state1 and enabled. These are plain
         // strings, so an empty one still has its element in the request.
         c->state2 = "";
         c->enabled = "11";
         return p.SetConfiguration(r, nullptr);
       }},
      ZT_SOAP_EMPTY_CASE(p, EncoderConfiguration, ResetConfiguration),
      ZT_SOAP_EMPTY_CASE(p, EncoderConfiguration, Identify),
  };
  soaptest::ExpectGoldenRequests(p, "EncoderConfiguration", "/control/EncoderConfiguration-1", cases);
}

// Shows which encoder members are written regardless. The plain strings appear as empty elements
// and hashAlgId as 0, while the null serial and dualStreams are left out. The empty relayFollow is
// written because its pointer is set.
TEST_F(ConfigurationProxyTest, EncoderConfigWritesAnEmptyRelayFollowAndTheAlwaysElements) {
  EncoderConfigurationProxy p;
  Point(p, "EncoderConfiguration");
  auto* set = soap_new__EncoderConfiguration__SetConfiguration(&p);
  set->encoderConfig = soap_new_EncoderConfiguration__EncoderConfig(&p);
  set->encoderConfig->relayFollow = soap_new_EncoderConfiguration__RelayFollow(&p);
  EXPECT_EQ(p.SetConfiguration(set, nullptr), 0);
  EXPECT_EQ(Body(1),
            "<EncoderConfiguration:SetConfiguration><encoderConfig "
            "xsi:type=\"EncoderConfiguration:EncoderConfig\"><relayFollow "
            "xsi:type=\"EncoderConfiguration:RelayFollow\"></relayFollow><watermark/>"
            "<hashAlgId>0</hashAlgId><state1/><state2/><enabled/>"
            "</encoderConfig></EncoderConfiguration:SetConfiguration>");
}

// The first alarm contains a relay element that the record has no place for. It must be passed
// over without an error and without upsetting the second alarm, which has to be read as an entry
// of its own.
TEST_F(ConfigurationProxyTest, EncoderRepliesReadTheAlarmAttributesAndSkipTheirChildren) {
  EncoderConfigurationProxy p;
  Point(p, "EncoderConfiguration");
  m_responder.SetReply(
      200, Reply("<EncoderConfiguration:GetConfigurationResponse><encoderConfig><relayFollow>"
                 "<alarm id=\"3\" configurable=\"false\"><relay>9</relay></alarm><alarm/></relayFollow>"
                 "<serial><bps>19200</bps><portname>COM2</portname></serial><hashAlgId>1</hashAlgId>"
                 "</encoderConfig></EncoderConfiguration:GetConfigurationResponse>"));
  auto* got = soap_new__EncoderConfiguration__GetConfigurationResponse(&p);
  ASSERT_EQ(p.GetConfiguration(soap_new__EncoderConfiguration__GetConfiguration(&p), got), 0);
  const auto* config = got->encoderConfig;
  ASSERT_NE(config, nullptr);
  ASSERT_NE(config->relayFollow, nullptr);
  const auto& alarms = config->relayFollow->alarm;
  ASSERT_EQ(alarms.size(), 2u);
  ASSERT_NE(alarms[0].id, nullptr);
  EXPECT_EQ(*alarms[0].id, 3);
  // The pointer is checked before the value, because "false" sent by the device and no attribute
  // at all are different answers.
  ASSERT_NE(alarms[0].configurable, nullptr);
  EXPECT_FALSE(*alarms[0].configurable);
  // The second alarm was sent bare. Its null attributes also show that nothing carried over from
  // the first one.
  EXPECT_EQ(alarms[1].id, nullptr);
  EXPECT_EQ(alarms[1].configurable, nullptr);
  ASSERT_NE(config->serial, nullptr);
  EXPECT_EQ(config->serial->bps, 19200);
  EXPECT_EQ(config->serial->portname, "COM2");
  EXPECT_EQ(config->hashAlgId, 1);
  EXPECT_EQ(config->dualStreams, nullptr);
}

// The operations follow the proxy's fixed virtual entries (the destructor's two, init and the eight fault
// and socket members) in the order the services list them.
TEST(ConfigurationProxySlotsTest, OperationsFollowTheFixedSlotsInServiceOrder) {
  using zttest::SlotOf;
  // Each list names the operations in the expected order, and the check below derives the expected
  // slot from the position in the list. Callers built against these classes reach virtual
  // functions by slot, so inserting or moving one shifts those declared after it.
  const std::vector<long> alarm = {SlotOf(&AlarmArrayConfigurationProxy::GetAlarmStates),
                                   SlotOf(&AlarmArrayConfigurationProxy::GetArraySize),
                                   SlotOf(&AlarmArrayConfigurationProxy::SetAlarmState),
                                   SlotOf(&AlarmArrayConfigurationProxy::GetConfiguration),
                                   SlotOf(&AlarmArrayConfigurationProxy::SetConfiguration),
                                   SlotOf(&AlarmArrayConfigurationProxy::ResetConfiguration)};
  const std::vector<long> camera = {SlotOf(&CameraConfigurationProxy::GetConfiguration),
                                    SlotOf(&CameraConfigurationProxy::SetConfiguration),
                                    SlotOf(&CameraConfigurationProxy::ResetConfiguration)};
  const std::vector<long> encoder = {SlotOf(&EncoderConfigurationProxy::GetConfiguration),
                                     SlotOf(&EncoderConfigurationProxy::SetConfiguration),
                                     SlotOf(&EncoderConfigurationProxy::ResetConfiguration),
                                     SlotOf(&EncoderConfigurationProxy::Identify)};
  // Two destructor entries, one init and eight fixed members take slots 0 to 10, so the first
  // operation has slot 11. AlarmArray's SetConfiguration, at index 4, must therefore be at 15. The
  // index is printed on failure.
  for (const auto* slots : {&alarm, &camera, &encoder})
    for (size_t i = 0; i < slots->size(); ++i) EXPECT_EQ((*slots)[i], static_cast<long>(11 + i)) << i;
  // These two pin both ends of the range that follows the destructor: init comes directly after
  // slots 0 and 1, and soap_sprint_fault holds slot 10, right before the first operation.
  EXPECT_EQ(SlotOf(&AlarmArrayConfigurationProxy::AlarmArrayConfigurationProxy_init), 2);
  EXPECT_EQ(SlotOf(&EncoderConfigurationProxy::soap_sprint_fault), 10);
}

// The operations whose replies the tests above leave out, and a fault and a foreign element.
TEST_F(ConfigurationProxyTest, TheRemainingAlarmCameraEncoderAndMonitorRepliesGiveTheirResults) {
  // Each proxy is a gSOAP context of its own. Requests and responses below are allocated from the
  // proxy that uses them, and the two should not be crossed.
  AlarmArrayConfigurationProxy a;
  CameraConfigurationProxy c;
  EncoderConfigurationProxy e;
  MonitorConfigurationProxy m;
  // One responder for the four; each proxy keeps an endpoint text of its own.
  const std::string endpoints[] = {m_responder.Url("/control/AlarmArrayConfiguration-1"),
                                   m_responder.Url("/control/CameraConfiguration-1"),
                                   m_responder.Url("/control/EncoderConfiguration-1"),
                                   m_responder.Url("/control/MonitorConfiguration-1")};
  // The proxy takes a bare character pointer, so the strings behind it must stay alive and
  // unchanged for as long as calls are made. That is why they are held in a named array instead of
  // taking c_str() from a temporary.
  a.soap_endpoint = endpoints[0].c_str();
  c.soap_endpoint = endpoints[1].c_str();
  e.soap_endpoint = endpoints[2].c_str();
  m.soap_endpoint = endpoints[3].c_str();
  // A case holds a name, the content of the reply, the result the call has to return and the call
  // itself. Decoded values are checked inside the lambdas, where the response is at hand.
  const std::vector<soaptest::ReplyCase> cases = {
      {"GetArraySize",
       "<AlarmArrayConfiguration:GetArraySizeResponse><size>16</size>"
       "</AlarmArrayConfiguration:GetArraySizeResponse>",
       0,
       [&] {
         auto* r = soap_new__AlarmArrayConfiguration__GetArraySizeResponse(&a);
         // The result is kept rather than returned at once, so that the decoded size can be
         // checked first.
         const int result = a.GetArraySize(soap_new__AlarmArrayConfiguration__GetArraySize(&a), r);
         EXPECT_EQ(r->size, 16);
         return result;
       }},
      ZT_SOAP_EMPTY_REPLY(a, AlarmArrayConfiguration, SetAlarmState),
      ZT_SOAP_EMPTY_REPLY(a, AlarmArrayConfiguration, SetConfiguration),
      ZT_SOAP_EMPTY_REPLY(a, AlarmArrayConfiguration, ResetConfiguration),
      {"SetAlarmState fault",
       "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>busy"
       "</faultstring></SOAP-ENV:Fault>",
       SOAP_SVR_FAULT,
       [&] {
         // A response record is passed although a fault comes back. The call must report the fault
         // as its result and not return 0 with an untouched record.
         return a.SetAlarmState(soap_new__AlarmArrayConfiguration__SetAlarmState(&a),
                                soap_new__AlarmArrayConfiguration__SetAlarmStateResponse(&a));
       }},
      ZT_SOAP_EMPTY_REPLY(c, CameraConfiguration, SetConfiguration),
      ZT_SOAP_EMPTY_REPLY(c, CameraConfiguration, ResetConfiguration),
      {"ResetConfiguration as another operation's response",
       "<CameraConfiguration:SetConfigurationResponse/>", 3,
       [&] {
         // The reply is well formed and empty, just as a valid one would be, and differs only in
         // the element's name. The call has to return 3 rather than accept another operation's
         // answer as its own.
         return c.ResetConfiguration(soap_new__CameraConfiguration__ResetConfiguration(&c),
                                     soap_new__CameraConfiguration__ResetConfigurationResponse(&c));
       }},
      ZT_SOAP_EMPTY_REPLY(e, EncoderConfiguration, SetConfiguration),
      ZT_SOAP_EMPTY_REPLY(e, EncoderConfiguration, ResetConfiguration),
      ZT_SOAP_EMPTY_REPLY(e, EncoderConfiguration, Identify),
      {"GetActiveChannel",
       "<MonitorConfiguration:GetActiveChannelResponse><activeChannel>3</activeChannel>"
       "</MonitorConfiguration:GetActiveChannelResponse>",
       0,
       [&] {
         auto* r = soap_new__MonitorConfiguration__GetActiveChannelResponse(&m);
         const int result = m.GetActiveChannel(soap_new__MonitorConfiguration__GetActiveChannel(&m), r);
         EXPECT_EQ(r->activeChannel, 3);
         return result;
       }},
      ZT_SOAP_EMPTY_REPLY(m, MonitorConfiguration, SetActiveChannel),
      {"GetVolume",
       "<MonitorConfiguration:GetVolumeResponse><volume>-1</volume></MonitorConfiguration:GetVolumeResponse>",
       0,
       [&] {
         auto* r = soap_new__MonitorConfiguration__GetVolumeResponse(&m);
         const int result = m.GetVolume(soap_new__MonitorConfiguration__GetVolume(&m), r);
         // A negative number must survive decoding with its sign.
         EXPECT_EQ(r->volume, -1);
         return result;
       }},
      ZT_SOAP_EMPTY_REPLY(m, MonitorConfiguration, SetVolume),
      ZT_SOAP_EMPTY_REPLY(m, MonitorConfiguration, ClearAlert),
  };
  // The lambdas refer to the four proxies, and these to the endpoint strings, so all of them have
  // to be in scope until this call returns.
  soaptest::ExpectReplies(m_responder, cases);
}

}  // namespace
