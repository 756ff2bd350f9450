// LinuxHIDReader.h: the HID reader (type name OstrelHIDReader) and the library's entry points. One
// thread waits on every registered hiddev node and a command pipe, and hands each changed usage that
// the node's filter passes to the node's device.
#ifndef ZT_HID_LINUXHIDREADER_H
#define ZT_HID_LINUXHIDREADER_H

#include "System/IZtDeviceReader.h"
#include "System/MutexMap.h"
#include "System/ZtHidEvents.h"
#include "ZtHidExport.h"

#include <poll.h>
#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

class ZtHidSys;

/// One open node: the device to notify (the caller's) and the last value of
/// each of its usages that is not 0 (an absent usage was last 0).
class ZTHID_EXPORT LinuxHIDReaderDevice {
 public:
  /// A node reporting more distinct usages than this has its further ones
  /// passed on at every report, never remembered.
  static constexpr size_t kMaxControls = 1024;

  explicit LinuxHIDReaderDevice(const IZtDevice* device) : m_device(device) {}
  virtual ~LinuxHIDReaderDevice();
  const IZtDevice* m_device;
  std::map<uint32_t, int32_t> m_controls;
};

class ZTHID_EXPORT LinuxHIDReader : public IZtDeviceReader, public Zentorr<DynamicRef<MultiLock>> {
 public:
  /// The value of the stop command.
  static constexpr int32_t kStopCommand = static_cast<int32_t>(0xDEADBEEF);

  LinuxHIDReader();
  ~LinuxHIDReader() override;
  LinuxHIDReader(const LinuxHIDReader&) = delete;
  LinuxHIDReader& operator=(const LinuxHIDReader&) = delete;

  E_RESULT Initialize() override;
  E_RESULT Run() override;
  bool IsRunning() override;
  E_RESULT Stop() override;
  E_RESULT AddDevice(const int& vendor, const int& product, const IZtDevice* device,
                     ZTDEVICEHANDLE* handle) override;
  E_RESULT RemoveDevice(const int& vendor, const int& product, const ZTDEVICEHANDLE& handle) override;
  E_RESULT AddDevice(const char* path, const IZtDevice* device, ZTDEVICEHANDLE* handle) override;
  E_RESULT RemoveDevice(const ZTDEVICEHANDLE& handle) override;
  E_RESULT DevicePlugged(const int& vendor, const int& product) override;
  E_RESULT DeviceUnplugged(const int& vendor, const int& product) override;
  E_RESULT CreateWriteContext(const ZTDEVICEHANDLE& handle, ZtHIDWriteContext** context) override;
  E_RESULT DestroyWriteContext(ZtHIDWriteContext* context) override;

 private:
  static void* Start(void* reader);
  int setFDs(std::vector<pollfd>* set);
  int handleInternalCommand();
  void handleNotifyDevices(const std::vector<pollfd>& set);
  void NotifyIfControlChanged(const HIDDEVEVENT& record, ZTDEVICEHANDLE handle, LinuxHIDReaderDevice* node);
  void NotifyDevice(ZTDEVICEHANDLE handle, LinuxHIDReaderDevice* node, const HIDDEVEVENT& record);
  int addRepeatableEvent(ZtRawLinuxHIDEvent* event);
  int removeRepeatableEvent(ZTDEVICEHANDLE handle);
  void cleanupRepeatableEvents();
  void handleRepeatEvents();
  E_RESULT removeDevice(ZTDEVICEHANDLE handle);
  void removeALLDevices();

  pthread_t m_thread{};
  int m_pipe[2] = {-1, -1};
  MutexMap<ZTDEVICEHANDLE, LinuxHIDReaderDevice*> m_devices;
  MutexMap<ZTDEVICEHANDLE, ZtRawLinuxHIDEvent*> m_repeats;
  std::atomic<bool> m_running{false};
  int m_highest = -1;
  ZtHidSys& m_sys;
  // Start and stop, so that one thread and one pipe exist at a time and a thread is joined once.
  pthread_mutex_t m_lifecycle = PTHREAD_MUTEX_INITIALIZER;
  bool m_started = false;
};
typedef LinuxHIDReader OstrelHIDReader;

/// The remembered nodes of the console keyboard, shared by every reader of the process; -1 names no
/// node.
ZTHID_EXPORT ZTDEVICEHANDLE ZtHidKeyboardHandle();
ZTHID_EXPORT ZTDEVICEHANDLE ZtHidShuttleHandle();
ZTHID_EXPORT ZTDEVICEHANDLE ZtHidJoystickHandle();

extern "C" {
/// 1 with a new reader in `*reader` (the caller's one reference); -5 when none was made.
ZTHID_EXPORT int OstrelCreateHIDReader(LinuxHIDReader** reader);
/// -9 for null; otherwise gives one reference back and returns 1.
ZTHID_EXPORT int OstrelDestroyHIDReader(LinuxHIDReader* reader);
}

#endif
