// H264MediaParser.cpp: H.264 claim, parameter-set copies and the search for the first NAL unit.
#include "EsParser/H264MediaParser.h"

#include "EsParser/MediaParserUtil.h"

#include <cstring>

namespace MEDIA_PARSER {

namespace {

// Recognises H.264 data, either a byte stream with start codes or one bare NAL unit, and fills an
// H264Info from it. Parse first checks the claim, then copies the parameter sets found anywhere in
// the buffer, and last hands one unit to H264Info::Parse. For a byte stream that is just the first
// unit, so the frame type and picture size depend on what the buffer starts with. The buffer is
// only pointed to and must outlive the parser.
constexpr unsigned int kParameterSetCap = 128;

}  // namespace

H264MediaParser::H264MediaParser(const unsigned char* buffer, unsigned int size, bool byteStream)
    : m_buffer(buffer), m_size(size), m_byteStream(byteStream) {}

// The three headers are type 7 with reference indicator 1, 2 or 3; 0x07, with indicator 0, is not
// accepted.
bool H264MediaParser::_IsSPS(unsigned char header) {
  return header == 0x27 || header == 0x47 || header == 0x67;
}

bool H264MediaParser::_IsPPS(unsigned char header) {
  return header == 0x28 || header == 0x48 || header == 0x68;
}

// A fixed list of whole header bytes, not a test of the type bits: 0x65 is accepted, while 0x45,
// also type 5, is not.
bool H264MediaParser::_IsNalType(unsigned char header) {
  return _IsSPS(header) || _IsPPS(header) || header == 0x01 || header == 0x06 || header == 0x41 ||
         header == 0x65;
}

bool H264MediaParser::IsYourType() const {
  if (!m_buffer || m_size == 0) return false;
  if (!m_byteStream) return _IsNalType(m_buffer[0]);
  MediaParserUtil cursor(m_buffer, m_size);
  const unsigned char* p = cursor.SeekToNextSig(H264HeaderSig, sizeof H264HeaderSig);
  // A signature in the last four bytes leaves p at the end, where there is no header to read. The
  // unit after the first four-byte start code alone decides.
  return p && p < cursor.Sentinal() && _IsNalType(*p);
}

// SPS and PPS are copied by separate calls, each with its own cursor, so a PPS directly after an
// SPS is still found although the SPS call skips it.
unsigned int H264MediaParser::CopyParameterSet(bool (*accept)(unsigned char), unsigned char* out,
                                               bool& found) const {
  found = false;
  if (!m_buffer || m_size == 0) return 0;
  if (!m_byteStream) {
    if (!accept(m_buffer[0])) return 0;
    found = true;
    const unsigned int length = m_size < kParameterSetCap ? m_size : kParameterSetCap;
    std::memcpy(out, m_buffer, length);
    return length;
  }
  unsigned int copied = 0;
  MediaParserUtil cursor(m_buffer, m_size);
  const unsigned char* end = cursor.Sentinal();
  for (const unsigned char* unit;
       (unit = cursor.SeekToNextSig(H264HeaderSig, sizeof H264HeaderSig)) && unit < end;) {
    if (!accept(*unit)) continue;
    found = true;
    // Finding the set's end consumes the next signature: the unit after a
    // copied set is not looked at, and a later set overwrites this one.
    const unsigned char* next = cursor.SeekToNextSig(H264HeaderSig, sizeof H264HeaderSig);
    // next points past the following signature, so its four bytes come off: a unit at offset 4
    // with next at 18 is 10 bytes long.
    const size_t length =
        next ? static_cast<size_t>(next - sizeof H264HeaderSig - unit) : static_cast<size_t>(end - unit);
    copied = static_cast<unsigned int>(length < kParameterSetCap ? length : kParameterSetCap);
    std::memcpy(out, unit, copied);
    if (!next) break;
  }
  return copied;
}

void H264MediaParser::_GetSPSInfo(SPSInfo& sps) const {
  sps.length = CopyParameterSet(&_IsSPS, sps.bytes, sps.found);
}

void H264MediaParser::_GetPPSInfo(PPSInfo& pps) const {
  pps.length = CopyParameterSet(&_IsPPS, pps.bytes, pps.found);
}

int H264MediaParser::FindH264NalUnit(const unsigned char* buffer, unsigned int size, int& start, int& end) {
  start = 0;
  end = 0;
  if (!buffer || size < 5) return 0;
  // The first 00 00 01 decides: the scan position is the code itself, or the
  // byte before it for a 00 00 00 01, and it must leave more than four bytes.
  const unsigned char* limit = buffer + size;
  // Starting at the third byte keeps p[-1] and p[-2] inside the buffer.
  const unsigned char* p = buffer + 2;
  unsigned int code = 0;
  for (;;) {
    p = static_cast<const unsigned char*>(std::memchr(p, 0x01, static_cast<size_t>(limit - p)));
    if (!p) return 0;
    if (p[-1] == 0 && p[-2] == 0) {
      code = static_cast<unsigned int>(p - 2 - buffer);
      break;
    }
    ++p;
  }
  const bool fourByte = code > 0 && buffer[code - 1] == 0;
  const unsigned int scan = fourByte ? code - 1 : code;
  // Later start codes are not tried when the first one leaves too little data.
  if (scan + 4 >= size) return 0;
  const unsigned int first = code + 3;
  // The unit ends where the next three bytes are 00 00 00 or 00 00 01,
  // searched while three bytes remain after the position.
  unsigned int stop = size;
  // For 00 00 00 01 65 AA BB 00 00 01 41 9A, start is 4 and end is 7, a unit of 3 bytes. Zeros
  // within the last three bytes are not tested and stay in the unit.
  for (const unsigned char* q = buffer + first; q + 3 < limit; ++q) {
    q = static_cast<const unsigned char*>(std::memchr(q, 0x00, static_cast<size_t>(limit - 3 - q)));
    if (!q) break;
    if (q[1] == 0 && q[2] <= 1) {
      stop = static_cast<unsigned int>(q - buffer);
      break;
    }
  }
  start = static_cast<int>(first);
  end = static_cast<int>(stop);
  return end - start;
}

bool H264MediaParser::Parse(H264Info& info) const {
  if (!m_buffer || m_size == 0 || !IsYourType()) return false;
  SPSInfo sps;
  _GetSPSInfo(sps);
  // Without a new set, the bytes info already holds are kept.
  if (sps.found) info.SetSPSInfo(sps);
  PPSInfo pps;
  _GetPPSInfo(pps);
  if (pps.found) info.SetPPSInfo(pps);
  if (!m_byteStream) {
    info.SetMediaType(MEDIA_TYPE_H264_RAW);
    return info.Parse(m_buffer, m_size);
  }
  info.SetMediaType(MEDIA_TYPE_H264);
  int start = 0;
  int end = 0;
  const int length = FindH264NalUnit(m_buffer, m_size, start, end);
  // Still a success: the media type and any parameter sets are filled in, but the frame fields are
  // left as the caller had them.
  if (length == 0) return true;
  return info.Parse(m_buffer + start, static_cast<unsigned int>(length));
}

bool H264MediaParser::Parse(MediaInfo& info) const {
  H264Info parsed;
  if (!Parse(parsed)) return false;
  // Assigns the base part alone; the parameter sets are dropped with the local object, and a
  // failed parse leaves info untouched.
  info = static_cast<const MediaInfo&>(parsed);
  return true;
}

}  // namespace MEDIA_PARSER
