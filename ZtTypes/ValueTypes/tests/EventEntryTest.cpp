// EventEntryTest.cpp: events and loggable events as the schedule and tour types hold them: their XML forms,
// what clearing keeps, properties and parameters kept once, and assignment sharing properties.
#include "System/EventEntry.h"
#include "System/EventProperty.h"
#include "System/LoggableEvent.h"
#include "System/LoggableParameter.h"

#include "System/RkException.h"
#include "ValueTypesTestSupport.h"
#include "XmlOutline.h"

#include <gtest/gtest.h>

#include <string>

using vttest::New;
using vttest::Outline;

TEST(EventEntryTest, WritesZoneAndPropertiesAlwaysAndTheUriWhole) {
  New<EventEntry> event;
  EXPECT_EQ(Outline(*event), "zone=0 propertySet");
  event->SetEventURI("a/b/c");
  std::string first, second;
  event->GetEventURI(first, second);
  EXPECT_EQ(first + "|" + second, "a/b|c");
  event->SetEventURI("plain");
  EXPECT_EQ(event->GetEventURI(), "a/b/c");
  event->SetEventURI("dev", "");
  EXPECT_EQ(event->GetEventURI(), "");
  EXPECT_EQ(Outline(*event), "zone=0 propertySet");
  vttest::ExpectInvalidArg([&] { event->SetEventType(nullptr); }, "urn", "EventEntry::SetEventType",
                           "EventEntry");
  vttest::ExpectInvalidArg([&] { event->GetProperty(0); }, "i", "EventEntry::GetProperty", "EventEntry");
}

TEST(EventEntryTest, ClearKeepsIdentityAndReadsBackTheRest) {
  New<EventEntry> event;
  event->SetUID("u1");
  event->SetZone(3);
  event->SetEventURI("uuid:cam/urn:varno-com:serviceId:Alarm1");
  event->SetEventType("urn:schemas-varno-com:service:AlarmArray:1");
  event->SetFriendlyName("Door");
  event->AddProperty("alarmState", "1", "=");
  event->AddProperty("alarmState", "1", "=");
  event->AddProperty("alarmState", "1", "!=");
  EXPECT_EQ(event->GetNumberOfProperties(), 2);
  std::string text;
  ASSERT_EQ(event->ToStr("scheduleEvent", text), 1);
  New<EventEntry> read;
  ASSERT_EQ(read->FromStr("scheduleEvent", text), 1);
  EXPECT_EQ(Outline(*read), Outline(*event));
  EXPECT_EQ(read->FromStr("missing", text), 0);

  New<EventEntry> copy;
  *copy = *event;
  EventProperty* a = copy->GetProperty(0);
  EventProperty* b = event->GetProperty(0);
  EXPECT_EQ(a, b);
  a->Release(-1);
  b->Release(-1);

  event->Clear();
  EXPECT_EQ(Outline(*event),
            "zone=0 uid=u1 eventType=urn:schemas-varno-com:service:AlarmArray:1 friendlyName=Door "
            "propertySet");
  EXPECT_EQ(copy->GetNumberOfProperties(), 2);
}

TEST(LoggableEventTest, WritesItsTextsAlwaysAndReadsBackTimeAndParameters) {
  New<LoggableEvent> event;
  EXPECT_EQ(Outline(*event), "deviceUdn deviceUrn serviceUrn logId categoryId=0 parameters");
  event->SetDeviceUDN("uuid:d");
  event->SetEventCategory(-5);
  event->SetEventTime("2009-03-01T12:00:00.250");
  LoggableParameter* parameter = new LoggableParameter();
  parameter->SetName("n");
  parameter->SetValue("v");
  event->AddParameter(parameter);
  event->AddParameter(parameter);
  parameter->Release(-1);
  EXPECT_EQ(event->GetNumberOfParameters(), 1);
  std::string text;
  ASSERT_EQ(event->ToStr("LoggableEvent", text), 1);
  New<LoggableEvent> read;
  ASSERT_EQ(read->FromStr("LoggableEvent", text), 1);
  EXPECT_EQ(Outline(*read), Outline(*event));
  std::string time;
  read->GetEventTime(time);
  EXPECT_EQ(time, "2009-03-01T12:00:00.250");
  EXPECT_NE(Outline(*read).find("parameters(param(paramId=-1 name=n value=v type=-1))"), std::string::npos);
  vttest::ExpectInvalidArg([&] { read->GetParameter(1); }, "i", "LoggableEvent::GetParameter",
                           "LoggableEvent");
  vttest::ExpectInvalidArg([&] { read->SetDeviceURN(nullptr); }, "device_urn", "LoggableEvent::SetDeviceURN",
                           "LoggableEvent");
  EXPECT_EQ(read->FromStr("LoggableEvent", "not xml"), 0);
}
