// IEventLoggingAgent.h: what a device's event reporting asks of an event router's EventLogging agent.
#ifndef ZT_AGENTS_IEVENTLOGGINGAGENT_H
#define ZT_AGENTS_IEVENTLOGGINGAGENT_H

#include "System/LoggableEvent.h"
#include "System/RkGuid.h"
#include "System/ZtObjList.h"

class EventsRequest;

/// Loggable events as a device hands them over, one element per event.
typedef CZtObjList<LoggableEvent, ZT_OBJ_LIST::COlLoadClassAlloc<LoggableEvent>> LoggableEventList;

/// The agent of "urn:schemas-varno-com:service:EventLogging:1", asked for by
/// GUID (no integer interface id). Each call waits at most 15 s; completion
/// without an exception means the router took it. Failures are CRkException.
class IEventLoggingAgent {
 public:
  virtual ~IEventLoggingAgent() {}
  /// "RegisterDevice": the device, its sequence number and poll interval.
  virtual void RegisterDeviceSync(const char* sourceUdn, const char* sourceLoc, unsigned sequence,
                                  unsigned pollInterval) = 0;
  /// "LogEvents": a batch of queued events and how many still wait.
  virtual void LogEventsSync(EventsRequest* request, LoggableEventList* events, unsigned eventsRemaining) = 0;
  /// "RequestPoll" for the device.
  virtual void RequestPollSync(const char* sourceUdn) = 0;

  static CRkGuid Guid() {
    static const CRkGuid guid("4107168c-b1bb-4bbd-8431-7c4142fce963");
    return guid;
  }
};

#endif
