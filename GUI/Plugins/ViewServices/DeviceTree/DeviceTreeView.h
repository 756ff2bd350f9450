// DeviceTreeView.h: the device tree and its rows as the device tree widget makes them, the fields
// the tree reads of a device, and the row-change event its updates post.
#ifndef ZT_DEVICETREE_DEVICETREEVIEW_H
#define ZT_DEVICETREE_DEVICETREEVIEW_H

#include "TreeViewWidget.h"

#include "System/DataStore.h"
#include "System/GuiEvents.h"
#include "System/OnlineDeviceObj.h"
#include "System/UITreeDrag.h"
#include "System/Utility.h"
#include "System/ZtPlugin.h"

#include <QEvent>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <functional>

/// What the tree reads of a device object.
namespace devicetree {
QString Uid(const COnlineDeviceObj* device);
/// The display name ("SYS_UpnpFriendlyName").
QString DisplayName(const COnlineDeviceObj* device);
/// The type's display name.
QString TypeDisplayName(const COnlineDeviceObj* device);
/// The location levels, outermost first ("SYS_Location": levels joined by "/", a "/" inside a
/// level written "&slash;"); none for an empty text.
QStringList LocationPath(const COnlineDeviceObj* device);
/// The camera groups, in the location's text form ("SYS_CameraGroups").
QStringList CameraGroups(const COnlineDeviceObj* device);
/// "SYS_CameraNumber"; 0 when not a number.
RK_UINT32 CameraNumber(const COnlineDeviceObj* device);
/// The icon of the device's current state.
QString IconName(const COnlineDeviceObj* device);
/// A device of the store's camera class or of a class derived from it. Inline, for the camera
/// list reads it too without linking the tree's module.
inline bool IsCamera(const COnlineDeviceObj* device) {
  if (device == nullptr) return false;
  if (device->GetClassName() == QLatin1String("COnlineCameraDeviceObj")) return true;
  return CDataStore::Instance()->IsDeviceObjClass(QStringLiteral("COnlineCameraDeviceObj"),
                                                  device->GetDeviceType());
}
/// Switched off by the administrator ("SYS_Disabled" 1 or true), whatever the device.
inline bool IsDisabled(const COnlineDeviceObj* device) {
  const QString v = device->GetAttribute(QStringLiteral("SYS_Disabled")).trimmed();
  return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}
/// A camera the administrator switched off.
inline bool IsDisabledCamera(const COnlineDeviceObj* device) {
  return IsCamera(device) && IsDisabled(device);
}
/// A name shortened for a row: past 50 characters, its first 40, "..." and its last 10.
QString ShortName(const QString& name);
}  // namespace devicetree

/// A row of a device tree: a folder (a key, and at the top level maybe a service UID) or a device.
class CTreeViewItem : public QTreeWidgetItem, public IZtTreeRow {
 public:
  /// The row type that tells these rows from plain ones.
  static constexpr int kRowType = QTreeWidgetItem::UserType + 101;
  static constexpr const char* kFolderIcon = "Packages/Resources/DUI/VGA/FwdEnabled.png";

  CTreeViewItem(QTreeWidget* parent, COnlineDeviceObj* pDevice, bool bDrag);
  CTreeViewItem(QTreeWidget* parent, QTreeWidgetItem* pAfter, COnlineDeviceObj* pDevice);
  CTreeViewItem(CTreeViewItem* parent, COnlineDeviceObj* pDevice);
  CTreeViewItem(QTreeWidget* parent, const QString& strName, const QString& strUID);
  CTreeViewItem(QTreeWidgetItem* parent, const QString& strName);
  explicit CTreeViewItem(CTreeViewItem* parent);
  CTreeViewItem(const CTreeViewItem&) = delete;
  CTreeViewItem& operator=(const CTreeViewItem&) = delete;
  ~CTreeViewItem() override;

  bool operator<(const QTreeWidgetItem& other) const override;

  /// The row as one of these, or null for any other row. The class decides, not the type number:
  /// the engine's and the paired lists' rows have numbers above this one's.
  static CTreeViewItem* From(QTreeWidgetItem* item) { return dynamic_cast<CTreeViewItem*>(item); }

  QString GetServiceUID() const { return m_strServiceUID; }
  bool IsDragEnabled() const { return m_bDrag; }
  void SetNewlyAddedFlag() { m_bNewlyAdded = true; }
  bool IsNewlyAdded() const { return m_bNewlyAdded; }
  bool IsSearchDragEnabled() const { return m_bSearchDrag; }
  QString GetLocName() const override { return m_strLocName; }
  int GetDeviceCount() const override { return m_nDeviceCount; }
  void SetDeviceCount(int n) override { m_nDeviceCount = n; }

 protected:
  /// For derived rows of their own type.
  CTreeViewItem(QTreeWidget* parent, int type);

  QString m_strServiceUID;
  bool m_bDrag = false;
  bool m_bNewlyAdded = false;
  bool m_bSearchDrag = false;
  QString m_strLocName;
  int m_nDeviceCount = 0;
};

/// A device tree that starts device drags of its kind.
class CTreeView : public QTreeWidget, public CUIDevice {
 public:
  /// Sees every drag the views are about to run; false runs it not (a test's look at the bytes).
  using DragSeam = std::function<bool(QDrag* drag)>;

  CTreeView(QWidget* parent, const char* name, Qt::WindowFlags flags, DRAG_TYPES nDragType);
  CTreeView(const CTreeView&) = delete;
  CTreeView& operator=(const CTreeView&) = delete;
  ~CTreeView() override;

  virtual void SetDragMoveOnly(bool bFlag) { m_bMoveOnly = bFlag; }
  DRAG_TYPES GetDragType() const { return m_nDragType; }

  /// The record of the current row's device ("x-treeView/x-drag"); empty without one.
  QByteArray toStream() const;
  /// Reads a record into the view's own device, which the view keeps until the next read.
  bool fromStream(const QByteArray& bytes, const QObject* source);

  static void SetDragSeam(DragSeam seam);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  void RecurseDevicesInListView(QTreeWidgetItem* pTreeItem, QTreeWidgetItem* pItem, CUITreeDrag* drag);
  void RecurseFolderInListView(QTreeWidgetItem* pTreeItem, QTreeWidgetItem* pItem, CUITreeDrag* drag);
  static void Give(CUITreeDrag* drag, COnlineDeviceObj* device);
  static bool RowSelected(QTreeWidgetItem* item);
  void Run(QDrag* drag);
  QByteArray DragBytes(CUITreeDrag* drag) const;

  [[maybe_unused]] int m_nSortOrder = 0;
  DRAG_TYPES m_nDragType;
  bool m_bMoveOnly = true;
  QPoint m_pressPos;
  CUIDragDecoder m_decoded;
};

/// Asks the receiver to give the row of the device `strUdn` a new icon and text; a null row is
/// ignored. The row may be gone by the time the event is handled and its address taken by a new
/// row, so a receiver applies it only to a row that holds the device of that UDN.
class CUpdateListViewPixmap : public QEvent {
 public:
  CUpdateListViewPixmap(QTreeWidgetItem* pItem, const QString& strUdn, const QString& strPixmap,
                        const QString& strText)
      : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kUpdateListViewPixmap)),
        m_strText(QString(strText.constData(), strText.size())),
        m_strPixmap(QString(strPixmap.constData(), strPixmap.size())),
        m_strUdn(QString(strUdn.constData(), strUdn.size())),
        m_pListViewItem(pItem) {}
  QString GetText() const { return m_strText; }
  QString GetPixmap() const { return m_strPixmap; }
  QString GetUdn() const { return m_strUdn; }
  QTreeWidgetItem* GetListViewItem() const { return m_pListViewItem; }

 private:
  QString m_strText;
  QString m_strPixmap;
  QString m_strUdn;
  QTreeWidgetItem* m_pListViewItem;
};

#endif
