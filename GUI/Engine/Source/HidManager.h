// HidManager.h: the HID manager plug-in "HIDManager": the console's input devices register with it,
// its bridge is subscribed to each of them, and lamp, template, brightness, pause and mode calls go
// to every registered device in registration order.
#ifndef ZT_GUIENGINE_HIDMANAGER_H
#define ZT_GUIENGINE_HIDMANAGER_H

#include "System/ConsolePlugins.h"
#include "System/MutexVector.h"
#include "System/Zentorr.h"

#include <atomic>

class IZtDevice;
class ZtHIDClient;

/// A registered device; the wrapper never touches the device's life.
class ZtDeviceWrap : public Zentorr<DynamicRef<MultiLock>> {
 public:
  explicit ZtDeviceWrap(IZtDevice* device) : m_Device(device) {}
  IZtDevice* GetDevice() const { return m_Device; }

 private:
  IZtDevice* m_Device;
};

typedef MutexVector<ZtDeviceWrap*> HIDCLIENTS;

class ZtHidManager : public ZtProcessWidePlugin<ZtHidManager, HIDManager> {
 public:
  ZtHidManager();
  ~ZtHidManager() override;
  ZtHidManager(const ZtHidManager&) = delete;
  ZtHidManager& operator=(const ZtHidManager&) = delete;

  QString GetPluginName() override { return QStringLiteral("HIDManager"); }
  QString GetPluginType() override { return QStringLiteral("hid_interface"); }
  QString GetPluginSubType() override { return QStringLiteral("hid_interface"); }
  void InitPlugin() override {}

  int SetLightOn(Ostrel::KeyType button, unsigned char color, bool autoSync) override;
  int SetFlashingLightOn(Ostrel::KeyType button, unsigned char color, bool autoSync) override;
  int SetDeviceBrightness(unsigned char brightness, const int& deviceID) override;
  void Apply() override;
  int CreateLightTemplate(const RK_UINT16& templateID, LIGHTTEMPLATE* lightTemplate) override;
  int ApplyLightTemplate(const RK_UINT16& templateID) override;
  void SetPause(unsigned long pauseLength) override;
  void LoadDefaultTemplates() override;
  void SetMode(Ostrel::OstrelDeviceMode mode) override;
  Ostrel::OstrelDeviceMode GetMode() override;
  int AddClient(IZtDevice* client) override;
  int RemoveClient(IZtDevice* client) override;

 private:
  template <class F>
  void ForEach(F call);

  HIDCLIENTS m_Clients;
  ZtHIDClient* m_pHIDClient;
  std::atomic<Ostrel::OstrelDeviceMode> m_Mode{Ostrel::UI};
};

#endif
