// DataStoreTree.cpp: the session store's help for device trees, and the device rights asked of the
// device manager for one device.
#include "System/DataStore.h"

#include "System/Utility.h"
#include "System/ZtPlugin.h"

#include <QIcon>
#include <QPixmap>
#include <QTreeWidgetItem>

const char* const CDataStore::kDeviceAttrToken =
    "urn:schemas-varno-com#action#SystemManagerDevice#DeviceRegistry#SetDeviceAttributeValue";
const char* const CDataStore::kDeviceCopyToken =
    "urn:schemas-varno-com#action#SystemManagerDevice#DeviceRegistry#GetDeviceAttributeValue";

namespace {
const QString kDeviceUdnAttr = QStringLiteral("SYS_PERM_DeviceUdn");

CUIDevice* DevicePart(QTreeWidgetItem* item) { return dynamic_cast<CUIDevice*>(item); }
}  // namespace

bool CDataStore::HasDeviceAttrPermission(const COnlineDeviceObj* device) {
  if (device == nullptr) return false;
  return HasTokenAccess(QLatin1String(kDeviceAttrToken), kDeviceUdnAttr, device->GetUdn());
}

bool CDataStore::HasDeviceCopyPermission(const COnlineDeviceObj* device) {
  if (device == nullptr) return false;
  return HasTokenAccess(QLatin1String(kDeviceCopyToken), kDeviceUdnAttr, device->GetUdn());
}

COnlineDeviceObj* CDataStore::GetItemDevice(QTreeWidgetItem* item) {
  CUIDevice* part = DevicePart(item);
  return part != nullptr ? part->GetDevice() : nullptr;
}

void CDataStore::InitDeviceTreeItem(QTreeWidgetItem* item, COnlineDeviceObj* device) {
  CUIDevice* part = DevicePart(item);
  if (part == nullptr || device == nullptr) return;
  part->SetDevice(device);
  item->setText(0, device->GetDeviceName());
  const QString iconName = device->GetState() == ONLINE ? device->GetOnlineTN() : device->GetOfflineTN();
  QPixmap pixmap;
  if (!iconName.isEmpty()) CUtility::GetCachedPixmapFullPath(iconName, pixmap);
  item->setIcon(0, QIcon(pixmap));
}

QTreeWidgetItem* CDataStore::FindDeviceItem(QTreeWidgetItem* first, const COnlineDeviceObj* device) {
  if (first == nullptr || device == nullptr) return nullptr;
  // The siblings after `first`: its parent's later children, or the tree's later top-level rows.
  QTreeWidgetItem* parent = first->parent();
  QTreeWidget* tree = first->treeWidget();
  int index = parent != nullptr ? parent->indexOfChild(first)
                                : (tree != nullptr ? tree->indexOfTopLevelItem(first) : -1);
  const int count =
      parent != nullptr ? parent->childCount() : (tree != nullptr ? tree->topLevelItemCount() : 0);
  if (index < 0) {
    // A row outside any tree: only itself and its descendants.
    if (GetItemDevice(first) == device) return first;
    return first->childCount() > 0 ? FindDeviceItem(first->child(0), device) : nullptr;
  }
  for (; index < count; ++index) {
    QTreeWidgetItem* item = parent != nullptr ? parent->child(index) : tree->topLevelItem(index);
    if (GetItemDevice(item) == device) return item;
    if (item->childCount() > 0) {
      if (QTreeWidgetItem* found = FindDeviceItem(item->child(0), device)) return found;
    }
  }
  return nullptr;
}

QTreeWidgetItem* CDataStore::FindDeviceChildItem(QTreeWidgetItem* firstChild,
                                                 const COnlineDeviceObj* device) {
  if (firstChild == nullptr || device == nullptr) return nullptr;
  QTreeWidgetItem* parent = firstChild->parent();
  QTreeWidget* tree = firstChild->treeWidget();
  if (parent == nullptr && tree == nullptr) return GetItemDevice(firstChild) == device ? firstChild : nullptr;
  const int count = parent != nullptr ? parent->childCount() : tree->topLevelItemCount();
  for (int index = parent != nullptr ? parent->indexOfChild(firstChild)
                                     : tree->indexOfTopLevelItem(firstChild);
       index >= 0 && index < count; ++index) {
    QTreeWidgetItem* item = parent != nullptr ? parent->child(index) : tree->topLevelItem(index);
    if (GetItemDevice(item) == device) return item;
  }
  return nullptr;
}
