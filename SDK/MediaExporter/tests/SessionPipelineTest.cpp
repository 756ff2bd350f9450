// SessionPipelineTest.cpp: the session's pipeline owner against the media framework and the landed
// plug-ins: every template builds from the installed template file, every object takes the
// parameters the exporter sets (the objects refuse names they do not know), and the pipeline thread
// runs and stops on its signal.
#include "Bootstrap.h"
#include "OstrelExporterPrivate.h"
#include "PluginHostSupport.h"
#include "StreamControl.h"
#include "StreamParameters.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace VarnoAPI;

// Builds real pipelines from the installed templates and plug-ins and takes each one through its
// whole life: set up, initialize, parameters per stage, start of the thread, signal, join. The
// fixture supplies a framework prepared with the plug-ins and an exporter that serves as owner of
// every pipeline. Captured trace text explains failed steps and also serves as evidence of how the
// thread ended. A second test covers the inputs for which initialization must refuse.
std::string Plugin(const char* name) { return std::string(ZT_MEDIA_PLUGIN_DIR) + "/" + name + ".so"; }

class MediaExporterSessionPipeline : public ::testing::Test {
 protected:
  // Both writers are listed, so one framework serves the templates of either kind. Declared before
  // the owner, it is also destroyed after it.
  PluginHostTest::ScratchFramework m_framework{
      ZT_EXPORTER_PIPELINE_SCRATCH,
      {Plugin("rtpReceiver"), Plugin("userDataParser"), Plugin("playoutPacer"), Plugin("avDecoder"),
       Plugin("dataMixer"), Plugin("avEncoder"), Plugin("avExporter"), Plugin("kvfExporter")}};
  OstrelExporterPrivate m_owner;
};

TEST_F(MediaExporterSessionPipeline, EveryTemplateTakesItsParametersAndRunsUntilSignalled) {
  ASSERT_NE(m_framework.Framework(), nullptr);
  // The three flags run through all eight combinations. The kvf column is what the pipeline must
  // report for the id, whereas audio and mixed decide which parameters the loop sets.
  const struct {
    const char* id;
    bool kvf;
    bool audio;
    bool mixed;
  } templates[] = {
      {"0461b027-70be-4d73-aba4-98099bedbd3a", false, false, false},
      {"759EC6D1-1710-4fa9-AA3B-F97FDD44AE6A", false, true, false},
      {"AB216380-30F8-43ad-93BE-AFBAE9C958DA", false, false, true},
      {"E1A3547A-B80B-4369-88C0-B3361804A8AF", false, true, true},
      {"7F3098D4-C492-4580-AA59-0908949077C5", true, false, false},
      {"EC15A3D4-6144-4774-99DB-6C4641BF62A1", true, true, false},
      {"7DA0B95F-899C-4bd1-B43D-A94AD178FFDD", true, false, true},
      {"E0D9596D-9EAF-482a-A5AA-2055117F74AC", true, true, true},
  };
  for (const auto& t : templates) {
    SCOPED_TRACE(t.id);
    // A fresh capture per template, so the searches at the end of the pass see only this
    // pipeline's messages.
    TraceCapture trace;
    m_owner.GetStreamControl()->m_bAudioConnected = t.audio;
    // Lives on the stack of this pass, so its thread has to be joined before the pass ends.
    bootstrap pipeline(&m_owner);
    pipeline.Setup(ZT_MEDIA_PLUGIN_DIR, "2026-12-28T10:01:00");
    ASSERT_TRUE(pipeline.InitializePipeline(m_framework.Framework(), t.id)) << trace.Joined();
    EXPECT_EQ(pipeline.Kvf(), t.kvf);

    StreamParameters params;
    // Loopback addresses and port 0 keep the test from depending on a real camera or a fixed port.
    params.SetVideoRtpAddress("127.0.0.1");
    params.SetLocalIp("127.0.0.1");
    params.SetVideoSourceIp("127.0.0.1");
    params.SetVideoRtpPort("0");
    params.SetAudioRtpAddress("127.0.0.1");
    params.SetAudioSourceIp("127.0.0.1");
    params.SetAudioRtpPort("0");
    // The mixed templates decode and encode again, so input and output codec may differ. The
    // others have no such stages here, and the stream goes in and out as MPEG-4.
    params.SetVideoInputCodecId(t.mixed ? CODEC_ID_H264 : CODEC_ID_MPEG4);
    params.SetVideoOutputCodecId(CODEC_ID_MPEG4);
    params.SetVideoFrameRate(25);
    params.SetVideoBitRate(2000000);
    params.SetVideoGopSize(25);
    params.SetClipNumber(1);
    params.SetAudioEndTime("INFINITE");
    EXPECT_TRUE(pipeline.SetReceiverParams(&params, t.audio)) << trace.Joined();
    // Decoder, mixer and encoder are set only for the mixed templates.
    if (t.mixed) {
      EXPECT_TRUE(pipeline.SetDecoderParams(&params));
      DataMixerParameters mixer;
      mixer.timeStampLocation = OVERLAY_LOCATION_TOP_LEFT;
      // A different kind of placement from the time stamp's, so one call covers both a fixed
      // corner and a coordinate.
      mixer.cameraNameLocation = OVERLAY_LOCATION_COORDINATE;
      mixer.timeStampFontName = "Sans";
      mixer.timeStampFontSize = 12;
      mixer.timeStampFontColor = _COLOR::FromRgba(0xFF, 0, 0, 0xFF);
      EXPECT_TRUE(pipeline.SetDataMixerParams(&mixer)) << trace.Joined();
      EXPECT_TRUE(pipeline.SetEncoderParams(&params)) << trace.Joined();
    }
    if (t.kvf) {
      KVFHeaderParameters header;
      // The null device accepts the writer's output without leaving a file behind.
      header.fileName = "/dev/null";
      header.userName = "operator";
      header.videoFormat = "Mpeg-4";
      header.videoExport = true;
      header.videoEndTime = "INFINITE";
      header.audioEndTime = "INFINITE";
      header.audioExport = t.audio;
      EXPECT_TRUE(pipeline.SetKVFExportParams(&header)) << trace.Joined();
    } else {
      EXPECT_TRUE(pipeline.SetExportParams("/dev/null", "INFINITE", &params)) << trace.Joined();
    }
    // A writer of another kind is not there to take them.
    KVFHeaderParameters unused;
    // The condition picks the setter opposite to the one that succeeded above, and it must return
    // false.
    EXPECT_FALSE(t.kvf ? pipeline.SetExportParams("/dev/null", "INFINITE", &params)
                       : pipeline.SetKVFExportParams(&unused));

    // Starts one joinable thread, and 0 means it was started. Parameters are all set by now, and
    // the join below relies on the joinable flag.
    ASSERT_EQ(pipeline.activate(THR_NEW_LWP | THR_JOINABLE, 1), 0);
    // The signal has to come before the wait, because the thread runs until it is signalled and
    // the join would otherwise block.
    pipeline.SignalCommand();
    pipeline.wait();
    // Read only after the join, when the thread can no longer be changing it.
    EXPECT_EQ(pipeline.Pipeline(), nullptr) << "released by the pipeline thread";
    EXPECT_EQ(trace.Joined().find("bootstrap::svc() Error"), std::string::npos) << trace.Joined();
    // The thread must have logged that it gave up its event registration, so a silent early exit
    // would not pass.
    EXPECT_NE(trace.Joined().find("bootstrap::UnRegisterForEvents()\n"), std::string::npos);
  }
  m_owner.GetStreamControl()->m_bAudioConnected = false;
}

TEST_F(MediaExporterSessionPipeline, WithoutAPluginsDirectoryNoTemplateFileIsRead) {
  bootstrap pipeline(&m_owner);
  pipeline.Setup("", "INFINITE");
  // The id is one that builds in the test above, so the refusal is due to the directory.
  EXPECT_FALSE(pipeline.InitializePipeline(m_framework.Framework(), "0461b027-70be-4d73-aba4-98099bedbd3a"));
  EXPECT_EQ(pipeline.Pipeline(), nullptr);
  // A refused attempt leaves the object usable: it is set up again, now with the real directory,
  // so that only the id can be at fault next.
  pipeline.Setup(ZT_MEDIA_PLUGIN_DIR, "INFINITE");
  // The last group of the id is one digit short, 11 instead of 12.
  EXPECT_FALSE(pipeline.InitializePipeline(m_framework.Framework(), "0461b027-70be-4d73-aba4-98099bedbd3"))
      << "a malformed template id";
  // Directory and id are both good here, which leaves the null framework as the reason.
  EXPECT_FALSE(pipeline.InitializePipeline(nullptr, "0461b027-70be-4d73-aba4-98099bedbd3a"));
}

}  // namespace
