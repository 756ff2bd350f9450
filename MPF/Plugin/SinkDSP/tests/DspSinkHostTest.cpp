// DspSinkHostTest.cpp: the audio sink loaded through the media framework: on a machine without OSS nodes it
// reports a clear error and keeps taking buffers; through Debian's OSS emulation (libaoss preloaded into a
// child run of this test, over an ALSA file PCM) the PCM arrives byte for byte in the file.
#include "SinkDspIds.h"

#include "MPF/SDK/ObjectInfo.h"
#include "PluginHostSupport.h"
#include "MediaObjectTestSupport.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves the declaration of environ to the program. The parent test copies it to build the
// child's environment.
extern char** environ;

using PluginHostTest::Recorder;
using RK_BASE::IRkUnknown;
namespace DSP = VARNO_SINK_DSP;

namespace {

using Bytes = std::vector<unsigned char>;

// The only media type the source is made with, so the sink has to accept plain PCM for the link.
const MPF::_MEDIA_TYPE kPcm = {MPF::MEDIACLS_AUDIO, MPF::MEDIASUBCLS_AUDIO_PCM};
constexpr char kAoss[] = "/usr/lib/x86_64-linux-gnu/libaoss.so";

// Byte i is i * 7 + 3 modulo 256: 3, 10, 17, and at index 37 it wraps from 262 to 6. The run
// repeats only after 256 bytes, so a lost or swapped block of 800 bytes shifts the values and
// shows up in a comparison.
Bytes Pattern(size_t length) {
  Bytes pcm(length);
  for (size_t i = 0; i < length; ++i) pcm[i] = static_cast<unsigned char>(i * 7 + 3);
  return pcm;
}

// The sink and a source feeding it, through a plug-ins directory of this process's own.
class AudioPipeline {
 public:
  // Leaves sink empty when the framework or the plug-in's object can't be made. Tests therefore
  // assert on sink before they use the pipeline. Only the source is set running here; each test
  // runs the sink itself, after setting any parameters it needs.
  AudioPipeline()
      : m_framework(ZT_DSPSINK_SCRATCH, {std::string(ZT_MEDIA_PLUGIN_DIR) + "/dspSink.so"}),
        m_source(new Recorder({kPcm}, false), 0) {
    if (m_framework.Factory() == nullptr) return;
    sink = m_framework.Create(DSP::kClsIdAudioMediaObject);
    if (!sink) return;
    RkAutoRef<MPF::IObjectInfo> info(
        MPF_SDK::ObjectInfoUtils::New({MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_INPUT_SOURCE, RK_EMPTY_UUID},
                                      "source"),
        0);
    m_source->Initialize(info.RawPtr());
    PluginHostTest::LinkOf(Source(), 0)->Connect(PluginHostTest::LinkOf(sink.RawPtr(), 0).RawPtr());
    PluginHostTest::Run(Source());
  }
  // The sink is stopped before its link is taken apart. Both objects are let go here in the body
  // because sink is declared before m_framework, and member destruction alone would end it after
  // the framework.
  ~AudioPipeline() {
    if (sink) {
      PluginHostTest::Stop(sink.RawPtr());
      PluginHostTest::LinkOf(Source(), 0)->Disconnect(1);
    }
    m_source.RawPtrRelease();
    sink.RawPtrRelease();
  }
  IRkUnknown* Source() { return PluginHostTest::Unknown(m_source.RawPtr()); }
  // The buffer is made through the sink's object but travels over the source's link, so it takes
  // the same way as in a real pipeline. It needs a non-empty sink.
  void Send(const Bytes& pcm) {
    RkAutoRef<MPF::IBuffer> buffer = PluginHostTest::NewBuffer(PluginHostTest::AsBase(sink.RawPtr()), pcm);
    m_source->Send(buffer.RawPtr());
  }

  RkAutoRef<IRkUnknown> sink;

 private:
  PluginHostTest::ScratchFramework m_framework;
  RkAutoRef<Recorder> m_source;
};

TEST(DspSinkHostTest, WithoutTheNodeTheSinkReportsAndRunsOn) {
  SdkTest::ScopedLogCapture log;
  AudioPipeline pipeline;
  ASSERT_TRUE(pipeline.sink);
  // Set before the run, so that the sink's first attempt to open a device already uses the absent
  // path.
  PluginHostTest::SetParams(pipeline.sink.RawPtr(), {{"sound_device_dsp", "/dev/zt-no-such-dsp"}});
  try {
    PluginHostTest::Run(pipeline.sink.RawPtr());
  } catch (
      const RK_BASE::RkException&) {  // NOLINT(bugprone-empty-catch): the run's commit may report the node
  }
  for (int i = 0; i < 5; ++i) pipeline.Send(Pattern(320));
  // Polled rather than checked once, as the message need not be in the log by the time the last
  // Send returns.
  EXPECT_TRUE(
      SdkTest::WaitFor([&] { return log->Contains("unable to open DSP device - /dev/zt-no-such-dsp."); }));
  EXPECT_EQ(PluginHostTest::As<MPF::IMediaControl>(pipeline.sink.RawPtr())->GetState(),
            MPF::OBJSTATE_RUNNING);
  // No mixer either: the volume fails with the mixer's error.
  try {
    // SetParams has to throw here; reaching the next line means the volume was accepted without a
    // mixer.
    PluginHostTest::SetParams(pipeline.sink.RawPtr(),
                              {{"sound_device_mixer", "/dev/zt-no-such-mixer"}, {"sound_volume", "50"}});
    ADD_FAILURE() << "a volume without a mixer was taken";
  } catch (const RK_BASE::RkException& e) {
    EXPECT_EQ(e.GetErrorId(), MPF::F_NO_DEVICE_AVAILABLE);
  }
}

// Run only in the child that the next test starts with libaoss preloaded.
TEST(DspSinkAossChild, PlaysThroughTheOssEmulation) {
  // An ordinary run of the whole test program also reaches this test, and without the preloaded
  // library it would look for a real device.
  if (std::getenv("ZT_AOSS_CHILD") == nullptr)
    GTEST_SKIP() << "run by DspSinkHostTest with libaoss preloaded";
  AudioPipeline pipeline;
  ASSERT_TRUE(pipeline.sink);
  PluginHostTest::Run(pipeline.sink.RawPtr());
  const Bytes pcm = Pattern(8000);
  // Ten blocks of 800 bytes. The total has to stay a multiple of the block size, or the last slice
  // would run past the end of pcm.
  for (size_t at = 0; at < pcm.size(); at += 800)
    pipeline.Send(Bytes(pcm.begin() + static_cast<long>(at), pcm.begin() + static_cast<long>(at + 800)));
  // Paced at 16000 bytes a second with 62.5 ms left queued.
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
}

TEST(DspSinkHostTest, PcmArrivesByteForByteThroughTheOssEmulation) {
  if (access(kAoss, R_OK) != 0) GTEST_SKIP() << "alsa-oss (libaoss) is not installed";
  // mkdtemp overwrites the X characters in place, so this has to be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/zt-dspsink-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string out = dir + "/played.raw";
  {
    // Both streams live in this inner block so that they are flushed and closed before the child
    // reads the files.
    std::ofstream rc(dir + "/.asoundrc");
    // The file PCM copies what is played into the raw file and passes it to the null device, so no
    // sound card is needed.
    rc << "pcm.dsp0 { type file slave.pcm \"null\" file \"" << out << "\" format \"raw\" }\n";
    std::ofstream suppressions(dir + "/lsan.supp");
    // Leaks inside these libraries would otherwise make a child built with LeakSanitizer exit with
    // an error.
    suppressions << "leak:libaoss\nleak:libasound\n";
  }
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    // These four are set anew below; leaving the inherited entries in would give the child two
    // values for one name.
    if (entry.rfind("HOME=", 0) == 0 || entry.rfind("LD_PRELOAD=", 0) == 0 ||
        entry.rfind("ASAN_OPTIONS=", 0) == 0 || entry.rfind("LSAN_OPTIONS=", 0) == 0) {
      continue;
    }
    env.push_back(entry);
  }
  const char* asan = std::getenv("ASAN_OPTIONS");
  env.push_back("HOME=" + dir);
  env.push_back(std::string("LD_PRELOAD=") + kAoss);
  env.push_back("ZT_AOSS_CHILD=1");
  // Options already given are kept, joined by a colon. AddressSanitizer otherwise refuses to start
  // when another library is preloaded ahead of its runtime.
  env.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                "verify_asan_link_order=0");
  env.push_back("LSAN_OPTIONS=suppressions=" + dir + "/lsan.supp");
  std::vector<char*> envp;
  // envp points into the strings of env, so env must not change from here until the spawn.
  for (std::string& e : env) envp.push_back(&e[0]);
  envp.push_back(nullptr);
  std::string self(4096, '\0');
  // readlink adds no terminator; the returned count gives the length that the resize below cuts
  // to.
  const ssize_t n = readlink("/proc/self/exe", &self[0], self.size() - 1);
  ASSERT_GT(n, 0);
  self.resize(static_cast<size_t>(n));
  std::string filter = "--gtest_filter=DspSinkAossChild.*";
  char* argv[] = {&self[0], &filter[0], nullptr};
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // A child killed by a signal has no exit status, so WIFEXITED is tested first.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(PluginHostTest::ReadFile(out), Pattern(8000));
  std::system(("rm -rf " + dir).c_str());
}

}  // namespace
