// AvDecodeFuzzer.cpp: arbitrary access units into opened H.264 and MPEG-4 decoders, with output
// buffers of every size: no write may pass the buffer.
#include "AvDecode/DecoderFFmpeg.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  av_log_set_level(AV_LOG_QUIET);
  // First byte: the codec; next two: the output size in units of 64 bytes; then the
  // access units, each preceded by its length in one byte times 16.
  const MEDIA_PARSER::_MEDIA_TYPE type =
      (data[0] & 1) ? MEDIA_PARSER::MEDIA_TYPE_H264 : MEDIA_PARSER::MEDIA_TYPE_MPEG4;
  const size_t outSize = ((static_cast<size_t>(data[1]) << 8) | data[2]) * 64u;
  AV_DECODE::DecoderFFmpeg decoder;
  if (decoder.Open(type) != 0) return 0;
  // Exactly outSize bytes on the heap, so that the sanitizer sees any byte past it.
  std::unique_ptr<unsigned char[]> out(new unsigned char[outSize]);
  size_t at = 3;
  while (at < size) {
    size_t length = static_cast<size_t>(data[at++]) * 16u + 1;
    if (length > size - at) length = size - at;
    if (length == 0) break;
    decoder.DecodeFrame(data + at, static_cast<unsigned int>(length), out.get(),
                        static_cast<unsigned int>(outSize));
    at += length;
  }
  return 0;
}
