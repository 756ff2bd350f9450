// SrvVideoOutput.cpp: the video output service's tile menu and the commands behind it.
#include "SrvVideoOutput.h"

#include "System/DataStore.h"
#include "System/OnlineDeviceObj.h"
#include "System/SessionManager.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "System/VideoTile.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMediaWidget.h"
#include "System/ZtPopupMenu.h"

#include <QAction>
#include <QIcon>
#include <QPixmap>

#include <algorithm>
#include <string>

namespace {

constexpr const char* kPermAttribute = "SYS_PERM_DeviceUdn";
constexpr const char* kCameraKind = "COnlineCameraDeviceObj";
constexpr const char* kRecorderKind = "COnlineNVRDeviceObj";

// The class name is compared as a whole, and null matches no kind, so after a true result callers
// may dereference or static_cast the device.
bool IsKind(const COnlineDeviceObj* device, const char* kind) {
  return device != nullptr && device->GetClassName() == QLatin1String(kind);
}

// Reads the UDN without a null test: callers check IsKind or the pointer first.
bool HasRight(const char* token, const COnlineDeviceObj* device) {
  return CDataStore::Instance()->CheckAccess(QLatin1String(token), QLatin1String(kPermAttribute),
                                             device->GetUdn());
}

// The tile the operator last picked, by click or by the keyboard's navigation.
IZtMediaWidget* FocusTile() { return CDataStore::Instance()->GetCurrentMediaWidget(); }

}  // namespace

// The sub-menu has no parent and hangs in context menus that come and go, so the service has to
// delete it.
CSrvVideoOutput::~CSrvVideoOutput() { delete m_pAudioMenu; }

// A text is looked up on first use and kept; an empty result is not kept, so the next menu asks
// again.
void CSrvVideoOutput::GetResource(QString* text, const char* key) {
  if (!text->isEmpty()) return;
  *text = SlotGetResource(QStringLiteral("Labels"), QLatin1String(key), QStringLiteral("text"));
}

// The QPointer turns null by itself when the widget is destroyed, whereas m_pMenuTile would keep
// the old address; testing the first guards the use of the second.
IZtMediaWidget* CSrvVideoOutput::MenuTile() const {
  return m_menuTileWidget.isNull() ? nullptr : m_pMenuTile;
}

IVideoTile* CSrvVideoOutput::MenuVideoWidget() const { return AsVideoTile(MenuTile()); }

bool CSrvVideoOutput::AddContextMenu(ZtPopupMenu* menu, COnlineDeviceObj* device, bool mediaWidget) {
  return AddItems(menu, device, mediaWidget, mediaWidget ? FocusTile() : nullptr);
}

bool CSrvVideoOutput::AddTileContextMenu(ZtPopupMenu* menu, COnlineDeviceObj* device, IZtMediaWidget* tile) {
  return AddItems(menu, device, tile != nullptr, tile);
}

bool CSrvVideoOutput::AddItems(ZtPopupMenu* menu, COnlineDeviceObj* device, bool mediaWidget,
                               IZtMediaWidget* tile) {
  // Leaves before any member changes, so the tile and device of an earlier menu stay in force.
  if (!mediaWidget || menu == nullptr) return false;
  // The items act on this tile when chosen: another tile may have become current meanwhile.
  m_pMenuTile = tile;
  m_menuTileWidget = tile;
  m_pDevice = device;
  // A device deleted from the installation keeps its tile until the tile lets it go.
  if (m_pDevice == nullptr || m_pDevice->GetState() == DS_DELETED) return false;
  bool added = false;

  GetResource(&m_strCMDisconnectTr, "CM_DISCONNECT");
  if ((IsKind(m_pDevice, kCameraKind) && HasRight(kCameraDisconnectRight, m_pDevice)) ||
      (IsKind(m_pDevice, kRecorderKind) && HasRight(kRecorderDisconnectRight, m_pDevice))) {
    menu->insertItem(m_strCMDisconnectTr, this, SLOT(Disconnect()));
    added = true;
  }

  // With no session the item is Record; with one that has this tile among its owners it is Stop
  // recording. A session held by other tiles alone gives neither, so this menu cannot stop their
  // recording.
  if (CDataStore::Instance()->FindOnlineDevice(m_pDevice->GetUdn()) != nullptr && CUtility::DMIsAvailable() &&
      CDataStore::Instance()->CheckAccess(QLatin1String(kManualRecordRight)) && tile != nullptr &&
      tile->GetVideoMode() != MODE_PLAYBACK_SYNC) {
    GetResource(&m_strCMRecordTr, "CM_RECORD");
    GetResource(&m_strCMStopRecordTr, "CM_STOP_RECORDING");
    const std::vector<QWidget*> owners = CSessionManager::Instance()->CameraTiles(m_pDevice->GetUdn());
    if (CSessionManager::Instance()->Find(m_pDevice->GetUdn()) == 0) {
      menu->insertItem(m_strCMRecordTr, this, SLOT(StartRecord()));
      added = true;
    } else if (std::find(owners.begin(), owners.end(), static_cast<QWidget*>(tile)) != owners.end()) {
      menu->insertItem(m_strCMStopRecordTr, this, SLOT(StopRecord()));
      added = true;
    }
  }

  // Has to come after m_pDevice is set, since GetCameraDeviceObj reads it.
  if (AddAudioContextMenu(menu)) added = true;
  return added;
}

bool CSrvVideoOutput::AddAudioContextMenu(ZtPopupMenu* menu) {
  if (m_pAudioMenu == nullptr) m_pAudioMenu = new ZtPopupMenu(nullptr, "");
  // One sub-menu serves every menu built: old items and signal connections go first, or they would
  // pile up from menu to menu.
  m_pAudioMenu->clear();
  m_pAudioMenu->disconnect();

  COnlineDeviceObj* camera = GetCameraDeviceObj(m_pDevice);
  // A recorder's stream may lead to a device of another class or to none, so the kind is checked
  // before the cast.
  if (!IsKind(camera, kCameraKind)) return false;
  const QStringList audio = static_cast<COnlineCameraDeviceObj*>(camera)->GetAssociatedAudioList();
  if (audio.size() < 2) return false;

  QString current;
  if (IVideoTile* tile = MenuVideoWidget()) {
    COnlineDeviceObj* playing = GetCameraDeviceObj(tile->GetAudioDevice());
    if (playing != nullptr) current = playing->GetUdn();
  }
  bool any = false;
  for (int i = 0; i < audio.size(); ++i) {
    COnlineDeviceObj* source = CDataStore::Instance()->FindOnlineDevice(audio.at(i));
    if (source == nullptr || source->GetState() != ONLINE || !HasRight(kAudioConnectRight, source)) continue;
    const QString name = source->GetName();
    const int id =
        m_pAudioMenu->insertItem(name.isEmpty() ? audio.at(i) : name, this, SLOT(AudioAssocChg(int)));
    // The parameter is the index in the camera's list, not the position in the menu: if entries 0,
    // 1 and 3 of five are skipped, the two items carry 2 and 4, which AudioAssocChg applies to the
    // same list.
    m_pAudioMenu->setItemParameter(id, i);
    QPixmap icon;
    if (!current.isEmpty() && source->GetUdn() == current &&
        CUtility::GetCachedPixmapFullPath(QLatin1String(kCurrentAudioIcon), icon)) {
      m_pAudioMenu->actions().constLast()->setIcon(QIcon(icon));
    }
    any = true;
  }
  GetResource(&m_strCMAudioTr, "CM_AUDIO");
  // Returns before the separator goes in, so an empty sub-menu leaves no trace in the tile's menu.
  if (!any) return false;
  m_pAudioMenu->setTitle(m_strCMAudioTr);
  menu->insertSeparator();
  menu->insertItem(m_strCMAudioTr, m_pAudioMenu);
  return true;
}

COnlineDeviceObj* CSrvVideoOutput::GetCameraDeviceObj(COnlineDeviceObj* device) {
  if (IsKind(device, kRecorderKind)) {
    // A recorder is followed through parameters, session and source UDN to the store; a gap at any
    // step gives null, which callers take as "no camera" and add no Audio item.
    CZtAutoRef<StreamParameters> params(device->GetStreamParameters(), 0);
    if (params.IsEmpty() != 0) return nullptr;
    CZtAutoRef<StreamSession> session(params->GetStreamSession(), 0);
    if (session.IsEmpty() != 0) return nullptr;
    std::string udn;
    std::string serviceId;
    session->GetSourceURI(udn, serviceId);
    if (udn.empty()) return nullptr;
    return CDataStore::Instance()->FindOnlineDevice(QString::fromStdString(udn));
  }
  // The menu's device decides: a camera's menu accepts whatever device the tile plays with it.
  return IsKind(m_pDevice, kCameraKind) ? device : nullptr;
}

void CSrvVideoOutput::Disconnect() {
  IZtMediaWidget* tile = MenuTile();
  if (tile == nullptr) return;
  // ReleaseDevice is called while the tile's device is still set; device and UDN are cleared
  // afterwards.
  tile->ReleaseDevice(true);
  tile->SetDevice(nullptr);
  tile->SetUdn(QString(), true);
}

bool CSrvVideoOutput::StartRecord() {
  IVideoTile* tile = MenuVideoWidget();
  return tile != nullptr && tile->StartRecord();
}

bool CSrvVideoOutput::StopRecord() {
  IVideoTile* tile = MenuVideoWidget();
  return tile != nullptr && tile->StopRecord();
}

void CSrvVideoOutput::AudioAssocChg(int nAudioIndex) {
  // Camera and list are read anew, as both may have changed since the menu was filled; hence the
  // range check on the index.
  COnlineDeviceObj* camera = GetCameraDeviceObj(m_pDevice);
  if (!IsKind(camera, kCameraKind)) return;
  const QStringList audio = static_cast<COnlineCameraDeviceObj*>(camera)->GetAssociatedAudioList();
  if (nAudioIndex < 0 || nAudioIndex >= audio.size()) return;
  IZtMediaWidget* tile = MenuTile();
  if (tile != nullptr)
    tile->AudioDeviceChanged(CDataStore::Instance()->FindOnlineDevice(audio.at(nAudioIndex)));
}
