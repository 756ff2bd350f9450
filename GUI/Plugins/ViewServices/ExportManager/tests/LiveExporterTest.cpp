// LiveExporterTest.cpp: the live exporter against recording agents and the scripted video export
// service: which streams it connects, how both sides settle, stale replies, the start of the file
// and its end; then its decoders fed on a thread of their own with ffmpeg's MPEG-4 frames.
#include "ExportManagerHost.h"
#include "LiveExportFakes.h"
#include "LiveExporter.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/ExportRecords.h"
#include "System/MediaEvents.h"
#include "System/RkException.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamSession.h"
#include "System/VideoOutEvents.h"
#include "System/UpnpActionResponse.h"
#include "System/VidDecoder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

using livetest::AudioEntry;
using livetest::Calls;
using livetest::Catalog;
using livetest::VideoEntry;

QStringList Strings(std::initializer_list<const char*> items) {
  QStringList out;
  for (const char* item : items) out << QString::fromLatin1(item);
  return out;
}

std::vector<QByteArray> ClipFrames();

constexpr const char* kAudioType = "urn:schemas-varno-com:service:AudioOutput:1";

class LiveExporterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(emtest::Start("op")) << GuiTestHost::SkipReason().toStdString();
    // The session store reads the service types of the device directory on first use.
    static const bool types = [] {
      QDir().mkpath(QStringLiteral("Private"));
      return QFile::copy(QStringLiteral(ZT_AGENT_DEVICE_TYPES), QStringLiteral("Private/DeviceTypes.xml")) ||
             QFile::exists(QStringLiteral("Private/DeviceTypes.xml"));
    }();
    ASSERT_TRUE(types);
    Calls().clear();
    livetest::g_failVideoQuery = false;
    livetest::g_failVideoDisconnect = false;
    emtest::Service().calls.clear();
    emtest::Service().liveResult = 1;
    m_camera.reset(emtest::AddCamera("uuid:live-cam", nullptr, nullptr));
    m_camera->AddService(QString::fromLatin1(kAudioType),
                         QStringLiteral("urn:varno-com:serviceId:AudioOutput-1"));
    m_item = std::make_unique<CPlaylistItem>();
    auto* clip = new CExportClips();
    clip->SetDevice(m_camera.get());
    m_item->m_clips << clip;
    m_exporter = std::make_unique<CLiveExporter>();
    m_exporter->SetPluginSource([this](const char* name) { return Plugin(name); });
    m_exporter->SetUpdateMsgObject(&m_receiver);
  }
  void TearDown() override {
    m_exporter.reset();
    livetest::Settle();
    m_item.reset();
    m_camera.reset();
  }

  IZtPlugin* Plugin(const char* name) {
    const std::string n = name;
    if (m_foreign.contains(QString::fromLatin1(name))) return new livetest::ForeignPlugin();
    if (n == "GuiVideoOutputAg") return new livetest::FakeVideoAg();
    if (n == "GuiAudioOutputAg") return new livetest::FakeAudioAg();
    if (n == "MediaWorkspace") return m_workspace ? new livetest::FakeWorkspace() : nullptr;
    if (n == "SrvVideoExport") {
      emtest::Service().AddRef(1);
      return &emtest::Service();
    }
    return nullptr;
  }
  // Posts a reply as the agents' sinks do and lets the exporter handle it.
  void Deliver(QEvent* event) {
    ZtMediaEvents::Post(m_exporter.get(), event);
    livetest::Settle();
  }
  void VideoCatalog(StreamCatalog* catalog, RK_UINT32 id = 0) {
    Deliver(new CVidOutQuery(catalog, id == 0 ? m_exporter->AsyncId() : id));
    catalog->Release(-1);
  }
  void VideoConnect(StreamParameters* params, RK_UINT32 id = 0) {
    Deliver(new CVidOutConnect(params, id == 0 ? m_exporter->AsyncId() : id));
    params->Release(-1);
  }
  void AudioCatalog(StreamCatalog* catalog, RK_UINT32 id = 0) {
    Deliver(new CAudioOutQuery(catalog, id == 0 ? m_exporter->AsyncId() : id));
    catalog->Release(-1);
  }
  void AudioConnect(StreamParameters* params, RK_UINT32 id = 0) {
    Deliver(new CAudioOutConnect(params, id == 0 ? m_exporter->AsyncId() : id));
    params->Release(-1);
  }
  void Failed(const char* action, RK_UINT32 id = 0) {
    Deliver(new CActionFailed(id == 0 ? m_exporter->AsyncId() : id, QString::fromLatin1(action)));
  }
  QStringList LiveStarts() const { return emtest::Service().calls.filter(QStringLiteral("LiveStart")); }
  QStringList Connects() const { return Calls().filter(QStringLiteral("Connect")); }

  std::unique_ptr<COnlineDeviceObj> m_camera;
  std::unique_ptr<CPlaylistItem> m_item;
  std::unique_ptr<CLiveExporter> m_exporter;
  livetest::Receiver m_receiver;
  bool m_workspace = false;
  // The names under which a plug-in that is none of the exporter's parts is handed out.
  QStringList m_foreign;
};

TEST_F(LiveExporterTest, ChoosesTheLargestVideoAndTheFirstG711Audio) {
  const struct {
    const char* what;
    std::vector<int> sizes;
    const char* connected;
  } kCases[] = {
      // Strictly greater wins; the first of equal sizes stays.
      {"cif d1 d1", {VIDEO::_CIF, VIDEO::_D1, VIDEO::_D1}, "video:Connect v1"},
      // The custom size (-1) compares unsigned: above every named one.
      {"d1 custom", {VIDEO::_D1, VIDEO::VS_CUSTOM}, "video:Connect v1"},
      // Entry 0 without a video quality is connected as it is.
      {"none d1", {livetest::kNoQuality, VIDEO::_D1}, "video:Connect v0"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Calls().clear();
    ASSERT_EQ(m_exporter->StartExport(m_item.get(), nullptr), 1);
    auto* catalog = new StreamCatalog();
    for (size_t i = 0; i < c.sizes.size(); ++i) {
      StreamParameters* entry = VideoEntry(("v" + std::to_string(i)).c_str(), c.sizes[i]);
      catalog->AddEntry(entry);
      entry->Release(-1);
    }
    VideoCatalog(catalog);
    EXPECT_EQ(Connects(), QStringList{QString::fromLatin1(c.connected)});
    EXPECT_EQ(m_exporter->VideoState(), CLiveExporter::VIDEO_STATE_CONNECTING);
  }

  const struct {
    const char* what;
    std::vector<const char*> formats;
    const char* connected;  // null: none, the side settles in error
  } kAudio[] = {{"pcm g711", {"PCM", "G711"}, "audio:Connect a1"},
                {"lower case", {"g711"}, nullptr},
                {"empty", {}, nullptr}};
  for (const auto& c : kAudio) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(m_exporter->StartExport(m_item.get(), nullptr), 1);
    Calls().clear();
    auto* catalog = new StreamCatalog();
    for (size_t i = 0; i < c.formats.size(); ++i) {
      StreamParameters* entry = AudioEntry(("a" + std::to_string(i)).c_str(), c.formats[i]);
      catalog->AddEntry(entry);
      entry->Release(-1);
    }
    AudioCatalog(catalog);
    if (c.connected != nullptr) {
      EXPECT_EQ(Connects(), QStringList{QString::fromLatin1(c.connected)});
      EXPECT_EQ(m_exporter->AudioState(), CLiveExporter::AUDIO_STATE_CONNECTING);
    } else {
      EXPECT_TRUE(Connects().isEmpty());
      EXPECT_EQ(m_exporter->AudioState(), CLiveExporter::AUDIO_STATE_ERROR);
      EXPECT_TRUE(m_exporter->AudioChecked());
    }
  }
}

TEST_F(LiveExporterTest, BothSidesConnectedStartTheFileOnceAndADoneStopForwardsTheFinalProgress) {
  m_workspace = true;
  ASSERT_EQ(m_exporter->StartExport(m_item.get(), nullptr), 1);
  EXPECT_EQ(Calls().filter(QStringLiteral("Query")), (Strings({"video:Query 15", "audio:Query"})));
  StreamParameters* entry0 = VideoEntry("v0", VIDEO::_CIF);
  entry0->AddRef(1);
  VideoCatalog(Catalog({entry0, VideoEntry("v1", VIDEO::_D1)}));
  // The tile sits in no workspace: the default layout's I-frame setting goes to entry 0's session.
  EXPECT_TRUE(Calls().contains(QStringLiteral("workspace:Layout 1x1")));
  {
    CZtAutoRef<StreamSession> session(entry0->GetStreamSession(), 0);
    EXPECT_EQ(session->GetIFrameOnly(), 1);
    EXPECT_EQ(session->GetSecsPerIFrame(), 3u);
  }
  entry0->Release(-1);
  VideoConnect(VideoEntry("granted-video", VIDEO::_D1, 512000));
  EXPECT_TRUE(LiveStarts().isEmpty()) << "the audio side is not settled yet";
  AudioCatalog(Catalog({AudioEntry("a0", "G711")}));
  AudioConnect(AudioEntry("granted-audio", "G711", 8000));
  ASSERT_EQ(LiveStarts().size(), 1);
  // Into the default directory, with date and time, never over an existing file.
  EXPECT_TRUE(LiveStarts().at(0).endsWith(QLatin1String(" v1 a1 110"))) << LiveStarts().at(0).toStdString();
  EXPECT_TRUE(m_item->m_fileName.startsWith(QLatin1String("/live/")));
  EXPECT_EQ(m_item->m_exportFormatDisplayName, QStringLiteral("Display of FileFormatAvi"));
  // A failure named after the start must not open a second file.
  Failed(CLiveExporter::m_strVideoActionFailed);
  EXPECT_EQ(LiveStarts().size(), 1);

  // The service's progress comes back completed with the video bit rate.
  auto* progress = new CLiveExportUpdateEvent();
  QCoreApplication::postEvent(m_exporter.get(), progress);
  livetest::Settle();
  EXPECT_EQ(m_receiver.events, Strings({"1947 512000"}));

  m_receiver.events.clear();
  emtest::Service().calls.clear();
  m_exporter->StopExport(0, CExportUpdateEvent::EXPORT_UPDATE_TYPE_DONE);
  livetest::Settle();
  EXPECT_EQ(emtest::Service().calls, (Strings({"Stop 0", "FinalLive"})));
  EXPECT_EQ(m_receiver.events, Strings({"1947 512000"})) << "the final progress, and no end event";
  EXPECT_FALSE(m_exporter->HasVideoExport());

  // The decoders let go of the service with it: a late frame reaches nobody.
  const std::vector<QByteArray> frames = ClipFrames();
  if (frames.empty()) return;
  emtest::Service().frames.clear();
  CEncImgReady image;
  image.m_pData = reinterpret_cast<unsigned char*>(const_cast<char*>(frames[0].constData()));
  image.length = frames[0].size();
  m_exporter->VideoDecoder()->notify(&image);
  EXPECT_TRUE(emtest::Service().frames.isEmpty());
}

// A plug-in under an output agent's name that is not that agent's asynchronous part is given back
// and taken as no agent: its side settles at once and nothing is asked of it; without either agent
// the export does not start.
TEST_F(LiveExporterTest, APlugInUnderAnAgentsNameThatIsNotTheAgentIsGivenBackAndTakenAsMissing) {
  const struct {
    const char* what;
    QStringList foreign;
    QStringList calls;  // what the real sides ask at the start
    RK_BOOL started;
    const char* events;
  } kCases[] = {
      {"video", Strings({"GuiVideoOutputAg"}), Strings({"audio:Bind uuid:live-cam", "audio:Query"}), 1, ""},
      {"audio", Strings({"GuiAudioOutputAg"}), Strings({"video:Query 15"}), 1, ""},
      {"both", Strings({"GuiVideoOutputAg", "GuiAudioOutputAg"}), {}, 0, "1958 7 item"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    m_foreign = c.foreign;
    Calls().clear();
    m_receiver.events.clear();
    EXPECT_EQ(m_exporter->StartExport(m_item.get(), nullptr), c.started);
    livetest::Settle();
    EXPECT_EQ(Calls(), c.calls);
    EXPECT_EQ(m_receiver.events.join(QLatin1Char('|')), QString::fromLatin1(c.events));
    EXPECT_EQ(m_exporter->VideoChecked(), c.foreign.contains(QStringLiteral("GuiVideoOutputAg")));
    EXPECT_EQ(m_exporter->AudioChecked(), c.foreign.contains(QStringLiteral("GuiAudioOutputAg")));
    m_exporter->StopExport(0, CExportUpdateEvent::EXPORT_UPDATE_TYPE_DONE);
    livetest::Settle();
    EXPECT_EQ(livetest::ForeignPlugin::s_live, 0);
  }

  // The same under the workspace's name: the stream is connected without the layout's I-frame
  // settings.
  m_foreign = Strings({"MediaWorkspace"});
  Calls().clear();
  ASSERT_EQ(m_exporter->StartExport(m_item.get(), nullptr), 1);
  StreamParameters* entry0 = VideoEntry("v0", VIDEO::_D1);
  entry0->AddRef(1);
  VideoCatalog(Catalog({entry0}));
  EXPECT_EQ(Connects(), Strings({"video:Connect v0"}));
  {
    CZtAutoRef<StreamSession> session(entry0->GetStreamSession(), 0);
    EXPECT_EQ(session->GetIFrameOnly(), 0);
  }
  entry0->Release(-1);
  EXPECT_EQ(livetest::ForeignPlugin::s_live, 0);
}

TEST_F(LiveExporterTest, SettledSidesWithoutStreamsOrAFileEndTheExport) {
  // A failed video query with audio settled: nothing to export.
  ASSERT_EQ(m_exporter->StartExport(m_item.get(), nullptr), 1);
  AudioCatalog(Catalog({}));
  Failed(CLiveExporter::m_strVideoActionFailed);
  EXPECT_EQ(m_receiver.events, Strings({"1958 8 item"}));
  EXPECT_TRUE(LiveStarts().isEmpty());

  // An empty video catalog with audio: the export goes on with audio only, audio not held back.
  m_receiver.events.clear();
  ASSERT_EQ(m_exporter->StartExport(m_item.get(), nullptr), 1);
  VideoCatalog(Catalog({}));
  EXPECT_TRUE(m_exporter->VideoChecked());
  AudioCatalog(Catalog({AudioEntry("a0", "G711")}));
  AudioConnect(AudioEntry("granted-audio", "G711"));
  ASSERT_EQ(LiveStarts().size(), 1);
  EXPECT_TRUE(LiveStarts().at(0).contains(QLatin1String(" v0 a1 ")));
  EXPECT_EQ(m_exporter->AudioDecoder()->m_bWaitForVideo.load(), 0);

  // The service does not take the file: it is reported as not opened and aborted. (The new
  // start ends the audio-only one first, which forwards its final progress.)
  emtest::Service().liveResult = -1;
  ASSERT_EQ(m_exporter->StartExport(m_item.get(), nullptr), 1);
  livetest::Settle();
  m_receiver.events.clear();
  emtest::Service().calls.clear();
  VideoCatalog(Catalog({VideoEntry("v0", VIDEO::_D1)}));
  VideoConnect(VideoEntry("granted-video", VIDEO::_D1));
  Failed(CLiveExporter::m_strAudioActionFailed);
  EXPECT_EQ(m_receiver.events, Strings({"1958 4 item"}));
  EXPECT_TRUE(emtest::Service().calls.contains(QStringLiteral("Abort")));
}

TEST_F(LiveExporterTest, CameraWithoutAudioGoesOnWithVideoOnly) {
  auto camera = std::unique_ptr<COnlineDeviceObj>(emtest::AddCamera("uuid:mute-cam", nullptr, nullptr));
  m_item->GetFirstClip()->SetDevice(camera.get());
  ASSERT_EQ(m_exporter->StartExport(m_item.get(), nullptr), 1);
  EXPECT_TRUE(m_exporter->AudioChecked()) << "no audio output and no associated audio device";
  EXPECT_FALSE(Calls().contains(QStringLiteral("audio:Query")));
  VideoCatalog(Catalog({VideoEntry("v0", VIDEO::_D1)}));
  VideoConnect(VideoEntry("granted-video", VIDEO::_D1));
  ASSERT_EQ(LiveStarts().size(), 1);
  EXPECT_TRUE(LiveStarts().at(0).contains(QLatin1String(" v1 a0 ")));

  // Its associated audio device lacks the service too: settled at once, bound but never asked.
  // The store takes the device over and deletes it after its removal.
  COnlineDeviceObj* audio = emtest::AddCamera("uuid:mute-mic", nullptr, nullptr);
  camera->AddAttribute(QStringLiteral("audioAssoc"), QStringLiteral("uuid:mute-mic"));
  CDataStore::Instance()->AddOnlineDevice(0, audio);
  auto second = std::make_unique<CLiveExporter>();
  second->SetPluginSource([this](const char* name) { return Plugin(name); });
  Calls().clear();
  ASSERT_EQ(second->StartExport(m_item.get(), nullptr), 1);
  EXPECT_TRUE(Calls().contains(QStringLiteral("audio:Bind uuid:mute-mic")));
  EXPECT_FALSE(Calls().contains(QStringLiteral("audio:Query")));
  EXPECT_TRUE(second->AudioChecked());
  second.reset();
  CDataStore::Instance()->RemoveOnlineDevice(audio);
  m_item->GetFirstClip()->SetDevice(m_camera.get());
}

TEST_F(LiveExporterTest, StaleRepliesAreDroppedAndReleaseTheirReferences) {
  ASSERT_EQ(m_exporter->StartExport(m_item.get(), nullptr), 1);
  VideoCatalog(Catalog({VideoEntry("v0", VIDEO::_D1)}));
  ASSERT_EQ(m_exporter->VideoState(), CLiveExporter::VIDEO_STATE_CONNECTING);
  const RK_UINT32 old = m_exporter->AsyncId();
  m_exporter->StopExport(0, CExportUpdateEvent::EXPORT_UPDATE_TYPE_DONE);
  EXPECT_EQ(m_exporter->AsyncId(), old + 1);
  ASSERT_EQ(m_exporter->StartExport(m_item.get(), nullptr), 1);
  // The earlier export's catalogs and failures, while both sides of this one are asking: dropped.
  Calls().clear();
  VideoCatalog(Catalog({VideoEntry("stale", VIDEO::_D1)}), old);
  AudioCatalog(Catalog({AudioEntry("stale", "G711")}), old);
  Failed(CLiveExporter::m_strVideoActionFailed, old);
  Failed(CLiveExporter::m_strAudioActionFailed, old);
  EXPECT_TRUE(Connects().isEmpty());
  EXPECT_EQ(m_exporter->VideoState(), CLiveExporter::VIDEO_STATE_QUERY);
  EXPECT_EQ(m_exporter->AudioState(), CLiveExporter::AUDIO_STATE_QUERY);
  EXPECT_FALSE(m_exporter->VideoChecked());
  EXPECT_FALSE(m_exporter->AudioChecked());
  VideoCatalog(Catalog({VideoEntry("v0", VIDEO::_D1)}));
  AudioCatalog(Catalog({AudioEntry("a0", "G711")}));
  ASSERT_EQ(m_exporter->AudioState(), CLiveExporter::AUDIO_STATE_CONNECTING);
  AudioConnect(AudioEntry("late", "G711"), old);
  EXPECT_EQ(m_exporter->AudioState(), CLiveExporter::AUDIO_STATE_CONNECTING);
  EXPECT_FALSE(m_exporter->AudioChecked());
  // A connect of the earlier export: dropped, no state change, its reference given back.
  StreamParameters* late = VideoEntry("late", VIDEO::_D1);
  const int before = livetest::Count(late);
  Deliver(new CVidOutConnect(late, old));
  EXPECT_EQ(livetest::Count(late), before);
  late->Release(-1);
  EXPECT_EQ(m_exporter->VideoState(), CLiveExporter::VIDEO_STATE_CONNECTING);
  EXPECT_FALSE(m_exporter->VideoChecked());

  // The number wraps past the last 32-bit value to 1, never to 0.
  m_exporter->SetAsyncIdForTest(0xFFFFFFFEu);
  m_exporter->StopExport(0, CExportUpdateEvent::EXPORT_UPDATE_TYPE_DONE);
  EXPECT_EQ(m_exporter->AsyncId(), 0xFFFFFFFFu);
  m_exporter->StopExport(0, CExportUpdateEvent::EXPORT_UPDATE_TYPE_DONE);
  EXPECT_EQ(m_exporter->AsyncId(), 1u);
}

TEST_F(LiveExporterTest, StoppingDisconnectsTheGrantedSessionsEvenWhenOneDisconnectFails) {
  for (const bool videoThrows : {false, true}) {
    SCOPED_TRACE(videoThrows ? "the video disconnect throws" : "both succeed");
    ASSERT_EQ(m_exporter->StartExport(m_item.get(), nullptr), 1);
    VideoCatalog(Catalog({VideoEntry("v0", VIDEO::_D1)}));
    StreamParameters* video = VideoEntry("granted-video", VIDEO::_D1);
    video->SetSessionId("video-session");
    VideoConnect(video);
    AudioCatalog(Catalog({AudioEntry("a0", "G711")}));
    StreamParameters* audio = AudioEntry("granted-audio", "G711");
    audio->SetSessionId("audio-session");
    AudioConnect(audio);
    ASSERT_EQ(m_exporter->AudioState(), CLiveExporter::AUDIO_STATE_CONNECTED);
    Calls().clear();
    livetest::g_failVideoDisconnect = videoThrows;
    m_exporter->StopExport(0, CExportUpdateEvent::EXPORT_UPDATE_TYPE_DONE);
    EXPECT_EQ(Calls().filter(QStringLiteral("Disconnect")),
              (Strings({"video:Disconnect video-session", "audio:Disconnect audio-session"})));

    // The next export connects nothing: the ended sessions are not disconnected a second time.
    ASSERT_EQ(m_exporter->StartExport(m_item.get(), nullptr), 1);
    Calls().clear();
    m_exporter->StopExport(0, CExportUpdateEvent::EXPORT_UPDATE_TYPE_DONE);
    EXPECT_TRUE(Calls().filter(QStringLiteral("Disconnect")).isEmpty()) << Calls().join(u',').toStdString();
    livetest::Settle();
  }
}

TEST_F(LiveExporterTest, StartFailuresAreReportedOnce) {
  // A new exporter without an item: false and one init failure with no item.
  auto exporter = std::make_unique<CLiveExporter>();
  livetest::Receiver receiver;
  exporter->SetUpdateMsgObject(&receiver);
  EXPECT_EQ(exporter->StartExport(nullptr, nullptr), 0);
  livetest::Settle();
  EXPECT_EQ(receiver.events, Strings({"1958 7 null"}));

  // The video query fails at once and the camera has no audio source: both settled at the start.
  auto camera = std::unique_ptr<COnlineDeviceObj>(emtest::AddCamera("uuid:bare-cam", nullptr, nullptr));
  m_item->GetFirstClip()->SetDevice(camera.get());
  livetest::g_failVideoQuery = true;
  EXPECT_EQ(m_exporter->StartExport(m_item.get(), nullptr), 0);
  livetest::Settle();
  EXPECT_EQ(m_receiver.events, Strings({"1958 7 item"}));
  m_item->GetFirstClip()->SetDevice(m_camera.get());
}

// Keeps what the sinks post: "<type> <transaction> <detail>".
class SinkReceiver : public QObject {
 public:
  void customEvent(QEvent* e) override {
    ZtMediaEvents::Arrived();
    const int type = static_cast<int>(e->type());
    if (type == ZtGuiEvent::kVidOutConnect) {
      auto* reply = static_cast<CVidOutConnect*>(e);
      CZtAutoRef<StreamSession> session(reply->m_pStreamParams->GetStreamSession(), 0);
      got << QStringLiteral("1901 %1 %2")
                 .arg(reply->m_transactionId)
                 .arg(QString::fromStdString(session.IsEmpty() != 0 ? std::string("-")
                                                                    : session->GetStreamState()));
    } else if (type == ZtGuiEvent::kAudioOutConnect) {
      auto* reply = static_cast<CAudioOutConnect*>(e);
      CZtAutoRef<StreamSession> session(reply->m_pStreamParams->GetStreamSession(), 0);
      got << QStringLiteral("1938 %1 %2")
                 .arg(reply->m_transactionId)
                 .arg(QString::fromStdString(session.IsEmpty() != 0 ? std::string("-")
                                                                    : session->GetStreamState()));
    } else if (type == ZtGuiEvent::kActionFailed) {
      auto* reply = static_cast<CActionFailed*>(e);
      got << QStringLiteral("1930 %1 %2").arg(reply->m_transactionId).arg(reply->m_strActionName);
    } else {
      got << QString::number(type);
    }
  }
  QStringList got;
};

TEST(LiveExporterSinksTest, RepliesArePostedStampedAndOnlyTheVideoStreamIsMarkedPaused) {
  ASSERT_TRUE(emtest::Start("op")) << GuiTestHost::SkipReason().toStdString();
  SinkReceiver receiver;
  CLiveExporterVideoAsync video(&receiver);
  CLiveExporterAudioAsync audio(&receiver);
  video.SetAsyncId(7);
  audio.SetAsyncId(9);
  CZtAutoRef<StreamParameters> granted(VideoEntry("granted", VIDEO::_D1), 0);
  CZtAutoRef<StreamParameters> sound(VideoEntry("sound", VIDEO::_CIF), 0);
  UpnpActionResponse response;
  CRkException error;
  std::thread replies([&] {
    video.OnConnectAsync(granted.Raw());
    audio.OnConnectAsync(sound.Raw());
    video.OnActionError(response, error);
    audio.OnActionError(response, error);
    // Nothing to tell: no event.
    video.OnQueryAsync(nullptr);
    audio.OnConnectAsync(nullptr);
  });
  replies.join();
  livetest::Settle();
  ASSERT_EQ(receiver.got.size(), 4);
  EXPECT_EQ(receiver.got[0], QStringLiteral("1901 7 PAUSED"));
  EXPECT_TRUE(receiver.got[1].startsWith(QLatin1String("1938 9 "))) << receiver.got[1].toStdString();
  EXPECT_FALSE(receiver.got[1].endsWith(QLatin1String("PAUSED")))
      << "the audio stream's session is left alone";
  EXPECT_EQ(receiver.got.mid(2), Strings({"1930 7 VideoActionFailed", "1930 9 AudioActionFailed"}));
}

// ---- decoders ----

// The frames of ffmpeg's MPEG-4 clip, cut at each plane start; the stream header leads the first.
std::vector<QByteArray> ClipFrames() {
  QFile file(QStringLiteral(ZT_KVF_FIXTURES "/clip.m4v"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray clip = file.readAll();
  const QByteArray plane("\x00\x00\x01\xB6", 4);
  std::vector<QByteArray> frames;
  qsizetype start = 0;
  qsizetype at = clip.indexOf(plane, clip.indexOf(plane) + 1);
  while (at > 0) {
    frames.push_back(clip.mid(start, at - start));
    start = at;
    at = clip.indexOf(plane, at + 1);
  }
  frames.push_back(clip.mid(start));
  return frames;
}

TEST(LiveExportDecodersTest, FramesFromAForeignThreadReachTheServiceVideoFirst) {
  ASSERT_TRUE(emtest::Start("op")) << GuiTestHost::SkipReason().toStdString();
  const std::vector<QByteArray> frames = ClipFrames();
  if (frames.size() < 3) GTEST_SKIP() << "no ffmpeg clip was made";
  emtest::ScriptedVideoExport& service = emtest::Service();
  service.frames.clear();
  service.frameBytes.clear();

  CLiveExporterVideoDecoder video;
  CZtAutoRef<CLiveExporterAudioDecoder> audio(new CLiveExporterAudioDecoder(), 0);
  const QByteArray ulaw(160, '\x7f');
  const auto feed = [&](const QByteArray& frame, bool withAudio) {
    std::thread producer([&] {
      CEncImgReady image;
      image.m_pData = reinterpret_cast<unsigned char*>(const_cast<char*>(frame.constData()));
      image.length = frame.size();
      video.notify(&image);
      if (withAudio) {
        CEncodedAudioReady sound;
        sound.m_pEncodedAudio = reinterpret_cast<unsigned char*>(const_cast<char*>(ulaw.constData()));
        sound.length = ulaw.size();
        audio->notify(&sound);
      }
    });
    producer.join();
  };

  // Without a service every frame is dropped.
  feed(frames[0], true);
  EXPECT_TRUE(service.frames.isEmpty());

  video.SetSrvVideoExport(&service);
  audio->SetSrvVideoExport(&service);
  video.SetNotifyAudio(audio.Raw());
  // A plane before any stream header is no processed frame: dropped, and audio keeps waiting.
  feed(frames[1], true);
  EXPECT_TRUE(service.frames.isEmpty());
  EXPECT_EQ(audio->m_bWaitForVideo.load(), 1);
  // An event of another type is ignored.
  CEncodedAudioReady wrongType;
  video.notify(&wrongType);
  EXPECT_TRUE(service.frames.isEmpty());

  feed(frames[0], true);
  feed(frames[2], true);
  // The embedded time is never valid with this parser: handed on cleared.
  const QStringList expected{
      QStringLiteral("video %1 352x240 0").arg(frames[0].size()), QStringLiteral("audio 160 0"),
      QStringLiteral("video %1 352x240 0").arg(frames[2].size()), QStringLiteral("audio 160 0")};
  EXPECT_EQ(service.frames, expected);
  ASSERT_EQ(service.frameBytes.size(), 4);
  EXPECT_EQ(service.frameBytes[0], frames[0]);
  EXPECT_EQ(service.frameBytes[1], ulaw);

  // Every audio Init closes the gate again.
  audio->Init();
  service.frames.clear();
  feed(QByteArray(), true);
  EXPECT_TRUE(service.frames.isEmpty());
}

// A stream header that first comes with a P-plane, or in a buffer of its own: the P-plane is
// dropped, and the first frame handed on tells the service that the header changed, even when
// its buffer repeats the header.
TEST(LiveExportDecodersTest, AHeaderFirstSeenBeforeAPPlaneIsMarkedChangedOnTheNextFrame) {
  ASSERT_TRUE(emtest::Start("op")) << GuiTestHost::SkipReason().toStdString();
  const std::vector<QByteArray> frames = ClipFrames();
  if (frames.size() < 3) GTEST_SKIP() << "no ffmpeg clip was made";
  const qsizetype planeAt = frames[0].indexOf(QByteArray("\x00\x00\x01\xB6", 4));
  ASSERT_GT(planeAt, 0);
  const QByteArray header = frames[0].left(planeAt);
  const QByteArray iPlane = frames[0].mid(planeAt);
  emtest::ScriptedVideoExport& service = emtest::Service();
  const struct {
    const char* name;
    std::vector<QByteArray> fed;
  } kCases[] = {
      {"with a P-plane, then with the I-plane", {header + frames[1], frames[0], frames[2]}},
      {"alone, then the I-plane without it", {header, iPlane, frames[2]}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    service.frames.clear();
    service.headerChanges.clear();
    CLiveExporterVideoDecoder video;
    video.SetSrvVideoExport(&service);
    for (const QByteArray& frame : c.fed) {
      CEncImgReady image;
      image.m_pData = reinterpret_cast<unsigned char*>(const_cast<char*>(frame.constData()));
      image.length = frame.size();
      video.notify(&image);
    }
    EXPECT_EQ(service.frames.size(), 2);
    EXPECT_EQ(service.headerChanges, (QList<int>{static_cast<int>(header.size()), -1}));
  }
}

}  // namespace
