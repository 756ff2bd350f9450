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

/// The counted writer: key events hold one reference each.
class ZtDeviceWriter : public IZtDeviceWriter, public Zentorr<DynamicRef<MultiLock>> {};

#endif
