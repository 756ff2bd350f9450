// AVStreamEvents.h: the receiver's end and loss of a stream, turned into the tile's 2004 and 2005.
#ifndef ZT_AVPLAYER_AVSTREAMEVENTS_H
#define ZT_AVPLAYER_AVSTREAMEVENTS_H

#include "AVStreamParams.h"
#include "FrameTap.h"

#include "MPF/SDK/IMediaEvent.h"
#include "MPF/SDK/IMediaObject.h"
#include "MPF/SDK/IPipeline.h"
#include "MPF/SDK/RkAutoRef.h"
#include "System/ZtAutoRef.h"

#include <atomic>

/// Registered with the receiver of a stream's active pipeline. The receiver calls it on its own
/// threads, so it takes no lock of the stream and only hands events to the pipeline's relay:
/// - the end of the stream (a BYE) after frames came: 2004 with RESPONSE_END_OF_STREAM on a
///   recorded stream, once per change of position; on a live stream the camera is gone, a loss;
/// - an end before any frame (the session could not be set up) and the receiver's report that no
///   packets came for its time-out: 2005, once per loss. A loss counts again only after new
///   frames were seen.
class CAVStreamEvents : public MPF::IMediaEventSink {
 public:
  /// Seconds without packets after which the receiver reports a loss.
  static constexpr unsigned kNoPacketSeconds = 5;

  CAVStreamEvents(CAVStreamParams* params, RkAutoRef<CAVFrameTap> tap);

  int AddRef() override { return ++m_refs; }
  int Release() override;
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;
  void Notify(MPF::EVENT event, MPF::IEventData* data, void* appData) override;

  /// Finds the receiver of `pipeline`, gives it the no-packet time-out and registers for its end
  /// and loss events. Nothing happens for a pipeline without a known receiver. Throws the media
  /// side's exception.
  void Attach(MPF::IPipeline* pipeline);
  /// Unregisters: once it returns, the receiver calls no more. Never throws.
  void Detach();

 private:
  ~CAVStreamEvents() = default;
  void Lost();

  std::atomic<int> m_refs{1};
  CZtAutoRef<CAVStreamParams> m_params;
  const RkAutoRef<CAVFrameTap> m_tap;
  RkAutoRef<MPF::IMediaEvent> m_source;
  /// The frames seen when the last loss was posted; -1 before any.
  std::atomic<int> m_lossAt{-1};
};

#endif
