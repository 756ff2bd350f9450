// StatCalc.h: the sliding window of recent buffers from which the frame rate and the bit rate come.
#ifndef STATISTICS_STATCALC_H
#define STATISTICS_STATCALC_H

#include <sys/time.h>

#include <cstdint>
#include <deque>
#include <mutex>

namespace VARNO_STATISTICS_PLUGIN {

/// Keeps the arrival time and byte count of up to sample size + 1 recent buffers. The
/// writer's thread adds samples and the control thread may shrink the window at the same
/// time: one lock serialises both. Failures are logged and give 0.
class StatCalc {
 public:
  /// The wall clock, replaceable so that tests can set arrival times.
  typedef timeval (*Clock)();

  explicit StatCalc(Clock clock = nullptr);
  virtual ~StatCalc();
  StatCalc(const StatCalc&) = delete;
  StatCalc& operator=(const StatCalc&) = delete;

  void DataReceived(uint32_t bytes);
  void SetSampleSize(uint32_t n);
  /// Seconds from the oldest to the newest sample; 0 when empty.
  double NumSeconds();
  /// Samples per second over the window; 0 without a span.
  double DataRate();
  /// Bits per second over the window; 0 without a span.
  uint32_t Bitrate();
  size_t Count();

 private:
  struct Sample {
    timeval time;
    uint32_t bytes;
  };
  double SpanLocked() const;

  Clock m_clock;
  std::mutex m_lock;
  uint32_t m_sampleSize = 100;
  std::deque<Sample> m_samples;
};

}  // namespace VARNO_STATISTICS_PLUGIN

#endif
