// AVPlayerEvents.h: the events the AV player posts to a tile.
#ifndef ZT_GUIENGINE_AVPLAYEREVENTS_H
#define ZT_GUIENGINE_AVPLAYEREVENTS_H

#include "System/AVPlayer.h"
#include "System/GuiEvents.h"
#include "System/RkTypes.h"

#include <QEvent>
#include <QString>

/// 2004: a recorded stream's play reached a position (its end, tail or beginning).
class StreamPositionUpdate : public QEvent {
 public:
  explicit StreamPositionUpdate(AVPLAYER::STREAM_POS position)
      : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kStreamPositionUpdate)), m_position(position) {}
  AVPLAYER::STREAM_POS m_position;
};

/// 2005: the stream was lost (the receiver ended without a BYE, or no packets came for its
/// time-out); the tile restarts it.
class StreamRestartRequest : public QEvent {
 public:
  StreamRestartRequest() : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kStreamRestartRequest)) {}
};

/// 2050: the time of the frame drawn.
class GUIMPFDateTime : public QEvent {
 public:
  explicit GUIMPFDateTime(const TIME_INFO& time)
      : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kMPFDateTime)), m_time(time) {}
  TIME_INFO m_time;
};

/// 2051: what the stream carries, with the bits of `_flags` naming what this update reports.
class GUIMPFStreamInfoUpdate : public QEvent {
 public:
  static constexpr RK_UINT16 kWidth = 0x01;
  static constexpr RK_UINT16 kHeight = 0x02;
  static constexpr RK_UINT16 kFormat = 0x04;
  static constexpr RK_UINT16 kFrameRate = 0x08;
  static constexpr RK_UINT16 kPlayoutFrameRate = 0x10;
  static constexpr RK_UINT16 kBitRate = 0x20;

  GUIMPFStreamInfoUpdate() : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kMPFStreamInfoUpdate)) {}
  RK_UINT16 _flags = 0;
  RK_UINT32 _frameWidth = 0;
  RK_UINT32 _frameHeight = 0;
  QString _frameFormat;
  double _frameRate = 0;
  double _playoutFrameRate = 0;
  RK_UINT32 _bitRate = 0;
};

#endif
