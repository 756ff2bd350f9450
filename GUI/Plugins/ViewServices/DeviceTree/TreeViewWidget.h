// TreeViewWidget.h: the interface of the device tree widget "TreeViewWidget": a toolbox that makes
// device trees and rows, files devices into trees in one of several organisations, and keeps their
// rows current. Callers reach it only through these operations, whose order is fixed.
#ifndef ZT_DEVICETREE_TREEVIEWWIDGET_H
#define ZT_DEVICETREE_TREEVIEWWIDGET_H

#include "System/RkTypes.h"
#include "System/Utility.h"
#include "System/ZtPlugin.h"

#include <QString>
#include <QTreeWidgetItem>

class COnlineDeviceObj;
class QMimeData;
class QObject;
class QTreeWidget;
class QWidget;
class StreamParameters;

/// A row the widget makes, a folder or a device's row, as the trees' owners read and count it. It
/// has no out-of-line function, so each caller has its type information and the sanitizers' type
/// check follows a call through it without the rows' own class, which stays in the widget's module.
class IZtTreeRow : public CUIDevice {
 public:
  explicit IZtTreeRow(COnlineDeviceObj* device = nullptr) : CUIDevice(device) {}

  /// A folder's name as it was filed, without a count a tab shows after it; empty for a device.
  virtual QString GetLocName() const = 0;
  /// The devices a tab counted below a folder; the widget itself never counts.
  virtual int GetDeviceCount() const = 0;
  virtual void SetDeviceCount(int n) = 0;
};

/// The row as one the widget made, found by dynamic_cast (the interface's type information is each
/// module's own copy, compared by name). Null for none and for a row of any other class, also one
/// whose type number lies in the widget's range, which callers take as a plain row.
inline IZtTreeRow* AsTreeRow(QTreeWidgetItem* item) { return dynamic_cast<IZtTreeRow*>(item); }

class IZtTreeViewWidget : public IZtPlugin {
 public:
  virtual QTreeWidgetItem* CreateTreeViewItem(QTreeWidgetItem* parent) = 0;
  virtual QTreeWidgetItem* CreateTreeViewItem(QTreeWidgetItem* parent, COnlineDeviceObj* pDevice) = 0;
  virtual QTreeWidgetItem* CreateTreeViewItem(QTreeWidget* parent, QString strName, QString strUID) = 0;
  virtual QTreeWidgetItem* CreateTreeViewItem(QTreeWidgetItem* parent, QString strName) = 0;
  virtual QTreeWidgetItem* CreateTreeViewItem(QTreeWidget* parent, COnlineDeviceObj* pDevice, bool bDrag) = 0;
  virtual QTreeWidgetItem* CreateTreeViewItem(QTreeWidget* parent, QTreeWidgetItem* pAfter,
                                              COnlineDeviceObj* pDevice) = 0;
  virtual QTreeWidgetItem* CreateSearchTreeViewItem(QString strNVRUID, QString strStartTime,
                                                    QString strHiddenISODate, QString strStopTime,
                                                    QString duration, StreamParameters* pStreamParam) = 0;
  virtual QTreeWidgetItem* CreateSearchTreeViewItem(QTreeWidget* parent, COnlineDeviceObj* pDevice,
                                                    QString strAlarmName, QString strStartTime,
                                                    QString strHiddenISODate, int nSeverity,
                                                    QString strEventType, StreamParameters* pStreamParam,
                                                    bool bHasAccess) = 0;
  /// Whether a drop carries the item format.
  virtual bool TreeViewItemCanDecode(const QMimeData* e) = 0;
  /// Reads the item format into `pTreeView`'s own device; false for data that does not come
  /// from a widget of this process or does not read back.
  virtual bool TreeViewItemDecode(const QMimeData* e, QObject* source, QTreeWidget* pTreeView) = 0;
  virtual QTreeWidget* CreateTreeView(QWidget* parent, const char* name, DRAG_TYPES nDragType) = 0;
  virtual QTreeWidget* CreateSearchTreeView(QWidget* parent, const char* name, DRAG_TYPES nDragType) = 0;
  virtual void Expand_Collapse_All(QTreeWidgetItem* pItem, bool bExpand) = 0;
  virtual QTreeWidgetItem* AddDeviceByLocation(QTreeWidget* pTreeView, COnlineDeviceObj* pDevice,
                                               bool bDragEnabled) = 0;
  virtual bool AddDeviceByCameraGroup(QTreeWidget* pTreeView, COnlineDeviceObj* pDevice, bool bCheckFilters,
                                      bool bDragEnabled) = 0;
  virtual QTreeWidgetItem* AddDeviceByType(QTreeWidget* pTreeView, COnlineDeviceObj* pDevice,
                                           bool bDragEnabled) = 0;
  virtual QTreeWidgetItem* AddDeviceByCameraNum(QTreeWidget* pTreeView, COnlineDeviceObj* pDevice) = 0;
  virtual bool AddDeviceByCameraName(QTreeWidget* pTreeView, COnlineDeviceObj* pDevice,
                                     bool bCheckDuplicates) = 0;
  virtual QTreeWidgetItem* FindCameraNumber(QTreeWidget* pTreeView, RK_UINT32 nCameraNumber) = 0;
  virtual void AddDeviceByService(QTreeWidget* pTreeView, bool bFlag) = 0;
  virtual void InsertListViewItemsByService(QTreeWidget* pTreeView, COnlineDeviceObj* pDevice) = 0;
  virtual QTreeWidgetItem* InsertListViewItem(QTreeWidgetItem* pParent, COnlineDeviceObj* pDevice) = 0;
  virtual QTreeWidgetItem* InsertListViewFolder(QTreeWidget* pParent, QString strName, QString strUID) = 0;
  virtual QTreeWidgetItem* FindFolderItem(QTreeWidget* pParent, QString strName, bool bUID) = 0;
  virtual QTreeWidgetItem* InsertCheckListViewFolder(QTreeWidget* pParent, QString strName) = 0;
  virtual QTreeWidgetItem* FindFolderItemText(QTreeWidget* pParent, QString strName) = 0;
  virtual QTreeWidgetItem* InsertListViewFolder(QTreeWidgetItem* pParent, QString strName) = 0;
  virtual QTreeWidgetItem* FindFolderItem(QTreeWidgetItem* pParent, QString strName) = 0;
  virtual QTreeWidgetItem* FindTreeItem(QTreeWidget* pParent, COnlineDeviceObj* pDevice) = 0;
  virtual void RemoveListViewItems(QTreeWidget* pListView, const QString& strUID) = 0;
  virtual bool RemoveListViewItemsByLocation(QTreeWidget* pListView, COnlineDeviceObj* pDevice) = 0;
  virtual bool RemoveListViewItemsByCameraGroup(QTreeWidget* pListView, COnlineDeviceObj* pDevice) = 0;
  virtual bool RemoveListViewItemsByCameraNum(QTreeWidget* pListView, COnlineDeviceObj* pDevice) = 0;
  virtual bool UpdateListViewItemsByLocation(QObject* pMsgHandlerObj, QTreeWidget* pListView,
                                             COnlineDeviceObj* pDevice) = 0;
  virtual bool UpdateListViewItems(QObject* pMsgHandlerObj, QTreeWidget* pListView,
                                   COnlineDeviceObj* pDevice) = 0;
  virtual bool UpdateListViewItemsByCameraGroup(QObject* pMsgHandlerObj, QTreeWidget* pListView,
                                                COnlineDeviceObj* pDevice) = 0;
  virtual bool UpdateListViewItemsByCameraNum(QObject* pMsgHandlerObj, QTreeWidget* pListView,
                                              COnlineDeviceObj* pDevice) = 0;
  virtual bool UpdateListViewItemsByUID(QObject* pMsgHandlerObj, QTreeWidgetItem* pItem,
                                        COnlineDeviceObj* pDevice) = 0;
  virtual bool RemoveListViewItemsByUID(QTreeWidgetItem* pListViewItem, const QString& strUID,
                                        bool& bSelected, bool bDeleteParent) = 0;
};

#endif
