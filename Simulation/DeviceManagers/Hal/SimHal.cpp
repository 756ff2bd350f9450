// SimHal.cpp: the hardware-abstraction manager of simulated devices: it hands hardware diagnostics to the
// device, and its network and bandwidth components to the console's system settings.
//
// A types library created through the loader by the manager's class GUID
// (a row of the device directory's library map names it). Its components
// are the network component "HcNetwork" and the bandwidth component
// "HcBandwidthThrottle"; it has no watchdog. Their settings never reach the
// machine: a simulated device has no host of its own to configure. The
// NTP servers are taken and dropped; every other setting lives in the state
// file "SimHalState.txt" of the working directory, one "key=value" a line,
// which a test writes beforehand and reads afterwards:
//   net.protocol, net.address, net.mask, net.gateway, dns.1 to dns.3,
//   ddns.service, ddns.host, ddns.user, ddns.password, vpn.on, vpn.key,
//   ssh.on, bw.limit, bw.sessions (the stored bandwidth configuration);
//   count.RestartDDNS, count.RestartVPN, count.ServiceControl and
//   bw.controls ("stop"/"start" in call order) as the components note them;
//   fault.<operation> = "false", "negative" or "throw": that operation answers
//   0, answers -1, or raises a CRkException, and changes nothing.
// A test asks it, through the entry SimHalReport, to report a diagnostic as
// the real manager's threads do.
#include "RkHALManager.h"
#include "System/IHpDiagStateReporter.h"
#include "System/RkException.h"
#include "System/RkTypeAllocMap.h"
#include "System/ZentorrFactory.h"
#include "System/ZtPluginEntry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

class CSimHalManager;

constexpr const char* kNetworkComponent = "HcNetwork";
constexpr const char* kBandwidthComponent = "HcBandwidthThrottle";
constexpr const char* kStateFile = "SimHalState.txt";

bool Is(const char* component, const char* expected) {
  return component != nullptr && std::strcmp(component, expected) == 0;
}

bool IsNetwork(const char* component) { return Is(component, kNetworkComponent); }

// Serialises the components' reads and writes of the state file.
std::mutex& g_stateLock = *new std::mutex();

/// The state file, read at construction and written back by Commit.
class State {
 public:
  State() {
    std::ifstream in(kStateFile);
    std::string line;
    while (std::getline(in, line)) {
      const auto eq = line.find('=');
      if (eq != std::string::npos) m_values[line.substr(0, eq)] = line.substr(eq + 1);
    }
  }
  std::string Get(const std::string& key, const char* fallback = "") const {
    const auto it = m_values.find(key);
    return it != m_values.end() ? it->second : std::string(fallback);
  }
  // NOLINTNEXTLINE(cert-err34-c): the stand-in's own state file; a damaged value reads as 0
  int Int(const std::string& key) const { return std::atoi(Get(key).c_str()); }
  void Set(const std::string& key, const std::string& value) { m_values[key] = value; }
  void Count(const std::string& operation) {
    Set("count." + operation, std::to_string(Int("count." + operation) + 1));
  }
  // Whole or not at all: a reader never sees half a file.
  void Commit() const {
    const std::string temp = std::string(kStateFile) + ".new";
    {
      std::ofstream out(temp, std::ios::trunc);
      for (const auto& value : m_values) out << value.first << '=' << value.second << '\n';
      if (!out) return;
    }
    std::rename(temp.c_str(), kStateFile);
  }

 private:
  std::map<std::string, std::string> m_values;
};

/// The fault set for `operation`: its answer (0 or -1) to give instead of acting, or 1 to act. A
/// "throw" fault raises here.
int Fault(const State& state, const char* operation) {
  const std::string fault = state.Get(std::string("fault.") + operation);
  if (fault == "throw") throw CRkException();
  if (fault == "false") return 0;
  if (fault == "negative") return -1;
  return 1;
}

// The operation's fault answer, or 1 after `act` read the state.
template <class F>
int Read(const char* operation, F act) {
  std::lock_guard<std::mutex> held(g_stateLock);
  const State state;
  const int answer = Fault(state, operation);
  if (answer == 1) act(state);
  return answer;
}

// The operation's fault answer, or 1 after `act` changed the state and it was stored.
template <class F>
int Write(const char* operation, F act) {
  std::lock_guard<std::mutex> held(g_stateLock);
  State state;
  const int answer = Fault(state, operation);
  if (answer != 1) return answer;
  act(state);
  state.Commit();
  return 1;
}

/// "HcNetwork": takes the NTP servers and drops them; the rest lives in the state file.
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

  RK_BOOL GetNetConfig(std::string& protocol, std::string& address, std::string& mask,
                       std::string& gateway) override {
    return Read("GetNetConfig", [&](const State& s) {
      protocol = s.Get("net.protocol", "dhcp");
      address = s.Get("net.address");
      mask = s.Get("net.mask");
      gateway = s.Get("net.gateway");
    });
  }
  RK_BOOL SetNetConfig(const std::string& protocol, const std::string& address, const std::string& mask,
                       const std::string& gateway) override {
    return Write("SetNetConfig", [&](State& s) {
      s.Set("net.protocol", protocol);
      s.Set("net.address", address);
      s.Set("net.mask", mask);
      s.Set("net.gateway", gateway);
    });
  }
  RK_BOOL GetDDNSconfig(std::string& service, std::string& host, std::string& user,
                        std::string& password) override {
    return Read("GetDDNSconfig", [&](const State& s) {
      service = s.Get("ddns.service");
      host = s.Get("ddns.host");
      user = s.Get("ddns.user");
      password = s.Get("ddns.password");
    });
  }
  RK_BOOL SetDDNSconfig(const std::string& service, const std::string& host, const std::string& user,
                        const std::string& password) override {
    return Write("SetDDNSconfig", [&](State& s) {
      s.Set("ddns.service", service);
      s.Set("ddns.host", host);
      s.Set("ddns.user", user);
      s.Set("ddns.password", password);
    });
  }
  RK_BOOL GetDNSaddresses(std::string& first, std::string& second, std::string& third) override {
    return Read("GetDNSaddresses", [&](const State& s) {
      first = s.Get("dns.1");
      second = s.Get("dns.2");
      third = s.Get("dns.3");
    });
  }
  RK_BOOL SetDNSaddresses(const std::string& first, const std::string& second,
                          const std::string& third) override {
    return Write("SetDNSaddresses", [&](State& s) {
      s.Set("dns.1", first);
      s.Set("dns.2", second);
      s.Set("dns.3", third);
    });
  }
  /// A new key is "key-" and the count of keys made so far.
  int GetKey(std::string& key, RK_BOOL newKey) override {
    if (newKey == 0) return Read("GetKey", [&](const State& s) { key = s.Get("vpn.key"); }) > 0 ? 0 : -1;
    return Write("GetKey",
                 [&](State& s) {
                   s.Count("NewKey");
                   s.Set("vpn.key", "key-" + s.Get("count.NewKey"));
                   key = s.Get("vpn.key");
                 }) > 0
               ? 0
               : -1;
  }
  RK_BOOL GetVPNOnOff(int& on) override {
    return Read("GetVPNOnOff", [&](const State& s) { on = s.Int("vpn.on"); });
  }
  RK_BOOL GetSSHOnOff(int& on) override {
    return Read("GetSSHOnOff", [&](const State& s) { on = s.Int("ssh.on"); });
  }
  RK_BOOL SetVPNOnOff(int on) override {
    return Write("SetVPNOnOff", [&](State& s) { s.Set("vpn.on", on != 0 ? "1" : "0"); });
  }
  RK_BOOL SetSSHOnOff(int on) override {
    return Write("SetSSHOnOff", [&](State& s) { s.Set("ssh.on", on != 0 ? "1" : "0"); });
  }
  RK_BOOL RestartDDNS() override {
    return Write("RestartDDNS", [](State& s) { s.Count("RestartDDNS"); });
  }
  RK_BOOL RestartVPN() override {
    return Write("RestartVPN", [](State& s) { s.Count("RestartVPN"); });
  }
};

/// "HcBandwidthThrottle": limits set on the component are stored by SetConfiguration and read back
/// by GetConfiguration; the service is only noted.
class CSimBandwidth : public Zentorr<DynamicRef<MultiLock>>, public IHM_BandwidthThrottle {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    if (out != nullptr && iid.IsEqual(IHM_BandwidthThrottle::Guid())) {
      *out = static_cast<IHM_BandwidthThrottle*>(this);
      return ZT_RESULT::kOk;
    }
    return Zentorr<DynamicRef<MultiLock>>::QueryInterface(iid, out);
  }
  RK_BOOL GetConfiguration() override {
    return Read("GetConfiguration", [this](const State& s) {
      m_limit = s.Int("bw.limit");
      m_sessions = s.Int("bw.sessions");
    });
  }
  int SetConfiguration() override {
    const int answer = Write("SetConfiguration", [this](State& s) {
      s.Set("bw.limit", std::to_string(m_limit));
      s.Set("bw.sessions", std::to_string(m_sessions));
    });
    return answer == 1 ? 0 : -1;
  }
  int GetBandwidthLimit() override {
    const int answer = Read("GetBandwidthLimit", [](const State&) {});
    return answer == 1 ? m_limit : answer;
  }
  int GetSessionsLimit() override {
    const int answer = Read("GetSessionsLimit", [](const State&) {});
    return answer == 1 ? m_sessions : answer;
  }
  int SetBandwidthLimit(int limit) override {
    return Read("SetBandwidthLimit", [&](const State&) { m_limit = limit; });
  }
  int SetSessionsLimit(int limit) override {
    return Read("SetSessionsLimit", [&](const State&) { m_sessions = limit; });
  }
  int ServiceControl(HM_BandwidthThrottleEnum control) override {
    return Write("ServiceControl", [control](State& s) {
      s.Count("ServiceControl");
      const std::string before = s.Get("bw.controls");
      s.Set("bw.controls",
            (before.empty() ? "" : before + " ") + (control == STOP_SERVICE ? "stop" : "start"));
    });
  }

 private:
  int m_limit = 0;
  int m_sessions = 0;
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

  /// 0 for "HcNetwork" and "HcBandwidthThrottle" (whatever the name), -1 for any other component.
  int LoadComponent(const char* component, const char*, int) override {
    std::lock_guard<std::mutex> held(m_clientLock);
    if (IsNetwork(component)) {
      m_networkLoaded = true;
    } else if (Is(component, kBandwidthComponent)) {
      m_bandwidthLoaded = true;
    } else {
      return -1;
    }
    return 0;
  }
  int IsComponentLoaded(const char* component, const char*) override {
    std::lock_guard<std::mutex> held(m_clientLock);
    if (IsNetwork(component)) return m_networkLoaded ? 1 : 0;
    if (Is(component, kBandwidthComponent)) return m_bandwidthLoaded ? 1 : 0;
    return 0;
  }
  /// A new component once it is loaded; null otherwise.
  IZentorr* GetComponent(const char* component, const char* name, int) override {
    if (IsComponentLoaded(component, name) == 0) return nullptr;
    if (IsNetwork(component)) return new CSimNetwork();
    return new CSimBandwidth();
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
  bool m_bandwidthLoaded = false;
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
