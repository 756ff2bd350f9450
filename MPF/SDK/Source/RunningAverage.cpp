// RunningAverage.cpp: the moving average with ageing samples.
#include "MPF/SDK/RunningAverage.h"

#include <ace/Guard_T.h>

#include <cmath>

namespace MPF_SDK {

namespace {

using Guard = ACE_Guard<ACE_Recursive_Thread_Mutex>;

// Averages a bounded queue of recent samples that also shrinks as time passes without new ones.
// AddSample stamps the time of the latest addition; GetAverage and GetNumSamples first run
// PruneExpired, which measures the silence since that stamp, so even a read can change the queue.
// PruneExpired and Now take no lock themselves and rely on the caller's guard.
int WallClock(timeval* now) { return gettimeofday(now, nullptr); }

}  // namespace

RunningAverage::RunningAverage(int totalSamples, double sampleLifetime)
    : m_totalSamples(totalSamples), m_sampleLifetime(sampleLifetime), m_timeSource(&WallClock) {}

RunningAverage::RunningAverage(const RunningAverage& other)
    : m_totalSamples(0), m_sampleLifetime(0.0), m_timeSource(&WallClock) {
  Copy(other);
}

RunningAverage& RunningAverage::operator=(const RunningAverage& other) {
  if (this != &other) Copy(other);
  return *this;
}

RunningAverage::~RunningAverage() = default;

void RunningAverage::Copy(const RunningAverage& other) {
  Guard guard(m_lock);
  m_samples = other.m_samples;
  m_sampleCount = other.m_sampleCount;
  m_totalSamples = other.m_totalSamples;
  m_sampleLifetime = other.m_sampleLifetime;
  m_lastTime = other.m_lastTime;
  m_timeSource = other.m_timeSource;
}

timeval RunningAverage::Now() const {
  timeval now{0, 0};
  // A failing time source gives -1 seconds, which stays distinct from the zero time that Clear
  // sets to mean no sample yet.
  if (m_timeSource(&now) != 0) now = timeval{-1, 0};
  return now;
}

int RunningAverage::AddSample(double value) {
  Guard guard(m_lock);
  if (m_totalSamples == 0) return m_sampleCount;
  if (m_sampleCount < m_totalSamples) {
    m_samples.push_back(value);
    ++m_sampleCount;
  } else {
    m_samples.pop_front();
    m_samples.push_back(value);
  }
  m_lastTime = Now();
  return m_sampleCount;
}

void RunningAverage::PruneExpired() {
  // A lifetime of zero turns ageing off, and a zero stamp leaves nothing to measure from.
  if (m_sampleLifetime == 0.0 || (m_lastTime.tv_sec == 0 && m_lastTime.tv_usec == 0)) return;
  const timeval now = Now();
  const double elapsed = static_cast<double>(now.tv_sec - m_lastTime.tv_sec) +
                         static_cast<double>(now.tv_usec - m_lastTime.tv_usec) / 1000000.0;
  // One sample goes per whole lifetime of silence: with a lifetime of 2 s and 5 s elapsed,
  // trunc(2.5) drops 2.
  const double periods = std::trunc(elapsed / m_sampleLifetime);
  // The negated test also returns on NaN, and on the negative result of a clock that went back.
  if (!(periods >= 1.0)) return;
  // Comparing as double first keeps a huge quotient out of the int conversion.
  const int drop = periods >= static_cast<double>(m_sampleCount) ? m_sampleCount : static_cast<int>(periods);
  for (int i = 0; i < drop; ++i) m_samples.pop_front();
  m_sampleCount -= drop;
  // Restarts the measurement so the next read does not charge the same silence again; a leftover
  // part of a lifetime is not carried over.
  m_lastTime = now;
}

int RunningAverage::GetAverage(double& average) {
  Guard guard(m_lock);
  PruneExpired();
  if (m_totalSamples == 0 || m_sampleCount <= 0) {
    average = 0.0;
    return 0;
  }
  long double sum = 0.0L;
  for (double sample : m_samples) sum += sample;
  average = static_cast<double>(sum / m_sampleCount);
  return m_sampleCount;
}

int RunningAverage::GetNumSamples() {
  Guard guard(m_lock);
  PruneExpired();
  return m_sampleCount;
}

void RunningAverage::Clear() {
  Guard guard(m_lock);
  m_samples.clear();
  m_sampleCount = 0;
  m_lastTime = timeval{0, 0};
}

int RunningAverage::GetTotalSamples() {
  Guard guard(m_lock);
  return m_totalSamples;
}

void RunningAverage::SetTotalSamples(int totalSamples) {
  Guard guard(m_lock);
  m_totalSamples = totalSamples;
}

double RunningAverage::GetSampleLifetime() {
  Guard guard(m_lock);
  return m_sampleLifetime;
}

void RunningAverage::SetSampleLifetime(double seconds) {
  Guard guard(m_lock);
  m_sampleLifetime = seconds;
}

void RunningAverage::SetTimeSource(TimeSource source) {
  Guard guard(m_lock);
  m_timeSource = source ? source : &WallClock;
}

}  // namespace MPF_SDK
