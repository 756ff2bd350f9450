// DVRSysLogTab.h: the system-log page of the administration dialog and its stand-alone dialog: a
// time range, a device-type and a service filter, a query through the system-log agent that fills
// a result list entry by entry, and a details view of one row. GUI thread: the agent delivers its
// results as posted events.
#ifndef ZT_ADMINVIEW_DVRSYSLOGTAB_H
#define ZT_ADMINVIEW_DVRSYSLOGTAB_H

#include "AdminTabs.h"
// By its path: the plug-in's class header, which holds this tab, reaches users that do not see the
// agents' folders.
#include "../../GUIAgents/SystemLog/SystemLogReceiver.h"

#include "System/LMXEventFilter.h"
#include "System/ZtUIBase.h"

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>

class IGuiSystemLogAgAdmin;
class CZtMsgCache;
class CZtMsgDeprecated;
class LogEntry;
class LogQuery;
class QDate;
class QDateEdit;
class QDialog;
class QComboBox;
class QEvent;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTime;
class QTimeEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class WidgetMap;

/// One object serves the dialog's page and the stand-alone dialog; both forms share the widgets'
/// names and the query. A query the agent refuses, or one that cannot be built, leaves the page
/// idle; the agent's own refusal is shown by the agent. Its meta-object class name is the one the
/// agent delivers results to.
class CDVRSysLogTab : public QObject,
                      public IZtUIBase,
                      public LMXEventFilter,
                      public ISystemLogReceiver,
                      protected admintabs::Recorder {
  Q_OBJECT

 public:
  static const char* const m_strLogDlg;
  static const char* const m_strLogUI;
  static const char* const m_strStandAloneUI;
  static const char* const m_strDetailsUI;
  static const char* const m_strDetailsDlg;
  /// The list holds at most this many rows; entries beyond it are dropped.
  static constexpr int kMaxRows = 10000;
  /// The right that shows the page.
  static const char* const kQueryRight;
  /// The alarm-array messages whose first parameter is an input's index.
  static constexpr unsigned int kAlarmInputActive = 0x12004E24;
  static constexpr unsigned int kAlarmInputCleared = 0x12004E25;
  /// The catalogue those two messages are rebuilt from.
  static const char* const kAlarmCatalogue;

  CDVRSysLogTab();
  ~CDVRSysLogTab() override;
  CDVRSysLogTab(const CDVRSysLogTab&) = delete;
  CDVRSysLogTab& operator=(const CDVRSysLogTab&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override;

  virtual void setKeyboardLightsOnEnter();
  virtual void setKeyboardLight();
  void SetProgressTotal(int total) override;
  void EndResult() override;
  void CancelComplete() override;
  /// Takes over the entry's reference.
  void SetResults(LogEntry* entry) override;
  bool onMenuPressed(QObject* object) override;
  bool onF1Pressed(QObject* object) override;
  bool onF4Pressed(QObject* object) override;

  /// Builds the page into `tabs` once; the page (also when it was built before), or null.
  QWidget* InitLogTab(QTabWidget* tabs, QPushButton* applyButton);
  /// Opens the stand-alone dialog, building it on first use.
  void InitializeDlg();
  /// Finds and prepares the widgets of the built page or dialog.
  void InitLogTab();
  bool SaveSysLogProperties();
  bool CheckToSaveSysLogProperties(bool reload);
  void CancelSelections();
  void CleanUpSelections();

  /// Whether the time range may be queried: start strictly before stop.
  bool ValidateDateTime();
  /// The filter boxes' device type and service into `query`.
  void AddFilters(LogQuery* query);
  void DisplayMsg(const QString& title, const QString& text, QWidget* parent);
  /// Rows of the result list: top-level rows and their children.
  int GetNumOfItems() const;
  void EnableButtons();
  void EnableSyslogDlg(bool enable);

  void GetTranslations();
  void InitMsgCache(const QString& language);
  void SetDeviceEntry(LogEntry* entry, QTreeWidgetItem* row);
  void SetMessageEntry(LogEntry* entry, QTreeWidgetItem* row);
  void SetExceptionEntry(LogEntry* entry, QTreeWidgetItem* row);
  void LoadDetails();
  void HideDetails();

  QWidget* Dialog() const { return m_pSysLogDlg; }
  QWidget* DetailsDialog() const { return m_pSysLogDetailsDlg; }
  QTreeWidget* ResultsList() const { return m_pResultsList; }
  bool IsInitialised() const { return m_bInit; }
  bool DetailsActive() const { return m_bDetailsActive; }

 public slots:
  void QueryBtnSlot();
  void CloseBtnSlot();
  void StartDateSlot(const QDate& date);
  void StartTimeSlot(const QTime& time);
  void ShowDetails();
  void AcceptDialog();

 protected:
  void customEvent(QEvent* event) override;

 private:
  IGuiSystemLogAgAdmin* Agent();
  // The input of an alarm array that message `id` with first parameter `param` names: its
  // name in `name`; false when the device is no alarm array, the message no input message, or
  // the index is outside the array's inputs.
  static bool AlarmInputName(const QString& udn, unsigned int id, const char* param, QString* name);
  // The two columns of a row that read the entry's message, read once by the caller (null: none).
  void FillDevice(LogEntry* entry, const CZtMsgDeprecated* message, QTreeWidgetItem* row);
  void FillMessage(LogEntry* entry, const CZtMsgDeprecated* message, QTreeWidgetItem* row);
  void CountChildRows();
  // The listed entries' times written again in the display format now chosen.
  void RewriteTimes();
  void ShowOnly(QLabel* shown);
  void SetQueryButton(bool cancel);

  bool m_bInit = false;
  QPushButton* m_pApplyBtn = nullptr;
  bool m_bDetailsActive = false;
  IZtPlugin* m_pGuiSysLogAg = nullptr;
  CZtMsgCache* m_pMsgCache = nullptr;
  QString m_strDiagnosticReportingType;
  QString m_strAlarmType;
  QString m_strAlarmArrayType;
  QString m_strMotionAlarmType;
  QString m_strAnalyticAlarmType;
  // Showing and hiding the details may run inside each other under nested event processing;
  // only ever tried, never waited for.
  QMutex m_lock;
  QPointer<QWidget> m_pSysLogDlg;
  // Whether the dialog is the stand-alone one, which this object made and deletes.
  bool m_bOwnsDialog = false;
  QDateEdit* m_pStartDate = nullptr;
  QTimeEdit* m_pStartTime = nullptr;
  QDateEdit* m_pStopDate = nullptr;
  QTimeEdit* m_pStopTime = nullptr;
  QPushButton* m_pQueryBtn = nullptr;
  QPushButton* m_pPrintBtn = nullptr;
  QPushButton* m_pExportBtn = nullptr;
  QTreeWidget* m_pResultsList = nullptr;
  int m_nChildRows = 0;
  QPushButton* m_pDetailsBtn = nullptr;
  QProgressBar* m_pProgressBar = nullptr;
  QLabel* m_pProgressSearchTx = nullptr;
  QLabel* m_pProgressCompleteTx = nullptr;
  QLabel* m_pProgressCancelingTx = nullptr;
  QLabel* m_pProgressCanceledTx = nullptr;
  QComboBox* m_pServiceFilterCB = nullptr;
  QComboBox* m_pDeviceTypeFilterCB = nullptr;
  QPushButton* m_pCloseBtn = nullptr;
  QString m_strCancelBtnTxTr;
  QString m_strSysLogBtnTxTr;
  QString m_strInvalidDateErTr;
  QString m_strStartDateErTr;
  QString m_strTimeFrameErTitleTr;
  WidgetMap* m_Map = nullptr;
  QPointer<QWidget> m_pSysLogDetailsDlg;
  QLabel* m_pTypeMsg = nullptr;
  QLabel* m_pDeviceMsg = nullptr;
  QLabel* m_pDateTimeMsg = nullptr;
  QLabel* m_pInfoMsg = nullptr;
  QPushButton* m_pOKBtn = nullptr;
  QString m_strExceptionTr;
  QString m_strMessageTr;
  QString m_strDiagnosticAlarmTr;
  QString m_strAlarmTr;
  QString m_strMotionAlarmTr;
  QString m_strAnalyticAlarmTr;
};

#endif
