// ZtCoreTypesFactory.cpp: the core types library's factory, type map and exported entry.
#include "System/ZtCoreTypesFactory.h"

#include "CoreTypeTable.h"
#include "System/PageHeader.h"
#include "System/RkThrow.h"
#include "System/SecurityToken.h"
#include "System/ZtPluginEntry.h"

#include <cstdio>
#include <exception>

namespace {

const char kSrc[] = "Source/ZtCoreTypesFactory";
const char kCatalogue[] = "System/MsgZentorrTypes";

typedef Zentorr<DynamicRef<MultiLock>> Object;

}  // namespace

// The map and its initializer are hidden: the value types library has its
// own of the same names, and neither may bind to the other's.
__attribute__((visibility("hidden"))) void __RkTypeAllocMapInitializer__(RK_TYPE_ALLOC_MAP::Mappings& map) {
  const ZT_TYPES::TypeTable table = ZT_CORE_TYPES::CoreTypeTable();
  for (std::size_t i = 0; i < table.count; ++i) table.rows[i].registerIn(map);
}

__attribute__((visibility("hidden"))) CRkTypeAllocMap g_typeAllocMap(&__RkTypeAllocMapInitializer__);

ZtCoreTypesFactory::ZtCoreTypesFactory() {}

ZtCoreTypesFactory::ZtCoreTypesFactory(const CRkTypeAllocMap* types, const CRkTypeAllocMap* comparators)
    : ZentorrFactory(types, comparators) {}

ZtCoreTypesFactory::~ZtCoreTypesFactory() {}

Object* ZtCoreTypesFactory::CreateObjectAux(int id, Object** out) {
  if (out == nullptr) RkThrowNullArg("ppObject", "ZtCoreTypesFactory::CreateObjectAux", __LINE__, kSrc);
  switch (id) {
    case 650:
      *out = new SecurityToken();
      break;
    case 1220:
      *out = new PageHeader();
      break;
    default:
      return ZentorrFactory::CreateObject(id, out);
  }
  if (*out == nullptr) RkThrow<0x03000BB9>(-5, kCatalogue, 207, kSrc);
  return *out;
}

Object* ZtCoreTypesFactory::CreateObject(int id, Object** out) {
  // The id's text is made without the heap, so that a report can still be
  // built when memory has run out.
  char idText[16];
  std::snprintf(idText, sizeof(idText), "%d", id);
  try {
    return CreateObjectAux(id, out);
  } catch (const CRkException& cause) {
    RkThrowWithCause<0x13000BB8>(cause, -1, kCatalogue, 233, kSrc, static_cast<const char*>(idText));
  } catch (const std::exception&) {
    RkThrow<0x13000BB8>(-21, kCatalogue, 239, kSrc, static_cast<const char*>(idText));
  } catch (...) {
    RkThrow<0x13000BB8>(-6, kCatalogue, 245, kSrc, static_cast<const char*>(idText));
  }
}

ZT_TYPES_FACTORY_ENTRY(ZtCoreTypesFactory, &g_typeAllocMap, nullptr)
