// PtzLockService.h: a camera move sent through the system manager's PTZ lock service, and the
// operator's answer to the service's lock faults; shared by the positioning and lens GUI agents.
#ifndef ZT_GUIAGENTS_PTZLOCKSERVICE_H
#define ZT_GUIAGENTS_PTZLOCKSERVICE_H

#include "PTZControlProxy.h"
#include "System/DataStore.h"
#include "System/MsgLogger.h"
#include "System/Preferences.h"
#include "System/ServiceAgent.h"
#include "System/Utility.h"
#include "System/ZtMessageBox.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QString>
#include <QThread>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

namespace ptzlock {

/// The service agent `held` (guarded by `mutex`) once the base reset the device agent: its sink
/// cleared and its reference given back, so that the next lookup's agent takes its place. False
/// while it stays (the device agent was not reset); true when there is none to look up.
inline bool DropReplacedAgent(std::mutex& mutex, ServiceAgent*& held, bool deviceAgentReset) {
  ServiceAgent* agent = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex);
    agent = held;
  }
  if (agent == nullptr) return true;
  if (!deviceAgentReset) return false;
  agent->ClearControlAsync();
  // The lookup that follows hands out a reference of its own: the replaced agent's goes now.
  {
    std::lock_guard<std::mutex> lock(mutex);
    held = nullptr;
  }
  agent->Release(-1);
  return true;
}

/// `held` (guarded by `mutex`) with a reference for the caller; null when there is none.
inline ServiceAgent* HeldAgent(std::mutex& mutex, ServiceAgent* const& held) {
  std::lock_guard<std::mutex> lock(mutex);
  if (held != nullptr) held->AddRef(1);
  return held;
}

/// Takes the agent's sink off `held` before the agent's last release, so that no late reply
/// reaches a deleted sink.
inline void ClearHeldSink(std::mutex& mutex, ServiceAgent* const& held) {
  ServiceAgent* agent = HeldAgent(mutex, held);
  if (agent == nullptr) return;
  agent->ClearControlAsync();
  agent->Release(-1);
}

/// Gives `held`'s reference back and leaves none.
inline void ReleaseHeld(std::mutex& mutex, ServiceAgent*& held) {
  ServiceAgent* agent = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex);
    agent = held;
    held = nullptr;
  }
  if (agent != nullptr) agent->Release(-1);
}

/// The lock service's port and path on the system manager.
inline constexpr int kPort = 59876;
inline constexpr const char* kPath = "/ptzcontrol";

/// The operator's answer to a fault of the lock service: another operator holds the camera (a box),
/// the camera is locked (the take-over prompt, and on consent the camera taken over), else the
/// service is marked gone when the fault tells of a lost connection.
inline void TellFault(const QString& text, const QString& cameraUdn) {
  // Boxes live on the GUI thread: a lock fault met on a reply thread (a waiting zoom sent from
  // there) is logged instead of shown.
  const bool guiThread = QCoreApplication::instance() != nullptr &&
                         QThread::currentThread() == QCoreApplication::instance()->thread();
  const bool lockFault =
      text.contains(QLatin1String("CameraInUseFault")) || text.contains(QLatin1String("CameraLockedFault"));
  if (lockFault && !guiThread) {
    CMsgLogger::Instance()->LogText(QStringLiteral("PTZ lock service: the camera is held: ") + text, 1);
    return;
  }
  if (text.contains(QLatin1String("CameraInUseFault"))) {
    ZtMessageBox::critical(nullptr, QStringLiteral("Ostrel"), CUtility::GetPTZFailedTr(), QMessageBox::Ok);
  } else if (text.contains(QLatin1String("CameraLockedFault"))) {
    const int answer =
        ZtMessageBox::question(nullptr, QStringLiteral("Ostrel"), text, QMessageBox::Yes, QMessageBox::No);
    if (answer == QMessageBox::Yes) CUtility::UnlockPTZ(cameraUdn, true, true);
  } else {
    CUtility::PTZServiceIsNoLongerAvail(text);
  }
}

/// One call of the lock service for the camera `cameraUdn`: `build(proxy, camera)` makes the request
/// in the proxy's context (false when a part could not be made), sends it and stores the SOAP status.
/// Only the system manager the device manager holds is asked: without its address nothing goes out,
/// as the runtime would take an empty host for this one and the operator's login id would go there.
/// True when the service answered without fault.
template <class Build>
bool Call(const QString& cameraUdn, Build&& build) {
  const std::string address = CUtility::GetSystemManagerIpAddress().toStdString();
  if (address.empty()) return false;
  auto proxy = std::make_unique<PTZControlProxy>();
  std::string userId = CDataStore::Instance()->GetPreferences()->GetUserID().toLatin1().toStdString();
  const std::string url = "http://" + address + ":" + std::to_string(kPort) + kPath;
  bool ok = false;
  bool hasDetail = false;
  std::string detail;
  try {
    CUtility::InitSoapHeader(proxy.get(), userId);
    proxy->soap_endpoint = url.c_str();
    auto* camera = soap_new_PTZControl__CameraInformation(proxy.get());
    int status = SOAP_OK;
    if (camera != nullptr) {
      camera->cameraId = cameraUdn.toLatin1().toStdString();
      if (build(*proxy, camera, status)) {
        ok = status == SOAP_OK;
        if (!ok) {
          const char* text = proxy->soap_fault_detail();
          hasDetail = text != nullptr;
          if (hasDetail) {
            detail = text;
            TellFault(QString::fromStdString(detail), cameraUdn);
            proxy->soap_print_fault(stderr);
          }
        }
      }
    }
  } catch (...) {
    ok = false;
  }
  CUtility::FreeSoapHeader(proxy.get());
  proxy->soap_endpoint = nullptr;
  return ok;
}

}  // namespace ptzlock

#endif
