// StatCalc.cpp: the sliding window of recent buffers from which the frame rate and the bit rate come.
#include "StatCalc.h"

#include "MPF/SDK/Log.h"

#include <exception>

namespace VARNO_STATISTICS_PLUGIN {

namespace {

// Time-stamps buffer sizes as they arrive and derives rates from the samples still held.
// DataReceived appends at the back and older entries leave at the front, so the two ends give the
// span by which the sample count or the bits are divided. The methods that touch the samples take
// the lock themselves.
timeval WallClock() {
  timeval now{};
  gettimeofday(&now, nullptr);
  return now;
}

}  // namespace

StatCalc::StatCalc(Clock clock) : m_clock(clock != nullptr ? clock : WallClock) {}

StatCalc::~StatCalc() = default;

void StatCalc::DataReceived(uint32_t bytes) {
  timeval now = m_clock();
  // Carries whole seconds over, since SpanLocked borrows at most one: 5 s and 1500000 us become 6
  // s and 500000 us.
  now.tv_sec += now.tv_usec / 1000000;
  now.tv_usec %= 1000000;
  std::lock_guard<std::mutex> guard(m_lock);
  while (m_samples.size() > m_sampleSize) m_samples.pop_front();
  try {
    m_samples.push_back({now, bytes});
  } catch (const std::exception&) {
    MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_ERROR, "[ERROR] Error adding sample during DataReceived\n");
  }
}

void StatCalc::SetSampleSize(uint32_t n) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_sampleSize = n;
  while (m_samples.size() > m_sampleSize) m_samples.pop_front();
}

// The caller must hold m_lock, which is not recursive. A clock set back makes the result negative,
// hence the callers' test for <= 0.
double StatCalc::SpanLocked() const {
  if (m_samples.empty()) return 0;
  const timeval& oldest = m_samples.front().time;
  const timeval& newest = m_samples.back().time;
  long long seconds = static_cast<long long>(newest.tv_sec) - oldest.tv_sec;
  long long micro = static_cast<long long>(newest.tv_usec) - oldest.tv_usec;
  // From 10.9 s to 12.1 s: 2 s and -800000 us become 1 s and 200000 us, so 1.2.
  if (micro < 0) {
    --seconds;
    micro += 1000000;
  }
  return static_cast<double>(seconds) + static_cast<double>(micro) / 1000000.0;
}

double StatCalc::NumSeconds() {
  std::lock_guard<std::mutex> guard(m_lock);
  return SpanLocked();
}

double StatCalc::DataRate() {
  std::lock_guard<std::mutex> guard(m_lock);
  const double span = SpanLocked();
  if (m_samples.empty() || span <= 0) return 0;
  return static_cast<double>(m_samples.size()) / span;
}

uint32_t StatCalc::Bitrate() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_samples.empty()) return 0;
  // 32-bit unsigned, as the reports have always been computed.
  uint32_t bytes = 0;
  for (const Sample& s : m_samples) bytes += s.bytes;
  const uint32_t bits = bytes * 8u;
  const double span = SpanLocked();
  if (bits == 0 || span <= 0) return 0;
  // Goes through 64 bits because a tiny span can push the quotient past 32, where converting
  // straight from double is undefined.
  return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<double>(bits) / span));
}

size_t StatCalc::Count() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_samples.size();
}

}  // namespace VARNO_STATISTICS_PLUGIN
