// DecoderFFmpeg.h: the decoder over libavcodec and libswscale, with a mu-law expander.
#ifndef AVDECODE_DECODERFFMPEG_H
#define AVDECODE_DECODERFFMPEG_H

#include "AvDecodeExport.h"
#include "AvDecode/Decoder.h"

#include <cstdint>

namespace AV_DECODE {

struct DecoderFFmpegPrivate;

/// Decodes MPEG-4 Part 2, H.264 (with start codes), MJPEG, H.263 and MPEG-2 video into
/// planar YUV 4:2:0 (Y, then U at width × height, then V at width × height +
/// (width / 4) × height; strides width, width / 2, width / 2), and G.711 mu-law into
/// little-endian 16-bit PCM. One user thread at a time. No allocation happens per access
/// unit: the packet, the picture and the scaler are made once (the scaler again when the
/// picture's size or format changes).
class AVDECODE_EXPORT DecoderFFmpeg : public Decoder {
 public:
  DecoderFFmpeg();
  ~DecoderFFmpeg() override;
  DecoderFFmpeg(const DecoderFFmpeg&) = delete;
  DecoderFFmpeg& operator=(const DecoderFFmpeg&) = delete;

  /// -1 on an opened object (nothing changes), on an unsupported type (MPEG-1, bare
  /// H.264 units, linear PCM, unknown) or when libavcodec refuses; the type is stored in
  /// every case, and a failed object may be opened again.
  int Open(MEDIA_PARSER::_MEDIA_TYPE type) override;
  int DecodeFrame(const unsigned char* data, unsigned int length, unsigned char* out,
                  unsigned int outSize) override;
  /// H.264 given one NAL unit at a time (with its start code), `endsAccessUnit` telling the
  /// last unit of a picture: the units are joined and the picture decoded whole once its end
  /// comes, or once a unit comes that can only begin the next access unit (an end never
  /// marked or lost). Results as DecodeFrame; -1 while a picture is being collected. Other
  /// codecs go to DecodeFrame.
  int DecodeUnit(const unsigned char* data, unsigned int length, bool endsAccessUnit, unsigned char* out,
                 unsigned int outSize);
  /// Never writes the two trailing arguments.
  int GetDecodedPicInfo(unsigned char** planes, unsigned int* strides, unsigned int& reserved1,
                        unsigned int& reserved2) override;
  /// Always 0; on an opened video decoder the codec itself skips non-key pictures.
  int SetIFrameOnly(bool on) override;
  bool GetIFrameOnly() override;
  void FlushCodec() override;

  /// The type last given to Open.
  MEDIA_PARSER::_MEDIA_TYPE m_mediaType;
  /// Size of the last decoded picture; also updated by a call that answered -2.
  uint32_t m_width;
  uint32_t m_height;
  /// libavcodec's picture type of the last decoded picture.
  int32_t m_pictType;
  /// The caller's buffer that the last successful call wrote.
  unsigned char* m_lastOutput;

 private:
  int DecodeMuLaw(const unsigned char* data, unsigned int length, unsigned char* out, unsigned int outSize);
  int DecodeVideo(const unsigned char* data, unsigned int length, unsigned char* out, unsigned int outSize);
  void DropOpenPicture();
  void CountLostWrap();
  bool SendAndReceive(const uint8_t* data, int size);
  bool DecodeCollected();
  int TakePicture(unsigned char* out, unsigned int outSize);

  DecoderFFmpegPrivate* m_private;
};

}  // namespace AV_DECODE

#endif
