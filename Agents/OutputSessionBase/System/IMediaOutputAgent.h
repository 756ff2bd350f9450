// IMediaOutputAgent.h: the interface every media output agent hands out.
#ifndef ZT_AGENTS_IMEDIAOUTPUTAGENT_H
#define ZT_AGENTS_IMEDIAOUTPUTAGENT_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "System/Zentorr.h"

class StreamCatalog;
class StreamParameters;

/// An output agent as QueryInterface hands it out (interface id 3130): the
/// sink, the refresh interval, Connect and Disconnect, the configuration and
/// priority actions and the refresh, in this order.
class IMediaOutputAgent {
 public:
  enum : int { kInterfaceId = 3130 };
  virtual ~IMediaOutputAgent() {}
  virtual void SetControlAsync(IZentorr* sink) = 0;
  virtual void SetRefreshInterval(unsigned int seconds) = 0;
  virtual unsigned int GetRefreshInterval() = 0;
  virtual void ConnectAsync(StreamParameters* request) = 0;
  virtual void ConnectSync(StreamParameters* request, StreamParameters* reply) = 0;
  virtual void DisconnectAsync(const char* sessionId) = 0;
  virtual void DisconnectSync(const char* sessionId) = 0;
  virtual void SetCustomConfigurationAsync(StreamCatalog* catalog) = 0;
  virtual void SetCustomConfigurationSync(StreamCatalog* catalog) = 0;
  virtual void GetCustomConfigurationAsync() = 0;
  virtual void GetCustomConfigurationSync(StreamCatalog* catalog) = 0;
  virtual void SetStreamPriorityAsync(const char* sourceUDN, const char* startTime, const char* endTime,
                                      unsigned int priority, const char* comment) = 0;
  virtual void SetStreamPrioritySync(const char* sourceUDN, const char* startTime, const char* endTime,
                                     unsigned int priority, const char* comment) = 0;
  virtual void GetStreamPriorityAsync(const char* sourceUDN, const char* startTime, const char* endTime) = 0;
  virtual void GetStreamPrioritySync(const char* sourceUDN, const char* startTime, const char* endTime,
                                     StreamCatalog* catalog) = 0;
  virtual void RefreshSessionSync(const char* sessionId, unsigned int refreshInterval) = 0;

  /// DA45C2BD-C177-45dd-B81A-4BC73EFA566D
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
