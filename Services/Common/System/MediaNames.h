// MediaNames.h: the action and argument names that the media services share with the recording schedule
// service.
#ifndef ZT_SERVICES_MEDIANAMES_H
#define ZT_SERVICES_MEDIANAMES_H

namespace MEDIA {
constexpr const char* ACT_NAME_GET_ACTIVE_SESSIONS = "GetActiveSessions";
constexpr const char* ACT_NAME_GET_ACTIVE_SESSION_IDS = "GetActiveSessionIds";
constexpr const char* ACT_NAME_GET_SESSION_PARAMETERS = "GetSessionParameters";
constexpr const char* PAR_NAME_ACTIVE_SESSIONS = "activeSessions";
constexpr const char* PAR_NAME_MAX_SESSIONS = "maxSessions";
constexpr const char* PAR_NAME_SESSION_IDS = "sessionIds";
constexpr const char* PAR_NAME_SESSION_ID = "sessionId";
constexpr const char* PAR_NAME_STREAM_PARAMETERS = "streamParameters";
}  // namespace MEDIA

#endif
