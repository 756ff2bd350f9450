// IEventContainer.h: where the device runtime queues its loggable events (made by event reporting).
#ifndef ZT_ZTHOST_IEVENTCONTAINER_H
#define ZT_ZTHOST_IEVENTCONTAINER_H

#include "System/RkGuid.h"
#include "System/Zentorr.h"
#include "ZtHostExport.h"

class LoggableEvent;

/// Made by the event-reporting plug-in's types factory (class GUID below);
/// the root device holds one and hands it every loggable event of the
/// process. The device runtime only declares it.
class ZTHOST_EXPORT IEventContainer : public Zentorr<DynamicRef<MultiLock>> {
 public:
  /// 8e52d903-3d81-4936-8e7c-55b371df9893
  static CRkGuid Guid() { return CRkGuid(0x8E52D903u, 0x3D81, 0x4936, 0x8E7C55B371DF9893ull); }
  /// Queues the event (the container takes its own reference); its result is
  /// what the device's QueueEvent answers.
  virtual int QueueEvent(LoggableEvent* event) = 0;
};

#endif
