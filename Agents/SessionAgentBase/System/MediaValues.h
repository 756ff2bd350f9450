// MediaValues.h: how the media agents make and view the stream values of their replies.
#ifndef ZT_AGENTS_MEDIAVALUES_H
#define ZT_AGENTS_MEDIAVALUES_H

#include "AgentCommon/AgentSends.h"
#include "System/MediaAgent.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"
#include "System/StreamQuery.h"
#include "System/StringList.h"
#include "System/ZentorrLoader.h"

namespace MediaValues {

inline IXMLSerializable* XmlOf(StreamQuery* value) { return value; }
inline IXMLSerializable* XmlOf(StreamCatalog* value) { return value; }
inline IXMLSerializable* XmlOf(StreamParameters* value) { return value; }
inline IXMLSerializable* XmlOf(StringList* value) { return value; }

/// A value the loader made for `T`.
template <class T>
inline T* ValueOf(Zentorr<DynamicRef<MultiLock>>* value) {
  return static_cast<T*>(value);
}

/// A new object of class `T`, loaded by its class GUID, one reference for
/// the caller; the loader throws when it can't make one.
template <class T>
inline Zentorr<DynamicRef<MultiLock>>* Load() {
  Zentorr<DynamicRef<MultiLock>>* value = nullptr;
  ZentorrLoader::LoadClass(T::Guid(), &value, 1);
  return value;
}

}  // namespace MediaValues

template <class T, typename F>
void MediaAgent::DeliverRequired(UpnpActionResponse& response, const char* name, F&& deliver) {
  AgentCommon::ReplyValue value(MediaValues::Load<T>());
  T* object = MediaValues::ValueOf<T>(value.Get());
  RequireArgument(response, name, MediaValues::XmlOf(object));
  deliver(object);
}

#endif
