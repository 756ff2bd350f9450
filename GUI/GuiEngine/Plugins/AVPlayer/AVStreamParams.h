// AVStreamParams.h: the parameters of one pipeline of a tile's stream.
#ifndef ZT_AVPLAYER_AVSTREAMPARAMS_H
#define ZT_AVPLAYER_AVSTREAMPARAMS_H

#include "AVCount.h"
#include "EventRelay.h"

#include "System/AVPlayer.h"

#include "MPF/SDK/IFramework.h"
#include "MPF/SDK/RkAutoRef.h"

#include <QMutex>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>

/// What the player opens for one pipeline, read from the granted session once, when the
/// parameters are made.
struct AVReceiverSetup {
  enum Kind { kRtsp, kRtp } kind = kRtsp;
  std::string url;            ///< the RTSP URL as granted (never logged: it may hold credentials)
  int port = 0;               ///< local RTP port
  std::string host;           ///< RTP destination host (a multicast group is joined)
  std::string sourceAddress;  ///< accepted sender, empty for any
  std::string device;         ///< UDN of the device the stream comes from; a held port must be its
  std::string format;         ///< media format name of the session's quality
  bool byteStream = false;    ///< H.264 over RTP comes as its byte stream cut into packets
};

/// Made by the player's CreateVideoStreamParams and CreateAudioStreamParams with one reference.
/// The tile's agents and device are borrowed (the tile keeps them while its stream lives); the
/// tile and render surface are watched, so that a deleted tile gets no further event.
class CAVStreamParams : public IAVStreamParams {
 public:
  CAVStreamParams(AVPLAYER::MEDIA_TYPE type, QString pipelineId, AVReceiverSetup receiver,
                  RkAutoRef<MPF::IFramework> framework, StreamControlAgent* streamControl, QObject* tile,
                  QWidget* renderSurface, bool recorded, std::string sessionId);
  ZT_AVPLAYER_COUNTED

  float GetLastSpeed() override;
  void SetLastSpeed(float speed) override;
  AVPLAYER::PLAY_DIRECTION GetPlayDirection() override;
  void SetPlayDirection(AVPLAYER::PLAY_DIRECTION direction) override;
  TIME_INFO* GetLastFrameTime() override;
  RK_BOOL GetSyncPlaybackMode() override;
  void SetSyncPlaybackMode(RK_BOOL on) override;
  IZtComm* GetEventHandler() override;
  AVPLAYER::STREAM_POS GetStreamPosition() override;
  void SetStreamPosition(AVPLAYER::STREAM_POS& position) override;
  double GetPlayoutFrameRate() override;
  void SetPlayoutFrameRate(double& rate) override;
  AVPLAYER::MEDIA_TYPE GetMediaType() override;
  QString GetPipelineId() override;

  /// The position the stream reached; false when it already stood there, so that it is posted
  /// once per change.
  bool UpdateStreamPosition(AVPLAYER::STREAM_POS position);
  void SetLastFrameTime(const TIME_INFO& time);

  const AVReceiverSetup& Receiver() const { return m_receiver; }
  MPF::IFramework* Framework() const { return m_framework.RawPtr(); }
  StreamControlAgent* StreamControl() const { return m_streamControl; }
  /// A stream control agent was given and the session has a start time.
  bool IsRecorded() const { return m_recorded; }
  const std::string& SessionId() const { return m_sessionId; }
  /// The tile while it lives.
  QPointer<QObject> Tile() const { return m_tile; }
  QPointer<QWidget> RenderSurface() const { return m_renderSurface; }
  /// The hand-over of this pipeline's events to the tile.
  const std::shared_ptr<CAVEventRelay>& Relay() const { return m_relay; }

 private:
  ~CAVStreamParams() = default;

  CAVCount m_count;
  QMutex m_mutex;
  const AVPLAYER::MEDIA_TYPE m_type;
  const QString m_pipelineId;
  const AVReceiverSetup m_receiver;
  const RkAutoRef<MPF::IFramework> m_framework;
  StreamControlAgent* const m_streamControl;
  const QPointer<QObject> m_tile;
  const QPointer<QWidget> m_renderSurface;
  const bool m_recorded;
  const std::string m_sessionId;
  const std::shared_ptr<CAVEventRelay> m_relay;
  float m_lastSpeed = 1.0F;
  AVPLAYER::PLAY_DIRECTION m_direction = AVPLAYER::kForward;
  TIME_INFO m_lastFrameTime{};
  RK_BOOL m_syncPlayback = 0;
  AVPLAYER::STREAM_POS m_position = AVPLAYER::RESPONSE_MID_OF_STREAM;
  double m_playoutFrameRate = 0;
};

#endif
