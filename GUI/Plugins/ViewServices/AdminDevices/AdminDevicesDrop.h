// AdminDevicesDrop.h: the drags and drops of the devices tab's tree: devices dragged onto a
// location folder move there, in the device manager and in the tree.
#ifndef ZT_ADMINDEVICES_ADMINDEVICESDROP_H
#define ZT_ADMINDEVICES_ADMINDEVICESDROP_H

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

class CAdminDevicesTab;
class QDropEvent;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

inline constexpr const char* kDevViewDragFormat = "x-devView/x-drag";

/// Sits on the form's tree (its child) and takes the tree's drag events through an event filter on
/// its viewport. GUI thread only.
class CDeviceListView : public QObject {
  Q_OBJECT

 public:
  CDeviceListView(QTreeWidget* pTree, CAdminDevicesTab* pTab);
  ~CDeviceListView() override;
  CDeviceListView(const CDeviceListView&) = delete;
  CDeviceListView& operator=(const CDeviceListView&) = delete;

  /// Appends the selected rows from pItem on, depth first, a parent before its children.
  void FindSelectedItems(QTreeWidgetItem* pItem);
  /// Puts the folder names of pSelItem and its parents in front of the list, top folder first.
  static void GetNewLocation(QTreeWidgetItem* pSelItem, QStringList* pNewLocationList);
  /// Moves the selected devices to the folder under `pos` (viewport coordinates).
  void dropEvent(QDropEvent* e);

  /// The row a drag of this tree started on, until a drop or the drag's end clears it.
  QTreeWidgetItem* DragSourceItem() const { return m_pDragSourceItem; }
  void SetDragSourceItem(QTreeWidgetItem* pItem) { m_pDragSourceItem = pItem; }
  QTreeWidget* Tree() const { return m_pTree; }

 protected:
  bool eventFilter(QObject* pObject, QEvent* pEvent) override;

 private:
  // Starts the drag of the pressed row; true when one ran.
  bool StartDrag();
  // Moves the row of the device `udn` below the target once its new location is written.
  void MoveItem(const QString& udn, QTreeWidgetItem* target, const QStringList& location);
  void ShowLocation(const QStringList& location);

  QTreeWidget* m_pTree;
  // The tree's viewport as the filter was installed on it. The filter compares against it rather
  // than asking the tree, whose children (the viewport and this filter among them) go in its
  // QWidget destructor, when the tree is no longer a scroll area to ask.
  QWidget* m_pViewport;
  CAdminDevicesTab* m_pTab;
  QLabel* m_pLocationLabel = nullptr;
  QList<QTreeWidgetItem*> m_SelectedItemsList;
  QTreeWidgetItem* m_pDragSourceItem = nullptr;
  QTreeWidgetItem* m_pPressedItem = nullptr;
  QPoint m_pressPos;
};

#endif
