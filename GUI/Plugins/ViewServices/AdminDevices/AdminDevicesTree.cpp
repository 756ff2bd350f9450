// AdminDevicesTree.cpp: the devices tab's tree: the full rebuild, the placing of one device, the
// number texts of cameras, monitors and alarms and the device counts of the folders.
#include "AdminDevicesEvents.h"
#include "OnlineListWalk.h"
#include "AdminDevicesTab.h"
#include "DeviceTreeView.h"
#include "TreeViewWidget.h"

#include "System/DataStore.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/Utility.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QHeaderView>
#include <QMetaObject>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QThread>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>

#include <optional>
#include <unordered_set>

namespace {

// The tree plug-in's table: the tab holds it by its root interface.
IZtTreeViewWidget* TreeHelper(IZtPlugin* plugin) { return static_cast<IZtTreeViewWidget*>(plugin); }

// A folder row of the tree plug-in (it carries no device), or none.
IZtTreeRow* Folder(QTreeWidgetItem* item) {
  IZtTreeRow* row = AsTreeRow(item);
  return row != nullptr && row->GetDevice() == nullptr ? row : nullptr;
}

bool IsOfClass(COnlineDeviceObj* device, const char* className) {
  return device->GetClassName() == QLatin1String(className) ||
         CDataStore::Instance()->IsDeviceOfClass(QLatin1String(className), device->GetDeviceType());
}

// The number a camera, monitor or alarm is known by; empty for other kinds.
QString DeviceNumber(COnlineDeviceObj* device) {
  if (device == nullptr) return QString();
  if (IsOfClass(device, "COnlineCameraDeviceObj")) {
    if (auto* camera = dynamic_cast<COnlineCameraDeviceObj*>(device))
      return QString::number(camera->GetCameraNumber());
    // The tree plug-in's reading of the number, which its library keeps to itself.
    bool ok = false;
    const uint number = device->GetAttribute(QStringLiteral("SYS_CameraNumber")).trimmed().toUInt(&ok);
    return QString::number(ok ? number : 0U);
  }
  if (IsOfClass(device, "COnlineMonitorDeviceObj")) {
    // The number the monitor page shows and saves: the one it set, else the registry's.
    if (auto* monitor = dynamic_cast<COnlineMonitorDeviceObj*>(device))
      return QString::number(monitor->GetDeviceMonitorNum());
    return QString::number(device->GetAttribute(QStringLiteral("MonitorNumber")).toInt());
  }
  if (IsOfClass(device, "COnlineAlarmDeviceObj"))
    return QString::number(device->GetAttribute(QStringLiteral("SYS_AlarmNumber")).toInt());
  return QString();
}

// Runs `walk` with a fresh iterator over the online list, made and dropped under the list mutex
// (the walk takes the mutex for its own steps).
template <class Walk>
QTreeWidgetItem* WithListIterator(QRecursiveMutex* listMutex, Walk walk) {
  std::optional<CDataStore::OnlineIterator> it;
  {
    ZtOnlineListLocker lock(listMutex);
    it.emplace(CDataStore::Instance()->m_onlineDeviceList);
  }
  QTreeWidgetItem* result = walk(*it);
  ZtOnlineListLocker lock(listMutex);
  it.reset();
  return result;
}

}  // namespace

void CAdminDevicesTab::InitListView() {
  if (m_pDeviceListView == nullptr) return;
  if (m_nFilterType == ZT_FILTER_NVR_ASSOC) {
    AddAllDeviceByNVRAssoc();
    return;
  }
  FlushRowEvents();
  BeginRebuild();
  const auto rebuilt = qScopeGuard([this] { EndRebuild(); });
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  QCoreApplication::processEvents();
  m_nTreeItemCount = 0;
  QList<COnlineDeviceObj*> admitted;
  {
    QMutexLocker viewLock(&m_listViewMutex);
    m_pDeviceListView->clear();
    QCoreApplication::processEvents();
    m_pCurTreeItem = nullptr;
    m_pDeviceListView->setUpdatesEnabled(false);
    m_pDeviceListView->setSortingEnabled(false);
    WalkOnlineDevices([&](COnlineDeviceObj* device) {
      if (device->GetDeviceState() != DS_DELETED && CheckFilters(device, true)) admitted.append(device);
      return true;
    });
  }
  AddItemsToTree(&admitted);
  if (m_pCurTreeItem != nullptr) m_pDeviceListView->scrollToItem(m_pCurTreeItem);
  QApplication::restoreOverrideCursor();
  SortOnce();
  m_pDeviceListView->setUpdatesEnabled(true);
  HideProgressBar();
}

void CAdminDevicesTab::SortOnce() {
  // Switching sorting on sorts by the header's column and order, and sorting by another column or
  // order after it sorts every row again: the header takes the tree's order first.
  m_pDeviceListView->header()->setSortIndicator(0, Qt::AscendingOrder);
  m_pDeviceListView->setSortingEnabled(true);
}

void CAdminDevicesTab::AddItemsToTree(QList<COnlineDeviceObj*>* pList) {
  if (pList == nullptr) return;
  InitProgressBar(static_cast<int>(pList->size()));
  // A folder's text changes with each device below it: the fill writes each once at its end.
  m_bCountTextsAfterFill = true;
  const auto counted = qScopeGuard([this] {
    m_bCountTextsAfterFill = false;
    for (int i = 0; m_pDeviceListView != nullptr && i < m_pDeviceListView->topLevelItemCount(); ++i)
      SetLocationCountsBelow(m_pDeviceListView->topLevelItem(i));
  });
  for (COnlineDeviceObj* device : *pList) {
    if (m_nFilterType == ZT_FILTER_PHY_CONN) {
      AddAllDevicesByPhyConn(m_pDeviceListView, device, false);
    } else if (m_nFilterType != ZT_FILTER_NVR_ASSOC) {
      QTreeWidgetItem* item = InsertDeviceTreeItem(device, false);
      if (device == m_pCurDevice) m_pCurTreeItem = item;
    }
    UpdateProgressBar(m_nTreeItemCount);
  }
}

QTreeWidgetItem* CAdminDevicesTab::InsertDeviceTreeItem(COnlineDeviceObj* pDevice, bool bCheckFilters) {
  if (pDevice == nullptr) return nullptr;
  if (bCheckFilters && !CheckFilters(pDevice, true)) return nullptr;
  const int rowsBefore = m_nTreeItemCount;
  QTreeWidgetItem* item = nullptr;
  if (m_nFilterType == ZT_FILTER_NVR_ASSOC) {
    item = AddDeviceByNVRAssoc(m_pDeviceListView, pDevice, nullptr);
  } else if (m_nFilterType == ZT_FILTER_PHY_CONN) {
    item = AddDeviceByPhyConn(m_pDeviceListView, pDevice);
  } else if (m_pTreeViewWidget != nullptr && m_pDeviceListView != nullptr) {
    IZtTreeViewWidget* helper = TreeHelper(m_pTreeViewWidget);
    item = m_nFilterType == ZT_FILTER_ALL_TYPES
               ? helper->AddDeviceByType(m_pDeviceListView, pDevice, false)
               : helper->AddDeviceByLocation(m_pDeviceListView, pDevice, false);
    if (item != nullptr) {
      ++m_nTreeItemCount;
      if (m_pDeviceListView->columnCount() > 1) {
        item->setData(1, Qt::DisplayRole, pDevice->GetTypeName());
        item->setFlags(item->flags() | Qt::ItemIsDragEnabled);
      }
      if (m_nFilterType == ZT_FILTER_ALL_TYPES) item->setFlags(item->flags() & ~Qt::ItemIsDragEnabled);
    }
  }
  AddDeviceNumberToListView(item, pDevice);
  // The folders count what a rebuild counts for the row and what its placing brought along; a row
  // that was there already, found again, adds nothing.
  const int counted = m_nTreeItemCount > rowsBefore ? CountedDevices(item) : 0;
  for (int i = 0; i < counted; ++i) UpdateLocationCount(item, true);
  return item;
}

int CAdminDevicesTab::CountedDevices(QTreeWidgetItem* pRow) {
  if (pRow == nullptr || CDataStore::GetItemDevice(pRow) == nullptr) return 0;
  const bool inFolder = Folder(pRow->parent()) != nullptr;
  if (m_nFilterType == ZT_FILTER_PHY_CONN) {
    // A chain of connected devices counts once, for the row it starts at in its folder.
    return inFolder ? 1 : 0;
  }
  if (m_nFilterType == ZT_FILTER_NVR_ASSOC) {
    // A recorder stands in its folder for the cameras it records, and counts as none of them.
    return inFolder ? pRow->childCount() : 1;
  }
  return 1;
}

void CAdminDevicesTab::AddDeviceNumberToListView(QTreeWidgetItem* pItem, COnlineDeviceObj* pDevice) {
  if (pItem == nullptr || pDevice == nullptr) return;
  const QString number = DeviceNumber(pDevice);
  if (number.isEmpty()) return;
  QString name = pDevice->GetDeviceName();
  if (name.isEmpty()) name = pDevice->GetUdn();
  pItem->setData(0, Qt::DisplayRole, CUtility::AddDeviceNumberToStr(name, number));
}

void CAdminDevicesTab::UpdateLocationCount(QTreeWidgetItem* pItem, bool bAdd) {
  for (QTreeWidgetItem* item = pItem; item != nullptr; item = item->parent()) {
    if (IZtTreeRow* folder = Folder(item)) {
      folder->SetDeviceCount(folder->GetDeviceCount() + (bAdd ? 1 : -1));
      if (!m_bCountTextsAfterFill) SetLocationCount(item);
    }
  }
}

void CAdminDevicesTab::SetLocationCountsBelow(QTreeWidgetItem* pItem) {
  IZtTreeRow* folder = Folder(pItem);
  // Folders hang only off folders; a folder no device was counted in keeps its plain name.
  if (folder == nullptr) return;
  if (folder->GetDeviceCount() != 0) SetLocationCount(pItem);
  for (int i = 0; i < pItem->childCount(); ++i) SetLocationCountsBelow(pItem->child(i));
}

void CAdminDevicesTab::SetLocationCount(QTreeWidgetItem* pItem) {
  IZtTreeRow* folder = Folder(pItem);
  if (folder == nullptr) return;
  QString name = folder->GetLocName();
  if (name.isEmpty()) name = CUtility::GetUnknownText();
  pItem->setData(0, Qt::DisplayRole,
                 name + QStringLiteral(" (") + QString::number(folder->GetDeviceCount()) + QLatin1Char(')'));
}

void CAdminDevicesTab::AddAllDevicesByPhyConn(QTreeWidget* pTree, COnlineDeviceObj* pDevice,
                                              bool bCheckFilters) {
  if (pDevice == nullptr || pDevice->GetDeviceType() != m_strVarnoBaseType) return;
  if (bCheckFilters && !CheckFilters(pDevice, true)) return;
  CDataStore* store = CDataStore::Instance();
  QRecursiveMutex* listMutex = store->GetDeviceListMutex();
  QTreeWidgetItem* item = WithListIterator(listMutex, [&](CDataStore::OnlineIterator& it) {
    return AddChildDeviceByPhyConn(pTree, nullptr, pDevice->GetParentUdn(), it, listMutex);
  });
  UpdateLocationCount(item, true);
}

QTreeWidgetItem* CAdminDevicesTab::AddChildDeviceByPhyConn(QTreeWidget* pTree, QTreeWidgetItem* pParent,
                                                           const QString& parentUdn,
                                                           CDataStore::OnlineIterator& it,
                                                           QRecursiveMutex* pMutex, const QStringList& path) {
  if (parentUdn.isEmpty() || m_pTreeViewWidget == nullptr) return nullptr;
  IZtTreeViewWidget* helper = TreeHelper(m_pTreeViewWidget);
  CDataStore* store = CDataStore::Instance();
  QTreeWidgetItem* last = nullptr;
  {
    ZtOnlineListLocker lock(pMutex);
    it.toFirst();
  }
  try {
    while (true) {
      // The whole step, the devices below this one included, runs under the list mutex.
      ZtOnlineListLocker step(pMutex);
      COnlineDeviceObj* device = it.current();
      if (device == nullptr) break;
      if (device->GetDeviceState() != DS_DELETED && device->GetParentUdn() == parentUdn &&
          CheckFilters(device, true)) {
        const QString udn = device->GetUdn();
        if (path.contains(udn)) {
          CMsgLogger::Instance()->LogText(QStringLiteral("Devices tab: the connections of ") + udn +
                                              QStringLiteral(" loop; left out below ") + parentUdn,
                                          1);
        } else {
          QTreeWidgetItem* item = pParent != nullptr ? helper->CreateTreeViewItem(pParent, device)
                                                     : helper->AddDeviceByLocation(pTree, device, false);
          if (item != nullptr) {
            store->InitDeviceTreeItem(item, device);
            item->setData(1, Qt::DisplayRole, device->GetTypeName());
            ++m_nTreeItemCount;
            if (device == m_pCurDevice) m_pCurTreeItem = item;
            AddDeviceNumberToListView(item, device);
            QStringList below = path;
            below.append(udn);
            CDataStore::OnlineIterator deeper(it);  // made and dropped under the step's hold
            AddChildDeviceByPhyConn(pTree, item, udn, deeper, pMutex, below);
            last = item;
          }
        }
      }
      ++it;
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  return last;
}

QTreeWidgetItem* CAdminDevicesTab::AddDeviceByPhyConn(QTreeWidget* pTree, COnlineDeviceObj* pDevice) {
  if (pTree == nullptr || pDevice == nullptr || m_pTreeViewWidget == nullptr) return nullptr;
  CDataStore* store = CDataStore::Instance();
  QRecursiveMutex* listMutex = store->GetDeviceListMutex();
  if (pDevice->GetDeviceType() == m_strVarnoBaseType) {
    if (QTreeWidgetItem* found = CDataStore::FindDeviceItem(pTree->topLevelItem(0), pDevice)) return found;
    return WithListIterator(listMutex, [&](CDataStore::OnlineIterator& it) {
      return AddChildDeviceByPhyConn(pTree, nullptr, pDevice->GetParentUdn(), it, listMutex);
    });
  }
  COnlineDeviceObj* root = store->GetOnlineDevice(pDevice->GetVarnoDeviceUdn());
  QTreeWidgetItem* rootItem =
      root != nullptr ? CDataStore::FindDeviceItem(pTree->topLevelItem(0), root) : nullptr;
  if (rootItem == nullptr) return nullptr;
  QTreeWidgetItem* parentItem = rootItem;
  if (pDevice->GetParentUdn() != pDevice->GetVarnoDeviceUdn()) {
    COnlineDeviceObj* parent = store->GetOnlineDevice(pDevice->GetParentUdn());
    parentItem = parent != nullptr ? CDataStore::FindDeviceItemBelow(rootItem->child(0), parent) : nullptr;
    if (parentItem == nullptr) return nullptr;
  }
  if (QTreeWidgetItem* found = CDataStore::FindDeviceChildItem(parentItem->child(0), pDevice)) return found;
  QTreeWidgetItem* item = TreeHelper(m_pTreeViewWidget)->CreateTreeViewItem(parentItem, pDevice);
  if (item == nullptr) return nullptr;
  store->InitDeviceTreeItem(item, pDevice);
  item->setData(1, Qt::DisplayRole, pDevice->GetTypeName());
  item->setFlags(item->flags() & ~Qt::ItemIsDragEnabled);
  ++m_nTreeItemCount;
  if (pDevice == m_pCurDevice) m_pCurTreeItem = item;
  WithListIterator(listMutex, [&](CDataStore::OnlineIterator& it) {
    return AddChildDeviceByPhyConn(pTree, item, pDevice->GetUdn(), it, listMutex);
  });
  return item;
}

namespace {
// A device row made by the tab itself below another row: bound, typed, not draggable.
void FinishRow(QTreeWidgetItem* item, COnlineDeviceObj* device) {
  CDataStore::Instance()->InitDeviceTreeItem(item, device);
  item->setData(1, Qt::DisplayRole, device->GetTypeName());
  item->setFlags(item->flags() & ~Qt::ItemIsDragEnabled);
}
}  // namespace

void CAdminDevicesTab::AddAllDeviceByNVRAssoc() {
  if (m_pDeviceListView == nullptr) return;
  CDataStore* store = CDataStore::Instance();
  FlushRowEvents();
  BeginRebuild();
  const auto rebuilt = qScopeGuard([this] { EndRebuild(); });
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  m_nTreeItemCount = 0;
  m_pDeviceListView->clear();
  QCoreApplication::processEvents();
  m_pCurTreeItem = nullptr;
  m_pDeviceListView->setUpdatesEnabled(false);
  m_pDeviceListView->setSortingEnabled(false);
  const QStringList cameras =
      store->GetDeviceUDNsOfType(store->GetDeviceTypeForKey(QStringLiteral("CAMERA")));
  InitProgressBar(static_cast<int>(cameras.size()));
  for (const QString& udn : cameras) {
    COnlineDeviceObj* camera = store->GetOnlineDevice(udn);
    if (camera == nullptr || camera->GetNVRUdn().isEmpty() || !CheckFilters(camera, true)) continue;
    UpdateProgressBar(m_nTreeItemCount);
    COnlineDeviceObj* recorder = store->GetOnlineDevice(camera->GetNVRUdn());
    if (recorder == nullptr || !CheckFilters(recorder, true)) continue;
    QTreeWidgetItem* recorderItem = CDataStore::FindDeviceItem(m_pDeviceListView->topLevelItem(0), recorder);
    if (recorderItem == nullptr && m_pTreeViewWidget != nullptr) {
      recorderItem = TreeHelper(m_pTreeViewWidget)->AddDeviceByLocation(m_pDeviceListView, recorder, false);
      if (recorderItem != nullptr) {
        FinishRow(recorderItem, recorder);
        ++m_nTreeItemCount;
        if (recorder == m_pCurDevice) m_pCurTreeItem = recorderItem;
      }
    }
    if (recorderItem == nullptr) continue;
    if (CDataStore::FindDeviceChildItem(recorderItem->child(0), camera) != nullptr) continue;
    QTreeWidgetItem* item = TreeHelper(m_pTreeViewWidget)->CreateTreeViewItem(recorderItem, camera);
    if (item == nullptr) continue;
    FinishRow(item, camera);
    ++m_nTreeItemCount;
    if (camera == m_pCurDevice) m_pCurTreeItem = item;
    AddDeviceNumberToListView(item, camera);
    UpdateLocationCount(recorderItem, true);
  }
  if (m_pCurTreeItem != nullptr) m_pDeviceListView->scrollToItem(m_pCurTreeItem);
  QApplication::restoreOverrideCursor();
  SortOnce();
  m_pDeviceListView->setUpdatesEnabled(true);
  HideProgressBar();
}

QTreeWidgetItem* CAdminDevicesTab::AddDeviceByNVRAssoc(QTreeWidget* pTree, COnlineDeviceObj* pDevice,
                                                       QTreeWidgetItem* pNVRItem) {
  if (pTree == nullptr || pDevice == nullptr || m_pTreeViewWidget == nullptr) return nullptr;
  CDataStore* store = CDataStore::Instance();
  IZtTreeViewWidget* helper = TreeHelper(m_pTreeViewWidget);
  auto place = [&](QTreeWidgetItem* item) {
    if (item == nullptr) return item;
    FinishRow(item, pDevice);
    ++m_nTreeItemCount;
    if (pDevice == m_pCurDevice) m_pCurTreeItem = item;
    return item;
  };
  if (IsOfClass(pDevice, "COnlineCameraDeviceObj")) {
    if (pDevice->GetNVRUdn().isEmpty()) return nullptr;
    if (pNVRItem != nullptr) return place(helper->CreateTreeViewItem(pNVRItem, pDevice));
    COnlineDeviceObj* recorder = store->GetOnlineDevice(pDevice->GetNVRUdn());
    QTreeWidgetItem* recorderItem =
        recorder != nullptr ? CDataStore::FindDeviceItem(pTree->topLevelItem(0), recorder) : nullptr;
    if (recorderItem == nullptr) return nullptr;
    if (QTreeWidgetItem* found = CDataStore::FindDeviceChildItem(recorderItem->child(0), pDevice))
      return found;
    return place(helper->CreateTreeViewItem(recorderItem, pDevice));
  }
  if (IsOfClass(pDevice, "COnlineNVRDeviceObj")) {
    if (QTreeWidgetItem* found = CDataStore::FindDeviceItem(pTree->topLevelItem(0), pDevice)) return found;
    QTreeWidgetItem* item = place(helper->AddDeviceByLocation(pTree, pDevice, false));
    if (item != nullptr) AddCamerasToNVR(pDevice, item);
    return item;
  }
  return nullptr;
}

void CAdminDevicesTab::AddCamerasToNVR(COnlineDeviceObj* pNVR, QTreeWidgetItem* pNVRItem) {
  if (pNVR == nullptr || pNVRItem == nullptr) return;
  CDataStore* store = CDataStore::Instance();
  QRecursiveMutex* listMutex = store->GetDeviceListMutex();
  const QString recorderUdn = pNVR->GetUdn();
  WithListIterator(listMutex, [&](CDataStore::OnlineIterator& it) -> QTreeWidgetItem* {
    try {
      for (;;) {
        ZtOnlineListLocker step(listMutex);
        COnlineDeviceObj* device = it.current();
        if (device == nullptr) break;
        if (device->GetDeviceState() != DS_DELETED && IsOfClass(device, "COnlineCameraDeviceObj") &&
            device->GetNVRUdn() == recorderUdn && CheckFilters(device, true))
          AddDeviceNumberToListView(AddDeviceByNVRAssoc(m_pDeviceListView, device, pNVRItem), device);
        ++it;
      }
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
    return nullptr;
  });
}

void CAdminDevicesTab::DeviceListUpdated(ZT_DEVICE_TYPES type) {
  if (!m_bInit) return;
  // Any thread may tell; only the GUI thread touches the tree.
  if (QThread::currentThread() != thread()) {
    QCoreApplication::postEvent(this, new CTabCall([this, type] { DeviceListUpdated(type); }));
    return;
  }
  // A reload heard while a rebuild runs pending events waits for its end.
  if (m_nRebuilds > 0) {
    m_deferredEvents.emplace_back([this, type] {
      QCoreApplication::postEvent(this, new CTabCall([this, type] { DeviceListUpdated(type); }));
    });
    return;
  }
  if (type == ZT_ALL_TYPES) {
    InitListView();
    return;
  }
  CDataStore* store = CDataStore::Instance();
  CPreferences* prefs = store->GetPreferences();
  if (!store->DeviceTypeMatchesFilter(type, m_nFilterType, prefs->GetAdminFilter1(),
                                      prefs->GetAdminFilter2()))
    return;
  if (m_pDeviceListView == nullptr) return;
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  QRecursiveMutex* listMutex = store->GetDeviceListMutex();
  // The devices that have a row: read from the tree once, then each placing's own row added; a
  // placing that made more rows than its own (a chain of connected devices, a recorder with its
  // cameras) or none has the tree read again. A search of the tree for every device of the list made
  // a reload at a large site take the square of its devices.
  std::unordered_set<const COnlineDeviceObj*> placed;
  const auto readPlaced = [&] {
    placed.clear();
    for (QTreeWidgetItemIterator row(m_pDeviceListView); *row != nullptr; ++row)
      if (const COnlineDeviceObj* held = CDataStore::GetItemDevice(*row)) placed.insert(held);
  };
  readPlaced();
  WithListIterator(listMutex, [&](CDataStore::OnlineIterator& it) -> QTreeWidgetItem* {
    try {
      for (;;) {
        ZtOnlineListLocker step(listMutex);
        COnlineDeviceObj* device = it.current();
        if (device == nullptr) break;
        // A device that has its row keeps it: placing it again would list it twice.
        if (device->GetDeviceState() != DS_DELETED && CheckFilters(device, true) &&
            placed.count(device) == 0) {
          QMutexLocker viewLock(&m_listViewMutex);
          const int rowsBefore = m_nTreeItemCount;
          QTreeWidgetItem* row = InsertDeviceTreeItem(device, true);
          if (row != nullptr && m_nTreeItemCount == rowsBefore + 1 &&
              CDataStore::GetItemDevice(row) == device)
            placed.insert(device);
          else
            readPlaced();
        }
        ++it;
      }
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
    return nullptr;
  });
  QApplication::restoreOverrideCursor();
}
