// AVStream.h: a tile's stream: its pipelines and their control.
#ifndef ZT_AVPLAYER_AVSTREAM_H
#define ZT_AVPLAYER_AVSTREAM_H

#include "AVCount.h"
#include "AVStreamParams.h"
#include "AVZOI.h"
#include "FrameTap.h"

#include "System/AVPlayer.h"

#include "MPF/SDK/IPipeline.h"
#include "MPF/SDK/RkAutoRef.h"
#include "System/ZtAutoRef.h"

#include <QMutex>

#include <memory>
#include <vector>

/// One video and one audio pipeline at most, each built from its parameters' template when it is
/// added. Commands act on the local pipelines (run, pause, rate); a failing media call throws a
/// CRkException and leaves the pipelines as they were. Calls come from the tile's GUI thread;
/// the lock is never held while a pipeline's own threads could wait for it.
class CAVStream : public IAVStream, public IAVVideoMediaController, public IAVAudioMediaController {
 public:
  CAVStream() = default;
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

 private:
  struct Pipeline {
    CZtAutoRef<CAVStreamParams> params;
    RkAutoRef<MPF::IPipeline> pipeline;
    RkAutoRef<CAVFrameTap> tap;
    bool frozen = false;
  };

  ~CAVStream() override;
  void AddPipeline(IAVStreamParams* params, bool active);
  /// The pipelines as they stand, each with a reference, for calls made outside the lock.
  std::vector<Pipeline> Pipelines();
  RkAutoRef<MPF::IPipeline> PipelineOf(AVPLAYER::MEDIA_TYPE type);
  void Control(AVPLAYER::MEDIA_TYPE type, bool run, float rate);
  void SetParams(AVPLAYER::MEDIA_TYPE type, const char* objectName, const QMap<QString, QString>& params);
  void StopAndRelease(std::vector<Pipeline> pipelines);
  /// The video pipeline with its parameters, or an empty one.
  Pipeline VideoPipeline();
  /// Takes the picture in picture out, if there is one.
  void DropPIP();
  /// Takes the zones' pictures off the surface; their holders keep the objects.
  void DetachZones();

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
