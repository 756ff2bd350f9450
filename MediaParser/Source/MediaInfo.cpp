// MediaInfo.cpp: key functions of the result classes.
#include "EsParser/MediaInfo.h"

namespace MEDIA_PARSER {

MediaInfo::~MediaInfo() = default;
MPEG4Info::~MPEG4Info() = default;
MJPEGInfo::~MJPEGInfo() = default;

}  // namespace MEDIA_PARSER
