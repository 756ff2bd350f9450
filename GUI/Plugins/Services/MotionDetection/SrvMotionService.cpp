// SrvMotionService.cpp: the motion detection service's tab and tile menu.
#include "SrvMotionService.h"

#include "SrvMotionDevice.h"

#include "System/DataStore.h"
#include "System/OnlineDeviceObj.h"
#include "System/VideoTile.h"
#include "System/ZtMediaWidget.h"
#include "System/ZtPopupMenu.h"

#include <QMetaObject>
#include <QTabWidget>

namespace {

// FillServiceType() looks the service's type string up under this key; AddTab() and
// AddTileContextMenu() then search a device's service list for that string.
constexpr const char* kServiceKey = "MotionDetection";
// Paired with the camera's UDN in CheckAccess(), so the right is decided for each camera and not
// for the user as a whole.
constexpr const char* kPermAttribute = "SYS_PERM_DeviceUdn";

// The class name is compared first because the static_cast is valid only for a camera object. A
// motion value of 0 or 1 counts as support; with any other value, such as 2, AddTab() falls back
// on the service list. The device must not be null.
bool MotionSupported(const COnlineDeviceObj* device) {
  if (device->GetClassName() != QLatin1String("COnlineCameraDeviceObj")) return false;
  const int motion = static_cast<const COnlineCameraDeviceObj*>(device)->GetConfig().motion;
  return motion == 0 || motion == 1;
}

}  // namespace

CSrvMotionService::CSrvMotionService() : m_pSrvMotion(std::make_unique<CSrvMotionDevice>()) {}

// reset() nulls the pointer before it deletes the editor, so a call that comes back here during
// that deletion gets the forwarders' fallback values. The other members are still alive at this
// point.
CSrvMotionService::~CSrvMotionService() { m_pSrvMotion.reset(); }

void CSrvMotionService::GetResource(QString* text, const char* key) {
  // A text once found is kept for the life of the service. An empty result is not final: the next
  // call looks it up again.
  if (!text->isEmpty()) return;
  *text = SlotGetResource(QStringLiteral("Labels"), QLatin1String(key), QStringLiteral("text"));
}

void CSrvMotionService::FillServiceType() {
  if (m_serviceType.isEmpty())
    CDataStore::Instance()->GetServiceInfo(QLatin1String(kServiceKey), &m_serviceType, nullptr);
}

// One page serves all cameras: it is created for the first one that qualifies and bound anew on
// each later call. The result tells the owner whether this camera has a motion tab.
bool CSrvMotionService::AddTab(COnlineDeviceObj* camera, QTabWidget* tabs, QObject* owner) {
  if (m_pSrvMotion == nullptr || camera == nullptr || tabs == nullptr || owner == nullptr) return false;
  const bool access = CDataStore::Instance()->CheckAccess(QLatin1String(CSrvMotionDevice::kGetEnabledRight),
                                                          QLatin1String(kPermAttribute), camera->GetUdn());
  if (access && !IsDisabledCamera(camera)) {
    m_pAdminDevicesTab = owner;
    FillServiceType();
    GetResource(&m_motionTabLabel, m_strSrvMotionDeviceLabel);
    // Without a known service type no camera qualifies, not even one whose configuration reports
    // motion.
    const bool qualifies = !m_serviceType.isEmpty() &&
                           (MotionSupported(camera) || camera->GetServices().contains(m_serviceType));
    if (!qualifies) {
      if (m_pMotionTab == nullptr) return false;
      // The editor lets go of its camera before the page leaves the tab widget.
      m_pSrvMotion->SetOnlineDeviceObj(nullptr);
      const int index = tabs->indexOf(m_pMotionTab);
      // removeTab() does not delete the page, so m_pMotionTab stays usable and a later camera gets
      // the same page back.
      if (index >= 0) tabs->removeTab(index);
      return false;
    }
    if (m_pMotionTab == nullptr) {
      m_pMotionTab = m_pSrvMotion->CreateMotionTab(tabs, this);
      if (m_pMotionTab == nullptr) return true;
    }
    // Runs on every successful call, also when the page is already shown, since the camera may be
    // another one.
    m_pSrvMotion->Connect(camera);
    const int index = tabs->indexOf(m_pMotionTab);
    if (index < 0) {
      tabs->addTab(m_pMotionTab, m_motionTabLabel);
    } else {
      // A page the form loader placed itself carries no caption of ours yet.
      tabs->setTabText(index, m_motionTabLabel);
    }
    return true;
  }
  if (m_pMotionTab == nullptr) return false;
  const int index = tabs->indexOf(m_pMotionTab);
  if (index >= 0) tabs->removeTab(index);
  return false;
}

// Without mediaWidget the tile is null, which AddTileContextMenu() refuses.
bool CSrvMotionService::AddContextMenu(ZtPopupMenu* menu, COnlineDeviceObj* device, bool mediaWidget) {
  return AddTileContextMenu(menu, device,
                            mediaWidget ? CDataStore::Instance()->GetCurrentVideoWidget() : nullptr);
}

bool CSrvMotionService::AddTileContextMenu(ZtPopupMenu* menu, COnlineDeviceObj* device,
                                           IZtMediaWidget* tile) {
  if (tile == nullptr || tile->GetVideoMode() == MODE_PLAYBACK_SYNC) return false;
  FillServiceType();
  GetResource(&m_strShowMotionTr, m_strShowMotion);
  GetResource(&m_strHideMotionTr, m_strHideMotion);
  m_pOnlineDeviceObj = device;
  if (m_serviceType.isEmpty()) return false;
  // In MODE_PLAYBACK the device is not examined, so a null device is accepted there. In the other
  // modes it must exist and list the motion service.
  if (tile->GetVideoMode() != MODE_PLAYBACK &&
      (device == nullptr || !device->GetServices().contains(m_serviceType)))
    return false;
  IVideoTile* video = AsVideoTile(tile);
  // Remembered for ShowVideoMotion(), which runs later, when the item is chosen. A tile without
  // the video interface clears the memory; the returns above leave the earlier tile in place.
  m_pVideoWidget = video != nullptr ? tile : nullptr;
  if (video == nullptr || menu == nullptr || m_strShowMotionTr.isEmpty() || m_strHideMotionTr.isEmpty())
    return false;
  menu->insertItem(video->GetShowMotion() ? m_strHideMotionTr : m_strShowMotionTr, this,
                   SLOT(ShowVideoMotion()));
  return true;
}

bool CSrvMotionService::AddContextMenu(ZtPopupMenu* menu, QString deviceUdn, bool mediaWidget) {
  if (!mediaWidget) return false;
  COnlineDeviceObj* device = CDataStore::Instance()->FindOnlineDevice(deviceUdn);
  if (device == nullptr) return false;
  return AddContextMenu(menu, device, true);
}

void CSrvMotionService::ShowVideoMotion() {
  // The tile the menu was built for, whichever tile is current by now, while it lives.
  IVideoTile* tile = AsVideoTile(m_pVideoWidget.data());
  if (tile == nullptr) return;
  // Flips the state the tile has now, not the one it had when the menu's caption was chosen.
  tile->SetShowMotion(!tile->GetShowMotion());
}

void CSrvMotionService::Notify(const char* method) {
  if (m_pAdminDevicesTab == nullptr) return;
  const char* name = m_pAdminDevicesTab->metaObject()->className();
  // The exact class name is compared, so a subclass with its own Q_OBJECT is not served. The
  // method is found by name at run time and must therefore be a slot or Q_INVOKABLE in the owner.
  if (qstrcmp(name, "CAdminDevicesTab") != 0 && qstrcmp(name, "CDVRCameraTab") != 0) return;
  // The direct connection runs the owner's method before Notify() returns.
  QMetaObject::invokeMethod(m_pAdminDevicesTab, method, Qt::DirectConnection);
}

void CSrvMotionService::SomethingChanged() { Notify("CfgChanged"); }
void CSrvMotionService::AttributeChanged() { Notify("AttrChanged"); }

bool CSrvMotionService::ApplyChanges() { return m_pSrvMotion != nullptr && m_pSrvMotion->ApplyChanges(); }
void CSrvMotionService::CancelChanges() {
  if (m_pSrvMotion != nullptr) m_pSrvMotion->CancelChanges();
}
bool CSrvMotionService::AttributeHasChanged() {
  return m_pSrvMotion != nullptr && m_pSrvMotion->AttributeHasChanged();
}
void CSrvMotionService::HandleMoveEvent() {
  if (m_pSrvMotion != nullptr) m_pSrvMotion->HandleMoveEvent();
}
// Without an editor the result is -1 and *region is left untouched.
int CSrvMotionService::AllocMDRegion(MDRegion** region) {
  return m_pSrvMotion != nullptr ? m_pSrvMotion->AllocMDRegion(region) : -1;
}
int CSrvMotionService::FreeMDRegion(MDRegion* region) {
  return m_pSrvMotion != nullptr ? m_pSrvMotion->FreeMDRegion(region) : -1;
}
QString CSrvMotionService::GetMotionDetectionComment() {
  return m_pSrvMotion != nullptr ? m_pSrvMotion->GetMotionDetectionComment() : QString();
}
bool CSrvMotionService::GetShowMotionFlag() {
  return m_pSrvMotion != nullptr && m_pSrvMotion->GetShowMotionFlag();
}
int CSrvMotionService::GetMotionDetectionSeverity() {
  return m_pSrvMotion != nullptr ? m_pSrvMotion->GetMotionDetectionSeverity() : 0;
}
int CSrvMotionService::GetMotionDetectionNumber() {
  return m_pSrvMotion != nullptr ? m_pSrvMotion->GetMotionDetectionNumber() : 0;
}
// The fallback QTime(0, 0) is a valid time of zero length; a default QTime() would be invalid.
QTime CSrvMotionService::GetMotionPreAlarm() {
  return m_pSrvMotion != nullptr ? m_pSrvMotion->GetMotionPreAlarm() : QTime(0, 0);
}
QTime CSrvMotionService::GetMotionPostAlarm() {
  return m_pSrvMotion != nullptr ? m_pSrvMotion->GetMotionPostAlarm() : QTime(0, 0);
}
void CSrvMotionService::SetMotionServiceCB(bool enabled, COnlineDeviceObj* camera) {
  if (m_pSrvMotion != nullptr) m_pSrvMotion->SetMotionServiceCB(enabled, camera);
}
void CSrvMotionService::SaveMotionServiceCB(COnlineDeviceObj* camera) {
  if (m_pSrvMotion != nullptr) m_pSrvMotion->SaveMotionServiceCB(camera);
}
bool CSrvMotionService::IsMotionServiceCBModified(COnlineDeviceObj* camera) {
  return m_pSrvMotion != nullptr && m_pSrvMotion->IsMotionServiceCBModified(camera);
}
