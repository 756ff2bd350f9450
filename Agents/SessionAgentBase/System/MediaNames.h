// MediaNames.h: the action and argument names the media services share.
#ifndef ZT_AGENTS_MEDIANAMES_H
#define ZT_AGENTS_MEDIANAMES_H

namespace UPNP {

/// The service domain of every media service.
constexpr const char* VARNO_NAMESPACE = "schemas-varno-com";

}  // namespace UPNP

namespace MEDIA {

constexpr const char* ACT_NAME_QUERY = "Query";
constexpr const char* ACT_NAME_CONNECT = "Connect";
constexpr const char* ACT_NAME_DISCONNECT = "Disconnect";
constexpr const char* ACT_NAME_GET_ACTIVE_SESSIONS = "GetActiveSessions";
constexpr const char* ACT_NAME_GET_ACTIVE_SESSION_IDS = "GetActiveSessionIds";
constexpr const char* ACT_NAME_GET_SESSION_PARAMETERS = "GetSessionParameters";

constexpr const char* PAR_NAME_STREAM_QUERY = "streamQuery";
constexpr const char* PAR_NAME_STREAM_CATALOG = "streamCatalog";
constexpr const char* PAR_NAME_STREAM_PARAMETERS = "streamParameters";
constexpr const char* PAR_NAME_SESSION_ID = "sessionId";
constexpr const char* PAR_NAME_ACTIVE_SESSIONS = "activeSessions";
constexpr const char* PAR_NAME_MAX_SESSIONS = "maxSessions";
constexpr const char* PAR_NAME_SESSION_IDS = "sessionIds";
constexpr const char* PAR_NAME_SESSION = "session";

/// The value type of "sessionIds" (StringList) in the types library map.
constexpr int OBJECT_ID_STRING_LIST = 330;

}  // namespace MEDIA

#endif
