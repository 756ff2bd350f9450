// MediaOutputNames.h: the action and argument names the media output services add.
#ifndef ZT_AGENTS_MEDIAOUTPUTNAMES_H
#define ZT_AGENTS_MEDIAOUTPUTNAMES_H

#include "System/MediaNames.h"

namespace MEDIA {

// These constants are the action and argument names as they appear in the requests and replies of
// the media output services, so changing a text changes what is sent.
constexpr const char* ACT_NAME_REFRESH_SESSION = "RefreshSession";
constexpr const char* PAR_NAME_REFRESH_INTERVAL = "refreshInterval";

}  // namespace MEDIA

namespace MEDIA_OUTPUT {

// Users open both namespaces at once, so a name declared in both would be ambiguous.
constexpr const char* ACT_NAME_GET_STREAM_PRIORITY = "GetStreamPriority";
constexpr const char* ACT_NAME_SET_STREAM_PRIORITY = "SetStreamPriority";
constexpr const char* ACT_NAME_GET_CUSTOM_CONFIGURATION = "GetCustomConfiguration";
constexpr const char* ACT_NAME_SET_CUSTOM_CONFIGURATION = "SetCustomConfiguration";

constexpr const char* PAR_NAME_SOURCE_UDN = "sourceUDN";
constexpr const char* PAR_NAME_START_TIME = "startTime";
constexpr const char* PAR_NAME_END_TIME = "endTime";
constexpr const char* PAR_NAME_PRIORITY = "priority";
constexpr const char* PAR_NAME_COMMENT = "comment";

}  // namespace MEDIA_OUTPUT

#endif
