// DVRCameraTab.cpp: the recorder's camera page.
#include "DVRCameraTab.h"

#include "AdminCommon.h"
#include "RecorderTabCommon.h"

#include "System/DataStore.h"
#include "System/LMXStyle.h"
#include "System/Utility.h"
#include "System/ZtMessageBox.h"

#include <QEvent>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace recordertabs;
using namespace ipcamera;

// Shows one camera at a time beside the camera list and saves what the user changed. The tab is
// built in two steps: first the page with its form, then, after the page is first shown, its
// controls, panel and list. A selected row passes through InitControls, which may ask about
// unsaved edits and then starts a short timer; TimeUpInitControls fills the page when it fires. An
// enabled Apply button is the mark of unsaved edits, so a completed load or save disables it
// again.
const char* const CDVRCameraTab::m_strCameraTabUI = "fDUIAdminCameraTab.ui";
const char* const CDVRCameraTab::m_strCameraTab = "AdminCameraDlg";
const char* const CDVRCameraTab::m_strCameraDlg = "AdminCameraDlg";
const char* const CDVRCameraTab::m_strDeviceListView = "cameraListView";
const char* const CDVRCameraTab::m_strDeviceNameEdit = "deviceNameEdit";

namespace {
// Gives an empty string for a null device, so the notice handlers can write their report before
// the pointer is checked.
QString Udn(COnlineDeviceObj* device) { return device != nullptr ? device->GetUDN() : QString(); }
}  // namespace

CDVRCameraTab::CDVRCameraTab() = default;
CDVRCameraTab::~CDVRCameraTab() = default;

QString CDVRCameraTab::GetTabName() { return QLatin1String(m_strCameraTab); }

// Sets the device type before the page is built, because InitListView later picks its devices by
// m_strDeviceType. The controls are not looked up here; the other InitDeviceTab does that.
QWidget* CDVRCameraTab::InitDeviceTab(QTabWidget* tabWidget, QPushButton* applyBtn) {
  Report(QStringLiteral("tab:AdminCameraDlg:init"));
  m_strDeviceType = CDataStore::Instance()->GetDeviceTypeByKey(QStringLiteral("CAMERA"));
  return InitDeviceBaseTab(tabWidget, applyBtn, QLatin1String(m_strCameraTabUI),
                           QLatin1String(m_strCameraTab));
}

// Second building step, run from the base's customEvent. Controls already found are kept, so a
// repeated call does not install the list's filter or connect its signal twice.
void CDVRCameraTab::InitDeviceTab() {
  if (m_pDevCfgDlg == nullptr) return;
  InitDeviceBaseTab();
  if (m_pDeviceNameEdit == nullptr) m_pDeviceNameEdit = SetNameEdit(QLatin1String(m_strDeviceNameEdit));
  if (m_pDeviceListView == nullptr) {
    m_pDeviceListView =
        qobject_cast<QTreeWidget*>(SlotGetChildObject(m_pDevCfgDlg, QLatin1String(m_strDeviceListView)));
    if (m_pDeviceListView != nullptr) {
      m_pDeviceListView->installEventFilter(this);
      LMXStyle::customFont(m_pDeviceListView);
      CDataStore* store = CDataStore::Instance();
      if (store->GetPreferences()->GetUserLanguage() == QLatin1String("ru")) {
        QFont font(QStringLiteral("Vistalux"), 15);
        font.setWeight(QFont::Bold);
        font.setItalic(false);
        m_pDeviceListView->header()->setFont(font);
      }
      m_pDeviceListView->setSortingEnabled(true);
      m_pDeviceListView->sortByColumn(0, Qt::AscendingOrder);
      // A null current item is passed on too and makes InitControls empty the page.
      connect(m_pDeviceListView, &QTreeWidget::currentItemChanged, this,
              [this](QTreeWidgetItem* current, QTreeWidgetItem*) { DeviceListViewCurrentChgd(current); });
    }
  }
  m_CameraCtrls.InitCameraPage(m_pDevCfgDlg, this, m_pApplyBtn);
  InitControls(nullptr, false);
}

// Watches the list and the page without consuming anything: the result is false on every path, so
// the widgets still handle their events. A true from ListViewEvent merely says that the event
// belonged to the list.
bool CDVRCameraTab::eventFilter(QObject* watched, QEvent* event) {
  if (!CUtility::IsRunning()) return false;
  if (ListViewEvent(watched, event)) {
    if (event->type() == QEvent::Show && m_bInit) UpdateAllDeviceStates();
    return false;
  }
  if (event->type() == QEvent::Show) CDVRDeviceBaseTab::eventFilter(watched, event);
  return false;
}

// With bSave set, unsaved edits are asked about and the load waits for the timer. Without it the
// row is loaded at once, over any edits. False means that there is no list or that leaving the
// current camera was refused; the current camera is then unchanged.
bool CDVRCameraTab::InitControls(CDVRDeviceViewItem* row, bool bSave) {
  if (m_pDeviceListView == nullptr) return false;
  if (row == nullptr) {
    // clear() can emit textChanged, which enables Apply while a camera is current. EnableControls
    // must therefore come after it, to switch the button off again.
    if (m_pDeviceNameEdit != nullptr) m_pDeviceNameEdit->clear();
    EnableControls(false);
    return true;
  }
  COnlineDeviceObj* camera = CDataStore::Instance()->FindOnlineDevice(row->GetDeviceUID());
  if (!bSave) {
    SetCurrentDevice(camera);
    if (m_AttrTimer != nullptr) m_AttrTimer->stop();
    TimeUpInitControls();
    return true;
  }
  // Choosing the current camera again must not reload it, since that would overwrite edits not yet
  // saved.
  if (camera != nullptr && camera == m_pCurDevice) return true;
  if (m_pCurDevice != nullptr) {
    if (!CheckToSaveDeviceProperties(!m_pCurDevice->GetDeviceName().isEmpty())) return false;
  }
  SetCurrentDevice(camera);
  RestartSelectionTimer();
  return true;
}

void CDVRCameraTab::TimeUpInitControls() {
  // The camera may have gone during the delay. Past this check m_pCurDevice is not null and is
  // still registered.
  if (!EndSelectionDelay()) return;
  if (m_pDeviceNameEdit != nullptr) {
    // Filling in the name is not an edit: without the blocker, textChanged would set the attribute
    // flag and enable Apply.
    const QSignalBlocker quiet(m_pDeviceNameEdit);
    m_pDeviceNameEdit->setText(m_pCurDevice->GetDeviceName());
  }
  const bool shown = m_CameraCtrls.InitCameraCtrls(m_pCurDevice, true);
  if (m_pDevicePermWarning != nullptr) m_pDevicePermWarning->setHidden(shown);
  EnableControls(true);
  // Reset after the panel has been filled, so that changes reported while filling it do not count
  // as the user's.
  m_bAttributesChgd = false;
  m_bConfigurationChgd = false;
  DisableApply();
}

void CDVRCameraTab::IPCameraInitialized(COnlineDeviceObj* device) {
  if (device == nullptr || device != m_pCurDevice) return;
  m_CameraCtrls.InitCameraCtrls(device, false);
}

void CDVRCameraTab::EnableControls(bool enabled) {
  if (m_pDeviceNameEdit != nullptr) m_pDeviceNameEdit->setEnabled(enabled);
  DisableApply();
}

void CDVRCameraTab::DisableApply() {
  if (m_pApplyBtn != nullptr) m_pApplyBtn->setEnabled(false);
}

// True means that the caller may move on, which includes having nothing to save and edits given up
// for an unreachable camera. False keeps the user on this camera.
bool CDVRCameraTab::SaveDeviceProperties() {
  Report(QStringLiteral("tab:AdminCameraDlg:save"));
  if (m_pApplyBtn == nullptr || !m_pApplyBtn->isEnabled() || m_pCurDevice == nullptr) return true;
  COnlineDeviceObj* camera = m_pCurDevice;
  auto* ipCamera = AsCamera(camera);
  const bool isIp = ipCamera != nullptr && ipCamera->GetIPCamera();
  // An online camera that is not an IP camera skips this block. An IP camera has its address saved
  // first, whatever its state; any other camera that is not online cannot be saved.
  if (camera->GetDeviceState() != ONLINE || isIp) {
    if (!isIp) {
      const QString name = camera->GetDeviceName().isEmpty() ? camera->GetUDN() : camera->GetDeviceName();
      ZtMessageBox::information(m_pDevCfgDlg, admincommon::Caption(),
                                m_strOfflineNoSaveTr.arg(name, 0, QLatin1Char(' ')), admincommon::kOk, 0, 0);
      DisableApply();
      // The timer reloads the current camera, which replaces the abandoned edits on the page with
      // the stored values.
      RestartSelectionTimer();
      return true;
    }
    if (!m_CameraCtrls.SaveDeviceIPAddress(camera)) {
      DisableApply();
      RestartSelectionTimer();
      return true;
    }
  }
  // The field's validator lets spaces through, so a name of three spaces arrives here, is trimmed
  // to nothing and is refused below.
  const QString name =
      m_pDeviceNameEdit != nullptr ? m_pDeviceNameEdit->text().trimmed() : camera->GetDeviceName();
  bool refused = false;
  if (name.isEmpty()) {
    ZtMessageBox::critical(m_pDevCfgDlg, admincommon::Caption(), m_strEmptyNameTr, admincommon::kOk, 0, 0);
    if (m_pDeviceNameEdit != nullptr) m_pDeviceNameEdit->setText(camera->GetDeviceName());
    refused = true;
  } else {
    refused = CheckToDuplicateName(name, camera->GetUDN());
  }
  if (refused) {
    if (m_pDeviceNameEdit != nullptr) {
      m_pDeviceNameEdit->selectAll();
      m_pDeviceNameEdit->setFocus();
    }
    return false;
  }
  if (CheckToDuplicateNumber(camera, m_CameraCtrls.CameraNumber())) {
    m_CameraCtrls.FocusCameraNumber();
    return false;
  }
  admincommon::WaitCursor wait;
  // When the camera's own properties fail, the name is still sent to the registry, but the save
  // counts as failed and the change flags stay as they were.
  if (!SaveDeviceTypeProperties(camera)) {
    SaveDeviceNameLocationToDM(name, camera, -1);
    return false;
  }
  // The registry is written before the local record: if it refuses the name, the local attributes
  // and the list row keep the old one.
  if (!SaveDeviceNameLocationToDM(name, camera, -1)) return false;
  // Both names: one given earlier ("friendlyName") would otherwise still be the one read back.
  camera->AddAttribute(QStringLiteral("friendlyName"), name);
  camera->AddAttribute(QStringLiteral("SYS_UpnpFriendlyName"), name);
  // This can set the name field again and so raise textChanged, which is why the flags and Apply
  // are reset after it.
  UpdateDeviceInTreeView(camera);
  // The base's DeviceModified ignores MODIFIED_LOCALLY, so this tab does not queue a second update
  // of the row just refreshed.
  CDataStore::Instance()->NotifyDeviceModified(camera, MODIFIED_LOCALLY);
  m_bAttributesChgd = false;
  m_bConfigurationChgd = false;
  DisableApply();
  RestartSelectionTimer();
  return true;
}

bool CDVRCameraTab::SaveDeviceTypeProperties(COnlineDeviceObj* camera) {
  return m_CameraCtrls.SaveVideoDeviceProperties(camera);
}

// Without a current camera there is nothing to ask and leaving is allowed. The index -1 is the one
// InsertDeviceTreeItem gives to rows that stand for a whole device, as camera rows do.
bool CDVRCameraTab::CheckToSaveDeviceProperties(bool bReload) {
  Report(QStringLiteral("tab:AdminCameraDlg:check ") + QString::number(bReload ? 1 : 0));
  const bool mayLeave =
      m_pCurDevice == nullptr ||
      CheckBaseToSaveDeviceProperties(bReload, m_pCurDevice->GetDeviceName(), m_pDeviceListView, -1);
  // A host that drives the dialog alone may decide the answer through the library's record.
  return Answer(QStringLiteral("check AdminCameraDlg"), mayLeave);
}

void CDVRCameraTab::CancelSelections() { m_CameraCtrls.CancelSelections(); }

void CDVRCameraTab::UpdateDeviceInTreeView(COnlineDeviceObj* device) {
  CDVRDeviceBaseTab::UpdateDeviceInTreeView(device, m_pDeviceNameEdit, m_pDeviceListView);
}

void CDVRCameraTab::UpdateAllDeviceStates() { CDVRDeviceBaseTab::UpdateAllDeviceStates(m_pDeviceListView); }

void CDVRCameraTab::DeviceOnline(COnlineDeviceObj* device) {
  Report(QStringLiteral("tab:AdminCameraDlg:online ") + Udn(device));
  if (IsKind(device, kCameraKind)) CDVRDeviceBaseTab::DeviceOnline(device);
}

void CDVRCameraTab::DeviceOffline(COnlineDeviceObj* device, bool bDelete) {
  Report(QStringLiteral("tab:AdminCameraDlg:offline ") + Udn(device) + QStringLiteral(" ") +
         QString::number(bDelete ? 1 : 0));
  if (IsKind(device, kCameraKind)) CDVRDeviceBaseTab::DeviceOffline(device, bDelete);
}

// Devices of other kinds are not turned away here. If the base queues a notice for one, no row
// carries its UDN and the list stays as it is.
void CDVRCameraTab::DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) {
  Report(QStringLiteral("tab:AdminCameraDlg:modified ") + Udn(device) + QStringLiteral(" ") +
         QString::number(static_cast<int>(state)));
  CDVRDeviceBaseTab::DeviceModified(device, state);
}
