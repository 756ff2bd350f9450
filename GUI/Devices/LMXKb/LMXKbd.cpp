// LMXKbd.cpp: the console keyboard plug-in: start-up and teardown, the manager and hotplug
// registrations, and the opening and closing of the three nodes.
#include "LMXKbd.h"

#include "System/ConsolePlugins.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GenericMsg.h"
#include "System/LinuxHIDReader.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/ZtHIDWriteContext.h"
#include "System/ZtHidSys.h"
#include "System/ZtOS.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <exception>

#include <syslog.h>

// A program that builds both input devices in has no use for their entries, whose names clash.
#ifndef ZT_INPUT_DEVICES_BUILT_IN
ZT_GUI_PLUGIN_ENTRY(lmxkb::LMXKbd)
#endif

namespace lmxkb {

namespace {
// A node that cannot be opened yet is tried this many more times, this far apart.
constexpr int kOpenRetries = 30;
// With 30 retries the pauses add up to 30 x 30 ms = 900 ms for each node, besides the time of the
// attempts.
constexpr long kOpenRetryPauseUs = 30000;
}  // namespace

LMXKbd::LMXKbd() : ZtDeviceBase(static_cast<int16_t>(kVendor), static_cast<int16_t>(kKeyUnitProduct), -1) {}

// The order matters. The opener threads end first, then the lamps go dark while the nodes are
// still open. The nodes are closed while the reader exists, since removeDevice does nothing
// without one, and only then is the reader destroyed.
LMXKbd::~LMXKbd() {
  // Node-open threads call back into this object: none may outlive it.
  StopOpeners();
  {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_DeviceWriter != nullptr) {
      turnOffLights();
      if (m_DeviceReader != nullptr) m_DeviceReader->DestroyWriteContext(m_DeviceWriter);
      m_DeviceWriter = nullptr;
    }
  }
  unregisterHotplugging();
  {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_DeviceReader != nullptr) OstrelDestroyHIDReader(m_DeviceReader);
    m_DeviceReader = nullptr;
  }
  unregisterDevice();
}

// The reader has to exist before the hotplug registration, because addDevice returns 0 without
// one. If it cannot be made, the plug-in registers nowhere.
void LMXKbd::InitPlugin() {
  LoadDefaultTemplates();
  if (initialize() < 0) return;
  registerDevice();
  registerHotplugging();
}

void LMXKbd::LoadDefaultTemplates() { LoadKeyboardTemplates(*this); }

E_RESULT LMXKbd::initialize() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  // A second call keeps the existing reader. The 0 is not an error, since InitPlugin stops only on
  // negative results.
  if (m_DeviceReader != nullptr) return 0;
  return OstrelCreateHIDReader(&m_DeviceReader);
}

// Returns 1 even when there is no manager to register with; 0 means that an exception was caught.
E_RESULT LMXKbd::registerDevice() {
  try {
    IZtPlugin* plugin = CFactory::Instance()->GetPlugin("HIDManager");
    if (plugin != nullptr) {
      static_cast<HIDManager*>(plugin)->AddClient(this);
      plugin->Release(-1);
    }
  } catch (...) {
    return 0;
  }
  return 1;
}

E_RESULT LMXKbd::unregisterDevice() {
  try {
    IZtPlugin* plugin = CFactory::Instance()->GetPlugin("HIDManager");
    if (plugin != nullptr) {
      static_cast<HIDManager*>(plugin)->RemoveClient(this);
      plugin->Release(-1);
    }
  } catch (...) {
    return 0;
  }
  return 1;
}

E_RESULT LMXKbd::registerHotplugging() {
  IZtPlugin* plugin = nullptr;
  const int result = CFactory::Instance()->CreatePluginByName("HotplugKbd", &plugin);
  if (result < 0) return result;
  if (plugin == nullptr) return result;
  auto* device = static_cast<ZtHotplugDevice*>(plugin);
  // The listener is added before Check(), so that it is in place for whatever the check reports.
  device->AddListener(this);
  device->Check();
  plugin->Release(-1);
  return 1;
}

// Closes the three nodes through removeDevice. Units that are already closed answer 0, which is
// ignored.
E_RESULT LMXKbd::unregisterHotplugging() {
  removeDevice(kKeyUnitPath);
  removeDevice(kJogShuttlePath);
  removeDevice(kJoystickPath);
  return 1;
}

// Gives the number by which HandleOfUnit and m_handles find the same unit, so the two must keep
// the same order. The path has to match exactly; null or any other path gives -1.
int LMXKbd::UnitOfPath(const char* path) {
  if (path == nullptr) return -1;
  if (std::strcmp(path, kKeyUnitPath) == 0) return 0;
  if (std::strcmp(path, kJogShuttlePath) == 0) return 1;
  if (std::strcmp(path, kJoystickPath) == 0) return 2;
  return -1;
}

// The handles returned here are used under m_mutex. m_handles holds atomic copies for
// getDeviceHandleFromRawKey, which takes no lock, so a change to one must be made to the other.
ZTDEVICEHANDLE* LMXKbd::HandleOfUnit(int unit) {
  switch (unit) {
    case 0:
      return &m_deviceHandle;
    case 1:
      return &m_deviceHandleJogShuttle;
    case 2:
      return &m_deviceHandleJoystick;
    default:
      return nullptr;
  }
}

// Opens one unit and starts the reader once all three are open. deviceThread tries again on any
// answer but 1, so 1 must mean that there is nothing left to retry.
E_RESULT LMXKbd::addDevice(const char* deviceName) {
  ZtOS::ZtWriteLog(LOG_DEBUG, "LMXKbd::addDevice [%s]", deviceName != nullptr ? deviceName : "");
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  if (m_DeviceReader == nullptr) return 0;
  const int unit = UnitOfPath(deviceName);
  // A path that is not one of the keyboard's answers 1, which keeps deviceThread from retrying it.
  if (unit < 0) return 1;
  ZTDEVICEHANDLE* handle = HandleOfUnit(unit);
  E_RESULT result = 1;
  // A node reported twice is not opened again, but the call still goes on to the check of all
  // three units.
  if (*handle == -1) {
    // Opened into a local, so that a failed attempt leaves the unit marked as closed.
    ZTDEVICEHANDLE opened = -1;
    result = m_DeviceReader->AddDevice(deviceName, this, &opened);
    if (result < 0) return result;
    *handle = opened;
    m_handles[unit].store(opened);
  }
  // The first two units to open end here. The third goes on to the mapping, which needs all three
  // handles.
  if (m_deviceHandle == -1 || m_deviceHandleJogShuttle == -1 || m_deviceHandleJoystick == -1) return result;
  initMapping();
  // After a unit was unplugged and has come back, the reader may still be running and is then not
  // started again.
  if (!m_DeviceReader->IsRunning()) return m_DeviceReader->Initialize();
  return 1;
}

E_RESULT LMXKbd::removeDevice(const char* deviceName) {
  ZtOS::ZtWriteLog(LOG_DEBUG, "LMXKbd::removeDevice [%s]", deviceName != nullptr ? deviceName : "");
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  if (m_DeviceReader == nullptr) return 0;
  const int unit = UnitOfPath(deviceName);
  if (unit < 0) return 0;
  ZTDEVICEHANDLE* handle = HandleOfUnit(unit);
  if (*handle == -1) return 0;
  // The handle is passed to the reader before it is overwritten with -1, which marks the unit as
  // closed and lets addDevice open it again.
  const E_RESULT result = m_DeviceReader->RemoveDevice(*handle);
  *handle = -1;
  m_handles[unit].store(-1);
  return result;
}

// Opens the node on a thread of its own, because the retries can take close to a second and the
// caller should not wait for them.
void LMXKbd::AddHotplugDevice(const char* deviceName) {
  if (deviceName == nullptr) return;
  // Belongs to the thread once that has started, and deviceThread deletes it. If no thread starts,
  // it is deleted here.
  auto* info = new DeviceInfo{this, {}};
  std::strncpy(info->deviceName, deviceName, sizeof info->deviceName - 1);
  // strncpy writes no terminator when the name fills the buffer.
  info->deviceName[sizeof info->deviceName - 1] = '\0';
  {
    std::lock_guard<std::mutex> lock(m_openersMutex);
    // Threads that have finished are joined here, so that the list does not grow with each report.
    for (auto it = m_openers.begin(); it != m_openers.end();) {
      // The flag is the last thing a thread sets, so this join hardly waits.
      if (it->done->load()) {
        it->thread.join();
        it = m_openers.erase(it);
      } else {
        ++it;
      }
    }
    // Tested under the same lock under which StopOpeners sets it, so no thread can be added after
    // the list has been taken for joining.
    if (m_stopOpeners) {
      delete info;
    } else {
      auto done = std::make_shared<std::atomic<bool>>(false);
      try {
        m_openers.push_back({std::thread([this, info, done] { deviceThread(info, done); }), done});
      } catch (const std::exception&) {
        delete info;
      }
    }
  }
  // Posted without waiting for the node to open, so the notice does not mean that the keyboard is
  // ready.
  PostUnitNotice(deviceName, true);
}

void LMXKbd::RemoveHotplugDevice(const char* deviceName) {
  removeDevice(deviceName);
  PostUnitNotice(deviceName, false);
}

// Only the key unit is announced, so plugging in the whole keyboard gives one notice and not
// three. Without a main widget or view there is nobody to tell.
void LMXKbd::PostUnitNotice(const char* deviceName, bool added) {
  if (deviceName == nullptr || std::strcmp(deviceName, kKeyUnitPath) != 0) return;
  if (CUtility::MainWidget() == nullptr) return;
  IZtMainView* view = CDataStore::Instance()->GetMainView();
  if (view == nullptr) return;
  // Posting is allowed from any thread, and Qt deletes the event after delivery.
  QCoreApplication::postEvent(static_cast<QObject*>(view),
                              new CGenericMsg(added ? ZT_GENERIC_QRK2400_ADDED : ZT_GENERIC_QRK2400_REMOVED,
                                              static_cast<QDialog*>(nullptr)));
}

// Returns false when the openers are to stop. The flag is tested on both sides of the sleep, and
// the lock is not held during it, so StopOpeners can set the flag meanwhile.
bool LMXKbd::WaitRetry() {
  {
    std::lock_guard<std::mutex> lock(m_openersMutex);
    if (m_stopOpeners) return false;
  }
  ZtHidSystem().SleepUs(kOpenRetryPauseUs);
  std::lock_guard<std::mutex> lock(m_openersMutex);
  return !m_stopOpeners;
}

size_t LMXKbd::OpenersRunning() {
  std::lock_guard<std::mutex> lock(m_openersMutex);
  size_t running = 0;
  for (const auto& opener : m_openers)
    if (!opener.done->load()) ++running;
  return running;
}

// Body of an opener thread: one attempt and up to kOpenRetries more. Exceptions must be caught
// here, since one leaving a thread ends the process.
void LMXKbd::deviceThread(DeviceInfo* info, const std::shared_ptr<std::atomic<bool>>& done) {
  try {
    E_RESULT result = info->pOwner->addDevice(info->deviceName);
    for (int i = 0; result != 1 && i < kOpenRetries; ++i) {
      if (!WaitRetry()) break;
      result = info->pOwner->addDevice(info->deviceName);
    }
  } catch (const CRkException& e) {
    std::printf("%s(%d): RkException:\n", __FILE__, __LINE__);
    std::fflush(stdout);
    std::printf("-----> %s(%d): %s\n", __FILE__, __LINE__, e.what());
    std::fflush(stdout);
  } catch (const std::exception& e) {
    std::printf("%s(%d): std::exception: %s\n", __FILE__, __LINE__, e.what());
    std::fflush(stdout);
  } catch (...) {
    std::printf("%s(%d): Unknown Exception\n", __FILE__, __LINE__);
    std::fflush(stdout);
  }
  delete info;
  // Must stay last: AddHotplugDevice joins the thread while holding m_openersMutex once it sees
  // this flag.
  done->store(true);
}

void LMXKbd::StopOpeners() {
  std::vector<Opener> openers;
  {
    std::lock_guard<std::mutex> lock(m_openersMutex);
    m_stopOpeners = true;
    // The list is moved out so that the joins run without the lock. WaitRetry takes the same lock,
    // and joining under it could wait forever. For the same reason the caller must not hold
    // m_mutex, which addDevice needs.
    openers.swap(m_openers);
  }
  for (auto& opener : openers) opener.thread.join();
}

// Splits the keys by unit: 0x90019 (F4) is the last of the jog and shuttle unit and 0x9001A (plus)
// the first of the joystick unit. A closed unit gives -1, and a usage outside the key range gives
// 0.
ZTDEVICEHANDLE LMXKbd::getDeviceHandleFromRawKey(const uint32_t& rawKey) const {
  if (rawKey >= 0x90001 && rawKey <= 0x90010) return m_handles[0].load();
  if (rawKey >= 0x90011 && rawKey <= 0x90019) return m_handles[1].load();
  if (rawKey >= 0x9001A && rawKey <= 0x90020) return m_handles[2].load();
  return 0;
}

E_RESULT LMXKbd::setMappingFD(const uint64_t& usage) {
  // Without this test the cast below would cut 0x100090001 down to 0x90001 and match a key by
  // mistake.
  if ((usage >> 32) != 0) return 0;
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  for (auto& row : stc_KeyMapping) {
    if (row.rawKey == static_cast<uint32_t>(usage)) {
      row.deviceFD = getDeviceHandleFromRawKey(row.rawKey);
      return 1;
    }
  }
  return 0;
}

// Copies the current unit handles into the table's deviceFD. addDevice calls it when all three
// units are open, so the rows also follow a unit that came back with a new handle.
E_RESULT LMXKbd::initMapping() {
  for (uint64_t usage = LMXKbMinKbKeyID; usage <= LMXKbMaxKbKeyID; ++usage) setMappingFD(usage);
  for (uint64_t usage : {LMXKbJoystickX, LMXKbJoystickY, LMXKbJoystickFocus, LMXKbShuttle, LMXKbJog})
    setMappingFD(usage);
  return 1;
}

// Looks a key up in the table and returns 0 with rawKey set to 0 when it has no row.
// getWriterInstance takes 0 to mean "keep the binding", so callers should check the result first.
E_RESULT LMXKbd::getDeviceKeyFromOstrelKey(const Ostrel::KeyType& keyboardKey, uint32_t& rawKey) {
  rawKey = 0;
  for (const auto& row : stc_KeyMapping) {
    if (row.keyboardKey == keyboardKey) {
      rawKey = row.rawKey;
      return 1;
    }
  }
  return 0;
}

// Gives the key's bit, such as 0x10 for Key_5, which equals the bit createKeyEvent puts into its
// events. An unknown key gives an empty mask and 0.
E_RESULT LMXKbd::getDeviceKeyMaskFromOstrelKey(const Ostrel::KeyType& keyboardKey, uint32_t& keyMask) {
  keyMask = 0;
  for (const auto& row : stc_KeyMapping) {
    if (row.keyboardKey == keyboardKey) {
      keyMask = row.internalKey;
      return 1;
    }
  }
  return 0;
}

}  // namespace lmxkb
