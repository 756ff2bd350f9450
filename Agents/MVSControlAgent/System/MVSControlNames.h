// MVSControlNames.h: the names of the MVSControl service of a storage manager.
#ifndef ZT_AGENTS_MVSCONTROLNAMES_H
#define ZT_AGENTS_MVSCONTROLNAMES_H

namespace MVS_CONTROL {

constexpr const char* MVSC_TYPE = "MVSControl";
constexpr const char* MVSC_NAMESPACE = "schemas-varno-com";
constexpr const char* MVSC_VERSION = "1";

constexpr const char* ACT_NAME_REQUEST_COLLECT = "RequestCollect";
constexpr const char* PAR_NAME_COLLECT_REQUEST = "collectRequest";
constexpr const char* ACT_NAME_REPORT_STORAGE_STATUS = "ReportStorageStatus";
constexpr const char* PAR_NAME_DEVICE = "device";
constexpr const char* PAR_NAME_STATUS = "status";
constexpr const char* PAR_NAME_RETENTION = "retention";

}  // namespace MVS_CONTROL

#endif
