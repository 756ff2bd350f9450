// VarnoConfigurationAgent.cpp: the Varno configuration agent's actions, system send and reply dispatch.
#include "System/VarnoConfigurationAgent.h"

#include "AgentCommon/AgentCalls.h"
#include "AgentCommon/AgentFactory.h"
#include "AgentCommon/AgentSinks.h"
#include "System/DeviceAgent.h"
#include "System/ExportedPublicKey.h"
#include "System/IVarnoConfigurationAsync.h"
#include "System/RkStrToNum.h"
#include "System/RkThrow.h"
#include "System/UpnpActionResponse.h"
#include "System/VarnoConfig.h"
#include "System/ZentorrActionVersion.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrSecurity.h"
#include "System/ZtAutoRef.h"
#include "System/ZtResult.h"

#include <string>

using namespace AgentCommon;
using namespace VARNO_CONFIGURATION;

namespace {

constexpr const char* kSrc = "Source/VarnoConfigurationAgent";

// Throw points of the agent's own exceptions, known to support tools.
constexpr unsigned kLineSetControlAsync = 104;
constexpr unsigned kLineGetLocationSync = 143;
constexpr unsigned kLineGetLocationAsync = 156;
constexpr unsigned kLineSetDescriptionSync = 175;
constexpr unsigned kLineSetDescriptionAsync = 194;
constexpr unsigned kLineGetConfigurationSync = 208;
constexpr unsigned kLineGetConfigurationAsync = 221;
constexpr unsigned kLineSetConfigurationSync = 237;
constexpr unsigned kLineSetConfigurationAsync = 253;
constexpr unsigned kLineResetConfigurationSync = 268;
constexpr unsigned kLineResetConfigurationAsync = 283;
constexpr unsigned kLineSetSystemConfiguration = 299;
constexpr unsigned kLineRestartSync = 314;
constexpr unsigned kLineRestartAsync = 329;
constexpr unsigned kLineGetModelNameSync = 343;
constexpr unsigned kLineGetModelNameAsync = 356;
constexpr unsigned kLineGetModelNumberSync = 370;
constexpr unsigned kLineGetModelNumberAsync = 383;
constexpr unsigned kLineResetSyncedSync = 398;
constexpr unsigned kLineResetSyncedAsync = 413;
constexpr unsigned kLineGetPublicKeySync = 427;

// The security mode's bit that signs outgoing messages.
constexpr unsigned int kSigns = 2;

// "modelName" only when the caller gives one.
auto ModelName(const char* modelName) {
  return [modelName](UpnpActionRequest& request) {
    if (modelName != nullptr) request.AddRequestArgument(PAR_NAME_MODEL_NAME, modelName);
  };
}

// "location" always (a null one is the adder's -7), then the action version.
auto Description(const char* location) {
  return [location](UpnpActionRequest& request) {
    request.AddRequestArgument(PAR_NAME_LOCATION, location);
    request.AddRequestArgument(ZENTORR::PAR_NAME_ACTION_VERSION,
                               ZENTORR::ToStdStr<int>(ZENTORR::RK_ACT_VER_1).c_str());
  };
}

// "modelName" when given, then "varnoConfig".
auto Configuration(const char* modelName, VarnoConfig* config) {
  return [modelName, config](UpnpActionRequest& request) {
    ModelName(modelName)(request);
    XmlArg(PAR_NAME_VARNO_CONFIG, config)(request);
  };
}

}  // namespace

VarnoConfigurationAgent::VarnoConfigurationAgent(DeviceAgent* owner, const char* domain, const char* type,
                                                 const char* version)
    : ServiceAgent(owner, domain, type, version), m_factory(new OwnFactory()) {}

VarnoConfigurationAgent::VarnoConfigurationAgent(DeviceAgent* owner)
    : VarnoConfigurationAgent(owner, "schemas-varno-com", SERVICE_TYPE, SERVICE_VERSION) {}

VarnoConfigurationAgent::VarnoConfigurationAgent() : VarnoConfigurationAgent(nullptr) {}

VarnoConfigurationAgent::~VarnoConfigurationAgent() {
  // No reply may enter while the agent is half destroyed; the factory goes
  // after that, with the members.
  try {
    ServiceAgent::Stop();
  } catch (...) {
  }
}

E_RESULT VarnoConfigurationAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (AnswerAgentInterface(iid, IVarnoConfigurationAgent::Guid(),
                           static_cast<IVarnoConfigurationAgent*>(this), out) != 0)
    return 1;
  return ServiceAgent::QueryInterface(iid, out);
}

void VarnoConfigurationAgent::Start() {
  m_factory->Load();
  ServiceAgent::Start();
}

void VarnoConfigurationAgent::Stop() { ServiceAgent::Stop(); }

ZentorrFactory* VarnoConfigurationAgent::GetFactory() { return m_factory->Hold(); }

void VarnoConfigurationAgent::SetControlAsync(IZentorr* sink) {
  CheckSinkS1(sink, IVarnoConfigurationAsync::Guid(), "VarnoConfigurationAgent::SetControlAsync",
              kLineSetControlAsync, kSrc);
  ServiceAgent::SetControlAsync(sink);
}

void VarnoConfigurationAgent::GetLocationSync(std::string& location) {
  CallSync(*this, kSrc, kLineGetLocationSync, ACT_NAME_GET_LOCATION, NoArguments,
           [&](UpnpAction& reply) { reply.GetResponseArgument(PAR_NAME_LOCATION, location); });
}

void VarnoConfigurationAgent::GetLocationAsync() {
  CallAsync(*this, kSrc, kLineGetLocationAsync, ACT_NAME_GET_LOCATION, NoArguments);
}

void VarnoConfigurationAgent::SetDescriptionSync(const char* location) {
  CallSync(*this, kSrc, kLineSetDescriptionSync, ACT_NAME_SET_DESCRIPTION, Description(location));
}

void VarnoConfigurationAgent::SetDescriptionAsync(const char* location) {
  CallAsync(*this, kSrc, kLineSetDescriptionAsync, ACT_NAME_SET_DESCRIPTION, Description(location));
}

void VarnoConfigurationAgent::GetConfigurationSync(VarnoConfig* config) {
  CallSync(*this, kSrc, kLineGetConfigurationSync, ACT_NAME_GET_CONFIGURATION, NoArguments,
           [&](UpnpAction& reply) { reply.GetResponseArgument(PAR_NAME_VARNO_CONFIG, XmlOf(config)); });
}

void VarnoConfigurationAgent::GetConfigurationAsync() {
  CallAsync(*this, kSrc, kLineGetConfigurationAsync, ACT_NAME_GET_CONFIGURATION, NoArguments);
}

void VarnoConfigurationAgent::SetConfigurationSync(const char* modelName, VarnoConfig* config) {
  CallSync(*this, kSrc, kLineSetConfigurationSync, ACT_NAME_SET_CONFIGURATION,
           Configuration(modelName, config));
}

void VarnoConfigurationAgent::SetConfigurationAsync(const char* modelName, VarnoConfig* config) {
  CallAsync(*this, kSrc, kLineSetConfigurationAsync, ACT_NAME_SET_CONFIGURATION,
            Configuration(modelName, config));
}

void VarnoConfigurationAgent::ResetConfigurationSync(const char* modelName) {
  CallSync(*this, kSrc, kLineResetConfigurationSync, ACT_NAME_RESET_CONFIGURATION, ModelName(modelName));
}

void VarnoConfigurationAgent::ResetConfigurationAsync(const char* modelName) {
  CallAsync(*this, kSrc, kLineResetConfigurationAsync, ACT_NAME_RESET_CONFIGURATION, ModelName(modelName));
}

void VarnoConfigurationAgent::SetSystemConfiguration(const char* modelName, VarnoConfig* config) {
  Rethrow(kSrc, kLineSetSystemConfiguration, [&] {
    {
      // Devices that validate refuse unsigned system commands, and a whole
      // configuration never goes out in the clear to every device of a type.
      CZtAutoRef<ZentorrControlPoint> cp(GetControlPoint(), 0);
      if (!cp.IsEmpty() && (cp->GetSecurity()->GetMode() & kSigns) == 0)
        RkThrow<0x030075F8>(ZT_RESULT::kFailed, "System/MsgSystemGen", kLineSetSystemConfiguration, kSrc);
    }
    // An agent without an owning device sends no "deviceType": every device
    // of the installation takes it, as the console's own settings must.
    AgentRequest request(*this, ACT_NAME_SET_CONFIGURATION);
    Configuration(modelName, config)(*request);
    SendSystem(*this, *request, nullptr);
  });
}

void VarnoConfigurationAgent::RestartSync(const char* modelName) {
  CallSync(*this, kSrc, kLineRestartSync, ACT_NAME_RESTART, ModelName(modelName));
}

void VarnoConfigurationAgent::RestartAsync(const char* modelName) {
  CallAsync(*this, kSrc, kLineRestartAsync, ACT_NAME_RESTART, ModelName(modelName));
}

void VarnoConfigurationAgent::GetModelNameSync(std::string& modelName) {
  CallSync(*this, kSrc, kLineGetModelNameSync, ACT_NAME_GET_MODEL_NAME, NoArguments,
           [&](UpnpAction& reply) { reply.GetResponseArgument(PAR_NAME_MODEL_NAME, modelName); });
}

void VarnoConfigurationAgent::GetModelNameAsync() {
  CallAsync(*this, kSrc, kLineGetModelNameAsync, ACT_NAME_GET_MODEL_NAME, NoArguments);
}

void VarnoConfigurationAgent::GetModelNumberSync(std::string& modelNumber) {
  CallSync(*this, kSrc, kLineGetModelNumberSync, ACT_NAME_GET_MODEL_NUMBER, NoArguments,
           [&](UpnpAction& reply) { reply.GetResponseArgument(PAR_NAME_MODEL_NUMBER, modelNumber); });
}

void VarnoConfigurationAgent::GetModelNumberAsync() {
  CallAsync(*this, kSrc, kLineGetModelNumberAsync, ACT_NAME_GET_MODEL_NUMBER, NoArguments);
}

void VarnoConfigurationAgent::ResetSyncedSync(const char* modelName) {
  CallSync(*this, kSrc, kLineResetSyncedSync, ACT_NAME_RESET_SYNCED, ModelName(modelName));
}

void VarnoConfigurationAgent::ResetSyncedAsync(const char* modelName) {
  CallAsync(*this, kSrc, kLineResetSyncedAsync, ACT_NAME_RESET_SYNCED, ModelName(modelName));
}

void VarnoConfigurationAgent::GetPublicKeySync(ExportedPublicKey* key) {
  CallSync(*this, kSrc, kLineGetPublicKeySync, ACT_NAME_GET_PUBLIC_KEY, NoArguments,
           [&](UpnpAction& reply) { reply.GetResponseArgument(PAR_NAME_PUBLIC_KEY, XmlOf(key)); });
}

void VarnoConfigurationAgent::OnActionResponse(UpnpActionResponse& response) {
  DispatchReply<IVarnoConfigurationAsync>(
      *this, GetAgentLock(), response, IVarnoConfigurationAsync::kInterfaceId,
      [&](const std::string& action, IVarnoConfigurationAsync* sink) {
        if (action == ACT_NAME_GET_LOCATION) {
          sink->OnGetLocationAsync(ReplyText(response, PAR_NAME_LOCATION).c_str());
        } else if (action == ACT_NAME_SET_DESCRIPTION) {
          sink->OnSetDescriptionAsync();
        } else if (action == ACT_NAME_GET_CONFIGURATION) {
          // Without a VarnoConfig there is nothing to hand over: no
          // callback (the factory's refusal is thrown and dropped).
          ReplyValue value(m_factory->NewValue(OBJECT_ID_VARNO_CONFIG,
                                               "VarnoConfigurationAgent::OnActionResponse",
                                               kLineGetConfigurationAsync, kSrc));
          if (value.Get() == nullptr) return;
          VarnoConfig* config = ValueAs<VarnoConfig>(value.Get());
          response.GetResponseArgument(PAR_NAME_VARNO_CONFIG, XmlOf(config));
          sink->OnGetConfigurationAsync(config);
        } else if (action == ACT_NAME_SET_CONFIGURATION) {
          sink->OnSetConfigurationAsync();
        } else if (action == ACT_NAME_RESET_CONFIGURATION) {
          sink->OnResetConfigurationAsync();
        } else if (action == ACT_NAME_RESTART) {
          sink->OnRestartAsync();
        } else if (action == ACT_NAME_GET_MODEL_NAME) {
          sink->OnGetModelNameAsync(ReplyText(response, PAR_NAME_MODEL_NAME).c_str());
        } else if (action == ACT_NAME_GET_MODEL_NUMBER) {
          sink->OnGetModelNumberAsync(ReplyText(response, PAR_NAME_MODEL_NUMBER).c_str());
        } else if (action == ACT_NAME_RESET_SYNCED) {
          sink->OnResetSyncedAsync();
        }
      });
}
