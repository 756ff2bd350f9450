// SyncGroup.cpp: the sync group's media time, its members and the fan-out of their control.
#include "SyncGroup.h"

#include "FrameworkInternal.h"
#include "MPF/Framework/MediaFlow.h"
#include "RkCore/RkUuid.h"

#include <ace/Guard_T.h>

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <exception>
#include <new>

namespace MPF {

namespace {

// Runs a set of pipelines as one and works out the media time they share. Control calls fan out to
// the members under m_pipelinesLock, while the time, rate and clock are kept under m_syncLock. No
// thread advances the time: it moves when GetSyncTime is called on a running group or when
// UpdateSyncTime reports a position, each adding the clock interval since the previous reading. An
// initial time must be set before Run, and a clock before the time can be read.
typedef ACE_Guard<ACE_Recursive_Thread_Mutex> Guard;

uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// The time split into whole seconds and microseconds, both truncated; a time outside
// what the two counts can hold is held at their bounds.
void Split(double time, unsigned* seconds, unsigned* microseconds) {
  // Written as a negation so that NaN ends up at zero too, together with negative times.
  if (!(time > 0.0)) {
    *seconds = 0;
    *microseconds = 0;
    return;
  }
  // This is 2^32, the first value the seconds cannot hold, and converting a double that does not
  // fit is undefined. A time of 12.75 passes both checks and gives 12 and 750000.
  if (time >= 4294967296.0) {
    *seconds = 0xFFFFFFFFu;
    *microseconds = 999999;
    return;
  }
  *seconds = static_cast<unsigned>(time);
  *microseconds = static_cast<unsigned>((time - *seconds) * 1000000.0);
}

// The reverse of Split: 12 and 750000 give 12.75. The divisor is a double because integer division
// would lose the fraction.
double Seconds(unsigned seconds, unsigned microseconds) { return seconds + microseconds / 1000000.0; }

}  // namespace

SyncGroup::SyncGroup() : BaseObject("MPF::SyncGroup") {}

SyncGroup::~SyncGroup() {
  {
    Guard guard(m_syncLock);
    m_initialSet = false;
    m_started = false;
  }
  // Destructors are noexcept by default, so an exception escaping from a member's release would
  // end the process.
  try {
    Guard guard(m_pipelinesLock);
    m_pipelines.clear();
  } catch (...) {
    MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_NOTICE,
                        "[NOTICE] An exception was thrown while destroying SyncGroup object \"%s\".\n",
                        GetBaseObjectName().c_str());
  }
  m_clock.RawPtrRelease();
}

int SyncGroup::AddRef() { return BaseObject::AddRef(); }

int SyncGroup::Release() { return BaseObject::Release(); }

int SyncGroup::QueryInterface(const _RK_UUID& iid, void** out) {
  if (!out) MPF_FW_THROW(F_NULL_POINTER, "Null pointer passed to QueryInterface");
  const RK_CORE::RkUuid id(iid);
  // Each interface is a separate base with its own address, so the cast has to match the requested
  // id before the pointer becomes a void*.
  if (id == IObjectInfo::Uuid()) {
    *out = static_cast<IObjectInfo*>(this);
  } else if (id == ISyncGroup::Uuid()) {
    *out = static_cast<ISyncGroup*>(this);
  } else if (id == IMediaControl::Uuid()) {
    *out = static_cast<IMediaControl*>(this);
  } else if (id == IMediaConfig::Uuid()) {
    *out = static_cast<IMediaConfig*>(this);
  } else {
    return BaseObject::QueryInterface(iid, out);
  }
  // Counts the reference for the four branches above; the base class path has already returned and
  // is not counted here.
  AddRef();
  return 1;
}

_RK_UUID SyncGroup::GetClassId() { return kClsIdSyncGroup; }

_OBJECT_TYPE SyncGroup::GetType() { return {OBJCLS_SERVICE, OBJSUBCLS_SYNC_GROUP, GetClassId()}; }

std::string SyncGroup::GetName() { return "MPF::SyncGroup"; }

// The caller holds m_syncLock and has made sure that m_clock is set. Each call moves the stored
// time up to the current clock reading, so the result depends on the readings taken before it.
void SyncGroup::Compute(unsigned* seconds, unsigned* microseconds) {
  const uint64_t now = m_clock->GetTime();
  if (!m_started) {
    if (!m_initialSet) MPF_FW_THROW(F_NOT_INITIALIZED, "The sync time has not been set to an initial value.");
    m_syncTime = m_initialTime;
    // The first computation only sets the starting point: it returns the initial time itself, and
    // clock time that passed before it does not count.
    m_lastReading = now;
    m_started = true;
    m_pendingCorrection = 0.0;
  } else {
    // The clock counts 10,000,000 units per second, so a difference of 5,000,000 is 0.5 s. The
    // subtraction is unsigned and relies on readings that do not go back; SystemClock ensures this
    // by repeating its last time.
    double elapsed = static_cast<double>(now - m_lastReading) / 10000000.0;
    m_lastReading = now;
    // A rate of 0 leaves the interval unscaled, as a rate of 1 would.
    if (m_rate != 0.0F) elapsed *= m_rate;
    // A backward interval (a negative rate) moves the correction toward zero by at most
    // a quarter of its magnitude, as a forward one does.
    const double cap = std::fabs(elapsed) * 0.25;
    // With 0.5 s elapsed and -0.2 s pending, the cap is 0.125, so the step is -0.125, the time
    // advances by 0.375 and -0.075 stays pending. As the step is at most a quarter of the
    // interval, a negative correction slows forward time but cannot turn it back.
    const double step = std::copysign(std::fmin(cap, std::fabs(m_pendingCorrection)), m_pendingCorrection);
    m_pendingCorrection -= step;
    m_syncTime += elapsed + step;
  }
  // m_syncTime keeps the full double; only the returned parts are truncated, so rounding does not
  // build up between calls.
  Split(m_syncTime, seconds, microseconds);
}

void SyncGroup::SetInitialSyncTime(unsigned seconds, unsigned microseconds) {
  Guard guard(m_syncLock);
  MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_INFO, "[INFO] SyncGroup::SetInitialSyncTime: %u.%u\n", seconds,
                      microseconds);
  m_initialTime = Seconds(seconds, microseconds);
  m_initialSet = true;
  // Makes the next Compute start again from the new initial time and drop a pending correction.
  m_started = false;
}

void SyncGroup::GetSyncTime(unsigned* seconds, unsigned* microseconds) {
  if (!seconds || !microseconds) {
    MPF_FW_THROW(F_NULL_POINTER, "One or more of the pointers passed to GetSyncTime() are NULL.");
  }
  Guard guard(m_syncLock);
  if (!m_clock) MPF_FW_THROW(F_NOT_INITIALIZED, "No reference clock has been set on the SyncGroup.");
  // Only a running group reads the clock here, and that read moves the stored time. Otherwise the
  // answer is the initial time if nothing has been computed yet, or else the time of the last
  // computation.
  if (m_state.load() == OBJSTATE_RUNNING) {
    Compute(seconds, microseconds);
  } else if (!m_started) {
    if (!m_initialSet) MPF_FW_THROW(F_NOT_INITIALIZED, "The sync time has not been set to an initial value.");
    Split(m_initialTime, seconds, microseconds);
  } else {
    Split(m_syncTime, seconds, microseconds);
  }
}

void SyncGroup::UpdateSyncTime(unsigned seconds, unsigned microseconds) {
  Guard guard(m_syncLock);
  if (!m_clock || !m_initialSet) return;
  unsigned currentSeconds = 0;
  unsigned currentMicroseconds = 0;
  // Brings the time up to now first, so that the report is compared with the present time and not
  // with an older computation.
  Compute(&currentSeconds, &currentMicroseconds);
  // Replaces what was still pending instead of adding to it, because the difference is measured
  // against a time that already contains the steps applied so far. At 10.0 s, a report of 10.2 s
  // leaves 0.2 s pending, which takes 0.8 s of elapsed time to work in.
  m_pendingCorrection = Seconds(seconds, microseconds) - Seconds(currentSeconds, currentMicroseconds);
}

template <class Call>
void SyncGroup::ForEachMember(Call call) {
  Guard guard(m_pipelinesLock);
  // An exception from one member ends the loop, and the members after it are not called.
  for (RkAutoRef<IPipeline>& pipeline : m_pipelines) call(pipeline.RawPtr());
}

void SyncGroup::Run(float rate) {
  {
    Guard guard(m_syncLock);
    if (!m_initialSet)
      MPF_FW_THROW(F_NOT_INITIALIZED, "The initial sync time must be set before calling Run.");
    m_rate = rate;
    // On a group that is already running, Run only changes the rate; the last reading and the
    // pending correction stay.
    if (m_state.load() != OBJSTATE_RUNNING) {
      m_pendingCorrection = 0.0;
      // A fresh reading makes the next interval start here: last read at 100 s and resumed at 160
      // s, the 60 s between are left out.
      if (m_clock) m_lastReading = m_clock->GetTime();
    }
  }
  // Set before the members start, so that one asking for the time while starting gets a moving
  // time. Pause and Stop store their state after the fan-out, so the time goes on until the
  // members have been told, and a member's exception leaves the old state in place.
  m_state.store(OBJSTATE_RUNNING);
  ForEachMember([rate](IPipeline* pipeline) {
    RkAutoRef<IMediaControl> control(pipeline->GetInterface<IMediaControl>(), 0);
    control->Run(rate);
  });
}

void SyncGroup::Pause() {
  ForEachMember([](IPipeline* pipeline) {
    RkAutoRef<IMediaControl> control(pipeline->GetInterface<IMediaControl>(), 0);
    control->Pause();
  });
  m_state.store(OBJSTATE_PAUSED);
}

void SyncGroup::Stop() {
  ForEachMember([](IPipeline* pipeline) {
    RkAutoRef<IMediaControl> control(pipeline->GetInterface<IMediaControl>(), 0);
    control->Stop();
  });
  m_state.store(OBJSTATE_STOPPED);
}

// Leaves the group's state and time as they are.
void SyncGroup::Flush() {
  ForEachMember([](IPipeline* pipeline) {
    RkAutoRef<IMediaControl> control(pipeline->GetInterface<IMediaControl>(), 0);
    control->Flush();
  });
}

_OBJECT_STATE SyncGroup::GetState() { return m_state.load(); }

void SyncGroup::SetSyncSource(IReferenceClock* clock) {
  if (!clock) MPF_FW_THROW(F_NULL_POINTER, "The reference clock pointer passed to the SyncGroup is NULL.");
  if (m_state.load() == OBJSTATE_RUNNING) {
    MPF_FW_THROW(F_WRONG_STATE, "The SyncGroup cannot be running while setting the sync source.");
  }
  {
    // The lock is given up before the fan-out, because the members are called under the other lock
    // and the two are not to be nested.
    Guard guard(m_syncLock);
    m_clock.RawPtrAssign(clock, 1);
  }
  // Reaches the present members only; those added later get the clock from AddPipeline.
  ForEachMember([clock](IPipeline* pipeline) {
    RkAutoRef<IMediaConfig> config(pipeline->GetInterface<IMediaConfig>(), 0);
    config->SetSyncSource(clock);
  });
}

IReferenceClock* SyncGroup::GetSyncSource() {
  Guard guard(m_syncLock);
  if (!m_clock) {
    MPF_FW_THROW(F_OBJECT_NOT_FOUND,
                 "The reference clock has not been set on the SyncGroup (0x%08" PRIXPTR ").", Address(this));
  }
  // The copy takes a reference of its own and Detach passes it to the caller, so the clock stays
  // valid even if the group is given another one.
  RkAutoRef<IReferenceClock> clock(m_clock);
  return clock.Detach();
}

void SyncGroup::TellSlaves(IPipeline* pipeline, bool join) {
  RkAutoRef<ICollection<RK_BASE::IRkUnknown>> objects(pipeline->GetObjects(), 0);
  if (!objects) return;
  const int count = objects->Count();
  for (int i = 0; i < count; ++i) {
    RkAutoRef<RK_BASE::IRkUnknown> object(objects->Item(static_cast<unsigned>(i)), 0);
    void* out = nullptr;
    // Objects that do not offer ISyncSlave are passed over; they take no part in the sync group.
    if (!object || !object->QueryInterface(ISyncSlave::Uuid(), &out)) continue;
    RkAutoRef<ISyncSlave> slave(static_cast<ISyncSlave*>(out), 0);
    if (join) {
      slave->JoinSyncGroup(static_cast<ISyncGroup*>(this));
    } else {
      slave->LeaveSyncGroup();
    }
  }
}

void SyncGroup::AddPipeline(IPipeline* pipeline) {
  if (!pipeline)
    MPF_FW_THROW(F_NULL_POINTER, "The IPipeline pointer passed to SyncGroup::AddPipeline is NULL.");
  if (m_state.load() == OBJSTATE_RUNNING) {
    MPF_FW_THROW(F_WRONG_STATE, "The SyncGroup cannot be in the running state while adding a pipeline.");
  }
  {
    Guard guard(m_syncLock);
    // The pipeline gets the clock before its slaves join. Without a clock yet, a later
    // SetSyncSource delivers it.
    if (m_clock) {
      RkAutoRef<IMediaConfig> config(pipeline->GetInterface<IMediaConfig>(), 0);
      config->SetSyncSource(m_clock.RawPtr());
    }
  }
  Guard guard(m_pipelinesLock);
  TellSlaves(pipeline, true);
  try {
    m_pipelines.emplace_back(pipeline, 1);
  } catch (const std::exception& e) {
    MPF_FW_THROW(F_STL_EXCEPTION, "%s", e.what());
  }
}

void SyncGroup::RemovePipeline(IPipeline* pipeline) {
  if (!pipeline)
    MPF_FW_THROW(F_NULL_POINTER, "The IPipeline pointer passed to SyncGroup::RemovePipeline is NULL.");
  if (m_state.load() == OBJSTATE_RUNNING) {
    MPF_FW_THROW(F_WRONG_STATE, "The SyncGroup cannot be in the running state while removing a pipeline.");
  }
  Guard guard(m_pipelinesLock);
  for (auto it = m_pipelines.begin(); it != m_pipelines.end(); ++it) {
    if (it->RawPtr() != pipeline) continue;
    // Done while the list entry still holds its reference, so the pipeline is alive while its
    // slaves leave.
    TellSlaves(pipeline, false);
    try {
      // The group's reference goes once the entry is out of the list.
      RkAutoRef<IPipeline> removed = std::move(*it);
      m_pipelines.erase(it);
    } catch (const std::exception& e) {
      MPF_FW_THROW(F_STL_EXCEPTION,
                   "A STL error occurred while attempting to remove a pipeline from the SyncGroup: %s",
                   e.what());
    }
    // Has to leave the loop here, as erase has invalidated the iterator. Only the first matching
    // entry is removed.
    return;
  }
  MPF_FW_THROW(F_OBJECT_NOT_FOUND, "Pipeline 0x%08" PRIXPTR " was not found in the SyncGroup.",
               Address(pipeline));
}

ICollection<RK_BASE::IRkUnknown>* SyncGroup::GetPipelines() {
  // A new collection, so pipelines added or removed later do not change what the caller holds.
  RkAutoRef<MPF_SDK::Collection<RK_BASE::IRkUnknown>> pipelines(
      MPF_FW_NEW_COLLECTION("Failed to allocate object the collection object."), 0);
  {
    Guard guard(m_pipelinesLock);
    try {
      for (RkAutoRef<IPipeline>& pipeline : m_pipelines) pipelines->Add(pipeline.RawPtr());
    } catch (const RK_BASE::RkException&) {
      throw;
    } catch (const std::exception& e) {
      MPF_FW_THROW(F_STL_EXCEPTION, "%s", e.what());
    }
  }
  void* out = nullptr;
  pipelines->QueryInterface(ICollection<RK_BASE::IRkUnknown>::Uuid(), &out);
  return static_cast<ICollection<RK_BASE::IRkUnknown>*>(out);
}

}  // namespace MPF
