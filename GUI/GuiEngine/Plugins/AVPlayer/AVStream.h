// AVStream.h: a tile's stream: its pipelines and their control.
#ifndef ZT_AVPLAYER_AVSTREAM_H
#define ZT_AVPLAYER_AVSTREAM_H

#include "AVCount.h"
#include "AVStreamEvents.h"
#include "AVStreamParams.h"
#include "AVSyncGroup.h"
#include "AVZOI.h"
#include "FrameTap.h"

#include "System/AVPlayer.h"

#include "MPF/SDK/IPipeline.h"
#include "MPF/SDK/RkAutoRef.h"
#include "System/ZtAutoRef.h"

#include <QMutex>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class IStreamControlAgent;

/// One video and one audio pipeline at most, each built from its parameters' template when it is
/// added. Commands of a recorded stream go to its stream control agent first, then to the local
/// pipelines (run, pause, rate); a live stream's act on the local pipelines only. A failing agent
/// or media call throws a CRkException and leaves the pipelines as they were. The active
/// pipeline's receiver reports the end and loss of the stream to the tile through its relay.
/// Calls come from the tile's GUI thread; the lock is never held while a pipeline's own threads
/// could wait for it.
class CAVStream : public IAVStream, public IAVVideoMediaController, public IAVAudioMediaController {
 public:
  CAVStream() = default;
  /// A stream of a player, which reaches it through `registry` while it lives.
  explicit CAVStream(std::shared_ptr<CAVRegistry> registry);
  RK_INT32 AddRef(RK_INT32 n) override { return m_count.AddRef(n); }
  RK_INT32 Release(RK_INT32 n) override;

  void Add(IAVStreamParams* params) override;
  void AddAsActive(IAVStreamParams* params) override;
  RK_UINT32 Reconfigure(unsigned short& updatedFlags) override;
  void Freeze(RK_UINT16 pipelines) override;
  void Thaw(RK_UINT16 pipelines) override;
  IAVStreamParams* GetAVStreamParams() override;
  IAVVideoMediaController* GetAVVideoMediaController() override;
  IAVAudioMediaController* GetAVAudioMediaController() override;

  void Play(float speed, RK_INT32 reserved, const TIME_INFO* start) override;
  void Pause(RK_BOOL bSetSpeed) override;
  void Reverse(float speed, RK_INT32 reserved, const TIME_INFO* start) override;
  void Seek(QString* time) override;
  void SeekAndPlay(QString* time) override;
  void FrameReverse() override;
  void FrameAdvance() override;
  void SeekPreviousEvent(const TIME_INFO* from, RK_INT32 reserved) override;
  void SeekNextEvent(const TIME_INFO* from, RK_INT32 reserved) override;
  void MarkEvent(const TIME_INFO* at) override;

  void Disconnect() override;
  void DisconnectAudioPipeline() override;
  void Stop() override;

  void Resize(int left, int top, int width, int height) override;
  void RepaintLastFrame() override;
  void SetZoom(double* left, double* top, double* right, double* bottom) override;
  void CreatePIP(QRect& rect, double* left, double* top, double* right, double* bottom) override;
  void DestroyPIP() override;
  IAVZOI* CreateZOI(QWidget* target, double* left, double* top, double* right, double* bottom, double* aspect,
                    bool keepAspect) override;
  void SetShowAnalytics(bool show) override;
  void SetShowMotion(bool show) override;
  void SetOverlayPassThrough(bool passThrough) override;
  void SetMediaObjectParam(AVPLAYER::MEDIA_TYPE type, const char* objectName, QString name, QString value,
                           int bPauseStreamRequired) override;
  void SetMediaObjectParams(AVPLAYER::MEDIA_TYPE type, const char* objectName, QMap<QString, QString> params,
                            int bPauseStreamRequired) override;
  bool HasPipelineType(AVPLAYER::MEDIA_TYPE type) override;
  bool HasVideoAndAudioPipelines() override;
  bool IsSynced() override;
  bool IsSynced(AVPLAYER::MEDIA_TYPE type) override;
  int IsFrozen(AVPLAYER::MEDIA_TYPE type) override;
  void SetIFrameOnly(bool on) override;
  bool GetIFrameOnly() override;
  IAVMPFPipeline* GetAVMPFPipelineByMediaType(AVPLAYER::MEDIA_TYPE type) override;

  void Snapshot(QImage& image) override;
  bool IsPlaying() override;

  /// For its groups (GUI thread). The pipelines named by `flags` that are in no group or in
  /// another one now belong to `group`; those newly in it are handed back. A pipeline taken from
  /// another group leaves that one first.
  void AttachTo(CAVSyncGroup* group, RK_UINT16 flags, std::vector<RkAutoRef<MPF::IPipeline>>* attached);
  /// The pipelines named by `flags` that belong to `group` belong to none now; handed back.
  void DetachFrom(CAVSyncGroup* group, RK_UINT16 flags, std::vector<RkAutoRef<MPF::IPipeline>>* detached);
  /// The pipeline flags of this stream's pipelines in `group`.
  RK_UINT16 FlagsIn(const CAVSyncGroup* group);
  /// A group took (`held`) or dropped its reference to this stream.
  void HeldBy(CAVSyncGroup* group, bool held);
  /// The framework of the stream's pipelines, with a reference; empty without a pipeline.
  RkAutoRef<MPF::IFramework> Framework();
  /// A pipeline that is not frozen is running.
  bool IsRunning();

 private:
  struct Pipeline {
    CZtAutoRef<CAVStreamParams> params;
    RkAutoRef<MPF::IPipeline> pipeline;
    RkAutoRef<CAVFrameTap> tap;
    bool frozen = false;
    CAVSyncGroup* group = nullptr;      ///< the group it belongs to (which holds the stream)
    RkAutoRef<CAVStreamEvents> events;  ///< the active pipeline's end and loss reports
  };
  enum class PlayState { kStopped, kPaused, kRunning };
  /// A rebuild of Reconfigure: made on the GUI thread, run on `worker`, taken in on the GUI thread
  /// by the call that finds it done.
  struct Rebuild {
    std::vector<Pipeline> from;   ///< the pipelines as they were when it began
    std::vector<Pipeline> built;  ///< written by the worker
    std::exception_ptr failure;   ///< written by the worker
    std::atomic<bool> done{false};
    std::thread worker;
  };

  ~CAVStream() override;
  void AddPipeline(IAVStreamParams* params, bool active);
  /// The pipelines as they stand, each with a reference, for calls made outside the lock.
  std::vector<Pipeline> Pipelines();
  RkAutoRef<MPF::IPipeline> PipelineOf(AVPLAYER::MEDIA_TYPE type);
  void Control(AVPLAYER::MEDIA_TYPE type, bool run, float rate);
  void SetParams(AVPLAYER::MEDIA_TYPE type, const char* objectName, const QMap<QString, QString>& params);
  void StopAndRelease(std::vector<Pipeline> pipelines);
  /// As StopAndRelease, but the relays, which the stream's other pipelines share, stay attached.
  static void StopQuietly(std::vector<Pipeline> pipelines);
  /// Builds the pipeline of `params`, with its end and loss reports when it is the active one.
  static Pipeline Build(CAVStreamParams* params, bool active);
  /// Runs, or pauses, every pipeline that is not frozen; the rate goes to running pipelines too.
  void RunLocal(float speed);
  void PauseLocal();
  /// Each recorded session of the stream once (the active pipeline's first), to its agent.
  void ToAgent(const std::function<void(IStreamControlAgent*, const char*, CAVStreamParams*)>& call);
  void Posted(CAVStreamParams* params, int position);
  void SetPlayed(float speed, AVPLAYER::PLAY_DIRECTION direction, bool setSpeed);
  void FinishRebuild();
  void DropRebuild();
  void LeaveGroups();

  std::shared_ptr<CAVRegistry> m_registry;
  PlayState m_state = PlayState::kStopped;
  std::unique_ptr<Rebuild> m_rebuild;
  std::vector<CAVSyncGroup*> m_holders;  ///< the groups holding a reference, guarded by m_mutex
  bool m_leavingGroups = false;

  /// The video pipeline with its parameters, or an empty one.
  Pipeline VideoPipeline();
  /// Takes the picture in picture out, if there is one.
  void DropPIP();
  /// Takes the zones' pictures off the surface; their holders keep the objects.
  void DetachZones();
  /// Gives a new video pipeline the I-frame-only, analytics and motion settings the tile made.
  void ReapplyVideoSettings();

  CAVCount m_count;
  QMutex m_mutex;
  std::vector<Pipeline> m_pipelines;
  bool m_iFrameOnly = false;
  bool m_showAnalytics = false;
  bool m_showMotion = false;
  /// The picture in picture, one reference; null without one.
  CZtAutoRef<CAVZOI> m_pip;
  const std::shared_ptr<AVZoneList> m_zones = std::make_shared<AVZoneList>();
};

#endif
