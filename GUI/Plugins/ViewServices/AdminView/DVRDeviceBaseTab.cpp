// DVRDeviceBaseTab.cpp: the recorder device tabs' base: page, device list, device notices, change
// flags, the question before leaving a device, duplicate checks and the registry name.
#include "DVRDeviceBaseTab.h"

#include "AdminCommon.h"
#include "AdminVirtualZtTab.h"
#include "ListViewItem.h"
#include "RecorderTabCommon.h"

#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/DeviceEvents.h"
#include "System/GuiMessages.h"
#include "System/Utility.h"
#include "System/ZtMessageBox.h"
#include "System/ZtPopupMenu.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

using namespace recordertabs;
using namespace ipcamera;

// Keeps a device list, the current device and the Apply button in step for the recorder tabs
// derived from it. The first show of the page posts an event, and customEvent then builds the
// controls and fills the list. Device notices are likewise posted and applied to the rows in
// customEvent. A selection goes to the derived tab's InitControls, while
// CheckBaseToSaveDeviceProperties settles unsaved edits before the device changes. The current
// device is held both as a pointer and as a UDN, so that its removal can be noticed without using
// the pointer.
const char* const CDVRDeviceBaseTab::m_strSaveQues = "ADMIN_SAVE_DEVICE";
const char* const CDVRDeviceBaseTab::m_strEmptyName = "ADMIN_ER_DEVICE_NAME";
const char* const CDVRDeviceBaseTab::m_strDuplicateName = "ADMIN_WR_DEVICE_NAME";
const char* const CDVRDeviceBaseTab::m_strOfflineNoSave = "ADMIN_DEVICE_OFFLINE_SAVE";
const char* const CDVRDeviceBaseTab::m_strResetCM = "CM_RESET";
const char* const CDVRDeviceBaseTab::m_strRestoreDevice = "ADMIN_RESTORE_DEVICE_DEFAULTS";
const char* const CDVRDeviceBaseTab::m_strRestoreDevices = "ADMIN_RESTORE_DEVICES_DEFAULTS";
const char* const CDVRDeviceBaseTab::m_strDevicePermWarning = "devicePermWarning";
const char* const CDVRDeviceBaseTab::kConfigureRight =
    "urn:schemas-varno-com#action#SystemManagerDevice#DeviceRegistry#SetDeviceAttributeValue";

// Compares lower-cased text, not numbers: a row starting with "10" would sort before one starting
// with "2", which is why camera rows carry a padded number. An item outside a tree is compared by
// column 0.
bool CDVRDeviceViewItem::operator<(const QTreeWidgetItem& other) const {
  const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : 0;
  return text(column).toLower() < other.text(column).toLower();
}

CDVRDeviceBaseTab::CDVRDeviceBaseTab() = default;

// The timer is also a child of this object; deleting it here takes it off the parent's list, so it
// is not deleted twice.
CDVRDeviceBaseTab::~CDVRDeviceBaseTab() {
  if (m_AttrTimer != nullptr) m_AttrTimer->stop();
  delete m_AttrTimer;
}

// Builds the page once; later calls return the same page and ignore their arguments. If the form
// does not load, m_pDevCfgDlg stays null and a later call can try again.
QWidget* CDVRDeviceBaseTab::InitDeviceBaseTab(QTabWidget* tabWidget, QPushButton* applyBtn, QString strUI,
                                              QString strName) {
  if (m_pDevCfgDlg != nullptr) return m_pDevCfgDlg;
  if (tabWidget == nullptr) return nullptr;
  QWidget* page = SlotLoadDialog(strUI, tabWidget, strName, QStringLiteral("admin"), QString(), QString());
  if (page == nullptr) return nullptr;
  page->setObjectName(strName);
  const QString title = page->windowTitle().isEmpty() ? strName : page->windowTitle();
  tabWidget->addTab(page, title);
  // The filter is what starts the second building step: the page's first Show event makes
  // eventFilter post the initialisation.
  page->installEventFilter(this);
  m_pDevCfgDlg = page;
  // Sampled when the page is created. SetPermGroupBox and MayConfigure use this flag to choose
  // between the access check and the local administrator rule.
  m_bDmOnline = CUtility::DMIsAvailable();
  m_pApplyBtn = applyBtn;
  return page;
}

void CDVRDeviceBaseTab::InitDeviceBaseTab() {
  if (m_pDevCfgDlg == nullptr) return;
  m_strSaveQuesTr = Label(this, m_strSaveQues);
  m_strEmptyNameTr = Label(this, m_strEmptyName);
  m_strDuplicateNameTr = Label(this, m_strDuplicateName);
  m_strOfflineNoSaveTr = Label(this, m_strOfflineNoSave);
  if (m_AttrTimer == nullptr) {
    m_AttrTimer = new QTimer(this);
    // The string form looks the slot up by name in the object's own class at run time, so it
    // reaches the TimeUpInitControls slot that a derived tab declares.
    connect(m_AttrTimer, SIGNAL(timeout()), this, SLOT(TimeUpInitControls()));
  }
  if (m_pDevicePermWarning == nullptr) {
    m_pDevicePermWarning =
        qobject_cast<QLabel*>(SlotGetChildObject(m_pDevCfgDlg, QLatin1String(m_strDevicePermWarning)));
    if (m_pDevicePermWarning != nullptr) m_pDevicePermWarning->hide();
  }
}

// The field starts disabled and is enabled by the derived tab once a device is loaded. The
// validator limits typing to unaccented letters, digits and spaces; it does not apply to setText,
// so a stored name such as "Gate-1" is still shown.
QLineEdit* CDVRDeviceBaseTab::SetNameEdit(QString name) {
  auto* edit = qobject_cast<QLineEdit*>(SlotGetChildObject(m_pDevCfgDlg, name));
  if (edit == nullptr) return nullptr;
  edit->setEnabled(false);
  connect(edit, &QLineEdit::textChanged, this, [this](const QString&) { AttrChangedSlot(); });
  edit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[a-zA-Z0-9 ]+")), edit));
  return edit;
}

// Answers from the logged-in user's role alone, without looking at a device. No device manager, or
// a user id below 1, means no.
bool CDVRDeviceBaseTab::OfflineMayChange() const {
  CZtAutoRef<IDMAbstract> dm = DeviceManager();
  if (dm.IsEmpty() != 0) return false;
  const int id = dm->GetUserDbID();
  return id >= 1 && dm->UserIsAdmin(id);
}

// Applies two separate rights: without the view right the box is hidden, without the set right it
// is shown but disabled. The result tells whether the box is shown; for a missing box it tells
// whether there is a device.
bool CDVRDeviceBaseTab::SetPermGroupBox(QGroupBox* box, COnlineDeviceObj* device, QString strSetPerm,
                                        QString strViewPerm) {
  if (box == nullptr) return device != nullptr;
  CDataStore* store = CDataStore::Instance();
  // With the system manager away the view right cannot be checked, so the box is shown and the
  // code below decides whether it is enabled.
  if (m_bDmOnline && !strViewPerm.isEmpty()) {
    if (device == nullptr ||
        !store->CheckAccess(strViewPerm, QLatin1String(kPermAttribute), device->GetUDN())) {
      box->hide();
      return false;
    }
  }
  box->show();
  // A device that is not online keeps its box visible but disabled, whatever the user's rights
  // are.
  bool enabled = device != nullptr && device->GetDeviceState() == ONLINE;
  if (enabled && m_bDmOnline && !strSetPerm.isEmpty())
    enabled = store->CheckAccess(strSetPerm, QLatin1String(kPermAttribute), device->GetUDN());
  // Without the system manager nobody's rights can be asked: only the local administrator role
  // may change anything.
  if (enabled && !m_bDmOnline) enabled = OfflineMayChange();
  box->setEnabled(enabled);
  return true;
}

// Copies the matching pointers while the list is locked and returns the copy. Callers then work
// without the lock, which matters because some of them open message boxes while walking the
// result. The devices still belong to the data store.
QList<COnlineDeviceObj*> CDVRDeviceBaseTab::DevicesOfType(const QString& type) const {
  QList<COnlineDeviceObj*> devices;
  if (type.isEmpty()) return devices;
  CDataStore* store = CDataStore::Instance();
  ZtOnlineListLocker lock(store->GetDeviceListMutex());
  for (int i = 0; i < static_cast<int>(store->m_onlineDeviceList.count()); ++i) {
    COnlineDeviceObj* device = store->m_onlineDeviceList.at(i);
    if (device != nullptr && device->GetDeviceType() == type) devices.append(device);
  }
  return devices;
}

QIcon CDVRDeviceBaseTab::DeviceIcon(COnlineDeviceObj* device) {
  if (device == nullptr) return QIcon();
  const QString path = device->GetState() == ONLINE ? device->GetOnlineTN() : device->GetOfflineTN();
  QPixmap pixmap;
  if (path.isEmpty() || !CUtility::GetCachedPixmapFullPath(path, pixmap)) return QIcon();
  return QIcon(pixmap);
}

// The disabled marker is part of the row's text, so a change of that state needs the text built
// again; UpdateDeviceInTreeView does so.
QString CDVRDeviceBaseTab::CameraRowText(COnlineCameraDeviceObj* camera) {
  QString text = camera->GetDeviceName();
  if (camera->GetDisabled()) text += CUtility::GetDisabledListViewItemText();
  // The number the panel's box shows and its save writes, the one the duplicate check compares: the
  // registry's camera number ("SYS_CameraNumber", else "CameraNumber"). No camera carries a video
  // input attribute of its own, so reading one gave 0 for every row.
  return CUtility::PrependZero(QString::number(camera->GetCameraNumber())) + QStringLiteral(" - ") + text;
}

bool CDVRDeviceBaseTab::MayConfigure(COnlineDeviceObj* device) const {
  if (device == nullptr) return false;
  if (!m_bDmOnline) return OfflineMayChange();
  return CDataStore::Instance()->CheckAccess(QLatin1String(kConfigureRight), QLatin1String(kPermAttribute),
                                             device->GetUDN());
}

// Rebuilds the whole list. A device is listed when it has this host's address; a camera is also
// listed when it belongs to the recorder found at that address.
void CDVRDeviceBaseTab::InitListView() {
  if (m_pDeviceListView == nullptr) return;
  m_pDeviceListView->clear();
  CDataStore* store = CDataStore::Instance();
  const QString host = HostAddress();
  QString recorder;
  if (m_strDeviceType == store->GetDeviceTypeByKey(QStringLiteral("CAMERA"))) {
    // The first recorder with the host's address is taken. Without one the string stays empty, and
    // the isEmpty test below stops cameras that report no recorder from matching it.
    for (COnlineDeviceObj* nvr : DevicesOfType(store->GetDeviceTypeByKey(QStringLiteral("NVR")))) {
      if (nvr->GetIPAddress() == host) {
        recorder = nvr->GetUDN();
        break;
      }
    }
  }
  for (COnlineDeviceObj* device : DevicesOfType(m_strDeviceType)) {
    const bool camera = IsKind(device, kCameraKind);
    const bool taken =
        device->GetIPAddress() == host || (camera && !recorder.isEmpty() && RecorderOf(device) == recorder);
    if (!taken) continue;
    InsertDeviceTreeItem(device);
    // One online array whose configuration has been read is enough: its element rows fill the list
    // and further devices are not looked at.
    if ((IsKind(device, kAlarmArrayKind) || IsKind(device, kRelayArrayKind)) &&
        device->GetDeviceState() == ONLINE && device->GetConfigRead())
      break;
  }
}

// Names one element of an array by its position, inputs before outputs. An unnamed element gets
// the array's name with a number added: position 2 of an alarm array gives "3", counted from one,
// while position 2 of a relay array gives "02", counted from zero with two digits. An invalid
// position gives an empty string.
QString CDVRDeviceBaseTab::GetArrayItemName(COnlineDeviceObj* array, int index) {
  if (array == nullptr || index < 0) return QString();
  QList<std::shared_ptr<COnlineDeviceObj>> inputs;
  QList<std::shared_ptr<COnlineDeviceObj>> outputs;
  if (IsKind(array, kAlarmArrayKind)) inputs = array->GetAlarmObjects();
  if (IsKind(array, kRelayArrayKind)) outputs = array->GetRelayObjects();
  const bool input = index < static_cast<int>(inputs.size());
  // Turns the position into an index among the outputs. It is negative for an input and is then
  // not used.
  const int output = index - static_cast<int>(inputs.size());
  if (!input && output >= static_cast<int>(outputs.size())) return QString();
  const COnlineDeviceObj* element = input ? inputs.at(index).get() : outputs.at(output).get();
  if (element == nullptr) return QString();
  QString name = element->GetDeviceName();
  if (!name.isEmpty()) return name;
  // An element without a name of its own: the elements share the array's UDN, which tells them
  // apart from nothing.
  QString arrayName = array->GetDeviceName();
  if (arrayName.isEmpty()) arrayName = array->GetName();
  if (arrayName.isEmpty()) arrayName = array->GetUDN();
  return CUtility::AddArrayNumberToStr(
      arrayName,
      input ? QString::number(index + 1) : QStringLiteral("%1").arg(output, 2, 10, QLatin1Char('0')));
}

// An array gets one row per element, all with the array's UDN and told apart by their index; any
// other device gets a single row with index -1. Code that looks for a row has to compare both
// values.
void CDVRDeviceBaseTab::InsertDeviceTreeItem(COnlineDeviceObj* device) {
  if (device == nullptr || m_pDeviceListView == nullptr) return;
  const QIcon icon = DeviceIcon(device);
  if (IsKind(device, kAlarmArrayKind) || IsKind(device, kRelayArrayKind)) {
    // The array's elements, read from the array the first time it is listed.
    const bool alarms = IsKind(device, kAlarmArrayKind);
    if (!device->GetMembersLoaded()) {
      if (alarms) {
        device->LoadAlarms(true);
      } else {
        device->LoadRelays();
      }
    }
    const QList<std::shared_ptr<COnlineDeviceObj>> elements =
        alarms ? device->GetAlarmObjects() : device->GetRelayObjects();
    for (int i = 0; i < static_cast<int>(elements.size()); ++i) {
      COnlineDeviceObj* element = elements.at(i).get();
      if (element == nullptr) continue;
      // An alarm numbered -1 gets no row, yet i still advances. With three alarms and the middle
      // one left out, the rows carry 0 and 2, so an index remains valid in the array's own list.
      if (alarms && element->GetAttribute(QStringLiteral("SYS_AlarmNumber")) == QLatin1String("-1")) continue;
      // Passing the list as parent adds the row to it and gives the list ownership.
      auto* row = new CDVRDeviceViewItem(m_pDeviceListView);
      row->SetDeviceUID(device->GetUDN());
      row->SetIndex(i);
      row->setIcon(0, icon);
      row->setText(0, GetArrayItemName(device, i));
    }
    return;
  }
  auto* row = new CDVRDeviceViewItem(m_pDeviceListView);
  row->SetDeviceUID(device->GetUDN());
  row->SetIndex(-1);
  row->setIcon(0, icon);
  row->setText(0, device->GetDeviceName());
  if (auto* camera = AsCamera(device)) {
    row->SetDisabled(camera->GetDisabled());
    row->setText(0, CameraRowText(camera));
    if (camera->GetIPAddress() != HostAddress()) {
      // Listing a camera also marks the device itself: one whose address differs from the host's
      // counts as an IP camera from now on. SaveDeviceProperties in the camera tab relies on this
      // mark to save the address first.
      camera->SetIPCamera(true);
      qDebug("***********IP Camera Found %s ************", qPrintable(camera->GetDeviceName()));
    }
  }
}

// Refreshes the rows of one device from its present values, and the name field if that device is
// being shown. Nothing happens when the device has no row.
void CDVRDeviceBaseTab::UpdateDeviceInTreeView(COnlineDeviceObj* device, QLineEdit* nameEdit,
                                               QTreeWidget* list) {
  if (device == nullptr || list == nullptr) return;
  admincommon::WaitCursor wait;
  // Inputs first, then outputs: a row's index beyond the inputs names an output.
  QList<std::shared_ptr<COnlineDeviceObj>> elements;
  if (IsKind(device, kAlarmArrayKind)) elements = device->GetAlarmObjects();
  if (IsKind(device, kRelayArrayKind)) elements += device->GetRelayObjects();
  for (QTreeWidgetItem* item = list->topLevelItemCount() > 0 ? list->topLevelItem(0) : nullptr;
       item != nullptr; item = CUtility::GetNextItem(item)) {
    auto* row = static_cast<CDVRDeviceViewItem*>(item);
    if (row->GetDeviceUID() != device->GetUDN()) continue;
    if (row->GetIndex() == -1) {
      if (auto* camera = AsCamera(device)) {
        row->SetDisabled(camera->GetDisabled());
        row->setText(0, CameraRowText(camera));
      } else {
        row->setText(0, device->GetDeviceName());
      }
      row->setIcon(0, DeviceIcon(device));
      if (device == m_pCurDevice && nameEdit != nullptr) nameEdit->setText(device->GetDeviceName());
      // A whole device has a single row, so the search ends here. For an array it goes on, because
      // several rows share its UDN.
      break;
    }
    // The array may have fewer elements than when the rows were made, so the index is checked
    // before it is used.
    if (row->GetIndex() < static_cast<int>(elements.size()) && elements.at(row->GetIndex()) != nullptr) {
      row->setText(0, GetArrayItemName(device, row->GetIndex()));
      if (row->isSelected() && nameEdit != nullptr) nameEdit->setText(row->text(0));
    }
  }
  list->viewport()->update();
}

// Refreshes icons, not texts. Element rows, whose index is not -1, are passed over, as are rows
// whose device is no longer registered.
void CDVRDeviceBaseTab::UpdateAllDeviceStates(QTreeWidget* list) {
  if (!m_bInit || list == nullptr) return;
  CDataStore* store = CDataStore::Instance();
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    auto* row = static_cast<CDVRDeviceViewItem*>(list->topLevelItem(i));
    if (row->GetIndex() != -1) continue;
    if (COnlineDeviceObj* device = store->FindOnlineDevice(row->GetDeviceUID()))
      row->setIcon(0, DeviceIcon(device));
  }
}

// Adds to m_SelectedDevicesList without clearing it, so the caller clears it first. A selected row
// counts only if its device is in the requested state. The children of an added row are searched
// only when recurse is set.
void CDVRDeviceBaseTab::FindSelectedDevices(QTreeWidgetItem* first, DEVICE_STATES state, bool recurse) {
  CDataStore* store = CDataStore::Instance();
  for (QTreeWidgetItem* item = first; item != nullptr; item = CUtility::GetNextItem(item)) {
    auto* row = static_cast<CDVRDeviceViewItem*>(item);
    bool added = false;
    if (row->isSelected()) {
      COnlineDeviceObj* device = store->FindOnlineDevice(row->GetDeviceUID());
      if (device != nullptr && device->GetDeviceState() == state) {
        m_SelectedDevicesList.append(row);
        added = true;
      }
    }
    if (row->childCount() > 0 && (recurse || !added)) FindSelectedDevices(row->child(0), state, recurse);
  }
}

// True means that the name is refused. The device's own entry is skipped by its UDN, so keeping
// its present name raises no question.
bool CDVRDeviceBaseTab::CheckToDuplicateName(QString name, const QString& uid) {
  for (COnlineDeviceObj* device : DevicesOfType(m_strDeviceType)) {
    if (device->GetUDN() == uid || device->GetDeviceName() != name) continue;
    const int answer =
        ZtMessageBox::warning(m_pDevCfgDlg, admincommon::Caption(),
                              m_strDuplicateNameTr + QLatin1Char('\n') + CUtility::GetQuesContinueText(),
                              admincommon::kYes, admincommon::kNo, 0);
    // The first device with the same name settles the matter, so the user is asked once however
    // many share it. Anything but Yes refuses the name.
    return answer != admincommon::kYes;
  }
  return false;
}

// True means that the number is refused. Devices that are not cameras are passed over, and so is
// the camera being saved.
bool CDVRDeviceBaseTab::CheckToDuplicateNumber(COnlineDeviceObj* device, int number) {
  if (device == nullptr) return false;
  CDataStore* store = CDataStore::Instance();
  for (COnlineDeviceObj* other : DevicesOfType(m_strDeviceType)) {
    auto* camera = AsCamera(other);
    if (other->GetUDN() == device->GetUDN() || camera == nullptr || camera->GetCameraNumber() != number)
      continue;
    // With this warning switched off a duplicate number is accepted without a question. Otherwise
    // the prompt's answer decides, negated because true means refused here.
    if (!store->GetWarningDisplayFlag(CAM_NUM_WARN)) return false;
    return !store->UserWarningPrompt(CAM_NUM_WARN, m_pDevCfgDlg);
  }
  return false;
}

// True means that the current device may be left. A disabled Apply button stands for no unsaved
// edits and ends the matter without a question.
bool CDVRDeviceBaseTab::CheckBaseToSaveDeviceProperties(bool bReload, QString name, QTreeWidget* list,
                                                        int index) {
  if (m_pApplyBtn == nullptr || !m_pApplyBtn->isEnabled()) return true;
  const int answer = ZtMessageBox::question(m_pDevCfgDlg, admincommon::Caption(),
                                            m_strSaveQuesTr.arg(name, 0, QLatin1Char(' ')), admincommon::kYes,
                                            admincommon::kNo, 0);
  // A failed or refused save returns false, which keeps the caller from moving on with edits
  // unsaved.
  if (answer == admincommon::kYes) return SaveDeviceProperties();
  CancelSelections();
  if (bReload && list != nullptr && m_pCurDevice != nullptr) {
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      auto* row = static_cast<CDVRDeviceViewItem*>(list->topLevelItem(i));
      // The UDN alone is not enough, since the rows of an array's elements share it.
      if (row->GetDeviceUID() == m_pCurDevice->GetUDN() && row->GetIndex() == index) {
        // Loads with bSave false, so the stored values replace the rejected edits. With true, the
        // camera tab would see that this is already the current camera and return without
        // reloading.
        InitControls(row, false);
        break;
      }
    }
  }
  return true;
}

// Writes the name to the registry under "friendlyName", or for an element under that name and its
// index, so index 3 gives "friendlyName_3". The device object is not changed; that is left to the
// caller. False means that the write was refused or threw.
bool CDVRDeviceBaseTab::SaveDeviceNameLocationToDM(QString name, COnlineDeviceObj* device, int index) {
  if (device == nullptr) return true;
  const QString suffix = index >= 0 ? QStringLiteral("_") + QString::number(index) : QString();
  // An array row's name is its member's, not the array's: compared with the array's, every save of
  // a member would write and log a rename.
  QString current = device->GetDeviceName();
  if (index >= 0) {
    const QList<std::shared_ptr<COnlineDeviceObj>> members =
        device->GetAlarmObjects() + device->GetRelayObjects();
    current = index < static_cast<int>(members.size()) && members.at(index) != nullptr
                  ? members.at(index)->GetDeviceName()
                  : QString();
  }
  CZtAutoRef<IDMAbstract> dm = DeviceManager();
  // Without a device manager, or with an unchanged name, nothing is written or logged and the call
  // counts as successful.
  if (dm.IsEmpty() != 0 || name == current) return true;
  try {
    if (!dm->SetDeviceAttributeValue(device->GetUDN(), QStringLiteral("friendlyName") + suffix, name)) {
      ReportRegistryFailure(device);
      return false;
    }
    // A rename is the ordinary course: information, not an error.
    LogCatalogue(MSG_INFO_DEVICE_RENAMED_4, {UserName(), device->GetUDN(), current, name}, 0);
    return true;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

// The base has no defaults to restore. Its false makes RestoreDefaults skip the row, so a tab that
// supports the reset has to override this.
bool CDVRDeviceBaseTab::RestoreDeviceDefaults(COnlineDeviceObj* /*device*/, int /*index*/) { return false; }

// Resets the selected online devices after one question for all of them. The device passed in
// supplies the name for the singular question; which rows are reset depends on the selection.
void CDVRDeviceBaseTab::RestoreDefaults(COnlineDeviceObj* device) {
  if (device == nullptr || m_pDeviceListView == nullptr) return;
  m_SelectedDevicesList.clear();
  if (m_pDeviceListView->topLevelItemCount() > 0)
    FindSelectedDevices(m_pDeviceListView->topLevelItem(0), ONLINE, true);
  QString question;
  // Two or more rows get the question with their count, for instance 3, instead of a device name.
  // Either text is fetched once and then kept.
  if (m_SelectedDevicesList.size() < 2) {
    if (m_strRestoreDeviceTr.isEmpty()) m_strRestoreDeviceTr = Label(this, m_strRestoreDevice);
    question = m_strRestoreDeviceTr.arg(device->GetDeviceName(), 0, QLatin1Char(' '));
  } else {
    if (m_strRestoreDevicesTr.isEmpty()) m_strRestoreDevicesTr = Label(this, m_strRestoreDevices);
    question =
        m_strRestoreDevicesTr.arg(static_cast<int>(m_SelectedDevicesList.size()), 0, 10, QLatin1Char(' '));
  }
  if (ZtMessageBox::question(m_pDevCfgDlg, admincommon::Caption(), question, admincommon::kYes,
                             admincommon::kNo, 0) != admincommon::kYes) {
    m_SelectedDevicesList.clear();
    return;
  }
  CDataStore* store = CDataStore::Instance();
  // The loop runs over a copy, so the overridable calls inside it may change m_SelectedDevicesList
  // without disturbing it.
  const QList<CDVRDeviceViewItem*> rows = m_SelectedDevicesList;
  for (CDVRDeviceViewItem* row : rows) {
    COnlineDeviceObj* target = store->FindOnlineDevice(row->GetDeviceUID());
    // State and rights are checked here, after the question: a device can go offline while the
    // message box is open.
    if (target == nullptr || target->GetDeviceState() != ONLINE || !MayConfigure(target)) continue;
    if (!RestoreDeviceDefaults(target, row->GetIndex())) continue;
    SaveDeviceNameLocationToDM(target->GetDeviceName(), target, row->GetIndex());
    UpdateDeviceInTreeView(target);
    // The page still shows the values from before the reset, so the row is loaded again without
    // asking about edits.
    if (target == m_pCurDevice) InitControls(row, false);
  }
  m_SelectedDevicesList.clear();
}

// Offers the reset menu for a row. Cameras get no menu, nor does a row whose device is no longer
// registered.
void CDVRDeviceBaseTab::DeviceListViewRClicked(QTreeWidgetItem* item, const QPoint& globalPos,
                                               int /*column*/) {
  auto* row = static_cast<CDVRDeviceViewItem*>(item);
  if (row == nullptr || m_pDeviceListView == nullptr) return;
  COnlineDeviceObj* device = CDataStore::Instance()->FindOnlineDevice(row->GetDeviceUID());
  if (device == nullptr || IsKind(device, kCameraKind)) return;
  if (m_pDevicePopup == nullptr) m_pDevicePopup = new ZtPopupMenu(m_pDeviceListView, "DeviceListViewCM");
  m_pDevicePopup->clear();
  // The popup is reused. Without this each opening would add another connection, and after the
  // third one a single choice would run the handler three times.
  disconnect(m_pDevicePopup, nullptr, this, nullptr);
  if (m_strResetCMTr.isEmpty()) m_strResetCMTr = Label(this, m_strResetCM);
  m_pDevicePopup->insertItem(m_strResetCMTr, 1);
  m_pDevicePopup->setItemEnabled(1, device->GetDeviceState() == ONLINE && MayConfigure(device));
  connect(m_pDevicePopup, &ZtPopupMenu::activated, this, &CDVRDeviceBaseTab::DeviceListViewContextMenu);
  m_pDevicePopup->popup(globalPos);
}

void CDVRDeviceBaseTab::DeviceListViewContextMenu(int id) {
  // 1 is the id under which DeviceListViewRClicked inserts the reset entry.
  if (id != 1 || m_pDeviceListView == nullptr) return;
  auto* row = static_cast<CDVRDeviceViewItem*>(m_pDeviceListView->currentItem());
  if (row == nullptr) return;
  // Looked up again, because the device may have gone while the menu was open.
  if (COnlineDeviceObj* device = CDataStore::Instance()->FindOnlineDevice(row->GetDeviceUID()))
    RestoreDefaults(device);
}

bool CDVRDeviceBaseTab::eventFilter(QObject* watched, QEvent* event) {
  if (!CUtility::IsRunning()) return false;
  // Escape is consumed, so the watched widget does not receive it; other keys pass through.
  if (event->type() == QEvent::KeyPress) return static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
  if (event->type() == QEvent::Show) {
    if (!m_bInit) {
      // Posted rather than called, so the controls are built after the Show event has been
      // handled. Several Shows may post it before the first is processed; customEvent ignores the
      // extra ones. Qt deletes the event after delivery.
      QCoreApplication::postEvent(this, new CInitAdminTab());
    } else if (qobject_cast<QTreeWidget*>(watched) != nullptr) {
      UpdateAllDeviceStates();
    }
  }
  return false;
}

// The result says whether the event came from the list, not whether it was consumed. Space acts
// like selecting the current row, and a context menu event opens the menu for the row under it.
bool CDVRDeviceBaseTab::ListViewEvent(QObject* watched, QEvent* event) {
  if (watched != m_pDeviceListView || m_pDeviceListView == nullptr) return false;
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
    DeviceListViewCurrentChgd(m_pDeviceListView->currentItem());
  } else if (event->type() == QEvent::ContextMenu) {
    auto* menu = static_cast<QContextMenuEvent*>(event);
    DeviceListViewRClicked(admincommon::RowAt(m_pDeviceListView, menu), menu->globalPos(), 0);
  }
  return true;
}

void CDVRDeviceBaseTab::ReportException(const char* where) {
  qDebug() << "Recorder tab:" << where;
  LogCatalogue(MSG_ERROR_ADMIN_DEVICE_EVENT_0, {}, 1);
}

// Receives what eventFilter and the device notices have posted and does the actual work on the
// widgets. Nothing is done once the application is no longer running.
void CDVRDeviceBaseTab::customEvent(QEvent* event) {
  if (!CUtility::IsRunning()) return;
  try {
    const int type = static_cast<int>(event->type());
    if (type == ZtGuiEvent::kAdminInitTab) {
      if (m_bInit) return;
      QCoreApplication::processEvents();
      // Checked again because processEvents can deliver a second initialisation event, which would
      // then have finished the whole job inside this one.
      if (m_bInit) return;
      InitDeviceTab();
      InitListView();
      // Set last, so that notices arriving during the build are turned away by NoticeWanted and do
      // not reach a half-built page.
      m_bInit = true;
    } else if (type == ZtDeviceEvent::kDeviceModified) {
      auto* modified = static_cast<CDeviceModified*>(event);
      COnlineDeviceObj* device = CDataStore::Instance()->FindOnlineDevice(modified->m_strUdn);
      if (device != nullptr && m_pDeviceListView != nullptr) UpdateDeviceInTreeView(device);
    } else if (type == ZtGuiEvent::kAdminDeviceAddedRemoved) {
      auto* update = static_cast<CUpdateViewServices*>(event);
      // The device may have gone since the notice was posted: it is looked up by its UDN.
      COnlineDeviceObj* device = CDataStore::Instance()->FindOnlineDevice(update->m_strUdn);
      if (m_pDeviceListView == nullptr) return;
      CDVRDeviceViewItem* found = nullptr;
      for (QTreeWidgetItem* item =
               m_pDeviceListView->topLevelItemCount() > 0 ? m_pDeviceListView->topLevelItem(0) : nullptr;
           item != nullptr; item = CUtility::GetNextItem(item)) {
        auto* row = static_cast<CDVRDeviceViewItem*>(item);
        if (row->GetDeviceUID() == update->m_strUdn) {
          found = row;
          break;
        }
      }
      // A device without a row gets one if it still exists. If it has gone as well, there is
      // nothing to do.
      if (found == nullptr) {
        if (device != nullptr) InsertDeviceTreeItem(device);
        return;
      }
      found->SetDeviceUID(update->m_strUdn);
      if (device != nullptr) found->setIcon(0, DeviceIcon(device));
      // Compared by the stored UDN, because the current pointer may belong to a device that no
      // longer exists.
      if (m_pCurDevice != nullptr && m_strCurDeviceUdn == update->m_strUdn) {
        // The pointer has to be dropped before InitControls empties the page, so that nothing
        // called from there still finds the removed device.
        if (device == nullptr) SetCurrentDevice(nullptr);
        InitControls(nullptr, true);
      }
      // Deleting the item also takes it out of the list. A device that is merely offline is posted
      // with m_bAdded true, so its row stays and just changes its icon.
      if (!update->m_bAdded || device == nullptr) delete found;
    }
  } catch (...) {
    ReportException("device notice");
  }
}

// Lets a notice through once the list is filled, and then for cameras, alarm arrays and relay
// arrays.
bool CDVRDeviceBaseTab::NoticeWanted(COnlineDeviceObj* device) const {
  if (m_pDeviceListView == nullptr || device == nullptr || !m_bInit || !CUtility::IsRunning()) return false;
  return IsKind(device, kCameraKind) || IsKind(device, kAlarmArrayKind) || IsKind(device, kRelayArrayKind);
}

// The notices may arrive outside the GUI thread, so the rows are not touched here. Posting is
// allowed from another thread, and customEvent then runs in the tab's own.
void CDVRDeviceBaseTab::DeviceOnline(COnlineDeviceObj* device) {
  if (!NoticeWanted(device)) return;
  // Coming online ends a pending configuration read: the camera's state moves on from
  // RETRIEVING_CONFIG. Cameras in another state are left as they are.
  if (auto* camera = AsCamera(device); camera != nullptr && camera->GetIPCameraState() == RETRIEVING_CONFIG)
    camera->SetIPCameraState(SUCCEEDED_INIT);
  QCoreApplication::postEvent(this, new CUpdateViewServices(device, true));
}

void CDVRDeviceBaseTab::DeviceOffline(COnlineDeviceObj* device, bool bDelete) {
  if (!NoticeWanted(device)) return;
  // The flag is the reverse of bDelete: false for a deleted device, whose row is removed, and true
  // for one that is offline and keeps its row.
  QCoreApplication::postEvent(this, new CUpdateViewServices(device, !bDelete));
}

// Changes made locally are dropped, because the code that saves a device refreshes its row itself.
void CDVRDeviceBaseTab::DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) {
  if (state == MODIFIED_LOCALLY || !NoticeWanted(device)) return;
  if (auto* camera = AsCamera(device); camera != nullptr && camera->GetIPCameraState() == RETRIEVING_CONFIG)
    camera->SetIPCameraState(SUCCEEDED_INIT);
  QCoreApplication::postEvent(this, new CDeviceModified(device, state));
}

// Any of these types rebuilds the list, even when it is not this tab's own type; InitListView
// filters by m_strDeviceType afterwards.
void CDVRDeviceBaseTab::DeviceListUpdated(ZT_DEVICE_TYPES type) {
  if (!m_bInit) return;
  if (type == ZT_ALL_TYPES || type == ZT_CAMERA_TYPE || type == ZT_ALARM_ARRAY_TYPE ||
      type == ZT_RELAY_ARRAY_TYPE)
    InitListView();
}

void CDVRDeviceBaseTab::ClearListViewSelections() {
  if (m_pDeviceListView != nullptr) m_pDeviceListView->clearSelection();
}

// Pointer and UDN have to change together, since EndSelectionDelay finds the device by the UDN and
// compares it with the pointer.
void CDVRDeviceBaseTab::SetCurrentDevice(COnlineDeviceObj* device) {
  m_pCurDevice = device;
  m_strCurDeviceUdn = device != nullptr ? device->GetUDN() : QString();
}

// Starts the delay afresh, so moving quickly through the list loads just the last row. With 250 ms
// and selections at 0, 100 and 200 ms, the page is filled once, at 450 ms.
void CDVRDeviceBaseTab::RestartSelectionTimer() {
  if (m_AttrTimer == nullptr) return;
  m_AttrTimer->stop();
  m_AttrTimer->setSingleShot(true);
  m_AttrTimer->start(kSelectionDelayMs);
}

bool CDVRDeviceBaseTab::EndSelectionDelay() {
  if (m_AttrTimer != nullptr) m_AttrTimer->stop();
  if (m_pCurDevice == nullptr) return false;
  // Looks up the stored UDN and compares addresses without using the old pointer. A device that
  // has gone, or has come back as a new object, fails the test and is dropped as the current one.
  if (CDataStore::Instance()->FindOnlineDevice(m_strCurDeviceUdn) != m_pCurDevice) {
    SetCurrentDevice(nullptr);
    return false;
  }
  return true;
}

void CDVRDeviceBaseTab::CleanUpSelections(bool /*all*/) {
  if (m_pApplyBtn == nullptr) return;
  // Cleared first: the name field's textChanged then finds no current device and cannot enable
  // Apply, and the selection change has no edits to ask about.
  SetCurrentDevice(nullptr);
  ClearListViewSelections();
  InitControls(nullptr, false);
}

// Enables Apply without setting m_bConfigurationChgd; CfgChangedSlot does both.
void CDVRDeviceBaseTab::CfgChanged() {
  if (m_pCurDevice != nullptr) SetApplyButton();
}

void CDVRDeviceBaseTab::AttrChanged() {
  if (m_pCurDevice != nullptr) AttrChangedSlot();
}

void CDVRDeviceBaseTab::SetApplyButton() {
  if (m_pCurDevice != nullptr && m_pApplyBtn != nullptr && !m_pApplyBtn->isEnabled())
    m_pApplyBtn->setEnabled(true);
}

void CDVRDeviceBaseTab::CfgChangedSlot() {
  if (m_pCurDevice == nullptr) return;
  SetApplyButton();
  m_bConfigurationChgd = true;
}

// Without a current device the change is ignored, so emptying the name field on a blank page does
// not enable Apply.
void CDVRDeviceBaseTab::AttrChangedSlot() {
  if (m_pCurDevice == nullptr) return;
  SetApplyButton();
  m_bAttributesChgd = true;
}

// A selection made in the list passes bSave as true, so unsaved edits are asked about before the
// device changes. A null item empties the page.
void CDVRDeviceBaseTab::DeviceListViewCurrentChgd(QTreeWidgetItem* item) {
  InitControls(static_cast<CDVRDeviceViewItem*>(item), true);
}

void CDVRDeviceBaseTab::DeviceListViewMouseClicked(int /*button*/, QTreeWidgetItem* item,
                                                   const QPoint& /*pos*/, int /*column*/) {
  InitControls(static_cast<CDVRDeviceViewItem*>(item), true);
}
