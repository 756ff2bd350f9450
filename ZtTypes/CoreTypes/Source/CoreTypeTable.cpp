// CoreTypeTable.cpp: the classes of the core types library, their object ids and allocators.
#include "CoreTypeTable.h"

#include "System/DateTime.h"
#include "System/PageHeader.h"
#include "System/SecurityToken.h"

namespace ZT_CORE_TYPES {

namespace {

const ZT_TYPES::TypeRow kRows[] = {
    ZT_TYPE_ROW(ZENTORR::DateTime, 0),
    ZT_TYPE_ROW(PageHeader, 1220),
    ZT_TYPE_ROW(SecurityToken, 650),
};

}  // namespace

ZT_TYPES::TypeTable CoreTypeTable() { return {kRows, sizeof(kRows) / sizeof(kRows[0])}; }

}  // namespace ZT_CORE_TYPES
