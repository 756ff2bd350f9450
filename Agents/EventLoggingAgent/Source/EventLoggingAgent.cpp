// EventLoggingAgent.cpp: the event-logging agent's three actions.
#include "System/EventLoggingAgent.h"

#include "AgentCommon/AgentExceptions.h"
#include "AgentCommon/AgentNumbers.h"
#include "AgentCommon/AgentSends.h"
#include "AgentCommon/AgentSinks.h"
#include "System/EventsRequest.h"

using namespace AgentCommon;
using namespace EVENT_LOGGING;

namespace {

constexpr const char* kSrc = "Source/EventLoggingAgent";
constexpr int kTimeout = 15;

// Throw points known to support tools; one line for both foreign cases.
constexpr unsigned kLineRegisterDevice = 106;
constexpr unsigned kLineLogEvents = 124;
constexpr unsigned kLineRequestPoll = 137;

}  // namespace

E_RESULT EventLoggingAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (AnswerAgentInterface(iid, IEventLoggingAgent::Guid(), static_cast<IEventLoggingAgent*>(this), out) != 0)
    return 1;
  return ServiceAgent::QueryInterface(iid, out);
}

void EventLoggingAgent::RegisterDeviceSync(const char* sourceUdn, const char* sourceLoc, unsigned sequence,
                                           unsigned pollInterval) {
  Rethrow(kSrc, kLineRegisterDevice, [&] {
    AgentRequest request(*this, ACT_NAME_REGISTER_DEVICE);
    request->AddRequestArgument(PAR_NAME_SOURCE_UDN, sourceUdn);
    request->AddRequestArgument(PAR_NAME_SOURCE_LOC, sourceLoc);
    request->AddRequestArgument(PAR_NAME_SEQUENCE, DecimalOfUnsigned(sequence).c_str());
    request->AddRequestArgument(PAR_NAME_POLL_INTERVAL, DecimalOfUnsigned(pollInterval).c_str());
    SendBaseSync(*this, *request, kTimeout);
  });
}

void EventLoggingAgent::LogEventsSync(EventsRequest* eventsRequest, LoggableEventList* events,
                                      unsigned eventsRemaining) {
  Rethrow(kSrc, kLineLogEvents, [&] {
    AgentRequest request(*this, ACT_NAME_LOG_EVENTS);
    request->AddRequestArgument(PAR_NAME_EVENTS_REQUEST, XmlOf(eventsRequest));
    request->AddRequestArgument(PAR_NAME_EVENTS_LIST, XmlOf(events));
    request->AddRequestArgument(PAR_NAME_EVENTS_REMAINING, DecimalOfUnsigned(eventsRemaining).c_str());
    SendBaseSync(*this, *request, kTimeout);
  });
}

void EventLoggingAgent::RequestPollSync(const char* sourceUdn) {
  Rethrow(kSrc, kLineRequestPoll, [&] {
    AgentRequest request(*this, ACT_NAME_REQUEST_POLL);
    request->AddRequestArgument(PAR_NAME_SOURCE_UDN, sourceUdn);
    SendBaseSync(*this, *request, kTimeout);
  });
}
