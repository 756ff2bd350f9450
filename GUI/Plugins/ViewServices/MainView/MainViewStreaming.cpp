// MainViewStreaming.cpp: cameras and recorded streams put on the tiles of the local boards and taken
// off again, with the access checks, the frame colour and the status bar; the monitor agents of the
// wall.
#include "DUIMainWindowPlugin.h"
#include "MainViewInternal.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MainViewNeighbours.h"
#include "System/MediaWorkspace.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/StreamParameters.h"

#include <QMutexLocker>

#include <cstdio>

namespace {

bool IsRecordedStream(COnlineDeviceObj* device) {
  return CDataStore::Instance()->GetDeviceObjClassName(device) == QLatin1String("COnlineNVRDeviceObj");
}

/// The UDN of the recorded camera a recorded-stream object's parameters name; empty without them.
bool RecordedCameraUdn(COnlineDeviceObj* device, QString* udn) {
  StreamParameters* params = device->GetStreamParameters();
  if (params == nullptr) return false;
  std::string sourceUdn;
  std::string serviceId;
  params->GetSourceURI(sourceUdn, serviceId);
  params->Release(-1);
  *udn = QString::fromStdString(sourceUdn);
  return true;
}

bool HasRight(const char* token, const QString& udn) {
  return CDataStore::Instance()->CheckAccess(QString::fromLatin1(token),
                                             QString::fromLatin1(mainview::kDeviceUdnAttribute), udn);
}

}  // namespace

bool CDUIMainWindowPlugin::HasVideoAccess(COnlineDeviceObj* pDevice, bool bPlayback) {
  if (pDevice == nullptr) return false;
  if (!bPlayback) return HasRight(mainview::kLiveToken, pDevice->GetUdn());
  if (IsRecordedStream(pDevice)) {
    QString cameraUdn;
    if (!RecordedCameraUdn(pDevice, &cameraUdn)) return false;
    COnlineDeviceObj* camera = CDataStore::Instance()->GetOnlineDeviceObj(cameraUdn);
    if (camera == nullptr) return false;
    if (HasRight(mainview::kPlaybackToken, camera->GetUdn())) return true;
    std::printf(
        "CDUIMainWindowPlugin::HasSearchPlaybackAccess( NVR: %s, Camera: %s ) Failed: Playback access "
        "denied.\n",
        qPrintable(mainview::FriendlyName(pDevice)), qPrintable(mainview::FriendlyName(camera)));
    return false;
  }
  if (HasRight(mainview::kPlaybackToken, pDevice->GetUdn())) return true;
  std::printf("CDUIMainWindowPlugin::HasSearchPlaybackAccess( %s ) Failed: Video access denied.\n",
              qPrintable(mainview::FriendlyName(pDevice)));
  return false;
}

COnlineDeviceObj* CDUIMainWindowPlugin::getCameraDevice(COnlineDeviceObj* pDevice) {
  if (pDevice == nullptr || !IsRecordedStream(pDevice)) return pDevice;
  QString udn;
  if (!RecordedCameraUdn(pDevice, &udn)) return pDevice;
  return CDataStore::Instance()->GetOnlineDeviceObj(udn);
}

bool CDUIMainWindowPlugin::StartStreaming(COnlineDeviceObj* pDevice, bool bSetTrigger, bool bRemote,
                                          IVideoTile* pVW) {
  CDataStore* store = CDataStore::Instance();
  if (bSetTrigger) {
    store->FirstTrigger();
    store->SecondTrigger();
  }
  if (pDevice == nullptr || pDevice->GetState() != ONLINE) return false;
  // A recorded stream is the recorded camera's playback, whatever the recorder allows.
  const bool allowed =
      IsRecordedStream(pDevice) ? HasSearchPlaybackAccess(pDevice) : HasLiveVideoAccess(pDevice);
  if (!allowed) return false;

  QMutexLocker lock(&m_mainWindowMutex);
  bool result = false;
  if (m_nNavCurrIndex <= 1) {
    IVideoTile* tile = pVW != nullptr ? pVW : AsVideoTile(store->GetCurrentVideoWidget());
    if (tile != nullptr) {
      try {
        COnlineDeviceObj* device = pDevice;
        if (store->GetDeviceObjClassName(device) == QLatin1String("COnlineCameraDeviceObj") &&
            mainview::IsDisabled(device)) {
          device = nullptr;
        }
        // The tile keeps a copy: compare by identity of what it shows.
        COnlineDeviceObj* shown = tile->GetDevice();
        const bool same = device == shown ||
                          (device != nullptr && shown != nullptr && device->GetUdn() == shown->GetUdn() &&
                           store->GetDeviceObjClassName(device) == store->GetDeviceObjClassName(shown));
        if (!same) {
          // Binding alone keeps the old camera's stream on the screen: a tile that shows one lets it
          // go first, and a shown tile connects the new device at once, as a layout change does.
          if (shown != nullptr) tile->ReleaseDevice(false);
          tile->SetNewDevice(device, bRemote);
          if (tile->GetDevice() != nullptr && tile->MediaWidget()->IsActive() &&
              !tile->MediaWidget()->isHidden())
            tile->InitDevice(false);
          SetActiveBorderColor(GetFrameColorMode());
          result = tile->GetDevice() != nullptr;
        }
      } catch (const CRkException& e) {
        CMsgLogger::Instance()->LogException(e, 1);
        result = false;
      }
    }
  }
  updateStatusBar();
  return result;
}

bool CDUIMainWindowPlugin::StartStreaming(std::string udn, bool bSetTrigger, bool bRemote, IVideoTile* pVW) {
  COnlineDeviceObj* device = CDataStore::Instance()->GetOnlineDeviceObj(QString::fromStdString(udn));
  if (device == nullptr) return false;
  return StartStreaming(device, bSetTrigger, bRemote, pVW);
}

void CDUIMainWindowPlugin::StartStreaming(IZtMediaWidget* pVW, ZtPtrList<CUIDevice>* deviceList) {
  if (pVW == nullptr || deviceList == nullptr || m_nNavCurrIndex > 1 || m_nNavCurrIndex < 0) return;
  CMediaWorkspace* workspace = m_pMediaWorkspace[m_nNavCurrIndex];
  if (workspace == nullptr) return;
  CWorkspaceData* data = workspace->GetWorkspace(m_strWorkspace[m_nNavCurrIndex]);
  if (data == nullptr) return;
  int position = data->m_VideoWidget.findRef(pVW);
  if (position < 0) return;
  int entry = 0;
  for (; position < data->m_VideoWidget.count() && entry < deviceList->count(); ++position) {
    IZtMediaWidget* tile = data->m_VideoWidget.at(position);
    CUIDevice* item = deviceList->at(entry);
    // A null entry ends the placement: the entries after it are never placed.
    if (item == nullptr) return;
    if (tile == nullptr || !tile->IsActive()) continue;
    StartStreaming(item->GetDevice(), false, false, AsVideoTile(tile));
    ++entry;
  }
}

bool CDUIMainWindowPlugin::StopStreaming(IVideoTile* pVW) {
  QMutexLocker lock(&m_mainWindowMutex);
  bool result = false;
  try {
    if (m_nNavCurrIndex < 2) {
      IVideoTile* tile = pVW != nullptr ? pVW : AsVideoTile(CDataStore::Instance()->GetCurrentMediaWidget());
      if (tile != nullptr) {
        tile->MediaWidget()->SetUdn(QString(), true);
        tile->ReleaseDevice(false);
        tile->MediaWidget()->CUIDevice::SetDevice(nullptr);
        tile->SetOverlay();
        SetActiveBorderColor(GetFrameColorMode());
        CMediaWorkspace* workspace = m_nNavCurrIndex >= 0 ? m_pMediaWorkspace[m_nNavCurrIndex] : nullptr;
        if (workspace != nullptr) workspace->SaveConfiguration();
        result = true;
      }
    } else {
      COnlineDeviceObj* device = nullptr;
      IGuiVideoInputAg* agent = GetVideoInputAgent(QString(), &device);
      if (agent != nullptr) {
        agent->Disconnect();
        result = true;
      }
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    result = false;
  }
  updateStatusBar();
  return result;
}

bool CDUIMainWindowPlugin::RestartStreaming(IVideoTile* pVW) {
  try {
    IVideoTile* tile = pVW;
    if (tile == nullptr) {
      CDataStore* store = CDataStore::Instance();
      store->FirstTrigger();
      store->SecondTrigger();
      tile = AsVideoTile(store->GetCurrentVideoWidget());
      if (tile == nullptr) return false;
    }
    return tile->RestartDevice();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

void CDUIMainWindowPlugin::UpdateVideoWidgetMotionFlag(QString strCameraUID, bool bShowMotion) {
  const int n = getNumVChannels();
  if (n == 0 || m_nNumLocalMonitors == 0) return;
  for (int board = 0; board < m_nNumLocalMonitors && board < 2; ++board) {
    CMediaWorkspace* workspace = m_pMediaWorkspace[board];
    CWorkspaceData* data = workspace != nullptr ? workspace->GetWorkspace(m_strWorkspace[board]) : nullptr;
    if (data == nullptr) continue;
    for (int position = 0; position < n; ++position) {
      IZtMediaWidget* tile = data->m_VideoWidget.at(position);
      if (tile == nullptr) continue;
      COnlineDeviceObj* device = tile->CUIDevice::GetDevice();
      if (device != nullptr && device->GetUdn() == strCameraUID) tile->SetShowMotion(bShowMotion);
    }
  }
}

namespace {

// Binds a cached agent to the monitor: the monitor configuration agent through its interface, a
// plug-in held as handed out through the agents' CUIDevice part.
void BindAgent(IGuiMonitorCfgAg* agent, COnlineDeviceObj* device) { agent->SetDevice(device); }
void BindAgent(IZtPlugin* agent, COnlineDeviceObj* device) {
  if (auto* bound = dynamic_cast<CUIDevice*>(agent)) bound->SetDevice(device);
}

// The video-input agent's cache holds the plug-in as handed out; its interface is taken per call.
IZtPlugin* AsPlugin(IZtPlugin* plugin) { return plugin; }

/// The agent cache of a wall entry, the plug-in name it is made from, the agent the cached plug-in
/// is taken as (`as`) and the line printed when the monitor is not online. A plug-in made under
/// the name that `as` does not take is given back at once: the monitor has no such agent.
template <class Agent>
Agent* LookUpAgent(CDUIMainWindowPlugin* view, QString monitorUID, COnlineDeviceObj** ppDevice,
                   IZtPlugin* DUI_MONITOR_INFO::*cache, Agent* (*as)(IZtPlugin*), const char* pluginName,
                   const char* missingLine) {
  int index = view->m_nNavCurrIndex;
  if (index < 0 || index > 255) return nullptr;
  if (monitorUID.isEmpty()) monitorUID = view->m_MonitorWall[index].strUID;
  if (monitorUID != view->m_MonitorWall[index].strUID) {
    index = view->GetNavIndex(monitorUID);
    if (index < 0 || index > 255) return nullptr;
  }
  DUI_MONITOR_INFO& entry = view->m_MonitorWall[index];
  try {
    if (entry.*cache == nullptr) {
      GenericPluginParams params(pluginName, nullptr);
      entry.*cache = CFactory::Instance()->CreatePlugin(&params);
      if (entry.*cache != nullptr && as(entry.*cache) == nullptr) {
        (entry.*cache)->Release(-1);
        entry.*cache = nullptr;
      }
    }
    Agent* agent = entry.*cache != nullptr ? as(entry.*cache) : nullptr;
    if (ppDevice == nullptr) return agent;
    COnlineDeviceObj* device = CDataStore::Instance()->GetOnlineDeviceObj(monitorUID);
    *ppDevice = device;
    if (device == nullptr) {
      std::printf(missingLine, qPrintable(monitorUID));
      std::printf("\n");
      std::fflush(stdout);
      return nullptr;
    }
    if (agent != nullptr) BindAgent(agent, device);
    return agent;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return nullptr;
  }
}

}  // namespace

IGuiVideoInputAg* CDUIMainWindowPlugin::GetVideoInputAgent(QString monitorUID, COnlineDeviceObj** ppDevice) {
  return dynamic_cast<IGuiVideoInputAg*>(
      LookUpAgent(this, std::move(monitorUID), ppDevice, &DUI_MONITOR_INFO::pVideoInputAg, &AsPlugin,
                  "GuiVideoInputAg", "GetVideoInputAgent(): GetOnlineDeviceObj(%s) returned NULL"));
}

IGuiMonitorCfgAg* CDUIMainWindowPlugin::GetMonitorConfigAgent(QString monitorUID,
                                                              COnlineDeviceObj** ppDevice) {
  return LookUpAgent(this, std::move(monitorUID), ppDevice, &DUI_MONITOR_INFO::pMonitorCfgAg,
                     &AsMonitorCfgAgent, "GuiMonitorCfgAg",
                     "GetMonitorConfigAgent(): GetOnlineDeviceObj(%s) returned NULL");
}
