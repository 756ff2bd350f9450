// LoggableEventTest.cpp: categories and state events, queue order, sharing copies, the time, parameters
// and their lenient ids, and the length measure of loggable events.
#include "System/LoggableEvent.h"
#include "System/LoggableParameter.h"

#include "System/RkException.h"
#include "System/XML.h"
#include "ValueTypesTestSupport.h"
#include "VirtualSlots.h"
#include "XmlOutline.h"

#include <gtest/gtest.h>

#include <queue>
#include <string>
#include <vector>

using vttest::New;
using vttest::Outline;

TEST(LoggableEventTest, StateEventsPickTheirCategoryAndPriority) {
  const struct {
    int online;
    const char* deviceUrn;
    const char* serviceUrn;
    RK_INT32 category;
    int priority;
  } kCases[] = {
      {1, "urn:schemas-upnp-org:device:Basic:1", nullptr, 0x08011301, 3},
      {0, "urn:schemas-upnp-org:device:Basic:1", nullptr, 0x08011302, 0},
      {1, "urn:schemas-varno-com:device:Varno:1", nullptr, 0x08011401, 3},
      {5, "urn:schemas-varno-com:device:Varno:1", nullptr, 0x08011401, 3},
      {1, "urn:schemas-upnp-org:device:Basic:2", nullptr, 0x08011501, 3},
      {1, "URN:schemas-upnp-org:device:Basic:1", nullptr, 0x08011501, 3},
      {0, nullptr, nullptr, 0x08011502, 0},
      {1, "urn:schemas-upnp-org:device:Basic:1", "urn:x:service:S:1", 0x08011601, 3},
      {0, "urn:schemas-upnp-org:device:Basic:1", "", 0x08011602, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.category);
    New<LoggableEvent> event;
    event->SetLogId("keep");
    event->CreateStateEvent(c.online, "uuid:d", c.deviceUrn, c.serviceUrn);
    EXPECT_EQ(event->GetEventCategory(), c.category);
    EXPECT_EQ(event->GetPriority(), c.priority);
    EXPECT_EQ(event->IsEvent(c.category), 1);
    EXPECT_EQ(event->GetServiceURN(), c.serviceUrn != nullptr ? c.serviceUrn : "");
    EXPECT_EQ(event->GetDeviceURN(), c.deviceUrn != nullptr ? c.deviceUrn : "");
    EXPECT_EQ(event->GetLogId(), "keep");
    EXPECT_FALSE(event->GetEventTime().empty());
  }
  New<LoggableEvent> event;
  event->CreateStateEvent(1, "uuid:d", "urn:schemas-upnp-org:device:Basic:1", nullptr);
  EXPECT_NE(Outline(*event).find("categoryId=134288129"), std::string::npos);
}

TEST(LoggableEventTest, CategoryBytesReadWithASignedMajor) {
  New<LoggableEvent> event;
  event->SetEventCategory(static_cast<RK_INT32>(0xFF010203u));
  EXPECT_EQ(event->GetMajor(), -1);
  EXPECT_EQ(event->GetMinor(), 1);
  EXPECT_EQ(event->GetType(), 2);
  EXPECT_EQ(event->GetReason(), 3);
  int major = 0, minor = 0, type = 0, reason = 0;
  event->GetEventCategory(major, minor, type, reason);
  EXPECT_EQ(std::vector<int>({major, minor, type, reason}), std::vector<int>({-1, 1, 2, 3}));
  EXPECT_NE(Outline(*event).find("categoryId=-16711165"), std::string::npos);
  New<LoggableEvent> other;
  EXPECT_EQ(event->CompareType(*other), 0);
  other->SetEventCategory(static_cast<RK_INT32>(0xFF010203u));
  EXPECT_EQ(event->CompareType(*other), 1);
}

// The queue that orders a device's events keeps the greatest on top.
TEST(LoggableEventTest, QueueYieldsHighestPriorityThenEarliestArrival) {
  struct Less {
    bool operator()(const LoggableEvent* a, const LoggableEvent* b) const { return *a < *b; }
  };
  New<LoggableEvent> a, b, c, d;
  a->SetLogId("A");
  a->SetPriority(LoggableEvent::ePRIORITY_HIGH);
  a->SetSequenceNumber(5);
  b->SetLogId("B");
  b->SetPriority(LoggableEvent::ePRIORITY_HIGH);
  b->SetSequenceNumber(2);
  c->SetLogId("C");
  c->SetPriority(LoggableEvent::ePRIORITY_NORMAL);
  c->SetSequenceNumber(1);
  // Sequence numbers compare unsigned: the largest one arrived last.
  d->SetLogId("D");
  d->SetPriority(LoggableEvent::ePRIORITY_HIGH);
  d->SetSequenceNumber(0xFFFFFFFFu);
  std::priority_queue<LoggableEvent*, std::vector<LoggableEvent*>, Less> queue;
  for (LoggableEvent* e : {a.p, b.p, c.p, d.p}) queue.push(e);
  std::string order;
  for (; !queue.empty(); queue.pop()) order += queue.top()->GetLogId();
  EXPECT_EQ(order, "BADC");
  // A negative priority is below every given one.
  New<LoggableEvent> low;
  low->SetPriority(static_cast<LoggableEvent::ePRIORITY_LEVEL>(-1));
  EXPECT_TRUE(*low < *c);
  EXPECT_FALSE(*c < *low);
}

TEST(LoggableEventTest, CopiesShareTimeAndParametersAndKeepQueueFields) {
  New<LoggableEvent> source;
  source->SetEventTime("2010-03-04T05:06:07.089");
  source->SetPriority(LoggableEvent::ePRIORITY_HIGH);
  source->SetSequenceNumber(7);
  LoggableParameter* parameter =
      new LoggableParameter(4, "n", "v", static_cast<LoggableParameter::_LPARAM_TYPE>(0));
  source->AddParameter(parameter);
  parameter->Release(-1);

  LoggableEvent* copy = new LoggableEvent(*source);
  LoggableParameter* mine = copy->GetParameter(0);
  LoggableParameter* theirs = source->GetParameter(0);
  EXPECT_EQ(mine, theirs);
  mine->Release(-1);
  theirs->Release(-1);
  EXPECT_EQ(Outline(*copy), Outline(*source));
  EXPECT_NE(Outline(*copy).find("parameters(param(paramId=4"), std::string::npos);
  EXPECT_EQ(copy->GetPriority(), LoggableEvent::ePRIORITY_HIGH);

  New<LoggableEvent> assigned;
  *assigned = *copy;
  copy->Release(-1);
  EXPECT_EQ(assigned->GetEventTime(), "2010-03-04T05:06:07.089");
  // A new time replaces the shared object instead of changing it.
  assigned->SetEventTime("2011-01-01T00:00:00.000");
  EXPECT_EQ(source->GetEventTime(), "2010-03-04T05:06:07.089");
  *assigned = *assigned;
  EXPECT_EQ(assigned->GetNumberOfParameters(), 1);
  assigned->Clear();
  EXPECT_EQ(assigned->GetPriority(), LoggableEvent::ePRIORITY_NORMAL);
  EXPECT_EQ(source->GetNumberOfParameters(), 1);
}

TEST(LoggableEventTest, TimeIsOptionalAndAnUnreadableOneIsTheTimeOfReading) {
  New<LoggableEvent> event;
  const zttest::Fault fault = zttest::FaultFrom([&] { event->GetEventTime(); });
  EXPECT_EQ(fault.code, -9);
  EXPECT_EQ(fault.msg, 0x23007531u);
  EXPECT_EQ(fault.params, (std::vector<std::string>{"m_pEventTime", "LoggableEvent::GetEventTime"}));
  std::string out = "kept";
  event->GetEventTime(out);
  EXPECT_EQ(out, "kept");

  ASSERT_EQ(vttest::Read(*event, "<eventTime>2010-03-04T05:06:07.089</eventTime>"), 1);
  EXPECT_EQ(event->GetEventTime(), "2010-03-04T05:06:07.089");
  ASSERT_EQ(vttest::Read(*event, "<eventTime>yesterday</eventTime>"), 1);
  EXPECT_EQ(event->GetEventTime().substr(0, 2), "20");
  EXPECT_NE(event->GetEventTime(), "2010-03-04T05:06:07.089");
  ASSERT_EQ(vttest::Read(*event, "<logId>x</logId>"), 1);
  EXPECT_EQ(Outline(*event).find("eventTime"), std::string::npos);
}

TEST(LoggableEventTest, NullLogIdMakesAFreshGuidText) {
  New<LoggableEvent> event;
  event->SetLogId(nullptr);
  const std::string first = event->GetLogId();
  event->SetLogId(nullptr);
  std::string second;
  event->GetLogId(second);
  EXPECT_EQ(first.size(), 36u);
  EXPECT_EQ(second.size(), 36u);
  EXPECT_NE(first, second);
}

TEST(LoggableEventTest, ParametersKeptOnceWhenAddedButAllWhenRead) {
  New<LoggableEvent> event;
  LoggableParameter* a = new LoggableParameter(1, "n", "v", static_cast<LoggableParameter::_LPARAM_TYPE>(2));
  LoggableParameter* b = new LoggableParameter(9, "n", "v", static_cast<LoggableParameter::_LPARAM_TYPE>(2));
  event->AddParameter(a);
  event->AddParameter(b);
  EXPECT_EQ(event->GetNumberOfParameters(), 1);
  b->SetType(static_cast<LoggableParameter::_LPARAM_TYPE>(3));
  event->AddParameter(b);
  EXPECT_EQ(event->GetNumberOfParameters(), 2);
  a->Release(-1);
  b->Release(-1);
  vttest::ExpectInvalidArg([&] { event->GetParameter(2); }, "i", "LoggableEvent::GetParameter",
                           "LoggableEvent");
  vttest::ExpectInvalidArg([&] { event->GetParameter(-1); }, "i", "LoggableEvent::GetParameter",
                           "LoggableEvent");

  const std::string text = event->GetParamsAsXmlStr();
  EXPECT_EQ(text.find("<parameters>"), 0u);
  New<LoggableEvent> other;
  other->SetParamsFromXmlStr("<any><param><name>n</name></param><param><name>n</name></param></any>");
  EXPECT_EQ(other->GetNumberOfParameters(), 2);
  other->SetParamsFromXmlStr(text);
  EXPECT_EQ(other->GetNumberOfParameters(), 2);
  EXPECT_EQ(other->GetParamsAsXmlStr(), text);
  EXPECT_THROW(other->SetParamsFromXmlStr("<broken"), CRkException);
  EXPECT_EQ(other->GetNumberOfParameters(), 2);

  ASSERT_EQ(vttest::Read(*other,
                         "<parameters><param><name>n</name></param><param><name>n</name></param>"
                         "</parameters>"),
            1);
  EXPECT_EQ(other->GetNumberOfParameters(), 2);
}

TEST(LoggableEventTest, LengthIsThatOfTheElementLoggableEvent) {
  New<LoggableEvent> event;
  event->SetDeviceUDN("uuid:d");
  XMLDocument doc;
  doc.Create();
  XMLElement element;
  element.Create(doc, "LoggableEvent", nullptr);
  ASSERT_EQ(event->ToXML(element), 1);
  EXPECT_EQ(event->GetLength(), element.GetStrLen());
  EXPECT_GT(event->GetLength(), std::string("<LoggableEvent><deviceUdn>uuid:d</deviceUdn>").size());
}

TEST(LoggableParameterTest, LenientIdsAndReadsThatDoNotClear) {
  const struct {
    const char* text;
    int id;
  } kIds[] = {{"12abc", 12},
              {"abc", 0},
              {"  -7", -7},
              {"99999999999", 2147483647},
              {"-99999999999", -2147483647 - 1}};
  for (const auto& c : kIds) {
    SCOPED_TRACE(c.text);
    New<LoggableParameter> parameter;
    ASSERT_EQ(vttest::Read(*parameter, std::string("<paramId>") + c.text + "</paramId>"), 1);
    EXPECT_EQ(parameter->GetParamId(), c.id);
  }
  New<LoggableParameter> parameter;
  parameter->Create(5, "old", "value", static_cast<LoggableParameter::_LPARAM_TYPE>(2));
  std::string text = "<p><name>new</name></p>";
  ASSERT_EQ(parameter->FromStr("p", text), 1);
  EXPECT_EQ(Outline(*parameter), "paramId=5 name=new value=value type=2");
  ASSERT_EQ(vttest::Read(*parameter, "<name>new</name>"), 1);
  EXPECT_EQ(Outline(*parameter), "paramId=-1 name=new value type=-1");

  // Assignment copies what makes the identity and keeps the id.
  New<LoggableParameter> copy;
  copy->SetParamId(77);
  *copy = *parameter;
  EXPECT_EQ(Outline(*copy), "paramId=77 name=new value type=-1");
  vttest::ExpectInvalidArg([&] { parameter->Create(1, "n", nullptr, LoggableParameter::LPARAM_TYPE_NONE); },
                           "value", "LoggableParameter::SetValue", "LoggableParameter");
  EXPECT_EQ(parameter->GetName(), "n");
  EXPECT_EQ(parameter->GetParamId(), 1);
}

TEST(LoggableEventTest, OperationsKeepTheirSlots) {
  using vttest::SlotOf;
  using E = LoggableEvent;
  vttest::ExpectOwnSlots(
      {SlotOf(&E::Clear),
       SlotOf(&E::SetDeviceUDN),
       SlotOf(static_cast<void (E::*)(std::string&) const>(&E::GetDeviceUDN)),
       SlotOf(static_cast<std::string (E::*)() const>(&E::GetDeviceUDN)),
       SlotOf(&E::SetDeviceURN),
       SlotOf(static_cast<void (E::*)(std::string&) const>(&E::GetDeviceURN)),
       SlotOf(static_cast<std::string (E::*)() const>(&E::GetDeviceURN)),
       SlotOf(&E::SetServiceURN),
       SlotOf(static_cast<void (E::*)(std::string&) const>(&E::GetServiceURN)),
       SlotOf(static_cast<std::string (E::*)() const>(&E::GetServiceURN)),
       SlotOf(static_cast<void (E::*)(int&, int&, int&, int&) const>(&E::GetEventCategory)),
       SlotOf(static_cast<RK_INT32 (E::*)() const>(&E::GetEventCategory)),
       SlotOf(&E::SetEventCategory),
       SlotOf(&E::GetMajor),
       SlotOf(&E::GetMinor),
       SlotOf(&E::GetType),
       SlotOf(&E::GetReason),
       SlotOf(&E::CreateStateEvent),
       SlotOf(&E::IsEvent),
       SlotOf(&E::SetLogId),
       SlotOf(static_cast<void (E::*)(std::string&) const>(&E::GetLogId)),
       SlotOf(static_cast<std::string (E::*)() const>(&E::GetLogId)),
       SlotOf(static_cast<void (E::*)(std::string)>(&E::SetEventTime)),
       SlotOf(static_cast<void (E::*)()>(&E::SetEventTime)),
       SlotOf(static_cast<void (E::*)(std::string&)>(&E::GetEventTime)),
       SlotOf(static_cast<std::string (E::*)()>(&E::GetEventTime)),
       SlotOf(&E::GetNumberOfParameters),
       SlotOf(&E::AddParameter),
       SlotOf(&E::GetParameter),
       SlotOf(&E::isParameterPresent),
       SlotOf(&E::ClearParameters),
       SlotOf(&E::GetParamsAsXmlStr),
       SlotOf(&E::SetParamsFromXmlStr),
       SlotOf(&E::CompareType),
       SlotOf(&E::SetPriority),
       SlotOf(&E::GetPriority),
       SlotOf(&E::SetSequenceNumber),
       SlotOf(&E::ToStr),
       SlotOf(&E::FromStr),
       SlotOf(&E::ToXML),
       SlotOf(&E::FromXML),
       SlotOf(&E::GetLength),
       SlotOf(&E::operator<),
       SlotOf(&E::operator=)});
  using P = LoggableParameter;
  vttest::ExpectOwnSlots({SlotOf(&P::Clear), SlotOf(&P::Create), SlotOf(&P::SetParamId),
                          SlotOf(&P::GetParamId), SlotOf(&P::SetName), SlotOf(&P::GetName),
                          SlotOf(&P::SetValue), SlotOf(&P::GetValue), SlotOf(&P::SetType),
                          SlotOf(&P::GetType), SlotOf(&P::ToStr), SlotOf(&P::FromStr), SlotOf(&P::ToXML),
                          SlotOf(&P::FromXML)});
}
