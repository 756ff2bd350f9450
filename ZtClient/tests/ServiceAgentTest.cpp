// ServiceAgentTest.cpp: the service agent base: identity, result sink and generations, completions,
// subscriptions.
#include "System/ServiceAgent.h"

#include "ClientTestSupport.h"
#include "System/UpnpActionRequest.h"
#include "System/UpnpActionResponse.h"
#include "System/UpnpSubscriptionResponse.h"
#include "System/XMLDocument.h"
#include "System/RkTextEvaluator.h"
#include "System/XMLElement.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/ExpandingText.h"
#include "ZtTesting/LogCapture.h"

#include "UpnpSdk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace cptest;

namespace {

// Drives a ServiceAgent between two recording doubles and checks what each of them hears. Requests
// go out through the agent to the RecordingPoint, which keeps them as text lines. Completions are
// built by hand with Reply or Completion and passed straight to the agent, whose verdicts reach a
// Probe set as its sink. SetUp gives the agent its control point, identity and URLs but does not
// start it, so a case that expects an asynchronous request must call Start first. The recorded
// lines accumulate through a case, so checks look at the last line, a count or the whole list.
class ServiceAgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    agent->SetControlPoint(cp.ptr);
    agent->SetDeviceUDN("uuid:dev");
    agent->SetServiceID("urn:varno-com:serviceId:Test");
    agent->SetControlURL("http://d/control");
    agent->SetEventURL("http://d/event");
  }

  /// Sends one asynchronous "Echo" and answers what the control point saw.
  std::string SendAsync() {
    UpnpActionRequest request;
    request.CreateRequest(agent->GetURN().c_str(), "Echo");
    request.AddRequestArgument("In", "x");
    agent->SendActionRequestAsync(request, 15);
    // The lines include those of earlier calls, so an empty answer proves that nothing was sent
    // only while the control point has heard nothing at all.
    const std::vector<std::string> lines = cp->heard.Lines();
    return lines.empty() ? std::string() : lines.back();
  }

  /// A completion record with `code`, and "asyncId" when `asyncId` is set.
  static void Reply(UpnpActionResponse& response, int code, const char* asyncId,
                    const char* extra = nullptr) {
    response.Create(nullptr, nullptr);
    response.CreateResponse(kTestType, "Echo");
    if (asyncId != nullptr) response.AddRespStr("asyncId", asyncId);
    if (extra != nullptr) {
      XMLDocument doc;
      // The extra XML is never written back: the case relies on the document and its root element
      // referring to the response's own tree, so that appending to the root changes the response.
      response.GetResponseDocument(doc);
      XMLElement root;
      doc.GetFirstElement(root);
      root.AppendXmlStr(extra);
    }
    // The code is set on its own, whatever the extra XML says, so a reply can carry 701 here and a
    // different result inside its exception.
    response.SetErrorCode(code);
  }

  static Upnp_Event_Subscribe Completion(const char* sid, int code, int timeout) {
    Upnp_Event_Subscribe record;
    // Zeroing first gives the fields not set below a defined value and leaves the id terminated.
    std::memset(&record, 0, sizeof record);
    // The id is copied into a fixed array of the SDK's record, so it must fit there with its
    // terminator.
    std::strcpy(record.Sid, sid);
    record.ErrCode = code;
    record.TimeOut = timeout;
    return record;
  }

  // Members are destroyed in reverse order: the receiver and sink go first, then the agent, then
  // the control point it was given, and the log capture last.
  zttest::LogCapture log;
  Held<RecordingPoint> cp{new RecordingPoint()};
  Held<ServiceAgent> agent{new ServiceAgent(nullptr, "schemas-varno-com", "Test", "1")};
  // The sink must offer IControlAsync, or SetControlAsync refuses it.
  Held<Probe> sink{new Probe({IControlAsync::kInterfaceId})};
  Probe receiver{{}};
};

}  // namespace

TEST_F(ServiceAgentTest, ANewAgentHasItsIdentityAndTheDefaults) {
  Held<ServiceAgent> fresh(new ServiceAgent(nullptr, "schemas-varno-com", "Lens", "12"));
  EXPECT_EQ(fresh->GetUserID(), "0");
  EXPECT_EQ(fresh->GetURN(), "urn:schemas-varno-com:service:Lens:12");
  EXPECT_EQ(fresh->GetVersionNumber(), 12);
  EXPECT_EQ(fresh->IsActive(), 0);
  EXPECT_EQ(fresh->GetControlAsync(), nullptr);
  EXPECT_EQ(fresh->GetControlPoint(), nullptr);
  EXPECT_EQ(fresh->GetFactory(), nullptr);
  fresh->SetEventSuffix("zone");
  // A null suffix is ignored and "zone" stays, whereas the setters for the identity and the URLs
  // raise a fault on null.
  fresh->SetEventSuffix(nullptr);
  EXPECT_EQ(fresh->GetEventSuffix(), "zone");
  void* out = nullptr;
  EXPECT_EQ(fresh->QueryInterface(IResponse::kInterfaceId, &out), 1);
  // The pointer must be the agent's IResponse base, because callers cast the void pointer straight
  // back to IResponse and a base's address can differ from the object's.
  EXPECT_EQ(out, static_cast<IResponse*>(fresh.ptr));
  // Two kinds of refusal: a default-constructed id is rejected with -7, the code the setters use
  // for a null argument, while a proper id of an interface the agent does not offer gives -2.
  EXPECT_EQ(fresh->QueryInterface(CRkGuid(), &out), -7);
  EXPECT_EQ(fresh->QueryInterface(IDiscovery::Guid(), &out), -2);
}

TEST_F(ServiceAgentTest, SettersRefuseNullWithTheirNames) {
  const struct {
    // The argument name the fault must carry as its first parameter; it also labels the case in a
    // failure's trace.
    const char* arg;
    std::function<void()> call;
  } kCases[] = {
      {"userID", [&] { agent->SetUserID(nullptr); }},
      {"deviceUDN", [&] { agent->SetDeviceUDN(nullptr); }},
      {"serviceID", [&] { agent->SetServiceID(nullptr); }},
      {"controlURL", [&] { agent->SetControlURL(nullptr); }},
      {"eventURL", [&] { agent->SetEventURL(nullptr); }},
      {"controlPtr", [&] { agent->SetControlPoint(nullptr); }},
      {"zentorrPtr", [&] { agent->SetControlAsync(nullptr); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arg);
    const zttest::Fault f = zttest::FaultFrom(c.call);
    EXPECT_EQ(f.code, -7);
    // Stops the case here if the count is wrong, since both parameters are indexed next.
    ASSERT_EQ(f.params.size(), 2u);
    EXPECT_EQ(f.params[0], c.arg);
    // Finding the text at position 0 makes this a prefix test; the method name after the colons is
    // left open.
    EXPECT_EQ(f.params[1].rfind("ServiceAgent::", 0), 0u);
  }
}

TEST_F(ServiceAgentTest, AnAgentNotStartedSendsNoAsynchronousRequest) {
  EXPECT_EQ(SendAsync(), "");
  agent->SubscribeToEventsAsync(300, &receiver);
  agent->CancelSubscriptionAsync("uuid:s");
  EXPECT_TRUE(cp->heard.Lines().empty());
  // A start followed by a stop brings the agent back to sending nothing, just as before its first
  // start.
  agent->Start();
  agent->Stop();
  EXPECT_EQ(SendAsync(), "");
}

TEST_F(ServiceAgentTest, EveryRequestCarriesTheUserIdAndAsynchronousOnesTheGeneration) {
  agent->Start();
  agent->SetUserID("alice");
  UpnpActionRequest request;
  request.CreateRequest(agent->GetURN().c_str(), "Echo");
  agent->SendActionRequestSync(request, 15);
  // The agent writes the user id into the caller's own request object, where it can be read after
  // the call.
  EXPECT_EQ(request.GetUserID(), "alice");
  // The line ends after the type and a space: a synchronous request gets no asyncId.
  EXPECT_EQ(cp->heard.Lines().back(), std::string("sync http://d/control ") + kTestType + " ");
  EXPECT_EQ(SendAsync(), std::string("async http://d/control ") + kTestType + " In=x;asyncId=0;");
  // Setting a sink and clearing it each advance the generation: 0 before any sink, 1 with this
  // one, 2 after the clearing. A reply to a request sent as 1 can thus be told from the current
  // ones even when no new sink was set.
  agent->SetControlAsync(sink.ptr);
  EXPECT_EQ(SendAsync(), std::string("async http://d/control ") + kTestType + " In=x;asyncId=1;");
  agent->ClearControlAsync();
  EXPECT_EQ(SendAsync(), std::string("async http://d/control ") + kTestType + " In=x;asyncId=2;");
}

TEST_F(ServiceAgentTest, ASinkWithoutIControlAsyncIsRefusedAndTheOldOneKept) {
  agent->Start();
  agent->SetControlAsync(sink.ptr);
  Held<Probe> plain(new Probe({}));
  EXPECT_EQ(zttest::FaultFrom([&] { agent->SetControlAsync(plain.ptr); }).code, -7);
  Held<IZentorr> kept(agent->GetControlAsync());
  EXPECT_EQ(kept.ptr, static_cast<IZentorr*>(sink.ptr));
  // Still generation 1: the refused sink did not advance the count, so replies to requests already
  // sent stay valid.
  EXPECT_EQ(SendAsync(), std::string("async http://d/control ") + kTestType + " In=x;asyncId=1;");
  // Three references: the fixture's, the agent's, and the one that GetControlAsync handed to the
  // holder above.
  EXPECT_EQ(sink->Refs(), 3);
  // Only the case's own reference is left, so the refusal leaked none.
  EXPECT_EQ(plain->Refs(), 1);
}

TEST_F(ServiceAgentTest, ARepliesCheckGoesSinkThenErrorThenAsyncId) {
  // The rows fix the order of the checks. With code 501 and asyncId "0" against generation 1, the
  // sink still hears the error, so the error check comes before the generation check. With code 0
  // the same id is dropped silently, and a reply without any asyncId is accepted.
  const struct {
    const char* name;
    bool withSink;
    int code;
    const char* asyncId;
    int valid;
    int errorsHeard;
  } kCases[] = {
      {"no sink, an error", false, 501, "1", 0, 0},
      {"an error of the current generation", true, 501, "1", 0, 1},
      {"an error of an old generation", true, 501, "0", 0, 1},
      {"no asyncId", true, 0, nullptr, 1, 0},
      {"the current generation", true, 0, "1", 1, 0},
      {"an old generation", true, 0, "0", 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new probe and agent for each row keep the error count and the generation from carrying
    // over.
    Held<Probe> probe(new Probe({IControlAsync::kInterfaceId}));
    Held<ServiceAgent> fresh(new ServiceAgent(nullptr, "schemas-varno-com", "Test", "1"));
    if (c.withSink) fresh->SetControlAsync(probe.ptr);  // generation 1
    UpnpActionResponse response;
    Reply(response, c.code, c.asyncId);
    EXPECT_EQ(fresh->ValidateAsyncResponse(response), c.valid);
    EXPECT_EQ(probe->heard.Count("actionerror"), c.errorsHeard);
  }
}

TEST_F(ServiceAgentTest, AFailedActionReachesTheSinkAsTheDevicesExceptionOrItsErrorCode) {
  agent->SetControlAsync(sink.ptr);
  UpnpActionResponse withException;
  Reply(withException, 701, nullptr,
        "<UPnPError><errorCode>701</errorCode><ex:exception xmlns:ex=\"urn:x\"><eResult>-33</eResult>"
        "</ex:exception></UPnPError>");
  // The exception's result, -33, wins over the error code 701 set on the same reply.
  EXPECT_EQ(agent->ValidateAsyncResponse(withException), 0);
  UpnpActionResponse plain;
  Reply(plain, 702, nullptr);
  // Without an exception in the reply, the error code itself, 702, is what the sink gets.
  agent->OnActionError(plain);
  EXPECT_EQ(sink->heard.Lines(),
            (std::vector<std::string>{"actionerror -33 uuid:dev urn:varno-com:serviceId:Test",
                                      "actionerror 702 uuid:dev urn:varno-com:serviceId:Test"}));
}

// A device's fault whose exception carries a 2 KB text that would expand to billions of
// characters: the exception reaches the sink whole, and its words keep to the bound, at once.
TEST_F(ServiceAgentTest, AFaultsExpandingTextReadsWithinTheBound) {
  agent->SetControlAsync(sink.ptr);
  UpnpActionResponse response;
  const std::string fault = "<UPnPError><errorCode>701</errorCode>" +
                            zttest::ExpandingExceptionXml(7, 26, "0123456789") + "</UPnPError>";
  Reply(response, 701, nullptr, fault.c_str());
  const auto start = std::chrono::steady_clock::now();
  agent->OnActionError(response);
  // The time limit shows that expansion stops at the bound, rather than running to its end and
  // being cut afterwards.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.5);
  EXPECT_EQ(sink->heard.Lines(),
            (std::vector<std::string>{"actionerror -33 uuid:dev urn:varno-com:serviceId:Test"}));
  EXPECT_LE(sink->errorText.size(), CRkTextEvaluator::kMaxLength + 3);
  EXPECT_NE(sink->errorText.find("ER(-33) 0123456789"), std::string::npos);
  // The cut mark proves that the text really hit the bound, and was not merely short.
  EXPECT_NE(sink->errorText.find(CRkTextEvaluator::kCutMark), std::string::npos);
}

TEST_F(ServiceAgentTest, TheResponseAgentDropsCompletionsOnceItsAgentStopped) {
  // An agent that notes every completion it is handed.
  class NotingAgent : public ServiceAgent {
   public:
    NotingAgent() : ServiceAgent(nullptr, "schemas-varno-com", "Test", "1") {}
    // The base handler is not called, so the count shows only what the response agent forwards.
    void OnActionResponse(UpnpActionResponse& response) override { heard.Add("completion"); }
    Heard heard;
  };
  Held<NotingAgent> noting(new NotingAgent());
  noting->SetControlPoint(cp.ptr);
  noting->Start();
  UpnpActionRequest request;
  request.CreateRequest(kTestType, "Echo");
  noting->SendActionRequestAsync(request, 15);
  // A second start keeps one response agent, detached by the one stop.
  noting->Start();
  noting->SendActionRequestAsync(request, 15);
  ASSERT_EQ(cp->targets.size(), 2u);
  EXPECT_EQ(cp->targets[0], cp->targets[1]);
  UpnpActionResponse done;
  Reply(done, 0, nullptr);
  void* face = nullptr;
  // Takes the path of a real completion: the recorded target is asked for its IResponse face and
  // called through it.
  ASSERT_EQ(cp->targets[0]->QueryInterface(IResponse::kInterfaceId, &face), 1);
  static_cast<IResponse*>(face)->OnActionResponse(done);
  EXPECT_EQ(noting->heard.Count("completion"), 1);
  noting->Stop();
  // The requests in flight still hold the response agent; it forwards nothing.
  EXPECT_EQ(cp->targets[0]->AddRef(0), 2);
  // The face taken before the stop is still usable, because the two recorded targets keep the
  // response agent alive.
  static_cast<IResponse*>(face)->OnActionResponse(done);
  EXPECT_EQ(noting->heard.Count("completion"), 1);
}

TEST_F(ServiceAgentTest, ASubscriptionCompletionRegistersItsReceiverOnlyWithASinkAndAnId) {
  agent->Start();
  // This one subscription supplies the receiver for all the rows below.
  agent->SubscribeToEventsAsync(300, &receiver, 4, 5);
  EXPECT_EQ(cp->heard.Lines().back(), "subscribeasync http://d/event 300");
  const struct {
    const char* name;
    bool withSink;
    const char* sid;
    int code;
    std::vector<std::string> sinkHeard;
    std::vector<std::string> pointHeard;
  } kCases[] = {
      {"no sink", false, "uuid:s1", 0, {}, {}},
      {"granted", true, "uuid:s1", 0, {"subscription uuid:s1 300"}, {"register uuid:s1"}},
      {"failed", true, "uuid:s2", -204, {"suberror -204"}, {}},
      {"granted without an id", true, "", 0, {"suberror -109"}, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Held<Probe> probe(new Probe({IControlAsync::kInterfaceId}));
    // Clearing first makes the "no sink" row truly without one and drops the probe of the row
    // before.
    agent->ClearControlAsync();
    if (c.withSink) agent->SetControlAsync(probe.ptr);
    // The control point's lines run on across the rows, so each row compares only those added
    // after this mark.
    const size_t before = cp->heard.Lines().size();
    Upnp_Event_Subscribe record = Completion(c.sid, c.code, 300);
    UpnpSubscriptionResponse response;
    response.SetUpnpMessage(&record);
    agent->OnSubscriptionResponse(response);
    // A grant with an empty id counts as a failure: code 0 goes in, but the sink hears -109 and
    // nothing is registered.
    EXPECT_EQ(probe->heard.Lines(), c.sinkHeard);
    const std::vector<std::string> lines = cp->heard.Lines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(before), lines.end()), c.pointHeard);
  }
}

TEST_F(ServiceAgentTest, ACancellationCompletionRemovesTheReceiverUnlessItFailed) {
  agent->Start();
  agent->SetControlAsync(sink.ptr);
  agent->SubscribeToEventsAsync(300, &receiver);
  Upnp_Event_Subscribe granted = Completion("uuid:s1", 0, 300);
  UpnpSubscriptionResponse subscribed;
  subscribed.SetUpnpMessage(&granted);
  agent->OnSubscriptionResponse(subscribed);
  Upnp_Event_Subscribe refused = Completion("uuid:s1", -302, 0);
  UpnpSubscriptionResponse notCancelled;
  notCancelled.SetUpnpMessage(&refused);
  agent->OnCancellationResponse(notCancelled);
  UpnpSubscriptionResponse cancelled;
  // The granted record serves again: its code 0 means success, and its id names the receiver to
  // remove.
  cancelled.SetUpnpMessage(&granted);
  agent->OnCancellationResponse(cancelled);
  EXPECT_EQ(sink->heard.Lines(),
            (std::vector<std::string>{"subscription uuid:s1 300", "suberror -302", "cancellation"}));
  // One removal for two completions: the refused cancellation, -302, reached the sink but left the
  // receiver registered.
  EXPECT_EQ(cp->heard.Count("unregister uuid:s1"), 1);
}

TEST_F(ServiceAgentTest, SubscriptionKeysCarryTheEventSuffixOnlyWhenSubscribing) {
  agent->SetEventSuffix("zone2");
  unsigned int timeout = 300;
  std::string sid;
  // The synchronous calls need no Start. The key is the device UDN, a slash, the service id, then
  // "#zone2".
  agent->SubscribeToEventsSync(&timeout, sid, &receiver);
  EXPECT_EQ(sid, "uuid:sid-sync");
  // The receiver is unregistered before the cancellation goes out, and the key sent with it has no
  // suffix.
  agent->CancelSubscriptionSync("uuid:sid-sync");
  EXPECT_EQ(cp->heard.Lines(),
            (std::vector<std::string>{
                "subscribe http://d/event uuid:dev/urn:varno-com:serviceId:Test#zone2 00",
                "unregister uuid:sid-sync", "cancel uuid:dev/urn:varno-com:serviceId:Test uuid:sid-sync"}));
}

TEST_F(ServiceAgentTest, SystemCommandsNameTheDeviceTypeGivenElseNone) {
  UpnpActionRequest named;
  named.CreateRequest(kTestType, "Reset");
  agent->SendSystemActionRequest(named, "urn:schemas-varno-com:device:Camera:1");
  UpnpActionRequest unnamed;
  unnamed.CreateRequest(kTestType, "Reset");
  // With a null device type the argument is left out altogether, not sent empty.
  agent->SendSystemActionRequest(unnamed, nullptr);
  EXPECT_EQ(cp->heard.Lines(),
            (std::vector<std::string>{
                std::string("system ") + kTestType + " 3 deviceType=urn:schemas-varno-com:device:Camera:1;",
                std::string("system ") + kTestType + " 3 "}));
}
