// Live555Consumer.h: turns the frames of the RTSP receiver's RTP source into queued media buffers.
#ifndef VARNO_RECEIVER_LIVE555_RTP_PLUGIN_LIVE555CONSUMER_H
#define VARNO_RECEIVER_LIVE555_RTP_PLUGIN_LIVE555CONSUMER_H

#include "EsParser/MediaTypes.h"
#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/IBuffer.h"
#include "MPF/SDK/RkAutoRef.h"
#include "RtspAux/IConsumer.h"
#include "RtspAux/Wrapper.h"

#include <list>
#include <mutex>

namespace VARNO_RECEIVER_LIVE555_RTP_PLUGIN {

class ReceiverLive555MediaObject;

/// Frames arrive on the loop thread (OnData): each is copied once into a pool buffer with
/// an H.264 start code in front where one is missing, H.264 data is split into one buffer
/// per NAL unit, the latest SPS and PPS are kept and put in front of I-frames that follow
/// no SPS, and the buffers wait in a queue of at most 10 (the oldest are dropped beyond)
/// for the media object's worker. A watchdog raises STOPPED_RECEIVING_PACKETS_EVENT every
/// time-out period of silence. Sinks of FRAME_RECEIVED_EVENT run with the queue lock held.
class Live555Consumer : public MPF_SDK::BaseObject, public RTSPAUX::IConsumer {
 public:
  Live555Consumer(ReceiverLive555MediaObject* object, RTSPAUX::Wrapper* wrapper);
  ~Live555Consumer() override;

  int AddRef() override;
  int Release() override;
  /// Answers IConsumer; a null `out` raises -2.
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;

  void OnData(unsigned char* data, unsigned int frameSize, unsigned int numTruncatedBytes,
              timeval presentationTime, unsigned int durationInMicroseconds) override;
  /// An H.264 unit that ends its access unit marks its buffer so (metadata
  /// "h264_access_unit_end" 1; every other H.264 buffer carries 0).
  void OnDataUnit(unsigned char* data, unsigned int frameSize, unsigned int numTruncatedBytes,
                  timeval presentationTime, unsigned int durationInMicroseconds,
                  bool endsAccessUnit) override;
  void OnEndOfStream() override;

  void SetMediaType(MEDIA_PARSER::_MEDIA_TYPE type);
  MEDIA_PARSER::_MEDIA_TYPE GetMediaType();
  void SetH264ByteStreamFmt(int format);
  void SetTimeout(unsigned int seconds);
  void SetCustomHeader(unsigned char* data, unsigned int length);
  unsigned int QueueSize();
  /// The first queued buffer with a reference for the caller; null when it could not be
  /// taken (FRAME_LOST_EVENT).
  MPF::IBuffer* NextBuffer();
  void ClearQueue();
  int GetInjectFlag();

  /// Most buffers kept when a new frame arrives.
  static constexpr unsigned kQueueLimit = 10;
  /// Room added to every frame buffer beyond the frame itself.
  static constexpr unsigned kFrameHeadroom = 5120;

 private:
  struct FrameMeta {
    timeval presentation{0, 0};
    unsigned duration = 0;
    bool withTimes = true;
    bool endsAccessUnit = false;
  };

  static void MediaChangeTask(void* self);
  static void NoPacketTask(void* self);
  void RearmWatchdog();
  void Raise(uint32_t event);
  void WriteMeta(MPF::IBuffer* buffer, const FrameMeta& meta);
  void NalSplit(RkAutoRef<MPF::IBuffer> buffer, bool push, const FrameMeta& meta);
  void FramePush(RkAutoRef<MPF::IBuffer> buffer);
  void CaptureParameterSet(MPF::IBuffer* buffer);
  MEDIA_PARSER::_FRAME_TYPE FrameType(const unsigned char* data, unsigned length);
  void Inject();
  RkAutoRef<MPF::IBuffer> Copy(const unsigned char* data, unsigned length);

  ReceiverLive555MediaObject* m_object;
  RTSPAUX::Wrapper* m_wrapper;
  std::recursive_mutex m_queueLock;
  std::list<RkAutoRef<MPF::IBuffer>> m_queue;
  MEDIA_PARSER::_MEDIA_TYPE m_mediaType = MEDIA_PARSER::MEDIA_TYPE_MAX;
  MEDIA_PARSER::_MEDIA_TYPE m_detectedType = MEDIA_PARSER::MEDIA_TYPE_UNKNOWN;
  RTSPAUX::TaskToken m_mediaChangeTask = nullptr;
  unsigned int m_timeout = 0;
  RTSPAUX::TaskToken m_noPacketTask = nullptr;
  int m_byteStreamFormat = 1;
  int m_inject = 1;
  RkAutoRef<MPF::IBuffer> m_sps;
  RkAutoRef<MPF::IBuffer> m_pps;
};

}  // namespace VARNO_RECEIVER_LIVE555_RTP_PLUGIN

#endif
