// AlarmPlugin.h: the alarm dialog "AlarmPlugin": the list of the installation's alarms, newest first,
// with buttons to acknowledge, snooze, show information and select all, brought up as alarms of the
// severities the user chose arrive.
#ifndef ZT_ALARM_ALARMPLUGIN_H
#define ZT_ALARM_ALARMPLUGIN_H

#include "AddAlarmEntryToLog.h"
#include "AlarmDialogExport.h"
#include "System/AlarmDialog.h"
#include "System/WidgetMap.h"
#include "System/ZtPtrList.h"
#include "System/ZtPlugin.h"

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QString>

class CListViewToolTip;
class QPixmap;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

class CAlarmPlugin;
using CAlarmPluginBase = ZtProcessWidePlugin<CAlarmPlugin, CAlarmDialog, ZtTearDown::AtZero>;

class ALARMDIALOG_EXPORT CAlarmPlugin : public CAlarmPluginBase {
  Q_OBJECT

 public:
  static const char* const m_strAlarmUI;
  static const char* const m_strAlarmNotification;
  static const char* const m_strAckButton;
  static const char* const m_strSnoozeButton;
  static const char* const m_strInfoButton;
  static const char* const m_strAlarmList;
  static const char* const m_strAlarmSeverity0;
  static const char* const m_strAlarmSeverity1;
  static const char* const m_strAlarmSeverity2;
  static const char* const m_strAlarmSeverity3;
  static const char* const m_strAlarmStateOn;
  static const char* const m_strAlarmStateOff;
  static const char* const m_strAlarmStateFault;
  static const char* const m_strAlarmStateShort;
  static const char* const m_strVEAlarmMsg;
  static const char* const m_strVADefaultAlarmMsg;
  static const char* const m_strMinorAlarmReceived;
  static const char* const m_strNormalAlarmReceived;
  static const char* const m_strMajorAlarmReceived;
  static const char* const m_strCriticalAlarmReceived;
  static const char* const m_strExitPTZMode;
  /// The icon of a row unless the caller gives another.
  static const char* const m_strDefaultPixmap;
  /// Rows the list keeps at most.
  static constexpr int kMaxRows = 1000;
  /// The longest snooze, in minutes: the most the users page offers. A stored time outside 0 to
  /// this is taken as the nearer end.
  static constexpr int kMaxSnoozeMinutes = 60;
  static constexpr int kMsPerMinute = 60000;

  CAlarmPlugin();
  ~CAlarmPlugin() override;
  CAlarmPlugin(const CAlarmPlugin&) = delete;
  CAlarmPlugin& operator=(const CAlarmPlugin&) = delete;

  QString GetPluginName() override { return QStringLiteral("AlarmPlugin"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  /// Loads the dialog of the look in use and wires it, once; both widgets are not used.
  void Initialize(QWidget* pParent, QWidget* pMainWindow) override;
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget* pMainWindow) override;
  void DeviceOnline(COnlineDeviceObj* /*device*/) override {}
  void DeviceOffline(COnlineDeviceObj* /*device*/, bool /*deleted*/) override {}
  void DeviceModified(COnlineDeviceObj* /*device*/, ZT_MODIFIED_STATE /*state*/) override {}
  void DeviceListUpdated(ZT_DEVICE_TYPES /*type*/) override {}

  void UpdateAlarms(QString strSID, QString strMessage, QString strProfName, RK_INT32 nState,
                    RK_INT32 nAAIndex, RK_INT32 diagId, RK_INT32 nSeverity) override;
  void UpdateAlarmTab(COnlineDeviceObj* pDevice, QString strWhat, QString strWhere, QString strWhen,
                      int nState, int nSeverity, bool bWarn, QString strMessage, RK_INT32 diagId,
                      QString strOverridePixmap) override;
  void AddListViewItem(QTreeWidget* pListView, COnlineDeviceObj* pDevice, QString strWhat, QString strWhere,
                       QString strWhen, int nState, int nSeverity, QString strPixmap, QString strMessage,
                       RK_INT32 diagId, bool bUseLimit) override;
  void SoundAlarm() override {}
  bool HasSelectedItem(QTreeWidget* pListView) override;
  bool event(QEvent* e) override;
  /// The keypad on the dialog's widgets: arrows move between the list and the buttons, F1 to F4
  /// press the buttons, jog and shuttle steps become arrow keys.
  bool eventFilter(QObject* pObject, QEvent* pEvent) override;
  bool handleF1(QObject* pObject);
  bool handleF2(QObject* pObject);
  bool handleF3(QObject* pObject);
  bool handleF4(QObject* pObject);
  bool handleJogShuttle(QObject* pObject, QEvent* pEvent);
  /// The console keyboard's lights for the dialog: the pads off and, when `fEnabled` and the list
  /// has rows, F1 to F4 as the buttons stand. Each change through a manager of its own.
  void setKeyboardButtons(bool fEnabled);
  /// The list's current-item marker: one row at a time shows it, the others the blank look.
  void setCurrentMarker(QTreeWidgetItem* item);
  void removeCurrentMarker(QTreeWidget* pListView);
  QWidget* GetDialogPtr() override { return m_pAlarmDlg; }

  /// True when there is no list or no row of it is enabled.
  bool AllAlarmsSnoozed();
  /// The pixmap `pixmapName` of "Packages/Resources/", from the cache or loaded into it.
  static bool getPixmap(const char* pixmapName, QPixmap& pm);
  /// The form the DUI look takes for a video format of output 0, and its fixed size.
  static QString DUIFormFor(int videoFormat, int* width, int* height);

  /// Whether a visible, enabled "AdminDlg" or "MotionPreview" is open.
  static bool isAdminDlgOpen();
  /// Whether the active tile is in PTZ mode.
  static bool isPTZMode();
  void waitForAdminDlg();
  void waitForPTZExit();
  /// How long a wait's timer sleeps between looks; tests shorten it.
  void SetWaitIntervalForTest(int ms) { m_nWaitInterval = ms; }
  int HighestSeverityInPTZMode() const { return m_nHighestSeverityInPTZMode; }
  bool IsWaitingForAdminDlg() const { return m_pAdminTimer != nullptr; }
  bool IsWaitingForPTZExit() const { return m_pPTZTimer != nullptr; }
  bool IsSnoozeRunning() const;
  /// Puts the cameras of an alarm into the spot monitor's sequence (states 1 to 3) or takes them out
  /// (state 0) through the spot client, while the system configuration interleaves alarm video.
  /// Diagnostics, single alarm inputs, analytics appliances, IP cameras and unknown devices give
  /// nothing; nothing of the client's start is checked.
  void updateSequenceMonitor(QString strSID, RK_INT32 nState, RK_INT32 nAAIndex, RK_INT32 diagId);
  void handleMotionForSequence(COnlineDeviceObj* device, RK_INT32 state, int dwellTime);
  void handleAlarmArrayForSequence(COnlineDeviceObj* device, RK_INT32 index, RK_INT32 state, int dwellTime);
  void insertCameraIntoSequence(RK_INT32 cameraNumber, RK_INT32 interval);
  void removeCameraFromSequence(RK_INT32 cameraNumber);
  /// The dialog that the navigation hid, shown again when the alarm dialog closes.
  void SetHiddenDlg(QWidget* dialog) { m_pHiddenDlg = dialog; }
  CAddAlarmEntryToLog& AddToLogDlg() { return m_AddToLogDlg; }

 public slots:
  void ListViewHeaderDClicked(int /*section*/) {}
  void ToggleAlarmDlgButtonsSlot();
  void AlarmDlgClearSlot();
  void AlarmDlgSnoozeSlot();
  void WarnUserAgain();
  void AlarmDlgAcknowlegeSlot();
  void AlarmItemDClicked(QTreeWidgetItem* /*item*/, int /*column*/) { AlarmDlgInfoSlot(); }
  void AlarmDlgInfoSlot();
  void SendEmailNotificationSlot();
  /// Asks for a note on the current row and logs it with the operator's and the device's names;
  /// nothing without a current row of a device, or when the note is empty or not confirmed.
  void AddToLogSlot();
  void CloseAlarmDlgSlot();
  void SelectAllAlarmItemsSlot();
  void AdminTimerUpdate();
  void PTZTimerUpdate();
  int GetNumOfItems();
  void currentItemChanged(QTreeWidgetItem* /*current*/, QTreeWidgetItem* /*previous*/);

 private:
  QString Tr(const char* key, QString* member);
  QString SeverityText(int severity);
  QString StateText(int state);
  // Acknowledges or clears the chosen rows through the alarm tab.
  void RemoveThroughTab(bool bCleared);
  // Shows, raises and activates the dialog when it has rows, unless another showing runs.
  void BringUp(bool centre);
  // The status bar's note of an alarm held back in PTZ mode.
  void NotePTZAlarm(int nSeverity);
  // UpdateAlarmTab for an alarm at the UTC `moment`, which the rows then show in the formats of the
  // day; without a moment they show `strWhen` as given.
  void ListAlarm(COnlineDeviceObj* pDevice, const QString& strWhat, const QString& strWhere,
                 const QDateTime& moment, const QString& strWhen, int nState, int nSeverity, bool bWarn,
                 const QString& strMessage, RK_INT32 diagId, const QString& strOverridePixmap);
  // AddListViewItem, the time as for ListAlarm.
  void AddRow(QTreeWidget* pListView, COnlineDeviceObj* pDevice, const QString& strWhat,
              const QDateTime& moment, const QString& strWhen, int nState, int nSeverity,
              const QString& strPixmap, const QString& strMessage, RK_INT32 diagId, bool bUseLimit);

  WidgetMap m_widgetMap;
  QWidget* m_pAlarmDlg = nullptr;
  QTreeWidget* m_pAlarmList = nullptr;
  CListViewToolTip* m_pToolTip = nullptr;
  QTreeWidget* m_pAlarmTree = nullptr;
  QPushButton* m_pAckButton = nullptr;
  QPushButton* m_pSendEmail = nullptr;
  QPushButton* m_pClearButton = nullptr;
  QPushButton* m_pSnoozeButton = nullptr;
  QPushButton* m_pInfoButton = nullptr;
  QPushButton* m_pAddToLogBtn = nullptr;
  QTimer* m_pSnoozeTimer = nullptr;
  QTimer* m_pAdminTimer = nullptr;
  QTimer* m_pPTZTimer = nullptr;
  int m_nHighestSeverityInPTZMode = -1;
  int m_nWaitInterval = 5000;
  QString m_strDUIAlarmUI = QStringLiteral("fDUI_AlarmDlg.ui");
  QString m_strAlarmSeverity0Tr;
  QString m_strAlarmSeverity1Tr;
  QString m_strAlarmSeverity2Tr;
  QString m_strAlarmSeverity3Tr;
  QString m_strAlarmStateOnTr;
  QString m_strAlarmStateOffTr;
  QString m_strAlarmStateFaultTr;
  QString m_strAlarmStateShortTr;
  QString m_strVEAlarmMsgTr;
  QString m_strVADefaultAlarmMsgTr;
  QString m_strMinorAlarmReceivedTr;
  QString m_strNormalAlarmReceivedTr;
  QString m_strMajorAlarmReceivedTr;
  QString m_strCriticalAlarmReceivedTr;
  QString m_strExitPTZModeTr;
  QMutex m_dlgLock;
  QPointer<QWidget> m_pHiddenDlg;
  // The row that carries the current-item marker; compared only, never followed unless listed.
  QTreeWidgetItem* m_pMarkedItem = nullptr;
  ZtPtrList<QWidget> m_pFocusDialogChildren;
  CAddAlarmEntryToLog m_AddToLogDlg;
};

#endif
