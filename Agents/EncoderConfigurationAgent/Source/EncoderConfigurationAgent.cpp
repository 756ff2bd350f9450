// EncoderConfigurationAgent.cpp: the Encoder configuration agent: its values on the shared body.
#include "System/EncoderConfigurationAgent.h"

#include "AgentCommon/AgentSinks.h"
#include "System/ConfigurationAgentBody.h"
#include "System/IEncoderConfigurationAsync.h"
#include "System/EncoderConfig.h"

using namespace AgentCommon;

namespace {

constexpr const char* kSrc = "Source/EncoderConfigurationAgent";

// Throw points of the agent's own exceptions, known to support tools.
constexpr unsigned kLineSetControlAsync = 269;

const ConfigurationAgentBody::Table kTable = {
    kSrc,
    ENCODER_CONFIGURATION::PAR_NAME_ENCODER_CONFIG,
    ENCODER_CONFIGURATION::OBJECT_ID_ENCODER_CONFIG,
    {121, 133, 147, 161, 174, 186, 199, 212},
    false,
    true,
};

}  // namespace

EncoderConfigurationAgent::~EncoderConfigurationAgent() {
  // No reply may enter while the agent is half destroyed.
  try {
    Stop();
  } catch (...) {
  }
}

E_RESULT EncoderConfigurationAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (AnswerAgentInterface(iid, IEncoderConfigurationAgent::Guid(),
                           static_cast<IEncoderConfigurationAgent*>(this), out) != 0)
    return 1;
  return ServiceAgent::QueryInterface(iid, out);
}

void EncoderConfigurationAgent::SetControlAsync(IZentorr* sink) {
  CheckSinkS1(sink, IEncoderConfigurationAsync::Guid(), "EncoderConfigurationAgent::SetControlAsync",
              kLineSetControlAsync, kSrc);
  ServiceAgent::SetControlAsync(sink);
}

void EncoderConfigurationAgent::GetConfigurationSync(EncoderConfig* config) {
  ConfigurationAgentBody::GetConfigurationSync(*this, kTable, XmlOf(config));
}

void EncoderConfigurationAgent::GetConfigurationAsync() {
  ConfigurationAgentBody::GetConfigurationAsync(*this, kTable);
}

void EncoderConfigurationAgent::SetConfigurationSync(EncoderConfig* config) {
  ConfigurationAgentBody::SetConfigurationSync(*this, kTable, XmlOf(config));
}

void EncoderConfigurationAgent::SetConfigurationAsync(EncoderConfig* config) {
  ConfigurationAgentBody::SetConfigurationAsync(*this, kTable, XmlOf(config));
}

void EncoderConfigurationAgent::ResetConfigurationSync() {
  ConfigurationAgentBody::ResetConfigurationSync(*this, kTable);
}

void EncoderConfigurationAgent::ResetConfigurationAsync() {
  ConfigurationAgentBody::ResetConfigurationAsync(*this, kTable);
}

void EncoderConfigurationAgent::IdentifySync() { ConfigurationAgentBody::IdentifySync(*this, kTable); }

void EncoderConfigurationAgent::IdentifyAsync() { ConfigurationAgentBody::IdentifyAsync(*this, kTable); }

void EncoderConfigurationAgent::OnActionResponse(UpnpActionResponse& response) {
  ConfigurationAgentBody::Dispatch<IEncoderConfigurationAsync, EncoderConfig>(
      *this, GetAgentLock(), response, IEncoderConfigurationAsync::kInterfaceId, kTable);
}
