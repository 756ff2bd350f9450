// QuietDevice.h: a device that accepts every call of the reader and does nothing with it, for the
// reader's tests and programs to override the calls they watch.
#ifndef ZT_HID_QUIETDEVICE_H
#define ZT_HID_QUIETDEVICE_H

#include "System/IZtDevice.h"
#include "System/ZtHidEvents.h"

class QuietDevice : public IZtDevice {
 public:
  int32_t GetProductID() override { return 0; }
  void SetProductID(const int32_t&) override {}
  int32_t GetVendorID() override { return 0; }
  void SetVendorID(const int32_t&) override {}
  ZTDEVICEHANDLE GetDeviceHandle() override { return -1; }
  void SetDeviceHandle(const ZTDEVICEHANDLE&) override {}
  E_RESULT Notify(const ZtRawHIDEvent*) override { return 1; }
  E_RESULT AddClient(const int32_t&, const int32_t&, IZtDeviceClient*) override { return 1; }
  E_RESULT RemoveClient(const int32_t&, const int32_t&, IZtDeviceClient*) override { return 1; }
  void SetMode(Ostrel::OstrelDeviceMode) override {}
  Ostrel::OstrelDeviceMode GetMode() override { return Ostrel::UI; }
  void SetPause(const uint32_t&) override {}
  E_RESULT SyncLights() override { return 1; }
  E_RESULT SetLightOn(Ostrel::KeyType, const uint8_t&, bool) override { return 1; }
  E_RESULT SetFlashingLightOn(Ostrel::KeyType, const uint8_t&, bool) override { return 1; }
  E_RESULT SetDeviceBrightness(const uint8_t&, const int32_t&) override { return 1; }
  void Apply() override {}
  void LoadDefaultTemplates() override {}
  E_RESULT ApplyLightTemplate(const uint16_t&) override { return 1; }
  E_RESULT CreateLightTemplate(const uint16_t&, LIGHTTEMPLATE*) override { return 1; }
};

#endif
