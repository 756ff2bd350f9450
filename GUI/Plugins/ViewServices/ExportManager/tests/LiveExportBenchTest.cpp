// LiveExportBenchTest.cpp: a live export through the real manager, live exporter and GUI video and
// audio output agents against the agents' bench, whose scripted VideoOutput and AudioOutput answer
// with catalogs of several streams: the largest video and the first G.711 audio are the ones
// connected, both sides settle and a video export service that writes live files is asked for the
// file with both streams.
// The bench's header first: it names a parameter as Qt's "slots" keyword, which Qt's headers
// define away.
#include <gtest/gtest.h>

#include "GuiAgentBenchRoad.h"

#include "ExportManagerHost.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/AudioQuality.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/VideoQuality.h"
#include "ZtTesting/Held.h"

#include <string>
#include <vector>

namespace {

using agenttest::ChildrenXml;
using agenttest::Recorded;
using agenttest::Row;
using agenttest::ScriptBoard;
using zttest::Held;

// A stream of the camera: session `id`, a video quality of `size` or (size < 0) an audio quality of
// `format`.
StreamParameters* Stream(const char* id, int size, const char* format) {
  auto* entry = new StreamParameters();
  Held<StreamSession> session(new StreamSession());
  session->SetSessionId(id);
  session->SetStartTime("NOW");
  entry->SetStreamSession(session.ptr);
  entry->SetSessionId(id);
  if (size >= 0) {
    Held<VideoQuality> quality(new VideoQuality());
    quality->SetMediaFormat(format);
    quality->SetVideoSize(static_cast<VIDEO::VIDEO_SIZE>(size));
    entry->SetVideoQuality(quality.ptr);
  } else {
    Held<AudioQuality> quality(new AudioQuality());
    quality->SetMediaFormat(format);
    quality->SetSampleRate(8000);
    entry->SetAudioQuality(quality.ptr);
  }
  return entry;
}

Row CatalogRow(std::initializer_list<StreamParameters*> entries) {
  Held<StreamCatalog> catalog(new StreamCatalog());
  for (StreamParameters* entry : entries) {
    catalog->AddEntry(entry);
    entry->Release(-1);
  }
  return Row{{{"streamCatalog", ChildrenXml(*catalog.ptr)}}};
}

Row GrantRow(StreamParameters* granted) {
  Held<StreamParameters> held(granted);
  return Row{{{"streamParameters", ChildrenXml(*held.ptr)}}};
}

// The session a Connect request asked for, as its printed arguments name it.
bool Asks(const Recorded& request, const std::string& id) {
  for (const std::string& raw : request.raw)
    if (raw.find(">" + id + "<") != std::string::npos) return true;
  return false;
}

class LiveExportBenchTest : public guiagenttest::BenchRoad {
 protected:
  void SetUp() override {
    StartRoad(ZT_EXPORT_AUDIO_CATALOGUE, "GuiAudioOutputAg");
    if (IsSkipped() || HasFatalFailure()) return;
    ScriptBoard::Instance().Clear();
    device->AddService(QLatin1String(agenttest::kVideoOutputType), QLatin1String(agenttest::kVideoOutputId));
    device->AddService(QLatin1String(agenttest::kAudioOutputType), QLatin1String(agenttest::kAudioOutputId));
    // The factory hands out the recording service by its name while it is shared.
    emtest::ScriptedVideoExport& service = emtest::Service();
    service.held = 1;
    service.canExportLive = true;
    service.liveResult = 1;
    service.calls.clear();
    CFactory::Instance()->ShareInstance("SrvVideoExport", &service);
    m_manager = static_cast<CExportManagerPlugin*>(CFactory::Instance()->GetPlugin("ExportManager"));
    ASSERT_NE(m_manager, nullptr);
  }
  void TearDown() override {
    if (m_manager != nullptr) {
      m_manager->CancelAllLiveExports();
      m_manager->Release(-1);
    }
    CFactory::Instance()->WithdrawInstance(&emtest::Service());
    emtest::Service().canExportLive = false;
    emtest::Service().liveResult = -1;
    BenchRoad::TearDown();
  }
  std::vector<Recorded> Connects(const char* type) {
    std::vector<Recorded> connects;
    for (const Recorded& r : ScriptBoard::Instance().Records())
      if (r.type == type && r.action == "Connect") connects.push_back(r);
    return connects;
  }

  CExportManagerPlugin* m_manager = nullptr;
};

TEST_F(LiveExportBenchTest, TheLargestVideoAndTheFirstG711AudioAreConnectedAndTheFileStartsWithBoth) {
  ScriptBoard::Instance().Respond("Query", [](const Recorded& request) {
    if (request.type == "VideoOutput")
      return CatalogRow({Stream("v-0", VIDEO::_CIF, "MPEG4"), Stream("v-1", VIDEO::_D1, "MPEG4"),
                         Stream("v-2", VIDEO::_D1, "MPEG4")});
    return CatalogRow({Stream("a-0", -1, "PCM"), Stream("a-1", -1, "G711"), Stream("a-2", -1, "G711")});
  });
  ScriptBoard::Instance().Respond("Connect", [](const Recorded& request) {
    return request.type == "VideoOutput" ? GrantRow(Stream("granted-video", VIDEO::_D1, "MPEG4"))
                                         : GrantRow(Stream("granted-audio", -1, "G711"));
  });
  ASSERT_EQ(m_manager->StartLiveExport(device.get(), nullptr), EXPORT_STATUS_SUCCESSFUL);
  emtest::ScriptedVideoExport& service = emtest::Service();
  ASSERT_TRUE(
      GuiTestHost::WaitFor([&] { return !service.calls.filter(QStringLiteral("LiveStart")).isEmpty(); }, 30))
      << service.calls.join(QLatin1Char('\n')).toStdString();

  // Strictly larger wins, the first of equal sizes stays; the first entry named exactly "G711".
  const std::vector<Recorded> video = Connects("VideoOutput");
  ASSERT_EQ(video.size(), 1u);
  EXPECT_TRUE(Asks(video[0], "v-1"));
  const std::vector<Recorded> audio = Connects("AudioOutput");
  ASSERT_EQ(audio.size(), 1u);
  EXPECT_TRUE(Asks(audio[0], "a-1"));
  // Both grants are the camera's current streams, and the file starts with both.
  Held<StreamParameters> grantedVideo(device->GetStreamParameters());
  ASSERT_NE(grantedVideo.ptr, nullptr);
  EXPECT_EQ(grantedVideo->GetSessionId(), "granted-video");
  Held<StreamParameters> grantedAudio(device->GetAudioStreamParameters());
  ASSERT_NE(grantedAudio.ptr, nullptr);
  EXPECT_EQ(grantedAudio->GetSessionId(), "granted-audio");
  const QStringList starts = service.calls.filter(QStringLiteral("LiveStart"));
  ASSERT_EQ(starts.size(), 1);
  EXPECT_TRUE(starts.at(0).endsWith(QLatin1String(" v1 a1 110"))) << starts.at(0).toStdString();
  ASSERT_EQ(m_manager->LiveQueue()->Size(), 1);
}

}  // namespace
