// DiagTypeTable.cpp: the classes of the diagnostic types library, their object ids and allocators.
#include "DiagTypeTable.h"

#include "System/RkDiagFan.h"
#include "System/RkDiagFans.h"
#include "System/RkDiagHardDrives.h"
#include "System/RkDiagInputStreams.h"
#include "System/RkDiagPowerOutput.h"
#include "System/RkDiagPowerOutput05v.h"
#include "System/RkDiagPowerOutput12v.h"
#include "System/RkDiagPowerSupply.h"
#include "System/RkDiagShutdown.h"
#include "System/RkDiagStatesQuery.h"
#include "System/RkDiagTemperature.h"

namespace RK_DIAG_TYPES {

namespace {

const ZT_TYPES::TypeRow kRows[] = {
    ZT_TYPE_ROW(CRkDiagFan, 20050),
    ZT_TYPE_ROW(CRkDiagFans, 20220),
    ZT_TYPE_ROW(CRkDiagHardDrives, 20060),
    ZT_TYPE_ROW(CRkDiagInputStreams, 20160),
    ZT_TYPE_ROW(CRkDiagPowerOutput, 20090),
    ZT_TYPE_ROW(CRkDiagPowerOutput05v, 20100),
    ZT_TYPE_ROW(CRkDiagPowerOutput12v, 20110),
    ZT_TYPE_ROW(CRkDiagPowerSupply, 20120),
    ZT_TYPE_ROW(CRkDiagShutdown, 20070),
    ZT_TYPE_ROW(CRkDiagStatesQuery, 20030),
    ZT_TYPE_ROW(CRkDiagTemperature, 20140),
};

}  // namespace

ZT_TYPES::TypeTable DiagTypeTable() { return {kRows, sizeof(kRows) / sizeof(kRows[0])}; }

}  // namespace RK_DIAG_TYPES
