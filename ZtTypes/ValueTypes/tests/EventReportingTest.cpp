// EventReportingTest.cpp: event reporting and routing settings, the poll request in attributes, and the
// event-triggered video settings with their shared trigger.
#include "System/EventReportingConfig.h"
#include "System/EventRouterConfig.h"
#include "System/EventVideoConfig.h"
#include "System/EventsRequest.h"

#include "System/ZtAutoRef.h"
#include "ValueTypesTestSupport.h"
#include "VirtualSlots.h"
#include "XmlOutline.h"

#include <gtest/gtest.h>

#include <string>

using vttest::New;
using vttest::Outline;

TEST(EventReportingConfigTest, SettersDefaultZeroButDocumentsKeepIt) {
  New<EventReportingConfig> config;
  EXPECT_EQ(Outline(*config),
            "eventQSize=1024 searchTimeout=5 maxPollInterval=10 preferedEventRouter ignoredEventRouter");
  config->SetEventQSize(0);
  config->SetSearchTimeout(0);
  config->SetMaxPollInterval(0);
  EXPECT_EQ(config->GetEventQSize(), 1024u);
  EXPECT_EQ(config->GetSearchTimeout(), 5u);
  EXPECT_EQ(config->GetMaxPollInterval(), 0u);
  config->SetPreferedEventRouter(nullptr);
  EXPECT_EQ(config->GetPreferedEventRouter(), "");

  const struct {
    const char* text;
    unsigned int value;
  } kNumbers[] = {{"0", 0},
                  {"-1", 4294967295u},
                  {"12abc", 12},
                  {"abc", 0},
                  {" +7", 7},
                  {"4294967296", 4294967295u},
                  {"99999999999999999999", 4294967295u}};
  for (const auto& c : kNumbers) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(vttest::Read(*config, std::string("<searchTimeout>") + c.text + "</searchTimeout>"), 1);
    EXPECT_EQ(config->GetSearchTimeout(), c.value);
    EXPECT_EQ(config->GetEventQSize(), 1024u);
  }
  config->SetIgnoredEventRouter("uuid:r");
  std::string text;
  ASSERT_EQ(config->ToStr("eventReporting", text), 1);
  New<EventReportingConfig> back;
  ASSERT_EQ(back->FromStr("eventReporting", text), 1);
  EXPECT_EQ(Outline(*back), Outline(*config));
  New<EventReportingConfig> copy;
  copy->Clone(*back);
  EXPECT_EQ(Outline(*copy), Outline(*config));
}

TEST(EventRouterConfigTest, TierLevelAndCloneIntoTheArgument) {
  const struct {
    const char* text;
    int value;
  } kLevels[] = {
      {"-1", -1}, {"3x", 3}, {"x", 0}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}};
  New<EventRouterConfig> config;
  for (const auto& c : kLevels) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(vttest::Read(*config, std::string("<tierLevel>") + c.text + "</tierLevel>"), 1);
    EXPECT_EQ(config->GetTierLevel(), c.value);
  }
  New<EventRouterConfig> a, b;
  a->SetTierLevel(3);
  a->Clone(*b);
  EXPECT_EQ(b->GetTierLevel(), 3);
  EXPECT_EQ(a->GetTierLevel(), 3);
  EXPECT_EQ(Outline(*b), "tierLevel=3");
}

TEST(EventsRequestTest, ValuesSitInAttributesAndTheDestinationStays) {
  New<EventsRequest> request;
  EXPECT_EQ(Outline(*request, {"numEvents", "seqNum", "transNum", "eventPriority", "pollFreq", "timerId",
                               "udn", "url"}),
            "requestParams[numEvents=0 seqNum=0 transNum=0 eventPriority=0 pollFreq=0 timerId=0] "
            "destination[udn= url=] source[udn=]");
  request->SetNumberOfEvents(-2);
  request->SetSequenceNumber(7);
  request->SetTimerId(4294967295u);
  request->SetEventsSourceUdn("uuid:src");
  request->SetDestinationRouterUdn("uuid:dst");
  request->SetDestinationRouterUrl("http://127.0.0.1:1/");
  std::string text;
  ASSERT_EQ(request->ToStr("eventsRequest", text), 1);
  New<EventsRequest> back;
  ASSERT_EQ(back->FromStr("eventsRequest", text), 1);
  EXPECT_EQ(back->GetNumberOfEvents(), -2);
  EXPECT_EQ(back->GetTimerId(), 4294967295u);
  EXPECT_EQ(back->GetDestinationRouterUrl(), "http://127.0.0.1:1/");

  // A read without "seqNum" and without "destination" clears the one and
  // keeps the other.
  ASSERT_EQ(vttest::Read(*back, "<requestParams transNum=\"-1\"/>"), 1);
  EXPECT_EQ(back->GetSequenceNumber(), 0u);
  EXPECT_EQ(back->GetTransactionNumber(), 4294967295u);
  EXPECT_EQ(back->GetEventsSourceUdn(), "");
  EXPECT_EQ(back->GetDestinationRouterUdn(), "uuid:dst");
  back->Clear();
  EXPECT_EQ(back->GetDestinationRouterUdn(), "uuid:dst");
  New<EventsRequest> other;
  other->SetDestinationRouterUdn("uuid:mine");
  other->Clone(*request);
  EXPECT_EQ(other->GetSequenceNumber(), 7u);
  EXPECT_EQ(other->GetEventsSourceUdn(), "uuid:src");
  EXPECT_EQ(other->GetDestinationRouterUdn(), "uuid:mine");
}

TEST(EventVideoConfigTest, ReadsWithoutClearingAndSharesTheTrigger) {
  New<EventVideoConfig> config;
  EXPECT_EQ(Outline(*config),
            "lockTTL=0 eventKey=0 bufferSize=0 preEventPercent=0 holdInterval=0 trigger(zone=0 propertySet)");
  config->SetLockTTL(5);
  ASSERT_EQ(vttest::Read(*config, "<bufferSize>9</bufferSize><holdInterval>70000</holdInterval>"), 1);
  EXPECT_EQ(config->GetLockTTL(), 5u);
  EXPECT_EQ(config->GetBufferSize(), 9u);
  EXPECT_EQ(config->GetHoldInterval(), 4464);

  CZtAutoRef<EventEntry> entry(new EventEntry(), 0);
  config->SetEventEntry(entry.Raw());
  entry->AddProperty("alarmState", "1", "=");
  EXPECT_NE(Outline(*config).find("propertySet(property(name=alarmState"), std::string::npos);
  config->SetEventEntry(nullptr);
  CZtAutoRef<EventEntry> held(config->GetEventEntry(), 0);
  EXPECT_EQ(held.Raw(), entry.Raw());
  config->SetEventEntry(held.Raw());

  // The trigger clears itself before reading and stays the same object.
  ASSERT_EQ(vttest::Read(*config, "<trigger><zone>4</zone></trigger>"), 1);
  EXPECT_EQ(entry->GetZone(), 4u);
  EXPECT_EQ(entry->GetNumberOfProperties(), 0);
  std::string text;
  ASSERT_EQ(config->ToStr("eventVideo", text), 1);
  EXPECT_EQ(config->FromStr("missing", text), 0);
  New<EventVideoConfig> back;
  ASSERT_EQ(back->FromStr("eventVideo", text), 1);
  EXPECT_EQ(Outline(*back), Outline(*config));
}

TEST(EventReportingTest, OperationsKeepTheirSlots) {
  using vttest::SlotOf;
  using R = EventReportingConfig;
  vttest::ExpectOwnSlots(
      {SlotOf(&R::Clear), SlotOf(&R::Clone), SlotOf(&R::GetEventQSize), SlotOf(&R::SetEventQSize),
       SlotOf(&R::GetSearchTimeout), SlotOf(&R::SetSearchTimeout), SlotOf(&R::GetMaxPollInterval),
       SlotOf(&R::SetMaxPollInterval), SlotOf(&R::GetPreferedEventRouter), SlotOf(&R::SetPreferedEventRouter),
       SlotOf(&R::GetIgnoredEventRouter), SlotOf(&R::SetIgnoredEventRouter), SlotOf(&R::ToStr),
       SlotOf(&R::FromStr), SlotOf(&R::ToXML), SlotOf(&R::FromXML)});
  using T = EventRouterConfig;
  vttest::ExpectOwnSlots({SlotOf(&T::Clear), SlotOf(&T::Clone), SlotOf(&T::SetTierLevel),
                          SlotOf(&T::GetTierLevel), SlotOf(&T::ToStr), SlotOf(&T::FromStr), SlotOf(&T::ToXML),
                          SlotOf(&T::FromXML)});
  using Q = EventsRequest;
  vttest::ExpectOwnSlots({SlotOf(&Q::Clear),
                          SlotOf(&Q::Clone),
                          SlotOf(&Q::SetNumberOfEvents),
                          SlotOf(&Q::GetNumberOfEvents),
                          SlotOf(&Q::SetSequenceNumber),
                          SlotOf(&Q::GetSequenceNumber),
                          SlotOf(&Q::SetTransactionNumber),
                          SlotOf(&Q::GetTransactionNumber),
                          SlotOf(&Q::SetEventPriority),
                          SlotOf(&Q::GetEventPriority),
                          SlotOf(&Q::SetPollInterval),
                          SlotOf(&Q::GetPollInterval),
                          SlotOf(&Q::SetTimerId),
                          SlotOf(&Q::GetTimerId),
                          SlotOf(&Q::SetEventsSourceUdn),
                          SlotOf(&Q::GetEventsSourceUdn),
                          SlotOf(&Q::SetDestinationRouterUdn),
                          SlotOf(&Q::GetDestinationRouterUdn),
                          SlotOf(&Q::SetDestinationRouterUrl),
                          SlotOf(&Q::GetDestinationRouterUrl),
                          SlotOf(&Q::ToStr),
                          SlotOf(&Q::FromStr),
                          SlotOf(&Q::ToXML),
                          SlotOf(&Q::FromXML)});
  using V = EventVideoConfig;
  vttest::ExpectOwnSlots({SlotOf(&V::SetLockTTL), SlotOf(&V::GetLockTTL), SlotOf(&V::SetEventKey),
                          SlotOf(&V::GetEventKey), SlotOf(&V::SetBufferSize), SlotOf(&V::GetBufferSize),
                          SlotOf(&V::SetPreEventPercent), SlotOf(&V::GetPreEventPercent),
                          SlotOf(&V::SetHoldInterval), SlotOf(&V::GetHoldInterval), SlotOf(&V::SetEventEntry),
                          SlotOf(&V::GetEventEntry), SlotOf(&V::Clear), SlotOf(&V::ToStr),
                          SlotOf(&V::FromStr), SlotOf(&V::ToXML), SlotOf(&V::FromXML)});
}
