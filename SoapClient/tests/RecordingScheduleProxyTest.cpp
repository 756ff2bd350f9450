/*
 * Checks RecordingScheduleProxy from both ends of the wire. The fixture tests send to a scripted
 * HTTP responder: some compare the posted envelope with golden text, others set a canned reply
 * first and then look at what the call decoded or which error it returned. The last test uses no
 * fixture and calls a generated service on a loopback port, so that writing, dispatch and reading
 * are covered together. Request and response records are allocated on the proxy, which is itself
 * the gSOAP context, so the tests delete none of them.
 */
#include "RecordingScheduleProxy.h"
#include "SoapTestServer.h"
#include "SoapTestSupport.h"
#include "SystemProxyTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using soaptest::Reply;
using soaptest::Text;
using soaptest::Value;

// Used twice: as the path given to the golden check and as the path of the loopback server's URL.
const char kPath[] = "/control/RecordingSchedule-1";

class RecordingScheduleProxyTest : public soaptest::ResponderTest {
 protected:
  // The base set-up has to come first; only then is the proxy pointed at the service.
  void SetUp() override {
    ResponderTest::SetUp();
    Point(m_proxy, "RecordingSchedule");
  }
  // Sets the URI alone. The event's other texts stay empty and its propertySet stays unset unless
  // the caller fills them, and the golden requests depend on that.
  RecordingSchedule__ScheduleEvent* Event(const char* uri) {
    auto* event = soap_new_RecordingSchedule__ScheduleEvent(&m_proxy);
    event->eventURI = uri;
    return event;
  }
  RecordingScheduleProxy m_proxy;
};

// Every operation under the four-part action (checked by the runner) with the service's own names: the
// events under "scheduleQuery" and "scheduleEntry", the query under "scheduleEntry", an entry number of 0
// written, the event's three texts written empty, dates, times and days as plain values.
TEST_F(RecordingScheduleProxyTest, EveryOperationPostsItsGoldenRequest) {
  RecordingScheduleProxy& p = m_proxy;
  // Each lambda builds its request when it is run, not when the table is made. The response
  // argument is nullptr because only the posted bytes matter here.
  const soaptest::GoldenCases cases = {
      {"AddScheduleEntry",
       [&] {
         auto* r = soap_new__RecordingSchedule__AddScheduleEntry(&p);
         r->scheduleQuery = Event("urn:varno-com:event:Motion");
         // The property set is a record of its own behind a pointer, so it must be allocated
         // before a property can be appended to its list.
         r->scheduleQuery->propertySet = soap_new_RecordingSchedule__PROPERTY_USCORESET(&p);
         auto* property = soap_new_RecordingSchedule__PROPERTY(&p);
         property->name = "zone";
         property->value = "2";
         property->comparator = "eq";
         r->scheduleQuery->propertySet->property.push_back(property);
         return p.AddScheduleEntry(r, nullptr);
       }},
      ZT_SOAP_EMPTY_CASE(p, RecordingSchedule, DeleteAllScheduleEntries),
      {"DeleteScheduleEntry",
       [&] { return p.DeleteScheduleEntry(soap_new__RecordingSchedule__DeleteScheduleEntry(&p), nullptr); }},
      {"DeleteScheduleEntryGroup",
       [&] {
         auto* r = soap_new__RecordingSchedule__DeleteScheduleEntryGroup(&p);
         r->group = "night";
         return p.DeleteScheduleEntryGroup(r, nullptr);
       }},
      ZT_SOAP_EMPTY_CASE(p, RecordingSchedule, GetActiveSessionIds),
      ZT_SOAP_EMPTY_CASE(p, RecordingSchedule, GetActiveSessions),
      ZT_SOAP_EMPTY_CASE(p, RecordingSchedule, GetChannelsUsed),
      {"GetSessionParameters",
       [&] {
         auto* r = soap_new__RecordingSchedule__GetSessionParameters(&p);
         r->sessionId = "s-1";
         return p.GetSessionParameters(r, nullptr);
       }},
      {"ModifyScheduleEntry",
       [&] {
         auto* r = soap_new__RecordingSchedule__ModifyScheduleEntry(&p);
         // This request's scheduleEntry is an event, while the member of the same name in
         // QuerySchedule below is a query; the two types are not interchangeable.
         r->scheduleEntry = Event("urn:varno-com:event:Alarm");
         r->scheduleEntry->eventType = "alarm";
         r->scheduleEntry->serviceType = "urn:schemas-varno-com:service:AlarmControl:1";
         return p.ModifyScheduleEntry(r, nullptr);
       }},
      {"QuerySchedule",
       [&] {
         auto* r = soap_new__RecordingSchedule__QuerySchedule(&p);
         // The plain members of a query are pointers, so that an unset one differs from 0 or an
         // empty text. Value and Text supply such pointers from a literal.
         r->scheduleEntry = soap_new_RecordingSchedule__ScheduleQuery(&p);
         r->scheduleEntry->queryId = Value(&p, 3);
         r->scheduleEntry->entryGroup = Text(&p, "night");
         r->scheduleEntry->startDate = Text(&p, "2026-12-01");
         r->scheduleEntry->dailyStartTime = Text(&p, "22:00:00");
         r->scheduleEntry->daysOfWeek = soap_new_RecordingSchedule__DaysOfWeek(&p);
         r->scheduleEntry->daysOfWeek->day = {"Mon", "Fri"};
         r->scheduleEntry->daysOfMonth = soap_new_RecordingSchedule__DaysOfMonth(&p);
         // Days of the month are numbers, while the days of the week above are texts.
         r->scheduleEntry->daysOfMonth->day = {1, 15};
         r->scheduleEntry->scheduleVideoOutputs = soap_new_RecordingSchedule__ScheduleVideoOutputs(&p);
         auto* output = soap_new_RecordingSchedule__ScheduleVideoOutput(&p);
         output->outputURI = "rtsp://10.0.0.7/1";
         output->deletionPriority = Value(&p, 2);
         // The list holds pointers, so the output must come from the context, not from the stack,
         // to be still there when the request is written.
         r->scheduleEntry->scheduleVideoOutputs->scheduleVideoOutput.push_back(output);
         return p.QuerySchedule(r, nullptr);
       }},
  };
  soaptest::ExpectGoldenRequests(p, "RecordingSchedule", kPath, cases);
}

// The schedule type by name, a value outside the names as its number; a query without its object is an
// empty element.
TEST_F(RecordingScheduleProxyTest, TheScheduleTypeIsWrittenByName) {
  // A lone record is enough here: WriteAlone serializes it without a call, so neither the
  // responder nor a golden file is involved.
  auto* entry = soap_new_RecordingSchedule__ScheduleEntry(&m_proxy);
  entry->scheduleType = Value(&m_proxy, RecordingSchedule__ScheduleType__Redundant);
  EXPECT_NE(soaptest::WriteAlone(*entry, "scheduleEntry").find("<scheduleType>Redundant</scheduleType>"),
            std::string::npos);
  *entry->scheduleType = static_cast<RecordingSchedule__ScheduleType>(7);
  // No enumerator has the value 7, so the digits are expected in the element instead of a name or
  // a failed write.
  EXPECT_NE(soaptest::WriteAlone(*entry, "scheduleEntry").find("<scheduleType>7</scheduleType>"),
            std::string::npos);

  // The request's scheduleEntry is left null. The call must still succeed, and the operation's
  // element must be posted with nothing inside it.
  EXPECT_EQ(m_proxy.QuerySchedule(soap_new__RecordingSchedule__QuerySchedule(&m_proxy), nullptr), 0);
  EXPECT_EQ(Body(), "<RecordingSchedule:QuerySchedule></RecordingSchedule:QuerySchedule>");
}

// The entries repeat directly in the response, in document order; the type reads by name or number, a
// number above the last name only outside strict mode, anything else never (an empty text is the runtime's
// empty-value error).
TEST_F(RecordingScheduleProxyTest, QueryScheduleReadsItsEntriesAndTheirTypes) {
  // Both records serve all the calls of this test; each later reply is read into the same
  // response.
  auto* query = soap_new__RecordingSchedule__QuerySchedule(&m_proxy);
  auto* entries = soap_new__RecordingSchedule__QueryScheduleResponse(&m_proxy);
  // A response element without entries is a success with an empty list, not an error.
  m_responder.SetReply(200, Reply("<RecordingSchedule:QueryScheduleResponse/>"));
  ASSERT_EQ(m_proxy.QuerySchedule(query, entries), 0);
  EXPECT_TRUE(entries->scheduleEntrys.empty());

  m_responder.SetReply(
      200, Reply("<RecordingSchedule:QueryScheduleResponse><scheduleEntrys><entryNumber>1</entryNumber>"
                 "<scheduleType>Redundant</scheduleType></scheduleEntrys><scheduleEntrys><entryNumber>2"
                 "</entryNumber><scheduleType>1</scheduleType></scheduleEntrys><scheduleEntrys><entryNumber>3"
                 "</entryNumber></scheduleEntrys></RecordingSchedule:QueryScheduleResponse>"));
  ASSERT_EQ(m_proxy.QuerySchedule(query, entries), 0);
  // Stops the test on a wrong count, since the lines below index the list up to 2.
  ASSERT_EQ(entries->scheduleEntrys.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(*entries->scheduleEntrys[i]->entryNumber, i + 1);
  // The first entry gives the type as the name, the second as the number 1; both must decode to
  // the same enumerator.
  EXPECT_EQ(*entries->scheduleEntrys[0]->scheduleType, RecordingSchedule__ScheduleType__Redundant);
  EXPECT_EQ(*entries->scheduleEntrys[1]->scheduleType, RecordingSchedule__ScheduleType__Redundant);
  // The third entry has no type element. The pointer stays null, which keeps "not given" apart
  // from the value 0.
  EXPECT_EQ(entries->scheduleEntrys[2]->scheduleType, nullptr);

  // One row per text: what the element holds, whether strict mode is on, and the result expected.
  // The text "2" stands twice because the mode alone decides it: accepted when lenient, SOAP_TYPE
  // when strict. "Other" fails even when lenient.
  const struct {
    const char* text;
    bool strict;
    int result;
  } types[] = {{"Regular", true, SOAP_OK}, {"0", true, SOAP_OK},   {"1", true, SOAP_OK},
               {"2", false, SOAP_OK},      {"2", true, SOAP_TYPE}, {"Other", false, SOAP_TYPE},
               {"", false, SOAP_EMPTY}};
  for (const auto& t : types) {
    // Names the row in a failure message, for example "2 strict", as all rows share the one
    // expectation below.
    SCOPED_TRACE(std::string(t.text) + (t.strict ? " strict" : ""));
    m_responder.SetReply(
        200, Reply(std::string("<RecordingSchedule:QueryScheduleResponse><scheduleEntrys><scheduleType>") +
                   t.text + "</scheduleType></scheduleEntrys></RecordingSchedule:QueryScheduleResponse>"));
    // The flag is set or cleared for each row because imode stays on the proxy between calls.
    // Without the clearing, the lenient "2" would inherit strict mode from the "1" before it and
    // fail.
    m_proxy.imode = t.strict ? (m_proxy.imode | SOAP_XML_STRICT) : (m_proxy.imode & ~SOAP_XML_STRICT);
    // The rows after a failed read use the same proxy, so an error must not stick: the last row
    // expects SOAP_EMPTY right after a SOAP_TYPE.
    EXPECT_EQ(m_proxy.QuerySchedule(query, entries), t.result);
  }
}

// Reads numbers, a flag and a text from nested session replies, then makes sure that the response
// of another operation is refused.
TEST_F(RecordingScheduleProxyTest, SessionRepliesKeepTheirTypes) {
  m_responder.SetReply(
      200, Reply("<RecordingSchedule:GetActiveSessionsResponse><maxSessions>16</maxSessions>"
                 "<activeSessions>2</activeSessions></RecordingSchedule:GetActiveSessionsResponse>"));
  auto* sessions = soap_new__RecordingSchedule__GetActiveSessionsResponse(&m_proxy);
  ASSERT_EQ(m_proxy.GetActiveSessions(soap_new__RecordingSchedule__GetActiveSessions(&m_proxy), sessions), 0);
  EXPECT_EQ(sessions->activeSessions, 2);
  EXPECT_EQ(sessions->maxSessions, 16);

  // The value 4000000000 is above 2147483647, the largest signed 32-bit number, so it survives
  // only in an unsigned or wider member. The deletion priority is a text in this reply, whereas
  // the video output of a query takes a number.
  m_responder.SetReply(
      200,
      Reply("<RecordingSchedule:GetSessionParametersResponse><streamParameters>"
            "<preAlarmDurationInManualRecord>5</preAlarmDurationInManualRecord><streamSession><iFrameOnly>1"
            "</iFrameOnly><secsPerIFrame>4000000000</secsPerIFrame><deletionPriority>high</deletionPriority>"
            "</streamSession></streamParameters></RecordingSchedule:GetSessionParametersResponse>"));
  auto* parameters = soap_new__RecordingSchedule__GetSessionParametersResponse(&m_proxy);
  ASSERT_EQ(
      m_proxy.GetSessionParameters(soap_new__RecordingSchedule__GetSessionParameters(&m_proxy), parameters),
      0);
  // Both levels are pointers that stay null when their element is absent, so they are asserted
  // before the members behind them are read.
  ASSERT_NE(parameters->streamParameters, nullptr);
  ASSERT_NE(parameters->streamParameters->streamSession, nullptr);
  EXPECT_EQ(parameters->streamParameters->streamSession->iFrameOnly, 1);
  EXPECT_EQ(parameters->streamParameters->streamSession->secsPerIFrame, 4000000000U);
  EXPECT_EQ(parameters->streamParameters->streamSession->deletionPriority, "high");

  // The reply is well formed but answers GetActiveSessionIds, while the call is GetChannelsUsed.
  // The element's name must be checked: an empty response of the wrong operation would otherwise
  // pass for a success.
  m_responder.SetReply(200, Reply("<RecordingSchedule:GetActiveSessionIdsResponse/>"));
  EXPECT_EQ(m_proxy.GetChannelsUsed(soap_new__RecordingSchedule__GetChannelsUsed(&m_proxy),
                                    soap_new__RecordingSchedule__GetChannelsUsedResponse(&m_proxy)),
            SOAP_TAG_MISMATCH);
}

// Each operation once against the generated service, its action recorded there, then each "ns1" fault.
TEST(RecordingScheduleServerTest, EveryOperationRoundTripsAndEachFaultDetailIsRead) {
  soaptest::SoapTestServer server(soaptest::ServeMaintenance);
  ASSERT_TRUE(server.Ok());
  soaptest::ScriptMaintenance("");
  // Kept in a named string because soap_endpoint stores only the pointer; the text must outlive
  // all calls made through the proxy.
  const std::string url = server.Url(kPath);
  // Declared after the server and therefore destroyed before it, so the client is gone by the time
  // the server's thread is joined.
  RecordingScheduleProxy p;
  p.soap_endpoint = url.c_str();

  // The records are built once, outside the calls, because the list of calls is run twice: for the
  // round trip and again for the faults. Each request carries one recognizable value where it has
  // a member for it, such as "urn:e" or 12, which the service's record must show.
  auto* add = soap_new__RecordingSchedule__AddScheduleEntry(&p);
  add->scheduleQuery = soap_new_RecordingSchedule__ScheduleEvent(&p);
  add->scheduleQuery->eventURI = "urn:e";
  auto* added = soap_new__RecordingSchedule__AddScheduleEntryResponse(&p);
  auto* remove = soap_new__RecordingSchedule__DeleteScheduleEntry(&p);
  remove->entryNumber = 12;
  auto* group = soap_new__RecordingSchedule__DeleteScheduleEntryGroup(&p);
  group->group = "night";
  auto* ids = soap_new__RecordingSchedule__GetActiveSessionIdsResponse(&p);
  auto* sessions = soap_new__RecordingSchedule__GetActiveSessionsResponse(&p);
  auto* channels = soap_new__RecordingSchedule__GetChannelsUsedResponse(&p);
  auto* session = soap_new__RecordingSchedule__GetSessionParameters(&p);
  session->sessionId = "s-1";
  auto* parameters = soap_new__RecordingSchedule__GetSessionParametersResponse(&p);
  auto* modify = soap_new__RecordingSchedule__ModifyScheduleEntry(&p);
  modify->scheduleEntry = soap_new_RecordingSchedule__ScheduleEvent(&p);
  modify->scheduleEntry->eventType = "alarm";
  auto* query = soap_new__RecordingSchedule__QuerySchedule(&p);
  query->scheduleEntry = soap_new_RecordingSchedule__ScheduleQuery(&p);
  query->scheduleEntry->entryGroup = Text(&p, "night");
  auto* entries = soap_new__RecordingSchedule__QueryScheduleResponse(&p);

  // The order of this list is part of the test, as the recorded calls are compared with an ordered
  // list. Responses that are looked at later have a name; the empty ones are allocated in place.
  const std::vector<std::function<int()>> calls = {
      [&] { return p.AddScheduleEntry(add, added); },
      [&] {
        return p.DeleteAllScheduleEntries(soap_new__RecordingSchedule__DeleteAllScheduleEntries(&p),
                                          soap_new__RecordingSchedule__DeleteAllScheduleEntriesResponse(&p));
      },
      [&] {
        return p.DeleteScheduleEntry(remove, soap_new__RecordingSchedule__DeleteScheduleEntryResponse(&p));
      },
      [&] {
        return p.DeleteScheduleEntryGroup(group,
                                          soap_new__RecordingSchedule__DeleteScheduleEntryGroupResponse(&p));
      },
      [&] { return p.GetActiveSessionIds(soap_new__RecordingSchedule__GetActiveSessionIds(&p), ids); },
      [&] { return p.GetActiveSessions(soap_new__RecordingSchedule__GetActiveSessions(&p), sessions); },
      [&] { return p.GetChannelsUsed(soap_new__RecordingSchedule__GetChannelsUsed(&p), channels); },
      [&] { return p.GetSessionParameters(session, parameters); },
      [&] {
        return p.ModifyScheduleEntry(modify, soap_new__RecordingSchedule__ModifyScheduleEntryResponse(&p));
      },
      [&] { return p.QuerySchedule(query, entries); },
  };
  for (const auto& call : calls) EXPECT_EQ(call(), 0);

  // The part common to all records, between the operation with its argument and the operation's
  // name in the action. DeleteScheduleEntry with entry 12 is thus recorded as "DeleteScheduleEntry
  // 12", this text, then "DeleteScheduleEntry".
  const std::string at = " @urn:schemas-varno-com:service:RecordingSchedule:2.0.0.1#";
  // Compared before the fault loop below uses the same calls again.
  EXPECT_EQ(soaptest::MaintenanceCalls(),
            (std::vector<std::string>{"AddScheduleEntry urn:e" + at + "AddScheduleEntry",
                                      "DeleteAllScheduleEntries" + at + "DeleteAllScheduleEntries",
                                      "DeleteScheduleEntry 12" + at + "DeleteScheduleEntry",
                                      "DeleteScheduleEntryGroup night" + at + "DeleteScheduleEntryGroup",
                                      "GetActiveSessionIds" + at + "GetActiveSessionIds",
                                      "GetActiveSessions" + at + "GetActiveSessions",
                                      "GetChannelsUsed" + at + "GetChannelsUsed",
                                      "GetSessionParameters s-1" + at + "GetSessionParameters",
                                      "ModifyScheduleEntry alarm" + at + "ModifyScheduleEntry",
                                      "QuerySchedule night" + at + "QuerySchedule"}));
  // From here on the other direction is checked: values that the service filled in and the proxy
  // decoded into the records above.
  EXPECT_EQ(added->entryNumber, 12);
  ASSERT_NE(ids->sessionIds, nullptr);
  EXPECT_EQ(ids->sessionIds->session, (std::vector<std::string>{"s-1", "s-2"}));
  EXPECT_EQ(sessions->maxSessions, 16);
  ASSERT_NE(channels->channels, nullptr);
  EXPECT_EQ(channels->channels->channel, (std::vector<int>{1, 4}));
  ASSERT_NE(parameters->streamParameters, nullptr);
  EXPECT_EQ(parameters->streamParameters->streamSession->secsPerIFrame, 4000000000U);
  ASSERT_EQ(entries->scheduleEntrys.size(), 3u);
  EXPECT_EQ(*entries->scheduleEntrys[1]->scheduleType, RecordingSchedule__ScheduleType__Redundant);

  // Comes last because the calls reuse the response records, whose contents have been checked by
  // now.
  for (const auto& call : calls) soaptest::ExpectEachDetailFault(&p, call);
}

}  // namespace
