// ZentorrFactory.cpp: the types factory base over a library's object and comparator tables.
#include "System/ZentorrFactory.h"

#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/ZtOS.h"

#include <exception>

namespace {
const char* const kSrc = "Source/ZentorrFactory";

// Throw points of the factory's refusals; peers and support tools know them.
const unsigned kLineCreateObjectNoTable = 103;
const unsigned kLineCreateObjectById = 149;
const unsigned kLineCreateComparatorNoTable = 273;
const unsigned kLineObjectByMapNull = 366;
const unsigned kLineObjectByMapGuid = 376;
const unsigned kLineGetGuids = 421;
const unsigned kLineComparatorByMapNull = 453;
const unsigned kLineComparatorByMapGuid = 463;
}  // namespace

ZentorrFactory::ZentorrFactory() : m_pObjects(nullptr), m_pComparators(nullptr) {}

ZentorrFactory::ZentorrFactory(const CRkTypeAllocMap* objects, const CRkTypeAllocMap* comparators)
    : m_pObjects(objects), m_pComparators(comparators) {}

ZentorrFactory::~ZentorrFactory() {}

Zentorr<DynamicRef<MultiLock>>* ZentorrFactory::CreateObject(const CRkGuid& guid,
                                                             Zentorr<DynamicRef<MultiLock>>** out) {
  if (m_pObjects == nullptr)
    RkThrowInvalidArg("rObjectGuid", "ZentorrFactory::CreateObject", kLineCreateObjectNoTable, kSrc);
  try {
    return CreateObjectByMap(guid, out);
  } catch (...) {
    const std::string text = guid.ToStr();
    ZtOS::ZtWriteLog(3, "ZentorrFactory: Unable to create an object when using the UUID value of \"%s\".",
                     text.c_str());
    throw;
  }
}

Zentorr<DynamicRef<MultiLock>>* ZentorrFactory::CreateObject(int objectId,
                                                             Zentorr<DynamicRef<MultiLock>>** out) {
  RkThrowInvalidArg("objectId", "ZentorrFactory::CreateObject", kLineCreateObjectById, kSrc);
}

RK_BOOL ZentorrFactory::HasType(const CRkGuid& guid) const {
  if (m_pObjects == nullptr) return 0;
  return m_pObjects->Mappings().count(guid) != 0 ? 1 : 0;
}

void ZentorrFactory::GetGuids(std::list<CRkGuid>& guids) const { GetGuidsByMap(guids); }

Zentorr<DynamicRef<MultiLock>>* ZentorrFactory::CreateComparator(const CRkGuid& guid,
                                                                 Zentorr<DynamicRef<MultiLock>>** out) {
  if (m_pComparators == nullptr)
    RkThrowInvalidArg("rObjectGuid", "ZentorrFactory::CreateComparator", kLineCreateComparatorNoTable, kSrc);
  try {
    return CreateComparatorByMap(guid, out);
  } catch (...) {
    const std::string text = guid.ToStr();
    ZtOS::ZtWriteLog(3, "ZentorrFactory: Unable to create a comparator when using the UUID value of \"%s\".",
                     text.c_str());
    throw;
  }
}

RK_BOOL ZentorrFactory::HasComparator(const CRkGuid& guid) const {
  if (m_pComparators == nullptr) return 0;
  return m_pComparators->Mappings().count(guid) != 0 ? 1 : 0;
}

Zentorr<DynamicRef<MultiLock>>* ZentorrFactory::CreateObjectByMap(const CRkGuid& guid,
                                                                  Zentorr<DynamicRef<MultiLock>>** out) {
  if (out == nullptr)
    RkThrowNullArg("ppObject", "ZentorrFactory::CreateObjectByMap()", kLineObjectByMapNull, kSrc);
  *out = nullptr;
  if (guid.IsEmpty() || m_pObjects == nullptr)
    RkThrowInvalidArg("rObjectGuid", "ZentorrFactory::CreateObjectByMap()", kLineObjectByMapGuid, kSrc);
  *out = m_pObjects->New(guid);
  return *out;
}

Zentorr<DynamicRef<MultiLock>>* ZentorrFactory::CreateComparatorByMap(const CRkGuid& guid,
                                                                      Zentorr<DynamicRef<MultiLock>>** out) {
  if (out == nullptr)
    RkThrowNullArg("ppObject", "ZentorrFactory::CreateComparatorByMap()", kLineComparatorByMapNull, kSrc);
  *out = nullptr;
  if (guid.IsEmpty() || m_pComparators == nullptr)
    RkThrowInvalidArg("rObjectGuid", "ZentorrFactory::CreateComparatorByMap()", kLineComparatorByMapGuid,
                      kSrc);
  *out = m_pComparators->New(guid);
  return *out;
}

void ZentorrFactory::GetGuidsByMap(std::list<CRkGuid>& guids) const {
  guids.clear();
  if (m_pObjects == nullptr) return;
  try {
    for (const auto& mapping : m_pObjects->Mappings()) guids.push_back(mapping.first);
  } catch (const CRkException&) {
    throw;
  } catch (...) {
    RkThrowStdException(kLineGetGuids, kSrc);
  }
}
