// AudioVisualTypesFactory.cpp: the audio-visual types library's factory, type map and exported entry.
#include "System/AudioVisualTypesFactory.h"

#include "AvTypeTable.h"
#include "System/AVDateTime.h"
#include "System/AVMetaData.h"
#include "System/AVMotionData.h"
#include "System/AVSecurityToken.h"
#include "System/AVVideoSigningParameters.h"
#include "System/RkThrow.h"
#include "System/ZtPluginEntry.h"
#include "System/ZtResult.h"

#include <cstdio>
#include <exception>

namespace {

const char kSrc[] = "Source/AudioVisualTypesFactory";
const char kCatalogue[] = "System/MsgZentorrTypes";

typedef Zentorr<DynamicRef<MultiLock>> Object;

}  // namespace

// The map and its initializer are hidden: the other types libraries have
// their own of the same names, and none may bind to another's.
__attribute__((visibility("hidden"))) void __RkTypeAllocMapInitializer__(RK_TYPE_ALLOC_MAP::Mappings& map) {
  const ZT_TYPES::TypeTable table = ZT_AV_TYPES::AvTypeTable();
  for (std::size_t i = 0; i < table.count; ++i) table.rows[i].registerIn(map);
}

// Built while the library is loaded, before its entry can be reached.
__attribute__((visibility("hidden"))) CRkTypeAllocMap g_typeAllocMap(&__RkTypeAllocMapInitializer__);

AudioVisualTypesFactory::AudioVisualTypesFactory() : ZentorrFactory(nullptr, nullptr) {}

AudioVisualTypesFactory::AudioVisualTypesFactory(const CRkTypeAllocMap* typeMap,
                                                 const CRkTypeAllocMap* comparatorMap)
    : ZentorrFactory(typeMap, comparatorMap) {}

AudioVisualTypesFactory::~AudioVisualTypesFactory() {}

Object* AudioVisualTypesFactory::CreateObjectAux(int objectId, Object** object) {
  // The user-data items of the library are made here, by their ids; every
  // other id is the base's, which refuses it.
  Object* made = nullptr;
  switch (objectId) {
    case 640:
      made = new AVDateTime();
      break;
    case 650:
      made = new AVSecurityToken();
      break;
    case 760:
      made = new AVMotionData();
      break;
    case 1270:
      made = new AVVideoSigningParameters();
      break;
    case 1490:
      made = new AVMetaData();
      break;
    default:
      return ZentorrFactory::CreateObject(objectId, object);
  }
  if (object != nullptr) *object = made;
  if (made == nullptr) RkThrow<0x03000BB9>(ZT_RESULT::kAllocFailed, kCatalogue, __LINE__, kSrc);
  return made;
}

Object* AudioVisualTypesFactory::CreateObject(int objectId, Object** object) {
  // The parameter text is made without the heap, so that a report can still
  // be built when memory has run out.
  char param[16];
  std::snprintf(param, sizeof(param), "%d", objectId);
  try {
    return CreateObjectAux(objectId, object);
  } catch (const CRkException& cause) {
    RkThrowWithCause<0x13000BB8>(cause, ZT_RESULT::kWrapped, kCatalogue, __LINE__, kSrc,
                                 static_cast<const char*>(param));
  } catch (const std::exception&) {
    RkThrow<0x13000BB8>(ZT_RESULT::kStdException, kCatalogue, __LINE__, kSrc,
                        static_cast<const char*>(param));
  } catch (...) {
    RkThrow<0x13000BB8>(ZT_RESULT::kUnexpected, kCatalogue, __LINE__, kSrc, static_cast<const char*>(param));
  }
}

ZT_TYPES_FACTORY_ENTRY(AudioVisualTypesFactory, &g_typeAllocMap, nullptr)
