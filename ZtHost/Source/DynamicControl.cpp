// DynamicControl.cpp: the queue of dynamic requests, its scan and the check of each request.
#include "System/DynamicControl.h"

#include "HostSupport.h"
#include "System/RkException.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrService.h"
#include "System/ZtMutex.h"
#include "System/ZtOS.h"

#include <ctime>
#include <memory>
#include <new>

using namespace zthost;

namespace {

constexpr const char* kDynamicSrc = "Source/DynamicControl";

bool IsUdn(const std::string& name) { return name.find("uuid:") != std::string::npos; }
bool IsServiceId(const std::string& name) { return name.find(":serviceId:") != std::string::npos; }

/// Drops a reference taken by a look-up at the end of the scope.
struct Released {
  IZentorr* object;
  ~Released() {
    if (object != nullptr) object->Release(-1);
  }
};

}  // namespace

CDynamicControl* CDynamicControl::m_instance = nullptr;
// Ready before any code of the library runs, so no order of static
// construction can see it unmade.
pthread_mutex_t CDynamicControl::m_accessMutex = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;

CDynamicControl::CDynamicControl() : m_rootDevice(nullptr), m_containerList(nullptr) {
  ZtMutex::InitRecursive(m_listMutex);
  m_scanTimer.EtDefine(1, &CDynamicControl::OnDynamicControlScanEntry, kScanPeriod, 1, this);
  m_scanTimer.EtStart(1);
}

CDynamicControl::~CDynamicControl() {
  // The scan runs on the timer's thread and uses this object to the end.
  m_scanTimer.EtStop();
  {
    CZtMutexAutoLock lock(&m_listMutex);
    if (m_containerList != nullptr) {
      for (CStateContainer* container : *m_containerList) delete container;
      delete m_containerList;
      m_containerList = nullptr;
    }
  }
  pthread_mutex_destroy(&m_listMutex);
  CZtMutexAutoLock lock(&m_accessMutex);
  if (m_instance == this) m_instance = nullptr;
}

CDynamicControl* CDynamicControl::Instance(int addRef) {
  CZtMutexAutoLock lock(&m_accessMutex);
  if (m_instance == nullptr) {
    m_instance = new (std::nothrow) CDynamicControl();
    if (m_instance == nullptr)
      RkThrowAllocFailed(sizeof(CDynamicControl), "m_instance", __LINE__, kDynamicSrc);
  } else if (addRef != 0) {
    m_instance->AddRef(1);
  }
  return m_instance;
}

RK_INT32 CDynamicControl::Release(RK_INT32 delta) {
  CZtMutexAutoLock lock(&m_accessMutex);
  return r.Release(static_cast<IDelete*>(this), delta);
}

void CDynamicControl::AddToList(ZentorrDevice* device, const char* name, ZENTORR::DYNAMIC_UPNP_STATE state,
                                int overwrite) {
  if (device == nullptr) return;
  {
    // Requests come from any thread; the scan reads the root under this lock.
    CZtMutexAutoLock lock(&m_listMutex);
    if (m_rootDevice == nullptr) {
      ZentorrDevice* root = device->GetRootDevice();
      m_rootDevice = root;
      if (root != nullptr) root->Release(-1);
    }
  }
  if (name == nullptr) RkThrowInvalidArg("id", "CDynamicControl::AddToList", __LINE__, kDynamicSrc);
  Guard(kDynamicSrc, __LINE__, [&] {
    CZtMutexAutoLock lock(&m_listMutex);
    if (m_containerList == nullptr) {
      m_containerList = new (std::nothrow) std::vector<CStateContainer*>();
      if (m_containerList == nullptr)
        RkThrowNullArg("m_containerList", "CDynamicControl::AddToList", __LINE__, kDynamicSrc);
    }
    const std::string udn = device->GetDeviceUDN();
    CStateContainer* container = nullptr;
    for (CStateContainer* candidate : *m_containerList) {
      if (candidate->m_ownerUdn == udn) {
        container = candidate;
        break;
      }
    }
    if (container == nullptr) {
      std::unique_ptr<CStateContainer> created(new (std::nothrow) CStateContainer());
      if (!created) RkThrowAllocFailed(sizeof(CStateContainer), "tempCont", __LINE__, kDynamicSrc);
      created->m_ownerUdn = udn;
      m_containerList->push_back(created.get());
      container = created.release();
    }
    if (overwrite == 0 && container->m_states.count(name) != 0) return;
    container->m_states[name] = state;
    m_scanTimer.EtSetFireTime(1, static_cast<long>(time(nullptr)) + kRequestDelay);
  });
}

int CDynamicControl::IsActive(ZentorrDevice* device, std::string name) {
  if (IsUdn(name)) {
    Released found{device->GetSubDevice(name.c_str(), 0)};
    return found.object != nullptr ? static_cast<ZentorrDevice*>(found.object)->IsActive() : 0;
  }
  if (IsServiceId(name)) {
    Released found{device->GetService(name.c_str(), 0, 0)};
    return found.object != nullptr ? static_cast<ZentorrService*>(found.object)->IsActive() : 0;
  }
  RkThrowInvalidArg("id", "CDynamicControl::IsActive", __LINE__, kDynamicSrc);
}

void CDynamicControl::FilterProcessList(CStateContainer* container) {
  try {
    ZentorrDevice* root = nullptr;
    {
      CZtMutexAutoLock lock(&m_listMutex);
      root = m_rootDevice;
    }
    if (container == nullptr || root == nullptr) return;
    Released held{root->GetSubDevice(container->m_ownerUdn.c_str(), 1)};
    ZentorrDevice* device = static_cast<ZentorrDevice*>(held.object);
    if (device == nullptr) return;

    std::map<std::string, ZENTORR::DYNAMIC_UPNP_STATE>& states = container->m_states;
    for (auto it = states.begin(); it != states.end();) {
      if (device->IsActive() == 0 || root->IsActive() == 0) {
        // Looked at again once both run; the put-back moves the scan.
        AddToList(device, it->first.c_str(), it->second, 0);
        it = states.erase(it);
        continue;
      }
      bool accepted = false;
      try {
        const bool running = IsActive(device, it->first) != 0;
        switch (static_cast<int>(it->second)) {
          case ZENTORR::UPNP_STATE_DISABLED:
            accepted = running;
            break;
          case ZENTORR::UPNP_STATE_ENABLED:
            accepted = !running;
            break;
          case ZENTORR::UPNP_STATE_FAILED:
            accepted = running && IsUdn(it->first);
            break;
          case ZENTORR::UPNP_STATE_RESTART:
            if (running) {
              it->second = IsUdn(it->first) ? ZENTORR::UPNP_STATE_FAILED : ZENTORR::UPNP_STATE_DISABLED;
              AddToList(device, it->first.c_str(), ZENTORR::UPNP_STATE_ENABLED, 0);
              accepted = true;
            }
            break;
          default:
            break;
        }
      } catch (...) {
        accepted = false;
      }
      it = accepted ? std::next(it) : states.erase(it);
    }
    device->OnApplyDeviceServiceStateChanges(&states);
  } catch (...) {
  }
}

void CDynamicControl::DynamicControlScan() {
  std::vector<CStateContainer*>* list = nullptr;
  {
    CZtMutexAutoLock lock(&m_listMutex);
    list = m_containerList;
    m_containerList = nullptr;
  }
  if (list == nullptr) return;
  size_t next = 0;
  try {
    Guard(kDynamicSrc, __LINE__, [&] {
      while (next < list->size()) {
        CStateContainer* container = (*list)[next];
        FilterProcessList(container);
        (*list)[next++] = nullptr;
        delete container;
      }
    });
  } catch (CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  }
  // What a failure left behind is dropped with its requests.
  for (size_t i = next; i < list->size(); ++i) delete (*list)[i];
  delete list;
}

void CDynamicControl::OnDynamicControlScanEntry(unsigned int /*id*/, void* context) {
  if (context != nullptr) static_cast<CDynamicControl*>(context)->DynamicControlScan();
}
