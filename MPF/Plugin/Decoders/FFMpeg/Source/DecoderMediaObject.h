// DecoderMediaObject.h: the transform that decodes compressed video into YUV 4:2:0 pictures and mu-law
// into PCM.
#ifndef DECODERFFMPEG_DECODERMEDIAOBJECT_H
#define DECODERFFMPEG_DECODERMEDIAOBJECT_H

#include "MPF/SDK/BaseMediaObject.h"
#include "MPF/SDK/BufferGuard.h"
#include "MPF/SDK/IMetaData.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace AV_DECODE {
class DecoderFFmpeg;
}

namespace VARNO_DECODER_FFMPEG_PLUGIN {

/// Learns the codec from each buffer's "input_codec_id" and makes a decoder for it,
/// again whenever it changes. Video is dropped until a buffer whose first bytes carry
/// stream information (an H.264 sequence parameter set, an MPEG-4 video object layer);
/// mu-law needs none. Each picture leaves in a new buffer from the allocator with the
/// input's metadata moved over and "frame_width" and "frame_height" added. A buffer the
/// output refuses is held and blocks all input until it goes out. Decoding failures
/// are events, never errors; a codec that cannot be opened raises -22.
class DecoderMediaObject : public MPF_SDK::BaseMediaObject {
 public:
  DecoderMediaObject(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator);
  ~DecoderMediaObject() override;
  DecoderMediaObject(const DecoderMediaObject&) = delete;
  DecoderMediaObject& operator=(const DecoderMediaObject&) = delete;

  void EndParams() override;
  void ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) override;
  void ProcessCommand(unsigned command, RK_BASE::_RK_VARIANT arg) override;
  void ProcessRun() override;
  void ProcessStop() override;
  void ProcessPause() override;
  void ProcessBeginFlush() override;
  int ProcessBuffer(MPF::IInputLink* link, MPF::IBuffer* buffer) override;

 private:
  void _Initialize();
  void _Cleanup();
  bool StreamInfoIn(const unsigned char* data, unsigned int length) const;
  void DecodeInto(MPF_SDK::BufferGuard& inputGuard, MPF::IMetaData* metadata, const unsigned char* data,
                  unsigned int length);
  void RaiseSizeEvent(MPF::EVENT event, bool withSize);

  // The parameter thread writes these two; the worker reads them.
  std::atomic<int> m_state{MPF::OBJSTATE_STOPPED};
  AV_DECODE::DecoderFFmpeg* m_decoder = nullptr;
  int32_t m_codecId = 0;
  std::atomic<int16_t> m_iFrameOnly{0};
  int16_t m_iFrameOnlySeen = 0;
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  bool m_needsInitialize = false;
  bool m_streamInfoSeen = false;
  // H.264 comes one NAL unit a buffer with the access unit ends marked: the decoder joins
  // each picture's units. Stays for the decoder's life once a marked buffer came.
  bool m_unitsMarked = false;
  std::atomic<uint32_t> m_outputBufferSize{3200000};
  RkAutoRef<MPF::IBuffer> m_pending;
};

}  // namespace VARNO_DECODER_FFMPEG_PLUGIN

#endif
