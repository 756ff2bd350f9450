// EventEntryTest.cpp: events and loggable events as the schedule and tour types hold them: their XML forms,
// what clearing keeps, properties and parameters kept once, and assignment sharing properties.
#include "System/EventEntry.h"
#include "System/AlarmStates.h"
#include "System/AlarmStatesComparator.h"
#include "System/EventProperty.h"
#include "System/LoggableEvent.h"
#include "System/LoggableParameter.h"

#include "System/RkException.h"
#include "ValueTypesTestSupport.h"
#include "VirtualSlots.h"
#include "XmlOutline.h"
#include "ZtTesting/LibMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vttest::New;
using vttest::Outline;

TEST(EventEntryTest, WritesZoneAndPropertiesAlwaysAndTheUriWhole) {
  New<EventEntry> event;
  // Zone and property set are written even when empty, whereas the other fields appear only once
  // they hold something.
  EXPECT_EQ(Outline(*event), "zone=0 propertySet");
  event->SetEventURI("a/b/c");
  std::string first, second;
  event->GetEventURI(first, second);
  // The two-part getter splits at the last slash, so the first part may contain slashes itself.
  EXPECT_EQ(first + "|" + second, "a/b|c");
  // Text without a slash is not a URI of two parts; it is ignored and the old value stays.
  event->SetEventURI("plain");
  EXPECT_EQ(event->GetEventURI(), "a/b/c");
  // An empty second part makes the whole URI empty instead of leaving "dev/".
  event->SetEventURI("dev", "");
  EXPECT_EQ(event->GetEventURI(), "");
  EXPECT_EQ(Outline(*event), "zone=0 propertySet");
  vttest::ExpectInvalidArg([&] { event->SetEventType(nullptr); }, "urn", "EventEntry::SetEventType",
                           "EventEntry");
  // The event has no properties, so index 0 is already past the end and is refused with an
  // exception.
  vttest::ExpectInvalidArg([&] { event->GetProperty(0); }, "i", "EventEntry::GetProperty", "EventEntry");
}

TEST(EventEntryTest, ClearKeepsIdentityAndReadsBackTheRest) {
  New<EventEntry> event;
  event->SetUID("u1");
  event->SetZone(3);
  event->SetEventURI("uuid:cam/urn:varno-com:serviceId:Alarm1");
  event->SetEventType("urn:schemas-varno-com:service:AlarmArray:1");
  event->SetFriendlyName("Door");
  // A property counts as a duplicate only if name, value and comparator all agree. The second call
  // adds nothing, the third differs in its comparator, and the count is 2.
  event->AddProperty("alarmState", "1", "=");
  event->AddProperty("alarmState", "1", "=");
  event->AddProperty("alarmState", "1", "!=");
  EXPECT_EQ(event->GetNumberOfProperties(), 2);
  std::string text;
  ASSERT_EQ(event->ToStr("scheduleEvent", text), 1);
  New<EventEntry> read;
  ASSERT_EQ(read->FromStr("scheduleEvent", text), 1);
  EXPECT_EQ(Outline(*read), Outline(*event));
  // FromStr looks for the element by the given name and returns 0 when the text has none.
  EXPECT_EQ(read->FromStr("missing", text), 0);

  New<EventEntry> copy;
  *copy = *event;
  // Both events return the same object, so assignment shares the properties. Each GetProperty adds
  // a reference that has to be released.
  EventProperty* a = copy->GetProperty(0);
  EventProperty* b = event->GetProperty(0);
  EXPECT_EQ(a, b);
  a->Release(-1);
  b->Release(-1);

  event->Clear();
  // Clearing resets the zone and drops the URI and the properties, but the uid, event type and
  // friendly name stay.
  EXPECT_EQ(Outline(*event),
            "zone=0 uid=u1 eventType=urn:schemas-varno-com:service:AlarmArray:1 friendlyName=Door "
            "propertySet");
  // The properties are shared but the lists are not: emptying the one list leaves the other with
  // its two entries.
  EXPECT_EQ(copy->GetNumberOfProperties(), 2);
}

TEST(LoggableEventTest, WritesItsTextsAlwaysAndReadsBackTimeAndParameters) {
  New<LoggableEvent> event;
  // There is no time in the form until one is set, while the empty texts are written as bare
  // elements.
  EXPECT_EQ(Outline(*event), "deviceUdn deviceUrn serviceUrn logId categoryId=0 parameters");
  event->SetDeviceUDN("uuid:d");
  event->SetEventCategory(-5);
  event->SetEventTime("2009-03-01T12:00:00.250");
  LoggableParameter* parameter = new LoggableParameter();
  parameter->SetName("n");
  parameter->SetValue("v");
  // The same parameter added twice is kept once. The event holds its own reference, so the test
  // can release the one from new straight afterwards.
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
  // Parameter id and type were never set, and are written as -1.
  EXPECT_NE(Outline(*read).find("parameters(param(paramId=-1 name=n value=v type=-1))"), std::string::npos);
  vttest::ExpectInvalidArg([&] { read->GetParameter(1); }, "i", "LoggableEvent::GetParameter",
                           "LoggableEvent");
  vttest::ExpectInvalidArg([&] { read->SetDeviceURN(nullptr); }, "device_urn", "LoggableEvent::SetDeviceURN",
                           "LoggableEvent");
  // Text that cannot be parsed is reported by the result 0 here, not by an exception.
  EXPECT_EQ(read->FromStr("LoggableEvent", "not xml"), 0);
}

// An object value travels as the escaped text of its "complexType" element
// and comes back as a new object of the class its id names.
TEST(EventPropertyTest, ObjectValuesTravelAsTextAndComeBack) {
  // Reading an object value back creates an object by its id, which needs the library map. This
  // test has no fixture, so it sets the map up itself.
  ASSERT_TRUE(zttest::EnsureLibMap());
  New<AlarmStates> states;
  states->SetOffset(3);
  states->SetLength(2);
  states->SetState(4, 2);
  New<EventProperty> property;
  property->SetName("alarmStates");
  property->SetComparator("0");
  // The return value is the object's id, which is also written to the name element and selects the
  // class on reading.
  EXPECT_EQ(property->SetValue(states.p), 990);
  // The count is still 1: the property keeps the object's text and not a reference, so later
  // changes to the object do not reach it.
  EXPECT_EQ(states->AddRef(0), 1);
  std::string text;
  text << *property;
  EXPECT_NE(text.find("<name objectId=\"990\">alarmStates</name>"), std::string::npos);
  // The nested XML is escaped, so to the outer document it is plain text. It repeats the id
  // inside, as objId.
  EXPECT_NE(text.find("<value>&lt;complexType&gt;"), std::string::npos);
  EXPECT_NE(text.find("&lt;objId&gt;990&lt;/objId&gt;"), std::string::npos);

  New<EventProperty> back;
  text >> *back;
  EXPECT_EQ(back->GetValueObjectId(), 990);
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  // Each call builds a new object from the text. It belongs to the caller, hence the Release
  // below.
  back->GetValue(&object);
  ASSERT_NE(object, nullptr);
  AlarmStates* read = dynamic_cast<AlarmStates*>(object);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(Outline(*read), Outline(*states));
  object->Release(-1);

  // Other objects keep id 0 and read back as plain text; a broken value or
  // an unknown id gives nothing.
  New<LoggableParameter> parameter;
  // This class is not carried as an object, which the 0 reports. Asking for an object afterwards
  // gives null.
  EXPECT_EQ(back->SetValue(parameter.p), 0);
  back->GetValue(&object);
  EXPECT_EQ(object, nullptr);
  // In contrast to the parameter above, the comparator makes SetValue raise a fault instead of
  // returning 0.
  const zttest::Fault fault = zttest::FaultFrom([&] {
    New<AlarmStatesComparator> comparator;
    back->SetValue(comparator.p);
  });
  EXPECT_EQ(fault.code, -1);
  EXPECT_EQ(fault.msg, 0x23007537u);
  EXPECT_EQ(fault.params, (std::vector<std::string>{"EventProperty", "SetValue"}));
  for (const char* doc :
       {"<property><name objectId=\"990\">n</name><value>&lt;complexType</value></property>",
        "<property><name objectId=\"77777\">n</name><value>&lt;complexType/&gt;</value></property>",
        "<property><name objectId=\"x\">n</name><value>&lt;complexType/&gt;</value></property>"}) {
    SCOPED_TRACE(doc);
    New<EventProperty> broken;
    std::string(doc) >> *broken;
    // A nonnull marker that is never dereferenced. It shows that GetValue writes null itself on
    // failure and does not leave the caller's pointer as it was.
    object = reinterpret_cast<Zentorr<DynamicRef<MultiLock>>*>(1);
    broken->GetValue(&object);
    EXPECT_EQ(object, nullptr);
  }
  // Markup that is cut off makes the operator throw, unlike the broken values above, which read
  // without an exception.
  EXPECT_THROW(std::string("<property") >> *back, CRkException);
}

TEST(EventPropertyTest, OperationsKeepTheirSlots) {
  using vttest::SlotOf;
  using P = EventProperty;
  // Overloads of SetValue and GetValue alternate in the declared order, first for text and then
  // for objects, so the casts must stay in this sequence.
  vttest::ExpectOwnSlots({SlotOf(&P::SetName), SlotOf(&P::GetName),
                          SlotOf(static_cast<void (P::*)(const char*)>(&P::SetValue)),
                          SlotOf(static_cast<std::string (P::*)()>(&P::GetValue)),
                          SlotOf(static_cast<int (P::*)(Zentorr<DynamicRef<MultiLock>>*)>(&P::SetValue)),
                          SlotOf(static_cast<void (P::*)(Zentorr<DynamicRef<MultiLock>>**)>(&P::GetValue)),
                          SlotOf(&P::SetComparator), SlotOf(&P::GetComparator), SlotOf(&P::GetValueObjectId),
                          SlotOf(&P::ToStr), SlotOf(&P::ToXML), SlotOf(&P::FromXML), SlotOf(&P::Clear)});
}
