// DVRScheduleTab.h: the weekly recording-schedule page of a recorder's cameras: its records
// (recorders, cameras, schedules and the recorder entries behind them), the week grid's geometry,
// selection, drawing and editing on the seven day strips, the merges and weekly totals, and the
// recording page that holds it, which the administration dialog installs as its "Schedules" page and
// to which it forwards the device notices. GUI thread, except the device notices, which only post to
// the tab.
#ifndef ZT_ADMINVIEW_DVRSCHEDULETAB_H
#define ZT_ADMINVIEW_DVRSCHEDULETAB_H

#include "DVRScheduleSelectionDlg.h"

#include "System/OnlineDeviceObj.h"
#include "System/ZtPopupMenu.h"
#include "System/ZtUIBase.h"
#include "System/ZtViewService.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QProgressBar>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTime>

class CScheduleItem;
class QBrush;
class ScheduleEntry;
class QComboBox;
class QEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QPainter;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimeEdit;
class QWidget;

/// One entry of a recorder's recording-schedule service behind (part of) a schedule.
class CDVRScheduleEntry {
 public:
  CDVRScheduleEntry(QString entryNumber, QString nvrUid, QString alarmUid, int alarmIndex);
  CDVRScheduleEntry(const CDVRScheduleEntry&) = default;
  CDVRScheduleEntry& operator=(const CDVRScheduleEntry&) = default;
  virtual ~CDVRScheduleEntry() = default;

  QString m_strEntryNumber;
  QString m_strAlarmUID;
  /// The alarm input on the source; -1 where the entry has no alarm source.
  int m_nAlarmIndex = -1;
  QString m_strNVRUID;
};

/// One time range on one day in one recording mode (0 continuous, 1 motion, 2 alarm; -1 unset).
/// Owns its recorder entries; empty entries mean the schedule exists only in the tab.
class CDVRScheduleType {
 public:
  CDVRScheduleType() = default;
  /// A deep copy that is never the selected schedule, whatever `other` is.
  explicit CDVRScheduleType(const CDVRScheduleType* other);
  CDVRScheduleType(const CDVRScheduleType&) = delete;
  CDVRScheduleType& operator=(const CDVRScheduleType&) = delete;
  virtual ~CDVRScheduleType();

  /// Brings a backup copy up to date: day, mode, times, deleted flag and entries; keeps its own
  /// group and selection.
  void copyAll(const CDVRScheduleType* other);
  /// Day, mode, times and deleted flag; entries, group and selection are not compared.
  bool operator==(const CDVRScheduleType& other) const;
  void ClearEntries();
  /// The short day name ("mon" ...): the strip name without its "Frame".
  QString ShortDay() const;

  QList<CDVRScheduleEntry*> m_strEntryNum;
  QString m_strEntryGroup;
  QString m_strDay;
  int m_nRecordingType = -1;
  QTime m_StartTime{0, 0};
  QTime m_EndTime{0, 0};
  bool m_bDeleted = false;
  bool m_bCurrentSchedule = false;
};

/// The schedules of one camera: the working list the user edits and, index for index, the backup
/// copies of what the recorder last held.
class CDVRCameraSchedule {
 public:
  CDVRCameraSchedule() = default;
  CDVRCameraSchedule(const CDVRCameraSchedule&) = delete;
  CDVRCameraSchedule& operator=(const CDVRCameraSchedule&) = delete;
  virtual ~CDVRCameraSchedule();

  /// Takes `schedule` into the working list and its copy into the backup list, at the same index.
  void AppendSchedule(CDVRScheduleType* schedule);
  /// Deletes the working schedule and its backup copy at `index`; false for an index out of range.
  bool RemoveScheduleAt(int index);
  /// Deletes every schedule of both lists.
  void ClearSchedules();

  QString m_strCameraUID;
  QString m_strCameraName;
  bool m_bMotionEnabled = false;
  bool m_bIPCamera = false;
  QList<CDVRScheduleType*> m_ScheduleList;
  QList<CDVRScheduleType*> m_BackupScheduleList;
};

/// One recorder of the recorder list with its cameras, in camera-list order.
class CDVRScheduleComboItem {
 public:
  CDVRScheduleComboItem() = default;
  CDVRScheduleComboItem(const CDVRScheduleComboItem&) = delete;
  CDVRScheduleComboItem& operator=(const CDVRScheduleComboItem&) = delete;
  virtual ~CDVRScheduleComboItem();

  QString m_strDVRUID;
  QString m_strDVRName;
  QString m_strDVRIP;
  QList<CDVRCameraSchedule*> m_CameraUIDList;
};

/// The weekly schedule page. Built by `InitScheduleTab(tabs, apply)`, bound and filled at its first
/// show; without its form it has no page and every operation that needs one does nothing. Events
/// arriving while the application is not running change nothing.
class CDVRScheduleTab : public QObject, public IZtUIBase {
  Q_OBJECT

 public:
  static const char* const m_strScheduleUI;
  /// The page's form for the smaller dialogs of the NTSC and PAL monitors.
  static const char* const kCompactScheduleUI;
  static const char* const m_strScheduleDlg;
  static const char* const m_strMon;
  static const char* const m_strTues;
  static const char* const m_strWed;
  static const char* const m_strThurs;
  static const char* const m_strFri;
  static const char* const m_strSat;
  static const char* const m_strSun;
  static const char* const m_strScheduleFrame;
  static const char* const m_strWeeklyLabel;
  static const char* const m_strScheduleBtn;
  static const char* const m_strTimeLine;
  static const char* const m_strTimeLabel;
  static const char* const m_strNVRGB;
  static const char* const m_strNVRLabel;
  static const char* const m_strDVRComboBox;
  static const char* const m_strCameraCombo;
  static const char* const m_strDayComboBox;
  static const char* const m_strStartTime;
  static const char* const m_strEndTime;
  static const char* const m_strCopyScheduleBtn;
  static const char* const m_strClearBtn;
  static const char* const m_strDeleteScheduleBtn;
  static const char* const m_strReloadBtn;
  static const char* const m_strRecordingLabel;
  static const char* const m_strDayLabel;
  static const char* const m_strContinuousButton;
  static const char* const m_strMotionButton;
  static const char* const m_strAlarmButton;
  static const char* const m_strScheduleGB;
  static const char* const m_strContinuousSchedule;
  static const char* const m_strMotionSchedule;
  static const char* const m_strAlarmSchedule;
  static const char* const m_strSaveQues;
  static const char* const m_strCMClearDay;
  static const char* const m_strCMCopyTo;
  static const char* const m_strMonday;
  static const char* const m_strTuesday;
  static const char* const m_strWednesday;
  static const char* const m_strThursday;
  static const char* const m_strFriday;
  static const char* const m_strSaturday;
  static const char* const m_strSunday;
  static const char* const m_strAllDays;
  static const char* const m_strDeleteSchedule;
  static const char* const m_strConvertAllDay;
  static const char* const m_strCopyScheduleTo;
  static const char* const m_strModifyScheduleType;
  static const char* const m_strTypeC;
  static const char* const m_strTypeM;
  static const char* const m_strTypeA;
  static const char* const m_strProgressUI;
  static const char* const m_strProgressDlg;
  static const char* const m_strPleaseWait;
  /// The right that opens the editing area.
  static const char* const kAddEntryRight;
  /// The motion band's fill.
  static const QColor kMotionColor;

  CDVRScheduleTab();
  ~CDVRScheduleTab() override;
  CDVRScheduleTab(const CDVRScheduleTab&) = delete;
  CDVRScheduleTab& operator=(const CDVRScheduleTab&) = delete;

  /// Builds the page once into `pTabWidget` and returns it; later calls return the same page and
  /// keep the first Apply button. Null when the form cannot be loaded.
  QWidget* InitScheduleTab(QTabWidget* pTabWidget, QPushButton* pApplyBtn);
  /// Binds the page's controls and fills the lists; nothing without a page.
  void InitScheduleTab();
  /// On cancel: puts back what the recorder holds when there are unsaved changes.
  void CleanUpSelections();
  /// Three sample schedules on every camera; nothing in the tab calls it.
  void InitScheduleForTesting();

  // Records and geometry.
  QString ConvertWeekDay(const QString& strDay) const;
  /// The grid x of a time of day, or -1 when its hour has no line.
  int GetTimeLocation(int nHours, int nMin, int nSec) const;
  /// The hour and minute at grid x; 00:00 outside the lines and exactly on a line's centre.
  void GetLocationTime(int nMouseMoveX, int& nHours, int& nMin) const;
  void SetTimeLabels();

  // Recorder and camera lists.
  void InitDVRComboBox();
  void AddDVRToComboBox(COnlineDeviceObj* device);
  void InitCameraList();
  int AddCameraToDVRList(COnlineDeviceObj* camera);
  void AddCameraToComboBox(COnlineDeviceObj* camera);
  void AddDeviceToComboBox(COnlineDeviceObj* device);
  void ModifyDeviceInComboBox(COnlineDeviceObj* device);
  void ModifyDVRInComboBox(COnlineDeviceObj* device);
  void ModifyCameraInComboBox(COnlineDeviceObj* device);
  void RemoveDeviceFromComboBox(COnlineDeviceObj* device);
  void RemoveDVRFromComboBox(COnlineDeviceObj* device);
  void RemoveCameraFromComboBox(COnlineDeviceObj* device);
  CDVRScheduleComboItem* GetCurrentDVR() const;
  CDVRCameraSchedule* GetCurrentCamera() const;
  /// Makes the camera `strCameraUID` current, switching the camera list to its recorder's cameras
  /// when it belongs to another recorder (the recorder shown for saving stays); false when no
  /// record has the UID.
  bool SetCurrentCamera(const QString& strCameraUID);
  void DVRChangedHandler(bool bSave);
  void EnableNVRGroupBox();

  void DeviceOnline(COnlineDeviceObj* device);
  void DeviceOffline(COnlineDeviceObj* device, bool bDelete);
  void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state);
  void DeviceListUpdated(ZT_DEVICE_TYPES type);

  // Selection, navigation and modes.
  CDVRScheduleType* GetSelectedSchedule() const;
  void ResetAllCurrentScheduleFlag();
  void SelectSchedule(CDVRScheduleType* pSchedule, bool bSelectRecordingMode);
  CDVRScheduleType* FindNextSchedule(const QTime& startTime, int nWeeklyIndex, int recordingType);
  CDVRScheduleType* FindNextSchedule();
  QString GetSelectedWeekDay() const;
  void SelectDayComboBox(const QString& strFrameName);
  void SelectWeeklyFrame(const QString& strFrameName);
  void SetSelectedRecordingModeButton(int mode);
  bool CheckScheduleRecordingType(const CDVRScheduleType* pSchedule) const;
  void SelectScheduleOfRecordingType(int nRecordingType);

  // Drawing.
  void DrawGraphLines();
  void DrawSchedules();
  void DrawShadowFrames();
  void SetBrushColor(int nRecordingType, QBrush& videoBrush) const;
  void FindScheduleAt(CDVRCameraSchedule* pCameraItem, const QString& strDayOfWeek, int nMouseX,
                      bool& bContinuous, bool& bMotion, bool& bAlarm) const;

  // Editing.
  CDVRScheduleType* SelectScheduleAt(int nMouseX, int nMouseY, int nDeltaHt);
  bool IsScheduleMove(const QTime& startDrag) const;
  void HandleMouseMove(const QString& strFrameName);
  void HandleScheduleMove(CDVRScheduleType* pSchedule, const QTime& startDrag, const QTime& endDrag);
  void HandleScheduleAdjustment(CDVRScheduleType* pSchedule, const QRect& frameRect, QTime endDrag);
  static void SnapTime(QTime& t, bool bMoveForward);
  bool HandleTimeChange();
  CDVRScheduleType* CreateNewSchedule(const QString& strDay);
  bool CreateNewShadowSchedule();

  // Merging, coverage and totals.
  bool CheckForDuplicateSchedule(CDVRCameraSchedule* pCameraItem, CDVRScheduleType* pNewSchedule);
  void CheckForOverlappingSchedules(CDVRCameraSchedule* pCameraItem);
  int CheckForOverlapRecording(CDVRScheduleType* pAlarmSchedule, bool bContinuous, bool bMotion);
  int GetScheduleTypeTotals(int nRecordingType, bool bContinuous, bool bMotion);
  void GetScheduleWeeklyTotals(const QString& strCameraUID, bool bIncludeContinuous, int& nContinuousTotals,
                               int& nEventTotals);
  bool Is24HoursSchedule(const QString& strCameraUID);
  bool CheckForAllDayRecording(CDVRCameraSchedule* pCameraItem, const QString& strDay) const;
  bool CheckForRecordingEveryDay(CDVRCameraSchedule* pCameraItem) const;

  // Offered modes and a camera's alarm sources.
  /// Whether the camera offers the store's "MotionDetection" service; false for none.
  bool DoesCameraHaveMotionService(COnlineDeviceObj* pDevice) const;
  bool DoesCameraHaveMotionService(const QString& strCameraUID) const;
  /// Enables the motion mode button exactly when the camera has the motion service.
  void EnableMotionRecordingType(const QString& strCameraUID);
  /// Shows and enables the alarm mode button exactly when an alarm source names the camera.
  void EnableAlarmRecordingType(const QString& strCameraUID);
  /// The online alarm input devices whose cameras include `strCameraUID`, in the store's order.
  QList<COnlineDeviceObj*> FindAlarmCameraAssociations(const QString& strCameraUID) const;
  /// Input position to array: the alarm arrays' inputs whose cameras include `strCameraUID`; a
  /// later array at the same position replaces an earlier one.
  QMap<int, COnlineDeviceObj*> FindAlarmArrayCameraAssociations(const QString& strCameraUID) const;
  QMap<int, COnlineDeviceObj*> FindVirtualAlarmCameraAssociations(const QString& strCameraUID) const;

  /// The selected schedule's menu at `pos` (global); nothing without a selected schedule.
  void ScheduleContextMenu(QPoint pos);
  /// The modal progress of a save of `nTotalCount` steps; nothing for fewer than two.
  void InitProgressBar(int nTotalCount);
  void UpdateProgressBar(int nCount);
  void HideProgressBar();

  // Loading from the recorders. The agent hands each entry back through AddScheduleFromNVR
  // while its query runs: nothing here iterates the records across a query.
  /// Asks to save pending changes first; a refused or failed save loads nothing.
  void LoadScheduleButtonSlot();
  /// Drops every schedule, asks every recorder, then shows recorder `nDVRIndex` and camera
  /// `nCameraIndex` without running their slots (-1 for either: the first recorder, shown).
  void LoadSchedules(int nDVRIndex, int nCameraIndex);
  /// Whether a query of this page to a recorder runs now: the items the recorders hand back under
  /// the administration's name while it runs belong to this page.
  bool IsAsking() const { return m_nAsking > 0; }
  /// Marks the page as asking while it lives.
  class AskingScope {
   public:
    explicit AskingScope(CDVRScheduleTab* tab);
    ~AskingScope();
    AskingScope(const AskingScope&) = delete;
    AskingScope& operator=(const AskingScope&) = delete;

   private:
    CDVRScheduleTab* m_pTab;
  };
  /// Takes `pNewScheduleItem` over and files it as a schedule of its camera, or drops it.
  void AddScheduleFromNVR(CScheduleItem* pNewScheduleItem, bool bMotionOnly);
  /// Takes `pSchedule` over: filed under the camera with its backup copy, merged into an equal
  /// alarm schedule, or deleted when no camera has the UID.
  void AddScheduleToCamera(const QString& strCameraUID, CDVRScheduleType* pSchedule);
  /// The listed recorder that records the camera (by address, else by the recorder it names).
  QString GetCameraNVRAssoc(const QString& strCameraUID) const;
  void QueryCameraSchedule(const QString& strCameraUID, bool bMotionOnly);
  /// Follows a camera's motion service: loads its motion schedules when it gained one, drops
  /// them from the tab (not the recorder) when it lost it.
  void EnabledMotionSchedules(COnlineDeviceObj* pDevice, CDVRCameraSchedule* pCameraItem);
  void LoadFromBackup();

  // Saving to the recorder. Each recorder call blocks until the agent answers.
  /// True when nothing is pending, the user declined (`bReload`: the backups come back), or the
  /// save succeeded.
  bool CheckToSaveScheduleProperties(bool bReload, int nDVRIndex);
  /// Apply: saves recorder `nDVRIndex` (an invalid index: the current one). Refused (false)
  /// while a save already runs.
  bool SaveScheduleProperties(int nDVRIndex);
  bool SaveSchedule(int nDVRIndex);
  bool RemoveDeletedSchedule(CDVRCameraSchedule* pCameraItem);
  bool SaveDeletedSchedule(CDVRScheduleType* pSchedule, CDVRScheduleType* pBackupSchedule);
  bool SaveNewSchedule(const QString& strCameraUID, CDVRScheduleType* pSchedule,
                       CDVRScheduleType* pBackupSchedule);
  bool SaveModifiedSchedule(const QString& strCameraUID, CDVRScheduleType* pSchedule,
                            CDVRScheduleType* pBackupSchedule);
  /// What every entry of a schedule carries: its group, its times and the camera's video output.
  void FillScheduleEntry(const QString& strCameraUID, const CDVRScheduleType* pSchedule,
                         ScheduleEntry* pScheduleEntry) const;
  void SetEntryGroupName(const QString& strCameraUID, const CDVRScheduleType* pSchedule,
                         ScheduleEntry* pScheduleEntry) const;
  /// The schedule's day and times in UTC by the console's bias alone: seconds 00 and 59, the
  /// day moved by the start's offset only (the end may come out earlier than the start).
  void SetScheduleTime(const CDVRScheduleType* pSchedule, ScheduleEntry* pScheduleEntry) const;
  void SetScheduleVideoOutput(const QString& strCameraUID, ScheduleEntry* pScheduleEntry) const;
  static void SetEventDeletionPriority(ScheduleEntry* pScheduleEntry);
  void SetScheduleMotionEventEntry(const QString& strCameraUID, const CDVRScheduleType* pSchedule,
                                   ScheduleEntry* pScheduleEntry) const;

  // Alarm schedules: one recorder entry per alarm source of the camera.
  bool SetScheduleEventEntry(const QString& strCameraUID, CDVRScheduleType* pSchedule,
                             CDVRScheduleType* pBackupSchedule, ScheduleEntry* pScheduleEntry, bool bAdd);
  static void SavePreAlarmInformation(COnlineDeviceObj* pDevice, int nAlarmIndex,
                                      ScheduleEntry* pScheduleEntry);
  QStringList GetCameraAssociationList(const QString& strAlarmUID, int nAlarmIndex) const;

  // Updates the recorder at once after association and motion changes; unsaved edits are
  // dropped by the reload that comes first.
  void CameraAssociationModified(const QString& strAlarmUID, int nAlarmIndex, const QStringList& strOldCamera,
                                 const QStringList& strNewCameras);
  void UpdateAlarmSchedules(const QString& strAlarmUID, int nAlarmIndex);
  void UpdateMotionSchedules(const QString& strCameraUID, bool bReload);
  void AddNewAlarmSchedule(const QString& strCameraUID, const QString& strAlarmUID, int nAlarmIndex,
                           CDVRScheduleType* pSchedule, CDVRScheduleType* pBackupSchedule);
  void SendNewAlarmSchedule(const QString& strCameraUID, const QString& strNVRUID, const QString& strAlarmUID,
                            int nAlarmIndex, CDVRScheduleType* pSchedule, CDVRScheduleType* pBackupSchedule,
                            ScheduleEntry* pScheduleEntry);
  void DeleteOldAlarmSchedule(const QString& strCameraUID, const QString& strAlarmUID, int nAlarmIndex,
                              CDVRScheduleType* pSchedule, CDVRScheduleType* pBackupSchedule);
  void SendModifiedMotionSchedule(const QString& strCameraUID, CDVRScheduleType* pSchedule,
                                  CDVRScheduleType* pBackupSchedule);

  bool eventFilter(QObject* watched, QEvent* event) override;

  QWidget* GetPage() const { return m_pScheduleDlg; }
  bool IsInitialised() const { return m_bInit; }
  bool IsDirty() const { return m_bDirtyFlag; }
  int GetDVRIndex() const { return m_nDVRIndex; }
  const QList<CDVRScheduleComboItem*>& GetDVRRecords() const { return m_DVRUIDList; }
  const QStringList& GetWeeklyNames() const { return m_WeeklyNames; }
  QRect GetCurrentRect() const { return m_pCurrentRect; }
  const QStringList& GetShadowDays() const { return m_pCurrentRectShadow1; }
  const QList<QRect>& GetShadowRects() const { return m_pCurrentRectShadow2; }
  const QList<CDVRScheduleType*>& GetFoundList() const { return m_PreviouslyFoundScheduleList; }
  /// The day menu and its copy sub-menu; null until a day button was first clicked.
  ZtPopupMenu* DayMenu() const { return m_pBtnContextMenu; }
  ZtPopupMenu* DayCopyMenu() const { return m_pDayCopyMenu; }
  /// The schedule menu and its sub-menus; null until first shown.
  ZtPopupMenu* ScheduleMenu() const { return m_pScheduleContextMenu; }
  ZtPopupMenu* ScheduleCopyMenu() const { return m_pScheduleCopyMenu; }
  ZtPopupMenu* ScheduleTypeMenu() const { return m_pScheduleTypeMenu; }
  QWidget* ProgressDialog() const { return m_pProgressDlg; }
  QProgressBar* ProgressBar() const { return m_pProgressBar; }
  CDVRScheduleSelectionDlg& SelectionDialog() { return m_pScheduleSelectionDlg; }

 public slots:
  /// The device notices held back during a save walk, once it has ended.
  void HandleHeldNotices();
  void DVRChangedSlot();
  void StartTimeSlot();
  void EndTimeSlot();
  void RecordingTypeSlot();
  void CameraComboBoxSlot();
  void ReloadButtonSlot();
  void ChangeRecordingTypeSlot(int nType);
  void ConvertSelectedSchedule();
  void ContinuousRecordingMode();
  void MotionRecordingMode();
  void AlarmRecordingMode();
  void ScheduleChangedSlot();
  void DayComboBoxSlot();
  void WeeklyBtnSlot();
  /// Marks the day list's day's schedules deleted; they leave the recorder on the next save.
  void ClearDaySchedules();
  void ClearButtonSlot();
  void DeleteSelectedSchedule();
  void DeleteButtonSlot();
  /// Copies the day list's day's schedules to day `nIndex` (0 Monday), or to every other day for 7.
  void CopyToSlot(int nIndex);
  /// Copies the selected schedule to day `nIndex` - 5, or to every other day for 12.
  void CopyScheduleToSlot(int nIndex);
  /// Copies the current camera's week to the recorder's cameras chosen in the selection dialog;
  /// their own schedules are marked deleted.
  void CopyScheduleToButtonSlot();

 protected:
  void customEvent(QEvent* event) override;

 private:
  /// What a strip's own paint hands to the drawing: the strip painted and its painter. Without it
  /// the drawing only works out its records and asks the strips to repaint.
  struct PaintTarget {
    QFrame* strip;
    QPainter* painter;
  };
  /// Runs the deferred set-up once (process the pending events, bind, load).
  void EnsureInitialised();
  /// The index of `strFrameName`'s day in the week, -1 for no day.
  int DayIndex(const QString& strFrameName) const;
  QFrame* Strip(const QString& name) const;
  /// The strip's band height.
  static int BandHeight(const QWidget* strip);
  /// The time at grid x as hour and minute.
  QTime TimeAt(int gridX) const;
  /// The centre of hour line `hour`, false when it has none.
  bool LineCentre(int hour, double& centre) const;
  /// The live schedules of `pCamera` on `day` (every day for -1) in the order repeated find-next
  /// steps from that day's midnight visit them: by day, start, then list position.
  QList<CDVRScheduleType*> WalkOrder(const CDVRCameraSchedule* pCamera, int day) const;
  /// What a find-next step gives once `day` is used up: the first schedule of the later days, else
  /// of the earlier ones; none when there is none.
  CDVRScheduleType* FirstAfterDay(const CDVRCameraSchedule* pCamera, int day) const;
  /// One step of a walk that began with no selection: `s` is found and becomes the selection in
  /// place of `cursor`, the schedule visited before, and then the cursor itself.
  void Visit(CDVRScheduleType* s, CDVRScheduleType*& cursor);
  /// The uncovered-time walk over `order`, the day of `pAlarmSchedule` in walk order, with
  /// `afterDay` the step that follows the day; entered with no selection but `pAlarmSchedule`, left
  /// with it selected.
  int UncoveredTime(CDVRScheduleType* pAlarmSchedule, bool bContinuous, bool bMotion,
                    const QList<CDVRScheduleType*>& order, CDVRScheduleType* afterDay);
  /// Writes the time editors without their change slots making schedules.
  void WriteEditors(const QTime& start, const QTime& end);
  /// Refills the camera list with recorder `index`'s cameras.
  void FillCameraCombo(int index);
  void RefreshCombo(QComboBox* combo);
  /// Where a name goes among `names`: before the first that is not less.
  static int SortedPosition(const QStringList& names, const QString& name);
  static bool IsRecorder(COnlineDeviceObj* device);
  static bool IsCamera(COnlineDeviceObj* device);
  /// Whether `camera` belongs to `recorder`: by address or by the recorder it names.
  static bool BelongsTo(COnlineDeviceObj* camera, const CDVRScheduleComboItem* recorder);
  QList<COnlineDeviceObj*> OnlineOfKey(const char* key) const;
  void RemoveDVRByUdn(const QString& udn);
  void RemoveCameraByUdn(const QString& udn);
  void RestoreCamera(const QString& strCameraUID);
  void PaintStrip(QFrame* strip);
  void PaintGraphLines(QFrame* strip, QPainter& painter) const;
  void DrawSchedulesOn(const PaintTarget* target);
  void DrawShadowFramesOn(const PaintTarget* target);
  void UpdateStrips();
  /// The translated caption of `key`, looked up once into `cache`.
  QString CachedText(QString& cache, const char* key);
  /// Appends to the current camera an entry-less copy of `source` on `day` with its backup copy.
  void AppendCopy(const CDVRScheduleType* source, const QString& day);
  /// One pass over the alarm sources of one kind (0 alarm inputs, 1 alarm arrays, 2 virtual
  /// arrays). `nNext` is the backup record the pass's first source reuses; it moves on by one per
  /// source, so that later passes continue the numbering and no two sources share an entry.
  bool AlarmSourcePass(int kind, const QString& strCameraUID, CDVRScheduleType* pSchedule,
                       CDVRScheduleType* pBackupSchedule, ScheduleEntry* pScheduleEntry, bool bAdd,
                       int& nNext);
  /// Deletes on the recorder the backup's entries from `nKept` on; false at the first refusal.
  bool DeleteStaleAlarmEntries(const CDVRScheduleType* pBackupSchedule, int nKept);
  /// The first step of the update operations: a reload without asking (set up first when the
  /// page was never shown).
  void PrepareForUpdate();

  bool m_bDirtyFlag = false;
  bool m_bInit = false;
  // The queries of this page running now (GUI thread).
  int m_nAsking = 0;
  bool m_bClearFlag = false;
  QPushButton* m_pApplyBtn = nullptr;
  QRect m_pCurrentRect;
  int m_mouseMoveX = -1;
  int m_mouseDownX = -1;
  int m_mouseMoveY = -1;
  int m_mouseDownY = -1;
  bool m_bDrawShadow = false;
  QStringList m_pCurrentRectShadow1;
  QList<QRect> m_pCurrentRectShadow2;
  bool m_bMouseDown = false;
  bool m_bMovingMode = false;
  QList<CDVRScheduleComboItem*> m_DVRUIDList;
  int m_nDVRIndex = -1;
  QList<CDVRScheduleType*> m_PreviouslyFoundScheduleList;
  QPointer<QWidget> m_pScheduleDlg;
  QStringList m_WeeklyNames;
  QMap<QString, QLabel*> m_WeeklyLabel;
  QMap<QString, QFrame*> m_ScheduleFrame;
  QMap<QString, QPushButton*> m_ScheduleBtn;
  QMap<QString, QLabel*> m_TimeLabel;
  /// The page's children, not the tab's: a widget gone from the form reads as missing.
  QMap<QString, QPointer<QWidget>> m_TimeLine;
  QComboBox* m_pDVRComboBox = nullptr;
  QLabel* m_pNVRLabel = nullptr;
  QGroupBox* m_pNVRGB = nullptr;
  QComboBox* m_pCameraCombo = nullptr;
  QGroupBox* m_pScheduleGB = nullptr;
  QComboBox* m_pDayComboBox = nullptr;
  QTimeEdit* m_pStartTime = nullptr;
  QTimeEdit* m_pEndTime = nullptr;
  QLabel* m_pRecordingLabel = nullptr;
  QLabel* m_pDayLabel = nullptr;
  QRadioButton* m_pContinuousButton = nullptr;
  QRadioButton* m_pMotionButton = nullptr;
  QRadioButton* m_pAlarmButton = nullptr;
  QPushButton* m_pCopyScheduleBtn = nullptr;
  QString m_strSaveQuesTr;
  QString m_strCMClearDayTr;
  QString m_strCMCopyToTr;
  QString m_strMondayTr;
  QString m_strTuesdayTr;
  QString m_strWednesdayTr;
  QString m_strThursdayTr;
  QString m_strFridayTr;
  QString m_strSaturdayTr;
  QString m_strSundayTr;
  QString m_strAllDaysTr;
  QString m_strDeleteScheduleTr;
  QPointer<ZtPopupMenu> m_pBtnContextMenu;
  QPointer<ZtPopupMenu> m_pDayCopyMenu;
  QPointer<ZtPopupMenu> m_pScheduleContextMenu;
  QPointer<ZtPopupMenu> m_pScheduleCopyMenu;
  QPointer<ZtPopupMenu> m_pScheduleTypeMenu;
  CDVRScheduleSelectionDlg m_pScheduleSelectionDlg;
  QPointer<QWidget> m_pProgressDlg;
  QPointer<QProgressBar> m_pProgressBar;
  /// Set while the tab runs the event loop inside its own operations: a recorder change or reload
  /// then would rebuild the records under the running operation.
  int m_nProcessingEvents = 0;
  /// A device notice as it came (its kind, the device's UDN, and for an added or removed device
  /// which of the two and the device's class).
  struct DeviceNotice {
    int type = 0;
    QString udn;
    bool added = false;
    QString className;
  };
  /// Set while a save walks the records: its error boxes and progress run posted events, and a
  /// notice handled then could delete the record the walk holds. The notices wait here and are
  /// handled, in order, on the event loop's next turn after the walk.
  int m_nSaveWalks = 0;
  QList<DeviceNotice> m_heldNotices;
  void HandleDeviceNotice(const DeviceNotice& notice);
  void EndSaveWalk();
  /// Set while the deferred set-up runs: a second set-up event during it is dropped.
  bool m_bInitialising = false;
};

/// The storage page beside the schedule page of the recording page: an empty page of its own.
class CDVRStorageTab : public QObject {
  Q_OBJECT

 public:
  static const char* const kPageName;
  /// Adds the page to `pTabWidget` once and returns it.
  QWidget* InitStorageTab(QTabWidget* pTabWidget, QPushButton* pApplyBtn);

 private:
  QPointer<QWidget> m_pPage;
};

/// The recording page "Recording Tab": a tab widget of its own holding the schedule page and the
/// storage page.
class CDVRRecordingTab : public QObject {
  Q_OBJECT

 public:
  static const char* const kTabName;
  static const char* const kIcon;
  /// Builds the recording page into `pTabWidget` and returns its tab widget.
  QWidget* InitScheduleTab(QTabWidget* pTabWidget, QPushButton* pApplyBtn);
  CDVRScheduleTab& ScheduleTab() { return m_ScheduleTab; }
  QString GetTabName() const { return m_strTabName; }

 private:
  QString m_strTabName;
  CDVRScheduleTab m_ScheduleTab;
  CDVRStorageTab m_StorageTab;
};

/// The recording page's form names for the console's local screens.
extern const char* const RECORDINGTAB_UI_FILENAME_VGA;
extern const char* const RECORDINGTAB_UI_FILENAME_NTSC;
extern const char* const RECORDINGTAB_UI_FILENAME_PAL;

#endif
