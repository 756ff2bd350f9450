// AgentSends.h: the request, send and reply-dispatch skeletons of every agent.
#ifndef ZT_AGENTS_COMMON_AGENTSENDS_H
#define ZT_AGENTS_COMMON_AGENTSENDS_H

#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "System/UpnpActionRequest.h"
#include "System/UpnpActionResponse.h"
#include "System/XMLSerializable.h"
#include "System/ZtMutex.h"

#include <pthread.h>

#include <cstdint>
#include <string>

namespace AgentCommon {

/// One action request of an agent on its service type URN, freed on every
/// way out.
class AgentRequest {
 public:
  AgentRequest(ServiceAgent& agent, const char* action);
  ~AgentRequest();
  AgentRequest(const AgentRequest&) = delete;
  AgentRequest& operator=(const AgentRequest&) = delete;
  UpnpActionRequest& operator*() { return m_request; }
  UpnpActionRequest* operator->() { return &m_request; }

 private:
  UpnpActionRequest m_request;
};

/// Base send, waiting: the base stamps the user id and hands the caller's
/// time-out (seconds; 0 or less is the SDK's 30) on unchanged.
void SendBaseSync(ServiceAgent& agent, UpnpActionRequest& request, int timeout);
/// Base send with a completion: nothing is sent by an agent that is not
/// started; "asyncId" goes last.
void SendBaseAsync(ServiceAgent& agent, UpnpActionRequest& request, int timeout);
/// Direct send, waiting: the agent's user id, then its control point
/// itself (-7 "controlPtr" without one).
void SendDirectSync(ServiceAgent& agent, UpnpActionRequest& request, int timeout);
/// Direct send with a completion to `target` (the agent's response agent;
/// null before Start and after Stop, which the control point refuses with
/// -7): no "asyncId", so replies are matched to no sink generation.
void SendDirectAsync(ServiceAgent& agent, UpnpActionRequest& request, IZentorr* target, int timeout);
/// Direct sends that carry no user id at all, for services whose requests
/// go out without one: what such a request may do is the device's decision.
/// Otherwise as SendDirectSync and SendDirectAsync.
void SendDirectSyncWithoutUser(ServiceAgent& agent, UpnpActionRequest& request, int timeout);
void SendDirectAsyncWithoutUser(ServiceAgent& agent, UpnpActionRequest& request, IZentorr* target,
                                int timeout);
/// System send: multicast by the base with "deviceType" (`deviceType`, or
/// the owner's device type, or none without an owner); nothing comes back.
void SendSystem(ServiceAgent& agent, UpnpActionRequest& request, const char* deviceType);

/// One action on the base path: `add` fills the request; a waiting send
/// then hands the request, with its reply, to `read`, an asynchronous one
/// returns once the request is handed on. The request is freed on every
/// way out.
template <typename Add, typename Read>
void ExchangeBase(ServiceAgent& agent, const char* action, bool wait, int timeout, Add&& add, Read&& read) {
  AgentRequest request(agent, action);
  add(*request);
  if (!wait) {
    SendBaseAsync(agent, *request, timeout);
    return;
  }
  SendBaseSync(agent, *request, timeout);
  read(*request);
}

/// A new value object of `objectId` from the control point's factory, one
/// reference for the caller; the factory's reference is given back.
Zentorr<DynamicRef<MultiLock>>* NewReplyValue(ServiceAgent& agent, int objectId);

/// The serialisable side of a value type the agent does not link. A null
/// value stays null (the argument adder refuses it).
template <class Value>
IXMLSerializable* XmlOf(Value* value) {
  return value;
}

/// A value object made by a factory or the loader as the type it was made
/// for.
template <class Value>
Value* ValueAs(Zentorr<DynamicRef<MultiLock>>* value) {
  return static_cast<Value*>(value);
}

/// Holds a reply's value object until the callback has returned or thrown.
class ReplyValue {
 public:
  explicit ReplyValue(Zentorr<DynamicRef<MultiLock>>* value) : m_value(value) {}
  ~ReplyValue();
  ReplyValue(const ReplyValue&) = delete;
  ReplyValue& operator=(const ReplyValue&) = delete;
  Zentorr<DynamicRef<MultiLock>>* Get() const { return m_value; }

 private:
  Zentorr<DynamicRef<MultiLock>>* m_value;
};

/// The one log line of every agent: an exception the reply dispatch of
/// `serviceType` dropped for `action`, at level 3, no argument values.
void LogDroppedReply(const std::string& serviceType, const std::string& action);

/// The reply dispatch, in its most general form: under the agent lock the
/// base's validation (which hands error replies to OnActionError), then the
/// sink's answer and view of `sinkId` (an integer id, or a GUID for sinks
/// without one), which `accept(answer, view)` judges: false ends the
/// dispatch quietly, a throw is a failure of the dispatch. Then `body` with
/// the reply's action name and the view. With `reportRk` a CRkException
/// thrown on the way goes, after the unlock, to the agent's
/// OnActionError(reply, exception), which takes the agent lock again;
/// anything else is dropped after the unlock and logged by LogDroppedReply.
template <class Sink, typename SinkId, typename A, typename F>
void DispatchReplyChecked(ServiceAgent& agent, pthread_mutex_t* agentLock, UpnpActionResponse& reply,
                          const SinkId& sinkId, A&& accept, F&& body, bool reportRk) {
  bool dropped = false;
  bool failed = false;
  CRkException failure;
  std::string action;
  {
    CZtMutexAutoLock lock(agentLock);
    try {
      if (agent.ValidateAsyncResponse(reply) != 1) return;
      action = reply.GetActionName();
      IZentorr* sink = agent.GetControlAsync();
      if (sink == nullptr) return;
      void* view = nullptr;
      const int answer = sink->QueryInterface(sinkId, &view);
      // The agent lock keeps the sink registered while the callback runs.
      sink->Release(-1);
      if (!accept(answer, view)) return;
      body(action, static_cast<Sink*>(view));
    } catch (const CRkException& e) {
      if (reportRk) {
        failed = true;
        failure = e;
      } else {
        dropped = true;
      }
    } catch (...) {
      dropped = true;
    }
  }
  if (failed) {
    agent.OnActionError(reply, failure);
  } else if (dropped) {
    LogDroppedReply(agent.GetType(), action);
  }
}

/// The reply dispatch in either style: as DispatchReply, except that with
/// `reportRk` a CRkException thrown on the way (a missing reply argument,
/// a failed object creation, one of the sink's) goes, after the unlock, to
/// the agent's OnActionError(reply, exception), which takes the agent lock
/// again; anything else is dropped and logged.
template <class Sink, typename SinkId, typename F>
void DispatchReplyReporting(ServiceAgent& agent, pthread_mutex_t* agentLock, UpnpActionResponse& reply,
                            const SinkId& sinkId, F&& body, bool reportRk) {
  DispatchReplyChecked<Sink>(
      agent, agentLock, reply, sinkId, [](int answer, void* view) { return answer >= 0 && view != nullptr; },
      body, reportRk);
}

/// The reply dispatch: under the agent lock the base's validation (which
/// hands error replies to OnActionError), then the sink's view of
/// `sinkId`, asked by integer id or, for sinks without one, by GUID, handed
/// with the reply's action name to `body`; a sink without that view gets
/// nothing. The lock stays held until `body` returns, so a sink may call
/// the agent on its own thread and cannot be replaced meanwhile. What is
/// thrown on the way is dropped after the unlock, logged by
/// LogDroppedReply.
template <class Sink, typename SinkId, typename F>
void DispatchReply(ServiceAgent& agent, pthread_mutex_t* agentLock, UpnpActionResponse& reply,
                   const SinkId& sinkId, F&& body) {
  DispatchReplyReporting<Sink>(agent, agentLock, reply, sinkId, body, false);
}

/// The text of the reply's argument `name`, empty when it has none.
std::string ReplyText(UpnpAction& reply, const char* name);
/// The text the request that `reply` answers carried as `name` (the
/// completion keeps the request as sent), empty when it had none: how
/// replies that do not name their element get it back.
std::string RequestText(UpnpAction& reply, const char* name);
/// A value some devices leave out of their reply: the reply's `name` read by
/// `decode` when the reply has it, else what the request sent as `name`,
/// read as decimal. Taken from the reply alone, the sink would be told a
/// value nobody set.
std::int32_t ReplyOrSent(UpnpActionResponse& reply, const char* name,
                         std::int32_t (*decode)(const std::string&));

/// A new value object of `objectId` made by the loader through the library
/// map, one reference for the caller; the loader's failure is thrown.
Zentorr<DynamicRef<MultiLock>>* LoadReplyValue(int objectId);

/// The reply dispatch of the array agents, which match no generation:
/// under the agent lock, a reply with no sink registered is dropped (an
/// error reply too); an error reply goes to the agent's OnActionError;
/// otherwise the sink's view of `sinkId` and the reply's action name go to
/// `body`, so a reply to a request sent under an earlier sink reaches the
/// current one. What is thrown on the way is dropped after the unlock,
/// logged by LogDroppedReply.
template <class Sink, typename F>
void DispatchReplyUnmatched(ServiceAgent& agent, pthread_mutex_t* agentLock, UpnpActionResponse& reply,
                            int sinkId, F&& body) {
  bool dropped = false;
  std::string action;
  {
    CZtMutexAutoLock lock(agentLock);
    try {
      IZentorr* sink = agent.GetControlAsync();
      if (sink == nullptr) return;
      void* view = nullptr;
      const int answer = sink->QueryInterface(sinkId, &view);
      // The agent lock keeps the sink registered while the callback runs.
      sink->Release(-1);
      action = reply.GetActionName();
      if (reply.GetErrorCode() != 0) {
        agent.OnActionError(reply);
        return;
      }
      if (answer < 0 || view == nullptr) return;
      body(action, static_cast<Sink*>(view));
    } catch (...) {
      dropped = true;
    }
  }
  if (dropped) LogDroppedReply(agent.GetType(), action);
}

}  // namespace AgentCommon

#endif
