// HotplugManager.cpp: the hotplug manager and its watcher thread.
#include "HotplugManager.h"

#include "RkFoundation/RkException.h"
#include "System/GuiTestScript.h"
#include "System/RkException.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#if defined(__SANITIZE_THREAD__)
#define ZT_HOTPLUG_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZT_HOTPLUG_TSAN 1
#endif
#endif

ZT_GUI_PLUGIN_ENTRY(ZtHotplugManager)

std::atomic<bool> ZtHotplugManager::s_hotplugsignal{false};

namespace {

constexpr const char* kDeviceRoot = "/dev/varno";
// A console without the product's device nodes (a plain PC on a simulated installation) names the
// directory its drives are announced in.
constexpr const char* kDeviceRootSetting = "VARNO_HOTPLUG_ROOT";
constexpr const char* kSourceName = "HotplugManager";
constexpr useconds_t kStep = 10000;
constexpr useconds_t kMissingRetry = 1000000;
// Passes of one step between the checks made without a notification: about a second.
constexpr int kPassesPerCheck = 100;

std::string DeviceRoot() {
#ifdef ZT_HOTPLUG_TEST_HOOKS
  // Test builds alone let the owner-only test script put the watched directory elsewhere.
  for (const QStringList& line : CGuiTestScript::Lines("hotplug-root")) {
    if (!line.isEmpty()) return line.first().toStdString();
  }
#endif
  // NOLINTNEXTLINE(concurrency-mt-unsafe): read while the manager is made, before its thread
  const char* configured = std::getenv(kDeviceRootSetting);
  // A relative root would follow the working directory.
  if (configured != nullptr && configured[0] == '/') return configured;
  return kDeviceRoot;
}

void ReportEscaped() {
  try {
    throw;
  } catch (const CRkException& e) {
    std::printf("%s(%d): CZtException:\n", kSourceName, __LINE__);
    for (const CRkException* c = &e; c != nullptr; c = c->GetNext())
      std::printf("-----> %s(%d): %s", c->GetThrowSrcFile() != nullptr ? c->GetThrowSrcFile() : "",
                  c->GetThrowLine(), c->what());
  } catch (const RK_BASE::RkException& e) {
    std::printf("%s(%d): RkException:\n", kSourceName, __LINE__);
    for (const RK_BASE::RkException* c = &e; c != nullptr; c = c->GetNext())
      std::printf("-----> %s(%d): %s", c->GetSrcFile(), c->GetLineNum(), c->GetMsg());
  } catch (const std::exception& e) {
    std::printf("%s(%d): std::exception: %s\n", kSourceName, __LINE__, e.what());
  } catch (...) {
    std::printf("%s(%d): Unknown Exception\n", kSourceName, __LINE__);
  }
  std::fflush(stdout);
}

}  // namespace

ZtHotplugManager::ZtHotplugManager() : m_deviceRoot(DeviceRoot()) {}

ZtHotplugManager::~ZtHotplugManager() {
  m_running.store(false);
  if (m_threadStarted) pthread_join(m_Thread, nullptr);
  Cleanup();
}

void ZtHotplugManager::InitPlugin() { (void)Initialize(); }

bool ZtHotplugManager::Initialize() {
  if (m_threadStarted) return true;
  // Set before the thread exists, so that a destructor that comes first still ends it.
  m_running.store(true);
  m_threadStarted = pthread_create(&m_Thread, nullptr, &ZtHotplugManager::Run, this) == 0;
  if (!m_threadStarted) m_running.store(false);
  return m_threadStarted;
}

void ZtHotplugManager::RegisterDevice(ZtHotplugDevice* device) {
  if (device == nullptr) return;
  std::lock_guard<std::recursive_mutex> lock(m_devicesMutex);
  device->AddRef(1);
  m_Devices.push_back(device);
}

void ZtHotplugManager::UnregisterDevice(ZtHotplugDevice* device) {
  if (device == nullptr) return;
  {
    std::lock_guard<std::recursive_mutex> lock(m_devicesMutex);
    for (auto it = m_Devices.begin(); it != m_Devices.end(); ++it) {
      if (*it != device) continue;
      m_Devices.erase(it);
      device->Release(-1);
      return;
    }
  }
}

std::vector<ZtHotplugDevice*> ZtHotplugManager::GetDevices() {
  std::lock_guard<std::recursive_mutex> lock(m_devicesMutex);
  return m_Devices;
}

void ZtHotplugManager::Check() {
  std::vector<ZtHotplugDevice*> devices;
  {
    std::lock_guard<std::recursive_mutex> lock(m_devicesMutex);
    devices = m_Devices;
    for (ZtHotplugDevice* d : devices) d->AddRef(1);
  }
  // The walk's references go back also when a check throws.
  struct Held {
    std::vector<ZtHotplugDevice*>& devices;
    ~Held() {
      for (ZtHotplugDevice* d : devices) d->Release(-1);
    }
  } held{devices};
  // Outside the lock: the devices' listeners may register or unregister meanwhile.
  for (ZtHotplugDevice* d : devices) d->Check();
}

bool ZtHotplugManager::CheckDevice(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool ZtHotplugManager::IsOpenDirectory(int fd, const std::string& path) {
  struct stat open {};
  struct stat named {};
  return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

void ZtHotplugManager::Cleanup() {
  std::vector<ZtHotplugDevice*> devices;
  {
    std::lock_guard<std::recursive_mutex> lock(m_devicesMutex);
    devices.swap(m_Devices);
  }
  for (ZtHotplugDevice* d : devices) d->Release(-1);
  m_DeviceHandle.store(-1);
}

void ZtHotplugManager::HotplugHandler(int /*signal*/, siginfo_t* /*info*/, void* /*context*/) {
  s_hotplugsignal.store(true, std::memory_order_relaxed);
}

void* ZtHotplugManager::Run(void* self) {
  try {
    static_cast<ZtHotplugManager*>(self)->Watch();
  } catch (...) {
    ReportEscaped();
  }
  return nullptr;
}

void ZtHotplugManager::Watch() {
#ifdef ZT_HOTPLUG_TSAN
  // ThreadSanitizer's runtime makes a thread's signal state at the thread's first sleep, and a
  // signal that comes while it does is lost: the first node after the watch was set would wait
  // for the secondly check. The sleep comes before the directory is watched.
  usleep(0);
#endif
  s_hotplugsignal.store(false);
  const int notifySignal = SIGRTMIN + 1;
  while (m_running.load()) {
    struct sigaction action {};
    action.sa_sigaction = &ZtHotplugManager::HotplugHandler;
    // SA_RESTART: the signal reaches any thread of the console, whose blocking calls must not fail
    // with EINTR because a node came or went.
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(notifySignal, &action, nullptr);

    const int fd = ::open(m_deviceRoot.c_str(), O_RDONLY | O_CLOEXEC);
    m_DeviceHandle.store(fd);
    if (fd < 0) {
      usleep(kMissingRetry);
      Check();
      continue;
    }
    fcntl(fd, F_SETSIG, notifySignal);
    fcntl(fd, F_NOTIFY, DN_MULTISHOT | DN_CREATE | DN_DELETE);
    Check();
    int passes = 0;
    while (m_running.load()) {
      if (s_hotplugsignal.exchange(false)) {
        Check();
        passes = 0;
      } else if (++passes % kPassesPerCheck == 0) {
        // A directory removed and made again within the second has a new identity: the watch on the
        // old one would never fire again.
        const bool present = CheckDevice(m_deviceRoot) && IsOpenDirectory(fd, m_deviceRoot);
        Check();
        if (!present) break;
        passes = 0;
      }
      usleep(kStep);
    }
    ::close(fd);
    m_DeviceHandle.store(-1);
  }
}
