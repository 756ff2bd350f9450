// IRunStatus.h: the run-status agent interface of devices and services, and its do-nothing implementation.
#ifndef ZT_ZTHOST_IRUNSTATUS_H
#define ZT_ZTHOST_IRUNSTATUS_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "ZtHostExport.h"

class ZentorrDevice;
class ZentorrService;

/// Told of each step of a device's start and stop, in this order of
/// operations (the order is an interface between deliverables).
class ZTHOST_EXPORT IRunStatus {
 public:
  enum : int { kInterfaceId = 5010 };
  virtual ~IRunStatus() {}
  virtual void OnDevicePreStart(ZentorrDevice* device) = 0;
  virtual void OnDevicePostStart(ZentorrDevice* device) = 0;
  virtual void OnDevicePreStop(ZentorrDevice* device) = 0;
  virtual void OnDevicePostStop(ZentorrDevice* device) = 0;
  virtual void OnServicePreStart(ZentorrService* service) = 0;
  virtual void OnServicePostStart(ZentorrService* service) = 0;
  virtual void OnServicePreStop(ZentorrService* service) = 0;
  virtual void OnServicePostStop(ZentorrService* service) = 0;
  virtual void OnControlPointPreStart(ZentorrDevice* device) = 0;
  virtual void OnControlPointPostStart(ZentorrDevice* device) = 0;
  virtual void OnControlPointPreStop(ZentorrDevice* device) = 0;
  virtual void OnControlPointPostStop(ZentorrDevice* device) = 0;
  virtual void OnFullyStarted(ZentorrDevice* device) = 0;
  virtual void OnFullyStopped(ZentorrDevice* device) = 0;

  /// 9EFAFA71-AFFE-43dc-8393-F5516F742760
  static CRkGuid Guid() {
    static const CRkGuid guid = ZENTORR::QiInterfaceIdToGuid(kInterfaceId);
    return guid;
  }
};

/// Every hook does nothing, so that an agent overrides only those it needs.
class ZTHOST_EXPORT RunStatusImpl : public IRunStatus {
 public:
  void OnDevicePreStart(ZentorrDevice*) override {}
  void OnDevicePostStart(ZentorrDevice*) override {}
  void OnDevicePreStop(ZentorrDevice*) override {}
  void OnDevicePostStop(ZentorrDevice*) override {}
  void OnServicePreStart(ZentorrService*) override {}
  void OnServicePostStart(ZentorrService*) override {}
  void OnServicePreStop(ZentorrService*) override {}
  void OnServicePostStop(ZentorrService*) override {}
  void OnControlPointPreStart(ZentorrDevice*) override {}
  void OnControlPointPostStart(ZentorrDevice*) override {}
  void OnControlPointPreStop(ZentorrDevice*) override {}
  void OnControlPointPostStop(ZentorrDevice*) override {}
  void OnFullyStarted(ZentorrDevice*) override {}
  void OnFullyStopped(ZentorrDevice*) override {}
};

#endif
