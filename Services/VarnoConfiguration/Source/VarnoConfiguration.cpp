// VarnoConfiguration.cpp: the framework configuration service and its entry.
#include "VarnoConfiguration.h"

#include "System/ExportedPublicKey.h"
#include "System/HeldRef.h"
#include "System/RkException.h"
#include "System/RkStrToNum.h"
#include "System/RkThrow.h"
#include "System/ServiceFrame.h"
#include "System/UpnpActionRequest.h"
#include "System/VarnoConfig.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/XMLObjectList.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrFactory.h"
#include "System/ZentorrSecurity.h"
#include "System/ZentorrURN.h"
#include "System/ZtMutex.h"
#include "System/ZtOS.h"
#include "System/ZtPluginEntry.h"

#include <pthread.h>

#include <cstring>
#include <new>
#include <string>

namespace {

constexpr const char* kSrc = "Source/VarnoConfiguration";
constexpr const char* kMsgGen = "System/MsgSystemGen";
constexpr const char* kFunction = "VarnoConfiguration::OnActionRequest";
constexpr const char* kConfigFile = "Private/Config.xml";
constexpr int kVarnoConfigId = 880;
constexpr int kPublicKeyId = 40;
constexpr int kRestartCode = 10;
constexpr int kDescriptionSeconds = 30;
constexpr unsigned kLinePartialConfig = 145;
constexpr unsigned kLineFullConfig = 157;
constexpr unsigned kLineActionVersion = 205;
constexpr unsigned kLineLocation = 215;
constexpr unsigned kLineRestartModel = 231;
constexpr unsigned kLineResetSyncedModel = 275;

// "modelName" addresses every device when empty, else only the device of
// exactly that name.
bool Addressed(const std::string& requested, const std::string& own) {
  return requested.empty() || requested == own;
}

VarnoConfig* RequireConfig(ZentorrDevice& owner) {
  VarnoConfig* config = owner.GetVarnoConfig();
  if (config == nullptr) RkThrowNullArg("configPtr", kFunction, __LINE__, kSrc);
  return config;
}

ZentorrSecurity* RequireSecurity(ZentorrDevice& owner) {
  ZentorrSecurity* security = owner.GetSecurity();
  if (security == nullptr) RkThrowNullArg("securityPtr", kFunction, __LINE__, kSrc);
  return security;
}

/// An empty value object of `objectId` made by the device's factory.
Zentorr<DynamicRef<MultiLock>>* CreateByFactory(ZentorrDevice& owner, int objectId) {
  svcframe::Ref<ZentorrFactory> factory(owner.GetFactory());
  if (factory.Get() == nullptr) RkThrowNullArg("factoryPtr", kFunction, __LINE__, kSrc);
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  factory->CreateObject(objectId, &object);
  return object;
}

// Names that become parts of library file names when the device is built
// from the description: letters, digits, '_' and '-' only.
bool IsBareName(const std::string& name) {
  if (name.empty()) return false;
  for (const char c : name) {
    const bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

bool AllTypesBare(XMLDocument& document, const char* tag) {
  XMLObjectList list;
  if (document.GetElementsByName(tag, list) == 0) return true;
  for (unsigned i = 0; i < list.GetLength(); ++i) {
    XMLElement element;
    if (list.GetItem(i, element) == 0) return false;
    const std::string text = element.GetElementValue();
    std::string domain, kind, type, version;
    if (ZentorrURN::ParseURN(text.c_str(), domain, kind, type, version) != 1 || !IsBareName(type))
      return false;
  }
  return true;
}

/// Whether the downloaded description keeps the device what it is: the same
/// root device type and UDN, and only type names the loader accepts.
bool KeepsDevice(XMLDocument& document, ZentorrDevice& owner) {
  XMLElement root;
  XMLElement device;
  if (document.GetFirstElement(root) == 0 || root.GetElementByNameIdx("device", 0, device) == 0) return false;
  XMLElement type;
  XMLElement udn;
  if (device.GetElementByNameIdx("deviceType", 0, type) == 0 ||
      device.GetElementByNameIdx("UDN", 0, udn) == 0)
    return false;
  std::string domain, kind, name, version;
  const std::string typeText = type.GetElementValue();
  if (ZentorrURN::ParseURN(typeText.c_str(), domain, kind, name, version) != 1) return false;
  if (domain != owner.GetNamespace() || kind != "device" || name != owner.GetType() ||
      version != owner.GetVersion())
    return false;
  if (udn.GetElementValue() != owner.GetDeviceUDN()) return false;
  return AllTypesBare(document, "deviceType") && AllTypesBare(document, "serviceType");
}

// What a worker thread holds until it ends: the service and its device.
struct WorkerBlock {
  std::string location;
  VarnoConfiguration* service;
  ZentorrDevice* owner;
};

void DropBlock(WorkerBlock* block) {
  if (block->owner != nullptr) block->owner->Release(-1);
  if (block->service != nullptr) block->service->Release(-1);
  delete block;
}

// Starts a detached thread on `entry` with `block`; a thread that can't be
// made drops the block's references. Not reported: the caller has its answer.
void Launch(void* (*entry)(void*), WorkerBlock* block) {
  pthread_t thread;
  if (pthread_create(&thread, nullptr, entry, block) != 0) {
    DropBlock(block);
    return;
  }
  pthread_detach(thread);
}

}  // namespace

VarnoConfiguration::VarnoConfiguration(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, VARNO_CONFIGURATION::SERVICE_NAME,
                     VARNO_CONFIGURATION::SERVICE_VERSION) {}

int VarnoConfiguration::OnActionRequest(UpnpActionRequest& request) {
  const std::string action = request.GetActionName();
  svcframe::Ref<ZentorrDevice> owner(GetOwner());
  if (owner.Get() == nullptr) RkThrowNullArg("owner", kFunction, __LINE__, kSrc);
  ZentorrDevice& device = *owner.Get();

  if (action == "GetConfiguration") {
    svcframe::Ref<VarnoConfig> config(RequireConfig(device));
    CZtMutexAutoLock lock(config->GetLock());
    svcframe::Respond(request, *this);
    request.AddResponseArgument("varnoConfig", static_cast<IXMLSerializable*>(config.Get()));
    return 1;
  }
  if (action == "SetConfiguration") {
    svcframe::Ref<VarnoConfig> config(RequireConfig(device));
    CZtMutexAutoLock lock(config->GetLock());
    bool reload = false;
    std::string model;
    request.GetRequestArgument("modelName", model);
    if (model.empty() && config->AllowSystemUpdate() != 0) {
      svcframe::ValueObject fresh(CreateByFactory(device, kVarnoConfigId));
      fresh.Read(request, "varnoConfig", kFunction, kLinePartialConfig, kSrc);
      VarnoConfig* given = fresh.As<VarnoConfig>();
      config->SetRenewInterval(given->GetRenewInterval());
      config->SetStartupInterval(given->GetStartupInterval(), 0);
      config->SetNtpAddress(given->GetNtpAddress().c_str());
      config->SetSmIpAddr(given->GetSmIpAddr().c_str());
      config->SetDefault(0);
      device.SetVarnoConfig(config.Get());
      reload = true;
    }
    if (model == device.GetModelName()) {
      // Read aside first: a refused argument leaves the live settings whole.
      svcframe::ValueObject fresh(CreateByFactory(device, kVarnoConfigId));
      fresh.Read(request, "varnoConfig", kFunction, kLineFullConfig, kSrc);
      std::string text;
      fresh.As<VarnoConfig>()->ToStr("varnoConfig", text);
      XMLDocument copy;
      copy.CreateFromString(text.c_str());
      XMLElement element;
      if (copy.GetFirstElement(element) == 0 || config->FromXML(element) == 0)
        svcframe::ThrowBadObject("varnoConfig", kFunction, kLineFullConfig, kSrc);
      config->SetDefault(0);
      device.SetVarnoConfig(config.Get());
      reload = true;
    }
    svcframe::Respond(request, *this);
    // The reload may end the run through the device's exit handshake, whose
    // lock the device holds while it starts and takes the configuration's:
    // asked under the configuration's lock it would take the two the other
    // way round.
    lock.Unlock();
    if (reload) device.ReloadConfiguration();
    return 1;
  }
  if (action == "ResetConfiguration" || action == "DeleteSecurity") {
    std::string model;
    request.GetRequestArgument("modelName", model);
    return 1;
  }
  if (action == "GetLocation") {
    svcframe::Respond(request, *this);
    request.AddResponseArgument("location", device.GetLocation().c_str());
    return 1;
  }
  if (action == "SetDescription") {
    std::string version;
    bool valid = request.GetRequestArgument("actionVersion", version) != 0;
    if (valid) {
      try {
        valid = CRkStrToNum::Int32(version) >= 1;
      } catch (...) {
        valid = false;
      }
    }
    if (!valid) RkThrow<0x230075C9>(-15, kMsgGen, kLineActionVersion, kSrc, action.c_str(), "01.03");
    std::string location;
    if (request.GetRequestArgument("location", location) == 0)
      svcframe::ThrowBadObject("location", kFunction, kLineLocation, kSrc);
    SpawnDownloadThread(location.c_str());
    svcframe::Respond(request, *this);
    return 1;
  }
  if (action == "Restart") {
    std::string model;
    if (request.GetRequestArgument("modelName", model) == 0)
      svcframe::ThrowBadObject("modelName", kFunction, kLineRestartModel, kSrc);
    if (Addressed(model, device.GetModelName())) {
      ZentorrDevice::SetExitCode(kRestartCode);
      SpawnShutdownThread();
    }
    svcframe::Respond(request, *this);
    return 1;
  }
  if (action == "GetModelName") {
    svcframe::Respond(request, *this);
    request.AddResponseArgument("modelName", device.GetModelName().c_str());
    return 1;
  }
  if (action == "GetModelNumber") {
    svcframe::Respond(request, *this);
    request.AddResponseArgument("modelNumber", device.GetModelNumber().c_str());
    return 1;
  }
  if (action == "ResetSecurity") {
    std::string model;
    if (request.GetRequestArgument("modelName", model) == 0) return 1;
    if (Addressed(model, device.GetModelName())) {
      ZentorrSecurity* security = RequireSecurity(device);
      security->SetRegistered(0);
      security->ToFile(kConfigFile, "security", 0);
      device.ReloadConfiguration();
    }
    return 1;
  }
  if (action == "ResetSynced") {
    svcframe::Ref<VarnoConfig> config(RequireConfig(device));
    CZtMutexAutoLock lock(config->GetLock());
    std::string model;
    if (request.GetRequestArgument("modelName", model) == 0)
      svcframe::ThrowBadObject("modelName", kFunction, kLineResetSyncedModel, kSrc);
    if (!Addressed(model, device.GetModelName())) return 1;
    config->SetSynced(0);
    device.SetVarnoConfig(config.Get());
    lock.Unlock();  // before the reload, as in SetConfiguration
    device.ReloadConfiguration();
    return 1;
  }
  if (action == "IsRegistered") {
    const int registered = RequireSecurity(device)->IsRegistered();
    svcframe::Respond(request, *this);
    request.AddResponseArgument("isRegistered", std::to_string(registered).c_str());
    return 1;
  }
  if (action == "GetPublicKey") {
    svcframe::ValueObject key(CreateByFactory(device, kPublicKeyId));
    // The private half is never asked for.
    RequireSecurity(device)->GetLocalKeyPair(nullptr, key.As<ExportedPublicKey>());
    svcframe::Respond(request, *this);
    request.AddResponseArgument("publicKey", key.Xml());
    return 1;
  }
  svcframe::RefuseAction(request, 401);
  return 1;
}

int VarnoConfiguration::OnSubscriptionRequest(UpnpSubscriptionRequest& /*request*/) { return 1; }

void VarnoConfiguration::SpawnShutdownThread() {
  AddRef(1);
  auto* block = new (std::nothrow) WorkerBlock{std::string(), this, GetOwner()};
  if (block == nullptr) {
    Release(-1);
    return;
  }
  Launch(&VarnoConfiguration::ShutdownThreadEntry, block);
}

void* VarnoConfiguration::ShutdownThreadEntry(void* argument) {
  auto* block = static_cast<WorkerBlock*>(argument);
  try {
    svcframe::PauseSeconds(2);
    if (block->owner != nullptr) block->owner->Shutdown(15);
  } catch (CRkException& e) {
    if (block->owner != nullptr) block->owner->LogException(e);
  } catch (...) {
  }
  DropBlock(block);
  return nullptr;
}

void VarnoConfiguration::SpawnDownloadThread(const char* location) {
  AddRef(1);
  WorkerBlock* block = nullptr;
  try {
    block = new WorkerBlock{location, this, GetOwner()};
  } catch (...) {
    Release(-1);
    return;
  }
  Launch(&VarnoConfiguration::DownloadThreadEntry, block);
}

void* VarnoConfiguration::DownloadThreadEntry(void* argument) {
  auto* block = static_cast<WorkerBlock*>(argument);
  try {
    block->service->DownloadThread(block->location.c_str());
  } catch (...) {
  }
  DropBlock(block);
  return nullptr;
}

void VarnoConfiguration::DownloadThread(const char* location) {
  svcframe::Ref<ZentorrDevice> owner(GetOwner());
  if (owner.Get() == nullptr) return;
  try {
    svcframe::Ref<ZentorrControlPoint> cp(owner->GetControlPoint());
    svcframe::Ref<VarnoConfig> config(owner->GetVarnoConfig());
    if (cp.Get() == nullptr || config.Get() == nullptr) return;
    CZtMutexAutoLock lock(config->GetLock());
    unsigned char* data = nullptr;
    int length = 0;
    cp->GetFileFromURL(location, &data, &length, kDescriptionSeconds);
    XMLDocument document;
    try {
      // The bounded reader of peers' documents.
      document.CreateFromString(reinterpret_cast<const char*>(data));
    } catch (...) {
      delete[] data;
      throw;
    }
    delete[] data;
    if (!KeepsDevice(document, *owner.Get()))
      RkThrowInvalidArg("location", "VarnoConfiguration::DownloadThread", __LINE__, kSrc);
    document.WriteToFile(owner->GetDescription().c_str(), 1);
    config->SetSynced(0);
    owner->SetVarnoConfig(config.Get());
    svcframe::PauseSeconds(2);
    lock.Unlock();  // before the reload, as in SetConfiguration
    owner->ReloadConfiguration();
  } catch (CRkException& e) {
    owner->LogException(e);
  }
}

ZT_PLUGIN_ENTRY int NewVarnoConfiguration(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return svcframe::NewService<ZentorrService, VarnoConfiguration>(
      owner, urn, out, VARNO_CONFIGURATION::SERVICE_NAME, VARNO_CONFIGURATION::SERVICE_VERSION);
}
