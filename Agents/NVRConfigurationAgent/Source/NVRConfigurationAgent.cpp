// NVRConfigurationAgent.cpp: the NVR configuration agent's synchronous actions.
#include "System/NVRConfigurationAgent.h"

#include "AgentCommon/AgentCalls.h"
#include "AgentCommon/AgentFactory.h"
#include "AgentCommon/AgentSinks.h"
#include "System/INVRConfigurationAsync.h"
#include "System/NVRConfig.h"

using namespace AgentCommon;
using namespace NVR_CONFIGURATION;

namespace {

// Handed to the sink check and to every CallSync together with a line constant, so that an
// exception names its place in this agent.
constexpr const char* kSrc = "Source/NVRConfigurationAgent";

// Throw points of the agent's own exceptions, known to support tools.
constexpr unsigned kLineSetControlAsync = 115;
// These are fixed numbers, not positions in this file: moving code must not change them. The unit
// test expects 115 for a refused sink.
constexpr unsigned kLineIdentifySync = 154;
constexpr unsigned kLineGetConfigurationSync = 170;
constexpr unsigned kLineSetConfigurationSync = 185;
constexpr unsigned kLineResetConfigurationSync = 199;

}  // namespace

// The factory object exists from construction but loads nothing until Start, which is why
// GetFactory can be called earlier and gives null.
NVRConfigurationAgent::NVRConfigurationAgent(DeviceAgent* owner, const char* domain, const char* type,
                                             const char* version)
    : ServiceAgent(owner, domain, type, version), m_factory(new OwnFactory()) {}

NVRConfigurationAgent::NVRConfigurationAgent(DeviceAgent* owner)
    : NVRConfigurationAgent(owner, NC_NAMESPACE, NC_TYPE, NC_VERSION) {}

NVRConfigurationAgent::NVRConfigurationAgent() : NVRConfigurationAgent(nullptr) {}

NVRConfigurationAgent::~NVRConfigurationAgent() {
  // No reply may enter while the agent is half destroyed; the factory goes
  // after that, with the members.
  try {
    // An exception that left a destructor would end the process, so whatever Stop throws is
    // dropped here.
    ServiceAgent::Stop();
  } catch (...) {
  }
}

// The agent's own interface is tried first; a non-zero answer means `out` is filled. Any other id
// falls through to the base, whose result is returned as it is.
E_RESULT NVRConfigurationAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (AnswerAgentInterface(iid, INVRConfigurationAgent::Guid(), static_cast<INVRConfigurationAgent*>(this),
                           out) != 0)
    return 1;
  return ServiceAgent::QueryInterface(iid, out);
}

void NVRConfigurationAgent::Start() {
  m_factory->Load();
  ServiceAgent::Start();
}

void NVRConfigurationAgent::Stop() { ServiceAgent::Stop(); }

ZentorrFactory* NVRConfigurationAgent::GetFactory() { return m_factory->Hold(); }

void NVRConfigurationAgent::SetControlAsync(IZentorr* sink) {
  // A refused sink leaves by exception here, so the base is not reached and keeps the sink it had.
  CheckSinkS1(sink, INVRConfigurationAsync::Guid(), "NVRConfigurationAgent::SetControlAsync",
              kLineSetControlAsync, kSrc);
  ServiceAgent::SetControlAsync(sink);
}

void NVRConfigurationAgent::OnActionResponse(UpnpActionResponse& /*response*/) {}

void NVRConfigurationAgent::GetConfigurationSync(NVRConfig* nvrConfig) {
  // The reader captures `nvrConfig` by reference, which holds because the call is synchronous:
  // this frame is still there when the reply is read.
  CallSync(*this, kSrc, kLineGetConfigurationSync, ACT_NAME_GET_CONFIGURATION, NoArguments,
           [&](UpnpAction& reply) { reply.GetResponseArgument(PAR_NAME_NVR_CONFIG, XmlOf(nvrConfig)); });
}

void NVRConfigurationAgent::SetConfigurationSync(NVRConfig* nvrConfig) {
  // No reader is passed: a normal return is the only sign of success, and a failure arrives as an
  // exception. Reset and Identify work the same way.
  CallSync(*this, kSrc, kLineSetConfigurationSync, ACT_NAME_SET_CONFIGURATION,
           XmlArg(PAR_NAME_NVR_CONFIG, nvrConfig));
}

void NVRConfigurationAgent::ResetConfigurationSync() {
  CallSync(*this, kSrc, kLineResetConfigurationSync, ACT_NAME_RESET_CONFIGURATION, NoArguments);
}

void NVRConfigurationAgent::IdentifySync() {
  CallSync(*this, kSrc, kLineIdentifySync, ACT_NAME_IDENTIFY, NoArguments);
}
