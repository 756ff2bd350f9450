// ISyncGroup.h: several pipelines run against one media time, and the media objects that pace on it.
#ifndef MPF_SDK_ISYNCGROUP_H
#define MPF_SDK_ISYNCGROUP_H

#include "MPF/SDK/ICollection.h"
#include "MPF/SDK/IPipeline.h"
#include "MPF/SDK/IRkUnknown.h"

namespace MPF {

/// Times are seconds and microseconds of media time.
class MEDIAFLOWSDK_EXPORT ISyncGroup : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("91468D3B-97D8-4A51-BE4C-BAE1646BC3E4");
    return kId;
  }

  /// The time the group starts from at its next computation.
  virtual void SetInitialSyncTime(unsigned seconds, unsigned microseconds) = 0;
  /// Refused while running; the pipeline's media objects that pace on the group join it.
  virtual void AddPipeline(IPipeline* pipeline) = 0;
  virtual void RemovePipeline(IPipeline* pipeline) = 0;
  /// A snapshot of the members, with a reference for the caller.
  virtual ICollection<RK_BASE::IRkUnknown>* GetPipelines() = 0;
  /// What the group's time should be now; the difference is applied gradually.
  virtual void UpdateSyncTime(unsigned seconds, unsigned microseconds) = 0;
  virtual void GetSyncTime(unsigned* seconds, unsigned* microseconds) = 0;
};

/// A media object that paces its output by a sync group's time.
class MEDIAFLOWSDK_EXPORT ISyncSlave : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("D5393193-C569-43C0-A801-F0D2793C62ED");
    return kId;
  }

  /// Keeps a reference to `group`, replacing one joined before; null raises -2.
  virtual void JoinSyncGroup(ISyncGroup* group) = 0;
  virtual void LeaveSyncGroup() = 0;
};

}  // namespace MPF

#endif
