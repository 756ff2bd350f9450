// DVRCtrl.h: the recorder front panel plug-in "DVRCtrl": eight lit keys, a joystick, a jog wheel
// and a shuttle ring on one HID node.
#ifndef ZT_DEVICES_DVRCTRL_H
#define ZT_DEVICES_DVRCTRL_H

#include "System/ZtDeviceBase.h"
#include "System/ZtPlugin.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

class ZtDeviceWriter;

// Kept apart from the console keyboard's table of the same name, which may live in the same process.
namespace dvrctrl {

constexpr const char* kPanelPath = "/dev/varno/dvr-ctrl";
constexpr int32_t kVendor = 0x136A;
constexpr int32_t kProduct = 0x207;

enum DVRCtrlEventID : uint32_t {
  KEY1 = 0x00090011,
  KEY7 = 0x00090017,
  KEY9 = 0x00090019,
  JOYSTICKX = 0x00010043,
  JOYSTICKY = 0x00010044,
  JOG = 0x00010038,
  SHUTTLE = 0x00010037
};

constexpr uint32_t kKeyRows = 8;
extern OstrelCtrlMapping stc_KeyMapping[kKeyRows];

class DVRCtrl : public ZtProcessWidePlugin<DVRCtrl, IZtPlugin>, public ZtDeviceBase, public QObject {
 public:
  DVRCtrl();
  ~DVRCtrl() override;
  DVRCtrl(const DVRCtrl&) = delete;
  DVRCtrl& operator=(const DVRCtrl&) = delete;

  QString GetPluginName() override { return QStringLiteral("DVRCtrl"); }
  QString GetPluginType() override { return QStringLiteral("OstrelDevice"); }
  QString GetPluginSubType() override { return QStringLiteral("DVRCtrl"); }
  void InitPlugin() override;

  E_RESULT Notify(const ZtRawHIDEvent* event) override;
  E_RESULT SyncLights() override;
  E_RESULT SetLightOn(Ostrel::KeyType button, const uint8_t& color, bool autoSync) override;
  E_RESULT SetFlashingLightOn(Ostrel::KeyType button, const uint8_t& color, bool autoSync) override;
  E_RESULT SetDeviceBrightness(const uint8_t& brightness, const int32_t& deviceID) override;
  void Apply() override;
  void LoadDefaultTemplates() override;

  virtual Ostrel::ButtonState setButtonState(Ostrel::ButtonState state);
  virtual Ostrel::ButtonState getButtonState();
  virtual E_RESULT handleInternalStateChange(uint32_t usage, int32_t value);
  virtual bool registerDevice();
  virtual bool unregisterDevice();
  virtual E_RESULT getDeviceKeyFromOstrelKey(const Ostrel::KeyType& keyboardKey, uint32_t& rawKey);

  /// Opens the node: 1, the reader's code, or 0 when a reader exists.
  E_RESULT initialize();
  void turnOffLights();

  /// Milliseconds of a monotonic clock (the joystick pacing; tests set their own).
  using Clock = std::function<int64_t()>;
  void SetClock(Clock clock);

 private:
  E_RESULT initMapping();
  E_RESULT setMappingFD(uint32_t usage);
  ZtHIDWriteContext* getWriterInstance(bool fPopAll);
  ZtDeviceWriter* constructWriter();
  E_RESULT handleDispatchKeypress(uint32_t usage, int32_t value);
  E_RESULT handleDispatchJoystick(uint32_t usage, int32_t value);
  E_RESULT handleDispatchJogShuttle(uint32_t usage, int32_t value);
  ZtJoystickEvent* createJoystickEvent(uint32_t usage, int32_t value);
  int64_t Now() const;

  int32_t m_oldX = 0;
  int32_t m_oldY = 0;
  int32_t m_lastSampledX = 0;
  int32_t m_lastSampledY = 0;
  Ostrel::OstrelDeviceMode m_JoystickMode = Ostrel::RAW;
  std::atomic<int> m_buttonState{0};
  // The node's handle for the reader thread, which may deliver before the opening call returns.
  std::atomic<ZTDEVICEHANDLE> m_nodeHandle{-1};
  int64_t m_timeSinceLastJoyEvent = 0;
  Clock m_clock;
  // The write context and the lamp values, used from the GUI thread and the destructor.
  std::recursive_mutex m_mutex;
};

}  // namespace dvrctrl

#endif
