// SimHal.cpp: the hardware-abstraction manager of simulated devices: it hands hardware diagnostics to the
// device.
//
// A types library created through the loader by the manager's class GUID
// (a row of the device directory's library map names it). Its one component
// is the network component "HcNetwork", whose settings change nothing: a
// simulated device has no host of its own to configure. It has no watchdog.
// A test asks it, through the entry SimHalReport, to report a diagnostic as
// the real manager's threads do.
#include "RkHALManager.h"
#include "System/IHpDiagStateReporter.h"
#include "System/RkTypeAllocMap.h"
#include "System/ZentorrFactory.h"
#include "System/ZtPluginEntry.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

class CSimHalManager;

constexpr const char* kNetworkComponent = "HcNetwork";

bool IsNetwork(const char* component) {
  return component != nullptr && std::strcmp(component, kNetworkComponent) == 0;
}

/// "HcNetwork": takes the NTP servers and sets nothing.
class CSimNetwork : public Zentorr<DynamicRef<MultiLock>>, public IHM_Network {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    if (out != nullptr && iid.IsEqual(IHM_Network::Guid())) {
      *out = static_cast<IHM_Network*>(this);
      return ZT_RESULT::kOk;
    }
    return Zentorr<DynamicRef<MultiLock>>::QueryInterface(iid, out);
  }
  RK_BOOL SetNTPaddresses(const std::string&, const std::string&, const std::string&) override { return 1; }
};

// Never destroyed: a device that ends through exit() releases its managers
// after this library's static objects are gone.
std::mutex& g_lock = *new std::mutex();
std::vector<CSimHalManager*>& g_managers = *new std::vector<CSimHalManager*>();

class CSimHalManager : public CRkHALManager {
 public:
  CSimHalManager() {
    std::lock_guard<std::mutex> held(g_lock);
    g_managers.push_back(this);
  }
  ~CSimHalManager() override {
    {
      std::lock_guard<std::mutex> held(g_lock);
      g_managers.erase(std::remove(g_managers.begin(), g_managers.end(), this), g_managers.end());
    }
    if (m_client != nullptr) m_client->Release(-1);
  }
  CSimHalManager(const CSimHalManager&) = delete;
  CSimHalManager& operator=(const CSimHalManager&) = delete;

  /// 0 for "HcNetwork" (whatever the name), -1 for any other component.
  int LoadComponent(const char* component, const char*, int) override {
    if (!IsNetwork(component)) return -1;
    std::lock_guard<std::mutex> held(m_clientLock);
    m_networkLoaded = true;
    return 0;
  }
  int IsComponentLoaded(const char* component, const char*) override {
    if (!IsNetwork(component)) return 0;
    std::lock_guard<std::mutex> held(m_clientLock);
    return m_networkLoaded ? 1 : 0;
  }
  /// A new network component once it is loaded; null otherwise.
  IZentorr* GetComponent(const char* component, const char* name, int) override {
    if (IsComponentLoaded(component, name) == 0) return nullptr;
    return new CSimNetwork();
  }

  /// Holds `client` (one reference) until it is replaced or withdrawn.
  void SetClient(IZentorr* client) override {
    if (client != nullptr) client->AddRef(1);
    IZentorr* previous = nullptr;
    {
      std::lock_guard<std::mutex> held(m_clientLock);
      previous = m_client;
      m_client = client;
    }
    if (previous != nullptr) previous->Release(-1);
  }

  /// Reports to the held client, if it has the reporter interface, from a
  /// thread of its own; 1 when reported.
  int Report(CRkDiagnostic* state, const char* context) {
    IZentorr* client = nullptr;
    {
      std::lock_guard<std::mutex> held(m_clientLock);
      client = m_client;
      if (client != nullptr) client->AddRef(1);
    }
    if (client == nullptr) return 0;
    void* part = nullptr;
    int reported = 0;
    if (client->QueryInterface(IHpDiagStateReporter::Guid(), &part) >= 0 && part != nullptr) {
      auto* reporter = static_cast<IHpDiagStateReporter*>(part);
      std::thread([reporter, state, context] { reporter->HpReportDiag(state, context); }).join();
      reported = 1;
    }
    client->Release(-1);
    return reported;
  }

 private:
  std::mutex m_clientLock;
  IZentorr* m_client = nullptr;
  bool m_networkLoaded = false;
};

void Fill(RK_TYPE_ALLOC_MAP::Mappings& map) { RK_TYPE_ALLOC_MAP::Register<CSimHalManager>(map); }

CRkTypeAllocMap g_types(&Fill);

}  // namespace

/// Has every manager with a reporter report `state` for `context` (null: the
/// device itself), each from a thread of its own, and waits for them: how
/// many reported.
ZT_PLUGIN_ENTRY int SimHalReport(CRkDiagnostic* state, const char* context) {
  std::vector<CSimHalManager*> managers;
  {
    std::lock_guard<std::mutex> held(g_lock);
    for (CSimHalManager* manager : g_managers) {
      manager->AddRef(1);
      managers.push_back(manager);
    }
  }
  int reported = 0;
  for (CSimHalManager* manager : managers) {
    reported += manager->Report(state, context);
    manager->Release(-1);
  }
  return reported;
}

ZT_TYPES_FACTORY_ENTRY(ZentorrFactory, &g_types, nullptr)
