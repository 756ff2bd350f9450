// ConfigurationAgentBody.cpp: the calls of the encoder, decoder and alarm relay configuration agents.
#include "System/ConfigurationAgentBody.h"

#include "AgentCommon/AgentCalls.h"

using namespace AgentCommon;
using namespace DEVICE_CONFIGURATION;

namespace ConfigurationAgentBody {

namespace {

// The request's arguments by `add`, then, where the agent does so itself,
// its user id (the base send stamps the same one again).
template <typename Add>
auto Arguments(ServiceAgent& agent, const Table& table, Add add) {
  return [&agent, &table, add](UpnpActionRequest& request) {
    add(request);
    if (table.stampsUserId) request.SetUserID(agent.GetUserID().c_str());
  };
}

auto ValueArg(const Table& table, IXMLSerializable* value) {
  return [&table, value](UpnpActionRequest& request) { request.AddRequestArgument(table.valueArg, value); };
}

}  // namespace

void GetConfigurationSync(ServiceAgent& agent, const Table& table, IXMLSerializable* value) {
  CallSync(agent, table.src, table.lines.getSync, ACT_NAME_GET_CONFIGURATION,
           Arguments(agent, table, NoArguments),
           [&](UpnpAction& reply) { reply.GetResponseArgument(table.valueArg, value); });
}

void GetConfigurationAsync(ServiceAgent& agent, const Table& table) {
  CallAsync(agent, table.src, table.lines.getAsync, ACT_NAME_GET_CONFIGURATION,
            Arguments(agent, table, NoArguments));
}

void SetConfigurationSync(ServiceAgent& agent, const Table& table, IXMLSerializable* value) {
  CallSync(agent, table.src, table.lines.setSync, ACT_NAME_SET_CONFIGURATION,
           Arguments(agent, table, ValueArg(table, value)));
}

void SetConfigurationAsync(ServiceAgent& agent, const Table& table, IXMLSerializable* value) {
  CallAsync(agent, table.src, table.lines.setAsync, ACT_NAME_SET_CONFIGURATION,
            Arguments(agent, table, ValueArg(table, value)));
}

void ResetConfigurationSync(ServiceAgent& agent, const Table& table) {
  CallSync(agent, table.src, table.lines.resetSync, ACT_NAME_RESET_CONFIGURATION,
           Arguments(agent, table, NoArguments));
}

void ResetConfigurationAsync(ServiceAgent& agent, const Table& table) {
  CallAsync(agent, table.src, table.lines.resetAsync, ACT_NAME_RESET_CONFIGURATION,
            Arguments(agent, table, NoArguments));
}

void IdentifySync(ServiceAgent& agent, const Table& table) {
  CallSync(agent, table.src, table.lines.identifySync, ACT_NAME_IDENTIFY,
           Arguments(agent, table, NoArguments));
}

void IdentifyAsync(ServiceAgent& agent, const Table& table) {
  CallAsync(agent, table.src, table.lines.identifyAsync, ACT_NAME_IDENTIFY,
            Arguments(agent, table, NoArguments));
}

}  // namespace ConfigurationAgentBody
