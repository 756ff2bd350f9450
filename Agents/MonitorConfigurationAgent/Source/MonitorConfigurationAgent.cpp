// MonitorConfigurationAgent.cpp: the monitor configuration agent's actions and reply dispatch.
#include "System/MonitorConfigurationAgent.h"

#include "AgentCommon/AgentCalls.h"
#include "AgentCommon/AgentNumbers.h"
#include "AgentCommon/AgentSinks.h"
#include "System/IMonitorConfigurationAsync.h"
#include "System/MonitorChannelConfig.h"
#include "System/MonitorConfig.h"
#include "System/RkStrToNum.h"
#include "System/RkThrow.h"
#include "System/UpnpActionResponse.h"

#include <string>

using namespace AgentCommon;
using namespace MONITOR_CONFIGURATION;

namespace {

constexpr const char* kSrc = "Source/MonitorConfigurationAgent";

// Throw points of the agent's own exceptions, known to support tools.
constexpr unsigned kLineSetControlAsync = 119;
constexpr unsigned kLineGetActiveChannelSync = 138;
constexpr unsigned kLineGetActiveChannelAsync = 150;
constexpr unsigned kLineSetChannelConfigurationSync = 164;
constexpr unsigned kLineSetChannelConfigurationAsync = 177;
constexpr unsigned kLineGetChannelConfigurationSync = 191;
constexpr unsigned kLineGetChannelConfigurationAsync = 204;
constexpr unsigned kLineSetMonitorConfigurationSync = 217;
constexpr unsigned kLineSetMonitorConfigurationAsync = 231;
constexpr unsigned kLineGetMonitorConfigurationSync = 244;
constexpr unsigned kLineGetMonitorConfigurationAsync = 256;
constexpr unsigned kLineResetConfigurationSync = 269;
constexpr unsigned kLineResetConfigurationAsync = 282;
constexpr unsigned kLineSetActiveChannelSync = 296;
constexpr unsigned kLineSetActiveChannelAsync = 309;
constexpr unsigned kLineSetLayoutSync = 323;
constexpr unsigned kLineGetLayoutNull = 334;
constexpr unsigned kLineGetLayoutSync = 342;
constexpr unsigned kLineGetResolutionSync = 360;
constexpr unsigned kLineSetResolutionSync = 374;
constexpr unsigned kLineSetVolumeSync = 388;
constexpr unsigned kLineGetVolumeNull = 399;
constexpr unsigned kLineGetVolumeSync = 407;
constexpr unsigned kLineIdentifySync = 421;
constexpr unsigned kLineIdentifyAsync = 434;
constexpr unsigned kLineZoomSync = 448;
constexpr unsigned kLineZoomAsync = 462;
constexpr unsigned kLineShiftZoomAreaSync = 477;
constexpr unsigned kLineShiftZoomAreaAsync = 492;
constexpr unsigned kLineClearAlertSync = 506;
constexpr unsigned kLineClearAlertAsync = 520;

// The request argument `name` as the signed decimal text of `value`.
auto Signed(const char* name, int value) { return TextArg(name, ZENTORR::ToStdStr<int>(value)); }

}  // namespace

MonitorConfigurationAgent::~MonitorConfigurationAgent() {
  // No reply may enter while the agent is half destroyed.
  try {
    Stop();
  } catch (...) {
  }
}

E_RESULT MonitorConfigurationAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (AnswerAgentInterface(iid, IMonitorConfigurationAgent::Guid(),
                           static_cast<IMonitorConfigurationAgent*>(this), out) != 0)
    return 1;
  return ServiceAgent::QueryInterface(iid, out);
}

void MonitorConfigurationAgent::SetControlAsync(IZentorr* sink) {
  CheckSinkS1(sink, IMonitorConfigurationAsync::Guid(), "MonitorConfigurationAgent::SetControlAsync",
              kLineSetControlAsync, kSrc);
  ServiceAgent::SetControlAsync(sink);
}

void MonitorConfigurationAgent::GetActiveChannelSync(int* channel) {
  // A write through null would take the caller down: refused before sending.
  if (channel == nullptr)
    RkThrowInvalidArg("channel", "MonitorConfigurationAgent::GetActiveChannelSync", kLineGetActiveChannelSync,
                      kSrc);
  CallSync(*this, kSrc, kLineGetActiveChannelSync, ACT_NAME_GET_ACTIVE_CHANNEL, NoArguments,
           [&](UpnpAction& reply) { *channel = ReplyInt32(reply, PAR_NAME_ACTIVE_CHANNEL); });
}

void MonitorConfigurationAgent::GetActiveChannelAsync() {
  CallAsync(*this, kSrc, kLineGetActiveChannelAsync, ACT_NAME_GET_ACTIVE_CHANNEL, NoArguments);
}

void MonitorConfigurationAgent::SetChannelConfigurationSync(MonitorChannelConfig* config) {
  CallSync(*this, kSrc, kLineSetChannelConfigurationSync, ACT_NAME_SET_CHANNEL_CONFIGURATION,
           XmlArg(PAR_NAME_CHANNEL_CONFIG, config));
}

void MonitorConfigurationAgent::SetChannelConfigurationAsync(MonitorChannelConfig* config) {
  CallAsync(*this, kSrc, kLineSetChannelConfigurationAsync, ACT_NAME_SET_CHANNEL_CONFIGURATION,
            XmlArg(PAR_NAME_CHANNEL_CONFIG, config));
}

void MonitorConfigurationAgent::GetChannelConfigurationSync(MonitorChannelConfig* config) {
  CallSync(*this, kSrc, kLineGetChannelConfigurationSync, ACT_NAME_GET_CHANNEL_CONFIGURATION,
           XmlArg(PAR_NAME_CHANNEL_CONFIG, config),
           [&](UpnpAction& reply) { reply.GetResponseArgument(PAR_NAME_CHANNEL_CONFIG, XmlOf(config)); });
}

void MonitorConfigurationAgent::GetChannelConfigurationAsync(MonitorChannelConfig* config) {
  CallAsync(*this, kSrc, kLineGetChannelConfigurationAsync, ACT_NAME_GET_CHANNEL_CONFIGURATION,
            XmlArg(PAR_NAME_CHANNEL_CONFIG, config));
}

void MonitorConfigurationAgent::SetMonitorConfigurationSync(MonitorConfig* config) {
  CallSync(*this, kSrc, kLineSetMonitorConfigurationSync, ACT_NAME_SET_MONITOR_CONFIGURATION,
           XmlArg(PAR_NAME_MONITOR_CONFIG, config));
}

void MonitorConfigurationAgent::SetMonitorConfigurationAsync(MonitorConfig* config) {
  CallAsync(*this, kSrc, kLineSetMonitorConfigurationAsync, ACT_NAME_SET_MONITOR_CONFIGURATION,
            XmlArg(PAR_NAME_MONITOR_CONFIG, config));
}

void MonitorConfigurationAgent::ResetConfigurationSync() {
  CallSync(*this, kSrc, kLineResetConfigurationSync, ACT_NAME_RESET_CONFIGURATION, NoArguments);
}

void MonitorConfigurationAgent::ResetConfigurationAsync() {
  CallAsync(*this, kSrc, kLineResetConfigurationAsync, ACT_NAME_RESET_CONFIGURATION, NoArguments);
}

void MonitorConfigurationAgent::GetMonitorConfigurationSync(MonitorConfig* config) {
  CallSync(*this, kSrc, kLineGetMonitorConfigurationSync, ACT_NAME_GET_MONITOR_CONFIGURATION, NoArguments,
           [&](UpnpAction& reply) { reply.GetResponseArgument(PAR_NAME_MONITOR_CONFIG, XmlOf(config)); });
}

void MonitorConfigurationAgent::GetMonitorConfigurationAsync() {
  CallAsync(*this, kSrc, kLineGetMonitorConfigurationAsync, ACT_NAME_GET_MONITOR_CONFIGURATION, NoArguments);
}

void MonitorConfigurationAgent::SetActiveChannelSync(int channel) {
  CallSync(*this, kSrc, kLineSetActiveChannelSync, ACT_NAME_SET_ACTIVE_CHANNEL,
           Signed(PAR_NAME_ACTIVE_CHANNEL, channel));
}

void MonitorConfigurationAgent::SetActiveChannelAsync(int channel) {
  CallAsync(*this, kSrc, kLineSetActiveChannelAsync, ACT_NAME_SET_ACTIVE_CHANNEL,
            Signed(PAR_NAME_ACTIVE_CHANNEL, channel));
}

void MonitorConfigurationAgent::SetLayoutSync(MONITOR_CONFIGURATION::LAYOUT layout) {
  CallSync(*this, kSrc, kLineSetLayoutSync, ACT_NAME_SET_LAYOUT, Signed(PAR_NAME_LAYOUT, layout));
}

void MonitorConfigurationAgent::GetLayoutSync(MONITOR_CONFIGURATION::LAYOUT* layout) {
  if (layout == nullptr)
    RkThrowInvalidArg("layout", "MonitorConfigurationAgent::GetLayoutSync", kLineGetLayoutNull, kSrc);
  CallSync(*this, kSrc, kLineGetLayoutSync, ACT_NAME_GET_LAYOUT, NoArguments, [&](UpnpAction& reply) {
    *layout = static_cast<MONITOR_CONFIGURATION::LAYOUT>(ReplyInt32(reply, PAR_NAME_LAYOUT));
  });
}

void MonitorConfigurationAgent::SetResolutionSync(std::string resolution) {
  CallSync(*this, kSrc, kLineSetResolutionSync, ACT_NAME_SET_RESOLUTION,
           TextArg(PAR_NAME_RESOLUTION, resolution));
}

void MonitorConfigurationAgent::GetResolutionSync(std::string* resolution) {
  // As GetActiveChannelSync.
  if (resolution == nullptr)
    RkThrowInvalidArg("resolution", "MonitorConfigurationAgent::GetResolutionSync", kLineGetResolutionSync,
                      kSrc);
  CallSync(*this, kSrc, kLineGetResolutionSync, ACT_NAME_GET_RESOLUTION, NoArguments,
           [&](UpnpAction& reply) { reply.GetResponseArgument(PAR_NAME_RESOLUTION, *resolution); });
}

void MonitorConfigurationAgent::SetVolumeSync(unsigned int volume) {
  CallSync(*this, kSrc, kLineSetVolumeSync, ACT_NAME_SET_VOLUME,
           Signed(PAR_NAME_VOLUME, static_cast<int>(volume)));
}

void MonitorConfigurationAgent::GetVolumeSync(unsigned int* volume) {
  if (volume == nullptr)
    RkThrowInvalidArg("volume", "MonitorConfigurationAgent::GetVolumeSync", kLineGetVolumeNull, kSrc);
  CallSync(*this, kSrc, kLineGetVolumeSync, ACT_NAME_GET_VOLUME, NoArguments, [&](UpnpAction& reply) {
    *volume = static_cast<unsigned int>(ReplyInt32(reply, PAR_NAME_VOLUME));
  });
}

void MonitorConfigurationAgent::IdentifySync(std::string displayName) {
  CallSync(*this, kSrc, kLineIdentifySync, ACT_NAME_IDENTIFY, TextArg(PAR_NAME_DISPLAY_NAME, displayName));
}

void MonitorConfigurationAgent::IdentifyAsync(std::string displayName) {
  CallAsync(*this, kSrc, kLineIdentifyAsync, ACT_NAME_IDENTIFY, TextArg(PAR_NAME_DISPLAY_NAME, displayName));
}

void MonitorConfigurationAgent::ZoomSync(int direction) {
  CallSync(*this, kSrc, kLineZoomSync, ACT_NAME_ZOOM, Signed(PAR_NAME_DIRECTION, direction));
}

void MonitorConfigurationAgent::ZoomAsync(int direction) {
  CallAsync(*this, kSrc, kLineZoomAsync, ACT_NAME_ZOOM, Signed(PAR_NAME_DIRECTION, direction));
}

namespace {

auto ShiftArguments(int x, int y) {
  return [x, y](UpnpActionRequest& request) {
    Signed(PAR_NAME_X, x)(request);
    Signed(PAR_NAME_Y, y)(request);
  };
}

}  // namespace

void MonitorConfigurationAgent::ShiftZoomAreaSync(int x, int y) {
  CallSync(*this, kSrc, kLineShiftZoomAreaSync, ACT_NAME_SHIFT_ZOOM_AREA, ShiftArguments(x, y));
}

void MonitorConfigurationAgent::ShiftZoomAreaAsync(int x, int y) {
  CallAsync(*this, kSrc, kLineShiftZoomAreaAsync, ACT_NAME_SHIFT_ZOOM_AREA, ShiftArguments(x, y));
}

void MonitorConfigurationAgent::ClearAlertSync(unsigned int channelId) {
  CallSync(*this, kSrc, kLineClearAlertSync, ACT_NAME_CLEAR_ALERT,
           TextArg(PAR_NAME_CHANNEL_ID, DecimalOfUnsigned(channelId)));
}

void MonitorConfigurationAgent::ClearAlertAsync(unsigned int channelId) {
  CallAsync(*this, kSrc, kLineClearAlertAsync, ACT_NAME_CLEAR_ALERT,
            TextArg(PAR_NAME_CHANNEL_ID, DecimalOfUnsigned(channelId)));
}

void MonitorConfigurationAgent::OnActionResponse(UpnpActionResponse& response) {
  DispatchReply<IMonitorConfigurationAsync>(
      *this, GetAgentLock(), response, IMonitorConfigurationAsync::kInterfaceId,
      [&](const std::string& action, IMonitorConfigurationAsync* sink) {
        if (action == ACT_NAME_GET_ACTIVE_CHANNEL) {
          int channel = ReplyInt32(response, PAR_NAME_ACTIVE_CHANNEL);
          sink->OnGetActiveChannelAsync(&channel);
        } else if (action == ACT_NAME_SET_CHANNEL_CONFIGURATION) {
          sink->OnSetChannelConfigurationAsync();
        } else if (action == ACT_NAME_GET_CHANNEL_CONFIGURATION) {
          ReplyValue value(NewReplyValue(*this, OBJECT_ID_MONITOR_CHANNEL_CONFIG));
          MonitorChannelConfig* config = ValueAs<MonitorChannelConfig>(value.Get());
          response.GetResponseArgument(PAR_NAME_CHANNEL_CONFIG, XmlOf(config));
          sink->OnGetChannelConfigurationAsync(config);
        } else if (action == ACT_NAME_SET_MONITOR_CONFIGURATION) {
          sink->OnSetMonitorConfigurationAsync();
        } else if (action == ACT_NAME_GET_MONITOR_CONFIGURATION) {
          ReplyValue value(NewReplyValue(*this, OBJECT_ID_MONITOR_CONFIG));
          MonitorConfig* config = ValueAs<MonitorConfig>(value.Get());
          response.GetResponseArgument(PAR_NAME_MONITOR_CONFIG, XmlOf(config));
          sink->OnGetMonitorConfigurationAsync(config);
        } else if (action == ACT_NAME_RESET_CONFIGURATION) {
          sink->OnResetConfigurationAsync();
        } else if (action == ACT_NAME_SET_ACTIVE_CHANNEL) {
          sink->OnSetActiveChannelAsync();
        } else if (action == ACT_NAME_IDENTIFY) {
          sink->OnIdentifyAsync();
        } else if (action == ACT_NAME_ZOOM) {
          sink->OnZoomAsync();
        } else if (action == ACT_NAME_SHIFT_ZOOM_AREA) {
          sink->OnShiftZoomAreaAsync();
        } else if (action == ACT_NAME_CLEAR_ALERT) {
          sink->OnClearAlertAsync();
        }
      });
}
