// MainViewCameraSelection.cpp: cameras put on the current tile by number, stepped through in number
// or list order with wrap-around, and empty workspaces filled with cameras at start.
#include "DUIMainWindowPlugin.h"
#include "MainViewInternal.h"

#include "System/ConsolePlugins.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MediaWorkspace.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/Utility.h"

#include <QApplication>
#include <QList>
#include <QStringList>

#include <climits>
#include <cstdio>

namespace {

// The stepping position, one per process, shared by every board and tile.
int nPrevCameraNumber = 0;
QString strPrevCameraUID;

constexpr int kAllDevices = -1;
constexpr unsigned char kDimmed = 15;
constexpr unsigned char kBright = 175;

/// A camera's number; -1 for a camera without one.
int CameraNumber(const COnlineDeviceObj* device) {
  bool ok = false;
  const int number = device->GetAttribute(QStringLiteral("SYS_CameraNumber")).toInt(&ok);
  return ok ? number : -1;
}

bool IsCamera(const COnlineDeviceObj* device) {
  return CDataStore::Instance()->GetDeviceObjClassName(device) == QLatin1String("COnlineCameraDeviceObj");
}

/// The listed devices of the camera type, in list order. Taken under the list lock and walked
/// without it: a start takes the main view's lock, which others hold while taking the list lock.
/// Listed objects are deleted only on the GUI thread, after this walk.
QList<COnlineDeviceObj*> CameraList() {
  CDataStore* store = CDataStore::Instance();
  const QString type = store->GetDeviceTypeByKey(QStringLiteral("CAMERA"));
  QList<COnlineDeviceObj*> cameras;
  if (type.isEmpty()) return cameras;
  ZtOnlineListLocker lock(store->GetOnlineListMutex());
  for (int at = 0; at < store->m_onlineDeviceList.count(); ++at) {
    COnlineDeviceObj* device = store->m_onlineDeviceList.at(at);
    if (device == nullptr) {
      cameras.append(nullptr);
      break;
    }
    if (CUtility::TypeWithoutVersion(device->GetDeviceType()) == type) cameras.append(device);
  }
  return cameras;
}

/// The first camera of the camera list with `number`; none for numbers below 1.
COnlineDeviceObj* CameraByNumber(int number) {
  if (number < 1) return nullptr;
  for (COnlineDeviceObj* device : CameraList()) {
    if (device == nullptr) break;
    if (IsCamera(device) && CameraNumber(device) == number) return device;
  }
  return nullptr;
}

/// The common frame of the operations on the current tile: the trigger calls, the tile, the
/// keyboard dimmed around `search`, which sets the result as far as it gets.
template <class Search>
bool OnCurrentTile(Search search) {
  CDataStore* store = CDataStore::Instance();
  store->FirstTrigger();
  store->SecondTrigger();
  auto* tile = AsVideoTile(store->GetCurrentVideoWidget());
  if (tile == nullptr) return false;
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("HIDManager");
  if (plugin == nullptr) return false;
  auto* hid = static_cast<HIDManager*>(plugin);
  bool result = false;
  try {
    hid->SetDeviceBrightness(kDimmed, kAllDevices);
    hid->Apply();
    search(tile, result);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  // The lights come back even when the search failed half-way.
  try {
    hid->SetDeviceBrightness(kBright, kAllDevices);
    hid->Apply();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  plugin->Release(-1);
  return result;
}

}  // namespace

bool CDUIMainWindowPlugin::StartCameraNumber(int cameraNumber) {
  return OnCurrentTile([&](IVideoTile* tile, bool& result) {
    COnlineDeviceObj* shown = tile->GetDevice();
    if (shown != nullptr && IsCamera(shown)) {
      const int number = CameraNumber(shown);
      if (number != -1 && number == cameraNumber) return;
    }
    COnlineDeviceObj* camera = CameraByNumber(cameraNumber);
    if (camera != nullptr && camera->GetState() == ONLINE)
      result = StartStreaming(camera, false, false, tile);
  });
}

bool CDUIMainWindowPlugin::StartNextCameraNumber(bool forward) {
  return OnCurrentTile([&](IVideoTile* tile, bool& result) {
    COnlineDeviceObj* shown = tile->GetDevice();
    if (shown != nullptr && IsCamera(shown)) nPrevCameraNumber = CameraNumber(shown);
    const QList<COnlineDeviceObj*> cameras = CameraList();
    if (nPrevCameraNumber < 1) nPrevCameraNumber = forward ? 0 : INT_MAX;
    COnlineDeviceObj* extreme = nullptr;  // lowest going forward, highest going back
    int extremeNumber = 0;
    COnlineDeviceObj* candidate = nullptr;
    int candidateNumber = 0;
    for (COnlineDeviceObj* device : cameras) {
      if (device == nullptr) break;
      if (device->GetState() != ONLINE || !IsCamera(device) || !HasLiveVideoAccess(device)) continue;
      const int number = CameraNumber(device);
      if (number < 1) continue;
      // Strict comparisons: on equal numbers the first camera of the list wins.
      if (forward) {
        if (extreme == nullptr || number < extremeNumber) {
          extreme = device;
          extremeNumber = number;
        }
        if (number > nPrevCameraNumber && (candidate == nullptr || number < candidateNumber)) {
          candidate = device;
          candidateNumber = number;
        }
      } else {
        if (extreme == nullptr || number > extremeNumber) {
          extreme = device;
          extremeNumber = number;
        }
        if (number < nPrevCameraNumber && (candidate == nullptr || number > candidateNumber)) {
          candidate = device;
          candidateNumber = number;
        }
      }
    }
    if (candidate == nullptr) {
      candidate = extreme;
      candidateNumber = extremeNumber;
    }
    if (candidate == nullptr) {
      nPrevCameraNumber = 0;
      return;
    }
    nPrevCameraNumber = candidateNumber;
    result = StartStreaming(candidate, false, false, tile);
  });
}

bool CDUIMainWindowPlugin::StartNextCamera(bool forward) {
  struct CursorRestorer {
    CursorRestorer() = default;
    CursorRestorer(const CursorRestorer&) = delete;
    CursorRestorer& operator=(const CursorRestorer&) = delete;
    ~CursorRestorer() { QApplication::restoreOverrideCursor(); }
  } restorer;
  return OnCurrentTile([&](IVideoTile* tile, bool& result) {
    COnlineDeviceObj* shown = tile->MediaWidget()->CUIDevice::GetDevice();
    if (shown != nullptr) strPrevCameraUID = shown->GetUdn();
    const QList<COnlineDeviceObj*> cameras = CameraList();
    const int count = static_cast<int>(cameras.size());
    bool found = false;
    for (int pass = 0; pass < 2 && !result; ++pass) {
      for (int step = 0; step < count && !result; ++step) {
        COnlineDeviceObj* device = cameras.at(forward ? step : count - 1 - step);
        if (device == nullptr) break;
        if (device->GetState() != ONLINE || !IsCamera(device)) continue;
        const QString udn = device->GetUdn();
        if (strPrevCameraUID.isEmpty() || found) {
          result = StartStreaming(device, false, false, tile);
          strPrevCameraUID = udn;
          found = true;
        } else if (udn == strPrevCameraUID) {
          strPrevCameraUID.clear();
          found = true;
        }
      }
      // The camera last started is gone: the next pass starts with the first camera of the walk.
      if (!found) strPrevCameraUID.clear();
    }
  });
}

void CDUIMainWindowPlugin::InitStartCamera() {
  try {
    QStringList numbers;
    for (COnlineDeviceObj* device : CameraList()) {
      if (device == nullptr) break;
      if (device->GetState() != ONLINE || mainview::IsDisabled(device)) continue;
      numbers.append(QString::asprintf("%02d", CameraNumber(device)));
    }
    // Sorted as text, as the cameras have always been placed: "100" before "11".
    numbers.sort();
    const int n = getNumVChannels();
    for (int board = 0; board < m_nNumLocalMonitors && board < 2; ++board) {
      CMediaWorkspace* workspace = m_pMediaWorkspace[board];
      CWorkspaceData* data = workspace != nullptr ? workspace->GetWorkspace(m_strWorkspace[board]) : nullptr;
      if (data == nullptr) continue;
      const int tiles = data->m_VideoWidget.count();
      bool empty = true;
      for (int position = 0; position < n && position < tiles && empty; ++position) {
        IZtMediaWidget* tile = data->m_VideoWidget.at(position);
        if (tile != nullptr && !tile->GetUdn().isEmpty()) empty = false;
      }
      if (!empty) continue;
      for (int k = 0; k < n && k < numbers.size(); ++k) {
        IZtMediaWidget* tile = k < tiles ? data->m_VideoWidget.at(k) : nullptr;
        if (tile == nullptr) continue;
        COnlineDeviceObj* camera = CameraByNumber(numbers.at(k).toInt());
        if (camera != nullptr && camera->GetState() == ONLINE) tile->SetUdn(camera->GetUdn(), true);
      }
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}
