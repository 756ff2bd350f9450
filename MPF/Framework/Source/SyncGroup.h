// SyncGroup.h: pipelines run together against one media time that follows a reference clock.
#ifndef MPF_FRAMEWORK_SOURCE_SYNCGROUP_H
#define MPF_FRAMEWORK_SOURCE_SYNCGROUP_H

#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/IMediaObject.h"
#include "MPF/SDK/IObjectInfo.h"
#include "MPF/SDK/IReferenceClock.h"
#include "MPF/SDK/ISyncGroup.h"
#include "MPF/SDK/RkAutoRef.h"

#include <ace/Recursive_Thread_Mutex.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace MPF {

/// The group's time starts at the initial time and advances with the clock, scaled by
/// the rate, while the group runs; a reported correction is applied at no more than a
/// quarter of each elapsed interval. Two locks, never held together: the sync lock
/// (time, rate, clock) and the pipelines lock (members). The fan-outs call the members
/// under the pipelines lock, so a slave's thread asking for the time meanwhile does not
/// wait for them. Membership and the clock change only while not running.
class SyncGroup : public MPF_SDK::BaseObject,
                  public IObjectInfo,
                  public ISyncGroup,
                  public IMediaControl,
                  public IMediaConfig {
 public:
  SyncGroup();
  /// Releases the members without telling their slaves to leave.
  ~SyncGroup() override;

  int AddRef() override;
  int Release() override;
  /// A null `out` raises -2 "Null pointer passed to QueryInterface".
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;

  _OBJECT_TYPE GetType() override;
  std::string GetName() override;

  void SetInitialSyncTime(unsigned seconds, unsigned microseconds) override;
  void AddPipeline(IPipeline* pipeline) override;
  void RemovePipeline(IPipeline* pipeline) override;
  ICollection<RK_BASE::IRkUnknown>* GetPipelines() override;
  /// Ignored without a clock or an initial time.
  void UpdateSyncTime(unsigned seconds, unsigned microseconds) override;
  /// While not running the time neither advances nor is stored.
  void GetSyncTime(unsigned* seconds, unsigned* microseconds) override;

  /// -19 without an initial time. Not running before: the time spent stopped or paused
  /// does not count and a pending correction is dropped.
  void Run(float rate) override;
  void Pause() override;
  void Stop() override;
  void Flush() override;
  _OBJECT_STATE GetState() override;

  void SetSyncSource(IReferenceClock* clock) override;
  /// -16 when none is set.
  IReferenceClock* GetSyncSource() override;

 private:
  /// One computation of the time, under the sync lock.
  void Compute(unsigned* seconds, unsigned* microseconds);
  /// Under the pipelines lock.
  void TellSlaves(IPipeline* pipeline, bool join);
  template <class Call>
  void ForEachMember(Call call);

  ACE_Recursive_Thread_Mutex m_pipelinesLock;
  std::vector<RkAutoRef<IPipeline>> m_pipelines;
  // Written outside both locks while the slaves' threads read it.
  std::atomic<_OBJECT_STATE> m_state{OBJSTATE_STOPPED};
  ACE_Recursive_Thread_Mutex m_syncLock;
  RkAutoRef<IReferenceClock> m_clock;
  bool m_initialSet = false;
  double m_initialTime = -1.0;
  bool m_started = false;
  double m_syncTime = -1.0;
  uint64_t m_lastReading = 0;
  double m_pendingCorrection = 0.0;
  float m_rate = 1.0F;
};

}  // namespace MPF

#endif
