// SetLocationDlg.cpp: the location dialog. Folder paths are lists of names throughout, so that a
// name holding "/" stays one level; the device manager's list text is made only by its converter.
// Re-pathing collects the devices under the device-list mutex and writes with it released: a
// write goes over the network.
#include "AdminDevicesCommon.h"
#include "SetLocationDlg.h"
#include "OnlineListWalk.h"

#include "AdminPlugin.h"

#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiMessages.h"
#include "System/ListViewPairHndlr.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMessageBox.h"
#include "System/ZtPopupMenu.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDialog>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <optional>
#include <utility>
#include <vector>

namespace {

CListViewPairHndlr* AsPairHandler(IZtPlugin* plugin) { return static_cast<CListViewPairHndlr*>(plugin); }

QString AttributeFailureText(const QString& name) {
  return CatalogueText(MSG_ERROR_DEVICE_ATTRIBUTE_1, {name.toUtf8()});
}

// A device to re-path, found under the list mutex and written after it was released.
struct Repath {
  QString udn;
  COnlineDeviceObj* device;
  QStringList newLocation;
};

// The new location of a device at `location` when the folder `org` becomes `neu`: directly in
// the folder, or in one of the tree's sub-folders below `folder` (a stored location the tree
// does not show is left alone).
std::optional<QStringList> NewLocationBelow(QTreeWidgetItem* folder, const QStringList& org,
                                            const QStringList& neu, const QStringList& location) {
  if (location == org) return neu;
  if (folder == nullptr || location.size() <= org.size() || location.mid(0, org.size()) != org)
    return std::nullopt;
  for (int i = 0; i < folder->childCount(); ++i) {
    QTreeWidgetItem* child = folder->child(i);
    auto found = NewLocationBelow(child, QStringList(org) << child->text(0),
                                  QStringList(neu) << child->text(0), location);
    if (found) return found;
  }
  return std::nullopt;
}

}  // namespace

// ---- drags of a dialog's tree ----

CDialogDragView::CDialogDragView(QTreeWidget* pTree, const QString& strDragType)
    : QObject(pTree), m_pTree(pTree), m_pViewport(pTree->viewport()), m_strDragType(strDragType) {
  // The view starts its drags itself, so that each carries the formats a drop checks for.
  m_pTree->setDragDropMode(QAbstractItemView::NoDragDrop);
  m_pTree->setAcceptDrops(true);
  m_pTree->viewport()->setAcceptDrops(true);
  m_pTree->viewport()->installEventFilter(this);
}

bool CDialogDragView::Contains(const QTreeWidgetItem* pItem) const {
  if (pItem == nullptr) return false;
  // Compared by address only: a forgotten row may be gone.
  for (QTreeWidgetItemIterator it(m_pTree); *it != nullptr; ++it)
    if (*it == pItem) return true;
  return false;
}

QTreeWidgetItem* CDialogDragView::DragSource() const {
  return Contains(m_pDragSource) ? m_pDragSource : nullptr;
}

QMimeData* CDialogDragView::MakeMimeData() const {
  auto* data = new QMimeData;  // NOLINT(cppcoreguidelines-owning-memory): the drag takes it
  data->setData(QLatin1String(kDevViewDrag), QByteArrayLiteral("1"));
  data->setData(m_strDragType, QByteArrayLiteral("1"));
  return data;
}

bool CDialogDragView::eventFilter(QObject* pObject, QEvent* pEvent) {
  if (pObject != m_pViewport) return false;
  switch (pEvent->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(pEvent);
      m_pPressed = e->button() == Qt::LeftButton ? m_pTree->itemAt(e->position().toPoint()) : nullptr;
      m_pressPos = e->position().toPoint();
      return false;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(pEvent);
      if ((e->buttons() & Qt::LeftButton) == 0 || !Contains(m_pPressed)) return false;
      if ((e->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return false;
      if ((m_pPressed->flags() & Qt::ItemIsDragEnabled) == 0) return false;
      m_pDragSource = m_pPressed;
      m_pPressed = nullptr;
      auto* drag = new QDrag(m_pTree);  // NOLINT(cppcoreguidelines-owning-memory): deletes itself
      drag->setMimeData(MakeMimeData());
      drag->exec(Qt::MoveAction);
      m_pDragSource = nullptr;
      return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* e = static_cast<QDropEvent*>(pEvent);
      if (e->mimeData() != nullptr && e->mimeData()->hasFormat(QLatin1String(kDevViewDrag)))
        e->acceptProposedAction();
      else
        e->ignore();
      return true;
    }
    case QEvent::Drop:
      dropEvent(static_cast<QDropEvent*>(pEvent));
      m_pDragSource = nullptr;
      return true;
    default:
      return false;
  }
}

// ---- the folder tree ----

CLocationListViewItem::CLocationListViewItem(QTreeWidget* pParent, const QString& strName, bool bCanBeDeleted)
    : QTreeWidgetItem(pParent), m_bCanBeDeleted(bCanBeDeleted) {
  setText(0, strName);
}

CLocationListViewItem::CLocationListViewItem(QTreeWidgetItem* pParent, const QString& strName,
                                             bool bCanBeDeleted)
    : QTreeWidgetItem(pParent), m_bCanBeDeleted(bCanBeDeleted) {
  setText(0, strName);
}

bool CLocationListViewItem::operator<(const QTreeWidgetItem& other) const {
  const QTreeWidget* tree = treeWidget();
  const int column = tree != nullptr ? tree->sortColumn() : 0;
  return text(column).toLower() < other.text(column).toLower();
}

CLocationListView::CLocationListView(QTreeWidget* pTree, CSetLocationDlg* pOwner)
    : CDialogDragView(pTree, QStringLiteral("x-locView/x-drag")), m_pOwner(pOwner) {}

namespace {
bool DeleteAble(const QTreeWidgetItem* item) {
  const auto* folder = dynamic_cast<const CLocationListViewItem*>(item);
  return folder != nullptr && folder->IsDeleteAble();
}
}  // namespace

void CLocationListView::AddChildItems(QTreeWidgetItem* pParent, QTreeWidgetItem* pChild) {
  for (QTreeWidgetItem* source = pChild; source != nullptr && source != pParent;
       source = CUtility::GetNextItem(source)) {
    auto* copy = new CLocationListViewItem(pParent, source->text(0), DeleteAble(source));
    m_pOwner->MakeEditable(copy);
    copy->setExpanded(source->isExpanded());
    if (source->childCount() > 0) AddChildItems(copy, source->child(0));
  }
}

void CLocationListView::dropEvent(QDropEvent* pEvent) {
  QTreeWidget* tree = Tree();
  QTreeWidgetItem* dragged = DragSource();
  if (pEvent->mimeData() == nullptr || !pEvent->mimeData()->hasFormat(QLatin1String(kDevViewDrag)) ||
      dragged == nullptr) {
    pEvent->ignore();
    return;
  }
  pEvent->acceptProposedAction();
  QTreeWidgetItem* target = tree->itemAt(pEvent->position().toPoint());
  if (m_pOwner->IsUnknownFolder(dragged) || target == dragged) {
    dragged->setSelected(false);
    ForgetDrag();
    return;
  }
  if (!CSetLocationDlg::CheckSubFolder(target, dragged)) {
    if (m_strLocationMoveErTr.isEmpty())
      m_strLocationMoveErTr = m_pOwner->Tr(CSetLocationDlg::m_strLocationMoveEr);
    if (m_strLocationMoveEr2Tr.isEmpty())
      m_strLocationMoveEr2Tr = m_pOwner->Tr(CSetLocationDlg::m_strLocationMoveEr2);
    ForgetDrag();
    ZtMessageBox::critical(
        nullptr, Caption(),
        m_strLocationMoveErTr.arg(dragged->text(0)) + QLatin1Char('\n') + m_strLocationMoveEr2Tr, kOk);
    return;
  }
  if (m_strMoveLocationTr.isEmpty()) m_strMoveLocationTr = m_pOwner->Tr(CSetLocationDlg::m_strMoveLocation);
  // The question runs an event loop: the rows are looked up again after it.
  const QString name = dragged->text(0);
  const int answer = ZtMessageBox::warning(
      nullptr, Caption(), m_strMoveLocationTr + QLatin1Char('\n') + CUtility::GetQuesContinueText(), kYes,
      kNo);
  dragged = DragSource();
  ForgetDrag();
  if (answer != kYes || dragged == nullptr) return;
  if (target != nullptr && !Contains(target)) return;
  const bool topLevel = target == nullptr || m_pOwner->IsUnknownFolder(target);
  CLocationListViewItem* moved = topLevel ? new CLocationListViewItem(tree, name, DeleteAble(dragged))
                                          : new CLocationListViewItem(target, name, DeleteAble(dragged));
  m_pOwner->MakeEditable(moved);
  const QStringList orgPath = m_pOwner->GetNewLocation(dragged);
  const QStringList newPath = m_pOwner->GetNewLocation(moved);
  if (dragged->childCount() > 0) AddChildItems(moved, dragged->child(0));
  moved->setExpanded(dragged->isExpanded());
  if (moved->parent() != nullptr) moved->parent()->setExpanded(true);
  delete dragged;  // NOLINT(cppcoreguidelines-owning-memory): the tree's row, with its sub-folders
  tree->clearSelection();
  moved->setSelected(true);
  m_pOwner->LocListViewCurChgd(moved);
  m_pOwner->MoveDevices(moved, orgPath, newPath);
}

// ---- the dialog ----

CSetLocationDlg::CSetLocationDlg() = default;

CSetLocationDlg::~CSetLocationDlg() {
  if (m_pListViewPairHndlr != nullptr) m_pListViewPairHndlr->Release(-1);
}

QString CSetLocationDlg::Tr(const char* key) {
  return SlotGetResource(QStringLiteral("Labels"), QString::fromLatin1(key), QStringLiteral("text"));
}

QTreeWidget* CSetLocationDlg::Tree() const {
  return m_pLocationsListView != nullptr ? m_pLocationsListView->Tree() : nullptr;
}

bool CSetLocationDlg::IsUnknownFolder(const QTreeWidgetItem* pItem) const {
  return pItem != nullptr && pItem->parent() == nullptr && pItem->text(0) == CUtility::GetUnknownText();
}

void CSetLocationDlg::MakeEditable(QTreeWidgetItem* pItem) {
  ++m_nQuiet;
  pItem->setFlags(pItem->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
  --m_nQuiet;
}

bool CSetLocationDlg::BuildDialog(QWidget* pParent) {
  QWidget* loaded =
      SlotLoadDialog(QLatin1String(m_strSetLocationUI), pParent, QLatin1String(m_strSetLocationDlg),
                     QStringLiteral("adminDeviceTab"), QString(), QString());
  auto* dialog = qobject_cast<QDialog*>(loaded);
  if (dialog == nullptr) {
    delete loaded;  // NOLINT(cppcoreguidelines-owning-memory): not a dialog, of no use
    return false;
  }
  auto* tree = qobject_cast<QTreeWidget*>(SlotGetChildObject(dialog, QLatin1String(m_strLocationsListView)));
  if (tree == nullptr) {
    delete dialog;  // NOLINT(cppcoreguidelines-owning-memory): a form without its tree is of no use
    return false;
  }
  m_pSetLocationDlg = dialog;
  CUtility::ReparentDlg(pParent, dialog, QStringLiteral("Packages/Resources/AppIcon.png"), true);
  m_pLocationsListView =
      new CLocationListView(tree, this);  // NOLINT(cppcoreguidelines-owning-memory): the tree owns it
  if (QTreeWidgetItem* header = tree->headerItem()) header->setText(0, Tr(m_strLocationCol));
  // A double click asks for a new folder; the in-place editor opens from Rename only.
  tree->setEditTriggers(QAbstractItemView::EditKeyPressed);
  connect(tree, &QTreeWidget::itemDoubleClicked, this, &CSetLocationDlg::LocListViewDClickSlot);
  connect(tree, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current, QTreeWidgetItem*) { LocListViewCurChgd(current); });
  connect(tree, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item, int) { LocListViewCurChgd(item); });
  connect(tree, &QTreeWidget::itemSelectionChanged, this, qOverload<>(&CSetLocationDlg::LocListViewCurChgd));
  connect(tree, &QTreeWidget::itemChanged, this, &CSetLocationDlg::LocListViewRenamed);
  // An editor closed with revert is the operator's cancel: the old name stays.
  connect(tree->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
          [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
            if (hint != QAbstractItemDelegate::RevertModelCache) return;
            QTreeWidget* t = Tree();
            if (t != nullptr && t->currentItem() != nullptr) RestoreName(t->currentItem(), m_labelPath);
          });
  tree->installEventFilter(this);
  const auto button = [&](const char* name, void (CSetLocationDlg::*slot)()) {
    auto* b = qobject_cast<QPushButton*>(SlotGetChildObject(dialog, QLatin1String(name)));
    if (b != nullptr) connect(b, &QPushButton::clicked, this, slot);
    return b;
  };
  m_pOKButton = button(m_strOKButton, &CSetLocationDlg::OKButtonSlot);
  m_pCancelButton = button(m_strCancelButton, &CSetLocationDlg::CancelButtonSlot);
  m_pNewButton = button(m_strNewButton, &CSetLocationDlg::NewButtonSlot);
  m_pDeleteButton = button(m_strDeleteButton, &CSetLocationDlg::DeleteButtonSlot);
  m_pRenameButton = button(m_strRenameButton, &CSetLocationDlg::RenameButtonSlot);
  m_pLocationLabel = qobject_cast<QLabel*>(SlotGetChildObject(dialog, QLatin1String(m_strLocationLabel)));
  return true;
}

bool CSetLocationDlg::Initialize(QWidget* pParent, COnlineDeviceObj* pCurDevice, bool bAlwaysReturn,
                                 QStringList* pStrLocations, bool* bInitLoc) {
  m_strLocList.clear();
  m_bExit = false;
  m_bCanceled = false;
  m_bAlwaysReturn = bAlwaysReturn;
  if (m_pSetLocationDlg == nullptr && !BuildDialog(pParent)) return false;
  if (bInitLoc != nullptr && *bInitLoc) {
    InitListView(pCurDevice);
    *bInitLoc = false;
  }
  SetCurrentItem(pStrLocations != nullptr ? *pStrLocations : QStringList());
  m_pSetLocationDlg->exec();
  if (!m_bExit) return false;
  if (pStrLocations != nullptr) *pStrLocations = m_strLocList;
  return true;
}

void CSetLocationDlg::InitListView(COnlineDeviceObj* pCurDevice) {
  QTreeWidget* tree = Tree();
  if (tree == nullptr) return;
  ++m_nQuiet;
  tree->clear();
  new CLocationListViewItem(tree, CUtility::GetUnknownText(),
                            false);  // NOLINT(cppcoreguidelines-owning-memory)
  --m_nQuiet;
  // The locations are copied under the list mutex one device at a time; the folders are made
  // after it was released.
  std::vector<QStringList> locations;
  WalkOnlineDevices([&](COnlineDeviceObj* device) {
    if (device->GetDeviceState() != DS_DELETED && device != pCurDevice)
      locations.push_back(device->GetLocationList());
    return true;
  });
  for (const QStringList& location : locations) AddNewLocation(nullptr, location, false, false);
  if (pCurDevice != nullptr) AddNewLocation(nullptr, pCurDevice->GetLocationList(), false, true);
}

void CSetLocationDlg::AddNewLocation(QTreeWidgetItem* pItem, const QStringList& strLocations, bool bSelected,
                                     bool bDeleteAble) {
  QTreeWidget* tree = Tree();
  if (tree == nullptr) return;
  for (const QString& name : strLocations) {
    if (name.isEmpty()) continue;
    pItem = pItem == nullptr ? InsertListViewFolder(tree, name, bDeleteAble)
                             : InsertListViewFolder(pItem, name, bDeleteAble);
    if (pItem == nullptr) return;
    MakeEditable(pItem);
    if (bSelected) {
      if (pItem->parent() != nullptr) pItem->parent()->setExpanded(true);
      tree->setCurrentItem(pItem);
    }
  }
}

void CSetLocationDlg::CreateListViewHndlr() {
  if (m_pListViewPairHndlr != nullptr || m_bPairTried) return;
  m_bPairTried = true;
  try {
    IZtPlugin* plugin = CFactory::Instance()->GetPlugin("ListViewPairHndlr");
    if (plugin != nullptr) m_pListViewPairHndlr = AsPairHandler(plugin);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

QTreeWidgetItem* CSetLocationDlg::InsertListViewFolder(QTreeWidget* pParent, const QString& strName,
                                                       bool bDeleteAble) {
  CreateListViewHndlr();
  if (m_pListViewPairHndlr != nullptr) {
    if (QTreeWidgetItem* found = m_pListViewPairHndlr->FindFolderItem(pParent, strName)) return found;
  }
  ++m_nQuiet;
  auto* folder =
      new CLocationListViewItem(pParent, strName, bDeleteAble);  // NOLINT(cppcoreguidelines-owning-memory)
  --m_nQuiet;
  return folder;
}

QTreeWidgetItem* CSetLocationDlg::InsertListViewFolder(QTreeWidgetItem* pParent, const QString& strName,
                                                       bool bDeleteAble) {
  CreateListViewHndlr();
  if (m_pListViewPairHndlr != nullptr) {
    if (QTreeWidgetItem* found = m_pListViewPairHndlr->FindFolderItem(pParent, strName)) return found;
  }
  ++m_nQuiet;
  auto* folder =
      new CLocationListViewItem(pParent, strName, bDeleteAble);  // NOLINT(cppcoreguidelines-owning-memory)
  --m_nQuiet;
  return folder;
}

void CSetLocationDlg::ShowPath(const QStringList& path) {
  m_labelPath = path;
  if (m_pLocationLabel != nullptr)
    m_pLocationLabel->setText(path.isEmpty() ? CUtility::GetUnknownText() : path.join(QLatin1Char('/')));
}

void CSetLocationDlg::SetCurrentItem(const QStringList& strLocations) {
  QStringList names;
  for (const QString& name : strLocations)
    if (!name.isEmpty()) names << name;
  m_strOrgLocation = names;
  ShowPath(names);
  QTreeWidget* tree = Tree();
  if (tree == nullptr) return;
  if (names.isEmpty()) {
    tree->setCurrentItem(nullptr);
    tree->clearSelection();
    ShowPath(names);
    return;
  }
  QTreeWidgetItem* last = nullptr;
  for (int i = 0; i < names.size(); ++i) {
    const int count = last == nullptr ? tree->topLevelItemCount() : last->childCount();
    QTreeWidgetItem* found = nullptr;
    for (int j = 0; j < count && found == nullptr; ++j) {
      QTreeWidgetItem* item = last == nullptr ? tree->topLevelItem(j) : last->child(j);
      if (item->text(0) == names[i] && !(last == nullptr && IsUnknownFolder(item))) found = item;
    }
    if (found == nullptr) {
      AddNewLocation(last, names.mid(i), true, true);
      break;
    }
    if (found->parent() != nullptr) found->parent()->setExpanded(true);
    tree->setCurrentItem(found);
    last = found;
  }
  if (tree->currentItem() != nullptr) tree->currentItem()->setSelected(true);
  m_strOrgLocation = GetNewLocation(tree->currentItem());
  ShowPath(m_strOrgLocation);
}

QStringList CSetLocationDlg::GetNewLocation(QTreeWidgetItem* pSelItem) const {
  if (pSelItem == nullptr || IsUnknownFolder(pSelItem)) return {};
  QStringList path;
  for (QTreeWidgetItem* item = pSelItem; item != nullptr; item = item->parent()) path.prepend(item->text(0));
  return path;
}

bool CSetLocationDlg::CheckSubFolder(QTreeWidgetItem* pDroppedItem, QTreeWidgetItem* pDraggedItem) {
  for (QTreeWidgetItem* item = pDroppedItem; item != nullptr; item = item->parent())
    if (item == pDraggedItem) return false;
  return true;
}

void CSetLocationDlg::LocListViewCurChgd(QTreeWidgetItem* pSelItem) {
  QTreeWidget* tree = Tree();
  if (tree == nullptr) return;
  if (pSelItem != nullptr) {
    if (tree->currentItem() != pSelItem) tree->setCurrentItem(pSelItem);
    if (m_pOKButton != nullptr) m_pOKButton->setEnabled(true);
    if (m_pDeleteButton != nullptr) m_pDeleteButton->setEnabled(DeleteAble(pSelItem));
    ShowPath(GetNewLocation(pSelItem));
    if (m_pRenameButton != nullptr) m_pRenameButton->setEnabled(!m_labelPath.isEmpty());
    return;
  }
  if (m_pDeleteButton != nullptr) m_pDeleteButton->setEnabled(false);
  if (m_pRenameButton != nullptr) m_pRenameButton->setEnabled(false);
  ShowPath({});
  if (tree->currentItem() != nullptr) tree->setCurrentItem(nullptr);
  tree->clearSelection();
}

void CSetLocationDlg::LocListViewCurChgd() {
  QTreeWidget* tree = Tree();
  if (tree == nullptr) return;
  const QList<QTreeWidgetItem*> selected = tree->selectedItems();
  if (!selected.isEmpty()) LocListViewCurChgd(selected.first());
}

void CSetLocationDlg::LocListViewMouseClicked(int /*nButton*/, QTreeWidgetItem* pItem, const QPoint& /*pos*/,
                                              int /*c*/) {
  LocListViewCurChgd(pItem);
}

void CSetLocationDlg::LocListViewDClickSlot(QTreeWidgetItem* /*pItem*/, int /*unused*/) { NewButtonSlot(); }

void CSetLocationDlg::RestoreName(QTreeWidgetItem* pItem, const QStringList& path) {
  const QString old = path.isEmpty() ? CUtility::GetUnknownText() : path.last();
  // The restored text comes back through the change signal, which then finds nothing changed.
  if (pItem->text(0) != old) pItem->setText(0, old);
}

void CSetLocationDlg::LocListViewRenamed(QTreeWidgetItem* pSelItem, int nCol) {
  QTreeWidget* tree = Tree();
  if (m_nQuiet > 0 || tree == nullptr || pSelItem == nullptr || nCol != 0 || pSelItem->treeWidget() != tree ||
      !pSelItem->isSelected())
    return;
  const QString name = pSelItem->text(0).trimmed();
  if (name.isEmpty() || name == CUtility::GetUnknownText()) {
    RestoreName(pSelItem, m_labelPath);
    return;
  }
  if (name != pSelItem->text(0)) {
    // The trimmed text comes back through the change signal and is handled there.
    pSelItem->setText(0, name);
    return;
  }
  const QStringList orgPath = m_labelPath;
  const QStringList newPath = GetNewLocation(pSelItem);
  if (orgPath == newPath) return;
  if (newPath.join(QLatin1Char('/')).size() > kMaxPathLength) {
    // The stored path would differ from the tree's: the old name comes back.
    RestoreName(pSelItem, orgPath);
    ZtMessageBox::information(nullptr, Caption(), CUtility::GetFieldLimitReachedText(), kOk);
    return;
  }
  if (m_strRenameLocationTr.isEmpty()) m_strRenameLocationTr = Tr(m_strRenameLocation);
  const int answer = ZtMessageBox::warning(
      nullptr, Caption(), m_strRenameLocationTr + QLatin1Char('\n') + CUtility::GetQuesContinueText(), kYes,
      kNo);
  if (answer != kYes) {
    RestoreName(pSelItem, orgPath);
    return;
  }
  ShowPath(newPath);
  MoveDevices(pSelItem, orgPath, newPath);
}

void CSetLocationDlg::MoveDevices(QTreeWidgetItem* pSelItem, const QStringList& orgPath,
                                  const QStringList& newPath) {
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  CDataStore* store = CDataStore::Instance();
  std::vector<Repath> work;
  try {
    CZtAutoRef<IZtPlugin> plugin(CFactory::Instance()->GetPlugin("DMAbstract"), 0);
    IDMAbstract* dm = plugin.IsEmpty() != 0 ? nullptr : AsDeviceManager(&*plugin);
    if (dm == nullptr) {
      QApplication::restoreOverrideCursor();
      return;
    }
    WalkOnlineDevices([&](COnlineDeviceObj* device) {
      if (device->GetDeviceState() != DS_DELETED) {
        const QStringList location = device->GetLocationList();
        if (!location.isEmpty()) {
          const auto moved = NewLocationBelow(pSelItem, orgPath, newPath, location);
          if (moved) work.push_back({device->GetDeviceUDN(), device, *moved});
        }
      }
      return true;
    });
    QStringList refused;
    for (const Repath& r : work) {
      // A device the store dropped meanwhile is passed over.
      if (store->FindOnlineDevice(r.udn) != r.device) continue;
      if (!store->HasDeviceAttrPermission(r.device)) {
        refused << r.device->GetDeviceName();
        store->NotifyDeviceModified(r.device, MODIFIED_DM);
        continue;
      }
      const QString text = dm->ConvertStringListToString(r.newLocation);
      bool written = false;
      try {
        written = dm->SetDeviceAttributeValue(r.udn, QStringLiteral("SYS_PERM_Location"), text);
      } catch (const CRkException& e) {
        CMsgLogger::Instance()->LogException(e, 1);
      }
      if (store->FindOnlineDevice(r.udn) != r.device) continue;
      if (written) {
        r.device->AddAttribute(QStringLiteral("SYS_PERM_Location"), text);
        r.device->AddAttribute(QStringLiteral("SYS_Location"), text);
      } else {
        QApplication::restoreOverrideCursor();
        CMsgLogger::Instance()->DisplayMessage(AttributeFailureText(r.device->GetDeviceName()), Caption());
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        if (store->FindOnlineDevice(r.udn) != r.device) continue;
      }
      store->NotifyDeviceModified(r.device, MODIFIED_DM);
    }
    if (!refused.isEmpty()) {
      QApplication::restoreOverrideCursor();
      ZtMessageBox::information(
          nullptr, Caption(),
          Tr("ADMIN_NO_DEV_ATTR_PERM") + QLatin1Char('\n') +
              QStringLiteral("%1: %2").arg(refused.size()).arg(refused.join(QStringLiteral(", "))),
          kOk);
      QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  QApplication::restoreOverrideCursor();
}

void CSetLocationDlg::LocListViewRClicked(QTreeWidgetItem* pItem, const QPoint& pt, int /*unused*/) {
  QTreeWidget* tree = Tree();
  if (tree == nullptr) return;
  if (m_pLocationPopup == nullptr) {
    m_pLocationPopup = new ZtPopupMenu(tree, m_strListViewCM);  // NOLINT(cppcoreguidelines-owning-memory)
    m_pLocationPopup->insertItem(Tr(m_strNewLocationCM), 0);
    m_pLocationPopup->insertItem(Tr(m_strRenameCM), 1);
    m_pLocationPopup->insertItem(Tr(m_strDeleteCM), 2);
    connect(m_pLocationPopup, &ZtPopupMenu::activated, this, &CSetLocationDlg::LocationListViewContextMenu);
  }
  m_pLocationPopup->setItemEnabled(2, pItem != nullptr && DeleteAble(pItem));
  m_pLocationPopup->setItemEnabled(1, pItem != nullptr && !m_labelPath.isEmpty());
  m_pLocationPopup->setItemEnabled(0, true);
  m_pLocationPopup->popup(pt);
}

void CSetLocationDlg::LocationListViewContextMenu(int nIndex) {
  switch (nIndex) {
    case 0:
      NewButtonSlot();
      break;
    case 1:
      RenameButtonSlot();
      break;
    case 2:
      DeleteButtonSlot();
      break;
    default:
      break;
  }
}

bool CSetLocationDlg::eventFilter(QObject* pObject, QEvent* pEvent) {
  QTreeWidget* tree = Tree();
  if (!CUtility::IsRunning() || tree == nullptr || pObject != tree || pEvent->type() != QEvent::ContextMenu)
    return false;
  auto* e = static_cast<QContextMenuEvent*>(pEvent);
  const QPoint inViewport = tree->viewport()->mapFrom(tree, e->pos());
  LocListViewRClicked(tree->itemAt(inViewport), e->globalPos(), 0);
  return false;
}

QString CSetLocationDlg::DisplayAddLocationDlg(QWidget* pParent) {
  if (m_strAddLocationTr.isEmpty()) m_strAddLocationTr = Tr(m_strAddLocation);
  if (m_strAddLocationCapTr.isEmpty()) m_strAddLocationCapTr = Tr(m_strAddLocationCap);
  QString name;
  IZtPlugin* plugin = nullptr;
  try {
    plugin = CFactory::Instance()->GetPlugin("AdminPlugin");
    if (plugin != nullptr)
      name =
          AdminLaunchAddDlg(plugin, pParent, m_strAddLocationCapTr, m_strAddLocationTr, QString()).trimmed();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    name.clear();
  }
  if (plugin != nullptr) plugin->Release(-1);
  return name;
}

void CSetLocationDlg::NewButtonSlot() {
  QTreeWidget* tree = Tree();
  if (tree == nullptr) return;
  const QString name = DisplayAddLocationDlg(m_pNewButton);
  if (name.isEmpty()) return;
  QTreeWidgetItem* current = tree->currentItem();
  QTreeWidgetItem* folder = nullptr;
  if (current != nullptr && !IsUnknownFolder(current)) {
    folder = InsertListViewFolder(current, name, true);
    current->setExpanded(true);
  } else {
    folder = InsertListViewFolder(tree, name, true);
  }
  MakeEditable(folder);
  tree->clearSelection();
  folder->setSelected(true);
  LocListViewCurChgd(folder);
}

void CSetLocationDlg::RenameButtonSlot() {
  QTreeWidget* tree = Tree();
  if (tree == nullptr || tree->currentItem() == nullptr || IsUnknownFolder(tree->currentItem())) return;
  tree->currentItem()->setSelected(true);
  tree->editItem(tree->currentItem(), 0);
}

void CSetLocationDlg::DeleteButtonSlot() {
  QTreeWidget* tree = Tree();
  if (tree == nullptr) return;
  QTreeWidgetItem* current = tree->currentItem();
  if (current == nullptr || !DeleteAble(current)) return;
  if (m_strDelLocationTr.isEmpty()) m_strDelLocationTr = Tr(m_strDelLocation);
  const int answer = ZtMessageBox::question(
      nullptr, Caption(), m_strDelLocationTr.arg(current->text(0), 0, QLatin1Char(' ')), kYes, kNo);
  if (answer != kYes || current != tree->currentItem()) return;
  QTreeWidgetItem* parent = current->parent();
  delete current;  // NOLINT(cppcoreguidelines-owning-memory): the tree's row, with its sub-folders
  if (parent != nullptr) {
    tree->clearSelection();
    parent->setSelected(true);
  }
  LocListViewCurChgd(parent);
}

void CSetLocationDlg::OKButtonSlot() {
  QTreeWidget* tree = Tree();
  if (m_labelPath != m_strOrgLocation || m_bAlwaysReturn) {
    m_bExit = true;
    m_strLocList = tree != nullptr ? GetNewLocation(tree->currentItem()) : QStringList();
  }
  if (m_pSetLocationDlg != nullptr) m_pSetLocationDlg->accept();
}

void CSetLocationDlg::CancelButtonSlot() {
  m_bCanceled = true;
  if (m_pSetLocationDlg != nullptr) m_pSetLocationDlg->reject();
}
