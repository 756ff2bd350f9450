// TemporalSmoother.h: how irregularly events arrive: the average interval and the average of the late ones.
#ifndef DODIZE_TEMPORALSMOOTHER_H
#define DODIZE_TEMPORALSMOOTHER_H

#include "MPF/SDK/RunningAverage.h"

#include <mutex>

namespace VARNO_MPF_PLUGIN_QUARTZ {

/// Fed the time of each event, it averages every interval and, apart, the "latent"
/// intervals: those longer than (1 + threshold) × the average. Times are in the caller's
/// unit; results are in the same unit. Its averages lock themselves, and the last time
/// and the update count are under a lock of their own, since the producer thread may
/// reset the smoother while the worker updates it.
class TemporalSmoother {
 public:
  TemporalSmoother(double latentEventThreshold, int totalSamples, double sampleLifetime, int totalUpdates);
  TemporalSmoother(const TemporalSmoother& other);
  TemporalSmoother& operator=(const TemporalSmoother& other);
  virtual ~TemporalSmoother();

  /// Copies the last time, the threshold and both averages, not the update counters.
  void Copy(const TemporalSmoother& other);
  /// Records `time`; the mean latent interval, or 0 when there is no live one. A time of
  /// 0 counts as "none yet": the next update adds no interval.
  double Update(double time);
  void ResetAverage();
  void ResetUpdateCount();
  void SetLatentEventThreshold(double threshold);
  double GetLatentEventThreshold();
  void SetTotalUpdates(int total);
  int GetTotalUpdates();
  int GetUpdateCount();
  void SetTotalSamples(int total);
  int GetTotalSamples();
  void SetLatentEventSampleLifetime(double seconds);
  double GetLatentEventSampleLifetime();
  int GetNumSamples();
  /// Replaces the wall clock by which latent samples age (tests).
  void SetTimeSource(MPF_SDK::RunningAverage::TimeSource source);

 private:
  MPF_SDK::RunningAverage m_all;
  std::mutex m_lock;
  double m_lastTime = 0;
  double m_threshold;
  MPF_SDK::RunningAverage m_latent;
  int m_totalUpdates;
  int m_updateCount = 0;
};

}  // namespace VARNO_MPF_PLUGIN_QUARTZ

#endif
