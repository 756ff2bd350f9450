// AlarmTab.h: the alarm tab: a second list of the installation's alarms, with the commands that
// acknowledge and clear them on both the tab and the alarm dialog, each action handed to the log.
#ifndef ZT_ALARM_ALARMTAB_H
#define ZT_ALARM_ALARMTAB_H

#include "AlarmLoggingThread.h"
#include "AlarmTabExport.h"
#include "System/RkTypes.h"
#include "System/ZtUIBase.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTreeWidget>

class QAction;

class QWidget;

class ALARMTAB_EXPORT CAlarmTab : public QObject, public IZtUIBase {
  Q_OBJECT

 public:
  static const char* const m_strAckPixmap;
  static const char* const m_strClearPixmap;
  static const char* const m_strSnoozePixmap;

  CAlarmTab() = default;
  CAlarmTab(const CAlarmTab&) = delete;
  CAlarmTab& operator=(const CAlarmTab&) = delete;
  ~CAlarmTab() override = default;

  /// Builds the tab in `pMainWidget`, once; a later call changes nothing.
  void CreateAlarmTab(QWidget* pMainWidget);

  /// The one routine by which both sides acknowledge and clear: the rows of `pListView` that are
  /// selected and enabled are queued for the log and matched, by the texts of column `nCol` and
  /// column 0, in `pAlarmList`. From the tab the first match leaves the other list and the row stays
  /// marked with `strPixmap`; from the dialog the first match not yet marked gets `strPixmap` and
  /// the row leaves the dialog's list.
  int RemoveSelectedAlarm(QTreeWidget* pListView, QTreeWidget* pAlarmList, int nCol, const QString& strPixmap,
                          bool bCleared, bool bInitFromTab);
  int ClearSelectedAlarm(QTreeWidget* pListView, QTreeWidget* pAlarmList, int nCol, QString strPixmap,
                         bool bInitFromTab) {
    return RemoveSelectedAlarm(pListView, pAlarmList, nCol, strPixmap, true, bInitFromTab);
  }
  int AcknowledgeSelectedAlarm(QTreeWidget* pListView, QTreeWidget* pAlarmList, int nCol, QString strPixmap,
                               bool bInitFromTab) {
    return RemoveSelectedAlarm(pListView, pAlarmList, nCol, strPixmap, false, bInitFromTab);
  }
  // Mail and the manual log note come with the alarm mail.
  void EmailSelectedItem(QTreeWidget* /*pListView*/) {}
  void DisplayAlarmInfo(QTreeWidget* /*pParent*/, COnlineDeviceObj* /*pDevice*/, QString /*strName*/,
                        QString /*strMessage*/) {}
  void ShowDlg();
  void HideDlg();
  void AlarmDockActionToogle(bool on);

  QTreeWidget* AlarmView() const { return m_pAlarmView; }
  void SetUtilAction(QAction* action) { m_pUtilAction = action; }
  QAction* UtilAction() const { return m_pUtilAction; }
  CAlarmLogQueue& LogQueue() { return m_log; }

 public slots:
  void AcknowledgeAlarmSlot();
  void ClearAlarmSlot();

 private:
  // The alarm dialog and its list, looked up on first need.
  void FindAlarmDialog();
  void RunTabCommand(const char* pixmap, bool bCleared);

  QWidget* m_pMainWidget = nullptr;
  QPointer<QWidget> m_DUIParentDlg;
  QPointer<QTreeWidget> m_pAlarmView;
  QPointer<QWidget> m_pAlarmDlg;
  QPointer<QTreeWidget> m_pAlarmList;
  QAction* m_pUtilAction = nullptr;
  CAlarmLogQueue m_log;
};

#endif
