// ISyncEventAgent.h: what callers ask of the SyncEvent service's agent: an event's acknowledgement or snooze.
#ifndef ZT_ZTCLIENT_ISYNCEVENTAGENT_H
#define ZT_ZTCLIENT_ISYNCEVENTAGENT_H

#include "System/RkGuid.h"
#include "ZtClientExport.h"

#include <string>

class UpnpActionResponse;

/// The agent of "urn:schemas-varno-com:service:SyncEvent:1" (plug-in
/// "SyncEventAgent.so"); no integer interface id: it is asked for by GUID.
/// The synchronous calls wait up to 15 s; the asynchronous ones return once
/// the request is sent (nothing is sent by an agent that is not started) and
/// report to the sink set with SetControlAsync (ISyncEventAsync and
/// IControlAsync). Failures are CRkException.
class ZTCLIENT_EXPORT ISyncEventAgent {
 public:
  virtual ~ISyncEventAgent() {}
  /// "Ack" of event `eventId` of device `udn` at `timeSec`.
  virtual void AckSync(const std::string& udn, unsigned eventId, unsigned timeSec) = 0;
  virtual void AckAsync(const std::string& udn, unsigned eventId, unsigned timeSec) = 0;
  /// "Snooze" of the event for `snoozeMin` minutes.
  virtual void SnoozeSync(const std::string& udn, unsigned eventId, unsigned timeSec, unsigned snoozeMin) = 0;
  virtual void SnoozeAsync(const std::string& udn, unsigned eventId, unsigned timeSec,
                           unsigned snoozeMin) = 0;
  /// The agent's reply dispatch, the same as its IResponse side.
  virtual void OnActionResponse(UpnpActionResponse& response) = 0;

  static CRkGuid Guid() {
    static const CRkGuid guid("d17d1e95-243d-4f10-add5-86c3455b338f");
    return guid;
  }
};

#endif
