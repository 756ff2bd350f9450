// DeviceTreeView.cpp: device rows and folders, and the drags a device tree starts.
#include "DeviceTreeView.h"

#include "System/DataStore.h"
#include "System/LoweredLess.h"
#include "System/ZtDataStream.h"
#include "System/ZtMediaWidget.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QIcon>
#include <QMimeData>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <utility>

namespace devicetree {

namespace {
QStringList SplitLevels(const QString& text) {
  QStringList levels;
  if (text.isEmpty()) return levels;
  for (QString level : text.split(QLatin1Char('/'))) {
    level.replace(QLatin1String("&slash;"), QLatin1String("/"));
    levels.append(level);
  }
  return levels;
}
}  // namespace

QString Uid(const COnlineDeviceObj* device) { return device != nullptr ? device->GetUdn() : QString(); }
// The administration writes a device's name as "friendlyName" and its place as "SYS_PERM_Location"
// beside the registry's own "SYS_UpnpFriendlyName" and "SYS_Location"; after a restart the registry
// gives both back, and the written ones are the operator's.
QString DisplayName(const COnlineDeviceObj* device) {
  if (device == nullptr) return QString();
  const QString written = device->GetAttribute(QStringLiteral("friendlyName"));
  return written.isEmpty() ? device->GetAttribute(QStringLiteral("SYS_UpnpFriendlyName")) : written;
}
QString TypeDisplayName(const COnlineDeviceObj* device) {
  return device != nullptr ? device->GetTypeName() : QString();
}
QStringList LocationPath(const COnlineDeviceObj* device) {
  if (device == nullptr) return QStringList();
  const QString written = device->GetAttribute(QStringLiteral("SYS_PERM_Location"));
  return SplitLevels(written.isNull() ? device->GetAttribute(QStringLiteral("SYS_Location")) : written);
}
QStringList CameraGroups(const COnlineDeviceObj* device) {
  return device != nullptr ? SplitLevels(device->GetAttribute(QStringLiteral("SYS_CameraGroups")))
                           : QStringList();
}
RK_UINT32 CameraNumber(const COnlineDeviceObj* device) {
  if (device == nullptr) return 0;
  bool ok = false;
  const uint n = device->GetAttribute(QStringLiteral("SYS_CameraNumber")).trimmed().toUInt(&ok);
  return ok ? static_cast<RK_UINT32>(n) : 0U;
}
QString IconName(const COnlineDeviceObj* device) {
  if (device == nullptr) return QString();
  return device->GetState() == ONLINE ? device->GetOnlineTN() : device->GetOfflineTN();
}
QString ShortName(const QString& name) {
  if (name.size() <= 50) return name;
  return name.left(40) + QLatin1String("...") + name.right(10);
}

}  // namespace devicetree

namespace {
// A top-level device row's text: the name (the UID when it has none), marked when disabled.
QString TopLevelText(COnlineDeviceObj* device) {
  QString text = devicetree::DisplayName(device);
  if (text.isEmpty()) text = devicetree::Uid(device);
  if (devicetree::IsDisabledCamera(device)) text += CUtility::GetDisabledListViewItemText();
  return text;
}
// Made once: every folder and new device row shows it. Rows are made on the GUI thread only.
const QIcon& FolderIcon() {
  static const QIcon icon(QString::fromLatin1(CTreeViewItem::kFolderIcon));
  return icon;
}
}  // namespace

CTreeViewItem::CTreeViewItem(QTreeWidget* parent, COnlineDeviceObj* pDevice, bool bDrag)
    : QTreeWidgetItem(parent, kRowType), IZtTreeRow(pDevice), m_bDrag(bDrag) {
  setText(0, TopLevelText(pDevice));
}

CTreeViewItem::CTreeViewItem(QTreeWidget* parent, QTreeWidgetItem* pAfter, COnlineDeviceObj* pDevice)
    : QTreeWidgetItem(kRowType), IZtTreeRow(pDevice) {
  setText(0, TopLevelText(pDevice));
  const int at = pAfter != nullptr ? parent->indexOfTopLevelItem(pAfter) + 1 : 0;
  parent->insertTopLevelItem(at, this);
}

CTreeViewItem::CTreeViewItem(CTreeViewItem* parent, COnlineDeviceObj* pDevice)
    : QTreeWidgetItem(parent, kRowType), IZtTreeRow(pDevice) {
  setText(0, devicetree::ShortName(devicetree::DisplayName(pDevice)));
  setIcon(0, FolderIcon());
}

CTreeViewItem::CTreeViewItem(QTreeWidget* parent, const QString& strName, const QString& strUID)
    : QTreeWidgetItem(parent, kRowType), m_strServiceUID(strUID), m_strLocName(strName) {
  setText(0, devicetree::ShortName(strName));
  setIcon(0, FolderIcon());
}

CTreeViewItem::CTreeViewItem(QTreeWidgetItem* parent, const QString& strName)
    : QTreeWidgetItem(parent, kRowType), m_strLocName(strName) {
  setText(0, devicetree::ShortName(strName));
  setIcon(0, FolderIcon());
}

CTreeViewItem::CTreeViewItem(CTreeViewItem* parent) : QTreeWidgetItem(parent, kRowType) {}

CTreeViewItem::CTreeViewItem(QTreeWidget* parent, int type) : QTreeWidgetItem(parent, type) {}

CTreeViewItem::~CTreeViewItem() { m_pDevice = nullptr; }

bool CTreeViewItem::operator<(const QTreeWidgetItem& other) const {
  const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : 0;
  return LoweredLess(text(column), other.text(column));
}

namespace {
CTreeView::DragSeam& Seam() {
  static CTreeView::DragSeam seam;
  return seam;
}
}  // namespace

void CTreeView::SetDragSeam(DragSeam seam) { Seam() = std::move(seam); }

CTreeView::CTreeView(QWidget* parent, const char* /*name*/, Qt::WindowFlags /*flags*/, DRAG_TYPES nDragType)
    : QTreeWidget(parent), m_nDragType(nDragType) {
  setRootIsDecorated(true);
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  // Qt 6 layouts do not adopt children by themselves.
  if (parent != nullptr && parent->layout() == nullptr) {
    auto* layout = new QVBoxLayout(parent);
    layout->addWidget(this);
  }
}

CTreeView::~CTreeView() = default;

QByteArray CTreeView::toStream() const {
  CTreeViewItem* row = CTreeViewItem::From(currentItem());
  if (row == nullptr || !row->hasDevice()) return QByteArray();
  return ZtDragPayload(*row->GetDevice(), nullptr);
}

bool CTreeView::fromStream(const QByteArray& bytes, const QObject* source) {
  if (source == nullptr || !m_decoded.DecodeBytes(bytes, false)) return false;
  SetDevice(m_decoded.GetDevice());
  return true;
}

void CTreeView::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    const QPoint pos = e->position().toPoint();
    if (itemAt(pos) != nullptr) {
      m_pressPos = pos;
    } else {
      m_pressPos.setX(-1);
      clearSelection();
    }
  }
  QTreeWidget::mousePressEvent(e);
}

bool CTreeView::RowSelected(QTreeWidgetItem* item) {
  return item != nullptr && item->treeWidget() != nullptr && item->isSelected();
}

void CTreeView::Give(CUITreeDrag* drag, COnlineDeviceObj* device) {
  if (drag->GetMainDevice() == nullptr) {
    drag->SetMainDevice(new CUIDevice(device));
  } else {
    drag->AddDevice(new CUIDevice(device));
  }
}

void CTreeView::RecurseDevicesInListView(QTreeWidgetItem* pTreeItem, QTreeWidgetItem* pItem,
                                         CUITreeDrag* drag) {
  for (QTreeWidgetItem* item = pItem; item != nullptr; item = CUtility::GetNextItem(item)) {
    const bool selected = RowSelected(item);
    if (item->childCount() > 0 && !selected) {
      RecurseDevicesInListView(pTreeItem, item->child(0), drag);
      continue;
    }
    if (!selected || (drag->GetMainDevice() != nullptr && item == pTreeItem)) continue;
    CTreeViewItem* row = CTreeViewItem::From(item);
    if (row != nullptr && row->hasDevice()) {
      Give(drag, row->GetDevice());
    } else if (item->childCount() > 0) {
      RecurseFolderInListView(pTreeItem, item->child(0), drag);
    }
  }
}

void CTreeView::RecurseFolderInListView(QTreeWidgetItem* pTreeItem, QTreeWidgetItem* pItem,
                                        CUITreeDrag* drag) {
  for (QTreeWidgetItem* item = pItem; item != nullptr; item = CUtility::GetNextItem(item)) {
    if (item->childCount() > 0) {
      RecurseFolderInListView(pTreeItem, item->child(0), drag);
      continue;
    }
    CTreeViewItem* row = CTreeViewItem::From(item);
    if (item != pTreeItem && row != nullptr && row->hasDevice()) Give(drag, row->GetDevice());
  }
}

QByteArray CTreeView::DragBytes(CUITreeDrag* drag) const {
  std::vector<COnlineDeviceObj*> further;
  for (CUIDevice* d : drag->GetDeviceList()) further.push_back(d->GetDevice());
  return ZtDragPayload(*drag->GetMainDevice()->GetDevice(), &further);
}

void CTreeView::Run(QDrag* drag) {
  if (Seam() && !Seam()(drag)) {
    delete drag;
    return;
  }
  drag->exec(Qt::CopyAction);
}

void CTreeView::mouseMoveEvent(QMouseEvent* e) {
  if ((e->buttons() & (Qt::LeftButton | Qt::RightButton)) == 0) {
    QTreeWidget::mouseMoveEvent(e);
    return;
  }
  if (m_pressPos.x() == -1) return;
  if ((m_pressPos - e->position().toPoint()).manhattanLength() <= QApplication::startDragDistance()) return;
  // No lock: the rows live on the GUI thread only, and QDrag::exec runs a nested event loop in
  // which anything held here would stay held until the drop.
  QTreeWidgetItem* pressed = itemAt(m_pressPos);
  if (pressed == nullptr) return;
  CTreeViewItem* pressedRow = CTreeViewItem::From(pressed);
  COnlineDeviceObj* pressedDevice = pressedRow != nullptr ? pressedRow->GetDevice() : nullptr;
  switch (m_nDragType) {
    case DRAG_MONITOR_TREE: {
      if (pressedDevice == nullptr || !pressedRow->IsDragEnabled()) return;
      const QByteArray bytes = toStream();
      // The current row may hold no device: then there is nothing to hand over.
      if (bytes.isEmpty()) return;
      auto* drag = new QDrag(this);
      auto* mime = new QMimeData;
      mime->setData(QString::fromLatin1(kUIDeviceDragFormat), bytes);
      mime->setText(devicetree::DisplayName(pressedDevice));
      drag->setMimeData(mime);
      CUtility::SetDragType(DRAG_MONITOR_TREE);
      Run(drag);
      return;
    }
    case DRAG_SEARCH: {
      if (pressedDevice == nullptr || !pressedRow->IsSearchDragEnabled()) return;
      const QString name = devicetree::DisplayName(pressedDevice);
      auto* drag = new CUITreeDrag(this, new CUIDevice(pressedDevice), name.toUtf8().constData(), true);
      CUtility::SetDragType(DRAG_SEARCH);
      auto* mime = new QMimeData;
      RecurseDevicesInListView(pressed, topLevelItem(0), drag);
      CTreeViewItem* current = CTreeViewItem::From(currentItem());
      COnlineDeviceObj* first =
          current != nullptr && current->hasDevice() ? current->GetDevice() : pressedDevice;
      std::vector<COnlineDeviceObj*> further;
      for (CUIDevice* d : drag->GetDeviceList()) further.push_back(d->GetDevice());
      mime->setData(QString::fromLatin1(kUIDeviceDragFormat), ZtDragPayload(*first, &further));
      mime->setText(name);
      drag->setMimeData(mime);
      Run(drag);
      return;
    }
    case DRAG_TREE: {
      QString text;
      CUIDevice* main = nullptr;
      QTreeWidgetItem* pressedForWalk = nullptr;
      if (pressedDevice != nullptr) {
        main = new CUIDevice(pressedDevice);
        text = devicetree::DisplayName(pressedDevice);
        pressedForWalk = pressed;
      }
      auto* drag = new CUITreeDrag(this, main, nullptr, true);
      CUtility::SetDragType(DRAG_TREE);
      auto* mime = new QMimeData;
      RecurseDevicesInListView(pressedForWalk, topLevelItem(0), drag);
      if (drag->GetMainDevice() == nullptr) {
        delete mime;
        delete drag;
        return;
      }
      mime->setData(QString::fromLatin1(kUIDeviceDragFormat), DragBytes(drag));
      mime->setText(text);
      drag->setMimeData(mime);
      Run(drag);
      return;
    }
    default:
      return;
  }
}

void CTreeView::dragEnterEvent(QDragEnterEvent* e) { e->accept(); }

void CTreeView::dragMoveEvent(QDragMoveEvent* e) { e->accept(); }

void CTreeView::dropEvent(QDropEvent* e) {
  QObject* source = e->source();
  if (source == nullptr || !source->inherits("CVideoWidget")) return;
  if (auto* tile = dynamic_cast<IZtMediaWidget*>(source)) tile->ReleaseDevice(false);
}
