// RkDiagTypesFactory.cpp: the diagnostic types library's factory, type map and exported entry.
#include "System/RkDiagTypesFactory.h"

#include "DiagTypeTable.h"
#include "System/RkDiagObjIdToGuidMap.h"
#include "System/RkThrow.h"
#include "System/ZtPluginEntry.h"
#include "System/ZtResult.h"

#include <cstdio>

namespace {

const char kSrc[] = "Source/RkDiagTypesFactory";
const char kCatalogue[] = "System/MsgSystemGen";

typedef Zentorr<DynamicRef<MultiLock>> Object;

}  // namespace

// The map and its initializer are hidden: every types library has its own
// of the same names, and none may bind to another's.
__attribute__((visibility("hidden"))) void __RkTypeAllocMapInitializer__(RK_TYPE_ALLOC_MAP::Mappings& map) {
  const ZT_TYPES::TypeTable table = RK_DIAG_TYPES::DiagTypeTable();
  for (std::size_t i = 0; i < table.count; ++i) table.rows[i].registerIn(map);
}

__attribute__((visibility("hidden"))) CRkTypeAllocMap g_typeAllocMap(&__RkTypeAllocMapInitializer__);

CRkDiagTypesFactory::CRkDiagTypesFactory() {}

CRkDiagTypesFactory::CRkDiagTypesFactory(const CRkTypeAllocMap* typeMap, const CRkTypeAllocMap* comparatorMap)
    : ZentorrFactory(typeMap, comparatorMap) {}

CRkDiagTypesFactory::~CRkDiagTypesFactory() {}

Object* CRkDiagTypesFactory::CreateObject(int id, Object** object) {
  if (object == nullptr) RkThrowNullArg("ppObject", "CRkDiagTypesFactory::CreateObject()", __LINE__, kSrc);
  *object = nullptr;
  // Made without the heap, so that the report survives an exhausted one.
  char param[32];
  std::snprintf(param, sizeof param, "ObjectId(%d)", id);
  const CRkGuid guid = RkDiagObjIdToGuidMap(id);
  if (guid.IsEmpty())
    RkThrow<0x1300753F>(ZT_RESULT::kAllocFailed, kCatalogue, __LINE__, kSrc, static_cast<const char*>(param));
  try {
    return ZentorrFactory::CreateObject(guid, object);
  } catch (const CRkException&) {
    throw;
  } catch (...) {
    *object = nullptr;
    RkThrow<0x1300753F>(ZT_RESULT::kAllocFailed, kCatalogue, __LINE__, kSrc, static_cast<const char*>(param));
  }
}

ZT_TYPES_FACTORY_ENTRY(CRkDiagTypesFactory, &g_typeAllocMap, nullptr)
