// H264MediaParser.h: claim, parameter-set copies and first-unit parse of an H.264 buffer.
#ifndef ESPARSER_H264MEDIAPARSER_H
#define ESPARSER_H264MEDIAPARSER_H

#include "EsParserExport.h"
#include "EsParser/H264Info.h"

namespace MEDIA_PARSER {

/// Looks at one caller's buffer without copying or owning it: a byte stream
/// with start codes, or one bare NAL unit. Only the first unit is parsed.
/// Never reads outside [buffer, buffer + size).
class ESPARSER_EXPORT H264MediaParser {
 public:
  H264MediaParser(const unsigned char* buffer, unsigned int size, bool byteStream);

  /// Byte stream: the unit after the first 00 00 00 01 (three-byte start codes
  /// do not count here); bare: the first byte. Accepted header bytes: SPS,
  /// PPS (non-zero reference indicator), non-IDR slices 0x01 and 0x41, SEI,
  /// IDR slice 0x65.
  bool IsYourType() const;
  /// Copies the parameter sets found, then classifies the first unit. False
  /// for a null or empty buffer, bytes that are not claimed, or a failed unit.
  bool Parse(H264Info& info) const;
  /// The same, copying only the common fields, and only on success.
  bool Parse(MediaInfo& info) const;

  /// Finds the first unit after a 00 00 01 or 00 00 00 01 start code: start
  /// is its first byte, end the next 00 00 00 or 00 00 01 (or size). Returns
  /// end - start, or 0 (start and end 0) when there is no start code.
  static int FindH264NalUnit(const unsigned char* buffer, unsigned int size, int& start, int& end);

 private:
  static bool _IsSPS(unsigned char header);
  static bool _IsPPS(unsigned char header);
  static bool _IsNalType(unsigned char header);
  void _GetSPSInfo(SPSInfo& sps) const;
  void _GetPPSInfo(PPSInfo& pps) const;
  unsigned int CopyParameterSet(bool (*accept)(unsigned char), unsigned char* out, bool& found) const;

  const unsigned char* m_buffer;
  unsigned int m_size;
  bool m_byteStream;
};

}  // namespace MEDIA_PARSER

#endif
