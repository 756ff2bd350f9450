// InterfaceIds.h: the fixed table from integer interface ids to interface GUIDs.
#ifndef ZT_SYSTEM_INTERFACEIDS_H
#define ZT_SYSTEM_INTERFACEIDS_H

#include "System/RkGuid.h"
#include "ZtRuntimeExport.h"

namespace ZENTORR {

/// The interface GUID of the integer interface id `id`, or the empty GUID
/// for an id that is not in the table. The ids and their GUIDs are shared by
/// every deliverable and never change. Never throws; keeps no state.
ZTRUNTIME_EXPORT CRkGuid QiInterfaceIdToGuid(int id);

}  // namespace ZENTORR

#endif
