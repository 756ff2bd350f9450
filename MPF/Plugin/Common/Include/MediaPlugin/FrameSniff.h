// FrameSniff.h: how the media plug-ins classify an elementary-stream unit: the parsers asked in one
// order, the first that claims the bytes parsing them.
#ifndef MEDIAPLUGIN_FRAMESNIFF_H
#define MEDIAPLUGIN_FRAMESNIFF_H

#include "EsParser/H264MediaParser.h"
#include "EsParser/MPEG4MediaParser.h"
#include "EsParser/MediaInfo.h"
#include "EsParser/MediaTypes.h"

namespace MEDIA_PLUGIN {

/// H.264 as a byte stream, H.264 as a bare NAL unit, MPEG-4, then MJPEG: the first parser that
/// claims `data` fills `info`. What that parser's Parse answered; false when none claims it.
inline bool ParseFirstClaim(const unsigned char* data, unsigned int length, MEDIA_PARSER::MediaInfo& info) {
  const MEDIA_PARSER::H264MediaParser byteStream(data, length, true);
  const MEDIA_PARSER::H264MediaParser bare(data, length, false);
  const MEDIA_PARSER::MPEG4MediaParser mpeg4(data, length);
  const MEDIA_PARSER::MJPEGMediaParser mjpeg(data, length);
  if (byteStream.IsYourType()) return byteStream.Parse(info);
  if (bare.IsYourType()) return bare.Parse(info);
  if (mpeg4.IsYourType()) return mpeg4.Parse(info);
  if (mjpeg.IsYourType()) return mjpeg.Parse(info);
  return false;
}

/// Whether a unit can be paced as a picture: parameter sets and SEI are not pictures, and a unit
/// no parser recognises counts as one.
inline bool IsPaceableUnit(const unsigned char* data, unsigned int length) {
  MEDIA_PARSER::MediaInfo info;
  ParseFirstClaim(data, length, info);
  if (!info.HasStreamInfo()) return true;
  const MEDIA_PARSER::_FRAME_TYPE type = info.GetFrameType();
  return type != MEDIA_PARSER::FRAME_TYPE_SPS_FRAME && type != MEDIA_PARSER::FRAME_TYPE_PPS_FRAME &&
         type != MEDIA_PARSER::FRAME_TYPE_SEI_FRAME;
}

}  // namespace MEDIA_PLUGIN

#endif
