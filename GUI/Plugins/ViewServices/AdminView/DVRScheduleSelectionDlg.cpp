// DVRScheduleSelectionDlg.cpp: the schedule page's camera selection dialog for copying a week.
#include "DVRScheduleSelectionDlg.h"

#include "AdminCommon.h"
#include "RecorderTabCommon.h"

#include "System/ConsolePlugins.h"
#include "System/DataStore.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"

#include <QByteArray>
#include <QCheckBox>
#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include <initializer_list>

// Loads a dialog form once, then for each run fills it with the cameras that may be picked, waits
// in the dialog's event loop and collects the checked ones. Initialize drives the run:
// InitControls builds the rows, SaveResults reads them back, and the rows are deleted before the
// result is returned. The slots report to the waiting Initialize through m_bExit: OK sets it and
// hides the dialog, Cancel just hides it. The F3 and F4 handlers end in the same two slots.
const char* const CDVRScheduleSelectionDlg::m_strSelectionUI = "fDVRScheduleSelectionDlg";
const char* const CDVRScheduleSelectionDlg::m_strSelectionDlg = "DVRScheduleSelectionDlg";
const char* const CDVRScheduleSelectionDlg::m_strOKButton = "okButton";
const char* const CDVRScheduleSelectionDlg::m_strCancelButton = "cancelButton";
const char* const CDVRScheduleSelectionDlg::m_strSelectAllCB = "selectAllCheckBox";
const char* const CDVRScheduleSelectionDlg::m_strDeviceLV = "cameraListView";
const char* const CDVRScheduleSelectionDlg::m_strClearBtn = "clearSelectionBtn";

CDVRScheduleSelectionDlg::CDVRScheduleSelectionDlg() : ZtDlgBase(nullptr) {}

// The QPointer reads null once the parent has deleted the dialog, and deleting null does nothing,
// so the dialog is not destroyed twice.
CDVRScheduleSelectionDlg::~CDVRScheduleSelectionDlg() { delete m_pDeviceDlg.data(); }

bool CDVRScheduleSelectionDlg::Initialize(QWidget* pParent, const QString& strDVRudn,
                                          const QString& strCurDeviceUID, QStringList& strDeviceUIDList) {
  strDeviceUIDList.clear();
  // The object is reused between runs and Cancel leaves the flag alone: without the reset, a
  // cancel after an earlier OK would count as OK.
  m_bExit = false;
  // Loading and connecting happen while there is no dialog, so later runs do not connect the slots
  // twice. When the page has taken the old dialog with it, the pointer is null and the form is
  // loaded anew.
  if (m_pDeviceDlg == nullptr) {
    SetParent(pParent);
    QByteArray ui(m_strSelectionUI);
    QByteArray name(m_strSelectionDlg);
    if (!ZtDlgBase::Initialize(reinterpret_cast<RK_BUFFER>(ui.data()),
                               reinterpret_cast<RK_BUFFER>(name.data()), static_cast<ZT_DLG_INIT_FLAG>(4),
                               QStringLiteral("admin"), QString()))
      return false;
    m_pDeviceDlg = dialogPtr();
    if (m_pDeviceDlg == nullptr) return m_bExit;
    CUtility::ReparentDlg(pParent, m_pDeviceDlg, QStringLiteral("Packages/Resources/AppIcon.png"), true);
    auto* ok = qobject_cast<QPushButton*>(getItemPtr(m_strOKButton));
    auto* cancel = qobject_cast<QPushButton*>(getItemPtr(m_strCancelButton));
    m_pSelectAllCB = getCheckBoxPtr(m_strSelectAllCB);
    m_pDeviceLV = getListViewPtr(m_strDeviceLV);
    for (QObject* watched : std::initializer_list<QObject*>{ok, cancel, m_pSelectAllCB, m_pDeviceLV}) {
      if (watched != nullptr) watched->installEventFilter(this);
    }
    if (ok != nullptr) connect(ok, &QPushButton::clicked, this, &CDVRScheduleSelectionDlg::OKButtonSlot);
    if (cancel != nullptr)
      connect(cancel, &QPushButton::clicked, this, &CDVRScheduleSelectionDlg::CancelButtonSlot);
    // clicked is emitted for the operator's clicks but not for setChecked, so InitControls can
    // reset the box without running SelectAllSlot.
    if (m_pSelectAllCB != nullptr)
      connect(m_pSelectAllCB, &QCheckBox::clicked, this, &CDVRScheduleSelectionDlg::SelectAllSlot);
    if (m_pDeviceLV != nullptr) {
      m_pDeviceLV->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
      m_pDeviceLV->header()->hide();
    }
  }
  {
    // The block ends the wait cursor before exec(), otherwise it would stay on while the operator
    // picks cameras.
    const admincommon::WaitCursor wait;
    InitControls(strDVRudn, strCurDeviceUID);
  }
  m_pDeviceDlg->adjustSize();
  m_pDeviceDlg->exec();
  // The rows have to be read before clear() deletes them.
  if (m_bExit) SaveResults(strDeviceUIDList);
  if (m_pDeviceLV != nullptr) m_pDeviceLV->clear();
  return m_bExit;
}

void CDVRScheduleSelectionDlg::InitControls(const QString& strDVRudn, const QString& strDeviceUID) {
  if (m_pDeviceLV == nullptr) return;
  m_pDeviceLV->clear();
  if (m_pSelectAllCB != nullptr) m_pSelectAllCB->setChecked(false);
  CDataStore* store = CDataStore::Instance();
  const QString type = store->GetDeviceTypeByKey(QStringLiteral("CAMERA"));
  // Rows are made from copies of what they show: the list may change under the dialog's event loop.
  struct Camera {
    QString name;
    QString uid;
  };
  QList<Camera> rows;
  {
    // The lock covers the reading of the devices alone. It is released before the list widget is
    // touched and well before the modal loop starts.
    ZtOnlineListLocker lock(store->GetDeviceListMutex());
    for (int i = 0; i < static_cast<int>(store->m_onlineDeviceList.count()); ++i) {
      COnlineDeviceObj* device = store->m_onlineDeviceList.at(i);
      // With no type known for the key, every device is skipped and the dialog opens with an empty
      // list.
      if (device == nullptr || type.isEmpty() || device->GetDeviceType() != type) continue;
      if (device->GetState() != ONLINE || device->GetUDN() == strDeviceUID) continue;
      // Only the recorder the camera names counts here, not the address the page's lists also use.
      QString nvr = device->GetAttribute(QStringLiteral("SYS_NvrAssoc"));
      if (nvr.isEmpty()) nvr = device->GetNVRUdn();
      if (nvr != strDVRudn) continue;
      if (recordertabs::CameraDisabled(device)) continue;
      rows.append({device->GetDeviceName(), device->GetUDN()});
    }
  }
  // A row is handed to the tree widget as its parent, which owns it from then on: clear() frees
  // it.
  for (const Camera& camera : rows) new CDVRScheduleTreeItem(m_pDeviceLV, camera.name, camera.uid);
  // setCurrentItem also selects the row. Deselecting it keeps the keyboard position on the first
  // camera without showing it as picked.
  if (QTreeWidgetItem* first = m_pDeviceLV->topLevelItem(0)) {
    m_pDeviceLV->setCurrentItem(first);
    first->setSelected(false);
  }
}

void CDVRScheduleSelectionDlg::SaveResults(QStringList& strDeviceUID) {
  if (m_pDeviceLV == nullptr) return;
  for (int i = 0; i < m_pDeviceLV->topLevelItemCount(); ++i) {
    // The cast holds because InitControls fills the list with CDVRScheduleTreeItem rows; a row of
    // another class added to the list would break it.
    auto* row = static_cast<CDVRScheduleTreeItem*>(m_pDeviceLV->topLevelItem(i));
    if (row->checkState(0) == Qt::Checked) strDeviceUID.append(row->m_strUID);
  }
}

// The flag is set before hide(), because hiding the dialog ends exec() and Initialize then reads
// it.
void CDVRScheduleSelectionDlg::OKButtonSlot() {
  m_bExit = true;
  if (m_pDeviceDlg != nullptr) m_pDeviceDlg->hide();
}

void CDVRScheduleSelectionDlg::CancelButtonSlot() {
  if (m_pDeviceDlg != nullptr) m_pDeviceDlg->hide();
}

void CDVRScheduleSelectionDlg::SelectAllSlot() {
  if (m_pSelectAllCB != nullptr) recordertabs::CheckAllRows(m_pDeviceLV, m_pSelectAllCB->isChecked());
}

void CDVRScheduleSelectionDlg::ClearButtonSlot() { recordertabs::UncheckRows(m_pDeviceLV); }

// A form name gets its extension here, for example "fDVRScheduleSelectionDlg" becomes
// "fDVRScheduleSelectionDlg.ui". A null name leaves m_strUI as it was.
void CDVRScheduleSelectionDlg::initializeLMXUIFileName(RK_BUFFER base) {
  if (base != nullptr)
    m_strUI = QString::fromLatin1(reinterpret_cast<const char*>(base)) + QStringLiteral(".ui");
}

// The key is reported as handled even when there is no object and nothing was done.
bool CDVRScheduleSelectionDlg::handleF3Key(QObject* pObject) {
  if (pObject != nullptr) OKButtonSlot();
  return true;
}

bool CDVRScheduleSelectionDlg::handleF4Key(QObject* pObject) {
  if (pObject != nullptr) CancelButtonSlot();
  return true;
}

RK_BOOL CDVRScheduleSelectionDlg::setKeyboardLightsOnEnter() {
  return recordertabs::LightOkCancelKeys(getHIDManager());
}
