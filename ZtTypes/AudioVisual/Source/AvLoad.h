// AvLoad.h: objects that the audio-visual types make of each other through the framework loader (internal).
#ifndef ZT_AVTYPES_AVLOAD_H
#define ZT_AVTYPES_AVLOAD_H

#include "System/RkThrow.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"

namespace AV_LOAD {

typedef Zentorr<DynamicRef<MultiLock>> Object;

/// Checks that the loader made a T (the library map decides which class an
/// id or GUID makes) and hands it out with the caller's one reference;
/// anything else is released and refused as -6 thrown from `src`.
template <class T>
T* Checked(Object* object, const char* src, unsigned line) {
  CZtAutoRef<Object> held(object, 0);
  if (object == nullptr || !object->ObjGuid().IsEqual(T::Guid())) RkThrowUnexpected(line, src);
  held.Raw() = nullptr;
  return static_cast<T*>(object);
}

/// A new T made by the loader from its class GUID; the loader's failures
/// are thrown.
template <class T>
T* ByGuid(const char* src, unsigned line) {
  Object* object = nullptr;
  ZentorrLoader::LoadClass(T::Guid(), &object, 1);
  return Checked<T>(object, src, line);
}

/// A new T made by the loader from the object id the library map gives it.
template <class T>
T* ById(int objectId, const char* src, unsigned line) {
  Object* object = nullptr;
  ZentorrLoader::LoadClass(objectId, &object, 1);
  return Checked<T>(object, src, line);
}

}  // namespace AV_LOAD

#endif
