// MediaInfo.h: the results of a parse: common fields, the MPEG-4 and MJPEG forms, parameter-set copies.
#ifndef ESPARSER_MEDIAINFO_H
#define ESPARSER_MEDIAINFO_H

#include "EsParserExport.h"
#include "EsParser/MediaTypes.h"

#include <cstdint>

namespace MEDIA_PARSER {

/// What one parse found: the frame type, and the stream information when the
/// buffer carried stream headers. Everything starts at zero or false.
class ESPARSER_EXPORT MediaInfo {
 public:
  MediaInfo() = default;
  MediaInfo(const MediaInfo&) = default;
  MediaInfo& operator=(const MediaInfo&) = default;
  virtual ~MediaInfo();

  bool HasStreamInfo() const { return m_streamInfo; }
  void SetStreamInfo(bool value) { m_streamInfo = value; }
  _FRAME_TYPE GetFrameType() const { return m_frameType; }
  void SetFrameType(_FRAME_TYPE value) { m_frameType = value; }
  unsigned int GetFrameWidth() const { return m_frameWidth; }
  void SetFrameWidth(unsigned int value) { m_frameWidth = value; }
  unsigned int GetFrameHeight() const { return m_frameHeight; }
  void SetFrameHeight(unsigned int value) { m_frameHeight = value; }
  /// Frames per second; 0 when unknown.
  double GetFrameRate() const { return m_frameRate; }
  void SetFrameRate(double value) { m_frameRate = value; }
  /// Bits per second; 0 when unknown.
  unsigned int GetBitRate() const { return m_bitRate; }
  void SetBitRate(unsigned int value) { m_bitRate = value; }
  _MEDIA_TYPE GetMediaType() const { return m_mediaType; }
  void SetMediaType(_MEDIA_TYPE value) { m_mediaType = value; }
  _CHROMA_FORMAT GetChromaFormat() const { return m_chromaFormat; }
  void SetChromaFormat(_CHROMA_FORMAT value) { m_chromaFormat = value; }
  bool ContainsKeyFrame() const { return m_keyFrame; }
  void SetContainsKeyFrame(bool value) { m_keyFrame = value; }

 private:
  bool m_streamInfo = false;
  _FRAME_TYPE m_frameType = FRAME_TYPE_UNKNOWN;
  unsigned int m_frameWidth = 0;
  unsigned int m_frameHeight = 0;
  double m_frameRate = 0;
  unsigned int m_bitRate = 0;
  _MEDIA_TYPE m_mediaType = MEDIA_TYPE_UNKNOWN;
  _CHROMA_FORMAT m_chromaFormat = CHROMA_FORMAT_UNKNOWN;
  bool m_keyFrame = false;
};

/// An MPEG-4 Part 2 parse: the video object layer's time base and shape.
class ESPARSER_EXPORT MPEG4Info : public MediaInfo {
 public:
  ~MPEG4Info() override;
  unsigned int GetVideoObjectLayerShape() const { return m_shape; }
  unsigned int GetVOPTimeIncrementResolution() const { return m_timeIncrementResolution; }
  bool IsFixedVOPRate() const { return m_fixedVopRate; }
  unsigned int GetFixedVOPTimeIncrement() const { return m_fixedVopTimeIncrement; }

 private:
  friend class MPEG4MediaParser;
  unsigned int m_shape = 0;
  unsigned int m_timeIncrementResolution = 0;
  bool m_fixedVopRate = false;
  unsigned int m_fixedVopTimeIncrement = 0;
};

class ESPARSER_EXPORT MJPEGInfo : public MediaInfo {
 public:
  ~MJPEGInfo() override;
};

/// A sequence parameter set NAL unit as found in a buffer (header byte
/// included, start code excluded), at most 128 bytes.
struct SPSInfo {
  unsigned int length = 0;
  unsigned char bytes[128] = {};
  bool found = false;
};

/// A picture parameter set NAL unit, likewise.
struct PPSInfo {
  unsigned int length = 0;
  unsigned char bytes[128] = {};
  bool found = false;
};

}  // namespace MEDIA_PARSER

#endif
