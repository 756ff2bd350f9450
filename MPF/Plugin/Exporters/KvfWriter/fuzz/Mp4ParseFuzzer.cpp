// Mp4ParseFuzzer.cpp: the MPEG-4 parser over any bytes, cut into buffers by the first bytes of
// the input, as video and as audio, and the frame size search over the same bytes.
#include "KvfWriter/Mp4Parse.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 0xFFFFFFFFu) return 0;
  const unsigned int pieces = data[0] % 4 + 1;
  const unsigned int skip = data[1] % 16;
  data += 2;
  size -= 2;
  KVF_EXPORT::CMp4Parse video;
  KVF_EXPORT::CMp4Parse audio;
  audio.SetParseType(KVF_EXPORT::MP4PARSE_TYPE_AUDIO);
  size_t at = 0;
  for (unsigned int i = 0; i < pieces; ++i) {
    const size_t length = i + 1 == pieces ? size - at : (size - at) / (pieces - i);
    // A copy of exactly the buffer's bytes, so that a read past its end is seen.
    std::vector<unsigned char> buffer(data + at, data + at + length);
    const KVF_EXPORT::Mp4FrameData* frame =
        video.Parse(buffer.data(), static_cast<unsigned int>(length), skip);
    if (frame->m_pHeaderData != nullptr && frame->m_headerLength > 0) {
      volatile unsigned char sink = frame->m_pHeaderData[frame->m_headerLength - 1];
      (void)sink;
    }
    audio.Parse(buffer.data(), static_cast<unsigned int>(length), 0);
    at += length;
  }
  KVF_EXPORT::CMp4Parse copy(video);
  (void)copy;
  if (size > 0) {
    CDynaFile file;
    file.Open(data, static_cast<unsigned int>(size));
    unsigned int frameSize = 0;
    KVF_EXPORT::CMp4Parse::FindFrameSize(&file, frameSize);
  }
  return 0;
}
