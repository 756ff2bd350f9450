// ToolbarInternal.h: what the toolbar's sources share: the rights it asks for, the widgets' object
// names and the session store's checks.
#ifndef ZT_TOOLBAR_TOOLBARINTERNAL_H
#define ZT_TOOLBAR_TOOLBARINTERNAL_H

#include <QString>
#include <QStringList>

#include <initializer_list>

class IVideoTile;

namespace toolbar {

inline constexpr const char* kRelayArrayTrigger =
    "urn:schemas-varno-com#action#RelayArray#RelayArrayConfiguration#TriggerRelay";
inline constexpr const char* kRelayTrigger = "urn:schemas-varno-com#action#Relay#RelayControl#TriggerRelay";
inline constexpr const char* kExecuteScript =
    "urn:schemas-varno-com#action#ScriptManager#ScriptControl#ExecuteScript";
inline constexpr const char* kSetPosition =
    "urn:schemas-varno-com#action#Camera#PositioningControl#SetPosition";
inline constexpr const char* kSearchPlayback =
    "urn:schemas-varno-com#action#Camera#VideoOutput#SearchPlayback";
inline constexpr const char* kExport = "urn:schemas-varno-com#gui#RemoteUI#Export";
inline constexpr const char* kSystemLogQuery = "urn:schemas-varno-com#action#SystemLogDevice#SystemLog#Query";
inline constexpr const char* kEnterMenu = "urn:schemas-varno-com#action#Camera#MenuControl#EnterMenu";
inline constexpr const char* kSetConfiguration =
    "urn:schemas-varno-com#action#Camera#CameraConfiguration#SetConfiguration";
inline constexpr const char* kSysCfgSet =
    "urn:schemas-varno-com#action#SystemManagerDevice#DeviceRegistry#SysCfgSet";
inline constexpr const char* kSysCfgGet =
    "urn:schemas-varno-com#action#SystemManagerDevice#DeviceRegistry#SysCfgGet";
inline constexpr const char* kMonitorWallConfiguration =
    "urn:schemas-varno-com#gui#RemoteUI#MonitorWallConfiguration";
inline constexpr const char* kSetDummyConfiguration =
    "urn:schemas-varno-com#action#Monitor#MonitorConfiguration#SetDummyConfiguration";
/// The per-device context of a right.
inline constexpr const char* kDeviceUdnAttribute = "SYS_PERM_DeviceUdn";
/// The service a thermal camera offers.
inline constexpr const char* kImagingService = "ImagingConfiguration";
/// A camera's auxiliary script (a wiper).
inline constexpr const char* kAuxWiperCmd = "AUXON1";

inline constexpr const char* kCtrlCamBtn = "CtrlCamBtn";
inline constexpr const char* kCaptureStillBtn = "captureStillBtn";
inline constexpr const char* kCaptureStillLabel = "captureStillLabel";

/// The current tile; none when the current media widget is not a tile.
IVideoTile* ActiveTile();
/// The single-token check, with an empty context.
bool Granted(const char* token);
/// The token-list check, one call for the whole list.
bool GrantedList(std::initializer_list<const char*> tokens);
bool GrantedList(const QStringList& tokens);
/// SysCfgSet, and SysCfgGet only when that is refused.
bool SysCfgGranted();
/// The console's and the recorder's model.
bool IsConsole();
bool IsRecorder();
/// The rights of which one offers the actions page, and the search page, on this model.
QStringList ActionsRights();
QStringList SearchRights();
/// The label `key` translated; the key itself when there is none.
QString Translate(const QString& key);

}  // namespace toolbar

#endif
