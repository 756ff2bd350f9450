// VideoAnalyticsAgent.cpp: the video analytics agent's actions and reply dispatch.
#include "System/VideoAnalyticsAgent.h"

#include "AgentCommon/AgentExceptions.h"
#include "AgentCommon/AgentSends.h"
#include "AgentCommon/AgentSinks.h"
#include "System/AlgorithmConfig.h"
#include "System/AlgorithmModes.h"
#include "System/AlgorithmProfileList.h"
#include "System/IVideoAnalyticsAsync.h"
#include "System/StringList.h"
#include "System/UpnpActionResponse.h"
#include "System/ZentorrLoader.h"

using namespace AgentCommon;
using namespace VIDEO_ANALYTICS;

namespace {

constexpr const char* kSrc = "Source/VideoAnalyticsAgent";
constexpr int kTimeout = 15;
// The IXMLSerializable view of a value object.
constexpr int kSerializableId = 220;

// Throw points of the agent's own exceptions, known to support tools.
constexpr unsigned kLineGetProfileSync = 130;
constexpr unsigned kLineGetProfileAsync = 148;
constexpr unsigned kLineGetActiveProfileSync = 171;
constexpr unsigned kLineGetActiveProfileAsync = 185;
constexpr unsigned kLineSetProfileSync = 205;
constexpr unsigned kLineSetProfileAsync = 224;
constexpr unsigned kLineDeleteProfileSync = 242;
constexpr unsigned kLineDeleteProfileAsync = 259;
constexpr unsigned kLineGetSupportModesSync = 281;
constexpr unsigned kLineGetSupportModesAsync = 295;
constexpr unsigned kLineGetDefaultConfigurationSync = 320;
constexpr unsigned kLineGetDefaultConfigurationAsync = 338;
constexpr unsigned kLineGetProfileListSync = 361;
constexpr unsigned kLineGetProfileListAsync = 377;
constexpr unsigned kLineExecuteSync = 393;
constexpr unsigned kLineExecuteAsync = 408;
constexpr unsigned kLineStopProfileSync = 422;
constexpr unsigned kLineStopProfileAsync = 436;
constexpr unsigned kLineInstallAlgorithmSync = 454;
constexpr unsigned kLineInstallAlgorithmAsync = 470;
constexpr unsigned kLineRemoveAlgorithmSync = 487;
constexpr unsigned kLineRemoveAlgorithmAsync = 504;
constexpr unsigned kLineAlgorithmControlSync = 522;
constexpr unsigned kLineAlgorithmControlAsync = 540;

void Nothing(UpnpActionRequest& /*request*/) {}

// An action with at most a signed number in its request and nothing read
// from its reply.
void Numbered(VideoAnalyticsAgent& agent, const char* action, bool wait, const char* name, int value) {
  ExchangeBase(
      agent, action, wait, kTimeout,
      [&](UpnpActionRequest& r) {
        if (name != nullptr) r.AddReqInt32(name, value);
      },
      Nothing);
}

// A waiting action whose reply fills the caller's value; an absent or
// unreadable one leaves it.
template <typename Add>
void ReadValue(VideoAnalyticsAgent& agent, const char* action, Add&& add, const char* name,
               IXMLSerializable* value) {
  ExchangeBase(agent, action, true, kTimeout, add,
               [&](UpnpActionRequest& r) { r.GetResponseArgument(name, value); });
}

void AddConfig(UpnpActionRequest& r, int id, const AlgorithmConfig& config) {
  r.AddReqInt32(PAR_NAME_ID, id);
  // Writing it changes nothing of the caller's profile.
  r.AddRequestArgument(
      PAR_NAME_CONFIG,
      XmlOf(const_cast<AlgorithmConfig*>(
          &config)));  // NOLINT(cppcoreguidelines-pro-type-const-cast): the writer is not const
}

void TagAsUrls(StringList& urls) { urls.SetItemTag(kAlgorithmInstallListTag); }

IXMLSerializable* SerializableOf(AlgorithmModes& modes) {
  void* view = nullptr;
  modes.QueryInterface(ZENTORR::QiInterfaceIdToGuid(kSerializableId), &view);
  return static_cast<IXMLSerializable*>(view);
}

void Install(VideoAnalyticsAgent& agent, bool wait, StringList& urls, int timeout) {
  TagAsUrls(urls);
  ExchangeBase(
      agent, ACT_INSTALL_ALGORITHM, wait, timeout,
      [&](UpnpActionRequest& r) { r.AddRequestArgument(PAR_NAME_ALGORITHM_URL, XmlOf(&urls)); }, Nothing);
}

void Remove(VideoAnalyticsAgent& agent, bool wait, AlgorithmModes& modes, int timeout) {
  // Without that view the argument adder refuses the null value.
  IXMLSerializable* ids = SerializableOf(modes);
  ExchangeBase(
      agent, ACT_REMOVE_ALGORITHM, wait, timeout,
      [&](UpnpActionRequest& r) { r.AddRequestArgument(PAR_NAME_MODE_IDS, ids); }, Nothing);
}

// A new value object of class `guid` for a reply, one reference held until
// the callback returned; a failure is thrown.
Zentorr<DynamicRef<MultiLock>>* NewByClass(const CRkGuid& guid) {
  Zentorr<DynamicRef<MultiLock>>* value = nullptr;
  ZentorrLoader::LoadClass(guid, &value, 1);
  return value;
}

}  // namespace

VideoAnalyticsAgent::~VideoAnalyticsAgent() {
  // No reply may enter while the agent is half destroyed.
  try {
    Stop();
  } catch (...) {
  }
}

E_RESULT VideoAnalyticsAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (AnswerAgentInterface(iid, IVideoAnalyticsAgent::Guid(), static_cast<IVideoAnalyticsAgent*>(this),
                           out) != 0)
    return 1;
  return ServiceAgent::QueryInterface(iid, out);
}

void VideoAnalyticsAgent::GetProfileSync(int id, AlgorithmConfig& config) {
  Rethrow(kSrc, kLineGetProfileSync, [&] {
    ReadValue(
        *this, ACT_NAME_GET_PROFILE, [&](UpnpActionRequest& r) { r.AddReqInt32(PAR_NAME_ID, id); },
        PAR_NAME_CONFIG, XmlOf(&config));
  });
}

void VideoAnalyticsAgent::GetProfileAsync(int id) {
  Rethrow(kSrc, kLineGetProfileAsync, [&] { Numbered(*this, ACT_NAME_GET_PROFILE, false, PAR_NAME_ID, id); });
}

void VideoAnalyticsAgent::GetActiveProfileSync(int& id) {
  Rethrow(kSrc, kLineGetActiveProfileSync, [&] {
    ExchangeBase(*this, ACT_NAME_GET_ACTIVE_PROFILE, true, kTimeout, Nothing,
                 [&](UpnpActionRequest& r) { id = r.GetRespInt32(PAR_NAME_ID, nullptr); });
  });
}

void VideoAnalyticsAgent::GetActiveProfileAsync() {
  Rethrow(kSrc, kLineGetActiveProfileAsync,
          [&] { Numbered(*this, ACT_NAME_GET_ACTIVE_PROFILE, false, nullptr, 0); });
}

void VideoAnalyticsAgent::SetProfileSync(int id, const AlgorithmConfig& config) {
  Rethrow(kSrc, kLineSetProfileSync, [&] {
    ExchangeBase(
        *this, ACT_NAME_SET_PROFILE, true, kTimeout, [&](UpnpActionRequest& r) { AddConfig(r, id, config); },
        Nothing);
  });
}

void VideoAnalyticsAgent::SetProfileAsync(int id, const AlgorithmConfig& config) {
  Rethrow(kSrc, kLineSetProfileAsync, [&] {
    ExchangeBase(
        *this, ACT_NAME_SET_PROFILE, false, kTimeout, [&](UpnpActionRequest& r) { AddConfig(r, id, config); },
        Nothing);
  });
}

void VideoAnalyticsAgent::DeleteProfileSync(int id) {
  Rethrow(kSrc, kLineDeleteProfileSync,
          [&] { Numbered(*this, ACT_NAME_DELETE_PROFILE, true, PAR_NAME_ID, id); });
}

void VideoAnalyticsAgent::DeleteProfileAsync(int id) {
  Rethrow(kSrc, kLineDeleteProfileAsync,
          [&] { Numbered(*this, ACT_NAME_DELETE_PROFILE, false, PAR_NAME_ID, id); });
}

void VideoAnalyticsAgent::GetSupportModesSync(AlgorithmModes& modes) {
  Rethrow(kSrc, kLineGetSupportModesSync, [&] {
    ReadValue(*this, ACT_NAME_GET_SUPPORTED_MODES, Nothing, PAR_NAME_SUPPORTED_MODES, XmlOf(&modes));
  });
}

void VideoAnalyticsAgent::GetSupportModesAsync() {
  Rethrow(kSrc, kLineGetSupportModesAsync,
          [&] { Numbered(*this, ACT_NAME_GET_SUPPORTED_MODES, false, nullptr, 0); });
}

void VideoAnalyticsAgent::GetDefaultConfigurationSync(const std::string& modeId, AlgorithmConfig& config) {
  Rethrow(kSrc, kLineGetDefaultConfigurationSync, [&] {
    ReadValue(
        *this, ACT_NAME_GET_DEFAULT_CONFIGURATION,
        [&](UpnpActionRequest& r) { r.AddRequestArgument(PAR_NAME_MODE_ID, modeId.c_str()); },
        PAR_NAME_CONFIG, XmlOf(&config));
  });
}

void VideoAnalyticsAgent::GetDefaultConfigurationAsync(const std::string& modeId) {
  Rethrow(kSrc, kLineGetDefaultConfigurationAsync, [&] {
    ExchangeBase(
        *this, ACT_NAME_GET_DEFAULT_CONFIGURATION, false, kTimeout,
        [&](UpnpActionRequest& r) { r.AddRequestArgument(PAR_NAME_MODE_ID, modeId.c_str()); }, Nothing);
  });
}

void VideoAnalyticsAgent::GetProfileListSync(AlgorithmProfileList& list) {
  Rethrow(kSrc, kLineGetProfileListSync,
          [&] { ReadValue(*this, ACT_NAME_GET_PROFILE_LIST, Nothing, PAR_NAME_PROFILE_LIST, XmlOf(&list)); });
}

void VideoAnalyticsAgent::GetProfileListAsync() {
  Rethrow(kSrc, kLineGetProfileListAsync,
          [&] { Numbered(*this, ACT_NAME_GET_PROFILE_LIST, false, nullptr, 0); });
}

void VideoAnalyticsAgent::ExecuteSync(int id) {
  // Waits, so that a profile the device refuses is the caller's failure.
  Rethrow(kSrc, kLineExecuteSync, [&] { Numbered(*this, ACT_NAME_EXECUTE_PROFILE, true, PAR_NAME_ID, id); });
}

void VideoAnalyticsAgent::ExecuteAsync(int id) {
  Rethrow(kSrc, kLineExecuteAsync,
          [&] { Numbered(*this, ACT_NAME_EXECUTE_PROFILE, false, PAR_NAME_ID, id); });
}

void VideoAnalyticsAgent::StopProfileSync() {
  Rethrow(kSrc, kLineStopProfileSync, [&] { Numbered(*this, ACT_NAME_STOP_PROFILE, true, nullptr, 0); });
}

void VideoAnalyticsAgent::StopProfileAsync() {
  Rethrow(kSrc, kLineStopProfileAsync, [&] { Numbered(*this, ACT_NAME_STOP_PROFILE, false, nullptr, 0); });
}

void VideoAnalyticsAgent::InstallAlgorithmSync(StringList& urls, int timeout) {
  Rethrow(kSrc, kLineInstallAlgorithmSync, [&] { Install(*this, true, urls, timeout); });
}

void VideoAnalyticsAgent::InstallAlgorithmAsync(StringList& urls, int timeout) {
  Rethrow(kSrc, kLineInstallAlgorithmAsync, [&] { Install(*this, false, urls, timeout); });
}

void VideoAnalyticsAgent::RemoveAlgorithmSync(AlgorithmModes& modes, int timeout) {
  Rethrow(kSrc, kLineRemoveAlgorithmSync, [&] { Remove(*this, true, modes, timeout); });
}

void VideoAnalyticsAgent::RemoveAlgorithmAsync(AlgorithmModes& modes, int timeout) {
  Rethrow(kSrc, kLineRemoveAlgorithmAsync, [&] { Remove(*this, false, modes, timeout); });
}

void VideoAnalyticsAgent::AlgorithmControlSync(ALGORITHM_CONTROL command) {
  Rethrow(kSrc, kLineAlgorithmControlSync,
          [&] { Numbered(*this, ACT_ALGORITHM_CONTROL, true, PAR_NAME_COMMAND, static_cast<int>(command)); });
}

void VideoAnalyticsAgent::AlgorithmControlAsync(ALGORITHM_CONTROL command) {
  Rethrow(kSrc, kLineAlgorithmControlAsync, [&] {
    Numbered(*this, ACT_ALGORITHM_CONTROL, false, PAR_NAME_COMMAND, static_cast<int>(command));
  });
}

void VideoAnalyticsAgent::OnActionResponse(UpnpActionResponse& response) {
  DispatchReply<IVideoAnalyticsAsync>(
      *this, GetAgentLock(), response, IVideoAnalyticsAsync::Guid(),
      [&](const std::string& action, IVideoAnalyticsAsync* sink) {
        // An object reply: a new value of its class, read leniently from the
        // reply and released once the callback returned.
        const auto deliver = [&](const CRkGuid& guid, const char* argument, auto cast, auto callback) {
          ReplyValue value(NewByClass(guid));
          auto* read = cast(value.Get());
          response.GetResponseArgument(argument, XmlOf(read));
          callback(read);
        };
        if (action == ACT_NAME_GET_PROFILE) {
          deliver(AlgorithmConfig::Guid(), PAR_NAME_CONFIG, ValueAs<AlgorithmConfig>,
                  [&](AlgorithmConfig* c) { sink->OnGetProfileAsync(c); });
        } else if (action == ACT_NAME_GET_ACTIVE_PROFILE) {
          // Strict: a missing or malformed "id" makes no callback.
          sink->OnGetActiveProfileAsync(response.GetRespInt32(PAR_NAME_ID, nullptr));
        } else if (action == ACT_NAME_SET_PROFILE) {
          sink->OnSetProfileAsync();
        } else if (action == ACT_NAME_DELETE_PROFILE) {
          sink->OnDeleteProfileAsync();
        } else if (action == ACT_NAME_GET_SUPPORTED_MODES) {
          deliver(AlgorithmModes::Guid(), PAR_NAME_SUPPORTED_MODES, ValueAs<AlgorithmModes>,
                  [&](AlgorithmModes* m) { sink->OnGetSupportModesAsync(m); });
        } else if (action == ACT_NAME_GET_DEFAULT_CONFIGURATION) {
          deliver(AlgorithmConfig::Guid(), PAR_NAME_CONFIG, ValueAs<AlgorithmConfig>,
                  [&](AlgorithmConfig* c) { sink->OnGetDefaultConfigurationAsync(c); });
        } else if (action == ACT_NAME_GET_PROFILE_LIST) {
          deliver(AlgorithmProfileList::Guid(), PAR_NAME_PROFILE_LIST, ValueAs<AlgorithmProfileList>,
                  [&](AlgorithmProfileList* l) { sink->OnGetProfileListAsync(l); });
        } else if (action == ACT_NAME_EXECUTE_PROFILE) {
          sink->OnExecuteAsync();
        } else if (action == ACT_NAME_STOP_PROFILE) {
          sink->OnStopProfileAsync();
        } else if (action == ACT_INSTALL_ALGORITHM) {
          sink->OnInstallAlgorithmAsync();
        } else if (action == ACT_REMOVE_ALGORITHM) {
          sink->OnRemoveAlgorithmAsync();
        } else if (action == ACT_ALGORITHM_CONTROL) {
          sink->OnAlgorithmControlAsync();
        }
      });
}
