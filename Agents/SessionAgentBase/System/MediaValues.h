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

/// The values' type information lives in the types libraries, which the
/// media agents do not link: these conversions are not checked against it.
#define ZT_MEDIA_UNCHECKED_CAST __attribute__((no_sanitize("vptr")))

namespace MediaValues {

ZT_MEDIA_UNCHECKED_CAST inline IXMLSerializable* XmlOf(StreamQuery* value) { return value; }
ZT_MEDIA_UNCHECKED_CAST inline IXMLSerializable* XmlOf(StreamCatalog* value) { return value; }
ZT_MEDIA_UNCHECKED_CAST inline IXMLSerializable* XmlOf(StreamParameters* value) { return value; }
ZT_MEDIA_UNCHECKED_CAST inline IXMLSerializable* XmlOf(StringList* value) { return value; }

/// A value the loader made for `T`.
template <class T>
ZT_MEDIA_UNCHECKED_CAST inline T* ValueOf(Zentorr<DynamicRef<MultiLock>>* value) {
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
