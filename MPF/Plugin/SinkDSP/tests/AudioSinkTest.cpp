// AudioSinkTest.cpp: the audio sink's device and media object over a fake OSS device: the call sequence,
// lazy configuration, pacing, ownership, parameter commits, volume and the sync group.
#include "AudioDevice.h"
#include "AudioMediaObject.h"
#include "FakeOss.h"
#include "SinkDspIds.h"

#include "MPF/SDK/ICollection.h"
#include "MPF/SDK/IInputLink.h"
#include "MPF/SDK/ObjectInfo.h"
#include "MediaObjectTestSupport.h"
#include "RkCore/RkUuid.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

using RK_BASE::RkException;
using SinkDspTest::FakeOss;
namespace DSP = VARNO_SINK_DSP;

namespace {

using Bytes = std::vector<unsigned char>;
using Calls = std::vector<std::string>;

// Drives AudioDevice and AudioMediaObject against FakeOss, which records the OSS calls as text and
// keeps the PCM written to it. Device tests call the device directly on the test thread. Media
// object tests feed buffers through the input link, so playing happens on the object's worker and
// the tests wait for its effects. TakeCalls empties the record, so it is called before a step
// whose exact calls are compared. PCM patterns count up from a seed and wrap at 256, which makes
// lost, repeated or swapped buffers show.
Bytes Pcm(size_t length, unsigned char seed) {
  Bytes pcm(length);
  for (size_t i = 0; i < length; ++i) pcm[i] = static_cast<unsigned char>(seed + i);
  return pcm;
}

// A result of 0 means that nothing was raised, and `message` is then left as it was. Exceptions of
// other types are not caught and fail the test.
template <class Body>
int ErrorOf(Body body, std::string* message = nullptr) {
  try {
    body();
  } catch (const RkException& e) {
    if (message != nullptr) *message = e.GetMsg() ? e.GetMsg() : "";
    return e.GetErrorId();
  }
  return 0;
}

// Records the times reported to it. The worker adds to the list while the test thread polls it, so
// both sides take m_mutex; the other sync group calls do nothing.
class SyncGroup : public MPF_SDK::BaseObject, public MPF::ISyncGroup {
 public:
  int AddRef() override { return BaseObject::AddRef(); }
  int Release() override { return BaseObject::Release(); }
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    return BaseObject::QueryInterface(iid, out);
  }
  _RK_UUID GetClassId() override { return BaseObject::GetClassId(); }
  void SetInitialSyncTime(unsigned, unsigned) override {}
  void AddPipeline(MPF::IPipeline*) override {}
  void RemovePipeline(MPF::IPipeline*) override {}
  MPF::ICollection<RK_BASE::IRkUnknown>* GetPipelines() override { return nullptr; }
  void UpdateSyncTime(unsigned seconds, unsigned microseconds) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_updates.emplace_back(seconds, microseconds);
  }
  void GetSyncTime(unsigned*, unsigned*) override {}
  // Returns a copy made under the lock, so a test can index it while the worker goes on reporting.
  std::vector<std::pair<unsigned, unsigned>> Updates() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_updates;
  }

 private:
  std::mutex m_mutex;
  std::vector<std::pair<unsigned, unsigned>> m_updates;
};

class AudioDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_device = new DSP::AudioDevice(nullptr, 0, DSP::kModuleId, RkAutoRef<MPF::IMemoryAllocator>());
    m_device->SetOssPort(m_oss);
    // Token -1 equals the device's idle state, so this commit passes the ownership check and the
    // test still begins without an owner.
    Commit({{"sound_device_dsp", SinkDspTest::kDsp}, {"sound_device_mixer", SinkDspTest::kMixer}}, -1);
    m_oss.TakeCalls();
  }
  // Media objects live in the test bodies and are gone by now; their destructors still call into
  // the device, so it has to be released last.
  void TearDown() override { m_device->Release(); }

  // Makes `token` the owner before committing, so ownership is not what fails here. An empty map
  // therefore serves to give the device to token 0. The map is taken by value because CommitParams
  // wants one it may modify.
  void Commit(std::map<std::string, std::string> params, int token = 0) {
    m_device->SetCurrentToken(token);
    m_device->CommitParams(token, params);
  }

  FakeOss m_oss;
  DSP::AudioDevice* m_device = nullptr;
};

TEST_F(AudioDeviceTest, TheFirstBufferOpensConfiguresAndWrites) {
  // The commit above opened the node at once; from closed, the first buffer opens it.
  m_device->ShutDown();
  // Drops the calls made by ShutDown from the record, so the comparison below starts with the
  // open.
  m_oss.TakeCalls();
  m_device->SetCurrentToken(0);
  const Bytes pcm = Pcm(640, 1);
  m_device->PlayBuffer(0, const_cast<unsigned char*>(pcm.data()), 640);
  // Three groups in fixed order: open to NONBLOCK prepare the node, SYNC to RATE send the format,
  // and GETODELAY with the write belong to each buffer.
  const Calls expected = {"open /fake/dsp rw", "SETFRAGMENT 262154", "NONBLOCK",  "SYNC",     "SETFMT 16",
                          "CHANNELS 1",        "RATE 8000",          "GETODELAY", "write 640"};
  EXPECT_EQ(m_oss.TakeCalls(), expected);
  EXPECT_EQ(m_oss.Pcm(), pcm);
  // The format goes out once; the next buffer only writes.
  m_device->PlayBuffer(0, const_cast<unsigned char*>(pcm.data()), 640);
  EXPECT_EQ(m_oss.TakeCalls(), Calls({"GETODELAY", "write 640"}));
}

TEST_F(AudioDeviceTest, OnlyTheOwnersBuffersPlay) {
  SdkTest::ScopedLogCapture log;
  m_device->SetCurrentToken(1);
  const Bytes pcm = Pcm(64, 3);
  // For a buffer, a wrong token is a warning and a dropped buffer; the same mismatch in
  // CommitParams below raises an exception.
  m_device->PlayBuffer(0, const_cast<unsigned char*>(pcm.data()), 64);
  EXPECT_TRUE(m_oss.Pcm().empty());
  EXPECT_TRUE(log->Contains(
      "[WARNING] AudioDevice:PlayBuffer - CurrentToken(1) is different from passed in token(0)"));
  // Another token's invalidation leaves the owner; its own clears it.
  m_device->InvalidateToken(0);
  EXPECT_EQ(m_device->GetCurrentToken(), 1);
  m_device->InvalidateToken(1);
  EXPECT_EQ(m_device->GetCurrentToken(), -1);
  std::string message;
  std::map<std::string, std::string> none;
  // Even the former owner is refused once it has given up its token.
  EXPECT_EQ(ErrorOf([&] { m_device->CommitParams(1, none); }, &message), MPF::F_NULL_POINTER);
  EXPECT_EQ(message, "AudioDevice:CommitParams - CurrentToken(-1) is different from passed in token(1)");
}

TEST_F(AudioDeviceTest, CommitsChangeTheFormatLazilyAndInKeyOrder) {
  const Bytes pcm = Pcm(64, 5);
  auto play = [&] { m_device->PlayBuffer(0, const_cast<unsigned char*>(pcm.data()), 64); };
  // Gives token 0 the device; the play that follows uses up the first configuration, so later
  // sequences show just what each commit causes.
  Commit({});
  play();
  m_oss.TakeCalls();
  // Zero and text that is no number change nothing.
  Commit({{"audio_num_channels", "0"}, {"audio_samples_per_second", "abc"}});
  play();
  EXPECT_EQ(m_oss.TakeCalls(), Calls({"GETODELAY", "write 64"}));
  // One changed value sends the whole format again, with SYNC ahead of it, and not before the next
  // buffer.
  Commit({{"audio_num_channels", "2"}});
  play();
  EXPECT_EQ(m_oss.TakeCalls(),
            Calls({"SYNC", "SETFMT 16", "CHANNELS 2", "RATE 8000", "GETODELAY", "write 64"}));

  // Bits other than 8 and 16 mean other formats to OSS.
  EXPECT_EQ(ErrorOf([&] { Commit({{"audio_bits_per_sample", "24"}}); }), MPF::F_INVALID_ARGUMENT);
  // The two channels committed earlier stay in force, as CHANNELS 2 in the expected calls shows.
  Commit({{"audio_bits_per_sample", "8"}});
  play();
  EXPECT_EQ(m_oss.TakeCalls(),
            Calls({"SYNC", "SETFMT 8", "CHANNELS 2", "RATE 8000", "GETODELAY", "write 64"}));

  // The same node is not reopened; another opens at once; an empty one stops the walk.
  Commit({{"sound_device_dsp", SinkDspTest::kDsp}});
  EXPECT_TRUE(m_oss.TakeCalls().empty());
  // Changing the node opens it within the commit, but no format request appears yet: that still
  // waits for a buffer.
  Commit({{"sound_device_dsp", "/fake/dsp1"}});
  EXPECT_EQ(m_oss.TakeCalls(), Calls({"close dsp", "open /fake/dsp1 rw", "SETFRAGMENT 262154", "NONBLOCK"}));
  std::string message;
  EXPECT_EQ(ErrorOf(
                [&] {
                  // "sound_device_dsp" sorts before "sound_device_mixer", so the empty DSP path
                  // raises before the mixer path is looked at.
                  Commit({{"sound_device_dsp", ""}, {"sound_device_mixer", "/fake/other"}});
                },
                &message),
            MPF::F_INVALID_ARGUMENT);
  EXPECT_EQ(message, "AudioDevice Specified DSP device is empty.");
  // Reading the volume opens the mixer by its stored path; /fake/mixer in the calls proves that
  // /fake/other was not applied.
  m_device->GetMasterVolume();
  EXPECT_EQ(m_oss.TakeCalls(), Calls({"open /fake/mixer ro", "READ_VOLUME", "close mixer"}));
  EXPECT_EQ(ErrorOf([&] { Commit({{"sound_device_mixer", ""}}); }), MPF::F_INVALID_ARGUMENT);
}

TEST_F(AudioDeviceTest, PacingKeepsAboutOneWindowQueued) {
  Commit({});
  const Bytes pcm = Pcm(640, 7);
  const auto start = std::chrono::steady_clock::now();
  // Each buffer is 640 / 16000 = 40 ms of audio. The first fits in the window; the second would
  // bring the queue to about 1280 bytes, so its call sleeps for the roughly 280 bytes over, about
  // 17 ms.
  for (int i = 0; i < 20; ++i) {
    m_device->PlayBuffer(0, const_cast<unsigned char*>(pcm.data()), 640);
    // 16000 bytes a second and a 62.5 ms window: about 1000 bytes stay queued.
    EXPECT_LE(m_oss.Queued(), 1100U) << i;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // 12800 bytes, of which all but the window have played.
  EXPECT_GE(seconds, (12800.0 - 1000.0) / 16000.0 - 0.01);
  // The bounds come to 0.7275 s and 1.0 s: below the first the caller was not held back enough,
  // and above the second it waited beyond the play time plus 0.2 s of slack.
  EXPECT_LE(seconds, 12800.0 / 16000.0 + 0.2);
  EXPECT_EQ(m_oss.Pcm().size(), 12800U);

  // "125" is a window of 0.125 s: 2000 bytes.
  Commit({{"sound_device_compensation_window", "125"}});
  // Eight buffers are 5120 bytes, well above the 2000 of the new window, so the queue fills up to
  // it.
  for (int i = 0; i < 8; ++i) m_device->PlayBuffer(0, const_cast<unsigned char*>(pcm.data()), 640);
  // The old window kept the queue at no more than 1100 bytes, so a level of 1700 shows that the
  // new one is in use.
  EXPECT_GE(m_oss.Queued(), 1700U);
  EXPECT_LE(m_oss.Queued(), 2100U);
}

TEST_F(AudioDeviceTest, TheDriversRateReplacesTheRequestedOne) {
  // A driver that answers 8000 Hz to 44000: pacing follows 8000 (16000 bytes a second).
  m_oss.m_rateAnswers[44000] = 8000;
  Commit({{"audio_samples_per_second", "44000"}});
  const Bytes pcm = Pcm(9000, 9);
  const auto start = std::chrono::steady_clock::now();
  m_device->PlayBuffer(0, const_cast<unsigned char*>(pcm.data()), 9000);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // At 16000 bytes a second the window is 1000 bytes and the other 8000 take 0.5 s. Pacing by the
  // requested 44000 Hz would mean 88000 bytes a second and a window of 5500, so the call would
  // return after about 0.04 s and fail here.
  EXPECT_GE(seconds, 8000.0 / 16000.0 - 0.01);
  EXPECT_EQ(m_oss.ByteRate(), 16000U);
}

TEST_F(AudioDeviceTest, ShortWritesLoseNothingAndRefusedBytesAreDroppedOnce) {
  Commit({});
  // The fake takes part of the first write, so the device has to send the rest itself; comparing
  // all bytes catches both a gap and a repeat.
  m_oss.m_halfFirstWrite = true;
  const Bytes pcm = Pcm(640, 11);
  m_device->PlayBuffer(0, const_cast<unsigned char*>(pcm.data()), 640);
  EXPECT_EQ(m_oss.Pcm(), pcm);

  // A device that takes nothing: the wait is bounded by the play time plus the window.
  SdkTest::ScopedLogCapture log;
  m_oss.m_stuck = true;
  m_oss.m_capacity = 0;
  const auto start = std::chrono::steady_clock::now();
  m_device->PlayBuffer(0, const_cast<unsigned char*>(pcm.data()), 640);
  // 640 bytes play for 40 ms and the window adds 62.5 ms, so the wait should end after about 0.1
  // s, far below this limit.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_TRUE(log->Contains("640 of 640 bytes were not taken by /fake/dsp"));
}

TEST_F(AudioDeviceTest, AMissingNodeFailsClearlyAndIsRetriedAtMostOnceASecond) {
  m_oss.m_missing.insert("/fake/none");
  std::string message;
  // This failed open happens in the commit and starts the one-second pause that the buffers below
  // run into.
  EXPECT_EQ(ErrorOf([&] { Commit({{"sound_device_dsp", "/fake/none"}}); }, &message), MPF::F_NULL_POINTER);
  EXPECT_EQ(message, "AudioDevice:OpenAudioDevice - unable to open DSP device - /fake/none.");
  m_oss.TakeCalls();
  const Bytes pcm = Pcm(64, 1);
  // Within the second after the failure: dropped quietly, no open.
  EXPECT_EQ(ErrorOf([&] { m_device->PlayBuffer(0, const_cast<unsigned char*>(pcm.data()), 64); }), 0);
  EXPECT_TRUE(m_oss.TakeCalls().empty());
  // Just over the second that must pass since the failure, so the next buffer tries the node
  // again.
  std::this_thread::sleep_for(std::chrono::milliseconds(1050));
  EXPECT_EQ(ErrorOf([&] { m_device->PlayBuffer(0, const_cast<unsigned char*>(pcm.data()), 64); }),
            MPF::F_NULL_POINTER);
  // The retry makes a single open call and, as that fails, gets to no format request or write.
  EXPECT_EQ(m_oss.TakeCalls(), Calls({"open /fake/none rw"}));
}

TEST_F(AudioDeviceTest, AFailedFormatRequestIsRetriedWithAReopen) {
  Commit({});
  // The rate request keeps failing until the set is cleared, so the second attempt after the
  // reopen fails too.
  m_oss.m_fail.insert(SOUND_PCM_WRITE_RATE);
  const Bytes pcm = Pcm(64, 1);
  EXPECT_EQ(ErrorOf([&] { m_device->PlayBuffer(0, const_cast<unsigned char*>(pcm.data()), 64); }),
            MPF::F_INVALID_ARGUMENT);
  // The first pass stops at RATE, the node is closed and opened again, and the whole format is
  // sent once more from SYNC. The second failure is the one raised, and no write follows.
  EXPECT_EQ(m_oss.TakeCalls(),
            Calls({"SYNC", "SETFMT 16", "CHANNELS 1", "RATE 8000", "close dsp", "open /fake/dsp rw",
                   "SETFRAGMENT 262154", "NONBLOCK", "SYNC", "SETFMT 16", "CHANNELS 1", "RATE 8000"}));
  // The mark stays: once the driver takes it, the next buffer configures and plays.
  m_oss.m_fail.clear();
  m_device->PlayBuffer(0, const_cast<unsigned char*>(pcm.data()), 64);
  // Equality with a single buffer also shows that the one refused above was not kept and played
  // later.
  EXPECT_EQ(m_oss.Pcm(), pcm);
}

TEST_F(AudioDeviceTest, VolumeGoesToBothChannelsOfMasterAndPcm) {
  // 50 is 0x32; placed in the low and the high byte it gives 0x3232, which is 12850, the word
  // expected for both levels.
  m_device->SetMasterVolume(50);
  EXPECT_EQ(m_oss.TakeCalls(),
            Calls({"open /fake/mixer ro", "WRITE_VOLUME 12850", "WRITE_PCM 12850", "close mixer"}));
  EXPECT_EQ(m_device->GetMasterVolume(), 0x3232);
  m_oss.m_fail.insert(SOUND_MIXER_WRITE_PCM);
  EXPECT_EQ(ErrorOf([&] { m_device->SetMasterVolume(10); }), MPF::F_INVALID_ARGUMENT);
  // The mixer is closed even though the PCM level could not be written, so the failed call leaves
  // no descriptor open.
  EXPECT_EQ(m_oss.TakeCalls().back(), "close mixer");
  m_oss.m_missing.insert(SinkDspTest::kMixer);
  std::string message;
  EXPECT_EQ(ErrorOf([&] { m_device->GetMasterVolume(); }, &message), MPF::F_NO_DEVICE_AVAILABLE);
  EXPECT_EQ(message, "AudioMediaObject:_GetMasterVolume() Failed to open mixer device - /fake/mixer");
}

TEST_F(AudioDeviceTest, OneObjectTypeIsPublished) {
  EXPECT_EQ(m_device->GetObjectCount(), 1U);
  RkAutoRef<MPF::IObjectInfo> info(m_device->GetObjectInfoByIndex(0), 0);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->GetName(),
            "VarnoSinkDSP: SinkDSPMediaObject: Class=OBJCLS_MEDIA, Subclass=OBJSUBCLS_OUTPUT_TARGET");
  EXPECT_TRUE(m_device->CanCreateObject(DSP::kClsIdAudioMediaObject));
  // The id that creates the object differs from the one its GetClassId answers; the device accepts
  // just the first of them.
  EXPECT_FALSE(m_device->CanCreateObject(DSP::kClsIdAudioObject));
  EXPECT_EQ(m_device->CreateObject(DSP::kClsIdAudioObject), nullptr);
}

class AudioMediaObjectTest : public AudioDeviceTest {
 protected:
  // Builds the object directly instead of through CreateObject, so that the test chooses the
  // token. The caller owns the reference returned.
  DSP::AudioMediaObject* NewObject(int token) {
    auto* object = new DSP::AudioMediaObject(nullptr, RkAutoRef<MPF::IMemoryAllocator>(), m_device, token);
    RkAutoRef<MPF::IObjectInfo> info(
        MPF_SDK::ObjectInfoUtils::New(
            {MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_OUTPUT_TARGET, DSP::kClsIdAudioMediaObject}, "audio"),
        0);
    object->Initialize(info.RawPtr());
    return object;
  }
  // Writes to the object's first link, the input made in its constructor, so that PeekBuffer and
  // the queue take part as they would behind a real source. The caller keeps its own reference to
  // the buffer.
  static void Feed(DSP::AudioMediaObject* object, SdkTest::FrameBuffer* buffer) {
    RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> links(object->GetLinks(), 0);
    RkAutoRef<RK_BASE::IRkUnknown> item(links->Item(0), 0);
    RkAutoRef<MPF::IInputLink> input;
    input.Query(item.RawPtr());
    input->WriteData(buffer, 1);
  }
  // Values are set in key order between BeginParams and EndParams. An exception for a refused
  // value reaches the caller, which the volume test relies on.
  static void Params(DSP::AudioMediaObject* object, const std::map<std::string, std::string>& values) {
    object->BeginParams();
    for (const auto& v : values) object->SetString(v.first, v.second, 0);
    object->EndParams();
  }
  RkAutoRef<SdkTest::FrameBuffer> Frame(size_t length, unsigned char seed) {
    return RkAutoRef<SdkTest::FrameBuffer>(new SdkTest::FrameBuffer(Pcm(length, seed)), 0);
  }
  // Counts the bytes since the fake was made, because TakeCalls does not empty the PCM: a second
  // 64-byte buffer is awaited as 128. The result is false when the wait runs out.
  bool WaitForPcm(size_t bytes) {
    return SdkTest::WaitFor([&] { return m_oss.Pcm().size() >= bytes; });
  }
};

TEST_F(AudioMediaObjectTest, PlaysWhatItReceivesAndReportsTheTimeToItsSyncGroup) {
  SdkTest::Owned<DSP::AudioMediaObject> object(NewObject(0));
  EXPECT_TRUE(RK_CORE::RkUuid(object->GetClassId()) == RK_CORE::RkUuid(DSP::kClsIdAudioObject));
  RkAutoRef<SyncGroup> first(new SyncGroup, 0);
  RkAutoRef<SyncGroup> group(new SyncGroup, 0);
  object->JoinSyncGroup(first.RawPtr());
  object->JoinSyncGroup(group.RawPtr());
  // The second group replaced the first, whose reference went back.
  EXPECT_EQ(first->AddRef(), 2);
  // Returns the reference taken by the count check above, so the group is freed along with its
  // smart pointer.
  first->Release();
  EXPECT_EQ(ErrorOf([&] { object->JoinSyncGroup(nullptr); }), MPF::F_NULL_POINTER);
  Params(object.get(), {{"audio_skew", "-40"}});
  object->Run(1.0F);
  EXPECT_EQ(m_device->GetCurrentToken(), 0);

  RkAutoRef<SdkTest::FrameBuffer> stamped = Frame(320, 1);
  stamped->m_values["timestamp_time"] = 1000;
  stamped->m_values["timestamp_microtm"] = 980000;
  RkAutoRef<SdkTest::FrameBuffer> half = Frame(320, 2);
  // The microseconds are left out on purpose: the buffer must play but report no time.
  half->m_values["timestamp_time"] = 2000;
  Feed(object.get(), stamped.RawPtr());
  Feed(object.get(), half.RawPtr());
  ASSERT_TRUE(WaitForPcm(640));
  // The time is reported after PlayBuffer has returned, so the arrival of the PCM does not yet
  // mean that the update is there.
  ASSERT_TRUE(SdkTest::WaitFor([&] { return !group->Updates().empty(); }));
  // Gives the worker time to finish the second buffer; without the pause a wrongly reported time
  // could arrive after the count had been checked.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // 1000.98 s less a skew of -40 ms: 1001.02 s. The half-stamped buffer is not reported.
  ASSERT_EQ(group->Updates().size(), 1U);
  EXPECT_EQ(group->Updates()[0].first, 1001U);
  EXPECT_NEAR(static_cast<double>(group->Updates()[0].second), 20000.0, 1.0);
  EXPECT_TRUE(first->Updates().empty());
  object->Stop();
  EXPECT_EQ(m_device->GetCurrentToken(), -1);
}

TEST_F(AudioMediaObjectTest, TheObjectThatRanLastOwnsTheDevice) {
  SdkTest::ScopedLogCapture log;
  SdkTest::Owned<DSP::AudioMediaObject> a(NewObject(0));
  SdkTest::Owned<DSP::AudioMediaObject> b(NewObject(1));
  a->Run(1.0F);
  b->Run(1.0F);
  RkAutoRef<SdkTest::FrameBuffer> frame = Frame(64, 1);
  Feed(a.get(), frame.RawPtr());
  EXPECT_TRUE(SdkTest::WaitFor(
      [&] { return log->Contains("CurrentToken(1) is different from passed in token(0)"); }));
  Feed(b.get(), frame.RawPtr());
  ASSERT_TRUE(WaitForPcm(64));
  // When the owner stops, nobody takes over by itself.
  b->Stop();
  Feed(a.get(), frame.RawPtr());
  EXPECT_TRUE(SdkTest::WaitFor(
      [&] { return log->Contains("CurrentToken(-1) is different from passed in token(0)"); }));
  // The total still being 64 shows that both buffers fed to `a` were dropped and just the one of
  // `b` was played.
  EXPECT_EQ(m_oss.Pcm().size(), 64U);
  a->Stop();
  // Running again is what takes the token back.
  a->Run(1.0F);
  Feed(a.get(), frame.RawPtr());
  EXPECT_TRUE(WaitForPcm(128));
  a->Stop();
}

TEST_F(AudioMediaObjectTest, ParametersReachTheDeviceAtRunAndWithTheNextBuffer) {
  SdkTest::Owned<DSP::AudioMediaObject> object(NewObject(0));
  // A new object leaves the device as it is.
  object->Run(1.0F);
  RkAutoRef<SdkTest::FrameBuffer> frame = Frame(64, 1);
  Feed(object.get(), frame.RawPtr());
  ASSERT_TRUE(WaitForPcm(64));
  // Removes the first configuration from the record, so the next comparison shows the effect of
  // the parameter change alone.
  m_oss.TakeCalls();
  // Set while running: committed with the next buffer.
  Params(object.get(), {{"audio_num_channels", "2"}});
  Feed(object.get(), frame.RawPtr());
  ASSERT_TRUE(WaitForPcm(128));
  EXPECT_EQ(m_oss.TakeCalls(),
            Calls({"SYNC", "SETFMT 16", "CHANNELS 2", "RATE 8000", "GETODELAY", "write 64"}));
  // Stop and run again: the whole store is committed again, the node path included.
  object->Stop();
  Params(object.get(), {{"sound_device_dsp", "/fake/dsp2"}});
  object->Run(1.0F);
  // Taken right after Run with no buffer fed: the commit at run is enough to open the new node.
  const Calls calls = m_oss.TakeCalls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "open /fake/dsp2 rw"), calls.end());
  object->Stop();

  // The volume: 0 to 100, written only when it differs from the mixer's.
  EXPECT_EQ(ErrorOf([&] { Params(object.get(), {{"sound_volume", "101"}}); }), MPF::F_INVALID_ARGUMENT);
  Params(object.get(), {{"sound_volume", "75"}});  // the mixer already holds 75 (0x4B)
  EXPECT_EQ(m_oss.TakeCalls(), Calls({"open /fake/mixer ro", "READ_VOLUME", "close mixer"}));
  // 100 is 0x64, written to both bytes, hence 0x6464 for the PCM level as well.
  Params(object.get(), {{"sound_volume", "100"}});
  EXPECT_EQ(m_oss.m_pcmLevel, 0x6464);
}

TEST_F(AudioMediaObjectTest, LowLatencyModeDropsBuffersWithOthersWaiting) {
  SdkTest::Owned<DSP::AudioMediaObject> object(NewObject(0));
  object->Run(1.0F);
  // The first buffer holds the worker in the pacing sleep while three more queue up.
  RkAutoRef<SdkTest::FrameBuffer> first = Frame(4000, 1);
  Feed(object.get(), first.RawPtr());
  // The bytes are written before the pacing sleep, so seeing all 4000 means the worker is about to
  // sleep or already does. About 3000 of them exceed the window, which holds it for some 0.19 s,
  // long enough to queue the rest.
  ASSERT_TRUE(WaitForPcm(4000));
  std::vector<RkAutoRef<SdkTest::FrameBuffer>> more;
  // The seeds are 50, 100 and 150, so the bytes played tell which buffer got through.
  for (unsigned char i = 0; i < 3; ++i) {
    more.push_back(Frame(100, static_cast<unsigned char>(50 * (i + 1))));
    more.back()->m_values["low_latency_mode"] = 1;
    Feed(object.get(), more.back().RawPtr());
  }
  ASSERT_TRUE(WaitForPcm(4100));
  // Leaves time for a buffer that should have been dropped to show up before the comparison.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  Bytes expected = Pcm(4000, 1);
  // The buffers with seeds 50 and 100 had others waiting behind them and were dropped; the one
  // with 150 found the queue empty and played.
  const Bytes last = Pcm(100, 150);
  expected.insert(expected.end(), last.begin(), last.end());
  EXPECT_EQ(m_oss.Pcm(), expected);
  object->Stop();
}

}  // namespace
