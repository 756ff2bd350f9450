// AdminDevicesMenus.cpp: the device tree's two context menus, the properties dialog of the device
// shown, the duplicate name and number checks the save runs first, and the deletion of offline
// devices from the device registry.
#include "AdminDevicesCommon.h"
#include "AdminDevicesTab.h"
#include "OnlineListWalk.h"
#include "TreeViewWidget.h"

#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiMessages.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/ToolbarNeighbours.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMessageBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPair>
#include <QScopeGuard>
#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <optional>

namespace {

constexpr const char* kDeleteRight = "SystemManagerDevice#DeviceRegistry#DeleteDevice";

// The device menu's entries; 0 and 4 have handlers but are not offered.
enum DeviceMenuId {
  kShowDevice = 0,
  kSetLocation = 4,
  kCopy = 6,
  kPaste = 7,
  kDelete = 9,
  kReset = 11,
  kOfflineSwitch = 13,
  kExpandAll = 15,
  kCollapseAll = 16,
  kProperties = 18
};
// The open-area menu's; 0 (add a location folder) is not offered.
enum OpenAreaMenuId { kAddLocation = 0, kToggleOffline = 2, kRefresh = 4, kExpand = 6, kCollapse = 7 };

CSrvProperties* AsProperties(IZtPlugin* plugin) { return static_cast<CSrvProperties*>(plugin); }

// The catalogue's text of the message, or the key and its argument where the catalogue lacks it,
// so that the operator still learns which device is meant.
QString CatalogueText(RK_UINT32 id, const char* key, const QByteArray& arg) {
  return CatalogueLookup(id, {arg}).value_or(QLatin1String(key) + QLatin1Char(' ') + QString::fromUtf8(arg));
}

bool MayDelete(COnlineDeviceObj* device) {
  return CDataStore::Instance()->HasTokenAccess(
      QStringLiteral("urn:schemas-varno-com#action#") + QLatin1String(kDeleteRight),
      QStringLiteral("SYS_PERM_DeviceUdn"), device->GetDeviceUDN());
}

QString NameOrUdn(COnlineDeviceObj* device) {
  const QString name = device->GetDeviceName();
  return name.isEmpty() ? device->GetDeviceUDN() : name;
}

// Walks the online list one step per hold of its mutex until `test` answers true for a device;
// that device, or none. The iterator is made and dropped under the mutex as well.
template <class Test>
COnlineDeviceObj* FindListed(Test test) {
  COnlineDeviceObj* found = nullptr;
  const bool completed = WalkOnlineDevices([&](COnlineDeviceObj* device) {
    if (device->GetDeviceState() == DS_DELETED || !test(device)) return true;
    found = device;
    return false;
  });
  return completed ? found : nullptr;
}

// Whether `udn` is one of the devices `device` is embedded in, following the parent UDNs through
// the store; a chain that loops or leaves the list ends there. The store's list mutex is
// recursive, so this may run inside a step of a walk.
bool EmbeddedIn(const COnlineDeviceObj* device, const QString& udn) {
  CDataStore* store = CDataStore::Instance();
  QSet<QString> seen{device->GetDeviceUDN()};
  for (QString at = device->GetParentUdn(); !at.isEmpty() && !seen.contains(at);) {
    if (at == udn) return true;
    seen.insert(at);
    const COnlineDeviceObj* parent = store->GetOnlineDevice(at);
    if (parent == nullptr) break;
    at = parent->GetParentUdn();
  }
  return false;
}

// A description names its base device and the devices embedded in one another with the name of
// the unit they make up (a camera's base device, an alarm array's relay array): these share the
// name of a device without being a second device of that name. Siblings that are not the base,
// such as two channels of one box, are devices of their own.
bool OfOneUnit(const COnlineDeviceObj* a, const COnlineDeviceObj* b) {
  const QString udnA = a->GetDeviceUDN();
  const QString udnB = b->GetDeviceUDN();
  return EmbeddedIn(a, udnB) || EmbeddedIn(b, udnA) || a->GetVarnoDeviceUdn() == udnB ||
         b->GetVarnoDeviceUdn() == udnA;
}

}  // namespace

bool CAdminDevicesTab::MenuText(QString& member, const char* key) {
  if (member.isEmpty()) member = Text(key);
  return !member.isEmpty();
}

QString CAdminDevicesTab::GetCopyTxt() {
  MenuText(m_strCopyCMTr, "CM_COPY");
  return m_strCopyCMTr;
}
QString CAdminDevicesTab::GetPasteTxt() {
  MenuText(m_strPasteCMTr, "CM_PASTE");
  return m_strPasteCMTr;
}
QString CAdminDevicesTab::GetResetTxt() {
  MenuText(m_strResetCMTr, "CM_RESET");
  return m_strResetCMTr;
}
QString CAdminDevicesTab::GetPasteSettingNameTxt() {
  MenuText(m_strPasteSettingsNameTr, "ADMIN_PASTE_DEVICE");
  return m_strPasteSettingsNameTr;
}
QString CAdminDevicesTab::GetRestoreDeviceTxt() {
  MenuText(m_strRestoreDeviceTr, "ADMIN_RESTORE_DEVICE_DEFAULTS");
  return m_strRestoreDeviceTr;
}

COnlineDeviceObj* CAdminDevicesTab::CopiedDevice() {
  if (m_strCopiedDeviceUdn.isEmpty()) return nullptr;
  COnlineDeviceObj* device = CDataStore::Instance()->FindOnlineDevice(m_strCopiedDeviceUdn);
  if (device == nullptr || device->GetDeviceState() == DS_DELETED) return nullptr;
  return device;
}

void CAdminDevicesTab::DeviceListViewRClicked(QTreeWidgetItem* pItem, const QPoint& pt, int /*column*/) {
  if (m_pDeviceListView == nullptr) return;
  if (pItem == nullptr) {
    CreateOpenAreaPopupMenu();
    if (m_pOpenAreaPopup != nullptr && m_pOpenAreaPopup->count() > 0) m_pOpenAreaPopup->popup(pt);
    return;
  }
  QMutexLocker lock(&m_listViewMutex);
  CDataStore* store = CDataStore::Instance();
  COnlineDeviceObj* device = CDataStore::GetItemDevice(pItem);
  if (device == nullptr) {
    CreateOpenAreaPopupMenu();
    if (m_pOpenAreaPopup != nullptr && m_pOpenAreaPopup->count() > 0) m_pOpenAreaPopup->popup(pt);
    return;
  }
  CreateDevicePopupMenu();
  if (m_pDevicePopup == nullptr) return;
  const bool online = device->GetDeviceState() == ONLINE;
  const bool mayEdit = online && store->HasDeviceAttrPermission(device);
  m_pDevicePopup->setItemEnabled(kCopy, store->HasDeviceCopyPermission(device));
  m_pDevicePopup->setItemEnabled(kPaste, mayEdit && CopiedDevice() != nullptr);
  // A deletion the device manager cannot perform is no deletion: without it the entry is off.
  m_pDevicePopup->setItemEnabled(kDelete, !online && CUtility::DMIsAvailable() && MayDelete(device));
  m_pDevicePopup->setItemEnabled(kReset, mayEdit);
  if (m_pDevicePopup->idAt(0) != -1) m_pDevicePopup->popup(pt);
}

void CAdminDevicesTab::CreateDevicePopupMenu() {
  if (m_pDevicePopup == nullptr) {
    m_pDevicePopup = new ZtPopupMenu(  // NOLINT(cppcoreguidelines-owning-memory): its parent owns it
        m_pDeviceListView, "DeviceListViewCM");
    m_pDevicePopup->setObjectName(QStringLiteral("DeviceListViewCM"));
  }
  m_pDevicePopup->clear();
  m_pDevicePopup->disconnect();
  MenuText(m_strDeleteCMTr, "CM_DELETE");
  MenuText(m_strCMShowOfflineTr, "CM_SHOW_OFFLINE_DEV");
  MenuText(m_strCMHideOfflineTr, "CM_HIDE_OFFLINE_DEV");
  MenuText(m_strExpandAllCMTr, "CM_EXPAND_ALL");
  MenuText(m_strCollapseAllCMTr, "CM_COLLAPSE_ALL");
  MenuText(m_strSetLocationCMTr, "CM_SET_LOCATION");
  MenuText(m_strCMPropertiesTr, "CM_PROPERTIES");
  const bool offlineShown = CDataStore::Instance()->GetPreferences()->GetShowOfflineDevices();
  m_pDevicePopup->insertItem(GetCopyTxt(), kCopy);
  m_pDevicePopup->insertItem(GetPasteTxt(), kPaste);
  m_pDevicePopup->insertSeparator();
  m_pDevicePopup->insertItem(m_strDeleteCMTr, kDelete);
  m_pDevicePopup->insertSeparator();
  m_pDevicePopup->insertItem(GetResetTxt(), kReset);
  m_pDevicePopup->insertSeparator();
  m_pDevicePopup->insertItem(offlineShown ? m_strCMHideOfflineTr : m_strCMShowOfflineTr, kOfflineSwitch);
  m_pDevicePopup->insertSeparator();
  m_pDevicePopup->insertItem(m_strExpandAllCMTr, kExpandAll);
  m_pDevicePopup->insertItem(m_strCollapseAllCMTr, kCollapseAll);
  m_pDevicePopup->insertSeparator();
  m_pDevicePopup->insertItem(m_strCMPropertiesTr, kProperties);
  connect(m_pDevicePopup, SIGNAL(activated(int)), this, SLOT(DeviceListViewContextMenu(int)));
}

void CAdminDevicesTab::CreateOpenAreaPopupMenu() {
  if (m_pDeviceListView == nullptr) return;
  if (m_pOpenAreaPopup == nullptr) {
    m_pOpenAreaPopup = new ZtPopupMenu(  // NOLINT(cppcoreguidelines-owning-memory): its parent owns it
        m_pDeviceListView, "OpenListViewCM");
    m_pOpenAreaPopup->setObjectName(QStringLiteral("OpenListViewCM"));
  }
  m_pOpenAreaPopup->clear();
  m_pOpenAreaPopup->disconnect();
  MenuText(m_strExpandAllCMTr, "CM_EXPAND_ALL");
  MenuText(m_strCollapseAllCMTr, "CM_COLLAPSE_ALL");
  MenuText(m_strCMShowOfflineTr, "CM_SHOW_OFFLINE_DEV");
  MenuText(m_strCMHideOfflineTr, "CM_HIDE_OFFLINE_DEV");
  MenuText(m_strAddLocationCMTr, "CM_ADD_LOCATION");
  MenuText(m_strRefreshCMTr, "CM_REFRESH");
  const bool offlineShown = CDataStore::Instance()->GetPreferences()->GetShowOfflineDevices();
  m_pOpenAreaPopup->insertItem(offlineShown ? m_strCMHideOfflineTr : m_strCMShowOfflineTr, kToggleOffline);
  m_pOpenAreaPopup->insertItem(m_strRefreshCMTr, kRefresh);
  m_pOpenAreaPopup->insertSeparator();
  m_pOpenAreaPopup->insertItem(m_strExpandAllCMTr, kExpand);
  m_pOpenAreaPopup->insertItem(m_strCollapseAllCMTr, kCollapse);
  connect(m_pOpenAreaPopup, SIGNAL(activated(int)), this, SLOT(OpenAreaListViewContextMenu(int)));
}

void CAdminDevicesTab::DeviceListViewContextMenu(int nIndex) {
  QTreeWidgetItem* current = m_pDeviceListView != nullptr ? m_pDeviceListView->currentItem() : nullptr;
  switch (nIndex) {
    case kShowDevice:
      if (current != nullptr) InitControls(CDataStore::GetItemDevice(current), true);
      break;
    case kSetLocation:
      SetLocationCM();
      break;
    case kCopy:
      if (current != nullptr) {
        COnlineDeviceObj* device = CDataStore::GetItemDevice(current);
        m_strCopiedDeviceUdn = device != nullptr ? device->GetDeviceUDN() : QString();
      }
      break;
    case kPaste:
      if (current != nullptr) PasteDeviceSettings(current);
      break;
    case kDelete:
      if (current != nullptr) DeleteDevice(current);
      break;
    case kReset:
      if (current != nullptr) RestoreDefaults(CDataStore::GetItemDevice(current));
      break;
    case kOfflineSwitch:
      OpenAreaListViewContextMenu(kToggleOffline);
      break;
    case kExpandAll:
      OpenAreaListViewContextMenu(kExpand);
      break;
    case kCollapseAll:
      OpenAreaListViewContextMenu(kCollapse);
      break;
    case kProperties:
      PropertiesBtn();
      break;
    default:
      break;
  }
}

void CAdminDevicesTab::OpenAreaListViewContextMenu(int nIndex) {
  switch (nIndex) {
    case kToggleOffline: {
      CPreferences* preferences = CDataStore::Instance()->GetPreferences();
      preferences->SetShowOfflineDevices(!preferences->GetShowOfflineDevices());
      InitListView();
      OpenAreaListViewContextMenu(kExpand);
      break;
    }
    case kRefresh:
      InitListView();
      break;
    case kExpand:
    case kCollapse: {
      if (m_pTreeViewWidget == nullptr || m_pDeviceListView == nullptr) break;
      QMutexLocker lock(&m_listViewMutex);
      for (QTreeWidgetItemIterator it(m_pDeviceListView); *it != nullptr; ++it)
        (*it)->setExpanded(nIndex == kExpand);
      QCoreApplication::processEvents();
      break;
    }
    default:
      // Adding a location folder is not offered.
      break;
  }
}

void CAdminDevicesTab::PropertiesBtn() {
  if (m_pCurDevice == nullptr) return;
  try {
    CZtAutoRef<IZtPlugin> plugin(CFactory::Instance()->GetPlugin("SrvProperties"), 0);
    if (plugin.IsEmpty() != 0) return;
    AsProperties(&*plugin)->DisplayProperties(m_pDevCfgDlg, m_pCurDevice, true);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    CMsgLogger::Instance()->DisplayException(e, Caption());
  }
}

bool CAdminDevicesTab::CheckToDuplicateName(QString strName, const QString& strUID) {
  const COnlineDeviceObj* named = CDataStore::Instance()->GetOnlineDevice(strUID);
  const COnlineDeviceObj* other = FindListed([&](COnlineDeviceObj* device) {
    return device->GetDeviceName() == strName && device->GetDeviceUDN() != strUID &&
           (named == nullptr || !OfOneUnit(named, device));
  });
  if (other == nullptr) return false;
  if (m_strDuplicateNameTr.isEmpty()) m_strDuplicateNameTr = Text("ADMIN_WR_DEVICE_NAME");
  const int answer = ZtMessageBox::warning(
      nullptr, Caption(), m_strDuplicateNameTr + QLatin1Char('\n') + CUtility::GetQuesContinueText(), kYes,
      kNo, 0);
  return answer != kYes;
}

bool CAdminDevicesTab::CheckToDuplicateNumber(COnlineDeviceObj* pCamDevice, const QString& strUID) {
  if (pCamDevice == nullptr) return false;
  // Cameras, monitors and alarms carry numbers, each kind counted apart: the number compared is the
  // one being edited on the kind's page.
  const char* kind = nullptr;
  int number = -1;
  if (IsDeviceTypeOf(pCamDevice, "COnlineCameraDeviceObj")) {
    kind = "COnlineCameraDeviceObj";
    number = m_CameraCtrls.GetCameraNumber();
  } else if (IsDeviceTypeOf(pCamDevice, "COnlineMonitorDeviceObj")) {
    kind = "COnlineMonitorDeviceObj";
    number = m_MonitorCtrls.GetMonitorNumber();
  } else if (IsDeviceTypeOf(pCamDevice, "COnlineAlarmDeviceObj")) {
    kind = "COnlineAlarmDeviceObj";
    number = m_AlarmCtrls.GetAlarmNumber();
  } else {
    return false;
  }
  const COnlineDeviceObj* other = nullptr;
  try {
    other = FindListed([&](COnlineDeviceObj* device) {
      if (device->GetDeviceUDN() == strUID || !IsDeviceTypeOf(device, kind)) return false;
      if (auto* camera = dynamic_cast<const COnlineCameraDeviceObj*>(device))
        return camera->GetCameraNumber() == number;
      if (auto* monitor = dynamic_cast<COnlineMonitorDeviceObj*>(device))
        return monitor->GetDeviceMonitorNum() == number;
      if (auto* alarm = dynamic_cast<const COnlineAlarmDeviceObj*>(device))
        return static_cast<int>(alarm->GetAlarmNumber()) == number;
      return false;
    });
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
  if (other == nullptr) return false;
  CDataStore* store = CDataStore::Instance();
  if (!store->GetWarningDisplayFlag(CAM_NUM_WARN)) return false;
  return !store->UserWarningPrompt(CAM_NUM_WARN, m_pDevCfgDlg);
}

void CAdminDevicesTab::DeleteDevice(QTreeWidgetItem* pItem) {
  if (pItem == nullptr) return;
  COnlineDeviceObj* itemDevice = CDataStore::GetItemDevice(pItem);
  if (itemDevice == nullptr) return;
  m_SelectedDevicesList.clear();
  if (m_pDeviceListView != nullptr && m_pDeviceListView->topLevelItemCount() > 0)
    FindSelectedDevices(m_pDeviceListView->topLevelItem(0), OFFLINE, m_nFilterType != ZT_FILTER_PHY_CONN);
  QString question;
  if (m_SelectedDevicesList.count() < 2) {
    if (m_strDeleteQuesTr.isEmpty()) m_strDeleteQuesTr = Text("ADMIN_DELETE_DEVICE");
    question = m_strDeleteQuesTr.arg(itemDevice->GetDeviceName());
  } else {
    MenuText(m_strDeleteDevicesTr, "ADMIN_DELETE_DEVICES");
    question = m_strDeleteDevicesTr.arg(m_SelectedDevicesList.count());
  }
  if (ZtMessageBox::question(nullptr, Caption(), question, kYes, kNo) != kYes) {
    m_SelectedDevicesList.clear();
    return;
  }
  // Each message box runs events, in which the store may let a device go: every device is looked
  // up again by its UDN before it is touched.
  QList<QPair<COnlineDeviceObj*, QString>> devices;
  for (COnlineDeviceObj* device : m_SelectedDevicesList) devices.append({device, device->GetDeviceUDN()});
  try {
    CZtAutoRef<IZtPlugin> plugin(CFactory::Instance()->GetPlugin("DMAbstract"), 0);
    IDMAbstract* dm = plugin.IsEmpty() != 0 ? nullptr : AsDeviceManager(&*plugin);
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    CDataStore* store = CDataStore::Instance();
    for (const auto& [collected, udn] : devices) {
      COnlineDeviceObj* device = store->FindOnlineDevice(udn);
      if (device == nullptr || device != collected || !MayDelete(device)) continue;
      if (udn == m_strCopiedDeviceUdn) m_strCopiedDeviceUdn.clear();
      // The facade answers yes without deleting while the device manager is away: that is no
      // deletion, and the console must keep the device.
      if (dm != nullptr && dm->DMIsAvailable() && dm->DeleteDevice(udn)) {
        PostRemoval(device);
        store->RemoveDeletedDevice(device);
        continue;
      }
      QApplication::restoreOverrideCursor();
      CMsgLogger::Instance()->DisplayMessage(
          CatalogueText(MSG_ERR_UNABLE_TO_DELETE_DEVICE_1, "UNABLE_TO_DELETE_DEVICE_1",
                        NameOrUdn(device).toUtf8()),
          Caption());
      QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  m_SelectedDevicesList.clear();
}

void CAdminDevicesTab::DeviceListViewRenamed(QTreeWidgetItem* pItem, int nCol) {
  if (pItem == nullptr || nCol != 0) return;
  QString text = pItem->text(0).trimmed();
  const int maxLength = m_pDeviceNameEdit != nullptr ? m_pDeviceNameEdit->maxLength() : 32767;
  if (text.length() > maxLength) {
    text.truncate(maxLength);
    pItem->setText(0, text);
  }
  COnlineDeviceObj* device = CDataStore::GetItemDevice(pItem);
  if (device == nullptr) return;
  if (text.compare(device->GetDeviceName(), Qt::CaseInsensitive) == 0) return;
  if (m_bDmOnline && !CDataStore::Instance()->HasDeviceAttrPermission(device)) {
    pItem->setText(0, device->GetDeviceName());
    MenuText(m_strNoRenamePermTr, "ADMIN_NO_RENAME_PERM");
    ZtMessageBox::information(nullptr, Caption(), m_strNoRenamePermTr, kOk);
    return;
  }
  if (!text.isEmpty() && !CheckToDuplicateName(text, device->GetDeviceUDN())) {
    // The object takes the name only once the device manager has it.
    SaveDeviceNameLocation(text, device, DeviceLocation(device));
    CDataStore::Instance()->NotifyDeviceModified(device, MODIFIED_LOCALLY);
    if (device == m_pCurDevice && m_pDeviceNameEdit != nullptr)
      m_pDeviceNameEdit->setText(device->GetDeviceName());
    return;
  }
  pItem->setText(0, device->GetDeviceName());
  if (pItem->treeWidget() != nullptr) pItem->treeWidget()->editItem(pItem, 0);
}
