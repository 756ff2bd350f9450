// DeviceDynamic.cpp: switching a device's own services and embedded devices on and off while it runs.
#include "System/ZentorrDevice.h"

#include "HostSupport.h"
#include "System/DynamicControl.h"
#include "System/IRkPsService.h"
#include "System/RkException.h"
#include "System/ServiceManager.h"
#include "System/VarnoConfig.h"
#include "System/XMLElement.h"
#include "System/ZentorrService.h"
#include "System/ZtMutex.h"
#include "System/ZtOS.h"
#include "UpnpSdk.h"

#include <map>
#include <string>

using namespace zthost;

namespace {

constexpr const char* kDynamicSrc = "Source/ZentorrDevice";

typedef std::map<std::string, ZENTORR::DYNAMIC_UPNP_STATE> StateMap;

bool IsUdn(const std::string& name) { return name.find("uuid:") != std::string::npos; }
bool IsServiceId(const std::string& name) { return name.find(":serviceId:") != std::string::npos; }

/// Drops a reference taken by a look-up at the end of the scope.
template <class T>
struct Released {
  T* object;
  ~Released() {
    if (object != nullptr) object->Release(-1);
  }
};

IXML_Element* NativeElement(XMLElement& element) {
  return reinterpret_cast<IXML_Element*>(element.GetDOMObject());
}

/// The element of `name` in `description`: a device by UDN, else a service
/// by service id; false when neither is there.
bool FindItem(UpnpDeviceDescription& description, const std::string& name, XMLElement& element) {
  return description.GetDeviceByUDN(name.c_str(), element) != 0 ||
         description.GetServiceBySID(name.c_str(), element) != 0;
}

/// Runs `aux(element, name, state)` for each change whose item `description` holds. A failing item is
/// logged on `device` and the next one still runs; `line` tells the callers apart in the log.
template <class Aux>
void ForEachFoundItem(ZentorrDevice& device, UpnpDeviceDescription& description, const StateMap* changes,
                      unsigned line, Aux aux) {
  if (changes == nullptr) return;
  for (const auto& change : *changes) {
    try {
      Guard(kDynamicSrc, line, [&] {
        XMLElement element;
        if (FindItem(description, change.first, element)) aux(element, change.first, change.second);
      });
    } catch (CRkException& e) {
      device.SetExceptionSrc(e, nullptr);
      device.LogException(e);
    }
  }
}

}  // namespace

void ZentorrDevice::AddDeviceServiceControlQ(std::string name, ZENTORR::DYNAMIC_UPNP_STATE state, int force) {
  Guard(kDynamicSrc, __LINE__, [&] {
    CDynamicControl* control = m_dynamicControl;
    if (control == nullptr)
      RkThrowNullArg("m_dynamicControl", "ZentorrDevice::DeviceServiceControl", __LINE__, kDynamicSrc);
    // Only an embedded device controls its own items; the root, and the
    // services of the system's own "Varno" device, never change at run time.
    if (IsRoot() != 0) RkThrow<0x0300792C>(-1, kMsgUpnp, __LINE__, kDynamicSrc);
    if (GetType() == "Varno" && IsServiceId(name)) RkThrow<0x0300792C>(-1, kMsgUpnp, __LINE__, kDynamicSrc);
    control->AddToList(this, name.c_str(), state, force);
  });
}

void ZentorrDevice::OnApplyDeviceServiceStateChanges(StateMap* changes) {
  if (changes == nullptr || changes->empty()) return;
  ZentorrDevice* root = rootPtr;
  if (root == nullptr || root->IsActive() == 0 || IsActive() == 0) return;

  StateMap enable;
  StateMap disable;
  for (const auto& change : *changes) {
    if (change.second == ZENTORR::UPNP_STATE_ENABLED) {
      enable[change.first] = ZENTORR::UPNP_STATE_ENABLED;
    } else {
      disable[change.first] = ZENTORR::UPNP_STATE_DISABLED;
    }
  }

  CZtMutexAutoLock batch(&enableDisableMutex);
  // The root may have stopped while this batch waited for the one before.
  if (root != rootPtr || root->IsActive() == 0 || IsActive() == 0) return;
  try {
    Guard(kDynamicSrc, __LINE__, [&] {
      VarnoConfig* config = configPtr;
      if (config != nullptr) {
        CZtMutexAutoLock lock(config->GetLock(), 1);
        if (config->IsSynced() != 0) {
          config->SetSynced(0);
          root->WriteVarnoConfig(config);
        }
      }

      UpnpDeviceDescription oldView;
      oldView.CreateFromFile(runtimeDescription.c_str());
      UpnpDeviceDescription deviceDescription;
      deviceDescription.CreateFromFile(description.c_str());
      deviceDescription.SetDeviceServiceState(changes, 0);
      UpnpDeviceDescription newView;
      newView.Clone(deviceDescription);
      newView.StripItems(1, 1);

      AdvertiseStateChange(oldView, &disable);
      DeviceServiceControl(newView, &enable);
      ChangeDDFs(deviceDescription, changes);
      AdvertiseStateChange(newView, &enable);
      DeviceServiceControl(oldView, &disable);
      ForceFullSMSync();
    });
  } catch (CRkException& e) {
    SetExceptionSrc(e, nullptr);
    LogException(e);
  }
}

void ZentorrDevice::DeviceServiceControl(UpnpDeviceDescription& description, StateMap* changes) {
  ForEachFoundItem(*this, description, changes, __LINE__,
                   [this](XMLElement& element, const std::string& name, ZENTORR::DYNAMIC_UPNP_STATE state) {
                     DeviceServiceControlAux(element, name, state);
                   });
}

void ZentorrDevice::DeviceServiceControlAux(XMLElement& element, std::string name,
                                            ZENTORR::DYNAMIC_UPNP_STATE state) {
  Guard(kDynamicSrc, __LINE__, [&] {
    if (IsServiceId(name)) {
      CZtMutexAutoLock lock(m_services.GetLock(), 1);
      ZentorrService* present = nullptr;
      const bool inMap = m_services.HasKey(name, present) != 0;
      if (!inMap && state == ZENTORR::UPNP_STATE_ENABLED) {
        const std::string type = UpnpDeviceDescription::GetSubElementValue(element, "serviceType");
        ZentorrService* service = nullptr;
        CreateService(type.c_str(), &service);
        if (service == nullptr)
          RkThrowNullArg("service", "ZentorrDevice::DeviceServiceControlAux", __LINE__, kDynamicSrc);
        try {
          // As at creation: a protocol shim needs its prefix before it runs.
          void* shim = nullptr;
          if (service->QueryInterface(IRkPsService::Guid(), &shim) >= 0 && shim != nullptr)
            InitServiceProtocolShim(static_cast<IRkPsService*>(shim), element);
          service->SetServiceID(name.c_str());
          service->Start();
        } catch (...) {
          service->Release(-1);
          throw;
        }
        // The creation's reference becomes the map's.
        m_services.SetKeyValue(name, service);
      } else if (inMap && state == ZENTORR::UPNP_STATE_DISABLED) {
        m_services.RemoveKey(name);
        Released<ZentorrService> mapReference{present};
        if (present != nullptr) {
          present->Stop();
          SendRunStatus(RS_SERVICE_POST_STOP, present);
        }
      }
      return;
    }
    if (IsUdn(name)) {
      CZtMutexAutoLock lock(m_devices.GetLock(), 1);
      ZentorrDevice* present = nullptr;
      const bool inMap = m_devices.HasKey(name, present) != 0;
      if (!inMap && state == ZENTORR::UPNP_STATE_ENABLED) {
        const std::string type = UpnpDeviceDescription::GetSubElementValue(element, "deviceType");
        if (type.empty()) RkThrow<0x13007D09>(-30, kMsgXml, __LINE__, kDynamicSrc, "deviceType");
        ZentorrDevice* device = nullptr;
        CreateDevice(type.c_str(), &device);
        if (device == nullptr)
          RkThrowNullArg("device", "ZentorrDevice::DeviceServiceControlAux", __LINE__, kDynamicSrc);
        try {
          Guard(kDynamicSrc, __LINE__, [&] {
            Released<ServiceManager> own{device->GetServiceManager()};
            if (own.object != nullptr) {
              own.object->Create(device, element);
            } else if (m_serviceManager != nullptr) {
              device->SetServiceManager(m_serviceManager);
            }
            device->Create(this, element);
            // StartSafe, not Start: a device that cannot start here is
            // recorded as failed; it must not set the process's exit code.
            device->StartSafe(nullptr, 0);
          });
        } catch (CRkException& e) {
          LogException(e);
          // The half-built device never enters the map: stop and free it.
          try {
            device->Free();
          } catch (...) {
          }
          device->Release(-1);
          CZtMutexAutoLock failed(failedDevices.GetLock(), 1);
          failedDevices.SetKeyValue(name, ZENTORR::UPNP_STATE_FAILED);
          return;
        }
        // The creation's reference becomes the map's.
        m_devices.SetKeyValue(name, device);
      } else if (inMap && state == ZENTORR::UPNP_STATE_DISABLED) {
        m_devices.RemoveKey(name);
        Released<ZentorrDevice> mapReference{present};
        if (present != nullptr) {
          present->Stop();
          present->SignalDeviceStopped();
        }
      }
    }
  });
}

void ZentorrDevice::ChangeDDFs(UpnpDeviceDescription& document, StateMap* changes) {
  StateMap failed;
  try {
    document.SetDeviceServiceState(changes, 0);
    try {
      CZtMutexAutoLock lock(failedDevices.GetLock(), 1);
      for (auto it = failedDevices.First(); it != failedDevices.Last(); ++it) failed[it->first] = it->second;
      failedDevices.Clear();
    } catch (CRkException& e) {
      ZtOS::ZtWriteLog(3, e);
      return;
    }
    document.SetDeviceServiceState(&failed, 0);
    document.WriteToFile(description.c_str(), 1);
    document.StripItems(1, 1);
    document.WriteToFile(runtimeDescription.c_str(), 1);
  } catch (CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
  }

  ZentorrDevice* root = rootPtr;
  if (root == nullptr || root->IsActive() == 0) return;
  // Never with the lock of failedDevices: the SDK's threads take the
  // handle lock and then call into the device.
  UpnpHandleLockW();
  try {
    IXML_Document* live = UpnpGetDescriptionDocument(handle);
    if (live != nullptr) {
      UpnpDeviceDescription liveDocument;
      liveDocument.SetDOMObject(reinterpret_cast<IXML_Node*>(live));
      liveDocument.SetDeviceServiceState(changes, 1);
      liveDocument.SetDeviceServiceState(&failed, 1);
    }
  } catch (CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
    ZtOS::ZtWriteLog(3, "Unhandled catch all in ZentorrDevice::ChangeDDFs");
  }
  UpnpHandleUnlockW();
}

void ZentorrDevice::AdvertiseStateChange(UpnpDeviceDescription& description, StateMap* changes) {
  ForEachFoundItem(*this, description, changes, __LINE__,
                   [this](XMLElement& element, const std::string& name, ZENTORR::DYNAMIC_UPNP_STATE state) {
                     AdvertiseStateChangeAux(element, name, state);
                   });
}

void ZentorrDevice::AdvertiseStateChangeAux(XMLElement& element, std::string name,
                                            ZENTORR::DYNAMIC_UPNP_STATE state) {
  Guard(kDynamicSrc, __LINE__, [&] {
    if (state != ZENTORR::UPNP_STATE_ENABLED && state != ZENTORR::UPNP_STATE_DISABLED) return;
    const int mode = state == ZENTORR::UPNP_STATE_ENABLED ? 1 : -1;
    if (IsUdn(name)) {
      Released<ZentorrDevice> found{GetSubDevice(name.c_str(), 1)};
      if (found.object == nullptr) return;
      if (mode == 1) found.object->SignalDeviceStarted();
      UpnpAdvertiseSingleDevice(handle, NativeElement(element), mode);
    } else if (IsServiceId(name)) {
      Released<ZentorrService> found{GetService(name.c_str(), 0, 1)};
      if (mode == 1) SendRunStatus(RS_SERVICE_POST_START, found.object);
      UpnpAdvertiseSingleService(handle, m_udn.c_str(), NativeElement(element), mode);
    }
  });
}
