// DeviceUpnp.cpp: registration with the UPnP SDK, its callback, advertising, address changes.
#include "System/ZentorrDevice.h"

#include "HostSupport.h"
#include "System/RkException.h"
#include "System/UpnpActionRequest.h"
#include "System/UpnpSubscriptionRequest.h"
#include "System/VarnoConfig.h"
#include "System/ZtMutex.h"
#include "System/ZtOS.h"
#include "UpnpSdk.h"

#include <string>

using namespace zthost;

namespace {

constexpr const char* kUpnpSrc = "Source/ZentorrDevice";

// Whether the device holds one count of the SDK's initialisation, which it
// gives back exactly once (the control point holds its own).
bool g_holdsUpnpInit = false;

[[noreturn]] void ThrowUpnpFailure(const char* operation, int result, unsigned line) {
  const std::string code = std::to_string(result);
  RkThrow<0x23007923>(-19, kMsgUpnp, line, kUpnpSrc, operation, code.c_str());
}

/// The part of a path after its last '\', else after its last '/'.
std::string FileNameOf(const std::string& path) {
  std::string::size_type separator = path.rfind('\\');
  if (separator == std::string::npos) separator = path.rfind('/');
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

int DeviceCallback(Upnp_EventType type, void* event, void* cookie) {
  return ZentorrDevice::UpnpCallback(static_cast<int>(type), event, cookie);
}

int LeaseCallback(Upnp_EventType type, void* event, void* cookie) {
  return ZentorrDevice::OnIpAddressChange(static_cast<int>(type), event, cookie);
}

}  // namespace

void ZentorrDevice::EnableUpnpCallback() { upnpCallbackEnabled.store(1); }
void ZentorrDevice::DisableUpnpCallback() { upnpCallbackEnabled.store(0); }

void ZentorrDevice::StartUpnp(const char* ip, unsigned short port, unsigned int /*startupInterval*/,
                              unsigned int renewInterval) {
  bool registered = false;
  try {
    int result = UpnpInit(ip, port);
    // -105: the process's control point initialised the SDK first; the
    // call still counts, and is given back at the stop.
    if (result != UPNP_E_SUCCESS && result != UPNP_E_INIT) ThrowUpnpFailure("UpnpInit", result, __LINE__);
    g_holdsUpnpInit = true;
    // The runtime description is written under "Public", which the SDK's
    // web server must serve.
    UpnpSetWebServerRootDir("Public");

    const char* address = UpnpGetServerIpAddress();
    urlBase = std::string("http://") + (address != nullptr ? address : "") + ":" +
              std::to_string(static_cast<unsigned int>(UpnpGetServerPort()));
    location = urlBase + "/" + FileNameOf(description);
    runtimeLocation = urlBase + "/" + FileNameOf(runtimeDescription);

    EnableUpnpCallback();
    result = UpnpRegisterRootDevice(description.c_str(), location.c_str(), runtimeLocation.c_str(),
                                    DeviceCallback, this, &handle);
    if (result != UPNP_E_SUCCESS) ThrowUpnpFailure("UpnpRegisterRootDevice", result, __LINE__);
    registered = true;

    bool applied = false;
    UpnpHandleLockW();
    try {
      UpnpDeviceDescription runtimeDocument;
      UpnpDeviceDescription deviceDocument;
      UpnpDeviceDescription liveDocument;
      runtimeDocument.CreateFromFile(runtimeDescription.c_str());
      deviceDocument.CreateFromFile(description.c_str());
      IXML_Document* live = UpnpGetDescriptionDocument(handle);
      if (live != nullptr) liveDocument.SetDOMObject(reinterpret_cast<IXML_Node*>(live));
      CZtMutexAutoLock lock(failedDevices.GetLock(), 1);
      for (auto it = failedDevices.First(); it != failedDevices.Last(); ++it) {
        const ZENTORR::DYNAMIC_UPNP_STATE running = it->second == ZENTORR::UPNP_STATE_ENABLED
                                                        ? ZENTORR::UPNP_STATE_ENABLED
                                                        : ZENTORR::UPNP_STATE_DISABLED;
        deviceDocument.SetDeviceState(it->first.c_str(), it->second);
        runtimeDocument.SetDeviceState(it->first.c_str(), running);
        if (live != nullptr) liveDocument.SetDeviceState(it->first.c_str(), running);
      }
      if (failedDevices.Size() != 0) {
        runtimeDocument.StripItems(1, 0);
        runtimeDocument.WriteToFile(runtimeDescription.c_str(), 1);
        deviceDocument.WriteToFile(description.c_str(), 1);
        failedDevices.Clear();
        applied = true;
      }
    } catch (CRkException& e) {
      ZtOS::ZtWriteLog(3, e);
    } catch (...) {
    }
    UpnpHandleUnlockW();
    if (applied && configPtr != nullptr) {
      CZtMutexAutoLock lock(configPtr->GetLock(), 1);
      configPtr->SetSynced(0);
    }

    SignalDeviceStarted();
    result = UpnpBeginAdvertising(handle, static_cast<int>(renewInterval));
    if (result != UPNP_E_SUCCESS) ThrowUpnpFailure("UpnpSendAdvertisement", result, __LINE__);
    result = UpnpCheckDhcpLease(handle, LeaseCallback);
    if (result != UPNP_E_SUCCESS) ThrowUpnpFailure("UpnpCheckDhcpLease", result, __LINE__);
  } catch (CRkException&) {
    // The failed start leaves the device inactive, so no stop would undo a
    // registration whose callback still points at it.
    if (registered) {
      DisableUpnpCallback();
      UpnpUnRegisterRootDevice(handle);
    }
    DisableUpnpCallback();
    if (g_holdsUpnpInit) {
      g_holdsUpnpInit = false;
      UpnpFinish();
    }
    throw;
  }
}

void ZentorrDevice::StopUpnp() {
  DisableUpnpCallback();
  UpnpUnRegisterRootDevice(handle);
  if (g_holdsUpnpInit) {
    g_holdsUpnpInit = false;
    UpnpFinish();
  }
}

int ZentorrDevice::UpnpCallback(int type, void* event, void* cookie) {
  if (upnpCallbackEnabled.load() != 1 || cookie == nullptr || event == nullptr) return 0;
  ZentorrDevice* device = static_cast<ZentorrDevice*>(cookie);
  try {
    if (type == UPNP_CONTROL_ACTION_REQUEST) {
      UpnpActionRequest request;
      request.SetUpnpMessage(static_cast<Upnp_Action_Request*>(event));
      // Acknowledgements name whatever service sent the event; they never
      // go through a service or the permission check.
      if (request.GetActionName() == "AcknowledgeEvent") {
        device->AcknowledgeEvent(request);
      } else {
        device->OnActionRequest(request);
      }
    } else if (type == UPNP_EVENT_SUBSCRIPTION_REQUEST) {
      UpnpSubscriptionRequest request;
      request.SetUpnpMessage(static_cast<Upnp_Subscription_Request*>(event));
      device->OnSubscriptionRequest(request);
    }
  } catch (CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
  }
  return 0;
}

int ZentorrDevice::OnIpAddressChange(int /*type*/, void* /*event*/, void* /*cookie*/) {
  // Runs on the SDK's timer thread: only note the exit and wake the thread
  // of Run, which stops the device (and so the SDK) itself. Blocking here,
  // or finishing the SDK, would wait for this very thread.
  SetExitCode(10);
  if (pthread_mutex_trylock(&exitMutex) == 0) {
    pthread_cond_broadcast(&exitCond);
    pthread_mutex_unlock(&exitMutex);
  }
  return 0;
}

void ZentorrDevice::RestartMulticastListners() {
  if (m_active.load() == 0) return;
  if (RestartSsdpSockets() == 0 && sock != -1) {
    InitMulticastSysCmdListenerSocket();
    if (sock != -1) return;
  }
  RkThrow<0x0300753A>(-1, kMsgGen, __LINE__, kUpnpSrc);
}

void ZentorrDevice::Advertise() {
  try {
    const unsigned int renew = configPtr != nullptr ? configPtr->GetRenewInterval() : 1800;
    const int result = UpnpBeginAdvertising(handle, static_cast<int>(renew));
    if (result != UPNP_E_SUCCESS) ThrowUpnpFailure("UpnpSendAdvertisement", result, __LINE__);
  } catch (CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
  }
}
