// RelayList.cpp: the relay list: one row per relay the user may trigger, under its location folders.
#include "RelayPicker.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/ListViewPairHndlr.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/Utility.h"

#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QTreeWidget>

#include <memory>

namespace {

constexpr const char* kRelayIcon = "Packages/Resources/16x16TabStatusIcons/relay_16x16.png";
constexpr const char* kFolderIcon = "Packages/Resources/DUI/VGA/FwdEnabled.png";
constexpr const char* kRelayRight = "urn:schemas-varno-com#action#Relay#RelayControl#TriggerRelay";
constexpr const char* kArrayRight =
    "urn:schemas-varno-com#action#RelayArray#RelayArrayConfiguration#TriggerRelay";

bool Allowed(const char* right, const COnlineDeviceObj* device) {
  return CDataStore::Instance()->CheckAccess(QString::fromLatin1(right), QStringLiteral("SYS_PERM_DeviceUdn"),
                                             device->GetUdn());
}

bool OfClass(const char* className, const COnlineDeviceObj* device) {
  return CDataStore::Instance()->IsDeviceObjClass(QString::fromLatin1(className), device->GetDeviceType());
}

}  // namespace

CCheckRelayTreeItem::CCheckRelayTreeItem(QTreeWidgetItem* parent, QString strName, COnlineDeviceObj* pDevice,
                                         int nIndex)
    : QTreeWidgetItem(parent, QStringList{strName}),
      m_strUdn(pDevice != nullptr ? pDevice->GetUdn() : QString()),
      m_nIndex(nIndex) {
  setData(0, Qt::DisplayRole, strName);
  QPixmap pixmap;
  CUtility::GetCachedPixmapFullPath(QString::fromLatin1(kRelayIcon), pixmap);
  setIcon(0, QIcon(pixmap));
}

bool CCheckRelayTreeItem::operator<(const QTreeWidgetItem& other) const {
  const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : 0;
  return text(column).toLower() < other.text(column).toLower();
}

void CRelayPicker::MarkFolder(QTreeWidgetItem* folder) {
  if (folder != nullptr) folder->setIcon(0, QIcon(QString::fromLatin1(kFolderIcon)));
}

void CRelayPicker::InitContols(COnlineDeviceObj* pRelayDevice, int nIndex, bool bExecuteRelay) {
  m_pCurItem = nullptr;
  if (m_pRelayLV != nullptr) m_pRelayLV->clear();
  CDataStore* store = CDataStore::Instance();
  QRecursiveMutex* mutex = store->GetOnlineListMutex();
  std::unique_ptr<CDataStore::OnlineIterator> it;
  {
    ZtOnlineListLocker lock(mutex);
    it = std::make_unique<CDataStore::OnlineIterator>(store->m_onlineDeviceList);
  }
  IZtPlugin* handler = nullptr;
  if (m_pRelayLV != nullptr && CFactory::Instance()->CreatePluginByName("ListViewPairHndlr", &handler) == 1 &&
      AsListViewPairHndlr(handler) != nullptr) {
    try {
      for (;;) {
        ZtOnlineListLocker lock(mutex);
        COnlineDeviceObj* device = it->current();
        if (device == nullptr) break;
        ++*it;
        if (device->GetState() == DS_DELETED) continue;
        const bool relay = OfClass("COnlineRelayDeviceObj", device);
        const bool array = !relay && OfClass("COnlineRelayArrayDeviceObj", device);
        if (!relay && !array) continue;
        if (bExecuteRelay && device->GetState() != ONLINE) continue;
        if (relay && Allowed(kRelayRight, device))
          AddRelayToListView(pRelayDevice, device, handler);
        else if (array && Allowed(kArrayRight, device))
          AddRelayArrayToListView(pRelayDevice, nIndex, device, handler);
      }
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
  }
  {
    ZtOnlineListLocker lock(mutex);
    it.reset();
  }
  if (handler != nullptr) handler->Release(-1);
  if (m_pRelayLV == nullptr) return;
  m_pRelayLV->setCurrentItem(m_pCurItem);
  if (m_pRelaySelTx != nullptr)
    m_pRelaySelTx->setText(m_pCurItem != nullptr ? m_pCurItem->text(0) : m_strNoSelectionTr);
  if (m_pCurItem != nullptr) m_pRelayLV->scrollToItem(m_pCurItem);
}

void CRelayPicker::AddRelayToListView(COnlineDeviceObj* pRelayDevice, COnlineDeviceObj* pDevice,
                                      IZtPlugin* pListViewPairHndlr) {
  CListViewPairHndlr* pairs = AsListViewPairHndlr(pListViewPairHndlr);
  QTreeWidgetItem* folder = pDevice->GetLocationList().isEmpty()
                                ? pairs->InsertListViewFolder(m_pRelayLV, CUtility::GetUnknownText())
                                : pairs->CreateJustLocationFolders(pDevice, m_pRelayLV, nullptr);
  if (folder == nullptr) return;
  MarkFolder(folder);
  auto* row = new CCheckRelayTreeItem(folder, pDevice->GetName(), pDevice, -1);
  if (pRelayDevice == pDevice)
    Preselect(row);
  else
    row->setCheckState(0, Qt::Unchecked);
}

void CRelayPicker::AddRelayArrayToListView(COnlineDeviceObj* pRelayDevice, int nIndex,
                                           COnlineDeviceObj* pDevice, IZtPlugin* pListViewPairHndlr) {
  if (!pDevice->GetMembersLoaded()) pDevice->LoadRelays();
  m_pRelayLV->setSortingEnabled(false);
  RelaySearchThread search(this, pRelayDevice, nIndex, pDevice, pListViewPairHndlr, m_pRelayLV);
  search.run();
  m_pRelayLV->sortItems(0, Qt::AscendingOrder);
}

RelaySearchThread::RelaySearchThread(CRelayPicker* dialog, COnlineDeviceObj* pRelayDevice, int nIndex,
                                     COnlineDeviceObj* pDevice, IZtPlugin* pListViewPairHndlr,
                                     QTreeWidget* pRelayLV)
    : _pDialog(dialog),
      _pListViewPairHndlr(pListViewPairHndlr),
      _pDevice(pDevice),
      _pRelayDevice(pRelayDevice),
      _pRelayLV(pRelayLV),
      _nIndex(nIndex) {}

void RelaySearchThread::run() {
  CListViewPairHndlr* pairs = AsListViewPairHndlr(_pListViewPairHndlr);
  const QList<std::shared_ptr<COnlineDeviceObj>> relays = _pDevice->GetRelayObjects();
  for (int i = 0; i < relays.size(); ++i) {
    _pRelayObj = relays.at(i).get();
    if (_pRelayObj == nullptr) continue;
    QString name = _pRelayObj->GetName();
    if (name.isEmpty()) {
      const QString array = _pDevice->GetName().isEmpty() ? _pDevice->GetUdn() : _pDevice->GetName();
      name = CUtility::AddArrayNumberToStr(array, QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
    }
    QTreeWidgetItem* folder = nullptr;
    if (!_pRelayObj->GetLocationList().isEmpty())
      folder = pairs->CreateJustLocationFolders(_pRelayObj, _pRelayLV, nullptr);
    else if (!_pDevice->GetLocationList().isEmpty())
      folder = pairs->CreateJustLocationFolders(_pDevice, _pRelayLV, nullptr);
    else
      folder = pairs->InsertListViewFolder(_pRelayLV, CUtility::GetUnknownText());
    if (folder == nullptr) continue;
    CRelayPicker::MarkFolder(folder);
    auto* row = new CCheckRelayTreeItem(folder, name, _pDevice, i);
    if (_pRelayDevice == _pDevice && _nIndex == i)
      _pDialog->Preselect(row);
    else
      row->setCheckState(0, Qt::Unchecked);
  }
}
