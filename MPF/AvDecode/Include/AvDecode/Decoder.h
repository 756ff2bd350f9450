// Decoder.h: the abstract decoder of one compressed stream into raw pictures or PCM samples.
#ifndef AVDECODE_DECODER_H
#define AVDECODE_DECODER_H

#include "AvDecodeExport.h"
#include "EsParser/MediaTypes.h"

namespace AV_DECODE {

/// One stream's decoder: opened once for a codec, then fed one access unit per call,
/// each giving at most one output written into the caller's buffer. Failures are
/// return codes; nothing is thrown.
class AVDECODE_EXPORT Decoder {
 public:
  virtual ~Decoder();
  /// 0 when the codec could be opened, -1 otherwise.
  virtual int Open(MEDIA_PARSER::_MEDIA_TYPE type) = 0;
  /// Bytes written to `out`; -1 nothing came out, -2 `out` is too small, -3 a non-key
  /// picture while only key pictures are wanted.
  virtual int DecodeFrame(const unsigned char* data, unsigned int length, unsigned char* out,
                          unsigned int outSize) = 0;
  /// The three planes and strides of the last output; -1 before the first.
  virtual int GetDecodedPicInfo(unsigned char** planes, unsigned int* strides, unsigned int& reserved1,
                                unsigned int& reserved2) = 0;
  virtual int SetIFrameOnly(bool on) = 0;
  virtual bool GetIFrameOnly() = 0;
  /// Drops the pictures the codec still holds.
  virtual void FlushCodec();
};

}  // namespace AV_DECODE

#endif
