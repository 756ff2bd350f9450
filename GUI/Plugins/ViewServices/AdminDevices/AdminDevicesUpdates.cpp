// AdminDevicesUpdates.cpp: the devices tab between two rebuilds of its tree: the device manager's
// notices, the events that carry their changes to the GUI thread, and the tree's selection.
#include "AdminDevicesEvents.h"
#include "AdminDevicesTab.h"
#include "DeviceTreeView.h"
#include "DeviceTreeViewPlugin.h"
#include "TreeViewWidget.h"

#include "System/DataStore.h"
#include "System/DeviceEvents.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/Utility.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QHeaderView>
#include <QIcon>
#include <QMetaObject>
#include <QMutexLocker>
#include <QPixmap>
#include <QThread>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>

namespace {

IZtTreeViewWidget* TreeHelper(IZtPlugin* plugin) { return static_cast<IZtTreeViewWidget*>(plugin); }
IZtDeviceTreeView* DeviceTreeDialog(IZtPlugin* plugin) { return static_cast<IZtDeviceTreeView*>(plugin); }

// Whether the store still lists the object; compares the pointer only, so a gone object is never
// read.
bool Listed(const COnlineDeviceObj* device) {
  if (device == nullptr) return false;
  CDataStore* store = CDataStore::Instance();
  ZtOnlineListLocker lock(store->GetDeviceListMutex());
  return store->m_onlineDeviceList.containsRef(device);
}

bool IsFolder(QTreeWidgetItem* item) {
  return item != nullptr && AsTreeRow(item) != nullptr && CDataStore::GetItemDevice(item) == nullptr;
}

// The location levels as the tree plug-in places a device: the written "SYS_PERM_Location", else
// "SYS_Location", split at "/", a "/" inside a level written "&slash;". The tab keeps its own
// reading, as the plug-in's functions are the plug-in's and not exported.
QStringList LocationLevels(const COnlineDeviceObj* device) {
  QStringList levels;
  QString text = device->GetAttribute(QStringLiteral("SYS_PERM_Location"));
  if (text.isNull()) text = device->GetAttribute(QStringLiteral("SYS_Location"));
  if (text.isEmpty()) return levels;
  for (QString level : text.split(QLatin1Char('/')))
    levels.append(level.replace(QLatin1String("&slash;"), QLatin1String("/")));
  return levels;
}

bool IsRecorder(COnlineDeviceObj* device) {
  return device->GetClassName() == QLatin1String("COnlineNVRDeviceObj") ||
         CDataStore::Instance()->IsDeviceOfClass(QStringLiteral("COnlineNVRDeviceObj"),
                                                 device->GetDeviceType());
}

}  // namespace

bool CAdminDevicesTab::OnGuiThread(COnlineDeviceObj* pDevice,
                                   const std::function<void(COnlineDeviceObj*)>& call,
                                   const std::function<void(COnlineDeviceObj*, const QString&)>& gone) {
  if (QThread::currentThread() == thread()) return true;
  // The caller keeps the object alive for its call only: its UDN travels as a copy.
  const QString udn = pDevice->GetUdn();
  QCoreApplication::postEvent(this, new CTabCall([pDevice, udn, call, gone] {
                                if (Listed(pDevice) && pDevice->GetUdn() == udn) {
                                  call(pDevice);
                                } else if (gone) {
                                  gone(pDevice, udn);
                                }
                              }));
  return false;
}

bool CAdminDevicesTab::FoundByLocation(COnlineDeviceObj* pDevice) {
  switch (m_nFilterType) {
    case ZT_FILTER_ALL:
    case ZT_FILTER_TYPE:
    case ZT_FILTER_LOCATION:
    case ZT_FILTER_CAMERA_GROUP:
      return true;
    case ZT_FILTER_PHY_CONN:
      return pDevice->GetDeviceType() == m_strVarnoBaseType;
    case ZT_FILTER_NVR_ASSOC:
      return IsRecorder(pDevice);
    default:
      return m_nFilterType < ZT_FILTER_ALL || m_nFilterType > ZT_FILTER_ALL_TYPES;
  }
}

void CAdminDevicesTab::FlushRowEvents() {
  QCoreApplication::sendPostedEvents(this, ZtGuiEvent::kUpdateListViewPixmap);
  QCoreApplication::sendPostedEvents(this, ZtGuiEvent::kAdminUpdateListViewItem);
}

bool CAdminDevicesTab::InTree(const QTreeWidgetItem* pItem) const {
  if (pItem == nullptr || m_pDeviceListView == nullptr) return false;
  for (QTreeWidgetItemIterator it(m_pDeviceListView); *it != nullptr; ++it)
    if (*it == pItem) return true;
  return false;
}

void CAdminDevicesTab::RefreshDevice(COnlineDeviceObj* pDevice) {
  QMutexLocker lock(&m_listViewMutex);
  IZtTreeViewWidget* helper = TreeHelper(m_pTreeViewWidget);
  const bool found =
      FoundByLocation(pDevice)
          ? helper->UpdateListViewItemsByLocation(this, m_pDeviceListView, pDevice)
          : helper->UpdateListViewItemsByUID(this, m_pDeviceListView->topLevelItem(0), pDevice);
  if (!found) QCoreApplication::postEvent(this, new CUpdateViewServices(pDevice, pDevice->GetUdn(), true));
}

void CAdminDevicesTab::PostRemoval(COnlineDeviceObj* pDevice) {
  QCoreApplication::postEvent(this, new CUpdateViewServices(pDevice, pDevice->GetUdn(), false));
}

void CAdminDevicesTab::DeviceOnline(COnlineDeviceObj* pDevice) {
  if (pDevice == nullptr) return;
  if (!OnGuiThread(pDevice, [this](COnlineDeviceObj* d) { DeviceOnline(d); })) return;
  if (m_pDeviceListView == nullptr || !m_bInit || m_pTreeViewWidget == nullptr || !CUtility::IsRunning() ||
      !CheckFilters(pDevice, true))
    return;
  RefreshDevice(pDevice);
}

void CAdminDevicesTab::DeviceOffline(COnlineDeviceObj* pDevice, bool bRemoved) {
  if (pDevice == nullptr) return;
  const auto removeGone = [this](COnlineDeviceObj* d, const QString& udn) {
    // Gone before the GUI thread heard of it: its rows go, whatever the notice said.
    if (m_pDeviceListView != nullptr && m_bInit)
      QCoreApplication::postEvent(this, new CUpdateViewServices(d, udn, false));
  };
  if (!OnGuiThread(
          pDevice, [this, bRemoved](COnlineDeviceObj* d) { DeviceOffline(d, bRemoved); }, removeGone))
    return;
  if (m_pDeviceListView == nullptr || !m_bInit || !CUtility::IsRunning()) return;
  // Listed still under the offline rule: refreshed; deleted, or no longer listed while offline: removed.
  if (!bRemoved && CheckFilters(pDevice, true)) {
    if (m_pTreeViewWidget != nullptr) RefreshDevice(pDevice);
    return;
  }
  if (bRemoved || CheckFilters(pDevice, false)) PostRemoval(pDevice);
}

void CAdminDevicesTab::DeviceModified(COnlineDeviceObj* pDevice, ZT_MODIFIED_STATE state) {
  if (pDevice == nullptr) return;
  if (!OnGuiThread(pDevice, [this, state](COnlineDeviceObj* d) { DeviceModified(d, state); })) return;
  if (m_pDeviceListView == nullptr || !m_bInit || !CUtility::IsRunning()) return;
  // The tab's own changes of the tree are made already.
  if (state == MODIFIED_LOCALLY) return;
  QCoreApplication::postEvent(this, new CDeviceModified(pDevice, state));
}

void CAdminDevicesTab::BeginRebuild() {
  if (m_nRebuilds++ > 0) return;
  m_bRenameBeforeRebuild = m_bRenameFlag;
  m_bRenameFlag = true;
  // Columns sized to their contents measure every changed row at once; the fill changes each
  // folder's text once per device below it, so the columns are measured once at its end instead.
  if (m_pDeviceListView != nullptr)
    m_pDeviceListView->header()->setSectionResizeMode(QHeaderView::Interactive);
}

void CAdminDevicesTab::EndRebuild() {
  if (--m_nRebuilds > 0) return;
  m_bRenameFlag = m_bRenameBeforeRebuild;
  if (m_pDeviceListView != nullptr)
    m_pDeviceListView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  std::vector<std::function<void()>> deferred;
  deferred.swap(m_deferredEvents);
  for (const auto& post : deferred) post();
}

CAdminDevicesTab::CountedRow CAdminDevicesTab::CountingFolders(QTreeWidgetItem* pRow) {
  CountedRow counted;
  counted.devices = CountedDevices(pRow);
  if (counted.devices == 0) return counted;
  for (QTreeWidgetItem* item = pRow->parent(); item != nullptr; item = item->parent())
    if (IsFolder(item)) counted.folders.append(item);
  return counted;
}

void CAdminDevicesTab::CountDown(const CountedRow& counted) {
  for (QTreeWidgetItem* item : counted.folders) {
    // A folder left empty may have gone with the row.
    if (!InTree(item)) continue;
    IZtTreeRow* folder = AsTreeRow(item);
    folder->SetDeviceCount(folder->GetDeviceCount() - counted.devices);
    SetLocationCount(item);
  }
}

bool CAdminDevicesTab::RemoveRowsOfGoneDevice(COnlineDeviceObj* pDevice, bool bDeleteParent) {
  bool removed = false;
  while (QTreeWidgetItem* row = CDataStore::FindDeviceItem(m_pDeviceListView->topLevelItem(0), pDevice)) {
    QTreeWidgetItem* parent = row->parent();
    CountDown(CountingFolders(row));
    --m_nTreeItemCount;
    delete CUtility::TakeTreeWidgetItem(row);
    removed = true;
    while (bDeleteParent && IsFolder(parent) && parent->childCount() == 0) {
      QTreeWidgetItem* up = parent->parent();
      delete CUtility::TakeTreeWidgetItem(parent);
      parent = up;
    }
  }
  return removed;
}

void CAdminDevicesTab::HandleDeviceAddedRemoved(COnlineDeviceObj* pDevice, const QString& udn, bool bAdded) {
  COnlineDeviceObj* device = Listed(pDevice) && pDevice->GetUdn() == udn ? pDevice : nullptr;
  if (bAdded) {
    if (device == nullptr || m_pDeviceListView == nullptr) return;
    QMutexLocker lock(&m_listViewMutex);
    // Two notices may both have found no row before the first placing ran.
    if (CDataStore::FindDeviceItem(m_pDeviceListView->topLevelItem(0), device) != nullptr) return;
    InsertDeviceTreeItem(device, true);
    return;
  }
  if (m_pTreeViewWidget == nullptr || m_pDeviceListView == nullptr || pDevice == nullptr) return;
  FlushRowEvents();
  const bool shown = pDevice == m_pCurDevice;
  if (shown) {
    m_pCurDevice = nullptr;
    m_pCurTreeItem = nullptr;
    m_bRenameFlag = true;
  }
  try {
    QMutexLocker lock(&m_listViewMutex);
    if (device == nullptr) {
      RemoveRowsOfGoneDevice(pDevice, m_nFilterType != ZT_FILTER_ALL_TYPES);
    } else {
      IZtTreeViewWidget* helper = TreeHelper(m_pTreeViewWidget);
      // Counted out of the folders that counted it: the device may name another location by now.
      const CountedRow counted =
          CountingFolders(CDataStore::FindDeviceItem(m_pDeviceListView->topLevelItem(0), device));
      bool removed = false;
      if (FoundByLocation(device)) {
        removed = helper->RemoveListViewItemsByLocation(m_pDeviceListView, device);
      } else {
        bool selected = false;
        removed = helper->RemoveListViewItemsByUID(m_pDeviceListView->topLevelItem(0), device->GetUdn(),
                                                   selected, false);
      }
      if (removed) {
        CountDown(counted);
        --m_nTreeItemCount;
      }
    }
    if (shown) InitControls(nullptr, false);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  if (shown) m_bRenameFlag = false;
}

void CAdminDevicesTab::HandleListViewPixmap(QTreeWidgetItem* pItem, const QString& udn, const QString& pixmap,
                                            const QString& text) {
  if (m_pDeviceListView == nullptr || pItem == nullptr) return;
  QMutexLocker lock(&m_listViewMutex);
  // A rebuild between the search and now took the row it names.
  if (!InTree(pItem)) return;
  COnlineDeviceObj* device = CDataStore::GetItemDevice(pItem);
  // The rebuild may also have made a new row at the freed row's address: a folder, or another
  // device's row, which must keep its own text.
  if (device == nullptr) return;
  if (!Listed(device)) {
    // The store let the device go after its last notice (the device manager takes a device it
    // drops offline first, and says no more): its rows must not outlive it.
    if (device == m_pCurDevice) {
      m_pCurDevice = nullptr;
      m_pCurTreeItem = nullptr;
      m_bRenameFlag = true;
      RemoveRowsOfGoneDevice(device, m_nFilterType != ZT_FILTER_ALL_TYPES);
      InitControls(nullptr, false);
      m_bRenameFlag = false;
    } else {
      RemoveRowsOfGoneDevice(device, m_nFilterType != ZT_FILTER_ALL_TYPES);
    }
    return;
  }
  if (device->GetUdn() != udn) return;
  QPixmap picture;
  CUtility::GetCachedPixmapFullPath(pixmap, picture);
  pItem->setIcon(0, QIcon(picture));
  pItem->setText(0, text);
  AddDeviceNumberToListView(pItem, device);
  if (device == m_pCurDevice) InitControls(m_pCurDevice, false);
}

void CAdminDevicesTab::HandleListViewItem(QTreeWidgetItem* pItem) {
  if (m_pDeviceListView == nullptr || m_pCurTreeItem == nullptr) return;
  QMutexLocker lock(&m_listViewMutex);
  if (!InTree(m_pCurTreeItem)) {
    m_pCurTreeItem = nullptr;
    return;
  }
  // Selecting the row of the device the page shows already must not ask to show it again.
  const bool renaming = m_bRenameFlag;
  m_bRenameFlag = true;
  if (pItem != nullptr && InTree(pItem)) pItem->setSelected(false);
  m_pCurTreeItem->setSelected(true);
  m_pDeviceListView->setCurrentItem(m_pCurTreeItem);
  m_bRenameFlag = renaming;
}

void CAdminDevicesTab::HandleDeviceModified(COnlineDeviceObj* pDevice, ZT_MODIFIED_STATE state) {
  if (pDevice == nullptr) return;
  COnlineDeviceObj* device = Listed(pDevice) ? pDevice : nullptr;
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  if (m_pTreeViewWidget != nullptr && m_pDeviceListView != nullptr) {
    FlushRowEvents();
    m_bRenameFlag = true;
    const bool shown = pDevice == m_pCurDevice;
    if (shown) {
      m_pCurTreeItem = nullptr;
      if (state != MODIFIED_STATE_DM) m_bInitCfg = false;
    }
    bool selected = false;
    {
      QMutexLocker lock(&m_listViewMutex);
      if (device == nullptr) {
        RemoveRowsOfGoneDevice(pDevice, m_nFilterType != ZT_FILTER_ALL_TYPES);
      } else {
        // Counted out where it was counted: the change may have moved it to another location.
        const CountedRow counted =
            CountingFolders(CDataStore::FindDeviceItem(m_pDeviceListView->topLevelItem(0), device));
        if (TreeHelper(m_pTreeViewWidget)
                ->RemoveListViewItemsByUID(m_pDeviceListView->topLevelItem(0), device->GetUdn(), selected,
                                           FoundByLocation(device))) {
          CountDown(counted);
          --m_nTreeItemCount;
        }
      }
    }
    QTreeWidgetItem* item = nullptr;
    {
      QMutexLocker lock(&m_listViewMutex);
      item = InsertDeviceTreeItem(device, true);
      if (item != nullptr && selected) item->setSelected(true);
    }
    if (shown) {
      if (device == nullptr) m_pCurDevice = nullptr;
      InitControls(device, false);
      m_pCurTreeItem = item;
      if (item != nullptr) {
        // The panel's analytics state and open association dialog follow the rebuilt camera.
        m_CameraCtrls.CameraDeviceModified();
        item->setSelected(true);
        m_pDeviceListView->scrollToItem(item);
        m_pDeviceListView->setCurrentItem(item);
      }
      m_bInitCfg = true;
    }
    m_bRenameFlag = false;
  }
  QApplication::restoreOverrideCursor();
}

void CAdminDevicesTab::FindSelectedDevices(QTreeWidgetItem* pItem, DEVICE_STATES state, bool bRecurse) {
  for (QTreeWidgetItem* item = pItem; item != nullptr; item = CUtility::GetNextItem(item)) {
    COnlineDeviceObj* device = CDataStore::GetItemDevice(item);
    bool collected = false;
    if (item->isSelected() && device != nullptr && device->GetDeviceState() == state) {
      m_SelectedDevicesList.append(device);
      collected = true;
    }
    if (item->childCount() > 0 && (bRecurse || !collected))
      FindSelectedDevices(item->child(0), state, bRecurse);
  }
}

void CAdminDevicesTab::ClearListViewSelections() {
  if (m_pDeviceListView == nullptr) return;
  m_pDeviceListView->clearSelection();
  m_pDeviceListView->setCurrentItem(nullptr);
}

void CAdminDevicesTab::DeviceListViewCurrentChgd(QTreeWidgetItem* pItem) {
  if (pItem == nullptr || m_bRenameFlag) return;
  QMutexLocker lock(&m_listViewMutex);
  COnlineDeviceObj* device = CDataStore::GetItemDevice(pItem);
  // A row whose device the store let go is on its way out.
  if (device == nullptr || !Listed(device)) return;
  if (InitControls(device, true)) {
    m_pCurTreeItem = pItem;
  } else {
    QCoreApplication::postEvent(this, new CUpdateListViewItem(pItem));
  }
}

void CAdminDevicesTab::DeviceListViewMouseClicked(int /*button*/, QTreeWidgetItem* pItem,
                                                  const QPoint& /*pos*/, int /*column*/) {
  DeviceListViewCurrentChgd(pItem);
}

void CAdminDevicesTab::ParentTreeBtn() {
  if (m_pCurDevice == nullptr) return;
  IZtPlugin* plugin = nullptr;
  try {
    plugin = CFactory::Instance()->GetPlugin("DeviceTreeView");
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  if (plugin == nullptr) return;
  try {
    COnlineDeviceObj* device = DeviceTreeDialog(plugin)->ShowDeviceTree(m_pDevCfgDlg, m_pCurDevice, 0);
    if (device != nullptr && device != m_pCurDevice && Listed(device)) InitControls(device, true);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    CMsgLogger::Instance()->DisplayException(e, QStringLiteral("RDX2200"));
  }
  plugin->Release(-1);
}

void CAdminDevicesTab::UpdateLocationCount(COnlineDeviceObj* pDevice, bool bAdd) {
  if (pDevice == nullptr || m_pDeviceListView == nullptr) return;
  if (m_nFilterType == ZT_FILTER_PHY_CONN && pDevice->GetDeviceType() != m_strVarnoBaseType) return;
  if (m_nFilterType == ZT_FILTER_NVR_ASSOC && !IsRecorder(pDevice)) return;
  QTreeWidgetItem* item = m_pDeviceListView->topLevelItem(0);
  const auto name = [](QTreeWidgetItem* row) {
    IZtTreeRow* folder = AsTreeRow(row);
    return folder != nullptr ? folder->GetLocName() : QString();
  };
  if (m_nFilterType == ZT_FILTER_ALL_TYPES) {
    const QString typeName = pDevice->GetTypeName();
    for (; item != nullptr; item = CUtility::GetNextItem(item)) {
      if (name(item) == typeName) {
        UpdateLocationCount(item, bAdd);
        return;
      }
    }
    return;
  }
  QStringList path = LocationLevels(pDevice);
  if (path.isEmpty()) path << CUtility::GetUnknownText();
  for (int level = 0; item != nullptr;) {
    QString wanted = path.at(level);
    if (wanted.isEmpty()) wanted = CUtility::GetUnknownText();
    if (name(item) != wanted) {
      item = CUtility::GetNextItem(item);
      continue;
    }
    if (++level == path.size()) {
      UpdateLocationCount(item, bAdd);
      return;
    }
    item = item->child(0);
  }
}

void CAdminDevicesTab::customEvent(QEvent* pEvent) {
  if (!CUtility::IsRunning()) return;
  const int type = static_cast<int>(pEvent->type());
  try {
    if (type == ZtGuiEvent::kAdminDeviceAddedRemoved) {
      auto* e = static_cast<CUpdateViewServices*>(pEvent);
      if (m_nRebuilds > 0) {
        m_deferredEvents.emplace_back([this, d = e->GetDevice(), udn = e->GetUdn(), added = e->IsAdded()] {
          QCoreApplication::postEvent(this, new CUpdateViewServices(d, udn, added));
        });
      } else {
        HandleDeviceAddedRemoved(e->GetDevice(), e->GetUdn(), e->IsAdded());
      }
    } else if (type == ZtGuiEvent::kUpdateListViewPixmap) {
      auto* e = static_cast<CUpdateListViewPixmap*>(pEvent);
      if (m_nRebuilds > 0) {
        m_deferredEvents.emplace_back([this, item = e->GetListViewItem(), udn = e->GetUdn(),
                                       pixmap = e->GetPixmap(), text = e->GetText()] {
          QCoreApplication::postEvent(this, new CUpdateListViewPixmap(item, udn, pixmap, text));
        });
      } else {
        HandleListViewPixmap(e->GetListViewItem(), e->GetUdn(), e->GetPixmap(), e->GetText());
      }
    } else if (type == ZtDeviceEvent::kDeviceModified) {
      auto* e = static_cast<CDeviceModified*>(pEvent);
      if (m_nRebuilds > 0) {
        // Made again only while the object is listed: the event reads it.
        m_deferredEvents.emplace_back([this, d = e->m_pDevice, state = e->m_nState] {
          if (Listed(d)) QCoreApplication::postEvent(this, new CDeviceModified(d, state));
        });
      } else {
        HandleDeviceModified(e->m_pDevice, e->m_nState);
      }
    } else if (type == ZtGuiEvent::kGuiThreadCall) {
      static_cast<CTabCall*>(pEvent)->Run();
    } else if (type == ZtGuiEvent::kAdminUpdateListViewItem) {
      HandleListViewItem(static_cast<CUpdateListViewItem*>(pEvent)->GetListViewItem());
    } else if (type == ZtGuiEvent::kAdminInitTab && !m_bInit) {
      RunInitAdminTab();
    }
  } catch (...) {
    // Nothing may reach Qt's event loop from here: the event is dropped.
    LogFailedEvent();
  }
}
