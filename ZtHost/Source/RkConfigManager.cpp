// RkConfigManager.cpp: configuration sections shared in a process: load, replace, lock, save, and their
// listeners.
#include "System/RkConfigManager.h"

#include "HostSupport.h"
#include "System/IConfigUpdate.h"
#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/XMLSerializable.h"
#include "System/ZentorrConfig.h"
#include "System/ZentorrLoader.h"
#include "System/ZtOS.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

using namespace zthost;

namespace {

constexpr const char* kConfigSrc = "Source/RkConfigManager";
constexpr int kConfigObjectId = 870;
constexpr int kXmlSerializableId = 220;
constexpr int kConfigUpdateId = 1200;

bool Empty(const char* text) { return text == nullptr || *text == '\0'; }

bool IsInside(const std::string& path, const std::string& base) {
  return path == base || (path.size() > base.size() && path.compare(0, base.size(), base) == 0 &&
                          (base == "/" || path[base.size()] == '/'));
}

// Names come from the components that use the manager: only a relative name
// that stays inside the working directory once links and ".." are resolved,
// for an existing file and for one still to be made.
bool InsideDeviceDirectory(const char* file) {
  if (Empty(file) || *file == '/') return false;
  char base[PATH_MAX];
  char resolved[PATH_MAX];
  if (realpath(".", base) == nullptr) return false;
  struct stat st;
  if (realpath(file, resolved) != nullptr)
    return IsInside(resolved, base) && stat(resolved, &st) == 0 && S_ISREG(st.st_mode);
  if (errno != ENOENT) return false;
  // A dangling link would be written through to its target.
  if (lstat(file, &st) == 0) return false;
  const std::string text(file);
  const std::string::size_type slash = text.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : text.substr(0, slash);
  const std::string last = slash == std::string::npos ? text : text.substr(slash + 1);
  if (last.empty() || last == "." || last == "..") return false;
  if (realpath(dir.c_str(), resolved) == nullptr) return false;
  return IsInside(std::string(resolved) + "/" + last, base);
}

IConfigUpdate* UpdateInterface(IZentorr* listener) {
  INTERFACE_ZT found = nullptr;
  if (listener->QueryInterface(kConfigUpdateId, &found) < 0 || found == nullptr) return nullptr;
  return static_cast<IConfigUpdate*>(found);
}

}  // namespace

CRkConfigContainer::CRkConfigContainer() : m_configObject(nullptr), m_sectionLock(1, 10) {}

CRkConfigContainer::~CRkConfigContainer() {
  try {
    CZtMutexAutoLock lock(m_listeners.GetLock());
    while (m_listeners.Size() != 0) {
      IZentorr* listener = m_listeners.Pop();
      if (listener != nullptr) listener->Release(-1);
    }
  } catch (...) {
    // The listeners' references go with the container.
  }
  if (m_configObject != nullptr) m_configObject->Release(-1);
}

CRkConfigManager::CRkConfigManager() {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  try {
    ZentorrLoader::LoadClass(kConfigObjectId, &object, 0);
  } catch (...) {
    object = nullptr;
  }
  // Without it every read and write fails with -1.
  m_config = static_cast<ZentorrConfig*>(object);
}

CRkConfigManager::~CRkConfigManager() {
  try {
    CZtMutexAutoLock lock(m_containers.GetLock());
    m_containers.Clear();
  } catch (...) {
  }
}

std::string CRkConfigManager::GetKey(const char* section, const char* file) {
  if (Empty(section) || Empty(file)) return std::string();
  return std::string(file) + "/" + section;
}

CZtAutoRef<CRkConfigContainer>& CRkConfigManager::GetRkConfigContainerAux(const char* p_key) {
  if (Empty(p_key)) RkThrowInvalidArg("p_key", "CRkConfigManager::GetConfigAux", __LINE__, kConfigSrc);
  try {
    CZtMutexAutoLock lock(m_containers.GetLock());
    if (m_containers.HasKey(p_key) == 0) RkThrowUnexpected(__LINE__, kConfigSrc);
    CZtAutoRef<CRkConfigContainer>& entry = m_containers.GetKeyValueByRef(p_key);
    if (entry.IsEmpty() != 0 || !entry->IsComplete()) RkThrowUnexpected(__LINE__, kConfigSrc);
    return entry;
  } catch (const CRkException&) {
    throw;
  } catch (...) {
    RkThrowUnexpected(__LINE__, kConfigSrc);
  }
}

int CRkConfigManager::LoadXML(IXMLSerializable* object, const char* section, const char* file) {
  if (object == nullptr || Empty(section) || Empty(file) || !InsideDeviceDirectory(file)) return -7;
  try {
    if (m_config.IsEmpty() != 0) return -1;
    return m_config->GetConfiguration(section, object, file) != 0 ? 1 : -1;
  } catch (...) {
    return -6;
  }
}

int CRkConfigManager::Load(const CRkGuid& classGuid, const char* section, const char* file,
                           std::string& key) {
  key = GetKey(section, file);
  if (classGuid.IsEmpty() || Empty(section) || Empty(file) || !InsideDeviceDirectory(file)) return -7;
  try {
    CZtMutexAutoLock lock(m_containers.GetLock());
    if (m_containers.HasKey(key) != 0) return 1;
    Zentorr<DynamicRef<MultiLock>>* object = nullptr;
    ZentorrLoader::LoadClass(classGuid, &object, 1);
    CZtAutoRef<Zentorr<DynamicRef<MultiLock>>> held(object, 0);
    INTERFACE_ZT xml = nullptr;
    const E_RESULT asked = object->QueryInterface(IXMLSerializable::Guid(), &xml);
    if (asked < 0) return asked;
    return LoadObject(object, static_cast<IXMLSerializable*>(xml), section, file, key);
  } catch (...) {
    return -6;
  }
}

int CRkConfigManager::Load(int objectId, const char* section, const char* file, std::string& key) {
  key = GetKey(section, file);
  if (objectId == 0 || Empty(section) || Empty(file) || !InsideDeviceDirectory(file)) return -7;
  try {
    CZtMutexAutoLock lock(m_containers.GetLock());
    if (m_containers.HasKey(key) != 0) return 1;
    Zentorr<DynamicRef<MultiLock>>* object = nullptr;
    ZentorrLoader::LoadClass(objectId, &object, 1);
    CZtAutoRef<Zentorr<DynamicRef<MultiLock>>> held(object, 0);
    INTERFACE_ZT xml = nullptr;
    const E_RESULT asked = object->QueryInterface(kXmlSerializableId, &xml);
    if (asked < 0) return asked;
    return LoadObject(object, static_cast<IXMLSerializable*>(xml), section, file, key);
  } catch (...) {
    return -6;
  }
}

int CRkConfigManager::LoadObject(Zentorr<DynamicRef<MultiLock>>* object, IXMLSerializable* xml,
                                 const char* section, const char* file, std::string& key) {
  if (object == nullptr || xml == nullptr || m_config.IsEmpty() != 0) return -1;
  if (m_config->GetConfiguration(section, xml, file) == 0) return -1;
  return Add(object, section, file, key);
}

int CRkConfigManager::Add(IZentorr* object, const char* section, const char* file, std::string& key) {
  key = GetKey(section, file);
  if (object == nullptr || Empty(section) || Empty(file) || !InsideDeviceDirectory(file)) return -7;
  try {
    CZtMutexAutoLock lock(m_containers.GetLock());
    const bool existing = m_containers.HasKey(key) != 0;
    CZtAutoRef<CRkConfigContainer> container;
    if (existing) {
      container = GetRkConfigContainerAux(key.c_str());
    } else {
      container = new CRkConfigContainer();
    }
    object->AddRef(1);
    container->m_sectionLock.WriteLock();
    IZentorr* previous = container->m_configObject;
    container->m_configObject = object;
    container->m_file = file;
    container->m_section = section;
    container->m_sectionLock.WriteUnlock();
    if (previous != nullptr) previous->Release(-1);
    if (existing) {
      SignalUpdate(key.c_str());
    } else {
      m_containers.SetKeyValue(key, container);
    }
    return 1;
  } catch (...) {
    return -6;
  }
}

IZentorr* CRkConfigManager::GetAux(const char* p_key) {
  if (Empty(p_key)) RkThrowInvalidArg("p_key", "CRkConfigManager::GetAux", __LINE__, kConfigSrc);
  CZtMutexAutoLock lock(m_containers.GetLock());
  CZtAutoRef<CRkConfigContainer>& container = GetRkConfigContainerAux(p_key);
  IZentorr* object = container->m_configObject;
  if (object == nullptr) RkThrowUnexpected(__LINE__, kConfigSrc);
  object->AddRef(1);
  return object;
}

CMrSwLock* CRkConfigManager::GetLock(const char* p_key) {
  const char* named = Empty(p_key) ? "Unknown" : p_key;
  try {
    CZtMutexAutoLock lock(m_containers.GetLock());
    return &GetRkConfigContainerAux(p_key)->m_sectionLock;
  } catch (const CRkException& e) {
    RkThrowWithCause<0x130075CE>(e, -1, kMsgGen, __LINE__, kConfigSrc, named);
  } catch (...) {
    RkThrow<0x130075CE>(-1, kMsgGen, __LINE__, kConfigSrc, named);
  }
}

int CRkConfigManager::Save(const char* p_key) {
  if (Empty(p_key)) return -7;
  try {
    CZtMutexAutoLock lock(m_containers.GetLock());
    if (m_containers.HasKey(p_key) == 0) return -1;
    CZtAutoRef<CRkConfigContainer> container = m_containers.GetKeyValueByRef(p_key);
    if (container.IsEmpty() != 0 || !container->IsComplete()) return -1;
    INTERFACE_ZT xml = nullptr;
    const E_RESULT asked = container->m_configObject->QueryInterface(kXmlSerializableId, &xml);
    if (asked < 0) return asked;
    if (xml == nullptr || m_config.IsEmpty() != 0) return -1;
    const char* file = container->m_file.c_str();
    if (!InsideDeviceDirectory(file)) return -7;
    if (ZtOS::ZtFileExists(file) == 0 && m_config->ToFile(file) == 0) return -1;
    if (m_config->SetConfiguration(container->m_section.c_str(), static_cast<IXMLSerializable*>(xml), file) ==
        0)
      return -1;
    SignalUpdate(p_key);
    return 1;
  } catch (...) {
    return -6;
  }
}

void CRkConfigManager::RegisterForUpdate(IZentorr* listener, const char* p_key) {
  if (listener == nullptr || Empty(p_key)) return;
  try {
    if (UpdateInterface(listener) == nullptr) return;
    CZtAutoRef<CRkConfigContainer> container = GetRkConfigContainerAux(p_key);
    CZtMutexAutoLock lock(container->m_listeners.GetLock());
    auto& list = container->m_listeners;
    if (std::find(list.First(), list.Last(), listener) != list.Last()) return;
    listener->AddRef(1);
    list.Push(listener);
  } catch (...) {
    // Registration reports nothing.
  }
}

void CRkConfigManager::UnregisterAux(IZentorr* listener, const char* p_key) {
  if (listener == nullptr || Empty(p_key)) return;
  try {
    CZtAutoRef<CRkConfigContainer> container = GetRkConfigContainerAux(p_key);
    CZtMutexAutoLock lock(container->m_listeners.GetLock());
    auto& list = container->m_listeners;
    std::vector<IZentorr*> kept;
    bool found = false;
    while (list.Size() != 0) {
      IZentorr* entry = list.Pop();
      if (entry == listener) {
        found = true;
      } else {
        kept.push_back(entry);
      }
    }
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) list.Push(*it);
    if (found) listener->Release(-1);
  } catch (...) {
  }
}

void CRkConfigManager::UnregisterForUpdate(IZentorr* listener, const char* p_key) {
  if (listener == nullptr) return;
  if (!Empty(p_key)) {
    UnregisterAux(listener, p_key);
    return;
  }
  try {
    CZtMutexAutoLock lock(m_containers.GetLock());
    std::vector<std::string> keys;
    for (auto it = m_containers.First(); it != m_containers.Last(); ++it) keys.push_back(it->first);
    for (const std::string& key : keys) UnregisterAux(listener, key.c_str());
  } catch (...) {
  }
}

void CRkConfigManager::SignalUpdate(const char* p_key) {
  if (Empty(p_key)) return;
  try {
    CZtAutoRef<CRkConfigContainer> container = GetRkConfigContainerAux(p_key);
    CZtMutexAutoLock lock(container->m_listeners.GetLock());
    std::vector<IZentorr*> listeners(container->m_listeners.First(), container->m_listeners.Last());
    for (IZentorr* listener : listeners) {
      if (listener == nullptr) continue;
      IConfigUpdate* update = UpdateInterface(listener);
      if (update == nullptr) return;
      update->OnConfigUpdate(p_key);
    }
  } catch (...) {
    // The walk ends silently.
  }
}
