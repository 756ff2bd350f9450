// IZtDeviceWriter.h: the lamp writer a key event carries for the unit of its key. Unlike IZtDevice
// it names a key by its bit in the device's key mask. Callers in other libraries reach the operations
// by position: the order is part of the interface.
#ifndef ZT_DEVICES_IZTDEVICEWRITER_H
#define ZT_DEVICES_IZTDEVICEWRITER_H

#include "System/IZtDevice.h"
#include "System/Zentorr.h"

class IZtDeviceWriter {
 public:
  virtual ~IZtDeviceWriter() {}
  virtual void SetMode(Ostrel::OstrelDeviceMode mode) = 0;
  virtual void SetPause(const uint32_t& pause) = 0;
  virtual E_RESULT SyncLights() = 0;
  virtual E_RESULT SetLightOn(const uint32_t& button, const uint8_t& color, bool autoSync) = 0;
  virtual E_RESULT SetFlashingLightOn(const uint32_t& button, const uint8_t& color, bool autoSync) = 0;
  virtual E_RESULT SetDeviceBrightness(const uint8_t& brightness, const int32_t& deviceID) = 0;
  virtual void Apply() = 0;
};

class ZtHIDWriteContext;
struct _OstrelCtrlMapping;

/// The counted writer a device attaches to each key event it makes: it lights keys of one node
/// over the device's key table, whose `value` column it shares with the device. Key events hold
/// one reference each.
class ZtDeviceWriter : public IZtDeviceWriter, public Zentorr<DynamicRef<MultiLock>> {
 public:
  /// Creates the writer's own write context for the node; the table is not owned.
  ZtDeviceWriter(const ZTDEVICEHANDLE& deviceHandle, _OstrelCtrlMapping* controlMap,
                 const uint32_t& cbControlMap);
  ~ZtDeviceWriter() override;
  ZtDeviceWriter(const ZtDeviceWriter&) = delete;
  ZtDeviceWriter& operator=(const ZtDeviceWriter&) = delete;

  void SetMode(Ostrel::OstrelDeviceMode) override {}
  void SetPause(const uint32_t&) override {}
  E_RESULT SyncLights() override;
  E_RESULT SetLightOn(const uint32_t& button, const uint8_t& color, bool autoSync) override;
  E_RESULT SetFlashingLightOn(const uint32_t&, const uint8_t&, bool) override { return 1; }
  E_RESULT SetDeviceBrightness(const uint8_t& brightness, const int32_t& deviceID) override;
  void Apply() override;
  /// The first row whose key bit is `button`; the row count when none is.
  uint32_t ostrelButtonIDXFromInternalButtonID(const uint32_t& button) const;
  /// The node the writer writes to.
  ZTDEVICEHANDLE DeviceHandle() const { return m_deviceHandle; }

 protected:
  /// A writer without a node or a table, for stand-ins that write nothing.
  ZtDeviceWriter() = default;

 private:
  ZTDEVICEHANDLE m_deviceHandle = -1;
  ZtHIDWriteContext* m_pHIDWriteContext = nullptr;
  _OstrelCtrlMapping* m_pControlMap = nullptr;
  uint32_t m_cbControlMap = 0;
};

#endif
