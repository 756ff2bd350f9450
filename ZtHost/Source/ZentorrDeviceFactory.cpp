// ZentorrDeviceFactory.cpp: the class table, the factory and the "NewZentorrFactory" entry of the device
// runtime.
#include "System/ZentorrDeviceFactory.h"

#include "HostSupport.h"
#include "System/RkThrow.h"
#include "System/ZentorrDevice.h"
#include "System/ZtPluginEntry.h"
#include "System/ZtResult.h"
#include "TypeTable.h"

#include <cstdio>

namespace {

constexpr const char* kFactorySrc = "Source/ZentorrDeviceFactory";

typedef Zentorr<DynamicRef<MultiLock>> Object;

const ZT_TYPES::TypeRow kDeviceRows[] = {ZT_TYPE_ROW(ZentorrDevice, ZentorrDeviceFactory::kDeviceObjectId)};

}  // namespace

// Hidden: every types library has a map and an initializer of these names.
__attribute__((visibility("hidden"))) void ZtHostTypeMapInitializer(RK_TYPE_ALLOC_MAP::Mappings& map) {
  for (const ZT_TYPES::TypeRow& row : kDeviceRows) row.registerIn(map);
}

__attribute__((visibility("hidden"))) CRkTypeAllocMap g_hostTypeAllocMap(&ZtHostTypeMapInitializer);

ZentorrDeviceFactory::ZentorrDeviceFactory() {}

ZentorrDeviceFactory::ZentorrDeviceFactory(const CRkTypeAllocMap* typeMap,
                                           const CRkTypeAllocMap* comparatorMap)
    : ZentorrFactory(typeMap, comparatorMap) {}

ZentorrDeviceFactory::~ZentorrDeviceFactory() {}

Object* ZentorrDeviceFactory::CreateObject(int objectId, Object** object) {
  char param[32];
  std::snprintf(param, sizeof(param), "ObjectId(%d)", objectId);
  try {
    if (object == nullptr) {
      RkThrow<0x23007531>(ZT_RESULT::kNullArgument, zthost::kMsgGen, __LINE__, kFactorySrc, "ppObject",
                          "ZentorrDeviceFactory::CreateObject");
    }
    Object* made = nullptr;
    if (objectId == kDeviceObjectId) {
      made = new ZentorrDevice();
      *object = made;
    } else {
      made = ZentorrFactory::CreateObject(objectId, object);
    }
    if (made == nullptr) RkThrowUnexpected(__LINE__, kFactorySrc);
    return made;
  } catch (const CRkException& cause) {
    RkThrowWithCause<0x1300753F>(cause, ZT_RESULT::kAllocFailed, zthost::kMsgGen, __LINE__, kFactorySrc,
                                 static_cast<const char*>(param));
  } catch (...) {
    RkThrow<0x1300753F>(ZT_RESULT::kStdException, zthost::kMsgGen, __LINE__, kFactorySrc,
                        static_cast<const char*>(param));
  }
}

ZT_TYPES_FACTORY_ENTRY(ZentorrDeviceFactory, &g_hostTypeAllocMap, nullptr)
