// PositioningControlTest.cpp: the positioning control service: value objects both ways, and their faults.
#include "ServicesTestSupport.h"
#include "System/AxisLimits.h"
#include "System/AxisParameters.h"
#include "System/PositioningSimulation.h"
#include "System/RkThrow.h"
#include "System/ServiceFrame.h"

#include <gtest/gtest.h>

using namespace servicestest;
using devsim::PositioningSimulation;
using devsim::Simulation;

namespace {

class PositioningControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bench.dir.Ok());
    bench.manager->Attach(head);
  }
  ServiceDevice bench;
  std::shared_ptr<PositioningSimulation> head = std::make_shared<PositioningSimulation>();
};

/// The XML text of a position (or velocity) with a few values set.
std::string Axis(int x, int zRotation) {
  Held<AxisParameters> value(new AxisParameters());
  value->SetXTranslation(x);
  value->SetZRotation(zRotation);
  return Simulation::XmlOf(value.ptr);
}

std::string Limits(int xMin, int xMax) {
  Held<AxisLimits> value(new AxisLimits());
  value->SetXTranslationMin(xMin);
  value->SetXTranslationMax(xMax);
  return Simulation::XmlOf(value.ptr);
}

}  // namespace

TEST_F(PositioningControlTest, SetsStoreTheObjectAndGetsAnswerWhatTheHeadHolds) {
  const struct {
    const char* set;
    const char* get;
    const char* argument;
    std::string value;
    int setOperation;
    std::string PositioningSimulation::State::*field;
  } kCases[] = {
      {"SetPosition", "GetPosition", "position", Axis(10, -20), 1, &PositioningSimulation::State::position},
      {"SetPositionEventInterval", "GetPositionEventInterval", "positionEventInterval", Axis(3, 0), 3,
       &PositioningSimulation::State::positionEventInterval},
      {"SetPositionLimits", "GetPositionLimits", "positionLimits", Limits(-90, 90), 5,
       &PositioningSimulation::State::positionLimits},
      {"SetVelocity", "GetVelocity", "velocity", Axis(-7, 7), 7, &PositioningSimulation::State::velocity},
      {"SetVelocityLimits", "GetVelocityLimits", "velocityLimits", Limits(0, 100), 9,
       &PositioningSimulation::State::velocityLimits},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.set);
    auto set = bench.Call(kPositioning, c.set, {{c.argument, c.value}});
    EXPECT_EQ(set->ErrorCode(), 0) << set->ErrorText();
    EXPECT_TRUE(head->CalledWith(c.setOperation, {c.value}));
    EXPECT_EQ(head->Get().*c.field, c.value);

    auto get = bench.Call(kPositioning, c.get);
    EXPECT_EQ(get->ErrorCode(), 0) << get->ErrorText();
    EXPECT_TRUE(head->Called(c.setOperation + 1));
    EXPECT_EQ(get->ResponseName(), std::string(c.get) + "Response");
    EXPECT_EQ(get->ResponseArgumentNames(), std::vector<std::string>{c.argument});
    // What comes back reads into the same object.
    const bool limits = std::string(c.argument).find("Limits") != std::string::npos;
    if (limits) {
      Held<AxisLimits> back(new AxisLimits());
      ASSERT_EQ(get->request.GetResponseArgument(c.argument, back.ptr), 1);
      EXPECT_EQ(Simulation::XmlOf(back.ptr), c.value);
    } else {
      Held<AxisParameters> back(new AxisParameters());
      ASSERT_EQ(get->request.GetResponseArgument(c.argument, back.ptr), 1);
      EXPECT_EQ(Simulation::XmlOf(back.ptr), c.value);
    }
  }
}

TEST_F(PositioningControlTest, TheOtherActionsReachTheHead) {
  const std::string position = Axis(1, 2);
  EXPECT_EQ(bench.Call(kPositioning, "InitializePosition", {{"position", position}})->ErrorCode(), 0);
  EXPECT_TRUE(head->CalledWith(12, {position}));
  EXPECT_EQ(
      bench.Call(kPositioning, "ViewObject", {{"position", position}, {"radius", "4294967295"}})->ErrorCode(),
      0);
  EXPECT_TRUE(head->CalledWith(13, {position, "4294967295"}));

  auto empty = bench.Call(kPositioning, "GetVelocityURL");
  EXPECT_TRUE(head->CalledWith(11, {""})) << "the manager gets an empty text";
  EXPECT_EQ(empty->ResponseArgumentNames(), std::vector<std::string>{"velocityURL"});
  EXPECT_EQ(empty->Response("velocityURL"), "");
  PositioningSimulation::State state = head->Get();
  state.velocityUrl = "udp://127.0.0.1:5000";
  head->Set(state);
  EXPECT_EQ(bench.Call(kPositioning, "GetVelocityURL")->Response("velocityURL"), "udp://127.0.0.1:5000");

  // A position never set comes back unset.
  Held<AxisParameters> back(new AxisParameters());
  auto get = bench.Call(kPositioning, "GetVelocity");
  ASSERT_EQ(get->request.GetResponseArgument("velocity", back.ptr), 1);
  EXPECT_EQ(back->GetXTranslation(), AxisParameters::NOT_SET);

  auto refused = bench.Call(kPositioning, "setPosition", {{"position", position}});
  EXPECT_EQ(refused->ErrorCode(), 401);
  EXPECT_EQ(refused->ErrorText(), "Invalid Action");
}

TEST_F(PositioningControlTest, AMissingOrUnreadableObjectNamesItsArgumentAndLine) {
  const struct {
    const char* action;
    zttest::ServiceRequest::Arguments arguments;
    const char* named;
    unsigned line;
  } kCases[] = {
      {"SetPosition", {}, "position", 111},
      {"SetPositionEventInterval", {{"position", Axis(1, 1)}}, "positionEventInterval", 129},
      {"SetPositionLimits", {}, "positionLimits", 147},
      {"SetVelocity", {}, "velocity", 165},
      {"SetVelocityLimits", {}, "velocityLimits", 183},
      {"SetVelocityLimits", {{"velocityLimits", "<unclosed"}}, "velocityLimits", 183},
      {"InitializePosition", {}, "position", 208},
      {"ViewObject", {{"radius", "5"}}, "position", 216},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.action);
    auto reply = bench.Call(kPositioning, c.action, c.arguments);
    EXPECT_EQ(reply->ErrorCode(), 500);
    EXPECT_EQ(reply->FaultOfReply().code, -7);
    const zttest::Fault fault = bench.Throw(kPositioning, c.action, c.arguments);
    EXPECT_EQ(fault.code, -7);
    EXPECT_EQ(fault.msg, 0x23007530u);
    EXPECT_EQ(fault.params, (std::vector<std::string>{c.named, "PositioningControl::OnActionRequest"}));
    EXPECT_EQ(fault.throwFile, "PositioningControl");
    EXPECT_EQ(fault.throwLine, c.line);
  }
  // A good position without its radius fails in the number reader.
  const zttest::Fault radius = bench.Throw(kPositioning, "ViewObject", {{"position", Axis(1, 1)}});
  EXPECT_EQ(radius.code, -30);
  EXPECT_EQ(bench.Throw(kPositioning, "ViewObject", {{"position", Axis(1, 1)}, {"radius", "-1"}}).code, -7);
  EXPECT_TRUE(head->Calls().empty());
}

TEST_F(PositioningControlTest, AMissingHeadIsReportedOnItsLine) {
  bench.manager->Detach(IPositioningControlManager::Guid());
  const zttest::Fault fault = bench.Throw(kPositioning, "GetPosition");
  EXPECT_EQ(fault.msg, 0x23007537u);
  EXPECT_EQ(fault.params, (std::vector<std::string>{"IPositioningControlManager", "managerPtr"}));
  EXPECT_EQ(fault.throwLine, 103u);
}

TEST(ServiceFrameTest, TheObjectFaultReadsAsTheInvalidArgumentFault) {
  // Built from its texts, it must come out as the runtime's own form.
  const zttest::Fault ours =
      zttest::FaultFrom([] { svcframe::ThrowBadObject("velocity", "X::OnActionRequest", 7, "Source/X"); });
  const zttest::Fault runtime =
      zttest::FaultFrom([] { RkThrowInvalidArg("velocity", "X::OnActionRequest", 7, "Source/X"); });
  EXPECT_EQ(ours.code, runtime.code);
  EXPECT_EQ(ours.msg, runtime.msg);
  EXPECT_EQ(ours.catalogue, runtime.catalogue);
  EXPECT_EQ(ours.params, runtime.params);
  EXPECT_EQ(ours.throwLine, runtime.throwLine);
  CRkException a, b;
  try {
    svcframe::ThrowBadObject("velocity", "X::OnActionRequest", 7, "Source/X");
  } catch (const CRkException& e) {
    a = e;
  }
  try {
    RkThrowInvalidArg("velocity", "X::OnActionRequest", 7, "Source/X");
  } catch (const CRkException& e) {
    b = e;
  }
  std::string textA, textB;
  a.ToStr("exception", textA);
  b.ToStr("exception", textB);
  EXPECT_EQ(textA, textB);
}
