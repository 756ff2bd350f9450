// IMediaAgent.h: the interface every media agent hands out.
#ifndef ZT_AGENTS_IMEDIAAGENT_H
#define ZT_AGENTS_IMEDIAAGENT_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "System/Zentorr.h"

class StreamCatalog;
class StreamParameters;
class StreamQuery;
class StringList;

/// A media agent as QueryInterface hands it out (interface id 3110):
/// SetControlAsync, then the six actions, each asynchronous form before its
/// synchronous one.
class IMediaAgent {
 public:
  enum : int { kInterfaceId = 3110 };
  virtual ~IMediaAgent() {}
  virtual void SetControlAsync(IZentorr* sink) = 0;
  virtual void QueryAsync(StreamQuery* query, unsigned int timeout) = 0;
  virtual void QuerySync(StreamQuery* query, StreamCatalog* catalog, unsigned int timeout) = 0;
  virtual void ConnectAsync(StreamParameters* request) = 0;
  virtual void ConnectSync(StreamParameters* request, StreamParameters* reply) = 0;
  virtual void DisconnectAsync(const char* sessionId) = 0;
  virtual void DisconnectSync(const char* sessionId) = 0;
  virtual void GetActiveSessionsAsync() = 0;
  virtual void GetActiveSessionsSync(unsigned int* activeSessions, unsigned int* maxSessions) = 0;
  virtual void GetActiveSessionIdsAsync() = 0;
  virtual void GetActiveSessionIdsSync(StringList* sessionIds) = 0;
  virtual void GetSessionParametersAsync(const char* sessionId) = 0;
  virtual void GetSessionParametersSync(const char* sessionId, StreamParameters* parameters) = 0;

  /// 8B9BE7FE-8B32-412b-A6CC-EE8A78BE3A38
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
