// SyncEventAgent.h: the client of the SyncEvent service, to which an event's acknowledgement or snooze is
// reported.
#ifndef ZT_AGENTS_SYNCEVENTAGENT_H
#define ZT_AGENTS_SYNCEVENTAGENT_H

#include "System/ISyncEventAgent.h"
#include "System/ServiceAgent.h"

namespace SYNC_EVENT {

constexpr const char* SERVICE_TYPE = "SyncEvent";
constexpr const char* SERVICE_VERSION = "1";
constexpr const char* SERVICE_URN = "urn:schemas-varno-com:service:SyncEvent:1";

constexpr const char* ACT_NAME_ACK = "Ack";
constexpr const char* ACT_NAME_SNOOZE = "Snooze";

constexpr const char* PAR_NAME_UDN = "udn";
constexpr const char* PAR_NAME_EVENT_ID = "eventId";
constexpr const char* PAR_NAME_TIME_SEC = "timeSec";
constexpr const char* PAR_NAME_SNOOZE_MIN = "snoozeMin";

}  // namespace SYNC_EVENT

/// The agent of "urn:schemas-varno-com:service:SyncEvent:1" (plug-in
/// "SyncEventAgent.so", entry "NewSyncEvent"), asked for by the GUID of
/// ISyncEventAgent. Class table: the 49 operations of ServiceAgent, then
/// AckSync, AckAsync, SnoozeSync, SnoozeAsync; OnActionResponse keeps its
/// ServiceAgent slot.
///
/// Every call sends through the base with the caller's user id and the
/// time-out 15 s; numbers go as unsigned decimal. The asynchronous forms
/// add "asyncId" last and send nothing while the agent is not started.
/// Failures are CRkException: the service's own or the control point's -19
/// unchanged, -21 and -6 for foreign ones. No reply argument is read. Sink
/// callbacks: see ISyncEventAsync.
class SyncEventAgent : public ServiceAgent, public ISyncEventAgent {
 public:
  SyncEventAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version)
      : ServiceAgent(owner, domain, type, version) {}
  ~SyncEventAgent() override;
  SyncEventAgent(const SyncEventAgent&) = delete;
  SyncEventAgent& operator=(const SyncEventAgent&) = delete;

  using ServiceAgent::QueryInterface;
  /// ISyncEventAgent gives that view and 1; the rest as ServiceAgent.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// -9 ("System/MsgSystemGen" 0x23007531) for a null sink; -10
  /// ("System/MsgSystemUpnp" 0x13007922 with the service type) when the sink
  /// refuses ISyncEventAsync (an answer with a null view is taken); then the
  /// base's -7 for a sink without IControlAsync. The old sink stays on every
  /// refusal.
  void SetControlAsync(IZentorr* sink) override;
  /// "Ack" calls OnAckAsync, "Snooze" OnSnoozeAsync, anything else nothing.
  void OnActionResponse(UpnpActionResponse& response) override;

  void AckSync(const std::string& udn, unsigned eventId, unsigned timeSec) override;
  void AckAsync(const std::string& udn, unsigned eventId, unsigned timeSec) override;
  void SnoozeSync(const std::string& udn, unsigned eventId, unsigned timeSec, unsigned snoozeMin) override;
  void SnoozeAsync(const std::string& udn, unsigned eventId, unsigned timeSec, unsigned snoozeMin) override;
};

#endif
