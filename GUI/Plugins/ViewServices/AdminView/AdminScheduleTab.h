// AdminScheduleTab.h: the recording-schedule tab the administration dialog holds (page
// "AdminScheduleDlg"). It lists the schedules that every online recorder holds, one row per name,
// shows the chosen one, and adds, renames, copies, deletes and saves schedules through the
// recording-schedule agent. The items the agent reports during a query become the tab's. The calls
// the dialog makes are also noted in the library's record (AdminTabs.h).
#ifndef ZT_ADMINVIEW_ADMINSCHEDULETAB_H
#define ZT_ADMINVIEW_ADMINSCHEDULETAB_H

#include "AddDlgBase.h"
#include "AdminTabs.h"

#include "System/ZtAutoDeletePtrList.h"
#include "System/ZtPopupMenu.h"
#include "System/ZtUIBase.h"

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>

class COnlineDeviceObj;
class CCameraEntry;
class CEventEntry;
class IScheduleDateTimeDlg;
class CScheduleEntry;
class CScheduleItem;
class QCheckBox;
class QComboBox;
class QDialog;
class QEvent;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class CAdminScheduleTab : public QObject, public IZtUIBase, protected admintabs::Recorder {
 public:
  static const char* const m_strScheduleTab;
  /// The right that lets a user add, change and delete schedules.
  static const char* const kAddScheduleRight;
  CAdminScheduleTab();
  ~CAdminScheduleTab() override;
  CAdminScheduleTab(const CAdminScheduleTab&) = delete;
  CAdminScheduleTab& operator=(const CAdminScheduleTab&) = delete;

  /// Builds the page into `tabs` once and returns it; later calls return the same page.
  virtual QWidget* InitScheduleTab(QTabWidget* tabs, QPushButton* applyButton);
  /// The lazy set-up of the page's widgets, run on its first showing.
  virtual void InitScheduleTab();

  // The tab's own operations, in their slot order.
  virtual void InitScheduleListView();
  /// Takes `item` over: keeps it, merges it into the schedule of its name, or deletes it.
  virtual void AddScheduleFromNVR(CScheduleItem* item, bool motionOnly);
  virtual QTreeWidgetItem* AddScheduleToListView(CScheduleItem* item, QString name);
  /// False when `added`'s date-time entry was merged into an equal one of `listed` (its cameras and
  /// events merged too); true when it is a new entry for `listed`.
  virtual bool CheckDateTimeInfo(CScheduleItem* listed, CScheduleItem* added);
  virtual void AddScheduleItemDateTime(CScheduleItem* listed, CScheduleItem* added);
  virtual void AddScheduleItemCameras(CScheduleItem* listed, CScheduleItem* added);
  virtual bool InitControls(CScheduleItem* item, bool save);
  virtual void InitAssignedCameras(CScheduleItem* item);
  virtual void InitAssignedEvents(CScheduleItem* item);
  virtual void InitCameraProperties(QTreeWidgetItem* row, CCameraEntry* camera);
  virtual void InitDateTimeEntries(CScheduleItem* item);
  /// True when a camera row at or below `first` and its following siblings has one of `uids`.
  virtual bool RecurseCameraItemsForUIDs(QStringList* uids, QTreeWidgetItem* first);
  /// Appends the lists' date-time entries, cameras and events to `item`.
  virtual void AddScheduleEntry(CScheduleItem* item);
  virtual void SaveCameraItems(CScheduleItem* item, QTreeWidget* cameraList);
  virtual void RecurseCameraListItems(CScheduleItem* item, QTreeWidgetItem* first);
  /// True when the schedules may be saved as far as cameras go; asks when a camera of a group is
  /// also listed by location.
  virtual bool ValidateCameraLists();
  /// True, after the message, when a schedule other than `self` has `name` in any letter case.
  virtual bool CheckForDuplicateName(QString name, CScheduleItem* self);
  /// True, after the message, when two different alarms would record one camera.
  virtual bool CheckForAlarmOverlap(CScheduleItem* current);
  virtual CCameraEntry* CheckForCameraOverlap(CEventEntry* a, CEventEntry* b);
  virtual bool CheckForEntryOverlap(CScheduleItem* other);
  virtual bool CheckForDateOverlap(CScheduleEntry* a, CScheduleEntry* b);
  virtual bool CheckForTimeOverlap(CScheduleEntry* a, CScheduleEntry* b);
  virtual bool CheckForRecurrenceOverlap(CScheduleEntry* a, CScheduleEntry* b);
  virtual bool CheckToSaveScheduleProperties(bool reload);
  virtual CScheduleItem* GetSelectedScheduleItem(QTreeWidgetItem* row);
  virtual void SetNVREntryDeleteFlag(CScheduleEntry* entry);
  /// True when no camera of `item` is the same as `camera`.
  virtual bool CheckCameraInList(CScheduleItem* item, CCameraEntry* camera);
  /// Merges `event` into the same event of `item`, or appends a copy of it.
  virtual void CheckEventInList(CScheduleItem* item, CEventEntry* event);
  virtual void PasteScheduleItemSettings(CScheduleItem* target);
  virtual bool IsNewSchedule();
  virtual bool SaveNewSchedule();
  virtual bool SaveSchedule();
  virtual bool RenameSchedule();
  virtual void RenameScheduleInListView(QString oldName, QString newName);
  /// Puts `newName` for `oldName` into the read-only schedule lists of the recorders of a default
  /// schedule `item`; always the empty text.
  QString SaveRenamedDVRDefaultSchedules(CScheduleItem* item, QString newName, QString oldName);
  bool eventFilter(QObject* watched, QEvent* event) override;
  void customEvent(QEvent* event) override;

  // Slots.
  void ScheduleListViewCurrentChgd(QTreeWidgetItem* row);
  void ScheduleListViewMouseClicked(int button, QTreeWidgetItem* row, QPoint point, int column);
  void ScheduleListViewRClicked(QTreeWidgetItem* row, QPoint point, int column);
  void ScheduleListViewContextMenu(int id);
  void ScheduleListViewRenamed(QTreeWidgetItem* row, int column);
  void ScheduleNameTextChged(const QString& text);
  void AddScheduleButtonSlot();
  void DeleteScheduleButtonSlot();
  void LoadScheduleButtonSlot();
  virtual bool SaveScheduleProperties();
  void SelectAllCameraCBSlot();
  void DTBtnContextMenu(QTreeWidgetItem* row, QPoint point, int column);
  void CameraBtnContextMenu(QTreeWidgetItem* row, QPoint point, int column);
  void CameraGrpBtnContextMenu(QTreeWidgetItem* row, QPoint point, int column);
  void EventBtnContextMenu(QTreeWidgetItem* row, QPoint point, int column);
  void DTBtnContextMenu();
  void CameraBtnContextMenu();
  void CameraGrpBtnContextMenu();
  void EventBtnContextMenu();
  void DTBtnContextMenu(QPoint point);
  void CameraBtnContextMenu(QPoint point);
  void CameraGrpBtnContextMenu(QPoint point);
  void EventBtnContextMenu(QPoint point);
  void DTListViewDClickSlot(QTreeWidgetItem* row, int column);
  void EventListViewDClickSlot(QTreeWidgetItem* row, int column);
  void CameraListViewDClickSlot(QTreeWidgetItem* row, int column);
  void CameraGrpListViewDClickSlot(QTreeWidgetItem* row, int column);

  virtual void CleanUpSelections();
  void EnableDeleteButton(QTreeWidgetItem* row);
  void ScheduleModified();
  bool IsRedundantRecordingSelected() const;
  bool IsRedundantRecordingAvail() const;
  void InitRedundantRecCtrls();
  /// The next online recorder from `index` on, `index` left one past it; null, `index` at the
  /// list's length, when there is none.
  COnlineDeviceObj* GetNVRDevice(int& index);

  int ItemCount() const { return m_pScheduleItemList.count(); }
  CScheduleItem* Item(int i) const {
    return i >= 0 && i < m_pScheduleItemList.count() ? m_pScheduleItemList.at(i) : nullptr;
  }
  CScheduleItem* CurrentSchedule() const { return m_pCurSchedule; }
  CScheduleItem* CopiedSchedule() const { return m_pCopiedSchedule; }
  /// The schedule list's menu and the add buttons' shared menu, once built.
  ZtPopupMenu* ScheduleMenu() const { return m_pScheduleContextMenu; }
  ZtPopupMenu* ButtonMenu() const { return m_pBtnContextMenu; }
  bool IsInitialised() const { return m_bInit; }
  /// The last right-click a list's menu was asked for: the list's name, the row's text ("-" for
  /// none).
  QString LastMenuRequest() const { return m_strLastMenuRequest; }

 private:
  QString Tr(const char* key);
  QString TrOnce(QString& cache, const char* key);
  /// The entry's recurrence as the editor names it: its weekdays, else its months.
  static QString RecurrenceText(IScheduleDateTimeDlg* editor, const CScheduleEntry* entry);
  void NoteMenuRequest(const char* list, QTreeWidgetItem* row);
  void SetControlsEnabled(bool enabled);
  void ClearDetailLists();
  void RefreshApply();
  /// Forgets the widgets of a page that is gone and everything loaded into it.
  void ForgetPage();
  /// ForgetPage when the page went with its dialog.
  void CheckPage();
  /// The current schedule handed to the recording-schedule agent to be stored; false without the
  /// agent, on its refusal or on an exception.
  bool HandOverCurrent();
  /// Stores `item` through the agent as it is.
  bool SaveThroughAgent(CScheduleItem* item);
  /// A new schedule `name` of the selected recording kind, listed and kept.
  CScheduleItem* NewSchedule(const QString& name);
  /// Whether `name` is the exact text of a top-level row as the tree helper finds it; false
  /// without the helper.
  bool ListHasRow(const QString& name);
  /// Shows the shared add-button menu at `point` as the editor `editor` fills it.
  void ButtonMenu(int editor, QPoint point);
  void EditorDoubleClick(int editor, QTreeWidgetItem* row);
  bool MayChangeSchedules() const;
  void RestoreNameEdit();
  /// The global position of an add button's top-right corner.
  static QPoint ButtonCorner(QPushButton* button);

  ZtAutoDeletePtrList<CScheduleItem> m_pScheduleItemList;
  /// The first listed schedule of each name a report was merged by; forgotten whenever a schedule
  /// goes or changes its name, and checked against the name at each use.
  QHash<QString, CScheduleItem*> m_nameIndex;
  CScheduleItem* m_pCurSchedule = nullptr;
  CScheduleItem* m_pCopiedSchedule = nullptr;
  QTreeWidgetItem* m_pCurTreeItem = nullptr;
  bool m_bInit = false;
  CAddDlgBase m_AddScheduleDlg;
  /// The page belongs to the dialog, which may be destroyed and built again (a new user).
  QPointer<QWidget> m_pScheduleDlg;
  QGroupBox* m_pScheduleAttrBox = nullptr;
  QGroupBox* m_pScheduleCfgBox[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
  QTreeWidget* m_pScheduleListView = nullptr;
  QLineEdit* m_pScheduleNameEdit = nullptr;
  QPushButton* m_pLoadScheduleBtn = nullptr;
  QPushButton* m_pAddScheduleBtn = nullptr;
  QPushButton* m_pDeleteScheduleBtn = nullptr;
  QPushButton* m_pAddDTBtn = nullptr;
  QPushButton* m_pAddCameraBtn = nullptr;
  QPushButton* m_pAddCameraGrpBtn = nullptr;
  QPushButton* m_pAddEventBtn = nullptr;
  QPushButton* m_pApplyBtn = nullptr;
  QTreeWidget* m_pDTList = nullptr;
  QTreeWidget* m_pCameraList = nullptr;
  QTreeWidget* m_pCameraGrpList = nullptr;
  QTreeWidget* m_pEventList = nullptr;
  QCheckBox* m_pSelectAllCamCB = nullptr;
  QGroupBox* m_pCamerasBox = nullptr;
  QString m_strSaveQuesTr;
  QString m_strEmptyNameTr;
  QString m_strDuplicateNameTr;
  QString m_strWarnCameraListTr;
  QString m_strWarnSaveTr;
  QString m_strWarnNoCamerasTr;
  QString m_strAddScheduleTr;
  QString m_strAddScheduleCapTr;
  QString m_strScheduleDeleteTr;
  QString m_strReLoadScheduleTr;
  QString m_strNoDateTimeTr;
  QString m_strCopyOfTr;
  QString m_strPasteSettingsNameTr;
  QString m_strNoEndDateTr;
  QString m_strAllDayTr;
  QString m_strAllCamerasTr;
  QString m_strAlarmOverlapTr;
  QString m_strAlarmOverlap2Tr;
  QString m_strAlarmsOverlapTr;
  QStringList m_strLocations;
  QFrame* m_pRedundantRecFrame = nullptr;
  QComboBox* m_pRedundantRecCB = nullptr;
  QCheckBox* m_pSelectAllRedundantCamCB = nullptr;
  QString m_strRedundantRecHeaderTr;
  QString m_strPrimaryRecHeaderTr;
  QString m_strLastMenuRequest;
  QString m_strNoRenamePermTr;
  QPointer<ZtPopupMenu> m_pBtnContextMenu;
  QPointer<ZtPopupMenu> m_pScheduleContextMenu;
};

#endif
