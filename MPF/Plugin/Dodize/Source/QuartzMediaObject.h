// QuartzMediaObject.h: the playout pacer: decides when each compressed frame leaves, and reports what the
// stream is as it enters.
#ifndef DODIZE_QUARTZMEDIAOBJECT_H
#define DODIZE_QUARTZMEDIAOBJECT_H

#include "DodizeIds.h"
#include "TemporalSmoother.h"

#include "MPF/SDK/BaseMediaObject.h"
#include "MPF/SDK/EventData.h"
#include "MPF/SDK/IMetaData.h"
#include "MPF/SDK/IQueueReader.h"
#include "MPF/SDK/ISyncGroup.h"
#include "MPF/SDK/RunningAverage.h"

#include <ace/Recursive_Thread_Mutex.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace MEDIA_PARSER {
class MediaInfo;
}

namespace VARNO_MPF_PLUGIN_QUARTZ {

/// Passes every buffer through unchanged and decides when it leaves: at once
/// (PASSTHROUGH), at a given (FIXED) or measured (AUTO) frame rate, when a sync group's
/// time reaches the frame (SYNC), or at once while setting (AUDIO_LIVE) or waiting once
/// for (AUDIO_PLAYBACK) the group's time. Entering frames are analysed on the producer's
/// thread for codec, size, bit rate and frame rate, reported as metadata and events.
/// Errors while processing a buffer are raised again under this object's module id.
/// Sleeps last at most 100 ms at a time and end once the object leaves the running
/// state or flushes.
class QuartzMediaObject : public MPF_SDK::BaseMediaObject,
                          public MPF::ISyncSlave,
                          public MPF_PLUGINS::IQuartz {
 public:
  enum Mode { PASSTHROUGH = 0, AUTO = 1, FIXED = 2, SYNC = 3, AUDIO_LIVE = 4, AUDIO_PLAYBACK = 5 };
  /// Sleeps the given microseconds; replaceable so that tests need not wait.
  typedef std::function<void(long long microseconds)> SleepHook;

  QuartzMediaObject(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator);
  ~QuartzMediaObject() override;
  QuartzMediaObject(const QuartzMediaObject&) = delete;
  QuartzMediaObject& operator=(const QuartzMediaObject&) = delete;

  int AddRef() override;
  int Release() override;
  /// A null `out` raises -2 "Null pointer passed to QueryInterface".
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;
  void ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) override;
  void Run(float rate) override;
  void BeginFlush() override;
  int PeekBuffer(MPF::IInputLink* link, MPF::IBuffer* buffer) override;
  void ProcessStop() override;
  void ProcessPause() override;
  int ProcessBuffer(MPF::IInputLink* link, MPF::IBuffer* buffer) override;

  void JoinSyncGroup(MPF::ISyncGroup* group) override;
  void LeaveSyncGroup() override;
  unsigned GetQueuedBufferCount() override;
  double GetCurrentFrameRate() override;

  Mode GetMode() const { return m_mode.load(); }
  void SetSleepHook(SleepHook hook) { m_sleep = std::move(hook); }

 private:
  int HandleBuffer(MPF::IBuffer* buffer);
  bool ReleaseBuffer(MPF::IBuffer* buffer);
  bool SyncWait(MPF::IMetaData* metadata);
  double SyncDistance(MPF::IMetaData* metadata);
  void PaceFrameRate(MPF::IMetaData* metadata);
  double SmoothingCorrection(double rate, unsigned long long now);
  double MaxLatencyCorrection(double rate);
  void Analyse(MPF::IBuffer* buffer);
  void CheckFrameSize(MPF::IMetaData* metadata, const MEDIA_PARSER::MediaInfo& info);
  void ProcessTimestamps(MPF::IMetaData* metadata, const MEDIA_PARSER::MediaInfo& info);
  void ProcessMediaTypeChange(int type);
  void CheckBitRate(MPF::IMetaData* metadata, const MEDIA_PARSER::MediaInfo& info);
  void LatencyAlarm(double rate);
  void ForgetTimestamps();
  unsigned long long Now();
  void Sleep(long long microseconds, bool interruptible);
  void Raise(uint32_t event, const std::function<void(MPF_SDK::EventData*)>& fill);
  unsigned QueueDepth();

  std::atomic<Mode> m_mode{PASSTHROUGH};
  std::atomic<double> m_fixedFrameRate{0};
  std::atomic<bool> m_lowLatencyCheck{false};
  std::atomic<bool> m_inLowLatency{false};
  std::atomic<bool> m_forcedLowLatency{false};
  RkAutoRef<MPF::IQueueReader> m_queue;
  std::atomic<unsigned> m_minQueuedFrames{0};
  std::atomic<unsigned> m_timerErrorCompensation{0};
  bool m_queuePrimed = false;
  double m_lastTotalDelay = 0;
  double m_sleepBalance = 0;
  unsigned long long m_lastPacingTime = 0;
  bool m_pacingStarted = false;
  TemporalSmoother m_smoother;
  std::atomic<unsigned> m_smoothing{0};
  std::atomic<double> m_tweak{10};
  std::atomic<double> m_initialLatency{0};
  std::atomic<double> m_initialLatencyLifetime{5};
  std::atomic<double> m_minLatency{0};
  std::atomic<double> m_maxLatency{0};
  std::atomic<double> m_latencyAlarm{0};
  std::atomic<unsigned> m_samplesForRate{15};
  std::atomic<double> m_previousTimestamp{0};
  MPF_SDK::RunningAverage m_intervals;
  ACE_Recursive_Thread_Mutex m_bufferLock;
  double m_currentFrameRate = 0;
  double m_streamFrameRate = 0;
  int m_mediaType = 0;
  uint32_t m_frameWidth = 0;
  uint32_t m_frameHeight = 0;
  uint32_t m_bitRate = 0;
  MPF_SDK::RunningAverage m_rateChanges;
  ACE_Recursive_Thread_Mutex m_syncLock;
  RkAutoRef<MPF::ISyncGroup> m_syncGroup;
  bool m_synced = false;
  RkAutoRef<MPF::IBuffer> m_held;
  SleepHook m_sleep;
};

}  // namespace VARNO_MPF_PLUGIN_QUARTZ

#endif
