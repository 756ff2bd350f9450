// IZtDevice.h: an input device of the console, as the HID reader, the HID manager and the
// subscribers see it. Callers in other libraries reach the operations by position: the order is
// part of the interface.
#ifndef ZT_DEVICES_IZTDEVICE_H
#define ZT_DEVICES_IZTDEVICE_H

#include "System/OstrelDevice.h"

#include <cstdint>

class IZtDeviceClient;
class ZtKeyColor;
class ZtRawLinuxHIDEvent;
template <class T>
class MutexVector;

typedef int16_t ZTDEVICEHANDLE;
typedef int32_t E_RESULT;
typedef ZtRawLinuxHIDEvent ZtRawHIDEvent;
/// An ordered list of (key, colour) entries; a template owns its entries.
typedef MutexVector<ZtKeyColor*> LIGHTTEMPLATE;

class IZtDevice {
 public:
  virtual ~IZtDevice() {}
  virtual int32_t GetProductID() = 0;
  virtual void SetProductID(const int32_t& id) = 0;
  virtual int32_t GetVendorID() = 0;
  virtual void SetVendorID(const int32_t& id) = 0;
  virtual ZTDEVICEHANDLE GetDeviceHandle() = 0;
  virtual void SetDeviceHandle(const ZTDEVICEHANDLE& handle) = 0;
  /// One raw event of one of the device's nodes, on the reader's thread: 1 handled, 4 not this
  /// device's control, 5 handled and to be repeated while the node is quiet.
  virtual E_RESULT Notify(const ZtRawHIDEvent* event) = 0;
  virtual E_RESULT AddClient(const int32_t& keyMask, const int32_t& eventMask, IZtDeviceClient* client) = 0;
  virtual E_RESULT RemoveClient(const int32_t& keyMask, const int32_t& eventMask,
                                IZtDeviceClient* client) = 0;
  virtual void SetMode(Ostrel::OstrelDeviceMode mode) = 0;
  virtual Ostrel::OstrelDeviceMode GetMode() = 0;
  virtual void SetPause(const uint32_t& pause) = 0;
  /// Sends the lamp values of every key again.
  virtual E_RESULT SyncLights() = 0;
  /// With `autoSync` false the write is only queued until Apply.
  virtual E_RESULT SetLightOn(Ostrel::KeyType button, const uint8_t& color, bool autoSync) = 0;
  virtual E_RESULT SetFlashingLightOn(Ostrel::KeyType button, const uint8_t& color, bool autoSync) = 0;
  virtual E_RESULT SetDeviceBrightness(const uint8_t& brightness, const int32_t& deviceID) = 0;
  /// Sends what was queued.
  virtual void Apply() = 0;
  /// Creates the device's own light templates.
  virtual void LoadDefaultTemplates() = 0;
  virtual E_RESULT ApplyLightTemplate(const uint16_t& id) = 0;
  /// The device takes ownership of a non-empty template.
  virtual E_RESULT CreateLightTemplate(const uint16_t& id, LIGHTTEMPLATE* lightTemplate) = 0;
};

#endif
