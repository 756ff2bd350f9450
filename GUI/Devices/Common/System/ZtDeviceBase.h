// ZtDeviceBase.h: the common base of the console's input devices: subscriptions, light templates,
// the mode, and the dispatch of device events to the subscribers that asked for them.
#ifndef ZT_DEVICES_ZTDEVICEBASE_H
#define ZT_DEVICES_ZTDEVICEBASE_H

#include "System/IZtDevice.h"
#include "System/ZtDeviceEvents.h"

#include <atomic>

class LinuxHIDReader;
class ZtHIDWriteContext;

class ZtDeviceBase : public IZtDevice {
 public:
  ZtDeviceBase(const int16_t& vendorID, const int16_t& productID, const ZTDEVICEHANDLE& deviceHandle);
  ~ZtDeviceBase() override;
  ZtDeviceBase(const ZtDeviceBase&) = delete;
  ZtDeviceBase& operator=(const ZtDeviceBase&) = delete;

  int32_t GetProductID() override { return m_productID; }
  void SetProductID(const int32_t& id) override { m_productID = id; }
  int32_t GetVendorID() override { return m_vendorID; }
  void SetVendorID(const int32_t& id) override { m_vendorID = id; }
  ZTDEVICEHANDLE GetDeviceHandle() override { return m_deviceHandle; }
  void SetDeviceHandle(const ZTDEVICEHANDLE& handle) override { m_deviceHandle = handle; }
  E_RESULT Notify(const ZtRawHIDEvent* event) override;
  E_RESULT AddClient(const int32_t& keyMask, const int32_t& eventMask, IZtDeviceClient* client) override;
  E_RESULT RemoveClient(const int32_t& keyMask, const int32_t& eventMask, IZtDeviceClient* client) override;
  void SetMode(Ostrel::OstrelDeviceMode mode) override { m_DeviceMode = mode; }
  Ostrel::OstrelDeviceMode GetMode() override { return m_DeviceMode; }
  void SetPause(const uint32_t& pause) override;
  E_RESULT SyncLights() override { return 1; }
  E_RESULT SetLightOn(Ostrel::KeyType button, const uint8_t& color, bool autoSync) override;
  E_RESULT SetFlashingLightOn(Ostrel::KeyType button, const uint8_t& color, bool autoSync) override;
  E_RESULT SetDeviceBrightness(const uint8_t& brightness, const int32_t& deviceID) override;
  void Apply() override {}
  void LoadDefaultTemplates() override {}
  E_RESULT ApplyLightTemplate(const uint16_t& id) override;
  E_RESULT CreateLightTemplate(const uint16_t& id, LIGHTTEMPLATE* lightTemplate) override;
  /// The first row of the table whose key is `keyboardKey`; `cbKeyMapping` when none is.
  virtual uint32_t getIndexFromOstrelKey(const Ostrel::KeyType& keyboardKey,
                                         const OstrelCtrlMapping* keyMapping, const uint32_t& cbKeyMapping);

  /// Which key callback a key event goes to.
  enum class KeyCall { kDown, kPress, kUp };

 protected:
  /// Each subscription whose key mask holds the event's key bit and whose event mask asks for the
  /// call's time (press 0x02, release 0x01 or 0x04) is called, in subscription order, under the
  /// list's lock.
  void DispatchKey(KeyCall call, ZtKeyEvent* event);
  /// Axis events go by the event mask alone (joystick 0x08, jog 0x10, shuttle 0x20).
  void DispatchJoystick(ZtJoystickEvent* event);
  void DispatchJog(ZtJogShuttleEvent* event);
  void DispatchShuttle(ZtJogShuttleEvent* event);

  ZTDEVICECLIENTLIST m_DeviceClients;
  LinuxHIDReader* m_DeviceReader = nullptr;
  ZtHIDWriteContext* m_DeviceWriter = nullptr;
  int32_t m_vendorID;
  int32_t m_productID;
  ZTDEVICEHANDLE m_deviceHandle;
  // Read by the input threads while the GUI thread sets it.
  std::atomic<Ostrel::OstrelDeviceMode> m_DeviceMode{Ostrel::UI};
  LIGHTTEMPLATENAMEDMAP m_lightTemplates;
};

#endif
