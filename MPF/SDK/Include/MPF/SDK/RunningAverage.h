// RunningAverage.h: a thread-safe moving average of the last N samples, whose samples may age out.
#ifndef MPF_SDK_RUNNINGAVERAGE_H
#define MPF_SDK_RUNNINGAVERAGE_H

#include "MediaFlowSdkExport.h"

#include <ace/Recursive_Thread_Mutex.h>

#include <sys/time.h>

#include <list>

namespace MPF_SDK {

/// The mean of the last `totalSamples` samples. With a sample lifetime, reading the
/// average first drops, oldest first, one sample per whole lifetime that has passed
/// since the last sample was added (or since the last drop); the rest of that time is
/// not carried over. A window of 0 disables the average. Every operation takes the
/// object's recursive mutex; copying locks only the destination.
class MEDIAFLOWSDK_EXPORT RunningAverage {
 public:
  /// The wall clock, as gettimeofday: 0 on success.
  typedef int (*TimeSource)(timeval* now);

  RunningAverage(int totalSamples, double sampleLifetime);
  RunningAverage(const RunningAverage& other);
  RunningAverage& operator=(const RunningAverage& other);
  virtual ~RunningAverage();

  void Copy(const RunningAverage& other);
  /// Returns the sample count afterwards.
  int AddSample(double value);
  /// The number of samples averaged and their mean (0 and 0.0 when there is none).
  int GetAverage(double& average);
  int GetNumSamples();
  void Clear();
  int GetTotalSamples();
  /// A smaller window drops nothing until the next AddSample.
  void SetTotalSamples(int totalSamples);
  double GetSampleLifetime();
  void SetSampleLifetime(double seconds);
  /// The ageing step; runs inside the caller's lock.
  void PruneExpired();
  /// Replaces the wall clock (tests).
  void SetTimeSource(TimeSource source);

 private:
  timeval Now() const;

  mutable ACE_Recursive_Thread_Mutex m_lock;
  std::list<double> m_samples;
  int m_sampleCount = 0;
  int m_totalSamples;
  timeval m_lastTime{0, 0};
  double m_sampleLifetime;
  TimeSource m_timeSource;
};

}  // namespace MPF_SDK

#endif
