// EncoderFFMpegMediaObject.h: raw pictures or 16-bit PCM into coded frames with libavcodec.
#ifndef ENCODERFFMPEG_ENCODERFFMPEGMEDIAOBJECT_H
#define ENCODERFFMPEG_ENCODERFFMPEGMEDIAOBJECT_H

#include "MPF/SDK/BaseMediaObject.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

struct AVCodec;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace VARNO_ENCODER_FFMPEG_PLUGIN {

/// Encodes one medium: audio when the codec is AAC, video otherwise. The codec is built at
/// the first buffer after construction or a parameter batch, and again when the picture
/// size changes. After a failed build, buffers are dropped until the next rebuild.
class EncoderFFMpegMediaObject : public MPF_SDK::BaseMediaObject {
 public:
  EncoderFFMpegMediaObject(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator);
  ~EncoderFFMpegMediaObject() override;

  void EndParams() override;
  void ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) override;
  int ProcessQuantum() override { return 1; }
  void ProcessRun() override;
  void ProcessStop() override;
  void ProcessPause() override;
  int ProcessBuffer(MPF::IInputLink* link, MPF::IBuffer* buffer) override;

  bool IsVideo() const { return m_codecId != kAacCodecId; }

 private:
  static constexpr int kAacCodecId = 0x15002;
  void _Cleanup();
  void _InitFFMpegCodec();
  int ProcessVideoBuffer(MPF::IInputLink* link, MPF::IBuffer* buffer);
  int ProcessAudioBuffer(MPF::IInputLink* link, MPF::IBuffer* buffer);
  // Drains the encoder into output buffers, each with the input's metadata; a refused one
  // and those after it wait in the pending queue. 1, or 0 when the pending queue refused.
  int _WritePackets(MPF::IBuffer* input, bool migrate);
  int _WritePending();

  const AVCodec* m_encoder = nullptr;
  AVCodecContext* m_context = nullptr;
  AVFrame* m_picture = nullptr;
  AVPacket* m_packet = nullptr;
  std::atomic<int> m_needsInitialise{1};
  bool m_failed = false;
  int m_width = 0;
  int m_height = 0;
  std::atomic<int> m_codecId{13};
  std::atomic<int> m_timeBaseNum{1};
  std::atomic<int> m_timeBaseDen{20};
  std::atomic<int> m_bitRate{200000};
  std::atomic<int> m_gopSize{12};
  std::vector<uint8_t> m_fifo;
  int m_audioFrameBytes = 0;
  std::atomic<int> m_audioBitRate{0};
  std::atomic<int> m_channels{0};
  std::atomic<int> m_sampleRate{0};
  std::atomic<unsigned> m_outputSize{0};
  int64_t m_pts = 0;
  std::deque<RkAutoRef<MPF::IBuffer>> m_pending;
};

}  // namespace VARNO_ENCODER_FFMPEG_PLUGIN

#endif
