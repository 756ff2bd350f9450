// SdkInternal.h: helpers shared by the SDK's sources; not part of the library's interface.
#ifndef MPF_SDK_SOURCE_SDKINTERNAL_H
#define MPF_SDK_SOURCE_SDKINTERNAL_H

#include "MPF/SDK/Collection.h"
#include "MPF/SDK/ICollection.h"
#include "MPF/SDK/RkAutoRef.h"
#include "MPF/SDK/RkThrow.h"

#include <cerrno>
#include <exception>
#include <new>

namespace MPF_SDK {
namespace Internal {

/// A new empty object collection, allocated without throwing; a failure sets errno to
/// ENOMEM and raises -20 with an empty message under `moduleId`.
inline Collection<RK_BASE::IRkUnknown>* NewObjectCollection(const char* moduleId) {
  auto* collection = new (std::nothrow) Collection<RK_BASE::IRkUnknown>();
  if (!collection) {
    errno = ENOMEM;
    MPF_THROW(moduleId, MPF::F_MEM_ALLOCATION);
  }
  return collection;
}

/// Runs `body`; a standard-library exception becomes the logged -35 under `moduleId`
/// with `format` filled with the exception's text. An RkException passes unchanged.
template <class Body>
auto StlGuarded(const char* file, int line, const char* moduleId, const char* format, Body&& body)
    -> decltype(body()) {
  try {
    return body();
  } catch (const RK_BASE::RkException&) {
    throw;
  } catch (const std::exception& e) {
    ThrowError(file, line, moduleId, MPF::F_STL_EXCEPTION, format, e.what());
  }
}

/// The first item of `collection` that answers the interface T and satisfies `matches`
/// (which raises on a null candidate: an item without T ends the search), with a
/// reference for the caller. Removed entries (-36, from the item or its query) are
/// skipped; other failures pass. Nothing found raises -16 under "/MPF/SDK".
template <class T, class Match>
T* FindInCollection(MPF::ICollection<RK_BASE::IRkUnknown>* collection, Match matches) {
  if (!collection) MPF_THROW(kSdkModuleId, MPF::F_NULL_POINTER);
  const int count = collection->Count();
  for (int i = 0; i < count; ++i) {
    RkAutoRef<T> candidate;
    try {
      RkAutoRef<RK_BASE::IRkUnknown> item(collection->Item(static_cast<unsigned>(i)), 0);
      if (!item) continue;
      void* out = nullptr;
      if (item->QueryInterface(T::Uuid(), &out)) candidate.RawPtrAssign(static_cast<T*>(out), 0);
    } catch (const RK_BASE::RkException& e) {
      if (e.GetErrorId() == MPF::F_OBJECT_REMOVED) continue;
      throw;
    }
    if (matches(candidate.RawPtr())) return candidate.Detach();
  }
  MPF_THROW(kSdkModuleId, MPF::F_OBJECT_NOT_FOUND);
}

}  // namespace Internal
}  // namespace MPF_SDK

#define MPF_STL_GUARDED(moduleId, format, body) \
  ::MPF_SDK::Internal::StlGuarded(__FILE__, __LINE__, moduleId, format, body)

#endif
