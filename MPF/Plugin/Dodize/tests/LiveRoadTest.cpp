// LiveRoadTest.cpp: a live camera road built from the plug-ins the framework loads: GStreamer's RTSP
// server on loopback feeds the RTSP receiver, whose replicator sends one copy through the pacer and
// the decoder to a test sink and the other through the statistics object.
#include "DecoderIds.h"
#include "DodizeIds.h"
#include "MediaHarness.h"
#include "PeerProcess.h"
#include "ReplicatorIds.h"
#include "StatisticsIds.h"

#include "MPF/SDK/IMediaObject.h"
#include "MPF/SDK/IObjectParams.h"
#include "MPF/SDK/PluginKeys.h"
#include "ZtTesting/Command.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace DEC = VARNO_DECODER_FFMPEG_PLUGIN;
namespace REP = VARNO_REPLICATOR_PLUGIN;
namespace ST = VARNO_STATISTICS_PLUGIN;
using mediatest::As;
using RK_BASE::IRkUnknown;

namespace {

// Runs a real RTSP stream through five loaded plug-ins and checks what comes out of both branches.
// A generated H.264 clip is served by a child process; the receiver's output is split, one copy
// being paced and decoded into one sink, the other measured and passed on to a second sink. Event
// recorders collect what the decoder and the statistics object report. The test wires and
// configures everything, runs it, waits for enough output, stops it, and only then checks the
// results.
constexpr _RK_UUID kReceiverObject = MPF_SDK::MakeUuid("03F699A0-CBA8-11DD-AD8B-0800200C9A66");
// Used both for the probe and to start the server, so the interpreter that is checked is the one
// that serves the clip.
const char kPython[] = "/usr/bin/python3";

// Probes by running each tool, and names in `missing` whatever failed; if both do, the two names
// are joined by "and". The Python probe imports the server's bindings, since the interpreter alone
// is not enough.
bool HaveTools(std::string* missing) {
  bool ran = false;
  zttest::RunCommand(std::string(kPython) +
                         " -c \"import gi; gi.require_version('GstRtspServer', '1.0');"
                         " from gi.repository import GstRtspServer\" 2>/dev/null",
                     &ran);
  if (!ran) *missing = "GStreamer's RTSP server (python3-gi, gir1.2-gst-rtsp-server-1.0)";
  bool ffmpeg = false;
  zttest::RunCommand("ffmpeg -hide_banner -version >/dev/null 2>&1", &ffmpeg);
  if (!ffmpeg) *missing += missing->empty() ? "ffmpeg" : " and ffmpeg";
  return ran && ffmpeg;
}

std::string Plugin(const char* name) { return std::string(ZT_MEDIA_PLUGIN_DIR) + "/" + name + ".so"; }

IRkUnknown* Unknown(MPF_SDK::BaseMediaObject* object) { return static_cast<MPF::IMediaObject*>(object); }

// Link numbers run over an object's inputs and outputs together: the pacer's input is 0 and its
// output 1, while the receiver's output is 0.
void Connect(IRkUnknown* from, unsigned output, IRkUnknown* to, unsigned input) {
  mediatest::LinkAt(from, output)->Connect(mediatest::LinkAt(to, input).RawPtr());
}

// Calls `fill` between BeginParams and EndParams, before returning, so a lambda may capture the
// caller's locals by reference.
template <class Fill>
void SetParams(IRkUnknown* object, Fill fill) {
  RkAutoRef<MPF::IObjectParams> params = As<MPF::IObjectParams>(object);
  params->BeginParams();
  fill(params.RawPtr());
  params->EndParams();
}

// The plug-in objects are held only as IRkUnknown, so the control interface is queried for each
// call; the test's own sinks are run and stopped directly.
void Control(IRkUnknown* object, bool run) {
  RkAutoRef<MPF::IMediaControl> control = As<MPF::IMediaControl>(object);
  if (run) {
    control->Run(1.0F);
  } else {
    control->Stop();
  }
}

// The whole road stays within about twenty seconds: a ten-second clip, the server's start,
// and waits bounded well inside it.
TEST(LiveRoadTest, CameraFeedReachesTheDecoderAndTheStatistics) {
  std::string missing;
  if (!HaveTools(&missing)) GTEST_SKIP() << missing << " missing: no live road";
  zttest::TempDir dir("liveroad");
  const std::string clip = dir.Path("clip.h264");
  bool made = false;
  // Ten seconds at 25 frames/s make 250 pictures, with a key frame at least once a second and no
  // B-frames, so decoding order is display order. The output is a bare H.264 stream without a
  // container.
  zttest::RunCommand(
      "ffmpeg -hide_banner -nostdin -loglevel error -y -f lavfi -i testsrc2=size=640x480:rate=25 "
      "-t 10 -c:v libx264 -bf 0 -g 25 -f h264 '" +
          clip + "'",
      &made);
  ASSERT_TRUE(made);

  rtsptest::PeerProcess server(
      {kPython, std::string(RTSPAUX_TEST_DIR) + "/rtsp_test_server.py", "--file", clip});
  std::string port;
  // The server reports the port it listens on; nothing can connect before this line has arrived.
  ASSERT_TRUE(server.WaitFor("PORT ", 60000, &port));

  mediatest::Framework framework(ZT_LIVEROAD_SCRATCH,
                                 {Plugin("rtspReceiver"), Plugin("replicator"), Plugin("playoutPacer"),
                                  Plugin("avDecoder"), Plugin("streamStatistics")});
  ASSERT_TRUE(framework.Ready());
  RkAutoRef<MPF::IMemoryAllocator> allocator = framework.Allocator(DEC::kClsIdDecoderFFMPEG);
  ASSERT_TRUE(allocator);
  RkAutoRef<IRkUnknown> receiver = framework.Create(kReceiverObject);
  RkAutoRef<IRkUnknown> replicator = framework.Create(REP::kClsIdReplicatorMediaObject);
  RkAutoRef<IRkUnknown> pacer = framework.Create(VARNO_MPF_PLUGIN_QUARTZ::kClsIdQuartzMediaObject);
  RkAutoRef<IRkUnknown> decoder = framework.Create(DEC::kClsIdDecoderMediaObject);
  RkAutoRef<IRkUnknown> statistics = framework.Create(ST::kClsIdStatisticsMediaObject);
  ASSERT_TRUE(receiver && replicator && pacer && decoder && statistics);
  // The keys listed here are the metadata the picture checks look up in each received buffer.
  RkAutoRef<mediatest::Sink> pictures(
      new mediatest::Sink(framework.Factory(), allocator,
                          {MPF_PLUGINS::kMetaDataFrameWidth, MPF_PLUGINS::kMetaDataFrameHeight}),
      0);
  RkAutoRef<mediatest::Sink> measured(new mediatest::Sink(framework.Factory(), allocator), 0);

  // The pipeline gives the replicator its second output.
  {
    // This adds link 2, which the statistics branch is connected to below, so it has to come
    // before those connections.
    RkAutoRef<MPF::IMediaObject> media = As<MPF::IMediaObject>(replicator.RawPtr());
    media->AddLink(MPF::LINKTYPE_OUTPUT,
                   mediatest::Types({{MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_MPEG4}}).RawPtr());
  }
  Connect(receiver.RawPtr(), 0, replicator.RawPtr(), 0);
  Connect(replicator.RawPtr(), 1, pacer.RawPtr(), 0);
  Connect(pacer.RawPtr(), 1, decoder.RawPtr(), 0);
  Connect(decoder.RawPtr(), 1, Unknown(pictures.RawPtr()), 0);
  Connect(replicator.RawPtr(), 2, statistics.RawPtr(), 0);
  Connect(statistics.RawPtr(), 1, Unknown(measured.RawPtr()), 0);

  RkAutoRef<mediatest::EventRecorder> decoded(
      new mediatest::EventRecorder(
          {MPF_PLUGINS::kEventDataNewFrameWidth, MPF_PLUGINS::kEventDataNewFrameHeight}),
      0);
  // The buffer-size event is registered although none is expected: without it, the check that none
  // came would pass whatever the decoder did.
  for (uint32_t e : {DEC::FRAME_DIMENSIONS_CHANGED, DEC::FRAME_DECODED_BUFSIZE_TOO_SMALL}) {
    As<MPF::IMediaEvent>(decoder.RawPtr())->RegisterForEvent(decoded.RawPtr(), MPF::MakeEvent(e), nullptr);
  }
  RkAutoRef<mediatest::EventRecorder> stats(
      new mediatest::EventRecorder(
          {MPF_PLUGINS::kEventDataStreamInfoFrameWidth, MPF_PLUGINS::kEventDataStreamInfoFrameHeight,
           MPF_PLUGINS::kEventDataStreamInfoBitRate, MPF_PLUGINS::kEventDataStreamInfoFrameRate}),
      0);
  for (uint32_t e :
       {ST::STREAM_INFO_VIDEO_DIMENSIONS, ST::STREAM_INFO_FRAME_RATE, ST::STREAM_INFO_BIT_RATE}) {
    As<MPF::IMediaEvent>(statistics.RawPtr())->RegisterForEvent(stats.RawPtr(), MPF::MakeEvent(e), nullptr);
  }

  // The fixed rate equals the clip's own, 40 ms a picture, so the pacer should neither drain the
  // stream faster nor fall behind it.
  SetParams(pacer.RawPtr(), [](MPF::IObjectParams* p) {
    p->SetString(MPF_PLUGINS::kParamQuartzMode, "QUARTZ_MODE_FIXED", 0);
    p->SetDouble(MPF_PLUGINS::kParamQuartzFrameRate, 25.0);
  });
  SetParams(statistics.RawPtr(), [](MPF::IObjectParams* p) {
    p->SetInt(MPF_PLUGINS::kParamStatisticsEnabled, 1);
    p->SetUInt(MPF_PLUGINS::kParamEventInterval, 1);
  });
  SetParams(receiver.RawPtr(), [&](MPF::IObjectParams* p) {
    // The reported line keeps its five-character "PORT " prefix: "PORT 8554" gives "8554".
    p->SetString(MPF_PLUGINS::kRTSPUrl, "rtsp://127.0.0.1:" + port.substr(5) + "/stream", 0);
  });

  // Downstream first, so that nothing the receiver writes finds a stopped object.
  pictures->Run(1.0F);
  measured->Run(1.0F);
  for (IRkUnknown* object : {decoder.RawPtr(), pacer.RawPtr(), statistics.RawPtr(), replicator.RawPtr()}) {
    Control(object, true);
  }
  // The source starts last, once both branches are running.
  Control(receiver.RawPtr(), true);

  // One second's worth of pictures is enough; the 12 seconds are only the upper bound of the wait.
  const std::vector<mediatest::Received> got = pictures->WaitFor(25, 12000);
  // The statistics report again once more than its one-second interval has passed.
  const bool rates = stats->WaitFor(ST::STREAM_INFO_FRAME_RATE, 1, 8000) &&
                     stats->WaitFor(ST::STREAM_INFO_BIT_RATE, 1, 1000);

  // The source stops first, then each branch from its upstream end. All this happens before the
  // assertions, because a failed ASSERT leaves the function at once and would skip the stops; that
  // is also why `rates` is only stored above.
  Control(receiver.RawPtr(), false);
  for (IRkUnknown* object : {replicator.RawPtr(), statistics.RawPtr(), pacer.RawPtr(), decoder.RawPtr()}) {
    Control(object, false);
  }
  pictures->Stop();
  measured->Stop();

  ASSERT_GE(got.size(), 25u);
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    // A planar 4:2:0 picture takes one and a half bytes per pixel: 640 × 480 × 3 / 2 = 460800.
    ASSERT_EQ(got[i].data.size(), 640u * 480u * 3u / 2u);
    EXPECT_EQ(mediatest::AsUInt(got[i].meta.at(MPF_PLUGINS::kMetaDataFrameWidth)), 640u);
    EXPECT_EQ(mediatest::AsUInt(got[i].meta.at(MPF_PLUGINS::kMetaDataFrameHeight)), 480u);
  }
  const std::vector<mediatest::Event> sizeChanges = decoded->Of(DEC::FRAME_DIMENSIONS_CHANGED);
  // The first picture sets the size and the clip never changes it, so there is one event.
  ASSERT_EQ(sizeChanges.size(), 1u);
  EXPECT_EQ(mediatest::AsUInt(sizeChanges[0].values.at(MPF_PLUGINS::kEventDataNewFrameWidth)), 640u);
  EXPECT_EQ(mediatest::AsUInt(sizeChanges[0].values.at(MPF_PLUGINS::kEventDataNewFrameHeight)), 480u);
  EXPECT_TRUE(decoded->Of(DEC::FRAME_DECODED_BUFSIZE_TOO_SMALL).empty());

  // Checked first, since the code below takes element 0 of both the frame-rate and the bit-rate
  // events.
  ASSERT_TRUE(rates) << stats->Events().size() << " statistics events";
  const std::vector<mediatest::Event> sizes = stats->Of(ST::STREAM_INFO_VIDEO_DIMENSIONS);
  ASSERT_FALSE(sizes.empty());
  // The dimensions may be reported repeatedly, so each report is checked rather than their number.
  for (const mediatest::Event& e : sizes) {
    EXPECT_EQ(mediatest::AsUInt(e.values.at(MPF_PLUGINS::kEventDataStreamInfoFrameWidth)), 640u);
    EXPECT_EQ(mediatest::AsUInt(e.values.at(MPF_PLUGINS::kEventDataStreamInfoFrameHeight)), 480u);
  }
  // The server sends in real time: about 25 pictures a second, well short of twice that.
  const double rate = RK_CORE::RkVariant(stats->Of(ST::STREAM_INFO_FRAME_RATE)[0].values.at(
                                             MPF_PLUGINS::kEventDataStreamInfoFrameRate))
                          .GetAsDouble();
  EXPECT_GT(rate, 10.0);
  EXPECT_LT(rate, 50.0);
  // The encoder was given no target bit rate, so only a non-zero value can be expected.
  EXPECT_GT(mediatest::AsUInt(
                stats->Of(ST::STREAM_INFO_BIT_RATE)[0].values.at(MPF_PLUGINS::kEventDataStreamInfoBitRate)),
            0u);
  // Shows that the statistics object also passes its input on.
  EXPECT_GT(measured->Count(), 0u);

  // The same six connections made above, each undone from its output side once everything has
  // stopped.
  for (const auto& [from, output] : std::vector<std::pair<IRkUnknown*, unsigned>>{{receiver.RawPtr(), 0},
                                                                                  {replicator.RawPtr(), 1},
                                                                                  {replicator.RawPtr(), 2},
                                                                                  {pacer.RawPtr(), 1},
                                                                                  {decoder.RawPtr(), 1},
                                                                                  {statistics.RawPtr(), 1}}) {
    mediatest::LinkAt(from, output)->Disconnect(1);
  }
  As<MPF::IMediaEvent>(decoder.RawPtr())->UnregisterForAllEvents(decoded.RawPtr());
  As<MPF::IMediaEvent>(statistics.RawPtr())->UnregisterForAllEvents(stats.RawPtr());
  pictures->CleanUp();
  measured->CleanUp();
}

}  // namespace
