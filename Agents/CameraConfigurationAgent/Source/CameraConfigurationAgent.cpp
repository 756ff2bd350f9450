// CameraConfigurationAgent.cpp: the camera configuration agent's actions and reply dispatch.
#include "System/CameraConfigurationAgent.h"

#include "AgentCommon/AgentExceptions.h"
#include "AgentCommon/AgentSends.h"
#include "AgentCommon/AgentSinks.h"
#include "System/CameraConfig.h"
#include "System/ICameraConfigurationAsync.h"
#include "System/UpnpActionResponse.h"

#include <string>

using namespace AgentCommon;
using namespace CAMERA_CONFIGURATION;

namespace {

constexpr const char* kSrc = "Source/CameraConfigurationAgent";

// Throw points of the agent's own exceptions, known to support tools.
constexpr unsigned kLineSetControlAsync = 94;
constexpr unsigned kLineGetConfigurationSync = 110;
constexpr unsigned kLineGetConfigurationAsync = 123;
constexpr unsigned kLineSetConfigurationSync = 137;
constexpr unsigned kLineSetConfigurationAsync = 151;
constexpr unsigned kLineResetConfigurationSync = 164;
constexpr unsigned kLineResetConfigurationAsync = 177;
constexpr unsigned kLineResetVideoQualitySync = 190;
constexpr unsigned kLineResetSystemVideoQuality = 203;

IXMLSerializable* XmlOf(CameraConfig* config) { return config; }

// A value the factory made for object id 390.
CameraConfig* CameraConfigOf(Zentorr<DynamicRef<MultiLock>>* value) {
  return static_cast<CameraConfig*>(value);
}

}  // namespace

CameraConfigurationAgent::~CameraConfigurationAgent() {
  // No reply may enter while the agent is half destroyed.
  try {
    Stop();
  } catch (...) {
  }
}

E_RESULT CameraConfigurationAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (AnswerAgentInterface(iid, ICameraConfigurationAgent::Guid(),
                           static_cast<ICameraConfigurationAgent*>(this), out) != 0)
    return 1;
  return ServiceAgent::QueryInterface(iid, out);
}

void CameraConfigurationAgent::SetControlAsync(IZentorr* sink) {
  CheckSinkS1(sink, ICameraConfigurationAsync::Guid(), "CameraConfigurationAgent::SetControlAsync",
              kLineSetControlAsync, kSrc);
  ServiceAgent::SetControlAsync(sink);
}

void CameraConfigurationAgent::GetConfigurationSync(CameraConfig* config, int timeout) {
  Rethrow(kSrc, kLineGetConfigurationSync, [&] {
    AgentRequest request(*this, ACT_NAME_GET_CONFIGURATION);
    SendBaseSync(*this, *request, timeout);
    // Whether it could be read is not the call's outcome.
    request->GetResponseArgument(PAR_NAME_CAMERA_CONFIG, XmlOf(config));
  });
}

void CameraConfigurationAgent::GetConfigurationAsync(int timeout) {
  Rethrow(kSrc, kLineGetConfigurationAsync, [&] {
    AgentRequest request(*this, ACT_NAME_GET_CONFIGURATION);
    SendBaseAsync(*this, *request, timeout);
  });
}

void CameraConfigurationAgent::SetConfigurationSync(CameraConfig* config, int timeout) {
  Rethrow(kSrc, kLineSetConfigurationSync, [&] {
    AgentRequest request(*this, ACT_NAME_SET_CONFIGURATION);
    request->AddRequestArgument(PAR_NAME_CAMERA_CONFIG, XmlOf(config));
    SendBaseSync(*this, *request, timeout);
  });
}

void CameraConfigurationAgent::SetConfigurationAsync(CameraConfig* config, int timeout) {
  Rethrow(kSrc, kLineSetConfigurationAsync, [&] {
    AgentRequest request(*this, ACT_NAME_SET_CONFIGURATION);
    request->AddRequestArgument(PAR_NAME_CAMERA_CONFIG, XmlOf(config));
    SendBaseAsync(*this, *request, timeout);
  });
}

void CameraConfigurationAgent::ResetConfigurationSync(int timeout) {
  Rethrow(kSrc, kLineResetConfigurationSync, [&] {
    AgentRequest request(*this, ACT_NAME_RESET_CONFIGURATION);
    SendBaseSync(*this, *request, timeout);
  });
}

void CameraConfigurationAgent::ResetConfigurationAsync(int timeout) {
  Rethrow(kSrc, kLineResetConfigurationAsync, [&] {
    AgentRequest request(*this, ACT_NAME_RESET_CONFIGURATION);
    SendBaseAsync(*this, *request, timeout);
  });
}

void CameraConfigurationAgent::ResetVideoQualitySync(int timeout) {
  Rethrow(kSrc, kLineResetVideoQualitySync, [&] {
    AgentRequest request(*this, ACT_NAME_RESET_VIDEO_QUALITY);
    SendBaseSync(*this, *request, timeout);
  });
}

void CameraConfigurationAgent::ResetSystemVideoQuality() {
  Rethrow(kSrc, kLineResetSystemVideoQuality, [&] {
    AgentRequest request(*this, ACT_NAME_RESET_VIDEO_QUALITY);
    SendSystem(*this, *request, nullptr);
  });
}

void CameraConfigurationAgent::OnActionResponse(UpnpActionResponse& response) {
  DispatchReply<ICameraConfigurationAsync>(
      *this, GetAgentLock(), response, ICameraConfigurationAsync::kInterfaceId,
      [&](const std::string& action, ICameraConfigurationAsync* sink) {
        if (action == ACT_NAME_GET_CONFIGURATION) {
          ReplyValue value(NewReplyValue(*this, OBJECT_ID_CAMERA_CONFIG));
          CameraConfig* config = CameraConfigOf(value.Get());
          response.GetResponseArgument(PAR_NAME_CAMERA_CONFIG, XmlOf(config));
          sink->OnGetConfigurationAsync(config);
        } else if (action == ACT_NAME_SET_CONFIGURATION) {
          sink->OnSetConfigurationAsync();
        } else if (action == ACT_NAME_RESET_CONFIGURATION) {
          sink->OnResetConfigurationAsync();
        }
      });
}
