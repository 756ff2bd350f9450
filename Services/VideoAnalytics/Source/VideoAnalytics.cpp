// VideoAnalytics.cpp: the video analytics service and its entry.
#include "VideoAnalytics.h"

#include "System/AlgorithmConfig.h"
#include "System/AlgorithmModes.h"
#include "System/AlgorithmProfileList.h"
#include "System/IVideoAnalyticsManager.h"
#include "System/RkStrToNum.h"
#include "System/ServiceFrame.h"
#include "System/StringList.h"
#include "System/UpnpActionRequest.h"
#include "System/ZentorrLoader.h"
#include "System/ZtPluginEntry.h"

#include <cstring>
#include <string>

using namespace VIDEO_ANALYTICS;

namespace {

constexpr const char* kSource = "Source/VideoAnalytics";
constexpr unsigned kLineNoServiceManager = 55;
constexpr unsigned kLineNoManager = 62;
constexpr unsigned kLineSetProfileId = 71;
constexpr unsigned kLineSetProfileConfig = 77;
constexpr unsigned kLineGetProfile = 90;
constexpr unsigned kLineDeleteProfile = 105;
constexpr unsigned kLineGetDefaultConfiguration = 127;
constexpr unsigned kLineExecuteProfile = 150;
constexpr unsigned kLineInstallAlgorithms = 177;
constexpr unsigned kLineAlgorithmControl = 196;
constexpr unsigned kLineSubscription = 213;

typedef IVideoAnalyticsManager Manager;

std::string FunctionOf(const char* action) { return std::string("VideoAnalytics::") + action; }

/// "id" of `action`: a missing or malformed one is this service's own -7.
RK_UINT32 ReadId(UpnpActionRequest& request, const char* action, unsigned line) {
  int status = -1;
  const RK_UINT32 id = request.GetReqUint32(PAR_NAME_ID, &status);
  if (status < 0) svcframe::ThrowBadObject(PAR_NAME_ID, FunctionOf(action).c_str(), line, kSource);
  return id;
}

/// An empty object of one of the analytics types, by its own GUID.
template <class T>
Zentorr<DynamicRef<MultiLock>>* Empty() {
  return ZentorrLoader::LoadClass<T>(nullptr);
}

const CRkGuid kProfileListGuid(0xAE19CE9Au, 0x9637, 0x4E91, 0x848B7737174374A6ull);
const CRkGuid kStringListGuid(0x9A42430Au, 0xFCF5, 0x485F, 0x9523DD523E6CBE7Bull);

}  // namespace

VideoAnalytics::VideoAnalytics(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, SERVICE_NAME, SERVICE_VERSION) {}

int VideoAnalytics::OnActionRequest(UpnpActionRequest& request) {
  svcframe::ServiceManagerScope scope(*this, SERVICE_NAME, kSource, kLineNoServiceManager);
  const std::string action = request.GetActionName();
  auto* manager = static_cast<Manager*>(svcframe::QueryManager(
      scope.Get(), Manager::Guid(), "IVideoAnalyticsManager", kSource, kLineNoManager));
  const char* name = action.c_str();
  if (std::strcmp(name, ACT_NAME_SET_PROFILE) == 0) {
    const RK_UINT32 id = ReadId(request, name, kLineSetProfileId);
    svcframe::ValueObject config(Empty<AlgorithmConfig>());
    config.Read(request, PAR_NAME_CONFIG, FunctionOf(name).c_str(), kLineSetProfileConfig, kSource);
    manager->SetProfile(this, id, config.As<AlgorithmConfig>());
    svcframe::Respond(request, *this);
  } else if (std::strcmp(name, ACT_NAME_GET_PROFILE) == 0) {
    const RK_UINT32 id = ReadId(request, name, kLineGetProfile);
    svcframe::ValueObject config(Empty<AlgorithmConfig>());
    manager->GetProfile(this, id, config.As<AlgorithmConfig>());
    svcframe::Respond(request, *this);
    request.AddResponseArgument(PAR_NAME_CONFIG, config.Xml());
  } else if (std::strcmp(name, ACT_NAME_DELETE_PROFILE) == 0) {
    manager->DeleteProfile(this, ReadId(request, name, kLineDeleteProfile));
    svcframe::Respond(request, *this);
  } else if (std::strcmp(name, ACT_NAME_GET_SUPPORTED_MODES) == 0) {
    svcframe::ValueObject modes(Empty<AlgorithmModes>());
    manager->GetSupportedModes(this, modes.As<AlgorithmModes>());
    svcframe::Respond(request, *this);
    request.AddResponseArgument(PAR_NAME_SUPPORTED_MODES, modes.Xml());
  } else if (std::strcmp(name, ACT_NAME_GET_DEFAULT_CONFIGURATION) == 0) {
    std::string modeId;
    request.GetRequestArgument(PAR_NAME_MODE_ID, modeId);
    if (modeId.empty()) {
      svcframe::ThrowBadObject(PAR_NAME_MODE_ID, FunctionOf(name).c_str(), kLineGetDefaultConfiguration,
                               kSource);
    }
    svcframe::ValueObject config(Empty<AlgorithmConfig>());
    manager->GetDefaultConfiguration(this, modeId.c_str(), config.As<AlgorithmConfig>());
    svcframe::Respond(request, *this);
    request.AddResponseArgument(PAR_NAME_CONFIG, config.Xml());
  } else if (std::strcmp(name, ACT_NAME_GET_PROFILE_LIST) == 0) {
    svcframe::ValueObject list(kProfileListGuid);
    manager->GetProfileList(this, list.As<AlgorithmProfileList>());
    svcframe::Respond(request, *this);
    request.AddResponseArgument(PAR_NAME_PROFILE_LIST, list.Xml());
  } else if (std::strcmp(name, ACT_NAME_EXECUTE_PROFILE) == 0) {
    manager->ExecuteProfile(this, ReadId(request, name, kLineExecuteProfile));
    svcframe::Respond(request, *this);
  } else if (std::strcmp(name, ACT_NAME_STOP_PROFILE) == 0) {
    manager->StopProfile(this);
    svcframe::Respond(request, *this);
  } else if (std::strcmp(name, ACT_NAME_GET_ACTIVE_PROFILE) == 0) {
    int id = -1;
    manager->GetActiveProfile(this, id);
    svcframe::Respond(request, *this);
    request.AddResponseArgument(PAR_NAME_ID, ZENTORR::ToStdStr(id).c_str());
  } else if (std::strcmp(name, ACT_NAME_INSTALL_ALGORITHMS) == 0) {
    svcframe::ValueObject urls(kStringListGuid);
    urls.As<StringList>()->SetItemTag(kAlgorithmInstallListTag);
    // What the reader says is not looked at: a list without an entry is the failure.
    request.GetRequestArgument(PAR_NAME_ALGORITHM_URL, urls.Xml());
    if (urls.As<StringList>()->GetLength() == 0) {
      svcframe::ThrowBadObject(PAR_NAME_ALGORITHM_URL, FunctionOf(name).c_str(), kLineInstallAlgorithms,
                               kSource);
    }
    manager->InstallAlgorithms(this, urls.As<StringList>());
    svcframe::Respond(request, *this);
  } else if (std::strcmp(name, ACT_NAME_REMOVE_ALGORITHMS) == 0) {
    svcframe::ValueObject modes(Empty<AlgorithmModes>());
    // A missing or unreadable list hands the empty object on.
    request.GetRequestArgument(PAR_NAME_MODE_IDS, modes.Xml());
    manager->RemoveAlgorithms(this, modes.As<AlgorithmModes>());
    svcframe::Respond(request, *this);
  } else if (std::strcmp(name, ACT_NAME_ALGORITHM_CONTROL) == 0) {
    int status = -1;
    const RK_INT32 command = request.GetReqInt32(PAR_NAME_COMMAND, &status);
    if (status < 0) {
      svcframe::ThrowBadObject(PAR_NAME_COMMAND, FunctionOf(name).c_str(), kLineAlgorithmControl, kSource);
    }
    manager->AlgorithmControl(this, command);
    svcframe::Respond(request, *this);
  } else {
    svcframe::RefuseAction(request, 500);
  }
  return 1;
}

int VideoAnalytics::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  svcframe::ForwardSubscription(*this, request, SERVICE_NAME, kSource, kLineSubscription);
  return 1;
}

ZT_PLUGIN_ENTRY int NewVideoAnalytics(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  try {
    svcframe::Print(std::string(56, '*') + "video analytics\n");
  } catch (...) {
    return -6;
  }
  return svcframe::NewService<ZentorrService, VideoAnalytics>(owner, urn, out, SERVICE_NAME, SERVICE_VERSION);
}
