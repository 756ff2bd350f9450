// ListPairWidget.h: the paired-list helper "ListViewPairHndlr": folders by location or camera group
// in a caller's tree, filled from the online devices, membership of a device in a list, moving the
// selection from one list into the other, and the check-box and plain-row lists it forwards to.
// It keeps nothing between calls; every step calls the next through the virtual table so that a
// derived class may replace one.
#ifndef ZT_LISTPAIR_LISTPAIRWIDGET_H
#define ZT_LISTPAIR_LISTPAIRWIDGET_H

#include "System/ListViewPairHndlr.h"

#include <QString>
#include <QTreeWidgetItem>

#include <functional>

class QTreeWidget;

/// A top-level row that stands for a device without a folder: a name and an identifier.
class CSimpleListViewItemEx : public QTreeWidgetItem {
 public:
  static constexpr int kRowType = QTreeWidgetItem::UserType + 202;
  CSimpleListViewItemEx(QTreeWidget* parent, QString name, QString uid)
      : QTreeWidgetItem(parent, kRowType), m_strUID(uid), m_strName(name) {
    setText(0, name);
  }
  static CSimpleListViewItemEx* From(QTreeWidgetItem* item) {
    return item != nullptr && item->type() == kRowType ? static_cast<CSimpleListViewItemEx*>(item) : nullptr;
  }
  QString m_strUID;
  QString m_strName;
  QString m_strPixmap;
};

class CListPairWidget : public ZtProcessWidePlugin<CListPairWidget, CListViewPairHndlr, ZtTearDown::AtZero> {
 public:
  QString GetPluginName() override { return QStringLiteral("ListViewPairHndlr"); }
  QString GetPluginType() override { return QStringLiteral("ViewServiceHelper"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  QTreeWidgetItem* InitLocationFolders(QTreeWidget* tree, QString location, QTreeWidgetItem* parent) override;
  QTreeWidgetItem* InitLocationFolders(QTreeWidget* tree, QStringList path, QTreeWidgetItem* parent) override;
  void AddItemsToListView(QTreeWidget* to, QTreeWidget* from, bool selectable) override;
  void RecurseListViewItems(QTreeWidgetItem* newFolder, QTreeWidgetItem* folder, QTreeWidget* to,
                            QTreeWidget* from, bool selectable) override;
  void AddCamerasByLocation(QTreeWidget* available, QTreeWidget* selected, bool checkNVR, bool setPreAlarm,
                            bool onlyRedundant) override;
  void AddDevicesByLocation(QTreeWidget* available, QTreeWidget* selected) override;
  QTreeWidgetItem* CreateLocationFolders(COnlineDeviceObj* device, QTreeWidget* tree, bool selectable,
                                         QTreeWidgetItem* parent, bool setPreAlarm,
                                         bool onlyRedundant) override;
  bool IsDeviceInListViewItems(QTreeWidget* tree, QString uid, int index, int motion) override;
  bool RecurseDevicesInListView(QTreeWidgetItem* first, QString uid, int index, int motion) override;
  void AddCamerasByCameraGroup(QTreeWidget* available, QTreeWidget* selected, bool setPreAlarm,
                               bool onlyRedundant) override;
  bool IsGroupInListViewItems(QTreeWidget* tree, QString name) override;
  int MoveListViewItem(QTreeWidget* from, QTreeWidget* to, bool schedule) override;
  void RecurseChildItems(QTreeWidgetItem* newFolder, QTreeWidgetItem* first, QTreeWidget* to,
                         QTreeWidget* from, bool schedule, int& moved) override;
  QTreeWidgetItem* AddFolderItems(QTreeWidgetItem* newFolder, QTreeWidgetItem* folder, QTreeWidget* to,
                                  QTreeWidget* from, bool schedule, int& moved) override;
  QTreeWidgetItem* AddParentLocations(QTreeWidgetItem* folder, QTreeWidget* to) override;
  void AddChildItems(QTreeWidgetItem* newFolder, QTreeWidgetItem* first, QTreeWidget* to, QTreeWidget* from,
                     bool schedule, int& moved) override;
  QTreeWidgetItem* RemoveFolderItems(QTreeWidgetItem* folder, QTreeWidget* from) override;
  QTreeWidgetItem* RemoveChildItem(QTreeWidgetItem* child) override;
  void MoveDeviceProperties(COnlineDeviceObj* device, QTreeWidgetItem* row, bool setPreAlarm,
                            bool onlyRedundant) override;
  void MoveDeviceProperties(QTreeWidgetItem* from, QTreeWidgetItem* to, bool schedule) override;
  QTreeWidgetItem* InsertListViewFolder(QTreeWidget* tree, QString name) override;
  QTreeWidgetItem* FindFolderItem(QTreeWidget* tree, QString name) override;
  QTreeWidgetItem* InsertListViewFolder(QTreeWidgetItem* parent, QString name) override;
  QTreeWidgetItem* FindFolderItem(QTreeWidgetItem* parent, QString name) override;
  int AddDevicesByLocationFromStringList(QStringList* uids, QTreeWidget* tree) override;
  QTreeWidgetItem* CreateJustLocationFolders(COnlineDeviceObj* device, QTreeWidget* tree,
                                             QTreeWidgetItem* parent) override;
  QTreeWidgetItem* CreateJustLocationFolders(QStringList levels, QTreeWidget* tree) override;
  void RecurseLocItems(QTreeWidgetItem* first, QTreeWidget* tree, bool moveLeft) override;
  void AddLocationsToListView(QString location, QTreeWidget* tree) override;
  void RecurseListViewForLoc(QTreeWidgetItem* first, QStringList* locations) override;
  void CreateLocationFolders_BasedOnListView(COnlineDeviceObj* device, QTreeWidget* addTree,
                                             QTreeWidget* findTree) override;
  QTreeWidgetItem* SimpleInsertListViewFolder(QTreeWidget* tree, QString name) override;
  void SimpleMoveItems(QTreeWidget* from, QTreeWidget* to) override;
  void RecurseListViewForItems(QTreeWidgetItem* first, QStringList* texts) override;
  void RecurseListViewForUIDs(QTreeWidgetItem* first, QStringList* uids) override;
  void RecurseListViewForUIDandIndex(QTreeWidgetItem* first, QMap<QString, QList<int>>* uids) override;

 private:
  /// The one walk of the store's online devices behind the four fills: `take` handles each device
  /// that is not deleted, with the list mutex held. Exceptions are logged and end the walk.
  void WalkOnlineDevices(bool waitCursor, const std::function<void(COnlineDeviceObj*)>& take);
};

#endif
