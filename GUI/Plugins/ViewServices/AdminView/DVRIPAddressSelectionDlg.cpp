// DVRIPAddressSelectionDlg.cpp: the IP-camera address dialog and the address changes it makes.
#include "DVRIPAddressSelectionDlg.h"

#include "ConfigureIPCameraThread.h"
#include "RecorderTabCommon.h"

#include "System/DataStore.h"
#include "System/ConsolePlugins.h"
#include "System/MsgLogger.h"
#include "System/MsgStack.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/ZtMessageBox.h"

#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSet>
#include <QTimer>
#include <QTreeWidget>

using namespace recordertabs;

// The form's name and the object names of its widgets, by which Initialize looks them up. Renaming
// a widget in the form means changing its constant here as well, or that control is not found.
const char* const CDVRIPAddressSelectionDlg::m_strSelectionUI = "fDVRIPCameraAddressAssoc";
const char* const CDVRIPAddressSelectionDlg::m_strSelectionDlg = "IPCameraAddressAssoc";
const char* const CDVRIPAddressSelectionDlg::m_strIPTextEdit = "IPAddressLineEdit";
const char* const CDVRIPAddressSelectionDlg::m_strAddButton = "IPAddressAddBtn";
const char* const CDVRIPAddressSelectionDlg::m_strDelButton = "IPAddressDelBtn";
const char* const CDVRIPAddressSelectionDlg::m_strEditButton = "IPAddressEditBtn";
const char* const CDVRIPAddressSelectionDlg::m_strCancelButton = "cancelButton";
const char* const CDVRIPAddressSelectionDlg::m_strIPLV = "IPAddressListView";
const char* const CDVRIPAddressSelectionDlg::m_strCurrentCameraPNG =
    "Packages/Resources/16x16ListIcons/ipArrow.png";
const char* const CDVRIPAddressSelectionDlg::kAddressPattern =
    "^(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])\\.(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])\\."
    "(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])\\.(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])$";

namespace {
// The first two columns are hidden and carry each row's state: the UDN of the camera that has the
// address, empty for a free one, and the address the row was loaded with. The user sees the other
// two.
constexpr int kUdnColumn = 0;
constexpr int kLoadedColumn = 1;
constexpr int kAddressColumn = 2;
constexpr int kNameColumn = 3;

// Compiled once, on first use, and then shared by the static check and the dialog.
const QRegularExpression& AddressExpression() {
  static const QRegularExpression expression{QLatin1String(CDVRIPAddressSelectionDlg::kAddressPattern)};
  return expression;
}
}  // namespace

CDVRIPAddressSelectionDlg::CDVRIPAddressSelectionDlg() : ZtDlgBase(nullptr) {}

CDVRIPAddressSelectionDlg::~CDVRIPAddressSelectionDlg() {
  delete m_pIPAddressValidator;
  CMsgStack::Instance()->Unregister(this);
  delete m_pIPDialog.data();
}

// An empty text is not valid. Callers that take an empty address to mean "no address" have to test
// for that first.
bool CDVRIPAddressSelectionDlg::IsValidAddress(const QString& address) {
  return AddressExpression().match(address).hasMatch();
}

// Finds the recorder this console runs on by device type and host address. Empty when the type is
// unknown or no listed device matches, and callers then leave the registry alone. If several
// match, the last one in the list is taken.
QString CDVRIPAddressSelectionDlg::GetLocalNVR() {
  CDataStore* store = CDataStore::Instance();
  const QString type = store->GetDeviceTypeByKey(QStringLiteral("NVR"));
  const QString host = HostAddress();
  QString udn;
  ZtOnlineListLocker lock(store->GetDeviceListMutex());
  for (int i = 0; i < static_cast<int>(store->m_onlineDeviceList.count()); ++i) {
    COnlineDeviceObj* device = store->m_onlineDeviceList.at(i);
    if (device != nullptr && !type.isEmpty() && device->GetDeviceType() == type &&
        device->GetIPAddress() == host)
      udn = device->GetUDN();
  }
  return udn;
}

// The free addresses, read from the recorder's registry entry while the cached list is empty and
// taken from the cache afterwards. An empty pool is therefore read again at each call. Without a
// local recorder or device manager, or after a registry error, the list is returned as it stands.
QStringList CDVRIPAddressSelectionDlg::GetAvailableIPAddresses() {
  if (m_strIPList.isEmpty()) {
    const QString recorder = GetLocalNVR();
    CZtAutoRef<IDMAbstract> dm = DeviceManager();
    if (!recorder.isEmpty() && dm.IsEmpty() == 0) {
      try {
        QString pool;
        dm->GetDeviceAttributeValue(recorder, QStringLiteral("DVR_AVAILABLE_IP"), &pool);
        // Only addresses go into the pool: anything else the registry holds is left out.
        for (const QString& entry : dm->ConvertStringToStringList(pool)) {
          if (IsValidAddress(entry) && !m_strIPList.contains(entry)) m_strIPList.append(entry);
        }
        qDebug("Available IPs %s", qPrintable(m_strIPList.join(QLatin1Char(' '))));
      } catch (const CRkException& e) {
        CMsgLogger::Instance()->LogException(e, 1);
      }
    }
  }
  return m_strIPList;
}

// Collects the addresses the IP cameras hold and, with addRows, also puts a row in the list for
// each. The rows set off change signals, so the caller blocks the list's signals first, as
// InitContols does.
QStringList CDVRIPAddressSelectionDlg::GetAssignedIPAddresses(bool addRows) {
  const QString host = HostAddress();
  QStringList addresses;
  CDataStore* store = CDataStore::Instance();
  const QString type = store->GetDeviceTypeByKey(QStringLiteral("CAMERA"));
  QList<COnlineDeviceObj*> cameras;
  {
    // The lock covers only the gathering of the cameras; the rows are built after it is released.
    ZtOnlineListLocker lock(store->GetDeviceListMutex());
    for (int i = 0; i < static_cast<int>(store->m_onlineDeviceList.count()); ++i) {
      COnlineDeviceObj* device = store->m_onlineDeviceList.at(i);
      if (device != nullptr && device->GetDeviceType() == type) cameras.append(device);
    }
  }
  for (COnlineDeviceObj* device : cameras) {
    auto* camera = AsCamera(device);
    if (camera == nullptr) continue;
    const QString address = camera->GetIPAddress();
    qDebug("****Assigned IPs %s %s", qPrintable(address), qPrintable(camera->GetDeviceName()));
    // Left out are cameras with no address, those on the recorder's own address, those that are
    // not IP cameras, and an address already taken from an earlier camera. Each address thus gets
    // one row at most.
    if (address.isEmpty() || address == host || addresses.contains(address) || !camera->GetIPCamera())
      continue;
    addresses.append(address);
    if (!addRows || m_pIPLV == nullptr) continue;
    QTreeWidgetItem* row = AddRow(camera->GetUDN(), address, address, camera->GetDeviceName());
    // The row of the camera the dialog was opened for gets the arrow and becomes the current row,
    // so the buttons start out acting on it.
    if (camera->GetUDN() == m_strCurDeviceUdn) {
      QPixmap arrow;
      if (CUtility::GetCachedPixmapFullPath(QLatin1String(m_strCurrentCameraPNG), arrow))
        row->setIcon(kAddressColumn, QIcon(arrow));
      m_pIPLV->setCurrentItem(row);
      m_pIPLV->scrollToItem(row);
    }
  }
  return addresses;
}

// An empty udn makes the row a free address, and SaveResults sorts the rows into pool and cameras
// by that alone. The row is made editable because EditButtonSlot edits it in place.
QTreeWidgetItem* CDVRIPAddressSelectionDlg::AddRow(const QString& udn, const QString& loaded,
                                                   const QString& shown, const QString& name) {
  auto* row = new QTreeWidgetItem(m_pIPLV);
  row->setText(kUdnColumn, udn);
  row->setText(kLoadedColumn, loaded);
  row->setText(kAddressColumn, shown);
  row->setText(kNameColumn, name);
  row->setFlags(row->flags() | Qt::ItemIsEditable);
  return row;
}

// Both tests are needed: the text tells the row from a free address, which has no UDN either, and
// the empty UDN tells it from a camera's row.
bool CDVRIPAddressSelectionDlg::IsPlaceholder(QTreeWidgetItem* row) const {
  return row != nullptr && row->text(kAddressColumn) == m_strNoIPAddressTxTr &&
         row->text(kUdnColumn).isEmpty();
}

// Added only when the list is empty, so it is the sole row. It does not get the editable flag, so
// it cannot be renamed into an address.
void CDVRIPAddressSelectionDlg::AddPlaceholder() {
  auto* row = new QTreeWidgetItem(m_pIPLV);
  row->setText(kAddressColumn, m_strNoIPAddressTxTr);
}

// Builds the dialog on the first call and reuses it later; the camera and the rows are set afresh
// each time. The call blocks until the dialog is closed and then saves the rows.
bool CDVRIPAddressSelectionDlg::Initialize(QWidget* parent, COnlineDeviceObj* camera,
                                           QString currentAddress) {
  m_bExit = false;
  m_pCurDevice = camera;
  m_strCurDeviceUdn = camera != nullptr ? camera->GetUDN() : QString();
  if (m_pIPDialog == nullptr) {
    SetParent(parent);
    // Local arrays, because the base class takes non-const buffers and the names are constants.
    QByteArray ui(m_strSelectionUI);
    QByteArray name(m_strSelectionDlg);
    // On failure m_pIPDialog stays null, so the next call tries to build the dialog again.
    if (!ZtDlgBase::Initialize(reinterpret_cast<RK_BUFFER>(ui.data()),
                               reinterpret_cast<RK_BUFFER>(name.data()), static_cast<ZT_DLG_INIT_FLAG>(4),
                               QStringLiteral("admin"), QString()))
      return false;
    m_pIPDialog = dialogPtr();
    if (m_pIPDialog == nullptr) return false;
    CUtility::ReparentDlg(parent, m_pIPDialog, QStringLiteral("Packages/Resources/AppIcon.png"), false);
    m_pIPAddressValidator = new QRegularExpressionValidator(AddressExpression());
    m_strEnterIPAddressTxTr = TrLabel("DVR_ENTER_IP_ADDRESS");
    m_strNoIPAddressTxTr = TrLabel("DVR_NO_IP_ADDRESS");
    m_strDupIPAddressTxTr = TrLabel("DVR_DUPLICATE_IP_ADDRESS");
    m_strHostIPAddressTxTr = TrLabel("DVR_HOST_IP_ADDRESS");
    m_pIPTextEdit = getEditPtr(m_strIPTextEdit);
    m_pAddButton = qobject_cast<QPushButton*>(getItemPtr(m_strAddButton));
    m_pDelButton = qobject_cast<QPushButton*>(getItemPtr(m_strDelButton));
    m_pEditButton = qobject_cast<QPushButton*>(getItemPtr(m_strEditButton));
    auto* cancel = qobject_cast<QPushButton*>(getItemPtr(m_strCancelButton));
    m_pIPLV = getListViewPtr(m_strIPLV);
    for (QObject* watched : std::initializer_list<QObject*>{m_pIPTextEdit, m_pAddButton, m_pDelButton,
                                                            m_pEditButton, cancel, m_pIPLV}) {
      if (watched != nullptr) watched->installEventFilter(this);
    }
    if (m_pIPTextEdit != nullptr)
      connect(m_pIPTextEdit, &QLineEdit::textChanged, this, [this](const QString&) { EnableAddButton(); });
    if (m_pAddButton != nullptr)
      connect(m_pAddButton, &QPushButton::clicked, this, [this] { AddButtonSlot(); });
    if (m_pDelButton != nullptr)
      connect(m_pDelButton, &QPushButton::clicked, this, [this] { DelButtonSlot(); });
    if (m_pEditButton != nullptr)
      connect(m_pEditButton, &QPushButton::clicked, this, [this] { EditButtonSlot(); });
    if (cancel != nullptr) connect(cancel, &QPushButton::clicked, this, [this] { CancelButtonSlot(); });
    if (m_pIPLV != nullptr) {
      // Connected once, with the dialog. Code that changes the list under a signal blocker must
      // therefore call EnableButtons itself if the current row may have changed.
      connect(m_pIPLV, &QTreeWidget::itemSelectionChanged, this, &CDVRIPAddressSelectionDlg::EnableButtons);
      connect(m_pIPLV, &QTreeWidget::itemChanged, this, &CDVRIPAddressSelectionDlg::IPRenamedSlot);
      m_pIPLV->header()->hide();
      m_pIPLV->setColumnHidden(kUdnColumn, true);
      m_pIPLV->setColumnHidden(kLoadedColumn, true);
    }
  }
  {
    admincommon::WaitCursor wait;
    InitContols(currentAddress);
    // Fires inside the event loop that exec starts below, so the columns are measured again once
    // the dialog is up.
    QTimer::singleShot(25, this, SLOT(timerDone()));
  }
  m_pIPDialog->adjustSize();
  m_pIPDialog->exec();
  // Runs however the dialog was closed, since the result of exec is not looked at. It must come
  // before the list is cleared, because the rows hold the user's changes.
  SaveResults();
  if (m_pIPLV != nullptr) {
    const QSignalBlocker quiet(m_pIPLV);
    m_pIPLV->clear();
  }
  return m_bExit;
}

void CDVRIPAddressSelectionDlg::InitContols(QString currentAddress) {
  if (m_pIPLV == nullptr) return;
  const QSignalBlocker quiet(m_pIPLV);
  m_pIPLV->clear();
  const QStringList assigned = GetAssignedIPAddresses(true);
  for (const QString& address : GetAvailableIPAddresses()) {
    if (!assigned.contains(address)) AddRow(QString(), address, address, QString());
  }
  if (m_pIPLV->topLevelItemCount() == 0) AddPlaceholder();
  if (m_pIPTextEdit != nullptr)
    m_pIPTextEdit->setText(currentAddress.isEmpty() ? m_strEnterIPAddressTxTr : currentAddress);
  UpdateColumns();
  // The list's signals are blocked here, so the buttons are not updated by the selection signal
  // and have to be set by hand.
  EnableButtons();
  EnableAddButton();
}

void CDVRIPAddressSelectionDlg::UpdateColumns() {
  if (m_pIPLV == nullptr) return;
  m_pIPLV->resizeColumnToContents(kAddressColumn);
  m_pIPLV->resizeColumnToContents(kNameColumn);
  m_pIPLV->setColumnHidden(kUdnColumn, true);
  m_pIPLV->setColumnHidden(kLoadedColumn, true);
}

void CDVRIPAddressSelectionDlg::timerDone() {
  UpdateColumns();
  UpdateColumns();
}

void CDVRIPAddressSelectionDlg::EnableAddButton() {
  if (m_pAddButton == nullptr || m_pIPTextEdit == nullptr) return;
  const QString text = m_pIPTextEdit->text();
  m_pAddButton->setEnabled(!text.isEmpty() && text != m_strEnterIPAddressTxTr && IsValidAddress(text));
}

// Any real address can be edited, but only a free one or the current camera's own can be deleted;
// without a current camera, any can. The placeholder allows neither.
void CDVRIPAddressSelectionDlg::EnableButtons() {
  if (m_pIPLV == nullptr) return;
  QTreeWidgetItem* row = m_pIPLV->currentItem();
  bool edit = false;
  bool remove = false;
  if (row != nullptr && !IsPlaceholder(row)) {
    edit = true;
    // Another camera's address is not taken away here.
    remove = row->text(kUdnColumn).isEmpty() || m_strCurDeviceUdn.isEmpty() ||
             row->text(kUdnColumn) == m_strCurDeviceUdn;
  }
  if (m_pEditButton != nullptr) m_pEditButton->setEnabled(edit);
  if (m_pDelButton != nullptr) m_pDelButton->setEnabled(remove);
}

// Tells the user about the clash itself, so callers need only give up. `except` is the row being
// renamed, which would otherwise clash with its own new text; it is null when an address is added.
bool CDVRIPAddressSelectionDlg::IsDuplicateIP(QString address, QTreeWidgetItem* except) {
  for (int i = 0; m_pIPLV != nullptr && i < m_pIPLV->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = m_pIPLV->topLevelItem(i);
    if (row != except && row->text(kAddressColumn) == address) {
      ZtMessageBox::information(m_pIPDialog, admincommon::Caption(), m_strDupIPAddressTxTr, admincommon::kOk,
                                0, 0);
      return true;
    }
  }
  if (address == HostAddress()) {
    ZtMessageBox::information(m_pIPDialog, admincommon::Caption(), m_strHostIPAddressTxTr, admincommon::kOk,
                              0, 0);
    return true;
  }
  return false;
}

void CDVRIPAddressSelectionDlg::AddButtonSlot() {
  if (m_pIPTextEdit == nullptr || m_pIPLV == nullptr) return;
  const QString address = m_pIPTextEdit->text();
  // Checked before the list is touched, so a refused address leaves the placeholder and the typed
  // text in place.
  if (!IsValidAddress(address) || IsDuplicateIP(address, nullptr)) return;
  const QSignalBlocker quiet(m_pIPLV);
  // Looking at row 0 is enough, since the placeholder is only ever put into an empty list.
  if (m_pIPLV->topLevelItemCount() > 0 && IsPlaceholder(m_pIPLV->topLevelItem(0)))
    delete m_pIPLV->topLevelItem(0);
  AddRow(QString(), address, address, QString());
  m_pIPTextEdit->clear();
  EnableAddButton();
  UpdateColumns();
}

void CDVRIPAddressSelectionDlg::EditButtonSlot() {
  if (m_pIPLV == nullptr || m_pIPLV->currentItem() == nullptr) return;
  m_pIPLV->editItem(m_pIPLV->currentItem(), kAddressColumn);
}

void CDVRIPAddressSelectionDlg::IPRenamedSlot(QTreeWidgetItem* row, int column) {
  if (row == nullptr || column != kAddressColumn || IsPlaceholder(row)) return;
  const QString text = row->text(kAddressColumn);
  // Keeps the setText below from calling this slot again.
  const QSignalBlocker quiet(m_pIPLV);
  if (IsValidAddress(text) && !IsDuplicateIP(text, row)) {
    UpdateColumns();
    return;
  }
  row->setText(kAddressColumn, row->text(kLoadedColumn));
}

void CDVRIPAddressSelectionDlg::DelButtonSlot() {
  if (m_pIPLV == nullptr || m_pIPLV->currentItem() == nullptr) return;
  QTreeWidgetItem* row = m_pIPLV->currentItem();
  // Taken before the row is deleted, to choose the next current row. Of three rows, deleting row 1
  // selects the one that moves up to 1; deleting row 2 leaves two rows, so the choice goes back to
  // row 0.
  const int index = m_pIPLV->indexOfTopLevelItem(row);
  {
    const QSignalBlocker quiet(m_pIPLV);
    delete row;
    if (m_pIPLV->topLevelItemCount() == 0) {
      AddPlaceholder();
      QTimer::singleShot(25, this, SLOT(timerDone()));
    }
    const int count = m_pIPLV->topLevelItemCount();
    m_pIPLV->setCurrentItem(m_pIPLV->topLevelItem(index < count ? index : 0));
  }
  EnableButtons();
  UpdateColumns();
}

// Hiding the dialog ends exec in Initialize, which then goes on to SaveResults.
void CDVRIPAddressSelectionDlg::CancelButtonSlot() {
  if (m_pIPDialog != nullptr) m_pIPDialog->hide();
}

// Works in two steps: the rows without a UDN become the new pool, written to the recorder as a
// whole, and then each camera whose row shows another address is changed. The cached list is
// rebuilt from the rows too, so it matches what is written.
void CDVRIPAddressSelectionDlg::SaveResults() {
  if (m_pIPLV == nullptr) return;
  m_strIPList.clear();
  for (int i = 0; i < m_pIPLV->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = m_pIPLV->topLevelItem(i);
    const QString address = row->text(kAddressColumn);
    if (!row->text(kUdnColumn).isEmpty() || IsPlaceholder(row) || m_strIPList.contains(address)) continue;
    if (IsValidAddress(address)) m_strIPList.append(address);
  }
  const QString recorder = GetLocalNVR();
  if (!recorder.isEmpty()) {
    CZtAutoRef<IDMAbstract> dm = DeviceManager();
    if (dm.IsEmpty() == 0) {
      try {
        dm->SetDeviceAttributeValue(recorder, QStringLiteral("DVR_AVAILABLE_IP"),
                                    dm->ConvertStringListToString(m_strIPList));
      } catch (const CRkException& e) {
        CMsgLogger::Instance()->LogException(e, 1);
      }
    }
  }
  CDataStore* store = CDataStore::Instance();
  bool ownRow = false;
  for (int i = 0; i < m_pIPLV->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = m_pIPLV->topLevelItem(i);
    const QString udn = row->text(kUdnColumn);
    if (udn.isEmpty()) continue;
    if (udn == m_strCurDeviceUdn) ownRow = true;
    COnlineDeviceObj* camera = store->FindOnlineDevice(udn);
    if (camera == nullptr) continue;
    // Compared with the camera's present address, so an untouched row causes no registry write and
    // starts no thread.
    if (row->text(kAddressColumn) != camera->GetIPAddress())
      SaveIPAddress(camera, row->text(kAddressColumn), this);
  }
  // Deleting the current camera's row is how its address is taken away: with no row left for it,
  // an empty address is saved.
  if (!ownRow && !m_strCurDeviceUdn.isEmpty()) {
    COnlineDeviceObj* camera = store->FindOnlineDevice(m_strCurDeviceUdn);
    if (camera != nullptr && !camera->GetIPAddress().isEmpty()) SaveIPAddress(camera, QString(), this);
  }
}

// Writes the address to the registry, then to the camera object, and leaves the camera itself to a
// thread. True means the registry took the address, not that the camera has been configured. An
// empty address clears the present one; any other text must be a valid address.
bool CDVRIPAddressSelectionDlg::SaveIPAddress(COnlineDeviceObj* camera, QString address, QObject* receiver) {
  auto* ipCamera = AsCamera(camera);
  if (ipCamera == nullptr) return false;
  if (!address.isEmpty() && !IsValidAddress(address)) return false;
  CZtAutoRef<IDMAbstract> dm = DeviceManager();
  if (dm.IsEmpty() != 0) return false;
  CDataStore* store = CDataStore::Instance();
  // Read before SetIPAddress overwrites it, because the thread needs both addresses.
  const QString old = ipCamera->GetIPAddress();
  try {
    if (address.isEmpty()) {
      // Up the chain of parents, each visited once: a registry whose parents loop ends the walk.
      QSet<QString> seen{ipCamera->GetUDN()};
      QString parent = ipCamera->GetParentUdn();
      // The camera's own UDN is in the set from the start. If A's parent is B and B's parent is A,
      // B is cleared once and the walk stops on coming back to A.
      while (!parent.isEmpty() && !seen.contains(parent)) {
        seen.insert(parent);
        dm->SetDeviceAttributeValue(parent, QStringLiteral("SYS_UpnpDevDescUrl"), QString());
        auto* device = AsCamera(store->FindOnlineDevice(parent));
        COnlineDeviceObj* plain = store->FindOnlineDevice(parent);
        // A parent the store does not know has had its registry entry cleared, but the walk ends
        // here, as its own parent cannot be asked for.
        if (plain == nullptr) break;
        if (device != nullptr)
          device->SetIPAddress(QString());
        else
          plain->SetURLBase(QString());
        parent = plain->GetParentUdn();
      }
    }
    qDebug("****IPs Modified Save Attribute %s %s", qPrintable(address),
           qPrintable(ipCamera->GetDeviceName()));
    // The registry comes first, so when it refuses the address the camera object keeps the old
    // one.
    if (!dm->SetDeviceAttributeValue(ipCamera->GetUDN(), QStringLiteral("SYS_UpnpDevDescUrl"), address)) {
      ReportRegistryFailure(ipCamera);
      return false;
    }
    ipCamera->SetIPAddress(address);
    // With neither an old nor a new address there is nothing to configure.
    if (!address.isEmpty() || !old.isEmpty()) {
      auto* thread = new CConfigureIPCameraThread(receiver);
      thread->SetDevice(ipCamera);
      thread->SetOldIPAddress(old);
      thread->SetNewIPAddress(address);
      // The device and both addresses are set before this, since the thread may run at once.
      thread->start(QThread::LowPriority);
    }
    return true;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

void CDVRIPAddressSelectionDlg::UpdateIPAddressList(QString newAddress, QString oldAddress) {
  // Called only to fill the cached list. Without it an empty cache would be written back below and
  // the pool in the registry lost.
  GetAvailableIPAddresses();
  if (!newAddress.isEmpty()) m_strIPList.removeAll(newAddress);
  if (!oldAddress.isEmpty() && IsValidAddress(oldAddress) && !m_strIPList.contains(oldAddress))
    m_strIPList.append(oldAddress);
  const QString recorder = GetLocalNVR();
  if (recorder.isEmpty()) return;
  CZtAutoRef<IDMAbstract> dm = DeviceManager();
  if (dm.IsEmpty() != 0) return;
  try {
    dm->SetDeviceAttributeValue(recorder, QStringLiteral("DVR_AVAILABLE_IP"),
                                dm->ConvertStringListToString(m_strIPList));
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

// Turns a form's base name into its file name, so "fDVRIPCameraAddressAssoc" gives
// "fDVRIPCameraAddressAssoc.ui". A null base leaves the present name unchanged.
void CDVRIPAddressSelectionDlg::initializeLMXUIFileName(RK_BUFFER base) {
  if (base != nullptr)
    m_strUI = QString::fromLatin1(reinterpret_cast<const char*>(base)) + QStringLiteral(".ui");
}

// The function keys stand in for the buttons: F1 edits, F2 deletes and F4 closes. Each handler
// returns true even when it is given no object and does nothing.
bool CDVRIPAddressSelectionDlg::handleF1Key(QObject* object) {
  if (object != nullptr) EditButtonSlot();
  return true;
}
bool CDVRIPAddressSelectionDlg::handleF2Key(QObject* object) {
  if (object != nullptr) DelButtonSlot();
  return true;
}
bool CDVRIPAddressSelectionDlg::handleF4Key(QObject* object) {
  if (object != nullptr) CancelButtonSlot();
  return true;
}

// Lights Enter and the three function keys handled above, so a change to those keys needs one here
// too. Returns 0 when there is no HID manager.
RK_BOOL CDVRIPAddressSelectionDlg::setKeyboardLightsOnEnter() {
  HIDManager* hid = getHIDManager();
  if (hid == nullptr) return 0;
  hid->ApplyLightTemplate(11);
  hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_Enter), 7, false);
  hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_F1), 6, false);
  hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_F2), 3, false);
  hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_F4), 1, false);
  hid->Apply();
  return 1;
}

// Handles two events of the address edit and passes the rest to the base class. Qt::Key_Enter is
// the keypad's key; the main one is Qt::Key_Return, which is not caught here.
bool CDVRIPAddressSelectionDlg::eventFilter(QObject* watched, QEvent* event) {
  if (CUtility::IsRunning() && watched == m_pIPTextEdit && m_pIPTextEdit != nullptr) {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Enter) {
        if (m_pAddButton != nullptr && m_pAddButton->isEnabled()) AddButtonSlot();
        // Swallowed even while Add is disabled, so that Enter on an unfinished address does not go
        // on to the dialog.
        return true;
      }
    } else if (event->type() == QEvent::FocusIn && m_pIPTextEdit->text() == m_strEnterIPAddressTxTr) {
      // Only the prompt is wiped when the edit gets the focus; an address already there stays to
      // be changed.
      m_pIPTextEdit->clear();
    }
  }
  return ZtDlgBase::eventFilter(watched, event);
}
