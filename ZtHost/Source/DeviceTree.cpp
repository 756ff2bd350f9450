// DeviceTree.cpp: the tree of devices and services made from the description, and look-ups in it.
#include "System/ZentorrDevice.h"

#include "HostSupport.h"
#include "System/IRkPsService.h"
#include "System/RkException.h"
#include "System/ServiceManager.h"
#include "System/XMLElement.h"
#include "System/XMLObjectList.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrLoader.h"
#include "System/ZentorrSecurity.h"
#include "System/ZentorrService.h"
#include "System/ZentorrURN.h"
#include "System/ZtOS.h"

#include <new>
#include <string>

using namespace zthost;

namespace {

constexpr const char* kTreeSrc = "Source/ZentorrDevice";
constexpr const char* kDiagnosticReportingType = "urn:schemas-varno-com:service:DiagnosticReporting:1";

/// The text of the first element `name` anywhere below `element`; throws
/// the missing-element exception with `argument` when there is none.
std::string RequiredValue(XMLElement& element, const char* name, const char* argument) {
  XMLElement found;
  if (element.GetElementByNameIdx(name, 0, found) == 0) {
    RkThrow<0x13007D09>(-30, kMsgXml, __LINE__, kTreeSrc, argument);
  }
  return found.GetElementValue();
}

/// An all-zero address is what a host answers without a real interface
/// (loopback): it must no more replace a stored address than an empty one.
bool IsUsableMac(const std::string& mac) {
  if (mac.empty()) return false;
  for (char c : mac) {
    if (c != '0' && c != ':') return true;
  }
  return false;
}

}  // namespace

void ZentorrDevice::InitializeDevice(XMLElement& deviceElement) {
  m_friendlyName = RequiredValue(deviceElement, "friendlyName", "friendlyName");
  m_udn = RequiredValue(deviceElement, "UDN", "UDN");
  if (IsRoot() != 0) {
    modelName = RequiredValue(deviceElement, "modelName", "ModelName");
    modelNumber = RequiredValue(deviceElement, "modelNumber", "ModelNumber");
  }
  const std::string type = RequiredValue(deviceElement, "deviceType", "deviceType");
  std::string domain, kind, name, version;
  if (ZentorrURN::ParseURN(type.c_str(), domain, kind, name, version) != 1) {
    RkThrow<0x1300791F>(-11, kMsgGen, __LINE__, kTreeSrc, type.c_str());
  }
  m_namespace = domain;
  m_deviceTypeName = name;
  m_version = version;
}

void ZentorrDevice::CreateServices(XMLElement& deviceElement) {
  XMLElement list;
  if (deviceElement.GetElementByNameIdx("serviceList", 0, list) == 0) return;
  XMLElement parent;
  list.GetParent(parent);
  if (parent.SameAs(deviceElement) == 0) return;
  XMLObjectList services;
  if (list.GetElementsByName("service", services) == 0 || services.GetLength() == 0) return;

  for (unsigned index = 0; index < services.GetLength(); ++index) {
    XMLElement serviceElement;
    services.GetItem(index, serviceElement);
    const std::string type = RequiredValue(serviceElement, "serviceType", "serviceType");
    ZentorrService* service = nullptr;
    try {
      CreateService(type.c_str(), &service);
      if (service == nullptr) continue;
      void* shim = nullptr;
      if (service->QueryInterface(IRkPsService::Guid(), &shim) >= 0 && shim != nullptr) {
        InitServiceProtocolShim(static_cast<IRkPsService*>(shim), serviceElement);
      }
    } catch (CRkException& e) {
      LogException(e);
      // A service whose set-up failed is never registered: drop the
      // loader's reference rather than leak the half-made object.
      if (service != nullptr) service->Release(-1);
      continue;
    }
    std::string id;
    try {
      id = RequiredValue(serviceElement, "serviceId", "serviceId");
      service->SetServiceID(id.c_str());
    } catch (...) {
      service->Release(-1);
      throw;
    }
    CZtMutexAutoLock lock(m_services.GetLock(), 1);
    ZentorrService* replaced = nullptr;
    // The map keeps bare pointers; the entry a duplicate id replaces would
    // otherwise keep its reference for ever.
    if (m_services.HasKey(id, replaced) != 0 && replaced != nullptr && replaced != service)
      replaced->Release(-1);
    m_services.SetKeyValue(id, service);
  }
}

void ZentorrDevice::CreateService(const char* serviceType, ZentorrService** service) {
  *service = nullptr;
  *service = ZentorrLoader::LoadService(this, serviceType, nullptr);
  if (serviceType != nullptr && std::string(serviceType) == kDiagnosticReportingType) diagDvcPtr = this;
}

void ZentorrDevice::InitServiceProtocolShim(IRkPsService* shim, XMLElement& serviceElement) {
  const std::string prefix = UpnpDeviceDescription::GetSubElementValue(serviceElement, "servicePrefix");
  shim->SetServicePrefix(prefix.c_str());
}

void ZentorrDevice::CreateDevices(XMLElement& deviceElement) {
  XMLElement list;
  if (deviceElement.GetElementByNameIdx("deviceList", 0, list) == 0) return;
  XMLElement current;
  if (list.GetElementByNameIdx("device", 0, current) == 0) return;

  for (;;) {
    const std::string type = RequiredValue(current, "deviceType", "deviceType");
    ZentorrDevice* device = nullptr;
    bool registered = false;
    try {
      CreateDevice(type.c_str(), &device);
      ServiceManager* own = device->GetServiceManager();
      if (own == nullptr) {
        if (m_serviceManager != nullptr) device->SetServiceManager(m_serviceManager);
      } else {
        own->Create(device, current);
        own->Release(-1);
      }
      device->Create(this, current);
      registered = true;
    } catch (CRkException& e) {
      LogException(e);
      if (device != nullptr) {
        try {
          device->Free();
        } catch (...) {
        }
        device->Release(-1);
        device = nullptr;
      }
      const std::string udn = UpnpDeviceDescription::GetSubElementValue(current, "UDN");
      if (!udn.empty()) {
        CZtMutexAutoLock lock(failedDevices.GetLock(), 1);
        failedDevices.SetKeyValue(udn, ZENTORR::UPNP_STATE_FAILED);
      }
    }
    if (registered) {
      if (UpnpDeviceDescription::IsDeviceFailed(current) != 0) {
        const std::string udn = UpnpDeviceDescription::GetSubElementValue(current, "UDN");
        CZtMutexAutoLock lock(failedDevices.GetLock(), 1);
        failedDevices.SetKeyValue(udn, ZENTORR::UPNP_STATE_ENABLED);
      }
      const std::string udn = device->GetDeviceUDN();
      CZtMutexAutoLock lock(m_devices.GetLock(), 1);
      ZentorrDevice* replaced = nullptr;
      if (m_devices.HasKey(udn, replaced) != 0 && replaced != nullptr && replaced != device)
        replaced->Release(-1);
      m_devices.SetKeyValue(udn, device);
    }
    XMLElement next;
    if (list.GetNextElement(current, next) == 0) break;
    current = next;
  }
}

void ZentorrDevice::CreateDevice(const char* deviceType, ZentorrDevice** device) {
  *device = nullptr;
  int code = 1;
  ZentorrDevice* loaded = nullptr;
  try {
    loaded = ZentorrLoader::LoadDevice(this, deviceType, nullptr);
  } catch (CRkException& e) {
    code = e.GetEResult();
    if (code != -33 && code != -34) ZtOS::ZtWriteLog(3, e);
  } catch (...) {
  }
  *device = loaded;
  if (loaded == nullptr) {
    std::string reason;
    if (code == -34) {
      reason = "Unable to locate device entry point.";
    } else if (code == -33) {
      reason = "Unable to open device library.";
    } else {
      reason = "Result code " + std::to_string(code) + " .";
    }
    ZtOS::ZtWriteLog(6, "%s  Creating generic device for URN %s.", reason.c_str(), deviceType);
    try {
      loaded = new ZentorrDevice();
    } catch (...) {
      const std::string size = std::to_string(sizeof(ZentorrDevice));
      RkThrow<0x23007533>(-5, kMsgGen, __LINE__, kTreeSrc, size.c_str(), "ZentorrDevice");
    }
    *device = loaded;
  }
  if (code == -33) return;

  ServiceManager* manager = nullptr;
  try {
    loaded->CreateServiceManagerAux(deviceType, &manager, 1);
  } catch (CRkException& e) {
    if (e.GetEResult() == -34) {
      if (code == -34) ZtOS::ZtWriteLog(3, "No entry points found in library for URN %s", deviceType);
    } else {
      ZtOS::ZtWriteLog(3, e);
    }
    manager = nullptr;
  }
  if (manager != nullptr) {
    loaded->SetServiceManager(manager);
    manager->Release(-1);
  }
}

void ZentorrDevice::CreateServiceManager(const char* deviceType, ServiceManager** manager) {
  CreateServiceManagerAux(deviceType, manager, 0);
}

void ZentorrDevice::CreateServiceManagerAux(const char* deviceType, ServiceManager** manager, int rethrow) {
  *manager = nullptr;
  try {
    *manager = ZentorrLoader::LoadServiceManager(deviceType, nullptr);
  } catch (CRkException& e) {
    *manager = nullptr;
    if (rethrow != 0) throw;
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
    *manager = nullptr;
  }
}

void ZentorrDevice::SetServiceManager(ServiceManager* manager) {
  Guard(kTreeSrc, __LINE__, [&] {
    if (manager == nullptr) {
      RkThrow<0x23007530>(-7, kMsgGen, __LINE__, kTreeSrc, "managerPtr", "ZentorrDevice::SetServiceManager");
    }
    manager->AddRef(1);
    if (m_serviceManager != nullptr) m_serviceManager->Release(-1);
    m_serviceManager = manager;
  });
}

ZentorrService* ZentorrDevice::GetService(const char* id, int recurse, int throwIfMissing) {
  return Guard(kTreeSrc, __LINE__, [&]() -> ZentorrService* {
    const std::string key = id != nullptr ? id : "";
    {
      CZtMutexAutoLock lock(m_services.GetLock(), 1);
      ZentorrService* found = nullptr;
      if (m_services.HasKey(key, found) != 0) {
        if (found != nullptr) found->AddRef(1);
        return found;
      }
      std::string domain, kind, type, version;
      if (ZentorrURN::ParseURN(key.c_str(), domain, kind, type, version) == 1 && kind == "service") {
        for (auto it = m_services.First(); it != m_services.Last(); ++it) {
          if (it->second != nullptr && it->second->GetType() == type) {
            it->second->AddRef(1);
            return it->second;
          }
        }
      }
    }
    if (recurse != 0) {
      CZtMutexAutoLock lock(m_devices.GetLock(), 1);
      for (auto it = m_devices.First(); it != m_devices.Last(); ++it) {
        try {
          ZentorrService* found = it->second->GetService(key.c_str(), 1, 1);
          if (found != nullptr) return found;
        } catch (...) {
        }
      }
    }
    if (throwIfMissing != 0) RkThrow<0x13007922>(-11, kMsgUpnp, __LINE__, kTreeSrc, key.c_str());
    return nullptr;
  });
}

ZentorrDevice* ZentorrDevice::GetSubDevice(const char* id, int recurse) {
  try {
    const std::string key = id != nullptr ? id : "";
    CZtMutexAutoLock lock(m_devices.GetLock(), 1);
    ZentorrDevice* found = nullptr;
    if (m_devices.HasKey(key, found) != 0 && found != nullptr) {
      found->AddRef(1);
      return found;
    }
    for (auto it = m_devices.First(); it != m_devices.Last(); ++it) {
      if (it->second != nullptr && it->second->GetURN() == key) {
        it->second->AddRef(1);
        return it->second;
      }
    }
    if (recurse != 0) {
      for (auto it = m_devices.First(); it != m_devices.Last(); ++it) {
        if (it->second == nullptr) continue;
        ZentorrDevice* deeper = it->second->GetSubDevice(key.c_str(), 1);
        if (deeper != nullptr) return deeper;
      }
    }
  } catch (CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
  }
  return nullptr;
}

void ZentorrDevice::InitializePaths(std::string& publicDirectory, std::string& privateDirectory) {
  const std::string& path = description;
  std::string::size_type separator = path.rfind('\\');
  if (separator == std::string::npos) separator = path.rfind('/');
  if (separator == std::string::npos) {
    publicDirectory = "./";
    privateDirectory = "../Private";
    updateDir = "../Update";
  } else {
    publicDirectory = path.substr(0, separator);
    std::string::size_type parent = publicDirectory.rfind('\\');
    if (parent == std::string::npos) parent = publicDirectory.rfind('/');
    const std::string base = parent == std::string::npos ? std::string(".") : path.substr(0, parent);
    privateDirectory = base + "/Private";
    updateDir = base + "/Update";
    if (!publicDirectory.empty() && publicDirectory[0] != '\\' && publicDirectory[0] != '/' &&
        publicDirectory[0] != '.' && (publicDirectory.size() < 2 || publicDirectory[1] != ':')) {
      publicDirectory = "./" + publicDirectory;
    }
  }
  // Not group-writable: what lands here is installed as software.
  ZtOS::ZtCreateDirectory(updateDir.c_str());
  ZtOS::ZtChmod(updateDir.c_str(), 0755, 1);
}

void ZentorrDevice::GenerateRuntimeDescr(const char* descriptionFile, int stripFailed) {
  Guard(kTreeSrc, __LINE__, [&] {
    UpnpDeviceDescription document;
    document.CreateFromFile(descriptionFile);
    const std::string mac = ZtOS::GetMAC();
    // A MAC that cannot be read never wipes the one the description keeps.
    if (IsUsableMac(mac) && mac != document.GetMACAddress()) {
      document.SetMACAddress(mac.c_str());
      document.WriteToFile(descriptionFile, 1);
    }
    document.StripItems(1, stripFailed);
    if (runtimeDescription.empty()) {
      std::string udn, name;
      if (document.GetRootDeviceUDN(udn) != 0 && GetRuntimeDescriptionFileName(udn, name) != 0) {
        runtimeDescription = "Public/" + name;
      } else {
        runtimeDescription = "Public/RtmRuntime.xml";
      }
    }
    document.WriteToFile(runtimeDescription.c_str(), 1);
  });
}

int ZentorrDevice::GetRuntimeDescriptionFileName(std::string udn, std::string& fileName) {
  return ZentorrSecurity::GetRuntimeDescriptionFileName(udn, fileName);
}
