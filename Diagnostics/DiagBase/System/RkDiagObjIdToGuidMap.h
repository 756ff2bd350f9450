// RkDiagObjIdToGuidMap.h: the table from diagnostic object ids to the class GUIDs of their diagnostics.
#ifndef DIAG_SYSTEM_RKDIAGOBJIDTOGUIDMAP_H
#define DIAG_SYSTEM_RKDIAGOBJIDTOGUIDMAP_H

#include "DiagBaseExport.h"
#include "System/RkGuid.h"

/// The class GUID of the diagnostic whose object id is `id`: the twenty ids
/// 20030 to 20220 in steps of ten. Any other id, 0 and negative ids included,
/// gives the empty GUID. Never throws and keeps no state. Both diagnostics
/// core libraries export it with the same table, so neither needs the other
/// for it.
DIAGBASE_EXPORT CRkGuid RkDiagObjIdToGuidMap(int id);

#endif
