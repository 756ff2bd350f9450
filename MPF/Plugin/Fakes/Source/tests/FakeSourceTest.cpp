// FakeSourceTest.cpp: the test source's production steps into a collecting media object: records and chunks,
// reloading, refused writes, lost frames, missing data and a writer blocked downstream.
#include "FakeSourceIds.h"
#include "FakeSourceMediaObject.h"

#include "MPF/SDK/PluginKeys.h"

#include "MediaObjectTestSupport.h"
#include "SdkTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using SdkTest::FrameAllocator;
using SdkTest::FrameBuffer;
using SdkTest::Owned;
using SdkTest::Raised;
using SdkTest::WaitFor;
using VARNO_FAKE_SOURCE_PLUGIN::FakeSourceMediaObject;

namespace {

using namespace std::chrono_literals;

/// Collects what the source writes; threaded or not. It may refuse, throw or hold buffers.
class Collector : public MPF_SDK::BaseMediaObject {
 public:
  explicit Collector(int threaded)
      : BaseMediaObject("Collector", SdkTest::kTestModule, nullptr, RkAutoRef<MPF::IMemoryAllocator>(),
                        threaded, 0) {}

  int PeekBuffer(MPF::IInputLink* link, MPF::IBuffer* buffer) override {
    // With a worker of its own the collector accepts here without recording, and ProcessBuffer
    // does the taking; otherwise one buffer would be recorded twice. Without a worker the verdict
    // of Take goes straight back to the writer.
    if (IsThreaded()) return 1;
    return Take(buffer);
  }
  int ProcessBuffer(MPF::IInputLink*, MPF::IBuffer* buffer) override { return Take(buffer); }

  int Take(MPF::IBuffer* buffer) {
    // The switches are tested in a fixed order: throwing comes before refusing and refusing before
    // holding. A throw leaves no entry in m_seen.
    if (m_throw) MPF_THROW(SdkTest::kTestModule, MPF::F_INVALID_VALUE);
    if (m_refusals > 0) {
      --m_refusals;
      // A refused attempt is recorded too, marked as not taken, so that a test can see the same
      // buffer come back.
      Record(buffer, false);
      return 0;
    }
    // Holding refuses for as long as the flag is set and, unlike a counted refusal, leaves no
    // record.
    if (m_hold) return 0;
    Record(buffer, true);
    return 1;
  }
  void Record(MPF::IBuffer* buffer, bool taken) {
    auto* frame = dynamic_cast<FrameBuffer*>(buffer);
    // Buffers arrive on a worker thread while the test thread reads the list, so both sides take
    // the mutex. The frame's bytes are copied up to m_length, and a buffer of another class is
    // recorded with empty bytes.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_seen.push_back(
        {RkAutoRef<MPF::IBuffer>(buffer, 1),
         frame ? std::string(frame->m_data.begin(), frame->m_data.begin() + frame->m_length) : "", taken});
  }
  struct Seen {
    RkAutoRef<MPF::IBuffer> buffer;  // kept alive, so that pointers compare
    std::string bytes;
    bool taken;
  };
  // Returns a copy, so a test can walk it while the source goes on writing; the references in the
  // copy keep the buffers alive as well.
  std::vector<Seen> SeenBuffers() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_seen;
  }
  // Refused attempts are left out, so the positions here count accepted buffers and can differ
  // from those in SeenBuffers.
  std::vector<size_t> TakenLengths() {
    std::vector<size_t> lengths;
    for (const auto& seen : SeenBuffers()) {
      if (seen.taken) lengths.push_back(seen.bytes.size());
    }
    return lengths;
  }

  // The three switches are atomic because tests flip them while the workers are running.
  std::atomic<int> m_refusals{0};
  std::atomic<bool> m_throw{false};
  std::atomic<bool> m_hold{false};

 private:
  std::mutex m_mutex;
  std::vector<Seen> m_seen;
};

std::string Record(const std::string& bytes) {
  // The length goes out low byte first, as NextVideoRecord reads it: 10 bytes give 0A 00 00 00 and
  // then the text, 14 bytes in all; 300 bytes would start with 2C 01 00 00.
  const uint32_t n = static_cast<uint32_t>(bytes.size());
  std::string out{static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
                  static_cast<char>((n >> 16) & 0xFF), static_cast<char>(n >> 24)};
  return out + bytes;
}

const std::string kTen = "0123456789";
const std::string kTwenty = "abcdefghijklmnopqrst";

class FakeSourceTest : public ::testing::Test {
 protected:
  void SetUp() override { Connect(0); }
  void TearDown() override {
    // The source stops first, while its link is still connected, so that no new buffers are
    // produced while the collector stops and the link is taken apart.
    m_source->Stop();
    m_collector->Stop();
    if (m_out && m_out->IsConnected()) m_out->Disconnect(1);
    for (const auto& path : m_files) std::remove(path.c_str());
  }
  void Connect(int threaded) {
    // The old link is undone before the old collector is released. Each call starts with a fresh
    // collector and so with an empty record, which the tests with several cases rely on.
    if (m_out && m_out->IsConnected()) m_out->Disconnect(1);
    m_collector.reset(new Collector(threaded));
    auto types = SdkTest::MediaTypes({SdkTest::kVideo});
    m_in = m_collector->AddLink(MPF::LINKTYPE_INPUT, types.RawPtr());
    RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> links(m_source->GetLinks(), 0);
    RkAutoRef<RK_BASE::IRkUnknown> item(links->Item(0), 0);
    m_out.Query(item.RawPtr());
    m_out->Connect(m_in.RawPtr());
  }
  std::string File(const std::string& bytes) {
    // Process id, file count and test name together keep the paths apart, both between test
    // processes running side by side and between several files of one test.
    std::string path = ::testing::TempDir() + "fake-source-" + std::to_string(getpid()) + "-" +
                       std::to_string(m_files.size()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The temporary stream is closed at the end of this statement, so the contents are written out
    // before the path is handed to the source.
    std::ofstream(path, std::ios::binary) << bytes;
    m_files.push_back(path);
    return path;
  }
  void Configure(const std::vector<std::pair<std::string, std::string>>& params) {
    m_source->BeginParams();
    for (const auto& p : params) m_source->SetString(p.first, p.second, 1);
    // Closing the batch makes the source load its file, so the order of the keys within a batch
    // does not matter for loading.
    m_source->EndParams();
  }
  void Start() {
    // The receiver runs before the source, so that the first buffer already finds it running.
    m_collector->Run(1.0F);
    m_source->Run(1.0F);
  }
  bool WaitForTaken(size_t n) {
    // Waits for at least n buffers. The source has no pacing and may be well past n when this
    // returns, so the tests look at a fixed number of leading entries or at a pattern.
    return WaitFor([&] { return m_collector->TakenLengths().size() >= n; });
  }

  SdkTest::ScopedLogCapture m_log;
  RkAutoRef<FrameAllocator> m_allocator{new FrameAllocator, 0};
  // Declared after the allocator, so the source is destroyed before it. The source also gets a
  // reference of its own to the allocator.
  Owned<FakeSourceMediaObject> m_source{
      new FakeSourceMediaObject(nullptr, RkAutoRef<MPF::IMemoryAllocator>(m_allocator.RawPtr(), 1))};
  struct Owner {
    // Takes over the reference the new collector was created with. The previous one is cleaned up
    // before that reference is given back, and a null argument just clears the holder.
    void reset(Collector* c) {
      if (p) {
        p->CleanUp();
        p->Release();
      }
      p = c;
    }
    ~Owner() { reset(nullptr); }
    Collector* operator->() const { return p; }
    Collector* p = nullptr;
  } m_collector;
  RkAutoRef<MPF::ILink> m_in;
  RkAutoRef<MPF::ILink> m_out;
  std::vector<std::string> m_files;
};

TEST_F(FakeSourceTest, IdentityOfTheObject) {
  EXPECT_EQ(m_source->GetBaseObjectName(), "VARNO_FAKE_SOURCE_PLUGIN::FakeSourceMediaObject");
  RkAutoRef<MPF::ICollection<MPF::_MEDIA_TYPE>> types(m_out->GetMediaTypes(), 1);
  ASSERT_EQ(types->Count(), 2);
  EXPECT_EQ(types->Item(0)->mediaSubclass, MPF::MEDIASUBCLS_VIDEO_MPEG4);
  EXPECT_EQ(types->Item(1)->mediaSubclass, MPF::MEDIASUBCLS_AUDIO_PCM);
  // Parameters that are not its own reach the media object base.
  EXPECT_EQ(Raised([&] {
              Configure({{"no_such_key", "1"}});
            }).GetModuleId(),
            std::string(VARNO_FAKE_SOURCE_PLUGIN::kModuleId));
}

TEST_F(FakeSourceTest, VideoRecordsLoopWithTheirCodec) {
  // Five buffers from a file of two records mean that the walk has passed the end twice: 10, 20,
  // 10, 20, 10 bytes.
  Configure({{MPF_PLUGINS::kFakeSourceMode, "FAKE_SOURCE_MODE_VIDEO"},
             {MPF_PLUGINS::kParamInputCodecId, "H264"},
             {MPF_PLUGINS::kSourceFile, File(Record(kTen) + Record(kTwenty))}});
  Start();
  ASSERT_TRUE(WaitForTaken(5));
  const auto seen = m_collector->SeenBuffers();
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(seen[i].bytes, i % 2 ? kTwenty : kTen) << i;
  auto* frame = dynamic_cast<FrameBuffer*>(seen[0].buffer.RawPtr());
  ASSERT_NE(frame, nullptr);
  const RK_BASE::_RK_VARIANT codec = frame->Variant(MPF_PLUGINS::kMetaDataInputCodecId);
  EXPECT_EQ(codec.type, RK_BASE::RKVARTYPE_INT);
  // The codec is given as text but travels with the frame as an integer. The test asks for a value
  // other than 0 and does not fix the number.
  EXPECT_NE(codec.value.i, 0);
  EXPECT_EQ(frame->m_maps, 0);
}

TEST_F(FakeSourceTest, AudioChunksWrapAtTheEnd) {
  // The chunk size is not set, so the default of 8192 applies. 20000 bytes are two full chunks and
  // 20000 - 16384 = 3616 left over, then the start again; 16384 bytes divide evenly and must not
  // give an empty chunk at the end.
  const struct {
    size_t fileSize;
    std::vector<size_t> expected;
  } kCases[] = {{20000, {8192, 8192, 3616, 8192}}, {16384, {8192, 8192, 8192, 8192}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.fileSize);
    m_source->Stop();
    Connect(0);
    Configure({{MPF_PLUGINS::kFakeSourceMode, "audio"},
               {MPF_PLUGINS::kSourceFile, File(std::string(c.fileSize, 'x'))}});
    Start();
    ASSERT_TRUE(WaitForTaken(4));
    auto lengths = m_collector->TakenLengths();
    // Cuts off whatever the unpaced source wrote beyond the four chunks under test.
    lengths.resize(4);
    EXPECT_EQ(lengths, c.expected);
    m_source->Stop();
  }
}

TEST_F(FakeSourceTest, OnlyTheExactTextSelectsVideo) {
  const std::string file = File(Record(kTen) + Record(kTwenty));  // as audio: one 38-byte chunk
  const struct {
    const char* mode;
    size_t first;
  } kCases[] = {{"FAKE_SOURCE_MODE_VIDEO", 10},
                {"fake_source_mode_video", 38},
                {"", 38},
                {"FAKE_SOURCE_MODE_AUDIO", 38}};
  // The first taken length tells the modes apart: video strips the length field and gives 10
  // bytes, while audio hands on the whole file, which is shorter than one default chunk. Other
  // case, empty text and unknown text all end up as audio.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mode);
    m_source->Stop();
    Connect(0);
    Configure({{MPF_PLUGINS::kFakeSourceMode, c.mode}, {MPF_PLUGINS::kSourceFile, file}});
    Start();
    ASSERT_TRUE(WaitForTaken(1));
    EXPECT_EQ(m_collector->TakenLengths()[0], c.first);
    m_source->Stop();
  }
}

TEST_F(FakeSourceTest, EveryClosedBatchRestartsTheFile) {
  const std::string path = File(Record(kTen) + Record(kTwenty) + Record("x"));
  Configure({{MPF_PLUGINS::kFakeSourceMode, "FAKE_SOURCE_MODE_VIDEO"}, {MPF_PLUGINS::kSourceFile, path}});
  Start();
  ASSERT_TRUE(WaitForTaken(5));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // The worker keeps writing while the batch closes; new contents under the same name tell the
    // buffers of the restarted walk from those of the old one.
    const std::string first(10, static_cast<char>('A' + round));
    const std::string second(20, static_cast<char>('a' + round));
    // The running walk uses the bytes already in memory, so rewriting the file does not disturb it
    // until the next batch is closed.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << Record(first) + Record(second);
    // Neither the file name nor the mode is set again; closing a batch with just a codec must be
    // enough to reload the file.
    Configure({{MPF_PLUGINS::kParamInputCodecId, "MP4V-ES"}});
    auto firstNew = [&]() -> std::string {
      for (const auto& seen : m_collector->SeenBuffers()) {
        if (seen.taken && (seen.bytes == first || seen.bytes == second)) return seen.bytes;
      }
      return "";
    };
    ASSERT_TRUE(WaitFor([&] { return !firstNew().empty(); }));
    // Old and new files have their second record at the same offset, 14. A source that reloaded
    // but kept its cursor could therefore deliver the 20-byte record first, and this comparison
    // would show it.
    EXPECT_EQ(firstNew(), first);
  }
}

TEST_F(FakeSourceTest, RefusedBufferIsWrittenAgainFirst) {
  Configure({{MPF_PLUGINS::kFakeSourceMode, "FAKE_SOURCE_MODE_VIDEO"},
             {MPF_PLUGINS::kSourceFile, File(Record(kTen) + Record(kTwenty))}});
  // Two refusals make attempts 0 and 1 fail. Attempt 2 must bring the same buffer object, not a
  // new copy of the record, and attempt 3 the following record.
  m_collector->m_refusals = 2;
  Start();
  ASSERT_TRUE(WaitForTaken(2));
  const auto seen = m_collector->SeenBuffers();
  ASSERT_GE(seen.size(), 4U);
  EXPECT_FALSE(seen[0].taken);
  EXPECT_FALSE(seen[1].taken);
  EXPECT_TRUE(seen[2].taken);
  EXPECT_EQ(seen[1].buffer.RawPtr(), seen[0].buffer.RawPtr());
  EXPECT_EQ(seen[2].buffer.RawPtr(), seen[0].buffer.RawPtr());
  EXPECT_EQ(seen[2].bytes, kTen);
  EXPECT_EQ(seen[3].bytes, kTwenty);
}

TEST_F(FakeSourceTest, FailedWritesAndBuffersLoseTheFrame) {
  // Each failure is seen as an event, so the test counts events to know that the worker has really
  // gone through failing steps before it switches the failure off.
  RkAutoRef<SdkTest::TestEventSink> sink(new SdkTest::TestEventSink, 0);
  m_source->RegisterForEvent(sink.RawPtr(), MPF::MakeEvent(0x000C0000), nullptr);
  Configure({{MPF_PLUGINS::kFakeSourceMode, "FAKE_SOURCE_MODE_VIDEO"},
             {MPF_PLUGINS::kSourceFile, File(Record(kTen) + Record(kTwenty))}});
  m_collector->m_throw = true;
  m_allocator->m_fail = false;
  Start();
  ASSERT_TRUE(WaitFor([&] { return sink->Events().size() >= 3; }));
  m_collector->m_throw = false;
  // Lost buffers are dropped, not written again: the walk has gone on.
  ASSERT_TRUE(WaitForTaken(2));
  m_allocator->m_fail = true;
  const size_t events = sink->Events().size();
  // Three events beyond the earlier count show that the allocator is now what fails, since the
  // collector has stopped throwing.
  ASSERT_TRUE(WaitFor([&] { return sink->Events().size() >= events + 3; }));
  m_allocator->m_fail = false;
  // A buffer that could not be had consumes its record: the lengths still alternate.
  const size_t before = m_collector->TakenLengths().size();
  ASSERT_TRUE(WaitForTaken(before + 4));
  const auto lengths = m_collector->TakenLengths();
  // Starts one past the first new entry, so the pair that spans the failures is not compared: an
  // odd number of lost records in between could put two equal lengths next to each other.
  for (size_t i = before + 1; i < before + 4; ++i) EXPECT_NE(lengths[i], lengths[i - 1]) << i;
  EXPECT_EQ(sink->Events()[0].first, 0x000C0000U);
}

// The second case declares 11 bytes but has 10, and the third is too short for a length field. In
// the audio cases the file does load and just the chunk size is unusable, so nothing is produced
// and no message is expected either.
TEST_F(FakeSourceTest, NoDataPrintsOnceAndProducesNothing) {
  const struct {
    const char* name;
    std::string bytes;
    const char* mode;
    const char* chunk;
    bool printed;
  } kCases[] = {
      {"no file", "", "FAKE_SOURCE_MODE_VIDEO", "8192", true},
      {"no whole record", std::string("\x0b\x00\x00\x00", 4) + kTen, "FAKE_SOURCE_MODE_VIDEO", "8192", true},
      {"short length field", std::string("\x01\x00", 2), "FAKE_SOURCE_MODE_VIDEO", "8192", true},
      {"audio chunk 0", kTen, "audio", "0", false},
      {"audio chunk -1", kTen, "audio", "-1", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    m_source->Stop();
    Connect(0);
    const std::string path = c.bytes.empty() ? std::string() : File(c.bytes);
    ::testing::internal::CaptureStdout();
    Configure({{MPF_PLUGINS::kFakeSourceMode, c.mode},
               {MPF_PLUGINS::kFakeSourceAudioChunkSize, c.chunk},
               {MPF_PLUGINS::kSourceFile, path.empty() ? "/nonexistent/fake-source" : path}});
    Start();
    // Long enough for many steps of the worker, so a message printed on every step would show up
    // more than once.
    std::this_thread::sleep_for(250ms);
    m_source->Stop();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("Fake source not ready!!!\n") != std::string::npos, c.printed) << out;
    // First and last position agree when the message occurs once, and also when it is missing,
    // since both searches then give npos.
    EXPECT_EQ(out.find("Fake source not ready!!!\n"), out.rfind("Fake source not ready!!!\n"));
    EXPECT_TRUE(m_collector->SeenBuffers().empty());
    m_out->Disconnect(1);
  }
}

TEST_F(FakeSourceTest, OverrunningRecordRestartsTheWalk) {
  // The length field reads 0x7FFFFFFF with two bytes behind it. The walk must put its position
  // back to 0 without producing a buffer, so the lengths go from 20 straight on to 10.
  const std::string broken = std::string("\xff\xff\xff\x7f", 4) + "zz";
  Configure({{MPF_PLUGINS::kFakeSourceMode, "FAKE_SOURCE_MODE_VIDEO"},
             {MPF_PLUGINS::kSourceFile, File(Record(kTen) + Record(kTwenty) + broken)}});
  Start();
  ASSERT_TRUE(WaitForTaken(6));
  auto lengths = m_collector->TakenLengths();
  lengths.resize(6);
  EXPECT_EQ(lengths, (std::vector<size_t>{10, 20, 10, 20, 10, 20}));
}

TEST_F(FakeSourceTest, StopKeepsTheCursor) {
  Configure({{MPF_PLUGINS::kFakeSourceMode, "FAKE_SOURCE_MODE_VIDEO"},
             {MPF_PLUGINS::kSourceFile, File(Record(kTen) + Record(kTwenty) + Record("abc"))}});
  Start();
  for (int cycle = 0; cycle < 5; ++cycle) {
    // The threshold grows with the cycle, 2, 4, 6, 8, 10, so from the second cycle on the wait
    // cannot be met by the first buffers alone.
    ASSERT_TRUE(WaitForTaken(static_cast<size_t>(cycle) * 2 + 2));
    m_source->Stop();
    m_source->Run(1.0F);
  }
  const auto lengths = m_collector->TakenLengths();
  const size_t order[] = {10, 20, 3};
  // Checks the whole history: a restart from the beginning after a stop, or a record lost or
  // doubled by it, would break the 10, 20, 3 pattern at that place.
  for (size_t i = 0; i < lengths.size(); ++i) EXPECT_EQ(lengths[i], order[i % 3]) << i;
}

TEST_F(FakeSourceTest, ClosingABatchWaitsForABlockedWriterUntilDownstreamDrains) {
  m_source->Stop();
  Connect(1);
  // With room for one buffer and a collector that takes none, the source's worker soon blocks
  // inside a write and keeps the object lock.
  m_collector->SetInputQueueSize(0, 1);
  m_collector->m_hold = true;  // the queue fills and stays full
  Configure({{MPF_PLUGINS::kFakeSourceMode, "FAKE_SOURCE_MODE_VIDEO"},
             {MPF_PLUGINS::kSourceFile, File(Record(kTen) + Record(kTwenty))}});
  Start();
  std::this_thread::sleep_for(100ms);
  // The batch is closed on another thread, because this call is expected to block and the test
  // thread must stay free to release the collector.
  auto closing = std::async(std::launch::async, [&] {
    Configure({{MPF_PLUGINS::kParamInputCodecId, "H264"}});
  });
  // A timeout is the expected result: the batch is still waiting for the lock. Clearing the hold
  // lets the queue drain, the write return and the batch close.
  EXPECT_EQ(closing.wait_for(200ms), std::future_status::timeout);
  m_collector->m_hold = false;
  ASSERT_EQ(closing.wait_for(10s), std::future_status::ready);
  // Rethrows an exception raised while the batch was being closed, which would otherwise go
  // unnoticed.
  closing.get();
}

}  // namespace
