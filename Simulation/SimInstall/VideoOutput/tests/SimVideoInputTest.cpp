// SimVideoInputTest.cpp: a simulated recorder's video input: the cameras the console has it record,
// each session renewed, ended or lapsed, as the recorder's control socket then tells them.
#include "SimVideoInput.h"
#include "SimVideoOutputSupport.h"
#include "System/RecordedQueriesSimulation.h"
#include "System/SimServiceManager.h"
#include "System/StreamParameters.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/ServiceRequest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace simvotest;

namespace {

constexpr const char* kRecorderUdn = "uuid:sim-recorder-1";
constexpr const char* kRecorderType = "urn:schemas-varno-com:device:NetworkVideoRecorder:1";
constexpr const char* kInputId = "urn:varno-com:serviceId:VideoInput-1";
constexpr const char* kCameraService = "urn:varno-com:serviceId:VideoOutput-1";
constexpr const char* kCamA = "uuid:cam-a";
constexpr const char* kCamB = "uuid:cam-b";

struct Reply {
  int code = 0;  // 0: answered
  std::string session;
};

class SimVideoInputTest : public ::testing::Test {
 protected:
  /// A recorder with its script, or, `withScript` false, a device without one.
  void Make(bool withScript = true) {
    ASSERT_TRUE(dir.Ok());
    const std::string path = dir.Write(
        "Public/Device.xml", hosttest::Description(hosttest::Device(
                                 kRecorderType, kRecorderUdn, hosttest::Service(kVideoInputType, kInputId))));
    manager.ptr = new devsim::SimServiceManager();
    if (withScript) manager->Attach(script);
    device.ptr = new CameraDevice(clock.Get());
    device->SetServiceManager(manager.ptr);
    device->Create(path.c_str(), nullptr);
    ZentorrService* service = device->GetService(kInputId, 0, 0);
    ASSERT_NE(service, nullptr);
    service->Start();
    service->Release(-1);
  }
  /// Connect of `camera`'s stream, as the console's manual recording sends it; `session` renews one.
  Reply Connect(const std::string& camera, const std::string& session = "") {
    Held<StreamParameters> asked(new StreamParameters());
    asked->SetOutputURI(camera.c_str(), kCameraService);
    asked->SetSessionId(session.c_str());
    asked->SetRefreshInterval(600);
    zttest::ServiceRequest request(kRecorderUdn, kVideoInputType, kInputId, "Connect",
                                   {{"streamParameters", ArgumentXml(asked.ptr)}, {"asyncId", "2"}});
    request.Dispatch(*device.ptr);
    Reply reply;
    reply.code = request.ErrorCode();
    if (reply.code != 0) return reply;
    Held<StreamParameters> answer(new StreamParameters());
    EXPECT_EQ(request.request.GetResponseArgument("streamParameters", answer.ptr), 1);
    reply.session = answer->GetSessionId();
    std::string udn;
    std::string service;
    answer->GetOutputURI(udn, service);
    EXPECT_EQ(udn, camera);
    EXPECT_EQ(answer->GetRefreshInterval(), 600u);
    return reply;
  }
  int Call(const std::string& action, const zttest::ServiceRequest::Arguments& arguments) {
    zttest::ServiceRequest request(kRecorderUdn, kVideoInputType, kInputId, action, arguments);
    request.Dispatch(*device.ptr);
    return request.ErrorCode();
  }
  std::string Inputs() {
    std::string reply;
    EXPECT_TRUE(script->Answer("inputs?", &reply));
    return reply;
  }

  hosttest::HostDir dir{""};
  zttest::LogCapture log;
  TestClock clock;
  std::shared_ptr<devsim::RecordedQueriesSimulation> script =
      std::make_shared<devsim::RecordedQueriesSimulation>();
  Held<devsim::SimServiceManager> manager{nullptr};
  Held<CameraDevice> device{nullptr};
};

TEST_F(SimVideoInputTest, EachConnectedCameraIsRecordedUntilItsSessionEndsOrLapses) {
  Make();
  EXPECT_EQ(Inputs(), "inputs 0");
  const Reply a = Connect(kCamA);
  ASSERT_EQ(a.code, 0);
  EXPECT_EQ(a.session.size(), 32u);
  const Reply b = Connect(kCamB);
  ASSERT_EQ(b.code, 0);
  EXPECT_NE(a.session, b.session);
  EXPECT_EQ(Inputs(), "inputs 2 uuid:cam-a uuid:cam-b");

  // The console renews a recording with the session it was given; another camera's id opens anew.
  clock.Advance(500);
  EXPECT_EQ(Connect(kCamA, a.session).session, a.session);
  const Reply stolen = Connect(kCamA, b.session);
  EXPECT_NE(stolen.session, b.session);
  EXPECT_EQ(Inputs(), "inputs 3 uuid:cam-a uuid:cam-a uuid:cam-b");
  ASSERT_EQ(Call("Disconnect", {{"sessionId", stolen.session}}), 0);

  // B was not renewed: it lapses at its interval's last second, and tells so at the next change.
  clock.Advance(100);
  ASSERT_EQ(Call("Disconnect", {{"sessionId", a.session}}), 0);
  EXPECT_EQ(Inputs(), "inputs 0");
  EXPECT_NE(Call("Disconnect", {{"sessionId", a.session}}), 0) << "an ended session ends once";
  EXPECT_NE(Call("RefreshSession", {{"sessionId", b.session}, {"refreshInterval", "600"}}), 0);

  // A refresh in the interval's last second restarts it, at no less than 600 s however little is asked.
  const Reply c = Connect(kCamB);
  clock.Advance(599);
  ASSERT_EQ(Call("RefreshSession", {{"sessionId", c.session}, {"refreshInterval", "599"}}), 0);
  clock.Advance(599);
  EXPECT_EQ(Call("Disconnect", {{"sessionId", c.session}}), 0) << "the refresh gave it 600 s more";
}

// With all its sessions in use the input refuses one more camera but still renews a recording; a
// UDN that holds a blank stays one word of the listing.
TEST_F(SimVideoInputTest, AFullInputStillRenewsAndTheListingKeepsACameraOneWord) {
  Make();
  constexpr const char* kBlank = "uuid:cam a";
  std::string session;
  std::string listed = "inputs " + std::to_string(SIM_VIDEO_INPUT::kMaxSessions);
  for (unsigned i = 0; i < SIM_VIDEO_INPUT::kMaxSessions; ++i) {
    const Reply r = Connect(i == 0 ? kBlank : kCamB);
    ASSERT_EQ(r.code, 0) << i;
    if (i == 0) session = r.session;
    if (i > 0) listed += std::string(" ") + kCamB;
  }
  listed += " uuid:cam_a";
  EXPECT_NE(Connect(kCamA).code, 0) << "one past the last session";
  EXPECT_EQ(Connect(kBlank, session).session, session) << "a renewal takes no new session";
  EXPECT_EQ(Inputs(), listed);
}

TEST_F(SimVideoInputTest, NoCameraOrNoRecorderIsRefusedAndNothingIsRecorded) {
  Make();
  EXPECT_NE(Connect("").code, 0);
  EXPECT_NE(Call("Query", {{"streamQuery", ""}}), 0);
  EXPECT_EQ(Inputs(), "inputs 0");
  device.Reset();
  manager.Reset();
  Make(false);
  EXPECT_NE(Connect(kCamA).code, 0);
}

}  // namespace
