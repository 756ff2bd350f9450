// QVRControlNames.h: the names of the QVRControl service of a storage device.
#ifndef ZT_AGENTS_QVRCONTROLNAMES_H
#define ZT_AGENTS_QVRCONTROLNAMES_H

namespace QVR_CONTROL {

constexpr const char* NC_TYPE = "QVRControl";
constexpr const char* NC_NAMESPACE = "schemas-varno-com";
constexpr const char* NC_VERSION = "1";

constexpr const char* ACT_NAME_ASSIGN_DEVICES = "AssignDevices";
constexpr const char* PAR_NAME_DEVICE_PAIRS = "devicePairs";
constexpr const char* ACT_NAME_REVOKE_DEVICES = "RevokeDevices";
constexpr const char* PAR_NAME_DEVICES = "devices";
constexpr const char* ACT_NAME_COLLECT = "Collect";
constexpr const char* PAR_NAME_STATUS = "status";
constexpr const char* PAR_NAME_RETENTION = "retention";
constexpr const char* ACT_NAME_SET_COLLECTION_WINDOW = "SetCollectionWindow";
constexpr const char* PAR_NAME_COLLECT_WINDOW = "collectWindow";

}  // namespace QVR_CONTROL

#endif
