// ZentorrTypesFactory.cpp: the value types library's factory, allocator maps, entry and exported names.
#include "System/ZentorrTypesFactory.h"

#include "System/RkThrow.h"
#include "System/ZtResult.h"
#include "System/ZtPluginEntry.h"
#include "ValueTypeTable.h"

#include <cstdio>

namespace {

const char kSrc[] = "Source/ZentorrTypesFactory";
const char kCatalogue[] = "System/MsgSystemGen";

// Throw points of CreateObject's failures; peers and support tools know them.
const unsigned kLineCreateNull = 395;
const unsigned kLineCreateFailed = 772;
const unsigned kLineCreateOther = 778;

typedef Zentorr<DynamicRef<MultiLock>> Object;

}  // namespace

extern "C" {
const char ENV_VAR_UPNP_NET_CONFIG[] = "VARNO_UPNP_NET_CONFIG";
const char ENV_VAR_SM_NET_CONFIG[] = "VARNO_SM_NET_CONFIG";
const char ENV_VAR_PRODUCT[] = "VARNO_PRODUCT";
const char ENV_VAR_IMAGE_VERSION[] = "IMAGE_VERSION";
const char ENV_VAR_GCRYPT_USE_URANDOM[] = "VARNO_GCRYPT_USE_URANDOM";
const char ENV_VAR_STARTUP_INTERVAL[] = "VARNO_STARTUP_INTERVAL";
}

// The maps and their initializers are hidden: the core types library has
// its own of the same names, and neither may bind to the other's.
__attribute__((visibility("hidden"))) void __RkTypeAllocMapInitializer__(RK_TYPE_ALLOC_MAP::Mappings& map) {
  const ZT_TYPES::TypeTable table = ZT_VALUE_TYPES::ValueTypeTable();
  for (std::size_t i = 0; i < table.count; ++i) table.rows[i].registerIn(map);
}

__attribute__((visibility("hidden"))) void __RkCmpTypeAllocMapInitializer__(
    RK_TYPE_ALLOC_MAP::Mappings& map) {
  std::size_t count = 0;
  const ZT_VALUE_TYPES::ComparatorRow* rows = ZT_VALUE_TYPES::ComparatorRows(&count);
  for (std::size_t i = 0; i < count; ++i) rows[i].registerUnder(map);
}

// Defined in this order in one unit: the type map is built before the
// comparator map, both while the library is loaded, before its entry can be
// reached.
__attribute__((visibility("hidden"))) CRkTypeAllocMap g_typeAllocMap(&__RkTypeAllocMapInitializer__);
__attribute__((visibility("hidden"))) CRkTypeAllocMap g_cmpTypeAllocMap(&__RkCmpTypeAllocMapInitializer__);

ZentorrTypesFactory::ZentorrTypesFactory() {}

ZentorrTypesFactory::ZentorrTypesFactory(const CRkTypeAllocMap* typeMap, const CRkTypeAllocMap* comparatorMap)
    : ZentorrFactory(typeMap, comparatorMap) {}

ZentorrTypesFactory::~ZentorrTypesFactory() {}

Object* ZentorrTypesFactory::CreateObject(int objectId, Object** ppObject) {
  // The parameter text is made without the heap, so that a report can still
  // be built when memory has run out.
  char param[32];
  std::snprintf(param, sizeof(param), "ObjectId(%d)", objectId);
  try {
    if (ppObject == nullptr) {
      RkThrow<0x23007531>(ZT_RESULT::kNullArgument, kCatalogue, kLineCreateNull, kSrc, "ppObject",
                          "ZentorrTypesFactory::CreateObject");
    }
    const ZT_TYPES::TypeRow* row = ZT_TYPES::FindByObjectId(ZT_VALUE_TYPES::ValueTypeTable(), objectId);
    if (row == nullptr) return ZentorrFactory::CreateObject(objectId, ppObject);
    Object* object = row->create();
    *ppObject = object;
    return object;
  } catch (const CRkException& cause) {
    RkThrowWithCause<0x1300753F>(cause, ZT_RESULT::kAllocFailed, kCatalogue, kLineCreateFailed, kSrc,
                                 static_cast<const char*>(param));
  } catch (...) {
    RkThrow<0x1300753F>(ZT_RESULT::kStdException, kCatalogue, kLineCreateOther, kSrc,
                        static_cast<const char*>(param));
  }
}

ZT_TYPES_FACTORY_ENTRY(ZentorrTypesFactory, &g_typeAllocMap, &g_cmpTypeAllocMap)
