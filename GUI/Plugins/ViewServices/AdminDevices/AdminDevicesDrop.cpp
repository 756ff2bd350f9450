// AdminDevicesDrop.cpp: devices dragged onto a location folder of the devices tab's tree: their
// new location goes to the device manager, then their rows move into the folder.
#include "AdminDevicesCommon.h"
#include "AdminDevicesDrop.h"

#include "AdminDevicesTab.h"
#include "DeviceTreeView.h"
#include "TreeViewWidget.h"

#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiMessages.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPersistentModelIndex>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <string>

namespace {

IZtTreeViewWidget* TreeHelper(IZtPlugin* plugin) { return static_cast<IZtTreeViewWidget*>(plugin); }

QString Format() { return QString::fromLatin1(kDevViewDragFormat); }

// The catalogue's text that the device's attribute could not be saved; the name alone without one.
QString UnableToSaveText(const COnlineDeviceObj* device) {
  return CatalogueText(MSG_ERROR_DEVICE_ATTRIBUTE_1, {device->GetDeviceName().toUtf8()});
}

bool IsBelow(const QTreeWidgetItem* item, const QTreeWidgetItem* ancestor) {
  for (const QTreeWidgetItem* p = item != nullptr ? item->parent() : nullptr; p != nullptr; p = p->parent())
    if (p == ancestor) return true;
  return false;
}

QString LocName(QTreeWidgetItem* item) {
  if (item == nullptr) return QString();
  IZtTreeRow* row = AsTreeRow(item);
  return row != nullptr ? row->GetLocName() : item->text(0);
}

// The folder row whose folder names from the top are `path`; null when the tree has none.
QTreeWidgetItem* FolderAt(QTreeWidget* tree, const QStringList& path) {
  QTreeWidgetItem* folder = nullptr;
  for (const QString& name : path) {
    QTreeWidgetItem* next = nullptr;
    const int count = folder != nullptr ? folder->childCount() : tree->topLevelItemCount();
    for (int i = 0; i < count && next == nullptr; ++i) {
      QTreeWidgetItem* row = folder != nullptr ? folder->child(i) : tree->topLevelItem(i);
      if (CDataStore::GetItemDevice(row) == nullptr && LocName(row) == name) next = row;
    }
    if (next == nullptr) return nullptr;
    folder = next;
  }
  return folder;
}

}  // namespace

CDeviceListView::CDeviceListView(QTreeWidget* pTree, CAdminDevicesTab* pTab)
    : QObject(pTree), m_pTree(pTree), m_pViewport(pTree->viewport()), m_pTab(pTab) {
  setObjectName(QStringLiteral("deviceListViewDrops"));
  m_pTree->setAcceptDrops(true);
  m_pViewport->setAcceptDrops(true);
  m_pViewport->installEventFilter(this);
  m_pTree->setSortingEnabled(true);
}

CDeviceListView::~CDeviceListView() {
  m_SelectedItemsList.clear();
  m_pDragSourceItem = nullptr;
}

bool CDeviceListView::eventFilter(QObject* pObject, QEvent* pEvent) {
  if (pObject != m_pViewport) return false;
  switch (pEvent->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* e = static_cast<QDragMoveEvent*>(pEvent);
      if (e->mimeData() != nullptr && e->mimeData()->hasFormat(Format())) {
        e->setDropAction(Qt::MoveAction);
        e->accept();
      } else {
        e->ignore();
      }
      return true;
    }
    case QEvent::Drop:
      dropEvent(static_cast<QDropEvent*>(pEvent));
      return true;
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(pEvent);
      if (e->button() == Qt::LeftButton) {
        m_pressPos = e->position().toPoint();
        m_pPressedItem = m_pTree->itemAt(m_pressPos);
      }
      return false;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(pEvent);
      if ((e->buttons() & Qt::LeftButton) == 0 || m_pPressedItem == nullptr) return false;
      if ((e->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return false;
      return StartDrag();
    }
    case QEvent::MouseButtonRelease:
      m_pPressedItem = nullptr;
      return false;
    default:
      return false;
  }
}

bool CDeviceListView::StartDrag() {
  QTreeWidgetItem* item = m_pPressedItem;
  m_pPressedItem = nullptr;
  // A rebuild since the press may have taken the row.
  if (!m_pTab->InTree(item) || (item->flags() & Qt::ItemIsDragEnabled) == 0) return false;
  COnlineDeviceObj* device = CDataStore::GetItemDevice(item);
  auto* mime = new QMimeData;  // NOLINT(cppcoreguidelines-owning-memory): the drag owns it
  mime->setData(Format(), device != nullptr ? device->GetUdn().toUtf8() : LocName(item).toUtf8());
  auto* drag = new QDrag(m_pTree);  // NOLINT(cppcoreguidelines-owning-memory): Qt deletes it after exec
  drag->setMimeData(mime);
  m_pDragSourceItem = item;
  CUtility::SetDragType(DRAG_TREE);
  drag->exec(Qt::MoveAction);
  // A drag that ended elsewhere or was cancelled leaves no source behind for the next drop.
  m_pDragSourceItem = nullptr;
  return true;
}

void CDeviceListView::FindSelectedItems(QTreeWidgetItem* pItem) {
  for (QTreeWidgetItem* item = pItem; item != nullptr; item = CUtility::GetNextItem(item)) {
    if (item->isSelected()) m_SelectedItemsList.append(item);
    if (item->childCount() > 0) FindSelectedItems(item->child(0));
  }
}

void CDeviceListView::GetNewLocation(QTreeWidgetItem* pSelItem, QStringList* pNewLocationList) {
  if (pNewLocationList == nullptr) return;
  for (QTreeWidgetItem* item = pSelItem; item != nullptr; item = item->parent())
    pNewLocationList->prepend(LocName(item));
}

void CDeviceListView::dropEvent(QDropEvent* e) {
  QTreeWidgetItem* const source = m_pDragSourceItem;
  m_pDragSourceItem = nullptr;
  // Only a drag that this tree started: anything else, another program's data included, is ignored.
  if (e->mimeData() == nullptr || !e->mimeData()->hasFormat(Format()) || source == nullptr) {
    e->ignore();
    return;
  }
  e->setDropAction(Qt::MoveAction);
  e->accept();
  CDataStore* store = CDataStore::Instance();
  const QString unknown = CUtility::GetUnknownText();
  IZtTreeViewWidget* helper =
      m_pTab->m_pTreeViewWidget != nullptr ? TreeHelper(m_pTab->m_pTreeViewWidget) : nullptr;
  QTreeWidgetItem* target = nullptr;
  QStringList location;
  QStringList path;
  // The writes below can let a device list refresh make the tree anew: the devices are held by
  // their UDNs and their rows found again for each move, the target by an index that the rows'
  // deletion clears, and then by its folder names.
  QStringList moves;
  QPersistentModelIndex targetIndex;
  {
    QMutexLocker lock(&m_pTab->m_listViewMutex);
    target = m_pTree->itemAt(e->position().toPoint());
    while (target != nullptr && CDataStore::GetItemDevice(target) != nullptr) target = target->parent();
    if (target != nullptr && target == source) return;
    if (helper == nullptr) {
      m_pTab->LogMissingPlugin("TreeViewWidget");
      return;
    }
    if (target == nullptr) target = helper->InsertListViewFolder(m_pTree, unknown, QString());
    if (target == nullptr) return;
    GetNewLocation(target, &location);
    path = location;
    targetIndex = QPersistentModelIndex(m_pTree->indexFromItem(target));
    // The unknown folder stands for no location, as the location dialog reads it.
    if (target->parent() == nullptr && location == QStringList{unknown}) location.clear();
    m_SelectedItemsList.clear();
    FindSelectedItems(m_pTree->topLevelItem(0));
    for (QTreeWidgetItem* item : m_SelectedItemsList)
      if (COnlineDeviceObj* device = CDataStore::GetItemDevice(item)) moves.append(device->GetUdn());
    m_SelectedItemsList.clear();
  }
  // The writes go over the network: the tree's mutex is not held while they run.
  try {
    CZtAutoRef<IZtPlugin> plugin(CFactory::Instance()->GetPlugin("DMAbstract"), 0);
    IDMAbstract* dm = plugin.IsEmpty() != 0 ? nullptr : AsDeviceManager(&*plugin);
    if (dm == nullptr) m_pTab->LogMissingPlugin("DMAbstract");
    const QString text = dm != nullptr ? dm->ConvertStringListToString(location) : QString();
    for (const QString& udn : moves) {
      COnlineDeviceObj* device = store->GetOnlineDevice(udn);
      if (device == nullptr || !store->HasDeviceAttrPermission(device)) continue;
      if (dm == nullptr || !dm->SetDeviceAttributeValue(udn, QStringLiteral("SYS_PERM_Location"), text)) {
        CMsgLogger::Instance()->DisplayMessage(UnableToSaveText(device), QStringLiteral("RDX2200"));
        continue;
      }
      QMutexLocker lock(&m_pTab->m_listViewMutex);
      device = store->GetOnlineDevice(udn);
      if (device == nullptr) continue;
      // The registry's record places a device by "SYS_Location", the device manager's write by
      // "SYS_PERM_Location": the object keeps both, as every other writer does.
      device->AddAttribute(QStringLiteral("SYS_PERM_Location"), text);
      device->AddAttribute(QStringLiteral("SYS_Location"), text);
      store->NotifyDeviceModified(device, MODIFIED_LOCALLY);
      target = targetIndex.isValid() ? m_pTree->itemFromIndex(targetIndex) : FolderAt(m_pTree, path);
      if (target == nullptr) continue;
      targetIndex = QPersistentModelIndex(m_pTree->indexFromItem(target));
      MoveItem(udn, target, location);
    }
  } catch (const CRkException& ex) {
    CMsgLogger::Instance()->LogException(ex, 1);
  }
}

void CDeviceListView::MoveItem(const QString& udn, QTreeWidgetItem* target, const QStringList& location) {
  CDataStore* store = CDataStore::Instance();
  COnlineDeviceObj* device = store->GetOnlineDevice(udn);
  if (device == nullptr || m_pTab->m_pTreeViewWidget == nullptr) return;
  QTreeWidgetItem* old = CDataStore::FindDeviceItem(m_pTree->topLevelItem(0), device);
  QTreeWidgetItem* item = TreeHelper(m_pTab->m_pTreeViewWidget)->CreateTreeViewItem(target, device);
  if (item == nullptr) return;
  store->InitDeviceTreeItem(item, device);
  item->setData(1, Qt::DisplayRole, device->GetTypeName());
  item->setFlags(item->flags() | Qt::ItemIsDragEnabled);
  item->setSelected(true);
  m_pTree->setCurrentItem(item);
  ShowLocation(location);
  if (old != nullptr && old->isExpanded()) item->setExpanded(true);
  if (item->parent() != nullptr) item->parent()->setExpanded(true);
  m_pTab->AddDeviceNumberToListView(item, device);
  m_pTab->UpdateLocationCount(item, true);
  if (old == nullptr) return;
  QTreeWidgetItem* oldParent = old->parent();
  // Nothing may keep the old row, or a row below it, once it is deleted.
  if (m_pTab->m_pCurTreeItem == old || IsBelow(m_pTab->m_pCurTreeItem, old)) m_pTab->m_pCurTreeItem = nullptr;
  if (m_pPressedItem == old || IsBelow(m_pPressedItem, old)) m_pPressedItem = nullptr;
  delete old;  // NOLINT(cppcoreguidelines-owning-memory): the tree's row, taken out of it by its deletion
  m_pTab->UpdateLocationCount(oldParent, false);
  if (m_pTab->m_pCurTreeItem == nullptr && m_pTab->m_pCurDevice != nullptr)
    m_pTab->m_pCurTreeItem = CDataStore::FindDeviceItem(m_pTree->topLevelItem(0), m_pTab->m_pCurDevice);
}

void CDeviceListView::ShowLocation(const QStringList& location) {
  if (m_pLocationLabel == nullptr) {
    QWidget* parent = m_pTree->parentWidget();
    QWidget* grandparent = parent != nullptr ? parent->parentWidget() : nullptr;
    if (grandparent == nullptr) return;
    m_pLocationLabel =
        qobject_cast<QLabel*>(m_pTab->SlotGetChildObject(grandparent, QStringLiteral("deviceLocationLabel")));
  }
  if (m_pLocationLabel == nullptr) return;
  m_pLocationLabel->setText(location.isEmpty() ? CUtility::GetUnknownText()
                                               : location.join(QLatin1Char('/')));
}

void CAdminDevicesTab::InitDeviceListDrops() {
  if (m_pDeviceListDrops.view.isNull() && m_pDeviceListView != nullptr)
    m_pDeviceListDrops.view =
        new CDeviceListView(m_pDeviceListView, this);  // NOLINT: the tree or the tab deletes it
}

CAdminDevicesTab::DropsHolder::~DropsHolder() { delete view.data(); }
