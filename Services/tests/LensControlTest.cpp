// LensControlTest.cpp: the plug-in frame on the lens control service, through the device's dispatch.
#include "ServicesTestSupport.h"
#include "System/LensSimulation.h"
#include "System/RkThrow.h"
#include "System/UpnpSubscriptionRequest.h"

#include <gtest/gtest.h>

using namespace servicestest;
using devsim::LensSimulation;

namespace {

// googletest builds a new fixture object for each test, so the lens state and the recorded calls
// start fresh every time. The test and the bench's manager work on the same simulation: a test
// presets its state, sends an action through the device and then reads back what arrived.
class LensControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here returns before the lens is attached, and googletest then skips the test
    // body.
    ASSERT_TRUE(bench.dir.Ok());
    bench.manager->Attach(lens);
  }
  ServiceDevice bench;
  std::shared_ptr<LensSimulation> lens = std::make_shared<LensSimulation>();
};

// The entry point is looked up by its name as a string, so the compiler cannot check this
// signature against the library's function. The two have to be kept alike by hand.
typedef int (*NewLens)(ZentorrDevice*, const char*, ZentorrService**);

}  // namespace

// The result tells which part of the URN was refused: -11 for text that is no URN, -13 for the
// domain, -14 for the type name and -15 for the version. The version is compared as text, since
// "1.0" fails where "1" passes. The "device" kind is accepted too, yet the service made still
// reports the "service" URN.
TEST_F(LensControlTest, EntryChecksTheUrnInOrder) {
  const NewLens entry = hosttest::Entry<NewLens>("UpnpLensControl.so", "NewLensControl");
  const struct {
    const char* urn;
    int result;
  } kCases[] = {
      {"urn:schemas-varno-com:service:LensControl:1", 1},
      {"urn:schemas-varno-com:device:LensControl:1", 1},
      {"urn:schemas-varno-com:service:LensControl:2", -15},
      {"urn:schemas-varno-com:service:LensControl:1.0", -15},
      {"urn:schemas-other-com:service:LensControl:1", -13},
      {"urn:schemas-varno-com:service:LensControls:1", -14},
      {"not a urn", -11},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.urn);
    // The out pointer starts as a non-null dummy, so a null afterwards proves that the entry wrote
    // it. Starting from null would hide an entry that leaves it alone.
    ZentorrService* made = reinterpret_cast<ZentorrService*>(0x1);
    EXPECT_EQ(entry(bench.device, c.urn, &made), c.result);
    if (c.result == 1) {
      ASSERT_NE(made, nullptr);
      EXPECT_EQ(made->GetURN(), "urn:schemas-varno-com:service:LensControl:1");
      // The entry hands a reference to its caller, which gives it back here.
      made->Release(-1);
    } else {
      EXPECT_EQ(made, nullptr) << "cleared before the checks";
    }
  }
  // Both pointers are null at once, so this shows that null input yields a code, not which of the
  // two is checked first.
  EXPECT_EQ(entry(bench.device, nullptr, nullptr), -6);
}

TEST_F(LensControlTest, EveryActionReachesTheLensAndAnswersItsState) {
  LensSimulation::State state;
  // The five values differ from each other, so a getter that answers from the wrong field is
  // caught. 65535 is also the largest magnification that SetMag accepts.
  state.magnification = 65535;
  state.maxMagnification = 30;
  state.maxOptical = 12;
  state.maxDigital = 0;
  state.maxAov = 91;
  lens->Set(state);
  // The rows share one lens state, so their order matters: GetMag must run before SetMag, or it
  // would answer 40 instead of 65535, and GetMaxMag before SetMaxMag for the same reason.
  const struct {
    const char* action;
    zttest::ServiceRequest::Arguments arguments;
    int operation;
    std::vector<std::string> passed;
    const char* output;  // null: no response of the plug-in's own
    const char* value;
  } kCases[] = {
      {"Iris", {{"openClose", "255"}}, 1, {"255"}, nullptr, nullptr},
      {"Focus", {{"nearFar", "0"}}, 2, {"0"}, nullptr, nullptr},
      {"Zoom", {{"inOut", "2"}}, 3, {"2"}, nullptr, nullptr},
      {"Stop", {}, 4, {}, nullptr, nullptr},
      {"AutoFocus", {{"onOff", "1"}}, 5, {"1"}, nullptr, nullptr},
      {"AutoIris", {{"onOff", "0"}}, 6, {"0"}, nullptr, nullptr},
      {"GetMaxAOV", {}, 7, {}, "aovMax", "91"},
      {"GetMag", {}, 8, {}, "magnification", "65535"},
      {"SetMag", {{"magnification", "40"}}, 9, {"40"}, nullptr, nullptr},
      {"GetMaxMag", {}, 10, {}, "magnification", "30"},
      {"SetMaxMag", {{"magnification", "0"}}, 11, {"0"}, nullptr, nullptr},
      {"GetMaxOpticalMag", {}, 12, {}, "magnification", "12"},
      {"GetMaxDigitalMag", {}, 13, {}, "magnification", "0"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.action);
    // Clearing for each row lets the size check below prove that this one action made exactly one
    // call.
    lens->ClearCalls();
    auto reply = bench.Call(kLens, c.action, c.arguments);
    EXPECT_EQ(reply->ErrorCode(), 0) << reply->ErrorText();
    ASSERT_EQ(lens->Calls().size(), 1u);
    EXPECT_TRUE(lens->CalledWith(c.operation, c.passed));
    // The runtime answers the actions without outputs with an empty response.
    EXPECT_EQ(reply->ResponseName(), std::string(c.action) + "Response");
    EXPECT_EQ(reply->ResponseNamespace(), kLens.type);
    if (c.output != nullptr) {
      EXPECT_EQ(reply->ResponseArgumentNames(), std::vector<std::string>{c.output});
      EXPECT_EQ(reply->Response(c.output), c.value);
    } else {
      EXPECT_TRUE(reply->ResponseArgumentNames().empty());
    }
  }
  // What the setters in the table left behind: 40 from SetMag, 0 from SetMaxMag and 1 from
  // AutoFocus.
  EXPECT_EQ(lens->Get().magnification, 40);
  EXPECT_EQ(lens->Get().maxMagnification, 0);
  EXPECT_EQ(lens->Get().autoFocus, 1);
}

TEST_F(LensControlTest, TheEmbeddedDevicesLensIsTheSharedSimulation) {
  auto reply = bench.Call(kLens, "SetMag", {{"magnification", "9"}}, kSubUdn);
  EXPECT_EQ(reply->ErrorCode(), 0) << reply->ErrorText();
  EXPECT_EQ(lens->Get().magnification, 9);

  // Through a manager of its own from its type's library, bound to it.
  Held<ZentorrDevice> sub(bench.device->GetSubDevice(kSubUdn, 0));
  ASSERT_NE(sub.ptr, nullptr);
  Held<ServiceManager> manager(sub->GetServiceManager());
  ASSERT_NE(manager.ptr, nullptr);
  EXPECT_NE(manager.ptr, bench.manager);
  EXPECT_NE(dynamic_cast<devsim::SimServiceManager*>(manager.ptr), nullptr);
  Held<ZentorrDevice> owner(manager->GetOwner());
  EXPECT_EQ(owner.ptr, sub.ptr);

  // A simulation taken out of the root's manager is gone for it too.
  bench.manager->Detach(ILensControlManager::Guid());
  // The same road worked for SetMag above, so the embedded device's manager depends on the root's
  // attachments and keeps no lens of its own.
  EXPECT_EQ(bench.Call(kLens, "GetMag", {}, kSubUdn)->ErrorCode(), 500);
}

// A missing argument gives -30, and one that is present but not a number in range gives -7. The
// limits are tested at their edges: 256 is the first value too large for Iris and 65536 for
// SetMag, while the on/off arguments refuse 2 and the word "true".
TEST_F(LensControlTest, BadArgumentsFailBeforeTheLensIsCalled) {
  const struct {
    const char* action;
    zttest::ServiceRequest::Arguments arguments;
    int code;
  } kCases[] = {
      {"Iris", {}, -30},
      {"Iris", {{"openClose", "300"}}, -7},
      {"Iris", {{"openClose", "256"}}, -7},
      {"Focus", {{"nearFar", "-1"}}, -7},
      {"AutoIris", {{"onOff", "true"}}, -7},
      {"AutoIris", {{"onOff", "2"}}, -7},
      {"AutoFocus", {}, -30},
      {"SetMag", {{"magnification", "65536"}}, -7},
      {"SetMaxMag", {{"magnification", "x"}}, -7},
  };
  for (const auto& c : kCases) {
    // Rows without arguments have no element 0, so the trace text must test for that first.
    SCOPED_TRACE(std::string(c.action) + (c.arguments.empty() ? "" : " " + c.arguments[0].second));
    auto reply = bench.Call(kLens, c.action, c.arguments);
    EXPECT_EQ(reply->ErrorCode(), 500);
    EXPECT_EQ(reply->FaultOfReply().code, c.code) << reply->ErrorText();
  }
  // Nothing is cleared inside the loop, so this one check covers all rows. It has to stand before
  // the accepted calls below, which do reach the lens.
  EXPECT_TRUE(lens->Calls().empty());
  // The widest values pass.
  EXPECT_EQ(bench.Call(kLens, "Iris", {{"openClose", "255"}})->ErrorCode(), 0);
  EXPECT_EQ(bench.Call(kLens, "SetMag", {{"magnification", "65535"}})->ErrorCode(), 0);
}

// Names match exactly, including case and trailing blanks. The argument Iris needs is supplied, so
// the refusal can only come from the name.
TEST_F(LensControlTest, UnknownOrMisspelledActionsAreRefusedWithoutACall) {
  for (const char* action : {"iris", "GetMAG", "Iris ", "Unknown"}) {
    SCOPED_TRACE(action);
    auto reply = bench.Call(kLens, action, {{"openClose", "1"}});
    EXPECT_EQ(reply->ErrorCode(), 401);
    EXPECT_EQ(reply->ErrorText(), "Invalid Action");
  }
  EXPECT_TRUE(lens->Calls().empty());
  // Extra arguments are ignored.
  auto reply = bench.Call(kLens, "Stop", {{"extra", "1"}});
  EXPECT_EQ(reply->ErrorCode(), 0);
  EXPECT_TRUE(lens->CalledWith(4, {}));
}

// Even the unknown "Nope" gets 500 with -1 here instead of 401, so the lens is looked up before
// the action name is examined.
TEST_F(LensControlTest, AMissingLensFailsEveryActionUntilItIsBack) {
  bench.manager->Detach(ILensControlManager::Guid());
  for (const char* action : {"Iris", "Stop", "GetMag", "Nope"}) {
    SCOPED_TRACE(action);
    auto reply = bench.Call(kLens, action, {{"openClose", "1"}});
    EXPECT_EQ(reply->ErrorCode(), 500);
    EXPECT_EQ(reply->FaultOfReply().code, -1);
    // Running the action a second time this way gives access to the fault itself, with its
    // message, parameters and place of throw.
    const zttest::Fault fault = bench.Throw(kLens, action, {{"openClose", "1"}});
    EXPECT_EQ(fault.code, -1);
    EXPECT_EQ(fault.msg, 0x23007537u);
    EXPECT_EQ(fault.catalogue, "System/MsgSystemGen");
    EXPECT_EQ(fault.params, (std::vector<std::string>{"ILensControlManager", "managerPtr"}));
    EXPECT_EQ(fault.throwFile, "LensControl");
    EXPECT_EQ(fault.throwLine, 99u);
  }
  bench.manager->Attach(lens);
  auto reply = bench.Call(kLens, "GetMag");
  EXPECT_EQ(reply->ErrorCode(), 0);
  // Nothing in this test sets the magnification, so "1" is the value a new simulation starts with.
  EXPECT_EQ(reply->Response("magnification"), "1");
}

TEST_F(LensControlTest, TheLensesFailurePassesUnchanged) {
  // Operation 8 is GetMag. The failure is armed again before the second request, because each is
  // meant for one call.
  lens->FailNext(8, RkMakeException<0x03007532>(-42, "System/MsgSystemGen", 17, "Source/LensDriver"));
  auto reply = bench.Call(kLens, "GetMag");
  EXPECT_EQ(reply->ErrorCode(), 500);
  EXPECT_EQ(reply->FaultOfReply().code, -42);
  EXPECT_EQ(reply->Response("magnification"), "");
  lens->FailNext(8, RkMakeException<0x03007532>(-42, "System/MsgSystemGen", 17, "Source/LensDriver"));
  const zttest::Fault fault = bench.Throw(kLens, "GetMag");
  EXPECT_EQ(fault.code, -42);
  // The fault names only the last part of the path it was made with: "Source/LensDriver" reads as
  // "LensDriver".
  EXPECT_EQ(fault.throwFile, "LensDriver");
  EXPECT_EQ(fault.throwLine, 17u);
}

// This test builds its own bench and does not use the fixture, whose setup attaches a lens to the
// manager. The code is -1 as for a missing lens, so only the message number and the parameters
// tell the two failures apart.
TEST(LensControlNoManagerTest, ADeviceWithoutServiceManagerFailsActionsAndSubscriptions) {
  ServiceDevice bench(false);
  ASSERT_TRUE(bench.dir.Ok());
  auto reply = bench.Call(kLens, "GetMag");
  EXPECT_EQ(reply->ErrorCode(), 500);
  EXPECT_EQ(reply->FaultOfReply().code, -1);
  const zttest::Fault fault = bench.Throw(kLens, "GetMag");
  EXPECT_EQ(fault.code, -1);
  EXPECT_EQ(fault.msg, 0x11007936u);
  EXPECT_EQ(fault.params, std::vector<std::string>{"LensControl"});
  EXPECT_EQ(fault.throwFile, "LensControl");

  ZentorrService* service = bench.device->GetService(kLens.id, 0, 1);
  UpnpSubscriptionRequest subscription;
  // The throw is turned into a value here, so the release on the next line still runs.
  const zttest::Fault refused = zttest::FaultFrom([&] { service->OnSubscriptionRequest(subscription); });
  service->Release(-1);
  EXPECT_EQ(refused.msg, 0x11007936u);
  EXPECT_EQ(refused.throwLine, 202u);
}
