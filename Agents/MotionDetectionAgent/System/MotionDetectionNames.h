// MotionDetectionNames.h: the action and argument names of the MotionDetection service.
#ifndef ZT_AGENTS_MOTIONDETECTIONNAMES_H
#define ZT_AGENTS_MOTIONDETECTIONNAMES_H

namespace MOTION_DETECTION {

constexpr const char* SERVICE_TYPE = "MotionDetection";
constexpr const char* SERVICE_VERSION = "1";

constexpr const char* ACT_NAME_SET_ENABLED = "SetEnabled";
constexpr const char* ACT_NAME_GET_ENABLED = "GetEnabled";
constexpr const char* ACT_NAME_SET_MD_REGIONS = "SetMDRegions";
constexpr const char* ACT_NAME_GET_MD_REGIONS = "GetMDRegions";
constexpr const char* ACT_NAME_CLEAR_MD_REGIONS = "ClearMDRegions";
constexpr const char* ACT_NAME_GET_GRID_SIZE = "GetGridSize";
constexpr const char* ACT_NAME_GET_MAX_SENSITIVITY = "GetMaxSensitivity";
constexpr const char* ACT_NAME_GET_MAX_REGIONS = "GetMaxRegions";
constexpr const char* ACT_NAME_GET_ALARM_STATE = "GetAlarmState";
constexpr const char* ACT_NAME_GET_MD_CONFIGURATION = "GetMDConfiguration";
constexpr const char* ACT_NAME_SET_MD_CONFIGURATION = "SetMDConfiguration";
constexpr const char* ACT_NAME_RESET_MD_CONFIGURATION = "ResetMDConfiguration";

constexpr const char* PAR_NAME_ENABLED = "enabled";
constexpr const char* PAR_NAME_REGION_LIST = "regionList";
constexpr const char* PAR_NAME_ROWS = "rows";
constexpr const char* PAR_NAME_COLUMNS = "columns";
constexpr const char* PAR_NAME_MAX_SENSITIVITY = "maxSensitivity";
constexpr const char* PAR_NAME_MAX_REGIONS = "maxRegions";
constexpr const char* PAR_NAME_ALARM_STATE = "alarmState";
constexpr const char* PAR_NAME_MD_CONFIG = "mdConfig";

/// The value types of "regionList" (MDRegionList) and "mdConfig" (MDConfig)
/// in the types factory.
constexpr int OBJECT_ID_MD_REGION_LIST = 70;
constexpr int OBJECT_ID_MD_CONFIG = 970;

}  // namespace MOTION_DETECTION

#endif
