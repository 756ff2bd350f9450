// DiagTypeTable.cpp: the classes of the diagnostic types library, their object ids and allocators.
#include "DiagTypeTable.h"

#include "System/RkDiagAlgorithms.h"
#include "System/RkDiagConfigButton.h"
#include "System/RkDiagDataLoss.h"
#include "System/RkDiagDriverFailure.h"
#include "System/RkDiagFan.h"
#include "System/RkDiagFans.h"
#include "System/RkDiagHardDrives.h"
#include "System/RkDiagInputStreams.h"
#include "System/RkDiagLinkSpeed.h"
#include "System/RkDiagNetInfo.h"
#include "System/RkDiagPacketLoss.h"
#include "System/RkDiagPowerOutput.h"
#include "System/RkDiagPowerOutput05v.h"
#include "System/RkDiagPowerOutput12v.h"
#include "System/RkDiagPowerSupply.h"
#include "System/RkDiagShutdown.h"
#include "System/RkDiagStatesQuery.h"
#include "System/RkDiagStorageFull.h"
#include "System/RkDiagStorageTime.h"
#include "System/RkDiagTemperature.h"
#include "System/RkDiagUps.h"
#include "System/RkDiagWifiErrors.h"
#include "System/RkDiagWifiLinkMargin.h"
#include "System/RkDiagWifiRssi.h"
#include "System/RkDiagWifiStats.h"

namespace RK_DIAG_TYPES {

namespace {

const ZT_TYPES::TypeRow kRows[] = {
    ZT_TYPE_ROW(CRkDiagAlgorithms, 0),
    ZT_TYPE_ROW(CRkDiagConfigButton, 20180),
    ZT_TYPE_ROW(CRkDiagDataLoss, 20040),
    ZT_TYPE_ROW(CRkDiagDriverFailure, 20150),
    ZT_TYPE_ROW(CRkDiagFan, 20050),
    ZT_TYPE_ROW(CRkDiagFans, 20220),
    ZT_TYPE_ROW(CRkDiagHardDrives, 20060),
    ZT_TYPE_ROW(CRkDiagInputStreams, 20160),
    ZT_TYPE_ROW(CRkDiagLinkSpeed, 20200),
    ZT_TYPE_ROW(CRkDiagNetInfo, 0),
    ZT_TYPE_ROW(CRkDiagPacketLoss, 20080),
    ZT_TYPE_ROW(CRkDiagPowerOutput, 20090),
    ZT_TYPE_ROW(CRkDiagPowerOutput05v, 20100),
    ZT_TYPE_ROW(CRkDiagPowerOutput12v, 20110),
    ZT_TYPE_ROW(CRkDiagPowerSupply, 20120),
    ZT_TYPE_ROW(CRkDiagShutdown, 20070),
    ZT_TYPE_ROW(CRkDiagStatesQuery, 20030),
    ZT_TYPE_ROW(CRkDiagStorageFull, 20190),
    ZT_TYPE_ROW(CRkDiagStorageTime, 20130),
    ZT_TYPE_ROW(CRkDiagUps, 20170),
    ZT_TYPE_ROW(CRkDiagTemperature, 20140),
    ZT_TYPE_ROW(CRkDiagWifiErrors, 0),
    ZT_TYPE_ROW(CRkDiagWifiLinkMargin, 0),
    ZT_TYPE_ROW(CRkDiagWifiRssi, 0),
    ZT_TYPE_ROW(CRkDiagWifiStats, 0),
};

}  // namespace

ZT_TYPES::TypeTable DiagTypeTable() { return {kRows, sizeof(kRows) / sizeof(kRows[0])}; }

}  // namespace RK_DIAG_TYPES
