// GuiMessages.h: the message numbers of the catalogue "GUI/MsgGUIGen" that the GUI deliverables share.
#ifndef ZT_GUIENGINE_GUIMESSAGES_H
#define ZT_GUIENGINE_GUIMESSAGES_H

#include "System/RkTypes.h"

/// The catalogue of the GUI's messages (Messages/GUI/MsgGUIGen.<language>);
/// a message's identifier there is its number's low 24 bits (what the
/// runtime's catalogue cache looks up), its parameter count the top four bits.
inline constexpr const char* kMsgGUIGen = "GUI/MsgGUIGen";

inline constexpr RK_UINT32 MSG_INFO_APPSTARTING_0 = 0x010C350A;
inline constexpr RK_UINT32 MSG_INFO_USER_LOGIN_1 = 0x110138CA;
inline constexpr RK_UINT32 MSG_INFO_USER_LOGOFF_1 = 0x110138CB;
inline constexpr RK_UINT32 MSG_INFO_APPCLOSING_0 = 0x0101388B;
inline constexpr RK_UINT32 MSG_INFO_SYSLOG_NO_ENTRIES_0 = 0x0101388C;
inline constexpr RK_UINT32 MSG_INFO_SYSLOG_LIST_FULL_0 = 0x010138F3;
inline constexpr RK_UINT32 MSG_ERROR_REMOTE_UI_FAILED_0 = 0x030138A9;
/// The console's device could not listen for the installation's multicast system commands.
inline constexpr RK_UINT32 MSG_ERROR_MULTICAST_UNHEARD_0 = 0x03013916;
inline constexpr RK_UINT32 MSG_ERROR_CANNOT_CONVERT_FROM_UTC_0 = 0x030138A7;
inline constexpr RK_UINT32 MSG_ERROR_CANNOT_CONVERT_TO_UTC_0 = 0x030138A8;
inline constexpr RK_UINT32 MSG_INFO_USER_LOCKED_VIDEO_2 = 0x210138CD;
inline constexpr RK_UINT32 MSG_INFO_USER_UNLOCKED_VIDEO_1 = 0x110138CF;
/// A mark set in recorded video: the camera's name and the mark time in UTC.
inline constexpr RK_UINT32 MSG_INFO_VIDEO_MARKED_2 = 0x210138CE;
inline constexpr RK_UINT32 MSG_ERR_UNLOCK_FAILED_0 = 0x030138A6;
inline constexpr RK_UINT32 MSG_ERROR_LOADING_DEVICES_1 = 0x130138BB;
/// A GUI agent's command to the device (its name) failed.
inline constexpr RK_UINT32 MSG_ERROR_DEVICE_COMMAND_1 = 0x13013880;
/// The same message under the name the agents that reach a device use ("unable to connect to"
/// the device): one number, one catalogue entry, so it stays out of the list below.
inline constexpr RK_UINT32 MSG_ERR_UNABLE_TO_CONNECT_1 = MSG_ERROR_DEVICE_COMMAND_1;
/// A GUI agent could not read or reset the device's (its name) configuration.
inline constexpr RK_UINT32 MSG_ERROR_DEVICE_CONFIGURATION_1 = 0x13013884;
/// The framework settings could not be sent to the installation's devices.
inline constexpr RK_UINT32 MSG_ERROR_SET_UPNP_CONFIGURATION_0 = 0x0301389B;
/// The picture quality of the installation's cameras could not be reset.
inline constexpr RK_UINT32 MSG_ERROR_RESET_PICTURE_QUALITY_0 = 0x0301389D;
/// A form lacks the widget (its name) that a GUI agent fills.
inline constexpr RK_UINT32 MSG_ERROR_WIDGET_NOT_FOUND_1 = 0x130138A4;
/// The AV player: the media framework library (its name) could not be loaded.
inline constexpr RK_UINT32 MSG_ERROR_AVPLAYER_FRAMEWORK_1 = 0x130138F8;
/// The AV player: a media plug-in (its file) is missing from the plug-ins directory (its path).
inline constexpr RK_UINT32 MSG_ERROR_AVPLAYER_PLUGIN_MISSING_2 = 0x230138F9;
/// The AV player: the pipeline template file (its path) could not be read.
inline constexpr RK_UINT32 MSG_ERROR_AVPLAYER_TEMPLATE_1 = 0x130138FA;
/// The AV player: a stream transport (its scheme) is not supported.
inline constexpr RK_UINT32 MSG_ERROR_AVPLAYER_TRANSPORT_1 = 0x130138FB;
/// The AV player: a media pipeline (what failed) could not be set up.
inline constexpr RK_UINT32 MSG_ERROR_AVPLAYER_PIPELINE_1 = 0x130138FC;
/// Alarm actions: a user (name) cleared, acknowledged or snoozed the alarm of a device (name, UID),
/// or of a source without a device (its text).
inline constexpr RK_UINT32 MSG_INFO_ALARM_CLEARED_3 = 0x31013885;
inline constexpr RK_UINT32 MSG_INFO_ALARM_ACKNOWLEDGED_3 = 0x31013886;
inline constexpr RK_UINT32 MSG_INFO_ALARM_SNOOZED_3 = 0x31013887;
inline constexpr RK_UINT32 MSG_INFO_ALARM_CLEARED_2 = 0x210138C7;
inline constexpr RK_UINT32 MSG_INFO_ALARM_ACKNOWLEDGED_2 = 0x210138C8;
inline constexpr RK_UINT32 MSG_INFO_ALARM_SNOOZED_2 = 0x210138C9;
/// A user (name) wrote a note on the alarm of a device (name, UDN): the note.
inline constexpr RK_UINT32 MSG_INFO_ALARM_NOTE_4 = 0x410138B8;
/// The media workspace: a board's workspace already has that name; a new name is longer than the
/// limit (its length); the board already has the most workspaces (their number).
inline constexpr RK_UINT32 MSG_ERROR_WORKSPACE_NAME_USED_0 = 0x03013896;
inline constexpr RK_UINT32 MSG_ERROR_WORKSPACE_NAME_TOO_LONG_1 = 0x13013897;
inline constexpr RK_UINT32 MSG_ERROR_WORKSPACE_COUNT_1 = 0x13013898;
// The export manager's: a clip exported (user, camera, camera UDN, start, end, duration), a clip
// failed, a clip cancelled, a queue without its manager (the member's name).
inline constexpr RK_UINT32 MSG_INFO_EXPORT_SUCCESSFUL_6 = 0x61013900;
inline constexpr RK_UINT32 MSG_ERROR_EXPORT_FAILED_0 = 0x030138A3;
inline constexpr RK_UINT32 MSG_INFO_EXPORT_CANCELED_0 = 0x0101388E;
inline constexpr RK_UINT32 MSG_ERROR_NO_EXPORT_MANAGER_1 = 0x130138C6;
/// The device registry refused a device's change (the device's name).
inline constexpr RK_UINT32 MSG_ERROR_DEVICE_ATTRIBUTE_1 = 0x130138BC;
/// A user (id) applied a camera's (name, UDN) motion regions.
inline constexpr RK_UINT32 MSG_INFO_MOTION_REGIONS_APPLIED_3 = 0x310138D6;
/// A user (name) renamed a device (UDN) from its old to its new name.
inline constexpr RK_UINT32 MSG_INFO_DEVICE_RENAMED_4 = 0x410138D5;
/// A camera refused the stream preset chosen for it.
inline constexpr RK_UINT32 MSG_ERROR_STREAM_PRESET_REFUSED_0 = 0x03013904;
/// A device notice of the administration tabs failed.
inline constexpr RK_UINT32 MSG_ERROR_ADMIN_DEVICE_EVENT_0 = 0x030138C3;
/// A user (name) changed a camera's (name, UDN) value from its old to its new text.
inline constexpr RK_UINT32 MSG_INFO_CAMERA_FILTER_LEVEL_5 = 0x510138E6;
inline constexpr RK_UINT32 MSG_INFO_CAMERA_CONTROL_MODE_5 = 0x510138E7;
inline constexpr RK_UINT32 MSG_INFO_CAMERA_PROTOCOL_ADDRESS_5 = 0x510138E8;
inline constexpr RK_UINT32 MSG_INFO_CAMERA_BRIGHTNESS_5 = 0x510138E9;
inline constexpr RK_UINT32 MSG_INFO_CAMERA_CONTRAST_5 = 0x510138EA;
inline constexpr RK_UINT32 MSG_INFO_CAMERA_HUE_5 = 0x510138EB;
inline constexpr RK_UINT32 MSG_INFO_CAMERA_SATURATION_5 = 0x510138EC;
inline constexpr RK_UINT32 MSG_INFO_CAMERA_PICTURE_QUALITY_5 = 0x510138ED;
/// A camera with stream presets did not take its configuration.
inline constexpr RK_UINT32 MSG_ERROR_STREAM_PRESET_CONFIG_0 = 0x03013905;
/// A user (its name) switched a camera's audio (its display name and UID) on, or off.
inline constexpr RK_UINT32 MSG_INFO_AUDIO_ENABLED_3 = 0x310138E4;
inline constexpr RK_UINT32 MSG_INFO_AUDIO_DISABLED_3 = 0x310138E5;
/// A user (its name) gave a user (its name) another role: the old role's name (empty when the user
/// did not have exactly one) and the new one's.
inline constexpr RK_UINT32 MSG_INFO_USER_ROLE_CHANGED_4 = 0x410138D4;
/// A user (its name) created a user (its name), or deleted one.
inline constexpr RK_UINT32 MSG_INFO_USER_CREATED_2 = 0x210138D0;
inline constexpr RK_UINT32 MSG_INFO_USER_DELETED_2 = 0x210138D1;
/// A user (its name) changed the alarm levels a user (its name) is told of: the states of the
/// minor, normal, major and critical levels.
inline constexpr RK_UINT32 MSG_INFO_USER_ALARM_LEVELS_6 = 0x610138D2;

/// The device (its name, else its UDN) could not be deleted from the installation.
inline constexpr RK_UINT32 MSG_ERR_UNABLE_TO_DELETE_DEVICE_1 = 0x130138B6;
/// A user (name) changed an alarm's (name, UDN) severity from one text to another.
inline constexpr RK_UINT32 MSG_INFO_USER_MODIFIED_ALARM_SEVERITY_5 = 0x510138D7;
/// A user (name) changed a recorder's (name, UDN) storage setting: old and new values where given.
inline constexpr RK_UINT32 MSG_INFO_USER_MODIFIED_NVR_STORAGETIME_5 = 0x510138D8;
inline constexpr RK_UINT32 MSG_INFO_USER_MODIFIED_NVR_OSTRELSTOR_ENABLED_3 = 0x310138D9;
inline constexpr RK_UINT32 MSG_INFO_USER_MODIFIED_NVR_OSTRELSTOR_DISABLED_3 = 0x310138DA;
inline constexpr RK_UINT32 MSG_INFO_USER_MODIFIED_NVR_OSTRELSTOR_DELAY_5 = 0x510138DB;
inline constexpr RK_UINT32 MSG_INFO_USER_MODIFIED_NVR_DEL_VIDEO_5 = 0x510138DC;
/// Its catalogue identifier is the media framework's (MSG_ERROR_AVPLAYER_FRAMEWORK_1): not listed
/// below until one of the two numbers moves.
inline constexpr RK_UINT32 MSG_INFO_USER_MODIFIED_NVR_DEL_LOCKED_VIDEO_5 = 0x510138F8;

/// A user (name) changed a setting of the system log: the old and the new value. The maximum log
/// is reported with the number named after the queue and the maximum query with the one named
/// after the log, as the catalogue has always paired them.
inline constexpr RK_UINT32 MSG_INFO_USER_MODIFIED_SYSLOG_PRUNING_3 = 0x310138DD;
inline constexpr RK_UINT32 MSG_INFO_USER_MODIFIED_SYSLOG_LOGLEVEL_3 = 0x310138DE;
inline constexpr RK_UINT32 MSG_INFO_USER_MODIFIED_SYSLOG_PRUNING_LOGENTRIES_3 = 0x310138DF;
inline constexpr RK_UINT32 MSG_INFO_USER_MODIFIED_SYSLOG_MAXQUEUE_3 = 0x310138E0;
inline constexpr RK_UINT32 MSG_INFO_USER_MODIFIED_SYSLOG_MAXLOG_3 = 0x310138E1;

/// Every number above, for the catalogue's check.
inline constexpr RK_UINT32 kGuiMessages[] = {MSG_INFO_APPSTARTING_0,
                                             MSG_INFO_USER_LOGIN_1,
                                             MSG_INFO_USER_LOGOFF_1,
                                             MSG_INFO_APPCLOSING_0,
                                             MSG_INFO_SYSLOG_NO_ENTRIES_0,
                                             MSG_INFO_SYSLOG_LIST_FULL_0,
                                             MSG_ERROR_REMOTE_UI_FAILED_0,
                                             MSG_ERROR_MULTICAST_UNHEARD_0,
                                             MSG_ERROR_CANNOT_CONVERT_FROM_UTC_0,
                                             MSG_ERROR_CANNOT_CONVERT_TO_UTC_0,
                                             MSG_INFO_USER_LOCKED_VIDEO_2,
                                             MSG_INFO_USER_UNLOCKED_VIDEO_1,
                                             MSG_INFO_VIDEO_MARKED_2,
                                             MSG_ERR_UNLOCK_FAILED_0,
                                             MSG_ERROR_LOADING_DEVICES_1,
                                             MSG_ERROR_DEVICE_COMMAND_1,
                                             MSG_ERROR_DEVICE_CONFIGURATION_1,
                                             MSG_ERROR_SET_UPNP_CONFIGURATION_0,
                                             MSG_ERROR_RESET_PICTURE_QUALITY_0,
                                             MSG_ERROR_WIDGET_NOT_FOUND_1,
                                             MSG_ERROR_AVPLAYER_FRAMEWORK_1,
                                             MSG_ERROR_AVPLAYER_PLUGIN_MISSING_2,
                                             MSG_ERROR_AVPLAYER_TEMPLATE_1,
                                             MSG_ERROR_AVPLAYER_TRANSPORT_1,
                                             MSG_ERROR_AVPLAYER_PIPELINE_1,
                                             MSG_ERROR_WORKSPACE_NAME_USED_0,
                                             MSG_ERROR_WORKSPACE_NAME_TOO_LONG_1,
                                             MSG_ERROR_WORKSPACE_COUNT_1,
                                             MSG_INFO_AUDIO_ENABLED_3,
                                             MSG_INFO_AUDIO_DISABLED_3,
                                             MSG_INFO_ALARM_CLEARED_3,
                                             MSG_INFO_ALARM_ACKNOWLEDGED_3,
                                             MSG_INFO_ALARM_SNOOZED_3,
                                             MSG_INFO_ALARM_CLEARED_2,
                                             MSG_INFO_ALARM_ACKNOWLEDGED_2,
                                             MSG_INFO_ALARM_SNOOZED_2,
                                             MSG_INFO_ALARM_NOTE_4,
                                             MSG_INFO_EXPORT_SUCCESSFUL_6,
                                             MSG_ERROR_EXPORT_FAILED_0,
                                             MSG_INFO_EXPORT_CANCELED_0,
                                             MSG_ERROR_NO_EXPORT_MANAGER_1,
                                             MSG_ERROR_DEVICE_ATTRIBUTE_1,
                                             MSG_INFO_DEVICE_RENAMED_4,
                                             MSG_ERROR_ADMIN_DEVICE_EVENT_0,
                                             MSG_ERROR_STREAM_PRESET_REFUSED_0,
                                             MSG_INFO_CAMERA_FILTER_LEVEL_5,
                                             MSG_INFO_CAMERA_CONTROL_MODE_5,
                                             MSG_INFO_CAMERA_PROTOCOL_ADDRESS_5,
                                             MSG_INFO_CAMERA_BRIGHTNESS_5,
                                             MSG_INFO_CAMERA_CONTRAST_5,
                                             MSG_INFO_CAMERA_HUE_5,
                                             MSG_INFO_CAMERA_SATURATION_5,
                                             MSG_INFO_CAMERA_PICTURE_QUALITY_5,
                                             MSG_ERROR_STREAM_PRESET_CONFIG_0,
                                             MSG_INFO_MOTION_REGIONS_APPLIED_3,
                                             MSG_INFO_USER_ROLE_CHANGED_4,
                                             MSG_ERR_UNABLE_TO_DELETE_DEVICE_1,
                                             MSG_INFO_USER_MODIFIED_ALARM_SEVERITY_5,
                                             MSG_INFO_USER_MODIFIED_NVR_STORAGETIME_5,
                                             MSG_INFO_USER_MODIFIED_NVR_OSTRELSTOR_ENABLED_3,
                                             MSG_INFO_USER_MODIFIED_NVR_OSTRELSTOR_DISABLED_3,
                                             MSG_INFO_USER_MODIFIED_NVR_OSTRELSTOR_DELAY_5,
                                             MSG_INFO_USER_MODIFIED_NVR_DEL_VIDEO_5,
                                             MSG_INFO_USER_CREATED_2,
                                             MSG_INFO_USER_DELETED_2,
                                             MSG_INFO_USER_ALARM_LEVELS_6,
                                             MSG_INFO_USER_MODIFIED_SYSLOG_PRUNING_3,
                                             MSG_INFO_USER_MODIFIED_SYSLOG_LOGLEVEL_3,
                                             MSG_INFO_USER_MODIFIED_SYSLOG_PRUNING_LOGENTRIES_3,
                                             MSG_INFO_USER_MODIFIED_SYSLOG_MAXQUEUE_3,
                                             MSG_INFO_USER_MODIFIED_SYSLOG_MAXLOG_3};

#endif
