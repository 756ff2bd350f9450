// RtspReceiverTest.cpp: the RTSP receiver created through the framework, against real RTSP and RTP peers.
#include "MPF/SDK/BaseMediaObject.h"
#include "MPF/SDK/Collection.h"
#include "MPF/SDK/IEventData.h"
#include "MPF/SDK/IFactory.h"
#include "MPF/SDK/IFramework.h"
#include "MPF/SDK/IMetaData.h"
#include "MPF/SDK/IObjectInfo.h"
#include "MPF/SDK/IObjectParams.h"
#include "MPF/SDK/MPFLibrary.h"
#include "MPF/SDK/PluginKeys.h"
#include "PeerProcess.h"
#include "RkCore/RkUuid.h"
#include "ZtTesting/Command.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <thread>

using rtsptest::PeerProcess;

namespace {

constexpr _RK_UUID kReceiverClass = MPF_SDK::MakeUuid("03F699A0-CBA8-11DD-AD8B-0800200C9A66");
constexpr char kTestModule[] = RK_MODULE_ID_PREFIX "/MPF/Plugin/Test";
constexpr uint32_t kFrameReceived = 0x40000;
constexpr uint32_t kEndOfStream = 0x1C0000;
constexpr uint32_t kStoppedReceiving = 0x1E0000;

const char kPython[] = "/usr/bin/python3";
const char kFfmpeg[] = "/usr/bin/ffmpeg";

bool HaveGstServer() {
  bool ran = false;
  zttest::RunCommand(std::string(kPython) +
                         " -c \"import gi; gi.require_version('GstRtspServer', '1.0');"
                         " from gi.repository import GstRtspServer\" 2>/dev/null",
                     &ran);
  return ran && access(kFfmpeg, X_OK) == 0 && access("/usr/bin/ffprobe", X_OK) == 0;
}

struct Received {
  std::string data;
  int paceable;
  int discontinuity;
  int codec;
  int byteStream;
  bool hasTime;
};

// The downstream object: takes every buffer at once and keeps a copy of it.
class Downstream : public MPF_SDK::BaseMediaObject {
 public:
  Downstream() : BaseMediaObject("Downstream", kTestModule, nullptr, RkAutoRef<MPF::IMemoryAllocator>(), 0, 0) {}
  int PeekBuffer(MPF::IInputLink*, MPF::IBuffer* buffer) override {
    Received r;
    r.data.assign(reinterpret_cast<const char*>(buffer->Map()), buffer->GetDataLength());
    buffer->Unmap();
    r.paceable = buffer->GetPaceable();
    r.discontinuity = buffer->GetDiscontinuity();
    RkAutoRef<MPF::IMetaData> meta;
    meta.Query(buffer);
    r.codec = meta->HasValue(MPF_PLUGINS::kMetaDataInputCodecId)
                  ? meta->GetVariant(MPF_PLUGINS::kMetaDataInputCodecId).value.i
                  : -1;
    r.byteStream = meta->HasValue(MPF_PLUGINS::kMetaDataH264ByteStreamFmt)
                       ? meta->GetVariant(MPF_PLUGINS::kMetaDataH264ByteStreamFmt).value.i
                       : -1;
    r.hasTime = meta->HasValue(MPF_PLUGINS::kMetaDataRtpPresentationTime) != 0;
    std::lock_guard<std::mutex> guard(m_lock);
    m_buffers.push_back(r);
    return 1;
  }
  size_t Count() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_buffers.size();
  }
  std::vector<Received> Take() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_buffers;
  }

 private:
  std::mutex m_lock;
  std::vector<Received> m_buffers;
};

class Events : public MPF_SDK::BaseObject, public MPF::IMediaEventSink {
 public:
  int AddRef() override { return BaseObject::AddRef(); }
  int Release() override { return BaseObject::Release(); }
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    if (RK_CORE::RkUuid(iid) == RK_CORE::RkUuid(MPF::IMediaEventSink::Uuid())) {
      AddRef();
      *out = static_cast<MPF::IMediaEventSink*>(this);
      return 1;
    }
    return BaseObject::QueryInterface(iid, out);
  }
  _RK_UUID GetClassId() override { return BaseObject::GetClassId(); }
  void Notify(MPF::EVENT event, MPF::IEventData*, void*) override {
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_counts[event.eventWhole];
  }
  int Count(uint32_t event) {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_counts[event];
  }

 private:
  std::mutex m_lock;
  std::map<uint32_t, int> m_counts;
};

bool WaitUntil(const std::function<bool()>& done, int ms) {
  for (int waited = 0; waited < ms; waited += 20) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

// The framework from the build tree, one receiver and its downstream object.
class RtspReceiverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string plugins = ZT_MEDIA_PLUGIN_DIR;
    m_library = std::make_unique<MPF_SDK::MPFLibrary>(plugins);
    m_framework.RawPtrAssign(m_library->GetFrameworkPtr(), 0);
    ASSERT_TRUE(m_framework);
    m_factory.Query(m_framework.RawPtr());
    m_object.RawPtrAssign(m_factory->CreateObject(kReceiverClass), 0);
    ASSERT_TRUE(m_object);
    m_media.Query(m_object.RawPtr());
    m_control.Query(m_object.RawPtr());
    m_params.Query(m_object.RawPtr());
    m_eventSource.Query(m_object.RawPtr());
    m_events.RawPtrAssign(new Events, 0);
    for (uint32_t code : {0x40000u, 0xC0000u, 0xB0000u, 0x1A0000u, kEndOfStream, kStoppedReceiving})
      m_eventSource->RegisterForEvent(m_events.RawPtr(), MPF::MakeEvent(code), nullptr);
    m_downstream.RawPtrAssign(new Downstream, 0);
    RkAutoRef<MPF_SDK::Collection<MPF::_MEDIA_TYPE>> types(new MPF_SDK::Collection<MPF::_MEDIA_TYPE>, 0);
    MPF::_MEDIA_TYPE video{MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_MPEG4};
    types->Add(&video);
    RkAutoRef<MPF::ILink> input = m_downstream->AddLink(MPF::LINKTYPE_INPUT, types.RawPtr());
    RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> links(m_media->GetLinks(), 0);
    ASSERT_EQ(links->Count(), 1);
    RkAutoRef<RK_BASE::IRkUnknown> item(links->Item(0), 0);
    m_output.Query(item.RawPtr());
    m_output->Connect(input.RawPtr());
    m_downstream->Run(1.0F);
  }
  void TearDown() override {
    if (m_control) m_control->Stop();
    // The links hold each other until they are disconnected.
    if (m_output) m_output->Disconnect(1);
    m_output.RawPtrRelease();
    if (m_eventSource) m_eventSource->UnregisterForAllEvents(m_events.RawPtr());
    m_params.RawPtrRelease();
    m_control.RawPtrRelease();
    m_media.RawPtrRelease();
    m_eventSource.RawPtrRelease();
    m_object.RawPtrRelease();
    if (m_downstream) {
      m_downstream->Stop();
      m_downstream->CleanUp();
    }
    m_downstream.RawPtrRelease();
    m_factory.RawPtrRelease();
    m_framework.RawPtrRelease();
    m_library.reset();
  }

  void Set(const std::vector<std::pair<const char*, std::string>>& strings,
           const std::vector<std::pair<const char*, unsigned>>& numbers = {}) {
    m_params->BeginParams();
    for (const auto& s : strings) m_params->SetString(s.first, s.second, 0);
    for (const auto& n : numbers) m_params->SetUInt(n.first, n.second);
    m_params->EndParams();
  }

  std::unique_ptr<MPF_SDK::MPFLibrary> m_library;
  RkAutoRef<MPF::IFramework> m_framework;
  RkAutoRef<MPF::IFactory> m_factory;
  RkAutoRef<RK_BASE::IRkUnknown> m_object;
  RkAutoRef<MPF::IMediaObject> m_media;
  RkAutoRef<MPF::IMediaControl> m_control;
  RkAutoRef<MPF::IObjectParams> m_params;
  RkAutoRef<MPF::IMediaEvent> m_eventSource;
  RkAutoRef<Events> m_events;
  RkAutoRef<Downstream> m_downstream;
  RkAutoRef<MPF::ILink> m_output;
};

// With GStreamer's RTSP server serving an H.264 clip made at test time.
class RtspSessionTest : public RtspReceiverTest {
 protected:
  void SetUp() override {
    if (!HaveGstServer()) GTEST_SKIP() << "GStreamer's RTSP server (python3-gi, gir1.2-gst-rtsp-server-1.0) or ffmpeg missing";
    m_dir = std::make_unique<zttest::TempDir>("rtspreceiver");
    bool ran = false;
    zttest::RunCommand(std::string(kFfmpeg) +
                           " -loglevel error -y -f lavfi -i testsrc2=size=640x480:rate=25 -t 20 -c:v libx264 -bf 0 "
                           "-g 25 -f h264 " + m_dir->Path("clip.h264"),
                       &ran);
    ASSERT_TRUE(ran);
    RtspReceiverTest::SetUp();
  }

  void StartServer(const std::string& auth, int timeout = 0) {
    m_server = std::make_unique<PeerProcess>(std::vector<std::string>{
        kPython, std::string(RTSPAUX_TEST_DIR) + "/rtsp_test_server.py", "--file", m_dir->Path("clip.h264"), "--auth",
        auth, "--user", "viewer", "--password", "s3cret", "--session-timeout", std::to_string(timeout)});
    std::string line;
    ASSERT_TRUE(m_server->WaitFor("PORT ", 15000, &line));
    m_url = "rtsp://127.0.0.1:" + line.substr(5) + "/stream";
  }

  int Requests(const char* method) {
    const auto& seen = m_server->Seen(300);
    return static_cast<int>(std::count(seen.begin(), seen.end(), std::string("REQ ") + method));
  }

  std::unique_ptr<zttest::TempDir> m_dir;
  std::unique_ptr<PeerProcess> m_server;
  std::string m_url;
};

}  // namespace

TEST_F(RtspReceiverTest, DescribesItselfAndRefusesOtherClasses) {
  RkAutoRef<MPF::IObjectInfo> info;
  info.Query(m_object.RawPtr());
  EXPECT_EQ(info->GetName(),
            "VarnoReceiverLive555Rtp: Live555RtpMediaObject: Class=OBJCLS_MEDIA, Subclass=OBJSUBCLS_INPUT_SOURCE");
  const MPF::_OBJECT_TYPE type = info->GetType();
  EXPECT_EQ(type.Class, MPF::OBJCLS_MEDIA);
  EXPECT_EQ(type.Subclass, MPF::OBJSUBCLS_INPUT_SOURCE);
  EXPECT_EQ(RK_CORE::RkUuid(type.ClassId), RK_CORE::RkUuid(kReceiverClass));
  RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> plugins(m_framework->GetPlugins(&kReceiverClass), 0);
  ASSERT_EQ(plugins->Count(), 1);
}

TEST_F(RtspSessionTest, DeliversOneBufferPerNalUnitWithParameterSetsBeforeEveryIdr) {
  StartServer("digest");
  Set({{MPF_PLUGINS::kRTSPUrl, m_url}, {MPF_PLUGINS::kRTSPUsername, "viewer"}, {MPF_PLUGINS::kRTSPPassword, "s3cret"}});
  m_control->Run(1.0F);
  ASSERT_TRUE(WaitUntil([&] { return m_downstream->Count() >= 200; }, 20000))
      << m_downstream->Count() << " buffers; events: received " << m_events->Count(kFrameReceived) << ", ended "
      << m_events->Count(kEndOfStream) << ", state " << m_control->GetState();
  m_control->Stop();
  const auto buffers = m_downstream->Take();
  std::string stream;
  int idrs = 0;
  for (size_t i = 0; i < buffers.size(); ++i) {
    const Received& b = buffers[i];
    ASSERT_GE(b.data.size(), 5u);
    ASSERT_EQ(b.data.substr(0, 4), std::string("\0\0\0\1", 4)) << i;
    // One NAL unit per buffer: no second start code inside.
    EXPECT_EQ(b.data.find(std::string("\0\0\0\1", 4), 4), std::string::npos) << i;
    EXPECT_EQ(b.codec, 2);
    EXPECT_EQ(b.byteStream, 1);
    const int nal = b.data[4] & 0x1F;
    if (nal == 7 || nal == 8 || nal == 6) {
      EXPECT_EQ(b.paceable, 0) << i;
    }
    if (nal == 5 && (i == 0 || (buffers[i - 1].data[4] & 0x1F) != 5)) {
      ++idrs;
      ASSERT_GE(i, 2u);
      EXPECT_EQ(buffers[i - 1].data[4] & 0x1F, 8) << i;
      EXPECT_EQ(buffers[i - 2].data[4] & 0x1F, 7) << i;
    }
    stream += b.data;
  }
  EXPECT_GE(idrs, 2);
  const std::string file = m_dir->Path("received.h264");
  std::ofstream(file, std::ios::binary) << stream;
  bool ran = false;
  std::string probe = zttest::RunCommand("/usr/bin/ffprobe -v error -f h264 -count_frames -show_entries "
                                         "stream=width,height,nb_read_frames -of csv=p=0 " + file,
                                         &ran);
  EXPECT_EQ(probe.substr(0, 8), "640,480,") << probe;
  EXPECT_GE(std::atoi(probe.substr(8).c_str()), 50) << probe;
  EXPECT_GT(m_events->Count(kFrameReceived), 0);
}

TEST_F(RtspSessionTest, PauseKeepsTheSessionAndStopMakesANewOne) {
  StartServer("digest");
  Set({{MPF_PLUGINS::kRTSPUrl, m_url}, {MPF_PLUGINS::kRTSPUsername, "viewer"}, {MPF_PLUGINS::kRTSPPassword, "s3cret"}});
  m_control->Run(1.0F);
  ASSERT_TRUE(WaitUntil([&] { return m_downstream->Count() > 10; }, 15000));
  m_control->Pause();
  m_control->Run(1.0F);
  const size_t before = m_downstream->Count();
  ASSERT_TRUE(WaitUntil([&] { return m_downstream->Count() > before + 10; }, 15000));
  EXPECT_EQ(Requests("PLAY"), 1);
  EXPECT_EQ(Requests("DESCRIBE"), 1);
  m_control->Stop();
  m_control->Run(1.0F);
  ASSERT_TRUE(WaitUntil([&] { return Requests("PLAY") == 2; }, 15000));
  EXPECT_EQ(Requests("DESCRIBE"), 2);
  EXPECT_EQ(Requests("SETUP"), 2);
  EXPECT_GE(Requests("TEARDOWN"), 1);
  // A parameter batch closed while running sets the session up anew.
  Set({{MPF_PLUGINS::kRTSPUrl, m_url}});
  ASSERT_TRUE(WaitUntil([&] { return Requests("SETUP") == 3; }, 15000));
  const size_t now = m_downstream->Count();
  EXPECT_TRUE(WaitUntil([&] { return m_downstream->Count() > now + 10; }, 15000));
}

TEST_F(RtspSessionTest, AWrongPasswordEndsTheStream) {
  StartServer("digest");
  Set({{MPF_PLUGINS::kRTSPUrl, m_url}, {MPF_PLUGINS::kRTSPUsername, "viewer"}, {MPF_PLUGINS::kRTSPPassword, "nope"}});
  m_control->Run(1.0F);
  EXPECT_TRUE(WaitUntil([&] { return m_events->Count(kEndOfStream) == 1; }, 10000));
  EXPECT_EQ(Requests("SETUP"), 0);
  // The receiver's own state stays stopped: a batch queues no new session, even with
  // the right password, until it is stopped and run again.
  Set({{MPF_PLUGINS::kRTSPPassword, "s3cret"}});
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ(Requests("SETUP"), 0);
  EXPECT_EQ(m_downstream->Count(), 0u);
  m_control->Stop();
  m_control->Run(1.0F);
  EXPECT_TRUE(WaitUntil([&] { return m_downstream->Count() > 10; }, 15000));
  EXPECT_EQ(Requests("SETUP"), 1);
}

TEST_F(RtspSessionTest, BasicWorksWhenTheServerOffersNothingElse) {
  StartServer("basic");
  Set({{MPF_PLUGINS::kRTSPUrl, m_url}, {MPF_PLUGINS::kRTSPUsername, "viewer"}, {MPF_PLUGINS::kRTSPPassword, "s3cret"}});
  m_control->Run(1.0F);
  EXPECT_TRUE(WaitUntil([&] { return m_downstream->Count() > 20; }, 15000));
}

TEST_F(RtspSessionTest, TheSessionOutlivesTheServersTimeout) {
  StartServer("none", 3);
  Set({{MPF_PLUGINS::kRTSPUrl, m_url}});
  m_control->Run(1.0F);
  ASSERT_TRUE(WaitUntil([&] { return m_downstream->Count() > 10; }, 15000));
  std::this_thread::sleep_for(std::chrono::seconds(8));
  const size_t before = m_downstream->Count();
  EXPECT_TRUE(WaitUntil([&] { return m_downstream->Count() > before + 10; }, 3000));
  EXPECT_GE(Requests("GET_PARAMETER"), 2);
}
