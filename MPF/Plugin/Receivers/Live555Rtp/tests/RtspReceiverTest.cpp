// RtspReceiverTest.cpp: the RTSP receiver created through the framework, against real RTSP and RTP peers.
#include "MPF/SDK/BaseMediaObject.h"
#include "MPF/SDK/Collection.h"
#include "MPF/SDK/IEventData.h"
#include "MPF/SDK/IFactory.h"
#include "MPF/SDK/IFramework.h"
#include "MPF/SDK/IMetaData.h"
#include "MPF/SDK/IObjectInfo.h"
#include "MPF/SDK/IObjectParams.h"
#include "MPF/SDK/Log.h"
#include "MPF/SDK/MPFLibrary.h"
#include "MPF/SDK/PluginKeys.h"
#include "PeerProcess.h"
#include "RkCore/RkUuid.h"
#include "SdkTestSupport.h"
#include "ZtTesting/Command.h"
#include "ZtTesting/TempDir.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sched.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <set>
#include <sstream>
#include <mutex>
#include <thread>

using rtsptest::PeerProcess;

namespace {

constexpr _RK_UUID kReceiverClass = MPF_SDK::MakeUuid("03F699A0-CBA8-11DD-AD8B-0800200C9A66");
constexpr char kTestModule[] = RK_MODULE_ID_PREFIX "/MPF/Plugin/Test";
constexpr uint32_t kFrameReceived = 0x40000;
constexpr uint32_t kEndOfStream = 0x1C0000;
constexpr uint32_t kStoppedReceiving = 0x1E0000;

const char kFfmpeg[] = "/usr/bin/ffmpeg";

// GStreamer's RTSP server, as the simulated installation's server program runs it.
const char kServer[] = SIM_RTSP_SERVER;

bool HaveGstServer() {
  bool ran = false;
  zttest::RunCommand("gst-inspect-1.0 --exists h264parse && gst-inspect-1.0 --exists rtph264pay", &ran);
  return ran && access(kServer, X_OK) == 0 && access(kFfmpeg, X_OK) == 0 &&
         access("/usr/bin/ffprobe", X_OK) == 0;
}

struct Received {
  std::string data;
  int paceable;
  int discontinuity;
  int codec;
  int byteStream;
  int endsAccessUnit;
  bool hasTime;
};

// The downstream object: takes every buffer at once and keeps a copy of it.
class Downstream : public MPF_SDK::BaseMediaObject {
 public:
  Downstream()
      : BaseMediaObject("Downstream", kTestModule, nullptr, RkAutoRef<MPF::IMemoryAllocator>(), 0, 0) {}
  int PeekBuffer(MPF::IInputLink*, MPF::IBuffer* buffer) override {
    if (refuse) return 0;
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
    r.endsAccessUnit = meta->HasValue(MPF_PLUGINS::kMetaDataH264AccessUnitEnd)
                           ? meta->GetVariant(MPF_PLUGINS::kMetaDataH264AccessUnitEnd).value.i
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
  std::atomic<bool> refuse{false};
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
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

// The framework from the build tree, one receiver and its downstream object.
class RtspReceiverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_log.RawPtrAssign(new SdkTest::CaptureService, 0);
    MPF_SDK::Log::AddLoggingService("rtsp-test", m_log.RawPtr());
    MPF_SDK::Log::SetLogState(1);
    MPF_SDK::Log::SetLogLevel(MPF_SDK::LOGLEVEL_DEBUG);
    // A plug-ins directory of its own holding this plug-in alone: whatever else the build
    // tree's directory holds stays out of these tests.
    m_plugins = std::make_unique<zttest::TempDir>("rtspplugins");
    ASSERT_FALSE(m_plugins->Path().empty());
    ASSERT_EQ(symlink(ZT_MEDIA_PLUGIN_DIR "/rtspReceiver.so", m_plugins->Path("rtspReceiver.so").c_str()), 0);
    std::string plugins = m_plugins->Path();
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
    MPF_SDK::Log::RemoveLoggingService("rtsp-test");
  }

  void Set(const std::vector<std::pair<const char*, std::string>>& strings,
           const std::vector<std::pair<const char*, unsigned>>& numbers = {}) {
    m_params->BeginParams();
    for (const auto& s : strings) m_params->SetString(s.first, s.second, 0);
    for (const auto& n : numbers) m_params->SetUInt(n.first, n.second);
    m_params->EndParams();
  }

  std::unique_ptr<zttest::TempDir> m_plugins;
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
  RkAutoRef<SdkTest::CaptureService> m_log;
};

// With GStreamer's RTSP server serving an H.264 clip made at test time.
class RtspSessionTest : public RtspReceiverTest {
 protected:
  void SetUp() override {
    if (!HaveGstServer())
      GTEST_SKIP() << "SimRtspServer, GStreamer's h264parse or rtph264pay, or ffmpeg missing";
    m_dir = std::make_unique<zttest::TempDir>("rtspreceiver");
    // Each case makes its clip: at the fastest preset, which any H.264 decoder reads all the same.
    bool ran = false;
    zttest::RunCommand(std::string(kFfmpeg) +
                           " -loglevel error -y -f lavfi -i testsrc2=size=640x480:rate=25 -t 20 -c:v libx264 "
                           "-preset ultrafast "
                           "-bf 0 -g 25 -f h264 " +
                           m_dir->Path("clip.h264"),
                       &ran);
    ASSERT_TRUE(ran);
    RtspReceiverTest::SetUp();
  }

  void StartServer(const std::string& auth, int timeout = 0) {
    m_server = std::make_unique<PeerProcess>(std::vector<std::string>{
        kServer, "--port", "0", "--file", m_dir->Path("clip.h264"), "--auth", auth, "--user", "viewer",
        "--password", "s3cret", "--session-timeout", std::to_string(timeout)});
    std::string line;
    ASSERT_TRUE(m_server->WaitFor("PORT ", 60000, &line));
    m_url = "rtsp://127.0.0.1:" + line.substr(5) + "/stream";
  }

  int Requests(const char* method) {
    const auto& seen = m_server->Seen(50);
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
  EXPECT_EQ(
      info->GetName(),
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
  Set({{MPF_PLUGINS::kRTSPUrl, m_url},
       {MPF_PLUGINS::kRTSPUsername, "viewer"},
       {MPF_PLUGINS::kRTSPPassword, "s3cret"}});
  m_control->Run(1.0F);
  ASSERT_TRUE(WaitUntil([&] { return m_downstream->Count() >= 200; }, 20000))
      << m_downstream->Count() << " buffers; events: received " << m_events->Count(kFrameReceived)
      << ", ended " << m_events->Count(kEndOfStream) << ", state " << m_control->GetState();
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
  std::string probe = zttest::RunCommand(
      "/usr/bin/ffprobe -v error -f h264 -count_frames -show_entries "
      "stream=width,height,nb_read_frames -of csv=p=0 " +
          file,
      &ran);
  EXPECT_EQ(probe.substr(0, 8), "640,480,") << probe;
  EXPECT_GE(std::strtol(probe.substr(8).c_str(), nullptr, 10), 50) << probe;
  EXPECT_GT(m_events->Count(kFrameReceived), 0);
}

TEST_F(RtspSessionTest, PauseKeepsTheSessionAndStopMakesANewOne) {
  StartServer("digest");
  Set({{MPF_PLUGINS::kRTSPUrl, m_url},
       {MPF_PLUGINS::kRTSPUsername, "viewer"},
       {MPF_PLUGINS::kRTSPPassword, "s3cret"}});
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
  ASSERT_TRUE(WaitUntil([&] { return Requests("PLAY") == 2; }, 30000))
      << Requests("PLAY") << " PLAY, " << Requests("SETUP") << " SETUP, " << m_events->Count(kEndOfStream)
      << " end of stream, " << m_log->Count("Failed to") << " failures logged";
  EXPECT_EQ(Requests("DESCRIBE"), 2);
  EXPECT_EQ(Requests("SETUP"), 2);
  EXPECT_GE(Requests("TEARDOWN"), 1);
  // A parameter batch closed while running sets the session up anew.
  Set({{MPF_PLUGINS::kRTSPUrl, m_url}});
  ASSERT_TRUE(WaitUntil([&] { return Requests("SETUP") == 3; }, 15000));
  const size_t now = m_downstream->Count();
  EXPECT_TRUE(WaitUntil([&] { return m_downstream->Count() > now + 10; }, 15000));
}

// The local ports of the UDP sockets this process holds, from the kernel's socket table.
std::vector<uint16_t> OwnUdpPorts() {
  std::set<std::string> inodes;
  if (DIR* fds = opendir("/proc/self/fd")) {
    while (dirent* entry = readdir(fds)) {
      char target[64] = {};
      const std::string link = std::string("/proc/self/fd/") + entry->d_name;
      const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
      const std::string text(target, n > 0 ? static_cast<size_t>(n) : 0);
      if (text.rfind("socket:[", 0) == 0) inodes.insert(text.substr(8, text.size() - 9));
    }
    closedir(fds);
  }
  std::vector<uint16_t> ports;
  std::ifstream table("/proc/self/net/udp");
  std::string line;
  std::getline(table, line);
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
    fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
    const size_t colon = local.find(':');
    if (colon == std::string::npos || inodes.count(inode) == 0) continue;
    ports.push_back(static_cast<uint16_t>(std::stoul(local.substr(colon + 1), nullptr, 16)));
  }
  return ports;
}

TEST_F(RtspSessionTest, ASessionAfterAStopPicksItsOwnPortsWhenTheLastOnesAreTaken) {
  StartServer("none");
  Set({{MPF_PLUGINS::kRTSPUrl, m_url}});
  m_control->Run(1.0F);
  ASSERT_TRUE(WaitUntil([&] { return m_downstream->Count() > 10; }, 15000));
  const std::vector<uint16_t> used = OwnUdpPorts();
  ASSERT_FALSE(used.empty());
  m_control->Stop();
  // Another program takes the pair the last session had. A port that cannot be bound is taken
  // already (by another test's process on a busy machine), which is the case to show as well.
  std::vector<int> holders;
  for (uint16_t port : used) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    at.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
      const int error = errno;
      close(fd);
      ASSERT_EQ(error, EADDRINUSE) << port;
      continue;
    }
    holders.push_back(fd);
  }
  m_control->Run(1.0F);
  ASSERT_TRUE(WaitUntil([&] { return Requests("PLAY") == 2; }, 15000));
  const size_t before = m_downstream->Count();
  EXPECT_TRUE(WaitUntil([&] { return m_downstream->Count() > before + 10; }, 15000));
  EXPECT_EQ(m_events->Count(kEndOfStream), 0);
  for (int fd : holders) close(fd);
}

TEST_F(RtspSessionTest, ASessionSetUpWhilePausedIsPlayedAtTheNextRun) {
  StartServer("none");
  Set({{MPF_PLUGINS::kRTSPUrl, m_url}});
  m_control->Run(1.0F);
  ASSERT_TRUE(WaitUntil([&] { return m_downstream->Count() > 10; }, 15000));
  m_control->Pause();
  // A batch while paused sets the session up again without starting it.
  Set({{MPF_PLUGINS::kRTSPUrl, m_url}});
  ASSERT_TRUE(WaitUntil([&] { return Requests("SETUP") == 2; }, 15000));
  EXPECT_EQ(Requests("PLAY"), 1);
  m_control->Run(1.0F);
  ASSERT_TRUE(WaitUntil([&] { return Requests("PLAY") == 2; }, 15000));
  const size_t before = m_downstream->Count();
  EXPECT_TRUE(WaitUntil([&] { return m_downstream->Count() > before + 10; }, 15000));
}

TEST_F(RtspSessionTest, AWrongPasswordEndsTheStream) {
  StartServer("digest");
  Set({{MPF_PLUGINS::kRTSPUrl, m_url},
       {MPF_PLUGINS::kRTSPUsername, "viewer"},
       {MPF_PLUGINS::kRTSPPassword, "nope"}});
  m_control->Run(1.0F);
  EXPECT_TRUE(WaitUntil([&] { return m_events->Count(kEndOfStream) == 1; }, 10000));
  EXPECT_EQ(Requests("SETUP"), 0);
  EXPECT_EQ(m_log->Count("[ERROR] ERROR: Failed to connect to RTSP Session\n"), 1);
  // Neither the password nor an Authorization header is ever logged.
  EXPECT_EQ(m_log->Count("nope"), 0);
  EXPECT_EQ(m_log->Count("Authorization"), 0);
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
  Set({{MPF_PLUGINS::kRTSPUrl, m_url},
       {MPF_PLUGINS::kRTSPUsername, "viewer"},
       {MPF_PLUGINS::kRTSPPassword, "s3cret"}});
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

namespace {

constexpr uint32_t kMaxQueue = 0x1A0000;

std::string Base64(const std::string& in) {
  static const char kTable[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < in.size(); i += 3) {
    const unsigned b0 = static_cast<uint8_t>(in[i]);
    const unsigned b1 = i + 1 < in.size() ? static_cast<uint8_t>(in[i + 1]) : 0;
    const unsigned b2 = i + 2 < in.size() ? static_cast<uint8_t>(in[i + 2]) : 0;
    out += kTable[b0 >> 2];
    out += kTable[((b0 & 3) << 4) | (b1 >> 4)];
    out += i + 1 < in.size() ? kTable[((b1 & 15) << 2) | (b2 >> 6)] : '=';
    out += i + 2 < in.size() ? kTable[b2 & 63] : '=';
  }
  return out;
}

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

const std::string kSps = Bytes({0x67, 0x42, 0x00, 0x1e, 0x95, 0xa8, 0x28, 0x0f, 0x64});
const std::string kPps = Bytes({0x68, 0xce, 0x3c, 0x80});
const std::string kSei = Bytes({0x06, 0x05, 0x01, 0x00, 0x80});
const std::string kIdr = Bytes({0x65, 0x88, 0x84, 0x00, 0x33, 0xff});
const std::string kSlice = Bytes({0x41, 0x9a, 0x02, 0x04, 0x05});
const std::string kStart("\0\0\0\1", 4);

uint16_t FreeEvenPort() {
  for (int i = 0; i < 64; ++i) {
    const int a = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    socklen_t length = sizeof local;
    if (bind(a, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
      close(a);
      continue;
    }
    getsockname(a, reinterpret_cast<sockaddr*>(&local), &length);
    close(a);
    const uint16_t p = static_cast<uint16_t>(ntohs(local.sin_port) & ~1u);
    if (p > 1024 && p < 65534) return p;
  }
  return 0;
}

// A sender of crafted RTP and RTCP datagrams on loopback.
class Sender {
 public:
  explicit Sender(uint16_t port) : m_port(port), m_fd(socket(AF_INET, SOCK_DGRAM, 0)) {}
  ~Sender() { close(m_fd); }
  void Rtp(const std::string& payload, bool marker, uint32_t ssrc = 0x1234, uint32_t timestamp = 0) {
    std::string p = Bytes({0x80, (marker ? 0x80 : 0) | 96, m_seq >> 8 & 0xFF, m_seq & 0xFF});
    m_seq = (m_seq + 1) & 0xFFFF;
    const uint32_t ts = timestamp != 0 ? timestamp : m_ts;
    for (uint32_t v : {ts, ssrc})
      p += Bytes({static_cast<int>(v >> 24), static_cast<int>(v >> 16 & 0xFF),
                  static_cast<int>(v >> 8 & 0xFF), static_cast<int>(v & 0xFF)});
    if (marker) m_ts += 3600;
    Send(p + payload, m_port);
  }
  /// A packet lost on the way: its sequence number is used up.
  void Skip() { m_seq = (m_seq + 1) & 0xFFFF; }
  /// The sender restarted: its numbering goes on from `seq`.
  void JumpTo(uint16_t seq) { m_seq = seq; }
  void Bye(uint32_t ssrc) {
    Send(Bytes({0x81, 203, 0, 1, static_cast<int>(ssrc >> 24), static_cast<int>(ssrc >> 16 & 0xFF),
                static_cast<int>(ssrc >> 8 & 0xFF), static_cast<int>(ssrc & 0xFF)}),
         static_cast<uint16_t>(m_port + 1));
  }

 private:
  void Send(const std::string& datagram, uint16_t port) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sendto(m_fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    // Loopback does not reorder; a short pause keeps the receive buffer from filling.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  uint16_t m_port;
  int m_fd;
  int m_seq = 100;
  uint32_t m_ts = 90000;
};

// Direct RTP mode, fed by crafted datagrams.
class DirectModeTest : public RtspReceiverTest {
 protected:
  void SetUp() override {
    RtspReceiverTest::SetUp();
    m_port = FreeEvenPort();
    ASSERT_NE(m_port, 0);
  }
  void Configure(const std::string& codec, const std::vector<std::pair<const char*, std::string>>& more = {},
                 const std::vector<std::pair<const char*, unsigned>>& numbers = {}) {
    std::vector<std::pair<const char*, std::string>> strings = {{MPF_PLUGINS::kRTPDestAddress, "127.0.0.1"},
                                                                {MPF_PLUGINS::kParamInputCodecId, codec}};
    strings.insert(strings.end(), more.begin(), more.end());
    std::vector<std::pair<const char*, unsigned>> values = {{MPF_PLUGINS::kRTPPort, m_port}};
    values.insert(values.end(), numbers.begin(), numbers.end());
    Set(strings, values);
  }
  std::vector<std::string> Nals(const std::vector<Received>& buffers) {
    std::vector<std::string> out;
    for (const auto& b : buffers) out.push_back(b.data);
    return out;
  }
  uint16_t m_port = 0;
};

}  // namespace

TEST_F(DirectModeTest, NalUnitsGetTheirOwnBuffersAndIFramesTheStoredParameterSets) {
  Configure("H264");
  m_control->Run(1.0F);
  Sender sender(m_port);
  for (const std::string* nal : {&kSps, &kPps, &kSei}) sender.Rtp(*nal, false);
  sender.Rtp(kIdr, true);
  sender.Rtp(kSlice, true);
  sender.Rtp(kIdr, true);
  ASSERT_TRUE(WaitUntil([&] { return m_downstream->Count() >= 8; }, 5000)) << m_downstream->Count();
  const auto buffers = m_downstream->Take();
  const std::vector<std::string> expected = {kStart + kSps,   kStart + kPps, kStart + kSei, kStart + kIdr,
                                             kStart + kSlice, kStart + kSps, kStart + kPps, kStart + kIdr};
  EXPECT_EQ(Nals(buffers), expected);
  const int paceable[] = {0, 0, 0, 1, 1, 0, 0, 1};
  // The unit of a packet with the marker bit ends its access unit; injected sets never do.
  const int endsAccessUnit[] = {0, 0, 0, 1, 1, 0, 0, 1};
  for (size_t i = 0; i < buffers.size() && i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(buffers[i].paceable, paceable[i]);
    EXPECT_EQ(buffers[i].endsAccessUnit, endsAccessUnit[i]);
    EXPECT_EQ(buffers[i].codec, 2);
    EXPECT_EQ(buffers[i].byteStream, 1);
    // Injected copies carry no times; frames from the network do.
    EXPECT_EQ(buffers[i].hasTime, i < 5 || i == 7);
  }
}

// A key picture cut into slices takes the stored sets once, in front of its first slice.
TEST_F(DirectModeTest, AKeyPictureOfSeveralSlicesGetsTheStoredSetsBeforeItsFirstSliceOnly) {
  // first_mb_in_slice 1 (bits 010): the picture's second slice, then its third.
  const std::string later = Bytes({0x65, 0x41, 0x22, 0x00, 0x33});
  Configure("H264");
  m_control->Run(1.0F);
  Sender sender(m_port);
  for (const std::string* nal : {&kSps, &kPps, &kIdr, &later, &later, &kIdr, &later}) sender.Rtp(*nal, true);
  ASSERT_TRUE(WaitUntil([&] { return m_downstream->Count() >= 9; }, 5000)) << m_downstream->Count();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const std::vector<std::string> expected = {kStart + kSps,  kStart + kPps,  kStart + kIdr,
                                             kStart + later, kStart + later, kStart + kSps,
                                             kStart + kPps,  kStart + kIdr,  kStart + later};
  EXPECT_EQ(Nals(m_downstream->Take()), expected);
}

TEST_F(DirectModeTest, WithoutByteStreamFormatEveryBufferStartsAtTheNalHeader) {
  Configure("H264", {{MPF_PLUGINS::kRTSPFmtpSprop, Base64(kSps) + "," + Base64(kPps)}},
            {{MPF_PLUGINS::kParamH264ByteStreamFmt, 0}});
  m_control->Run(1.0F);
  Sender sender(m_port);
  sender.Rtp(kIdr, true);
  sender.Rtp(kSlice, true);
  ASSERT_TRUE(WaitUntil([&] { return m_downstream->Count() >= 4; }, 5000)) << m_downstream->Count();
  const auto buffers = m_downstream->Take();
  // The sets from "rtsp_fmtp_sprop" go in front of the first I-frame.
  EXPECT_EQ(Nals(buffers), (std::vector<std::string>{kSps, kPps, kIdr, kSlice}));
  EXPECT_EQ(buffers[0].byteStream, 0);
}

TEST_F(DirectModeTest, SpropSetsMustFitTheirBlock) {
  // Two records of 508 bytes pack to exactly 1024 bytes; one byte more does not fit.
  const struct {
    size_t second;
    bool fits;
  } cases[] = {{508, true}, {509, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    std::string first = kSps + std::string(508 - kSps.size(), '\x11');
    std::string second = kPps + std::string(c.second - kPps.size(), '\x22');
    Configure("H264", {{MPF_PLUGINS::kRTSPFmtpSprop, Base64(first) + "," + Base64(second)}});
    const int before = m_events->Count(kEndOfStream);
    m_control->Run(1.0F);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(m_events->Count(kEndOfStream) - before, c.fits ? 0 : 1);
    EXPECT_EQ(m_log->Count("[ERROR] Error whilst copying custom headers, would overrun local buffer\n"),
              c.fits ? 0 : 1);
    m_control->Stop();
  }
}

TEST_F(DirectModeTest, ARefusedBufferIsKeptAndTheQueueDropsItsOldest) {
  Configure("H264");
  m_control->Run(1.0F);
  m_downstream->refuse = true;
  Sender sender(m_port);
  // The first frame is refused and kept; the next fifteen fill the queue, which keeps
  // ten before each arrival: frames 2 to 5 are dropped as 13 to 16 arrive.
  sender.Rtp(kSlice, true);
  ASSERT_TRUE(WaitUntil([&] { return m_events->Count(kFrameReceived) == 1; }, 5000));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  for (int i = 0; i < 15; ++i) sender.Rtp(kSlice, true);
  ASSERT_TRUE(WaitUntil([&] { return m_events->Count(kFrameReceived) == 16; }, 5000));
  EXPECT_EQ(m_events->Count(kMaxQueue), 4);
  m_downstream->refuse = false;
  ASSERT_TRUE(WaitUntil([&] { return m_downstream->Count() >= 12; }, 5000));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto buffers = m_downstream->Take();
  ASSERT_EQ(buffers.size(), 12u);
  int marked = 0;
  for (const auto& b : buffers) marked += b.discontinuity;
  EXPECT_EQ(marked, 4);
  EXPECT_EQ(buffers.front().discontinuity, 0);
  EXPECT_EQ(buffers.back().discontinuity, 1);
}

TEST_F(DirectModeTest, SilenceRaisesItsEventEveryPeriodUntilPaused) {
  Configure("H264", {}, {{MPF_PLUGINS::kRTPNoPacketTimeout, 1}});
  m_control->Run(1.0F);
  ASSERT_TRUE(WaitUntil([&] { return m_events->Count(kStoppedReceiving) >= 2; }, 4000));
  EXPECT_GE(m_log->Count("[ERROR] ERROR: Stopped receiving packets!\n"), 2);
  m_control->Pause();
  const int paused = m_events->Count(kStoppedReceiving);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(m_events->Count(kStoppedReceiving), paused);
}

TEST_F(DirectModeTest, OnlyTheHeardSendersByeEndsTheStream) {
  Configure("H264");
  m_control->Run(1.0F);
  Sender sender(m_port);
  sender.Rtp(kSlice, true, 0x1234);
  sender.Rtp(kSlice, true, 0x9999);  // a second sender: dropped
  ASSERT_TRUE(WaitUntil([&] { return m_downstream->Count() >= 1; }, 5000));
  sender.Bye(0x9999);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(m_events->Count(kEndOfStream), 0);
  sender.Bye(0x1234);
  EXPECT_TRUE(WaitUntil([&] { return m_events->Count(kEndOfStream) == 1; }, 3000));
  EXPECT_EQ(m_downstream->Count(), 1u);
}

TEST_F(DirectModeTest, AnUnknownCodecIsDetectedAndTheDepacketiserFollows) {
  Configure("nonsense");
  m_control->Run(1.0F);
  Sender sender(m_port);
  const std::string vop = Bytes({0, 0, 1, 0xB6, 0x10, 0x20});
  // Two frames of two packets each: joined by the marker bit. The second is
  // sent once the first has been seen: a frame under way while the
  // depacketiser changes is not kept.
  for (int frame = 0; frame < 2; ++frame) {
    sender.Rtp(vop, false);
    sender.Rtp(Bytes({0x30, 0x40}), true);
    ASSERT_TRUE(WaitUntil([&] { return m_downstream->Count() >= static_cast<size_t>(frame + 1); }, 5000));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  for (const auto& b : m_downstream->Take()) {
    EXPECT_EQ(b.codec, 1);
    EXPECT_EQ(b.data, vop + Bytes({0x30, 0x40}));
  }
}

// Direct RTP from ffmpeg's muxer through the plug-in.
class FfmpegDirectTest : public DirectModeTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FfmpegDirectTest, FramesDecodeAndTheSendersByeEndsTheStream) {
  if (access(kFfmpeg, X_OK) != 0 || access("/usr/bin/ffprobe", X_OK) != 0) GTEST_SKIP() << "ffmpeg missing";
  const std::string codec = GetParam();
  zttest::TempDir dir("rtpplugin");
  std::vector<std::string> args = {
      kFfmpeg, "-loglevel", "error", "-re", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25", "-t", "3"};
  std::string name;
  std::string format;
  if (codec == "h264") {
    args.insert(args.end(), {"-c:v", "libx264", "-flags", "+global_header", "-bf", "0", "-g", "25"});
    name = "H264";
    format = "h264";
  } else if (codec == "mpeg4") {
    args.insert(args.end(), {"-c:v", "mpeg4", "-bf", "0", "-g", "25"});
    name = "video/MP4V-ES";
    format = "m4v";
  } else {
    args.insert(args.end(), {"-c:v", "mjpeg", "-huffman", "default", "-pix_fmt", "yuvj420p"});
    name = "JPEG";
    format = "mjpeg";
  }
  std::vector<std::pair<const char*, std::string>> more;
  if (codec == "h264") {
    // The sets come from the SDP that ffmpeg writes; a dry run writes it.
    std::vector<std::string> dry = args;
    dry.insert(dry.end(),
               {"-frames:v", "1", "-f", "rtp", "-sdp_file", dir.Path("dry.sdp"), "rtp://127.0.0.1:9"});
    PeerProcess(dry).Wait(10000);
    std::ifstream sdpFile(dir.Path("dry.sdp"));
    const std::string sdp((std::istreambuf_iterator<char>(sdpFile)), std::istreambuf_iterator<char>());
    const size_t at = sdp.find("sprop-parameter-sets=");
    ASSERT_NE(at, std::string::npos) << sdp;
    const size_t end = sdp.find_first_of(";\r\n", at);
    more.emplace_back(MPF_PLUGINS::kRTSPFmtpSprop, sdp.substr(at + 21, end - at - 21));
  }
  Configure(name, more);
  m_control->Run(1.0F);
  args.insert(args.end(),
              {"-rtpflags", "send_bye", "-f", "rtp", "rtp://127.0.0.1:" + std::to_string(m_port)});
  PeerProcess sender(args);
  ASSERT_TRUE(sender.Started());
  EXPECT_TRUE(sender.Wait(15000));
  EXPECT_TRUE(WaitUntil([&] { return m_events->Count(kEndOfStream) == 1; }, 3000)) << "no BYE";
  std::string stream;
  for (const auto& b : m_downstream->Take()) stream += b.data;
  const std::string file = dir.Path("received");
  std::ofstream(file, std::ios::binary) << stream;
  bool ran = false;
  std::string probe =
      zttest::RunCommand("/usr/bin/ffprobe -v error -f " + format +
                             " -count_frames -show_entries stream=width,height,nb_read_frames "
                             "-of csv=p=0 " +
                             file,
                         &ran);
  EXPECT_EQ(probe.substr(0, 8), "320,240,") << probe;
  EXPECT_GE(std::strtol(probe.substr(8).c_str(), nullptr, 10), 50) << probe;
}

INSTANTIATE_TEST_SUITE_P(Codecs, FfmpegDirectTest, ::testing::Values("h264", "mpeg4", "mjpeg"));

namespace {

// Direct mode on a multicast group, inside a network namespace of this test's own: it is
// entered before the framework starts, so that the receiver's threads, its sockets and
// the sender all live in it.
class MulticastModeTest : public DirectModeTest {
 protected:
  void SetUp() override {
    if (access(kFfmpeg, X_OK) != 0) GTEST_SKIP() << "ffmpeg missing";
    if (unshare(CLONE_NEWNET) != 0) GTEST_SKIP() << "no permission for a network namespace";
    if (std::system("ip link set lo up && ip link set lo multicast on && ip route add 224.0.0.0/4 dev lo "
                    ">/dev/null 2>&1") != 0)
      GTEST_SKIP() << "the namespace's loopback could not carry multicast";
    DirectModeTest::SetUp();
  }

  void Receive(const std::string& source) {
    Set({{MPF_PLUGINS::kRTPDestAddress, "239.20.30.40"},
         {MPF_PLUGINS::kParamInputCodecId, "JPEG"},
         {MPF_PLUGINS::kRTPSourceAddress, source}},
        {{MPF_PLUGINS::kRTPPort, m_port}});
    m_control->Run(1.0F);
    PeerProcess sender({kFfmpeg, "-loglevel", "error", "-re", "-f", "lavfi", "-i",
                        "testsrc2=size=160x120:rate=25", "-t", "2", "-c:v", "mjpeg", "-huffman", "default",
                        "-pix_fmt", "yuvj420p", "-f", "rtp",
                        "rtp://239.20.30.40:" + std::to_string(m_port) + "?ttl=1&localaddr=127.0.0.1"});
    EXPECT_TRUE(WaitUntil([&] { return m_downstream->Count() >= 10; }, 8000)) << m_downstream->Count();
    sender.Wait(10000);
    m_control->Stop();
  }
};

}  // namespace

TEST_F(MulticastModeTest, AnySourceGroupIsReceived) { Receive(""); }

TEST_F(MulticastModeTest, SourceSpecificGroupIsReceived) { Receive("127.0.0.1"); }

TEST_F(DirectModeTest, TheLastModeSettingKeyDecidesTheMode) {
  // RTSP mode tries the (unreachable) server and ends the stream; direct mode only listens.
  const std::string url = "rtsp://user:secret@127.0.0.1:1/none";
  const struct {
    const char* name;
    std::vector<std::pair<const char*, std::string>> strings;
    std::vector<std::pair<const char*, unsigned>> numbers;
    bool rtsp;
  } cases[] = {
      {"url after port", {{MPF_PLUGINS::kRTSPUrl, url}}, {{MPF_PLUGINS::kRTPPort, m_port}}, true},
      {"sprop after url", {{MPF_PLUGINS::kRTSPUrl, url}, {MPF_PLUGINS::kRTSPFmtpSprop, ""}}, {}, false},
      {"source address sets no mode",
       {{MPF_PLUGINS::kRTSPUrl, url}, {MPF_PLUGINS::kRTPSourceAddress, "127.0.0.1"}},
       {},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Numbers are set first, so that a string key comes last where a case wants it.
    m_params->BeginParams();
    for (const auto& n : c.numbers) m_params->SetUInt(n.first, n.second);
    for (const auto& str : c.strings) m_params->SetString(str.first, str.second, 0);
    m_params->EndParams();
    const int before = m_events->Count(kEndOfStream);
    m_control->Run(1.0F);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(m_events->Count(kEndOfStream) - before, c.rtsp ? 1 : 0);
    m_control->Stop();
  }
  EXPECT_EQ(m_log->Count("[ERROR] ERROR: Error initializing stream, notifying the stream ended\n"), 2);
  // The URL's user information never reaches the log.
  EXPECT_EQ(m_log->Count("secret"), 0);
}

TEST_F(DirectModeTest, ANalUnitWithALostFragmentIsAFrameLost) {
  constexpr uint32_t kFrameLost = 0xC0000;
  Configure("H264");
  m_control->Run(1.0F);
  Sender sender(m_port);
  sender.Rtp(Bytes({0x7C, 0x85, 1, 2}), false);  // FU-A start
  sender.Skip();                                 // a middle fragment lost
  sender.Rtp(Bytes({0x7C, 0x45, 3}), true);      // FU-A end
  sender.Rtp(kSlice, true);
  ASSERT_TRUE(WaitUntil([&] { return m_events->Count(kFrameLost) == 1; }, 5000));
  ASSERT_TRUE(WaitUntil([&] { return m_downstream->Count() == 1; }, 5000));
  EXPECT_EQ(m_downstream->Take()[0].data, kStart + kSlice);
}

// A unit of four bytes or more gets its start code; one of three does not, so the split finds no
// unit in it and it is dropped.
TEST_F(DirectModeTest, OnlyUnitsOfFourBytesOrMoreGetAStartCode) {
  Configure("H264");
  m_control->Run(1.0F);
  Sender sender(m_port);
  sender.Rtp(Bytes({0x41, 0x9a, 0x02}), true);
  sender.Rtp(Bytes({0x41, 0x9a, 0x02, 0x03}), true);
  ASSERT_TRUE(WaitUntil([&] { return m_downstream->Count() >= 1; }, 5000));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto buffers = m_downstream->Take();
  ASSERT_EQ(buffers.size(), 1u);
  EXPECT_EQ(buffers[0].data, kStart + Bytes({0x41, 0x9a, 0x02, 0x03}));
}

// A camera that restarts its numbering far ahead or behind is heard again from its second packet.
TEST_F(DirectModeTest, ACameraThatRestartsIsHeardAgain) {
  Configure("H264");
  m_control->Run(1.0F);
  Sender sender(m_port);
  sender.Rtp(kSlice, true);  // 100
  sender.Rtp(kSlice, true);
  sender.JumpTo(100 + 8802);
  for (int i = 0; i < 3; ++i) sender.Rtp(kSlice, true);
  sender.JumpTo(5000);
  for (int i = 0; i < 3; ++i) sender.Rtp(kSlice, true);
  ASSERT_TRUE(WaitUntil([&] { return m_downstream->Count() >= 6; }, 5000));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(m_downstream->Count(), 6u);
}
