// IEventReporting.h: the interfaces of the event reporting service and of the objects it calls.
#ifndef ZT_SERVICES_IEVENTREPORTING_H
#define ZT_SERVICES_IEVENTREPORTING_H

#include "System/RkGuid.h"

#include <list>
#include <string>

class CZtNameValueSet;
class IEventContainer;
class LoggableEvent;

/// What the event reporting service tells of itself.
class IEventReporting {
 public:
  virtual ~IEventReporting() {}
  /// The configured preferred router's UDN; empty when none is configured.
  virtual std::string GetPreferedEventRouter() = 0;

  /// 932bf5e3-1c55-42f2-8d4c-a906ad34e50b
  static CRkGuid Guid() { return CRkGuid(0x932BF5E3u, 0x1C55, 0x42F2, 0x8D4CA906AD34E50Bull); }
};

/// Registered on the service itself: told of each batch the router
/// acknowledged and handed the locked container before the next is taken.
class IEventBatchObserver {
 public:
  virtual ~IEventBatchObserver() {}
  /// The log ids of the acknowledged batch, in batch order, none empty.
  virtual void OnEventsAcknowledged(std::list<std::string>& logIds) = 0;
  /// The device's container, its queue locked by the caller.
  virtual void OnBeforeBatch(IEventContainer* container) = 0;

  /// 7750D91D-48C6-42cb-9403-B5C5AFE40ABB
  static CRkGuid Guid() { return CRkGuid(0x7750D91Du, 0x48C6, 0x42CB, 0x9403B5C5AFE40ABBull); }
};

/// Hears each "LoggableEventNotification" with its trigger data; the device
/// routes registrations to its event reporting service.
class ILoggableEventNotification {
 public:
  virtual ~ILoggableEventNotification() {}
  virtual void OnLoggableEvent(LoggableEvent* event, CZtNameValueSet* triggerData) = 0;

  /// 045D6A19-8425-405e-8088-39CFBA022DE6
  static CRkGuid Guid() { return CRkGuid(0x045D6A19u, 0x8425, 0x405E, 0x808839CFBA022DE6ull); }
};

#endif
