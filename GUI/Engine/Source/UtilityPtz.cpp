// UtilityPtz.cpp: the utility class's calls of the system manager's PTZ lock service: availability,
// the dwell time, locks taken, released and asked about, and the reserved presets.
#include "System/Utility.h"

#include "PTZControlProxy.h"
#include "Source/UtilityInternal.h"
#include "System/DataStore.h"
#include "System/MsgLogger.h"
#include "System/PTZCtrlDlg.h"
#include "System/RkException.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

namespace {

constexpr int kPtzPort = 59876;
constexpr const char* kPtzPath = "/ptzcontrol";
constexpr std::array<int, 15> kReservedPresets = {33, 34, 83, 84, 85, 86, 87, 88, 89, 94, 95, 96, 97, 98, 99};

std::atomic<int> g_ptzServiceIsAvail{-1};
std::atomic<int> g_ptzDwellTime{1};
std::atomic<int> g_ptzPortOverride{0};
QList<int> g_reservedPresets;

QString g_ptzFailedTr;
QString g_ptzLockFailedTr;
QString g_ptzUnlockFailedTr;

// What a failed call left: its SOAP status and the fault's detail text (empty without one).
struct CallResult {
  bool made = false;
  int status = SOAP_OK;
  bool hasDetail = false;
  std::string detail;
};

// One call of the service through a proxy of its own: the operator's login id in the plain header,
// the time-outs, the endpoint on the system manager's address. `call` builds the requests in the
// proxy's context and answers false when one could not be made; it then makes the call and reads
// the response. The fault is printed when the call failed.
template <class Call>
CallResult PtzCall(Call&& call) {
  CallResult result;
  const std::string address = CUtility::GetSystemManagerIpAddress().toStdString();
  if (address.empty()) {
    // The runtime takes an empty host for this host: the operator's login id would go to whatever
    // listens on the port here. Failed, and not for a lost connection.
    result.made = true;
    result.status = SOAP_TCP_ERROR;
    result.hasDetail = true;
    result.detail = "no system manager address";
    std::fprintf(stderr, "PTZ lock service: %s\n", result.detail.c_str());
    return result;
  }
  auto proxy = std::make_unique<PTZControlProxy>();
  std::string userId = CDataStore::Instance()->GetPreferences()->GetUserID().toStdString();
  const int port = g_ptzPortOverride.load() != 0 ? g_ptzPortOverride.load() : kPtzPort;
  const std::string url = "http://" + address + ":" + std::to_string(port) + kPtzPath;
  CUtility::InitSoapHeader(proxy.get(), userId);
  proxy->soap_endpoint = url.c_str();
  try {
    result.made = call(*proxy, result.status);
    if (result.made && result.status != SOAP_OK) {
      const char* detail = proxy->soap_fault_detail();
      result.hasDetail = detail != nullptr;
      if (detail != nullptr) result.detail = detail;
      proxy->soap_print_fault(stderr);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    result.made = false;
  } catch (const std::exception& e) {
    CMsgLogger::Instance()->LogText(QStringLiteral("PTZ lock service: %1").arg(QString::fromUtf8(e.what())),
                                    1);
    result.made = false;
  } catch (...) {
    CMsgLogger::Instance()->LogText(QStringLiteral("PTZ lock service: unknown exception"), 1);
    result.made = false;
  }
  CUtility::FreeSoapHeader(proxy.get());
  proxy->soap_endpoint = nullptr;
  return result;
}

bool Contains(const std::string& text, const char* what) { return text.find(what) != std::string::npos; }

PTZControl__CameraInformation* CameraInformation(PTZControlProxy& proxy, const QString& uid) {
  auto* camera = soap_new_PTZControl__CameraInformation(&proxy);
  if (camera != nullptr) camera->cameraId = uid.toStdString();
  return camera;
}

}  // namespace

void UtilityInternal::SetPtzPortForTests(int port) { g_ptzPortOverride.store(port); }

int CUtility::IsPTZServiceAvail(bool bCheckPTZAlway) {
  if (g_ptzServiceIsAvail.load() != -1 && !bCheckPTZAlway) return g_ptzServiceIsAvail.load();
  int dwell = 0;
  const CallResult result = PtzCall([&dwell](PTZControlProxy& proxy, int& status) {
    auto* request = soap_new__PTZControl__GetDwellTime(&proxy);
    auto* response = soap_new__PTZControl__GetDwellTimeResponse(&proxy);
    if (request == nullptr || response == nullptr) return false;
    status = proxy.GetDwellTime(request, response);
    if (status == SOAP_OK && response->dwellTime != nullptr) dwell = response->dwellTime->time;
    return true;
  });
  if (result.made && result.status == SOAP_OK) {
    g_ptzDwellTime.store(dwell);
    g_ptzServiceIsAvail.store(1);
  } else {
    g_ptzServiceIsAvail.store(0);
  }
  return g_ptzServiceIsAvail.load();
}

int CUtility::GetPTZServiceFlag() { return g_ptzServiceIsAvail.load(); }

void CUtility::PTZServiceIsNoLongerAvail(QString strError) {
  if (!strError.contains(QStringLiteral("connect failed in tcp_connect"))) return;
  g_ptzServiceIsAvail.store(0);
  CDataStore::Instance()->GetPTZCtrlDlg()->StartPTZServiceTimer();
}

int CUtility::GetPTZDwellTime() { return g_ptzDwellTime.load(); }

void CUtility::SetPTZDwellTime(int nPTZDwellTimeValue) {
  const CallResult result = PtzCall([nPTZDwellTimeValue](PTZControlProxy& proxy, int& status) {
    auto* request = soap_new__PTZControl__SetDwellTime(&proxy);
    auto* response = soap_new__PTZControl__SetDwellTimeResponse(&proxy);
    if (request == nullptr || response == nullptr) return false;
    request->dwellTime = soap_new_PTZControl__DwellTime(&proxy);
    if (request->dwellTime == nullptr) return false;
    request->dwellTime->time = nPTZDwellTimeValue;
    status = proxy.SetDwellTime(request, response);
    return true;
  });
  if (result.made && result.status == SOAP_OK) g_ptzDwellTime.store(nPTZDwellTimeValue);
}

void CUtility::LockSpecTime(int nPTZLockTimeValue, QString strCameraUID) {
  if (strCameraUID.isEmpty()) return;
  const CallResult result = PtzCall([&](PTZControlProxy& proxy, int& status) {
    auto* request = soap_new__PTZControl__SetCameraLocked(&proxy);
    auto* response = soap_new__PTZControl__SetCameraLockedResponse(&proxy);
    if (request == nullptr || response == nullptr) return false;
    request->cameraInformation = CameraInformation(proxy, strCameraUID);
    request->cameraLock = soap_new_PTZControl__CameraLock(&proxy);
    if (request->cameraInformation == nullptr || request->cameraLock == nullptr) return false;
    request->cameraLock->timeout = nPTZLockTimeValue;
    status = proxy.SetCameraLocked(request, response);
    return true;
  });
  if (!result.made || result.status == SOAP_OK || !result.hasDetail) return;
  if (Contains(result.detail, "CameraInUseFault")) {
    UtilityInternal::ShowCriticalOk(GetPTZFailedTr());
  } else if (Contains(result.detail, "CameraLockedFault")) {
    CDataStore::Instance()->LockedCameraNotice(QString::fromStdString(result.detail), nullptr, strCameraUID);
  } else {
    PTZServiceIsNoLongerAvail(QString::fromStdString(result.detail));
    UtilityInternal::ShowCriticalOk(UtilityInternal::CachedLabelText(g_ptzLockFailedTr, "PTZ_LOCK_FAILED"));
  }
}

bool CUtility::UnlockPTZ(QString strDeviceUID, bool bTakeControl, bool bDisplayError) {
  if (strDeviceUID.isEmpty()) return false;
  const CallResult result = PtzCall([&](PTZControlProxy& proxy, int& status) {
    auto* request = soap_new__PTZControl__SetCameraUnlocked(&proxy);
    auto* response = soap_new__PTZControl__SetCameraUnlockedResponse(&proxy);
    if (request == nullptr || response == nullptr) return false;
    request->cameraInformation = CameraInformation(proxy, strDeviceUID);
    if (request->cameraInformation == nullptr) return false;
    status = proxy.SetCameraUnlocked(request, response);
    return true;
  });
  // A release that was never sent did not succeed.
  if (!result.made) return false;
  if (result.status == SOAP_OK) return true;
  if (!result.hasDetail) return false;
  if (Contains(result.detail, "CameraInUseFault")) {
    UtilityInternal::ShowCriticalOk(GetPTZFailedTr());
  } else if (Contains(result.detail, "CameraLockedFault")) {
    if (bTakeControl)
      UtilityInternal::ShowCriticalOk(GetPTZFailedTr());
    else
      CDataStore::Instance()->LockedCameraNotice(QString::fromStdString(result.detail), nullptr,
                                                 strDeviceUID);
  } else {
    PTZServiceIsNoLongerAvail(QString::fromStdString(result.detail));
    if (bDisplayError)
      UtilityInternal::ShowCriticalOk(
          UtilityInternal::CachedLabelText(g_ptzUnlockFailedTr, "PTZ_UNLOCK_FAILED"));
  }
  return false;
}

bool CUtility::IsCameraLocked(QString strCameraUID, QString& strLockedUserID) {
  strLockedUserID.clear();
  if (strCameraUID.isEmpty()) return false;
  std::string holder;
  const CallResult result = PtzCall([&](PTZControlProxy& proxy, int& status) {
    auto* request = soap_new__PTZControl__GetCameraLockInformation(&proxy);
    auto* response = soap_new__PTZControl__GetCameraLockInformationResponse(&proxy);
    if (request == nullptr || response == nullptr) return false;
    request->cameraInformation = CameraInformation(proxy, strCameraUID);
    if (request->cameraInformation == nullptr) return false;
    status = proxy.GetCameraLockInformation(request, response);
    if (status == SOAP_OK && response->cameraLockInformation != nullptr)
      holder = response->cameraLockInformation->userId;
    return true;
  });
  // A call that threw was logged by PtzCall and reads as not locked.
  if (!result.made) return false;
  if (result.status != SOAP_OK) {
    if (result.hasDetail) PTZServiceIsNoLongerAvail(QString::fromStdString(result.detail));
    return false;
  }
  strLockedUserID = QString::fromStdString(holder);
  if (strLockedUserID.isEmpty()) return false;
  return strLockedUserID != CDataStore::Instance()->GetPreferences()->GetUserID();
}

QList<int>* CUtility::GetReservedPresetList() {
  if (g_reservedPresets.isEmpty()) {
    for (const int preset : kReservedPresets) g_reservedPresets.append(preset);
  }
  return &g_reservedPresets;
}

QString CUtility::GetPTZFailedTr() {
  return UtilityInternal::CachedLabelText(g_ptzFailedTr, "PTZ_LOCK_USER_NOT_FOUND");
}
