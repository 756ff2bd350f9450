// RecorderTabCommon.h: what the recorder tabs, the camera panel, the address dialog and the
// IP-camera configuration share: kind tests, this host's address, a camera's recorder, the device
// manager facade, translated labels and the catalogue messages they log and show.
#ifndef ZT_ADMINVIEW_RECORDERTABCOMMON_H
#define ZT_ADMINVIEW_RECORDERTABCOMMON_H

#include "AdminCommon.h"

#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkTypes.h"
#include "System/ZtAutoRef.h"
#include "System/ZtUIBase.h"

#include <QString>
#include <QStringList>

class HIDManager;
class QTreeWidget;

namespace recordertabs {

inline constexpr const char* kCameraKind = "COnlineCameraDeviceObj";
inline constexpr const char* kAlarmArrayKind = "COnlineAlarmArrayDeviceObj";
inline constexpr const char* kRelayArrayKind = "COnlineRelayArrayDeviceObj";
/// The attribute the device rights are asked with, the device's UDN its value.
inline constexpr const char* kPermAttribute = "SYS_PERM_DeviceUdn";
inline constexpr const char* kSetConfigurationRight =
    "urn:schemas-varno-com#action#Camera#CameraConfiguration#SetConfiguration";
inline constexpr const char* kGetConfigurationRight =
    "urn:schemas-varno-com#action#Camera#CameraConfiguration#GetConfiguration";

/// Whether `device` is of the kind `className`: by its object's class, else by the data store's
/// kind test on its type text.
bool IsKind(COnlineDeviceObj* device, const char* className);
/// The camera object of `device`, or null for any other kind.
COnlineCameraDeviceObj* AsCamera(COnlineDeviceObj* device);
/// A camera the operator switched off, by its object or by its registry attribute.
bool CameraDisabled(COnlineDeviceObj* device);
/// This host's IPv4 address as text.
QString HostAddress();
/// The UDN of the recorder that records `camera`: its "SYS_NvrAssoc", else what the object holds,
/// else the registry's "SYS_NvrAssoc" of the camera.
QString RecorderOf(COnlineDeviceObj* camera);
/// The device manager facade with one reference, empty when the factory has none.
CZtAutoRef<IDMAbstract> DeviceManager();
/// The label `key` through `ui` ("Labels", "text"); the key itself without a translation.
QString Label(IZtUIBase* ui, const char* key);
/// The label `key` through the translation service; the key itself without a translation.
QString TrLabel(const char* key);
/// The logged-in user's name.
QString UserName();
/// The catalogue text of message `id` with up to five arguments (UTF-8).
QString CatalogueText(RK_UINT32 id, const QStringList& args);
/// Logs the catalogue message (`flag` 1 an error or audit, 0 information).
void LogCatalogue(RK_UINT32 id, const QStringList& args, int flag);
/// Shows the registry's refusal of a change of `device` to the user and logs it.
void ReportRegistryFailure(COnlineDeviceObj* device);
/// Writes `name` = `value` on `udn` through the facade; false when refused, without a facade, or
/// after a framework exception (which is logged).
bool SetAttribute(const QString& udn, const QString& name, const QString& value);

/// The camera check lists of the selection dialogs: every row ticked as `checked`, or every ticked
/// row cleared. A null list is left alone.
void CheckAllRows(QTreeWidget* list, bool checked);
void UncheckRows(QTreeWidget* list);

/// The OK/Cancel dialogs' key lights: Enter, F3 (OK) and F4 (Cancel) over template 14; 0 without
/// an input-device manager.
RK_BOOL LightOkCancelKeys(HIDManager* hid);

}  // namespace recordertabs

#endif
