// QuartzMediaObject.cpp: the playout pacer: decides when each compressed frame leaves, and reports what the
// stream is as it enters.
#include "QuartzMediaObject.h"

#include "MediaPlugin/FrameSniff.h"
#include "EsParser/H264Info.h"
#include "EsParser/MediaInfo.h"
#include "EsParser/MediaParser.h"
#include "MPF/SDK/BufferGuard.h"
#include "MPF/SDK/Collection.h"
#include "MPF/SDK/EventData.h"
#include "MPF/SDK/IReferenceClock.h"
#include "MPF/SDK/Log.h"
#include "MPF/SDK/MPFErrors.h"
#include "MPF/SDK/PluginKeys.h"
#include "MPF/SDK/RkThrow.h"
#include "RkCore/RkUuid.h"
#include "RkCore/RkVariant.h"

#include <ace/Guard_T.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <new>
#include <thread>

namespace VARNO_MPF_PLUGIN_QUARTZ {

namespace {

typedef ACE_Guard<ACE_Recursive_Thread_Mutex> Guard;
using namespace MPF_PLUGINS;

// Single-precision constants of the pacer, widened as they always were.
const double kLatentThreshold = static_cast<double>(0.1F);
// Relative step that counts as a new frame rate: from an average of 30, a rate of 40 differs by 10
// and passes quietly, while 45 differs by 15, more than 12, and is reported.
const double kRateChangeFactor = static_cast<double>(0.4F);
// Also the pause SyncWait makes before it hands a frame back.
constexpr long long kSleepSlice = 100000;  // microseconds

// Yields an empty reference for a null buffer or one without metadata, so callers test the result.
// The 0 takes over the reference that QueryInterface handed out.
RkAutoRef<MPF::IMetaData> MetaDataOf(MPF::IBuffer* buffer) {
  void* out = nullptr;
  if (buffer == nullptr || !buffer->QueryInterface(MPF::IMetaData::Uuid(), &out)) return {};
  return RkAutoRef<MPF::IMetaData>(static_cast<MPF::IMetaData*>(out), 0);
}

bool Has(MPF::IMetaData* m, const char* key) { return m != nullptr && m->HasValue(key); }

RK_BASE::_RK_VARIANT Double(double v) { return RK_CORE::RkVariant(v); }
RK_BASE::_RK_VARIANT Unsigned(uint32_t v) { return RK_CORE::RkVariant(static_cast<unsigned int>(v)); }
RK_BASE::_RK_VARIANT Int(int v) { return RK_CORE::RkVariant(v); }
RK_BASE::_RK_VARIANT Float(float v) { return RK_CORE::RkVariant(v); }

// The frame's wall-clock time, when both keys are there.
bool FrameTime(MPF::IMetaData* m, uint32_t* seconds, uint32_t* micro) {
  // Both parts are needed; on false the outputs stay untouched, which is why callers set them to 0
  // first.
  if (!Has(m, kEventDataTimestampTime) || !Has(m, kEventDataTimestampTimeMicro)) return false;
  *seconds = RK_CORE::RkVariant(m->GetVariant(kEventDataTimestampTime)).GetAsUint32();
  *micro = RK_CORE::RkVariant(m->GetVariant(kEventDataTimestampTimeMicro)).GetAsUint32();
  return true;
}

}  // namespace

// The interval window of 15 matches the default of m_samplesForRate; the two must agree, because
// ProcessTimestamps reports a rate only once that many samples are in.
QuartzMediaObject::QuartzMediaObject(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator)
    : BaseMediaObject("VARNO_MPF_PLUGIN_QUARTZ_PLUGIN::QuartzMediaObject", kModuleId, factory,
                      std::move(allocator), 1, 0),
      m_smoother(kLatentThreshold, 100, 0.6, 100),
      m_intervals(15, 0),
      m_rateChanges(5, 0) {
  RkAutoRef<MPF_SDK::Collection<MPF::_MEDIA_TYPE>> types(
      new (std::nothrow) MPF_SDK::Collection<MPF::_MEDIA_TYPE>(), 0);
  // The nothrow allocation turns a lack of memory into the module's own error instead of
  // std::bad_alloc.
  if (!types) MPF_THROW(kModuleId, MPF::F_MEM_ALLOCATION);
  MPF::_MEDIA_TYPE video = {MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_MPEG4};
  MPF::_MEDIA_TYPE audio = {MPF::MEDIACLS_AUDIO, MPF::MEDIASUBCLS_AUDIO_PCM};
  types->Add(&video);
  types->Add(&audio);
  RkAutoRef<MPF::ILink> in = AddLink(MPF::LINKTYPE_INPUT, types.RawPtr());
  AddLink(MPF::LINKTYPE_OUTPUT, types.RawPtr());
  for (uint32_t event : {NEED_MORE_DATA_EVENT, NEED_MORE_AUDIO_DATA_EVENT, USER_DATA_TIME_STAMP_EVENT,
                         STREAM_INFO_VIDEO_FORMAT, STREAM_INFO_VIDEO_DIMENSIONS, STREAM_INFO_FRAME_RATE,
                         STREAM_INFO_BIT_RATE, MAX_LATENCY_EXCEEDED_EVENT}) {
    AddSupportedEvent(MPF::MakeEvent(event));
  }
  // The input link doubles as the queue reader. If it does not offer that interface m_queue stays
  // empty, and the methods that use it test for that.
  void* reader = nullptr;
  if (in && in->QueryInterface(MPF::IQueueReader::Uuid(), &reader)) {
    m_queue.RawPtrAssign(static_cast<MPF::IQueueReader*>(reader), 0);
  }
  m_smoother.SetLatentEventThreshold(kLatentThreshold);
  MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_INFO, "[INFO] Ruvaza node 0x%08X online...\n",
                      static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
}

QuartzMediaObject::~QuartzMediaObject() {
  {
    // The inner scope gives up m_bufferLock before m_syncLock is taken, so the two locks are not
    // nested here.
    Guard guard(m_bufferLock);
    m_held.RawPtrRelease();
  }
  Guard guard(m_syncLock);
  m_syncGroup.RawPtrRelease();
}

int QuartzMediaObject::AddRef() { return BaseMediaObject::AddRef(); }

int QuartzMediaObject::Release() { return BaseMediaObject::Release(); }

int QuartzMediaObject::QueryInterface(const _RK_UUID& iid, void** out) {
  if (out == nullptr) MPF_THROW_MSG(kModuleId, MPF::F_NULL_POINTER, "Null pointer passed to QueryInterface");
  const RK_CORE::RkUuid id(iid);
  if (id == RK_BASE::IRkUnknown::Uuid()) {
    return MPF_SDK::BaseObject::QueryInterface(iid, out);  // NOLINT(bugprone-parent-virtual-call)
  }
  // The cast matters: with several base classes each interface has its own address inside the
  // object, so a plain this stored through the void pointer would not fit the interface asked for.
  if (id == MPF::ISyncSlave::Uuid()) {
    *out = static_cast<MPF::ISyncSlave*>(this);
    AddRef();
    return 1;
  }
  if (id == MPF_PLUGINS::IQuartz::Uuid()) {
    *out = static_cast<MPF_PLUGINS::IQuartz*>(this);
    AddRef();
    return 1;
  }
  return BaseMediaObject::QueryInterface(iid, out);
}

_RK_UUID QuartzMediaObject::GetClassId() { return kClsIdDodize; }

// Settings land in atomics, or in m_smoother and m_intervals, and take effect on the frames
// handled next. Names not known here go on to the base class.
void QuartzMediaObject::ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) {
  if (name == kParamQuartzMode) {
    // The order must match the Mode enum, since the index found is cast straight to a Mode.
    static const char* const kModes[] = {"QUARTZ_MODE_PASSTHROUGH", "QUARTZ_MODE_AUTO",
                                         "QUARTZ_MODE_FIXED",       "QUARTZ_MODE_SYNC",
                                         "QUARTZ_MODE_AUDIO_LIVE",  "QUARTZ_MODE_AUDIO_PLAYBACK"};
    const std::string text = params->GetString(name);
    for (int i = 0; i < 6; ++i) {
      if (text == kModes[i]) m_mode = static_cast<Mode>(i);
    }
  } else if (name == kParamQuartzFrameRate) {
    m_fixedFrameRate = params->GetDouble(name);
    m_mode = FIXED;
  } else if (name == kParamQuartzEnableLowLatency) {
    m_lowLatencyCheck = params->GetUInt(name) != 0;
    // With the check off, Analyse no longer updates this flag; left at true it would keep SYNC,
    // AUTO and FIXED from pacing.
    if (!m_lowLatencyCheck) m_inLowLatency = false;
  } else if (name == kParamForcedLowLatency) {
    m_forcedLowLatency = params->GetInt(name) == 1;
  } else if (name == kParamQuartzMinLatency) {
    m_minLatency = params->GetDouble(name);
  } else if (name == kParamQuartzMaxLatency) {
    m_maxLatency = params->GetDouble(name);
  } else if (name == kParamQuartzLatencyAlarm) {
    m_latencyAlarm = params->GetDouble(name);
  } else if (name == kParamQuartzMinQueuedFrames) {
    m_minQueuedFrames = params->GetUInt(name);
  } else if (name == kParamQuartzTimerErrorCompensation) {
    m_timerErrorCompensation = params->GetUInt(name) == 1 ? 1 : 0;
  } else if (name == kParamQuartzEnableSmoothing) {
    m_smoothing = params->GetUInt(name);
  } else if (name == kParamTweakValue) {
    m_tweak = static_cast<double>(params->GetInt(name));
  } else if (name == kParamQuartzInitialLatency) {
    m_initialLatency = params->GetDouble(name);
  } else if (name == kParamQuartzInitialLatencyLifetime) {
    m_initialLatencyLifetime = params->GetDouble(name);
  } else if (name == kParamLatentEventThreshold) {
    m_smoother.SetLatentEventThreshold(params->GetDouble(name));
  } else if (name == kParamLatentEventTotalSamples) {
    m_smoother.SetTotalSamples(params->GetInt(name));
  } else if (name == kParamLatentEventSampleLifetime) {
    m_smoother.SetLatentEventSampleLifetime(params->GetDouble(name));
  } else if (name == kParamNumSamplesForRateCalc) {
    m_samplesForRate = params->GetUInt(name);
    // The samples gathered so far are dropped with the resize, so the new window fills from fresh
    // intervals only.
    m_intervals.SetTotalSamples(static_cast<int>(m_samplesForRate.load()));
    ForgetTimestamps();
  } else {
    BaseMediaObject::ParamsChanged(params, name, strict);
  }
}

// A previous timestamp of 0 means there is none, so the next frame only sets a starting point and
// adds no interval.
void QuartzMediaObject::ForgetTimestamps() {
  m_previousTimestamp = 0;
  m_intervals.Clear();
}

void QuartzMediaObject::Run(float rate) {
  // Compared before the base Run is handed the new rate. Running again at the same rate keeps the
  // measured intervals.
  if (rate != GetPlayRate()) {
    ForgetTimestamps();
    m_intervals.SetTotalSamples(static_cast<int>(m_samplesForRate.load()));
  }
  BaseMediaObject::Run(rate);
}

void QuartzMediaObject::BeginFlush() {
  BaseMediaObject::BeginFlush();
  // The held frame dates from before the flush; if kept, HandleBuffer would send it ahead of the
  // first new frame.
  Guard guard(m_bufferLock);
  m_held.RawPtrRelease();
}

void QuartzMediaObject::ProcessPause() {
  BaseMediaObject::ProcessPause();
  // No interval is measured across the pause, but the averages collected before it stay valid.
  m_previousTimestamp = 0;
}

void QuartzMediaObject::ProcessStop() {
  BaseMediaObject::ProcessStop();
  ForgetTimestamps();
  m_smoother.ResetAverage();
  m_smoother.ResetUpdateCount();
  // Makes the audio modes set or await the group's time once more after a restart. Clearing
  // m_pacingStarted likewise lets the next paced frame leave at once and begin a new balance.
  m_synced = false;
  m_pacingStarted = false;
}

void QuartzMediaObject::JoinSyncGroup(MPF::ISyncGroup* group) {
  if (group == nullptr)
    MPF_THROW_MSG(kModuleId, MPF::F_NULL_POINTER, "Dodize: ISyncGroup interface pointer is NULL.");
  Guard guard(m_syncLock);
  // The 1 takes a reference of its own, as the caller keeps the one it passed in; a group joined
  // earlier is replaced.
  m_syncGroup.RawPtrAssign(group, 1);
}

void QuartzMediaObject::LeaveSyncGroup() {
  Guard guard(m_syncLock);
  m_syncGroup.RawPtrRelease();
}

unsigned QuartzMediaObject::GetQueuedBufferCount() {
  // Here a missing queue is an error for the caller, whereas QueueDepth counts it as 0.
  if (!m_queue) MPF_THROW_MSG(kModuleId, MPF::F_NOT_INITIALIZED, "Dodize: IQueueReader interface is NULL.");
  return m_queue->Count();
}

double QuartzMediaObject::GetCurrentFrameRate() {
  Guard guard(m_bufferLock);
  // The rate PaceFrameRate used last; it stays 0 until a frame has been paced in AUTO or FIXED
  // mode.
  return m_currentFrameRate;
}

unsigned QuartzMediaObject::QueueDepth() { return m_queue ? m_queue->Count() : 0; }

// Time in units of 100 ns, from the sync source if there is one, else from the steady clock. The
// callers rely on that unit: 10000 of them make a millisecond.
unsigned long long QuartzMediaObject::Now() {
  MPF::IReferenceClock* clock = GetSyncSource();
  if (clock != nullptr) {
    RkAutoRef<MPF::IReferenceClock> held(clock, 0);
    return held->GetTime();
  }
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<unsigned long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() /
                                         100);
}

// A long sleep goes in slices, so that Stop, Pause and flushes are served within 100 ms.
void QuartzMediaObject::Sleep(long long microseconds, bool interruptible) {
  while (microseconds > 0) {
    // Checked before each slice: 250000 microseconds sleep as 100000, 100000 and 50000, with a way
    // out before each. SyncWait passes false, but its waits are no longer than one slice.
    if (interruptible && (GetState() != MPF::OBJSTATE_RUNNING || IsFlushing())) return;
    const long long slice = microseconds < kSleepSlice ? microseconds : kSleepSlice;
    if (m_sleep) {
      m_sleep(slice);
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(slice));
    }
    microseconds -= slice;
  }
}

void QuartzMediaObject::Raise(uint32_t event, const std::function<void(MPF_SDK::EventData*)>& fill) {
  RkAutoRef<MPF_SDK::EventData> data(new (std::nothrow) MPF_SDK::EventData(ModuleId(), ModuleId()), 0);
  // Without memory the event is dropped quietly, so reporting cannot stop the stream.
  if (!data) return;
  // The callback runs before Raise returns, so the lambdas passed in can capture locals by
  // reference.
  fill(data.RawPtr());
  Notify(MPF::MakeEvent(event), static_cast<MPF::IEventData*>(data.RawPtr()));
}

// ---- Processing on the worker thread ----

int QuartzMediaObject::ProcessBuffer(MPF::IInputLink*, MPF::IBuffer* buffer) {
  try {
    return HandleBuffer(buffer);
  } catch (const RK_BASE::RkException& e) {
    // The message goes through "%s" so that a percent sign inside it is not read as a format.
    RK_BASE::RkException wrapped(e, kModuleId, e.GetErrorId(), "%s", e.GetMsg());
    wrapped.SetThrowPoint(__LINE__, __FILE__);
    MPF_SDK::LogException(wrapped);
    throw wrapped;  // NOLINT(cert-err60-cpp): the media side's one exception type
  }
}

// Returns 0 to hand the buffer back untaken and 1 once it is taken, which includes being kept in
// m_held. Steps before a return of 0 may run again for the same buffer, so they must bear
// repeating.
int QuartzMediaObject::HandleBuffer(MPF::IBuffer* buffer) {
  RkAutoRef<MPF::IMetaData> metadata = MetaDataOf(buffer);
  if (m_forcedLowLatency && metadata) metadata->SetVariant(kMetaDataLowLatencyMode, Int(1));
  {
    Guard guard(m_bufferLock);
    // A frame that the output refused earlier goes first, which keeps the order. While it is still
    // refused, the new buffer is handed back.
    if (m_held) {
      if (!ReleaseBuffer(m_held.RawPtr())) return 0;
      m_held.RawPtrRelease();
    }
  }
  const float playRate = GetPlayRate();
  // Nothing leaves at rate 0. This also guards the divisions by the play rate in SyncWait and
  // PaceFrameRate.
  if (playRate == 0.0F) return 0;
  if (metadata) metadata->SetVariant(kMetaDataQuartzPlayoutRate, Float(playRate));

  // Read once, so that a mode change between the tests below cannot make a frame miss every
  // branch.
  const Mode mode = m_mode;
  const bool paceable = buffer->GetPaceable() == 1;
  // Forced low latency marks every buffer, as if its source had.
  const bool lowLatency = m_inLowLatency || m_forcedLowLatency;
  // Low latency lifts the wait for SYNC, AUTO and FIXED only; the audio modes below do not look at
  // it.
  if (paceable && mode == SYNC && !lowLatency) {
    {
      // Without a group the frame is handed back until one is joined. The lock ends with this
      // scope, so JoinSyncGroup and LeaveSyncGroup are not blocked while SyncWait sleeps.
      Guard guard(m_syncLock);
      if (!m_syncGroup) return 0;
    }
    if (!SyncWait(metadata.RawPtr())) return 0;
  } else if (paceable && mode == AUDIO_LIVE) {
    uint32_t seconds = 0;
    uint32_t micro = 0;
    // The first frame with a full time stamp sets the group's time; frames without one leave
    // m_synced false, and the next frame tries again.
    if (!m_synced && FrameTime(metadata.RawPtr(), &seconds, &micro)) {
      Guard guard(m_syncLock);
      if (m_syncGroup) m_syncGroup->SetInitialSyncTime(seconds, micro);
      m_synced = true;
    }
  } else if (paceable && mode == AUDIO_PLAYBACK) {
    // Only the start is aligned: once the first frame has become due, later ones pass without
    // waiting until ProcessStop clears the flag.
    if (!m_synced) {
      if (!SyncWait(metadata.RawPtr())) return 0;
      m_synced = true;
    }
  } else if (paceable && (mode == AUTO || mode == FIXED) && !lowLatency) {
    PaceFrameRate(metadata.RawPtr());
  }

  // The frame has already been waited for, so a refused one is kept with its own reference and
  // reported as taken. Handing it back would pace it a second time.
  if (!ReleaseBuffer(buffer)) {
    Guard guard(m_bufferLock);
    m_held.RawPtrAssign(buffer, 1);
  }
  return 1;
}

bool QuartzMediaObject::ReleaseBuffer(MPF::IBuffer* buffer) {
  RkAutoRef<MPF::IMetaData> metadata = MetaDataOf(buffer);
  static const char* const kStampKeys[] = {kEventDataTimestampTime, kEventDataTimestampTimeMicro,
                                           kEventDataTimestampTimeZone, kEventDataTimestampDSTOffset};
  RK_BASE::_RK_VARIANT stamps[4] = {};
  bool stamped = false;
  if (metadata) {
    MPF_SDK::BufferGuard guard(buffer);
    guard.LockForReading();
    // The stamp counts only if all four keys are there. The values are copied before WriteBuffer,
    // because the buffer may be changed once it has been passed on.
    stamped = true;
    for (const char* key : kStampKeys) stamped = stamped && metadata->HasValue(key);
    for (int i = 0; stamped && i < 4; ++i) stamps[i] = metadata->GetVariant(kStampKeys[i]);
  }
  if (!WriteBuffer(buffer, nullptr)) return false;
  if (stamped) {
    Raise(USER_DATA_TIME_STAMP_EVENT, [&](MPF_SDK::EventData* d) {
      for (int i = 0; i < 4; ++i) d->SetVariant(kStampKeys[i], stamps[i]);
    });
  }
  if (!m_queue) MPF_THROW(kModuleId, MPF::F_MISSING_INTERFACE);
  const unsigned n = m_queue->Count();
  const unsigned m = m_minQueuedFrames;
  // Keeps the request for data from repeating while the queue fills. With a minimum of 3, depths 1
  // and 2 stay quiet at the start and 3 primes it; a later 2 raises the event and clears the flag.
  // After that only an empty queue asks again until 3 is reached.
  if (!m_queuePrimed && n > 0) {
    if (n >= m) m_queuePrimed = true;
    return true;
  }
  if (n < m) {
    const Mode mode = m_mode;
    const uint32_t event =
        (mode == AUDIO_LIVE || mode == AUDIO_PLAYBACK) ? NEED_MORE_AUDIO_DATA_EVENT : NEED_MORE_DATA_EVENT;
    Raise(event,
          [&](MPF_SDK::EventData* d) { d->SetVariant(kEventDataQuartzNumBuffersQueued, Unsigned(n)); });
    m_queuePrimed = false;
  }
  return true;
}

// Seconds by which the frame is ahead of the group's time: a frame at 10.5 against a group at
// 10.25 gives 0.25. With no group or no time stamp it gives 0, so the frame is not delayed.
double QuartzMediaObject::SyncDistance(MPF::IMetaData* metadata) {
  Guard guard(m_syncLock);
  uint32_t seconds = 0;
  uint32_t micro = 0;
  if (!m_syncGroup || !FrameTime(metadata, &seconds, &micro)) return 0;
  unsigned groupSeconds = 0;
  unsigned groupMicro = 0;
  m_syncGroup->GetSyncTime(&groupSeconds, &groupMicro);
  return (seconds + micro / 1000000.0) - (groupSeconds + groupMicro / 1000000.0);
}

bool QuartzMediaObject::SyncWait(MPF::IMetaData* metadata) {
  // Turns stream time into real time: 0.25 s ahead at double speed is a wait of 0.125 s. That is
  // over 0.1, so the frame is handed back after one slice and measured afresh on the next call.
  const double d = SyncDistance(metadata) / static_cast<double>(GetPlayRate());
  if (d <= 0) return true;
  if (d > 0.1) {
    // Given back, so that the worker serves commands between the waits.
    Sleep(kSleepSlice, false);
    return false;
  }
  Sleep(static_cast<long long>(d * 1000000.0), false);
  return true;
}

// Milliseconds to add to a frame's delay, 0 or negative, to drain a queue that is too long. At 25
// frames per second and a maximum of 2 s the limit is 50 frames: 49 gives 0, 50 and 51 take off
// the tweak, and 52 takes off 40, the whole frame period.
double QuartzMediaObject::MaxLatencyCorrection(double rate) {
  const double maxLatency = m_maxLatency;
  if (maxLatency <= 0 || !m_queue) return 0;
  const long long n = m_queue->Count();
  const long long m = static_cast<long long>(std::floor(rate * maxLatency));
  if (n < m) return 0;
  if (n - m <= 1) return -m_tweak.load();
  return -1000.0 / rate;
}

double QuartzMediaObject::SmoothingCorrection(double rate, unsigned long long now) {
  const double maxLatency = m_maxLatency;
  // At or above the maximum MaxLatencyCorrection does the work; returning 0 keeps the two
  // corrections from adding up.
  if (maxLatency > 0 && m_queue && static_cast<double>(m_queue->Count()) >= std::floor(rate * maxLatency)) {
    return 0;
  }
  if (rate <= 0) return 0;
  const double s = m_smoother.Update(static_cast<double>(now));
  const double period = 1.0 / rate;
  // Target queue depth in frames, at least enough to cover the smoother's value plus one frame. At
  // 25 frames per second a period is 400000 units of 100 ns, so a value of 600000 gives 1.5 + 1,
  // rounded up to 3.
  double target = std::ceil(s / (period * 10000000.0) + 1);
  // The lifetime in seconds becomes a number of frames, 5 s at 25 per second being 125, and is
  // worked out again whenever the rate changes.
  const int updates = static_cast<int>(m_initialLatencyLifetime.load() / period);
  if (m_smoother.GetTotalUpdates() != updates) m_smoother.SetTotalUpdates(updates);
  const double initial = m_initialLatency;
  const int count = m_smoother.GetUpdateCount();
  const int total = m_smoother.GetTotalUpdates();
  // Slides from the initial latency to the measured target. With 25 of 125 updates done, an
  // initial 2 s (50 frames) and a target of 3, it gives 0.2 * 3 + 50 * 0.8 = 40.6, so 41 frames.
  if (initial > 0 && count < total) {
    const double h = static_cast<double>(count) / total;
    target = std::ceil(h * target + (initial / period) * (1 - h));
  }
  const double minLatency = m_minLatency;
  // Applied after the blend, so the minimum holds during the initial phase too.
  if (minLatency > 0) target = std::max(target, std::trunc(minLatency / period));
  if (!m_queue)
    MPF_THROW_MSG(kModuleId, MPF::F_MISSING_INTERFACE, "Dodize is missing the IQueueReader interface.");
  const double n = m_queue->Count();
  // Too few frames queued: a longer delay lets the queue grow. Above the target the same step
  // shortens the delay, so the depth moves gently and the picture does not jump.
  if (target > n) return m_tweak;
  if (target == n) return 0;
  return -m_tweak.load();
}

void QuartzMediaObject::PaceFrameRate(MPF::IMetaData* metadata) {
  // The fixed rate also serves AUTO when the frame carries no measured rate; at 0 there is no base
  // delay.
  double rate = m_fixedFrameRate;
  if (m_mode == AUTO && Has(metadata, kMetaDataQuartzInternalFrameRate)) {
    rate = RK_CORE::RkVariant(metadata->GetVariant(kMetaDataQuartzInternalFrameRate)).GetAsDouble();
  }
  {
    // The lock pairs with GetCurrentFrameRate, as this double is not atomic.
    Guard guard(m_bufferLock);
    m_currentFrameRate = rate;
  }
  const unsigned long long now = Now();
  // Delays and the balance below are in milliseconds: 25 frames per second give 40.
  double delay = rate > 0 ? 1000.0 / rate : 0;
  if (m_smoothing != 0) {
    if (Has(metadata, kMetaDataQuartzFrameRateChanged) &&
        RK_CORE::RkVariant(metadata->GetVariant(kMetaDataQuartzFrameRateChanged)).GetAsBool()) {
      // The average belongs to the old frame rate, so it is cleared before SmoothingCorrection
      // adds the current time.
      m_smoother.ResetAverage();
    }
    delay += SmoothingCorrection(rate, now);
  }
  double total = MaxLatencyCorrection(rate) + delay;
  // A 40 ms delay becomes 20 at double speed; the absolute value keeps it positive in reverse
  // play. A negative total is a correction and is not scaled.
  if (total > 0) total /= std::fabs(static_cast<double>(GetPlayRate()));

  // The first frame after a start leaves at once and only sets the values that the next frame is
  // measured against.
  if (!m_pacingStarted) {
    m_lastTotalDelay = total;
    m_sleepBalance = total;
    m_lastPacingTime = now;
    m_pacingStarted = true;
    return;
  }
  if (m_timerErrorCompensation == 1) {
    // A clock that stepped back counts as no time passed: the unsigned difference would be
    // read as ages behind, and the frame would leave unpaced.
    const unsigned long long elapsed = now >= m_lastPacingTime ? now - m_lastPacingTime : 0;
    // The balance is what remains to be slept. In a steady run at 40 ms per frame with 5 ms of
    // other work it stands at 35: 40 elapsed are taken off, 40 are added, and 35 are slept.
    m_sleepBalance -= static_cast<double>(elapsed) / 10000.0;
  } else {
    // Without compensation the previous delay is taken as fully slept, so 40 - 40 + 40 sleeps 40
    // each time and the time spent on other work adds to the spacing.
    m_sleepBalance -= m_lastTotalDelay;
  }
  m_lastTotalDelay = total;
  m_sleepBalance += total;
  // This time was read before the sleep below, so the next elapsed time includes that sleep; the
  // balance must not be reduced after Sleep as well.
  m_lastPacingTime = now;
  if (m_sleepBalance > 0) {
    Sleep(static_cast<long long>(m_sleepBalance * 1000.0), true);
  } else if (m_sleepBalance < -100) {
    // More than 100 ms behind: the debt is forgotten.
    m_sleepBalance = 0;
  }
}

// ---- Analysis on the producer's thread ----

int QuartzMediaObject::PeekBuffer(MPF::IInputLink*, MPF::IBuffer* buffer) {
  try {
    Analyse(buffer);
  } catch (const RK_BASE::RkException&) {
    // The analysis only informs; the buffer is queued whatever it found.
  }
  return 1;
}

void QuartzMediaObject::Analyse(MPF::IBuffer* buffer) {
  MPF_SDK::BufferGuard guard(buffer);
  guard.LockForReading();
  RkAutoRef<MPF::IMetaData> metadata = MetaDataOf(buffer);
  if (m_lowLatencyCheck) {
    const bool was = m_inLowLatency;
    const bool now = Has(metadata.RawPtr(), kMetaDataLowLatencyMode) &&
                     RK_CORE::RkVariant(metadata->GetVariant(kMetaDataLowLatencyMode)).GetAsBool();
    // The worker reads this flag too, so a change acts at once on frames still waiting in the
    // queue.
    m_inLowLatency = now;
    // When low latency ends, pacing begins afresh: the average is cleared and the group's time is
    // set to this frame, so that SYNC carries on from here.
    if (was && !now) {
      m_smoother.ResetAverage();
      uint32_t seconds = 0;
      uint32_t micro = 0;
      if (FrameTime(metadata.RawPtr(), &seconds, &micro)) {
        Guard sync(m_syncLock);
        if (m_syncGroup) m_syncGroup->SetInitialSyncTime(seconds, micro);
      }
    }
  }
  const unsigned char* data = guard.Map();
  const unsigned length = guard.GetDataLength();
  // Low latency needs only metadata and is dealt with above; an empty buffer changes nothing else
  // that is known of the stream.
  if (data == nullptr || length == 0) return;

  int type = 0;
  if (Has(metadata.RawPtr(), kMetaDataInputCodecId)) {
    type = RK_CORE::RkVariant(metadata->GetVariant(kMetaDataInputCodecId)).GetAsInt32();
  }
  // The data is examined only when the metadata names no codec or gives 0.
  if (type == 0) type = MEDIA_PARSER::MediaParser::GetMediaType(data, length);

  if (type == MEDIA_PARSER::MEDIA_TYPE_H264 || type == MEDIA_PARSER::MEDIA_TYPE_MPEG4) {
    MEDIA_PARSER::H264Info h264;
    MEDIA_PARSER::MPEG4Info mpeg4;
    MEDIA_PARSER::MediaInfo* info = type == MEDIA_PARSER::MEDIA_TYPE_H264
                                        ? static_cast<MEDIA_PARSER::MediaInfo*>(&h264)
                                        : static_cast<MEDIA_PARSER::MediaInfo*>(&mpeg4);
    MEDIA_PLUGIN::ParseFirstClaim(data, length, *info);
    CheckFrameSize(metadata.RawPtr(), *info);
    ProcessTimestamps(metadata.RawPtr(), *info);
    ProcessMediaTypeChange(type);
    if (type == MEDIA_PARSER::MEDIA_TYPE_H264) CheckBitRate(metadata.RawPtr(), *info);
  } else if (type == 0 && m_mediaType != MEDIA_PARSER::MEDIA_TYPE_H264) {
    ProcessMediaTypeChange(0);
  }
}

void QuartzMediaObject::CheckFrameSize(MPF::IMetaData* metadata, const MEDIA_PARSER::MediaInfo& info) {
  // The event is raised only when the size changes; a frame without stream information leaves the
  // last known size in place.
  if (info.HasStreamInfo() &&
      (info.GetFrameWidth() != m_frameWidth || info.GetFrameHeight() != m_frameHeight)) {
    m_frameWidth = info.GetFrameWidth();
    m_frameHeight = info.GetFrameHeight();
    Raise(STREAM_INFO_VIDEO_DIMENSIONS, [&](MPF_SDK::EventData* d) {
      d->SetVariant(kEventDataStreamInfoFrameWidth, Unsigned(m_frameWidth));
      d->SetVariant(kEventDataStreamInfoFrameHeight, Unsigned(m_frameHeight));
    });
  }
  // The known size goes on each frame, including those that carry no stream information
  // themselves.
  if (m_frameWidth != 0 && m_frameHeight != 0 && metadata != nullptr) {
    metadata->SetVariant(kEventDataStreamInfoFrameWidth, Unsigned(m_frameWidth));
    metadata->SetVariant(kEventDataStreamInfoFrameHeight, Unsigned(m_frameHeight));
  }
}

void QuartzMediaObject::ProcessMediaTypeChange(int type) {
  // The type starts at 0, so a stream that is unknown from the beginning raises no event.
  if (type == m_mediaType) return;
  m_mediaType = type;
  MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_INFO,
                      "[INFO] QuartzMediaObject::_ProcessMediaTypeChange eventing media type %d\n", type);
  Raise(STREAM_INFO_VIDEO_FORMAT,
        [&](MPF_SDK::EventData* d) { d->SetVariant(kEventDataStreamInfoFormat, Int(type)); });
}

void QuartzMediaObject::CheckBitRate(MPF::IMetaData* metadata, const MEDIA_PARSER::MediaInfo& info) {
  if (!info.HasStreamInfo() || info.GetBitRate() == m_bitRate) return;
  m_bitRate = info.GetBitRate();
  Raise(STREAM_INFO_BIT_RATE,
        [&](MPF_SDK::EventData* d) { d->SetVariant(kEventDataStreamInfoBitRate, Unsigned(m_bitRate)); });
  // Unlike the size, the bit rate is written only to the frame on which it changed.
  if (metadata != nullptr) metadata->SetVariant(kEventDataStreamInfoBitRate, Unsigned(m_bitRate));
}

void QuartzMediaObject::ProcessTimestamps(MPF::IMetaData* metadata, const MEDIA_PARSER::MediaInfo& info) {
  uint32_t seconds = 0;
  uint32_t micro = 0;
  if (FrameTime(metadata, &seconds, &micro)) {
    const double t = seconds + micro / 1000000.0;
    const double previous = m_previousTimestamp;
    // The absolute value keeps an interval positive when a timestamp runs backwards.
    if (previous > 0) m_intervals.AddSample(std::fabs(t - previous));
    m_previousTimestamp = t;
  } else {
    // A frame without a time breaks the chain, so the gap up to the next stamped frame is not
    // taken for one frame interval.
    m_previousTimestamp = 0;
  }
  if (info.HasStreamInfo()) m_streamFrameRate = info.GetFrameRate();
  if (metadata == nullptr) return;
  metadata->SetVariant(kMetaDataStreamInfoFrameRate, Double(m_streamFrameRate));
  double a = 0;
  const int n = m_intervals.GetAverage(a);
  // The declared rate wins if it lies within half of the measured one. An average of 0.04 s
  // measures 25: a declared 30 differs by 5, less than 12.5, and is used; a declared 60 differs by
  // 35, so 25 is used.
  const auto choose = [this](double average) {
    const double c = 1.0 / average;
    return std::fabs(c - m_streamFrameRate) < 0.5 * c ? m_streamFrameRate : c;
  };
  // With no interval measured the declared rate stands, and with neither available 30 is assumed.
  double decided = m_streamFrameRate;
  if (m_streamFrameRate != 0 && a > 0) {
    decided = choose(a);
  } else if (m_streamFrameRate == 0) {
    decided = a > 0 ? choose(a) : 30;
  }
  metadata->SetVariant(kMetaDataQuartzInternalFrameRate, Double(decided));
  // Until the window is full the rate serves only the pacer's internal key and the alarm; the
  // public key and the change event wait for a steadier value.
  if (n >= static_cast<int>(m_samplesForRate.load())) {
    metadata->SetVariant(kMetaDataQuartzFrameRate, Double(decided));
    double r = 0;
    // Read before the new rate is added, so that the rate is compared with earlier ones and does
    // not dampen its own change.
    m_rateChanges.GetAverage(r);
    m_rateChanges.AddSample(decided);
    const bool changed = std::fabs(r - decided) > kRateChangeFactor * r;
    metadata->SetVariant(kMetaDataQuartzFrameRateChanged, Int(changed ? 1 : 0));
    if (changed) {
      const double stream = m_streamFrameRate;
      Raise(STREAM_INFO_FRAME_RATE, [&](MPF_SDK::EventData* d) {
        d->SetVariant(kEventDataStreamInfoFrameRate, Double(stream));
        d->SetVariant(kEventDataQuartzFrameRate, Double(decided));
      });
    }
  }
  LatencyAlarm(decided);
}

void QuartzMediaObject::LatencyAlarm(double rate) {
  const double threshold = m_latencyAlarm;
  if (threshold <= 0 || !m_queue || rate <= 0) return;
  const unsigned n = m_queue->Count();
  const long long m = static_cast<long long>(std::floor(rate * threshold));
  // At 25 frames per second and a threshold of 2 s the limit is 50: 51 queued frames raise the
  // event with 51 / 25 = 2.04 s. It is raised again for each analysed frame while the queue stays
  // above the limit.
  if (static_cast<long long>(n) > m) {
    Raise(MAX_LATENCY_EXCEEDED_EVENT,
          [&](MPF_SDK::EventData* d) { d->SetVariant(kEventDataQuartzLatency, Double(n / rate)); });
  }
}

}  // namespace VARNO_MPF_PLUGIN_QUARTZ
