// ZtCoreTypesFactory.cpp: the core types library's factory, type map and exported entry.
#include "System/ZtCoreTypesFactory.h"

#include "CoreTypeTable.h"
#include "System/RkThrow.h"
#include "System/ZtResult.h"
#include "System/SecurityToken.h"
#include "System/ZtPluginEntry.h"

#include <cstdio>
#include <exception>

namespace {

const char kSrc[] = "Source/ZtCoreTypesFactory";
const char kCatalogue[] = "System/MsgZentorrTypes";

// Throw points of object creation's failures; peers and support tools know them.
const unsigned kLineNoObject = 207;
const unsigned kLineCreateFailed = 233;
const unsigned kLineCreateStd = 239;
const unsigned kLineCreateOther = 245;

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
  const ZT_TYPES::TypeRow* row = ZT_TYPES::FindByObjectId(ZT_CORE_TYPES::CoreTypeTable(), id);
  if (row == nullptr) return ZentorrFactory::CreateObject(id, out);
  *out = row->create();
  if (*out == nullptr) RkThrow<0x03000BB9>(ZT_RESULT::kAllocFailed, kCatalogue, kLineNoObject, kSrc);
  return *out;
}

Object* ZtCoreTypesFactory::CreateObject(int id, Object** out) {
  // The id's text is made without the heap, so that a report can still be
  // built when memory has run out; only on failure, as every message
  // signed or checked makes a token here.
  char idText[16];
  try {
    return CreateObjectAux(id, out);
  } catch (const CRkException& cause) {
    std::snprintf(idText, sizeof(idText), "%d", id);
    RkThrowWithCause<0x13000BB8>(cause, ZT_RESULT::kWrapped, kCatalogue, kLineCreateFailed, kSrc,
                                 static_cast<const char*>(idText));
  } catch (const std::exception&) {
    std::snprintf(idText, sizeof(idText), "%d", id);
    RkThrow<0x13000BB8>(ZT_RESULT::kStdException, kCatalogue, kLineCreateStd, kSrc,
                        static_cast<const char*>(idText));
  } catch (...) {
    std::snprintf(idText, sizeof(idText), "%d", id);
    RkThrow<0x13000BB8>(ZT_RESULT::kUnexpected, kCatalogue, kLineCreateOther, kSrc,
                        static_cast<const char*>(idText));
  }
}

ZT_TYPES_FACTORY_ENTRY(ZtCoreTypesFactory, &g_typeAllocMap, nullptr)
