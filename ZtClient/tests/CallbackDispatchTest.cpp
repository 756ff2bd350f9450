// CallbackDispatchTest.cpp: the UPnP SDK's callbacks reach the agents waiting for them, with the SDK's own
// records.
#include "System/ZentorrControlPoint.h"

#include "ClientTestSupport.h"
#include "ZtTesting/LogCapture.h"

#include "UpnpSdk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace cptest;

namespace {

// The search id itself travels as the pointer's value, so the cookie points at nothing and must
// not be dereferenced or freed.
void* Cookie(unsigned int searchId) { return reinterpret_cast<void*>(static_cast<uintptr_t>(searchId)); }

class CallbackDispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The control point is never started here; switching the callback on is enough for events
    // handed to it directly.
    cp->EnableUpnpCallback();
    // Zeroed first, so the fields not set below, such as ServiceType and DestAddr, are empty or
    // null.
    std::memset(&alive, 0, sizeof alive);
    std::strcpy(alive.DeviceId, "uuid:camera-1");
    std::strcpy(alive.DeviceType, "urn:schemas-varno-com:device:Camera:1");
    std::strcpy(alive.Location, "http://10.0.0.5:49152/desc.xml");
    alive.Expires = 1800;
  }
  void TearDown() override { cp->DisableUpnpCallback(); }

  int Call(int type, void* event, void* cookie) {
    // Runs the callback on the test's own thread, so what a probe heard can be checked right after
    // the call, without waiting.
    return ZentorrControlPoint::UpnpCallback(type, event, cookie);
  }

  static Upnp_Event_Subscribe SubscribeRecord(const char* sid) {
    Upnp_Event_Subscribe record;
    std::memset(&record, 0, sizeof record);
    std::strcpy(record.Sid, sid);
    return record;
  }

  zttest::LogCapture log;
  Held<RecordingPoint> cp{new RecordingPoint()};
  Upnp_Discovery alive;
};

}  // namespace

TEST_F(CallbackDispatchTest, WhileSwitchedOffNothingIsDelivered) {
  // Built with no interface ids: it hears announcements because it is added to the discovery
  // agents directly.
  Probe agent({});
  cp->AddDiscoveryAgent(&agent);
  cp->DisableUpnpCallback();
  EXPECT_EQ(Call(UPNP_DISCOVERY_ADVERTISEMENT_ALIVE, &alive, cp.ptr), 0);
  EXPECT_TRUE(agent.heard.Lines().empty());
  // A completion after the stop reaches nobody but gives back its reference.
  Held<Probe> target(new Probe({IResponse::kInterfaceId}));
  void* request = cp->InFlight(target.ptr);
  Upnp_Action_Complete done;
  std::memset(&done, 0, sizeof done);
  EXPECT_EQ(Call(UPNP_CONTROL_ACTION_COMPLETE, &done, request), 0);
  // The count of 1 is the reference Held owns; the one taken by InFlight is gone although nothing
  // was delivered.
  EXPECT_EQ(target->Refs(), 1);
  EXPECT_TRUE(target->heard.Lines().empty());
  cp->EnableUpnpCallback();
  // Switched on again, a null cookie and the event type 19 still reach nobody, and both calls
  // answer 0.
  EXPECT_EQ(Call(UPNP_DISCOVERY_ADVERTISEMENT_ALIVE, &alive, nullptr), 0);
  EXPECT_EQ(Call(19, &alive, cp.ptr), 0);
  EXPECT_TRUE(agent.heard.Lines().empty());
  // The same event with the right cookie arrives, which shows that the silence above came from the
  // switch, the cookie and the type, and not from the agent.
  EXPECT_EQ(Call(UPNP_DISCOVERY_ADVERTISEMENT_ALIVE, &alive, cp.ptr), 0);
  EXPECT_EQ(agent.heard.Lines(), std::vector<std::string>{"alive uuid:camera-1"});
}

TEST_F(CallbackDispatchTest, AnnouncementsReachEachAgentEntryThenTheRegisteredInterfaces) {
  Probe twice({});
  // A registered object is reached through its interfaces, so this probe has to answer IDiscovery,
  // unlike the one above.
  Held<Probe> registered(new Probe({IDiscovery::kInterfaceId}));
  cp->AddDiscoveryAgent(&twice);
  cp->AddDiscoveryAgent(&twice);
  ASSERT_EQ(cp->RegisterInterface(40, registered.ptr), 1);
  Call(UPNP_DISCOVERY_ADVERTISEMENT_ALIVE, &alive, cp.ptr);
  Call(UPNP_DISCOVERY_ADVERTISEMENT_BYEBYE, &alive, cp.ptr);
  // The agent was added twice and so hears each announcement twice, while the registered probe
  // hears it once.
  EXPECT_EQ(twice.heard.Lines(), (std::vector<std::string>{"alive uuid:camera-1", "alive uuid:camera-1",
                                                           "byebye uuid:camera-1", "byebye uuid:camera-1"}));
  EXPECT_EQ(registered->heard.Lines(),
            (std::vector<std::string>{"alive uuid:camera-1", "byebye uuid:camera-1"}));
  // One removal takes every entry of the agent.
  cp->RemoveDiscoveryAgent(&twice);
  Call(UPNP_DISCOVERY_ADVERTISEMENT_ALIVE, &alive, cp.ptr);
  // Still the two lines from the first announcement, while the registered probe goes from one to
  // two.
  EXPECT_EQ(twice.heard.Count("alive"), 2);
  EXPECT_EQ(registered->heard.Count("alive"), 2);
  EXPECT_EQ(cp->UnregisterInterface(40, registered.ptr), 1);
}

TEST_F(CallbackDispatchTest, AnActionCompletionGivesBackTheCookiesReferenceWhateverItAnswers) {
  // The document stays the test's own: both rounds of the loop use it, and it is freed once at the
  // end. The cookie inside the loop has the same name but is a different variable.
  IXML_Document* request = nullptr;
  ASSERT_EQ(ixmlParseBufferEx("<u:Echo xmlns:u=\"urn:schemas-varno-com:service:Test:1\"/>", &request),
            IXML_SUCCESS);
  Upnp_Action_Complete done;
  std::memset(&done, 0, sizeof done);
  done.ErrCode = 501;
  done.ActionRequest = request;
  for (bool answers : {false, true}) {
    SCOPED_TRACE(answers ? "IResponse" : "no IResponse");
    // The first round's target answers no IResponse, so there is nobody to tell; the second
    // round's does.
    Held<Probe> target(new Probe(answers ? std::vector<int>{IResponse::kInterfaceId} : std::vector<int>{}));
    void* request = cp->InFlight(target.ptr);
    // One reference is held by the test and one by the request in flight.
    EXPECT_EQ(target->Refs(), 2);
    EXPECT_EQ(Call(UPNP_CONTROL_ACTION_COMPLETE, &done, request), 0);
    // Back to 1 in both rounds: the reference must be given back even when the target can't take
    // the answer, or it would leak.
    EXPECT_EQ(target->Refs(), 1);
    EXPECT_EQ(target->heard.Lines(),
              answers ? std::vector<std::string>{"action 501"} : std::vector<std::string>{});
  }
  ixmlDocument_free(request);
}

TEST_F(CallbackDispatchTest, SubscriptionCompletionsGoToTheirTargetAndGiveBackItsReference) {
  Upnp_Event_Subscribe done = SubscribeRecord("uuid:sub-1");
  Held<Probe> target(new Probe({IResponse::kInterfaceId}));
  // Each request holds a reference of its own, so the count is 3 until the two completions bring
  // it back to 1.
  void* subscription = cp->InFlight(target.ptr);
  void* cancellation = cp->InFlight(target.ptr);
  // One record serves both calls; the event type decides whether the target hears a subscription
  // or a cancellation.
  Call(UPNP_EVENT_SUBSCRIBE_COMPLETE, &done, subscription);
  Call(UPNP_EVENT_UNSUBSCRIBE_COMPLETE, &done, cancellation);
  EXPECT_EQ(target->heard.Lines(),
            (std::vector<std::string>{"subscribed uuid:sub-1", "cancelled uuid:sub-1"}));
  EXPECT_EQ(target->Refs(), 1);
}

TEST_F(CallbackDispatchTest, TheStopGivesBackOnlyItsOwnRequestsAndTheirCompletionsReachNobody) {
  Held<RecordingPoint> other(new RecordingPoint());
  Held<Probe> target(new Probe({IResponse::kInterfaceId}));
  void* action = cp->InFlight(target.ptr);
  void* subscription = cp->InFlight(target.ptr);
  void* others = other->InFlight(target.ptr);
  // One reference of the test, two for this point's requests and one for the other point's.
  ASSERT_EQ(target->Refs(), 4);
  // Takes the count from 4 to 2: the test's reference and the one of the other point's request
  // remain.
  cp->ReleaseRequestTargets();
  EXPECT_EQ(target->Refs(), 2);
  Upnp_Action_Complete done;
  std::memset(&done, 0, sizeof done);
  Upnp_Event_Subscribe subscribed = SubscribeRecord("uuid:sub-2");
  // These cookies belong to requests already given back. Completing them must not release the
  // target a second time, which would use up references that others still hold.
  EXPECT_EQ(Call(UPNP_CONTROL_ACTION_COMPLETE, &done, action), 0);
  EXPECT_EQ(Call(UPNP_EVENT_SUBSCRIBE_COMPLETE, &subscribed, subscription), 0);
  EXPECT_EQ(target->Refs(), 2);
  EXPECT_TRUE(target->heard.Lines().empty());
  // The other control point's request is still its own to complete.
  Upnp_Event_Subscribe othersDone = SubscribeRecord("uuid:sub-3");
  // Ends the last request in flight, so the line is heard and the count falls to 1.
  EXPECT_EQ(Call(UPNP_EVENT_SUBSCRIBE_COMPLETE, &othersDone, others), 0);
  EXPECT_EQ(target->heard.Lines(), std::vector<std::string>{"subscribed uuid:sub-3"});
  EXPECT_EQ(target->Refs(), 1);
}

TEST_F(CallbackDispatchTest, SearchResultsFollowTheirSearchIdUntilItsTimeOut) {
  Held<Probe> client(new Probe({IDiscovery::kInterfaceId}));
  client->AddRef(1);  // the map's reference, as SendSearch takes it
  {
    // The map is shared by the whole class and changed under its lock. The inner block ends the
    // lock before the callbacks below run.
    CZtMutexAutoLock lock(RecordingPoint::Searches().GetLock());
    RecordingPoint::Searches().SetKeyValue(4242, client.ptr);
  }
  Call(UPNP_DISCOVERY_SEARCH_RESULT, &alive, Cookie(4242));
  // No client is entered under 4243, so neither this result nor the time-out after it may touch
  // the client of 4242, whose count stays 2.
  Call(UPNP_DISCOVERY_SEARCH_RESULT, &alive, Cookie(4243));
  Call(UPNP_DISCOVERY_SEARCH_TIMEOUT, nullptr, Cookie(4243));
  EXPECT_EQ(client->Refs(), 2);
  // The time-out ends the search: the client hears "complete" and the map's reference is given
  // back.
  Call(UPNP_DISCOVERY_SEARCH_TIMEOUT, nullptr, Cookie(4242));
  EXPECT_EQ(client->Refs(), 1);
  // A late result of an ended search goes nowhere.
  Call(UPNP_DISCOVERY_SEARCH_RESULT, &alive, Cookie(4242));
  Call(UPNP_DISCOVERY_SEARCH_TIMEOUT, nullptr, Cookie(4242));
  EXPECT_EQ(client->heard.Lines(),
            (std::vector<std::string>{"response uuid:camera-1 http://10.0.0.5:49152/desc.xml", "complete"}));
  EXPECT_EQ(client->Refs(), 1);
}

TEST_F(CallbackDispatchTest, EventsAndRenewalFailuresGoToTheReceiverOfTheirSid) {
  Probe receiver({});
  // RecordingPoint notes this call in its own log and passes it on, so the entry really exists for
  // the callbacks below.
  cp->AddNotificationAgent("uuid:sub-1", &receiver);
  IXML_Document* properties = nullptr;
  ASSERT_EQ(ixmlParseBufferEx("<e:propertyset xmlns:e=\"urn:schemas-upnp-org:event-1-0\"><e:property><Value>1"
                              "</Value></e:property></e:propertyset>",
                              &properties),
            IXML_SUCCESS);
  Upnp_Event event;
  std::memset(&event, 0, sizeof event);
  event.ChangedVariables = properties;
  std::strcpy(event.Sid, "uuid:sub-1");
  Call(UPNP_EVENT_RECEIVED, &event, cp.ptr);
  // The same event under a Sid nobody registered; the receiver must hear nothing of it.
  std::strcpy(event.Sid, "uuid:other");
  Call(UPNP_EVENT_RECEIVED, &event, cp.ptr);
  ixmlDocument_free(properties);

  Upnp_Event_Subscribe other = SubscribeRecord("uuid:other");
  Upnp_Event_Subscribe mine = SubscribeRecord("uuid:sub-1");
  // A failure for another Sid must leave the receiver's entry in place, as the check of its Sid
  // just below shows by answering 0.
  Call(UPNP_EVENT_AUTORENEWAL_FAILED, &other, cp.ptr);
  EXPECT_EQ(Call(UPNP_EXTERNAL_SUBSCRIPTION_CHECK, &mine, cp.ptr), 0);
  EXPECT_EQ(Call(UPNP_EXTERNAL_SUBSCRIPTION_CHECK, &other, cp.ptr), UPNP_E_INVALID_SID);
  Call(UPNP_EVENT_AUTORENEWAL_FAILED, &mine, cp.ptr);
  // The second failure finds no entry any more, so the receiver hears of it once.
  Call(UPNP_EVENT_AUTORENEWAL_FAILED, &mine, cp.ptr);
  EXPECT_EQ(receiver.heard.Lines(),
            (std::vector<std::string>{"event uuid:sub-1", "renewfailure uuid:sub-1"}));
  // The renewal failure took the receiver's entry away.
  EXPECT_EQ(Call(UPNP_EXTERNAL_SUBSCRIPTION_CHECK, &mine, cp.ptr), UPNP_E_INVALID_SID);
}

TEST_F(CallbackDispatchTest, AnErrorReportIsLoggedAtLevelSix) {
  Upnp_Error_Report report = {-204, 77, "Net.cpp"};
  EXPECT_EQ(Call(UPNP_ERROR_REPORT, &report, cp.ptr), 0);
  // A null report also answers 0 and writes nothing, as the whole log is compared with a single
  // line below.
  EXPECT_EQ(Call(UPNP_ERROR_REPORT, nullptr, cp.ptr), 0);
  EXPECT_EQ(log.Lines(), (std::vector<zttest::LogCapture::Line>{
                             {6, "An unreported upnp error, -204, occurred in Net.cpp, line 77"}}));
}
