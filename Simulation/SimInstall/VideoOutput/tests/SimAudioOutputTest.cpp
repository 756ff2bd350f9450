// SimAudioOutputTest.cpp: a simulated recorder's audio output: the μ-law track of its recordings, and the
// recorded sessions opened on it, played only to the requesting peer.
#include "SimAudioOutput.h"
#include "SimVideoOutputSupport.h"
#include "System/AudioQuality.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"
#include "System/StreamQuery.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/ServiceRequest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace simvotest;

namespace {

constexpr const char* kRecorderUdn = "uuid:sim-recorder-1";
constexpr const char* kRecorderType = "urn:schemas-varno-com:device:NetworkVideoRecorder:1";
constexpr const char* kCamA = "uuid:cam-a";

struct Reply {
  int code = 0;  // 0: answered
  std::string text, session;
};

class SimAudioOutputTest : public ::testing::Test {
 protected:
  void Make(const std::string& deviceType = kRecorderType) {
    ASSERT_TRUE(dir.Ok());
    dir.Write("Recordings.xml",
              "<?xml version=\"1.0\"?>\n<recordings pageSize=\"2\">"
              "<recording camera=\"uuid:cam-a\" start=\"2026-12-28T08:00:00\" end=\"2026-12-28T09:00:00\"/>"
              "<recording camera=\"uuid:cam-b\" start=\"2026-12-28T08:30:00\" end=\"2026-12-28T08:40:00\"/>"
              "<recording camera=\"uuid:cam-a\" start=\"2026-12-28T10:00:00\" end=\"2026-12-28T10:05:00\""
              " type=\"MotionRecord\" priority=\"4\"/>"
              "<recording camera=\"uuid:cam-a\" start=\"2026-12-28T11:00:00\" end=\"2026-12-28T11:05:00\"/>"
              "</recordings>\n");
    const std::string path =
        dir.Write("Public/Device.xml",
                  hosttest::Description(hosttest::Device(
                      deviceType, kRecorderUdn, hosttest::Service(kAudioOutputType, kAudioOutputId))));
    device.ptr = new CameraDevice(clock.Get());
    device->Create(path.c_str(), nullptr);
    ZentorrService* service = device->GetService(kAudioOutputId, 0, 0);
    ASSERT_NE(service, nullptr);
    service->Start();
    service->Release(-1);
  }
  SimAudioOutput* Service() {
    ZentorrService* service = device->GetService(kAudioOutputId, 0, 0);
    service->Release(-1);
    return static_cast<SimAudioOutput*>(service);
  }
  /// The entries' start times; `first` gets the first entry's quality checked.
  std::vector<std::string> Ask(const std::string& camera, unsigned next = 0, unsigned* total = nullptr) {
    Held<StreamQuery> query(new StreamQuery());
    query->SetSourceURI(camera.c_str(), kAudioOutputId);
    query->SetEventURN("AllRecord");
    query->SetStartTime("2026-12-28T07:00:00");
    query->SetEndTime("2026-12-28T12:00:00");
    query->SetNextEntry(next);
    zttest::ServiceRequest request(kRecorderUdn, kAudioOutputType, kAudioOutputId, "Query",
                                   {{"streamQuery", ArgumentXml(query.ptr)}, {"asyncId", "2"}});
    request.Dispatch(*device.ptr);
    EXPECT_EQ(request.ErrorCode(), 0);
    Held<StreamCatalog> catalog(new StreamCatalog());
    EXPECT_EQ(request.request.GetResponseArgument("streamCatalog", catalog.ptr), 1);
    if (total != nullptr) *total = catalog->GetTotalEntries();
    std::vector<std::string> starts;
    for (unsigned i = 0; i < catalog->GetNumberOfEntries(); ++i) {
      StreamParameters* entry = nullptr;
      catalog->GetEntry(i, &entry);
      Held<StreamParameters> held(entry);
      starts.push_back(entry->GetStartTime());
      // What the exporters and the console's audio agent pick the entry by.
      EXPECT_EQ(entry->GetFormat(), "G711");
      Held<AudioQuality> audio(entry->GetAudioQuality());
      EXPECT_NE(audio.ptr, nullptr);
      if (audio.ptr == nullptr) continue;
      EXPECT_EQ(audio->GetMediaFormat(), "G711");
      EXPECT_EQ(audio->GetSampleRate(), 8000u);
      EXPECT_EQ(audio->GetBitRate(), 64000u);
    }
    return starts;
  }
  Reply Connect(const std::string& transport, const std::string& peer = "127.0.0.1",
                const std::string& camera = kCamA, const std::string& start = "2026-12-28T08:10:00",
                const std::string& end = "2026-12-28T08:11:00") {
    Held<StreamParameters> asked(new StreamParameters());
    asked->ChangeQualityType(MEDIA::AUDIO);
    asked->SetSourceURI(camera.c_str(), kAudioOutputId);
    asked->SetTransportURL(transport.c_str());
    asked->SetStartTime(start.c_str());
    asked->SetEndTime(end.c_str());
    asked->SetRefreshInterval(600);
    zttest::ServiceRequest request(kRecorderUdn, kAudioOutputType, kAudioOutputId, "Connect",
                                   {{"streamParameters", ArgumentXml(asked.ptr)}, {"asyncId", "2"}});
    Held<StreamParameters> answer(new StreamParameters());
    const Refusal refusal = ConnectFrom(*Service(), request, peer, answer.ptr);
    Reply reply;
    if (refusal.refused) {
      reply.code = refusal.code;
      reply.text = refusal.text;
      return reply;
    }
    reply.session = answer->GetSessionId();
    EXPECT_EQ(answer->GetTransportURL(), transport);
    EXPECT_EQ(answer->GetStartTime(), start);
    EXPECT_EQ(answer->GetEndTime(), end);
    EXPECT_EQ(answer->GetFormat(), "G711");
    return reply;
  }
  int Call(const std::string& action, const zttest::ServiceRequest::Arguments& arguments) {
    zttest::ServiceRequest request(kRecorderUdn, kAudioOutputType, kAudioOutputId, action, arguments);
    request.Dispatch(*device.ptr);
    return request.ErrorCode();
  }

  hosttest::HostDir dir{""};
  zttest::LogCapture log;
  TestClock clock;
  Held<CameraDevice> device{nullptr};
};

TEST_F(SimAudioOutputTest, TheRecordingsAreOfferedAsTheirMuLawTrackPageByPage) {
  Make();
  unsigned total = 0;
  EXPECT_EQ(Ask(kCamA, 0, &total), (std::vector<std::string>{"2026-12-28T08:00:00", "2026-12-28T10:00:00"}));
  EXPECT_EQ(total, 3u);
  EXPECT_EQ(Ask(kCamA, 2), (std::vector<std::string>{"2026-12-28T11:00:00"}));
  EXPECT_TRUE(Ask("uuid:nobody").empty());
}

TEST_F(SimAudioOutputTest, ADeviceThatIsNoRecorderOffersNothingToPlay) {
  Make("urn:schemas-varno-com:device:Camera:1");
  EXPECT_TRUE(Ask(kCamA).empty());
  EXPECT_EQ(Connect("rtp://127.0.0.1:5006").code, -20);
}

TEST_F(SimAudioOutputTest, ASessionIsPlayedOnlyToTheRequestingPeerAndLivesUntilClosedOrLapsed) {
  Make();
  const Reply played = Connect("rtp://127.0.0.1:5006");
  ASSERT_EQ(played.code, 0) << played.text;
  EXPECT_EQ(played.session.size(), 32u);
  IRecordedTargets::RecordedTarget target;
  ASSERT_TRUE(Service()->Target(played.session, &target));
  EXPECT_EQ(target.address, "127.0.0.1");
  EXPECT_EQ(target.port, 5006u);
  EXPECT_EQ(target.camera, kCamA);
  EXPECT_EQ(target.end, "2026-12-28T08:11:00");
  EXPECT_EQ(target.codec, "PCMU");

  const struct {
    const char* transport;
    const char* peer;
    const char* camera;
    const char* start;
    const char* why;
  } refused[] = {
      {"rtp://127.0.0.2:5006", "127.0.0.1", kCamA, "2026-12-28T08:10:00", "peer's own"},
      {"rtp://10.1.2.3:5006", "127.0.0.1", kCamA, "2026-12-28T08:10:00", "peer's own"},
      {"rtp://127.0.0.1:5006", "127.0.0.1", "uuid:cam-b", "2026-12-28T08:10:00", "No recording"},
      {"rtp://127.0.0.1:5006", "127.0.0.1", "", "2026-12-28T08:10:00", "No recording"},
      {"rtp://localhost:5006", "127.0.0.1", kCamA, "2026-12-28T08:10:00", "not rtp://"},
      {"rtsp://127.0.0.1/live", "127.0.0.1", kCamA, "2026-12-28T08:10:00", "not rtp://"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(std::string(c.transport) + " " + c.camera);
    const Reply r = Connect(c.transport, c.peer, c.camera, c.start, "2026-12-28T08:11:00");
    EXPECT_EQ(r.code, -20);
    EXPECT_NE(r.text.find(c.why), std::string::npos) << r.text;
  }

  // A refreshed session lapses when its interval has run out, at that second.
  ASSERT_EQ(Call("RefreshSession", {{"sessionId", played.session}, {"refreshInterval", "600"}}), 0);
  clock.Advance(599);
  EXPECT_TRUE(Service()->Target(played.session, &target));
  clock.Advance(1);
  EXPECT_FALSE(Service()->Target(played.session, &target));
  EXPECT_NE(Call("RefreshSession", {{"sessionId", played.session}, {"refreshInterval", "600"}}), 0);

  // The refresh interval is an unsigned 32-bit decimal; a closed session is gone.
  const Reply next = Connect("rtp://127.0.0.1:5008");
  ASSERT_EQ(next.code, 0) << next.text;
  for (const char* junk : {"", "12x", "-1", "4294967296", " 5"}) {
    SCOPED_TRACE(junk);
    EXPECT_NE(Call("RefreshSession", {{"sessionId", next.session}, {"refreshInterval", junk}}), 0);
  }
  EXPECT_EQ(Call("RefreshSession", {{"sessionId", next.session}, {"refreshInterval", "4294967295"}}), 0);
  EXPECT_EQ(Call("Disconnect", {{"sessionId", next.session}}), 0);
  EXPECT_FALSE(Service()->Target(next.session, &target));
  EXPECT_NE(Call("Disconnect", {{"sessionId", next.session}}), 0);
  EXPECT_EQ(Call("SetStreamPriority", {}), 401);
}

TEST_F(SimAudioOutputTest, NoMoreThanItsSessionsAreOpen) {
  Make();
  for (unsigned i = 0; i < SIM_AUDIO_OUTPUT::kMaxSessions; ++i)
    ASSERT_EQ(Connect("rtp://127.0.0.1:5006").code, 0);
  const Reply full = Connect("rtp://127.0.0.1:5006");
  EXPECT_EQ(full.code, -1);
  EXPECT_NE(full.text.find("No session is free"), std::string::npos) << full.text;
}

}  // namespace
