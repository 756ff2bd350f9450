// GuiVirtualEvShared.h: small helpers of the virtual-event agent's sources.
#ifndef ZT_GUIAGENTS_GUIVIRTUALEVSHARED_H
#define ZT_GUIAGENTS_GUIVIRTUALEVSHARED_H

#include "System/GuiAgentHelpers.h"
#include "System/DMAbstractSlots.h"
#include "System/Factory.h"
#include "System/GuiMessages.h"
#include "System/ZentorrLoader.h"

#include <QString>

namespace virtualev {

/// The connect error naming the unreachable device (the engine's message).
using ::MSG_ERR_UNABLE_TO_CONNECT_1;

using ZtGuiAgentBase::DeviceManager;

/// The service type the data store names for `shortName`, else the installation's usual one.
inline QString ServiceType(const char* shortName) {
  const QString type = ZtGuiAgentBase::ServiceTypeOf(shortName);
  return type.isEmpty() ? QStringLiteral("urn:schemas-varno-com:service:%1:1").arg(QLatin1String(shortName))
                        : type;
}

inline QString Attribute(IDMAbstract* dm, const QString& udn, const char* name) {
  QString value;
  if (dm != nullptr) dm->GetDeviceAttributeValue(udn, QLatin1String(name), &value);
  return value;
}

/// A new value object of `objectId`, one reference for the caller; throws CRkException when it
/// cannot be made.
template <class T>
T* NewValue(int objectId) {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  if (ZentorrLoader::LoadClass(objectId, &object, 1) < 0) return nullptr;
  return static_cast<T*>(object);
}

}  // namespace virtualev

#endif
