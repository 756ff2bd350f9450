// DVRCameraAssocDlg.cpp: the alarm input's camera association dialog.
#include "DVRCameraAssocDlg.h"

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

using namespace recordertabs;

// Shows the online cameras as a check list and turns the checked rows back into a list of UDNs.
// Initialize builds the form on first use and keeps it for later runs; each run refills the rows,
// blocks in exec() and then reads the rows if OK was chosen. The OK and Cancel slots, also reached
// through the F3 and F4 handlers, only hide the dialog, and m_bExit alone carries the outcome back
// to Initialize. The rows live for one run, so results have to be read before the list is cleared.
const char* const CDVRCameraAssocDlg::m_strCameraAssocUI = "fDVRCameraAssocDlgLocal";
const char* const CDVRCameraAssocDlg::m_strCameraAssocDlg = "DVRScheduleSelectionDlg";
const char* const CDVRCameraAssocDlg::m_strOKButton = "okButton";
const char* const CDVRCameraAssocDlg::m_strCancelButton = "cancelButton";
const char* const CDVRCameraAssocDlg::m_strDeviceLV = "cameraListView";
const char* const CDVRCameraAssocDlg::m_strSelectAllCB = "selectAllCheckBox";
const char* const CDVRCameraAssocDlg::m_strClearBtn = "clearSelectionBtn";

CDVRCameraAssocDlg::CDVRCameraAssocDlg() : ZtDlgBase(nullptr) {}

// The QPointer is already null if the parent page has destroyed the dialog, and deleting null does
// nothing, so the dialog is not destroyed twice.
CDVRCameraAssocDlg::~CDVRCameraAssocDlg() { delete m_pDeviceDlg.data(); }

bool CDVRCameraAssocDlg::Initialize(QWidget* parent, QStringList& cameras) {
  // Reset for each run, since the object is reused and an earlier OK would otherwise count for
  // this run too.
  m_bExit = false;
  // True on the first run and again after the page that owned the dialog has gone; then the form
  // is loaded and connected afresh.
  if (m_pDeviceDlg == nullptr) {
    SetParent(parent);
    // The base class takes mutable buffers, so the constant names are handed over as local copies.
    QByteArray ui(m_strCameraAssocUI);
    QByteArray name(m_strCameraAssocDlg);
    if (!ZtDlgBase::Initialize(reinterpret_cast<RK_BUFFER>(ui.data()),
                               reinterpret_cast<RK_BUFFER>(name.data()), static_cast<ZT_DLG_INIT_FLAG>(4),
                               QStringLiteral("admin"), QString()))
      return false;
    m_pDeviceDlg = dialogPtr();
    if (m_pDeviceDlg == nullptr) return false;
    CUtility::ReparentDlg(parent, m_pDeviceDlg, QStringLiteral("Packages/Resources/AppIcon.png"), false);
    auto* ok = qobject_cast<QPushButton*>(getItemPtr(m_strOKButton));
    auto* cancel = qobject_cast<QPushButton*>(getItemPtr(m_strCancelButton));
    m_pSelectAllCB = getCheckBoxPtr(m_strSelectAllCB);
    m_pDeviceLV = getListViewPtr(m_strDeviceLV);
    for (QObject* watched : std::initializer_list<QObject*>{ok, cancel, m_pSelectAllCB, m_pDeviceLV}) {
      if (watched != nullptr) watched->installEventFilter(this);
    }
    if (ok != nullptr) connect(ok, &QPushButton::clicked, this, [this] { OKButtonSlot(); });
    if (cancel != nullptr) connect(cancel, &QPushButton::clicked, this, [this] { CancelButtonSlot(); });
    if (m_pSelectAllCB != nullptr)
      connect(m_pSelectAllCB, &QCheckBox::clicked, this, [this] { SelectAllSlot(); });
    if (m_pDeviceLV != nullptr) m_pDeviceLV->header()->hide();
  }
  {
    // The block ends the wait cursor before exec() starts; otherwise it would stay on while the
    // user works in the dialog.
    admincommon::WaitCursor wait;
    InitControls(cameras);
  }
  m_pDeviceDlg->adjustSize();
  m_pDeviceDlg->exec();
  // The result of exec() is not used: the slots hide the dialog without setting a result code, so
  // m_bExit decides.
  if (m_bExit) SaveResults(cameras);
  if (m_pDeviceLV != nullptr) m_pDeviceLV->clear();
  return m_bExit;
}

void CDVRCameraAssocDlg::InitControls(QStringList& cameras) {
  if (m_pDeviceLV == nullptr) return;
  m_pDeviceLV->clear();
  if (m_pSelectAllCB != nullptr) m_pSelectAllCB->setChecked(false);
  CDataStore* store = CDataStore::Instance();
  const QString type = store->GetDeviceTypeByKey(QStringLiteral("CAMERA"));
  // Rows are made from copies of what they show: the list may change under the dialog's event loop.
  struct Camera {
    QString name;
    QString udn;
  };
  QList<Camera> rows;
  {
    // The lock covers only the copying. It is released before the rows are built, and so before
    // the dialog's event loop runs.
    ZtOnlineListLocker lock(store->GetDeviceListMutex());
    QList<COnlineDeviceObj*> devices;
    for (int i = 0; i < static_cast<int>(store->m_onlineDeviceList.count()); ++i) {
      COnlineDeviceObj* device = store->m_onlineDeviceList.at(i);
      if (device != nullptr && !type.isEmpty() && device->GetDeviceType() == type) devices.append(device);
    }
    // Runs from the end because removeAt shifts the later entries down: after removing index 1 of
    // 0 to 2, index 0 is next and none is skipped.
    for (int i = static_cast<int>(devices.size()) - 1; i >= 0; --i) {
      COnlineCameraDeviceObj* camera = AsCamera(devices.at(i));
      if (IsKind(devices.at(i), kCameraKind) && camera != nullptr && camera->GetDisabled())
        devices.removeAt(i);
    }
    for (COnlineDeviceObj* device : devices) {
      if (device->GetState() == ONLINE) rows.append({device->GetDeviceName(), device->GetUDN()});
    }
  }
  for (const Camera& camera : rows) {
    // The tree owns the row, which enters it through the constructor; clear() deletes it.
    auto* row = new CDVRCameraAssocTreeItem(m_pDeviceLV, camera.name, camera.udn);
    row->setCheckState(0, cameras.contains(camera.udn) ? Qt::Checked : Qt::Unchecked);
  }
  if (m_pDeviceLV->topLevelItemCount() > 0) m_pDeviceLV->setCurrentItem(m_pDeviceLV->topLevelItem(0));
}

void CDVRCameraAssocDlg::SaveResults(QStringList& cameras) {
  cameras.clear();
  if (m_pDeviceLV == nullptr) return;
  for (int i = 0; i < m_pDeviceLV->topLevelItemCount(); ++i) {
    auto* row = static_cast<CDVRCameraAssocTreeItem*>(m_pDeviceLV->topLevelItem(i));
    if (row->checkState(0) == Qt::Checked) cameras.append(row->GetDeviceUID());
  }
}

// The flag is set before hide(), because hiding a modal dialog ends its exec() and Initialize then
// reads the flag.
void CDVRCameraAssocDlg::OKButtonSlot() {
  m_bExit = true;
  if (m_pDeviceDlg != nullptr) m_pDeviceDlg->hide();
}

void CDVRCameraAssocDlg::CancelButtonSlot() {
  if (m_pDeviceDlg != nullptr) m_pDeviceDlg->hide();
}

void CDVRCameraAssocDlg::SelectAllSlot() {
  if (m_pSelectAllCB != nullptr) recordertabs::CheckAllRows(m_pDeviceLV, m_pSelectAllCB->isChecked());
}

void CDVRCameraAssocDlg::ClearButtonSlot() { recordertabs::UncheckRows(m_pDeviceLV); }

void CDVRCameraAssocDlg::initializeLMXUIFileName(RK_BUFFER base) {
  if (base != nullptr)
    m_strUI = QString::fromLatin1(reinterpret_cast<const char*>(base)) + QStringLiteral(".ui");
}

// The key counts as handled even for a null object, which is otherwise ignored.
bool CDVRCameraAssocDlg::handleF3Key(QObject* object) {
  if (object != nullptr) OKButtonSlot();
  return true;
}

bool CDVRCameraAssocDlg::handleF4Key(QObject* object) {
  if (object != nullptr) CancelButtonSlot();
  return true;
}

RK_BOOL CDVRCameraAssocDlg::setKeyboardLightsOnEnter() {
  return recordertabs::LightOkCancelKeys(getHIDManager());
}
