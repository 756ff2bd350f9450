// MonitorConfigurationNames.h: the action and argument names of the MonitorConfiguration service.
#ifndef ZT_AGENTS_MONITORCONFIGURATIONNAMES_H
#define ZT_AGENTS_MONITORCONFIGURATIONNAMES_H

namespace MONITOR_CONFIGURATION {

// The service name and version are also the last two parts of the URN in the agent tests,
// "urn:schemas-varno-com:service:MonitorConfiguration:1". Case counts: the entry test expects -14
// for "monitorConfiguration".
constexpr const char* SERVICE_NAME = "MonitorConfiguration";
constexpr const char* SERVICE_VERSION = "1";

// The network test spells these action names out as literals, so a name changed here must be
// changed there and on the device as well.
constexpr const char* ACT_NAME_SET_MONITOR_CONFIGURATION = "SetMonitorConfiguration";
constexpr const char* ACT_NAME_GET_MONITOR_CONFIGURATION = "GetMonitorConfiguration";
constexpr const char* ACT_NAME_SET_CHANNEL_CONFIGURATION = "SetChannelConfiguration";
constexpr const char* ACT_NAME_GET_CHANNEL_CONFIGURATION = "GetChannelConfiguration";
constexpr const char* ACT_NAME_RESET_CONFIGURATION = "ResetConfiguration";
constexpr const char* ACT_NAME_SET_ACTIVE_CHANNEL = "SetActiveChannel";
constexpr const char* ACT_NAME_GET_ACTIVE_CHANNEL = "GetActiveChannel";
// The layout, resolution and volume actions have no callback in the sink interface, so their
// results come back through the Sync calls.
constexpr const char* ACT_NAME_SET_LAYOUT = "SetLayout";
constexpr const char* ACT_NAME_GET_LAYOUT = "GetLayout";
constexpr const char* ACT_NAME_SET_RESOLUTION = "SetResolution";
constexpr const char* ACT_NAME_GET_RESOLUTION = "GetResolution";
constexpr const char* ACT_NAME_SET_VOLUME = "SetVolume";
constexpr const char* ACT_NAME_GET_VOLUME = "GetVolume";
constexpr const char* ACT_NAME_IDENTIFY = "Identify";
constexpr const char* ACT_NAME_ZOOM = "Zoom";
constexpr const char* ACT_NAME_SHIFT_ZOOM_AREA = "ShiftZoomArea";
constexpr const char* ACT_NAME_CLEAR_ALERT = "ClearAlert";

// One name serves both directions: the configuration sent and the one read from a reply.
constexpr const char* PAR_NAME_MONITOR_CONFIG = "monitorConfig";
constexpr const char* PAR_NAME_CHANNEL_CONFIG = "channelConfig";
constexpr const char* PAR_NAME_ACTIVE_CHANNEL = "activeChannel";
constexpr const char* PAR_NAME_LAYOUT = "layout";
constexpr const char* PAR_NAME_RESOLUTION = "resolution";
constexpr const char* PAR_NAME_VOLUME = "volume";
constexpr const char* PAR_NAME_DISPLAY_NAME = "displayName";
constexpr const char* PAR_NAME_DIRECTION = "direction";
constexpr const char* PAR_NAME_X = "x";
constexpr const char* PAR_NAME_Y = "y";
// Goes with ClearAlert and is sent unsigned, so 4294967295 stays "4294967295".
constexpr const char* PAR_NAME_CHANNEL_ID = "channelId";

/// The value types of "monitorConfig" and "channelConfig" in the types factory.
constexpr int OBJECT_ID_MONITOR_CONFIG = 440;
// The id must fit the class that callers cast to: 460 goes with MonitorChannelConfig, 440 with
// MonitorConfig.
constexpr int OBJECT_ID_MONITOR_CHANNEL_CONFIG = 460;

}  // namespace MONITOR_CONFIGURATION

#endif
