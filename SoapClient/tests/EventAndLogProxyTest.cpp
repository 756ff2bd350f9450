#include "EventArbitrationProxy.h"
#include "SoapTestServer.h"
#include "SoapTestSupport.h"
#include "SystemLogProxy.h"
#include "SystemProxyTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using soaptest::Reply;
using soaptest::Text;
using soaptest::Value;

class EventArbitrationProxyTest : public soaptest::ResponderTest {
 protected:
  void SetUp() override {
    ResponderTest::SetUp();
    Point(m_proxy, "EventArbitration");
  }
  EventArbitrationProxy m_proxy;
};

// The subscription's four members, renewal's duration before the id, and the id-less cancel as an empty
// element; each against its golden envelope and the schema.
TEST_F(EventArbitrationProxyTest, EveryOperationPostsItsGoldenRequest) {
  EventArbitrationProxy& p = m_proxy;
  const soaptest::GoldenCases cases = {
      {"SubscribeToEvent",
       [&] {
         auto* r = soap_new__EventArbitration__SubscribeToEvent(&p);
         r->callbackURL = Text(&p, "http://10.0.0.9:5000/events");
         r->eventURI = Text(&p, "urn:varno-com:event:Alarm");
         r->duration = Value(&p, 300);
         r->guaranteedDelivery = Value(&p, 1);
         return p.SubscribeToEvent(r, nullptr);
       }},
      {"RenewSubscription",
       [&] {
         auto* r = soap_new__EventArbitration__RenewSubscription(&p);
         r->duration = Value(&p, 600);
         r->arbiterSubscriptionID = Text(&p, "sub-17");
         return p.RenewSubscription(r, nullptr);
       }},
      ZT_SOAP_EMPTY_CASE(p, EventArbitration, UnsubscribeFromEvent),
  };
  soaptest::ExpectGoldenRequests(p, "EventArbitration", "/control/EventArbitration-1", cases);
}

TEST_F(EventArbitrationProxyTest, RenewalWithOnlyADurationWritesTheDurationAlone) {
  auto* r = soap_new__EventArbitration__RenewSubscription(&m_proxy);
  r->duration = Value(&m_proxy, 60);
  m_responder.SetReply(200, Reply("<EventArbitration:RenewSubscriptionResponse/>"));
  EXPECT_EQ(m_proxy.RenewSubscription(r, soap_new__EventArbitration__RenewSubscriptionResponse(&m_proxy)), 0);
  EXPECT_EQ(
      Body(),
      "<EventArbitration:RenewSubscription><duration>60</duration></EventArbitration:RenewSubscription>");
}

// The empty responses complete their calls; another element in their place is no answer.
TEST_F(EventArbitrationProxyTest, EmptyResponsesSucceedAndOtherElementsAreRefused) {
  auto* unsubscribe = soap_new__EventArbitration__UnsubscribeFromEvent(&m_proxy);
  auto* renew = soap_new__EventArbitration__RenewSubscription(&m_proxy);
  m_responder.SetReply(200, Reply("<EventArbitration:UnsubscribeFromEventResponse/>"));
  EXPECT_EQ(m_proxy.UnsubscribeFromEvent(unsubscribe,
                                         soap_new__EventArbitration__UnsubscribeFromEventResponse(&m_proxy)),
            0);
  m_responder.SetReply(200, Reply("<EventArbitration:RenewSubscriptionResponse></EventArbitration:"
                                  "RenewSubscriptionResponse>"));
  EXPECT_EQ(m_proxy.RenewSubscription(renew, soap_new__EventArbitration__RenewSubscriptionResponse(&m_proxy)),
            0);
  m_responder.SetReply(200, Reply("<EventArbitration:UnsubscribeFromEventResponse/>"));
  EXPECT_EQ(m_proxy.RenewSubscription(renew, soap_new__EventArbitration__RenewSubscriptionResponse(&m_proxy)),
            SOAP_TAG_MISMATCH);

  auto* subscribed = soap_new__EventArbitration__SubscribeToEventResponse(&m_proxy);
  m_responder.SetReply(200, Reply("<EventArbitration:SubscribeToEventResponse><arbiterSubscriptionID>s-1"
                                  "</arbiterSubscriptionID></EventArbitration:SubscribeToEventResponse>"));
  ASSERT_EQ(m_proxy.SubscribeToEvent(soap_new__EventArbitration__SubscribeToEvent(&m_proxy), subscribed), 0);
  ASSERT_NE(subscribed->arbiterSubscriptionID, nullptr);
  EXPECT_EQ(*subscribed->arbiterSubscriptionID, "s-1");
}

class SystemLogProxyTest : public soaptest::ResponderTest {
 protected:
  void SetUp() override {
    ResponderTest::SetUp();
    Point(m_proxy, "SystemLog");
  }
  SystemLogProxy m_proxy;
};

// An entry with an empty user name still writes it; the identifier is a double; the query's containers
// hold one child each, in the mixed case of their names.
TEST_F(SystemLogProxyTest, EveryOperationPostsItsGoldenRequest) {
  SystemLogProxy& p = m_proxy;
  const soaptest::GoldenCases cases = {
      {"Log",
       [&] {
         auto* r = soap_new__SystemLog__Log(&p);
         r->logEntry = soap_new_SystemLog__LogEntry(&p);
         r->logEntry->deviceUDN = Text(&p, "uuid:camera-1");
         r->logEntry->logMessage = soap_new_SystemLog__LogMessage(&p);
         r->logEntry->logMessage->fileId = Text(&p, "MsgSystem");
         r->logEntry->logMessage->identifier = Value(&p, 287454020.5);
         r->logEntry->logMessage->params = soap_new_SystemLog__Params(&p);
         r->logEntry->logMessage->params->param = Text(&p, "gate");
         return p.Log(r, nullptr);
       }},
      {"Query",
       [&] {
         auto* r = soap_new__SystemLog__Query(&p);
         r->logQuery = soap_new_SystemLog__LogQuery(&p);
         r->logQuery->logID = "main";
         r->logQuery->fullChain = Value(&p, true);
         r->logQuery->users = soap_new_SystemLog__Users(&p);
         r->logQuery->users->userName = "operator";
         r->logQuery->startTime = Text(&p, "2026-01-01T00:00:00");
         r->logQuery->devices = soap_new_SystemLog__Devices(&p);
         r->logQuery->devices->deviceUDN = "uuid:camera-1";
         r->logQuery->deviceTypes = soap_new_SystemLog__DeviceTypes(&p);
         r->logQuery->serviceTypes = soap_new_SystemLog__ServiceTypes(&p);
         return p.Query(r, nullptr);
       }},
  };
  soaptest::ExpectGoldenRequests(p, "SystemLog", "/control/SystemLog-1", cases);
}

TEST_F(SystemLogProxyTest, AQueryOfItsMandatoryMemberWritesOnlyTheLogId) {
  auto* r = soap_new__SystemLog__Query(&m_proxy);
  r->logQuery = soap_new_SystemLog__LogQuery(&m_proxy);
  EXPECT_EQ(m_proxy.Query(r, nullptr), 0);
  EXPECT_EQ(
      Body(),
      "<SystemLog:Query><logQuery xsi:type=\"SystemLog:LogQuery\"><logID/></logQuery></SystemLog:Query>");
}

// Results read in their case-exact names: what is missing stays unset, a lower-case twin is no member,
// the identifier keeps its fraction, and the log id comes under "logId" (not the query's "logID").
TEST_F(SystemLogProxyTest, RepliesAreReadByTheirExactNames) {
  auto* query = soap_new__SystemLog__Query(&m_proxy);
  auto* results = soap_new__SystemLog__QueryResponse(&m_proxy);
  m_responder.SetReply(200, Reply("<SystemLog:QueryResponse/>"));
  ASSERT_EQ(m_proxy.Query(query, results), 0);
  EXPECT_EQ(results->queryResults, nullptr);

  m_responder.SetReply(
      200, Reply("<SystemLog:QueryResponse><queryResults><pageHeader><id>x</id><TTL>30</TTL><ID>q-1</ID>"
                 "<nextEntry>11</nextEntry></pageHeader></queryResults></SystemLog:QueryResponse>"));
  ASSERT_EQ(m_proxy.Query(query, results), 0);
  ASSERT_NE(results->queryResults, nullptr);
  ASSERT_NE(results->queryResults->pageHeader, nullptr);
  EXPECT_EQ(results->queryResults->pageHeader->ID, "q-1");
  ASSERT_NE(results->queryResults->pageHeader->TTL, nullptr);
  EXPECT_EQ(*results->queryResults->pageHeader->TTL, 30);
  EXPECT_EQ(results->queryResults->pageHeader->URI, nullptr);
  EXPECT_EQ(results->queryResults->exceptions, nullptr);
  EXPECT_EQ(results->queryResults->messages, nullptr);

  m_responder.SetReply(
      200, Reply("<SystemLog:QueryResponse><queryResults><exceptions><MsgFileId>F</MsgFileId><Args>a</Args>"
                 "<Result>5</Result></exceptions><messages><logMessage><identifier>1.25</identifier>"
                 "</logMessage></messages></queryResults></SystemLog:QueryResponse>"));
  ASSERT_EQ(m_proxy.Query(query, results), 0);
  ASSERT_NE(results->queryResults->exceptions, nullptr);
  EXPECT_EQ(results->queryResults->exceptions->Args, "a");
  EXPECT_EQ(results->queryResults->exceptions->MsgFileId, "F");
  ASSERT_NE(results->queryResults->messages->logMessage, nullptr);
  ASSERT_NE(results->queryResults->messages->logMessage->identifier, nullptr);
  EXPECT_DOUBLE_EQ(*results->queryResults->messages->logMessage->identifier, 1.25);

  auto* logged = soap_new__SystemLog__LogResponse(&m_proxy);
  m_responder.SetReply(200, Reply("<SystemLog:LogResponse><logID>wrong</logID><logId>l-3</logId>"
                                  "</SystemLog:LogResponse>"));
  ASSERT_EQ(m_proxy.Log(soap_new__SystemLog__Log(&m_proxy), logged), 0);
  EXPECT_EQ(logged->logId, "l-3");
  m_responder.SetReply(200, Reply("<SystemLog:LogResponse><logID>wrong</logID></SystemLog:LogResponse>"));
  ASSERT_EQ(m_proxy.Log(soap_new__SystemLog__Log(&m_proxy), logged), 0);
  EXPECT_EQ(logged->logId, "");
  m_responder.SetReply(200, Reply("<SystemLog:LogResponse/>"));
  m_proxy.imode |= SOAP_XML_STRICT;
  EXPECT_EQ(m_proxy.Log(soap_new__SystemLog__Log(&m_proxy), logged), SOAP_OCCURS);
}

// Subscribe, renew, cancel, log and query against the generated services, then each "ns1" fault and a
// foreign body element.
TEST(EventAndLogServerTest, RoundTripsAndFaults) {
  soaptest::SoapTestServer server(soaptest::ServeMaintenance);
  ASSERT_TRUE(server.Ok());
  soaptest::ScriptMaintenance("");

  const std::string arbiterUrl = server.Url("/control/EventArbitration-1");
  EventArbitrationProxy arbiter;
  arbiter.soap_endpoint = arbiterUrl.c_str();
  auto* subscribe = soap_new__EventArbitration__SubscribeToEvent(&arbiter);
  subscribe->callbackURL = Text(&arbiter, "http://127.0.0.1:5000/cb");
  subscribe->eventURI = Text(&arbiter, "urn:e");
  subscribe->duration = Value(&arbiter, 60);
  auto* subscribed = soap_new__EventArbitration__SubscribeToEventResponse(&arbiter);
  ASSERT_EQ(arbiter.SubscribeToEvent(subscribe, subscribed), 0);
  ASSERT_NE(subscribed->arbiterSubscriptionID, nullptr);
  EXPECT_EQ(*subscribed->arbiterSubscriptionID, "sub-17");
  auto* renew = soap_new__EventArbitration__RenewSubscription(&arbiter);
  renew->duration = Value(&arbiter, 120);
  renew->arbiterSubscriptionID = subscribed->arbiterSubscriptionID;
  EXPECT_EQ(arbiter.RenewSubscription(renew, soap_new__EventArbitration__RenewSubscriptionResponse(&arbiter)),
            0);
  auto* unsubscribe = soap_new__EventArbitration__UnsubscribeFromEvent(&arbiter);
  unsubscribe->arbiterSubscriptionID = subscribed->arbiterSubscriptionID;
  EXPECT_EQ(arbiter.UnsubscribeFromEvent(unsubscribe,
                                         soap_new__EventArbitration__UnsubscribeFromEventResponse(&arbiter)),
            0);

  const std::string logUrl = server.Url("/control/SystemLog-1");
  SystemLogProxy log;
  log.soap_endpoint = logUrl.c_str();
  auto* entry = soap_new__SystemLog__Log(&log);
  entry->logEntry = soap_new_SystemLog__LogEntry(&log);
  entry->logEntry->userName = "operator";
  entry->logEntry->logMessage = soap_new_SystemLog__LogMessage(&log);
  entry->logEntry->logMessage->identifier = Value(&log, 0.5);
  auto* logged = soap_new__SystemLog__LogResponse(&log);
  ASSERT_EQ(log.Log(entry, logged), 0);
  EXPECT_EQ(logged->logId, "log-9");
  auto* query = soap_new__SystemLog__Query(&log);
  query->logQuery = soap_new_SystemLog__LogQuery(&log);
  query->logQuery->logID = "main";
  auto* results = soap_new__SystemLog__QueryResponse(&log);
  ASSERT_EQ(log.Query(query, results), 0);
  ASSERT_NE(results->queryResults, nullptr);
  ASSERT_NE(results->queryResults->messages, nullptr);
  ASSERT_NE(results->queryResults->messages->logMessage, nullptr);
  EXPECT_DOUBLE_EQ(*results->queryResults->messages->logMessage->identifier, 2.5);

  const std::string ea = "urn:schemas-varno-com:service:EventArbitration:1#";
  const std::string sl = "urn:schemas-varno-com:service:SystemLog:1#";
  EXPECT_EQ(soaptest::MaintenanceCalls(),
            (std::vector<std::string>{
                "SubscribeToEvent http://127.0.0.1:5000/cb urn:e 60 - @" + ea + "SubscribeToEvent",
                "RenewSubscription 120 sub-17 @" + ea + "RenewSubscription",
                "UnsubscribeFromEvent sub-17 @" + ea + "UnsubscribeFromEvent",
                "Log operator 0.500000 @" + sl + "Log", "Query main - @" + sl + "Query"}));

  const std::vector<std::pair<struct soap*, std::function<int()>>> calls = {
      {&arbiter, [&] { return arbiter.SubscribeToEvent(subscribe, subscribed); }},
      {&arbiter,
       [&] {
         return arbiter.RenewSubscription(renew,
                                          soap_new__EventArbitration__RenewSubscriptionResponse(&arbiter));
       }},
      {&arbiter,
       [&] {
         return arbiter.UnsubscribeFromEvent(
             unsubscribe, soap_new__EventArbitration__UnsubscribeFromEventResponse(&arbiter));
       }},
      {&log, [&] { return log.Log(entry, logged); }},
      {&log, [&] { return log.Query(query, results); }},
  };
  for (const auto& call : calls) soaptest::ExpectEachDetailFault(call.first, call.second);
  for (const auto& call : calls) soaptest::ExpectForeignBodyRefused(call.first, call.second);
}

}  // namespace
