// AVSyncGroup.h: streams played together, their media controller, and the player's list of what it made.
#ifndef ZT_AVPLAYER_AVSYNCGROUP_H
#define ZT_AVPLAYER_AVSYNCGROUP_H

#include "AVCount.h"

#include "System/AVPlayer.h"

#include "MPF/SDK/IFramework.h"
#include "MPF/SDK/IPipeline.h"
#include "MPF/SDK/ISyncGroup.h"
#include "MPF/SDK/RkAutoRef.h"

#include <QMutex>

#include <functional>
#include <memory>
#include <set>
#include <vector>

class CAVStream;
class CAVSyncGroup;

/// The streams and groups a player made and that still live, so that the player's stop and its
/// last release reach them. Objects add themselves when made and take themselves out when they
/// go. Calls come from the GUI thread; the lock only guards the lists.
class CAVRegistry {
 public:
  void Add(CAVStream* stream);
  void Remove(CAVStream* stream);
  void Add(CAVSyncGroup* group);
  void Remove(CAVSyncGroup* group);
  /// Stops every stream still alive.
  void StopAll();
  /// The player's last release: every group lets its members go and drops its framework group,
  /// then every stream is stopped, so that nothing of the media framework is held afterwards.
  void ShutDown();

 private:
  QMutex m_mutex;
  std::set<CAVStream*> m_streams;
  std::set<CAVSyncGroup*> m_groups;
};

/// A group of streams: the members' pipelines join one framework sync group (so that the media
/// objects that pace by a group's time follow it), and every command given to the group's media
/// controller reaches every member. The group holds one reference to each member; a member whose
/// only other holders are gone leaves on its own. The framework group is made at the first join,
/// from the joining stream's framework. Calls come from the GUI thread.
class CAVSyncGroup : public IAVSyncGroup {
 public:
  explicit CAVSyncGroup(std::shared_ptr<CAVRegistry> registry);
  ZT_AVPLAYER_COUNTED

  /// 1 when a pipeline joined; with `bRestore` the stream then takes the play state the group's
  /// controller last gave. 0 when none of the named pipelines was left to join. Flags other than
  /// video and audio, or none, are refused (CRkException).
  RK_BOOL Join(IAVStream* stream, RK_BOOL bRestore, RK_BOOL bPrimary, RK_UINT16 pipelines,
               RK_BOOL bSyncPlayback) override;
  /// 1 when a pipeline left; the stream plays on as it was, its `frozen` pipelines stop. A stream
  /// with no pipeline left in the group is no member any more.
  RK_BOOL Leave(IAVStream* stream, RK_BOOL bRestore, RK_UINT16 leaving, RK_UINT16 frozen,
                RK_BOOL bSyncPlayback) override;
  void RestoreState() override;
  void RemoveStreamFromCollection(IAVStream* stream) override;
  bool IsPlaying() override;
  void LeaveAll() override;
  RK_UINT32 ReconfigureStream(IAVStream* stream, unsigned short& updatedFlags) override;
  RK_INT32 QueryInterface(const char* iid, void** out) override;

  /// A member's pipeline came (a rebuild) or goes (a stop, a disconnect): the framework group
  /// follows. Called by the member.
  void PipelineCame(MPF::IPipeline* pipeline);
  void PipelineGone(MPF::IPipeline* pipeline);

  /// The members, each with a reference for the caller, the primary first.
  std::vector<CAVStream*> Members();
  /// What the controller's last play command was, kept for RestoreState and for joining streams.
  void Played(AVPLAYER::PLAY_DIRECTION direction, float speed);
  void Paused();
  /// The last release of the player: every member leaves and the framework group goes.
  void ShutDown();

 private:
  ~CAVSyncGroup();
  /// Takes `stream` out with its pipelines; releases the group's reference to it.
  void Remove(CAVStream* stream);
  void ApplyState(CAVStream* stream);

  CAVCount m_count;
  const std::shared_ptr<CAVRegistry> m_registry;
  QMutex m_mutex;
  std::vector<CAVStream*> m_members;  ///< one reference each
  CAVStream* m_primary = nullptr;
  RkAutoRef<MPF::ISyncGroup> m_sync;
  RkAutoRef<MPF::IFramework> m_framework;  ///< kept while the framework group lives
  bool m_hasState = false;
  bool m_playing = false;
  AVPLAYER::PLAY_DIRECTION m_direction = AVPLAYER::kForward;
  float m_speed = 1.0F;
};

#endif
