// HostSupport.cpp: the state events and text helpers the device runtime's sources share.
#include "HostSupport.h"

#include "System/LoggableEvent.h"
#include "System/ZentorrLoader.h"

namespace zthost {

LoggableEvent* NewStateEvent(int state, const std::string& udn, const std::string& urn,
                             const char* serviceUrn) {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  if (ZentorrLoader::LoadClass(LoggableEvent::Guid(), &object, 0) != 1 || object == nullptr) {
    if (object != nullptr) object->Release(-1);
    return nullptr;
  }
  LoggableEvent* event = static_cast<LoggableEvent*>(object);
  try {
    event->CreateStateEvent(state, udn.c_str(), urn.c_str(), serviceUrn);
  } catch (...) {
    event->Release(-1);
    return nullptr;
  }
  return event;
}

}  // namespace zthost
