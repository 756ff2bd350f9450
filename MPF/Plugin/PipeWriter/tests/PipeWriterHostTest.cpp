// PipeWriterHostTest.cpp: the pipe writer loaded through the media framework, fed from the test's thread,
// read back from pipes; and a pipeline that stamps and parses an ffmpeg-made H.264 stream on its
// way into a pipe that ffprobe decodes.
#include "MetaDataInjectorIds.h"
#include "PipeWriterIds.h"
#include "UserDataIds.h"

#include "MPF/SDK/IMediaEvent.h"
#include "MPF/SDK/MediaEvents.h"
#include "MPF/SDK/ObjectInfo.h"
#include "MediaObjectTestSupport.h"
#include "PluginHostSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using PluginHostTest::Recorder;
using RK_BASE::IRkUnknown;
namespace PW = VARNO_PIPE_WRITER_PLUGIN;
namespace MI = VARNO_META_DATA_INJECTOR_PLUGIN;
namespace UD = VARNO_USER_DATA_PLUGIN;

extern char** environ;

namespace {

using Bytes = std::vector<unsigned char>;

const Bytes kFrame = {0, 0, 0, 0, 0, 0, 6};
const Bytes kPacket = {0, 0, 0, 0, 0, 0, 7};
const MPF::_MEDIA_TYPE kVideo = {MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_MPEG4};

// An SPS and a PPS as x264 writes them, each behind a 4-byte start code.
const Bytes kSps = {0x67, 0x64, 0x00, 0x28, 0xac, 0xd9, 0x40, 0x78, 0x02, 0x27, 0xe5, 0xc0, 0x44, 0x00,
                    0x00, 0x03, 0x00, 0x04, 0x00, 0x00, 0x03, 0x00, 0xc8, 0x3c, 0x60, 0xc6, 0x58};
const Bytes kPps = {0x68, 0xeb, 0xe3, 0xcb, 0x22, 0xc0};
const Bytes kIdr = {0x65, 0x88, 0x84, 0x00, 0x21, 0xff};

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const Bytes kStartCode = {0, 0, 0, 1};

// Reads what arrives within `milliseconds` of quiet, or until `want` bytes came.
Bytes ReadPipe(int fd, size_t want, int milliseconds = 3000) {
  Bytes got;
  unsigned char chunk[65536];
  while (got.size() < want) {
    pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, milliseconds) <= 0) break;
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    got.insert(got.end(), chunk, chunk + n);
  }
  return got;
}

class Pipe {
 public:
  Pipe() { ok = pipe2(fds, O_CLOEXEC) == 0; }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  void CloseRead() {
    if (fds[0] >= 0) close(fds[0]);
    fds[0] = -1;
  }
  void CloseWrite() {
    if (fds[1] >= 0) close(fds[1]);
    fds[1] = -1;
  }
  int fds[2] = {-1, -1};
  bool ok = false;
};

class PipeWriterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_framework = new PluginHostTest::ScratchFramework(
        ZT_PIPEWRITER_SCRATCH, {std::string(ZT_MEDIA_PLUGIN_DIR) + "/pipeWriter.so",
                                std::string(ZT_MEDIA_PLUGIN_DIR) + "/metadataInjector.so",
                                std::string(ZT_MEDIA_PLUGIN_DIR) + "/userDataParser.so"});
  }
  static void TearDownTestSuite() {
    delete s_framework;
    s_framework = nullptr;
  }

  void SetUp() override {
    ASSERT_NE(s_framework->Factory(), nullptr);
    ASSERT_TRUE(m_pipe.ok);
    m_writer = s_framework->Create(PW::kClsIdPipeWriterMediaObject);
    ASSERT_TRUE(m_writer);
    m_source = NewSource();
    m_source->Initialize(Info().RawPtr());
    PluginHostTest::LinkOf(PluginHostTest::Unknown(m_source.RawPtr()), 0)
        ->Connect(PluginHostTest::LinkOf(m_writer.RawPtr(), 0).RawPtr());
    PluginHostTest::Run(m_writer.RawPtr());
    PluginHostTest::Run(PluginHostTest::Unknown(m_source.RawPtr()));
  }
  void TearDown() override {
    try {
      if (m_source) PluginHostTest::LinkOf(PluginHostTest::Unknown(m_source.RawPtr()), 0)->Disconnect(1);
    } catch (...) {  // NOLINT(bugprone-empty-catch): a test may have disconnected it already
    }
    m_source.RawPtrRelease();
    m_writer.RawPtrRelease();
  }

  static RkAutoRef<Recorder> NewSource() { return RkAutoRef<Recorder>(new Recorder({kVideo}, false), 0); }
  static RkAutoRef<MPF::IObjectInfo> Info() {
    return RkAutoRef<MPF::IObjectInfo>(
        MPF_SDK::ObjectInfoUtils::New({MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_TRANSFORM, RK_EMPTY_UUID},
                                      "Recorder"),
        0);
  }

  void Enable(int fd, const std::string& delimiters = "1", const std::string& nal = "0") {
    PluginHostTest::SetParams(m_writer.RawPtr(), {{"pipe_fd", std::to_string(fd)},
                                                  {"pipe_deliminators_enabled", delimiters},
                                                  {"enable_rcvr_nal_unit_separation", nal},
                                                  {"pipe_enabled", "1"}});
  }
  int Send(const Bytes& bytes, int paceable = 1) {
    RkAutoRef<MPF::IBuffer> buffer =
        PluginHostTest::NewBuffer(PluginHostTest::AsBase(m_writer.RawPtr()), bytes, paceable);
    return m_source->Send(buffer.RawPtr());
  }

  // A sink registered for the writing-error event; the test unregisters it.
  RkAutoRef<SdkTest::TestEventSink> ErrorEvents() {
    RkAutoRef<SdkTest::TestEventSink> sink(new SdkTest::TestEventSink, 0);
    PluginHostTest::As<MPF::IMediaEvent>(m_writer.RawPtr())
        ->RegisterForEvent(sink.RawPtr(), MPF::MakeEvent(PW::PIPE_WRITING_ERROR_EVENT), nullptr);
    return sink;
  }

  static PluginHostTest::ScratchFramework* s_framework;
  Pipe m_pipe;
  RkAutoRef<IRkUnknown> m_writer;
  RkAutoRef<Recorder> m_source;
};

PluginHostTest::ScratchFramework* PipeWriterTest::s_framework = nullptr;

TEST_F(PipeWriterTest, EachBufferIsFollowedByTheDelimiterOfItsKind) {
  Enable(m_pipe.fds[1]);
  const Bytes hundred(100, 0xAB);
  Send(hundred, 1);
  Send(hundred, 0);
  Send({}, 1);
  const Bytes expected = Cat({hundred, kFrame, hundred, kPacket, kFrame});
  EXPECT_EQ(ReadPipe(m_pipe.fds[0], expected.size()), expected);

  // Only 1 turns delimiters on.
  PluginHostTest::SetParams(m_writer.RawPtr(), {{"pipe_deliminators_enabled", "2"}});
  Send(hundred, 1);
  EXPECT_EQ(ReadPipe(m_pipe.fds[0], hundred.size() + 1, 300), hundred);
}

TEST_F(PipeWriterTest, NothingIsQueuedWhileDisabledOrStopped) {
  PluginHostTest::SetParams(m_writer.RawPtr(), {{"pipe_fd", std::to_string(m_pipe.fds[1])}});
  Send({1, 2, 3});
  EXPECT_TRUE(ReadPipe(m_pipe.fds[0], 1, 300).empty());
  Enable(m_pipe.fds[1]);
  PluginHostTest::Stop(m_writer.RawPtr());
  Send({4, 5, 6});
  EXPECT_TRUE(ReadPipe(m_pipe.fds[0], 1, 300).empty());
  PluginHostTest::Run(m_writer.RawPtr());
  Send({7});
  EXPECT_EQ(ReadPipe(m_pipe.fds[0], 8), Cat({{7}, kFrame}));
}

TEST_F(PipeWriterTest, TheTwentySecondWaitingBufferFlushesTheQueue) {
  // Without a handle the writer keeps what waits; 21 may wait, the 22nd empties the queue.
  Enable(-1);
  for (unsigned char i = 0; i < 22; ++i) Send({i});
  PluginHostTest::SetParams(m_writer.RawPtr(), {{"pipe_fd", std::to_string(m_pipe.fds[1])}});
  EXPECT_EQ(ReadPipe(m_pipe.fds[0], 100, 500), Cat({{21}, kFrame}));

  // With exactly 21 waiting nothing is lost.
  PluginHostTest::SetParams(m_writer.RawPtr(), {{"pipe_fd", "-1"}});
  for (unsigned char i = 0; i < 21; ++i) Send({i});
  PluginHostTest::SetParams(m_writer.RawPtr(), {{"pipe_fd", std::to_string(m_pipe.fds[1])}});
  EXPECT_EQ(ReadPipe(m_pipe.fds[0], 21 * 8).size(), 21U * 8);
}

TEST_F(PipeWriterTest, FailedWritesRaiseTheEventAtTheTwentyFirstAndTheReaderResynchronises) {
  RkAutoRef<SdkTest::TestEventSink> sink = ErrorEvents();
  // A reader that went away: every write fails with EPIPE, and the process lives on.
  Pipe gone;
  gone.CloseRead();
  Enable(gone.fds[1]);
  for (int i = 0; i < 20; ++i) Send({1});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(sink->Events().empty());
  Send({1});
  EXPECT_TRUE(SdkTest::WaitFor([&] { return sink->Events().size() == 1; }));
  EXPECT_EQ(sink->Events()[0].first, PW::PIPE_WRITING_ERROR_EVENT);

  // The first buffer after the failures comes behind an extra frame delimiter.
  PluginHostTest::SetParams(m_writer.RawPtr(), {{"pipe_fd", std::to_string(m_pipe.fds[1])}});
  Send({9, 9}, 0);
  Send({8});
  const Bytes expected = Cat({kFrame, {9, 9}, kPacket, {8}, kFrame});
  EXPECT_EQ(ReadPipe(m_pipe.fds[0], expected.size()), expected);
  PluginHostTest::As<MPF::IMediaEvent>(m_writer.RawPtr())->UnregisterForAllEvents(sink.RawPtr());
}

// Failures count from the last write that went through (the extra delimiter after a failure,
// or the buffer itself when delimiters are off), and from the last event: twenty in a row stay
// quiet, the twenty-first raises the event once. Without delimiters no extra one follows a
// failure.
TEST_F(PipeWriterTest, FailuresCountFromTheLastSuccessAndTheLastEvent) {
  RkAutoRef<SdkTest::TestEventSink> sink = ErrorEvents();
  Pipe gone;
  gone.CloseRead();
  const auto fail = [&](int times) {
    PluginHostTest::SetParams(m_writer.RawPtr(), {{"pipe_fd", std::to_string(gone.fds[1])}});
    for (int i = 0; i < times; ++i) Send({1});
    // Written (and failed) before the handle changes again.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  };
  const auto succeed = [&](const Bytes& expected) {
    PluginHostTest::SetParams(m_writer.RawPtr(), {{"pipe_fd", std::to_string(m_pipe.fds[1])}});
    Send({2});
    EXPECT_EQ(ReadPipe(m_pipe.fds[0], expected.size()), expected);
  };
  Enable(gone.fds[1]);
  fail(20);
  succeed(Cat({kFrame, {2}, kFrame}));
  fail(20);
  EXPECT_TRUE(sink->Events().empty());
  fail(1);
  EXPECT_TRUE(SdkTest::WaitFor([&] { return sink->Events().size() == 1; }));
  fail(20);
  EXPECT_EQ(sink->Events().size(), 1u);
  fail(1);
  EXPECT_TRUE(SdkTest::WaitFor([&] { return sink->Events().size() == 2; }));

  PluginHostTest::SetParams(m_writer.RawPtr(), {{"pipe_deliminators_enabled", "0"}});
  fail(1);
  succeed({2});
  EXPECT_TRUE(ReadPipe(m_pipe.fds[0], 1, 200).empty());
  fail(20);
  EXPECT_EQ(sink->Events().size(), 2u);
  // Back on the readable pipe before the dead one closes: the writer is done with it.
  succeed({2});
  PluginHostTest::As<MPF::IMediaEvent>(m_writer.RawPtr())->UnregisterForAllEvents(sink.RawPtr());
}

TEST_F(PipeWriterTest, NalUnitSeparationWritesParameterSetsAsPackets) {
  Enable(m_pipe.fds[1], "1", "1");
  // No start code: nothing at all, not even a delimiter.
  Send({0x65, 0x88, 0x84, 0x00, 0x21});
  // One unit: the buffer whole, through the last-unit rule.
  const Bytes single = Cat({kStartCode, kIdr});
  Send(single);
  // SPS and PPS without their start codes; the picture keeps its start code. The SPS is a
  // packet; the PPS carries no stream information of its own, so it is delimited as a frame.
  Send(Cat({kStartCode, kSps, kStartCode, kPps, kStartCode, kIdr}));
  // A 3-byte start code at the very start: the piece reads nothing before the data.
  Send(Cat({{0, 0, 1}, kPps, kStartCode, kIdr}));
  // A zero byte ahead of the last unit's 4-byte start code: both are skipped with it.
  Send(Cat({kStartCode, kPps, {0}, kStartCode, kIdr}));
  const Bytes expected = Cat({single, kFrame, kSps, kPacket, kPps, kFrame, kStartCode, kIdr, kFrame, kPps,
                              kFrame, kStartCode, kIdr, kFrame, kPps, kFrame, kIdr, kFrame});
  // Compared whole: GoogleTest prints only the first 32 bytes of each.
  EXPECT_EQ(ReadPipe(m_pipe.fds[0], expected.size()), expected);
  EXPECT_TRUE(ReadPipe(m_pipe.fds[0], 1, 200).empty());
}

TEST_F(PipeWriterTest, AHandleNumberReusedForAnotherPipeWritesToTheNewPipe) {
  Enable(m_pipe.fds[1], "0");
  Send({1, 2, 3});
  EXPECT_EQ(ReadPipe(m_pipe.fds[0], 3), Bytes({1, 2, 3}));
  // The host puts another pipe under the same number and passes it again.
  Pipe other;
  ASSERT_EQ(dup3(other.fds[1], m_pipe.fds[1], O_CLOEXEC), m_pipe.fds[1]);
  PluginHostTest::SetParams(m_writer.RawPtr(), {{"pipe_fd", std::to_string(m_pipe.fds[1])}});
  Send({4, 5});
  EXPECT_EQ(ReadPipe(other.fds[0], 2), Bytes({4, 5}));
  EXPECT_TRUE(ReadPipe(m_pipe.fds[0], 1, 200).empty());
}

TEST_F(PipeWriterTest, DestructionEndsWhileNobodyReads) {
  // A full pipe that nobody drains: the writer waits for room and still lets go.
  const int flags = fcntl(m_pipe.fds[1], F_GETFL);
  Enable(m_pipe.fds[1]);
  for (int i = 0; i < 4; ++i) Send(Bytes(64 * 1024, 0x11));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto before = std::chrono::steady_clock::now();
  PluginHostTest::LinkOf(PluginHostTest::Unknown(m_source.RawPtr()), 0)->Disconnect(1);
  m_source.RawPtrRelease();
  m_writer.RawPtrRelease();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
  // The host's descriptor is left open and as it was.
  EXPECT_EQ(fcntl(m_pipe.fds[1], F_GETFL), flags);
}

// A temporary directory with an ffmpeg-made H.264 stream of `frames` frames, each access unit
// behind an access unit delimiter so that the test can cut it frame by frame.
class H264Stream {
 public:
  explicit H264Stream(int frames) {
    char pattern[] = "/tmp/zt-pipewriter-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    m_dir = pattern;
    const std::string file = m_dir + "/stream.h264";
    const std::string command =
        "ffmpeg -nostdin -v error -f lavfi -i testsrc=size=160x120:rate=25 -frames:v " +
        std::to_string(frames) + " -c:v libx264 -bf 0 -x264-params aud=1 -f h264 " + file;
    if (std::system(command.c_str()) == 0)
      units = PluginHostTest::AccessUnits(PluginHostTest::ReadFile(file));
  }
  ~H264Stream() {
    if (!m_dir.empty()) std::system(("rm -rf " + m_dir).c_str());
  }
  std::vector<Bytes> units;

 private:
  std::string m_dir;
};

// Counts the frames ffprobe decodes from its standard input.
class Ffprobe {
 public:
  Ffprobe() {
    if (pipe2(m_in, O_CLOEXEC) != 0 || pipe2(m_out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, m_in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, m_out[1], STDOUT_FILENO);
    const char* argv[] = {"ffprobe",
                          "-v",
                          "error",
                          "-f",
                          "h264",
                          "-count_frames",
                          "-select_streams",
                          "v:0",
                          "-show_entries",
                          "stream=nb_read_frames",
                          "-of",
                          "csv=p=0",
                          "-i",
                          "pipe:0",
                          nullptr};
    m_ok = posix_spawnp(&m_pid, "ffprobe", &actions, nullptr, const_cast<char* const*>(argv), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(m_in[0]);
    close(m_out[1]);
  }
  ~Ffprobe() {
    CloseInput();
    if (m_out[0] >= 0) close(m_out[0]);
    if (m_ok) waitpid(m_pid, nullptr, 0);
  }
  int Input() const { return m_in[1]; }
  void CloseInput() {
    if (m_in[1] >= 0) close(m_in[1]);
    m_in[1] = -1;
  }
  // The count it printed once its input has ended.
  int Frames() {
    CloseInput();
    const Bytes text = ReadPipe(m_out[0], 64, 20000);
    return static_cast<int>(std::strtol(std::string(text.begin(), text.end()).c_str(), nullptr, 10));
  }
  bool Ok() const { return m_ok; }

 private:
  int m_in[2] = {-1, -1};
  int m_out[2] = {-1, -1};
  pid_t m_pid = -1;
  bool m_ok = false;
};

TEST_F(PipeWriterTest, AStampedAndParsedH264StreamDecodesFrameByFrameFromThePipe) {
  if (!PluginHostTest::HaveTool("ffmpeg") || !PluginHostTest::HaveTool("ffprobe")) {
    GTEST_SKIP() << "ffmpeg or ffprobe is missing";
  }
  constexpr int kFrames = 30;
  H264Stream stream(kFrames);
  ASSERT_EQ(stream.units.size(), static_cast<size_t>(kFrames));
  Ffprobe probe;
  ASSERT_TRUE(probe.Ok());

  // source -> injector -> user data -> recorder -> pipe writer -> pipe -> forwarder -> ffprobe
  PluginHostTest::LinkOf(PluginHostTest::Unknown(m_source.RawPtr()), 0)->Disconnect(1);
  RkAutoRef<IRkUnknown> injector = s_framework->Create(MI::kClsIdMetaDataInjectorMediaObject);
  RkAutoRef<IRkUnknown> userData = s_framework->Create(UD::kClsIdUserDataMediaObject);
  ASSERT_TRUE(injector);
  ASSERT_TRUE(userData);
  RkAutoRef<Recorder> recorder(new Recorder({kVideo}, true), 0);
  recorder->Initialize(Info().RawPtr());
  IRkUnknown* chain[] = {PluginHostTest::Unknown(m_source.RawPtr()), injector.RawPtr(), userData.RawPtr(),
                         PluginHostTest::Unknown(recorder.RawPtr()), m_writer.RawPtr()};
  for (size_t i = 0; i + 1 < 5; ++i) {
    const unsigned out = i == 0 ? 0 : 1;
    PluginHostTest::LinkOf(chain[i], out)->Connect(PluginHostTest::LinkOf(chain[i + 1], 0).RawPtr());
  }
  PluginHostTest::SetParams(injector.RawPtr(),
                            {{"inject_timestamp", "1"}, {"utc_offset", "-120"}, {"dst_offset", "60"}});
  Enable(m_pipe.fds[1], "0");
  for (IRkUnknown* object : chain) PluginHostTest::Run(object);

  std::atomic<size_t> target{~size_t{0}};
  std::atomic<size_t> forwarded{0};
  std::thread forwarder([&] {
    unsigned char chunk[65536];
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (forwarded < target && std::chrono::steady_clock::now() < until) {
      pollfd p = {m_pipe.fds[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      const ssize_t n = read(m_pipe.fds[0], chunk, sizeof chunk);
      if (n <= 0) break;
      for (ssize_t done = 0; done < n;) {
        const ssize_t w = write(probe.Input(), chunk + done, static_cast<size_t>(n - done));
        if (w <= 0) break;
        done += w;
      }
      forwarded += static_cast<size_t>(n);
    }
  });
  // Frame by frame, each once the one before has gone through the pipe: the writer drops
  // whole queues when its reader falls behind.
  std::vector<PluginHostTest::Seen> seen;
  size_t total = 0;
  for (const Bytes& unit : stream.units) {
    RkAutoRef<MPF::IBuffer> buffer =
        PluginHostTest::NewBuffer(PluginHostTest::AsBase(m_writer.RawPtr()), unit, 1);
    ASSERT_TRUE(buffer);
    PluginHostTest::SetUint(buffer.RawPtr(), "input_codec_id", 2);
    m_source->Send(buffer.RawPtr());
    for (PluginHostTest::Seen& s : recorder->TakeSeen()) {
      total += s.data.size();
      seen.push_back(std::move(s));
    }
    EXPECT_TRUE(SdkTest::WaitFor([&] { return forwarded.load() >= total; }));
  }
  target = total;
  forwarder.join();
  EXPECT_EQ(forwarded.load(), total);
  EXPECT_EQ(probe.Frames(), kFrames);

  // Every frame comes behind its own SEI buffer, whose block the user-data object read.
  ASSERT_EQ(seen.size(), 2U * kFrames);
  for (int i = 0; i < kFrames; ++i) {
    const PluginHostTest::Seen& sei = seen[2 * i];
    const PluginHostTest::Seen& frame = seen[2 * i + 1];
    SCOPED_TRACE(i);
    EXPECT_EQ(sei.paceable, 0);
    ASSERT_GE(sei.data.size(), 2U);
    EXPECT_EQ(sei.data[0], 0x06);
    EXPECT_EQ(sei.data[1], 0x05);
    EXPECT_EQ(sei.values.count("timestamp_time"), 1U);
    EXPECT_EQ(sei.values.count("timestamp_microtm"), 1U);
    EXPECT_EQ(sei.values.at("timestamp_timezone"), 0xFFFFFF88U);
    EXPECT_EQ(sei.values.at("timestamp_dstoffset"), 60U);
    EXPECT_EQ(frame.paceable, 1);
    EXPECT_EQ(frame.data, stream.units[static_cast<size_t>(i)]);
    EXPECT_EQ(frame.values.count("timestamp_time"), 0U);
  }
  for (size_t i = 0; i + 1 < 5; ++i) PluginHostTest::LinkOf(chain[i], i == 0 ? 0 : 1)->Disconnect(1);
  for (IRkUnknown* object : chain) PluginHostTest::Stop(object);
}

TEST_F(PipeWriterTest, NalUnitSeparationDelimitsEveryUnitOfAnH264Stream) {
  if (!PluginHostTest::HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg is missing";
  H264Stream stream(10);
  ASSERT_EQ(stream.units.size(), 10U);
  Enable(m_pipe.fds[1], "1", "1");
  size_t units = 0;
  std::vector<Bytes> sets;
  for (const Bytes& unit : stream.units) {
    // Every unit of an access unit, counted at its 00 00 01.
    for (size_t i = 0; i + 3 < unit.size(); ++i) {
      if (unit[i] == 0 && unit[i + 1] == 0 && unit[i + 2] == 1) {
        ++units;
        const unsigned char type = unit[i + 3] & 0x1F;
        if (type == 7 || type == 8) {
          size_t end = i + 3;
          while (end + 2 < unit.size() && !(unit[end] == 0 && unit[end + 1] == 0 && unit[end + 2] <= 1))
            ++end;
          sets.emplace_back(unit.begin() + static_cast<long>(i + 3), unit.begin() + static_cast<long>(end));
        }
      }
    }
  }
  Bytes got;
  std::thread reader([&] { got = ReadPipe(m_pipe.fds[0], ~size_t{0}, 1500); });
  for (const Bytes& unit : stream.units) Send(unit);
  reader.join();
  // Unit payloads hold no three zero bytes in a row, so each run of six zeros and a 6 or 7 is a delimiter.
  size_t frames = 0;
  size_t packets = 0;
  for (size_t i = 0; i + 7 <= got.size(); ++i) {
    if (std::equal(kFrame.begin(), kFrame.end() - 1, got.begin() + static_cast<long>(i)) &&
        (got[i + 6] == 6 || got[i + 6] == 7)) {
      (got[i + 6] == 6 ? frames : packets) += 1;
      i += 6;
    }
  }
  EXPECT_EQ(frames + packets, units);
  EXPECT_GE(frames, stream.units.size());
  ASSERT_EQ(sets.size(), 2U);
  // The SPS goes out as a packet without its start code; the PPS is delimited as the
  // stream parser classifies it.
  const Bytes sps = Cat({sets[0], kPacket});
  EXPECT_NE(std::search(got.begin(), got.end(), sps.begin(), sps.end()), got.end());
  const Bytes pps = Cat({sets[1], {0, 0, 0, 0, 0, 0}});
  EXPECT_NE(std::search(got.begin(), got.end(), pps.begin(), pps.end()), got.end());
}

}  // namespace
