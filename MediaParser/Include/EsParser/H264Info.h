// H264Info.h: the result of an H.264 parse: NAL header, sequence parameter set, time base, copies.
#ifndef ESPARSER_H264INFO_H
#define ESPARSER_H264INFO_H

#include "EsParserExport.h"
#include "EsParser/MediaInfo.h"

#include <cstdint>
#include <memory>

namespace MEDIA_PARSER {

struct SequenceParameterSet;

/// Keeps, across parses, the last sequence parameter set read, the time base
/// and the parameter-set copies, until a later parse replaces them.
class ESPARSER_EXPORT H264Info : public MediaInfo {
 public:
  H264Info();
  H264Info(const H264Info& other);
  H264Info& operator=(const H264Info& other);
  ~H264Info() override;

  /// Classifies one NAL unit (no start code) by its type and, for a sequence
  /// parameter set, reads the stream information. A failed SPS keeps the
  /// previous record and fields, with frame type unknown and key frame set.
  /// Reads nothing outside [nal, nal + length).
  bool Parse(const unsigned char* nal, unsigned int length);

  /// The raw fields of the last NAL header: the forbidden bit as 0 or 128,
  /// the byte shifted right by 5 (the forbidden bit counts as 4), the type.
  int GetForbiddenBit() const { return m_forbiddenBit; }
  int GetNalRefIdc() const { return m_nalRefIdc; }
  int GetNalUnitType() const { return m_nalUnitType; }

  bool HasFixedFramerate() const { return m_fixedFrameRate; }
  uint32_t GetTicksPerSecond() const { return m_ticksPerSecond; }
  uint32_t GetTicksPerFrame() const { return m_ticksPerFrame; }
  /// profile_idc, the constraint-flag byte and level_idc, first byte highest.
  uint32_t GetProfileLevelId() const { return m_profileLevelId; }
  /// The copied unit and its length, or null with length 0 when none.
  const unsigned char* GetSPS(unsigned int& length) const;
  const unsigned char* GetPPS(unsigned int& length) const;
  void SetSPSInfo(const SPSInfo& sps);
  void SetPPSInfo(const PPSInfo& pps);

 private:
  bool ParseSequenceParameterSet(const unsigned char* nal, unsigned int length);

  int m_forbiddenBit = 0;
  int m_nalRefIdc = 0;
  int m_nalUnitType = 0;
  std::unique_ptr<SequenceParameterSet> m_sps;
  bool m_fixedFrameRate = false;
  uint32_t m_ticksPerSecond = 0;
  uint32_t m_ticksPerFrame = 0;
  uint32_t m_profileLevelId = 0;
  unsigned char m_spsBytes[128] = {};
  unsigned int m_spsLength = 0;
  unsigned char m_ppsBytes[128] = {};
  unsigned int m_ppsLength = 0;
};

}  // namespace MEDIA_PARSER

#endif
