// DMDeviceRegistry.h: the device manager's client of the system manager's device registry.
#ifndef ZT_DMABSTRACT_DMDEVICEREGISTRY_H
#define ZT_DMABSTRACT_DMDEVICEREGISTRY_H

/// The device-registry client. It has no operations yet: until it does, the facade's registry
/// slots answer as a device manager that cannot answer.
class CDMDeviceRegistry {
 public:
  CDMDeviceRegistry() = default;
  CDMDeviceRegistry(const CDMDeviceRegistry&) = delete;
  CDMDeviceRegistry& operator=(const CDMDeviceRegistry&) = delete;
  virtual ~CDMDeviceRegistry() = default;
};

#endif
