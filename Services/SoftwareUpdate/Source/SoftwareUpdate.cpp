// SoftwareUpdate.cpp: the software update service and its entry.
#include "SoftwareUpdate.h"

#include "UpdatePackage.h"

#include "System/HeldRef.h"
#include "System/ModuleCatalog.h"
#include "System/RkException.h"
#include "System/RkStrToNum.h"
#include "System/RkThrow.h"
#include "System/ServiceFrame.h"
#include "System/UpnpActionRequest.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrFactory.h"
#include "System/ZentorrLoader.h"
#include "System/ZtCompression.h"
#include "System/ZtMutex.h"
#include "System/ZtOS.h"
#include "System/ZtPluginEntry.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <mutex>
#include <new>
#include <random>
#include <string>

pthread_mutex_t SoftwareUpdate::updateMutex = PTHREAD_MUTEX_INITIALIZER;

namespace {

constexpr const char* kSrc = "Source/SoftwareUpdate";
constexpr const char* kMsgGen = "System/MsgSystemGen";
constexpr const char* kManifestFile = "Public/Manifest.xml";
constexpr const char* kManifestXml = "Manifest.xml";
constexpr const char* kUpdateDir = "Update";
constexpr int kCatalogId = 480;
constexpr int kDownloadSeconds = 40;
constexpr unsigned kLineUpdateLocked = 153;
constexpr unsigned kLineOtherModel = 173;
constexpr unsigned kLineCloseFailed = 350;
constexpr unsigned kLineStdException = 394;
constexpr unsigned kLineOtherException = 405;
constexpr unsigned kLineThreadCreate = 433;

// The thread outlives the action and may outlive the device's run: it
// holds one reference to the service and one to the device until it ends.
struct UpdateThreadParams {
  std::string url;
  unsigned int backoff;
  std::string sha256;
  SoftwareUpdate* service;
  ZentorrDevice* owner;
};

// Devices given the same update spread their downloads: the draw comes from
// a generator seeded by the system once per process.
unsigned int DrawBackoff(unsigned int bound) {
  static std::mutex lock;
  static std::mt19937 generator{std::random_device{}()};
  std::lock_guard<std::mutex> held(lock);
  return static_cast<unsigned int>(generator() % bound);
}

std::string Text(UpnpActionRequest& request, const char* name) {
  std::string value;
  request.GetRequestArgument(name, value);
  return value;
}

}  // namespace

SoftwareUpdate::SoftwareUpdate(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, SOFTWARE_UPDATE::SERVICE_NAME,
                     SOFTWARE_UPDATE::SERVICE_VERSION) {}

SoftwareUpdate::~SoftwareUpdate() {
  if (m_factory != nullptr) m_factory->Release(-1);
}

int SoftwareUpdate::Start() {
  const int started = ZentorrService::Start();
  if (m_factory == nullptr) m_factory = ZentorrLoader::LoadFactory(ZENTORR::TYPES_LIB, 1);
  return started;
}

int SoftwareUpdate::Stop() {
  if (m_factory != nullptr) {
    m_factory->Release(-1);
    m_factory = nullptr;
  }
  return ZentorrService::Stop();
}

int SoftwareUpdate::OnActionRequest(UpnpActionRequest& request) {
  try {
    OnActionRequestAux(request);
  } catch (CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
    throw;
  } catch (...) {
    ZtOS::ZtWriteLog(3, "Unexpected exception type encountered.");
    throw;
  }
  return 1;
}

void SoftwareUpdate::OnActionRequestAux(UpnpActionRequest& request) {
  const std::string action = request.GetActionName();
  svcframe::Ref<ZentorrDevice> owner(GetOwner());
  if (action == SOFTWARE_UPDATE::ACT_UPDATE) {
    CZtMutexAutoLock lock(&updateMutex, 0);
    if (lock.HaveLock() == 0) RkThrow<0x0300754F>(-1, kMsgGen, kLineUpdateLocked, kSrc);
    const std::string model = Text(request, SOFTWARE_UPDATE::PAR_MODEL_NAME);
    const std::string manifestUrl = Text(request, SOFTWARE_UPDATE::PAR_MANIFEST_URL);
    const std::string updateUrl = Text(request, SOFTWARE_UPDATE::PAR_UPDATE_URL);
    std::string backoffText;
    unsigned int backoff = 0;
    if (request.GetRequestArgument(SOFTWARE_UPDATE::PAR_BACKOFF_INTERVAL, backoffText) != 0)
      backoff = static_cast<unsigned int>(CRkStrToNum::Int32(backoffText));
    ZtOS::ZtWriteLog(6, "SoftwareUpdate: module(%s) manifestUrl(%s) updateUrl(%s) backoff(%lu sec)",
                     model.c_str(), manifestUrl.c_str(), updateUrl.c_str(),
                     static_cast<unsigned long>(backoff));
    if (owner.Get() == nullptr) RkThrowNullArg("owner", "SoftwareUpdate::OnActionRequest", __LINE__, kSrc);
    const std::string own = owner->GetModelName();
    if (model != own) RkThrow<0x23007550>(-1, kMsgGen, kLineOtherModel, kSrc, own.c_str(), model.c_str());
    ZtOS::ZtWriteLog(6, "SoftwareUpdate: Beginning update... ");
    svcframe::Respond(request, *this);

    svcframe::Ref<ZentorrControlPoint> cp(owner->GetControlPoint());
    if (cp.Get() == nullptr || m_factory == nullptr)
      RkThrowNullArg(cp.Get() == nullptr ? "controlPtr" : "factoryPtr", "SoftwareUpdate::OnActionRequest",
                     __LINE__, kSrc);
    Zentorr<DynamicRef<MultiLock>>* made = nullptr;
    m_factory->CreateObject(kCatalogId, &made);
    svcframe::Ref<ModuleCatalog> current(static_cast<ModuleCatalog*>(made));
    made = nullptr;
    m_factory->CreateObject(kCatalogId, &made);
    svcframe::Ref<ModuleCatalog> newer(static_cast<ModuleCatalog*>(made));

    ZtOS::ZtWriteLog(6, "SoftwareUpdate: Downloading new manifest...");
    XMLDocument document;
    cp->GetXMLDocument(manifestUrl.c_str(), document);
    XMLElement root;
    if (document.GetFirstElement(root) == 0 || newer->FromXML(root) == 0)
      svcframe::ThrowBadObject(SOFTWARE_UPDATE::PAR_MANIFEST_URL, "SoftwareUpdate::OnActionRequest", __LINE__,
                               kSrc);
    // Beside the catalog's own fields; older readers pass it by.
    std::string sha256;
    XMLElement digest;
    if (root.GetElementByNameIdx("packageSha256", 0, digest) != 0) sha256 = digest.GetElementValue();

    ZtOS::ZtWriteLog(6, "SoftwareUpdate: Loading current manifest...");
    current->FromFile(kManifestFile, "moduleCatalog");
    if (current->NeedsUpdate(newer.Get()) != 0) {
      ZtOS::ZtWriteLog(6, "SoftwareUpdate: Launching update...");
      SpawnUpdateThread(updateUrl.c_str(), backoff, sha256);
      request.AddResponseArgument(SOFTWARE_UPDATE::PAR_UPDATING, "1");
    } else {
      ZtOS::ZtWriteLog(6, "SoftwareUpdate: No update required.");
      request.AddResponseArgument(SOFTWARE_UPDATE::PAR_UPDATING, "0");
    }
    return;
  }
  if (action == SOFTWARE_UPDATE::ACT_GET_MODULES) {
    if (owner.Get() == nullptr || m_factory == nullptr)
      RkThrowNullArg(owner.Get() == nullptr ? "owner" : "factoryPtr", "SoftwareUpdate::OnActionRequest",
                     __LINE__, kSrc);
    Zentorr<DynamicRef<MultiLock>>* made = nullptr;
    m_factory->CreateObject(kCatalogId, &made);
    svcframe::ValueObject catalog(made);
    svcframe::Respond(request, *this);
    catalog.As<ModuleCatalog>()->FromFile(kManifestFile, "moduleCatalog");
    catalog.As<ModuleCatalog>()->ClearModules();
    const std::string published = owner->GetURLBase() + "/" + kManifestXml;
    catalog.As<ModuleCatalog>()->SetResultURL(published.c_str());
    request.AddResponseArgument(SOFTWARE_UPDATE::PAR_MODULE_CATALOG, catalog.Xml());
    return;
  }
  request.SetErrorCode(500);
  request.SetErrorString("Invalid Action");
}

int SoftwareUpdate::OnSubscriptionRequest(UpnpSubscriptionRequest& /*request*/) { return 1; }

void SoftwareUpdate::SpawnUpdateThread(const char* updateUrl, unsigned int backoff,
                                       const std::string& sha256) {
  auto* block = new UpdateThreadParams{updateUrl, backoff, sha256, this, nullptr};
  AddRef(1);
  block->owner = GetOwner();
  pthread_t thread;
  const int created = pthread_create(&thread, nullptr, &SoftwareUpdate::UpdateThreadEntry, block);
  if (created != 0) {
    ZtOS::ZtWriteLog(6, "SoftwareUpdate: Failed to create update thread");
    if (block->owner != nullptr) block->owner->Release(-1);
    Release(-1);
    delete block;
    const std::string result = std::to_string(created);
    RkThrow<0x2300753C>(-6, kMsgGen, kLineThreadCreate, kSrc, "UpdateThreadEntry", result.c_str());
  }
  pthread_detach(thread);
}

void* SoftwareUpdate::UpdateThreadEntry(void* argument) {
  auto* block = static_cast<UpdateThreadParams*>(argument);
  if (block->backoff != 0) {
    const unsigned int wait = DrawBackoff(block->backoff);
    ZtOS::ZtWriteLog(6, "SoftwareUpdate: Backing off %lu secs", static_cast<unsigned long>(wait));
    svcframe::PauseSeconds(wait);
  } else {
    ZtOS::ZtWriteLog(6, "SoftwareUpdate: No backoff");
  }
  block->service->PerformUpdate(block->url.c_str(), block->sha256);
  // The service first: its last release may still reach its device.
  block->service->Release(-1);
  if (block->owner != nullptr) block->owner->Release(-1);
  delete block;
  return nullptr;
}

void SoftwareUpdate::PerformUpdate(const char* updateUrl, const std::string& sha256) {
  ZtOS::ZtWriteLog(6, "SoftwareUpdate: Entering PerformUpdate...");
  CZtMutexAutoLock lock(&updateMutex, 1);
  ZtOS::ZtWriteLog(6, "SoftwareUpdate: Establishing update download...");
  svcframe::Ref<ZentorrDevice> owner(GetOwner());
  if (owner.Get() == nullptr) return;
  FILE* file = nullptr;
  std::string path;
  try {
    svcframe::Ref<ZentorrControlPoint> cp(owner->GetControlPoint());
    if (cp.Get() == nullptr) RkThrowNullArg("controlPtr", "SoftwareUpdate::PerformUpdate", __LINE__, kSrc);
    path = owner->GetUpdateDir() + "/update.ppm";
    file = std::fopen(path.c_str(), "wb");
    cp->GetFileFromURL(updateUrl, file, kDownloadSeconds, updatepackage::kMaxPackageBytes);
    FILE* closing = file;
    file = nullptr;
    if (std::fclose(closing) != 0) {
      ZtOS::ZtWriteLog(3, "SoftwareUpdate: Closing update file failed.  errno = %d", errno);
      RkThrow<0x130075C2>(-1, kMsgGen, kLineCloseFailed, kSrc, path.c_str());
    }
    const std::string computed = updatepackage::Sha256OfFile(path);
    ZtOS::ZtWriteLog(6, "SoftwareUpdate: Package %s SHA-256 %s", updateUrl, computed.c_str());
    if (!sha256.empty() && !updatepackage::SameDigest(sha256, computed))
      RkThrowInvalidArg("packageSha256", "SoftwareUpdate::PerformUpdate", __LINE__, kSrc);
    // Updates run one at a time, so a refusal is said once per package.
    const updatepackage::Verdict verdict = updatepackage::Check(path, updatepackage::Limits());
    if (verdict != updatepackage::Verdict::kFits) {
      ZtOS::ZtWriteLog(3, "SoftwareUpdate: Package %s refused: %s", updateUrl,
                       updatepackage::VerdictText(verdict));
      RkThrowInvalidArg("updateURL", "SoftwareUpdate::PerformUpdate", __LINE__, kSrc);
    }
    ZtOS::ZtWriteLog(6, "SoftwareUpdate: Extracting update file...");
    // Checked above, but read again: the limit holds for what is extracted.
    ZtCompression::Extract(path.c_str(), kUpdateDir, nullptr, updatepackage::Limits().bytes);
    ZtOS::ZtWriteLog(6, "SoftwareUpdate: Signaling device that update is available...");
    svcframe::PauseSeconds(1);
    owner->UpdateAvailable();
    ZtOS::ZtWriteLog(6, "SoftwareUpdate: Signal sent to device.");
  } catch (CRkException& e) {
    if (file != nullptr) std::fclose(file);
    if (!path.empty() && ZtOS::ZtFileExists(path.c_str()) != 0) ZtOS::ZtDeleteFile(path.c_str());
    ZtOS::ZtWriteLog(3, e);
    owner->LogException(e);
  } catch (const std::exception&) {
    if (file != nullptr) std::fclose(file);
    CRkException e = RkMakeException<0x03007532>(-21, kMsgGen, kLineStdException, kSrc);
    ZtOS::ZtWriteLog(3, e);
    owner->LogException(e);
  } catch (...) {
    if (file != nullptr) std::fclose(file);
    CRkException e = RkMakeException<0x03007532>(-6, kMsgGen, kLineOtherException, kSrc);
    ZtOS::ZtWriteLog(3, e);
    owner->LogException(e);
  }
}

ZT_PLUGIN_ENTRY int NewSoftwareUpdate(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return svcframe::NewService<ZentorrService, SoftwareUpdate>(owner, urn, out, SOFTWARE_UPDATE::SERVICE_NAME,
                                                              SOFTWARE_UPDATE::SERVICE_VERSION);
}
