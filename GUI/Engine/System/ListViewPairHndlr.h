// ListViewPairHndlr.h: the paired-list helper "ListViewPairHndlr" (type "ViewServiceHelper") as the
// administration and the selection dialogs call it: an available list of devices in location or
// camera-group folders, a selected list, and moves between the two. Its operations are called by
// position: the order below is the interface, and every operation calls the others through it.
#ifndef ZT_GUIENGINE_LISTVIEWPAIRHNDLR_H
#define ZT_GUIENGINE_LISTVIEWPAIRHNDLR_H

#include "System/ZtPlugin.h"
#include "System/ZtUIBase.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class COnlineDeviceObj;
class QTreeWidget;
class QTreeWidgetItem;

/// Works on the caller's trees and rows; keeps nothing between calls. GUI thread.
class CListViewPairHndlr : public IZtPlugin, public IZtUIBase {
 public:
  /// The folder chain of a location text (levels joined with "/", "&slash;" a "/" inside a level)
  /// below `parent`, or the top level; null when the device manager is not there.
  virtual QTreeWidgetItem* InitLocationFolders(QTreeWidget* tree, QString location,
                                               QTreeWidgetItem* parent) = 0;
  /// The folder chain of `path` (empty names included) below `parent`, or the top level; null for
  /// an empty path.
  virtual QTreeWidgetItem* InitLocationFolders(QTreeWidget* tree, QStringList path,
                                               QTreeWidgetItem* parent) = 0;
  /// Clears `to` and copies the folders of `from` with their device rows into it.
  virtual void AddItemsToListView(QTreeWidget* to, QTreeWidget* from, bool selectable) = 0;
  virtual void RecurseListViewItems(QTreeWidgetItem* newFolder, QTreeWidgetItem* folder, QTreeWidget* to,
                                    QTreeWidget* from, bool selectable) = 0;
  /// Fills `available` with the cameras not in `selected`, in location folders.
  virtual void AddCamerasByLocation(QTreeWidget* available, QTreeWidget* selected, bool checkNVR,
                                    bool setPreAlarm, bool onlyRedundant) = 0;
  /// Fills `available` with the devices of every kind not in `selected`, in location folders.
  virtual void AddDevicesByLocation(QTreeWidget* available, QTreeWidget* selected) = 0;
  /// The device's folder chain in `tree` and a new row of the device in it; the row.
  virtual QTreeWidgetItem* CreateLocationFolders(COnlineDeviceObj* device, QTreeWidget* tree, bool selectable,
                                                 QTreeWidgetItem* parent, bool setPreAlarm,
                                                 bool onlyRedundant) = 0;
  /// Whether a row without children stands for `uid`, its input `index` and its motion alarm
  /// `motion` (0 or 1); -1 for the index or the flag matches any.
  virtual bool IsDeviceInListViewItems(QTreeWidget* tree, QString uid, int index, int motion) = 0;
  virtual bool RecurseDevicesInListView(QTreeWidgetItem* first, QString uid, int index, int motion) = 0;
  /// Fills `available` with camera-group folders whose group is not in `selected`.
  virtual void AddCamerasByCameraGroup(QTreeWidget* available, QTreeWidget* selected, bool setPreAlarm,
                                       bool onlyRedundant) = 0;
  /// Whether a top-level row has the location `name`.
  virtual bool IsGroupInListViewItems(QTreeWidget* tree, QString name) = 0;
  /// Moves the selected rows of `from` into `to`; the number of device rows moved.
  virtual int MoveListViewItem(QTreeWidget* from, QTreeWidget* to, bool schedule) = 0;
  virtual void RecurseChildItems(QTreeWidgetItem* newFolder, QTreeWidgetItem* first, QTreeWidget* to,
                                 QTreeWidget* from, bool schedule, int& moved) = 0;
  virtual QTreeWidgetItem* AddFolderItems(QTreeWidgetItem* newFolder, QTreeWidgetItem* folder,
                                          QTreeWidget* to, QTreeWidget* from, bool schedule, int& moved) = 0;
  virtual QTreeWidgetItem* AddParentLocations(QTreeWidgetItem* folder, QTreeWidget* to) = 0;
  virtual void AddChildItems(QTreeWidgetItem* newFolder, QTreeWidgetItem* first, QTreeWidget* to,
                             QTreeWidget* from, bool schedule, int& moved) = 0;
  virtual QTreeWidgetItem* RemoveFolderItems(QTreeWidgetItem* folder, QTreeWidget* from) = 0;
  virtual QTreeWidgetItem* RemoveChildItem(QTreeWidgetItem* child) = 0;
  /// The device's icon and recording properties onto its row.
  virtual void MoveDeviceProperties(COnlineDeviceObj* device, QTreeWidgetItem* row, bool setPreAlarm,
                                    bool onlyRedundant) = 0;
  /// A row's icon and properties onto its moved copy; the recording ones only with `schedule`.
  virtual void MoveDeviceProperties(QTreeWidgetItem* from, QTreeWidgetItem* to, bool schedule) = 0;
  /// The top-level folder row `name` of `tree`, made when missing.
  virtual QTreeWidgetItem* InsertListViewFolder(QTreeWidget* tree, QString name) = 0;
  virtual QTreeWidgetItem* FindFolderItem(QTreeWidget* tree, QString name) = 0;
  /// The child folder `name` of `parent`, made when missing.
  virtual QTreeWidgetItem* InsertListViewFolder(QTreeWidgetItem* parent, QString name) = 0;
  virtual QTreeWidgetItem* FindFolderItem(QTreeWidgetItem* parent, QString name) = 0;
  /// Adds the listed devices to `tree` in location folders; the number of rows made.
  virtual int AddDevicesByLocationFromStringList(QStringList* uids, QTreeWidget* tree) = 0;
  /// The chain of the device's location list (the unknown text for none), its empty names skipped,
  /// below `parent` or the top level: the last folder; `parent` when no name was used.
  virtual QTreeWidgetItem* CreateJustLocationFolders(COnlineDeviceObj* device, QTreeWidget* tree,
                                                     QTreeWidgetItem* parent) = 0;
  /// The chain of `levels` at the top level, empty ones skipped; null when none was used.
  virtual QTreeWidgetItem* CreateJustLocationFolders(QStringList levels, QTreeWidget* tree) = 0;
  // Locations as check rows (a checked row stands for its whole location) and plain folders.
  virtual void RecurseLocItems(QTreeWidgetItem* first, QTreeWidget* tree, bool moveLeft) = 0;
  virtual void AddLocationsToListView(QString location, QTreeWidget* tree) = 0;
  virtual void RecurseListViewForLoc(QTreeWidgetItem* first, QStringList* locations) = 0;
  virtual void CreateLocationFolders_BasedOnListView(COnlineDeviceObj* device, QTreeWidget* addTree,
                                                     QTreeWidget* findTree) = 0;
  // Lists of plain rows, moved by their texts.
  virtual QTreeWidgetItem* SimpleInsertListViewFolder(QTreeWidget* tree, QString name) = 0;
  virtual void SimpleMoveItems(QTreeWidget* from, QTreeWidget* to) = 0;
  virtual void RecurseListViewForItems(QTreeWidgetItem* first, QStringList* texts) = 0;
  virtual void RecurseListViewForUIDs(QTreeWidgetItem* first, QStringList* uids) = 0;
  /// Each UID of a row without children with its indexes, each once, in the order met.
  virtual void RecurseListViewForUIDandIndex(QTreeWidgetItem* first, QMap<QString, QList<int>>* uids) = 0;
};

/// The helper the factory handed out for "ListViewPairHndlr", found by dynamic_cast: the interface
/// has no out-of-line function, so every caller has its type information, while the helper's own
/// class stays in its module. Null for none and for a plug-in under that name that is not the
/// helper, which callers take as missing.
inline CListViewPairHndlr* AsListViewPairHndlr(IZtPlugin* plugin) {
  return dynamic_cast<CListViewPairHndlr*>(plugin);
}

#endif
