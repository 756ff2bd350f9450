// EventLoggingAgent.h: the client of an event router's EventLogging service: registration and the hand-over
// of a device's loggable events.
#ifndef ZT_AGENTS_EVENTLOGGINGAGENT_H
#define ZT_AGENTS_EVENTLOGGINGAGENT_H

#include "System/IEventLoggingAgent.h"
#include "System/ServiceAgent.h"

namespace EVENT_LOGGING {

constexpr const char* SERVICE_TYPE = "EventLogging";
constexpr const char* SERVICE_VERSION = "1";

constexpr const char* ACT_NAME_REGISTER_DEVICE = "RegisterDevice";
constexpr const char* ACT_NAME_LOG_EVENTS = "LogEvents";
constexpr const char* ACT_NAME_REQUEST_POLL = "RequestPoll";

constexpr const char* PAR_NAME_SOURCE_UDN = "sourceUdn";
constexpr const char* PAR_NAME_SOURCE_LOC = "sourceLoc";
constexpr const char* PAR_NAME_SEQUENCE = "sequence";
constexpr const char* PAR_NAME_POLL_INTERVAL = "pollInterval";
constexpr const char* PAR_NAME_EVENTS_REQUEST = "eventsRequest";
constexpr const char* PAR_NAME_EVENTS_LIST = "eventsList";
constexpr const char* PAR_NAME_EVENTS_REMAINING = "eventsRemaining";

}  // namespace EVENT_LOGGING

/// The agent of "urn:schemas-varno-com:service:EventLogging:1" (plug-in
/// "EventLoggingAgent.so", entry "NewEventLogging", which turns only
/// CRkException into -6 and lets anything else out). Class table: the 49
/// operations of ServiceAgent, then RegisterDeviceSync, LogEventsSync,
/// RequestPollSync. Every call sends through the base with the caller's user
/// id and the time-out 15 s; numbers go as unsigned decimal; nothing of a
/// reply is read.
class EventLoggingAgent : public ServiceAgent, public IEventLoggingAgent {
 public:
  EventLoggingAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version)
      : ServiceAgent(owner, domain, type, version) {}
  ~EventLoggingAgent() override = default;
  EventLoggingAgent(const EventLoggingAgent&) = delete;
  EventLoggingAgent& operator=(const EventLoggingAgent&) = delete;

  using ServiceAgent::QueryInterface;
  /// IEventLoggingAgent gives that view and 1; the rest as ServiceAgent.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  void RegisterDeviceSync(const char* sourceUdn, const char* sourceLoc, unsigned sequence,
                          unsigned pollInterval) override;
  void LogEventsSync(EventsRequest* request, LoggableEventList* events, unsigned eventsRemaining) override;
  void RequestPollSync(const char* sourceUdn) override;
};

#endif
