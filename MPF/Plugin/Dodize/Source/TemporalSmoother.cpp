// TemporalSmoother.cpp: how irregularly events arrive: the average interval and the average of the late ones.
#include "TemporalSmoother.h"

namespace VARNO_MPF_PLUGIN_QUARTZ {

// Turns event times into intervals and keeps two averages, one over all intervals and one over
// those well above that average. Update feeds both and returns the second, and a reset makes the
// next event a fresh start. The last time, threshold and update counters are guarded by m_lock.
TemporalSmoother::TemporalSmoother(double latentEventThreshold, int totalSamples, double sampleLifetime,
                                   int totalUpdates)
    : m_all(totalSamples, 0),
      m_threshold(latentEventThreshold),
      m_latent(totalSamples, sampleLifetime),
      m_totalUpdates(totalUpdates) {}

// The copy starts with both update counters at 0, so its count stays at 0 until SetTotalUpdates
// gives it a limit.
TemporalSmoother::TemporalSmoother(const TemporalSmoother& other)
    : m_all(other.m_all), m_latent(other.m_latent), m_totalUpdates(0) {
  std::lock_guard<std::mutex> guard(const_cast<TemporalSmoother&>(other).m_lock);
  m_lastTime = other.m_lastTime;
  m_threshold = other.m_threshold;
}

TemporalSmoother& TemporalSmoother::operator=(const TemporalSmoother& other) {
  if (this != &other) Copy(other);
  return *this;
}

TemporalSmoother::~TemporalSmoother() = default;

void TemporalSmoother::Copy(const TemporalSmoother& other) {
  if (this == &other) return;
  double lastTime = 0;
  double threshold = 0;
  {
    std::lock_guard<std::mutex> guard(const_cast<TemporalSmoother&>(other).m_lock);
    lastTime = other.m_lastTime;
    threshold = other.m_threshold;
  }
  m_all.Copy(other.m_all);
  m_latent.Copy(other.m_latent);
  // The other object's lock was released before this one is taken, so two smoothers copied into
  // each other cannot deadlock on m_lock.
  std::lock_guard<std::mutex> guard(m_lock);
  m_lastTime = lastTime;
  m_threshold = threshold;
}

double TemporalSmoother::Update(double time) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_lastTime != 0) {
      const double interval = time - m_lastTime;
      m_all.AddSample(interval);
      double average = 0;
      // The average already includes this interval. With threshold 0.5 and intervals 10, 10, 10,
      // 30 it is 15, the limit is 22.5, and 30 counts as latent.
      if (m_all.GetAverage(average) > 0 && interval > (1 + m_threshold) * average)
        m_latent.AddSample(interval);
    }
    m_lastTime = time;
    // The first event counts too, though it gives no interval; the count stops at the limit.
    if (m_updateCount < m_totalUpdates) ++m_updateCount;
  }
  double latent = 0;
  return m_latent.GetAverage(latent) > 0 ? latent : 0;
}

void TemporalSmoother::ResetAverage() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_lastTime = 0;
  // Cleared under the lock Update holds while adding, so no interval measured from the old last
  // time can slip in afterwards.
  m_all.Clear();
  m_latent.Clear();
  m_updateCount = 0;
}

void TemporalSmoother::ResetUpdateCount() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_updateCount = 0;
}

void TemporalSmoother::SetLatentEventThreshold(double threshold) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_threshold = threshold;
}

double TemporalSmoother::GetLatentEventThreshold() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_threshold;
}

void TemporalSmoother::SetTotalUpdates(int total) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_totalUpdates = total;
}

int TemporalSmoother::GetTotalUpdates() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_totalUpdates;
}

int TemporalSmoother::GetUpdateCount() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_updateCount;
}

void TemporalSmoother::SetTotalSamples(int total) {
  m_all.SetTotalSamples(total);
  m_latent.SetTotalSamples(total);
}

int TemporalSmoother::GetTotalSamples() { return m_latent.GetTotalSamples(); }

void TemporalSmoother::SetLatentEventSampleLifetime(double seconds) { m_latent.SetSampleLifetime(seconds); }

double TemporalSmoother::GetLatentEventSampleLifetime() { return m_latent.GetSampleLifetime(); }

// Counts the latent samples, not all intervals.
int TemporalSmoother::GetNumSamples() { return m_latent.GetNumSamples(); }

void TemporalSmoother::SetTimeSource(MPF_SDK::RunningAverage::TimeSource source) {
  m_all.SetTimeSource(source);
  m_latent.SetTimeSource(source);
}

}  // namespace VARNO_MPF_PLUGIN_QUARTZ
