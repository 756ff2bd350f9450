// EsParserFuzzer.cpp: every parse entry of the stream parser, by bytes and by name.
#include "EsParser/Bitsy.h"
#include "EsParser/H264MediaParser.h"
#include "EsParser/MPEG4MediaParser.h"
#include "EsParser/MediaParser.h"
#include "EsParser/MediaParserUtil.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace MEDIA_PARSER;

// Drives the media type lookups, both parser families, the NAL unit search, the signature cursor
// and the bit reader over one input and discards their results, so only a crash, a hang or a
// sanitizer report makes a run fail.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const unsigned int n = static_cast<unsigned int>(size);
  MediaParser::GetMediaType(data, n);
  std::string mime;
  MediaParser::GetMimeType(MediaParser::GetMediaType(std::string(reinterpret_cast<const char*>(data), size)),
                           mime);

  // One info across both modes, as a receiver keeps it across frames.
  H264Info h264;
  MediaInfo common;
  for (bool byteStream : {true, false}) {
    H264MediaParser parser(data, n, byteStream);
    parser.IsYourType();
    parser.Parse(h264);
    parser.Parse(common);
  }
  h264.Parse(data, n);
  unsigned int length = 0;
  h264.GetSPS(length);
  h264.GetPPS(length);
  int start = 0;
  int end = 0;
  H264MediaParser::FindH264NalUnit(data, n, start, end);

  MPEG4Info mpeg4;
  MPEG4MediaParser(data, n).Parse(mpeg4);
  MPEG4MediaParser(data, n).Parse(common);
  MJPEGInfo mjpeg;
  MJPEGMediaParser(data, n).Parse(mjpeg);

  MediaParserUtil cursor(data, n);
  // Each hit moves the cursor past a signature, and the null pointer after the last one ends the
  // loop.
  while (cursor.SeekToNextSig(MPEG4HeaderSig, 3)) {
  }
  if (size > 0) {
    // The first byte picks the bit count, from -2 to 67, and the rest is the buffer, hence the
    // size check.
    Bitsy bits(data + 1, n - 1);
    for (int i = 0; i < 8; ++i) Bitsy::NeededBits(bits.GetBits(data[0] % 70 - 2));
  }
  return 0;
}
