// RkTypeAllocMap.cpp: filling a types library's allocator table and creating objects from it.
#include "System/RkTypeAllocMap.h"

#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/ZtResult.h"

namespace {
// Throw point of a GUID the table lacks; peers and support tools know it.
const unsigned kLineUnknownGuid = 137;
}  // namespace

CRkTypeAllocMap::CRkTypeAllocMap(Initializer initializer) : m_status(ZT_RESULT::kOk) {
  if (initializer == nullptr) {
    m_status = ZT_RESULT::kInvalidArgument;
    return;
  }
  // Runs during the library's static initialisation, where nothing may
  // escape: the outcome becomes the status that NewZentorrFactory reports.
  try {
    initializer(m_mappings);
  } catch (int code) {
    m_status = code;
  } catch (const CRkException& e) {
    m_status = e.GetEResult();
  } catch (...) {
    m_status = ZT_RESULT::kUnexpected;
  }
}

CRkTypeAllocMap::~CRkTypeAllocMap() {}

Zentorr<DynamicRef<MultiLock>>* CRkTypeAllocMap::New(const CRkGuid& guid) const {
  const MappingsType::const_iterator it = m_mappings.find(guid);
  if (it == m_mappings.end() || it->second.IsEmpty()) {
    const std::string text = guid.ToStr();
    RkThrow<0x13000BBD>(ZT_RESULT::kAllocFailed, "System/MsgZtCommon", kLineUnknownGuid,
                        "Source/RkTypeAllocMap", text.c_str());
  }
  return it->second->New();
}
