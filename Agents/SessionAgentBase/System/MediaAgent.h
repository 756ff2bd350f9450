// MediaAgent.h: the base of the agents of the four media services.
#ifndef ZT_AGENTS_MEDIAAGENT_H
#define ZT_AGENTS_MEDIAAGENT_H

#include "SessionAgentBaseExport.h"
#include "System/IMediaAgent.h"
#include "System/IMediaAsync.h"
#include "System/MediaNames.h"
#include "System/ServiceAgent.h"

#include <string>

/// The six actions every media service has (Query, Connect, Disconnect,
/// GetActiveSessions, GetActiveSessionIds, GetSessionParameters), their
/// sink check and their reply dispatch. It has no entry: the leaf agents
/// derive from it and bind the service type. Callers reach it through this
/// class's table: the 49 operations of ServiceAgent, then the twelve below
/// in their order.
///
/// Time-outs are seconds and reach the UPnP SDK unchanged: Query takes the
/// caller's (0 means the SDK's 30 s), every other action 15. Value types
/// travel in their XML form; a null value object to Query or Connect is the
/// argument adder's -7 and nothing is sent. A synchronous form reads a
/// value-type reply into the caller's object and does not report whether
/// it could. Failures are CRkException: the device's own or the control
/// point's -19 unchanged, -21 and -6 for foreign ones. Sink callbacks: see
/// IMediaAsync; a reply that lacks an argument the dispatch reads reaches
/// the sink's OnActionError as -7 (argument name, "<type>::OnActionResponse").
class SESSIONAGENTBASE_EXPORT MediaAgent : public ServiceAgent, public IMediaAgent {
 public:
  MediaAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version);
  MediaAgent(const char* domain, const char* type, const char* version);
  ~MediaAgent() override;
  MediaAgent(const MediaAgent&) = delete;
  MediaAgent& operator=(const MediaAgent&) = delete;

  using ServiceAgent::QueryInterface;
  /// IMediaAgent gives that view, IZentorr the object, both 1; -9 for a null
  /// `out`, -7 for the empty GUID, -2 (and null) for anything else,
  /// IResponse included. No reference is added.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// -7 ("System/MsgSystemGen" 0x23007530, "zentorrPtr",
  /// "MediaAgent::SetControlAsync") for a null sink or one without
  /// IMediaAsync; the old sink stays.
  void SetControlAsync(IZentorr* sink) override;
  void OnActionResponse(UpnpActionResponse& response) override;

  void QueryAsync(StreamQuery* query, unsigned int timeout) override;
  void QuerySync(StreamQuery* query, StreamCatalog* catalog, unsigned int timeout) override;
  void ConnectAsync(StreamParameters* request) override;
  void ConnectSync(StreamParameters* request, StreamParameters* reply) override;
  void DisconnectAsync(const char* sessionId) override;
  void DisconnectSync(const char* sessionId) override;
  void GetActiveSessionsAsync() override;
  /// An absent count gives 0; counts are read as 32-bit numbers.
  void GetActiveSessionsSync(unsigned int* activeSessions, unsigned int* maxSessions) override;
  void GetActiveSessionIdsAsync() override;
  /// Each "session" element of the reply becomes one item of `sessionIds`.
  void GetActiveSessionIdsSync(StringList* sessionIds) override;
  void GetSessionParametersAsync(const char* sessionId) override;
  void GetSessionParametersSync(const char* sessionId, StreamParameters* parameters) override;

 protected:
  /// The dispatch of the six actions to `sink`, for a derived dispatch that
  /// holds the agent lock and has validated the reply: throws -7 for a
  /// missing reply argument; false when `action` is none of the six.
  bool DispatchMedia(const std::string& action, UpnpActionResponse& response, IMediaAsync* sink);
  /// A reply argument that must be there, read into `value`, or -7.
  void RequireArgument(UpnpActionResponse& response, const char* name, IXMLSerializable* value);
  void RequireArgument(UpnpActionResponse& response, const char* name, std::string& value);
  /// A new value of class `T` read from the required reply argument `name`
  /// and handed to `deliver`; released after it, also when it throws.
  /// Defined in MediaValues.h, for the media agents' own sources.
  template <class T, typename F>
  void DeliverRequired(UpnpActionResponse& response, const char* name, F&& deliver);
  /// The media agents' QueryInterface after a derived class's own views:
  /// as MediaAgent::QueryInterface, with `out` already checked.
  E_RESULT AnswerMediaViews(const CRkGuid& iid, INTERFACE_ZT* out);
};

#endif
