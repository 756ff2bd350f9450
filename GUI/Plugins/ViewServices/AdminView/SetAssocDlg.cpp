// SetAssocDlg.cpp: the device association dialog.
#include "SetAssocDlg.h"

#include "AdminCommon.h"
#include "AdminNeighbours.h"

#include "System/DataStore.h"
#include "System/DeviceAssocReceiver.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "System/ZtCheckListItem.h"

#include <QDialog>
#include <QIcon>
#include <QHeaderView>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>

// Lets the user pick devices from a tree and passes the picked UDNs to an opener object.
// Initialize loads the form once, fills or reuses the tree, ticks the rows of the given
// association and runs the dialog modally. The OK slot gathers the ticked leaves and hands them
// back, while the Cancel slot only hides the dialog. The widgets found at the first load serve
// later runs too, and the key text of a row is what ties its tick to a device.
const char* const CSetAssocDlg::m_strSetAssocUI = "fSetAssocDlg.ui";
const char* const CSetAssocDlg::m_strSetAssocDlg = "setAssocDlg";
const char* const CSetAssocDlg::m_strListView = "ListView";
const char* const CSetAssocDlg::m_strOKButton = "okButton";
const char* const CSetAssocDlg::m_strCancelButton = "cancelButton";
const char* const CSetAssocDlg::m_strDevicesHeader = "DEVICES_HEADER";

namespace {

const char kAppIcon[] = "Packages/Resources/AppIcon.png";
// The key a row carries, the device's UDN, is its column-1 text; the tree shows column 0 only.
constexpr int kKeyColumn = 1;

// The opener is known only as a QObject, so the cast decides at run time whether it takes
// associations. A null opener or one of another class gives null, and the list goes nowhere.
void HandBack(QObject* opener, const QStringList& udns) {
  if (auto* receiver = dynamic_cast<IDeviceAssocReceiver*>(opener)) receiver->SetNewAssoc(udns);
}

// One matching service is enough. The test looks for a fragment that ends in a colon, so the
// version behind it does not matter; a device without services is no audio device.
bool IsAudioDevice(const COnlineDeviceObj* device) {
  const ZtStringMap services = device->GetServices();
  for (auto it = services.constBegin(); it != services.constEnd(); ++it) {
    if (it.key().contains(QStringLiteral(":service:AudioOutput:")) ||
        it.key().contains(QStringLiteral(":service:AudioInput:"))) {
      return true;
    }
  }
  return false;
}

using admincommon::IsDisabled;

}  // namespace

CSetAssocDlg::CSetAssocDlg() : m_pTreeViewWidget(AdminGetPlugin("TreeViewWidget"), 0) {}

CSetAssocDlg::~CSetAssocDlg() { delete m_pSetAssocDlg; }

void CSetAssocDlg::Initialize(QObject* deviceTab, QWidget* parent, QStringList assoc, bool audioDevice,
                              bool* init) {
  // Set before the tree is built, since InitListView reads it. A tree that is kept still lists the
  // kind of device it was built for, so a caller that changes the kind must ask for a rebuild
  // through `init`.
  m_bAudioDevice = audioDevice;
  m_pDeviceTab = deviceTab;
  if (m_pSetAssocDlg == nullptr) {
    QWidget* loaded =
        SlotLoadDialog(QString::fromLatin1(m_strSetAssocUI), parent, QString::fromLatin1(m_strSetAssocDlg),
                       QStringLiteral("admin"), QString(), QString());
    m_pSetAssocDlg = qobject_cast<QDialog*>(loaded);
    // A form whose root is no dialog is deleted and the member stays null, so the next call tries
    // the load again.
    if (m_pSetAssocDlg == nullptr) {
      delete loaded;
      return;
    }
    CUtility::ReparentDlg(parent, m_pSetAssocDlg, QString::fromLatin1(kAppIcon), true);
    m_pListView = m_pSetAssocDlg->findChild<QTreeWidget*>(QString::fromLatin1(m_strListView));
    if (m_pListView != nullptr) {
      m_pListView->setColumnCount(1);
      m_pListView->setHeaderLabels({SlotGetResource(
          QStringLiteral("Labels"), QString::fromLatin1(m_strDevicesHeader), QStringLiteral("text"))});
    }
    m_pOKButton = m_pSetAssocDlg->findChild<QPushButton*>(QString::fromLatin1(m_strOKButton));
    m_pCancelButton = m_pSetAssocDlg->findChild<QPushButton*>(QString::fromLatin1(m_strCancelButton));
    if (m_pOKButton != nullptr)
      connect(m_pOKButton, &QPushButton::clicked, this, &CSetAssocDlg::OKButtonSlot);
    if (m_pCancelButton != nullptr) {
      connect(m_pCancelButton, &QPushButton::clicked, this, &CSetAssocDlg::CancelButtonSlot);
    }
  }
  if (m_pListView != nullptr) {
    const bool rebuild = (init != nullptr && *init) || m_pListView->topLevelItemCount() == 0;
    if (rebuild) {
      InitListView();
      if (init != nullptr) *init = false;
    } else {
      m_pListView->collapseAll();
    }
    // Sets each leaf anew, also in a reused tree, so ticks left from a cancelled run do not
    // survive. Scrolling to a ticked leaf opens its collapsed folder; the last scroll brings the
    // view back to the top.
    SetCurrentItem(m_pListView->topLevelItem(0), assoc);
    if (QTreeWidgetItem* first = m_pListView->topLevelItem(0)) m_pListView->scrollToItem(first);
  }
  m_pSetAssocDlg->exec();
}

bool CSetAssocDlg::IsAssocDlgShown() const {
  return m_pSetAssocDlg != nullptr && !m_pSetAssocDlg->isHidden();
}

bool CSetAssocDlg::AddDeviceItem(QTreeWidget* tree, CListViewPairHndlr* pairs, COnlineDeviceObj* device,
                                 bool audioDevice) {
  if (device->GetState() == DS_DELETED) return false;
  const bool camera = device->GetClassName() == QLatin1String("COnlineCameraDeviceObj");
  // The audio tree takes whatever offers an audio service, cameras included; the other tree goes
  // by the object's class alone.
  if (audioDevice ? !IsAudioDevice(device) : !camera) return false;
  QString text = device->GetAttribute(QStringLiteral("friendlyName"));
  if (text.isEmpty()) text = device->GetUDN();
  if (camera && IsDisabled(device)) text += CUtility::GetDisabledListViewItemText();
  QTreeWidgetItem* folder = nullptr;
  if (pairs != nullptr) {
    if (device->GetAttribute(QStringLiteral("SYS_PERM_Location")).isEmpty()) {
      folder = pairs->InsertListViewFolder(tree, CUtility::GetUnknownText());
    } else {
      folder = pairs->CreateJustLocationFolders(device, tree, nullptr);
    }
  }
  // The new row starts at the top level of the tree. It has to be taken out before it goes into a
  // folder, because addChild ignores an item that still belongs to a view. Without a folder it
  // stays at the top.
  auto* item = new CZtCheckListItem(tree, text, device->GetUDN());
  if (folder != nullptr) {
    tree->takeTopLevelItem(tree->indexOfTopLevelItem(item));
    folder->addChild(item);
  }
  item->setCheckState(0, Qt::Unchecked);
  item->activate();
  QPixmap pixmap;
  CUtility::GetCachedPixmapFullPath(device->GetOnlineBM(), pixmap);
  item->setIcon(0, QIcon(pixmap));
  return true;
}

void CSetAssocDlg::InitListView(std::chrono::nanoseconds* longestHold) {
  if (m_pListView == nullptr) return;
  m_pListView->clear();
  CZtAutoRef<IZtPlugin> pairPlugin(AdminGetPlugin("ListViewPairHndlr"), 0);
  CListViewPairHndlr* pairs =
      pairPlugin.IsEmpty() != 0 ? nullptr : AdminNeighbour<CListViewPairHndlr>(&*pairPlugin);
  CDataStore* store = CDataStore::Instance();
  QRecursiveMutex* mutex = store->GetDeviceListMutex();
  std::chrono::nanoseconds longest{0};
  try {
    // The mutex covers the iterator's construction and then one device at a time, so other threads
    // get at the list between two rows. The clock starts after the lock is taken, so waiting for
    // it does not count as holding.
    mutex->lock();
    CDataStore::OnlineIterator it(store->m_onlineDeviceList);
    mutex->unlock();
    for (;;) {
      ZtOnlineListLocker lock(mutex);
      const auto start = std::chrono::steady_clock::now();
      COnlineDeviceObj* device = it.current();
      if (device == nullptr) break;
      ++it;
      AddDeviceItem(m_pListView, pairs, device, m_bAudioDevice);
      longest = std::max(longest, std::chrono::steady_clock::now() - start);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  if (longestHold != nullptr) *longestHold = longest;
}

namespace {
// Past the last row both lookups get an index out of range and return null, which ends the
// callers' loops: in a tree of three rows, row 2 asks for row 3.
QTreeWidgetItem* NextSibling(QTreeWidgetItem* item) {
  if (QTreeWidgetItem* parent = item->parent()) return parent->child(parent->indexOfChild(item) + 1);
  QTreeWidget* tree = item->treeWidget();
  return tree != nullptr ? tree->topLevelItem(tree->indexOfTopLevelItem(item) + 1) : nullptr;
}
}  // namespace

void CSetAssocDlg::SetCurrentItem(QTreeWidgetItem* item, const QStringList& assoc) {
  for (; item != nullptr; item = NextSibling(item)) {
    // A row with children counts as a folder: the walk goes into it and leaves its own check state
    // alone.
    if (item->childCount() > 0) {
      SetCurrentItem(item->child(0), assoc);
    } else if (assoc.contains(item->text(kKeyColumn))) {
      item->setCheckState(0, Qt::Checked);
      if (m_pListView != nullptr) m_pListView->scrollToItem(item);
    } else {
      item->setCheckState(0, Qt::Unchecked);
    }
  }
}

void CSetAssocDlg::RecurseLVForSel(QTreeWidgetItem* item, QStringList& list) {
  for (; item != nullptr; item = NextSibling(item)) {
    if (item->childCount() > 0) {
      RecurseLVForSel(item->child(0), list);
    } else if (item->checkState(0) == Qt::Checked) {
      list.append(item->text(kKeyColumn));
    }
  }
}

void CSetAssocDlg::OKButtonSlot() {
  QStringList ticked;
  if (m_pListView != nullptr) RecurseLVForSel(m_pListView->topLevelItem(0), ticked);
  // Hands back an empty list when nothing is ticked, which is how an association is cleared.
  // Hiding the dialog afterwards ends the modal loop started in Initialize.
  HandBack(m_pDeviceTab, ticked);
  if (m_pSetAssocDlg != nullptr) m_pSetAssocDlg->hide();
}

void CSetAssocDlg::CancelButtonSlot() {
  if (m_pSetAssocDlg != nullptr) m_pSetAssocDlg->hide();
}
