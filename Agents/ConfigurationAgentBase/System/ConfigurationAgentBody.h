// ConfigurationAgentBody.h: what the encoder, decoder and alarm relay configuration agents share.
#ifndef ZT_AGENTS_CONFIGURATIONAGENTBODY_H
#define ZT_AGENTS_CONFIGURATIONAGENTBODY_H

#include "AgentCommon/AgentSends.h"
#include "System/ServiceAgent.h"
#include "System/UpnpActionResponse.h"
#include "System/XMLSerializable.h"

#include <pthread.h>

#include <string>

/// The actions the three services share.
namespace DEVICE_CONFIGURATION {
constexpr const char* ACT_NAME_GET_CONFIGURATION = "GetConfiguration";
constexpr const char* ACT_NAME_SET_CONFIGURATION = "SetConfiguration";
constexpr const char* ACT_NAME_RESET_CONFIGURATION = "ResetConfiguration";
constexpr const char* ACT_NAME_IDENTIFY = "Identify";
}  // namespace DEVICE_CONFIGURATION

namespace ConfigurationAgentBody {

/// The throw lines of one agent's calls (0 where it has no such call).
struct Lines {
  unsigned getSync;
  unsigned getAsync;
  unsigned setSync;
  unsigned setAsync;
  unsigned resetSync;
  unsigned resetAsync;
  unsigned identifySync;
  unsigned identifyAsync;
};

/// Where the three agents differ.
struct Table {
  const char* src;       ///< the throw point's source ("Source/<Class>")
  const char* valueArg;  ///< the argument of the configuration value
  int objectId;          ///< the value's object id in the control point's factory
  Lines lines;
  bool stampsUserId;     ///< the agent puts its user id on every request itself
  bool identifyIsReset;  ///< an "Identify" reply is reported as a reset
};

/// The calls, each in the rethrow style with the time-out 15 s; the
/// asynchronous ones send nothing while the agent is not started. A reply's
/// value argument is read into `value` when there is one (its absence is no
/// failure); a null `value` to send is the argument adder's -7.
void GetConfigurationSync(ServiceAgent& agent, const Table& table, IXMLSerializable* value);
void GetConfigurationAsync(ServiceAgent& agent, const Table& table);
void SetConfigurationSync(ServiceAgent& agent, const Table& table, IXMLSerializable* value);
void SetConfigurationAsync(ServiceAgent& agent, const Table& table, IXMLSerializable* value);
void ResetConfigurationSync(ServiceAgent& agent, const Table& table);
void ResetConfigurationAsync(ServiceAgent& agent, const Table& table);
void IdentifySync(ServiceAgent& agent, const Table& table);
void IdentifyAsync(ServiceAgent& agent, const Table& table);

/// The reply dispatch: the sink's view by integer id `sinkId`, then by
/// action name: a new Value from the control point's factory for
/// "GetConfiguration", the set and reset callbacks, "Identify" as a reset
/// where the table says so, nothing for other names.
template <class Sink, class Value>
void Dispatch(ServiceAgent& agent, pthread_mutex_t* agentLock, UpnpActionResponse& response, int sinkId,
              const Table& table) {
  AgentCommon::DispatchReply<Sink>(
      agent, agentLock, response, sinkId, [&](const std::string& action, Sink* sink) {
        if (action == DEVICE_CONFIGURATION::ACT_NAME_GET_CONFIGURATION) {
          AgentCommon::ReplyValue value(AgentCommon::NewReplyValue(agent, table.objectId));
          Value* config = AgentCommon::ValueAs<Value>(value.Get());
          response.GetResponseArgument(table.valueArg, AgentCommon::XmlOf(config));
          sink->OnGetConfigurationAsync(config);
        } else if (action == DEVICE_CONFIGURATION::ACT_NAME_SET_CONFIGURATION) {
          sink->OnSetConfigurationAsync();
        } else if (action == DEVICE_CONFIGURATION::ACT_NAME_RESET_CONFIGURATION ||
                   (table.identifyIsReset && action == DEVICE_CONFIGURATION::ACT_NAME_IDENTIFY)) {
          sink->OnResetConfigurationAsync();
        }
      });
}

}  // namespace ConfigurationAgentBody

#endif
