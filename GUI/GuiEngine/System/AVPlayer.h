// AVPlayer.h: the AV player's interfaces, shared by the player plug-in "AVPlayer" and the video tile.
//
// Every object here is counted (AddRef(1), Release(-1)); each holder releases its own reference,
// and the last release deletes. Any operation may throw a CRkException; the caller catches it.
// The interfaces cross modules through their virtual tables only: the slot order is fixed.
#ifndef ZT_GUIENGINE_AVPLAYER_H
#define ZT_GUIENGINE_AVPLAYER_H

#include "System/RkTypes.h"
#include "System/ZtComm.h"
#include "System/ZtPlugin.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <cstdint>

class QImage;
class QRect;
class QWidget;
class COnlineDeviceObj;
class StreamParameters;
class VideoOutputAgent;
class AudioOutputAgent;
class StreamControlAgent;

/// The time of a frame, shared by the player and the tile. Fixed widths, so that both sides agree
/// on the layout whatever `time_t` is.
struct TIME_INFO {
  std::int64_t time;      ///< seconds since 1970-01-01 00:00:00 UTC
  std::uint32_t microtm;  ///< microseconds within the second
  std::int16_t timezone;  ///< standard offset of the source, minutes, positive west
  std::int16_t dstflag;   ///< daylight shift of the source, minutes, 0 when none
};

// The tile asks for its player's event handler through qobject_cast: a tile class lists
// IZtComm in its Q_INTERFACES.
Q_DECLARE_INTERFACE(IZtComm, "com.zentorr.IZtComm/1.0")

/// The player's constants. In a namespace of their own: VIDEO and AUDIO would otherwise clash with
/// the tile's own names.
namespace AVPLAYER {

/// The pipeline templates the tile names.
inline constexpr const char* kVideoPipelineId = "cc80a2eb-7938-4bc3-bb18-656865e8f8af";
inline constexpr const char* kAudioPipelineId = "d3464da8-9d3f-4ca9-83ae-6e771c996e02";
/// What a sync group answers to QueryInterface with its media controller (an IAVStream).
inline constexpr const char* kMediaControllerIid = "1C42F992-3A67-4c62-9F4A-55A4555854C9";
/// The name of the renderer object of a video pipeline.
inline constexpr const char* kRendererObjectName = "VarnoRendererOpenGl";
/// Reconfigure's answer while its rebuild still runs: the caller tries again later.
inline constexpr RK_UINT32 kReconfigurePending = 2049;

enum MEDIA_TYPE { VIDEO = 0, AUDIO = 1 };

enum PLAY_DIRECTION { kForward = 0, kReverse = 1, kFrameForward = 2, kFrameReverse = 3 };

/// Where a recorded stream's play stands, posted with event 2004.
enum STREAM_POS {
  RESPONSE_END_OF_STREAM = 0,
  RESPONSE_TAIL_OF_STREAM = 1,
  RESPONSE_BGN_OF_STREAM = 2,
  RESPONSE_MID_OF_STREAM = 3
};

// The underlying type is fixed (to int, which its values promote to), so that a kind passed that is not
// listed, which GetSyncGroup refuses, is still one of the type's.
enum SYNC_GROUP_TYPE : int { kShared = 0, kDefault = 0, kSyncPlayback = 1 };

/// Pipeline flags of Join, Leave, Freeze and Thaw.
enum PIPELINE_FLAGS : RK_UINT16 { kPipelineVideo = 1, kPipelineAudio = 2, kPipelineBoth = 3 };

}  // namespace AVPLAYER

/// The parameters of one pipeline of a stream, made by the player from the tile's agents and
/// granted stream; what the tile reads back and adjusts between plays.
class IAVStreamParams : public IZtUnknown {
 public:
  virtual float GetLastSpeed() = 0;
  virtual void SetLastSpeed(float speed) = 0;
  virtual AVPLAYER::PLAY_DIRECTION GetPlayDirection() = 0;
  virtual void SetPlayDirection(AVPLAYER::PLAY_DIRECTION direction) = 0;
  /// The time of the last frame drawn, owned by the parameters.
  virtual TIME_INFO* GetLastFrameTime() = 0;
  virtual RK_BOOL GetSyncPlaybackMode() = 0;
  virtual void SetSyncPlaybackMode(RK_BOOL on) = 0;
  /// The tile's registry, to which the player posts its events (2004, 2005, 2050, 2051); null
  /// without a tile.
  virtual IZtComm* GetEventHandler() = 0;
  virtual AVPLAYER::STREAM_POS GetStreamPosition() = 0;
  /// A position equal to the current one changes nothing and is not posted again.
  virtual void SetStreamPosition(AVPLAYER::STREAM_POS& position) = 0;
  virtual double GetPlayoutFrameRate() = 0;
  virtual void SetPlayoutFrameRate(double& rate) = 0;
  virtual AVPLAYER::MEDIA_TYPE GetMediaType() = 0;
  virtual QString GetPipelineId() = 0;
};

/// One media pipeline of a stream.
class IAVMPFPipeline : public IZtUnknown {
 public:
  virtual void Run(float speed) = 0;
  virtual void Pause() = 0;
};

/// A further renderer object drawing a source window of the stream into a widget or a rectangle.
/// Its last release removes it and leaves the main picture drawing.
class IAVZOI : public IZtUnknown {
 public:
  /// The source window, 0.0 to 1.0 on each axis.
  virtual void SetZoom(double* left, double* top, double* right, double* bottom) = 0;
  virtual void Resize(int left, int top, int width, int height) = 0;
  /// Draws the last frame again (used while paused).
  virtual void RepaintLastFrame() = 0;
};

/// The video side of a stream.
class IAVVideoMediaController : public IZtUnknown {
 public:
  /// A copy of the last decoded frame in RGB; a null image when there is none yet.
  virtual void Snapshot(QImage& image) = 0;
};

/// The audio side of a stream.
class IAVAudioMediaController : public IZtUnknown {
 public:
  /// Whether the stream has an audio pipeline that is not frozen.
  virtual bool IsPlaying() = 0;
};

/// A tile's stream: its pipelines (one video, one audio at most) and their control. A sync group's
/// media controller is one too; its commands reach every member.
class IAVStream : public IZtUnknown {
 public:
  /// Adds a further pipeline (the audio one).
  virtual void Add(IAVStreamParams* params) = 0;
  /// Adds the pipeline the stream's control and events follow (the video one).
  virtual void AddAsActive(IAVStreamParams* params) = 0;
  /// Rebuilds the pipelines after a change of `updatedFlags`' kinds; AVPLAYER::kReconfigurePending
  /// while the rebuild runs, 0 once it is done.
  virtual RK_UINT32 Reconfigure(unsigned short& updatedFlags) = 0;
  /// Stops and resumes the pipelines the flags name without leaving a group.
  virtual void Freeze(RK_UINT16 pipelines) = 0;
  virtual void Thaw(RK_UINT16 pipelines) = 0;
  /// The active pipeline's parameters, a new reference each time; null without one.
  virtual IAVStreamParams* GetAVStreamParams() = 0;
  virtual IAVVideoMediaController* GetAVVideoMediaController() = 0;
  virtual IAVAudioMediaController* GetAVAudioMediaController() = 0;

  virtual void Play(float speed, RK_INT32 reserved = 0, const TIME_INFO* start = nullptr) = 0;
  virtual void Pause(RK_BOOL bSetSpeed) = 0;
  virtual void Reverse(float speed, RK_INT32 reserved = 0, const TIME_INFO* start = nullptr) = 0;
  /// `time` is the framework's UTC date-time text.
  virtual void Seek(QString* time) = 0;
  virtual void SeekAndPlay(QString* time) = 0;
  virtual void FrameReverse() = 0;
  virtual void FrameAdvance() = 0;
  virtual void SeekPreviousEvent(const TIME_INFO* from, RK_INT32 reserved) = 0;
  virtual void SeekNextEvent(const TIME_INFO* from, RK_INT32 reserved) = 0;
  virtual void MarkEvent(const TIME_INFO* at) = 0;

  /// Stops and removes every pipeline.
  virtual void Disconnect() = 0;
  /// Stops and removes the audio pipeline only.
  virtual void DisconnectAudioPipeline() = 0;
  /// Detaches the event handler, then stops the pipelines and joins every thread they started.
  virtual void Stop() = 0;

  /// The picture's rectangle on the render surface.
  virtual void Resize(int left, int top, int width, int height) = 0;
  virtual void RepaintLastFrame() = 0;
  /// The source window, 0.0 to 1.0 on each axis.
  virtual void SetZoom(double* left, double* top, double* right, double* bottom) = 0;
  /// Draws the source window in `rect` of the render surface; a failure leaves the main picture.
  virtual void CreatePIP(QRect& rect, double* left, double* top, double* right, double* bottom) = 0;
  virtual void DestroyPIP() = 0;
  /// Draws the source window into `target`'s window; null when that fails.
  virtual IAVZOI* CreateZOI(QWidget* target, double* left, double* top, double* right, double* bottom,
                            double* aspect, bool keepAspect) = 0;
  virtual void SetShowAnalytics(bool show) = 0;
  virtual void SetShowMotion(bool show) = 0;
  virtual void SetOverlayPassThrough(bool passThrough) = 0;
  virtual void SetMediaObjectParam(AVPLAYER::MEDIA_TYPE type, const char* objectName, QString name,
                                   QString value, int bPauseStreamRequired) = 0;
  virtual void SetMediaObjectParams(AVPLAYER::MEDIA_TYPE type, const char* objectName,
                                    QMap<QString, QString> params, int bPauseStreamRequired) = 0;
  virtual bool HasPipelineType(AVPLAYER::MEDIA_TYPE type) = 0;
  virtual bool HasVideoAndAudioPipelines() = 0;
  virtual bool IsSynced() = 0;
  virtual bool IsSynced(AVPLAYER::MEDIA_TYPE type) = 0;
  /// 1 when the pipeline is frozen.
  virtual int IsFrozen(AVPLAYER::MEDIA_TYPE type) = 0;
  /// Has the decoder drop every frame but the key frames.
  virtual void SetIFrameOnly(bool on) = 0;
  virtual bool GetIFrameOnly() = 0;
  /// The pipeline of a media type, a new reference; null without one.
  virtual IAVMPFPipeline* GetAVMPFPipelineByMediaType(AVPLAYER::MEDIA_TYPE type) = 0;
};

/// Streams played together on one clock.
class IAVSyncGroup : public IZtUnknown {
 public:
  /// Adds the stream's pipelines named by `pipelines` (AVPLAYER::PIPELINE_FLAGS); those that were
  /// frozen are thawed.
  virtual RK_BOOL Join(IAVStream* stream, RK_BOOL bRestore, RK_BOOL bPrimary, RK_UINT16 pipelines,
                       RK_BOOL bSyncPlayback) = 0;
  /// Removes the `leaving` pipelines; the `frozen` ones are frozen after leaving.
  virtual RK_BOOL Leave(IAVStream* stream, RK_BOOL bRestore, RK_UINT16 leaving, RK_UINT16 frozen,
                        RK_BOOL bSyncPlayback) = 0;
  /// Brings the members back to the group's play state.
  virtual void RestoreState() = 0;
  virtual void RemoveStreamFromCollection(IAVStream* stream) = 0;
  virtual bool IsPlaying() = 0;
  /// Every member leaves and is released.
  virtual void LeaveAll() = 0;
  /// As IAVStream::Reconfigure, for a member.
  virtual RK_UINT32 ReconfigureStream(IAVStream* stream, unsigned short& updatedFlags) = 0;
  /// AVPLAYER::kMediaControllerIid gives the group's media controller (an IAVStream, one
  /// reference) and 1; anything else 0.
  virtual RK_INT32 QueryInterface(const char* iid, void** out) = 0;
};

/// The plug-in "AVPlayer", process-wide. Creating it never touches the media framework: that is
/// loaded with the first stream and freed at the plug-in's last release.
class IAVPlayer : public IZtPlugin {
 public:
  /// Told when a console keyboard is plugged in or removed (the tile calls the second first).
  virtual void OnConsoleKeyboardChanged() = 0;
  virtual void RefreshConsoleKeyboard() = 0;
  /// The parameters of a video stream from the tile's agents and granted stream; `tile` is the
  /// QObject the events are posted to.
  virtual IAVStreamParams* CreateVideoStreamParams(VideoOutputAgent* videoOutput,
                                                   StreamControlAgent* streamControl,
                                                   StreamParameters* params, COnlineDeviceObj* device,
                                                   QWidget* renderSurface, QObject* tile,
                                                   const char* pipelineId) = 0;
  virtual IAVStreamParams* CreateAudioStreamParams(AudioOutputAgent* audioOutput,
                                                   StreamControlAgent* streamControl,
                                                   StreamParameters* params, COnlineDeviceObj* device,
                                                   QObject* tile, const char* pipelineId) = 0;
  /// An empty stream.
  virtual IAVStream* CreateAVStream() = 0;
  /// The player's group of a kind.
  virtual IAVSyncGroup* GetSyncGroup(AVPLAYER::SYNC_GROUP_TYPE kind) = 0;
  /// A new group of the caller's own.
  virtual IAVSyncGroup* CreateSyncGroup() = 0;
  /// Stops every stream of the player.
  virtual void StopAll() = 0;
};

#endif
