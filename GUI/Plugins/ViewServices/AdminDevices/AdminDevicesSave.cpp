// AdminDevicesSave.cpp: editing the device shown: who may see and change its configuration, the
// change tracking behind Apply, the question before a changed device is left, and the save: the
// panels first, then the name and location in the device manager, whose failure is never taken
// for a success.
#include "AdminDevicesCommon.h"
#include "AdminDevicesTab.h"
#include "AdminNeighbours.h"
#include "GuiRelayCfgAg.h"
#include "TreeViewWidget.h"

#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiMessages.h"
#include "System/GuiRelayCfgAgAdmin.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/ZtAutoRef.h"
#include "System/ZtCheckListItem.h"
#include "System/ZtMessageBox.h"

#include <QApplication>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMutexLocker>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The cast is unchecked: it holds because m_pTreeViewWidget is fetched under the name
// "TreeViewWidget". Test the pointer for null before calling.
IZtTreeViewWidget* TreeHelper(IZtPlugin* plugin) { return static_cast<IZtTreeViewWidget*>(plugin); }

void ReportAttributeFailure(COnlineDeviceObj* device) {
  CMsgLogger::Instance()->DisplayMessage(
      CatalogueText(MSG_ERROR_DEVICE_ATTRIBUTE_1, {device->GetDeviceName().toUtf8()}), Caption());
}

// The registry's record names a device by "SYS_UpnpFriendlyName" and places it by "SYS_Location";
// the device manager's writes are "friendlyName" and "SYS_PERM_Location". The object keeps both,
// so that the tree and the page read what was written.
void SetDeviceName(COnlineDeviceObj* device, const QString& name) {
  device->AddAttribute(QStringLiteral("friendlyName"), name);
  device->AddAttribute(QStringLiteral("SYS_UpnpFriendlyName"), name);
}
void SetDeviceLocation(COnlineDeviceObj* device, const QString& text) {
  device->AddAttribute(QStringLiteral("SYS_PERM_Location"), text);
  device->AddAttribute(QStringLiteral("SYS_Location"), text);
}

// The base page's rights by the session store's type key, matched in this order.
struct BaseRights {
  // The key is turned into a device type by the session store; the two rights pass through
  // DeviceToken before they are asked for.
  const char* key;
  const char* view;
  const char* set;
};
// The gateway row names one right for both viewing and setting, so whoever may see a gateway's
// page also counts as allowed to change it, and the view-only case does not arise for it.
constexpr BaseRights kBaseRights[] = {
    {"REMOTE_UI", "RemoteUI#RemoteUIConfiguration#GetConfiguration",
     "RemoteUI#RemoteUIConfiguration#SetConfiguration"},
    {"VARNO_BASE", "Varno#VarnoConfiguration#GetConfiguration", "Varno#VarnoConfiguration#SetConfiguration"},
    {"VIRTUAL_ALARM_ARRAY", "VirtualAlarmArray#AlarmArrayConfiguration#GetConfiguration",
     "VirtualAlarmArray#AlarmArrayConfiguration#SetConfiguration"},
    {"GATEWAY_DEVICE", "Gateway#GatewayConfiguration#GetPresentationURL",
     "Gateway#GatewayConfiguration#GetPresentationURL"},
    {"TRANSCODER_DEVICE", "Transcoder#TranscoderConfiguration#GetConfiguration",
     "Transcoder#TranscoderConfiguration#SetConfiguration"},
};

// The right is asked for this one device, whose UDN goes along as the value to match, so the
// answer for one device says nothing about another.
bool HasRight(COnlineDeviceObj* device, const QString& token) {
  return CDataStore::Instance()->HasTokenAccess(token, QStringLiteral("SYS_PERM_DeviceUdn"),
                                                device->GetDeviceUDN());
}

}  // namespace

// Splits the stored path into its levels, then turns "&slash;" back into a slash. Undoing the
// escape only after the split keeps a slash inside a level's name: "Site/A&slash;B/Room" gives
// "Site", "A/B" and "Room".
QStringList CAdminDevicesTab::DeviceLocation(const COnlineDeviceObj* pDevice) {
  if (pDevice == nullptr) return {};
  QString text = pDevice->GetAttribute(QStringLiteral("SYS_PERM_Location"));
  // Null means that the attribute is absent. One that is present but empty counts as a location
  // that was cleared, and does not fall back to the registry's older value.
  if (text.isNull()) text = pDevice->GetAttribute(QStringLiteral("SYS_Location"));
  QStringList levels;
  // Splitting an empty string would give one empty level; an empty list is needed, so that a
  // device without a location compares equal to an empty m_LocationsList.
  if (text.isEmpty()) return levels;
  for (QString level : text.split(QLatin1Char('/')))
    levels.append(level.replace(QLatin1String("&slash;"), QLatin1String("/")));
  return levels;
}

void CAdminDevicesTab::ReportPresetRefused() {
  CMsgLogger::Instance()->DisplayMessage(CatalogueText(MSG_ERROR_STREAM_PRESET_REFUSED_0, {}), Caption());
}

void CAdminDevicesTab::ShowPermissionNotice(bool bShow) {
  if (m_pDevicePermWarning != nullptr) m_pDevicePermWarning->setVisible(bShow);
}

// The text is looked up on first use and kept. An empty result is not kept as an answer, so the
// next call looks again.
QString CAdminDevicesTab::GetSoftwareAlarmTxt() {
  if (m_strSoftwareAlarmTr.isEmpty()) m_strSoftwareAlarmTr = Text("ADMIN_SOFTWARE_ALARM");
  return m_strSoftwareAlarmTr;
}

QString CAdminDevicesTab::GetSoftwareRelayTxt() {
  if (m_strSoftwareRelayTr.isEmpty()) m_strSoftwareRelayTr = Text("ADMIN_SOFTWARE_RELAY");
  return m_strSoftwareRelayTr;
}

// Each name is logged once in the tab's lifetime, since the fills and saves that come here would
// otherwise repeat the line for every device.
void CAdminDevicesTab::LogMissingPlugin(const char* name) {
  const QString plugin = QLatin1String(name);
  if (m_missingPlugins.contains(plugin)) return;
  m_missingPlugins.append(plugin);
  CMsgLogger::Instance()->LogText(QStringLiteral("The plug-in ") + plugin +
                                      QStringLiteral(" cannot be had: the device's settings are not sent"),
                                  1);
}

// The right to set is tried first and suffices for showing as well; the right to view alone shows
// the controls disabled. An offline device is shown but cannot be edited, and a null device is
// hidden.
void CAdminDevicesTab::GetBaseCtrlVisibility(COnlineDeviceObj* pDevice, const QString& strTokenSet,
                                             const QString& strTokenView, RK_BOOL& bEnable,
                                             RK_BOOL& bHidden) {
  if (pDevice != nullptr && HasRight(pDevice, strTokenSet)) {
    bEnable = pDevice->GetDeviceState() == ONLINE ? 1 : 0;
    bHidden = 0;
  } else if (pDevice != nullptr && HasRight(pDevice, strTokenView)) {
    bEnable = 0;
    bHidden = 0;
  } else {
    bEnable = 0;
    bHidden = 1;
  }
}

// The first row whose type matches decides. For a null device or a type without a row both results
// are left as they were, so the caller has to set them beforehand.
void CAdminDevicesTab::GetBaseCtrlVisibility(COnlineDeviceObj* pDevice, RK_BOOL& bEnable, RK_BOOL& bHidden) {
  if (pDevice == nullptr) return;
  CDataStore* store = CDataStore::Instance();
  const QString type = pDevice->GetDeviceType();
  for (const BaseRights& row : kBaseRights) {
    if (type != store->GetDeviceTypeForKey(QLatin1String(row.key))) continue;
    GetBaseCtrlVisibility(pDevice, DeviceToken(row.set), DeviceToken(row.view), bEnable, bHidden);
    return;
  }
}

// With m_bInitCfg off only the name and the location are read again; the false returned then is no
// refusal, and TimeUpInitControls does not act on it.
bool CAdminDevicesTab::InitBaseCtrls() {
  if (!m_bInitCfg) {
    InitAttributesCtrls();
    return false;
  }
  // These starting values stand for a type without a row in the table: its attributes are shown,
  // but not for editing.
  RK_BOOL enable = 0;
  RK_BOOL hidden = 0;
  GetBaseCtrlVisibility(m_pCurDevice, enable, hidden);
  ShowPermissionNotice(hidden != 0);
  InitAttributes(hidden != 0, enable != 0);
  return hidden == 0;
}

// Returns whether to show, and sets enabled to whether editing is allowed. Without the device
// manager no rights are asked, and an empty permission string means that none is needed. With it,
// a null device is hidden as soon as a view permission is named. Only a device that is online can
// be enabled.
bool CAdminDevicesTab::PermissionState(COnlineDeviceObj* pDevice, const QString& strSetPerm,
                                       const QString& strViewPerm, bool* enabled) {
  *enabled = false;
  if (m_bDmOnline && !strViewPerm.isEmpty() && (pDevice == nullptr || !HasRight(pDevice, strViewPerm)))
    return false;
  if (pDevice != nullptr && pDevice->GetDeviceState() == ONLINE)
    *enabled = !m_bDmOnline || strSetPerm.isEmpty() || HasRight(pDevice, strSetPerm);
  return true;
}

// The answer is given for a null box too, so a caller can use it for other controls. A box that
// gets hidden keeps its former enabled state, which therefore says nothing about the current
// device.
bool CAdminDevicesTab::SetPermGroupBox(QGroupBox* pGroupBox, COnlineDeviceObj* pDevice,
                                       const QString& strSetPerm, const QString& strViewPerm) {
  bool enabled = false;
  const bool shown = PermissionState(pDevice, strSetPerm, strViewPerm, &enabled);
  if (pGroupBox != nullptr) {
    pGroupBox->setVisible(shown);
    if (shown) pGroupBox->setEnabled(enabled);
  }
  return shown;
}

// The panels are told in both cases, so that they can hide their own attributes. When hidden, the
// method returns before the name field is filled, which then still holds the former device's name;
// SaveDeviceProperties tests the box for that reason.
void CAdminDevicesTab::InitAttributes(bool bHidden, bool bAttrEnabled) {
  m_CameraCtrls.InitCamAttributes(bHidden, bAttrEnabled);
  m_MonitorCtrls.InitMonAttributes(bHidden, bAttrEnabled);
  m_AlarmCtrls.InitAlarmAttributes(bHidden, bAttrEnabled);
  m_AlarmArrayCtrls.InitAlarmArrayAttributes(bHidden, bAttrEnabled);
  m_RelayArrayCtrls.InitRelayArrayAttributes(bHidden, bAttrEnabled);
  if (bHidden) {
    if (m_pDeviceAttrBox != nullptr) m_pDeviceAttrBox->hide();
    return;
  }
  if (m_pDeviceAttrBox != nullptr) {
    m_pDeviceAttrBox->show();
    m_pDeviceAttrBox->setEnabled(bAttrEnabled);
  }
  if (m_pDeviceAttrBox2 != nullptr) m_pDeviceAttrBox2->show();
  InitAttributesCtrls();
}

// Setting the text emits textChanged, but DeviceNameTextChged finds it equal to the device's name
// and leaves Apply alone. m_LocationsList becomes the working copy that the save compares with the
// device's own location.
void CAdminDevicesTab::InitAttributesCtrls() {
  if (m_pCurDevice == nullptr) return;
  if (m_pDeviceNameEdit != nullptr) m_pDeviceNameEdit->setText(m_pCurDevice->GetDeviceName());
  m_LocationsList = DeviceLocation(m_pCurDevice);
}

// The enabled state of Apply is more than looks: CheckToSaveDeviceProperties and
// SaveDeviceProperties both take a disabled button to mean that there is nothing to save. A change
// that does not come through here is therefore lost when the device is left.
void CAdminDevicesTab::SetApplyButton() {
  if (m_pCurDevice == nullptr || m_pApplyBtn == nullptr) return;
  if (!m_pApplyBtn->isEnabled()) m_pApplyBtn->setEnabled(true);
}

void CAdminDevicesTab::CfgChangedSlot() {
  if (m_pCurDevice == nullptr) return;
  SetApplyButton();
  m_bConfigurationChgd = true;
}

void CAdminDevicesTab::AttrChangedSlot() {
  if (m_pCurDevice == nullptr) return;
  SetApplyButton();
  m_bAttributesChgd = true;
}

// Besides lighting Apply this raises the flag without which SaveAlarmRelayListViews sends nothing.
void CAdminDevicesTab::AlarmRelayChangedSlot() {
  if (m_pCurDevice == nullptr) return;
  SetApplyButton();
  m_bAlarmRelayModified = true;
}

void CAdminDevicesTab::AlarmRelayListViewSlot(QTreeWidgetItem* pItem) {
  // Rows not yet the operator's to toggle are still being filled.
  auto* row = dynamic_cast<CZtCheckListItem*>(pItem);
  // The cast yields null for a null item or a row of another class, and such rows are passed over.
  // IsCheckChanged keeps other changes to a row from counting as an edit.
  if (row != nullptr && row->flags().testFlag(Qt::ItemIsUserCheckable) && row->IsCheckChanged())
    AlarmRelayChangedSlot();
}

// The location dialog opens over the set-location button, which the page's form does not have,
// and no menu entry of the tab leads here: there is nothing to open the dialog from.
void CAdminDevicesTab::SetLocationBtn() {}
void CAdminDevicesTab::SetLocationCM() {}

void CAdminDevicesTab::CfgChanged() { SetApplyButton(); }
void CAdminDevicesTab::AttrChanged() { AttrChangedSlot(); }

// Once Apply is lit there is nothing more to do here, and typing the old name again does not turn
// it off. No change flag is needed either, because the save compares the name itself.
void CAdminDevicesTab::DeviceNameTextChged(const QString& text) {
  if (m_pCurDevice == nullptr || m_pApplyBtn == nullptr || m_pApplyBtn->isEnabled()) return;
  if (text != m_pCurDevice->GetDeviceName()) SetApplyButton();
}

// True means that the caller may go on to another device: there was nothing to save, the save went
// through, or the operator answered no. Only a failed save gives false.
bool CAdminDevicesTab::CheckToSaveDeviceProperties(bool bReload) {
  if (m_pApplyBtn == nullptr || !m_pApplyBtn->isEnabled() || m_pCurDevice == nullptr) return true;
  if (m_strSaveQuesTr.isEmpty()) m_strSaveQuesTr = Text("ADMIN_SAVE_DEVICE");
  const int answer = ZtMessageBox::question(nullptr, Caption(),
                                            m_strSaveQuesTr.arg(m_pCurDevice->GetDeviceName()), kYes, kNo);
  if (answer == kYes) return SaveDeviceProperties();
  m_CameraCtrls.CancelSelections();
  // Reads the device's values back over the dropped edits. Passing false for bSave keeps this from
  // asking the same question again.
  if (bReload) InitControls(m_pCurDevice, false);
  return true;
}

bool CAdminDevicesTab::SaveDeviceProperties() {
  m_CameraCtrls.CleanUpSelections();
  if (m_pApplyBtn == nullptr || !m_pApplyBtn->isEnabled() || m_pCurDevice == nullptr) return true;
  COnlineDeviceObj* device = m_pCurDevice;
  // The operator is told and the edits are given up without being written. True is returned so
  // that an offline device does not hold the operator on its page.
  if (device->GetDeviceState() != ONLINE) {
    if (m_strOfflineNoSaveTr.isEmpty()) m_strOfflineNoSaveTr = Text("ADMIN_DEVICE_OFFLINE_SAVE");
    const QString name = device->GetDeviceName();
    ZtMessageBox::information(nullptr, Caption(),
                              m_strOfflineNoSaveTr.arg(name.isEmpty() ? device->GetUdn() : name), kOk);
    m_pApplyBtn->setEnabled(false);
    return true;
  }
  // The name field and the location being edited are the operator's only while the attribute box
  // lets them be edited; else they may still hold another device's, which must not be written.
  const bool editable =
      m_pDeviceAttrBox != nullptr && !m_pDeviceAttrBox->isHidden() && m_pDeviceAttrBox->isEnabled();
  if (!editable) m_LocationsList = DeviceLocation(device);
  const QString name = editable && m_pDeviceNameEdit != nullptr ? m_pDeviceNameEdit->text().trimmed()
                                                                : device->GetDeviceName();
  // The name was trimmed, so one of blanks alone counts as empty. The old name is put back into
  // the field and selected; Apply stays lit, as the other edits are still unsaved.
  if (name.isEmpty()) {
    if (m_strEmptyNameTr.isEmpty()) m_strEmptyNameTr = Text("ADMIN_ER_DEVICE_NAME");
    ZtMessageBox::critical(nullptr, Caption(), m_strEmptyNameTr, kOk);
    if (m_pDeviceNameEdit != nullptr) {
      m_pDeviceNameEdit->setText(device->GetDeviceName());
      m_pDeviceNameEdit->selectAll();
      m_pDeviceNameEdit->setFocus(Qt::OtherFocusReason);
    }
    return false;
  }
  // Unlike an empty name, the refused one stays in the field, selected, so that the operator can
  // alter it.
  if (CheckToDuplicateName(name, device->GetDeviceUDN())) {
    if (m_pDeviceNameEdit != nullptr) {
      m_pDeviceNameEdit->selectAll();
      m_pDeviceNameEdit->setFocus(Qt::OtherFocusReason);
    }
    return false;
  }
  if (CheckToDuplicateNumber(device, device->GetDeviceUDN())) {
    if (IsDeviceTypeOf(device, "COnlineCameraDeviceObj")) m_CameraCtrls.SetCameraNumberFocus();
    if (IsDeviceTypeOf(device, "COnlineMonitorDeviceObj")) m_MonitorCtrls.SetMonitorNumberFocus();
    return false;
  }
  // Override cursors are stacked, so each way out from here on has to restore the cursor exactly
  // once.
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  // After a panel has failed, the name and the location are still written, and their result is not
  // looked at because the save has failed anyway. Apply and the change flags stay set, so that the
  // operator can try again.
  if (!SaveDeviceTypeProperties(device)) {
    SaveDeviceNameLocation(name, device, m_LocationsList);
    QApplication::restoreOverrideCursor();
    return false;
  }
  if (!SaveDeviceNameLocation(name, device, m_LocationsList)) {
    QApplication::restoreOverrideCursor();
    return false;
  }
  // The notice may change the device shown: the flags below belong to the device saved.
  CDataStore::Instance()->NotifyDeviceModified(device, MODIFIED_LOCALLY);
  QApplication::restoreOverrideCursor();
  // These three make the next fill build the location, camera group and audio lists afresh; the
  // flags after them and Apply are cleared so that leaving the device asks no question.
  m_bInitLocation = true;
  m_CameraCtrls.m_bInitCameraGroups = true;
  m_CameraCtrls.m_bInitAudioAssoc = true;
  m_CameraCtrls.m_bMotionEnabledModified = false;
  m_CameraCtrls.m_bCameraTypeModified = false;
  m_EncoderCtrls.m_bEncoderAlarmModified = false;
  m_bAlarmRelayModified = false;
  m_bConfigurationChgd = false;
  m_bAttributesChgd = false;
  m_pApplyBtn->setEnabled(false);
  return true;
}

// A device placed by location is taken out of the tree, written, and put in again. The order
// matters: the row is found by the location the object still holds, and inserted by the one it
// holds after the write. If the write fails, the object keeps its old values and the row returns
// to its old place. Name and list are copies, so m_LocationsList may change meanwhile.
bool CAdminDevicesTab::SaveDeviceNameLocation(QString strName, COnlineDeviceObj* pDevice,
                                              QStringList locationList) {
  if (pDevice == nullptr) return true;
  const bool changed = strName != pDevice->GetDeviceName() || locationList != DeviceLocation(pDevice);
  if (!changed) {
    // Name and location are unchanged, but the panels may just have saved another device number,
    // so the row's number is refreshed for the types named here.
    if (IsDeviceTypeOf(pDevice, "COnlineCameraDeviceObj") ||
        IsDeviceTypeOf(pDevice, "COnlineMonitorDeviceObj") ||
        IsDeviceTypeOf(pDevice, "COnlineAlarmDeviceObj")) {
      QMutexLocker lock(&m_listViewMutex);
      if (m_pDeviceListView != nullptr)
        AddDeviceNumberToListView(CDataStore::FindDeviceItem(m_pDeviceListView->topLevelItem(0), pDevice),
                                  pDevice);
    }
    return true;
  }
  // Stays up during the whole move, the write included. Every way out below has to lower it again.
  m_bRenameFlag = true;
  const bool byLocation = FoundByLocation(pDevice);
  if (m_pTreeViewWidget != nullptr && m_pDeviceListView != nullptr && byLocation) {
    QMutexLocker lock(&m_listViewMutex);
    // Counted out where it was counted, before the move.
    const CountedRow counted =
        CountingFolders(CDataStore::FindDeviceItem(m_pDeviceListView->topLevelItem(0), pDevice));
    // The counts go down only when a row was really removed; otherwise they would no longer match
    // the tree.
    if (TreeHelper(m_pTreeViewWidget)->RemoveListViewItemsByLocation(m_pDeviceListView, pDevice)) {
      --m_nTreeItemCount;
      CountDown(counted);
    }
    // Removing rows may have deleted the current one, so the pointer is kept only if it is still
    // found in the tree.
    if (m_pCurTreeItem != nullptr && !InTree(m_pCurTreeItem)) m_pCurTreeItem = nullptr;
  }
  // Outside the tree's lock: the writes go over the network.
  const bool result = SaveDeviceNameLocationToDM(strName, pDevice, locationList);
  QTreeWidgetItem* item = nullptr;
  // The new name or location may no longer pass the filter. The device then gets no new row, and
  // no tree item is current.
  if (!CheckFilters(pDevice, true)) {
    m_pCurTreeItem = nullptr;
  } else if (byLocation) {
    if (m_pTreeViewWidget == nullptr || m_pDeviceListView == nullptr) {
      m_bRenameFlag = false;
      return result;
    }
    QMutexLocker lock(&m_listViewMutex);
    item = InsertDeviceTreeItem(pDevice, true);
  } else if (m_pDeviceListView != nullptr) {
    QMutexLocker lock(&m_listViewMutex);
    // A device not placed by location keeps its row; only the text and the number change, with the
    // UDN shown for an empty name.
    item = CDataStore::FindDeviceItemBelow(m_pDeviceListView->topLevelItem(0), pDevice);
    if (item != nullptr) {
      const QString name = pDevice->GetDeviceName();
      item->setText(0, name.isEmpty() ? pDevice->GetUdn() : name);
      AddDeviceNumberToListView(item, pDevice);
    }
  }
  if (item != nullptr) {
    m_pCurTreeItem = item;
    // Runs after the tree's lock is released but while m_bRenameFlag is still up, since making the
    // row current emits the list's selection signal.
    if (QTreeWidget* tree = item->treeWidget()) {
      item->setSelected(true);
      tree->scrollToItem(item);
      tree->setCurrentItem(item);
    }
  }
  m_bRenameFlag = false;
  return result;
}

// Each value goes to the device manager first and into the object only once it was accepted. If
// the name succeeds and the location fails, the result is false but the object has the new name,
// so a second try finds only the location changed and sends only that.
bool CAdminDevicesTab::SaveDeviceNameLocationToDM(QString strName, COnlineDeviceObj* pDevice,
                                                  QStringList locationList) {
  if (pDevice == nullptr) return true;
  try {
    const QString udn = pDevice->GetDeviceUDN();
    CZtAutoRef<IZtPlugin> plugin(CFactory::Instance()->GetPlugin("DMAbstract"), 0);
    IDMAbstract* dm = plugin.IsEmpty() != 0 ? nullptr : AsDeviceManager(&*plugin);
    const bool nameChanged = strName != pDevice->GetDeviceName();
    const bool locationChanged = locationList != DeviceLocation(pDevice);
    if (dm == nullptr) {
      // Nothing was written: the operator must not take the change for a saved one.
      if (nameChanged || locationChanged) {
        LogMissingPlugin("DMAbstract");
        ReportAttributeFailure(pDevice);
        return false;
      }
      return true;
    }
    if (nameChanged) {
      // Kept for the log entry below, because SetDeviceName overwrites it.
      const QString previous = pDevice->GetDeviceName();
      if (!dm->SetDeviceAttributeValue(udn, QStringLiteral("friendlyName"), strName)) {
        ReportAttributeFailure(pDevice);
        return false;
      }
      SetDeviceName(pDevice, strName);
      CMsgLogger::Instance()->LogText(
          CatalogueText(MSG_INFO_DEVICE_RENAMED_4,
                        {CDataStore::Instance()->GetPreferences()->GetUserName().toUtf8(), udn.toLatin1(),
                         previous.toUtf8(), strName.toUtf8()}),
          0);
    }
    if (locationChanged) {
      // DeviceLocation has to be able to split this string into the same levels, or the next save
      // would take the location for changed.
      const QString value = dm->ConvertStringListToString(locationList);
      if (!dm->SetDeviceAttributeValue(udn, QStringLiteral("SYS_PERM_Location"), value)) {
        ReportAttributeFailure(pDevice);
        return false;
      }
      SetDeviceLocation(pDevice, value);
    }
    return true;
  } catch (const CRkException& e) {
    // A value accepted before the exception stays in the object, just as after an ordinary
    // failure.
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

// False means that the lists were not filled, whether because a widget is absent or hidden, the
// agent cannot be had, or it failed. The agent reads the current device, while the save below
// takes its device as an argument.
bool CAdminDevicesTab::InitAlarmRelayListViews(QGroupBox* pBox, bool bSelectable, QTreeWidget* pAlarmLV,
                                               QTreeWidget* pRelayLV) {
  // Before its page is current a box is not visible yet: only one hidden on purpose counts.
  if (pBox == nullptr || pAlarmLV == nullptr || pRelayLV == nullptr) return false;
  if (pBox->isHidden() || pAlarmLV->isHidden() || pRelayLV->isHidden()) return false;
  try {
    CAdminPluginAs<IGuiRelayCfgAgAdmin> agent;
    agent = CFactory::Instance()->GetPlugin(STR_RELAYCFG_AGENT);
    if (agent.IsEmpty() != 0) {
      LogMissingPlugin(STR_RELAYCFG_AGENT);
      return false;
    }
    return agent->InitAlarmRelayListViews(m_pCurDevice, bSelectable, pAlarmLV, pRelayLV);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

// True also covers the cases with nothing to send, so that a panel calling this does not break the
// save chain. The agent is fetched only for lists that the operator could edit and did.
bool CAdminDevicesTab::SaveAlarmRelayListViews(COnlineDeviceObj* pDevice, QGroupBox* pBox,
                                               QTreeWidget* pAlarmLV, QTreeWidget* pRelayLV) {
  // A disabled list is one the operator may not change: what it holds is not the operator's.
  if (pBox == nullptr || pAlarmLV == nullptr || pRelayLV == nullptr) return true;
  if (pBox->isHidden() || !pAlarmLV->isEnabled() || !pRelayLV->isEnabled() || !m_bAlarmRelayModified)
    return true;
  try {
    CAdminPluginAs<IGuiRelayCfgAgAdmin> agent;
    agent = CFactory::Instance()->GetPlugin(STR_RELAYCFG_AGENT);
    if (agent.IsEmpty() != 0) {
      // Changed associations that were never sent are no saved ones.
      LogMissingPlugin(STR_RELAYCFG_AGENT);
      return false;
    }
    return agent->SaveAlarmRelayListViews(pDevice, pAlarmLV, pRelayLV);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}
