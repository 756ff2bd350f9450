// QvrFactory.cpp: the storage types library's factory, type map and exported entry.
#include "System/QvrFactory.h"

#include "StorageDiagTypeTable.h"
#include "System/NVRConfig.h"
#include "System/RkThrow.h"
#include "System/ZtPluginEntry.h"
#include "System/ZtResult.h"

#include <cstdio>

namespace {

const char kSrc[] = "Source/Factory";
const char kCatalogue[] = "System/MsgSystemGen";

typedef Zentorr<DynamicRef<MultiLock>> Object;

}  // namespace

// The map and its initializer are hidden: every types library has its own
// of the same names, and none may bind to another's.
__attribute__((visibility("hidden"))) void __RkTypeAllocMapInitializer__(RK_TYPE_ALLOC_MAP::Mappings& map) {
  const ZT_TYPES::TypeTable table = STORAGE_DIAG_TYPES::StorageDiagTypeTable();
  for (std::size_t i = 0; i < table.count; ++i) table.rows[i].registerIn(map);
}

__attribute__((visibility("hidden"))) CRkTypeAllocMap g_typeAllocMap(&__RkTypeAllocMapInitializer__);

QvrFactory::QvrFactory() {}

QvrFactory::QvrFactory(const CRkTypeAllocMap* typeMap) : ZentorrFactory(typeMap, nullptr) {}

QvrFactory::QvrFactory(const CRkTypeAllocMap* typeMap, const CRkTypeAllocMap*) : QvrFactory(typeMap) {}

QvrFactory::~QvrFactory() {}

Object* QvrFactory::CreateObject(int id, Object** object) {
  // Made without the heap, so that the report survives an exhausted one.
  char param[32];
  std::snprintf(param, sizeof param, "ObjectId(%d)", id);
  try {
    if (object == nullptr) RkThrowNullArg("ppObject", "QvrFactory::CreateObject", __LINE__, kSrc);
    // The recorder configuration is made here, not through the type map: the
    // library map lists its id without a class GUID.
    if (id == STORAGE_DIAG_TYPES::kNvrConfigId) {
      *object = new NVRConfig();
      return *object;
    }
    return ZentorrFactory::CreateObject(id, object);
  } catch (const CRkException& cause) {
    RkThrowWithCause<0x1300753F>(cause, ZT_RESULT::kAllocFailed, kCatalogue, __LINE__, kSrc,
                                 static_cast<const char*>(param));
  } catch (...) {
    RkThrow<0x1300753F>(ZT_RESULT::kStdException, kCatalogue, __LINE__, kSrc,
                        static_cast<const char*>(param));
  }
}

ZT_TYPES_FACTORY_ENTRY(QvrFactory, &g_typeAllocMap, nullptr)
