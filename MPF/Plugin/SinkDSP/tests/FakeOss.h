// FakeOss.h: an OSS device for the audio sink's tests: records the calls, keeps the PCM written and drains
// a small device buffer at the configured byte rate, so that queued counts and pacing are real.
#ifndef SINKDSP_TESTS_FAKEOSS_H
#define SINKDSP_TESTS_FAKEOSS_H

#include "OssPort.h"

#include <sys/soundcard.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace SinkDspTest {

// Open compares a path with kMixer alone: every other path that isn't listed as missing yields
// kDspFd. The descriptors are mere labels and never reach the kernel.
constexpr char kDsp[] = "/fake/dsp";
constexpr char kMixer[] = "/fake/mixer";
constexpr int kDspFd = 40;
constexpr int kMixerFd = 41;

// The public methods take m_mutex, so the sink may call from its own thread while a test looks on.
// The private helpers don't lock, since the mutex isn't recursive and their callers may already
// hold it.
class FakeOss : public VARNO_SINK_DSP::OssPort {
 public:
  using Clock = std::chrono::steady_clock;

  int Open(const char* path, int flags) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string name(path);
    // The low two bits of the flags are the access mode, and 2 is O_RDWR; other modes are logged
    // as "ro". The call is recorded before it can fail, so refused opens appear in the log too.
    m_calls.push_back("open " + name + ((flags & 3) == 2 ? " rw" : " ro"));
    if (m_missing.count(name) != 0) {
      errno = ENOENT;
      return -1;
    }
    if (name == kMixer) return kMixerFd;
    // Opening the device again empties the queue and restarts the drain clock, but keeps the PCM
    // collected so far and the format last set.
    m_queued = 0;
    m_last = Clock::now();
    return kDspFd;
  }
  int Ioctl(int fd, unsigned long request, void* arg) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    int* value = static_cast<int*>(arg);
    // Logged before the request is carried out, so a rate entry shows the rate asked for, not the
    // one answered. The two read requests are logged without a value because theirs is only an
    // output.
    m_calls.push_back(Name(request) + (value != nullptr && request != SNDCTL_DSP_GETODELAY &&
                                               request != SOUND_MIXER_READ_VOLUME
                                           ? " " + std::to_string(*value)
                                           : std::string()));
    if (m_fail.count(request) != 0) {
      errno = EINVAL;
      return -1;
    }
    (void)fd;
    switch (request) {
      case SNDCTL_DSP_SETFMT:
        // The OSS codes AFMT_U8 and AFMT_S16_LE are 8 and 16, so the format serves directly as the
        // sample's width in bits.
        m_bits = *value;
        break;
      case SOUND_PCM_WRITE_CHANNELS:
        m_channels = *value;
        break;
      case SOUND_PCM_WRITE_RATE:
        // Acts as a driver that settles on another rate: the answer goes back through the caller's
        // pointer, and the drain uses it as well.
        if (m_rateAnswers.count(*value) != 0) *value = m_rateAnswers[*value];
        m_rate = *value;
        break;
      case SNDCTL_DSP_GETODELAY:
        Drain();
        *value = static_cast<int>(m_queued);
        break;
      case SOUND_MIXER_READ_VOLUME:
        *value = m_volume;
        break;
      case SOUND_MIXER_WRITE_VOLUME:
        m_volume = *value;
        break;
      case SOUND_MIXER_WRITE_PCM:
        m_pcmLevel = *value;
        break;
      default:
        break;
    }
    return 0;
  }
  ssize_t Write(int, const void* data, size_t length) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    Drain();
    // Takes only what fits. With a capacity of 1000, 700 queued and 480 offered, room is 300: the
    // call returns 300 and the caller has to offer the other 180 again.
    size_t room = m_capacity > m_queued ? m_capacity - m_queued : 0;
    // Works once, then clears itself, so that a test can force a single short write.
    if (m_halfFirstWrite) {
      room = std::min(room, length / 2);
      m_halfFirstWrite = false;
    }
    m_calls.push_back("write " + std::to_string(length));
    const size_t taken = std::min(room, length);
    // Nothing fits: reported as a nonblocking device does, with EAGAIN, and the caller is expected
    // to poll.
    if (taken == 0) {
      errno = EAGAIN;
      return -1;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    m_pcm.insert(m_pcm.end(), bytes, bytes + taken);
    m_queued += taken;
    return static_cast<ssize_t>(taken);
  }
  int Poll(pollfd* fds, nfds_t, int milliseconds) override {
    // Waits until the device has drained some room, as the driver would signal it.
    const auto until = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (Clock::now() < until) {
      {
        // The lock is held for one look at a time, so other calls get through while this one
        // waits.
        std::lock_guard<std::mutex> lock(m_mutex);
        Drain();
        if (m_queued < m_capacity) {
          fds[0].revents = POLLOUT;
          return 1;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
  }
  int Close(int fd) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back("close " + std::string(fd == kMixerFd ? "mixer" : "dsp"));
    return 0;
  }

  // The swap empties the log, so each call returns just what was recorded since the previous one.
  std::vector<std::string> TakeCalls() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> calls;
    calls.swap(m_calls);
    return calls;
  }
  std::vector<unsigned char> Pcm() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pcm;
  }
  size_t Queued() {
    std::lock_guard<std::mutex> lock(m_mutex);
    Drain();
    return m_queued;
  }
  unsigned ByteRate() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<unsigned>(m_channels * m_rate * (m_bits / 8));
  }

  // Tests set these fields directly, without m_mutex, so they belong before the sink starts making
  // calls.
  std::set<std::string> m_missing;
  std::set<unsigned long> m_fail;
  std::map<int, int> m_rateAnswers;
  // 1 MiB holds about 131 seconds at the initial 8000 bytes a second, so writes come up short only
  // when a test lowers it.
  size_t m_capacity = 1 << 20;
  bool m_halfFirstWrite = false;
  bool m_stuck = false;  // drains nothing
  int m_volume = 0x4B4B;
  int m_pcmLevel = 0;

 private:
  static std::string Name(unsigned long request) {
    switch (request) {
      case SNDCTL_DSP_SETFRAGMENT:
        return "SETFRAGMENT";
      case SNDCTL_DSP_NONBLOCK:
        return "NONBLOCK";
      case SNDCTL_DSP_SYNC:
        return "SYNC";
      case SNDCTL_DSP_SETFMT:
        return "SETFMT";
      case SOUND_PCM_WRITE_CHANNELS:
        return "CHANNELS";
      case SOUND_PCM_WRITE_RATE:
        return "RATE";
      case SNDCTL_DSP_GETODELAY:
        return "GETODELAY";
      case SOUND_MIXER_READ_VOLUME:
        return "READ_VOLUME";
      case SOUND_MIXER_WRITE_VOLUME:
        return "WRITE_VOLUME";
      case SOUND_MIXER_WRITE_PCM:
        return "WRITE_PCM";
      default:
        return "ioctl " + std::to_string(request);
    }
  }
  // The device plays at the byte rate of the format it was given.
  void Drain() {
    // The caller holds m_mutex.
    const auto now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - m_last).count();
    // Moved on even while stuck, so the time spent stuck isn't played all at once afterwards.
    m_last = now;
    if (m_stuck) return;
    const int bytesPerSample = m_bits / 8;
    const auto rate = static_cast<double>(m_channels * m_rate * bytesPerSample);
    m_drained += seconds * rate;
    // Only whole bytes leave the queue and the fraction is carried over. At 16000 bytes a second,
    // 0.1 ms is 1.6 bytes: 1 leaves now and 0.6 stays, so frequent calls don't slow the device
    // down.
    const auto whole = static_cast<size_t>(m_drained);
    m_drained -= static_cast<double>(whole);
    // Stops at zero, because the unsigned count would wrap; time spent idle isn't credited to
    // later writes.
    m_queued = whole >= m_queued ? 0 : m_queued - whole;
  }

  std::mutex m_mutex;
  std::vector<std::string> m_calls;
  std::vector<unsigned char> m_pcm;
  size_t m_queued = 0;
  double m_drained = 0;
  Clock::time_point m_last = Clock::now();
  int m_bits = 8;
  int m_channels = 1;
  int m_rate = 8000;
};

}  // namespace SinkDspTest

#endif
