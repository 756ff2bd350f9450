// StorageDiagTypeTable.cpp: the classes of the storage types library and their allocators.
#include "StorageDiagTypeTable.h"

#include "System/CollectRequest.h"
#include "System/NVRConfig.h"
#include "System/QVRInfo.h"
#include "System/RkDiagDass.h"
#include "System/RkDiagManager.h"
#include "System/RkDiagMvss.h"
#include "System/RkDiagQvrVolumes.h"
#include "System/RkDiagSebs.h"

namespace STORAGE_DIAG_TYPES {

namespace {

const ZT_TYPES::TypeRow kRows[] = {
    ZT_TYPE_ROW(CRkDiagQvrVolumes, 0), ZT_TYPE_ROW(CRkDiagSebs, 20210), ZT_TYPE_ROW(CCollectRequest, 0),
    ZT_TYPE_ROW(CCollectWindow, 0),    ZT_TYPE_ROW(QVRInfo, 0),         ZT_TYPE_ROW(NVRConfig, 0),
    ZT_TYPE_ROW(CRkDiagMvss, 0),       ZT_TYPE_ROW(CRkDiagDass, 0),     ZT_TYPE_ROW(CRkDiagManager, 0),
};

}  // namespace

ZT_TYPES::TypeTable StorageDiagTypeTable() { return {kRows, sizeof(kRows) / sizeof(kRows[0])}; }

}  // namespace STORAGE_DIAG_TYPES
