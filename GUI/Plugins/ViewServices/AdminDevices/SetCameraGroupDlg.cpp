// SetCameraGroupDlg.cpp: the camera-group dialog. A move of a camera between groups is written at
// once; a write the device manager refuses, or that cannot be made, puts the camera's old list and
// its row back, so that the list never shows what is not stored.
#include "AdminDevicesCommon.h"
#include "SetCameraGroupDlg.h"
#include "OnlineListWalk.h"

#include "AdminPlugin.h"
#include "SimpleListViewItem.h"
#include "TreeViewWidget.h"

#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiMessages.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMessageBox.h"
#include "System/ZtPopupMenu.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QIcon>
#include <QPixmap>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>

#include <optional>
#include <vector>

namespace {

IZtTreeViewWidget* AsTreeHelper(IZtPlugin* plugin) { return static_cast<IZtTreeViewWidget*>(plugin); }
ICreateCamGrpDlg* AsGroupEditor(IZtPlugin* plugin) { return static_cast<ICreateCamGrpDlg*>(plugin); }

QString AttributeFailureText(const QString& name) {
  return CatalogueText(MSG_ERROR_DEVICE_ATTRIBUTE_1, {name.toUtf8()});
}

// Runs `call` with the group editor when the factory has one.
template <class Call>
void WithGroupEditor(Call call) {
  IZtPlugin* plugin = nullptr;
  try {
    plugin = CFactory::Instance()->GetPlugin("CreateCamGrpDlg");
    if (plugin != nullptr) call(AsGroupEditor(plugin));
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  if (plugin != nullptr) plugin->Release(-1);
}

void SetGroups(COnlineDeviceObj* device, const QString& text) {
  device->AddAttribute(QStringLiteral("SYS_PERM_Group"), text);
}

// The device manager's list text without the device manager, for putting an old list back.
QString GroupsText(const QStringList& groups) {
  QStringList parts = groups;
  for (QString& part : parts) part.replace(QLatin1String("/"), QLatin1String("&slash;"));
  return parts.join(QLatin1Char('/'));
}

}  // namespace

CCameraGroupListView::CCameraGroupListView(QTreeWidget* pTree, CSetCameraGroupDlg* pOwner)
    : CDialogDragView(pTree, QStringLiteral("x-cgView/x-drag")), m_pOwner(pOwner) {}

void CCameraGroupListView::dropEvent(QDropEvent* pEvent) {
  QTreeWidget* tree = Tree();
  auto* dragged = dynamic_cast<CSimpleListViewItem*>(DragSource());
  if (pEvent->mimeData() == nullptr || !pEvent->mimeData()->hasFormat(QLatin1String(kDevViewDrag)) ||
      dragged == nullptr || dragged->parent() == nullptr) {
    pEvent->ignore();
    return;
  }
  pEvent->acceptProposedAction();
  ForgetDrag();
  QTreeWidgetItem* target = tree->itemAt(pEvent->position().toPoint());
  if (target == nullptr) {
    // Over empty space: the last row of the list, as the rows are shown.
    for (QTreeWidgetItem* item = tree->topLevelItemCount() > 0 ? tree->topLevelItem(0) : nullptr;
         item != nullptr; item = tree->itemBelow(item))
      target = item;
  }
  if (target == nullptr || target == dragged) return;
  QTreeWidgetItem* group = target->parent() != nullptr ? target->parent() : target;
  QTreeWidgetItem* oldGroup = dragged->parent();
  COnlineDeviceObj* device = dragged->GetDevice();
  CDataStore* store = CDataStore::Instance();
  const auto* camera = dynamic_cast<const COnlineCameraDeviceObj*>(device);
  if (camera == nullptr) return;
  if (!store->HasDeviceAttrPermission(device)) {
    if (m_strDevAttrPermTr.isEmpty()) m_strDevAttrPermTr = m_pOwner->Tr(m_strDevAttrPerm);
    ZtMessageBox::critical(nullptr, Caption(), m_strDevAttrPermTr, kOk);
    return;
  }
  const QStringList before = camera->GetCameraGroups();
  const QString groupName = group->text(0);
  if (before.contains(groupName)) {
    if (m_strMoveCameraGroupTr.isEmpty())
      m_strMoveCameraGroupTr = m_pOwner->Tr(CSetCameraGroupDlg::m_strMoveCameraGroup);
    ZtMessageBox::critical(nullptr, Caption(),
                           m_strMoveCameraGroupTr + QLatin1Char('"') + groupName + QStringLiteral("\"."),
                           kOk);
    return;
  }
  const QString udn = device->GetDeviceUDN();
  const QString rowText = dragged->text(0);
  const QString oldGroupName = oldGroup->text(0);
  auto* row =
      new CSimpleListViewItem(group, rowText, device, QString());  // NOLINT(cppcoreguidelines-owning-memory)
  row->setFlags((row->flags() | Qt::ItemIsDragEnabled) & ~Qt::ItemIsEditable);
  row->setIcon(0, dragged->icon(0));
  row->SetPixmap(dragged->GetPixmap());
  QStringList after = before;
  after.removeAll(oldGroupName);
  after.append(groupName);
  delete dragged;  // NOLINT(cppcoreguidelines-owning-memory): the list's row
  bool written = false;
  {
    CZtAutoRef<IZtPlugin> plugin;
    try {
      plugin = CZtAutoRef<IZtPlugin>(CFactory::Instance()->GetPlugin("DMAbstract"), 0);
      IDMAbstract* dm = plugin.IsEmpty() != 0 ? nullptr : AsDeviceManager(&*plugin);
      if (dm != nullptr) {
        const QString text = dm->ConvertStringListToString(after);
        SetGroups(device, text);
        written = dm->SetDeviceAttributeValue(udn, QStringLiteral("SYS_PERM_Group"), text);
        if (!written) {
          CMsgLogger::Instance()->DisplayMessage(AttributeFailureText(device->GetDeviceName()), Caption());
        }
      }
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
  }
  // The message runs an event loop: the device is looked up again before it is touched.
  if (store->FindOnlineDevice(udn) != device) return;
  if (written) {
    store->NotifyDeviceModified(device, MODIFIED_DM);
    return;
  }
  // Not stored: the old list and the old row come back.
  SetGroups(device, GroupsText(before));
  if (!Contains(row)) return;
  QTreeWidgetItem* back = nullptr;
  for (int i = 0; i < tree->topLevelItemCount() && back == nullptr; ++i)
    if (tree->topLevelItem(i)->text(0) == oldGroupName) back = tree->topLevelItem(i);
  if (back == nullptr) return;
  auto* restored =
      new CSimpleListViewItem(back, rowText, device, QString());  // NOLINT(cppcoreguidelines-owning-memory)
  restored->setFlags((restored->flags() | Qt::ItemIsDragEnabled) & ~Qt::ItemIsEditable);
  restored->setIcon(0, row->icon(0));
  restored->SetPixmap(row->GetPixmap());
  delete row;  // NOLINT(cppcoreguidelines-owning-memory): the list's row
}

QString CSetCameraGroupDlg::Tr(const char* key) {
  return SlotGetResource(QStringLiteral("Labels"), QString::fromLatin1(key), QStringLiteral("text"));
}

void CSetCameraGroupDlg::SetQuietly(QTreeWidgetItem* pItem, const QString& text) {
  m_bUserChanged = false;
  pItem->setText(0, text);
  m_bUserChanged = true;
}

void CSetCameraGroupDlg::MakeEditable(QTreeWidgetItem* pItem) {
  m_bUserChanged = false;
  pItem->setFlags(pItem->flags() | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
  m_bUserChanged = true;
}

bool CSetCameraGroupDlg::BuildDialog(QWidget* pParent) {
  QWidget* loaded =
      SlotLoadDialog(QLatin1String(m_strSetCameraGroupUI), pParent, QLatin1String(m_strSetCameraGrpDlg),
                     QStringLiteral("adminDeviceTab"), QString(), QString());
  auto* dialog = qobject_cast<QDialog*>(loaded);
  if (dialog == nullptr) {
    delete loaded;  // NOLINT(cppcoreguidelines-owning-memory): not a dialog, of no use
    return false;
  }
  auto* tree = qobject_cast<QTreeWidget*>(SlotGetChildObject(dialog, QLatin1String(m_strCameraGrpListView)));
  if (tree == nullptr) {
    delete dialog;  // NOLINT(cppcoreguidelines-owning-memory): a form without its list is of no use
    return false;
  }
  m_pSetCameraGrpDlg = dialog;
  CUtility::ReparentDlg(pParent, dialog, QStringLiteral("Packages/Resources/AppIcon.png"), true);
  m_pCameraGrpListView = tree;
  m_pView =
      new CCameraGroupListView(tree, this);  // NOLINT(cppcoreguidelines-owning-memory): the tree owns it
  tree->setSortingEnabled(true);
  tree->sortByColumn(0, Qt::AscendingOrder);
  // A double click asks for a new group; the in-place editor opens from Rename only.
  tree->setEditTriggers(QAbstractItemView::EditKeyPressed);
  if (QTreeWidgetItem* header = tree->headerItem()) header->setText(0, Tr(m_strCameraGrpHeader));
  connect(tree, &QTreeWidget::itemDoubleClicked, this, &CSetCameraGroupDlg::CGListViewDClickSlot);
  connect(tree, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item, int) { CGListViewCurChgd(item); });
  connect(tree, &QTreeWidget::itemChanged, this, &CSetCameraGroupDlg::CGListViewRenamed);
  connect(tree, &QTreeWidget::itemSelectionChanged, this,
          qOverload<>(&CSetCameraGroupDlg::CGListViewCurChgd));
  tree->installEventFilter(this);
  const auto button = [&](const char* name, void (CSetCameraGroupDlg::*slot)()) {
    auto* b = qobject_cast<QPushButton*>(SlotGetChildObject(dialog, QLatin1String(name)));
    if (b != nullptr) connect(b, &QPushButton::clicked, this, slot);
    return b;
  };
  m_pOKButton = button(m_strOKButton, &CSetCameraGroupDlg::OKButtonSlot);
  m_pCancelButton = button(m_strCancelButton, &CSetCameraGroupDlg::CancelButtonSlot);
  m_pNewButton = button(m_strNewButton, &CSetCameraGroupDlg::NewButtonSlot);
  m_pDeleteButton = button(m_strDeleteButton, &CSetCameraGroupDlg::DeleteButtonSlot);
  m_pRenameButton = button(m_strRenameButton, &CSetCameraGroupDlg::RenameButtonSlot);
  m_pModifyButton = button(m_strModifyButton, &CSetCameraGroupDlg::ModifyButtonSlot);
  return true;
}

void CSetCameraGroupDlg::Initialize(QObject* pDeviceTab, QWidget* pParent, const QStringList& strCameraGroup,
                                    bool* bInitCG) {
  m_bCanceled = false;
  if (m_pSetCameraGrpDlg == nullptr) {
    m_pDeviceTab = pDeviceTab;
    if (!BuildDialog(pParent)) return;
  }
  if (bInitCG != nullptr && *bInitCG) {
    InitListView();
    *bInitCG = false;
  }
  SetCurrentItem(strCameraGroup);
  m_pSetCameraGrpDlg->exec();
}

void CSetCameraGroupDlg::InitListView() {
  QTreeWidget* tree = m_pCameraGrpListView;
  if (tree == nullptr) return;
  m_bUserChanged = false;
  tree->clear();
  m_bUserChanged = true;
  CZtAutoRef<IZtPlugin> helperRef;
  try {
    helperRef = CZtAutoRef<IZtPlugin>(CFactory::Instance()->GetPlugin("TreeViewWidget"), 0);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  if (helperRef.IsEmpty() != 0) return;
  IZtTreeViewWidget* helper = AsTreeHelper(&*helperRef);
  struct Camera {
    COnlineDeviceObj* device;
    QString name;
    QStringList groups;
    QString pixmap;
  };
  std::vector<Camera> cameras;
  CDataStore* store = CDataStore::Instance();
  WalkOnlineDevices([&](COnlineDeviceObj* device) {
    const auto* camera = dynamic_cast<const COnlineCameraDeviceObj*>(device);
    if (device->GetDeviceState() != DS_DELETED && camera != nullptr && !device->GetDeviceName().isEmpty() &&
        store->IsDeviceOfClass(QStringLiteral("COnlineCameraDeviceObj"), device->GetDeviceType()))
      cameras.push_back({device, device->GetDeviceName(), camera->GetCameraGroups(), device->GetOnlineBM()});
    return true;
  });
  m_bUserChanged = false;
  for (const Camera& camera : cameras) {
    QPixmap pixmap;
    const bool hasIcon = CUtility::GetCachedPixmapFullPath(camera.pixmap, pixmap);
    for (const QString& name : camera.groups) {
      if (name.isEmpty()) continue;
      QTreeWidgetItem* group = helper->InsertCheckListViewFolder(tree, name);
      if (group == nullptr) continue;
      group->setFlags(group->flags() | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
      if (group->data(0, Qt::CheckStateRole).isNull()) group->setCheckState(0, Qt::Unchecked);
      auto* row = new CSimpleListViewItem(group, camera.name, camera.device,
                                          QString());  // NOLINT(cppcoreguidelines-owning-memory)
      row->setFlags((row->flags() | Qt::ItemIsDragEnabled) & ~Qt::ItemIsEditable);
      row->SetPixmap(camera.pixmap);
      if (hasIcon) row->setIcon(0, QIcon(pixmap));
    }
  }
  m_bUserChanged = true;
}

void CSetCameraGroupDlg::SetCurrentItem(const QStringList& strCameraGroups) {
  QTreeWidget* tree = m_pCameraGrpListView;
  if (tree == nullptr) return;
  m_bUserChanged = false;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* group = tree->topLevelItem(i);
    group->setCheckState(0, strCameraGroups.contains(group->text(0)) ? Qt::Checked : Qt::Unchecked);
  }
  m_bUserChanged = true;
}

void CSetCameraGroupDlg::CGListViewCurChgd(QTreeWidgetItem* pItem) {
  const bool isGroup = pItem != nullptr && pItem->parent() == nullptr;
  m_strOrgCameraGroupName = isGroup ? pItem->text(0) : QString();
  for (QPushButton* b : {m_pDeleteButton, m_pRenameButton, m_pModifyButton})
    if (b != nullptr) b->setEnabled(isGroup);
}

void CSetCameraGroupDlg::CGListViewCurChgd() {
  if (m_pCameraGrpListView == nullptr) return;
  const QList<QTreeWidgetItem*> selected = m_pCameraGrpListView->selectedItems();
  if (!selected.isEmpty()) CGListViewCurChgd(selected.first());
}

void CSetCameraGroupDlg::CGListViewMouseClicked(int /*nButton*/, QTreeWidgetItem* pItem,
                                                const QPoint& /*pos*/, int /*c*/) {
  CGListViewCurChgd(pItem);
}

void CSetCameraGroupDlg::CGListViewDClickSlot(QTreeWidgetItem* /*pItem*/, int /*unused*/) { NewButtonSlot(); }

void CSetCameraGroupDlg::NewButtonSlot() {
  if (m_strAddCameraGroupTr.isEmpty()) m_strAddCameraGroupTr = Tr(m_strAddCameraGroup);
  if (m_strAddCameraGroupCapTr.isEmpty()) m_strAddCameraGroupCapTr = Tr(m_strAddCameraGroupCap);
  QString name;
  IZtPlugin* admin = nullptr;
  try {
    admin = CFactory::Instance()->GetPlugin("AdminPlugin");
    if (admin != nullptr)
      name =
          AdminLaunchAddDlg(admin, m_pNewButton, m_strAddCameraGroupCapTr, m_strAddCameraGroupTr, QString())
              .trimmed();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    name.clear();
  }
  if (admin != nullptr) admin->Release(-1);
  if (name.isEmpty() || m_pCameraGrpListView == nullptr) return;
  IZtPlugin* helper = nullptr;
  try {
    helper = CFactory::Instance()->GetPlugin("TreeViewWidget");
    if (helper != nullptr) {
      m_bUserChanged = false;
      QTreeWidgetItem* group = AsTreeHelper(helper)->InsertCheckListViewFolder(m_pCameraGrpListView, name);
      if (group != nullptr) {
        group->setFlags(group->flags() | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        group->setCheckState(0, Qt::Checked);
      }
      m_bUserChanged = true;
    }
  } catch (const CRkException& e) {
    m_bUserChanged = true;
    CMsgLogger::Instance()->LogException(e, 1);
  }
  if (helper != nullptr) helper->Release(-1);
}

void CSetCameraGroupDlg::ModifyButtonSlot() {
  QTreeWidget* tree = m_pCameraGrpListView;
  WithGroupEditor([&](ICreateCamGrpDlg* editor) {
    m_bUserChanged = false;
    editor->EditCameraGroup(tree);
    m_bUserChanged = true;
  });
  m_bUserChanged = true;
}

void CSetCameraGroupDlg::RenameButtonSlot() {
  QTreeWidget* tree = m_pCameraGrpListView;
  if (tree == nullptr || tree->currentItem() == nullptr || tree->currentItem()->parent() != nullptr) return;
  tree->currentItem()->setSelected(true);
  tree->editItem(tree->currentItem(), 0);
}

void CSetCameraGroupDlg::CGListViewRenamed(QTreeWidgetItem* pItem, int nCol) {
  QTreeWidget* tree = m_pCameraGrpListView;
  if (!m_bUserChanged || tree == nullptr || pItem == nullptr || nCol != 0 || pItem->treeWidget() != tree ||
      !pItem->isSelected() || !tree->isVisible() || pItem->parent() != nullptr)
    return;
  QString name = pItem->text(0).trimmed();
  if (name == m_strOrgCameraGroupName) {
    if (pItem->text(0) != name) SetQuietly(pItem, name);
    return;
  }
  if (name.isEmpty()) {
    SetQuietly(pItem, m_strOrgCameraGroupName);
    return;
  }
  if (name.size() > kMaxNameLength) {
    name = name.left(kMaxNameLength);
    SetQuietly(pItem, name);
    ZtMessageBox::information(nullptr, Caption(), CUtility::GetFieldLimitReachedText(), kOk);
  } else if (pItem->text(0) != name) {
    SetQuietly(pItem, name);
  }
  if (m_strRenameCameraGroupTr.isEmpty()) m_strRenameCameraGroupTr = Tr(m_strRenameCameraGroup);
  const int answer = ZtMessageBox::warning(
      nullptr, Caption(), m_strRenameCameraGroupTr + QLatin1Char('\n') + CUtility::GetQuesContinueText(),
      kYes, kNo);
  if (answer != kYes) {
    SetQuietly(pItem, m_strOrgCameraGroupName);
    return;
  }
  const QString old = m_strOrgCameraGroupName;
  WithGroupEditor([&](ICreateCamGrpDlg* editor) { editor->RenameCameraGroup(old, name, 0); });
  m_strOrgCameraGroupName = name;
}

void CSetCameraGroupDlg::DeleteButtonSlot() {
  QTreeWidget* tree = m_pCameraGrpListView;
  if (tree == nullptr) return;
  QTreeWidgetItem* current = tree->currentItem();
  if (current == nullptr || current->parent() != nullptr) return;
  if (m_strDelCameraGroupTr.isEmpty()) m_strDelCameraGroupTr = Tr(m_strDelCameraGroup);
  const int answer = ZtMessageBox::warning(
      nullptr, Caption(), m_strDelCameraGroupTr + QLatin1Char('\n') + CUtility::GetQuesContinueText(), kYes,
      kNo);
  if (answer != kYes || current != tree->currentItem()) return;
  const QString name = current->text(0);
  WithGroupEditor([&](ICreateCamGrpDlg* editor) {
    m_bUserChanged = false;
    editor->DeleteCameraGroup(name);
    m_bUserChanged = true;
  });
  m_bUserChanged = true;
  if (current != tree->currentItem()) return;
  delete current;  // NOLINT(cppcoreguidelines-owning-memory): the list's row with its camera rows
  CGListViewCurChgd(tree->currentItem());
}

void CSetCameraGroupDlg::CGListViewRClicked(QTreeWidgetItem* pItem, const QPoint& pt, int /*unused*/) {
  QTreeWidget* tree = m_pCameraGrpListView;
  if (tree == nullptr || (pItem != nullptr && pItem->parent() != nullptr)) return;
  if (m_pCameraGrpPopup == nullptr) {
    m_pCameraGrpPopup = new ZtPopupMenu(tree, m_strListViewCM);  // NOLINT(cppcoreguidelines-owning-memory)
    m_pCameraGrpPopup->insertItem(Tr(m_strNewCameraGroupCM), 0);
    m_pCameraGrpPopup->insertItem(Tr(m_strRenameCM), 1);
    m_pCameraGrpPopup->insertItem(Tr(m_strDeleteCM), 2);
    m_pCameraGrpPopup->insertItem(Tr(m_strModifyCM), 3);
    connect(m_pCameraGrpPopup, &ZtPopupMenu::activated, this, &CSetCameraGroupDlg::CGListViewContextMenu);
  }
  for (int id = 1; id <= 3; ++id) m_pCameraGrpPopup->setItemEnabled(id, pItem != nullptr);
  m_pCameraGrpPopup->setItemEnabled(0, true);
  m_pCameraGrpPopup->popup(pt);
}

void CSetCameraGroupDlg::CGListViewContextMenu(int nIndex) {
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
    case 3:
      ModifyButtonSlot();
      break;
    default:
      break;
  }
}

bool CSetCameraGroupDlg::eventFilter(QObject* pObject, QEvent* pEvent) {
  QTreeWidget* tree = m_pCameraGrpListView;
  if (!CUtility::IsRunning() || tree == nullptr || pObject != tree) return false;
  if (pEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_Space) {
    CGListViewCurChgd(tree->currentItem());
  } else if (pEvent->type() == QEvent::ContextMenu) {
    auto* e = static_cast<QContextMenuEvent*>(pEvent);
    const QPoint inViewport = tree->viewport()->mapFrom(tree, e->pos());
    CGListViewRClicked(tree->itemAt(inViewport), e->globalPos(), 0);
  }
  return false;
}

void CSetCameraGroupDlg::OKButtonSlot() {
  QStringList checked;
  if (m_pCameraGrpListView != nullptr) {
    for (int i = 0; i < m_pCameraGrpListView->topLevelItemCount(); ++i) {
      QTreeWidgetItem* group = m_pCameraGrpListView->topLevelItem(i);
      if (group->checkState(0) == Qt::Checked) checked << group->text(0);
    }
  }
  if (m_pDeviceTab != nullptr)
    QMetaObject::invokeMethod(m_pDeviceTab, "SetNewCameraGroup", Qt::DirectConnection,
                              Q_ARG(QStringList, checked));
  if (m_pSetCameraGrpDlg != nullptr) m_pSetCameraGrpDlg->accept();
}

void CSetCameraGroupDlg::CancelButtonSlot() {
  m_bCanceled = true;
  if (m_pSetCameraGrpDlg != nullptr) m_pSetCameraGrpDlg->reject();
}
