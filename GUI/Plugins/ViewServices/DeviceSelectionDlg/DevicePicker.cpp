// DevicePicker.cpp: the device selection dialog: its run, its tree of locations and its keys.
#include "DevicePicker.h"
#include "PickerForm.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/ListViewPairHndlr.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/Utility.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

ZT_GUI_PLUGIN_ENTRY(CDevicePicker)

namespace {
constexpr const char* kIcon = "Packages/Resources/AppIcon.png";
}  // namespace

CDeviceTreeItem::CDeviceTreeItem(QTreeWidgetItem* parent, QString strName, QString strUID)
    : QTreeWidgetItem(parent, QStringList{strName}), m_strUID(strUID) {}

bool CDeviceTreeItem::operator<(const QTreeWidgetItem& other) const {
  const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : 0;
  return text(column).toLower() < other.text(column).toLower();
}

CDevicePicker::~CDevicePicker() { delete m_pDeviceDlg; }

bool CDevicePicker::Initialize(QWidget* pParent, QString strArgName, QString strDeviceType,
                               QString* strDeviceUID, QString* strDeviceName) {
  m_bExit = false;
  if (m_pDeviceDlg == nullptr) {
    if (!BuildDialog(pParent)) return false;
  } else if (m_pDeviceDlg->parentWidget() != pParent) {
    CUtility::ReparentDlg(pParent, m_pDeviceDlg, QString::fromLatin1(kIcon), true);
  }
  m_pArgName->setText(strArgName);
  InitContols(*strDeviceUID, strDeviceType);
  // The dialog pushed no override cursor, so it takes none away: the console's blank one stays.
  m_pDeviceDlg->exec();
  if (m_bExit) {
    *strDeviceUID = QString();
    *strDeviceName = QString();
    if (m_pCurItem != nullptr) {
      *strDeviceUID = m_pCurItem->GetDeviceUID();
      *strDeviceName = m_pCurItem->text(0);
    }
  }
  m_pDeviceLV->clear();
  m_pCurItem = nullptr;
  return m_bExit;
}

bool CDevicePicker::BuildDialog(QWidget* pParent) {
  QWidget* widget =
      SlotLoadDialog(PickerFormFile("fDeviceSelectionDlg"), pParent, QStringLiteral("DeviceSelectionDlg"),
                     QStringLiteral("deviceSelectionDlg"), QString(), QString());
  auto* dialog = qobject_cast<QDialog*>(widget);
  if (dialog == nullptr) {
    delete widget;
    return false;
  }
  auto child = [dialog, this](const char* name) {
    return SlotGetChildObject(dialog, QString::fromLatin1(name));
  };
  auto* argName = qobject_cast<QLabel*>(child("argName"));
  auto* ok = qobject_cast<QPushButton*>(child("okButton"));
  auto* cancel = qobject_cast<QPushButton*>(child("cancelButton"));
  auto* clear = qobject_cast<QPushButton*>(child("clearSelectionBtn"));
  auto* tree = qobject_cast<QTreeWidget*>(child("deviceLV"));
  if (argName == nullptr || ok == nullptr || cancel == nullptr || clear == nullptr || tree == nullptr) {
    // A form without one of the named widgets makes no dialog, now or on a later run.
    delete dialog;
    return false;
  }
  m_pDeviceDlg = dialog;
  CUtility::ReparentDlg(pParent, m_pDeviceDlg, QString::fromLatin1(kIcon), true);
  m_pArgName = argName;
  m_pOKButton = ok;
  m_pCancelButton = cancel;
  m_pDeviceLV = tree;
  connect(ok, &QPushButton::clicked, this, &CDevicePicker::OKButtonSlot);
  connect(cancel, &QPushButton::clicked, this, &CDevicePicker::CancelButtonSlot);
  connect(clear, &QPushButton::clicked, this, &CDevicePicker::ClearButtonSlot);
  tree->headerItem()->setText(
      0, SlotGetResource(QStringLiteral("Labels"), QStringLiteral("DEVICES_HEADER"), QStringLiteral("text")));
  tree->installEventFilter(this);
  connect(tree, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item, int) { DeviceLVSelected(item); });
  return true;
}

void CDevicePicker::InitContols(QString strDeviceUID, QString strDeviceType) {
  IZtPlugin* handler = nullptr;
  if (CFactory::Instance()->CreatePluginByName("ListViewPairHndlr", &handler) != 1 || handler == nullptr)
    return;
  CListViewPairHndlr* pairs = AsListViewPairHndlr(handler);
  if (pairs == nullptr) {
    handler->Release(-1);
    return;
  }
  m_pDeviceLV->clear();
  m_pCurItem = nullptr;
  CDataStore* store = CDataStore::Instance();
  QRecursiveMutex* mutex = store->GetOnlineListMutex();
  std::unique_ptr<CDataStore::OnlineIterator> it;
  {
    ZtOnlineListLocker lock(mutex);
    it = std::make_unique<CDataStore::OnlineIterator>(store->m_onlineDeviceList);
  }
  try {
    for (;;) {
      ZtOnlineListLocker lock(mutex);
      COnlineDeviceObj* device = it->current();
      if (device == nullptr) break;
      ++*it;
      if (device->GetState() == DS_DELETED) continue;
      if (!strDeviceType.isEmpty() && device->GetDeviceType() != strDeviceType) continue;
      QTreeWidgetItem* folder = device->GetLocationList().isEmpty()
                                    ? pairs->InsertListViewFolder(m_pDeviceLV, CUtility::GetUnknownText())
                                    : pairs->CreateJustLocationFolders(device, m_pDeviceLV, nullptr);
      QString name = device->GetName();
      if (store->IsDeviceObjClass(QStringLiteral("COnlineCameraDeviceObj"), device->GetDeviceType()) &&
          device->IsDisabled())
        name += CUtility::GetDisabledListViewItemText();
      auto* row = folder != nullptr ? new CDeviceTreeItem(folder, name, device->GetUdn()) : nullptr;
      if (row == nullptr) continue;
      if (device->GetUdn() == strDeviceUID) {
        row->setCheckState(0, Qt::Checked);
        m_pCurItem = row;
      } else {
        row->setCheckState(0, Qt::Unchecked);
      }
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  {
    ZtOnlineListLocker lock(mutex);
    it.reset();
  }
  if (m_pCurItem != nullptr) m_pDeviceLV->scrollToItem(m_pCurItem);
  handler->Release(-1);
}

void CDevicePicker::DeviceLVSelected(QTreeWidgetItem* pItem) {
  if (pItem == nullptr || pItem->childCount() > 0) return;
  if (m_pCurItem != nullptr) m_pCurItem->setCheckState(0, Qt::Unchecked);
  pItem->setCheckState(0, Qt::Checked);
  m_pCurItem = static_cast<CDeviceTreeItem*>(pItem);
}

void CDevicePicker::ClearButtonSlot() {
  if (m_pCurItem != nullptr) m_pCurItem->setCheckState(0, Qt::Unchecked);
  m_pCurItem = nullptr;
}

void CDevicePicker::OKButtonSlot() {
  m_bExit = true;
  m_pDeviceDlg->hide();
}

void CDevicePicker::CancelButtonSlot() { m_pDeviceDlg->hide(); }

bool CDevicePicker::eventFilter(QObject* pObject, QEvent* pEvent) {
  if (CUtility::IsRunning() && pEvent->type() == QEvent::KeyPress && pObject == m_pDeviceLV &&
      static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_Space)
    DeviceLVSelected(m_pDeviceLV->currentItem());
  return false;
}
