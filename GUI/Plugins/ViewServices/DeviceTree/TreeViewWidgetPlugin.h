// TreeViewWidgetPlugin.h: the device tree widget "TreeViewWidget", one process-wide instance
// without state of its own.
#ifndef ZT_DEVICETREE_TREEVIEWWIDGETPLUGIN_H
#define ZT_DEVICETREE_TREEVIEWWIDGETPLUGIN_H

#include "TreeViewWidget.h"

// Makes device trees and their rows, fills them with devices under several groupings, and finds,
// updates and removes those rows again, all behind the IZtTreeViewWidget interface. Almost every
// call is handed the tree or row it works on, and the class declares no data members, so the
// contents stay in the trees of the callers. Location, camera group and camera number each have an
// add, an update and a remove call, while type and camera name have an add call only. The class
// names itself as the first template argument, so that the base knows the concrete type.
class CTreeViewWidget : public ZtProcessWidePlugin<CTreeViewWidget, IZtTreeViewWidget> {
 public:
  QString GetPluginName() override { return QStringLiteral("TreeViewWidget"); }
  QString GetPluginType() override { return QStringLiteral("ViewServiceHelper"); }
  // A null QString, for which isEmpty() is true as well, so this plugin is told apart by its name
  // and type alone.
  QString GetPluginSubType() override { return QString(); }
  // Empty because there are no members to prepare.
  void InitPlugin() override {}

  QTreeWidgetItem* CreateTreeViewItem(QTreeWidgetItem* parent) override;
  QTreeWidgetItem* CreateTreeViewItem(QTreeWidgetItem* parent, COnlineDeviceObj* pDevice) override;
  QTreeWidgetItem* CreateTreeViewItem(QTreeWidget* parent, QString strName, QString strUID) override;
  QTreeWidgetItem* CreateTreeViewItem(QTreeWidgetItem* parent, QString strName) override;
  // Two overloads take a tree and two more pointers or flags. A device pointer also converts to
  // bool, but the exact pointer match wins, so (tree, nullptr, pDevice) reaches the overload with
  // pAfter and not this one.
  QTreeWidgetItem* CreateTreeViewItem(QTreeWidget* parent, COnlineDeviceObj* pDevice, bool bDrag) override;
  QTreeWidgetItem* CreateTreeViewItem(QTreeWidget* parent, QTreeWidgetItem* pAfter,
                                      COnlineDeviceObj* pDevice) override;
  QTreeWidgetItem* CreateSearchTreeViewItem(QString strNVRUID, QString strStartTime, QString strHiddenISODate,
                                            QString strStopTime, QString duration,
                                            StreamParameters* pStreamParam) override;
  QTreeWidgetItem* CreateSearchTreeViewItem(QTreeWidget* parent, COnlineDeviceObj* pDevice,
                                            QString strAlarmName, QString strStartTime,
                                            QString strHiddenISODate, int nSeverity, QString strEventType,
                                            StreamParameters* pStreamParam, bool bHasAccess) override;
  bool TreeViewItemCanDecode(const QMimeData* e) override;
  // QMimeData does not say where a drop came from, so the source object travels beside it. Qt
  // reports a null source for a drag that began in another application.
  bool TreeViewItemDecode(const QMimeData* e, QObject* source, QTreeWidget* pTreeView) override;
  // In a CTreeView the kind decides which moves become drags: DRAG_TREE and DRAG_MONITOR_TREE can
  // start one, DRAG_VIDEO starts none.
  QTreeWidget* CreateTreeView(QWidget* parent, const char* name, DRAG_TYPES nDragType) override;
  QTreeWidget* CreateSearchTreeView(QWidget* parent, const char* name, DRAG_TYPES nDragType) override;
  void Expand_Collapse_All(QTreeWidgetItem* pItem, bool bExpand) override;
  QTreeWidgetItem* AddDeviceByLocation(QTreeWidget* pTreeView, COnlineDeviceObj* pDevice,
                                       bool bDragEnabled) override;
  bool AddDeviceByCameraGroup(QTreeWidget* pTreeView, COnlineDeviceObj* pDevice, bool bCheckFilters,
                              bool bDragEnabled) override;
  QTreeWidgetItem* AddDeviceByType(QTreeWidget* pTreeView, COnlineDeviceObj* pDevice,
                                   bool bDragEnabled) override;
  QTreeWidgetItem* AddDeviceByCameraNum(QTreeWidget* pTreeView, COnlineDeviceObj* pDevice) override;
  bool AddDeviceByCameraName(QTreeWidget* pTreeView, COnlineDeviceObj* pDevice,
                             bool bCheckDuplicates) override;
  // The number is unsigned, so a negative value passed here wraps round to a large positive one.
  QTreeWidgetItem* FindCameraNumber(QTreeWidget* pTreeView, RK_UINT32 nCameraNumber) override;
  // Does nothing in this widget: the tree is left as it is, and the commented-out names keep the
  // compiler from warning about unused parameters.
  void AddDeviceByService(QTreeWidget* /*pTreeView*/, bool /*bFlag*/) override {}
  void InsertListViewItemsByService(QTreeWidget* /*pTreeView*/, COnlineDeviceObj* /*pDevice*/) override {}
  QTreeWidgetItem* InsertListViewItem(QTreeWidgetItem* pParent, COnlineDeviceObj* pDevice) override;
  QTreeWidgetItem* InsertListViewFolder(QTreeWidget* pParent, QString strName, QString strUID) override;
  QTreeWidgetItem* FindFolderItem(QTreeWidget* pParent, QString strName, bool bUID) override;
  QTreeWidgetItem* InsertCheckListViewFolder(QTreeWidget* pParent, QString strName) override;
  QTreeWidgetItem* FindFolderItemText(QTreeWidget* pParent, QString strName) override;
  QTreeWidgetItem* InsertListViewFolder(QTreeWidgetItem* pParent, QString strName) override;
  // Below another row a folder is looked up by its text alone; the choice between name and UID
  // exists only in the overload that takes the tree.
  QTreeWidgetItem* FindFolderItem(QTreeWidgetItem* pParent, QString strName) override;
  QTreeWidgetItem* FindTreeItem(QTreeWidget* pParent, COnlineDeviceObj* pDevice) override;
  void RemoveListViewItems(QTreeWidget* pListView, const QString& strUID) override;
  bool RemoveListViewItemsByLocation(QTreeWidget* pListView, COnlineDeviceObj* pDevice) override;
  bool RemoveListViewItemsByCameraGroup(QTreeWidget* pListView, COnlineDeviceObj* pDevice) override;
  bool RemoveListViewItemsByCameraNum(QTreeWidget* pListView, COnlineDeviceObj* pDevice) override;
  bool UpdateListViewItemsByLocation(QObject* pMsgHandlerObj, QTreeWidget* pListView,
                                     COnlineDeviceObj* pDevice) override;
  bool UpdateListViewItems(QObject* pMsgHandlerObj, QTreeWidget* pListView,
                           COnlineDeviceObj* pDevice) override;
  bool UpdateListViewItemsByCameraGroup(QObject* pMsgHandlerObj, QTreeWidget* pListView,
                                        COnlineDeviceObj* pDevice) override;
  bool UpdateListViewItemsByCameraNum(QObject* pMsgHandlerObj, QTreeWidget* pListView,
                                      COnlineDeviceObj* pDevice) override;
  bool UpdateListViewItemsByUID(QObject* pMsgHandlerObj, QTreeWidgetItem* pItem,
                                COnlineDeviceObj* pDevice) override;
  // bSelected is a non-const reference, so the caller must pass a bool variable of its own,
  // through which the call can report something besides its return value.
  bool RemoveListViewItemsByUID(QTreeWidgetItem* pListViewItem, const QString& strUID, bool& bSelected,
                                bool bDeleteParent) override;

  /// Whether the operator's camera-group filter lets `strCameraGroup` through.
  bool CheckCameraGroupFilters(const QString& strCameraGroup);
};

#endif
