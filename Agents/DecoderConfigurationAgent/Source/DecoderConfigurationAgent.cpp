// DecoderConfigurationAgent.cpp: the Decoder configuration agent: its values on the shared body.
#include "System/DecoderConfigurationAgent.h"

#include "AgentCommon/AgentSinks.h"
#include "System/ConfigurationAgentBody.h"
#include "System/IDecoderConfigurationAsync.h"
#include "System/DecoderConfig.h"

using namespace AgentCommon;

namespace {

constexpr const char* kSrc = "Source/DecoderConfigurationAgent";

// Throw points of the agent's own exceptions, known to support tools.
constexpr unsigned kLineSetControlAsync = 248;

const ConfigurationAgentBody::Table kTable = {
    kSrc,
    DECODER_CONFIGURATION::PAR_NAME_DECODER_CONFIG,
    DECODER_CONFIGURATION::OBJECT_ID_DECODER_CONFIG,
    {120, 133, 147, 161, 174, 187, 200, 0},
    false,
    false,
};

}  // namespace

DecoderConfigurationAgent::~DecoderConfigurationAgent() {
  // No reply may enter while the agent is half destroyed.
  try {
    Stop();
  } catch (...) {
  }
}

E_RESULT DecoderConfigurationAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (AnswerAgentInterface(iid, IDecoderConfigurationAgent::Guid(),
                           static_cast<IDecoderConfigurationAgent*>(this), out) != 0)
    return 1;
  return ServiceAgent::QueryInterface(iid, out);
}

void DecoderConfigurationAgent::SetControlAsync(IZentorr* sink) {
  CheckSinkS2(sink, IDecoderConfigurationAsync::Guid(), "IDecoderConfigurationAsync", "agentPtr",
              kLineSetControlAsync, kSrc);
  ServiceAgent::SetControlAsync(sink);
}

void DecoderConfigurationAgent::GetConfigurationSync(DecoderConfig* config) {
  ConfigurationAgentBody::GetConfigurationSync(*this, kTable, XmlOf(config));
}

void DecoderConfigurationAgent::GetConfigurationAsync() {
  ConfigurationAgentBody::GetConfigurationAsync(*this, kTable);
}

void DecoderConfigurationAgent::SetConfigurationSync(DecoderConfig* config) {
  ConfigurationAgentBody::SetConfigurationSync(*this, kTable, XmlOf(config));
}

void DecoderConfigurationAgent::SetConfigurationAsync(DecoderConfig* config) {
  ConfigurationAgentBody::SetConfigurationAsync(*this, kTable, XmlOf(config));
}

void DecoderConfigurationAgent::ResetConfigurationSync() {
  ConfigurationAgentBody::ResetConfigurationSync(*this, kTable);
}

void DecoderConfigurationAgent::ResetConfigurationAsync() {
  ConfigurationAgentBody::ResetConfigurationAsync(*this, kTable);
}

void DecoderConfigurationAgent::IdentifySync() { ConfigurationAgentBody::IdentifySync(*this, kTable); }

void DecoderConfigurationAgent::OnActionResponse(UpnpActionResponse& response) {
  ConfigurationAgentBody::Dispatch<IDecoderConfigurationAsync, DecoderConfig>(
      *this, GetAgentLock(), response, IDecoderConfigurationAsync::kInterfaceId, kTable);
}
