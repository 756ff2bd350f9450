// ZentorrControlFactory.cpp: the control point library's types factory, its allocation map and its entry.
#include "Source/ZentorrControlFactory.h"

#include "Source/ClientSupport.h"
#include "System/RkThrow.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZtPluginEntry.h"

#include <string>

using namespace ZtClientDetail;

namespace {

// Registers ZentorrControlPoint in an allocation map and hands out control points by object id.
// The entry macro at the end ties the factory class to that map, and CreateObject makes the
// control point itself while it leaves any other id to ZentorrFactory. Failures of either path
// come out under one error code that carries the requested id.
constexpr const char* kSrc = "Source/ZentorrControlFactory";

void RkTypeAllocMapInitializer(CRkTypeAllocMap::MappingsType& mappings) {
  RK_TYPE_ALLOC_MAP::Register<ZentorrControlPoint>(mappings);
}

const CRkTypeAllocMap g_typeAllocMap(&RkTypeAllocMapInitializer);

}  // namespace

ZentorrControlFactory::ZentorrControlFactory(const CRkTypeAllocMap* objects,
                                             const CRkTypeAllocMap* comparators)
    : ZentorrFactory(objects, comparators) {}

ZentorrControlFactory::~ZentorrControlFactory() {}

Zentorr<DynamicRef<MultiLock>>* ZentorrControlFactory::CreateObject(int id,
                                                                    Zentorr<DynamicRef<MultiLock>>** out) {
  if (out == nullptr) RkThrowNullArg("ppObject", "ZentorrControlFactory::CreateObject", __LINE__, kSrc);
  // Built before the try block so that the handlers and the null check below can all name the id,
  // as "ObjectId(210)" for 210.
  const std::string param = "ObjectId(" + std::to_string(id) + ")";
  Zentorr<DynamicRef<MultiLock>>* made = nullptr;
  try {
    if (id == ZentorrControlPoint::OBJECT_ID) {
      made = new ZentorrControlPoint();
    } else {
      made = ZentorrFactory::CreateObject(id, out);
    }
  } catch (const CRkException& cause) {
    RkThrowWithCause<0x1300753F>(cause, ZT_RESULT::kAllocFailed, kMsgGen, __LINE__, kSrc, param.c_str());
  } catch (...) {
    RkThrow<0x1300753F>(ZT_RESULT::kStdException, kMsgGen, __LINE__, kSrc, param.c_str());
  }
  // A null from the base counts as a failure, so a normal return means a non-null object.
  if (made == nullptr) RkThrow<0x1300753F>(ZT_RESULT::kStdException, kMsgGen, __LINE__, kSrc, param.c_str());
  *out = made;
  return made;
}

ZT_TYPES_FACTORY_ENTRY(ZentorrControlFactory, &g_typeAllocMap, nullptr)
