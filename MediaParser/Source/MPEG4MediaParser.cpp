// MPEG4MediaParser.cpp: MPEG-4 Part 2 start codes and the video object layer header.
#include "EsParser/MPEG4MediaParser.h"

#include "EsParser/Bitsy.h"
#include "EsParser/MediaParserUtil.h"

#include <initializer_list>

namespace MEDIA_PARSER {

namespace {

// Recognises MPEG-4 Part 2 data by its three-byte start codes and reads size, frame rate and
// chroma format from the video object layer header. IsYourType accepts the buffer at the first
// known code; Parse repeats the scan over the whole buffer and updates the result at each code.
// The header is read with Bitsy strictly in order, so each skipped field matters for the position
// of the next. Reads past the end give 0, so a truncated header yields zeros, not an error.
bool IsMpeg4StartCode(unsigned char value) {
  return (value >= 0x20 && value <= 0x2F) || value == 0xB0 || value == 0xB2 || value == 0xB5 || value == 0xB6;
}

}  // namespace

MPEG4MediaParser::MPEG4MediaParser(const unsigned char* buffer, unsigned int size)
    : m_buffer(buffer), m_size(size) {}

bool MPEG4MediaParser::IsYourType() const {
  if (!m_buffer || m_size == 0) return false;
  MediaParserUtil cursor(m_buffer, m_size);
  const unsigned char* end = cursor.Sentinal();
  for (const unsigned char* p; (p = cursor.SeekToNextSig(MPEG4HeaderSig, 3)) && p < end;) {
    // One known code anywhere is enough. The search also matches the last three bytes of a
    // four-byte start code.
    if (IsMpeg4StartCode(*p)) return true;
  }
  return false;
}

bool MPEG4MediaParser::Parse(MPEG4Info& info) const {
  info.SetContainsKeyFrame(false);
  // P is the default, and the loop only ever raises it to I: a predicted VOP after a layer header
  // in the same buffer does not lower it again.
  info.SetFrameType(FRAME_TYPE_P_FRAME);
  if (!m_buffer || m_size == 0 || !IsYourType()) return false;
  MediaParserUtil cursor(m_buffer, m_size);
  const unsigned char* end = cursor.Sentinal();
  for (const unsigned char* p; (p = cursor.SeekToNextSig(MPEG4HeaderSig, 3)) && p < end;) {
    info.SetMediaType(MEDIA_TYPE_MPEG4);
    const unsigned char code = *p;
    // The other layer codes, 0x21 to 0x2F, support the claim, but their headers are not read.
    if (code == 0x20) {
      info.SetStreamInfo(true);
      info.SetFrameType(FRAME_TYPE_I_FRAME);
      info.SetContainsKeyFrame(true);
      // The video object layer header, to the end of the buffer.
      Bitsy bits(p + 1, static_cast<unsigned int>(end - p - 1));
      bits.GetBits(1);  // random_accessible_vol
      bits.GetBits(8);  // video_object_type_indication
      unsigned long verid = 0;
      if (bits.GetBits(1)) {  // is_object_layer_identifier
        verid = bits.GetBits(4);
        bits.GetBits(3);  // priority
      }
      // 15 announces an explicit ratio of two 8-bit numbers, which must be skipped.
      if (bits.GetBits(4) == 15) bits.GetBits(16);  // extended pixel aspect ratio
      info.SetChromaFormat(CHROMA_FORMAT_UNKNOWN);
      if (bits.GetBits(1)) {  // vol_control_parameters
        if (bits.GetBits(2) == 1) info.SetChromaFormat(CHROMA_FORMAT_YUV_420);
        bits.GetBits(1);        // low_delay
        if (bits.GetBits(1)) {  // vbv_parameters
          // These widths add up to 79 bits, marker bits included; the values are dropped and only
          // the position counts.
          for (int n : {15, 1, 15, 1, 15, 1, 3, 11, 1, 15, 1}) bits.GetBits(n);
        }
      }
      const unsigned long shape = bits.GetBits(2);
      info.m_shape = static_cast<unsigned int>(shape);
      if (shape == 3 && verid != 1) bits.GetBits(4);  // video_object_layer_shape_extension
      bits.GetBits(1);                                // marker
      const unsigned long resolution = bits.GetBits(16);
      info.m_timeIncrementResolution = static_cast<unsigned int>(resolution);
      bits.GetBits(1);        // marker
      if (bits.GetBits(1)) {  // fixed_vop_rate
        info.m_fixedVopRate = true;
        // The field has no fixed width; it follows from the resolution just read: 30000 takes 15
        // bits, 25 takes 5.
        const unsigned long increment = bits.GetBits(Bitsy::NeededBits(resolution));
        info.m_fixedVopTimeIncrement = static_cast<unsigned int>(increment);
        // The rate is the whole quotient (30000 / 1001 gives 29), as the users of
        // this parser have always been told.
        // NOLINTNEXTLINE(bugprone-integer-division)
        if (increment != 0) info.SetFrameRate(static_cast<double>(resolution / increment));
      }
      // Only a rectangular layer carries its size here. Each dimension has 13 bits, so at most
      // 8191, with single marker bits before, between and after.
      if (shape == 0) {
        bits.GetBits(1);
        const unsigned long width = bits.GetBits(13);
        bits.GetBits(1);
        const unsigned long height = bits.GetBits(13);
        bits.GetBits(1);
        info.SetFrameWidth(static_cast<unsigned int>(width));
        info.SetFrameHeight(static_cast<unsigned int>(height));
      }
    } else if (code == 0xB0 || (code == 0xB6 && p + 1 < end && p[1] < 0x40)) {
      // A sequence start, or a VOP whose coding type is intra.
      info.SetFrameType(FRAME_TYPE_I_FRAME);
      // The coding type is the top two bits of the byte after the code, and 00 is intra: 0x10 is a
      // key frame, 0x50 is not. The length test in the condition keeps a code at the very end from
      // reading past the buffer.
      info.SetContainsKeyFrame(true);
    }
  }
  return true;
}

bool MPEG4MediaParser::Parse(MediaInfo& info) const {
  MPEG4Info parsed;
  if (!Parse(parsed)) return false;
  // Copies the common fields only; shape and VOP timing stay in the local object.
  info = static_cast<const MediaInfo&>(parsed);
  return true;
}

MJPEGMediaParser::MJPEGMediaParser(const unsigned char* buffer, unsigned int size)
    : m_buffer(buffer), m_size(size) {}

bool MJPEGMediaParser::IsYourType() const { return false; }
bool MJPEGMediaParser::Parse(MediaInfo&) const { return false; }
bool MJPEGMediaParser::Parse(MJPEGInfo&) const { return false; }

}  // namespace MEDIA_PARSER
