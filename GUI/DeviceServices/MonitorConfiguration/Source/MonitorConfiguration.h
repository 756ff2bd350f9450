// MonitorConfiguration.h: one console monitor driven like a decoder's monitor by a remote station.
#ifndef ZT_DEVICESERVICES_MONITORCONFIGURATION_H
#define ZT_DEVICESERVICES_MONITORCONFIGURATION_H

#include "System/RkTypes.h"
#include "System/ZentorrService.h"

#include <string>

namespace remoteui {
struct Action;
}

namespace MONITOR_CONFIGURATION {
constexpr const char* SERVICE_NAME = "MonitorConfiguration";
constexpr const char* SERVICE_VERSION = "1";

constexpr const char* ACT_NAME_GET_NAME_STAMPING = "GetNameStamping";
constexpr const char* ACT_NAME_GET_NAME_FONT_SIZE = "GetNameFontSize";
constexpr const char* ACT_NAME_GET_DATE_TIME_FONT_SIZE = "GetDateTimeFontSize";
constexpr const char* ACT_NAME_GET_ALERT_FONT_SIZE = "GetAlertFontSize";
constexpr const char* ACT_NAME_GET_DISPLAY_I_FRAME_ONLY = "GetDisplayIFrameOnly";
constexpr const char* ACT_NAME_SET_UNIT_NAME = "SetUnitName";
constexpr const char* ACT_NAME_SET_UNIT_LOCATION = "SetUnitLocation";
constexpr const char* ACT_NAME_GET_BORDER_COLORS = "GetBorderColors";
constexpr const char* ACT_NAME_GET_TIME_STAMPING = "GetTimeStamping";
constexpr const char* ACT_NAME_SET_TEXT_BACKGROUND = "SetTextBackground";
constexpr const char* ACT_NAME_GET_TIME_FORMAT = "GetTimeFormat";
constexpr const char* ACT_NAME_SET_DISPLAY_MOTION_DETECTION = "SetDisplayMotionDetection";
constexpr const char* ACT_NAME_GET_LANGUAGE = "GetLanguage";
constexpr const char* ACT_NAME_GET_DISPLAY_MOTION_DETECTION = "GetDisplayMotionDetection";
constexpr const char* ACT_NAME_GET_TEXT_COLORS = "GetTextColors";
constexpr const char* ACT_NAME_GET_DISPLAY_TYPE = "GetDisplayType";
constexpr const char* ACT_NAME_SET_TIME_FORMAT = "SetTimeFormat";
constexpr const char* ACT_NAME_GET_ACTIVE_CHANNEL = "GetActiveChannel";
constexpr const char* ACT_NAME_SET_BORDER_COLOR = "SetBorderColor";
constexpr const char* ACT_NAME_SET_ACTIVE_BORDER_COLOR = "SetActiveBorderColor";
constexpr const char* ACT_NAME_SET_LAYOUT = "SetLayout";
constexpr const char* ACT_NAME_GET_UNIT_LOCATION = "GetUnitLocation";
constexpr const char* ACT_NAME_SET_LANGUAGE = "SetLanguage";
constexpr const char* ACT_NAME_SET_DISPLAY_TYPE = "SetDisplayType";
constexpr const char* ACT_NAME_SET_TIME_STAMPING = "SetTimeStamping";
constexpr const char* ACT_NAME_SET_NAME_FONT_SIZE = "SetNameFontSize";
constexpr const char* ACT_NAME_SET_DATE_TIME_FONT_SIZE = "SetDateTimeFontSize";
constexpr const char* ACT_NAME_SET_ALERT_FONT_SIZE = "SetAlertFontSize";
constexpr const char* ACT_NAME_GET_UNIT_NAME = "GetUnitName";
constexpr const char* ACT_NAME_SET_DISPLAY_I_FRAME_ONLY = "SetDisplayIFrameOnly";
constexpr const char* ACT_NAME_GET_LAYOUT = "GetLayout";
constexpr const char* ACT_NAME_SET_VOLUME = "SetVolume";
constexpr const char* ACT_NAME_GET_VOLUME = "GetVolume";
constexpr const char* ACT_NAME_SET_NAME_STAMPING = "SetNameStamping";
constexpr const char* ACT_NAME_SET_TEXT_COLOR = "SetTextColor";
constexpr const char* ACT_NAME_CLEAR_ALERT = "ClearAlert";
constexpr const char* ACT_NAME_SET_ACTIVE_CHANNEL = "SetActiveChannel";
constexpr const char* ACT_NAME_GET_MONITOR_CONFIGURATION = "GetMonitorConfiguration";
constexpr const char* ACT_NAME_SET_MONITOR_CONFIGURATION = "SetMonitorConfiguration";
constexpr const char* ACT_NAME_GET_CHANNEL_CONFIGURATION = "GetChannelConfiguration";
constexpr const char* ACT_NAME_SET_CHANNEL_CONFIGURATION = "SetChannelConfiguration";
constexpr const char* ACT_NAME_SHIFT_ZOOM_AREA = "ShiftZoomArea";
constexpr const char* ACT_NAME_ZOOM = "Zoom";
constexpr const char* ACT_NAME_RECALL = "Recall";
constexpr const char* ACT_NAME_IDENTIFY = "Identify";
constexpr const char* ACT_NAME_RESET_CONFIGURATION = "ResetConfiguration";

constexpr const char* PAR_NAME_NAME_STAMPING = "nameStamping";
constexpr const char* PAR_NAME_NAME_FONT_SIZE = "nameFontSize";
constexpr const char* PAR_NAME_DATE_TIME_FONT_SIZE = "dateTimeFontSize";
constexpr const char* PAR_NAME_ALERT_FONT_SIZE = "alertFontSize";
constexpr const char* PAR_NAME_DISPLAY_I_FRAME_ONLY = "displayIFrameOnly";
constexpr const char* PAR_NAME_UNIT_NAME = "unitName";
constexpr const char* PAR_NAME_UNIT_LOCATION = "unitLocation";
constexpr const char* PAR_NAME_BORDER_COLOR = "borderColor";
constexpr const char* PAR_NAME_ACTIVE_BORDER_COLOR = "activeBorderColor";
constexpr const char* PAR_NAME_TIME_STAMPING = "timeStamping";
constexpr const char* PAR_NAME_TEXT_BACKGROUND = "textBackground";
constexpr const char* PAR_NAME_TIME_FORMAT = "timeFormat";
constexpr const char* PAR_NAME_DISPLAY_MOTION_DETECTION = "displayMotionDetection";
constexpr const char* PAR_NAME_LANGUAGE_CODE = "languageCode";
constexpr const char* PAR_NAME_TEXT_COLOR = "textColor";
constexpr const char* PAR_NAME_DISPLAY_TYPE = "displayType";
constexpr const char* PAR_NAME_ACTIVE_CHANNEL = "activeChannel";
constexpr const char* PAR_NAME_LAYOUT = "layout";
constexpr const char* PAR_NAME_VOLUME = "volume";
constexpr const char* PAR_NAME_CHANNEL_ID = "channelId";
constexpr const char* PAR_NAME_MONITOR_CONFIG = "monitorConfig";
constexpr const char* PAR_NAME_CHANNEL_CONFIG = "channelConfig";
constexpr const char* PAR_NAME_X = "x";
constexpr const char* PAR_NAME_Y = "y";
constexpr const char* PAR_NAME_DIRECTION = "direction";
constexpr const char* PAR_NAME_DISPLAY_NAME = "displayName";
}  // namespace MONITOR_CONFIGURATION

/// The monitor of the service id's number (counted from 1) as a remote station sees it: reads come
/// straight from the main window, changes go to it as remote-UI events applied on the GUI thread.
/// The display attributes are answered but not kept: their setters accept any value and change
/// nothing, so their getters always answer the initial empty texts and 0, which is what the peers
/// of this protocol expect. Every failure of its own is answered 401 "Invalid Action".
class MonitorConfiguration : public ZentorrService {
 public:
  explicit MonitorConfiguration(ZentorrDevice* owner);
  int OnActionRequest(UpnpActionRequest& request) override;
  /// Accepted with an empty initial event; the service sends none later.
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;

 private:
  void Handle(remoteui::Action& action);
  void SetActiveChannel(remoteui::Action& action);
  void MonitorConfigurationAction(remoteui::Action& action, bool set);
  void ChannelConfigurationAction(remoteui::Action& action, bool set);

  // Set once, here, and read by several SDK threads at a time without a lock.
  const std::string borderColor;
  const std::string languageCode;
  [[maybe_unused]] const RK_INT16 activeChannel = 0;  // the main window's is answered
  const RK_INT32 displayMotionDetection = 0;
  [[maybe_unused]] const std::string layout;  // the main window's is answered
  const std::string unitName;
  const std::string unitLocation;
  const std::string activeBorderColor;
  const RK_INT32 displayIFrameOnly = 0;
  const std::string displayType;
  const std::string timeFormat;
  const std::string timeStamping;
  const std::string textBackground;
  const std::string textColor;
  const std::string nameStamping;
  const std::string nameFontSize;
  const std::string dateTimeFontSize;
  const std::string alertFontSize;
};

#endif
