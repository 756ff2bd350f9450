// AdminNeighbours.h: the plug-ins of other deliverables that the administration reaches by name
// through the factory: the users tab, the on-screen keyboard and the schedules' entry editors
// (date-time entries, events, cameras and camera groups), whose virtual operations are called by
// position, so the order below is the interface. The paired-list helper comes with its own
// interface header, and so does the tree helper (TreeViewWidget.h, where it is asked).
#ifndef ZT_ADMINVIEW_ADMINNEIGHBOURS_H
#define ZT_ADMINVIEW_ADMINNEIGHBOURS_H

#include "System/ListViewPairHndlr.h"
#include "System/ZtPlugin.h"
#include "System/ZtViewService.h"

#include <QObject>
#include <QString>
#include <QStringList>

class COnlineDeviceObj;
class QEvent;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class ZtPopupMenu;

/// The users tab "AdminUserPlugin". After the plug-in operations come the three meta operations of
/// its QObject (its Q_OBJECT), then its own and its event handlers, in this order.
class CAdminUserTab : public IZtPlugin, public QObject {
 public:
  const QMetaObject* metaObject() const override = 0;
  void* qt_metacast(const char* name) override = 0;
  int qt_metacall(QMetaObject::Call call, int id, void** args) override = 0;
  virtual void CleanUpSelections() = 0;
  /// Adds the users page to `tabs` and returns it.
  virtual QWidget* InitUserTab(QTabWidget* tabs, QPushButton* applyButton) = 0;
  virtual void UpdateUsers() = 0;
  /// True when the page may be left.
  virtual bool CheckToSaveUserProperties(bool reload) = 0;
  /// The page's object name.
  virtual QString GetTabName() = 0;
  virtual bool GetPermUserAddedFlag() = 0;
  virtual void SetPermUserAddedFlag(bool added) = 0;
  void customEvent(QEvent* event) override = 0;
  bool eventFilter(QObject* watched, QEvent* event) override = 0;
  virtual bool SaveUserProperties() = 0;
};

/// The devices tab "AdminDevicePlugin": after the plug-in operations come the three meta operations of
/// its QObject, then its own in this order.
class CAdminDevicesTab : public IZtPlugin, public QObject {
 public:
  const QMetaObject* metaObject() const override = 0;
  void* qt_metacast(const char* name) override = 0;
  int qt_metacall(QMetaObject::Call call, int id, void** args) override = 0;
  virtual void CleanUpSelections(bool flag) = 0;
  virtual void ShowDeviceSettings(COnlineDeviceObj* device, bool showAnalytics) = 0;
  /// Adds the devices page to `tabs` once and returns it.
  virtual QWidget* InitDeviceTab(QTabWidget* tabs, QPushButton* applyButton) = 0;
  virtual void UpdateLocationCount(QTreeWidgetItem* item, bool add) = 0;
  virtual void AddDeviceNumberToListView(QTreeWidgetItem* item, COnlineDeviceObj* device) = 0;
  virtual void DeviceOnline(COnlineDeviceObj* device) = 0;
  virtual void DeviceOffline(COnlineDeviceObj* device, bool deleted) = 0;
  virtual void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) = 0;
  virtual void DeviceListUpdated(ZT_DEVICE_TYPES type) = 0;
  void customEvent(QEvent* event) override = 0;
  /// True when the page may be left.
  virtual bool CheckToSaveDeviceProperties(bool reload) = 0;
  bool eventFilter(QObject* watched, QEvent* event) override = 0;
  /// The page's object name.
  virtual QString GetTabName() = 0;
  virtual void CfgChanged() = 0;
  virtual void AttrChanged() = 0;
  virtual bool SaveDeviceProperties() = 0;
  virtual void CancelSelections() = 0;
  virtual void UpdateCameraGroups() = 0;
};

/// The on-screen keyboard "VirtualKeypadPlugin".
class VkpPlugin : public IZtPlugin {
 public:
  /// The numeric keypad for `receiver`; the administration uses only the keyboard, but the keypad
  /// comes first in the plug-in's table.
  virtual int ShowKeypad(QWidget* parent, QLineEdit* receiver) = 0;
  /// 1 when `receiver` is an edit field and the keyboard was shown for it, else 0.
  virtual int ShowKeyboard(QWidget* parent, QWidget* receiver) = 0;
};

/// The date-time entry editor of the schedules "ScheduleDateTimeDlg": it edits the rows of a
/// schedule's date-time list and names the days, months and recurrences the list shows.
class CScheduleDateTimeDlg : public IZtPlugin {
 public:
  /// Edits `row` of `list` (a new entry for null), on `parent`, turning `applyButton` on for a
  /// change. The three further arguments are unused by the schedules (0).
  virtual void EditEntries(QTreeWidgetItem* row, QWidget* parent, QTreeWidget* list, QPushButton* applyButton,
                           int a, int b, int c) = 0;
  virtual QString GetSundayTr() = 0;
  virtual QString GetMondayTr() = 0;
  virtual QString GetTuesdayTr() = 0;
  virtual QString GetWednesdayTr() = 0;
  virtual QString GetThursdayTr() = 0;
  virtual QString GetFridayTr() = 0;
  virtual QString GetSaturdayTr() = 0;
  /// The displayed name of the month text `month`.
  virtual QString GetMonthTr(QString month) = 0;
  /// "%1" the day of the month, "%2" the months between recordings.
  virtual QString GetMonthlyFormatTr() = 0;
  /// "%1" the month's name, "%2" the day of the month.
  virtual QString GetYearlyFormatTr() = 0;
  /// Fills `menu` with the editor's own commands on `list` of `parent`, turning `applyButton` on
  /// for a change; true when the menu is to be shown. The flag is true for the schedules, the three
  /// further arguments unused (0).
  virtual bool FillButtonMenu(QWidget* parent, ZtPopupMenu* menu, QTreeWidget* list, bool schedules,
                              QPushButton* applyButton, int a, int b, int c) = 0;
};

/// The event editor of the schedules "ScheduleEventDlg".
class CScheduleEventDlg : public IZtPlugin {
 public:
  /// Whether the schedules edited are those of redundant recording.
  virtual void SetRedundant(bool redundant) = 0;
  /// As the date-time editor's; the two further arguments are unused (0).
  virtual bool FillButtonMenu(QWidget* parent, ZtPopupMenu* menu, QTreeWidget* list, QPushButton* applyButton,
                              int a, int b) = 0;
  /// Edits `row` of `list`; the further argument is unused (0).
  virtual void EditEntries(QTreeWidgetItem* row, QWidget* parent, QTreeWidget* list, QPushButton* applyButton,
                           int a) = 0;
};

/// The camera editor "ScheduleCameraDlg" and the camera-group editor "ScheduleCameraGrpDlg" of the
/// schedules, which share one interface.
class CScheduleCameraDlg : public IZtPlugin {
 public:
  virtual void SetRedundant(bool redundant) = 0;
  /// As the date-time editor's; the further argument is unused (0).
  virtual bool FillButtonMenu(QWidget* parent, ZtPopupMenu* menu, QTreeWidget* list, QPushButton* applyButton,
                              int a) = 0;
  /// Edits the rows of `list`; the further argument is unused (0).
  virtual void EditEntries(QWidget* parent, QTreeWidget* list, QPushButton* applyButton, int a) = 0;
};

/// The plug-in `name` as its own class, or null (a static conversion: its type information lives in
/// its own module).
template <class T>
__attribute__((no_sanitize("vptr"))) T* AdminNeighbour(IZtPlugin* plugin) {
  return static_cast<T*>(plugin);
}

#endif
