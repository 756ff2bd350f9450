// StorageControlTest.cpp: the storage manager's and storage device's control services through the device's
// dispatch.
#include "ServicesTestSupport.h"
#include "System/CollectRequest.h"
#include "System/StorageControlSimulation.h"
#include "System/StringList.h"
#include "System/ZtNameValueSet.h"

#include <gtest/gtest.h>

using namespace servicestest;
using devsim::MVSControlSimulation;
using devsim::QVRControlSimulation;
using devsim::Simulation;

namespace {

// Sends actions to the MVSControl and QVRControl services through the device's dispatch, with no
// network between, and checks both the reply and what reached the simulated managers. Call gives
// the reply a client would see, while Throw gives the fault behind it with its code, parameters
// and source line. The simulations start empty for each test, so their call lists show whether a
// refused request got past the argument checks. Arguments are text, which lets a test send values
// that an agent's typed methods could not.
class StorageControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test works on a bench
    // without its directory.
    ASSERT_TRUE(bench.dir.Ok());
    bench.manager->Attach(mvs);
    bench.manager->Attach(qvr);
  }
  // Built with a service manager, as the first argument says; the two simulations are attached to
  // it only in SetUp, before any action is sent.
  ServiceDevice bench{true, StorageAndConfigurationServices()};
  std::shared_ptr<MVSControlSimulation> mvs = std::make_shared<MVSControlSimulation>();
  std::shared_ptr<QVRControlSimulation> qvr = std::make_shared<QVRControlSimulation>();
};

}  // namespace

TEST_F(StorageControlTest, StorageReportsReachTheManagerAsRead) {
  // 4294967295 is the largest value of 32 unsigned bits and must arrive unchanged; one more,
  // 4294967296, is among the refused cases below.
  auto reply = bench.Call(kMvs, "ReportStorageStatus",
                          {{"device", "uuid:qvr-3"}, {"status", "4294967295"}, {"retention", "0"}});
  EXPECT_EQ(reply->ErrorCode(), 0) << reply->ErrorText();
  EXPECT_EQ(reply->ResponseName(), "ReportStorageStatusResponse");
  EXPECT_TRUE(reply->ResponseArgumentNames().empty());
  ASSERT_EQ(mvs->Get().reports.size(), 1u);
  EXPECT_EQ(mvs->Get().reports[0].device, "uuid:qvr-3");
  EXPECT_EQ(mvs->Get().reports[0].status, 4294967295u);

  // Read in order: each case lacks or spoils one of the three.
  const struct {
    const char* name;
    zttest::ServiceRequest::Arguments arguments;
    // A missing argument gives -30 and an unreadable one -7. Where a case has two faults the code
    // tells which argument was read first: a bad status with no retention gives -7, so status is
    // read before retention.
    int code;
  } kCases[] = {
      {"no retention", {{"device", "d"}, {"status", "1"}}, -30},
      {"bad status before the missing retention", {{"device", "d"}, {"status", "x"}}, -7},
      {"missing device before the bad status", {{"status", "x"}, {"retention", "2"}}, -30},
      {"status beyond 32 bits", {{"device", "d"}, {"status", "4294967296"}, {"retention", "2"}}, -7},
      {"negative retention", {{"device", "d"}, {"status", "1"}, {"retention", "-1"}}, -7},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(bench.Call(kMvs, "ReportStorageStatus", c.arguments)->FaultOfReply().code, c.code);
  }
  // The single call is the good report at the top of the test.
  EXPECT_EQ(mvs->Calls().size(), 1u) << "no failed read reached the manager";
}

TEST_F(StorageControlTest, ACollectRequestArrivesWhole) {
  Held<CCollectRequest> request(new CCollectRequest());
  request->SetUdn("uuid:camera-7");
  request->SetTime(1700000000);
  // The text is taken from the object that is sent, so it serves as the expected value for what
  // the manager received.
  const std::string text = Simulation::XmlOf(request.ptr);
  auto reply = bench.Call(kMvs, "RequestCollect", {{"collectRequest", ArgumentXml(request.ptr)}});
  EXPECT_EQ(reply->ErrorCode(), 0) << reply->ErrorText();
  EXPECT_EQ(reply->ResponseName(), "RequestCollectResponse");
  EXPECT_EQ(mvs->Get().collectRequests, std::vector<std::string>{text});

  // A missing object is reported as unreadable with -7, unlike the missing plain values of
  // ReportStorageStatus, which give -30.
  const zttest::Fault missing = bench.Throw(kMvs, "RequestCollect");
  EXPECT_EQ(missing.code, -7);
  EXPECT_EQ(missing.params, (std::vector<std::string>{"collectRequest", "MVSControl::OnActionRequest"}));
  // This is a line in the service's source, so it moves with the code there.
  EXPECT_EQ(missing.throwLine, 119u);
  // The argument is good and only the first letter differs, which shows that action names are
  // compared with their case.
  EXPECT_EQ(bench.Call(kMvs, "requestCollect", {{"collectRequest", ArgumentXml(request.ptr)}})->ErrorCode(),
            401);
  EXPECT_EQ(mvs->Calls().size(), 1u);
}

TEST_F(StorageControlTest, TheStorageDeviceTakesDevicesWindowsAndCollects) {
  Held<CZtNameValueSet> pairs(new CZtNameValueSet());
  pairs->AddValue("uuid:camera-1", "uuid:encoder-1");
  pairs->AddValue("uuid:camera-2", "uuid:encoder-2");
  const std::string pairsText = Simulation::XmlOf(pairs.ptr);
  auto assigned = bench.Call(kQvr, "AssignDevices", {{"devicePairs", ArgumentXml(pairs.ptr)}});
  EXPECT_EQ(assigned->ErrorCode(), 0) << assigned->ErrorText();
  EXPECT_EQ(assigned->ResponseName(), "AssignDevicesResponse");
  EXPECT_EQ(qvr->Get().assignments, std::vector<std::string>{pairsText});

  // The list's default item tag on the wire.
  const std::string devices = "<string>uuid:camera-1</string><string>uuid:camera-2</string>";
  EXPECT_EQ(bench.Call(kQvr, "RevokeDevices", {{"devices", devices}})->ErrorCode(), 0);
  // The size is asserted first because the next check reads element 0.
  ASSERT_EQ(qvr->Get().revocations.size(), 1u);
  EXPECT_NE(qvr->Get().revocations[0].find("<string>uuid:camera-2</string>"), std::string::npos)
      << qvr->Get().revocations[0];

  Held<CCollectWindow> window(new CCollectWindow());
  (*window.ptr)[2].startTime = 100;
  (*window.ptr)[2].endTime = 200;
  // Only entry 2 was filled, so the equal text also shows that the times kept their place in the
  // window.
  const std::string windowText = Simulation::XmlOf(window.ptr);
  EXPECT_EQ(
      bench.Call(kQvr, "SetCollectionWindow", {{"collectWindow", ArgumentXml(window.ptr)}})->ErrorCode(), 0);
  EXPECT_EQ(qvr->Get().windows, std::vector<std::string>{windowText});

  // "retention" is 0 whatever the manager does; the fourth argument is null.
  for (RK_UINT32 status : {0u, 7u, 4294967295u}) {
    SCOPED_TRACE(status);
    // The values run from 0 to the 32-bit maximum to show that the status is passed on as it is,
    // without a check of its range.
    qvr->SetStatus(status);
    auto collected = bench.Call(kQvr, "Collect");
    EXPECT_EQ(collected->ResponseArgumentNames(), (std::vector<std::string>{"status", "retention"}));
    EXPECT_EQ(collected->Response("status"), std::to_string(status));
    EXPECT_EQ(collected->Response("retention"), "0");
  }
  EXPECT_TRUE(qvr->CalledWith(3, {"null"}));
  // One collection for each of the three rounds of the loop.
  EXPECT_EQ(qvr->Get().collections, 3u);
}

TEST_F(StorageControlTest, UnreadableObjectsFailOnTheirOwnLinesBeforeTheManager) {
  const struct {
    const char* action;
    const char* argument;
    // The three actions raise the same fault for their object, so the argument name and this
    // source line are what tell them apart.
    unsigned line;
  } kCases[] = {
      {"AssignDevices", "devicePairs", 115},
      {"RevokeDevices", "devices", 125},
      {"SetCollectionWindow", "collectWindow", 146},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.action);
    // No arguments are passed: an absent object takes the same path as an unreadable one.
    const zttest::Fault fault = bench.Throw(kQvr, c.action);
    EXPECT_EQ(fault.code, -7);
    EXPECT_EQ(fault.msg, 0x23007530u);
    EXPECT_EQ(fault.params, (std::vector<std::string>{c.argument, "QVRControl::OnActionRequest"}));
    EXPECT_EQ(fault.throwFile, "QVRControl");
    EXPECT_EQ(fault.throwLine, c.line);
    EXPECT_EQ(bench.Call(kQvr, c.action)->ErrorCode(), 500);
  }
  // The wrong case gives 401 for an unknown action, as opposed to the 500 of a known action whose
  // argument failed.
  EXPECT_EQ(bench.Call(kQvr, "collect")->ErrorCode(), 401);
  // None of the requests in this test, neither the failed reads nor the unknown name, may reach
  // the manager.
  EXPECT_TRUE(qvr->Calls().empty());
}
