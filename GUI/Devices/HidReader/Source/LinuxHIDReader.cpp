// LinuxHIDReader.cpp: the reader's node table, its thread, the node filter, the change test and the
// repetition of held events.
#include "System/LinuxHIDReader.h"

#include "System/RkException.h"
#include "System/ZtHIDWriteContext.h"
#include "System/ZtHidSys.h"
#include "System/ZtMutex.h"

#include <fcntl.h>
#include <linux/hiddev.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// -1 names no node: 0 would match descriptor 0 or a reused one.
std::atomic<ZTDEVICEHANDLE> g_keyboard{-1};
std::atomic<ZTDEVICEHANDLE> g_shuttle{-1};
std::atomic<ZTDEVICEHANDLE> g_joystick{-1};

// The wait doubles as the repeat clock.
constexpr int kWaitMs = 350;
constexpr long kWaitFailedPauseUs = 250000;
// A node that keeps signalling without data (unplugged, failing) costs no processor time.
constexpr long kIdlePauseUs = 500000;
constexpr size_t kReadBytes = 37 * sizeof(HIDDEVEVENT);
constexpr int kHiddevNodes = 30;

bool InRange(uint32_t code, uint32_t low, uint32_t high) { return code >= low && code <= high; }

// The usages the console keyboard's three nodes pass on; every other node passes all of its own.
bool Passes(ZTDEVICEHANDLE handle, uint32_t code) {
  if (handle == g_keyboard.load()) return InRange(code, 0x90001, 0x90010);
  if (handle == g_joystick.load()) return InRange(code, 0x9001A, 0x9001E) || InRange(code, 0x10030, 0x10032);
  if (handle == g_shuttle.load())
    return InRange(code, 0x90011, 0x90019) || code == 0x10037 || code == 0x10038;
  return true;
}

void Forget(std::atomic<ZTDEVICEHANDLE>& remembered, ZTDEVICEHANDLE handle) {
  ZTDEVICEHANDLE expected = handle;
  remembered.compare_exchange_strong(expected, -1);
}

}  // namespace

LinuxHIDReaderDevice::~LinuxHIDReaderDevice() {}

ZTDEVICEHANDLE ZtHidKeyboardHandle() { return g_keyboard.load(); }
ZTDEVICEHANDLE ZtHidShuttleHandle() { return g_shuttle.load(); }
ZTDEVICEHANDLE ZtHidJoystickHandle() { return g_joystick.load(); }

LinuxHIDReader::LinuxHIDReader() : m_sys(ZtHidSystem()) {}

LinuxHIDReader::~LinuxHIDReader() {
  Stop();
  removeALLDevices();
  cleanupRepeatableEvents();
  pthread_mutex_destroy(&m_lifecycle);
}

E_RESULT LinuxHIDReader::Initialize() {
  CZtMutexAutoLock lock(&m_lifecycle);
  if (m_started) return 1;
  if (m_sys.Pipe(m_pipe) != 0) return 0;
  m_running = true;
  m_started = true;
  if (pthread_create(&m_thread, nullptr, &LinuxHIDReader::Start, this) != 0) {
    m_sys.Close(m_pipe[0]);
    m_sys.Close(m_pipe[1]);
    m_pipe[0] = m_pipe[1] = -1;
    m_running = false;
    m_started = false;
    return 0;
  }
  return 1;
}

void* LinuxHIDReader::Start(void* reader) {
  if (reader != nullptr) static_cast<LinuxHIDReader*>(reader)->Run();
  return nullptr;
}

bool LinuxHIDReader::IsRunning() { return m_running.load(); }

E_RESULT LinuxHIDReader::Stop() {
  CZtMutexAutoLock lock(&m_lifecycle);
  if (!m_started) return -8;
  const int32_t command = kStopCommand;
  (void)m_sys.Write(m_pipe[1], &command, sizeof command);
  const int joined = pthread_join(m_thread, nullptr);
  m_sys.Close(m_pipe[0]);
  m_sys.Close(m_pipe[1]);
  m_pipe[0] = m_pipe[1] = -1;
  m_started = false;
  return joined == 0 ? 1 : 0;
}

E_RESULT LinuxHIDReader::Run() {
  m_running = true;
  cleanupRepeatableEvents();
  std::vector<pollfd> set;
  for (;;) {
    setFDs(&set);
    const int ready = m_sys.Poll(set.data(), static_cast<nfds_t>(set.size()), kWaitMs);
    if (ready < 0) {
      m_sys.SleepUs(kWaitFailedPauseUs);
      continue;
    }
    if (ready == 0) {
      bool pending = false;
      {
        CZtMutexAutoLock lock(m_repeats.GetLock());
        pending = m_repeats.Size() > 0;
      }
      if (pending) handleRepeatEvents();
      continue;
    }
    // The pipe's entry is the last; a command goes before the nodes ready beside it.
    if (set.back().revents != 0) {
      if (handleInternalCommand() == 0) break;
      continue;
    }
    handleNotifyDevices(set);
  }
  cleanupRepeatableEvents();
  m_running = false;
  return 1;
}

int LinuxHIDReader::setFDs(std::vector<pollfd>* set) {
  if (set == nullptr) return -9;
  set->clear();
  m_highest = -1;
  {
    CZtMutexAutoLock lock(m_devices.GetLock());
    for (auto it = m_devices.First(); it != m_devices.Last(); ++it) {
      set->push_back({it->first, POLLIN, 0});
      if (it->first > m_highest) m_highest = it->first;
    }
  }
  set->push_back({m_pipe[0], POLLIN, 0});
  if (m_pipe[0] > m_highest) m_highest = m_pipe[0];
  return 1;
}

int LinuxHIDReader::handleInternalCommand() {
  int32_t command = 0;
  if (m_sys.Read(m_pipe[0], &command, sizeof command) != static_cast<ssize_t>(sizeof command)) command = 0;
  if (command == kStopCommand) return 0;
  if (command == 1) m_sys.SleepUs(1000000);
  if (command == 5) m_sys.SleepUs(5000000);
  return 1;
}

void LinuxHIDReader::handleNotifyDevices(const std::vector<pollfd>& set) {
  std::map<int, short> ready;
  for (size_t i = 0; i + 1 < set.size(); ++i)
    if (set[i].revents != 0) ready[set[i].fd] = set[i].revents;
  bool data = false;
  try {
    CZtMutexAutoLock lock(m_devices.GetLock());
    for (auto it = m_devices.First(); it != m_devices.Last(); ++it) {
      const ZTDEVICEHANDLE handle = it->first;
      if (ready.count(handle) == 0) continue;
      HIDDEVEVENT records[kReadBytes / sizeof(HIDDEVEVENT)];
      const ssize_t got = m_sys.Read(handle, records, kReadBytes);
      if (got < 0) {
        const int error = errno;
        char text[128];
        std::fprintf(stderr, "=====  An error %s (%d) occurred reading from the KBD!\n",
                     strerror_r(error, text, sizeof text), error);
        continue;
      }
      if (got == 0 || it->second == nullptr || it->second->m_device == nullptr) continue;
      data = true;
      const size_t count = static_cast<size_t>(got) / sizeof(HIDDEVEVENT);
      for (size_t i = 0; i < count; ++i)
        if (Passes(handle, records[i].hid)) NotifyIfControlChanged(records[i], handle, it->second);
    }
  } catch (CRkException&) {
  }
  if (!data) m_sys.SleepUs(kIdlePauseUs);
}

void LinuxHIDReader::NotifyIfControlChanged(const HIDDEVEVENT& record, ZTDEVICEHANDLE handle,
                                            LinuxHIDReaderDevice* node) {
  std::map<uint32_t, int32_t>& controls = node->m_controls;
  const auto it = controls.find(record.hid);
  if ((it != controls.end() ? it->second : 0) == record.value) return;
  // Noted before the device hears of it: the node may be gone after.
  if (record.value == 0)
    controls.erase(it);
  else if (it != controls.end())
    it->second = record.value;
  else if (controls.size() < LinuxHIDReaderDevice::kMaxControls)
    controls.emplace(record.hid, record.value);
  NotifyDevice(handle, node, record);
}

void LinuxHIDReader::NotifyDevice(ZTDEVICEHANDLE handle, LinuxHIDReaderDevice* node,
                                  const HIDDEVEVENT& record) {
  auto* event = new ZtRawLinuxHIDEvent(handle, &record);
  const E_RESULT result = const_cast<IZtDevice*>(node->m_device)->Notify(event);
  if (result == 5) {
    if (addRepeatableEvent(event) != 1) delete event;
    return;
  }
  if (result == 1) removeRepeatableEvent(handle);
  delete event;
}

int LinuxHIDReader::addRepeatableEvent(ZtRawLinuxHIDEvent* event) {
  if (event == nullptr) return -9;
  try {
    CZtMutexAutoLock lock(m_repeats.GetLock());
    ZtRawLinuxHIDEvent* old = nullptr;
    if (m_repeats.HasKey(event->DeviceHandle(), old) != 0 && old != event) delete old;
    m_repeats.SetKeyValue(event->DeviceHandle(), event);
    return 1;
  } catch (CRkException&) {
    return 0;
  }
}

int LinuxHIDReader::removeRepeatableEvent(ZTDEVICEHANDLE handle) {
  try {
    CZtMutexAutoLock lock(m_repeats.GetLock());
    ZtRawLinuxHIDEvent* old = nullptr;
    if (m_repeats.HasKey(handle, old) == 0) return -9;
    delete old;
    m_repeats.RemoveKey(handle);
    return 1;
  } catch (CRkException&) {
    return 0;
  }
}

void LinuxHIDReader::cleanupRepeatableEvents() {
  try {
    CZtMutexAutoLock lock(m_repeats.GetLock());
    for (auto it = m_repeats.First(); it != m_repeats.Last(); ++it) delete it->second;
    m_repeats.Clear();
  } catch (CRkException&) {
  }
}

void LinuxHIDReader::handleRepeatEvents() {
  try {
    // The device table's lock first, as the reading of the nodes takes them.
    CZtMutexAutoLock devices(m_devices.GetLock());
    CZtMutexAutoLock repeats(m_repeats.GetLock());
    for (auto it = m_repeats.First(); it != m_repeats.Last(); ++it) {
      if (it->second == nullptr) continue;
      LinuxHIDReaderDevice* node = nullptr;
      if (m_devices.HasKey(it->first, node) == 0 || node == nullptr || node->m_device == nullptr) continue;
      ZtRawLinuxHIDEvent copy(it->first, &it->second->Data());
      (void)const_cast<IZtDevice*>(node->m_device)->Notify(&copy);
    }
  } catch (CRkException&) {
  }
}

E_RESULT LinuxHIDReader::AddDevice(const char* path, const IZtDevice* device, ZTDEVICEHANDLE* handle) {
  E_RESULT result = 0;
  if (path == nullptr || device == nullptr) {
    result = -9;
  } else {
    const int fd = m_sys.Open(path, O_RDWR);
    if (fd < 0) {
      result = -30;
    } else {
      hiddev_devinfo info = {};
      if (m_sys.Ioctl(fd, HIDIOCGDEVINFO, &info) < 0) {
        m_sys.Close(fd);
        result = -30;
      } else {
        const auto node = static_cast<ZTDEVICEHANDLE>(fd);
        if (std::strcmp(path, PATH_TO_KEYBOARD) == 0) g_keyboard = node;
        if (std::strcmp(path, PATH_TO_SHUTTLE) == 0) g_shuttle = node;
        if (std::strcmp(path, PATH_TO_JOYSTICK) == 0) g_joystick = node;
        if (handle != nullptr) *handle = node;
        auto* record = new LinuxHIDReaderDevice(device);
        try {
          CZtMutexAutoLock lock(m_devices.GetLock());
          if (m_devices.HasKey(node) == 0) {
            m_devices.SetKeyValue(node, record);
            record = nullptr;
          }
          result = 1;
        } catch (CRkException&) {
          result = 0;
        }
        delete record;
      }
    }
  }
  if (result >= 0 && !IsRunning()) return Initialize();
  return result;
}

E_RESULT LinuxHIDReader::AddDevice(const int& /*vendor*/, const int& /*product*/, const IZtDevice* device,
                                   ZTDEVICEHANDLE* handle) {
  if (device == nullptr) return -9;
  E_RESULT result = -30;
  for (int i = 0; i < kHiddevNodes; ++i) {
    const std::string path = PATH_TO_HIDDEV + std::to_string(i);
    result = AddDevice(path.c_str(), device, handle);
    if (result >= 0) break;
  }
  return result;
}

E_RESULT LinuxHIDReader::removeDevice(ZTDEVICEHANDLE handle) {
  E_RESULT result = 1;
  bool empty = true;
  {
    CZtMutexAutoLock lock(m_devices.GetLock());
    try {
      LinuxHIDReaderDevice* record = nullptr;
      if (m_devices.HasKey(handle, record) != 0) {
        delete record;
        m_devices.RemoveKey(handle);
        m_sys.Close(handle);
        Forget(g_keyboard, handle);
        Forget(g_shuttle, handle);
        Forget(g_joystick, handle);
      }
      empty = m_devices.Size() == 0;
    } catch (CRkException&) {
      result = 0;
    }
  }
  // Not under the table's lock: the thread may be waiting for it while it builds its set.
  if (empty) Stop();
  return result;
}

E_RESULT LinuxHIDReader::RemoveDevice(const ZTDEVICEHANDLE& handle) { return removeDevice(handle); }

E_RESULT LinuxHIDReader::RemoveDevice(const int& /*vendor*/, const int& /*product*/,
                                      const ZTDEVICEHANDLE& handle) {
  return removeDevice(handle);
}

void LinuxHIDReader::removeALLDevices() {
  try {
    CZtMutexAutoLock lock(m_devices.GetLock());
    for (auto it = m_devices.First(); it != m_devices.Last(); ++it) {
      delete it->second;
      m_sys.Close(it->first);
      Forget(g_keyboard, it->first);
      Forget(g_shuttle, it->first);
      Forget(g_joystick, it->first);
    }
    m_devices.Clear();
  } catch (CRkException&) {
  }
}

E_RESULT LinuxHIDReader::DevicePlugged(const int& /*vendor*/, const int& /*product*/) { return 1; }
E_RESULT LinuxHIDReader::DeviceUnplugged(const int& /*vendor*/, const int& /*product*/) { return 1; }

E_RESULT LinuxHIDReader::CreateWriteContext(const ZTDEVICEHANDLE& handle, ZtHIDWriteContext** context) {
  if (context == nullptr) return -9;
  *context = new ZtHIDWriteContext(handle);
  return 1;
}

E_RESULT LinuxHIDReader::DestroyWriteContext(ZtHIDWriteContext* context) {
  if (context != nullptr) context->Release(-1);
  return 1;
}

int OstrelCreateHIDReader(LinuxHIDReader** reader) {
  if (reader == nullptr) return -9;
  *reader = new LinuxHIDReader();
  return 1;
}

int OstrelDestroyHIDReader(LinuxHIDReader* reader) {
  if (reader == nullptr) return -9;
  static_cast<Zentorr<DynamicRef<MultiLock>>*>(reader)->Release(-1);
  return 1;
}
