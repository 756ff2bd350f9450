// FrameTap.h: the player's own end of a video pipeline: frame times, stream information and snapshots.
#ifndef ZT_AVPLAYER_FRAMETAP_H
#define ZT_AVPLAYER_FRAMETAP_H

#include "EventRelay.h"

#include "MPF/SDK/BaseMediaObject.h"
#include "MPF/SDK/UuidLiteral.h"

#include <QByteArray>
#include <QImage>
#include <QMutex>
#include <QString>

#include <memory>

/// Takes the decoded frames beside the renderer. Each frame's time goes to the tile as 2050 (from
/// the stream's time-stamp metadata, else the frame's arrival); the first frame and every change of
/// size or format go as 2051; the last frame is kept for Snapshot. Runs on the writer's thread
/// (no worker of its own), so a frame is seen as soon as it is decoded.
class CAVFrameTap : public MPF_SDK::BaseMediaObject {
 public:
  /// The position of the player's templates this object fills.
  static constexpr _RK_UUID kClassId = MPF_SDK::MakeUuid("5F0B6C2E-8E1A-4D57-9C3B-7A2D41E6B0C1");
  static constexpr const char* kName = "FrameTap";

  CAVFrameTap(MPF::IFactory* factory, std::shared_ptr<CAVEventRelay> relay, QString format);

  int AddRef() override { return BaseMediaObject::AddRef(); }
  int Release() override { return BaseMediaObject::Release(); }
  /// Without a worker, the link hands each buffer here on the writer's thread.
  int PeekBuffer(MPF::IInputLink* link, MPF::IBuffer* buffer) override { return ProcessBuffer(link, buffer); }
  int ProcessBuffer(MPF::IInputLink* link, MPF::IBuffer* buffer) override;

  /// The last frame in RGB; null before the first.
  QImage Snapshot();
  /// Frames seen so far.
  int Frames();

 private:
  const std::shared_ptr<CAVEventRelay> m_relay;
  const QString m_format;
  QMutex m_mutex;
  QByteArray m_frame;
  unsigned m_width = 0;
  unsigned m_height = 0;
  int m_frames = 0;
};

#endif
