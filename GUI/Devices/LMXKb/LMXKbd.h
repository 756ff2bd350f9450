// LMXKbd.h: the console keyboard plug-in "LMXKb": its three units (keys, jog-shuttle, joystick)
// as one input device, opened as the keyboard hotplug device reports their nodes.
#ifndef ZT_DEVICES_LMXKBD_H
#define ZT_DEVICES_LMXKBD_H

#include "LMXKbKeys.h"
#include "System/ConsoleOptionsPlugin.h"
#include "System/ZtDeviceBase.h"
#include "System/ZtPlugin.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace lmxkb {

constexpr const char* kKeyUnitPath = "/dev/varno/kbd-keyboard";
constexpr const char* kJogShuttlePath = "/dev/varno/kbd-shuttle";
constexpr const char* kJoystickPath = "/dev/varno/kbd-joystick";
constexpr int32_t kVendor = 0x136A;
constexpr int32_t kKeyUnitProduct = 0x20F;
constexpr int32_t kJoystickProduct = 0x210;
constexpr int32_t kJogShuttleProduct = 0x211;

class LMXKbd;

/// What a node-open thread gets: its owner and the node path, cut to 79 characters.
struct DeviceInfo {
  LMXKbd* pOwner;
  char deviceName[80];
};

class LMXKbd : public ZtProcessWidePlugin<LMXKbd, IZtHotplugEventListener>, public ZtDeviceBase {
 public:
  LMXKbd();
  ~LMXKbd() override;
  LMXKbd(const LMXKbd&) = delete;
  LMXKbd& operator=(const LMXKbd&) = delete;

  QString GetPluginName() override { return QStringLiteral("LMXKb"); }
  QString GetPluginType() override { return QStringLiteral("OstrelDevice"); }
  QString GetPluginSubType() override { return QStringLiteral("LMXKb"); }
  void InitPlugin() override;

  void AddHotplugDevice(const char* deviceName) override;
  void RemoveHotplugDevice(const char* deviceName) override;

  E_RESULT Notify(const ZtRawHIDEvent* event) override;
  E_RESULT SyncLights() override;
  E_RESULT SetLightOn(Ostrel::KeyType button, const uint8_t& color, bool autoSync) override;
  E_RESULT SetFlashingLightOn(Ostrel::KeyType button, const uint8_t& color, bool autoSync) override;
  E_RESULT SetDeviceBrightness(const uint8_t& brightness, const int32_t& deviceID) override;
  void Apply() override;
  void LoadDefaultTemplates() override;

  virtual E_RESULT registerDevice();
  virtual E_RESULT unregisterDevice();
  virtual E_RESULT registerHotplugging();
  virtual E_RESULT unregisterHotplugging();
  virtual E_RESULT addDevice(const char* deviceName);
  virtual E_RESULT removeDevice(const char* deviceName);
  virtual E_RESULT getDeviceKeyFromOstrelKey(const Ostrel::KeyType& keyboardKey, uint32_t& rawKey);
  virtual E_RESULT getDeviceKeyMaskFromOstrelKey(const Ostrel::KeyType& keyboardKey, uint32_t& keyMask);

  /// Creates the reader when there is none: its result; 0 when one exists.
  E_RESULT initialize();
  /// The node of the unit that carries a key usage; 0 for any other usage.
  ZTDEVICEHANDLE getDeviceHandleFromRawKey(const uint32_t& rawKey) const;
  E_RESULT setMappingFD(const uint64_t& usage);
  E_RESULT initMapping();
  /// Every lamp written off at once, then applied.
  void turnOffLights();

  /// The three node handles, key unit first; -1 for a node not open.
  ZTDEVICEHANDLE KeyUnitHandle() const { return m_handles[0].load(); }
  ZTDEVICEHANDLE JogShuttleHandle() const { return m_handles[1].load(); }
  ZTDEVICEHANDLE JoystickHandle() const { return m_handles[2].load(); }
  LinuxHIDReader* Reader() const { return m_DeviceReader; }
  /// Node-open threads still trying.
  size_t OpenersRunning();

  /// The millisecond clock of the joystick pacing (wall-clock time by default).
  using Clock = std::function<uint32_t()>;
  void SetClock(Clock clock) { m_clock = std::move(clock); }

  /// The pause after each immediate lamp write and each Apply, in milliseconds.
  static constexpr int kWritePauseMs = 1;

 private:
  void deviceThread(DeviceInfo* info, const std::shared_ptr<std::atomic<bool>>& done);
  bool WaitRetry();
  void StopOpeners();
  void PostUnitNotice(const char* deviceName, bool added);
  // Which of the three handles a path names, or -1.
  static int UnitOfPath(const char* path);

  E_RESULT createKeyEvent(uint32_t id, int32_t value, ZtKeyEvent** event);
  E_RESULT handleDispatchKeypress(uint32_t id, int32_t value);
  ZtJoystickEvent* createUIJoystickEvent(uint32_t id, int32_t value);
  ZtJoystickEvent* createRAWJoystickEvent(uint32_t id, int32_t valueX, int32_t valueY, int32_t valueZ);
  E_RESULT handleDispatchJoystick(uint32_t id, int32_t value);
  E_RESULT handleDispatchJogShuttle(uint32_t id, int32_t value);

  ZtHIDWriteContext* getWriterInstance(const uint32_t& rawKey, bool fPopAll);
  static void Pause();

  // Dispatches a key event: the callbacks reached; an exception ends the visit.
  int DispatchKeyCalls(ZtKeyEvent* event, bool press);
  ZTDEVICEHANDLE* HandleOfUnit(int unit);

  int32_t m_productIDJogShuttle = kJogShuttleProduct;
  ZTDEVICEHANDLE m_deviceHandleJogShuttle = -1;
  int32_t m_productIDJoystick = kJoystickProduct;
  ZTDEVICEHANDLE m_deviceHandleJoystick = -1;
  int32_t m_oldX = 0;
  int32_t m_oldY = 0;
  int32_t m_oldZ = 0;
  int32_t m_lastSampledX = 0;
  int32_t m_lastSampledY = 0;
  int32_t m_lastSampledZ = 0;
  uint32_t m_prevJoystickTimeUI = 0;
  Ostrel::OstrelDeviceMode m_JoystickMode = Ostrel::RAW;

  // The handles, the key table's deviceFD column, the write context and its binding, and the
  // lamp values; never taken on the reader thread, which holds the reader's device table while it
  // calls Notify (the reader takes that table when a node is opened under this lock).
  mutable std::recursive_mutex m_mutex;
  // Mirrors of the three handles for the reader thread.
  std::atomic<ZTDEVICEHANDLE> m_handles[3] = {{-1}, {-1}, {-1}};

  struct Opener {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::mutex m_openersMutex;
  bool m_stopOpeners = false;
  std::vector<Opener> m_openers;

  Clock m_clock;
};

}  // namespace lmxkb

#endif
