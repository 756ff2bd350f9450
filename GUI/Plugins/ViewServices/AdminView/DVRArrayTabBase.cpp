// DVRArrayTabBase.cpp: the recorder's array pages' shared list, selection and save sequence.
#include "DVRArrayTabBase.h"

#include "AdminCommon.h"
#include "RecorderTabCommon.h"

#include "System/DataStore.h"
#include "System/Utility.h"
#include "System/ZtMessageBox.h"

#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>

using namespace recordertabs;

// Runs the list, selection and save sequence that the array pages have in common, while the
// derived page supplies the elements and the panel. A selected row becomes the pair m_pCurDevice
// and m_nCurIndex, and GetCurrentArrayItem resolves that pair again each time it is asked.
// InitControls first offers to save the old element, then starts a delay, and TimeUpInitControls
// fills the panel when the delay ends. SaveDeviceProperties writes the panel and then the name,
// using the Apply button's enabled state as the sign that something is unsaved. InitDeviceTab has
// to bind the widgets before a selection can take effect.
CDVRArrayTabBase::CDVRArrayTabBase(const PageNames& names) : m_names(names) {}
CDVRArrayTabBase::~CDVRArrayTabBase() = default;

QString CDVRArrayTabBase::GetTabName() { return QLatin1String(m_names.tab); }

QWidget* CDVRArrayTabBase::InitDeviceTab(QTabWidget* tabWidget, QPushButton* applyBtn) {
  Report(QStringLiteral("tab:") + QLatin1String(m_names.tab) + QStringLiteral(":init"));
  m_strDeviceType = CDataStore::Instance()->GetDeviceTypeByKey(QLatin1String(m_names.typeKey));
  return InitDeviceBaseTab(tabWidget, applyBtn, QLatin1String(m_names.form), QLatin1String(m_names.tab));
}

// Can run repeatedly: the name edit and the list are bound only while their pointers are null, so
// the signals below are connected once. It ends with no row selected and the panel disabled.
void CDVRArrayTabBase::InitDeviceTab() {
  if (m_pDevCfgDlg == nullptr) return;
  InitDeviceBaseTab();
  if (m_pDeviceNameEdit == nullptr) m_pDeviceNameEdit = SetNameEdit(QLatin1String(m_names.nameEdit));
  if (m_pDeviceListView == nullptr) {
    m_pDeviceListView =
        qobject_cast<QTreeWidget*>(SlotGetChildObject(m_pDevCfgDlg, QLatin1String(m_names.list)));
    if (m_pDeviceListView != nullptr) {
      m_pDeviceListView->installEventFilter(this);
      m_pDeviceListView->header()->hide();
      if (m_names.sorted) {
        m_pDeviceListView->setSortingEnabled(true);
        m_pDeviceListView->sortByColumn(0, Qt::AscendingOrder);
      }
      // currentItemChanged covers keyboard moves, while itemClicked also reports a click on the
      // row that is already current. A click on another row raises both.
      connect(m_pDeviceListView, &QTreeWidget::currentItemChanged, this,
              [this](QTreeWidgetItem* current, QTreeWidgetItem*) { DeviceListViewCurrentChgd(current); });
      connect(m_pDeviceListView, &QTreeWidget::itemClicked, this,
              [this](QTreeWidgetItem* item, int) { DeviceListViewCurrentChgd(item); });
    }
  }
  InitPanelPage();
  InitControls(nullptr, false);
}

// Returns false on every path, so the watched widget still receives its event.
bool CDVRArrayTabBase::eventFilter(QObject* watched, QEvent* event) {
  if (!CUtility::IsRunning()) return false;
  if (ListViewEvent(watched, event)) return false;
  if (event->type() == QEvent::Show) CDVRDeviceBaseTab::eventFilter(watched, event);
  return false;
}

// The current element's name as its row shows it; empty without a current element.
QString CDVRArrayTabBase::ArrayItemName() {
  if (GetCurrentArrayItem() == nullptr) return QString();
  return GetArrayItemName(m_pCurDevice, m_nCurIndex);
}

// Null without a device or for an index outside the list: with four elements, 0 to 3 are valid and
// 4 gives null.
COnlineDeviceObj* CDVRArrayTabBase::GetCurrentArrayItem() {
  if (m_pCurDevice == nullptr) return nullptr;
  const QList<std::shared_ptr<COnlineDeviceObj>> elements = ArrayElements(m_pCurDevice);
  if (m_nCurIndex < 0 || m_nCurIndex >= static_cast<int>(elements.size())) return nullptr;
  // The array's list shares its objects: the pointer lives as long as the array keeps the list.
  return elements.at(m_nCurIndex).get();
}

// A null row empties the page. With bSave false the row is shown at once and nothing is saved;
// with bSave true the old element is checked first and the panel follows after the selection
// delay. False means that there is no list or that the old element may not be left.
bool CDVRArrayTabBase::InitControls(CDVRDeviceViewItem* row, bool bSave) {
  if (m_pDeviceListView == nullptr) return false;
  if (row == nullptr) {
    if (m_pDeviceNameEdit != nullptr) m_pDeviceNameEdit->clear();
    if (QGroupBox* box = PanelBox()) box->setEnabled(false);
    EnableControls(false);
    return true;
  }
  COnlineDeviceObj* array = CDataStore::Instance()->FindOnlineDevice(row->GetDeviceUID());
  if (!bSave) {
    SetCurrentDevice(array);
    m_nCurIndex = row->GetIndex();
    // The panel is filled directly below, so a delay still pending from an earlier selection must
    // not fill it a second time.
    if (m_AttrTimer != nullptr) m_AttrTimer->stop();
    TimeUpInitControls();
    return true;
  }
  if (m_pCurDevice != nullptr) {
    if (array == m_pCurDevice && row->GetIndex() == m_nCurIndex) return true;
    // Must come before SetCurrentDevice, because the check works on the element still held in
    // m_pCurDevice and m_nCurIndex. On false both stay as they were.
    if (!CheckToSaveDeviceProperties(!ArrayItemName().isEmpty())) return false;
  }
  SetCurrentDevice(array);
  m_nCurIndex = row->GetIndex();
  RestartSelectionTimer();
  return true;
}

void CDVRArrayTabBase::TimeUpInitControls() {
  if (!EndSelectionDelay()) return;
  // Holds shared ownership of the elements while the raw pointer below is in use, even if the
  // array replaces its list meanwhile.
  const QList<std::shared_ptr<COnlineDeviceObj>> keep = ArrayElements(m_pCurDevice);
  COnlineDeviceObj* element = GetCurrentArrayItem();
  if (m_pDeviceNameEdit != nullptr) {
    // Setting the text by program would otherwise raise the edit's change signal as if the user
    // had typed.
    const QSignalBlocker quiet(m_pDeviceNameEdit);
    m_pDeviceNameEdit->setText(ArrayItemName());
  }
  const bool shown = InitPanel(m_pCurDevice, element);
  if (m_pDevicePermWarning != nullptr) m_pDevicePermWarning->setHidden(shown);
  EnableControls(true);
  m_bAttributesChgd = false;
  m_bConfigurationChgd = false;
}

void CDVRArrayTabBase::EnableControls(bool enable) {
  if (m_pDeviceNameEdit != nullptr) m_pDeviceNameEdit->setEnabled(enable);
  DisableApply();
}

void CDVRArrayTabBase::DisableApply() {
  if (m_pApplyBtn != nullptr) m_pApplyBtn->setEnabled(false);
}

// Returns true when nothing needs saving, and also for an array that is not online: the user is
// told, Apply goes off and nothing is written. False leaves Apply and both change flags as they
// are, so the save can be repeated.
bool CDVRArrayTabBase::SaveDeviceProperties() {
  Report(QStringLiteral("tab:") + QLatin1String(m_names.tab) + QStringLiteral(":save"));
  if (m_pApplyBtn == nullptr || !m_pApplyBtn->isEnabled() || m_pCurDevice == nullptr) return true;
  COnlineDeviceObj* array = m_pCurDevice;
  if (array->GetDeviceState() != ONLINE) {
    const QString name = array->GetDeviceName().isEmpty() ? array->GetUDN() : array->GetDeviceName();
    ZtMessageBox::information(m_pDevCfgDlg, admincommon::Caption(),
                              m_strOfflineNoSaveTr.arg(name, 0, QLatin1Char(' ')), admincommon::kOk, 0, 0);
    DisableApply();
    return true;
  }
  admincommon::WaitCursor wait;
  const QList<std::shared_ptr<COnlineDeviceObj>> keep = ArrayElements(array);
  const QString name = m_pDeviceNameEdit != nullptr ? m_pDeviceNameEdit->text() : QString();
  COnlineDeviceObj* element = GetCurrentArrayItem();
  const int index = m_nCurIndex;
  // A failed panel save does not hold back the name: it is still written, but the result stays
  // false.
  if (!SaveDeviceTypeProperties(array, element, index)) {
    SaveDeviceNameLocationToDM(name, array, index);
    return false;
  }
  if (!SaveDeviceNameLocationToDM(name, array, index)) return false;
  if (element != nullptr) element->AddAttribute(QStringLiteral("SYS_UpnpFriendlyName"), name);
  UpdateDeviceInTreeView(array);
  CDataStore::Instance()->NotifyDeviceModified(array, MODIFIED_LOCALLY);
  m_bAttributesChgd = false;
  m_bConfigurationChgd = false;
  DisableApply();
  return true;
}

bool CDVRArrayTabBase::CheckToSaveDeviceProperties(bool bReload) {
  Report(QStringLiteral("tab:") + QLatin1String(m_names.tab) + QStringLiteral(":check ") +
         QString::number(bReload ? 1 : 0));
  const bool mayLeave =
      m_pCurDevice == nullptr ||
      CheckBaseToSaveDeviceProperties(bReload, m_pCurDevice->GetDeviceName(), m_pDeviceListView, m_nCurIndex);
  return Answer(QStringLiteral("check ") + QLatin1String(m_names.tab), mayLeave);
}

void CDVRArrayTabBase::UpdateDeviceInTreeView(COnlineDeviceObj* device) {
  CDVRDeviceBaseTab::UpdateDeviceInTreeView(device, m_pDeviceNameEdit, m_pDeviceListView);
}

void CDVRArrayTabBase::UpdateAllDeviceStates() {}

// Device notices concern all kinds of device; those of another kind than this page's arrays are
// dropped here and in the two methods below.
void CDVRArrayTabBase::DeviceOnline(COnlineDeviceObj* device) {
  if (IsKind(device, m_names.arrayKind)) CDVRDeviceBaseTab::DeviceOnline(device);
}

void CDVRArrayTabBase::DeviceOffline(COnlineDeviceObj* device, bool bDelete) {
  if (IsKind(device, m_names.arrayKind)) CDVRDeviceBaseTab::DeviceOffline(device, bDelete);
}

void CDVRArrayTabBase::DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) {
  if (IsKind(device, m_names.arrayKind)) CDVRDeviceBaseTab::DeviceModified(device, state);
}
