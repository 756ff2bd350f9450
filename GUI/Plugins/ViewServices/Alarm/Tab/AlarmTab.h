// AlarmTab.h: the alarm tab: a second list of the installation's alarms, with the commands that
// acknowledge and clear them on both the tab and the alarm dialog, each action handed to the log.
#ifndef ZT_ALARM_ALARMTAB_H
#define ZT_ALARM_ALARMTAB_H

#include "AlarmLoggingThread.h"
#include "AlarmTabExport.h"
#include "System/RkTypes.h"
#include "System/ZtPopupMenu.h"
#include "System/ZtUIBase.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QDialog>
#include <QLabel>
#include <QTreeWidget>

class CListViewToolTip;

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
  ~CAlarmTab() override;

  /// Builds the tab in `pMainWidget`, once; a later call changes nothing. In the DUI style the tab is
  /// a window of its own; otherwise a page of the main window's search-and-graph tab stack.
  void CreateAlarmTab(QWidget* pMainWidget);
  /// The tab stack in `pParentDlg`, made by the tear-off tab widget plug-in; none when it fails.
  QWidget* CreateTabWidget(QWidget* pParentDlg);
  /// The tab's list, made by the tree-view plug-in after the template list of `pParent`.
  void CreateListView(QWidget* pParent);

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
  /// Mails every selected, enabled row of `pListView`, top to bottom. Rows of the alarm dialog's
  /// list ("alarmList": marker, severity, source, time, state) go as what = source, when = time,
  /// severity; rows of the tab as its columns 0 to 3.
  void EmailSelectedItem(QTreeWidget* pListView);
  /// One mail per address of the preferences, in their order, each by a client of its own that is
  /// not waited for. A sender or an address that could change the commands is refused and logged.
  void SendEmail(QString strWhat, QString strWhere, QString strWhen, QString strSeverity);
  /// Shows an alarm's information box: modeless in the classic style, modal in the DUI style. The box
  /// comes above the window of `pParent` with the keyboard, which that window takes back once the
  /// box is closed.
  void DisplayAlarmInfo(QTreeWidget* pParent, COnlineDeviceObj* pDevice, QString strName, QString strMessage);
  void ShowDlg();
  void HideDlg();
  void AlarmDockActionToogle(bool on);

  QTreeWidget* AlarmView() const { return m_pAlarmView; }
  QDialog* DUIWindow() const { return m_DUIParentDlg; }
  QDialog* InfoDialog() const { return m_pAlarmInfoDlg; }
  QDialog* DUIInfoDialog() const { return m_pDUIAlarmInfoDlg; }
  void SetUtilAction(QAction* action) { m_pUtilAction = action; }
  QAction* UtilAction() const { return m_pUtilAction; }
  CAlarmLogQueue& LogQueue() { return m_log; }
  ZtPopupMenu* ContextMenu() const { return m_pAlarmPopup; }

  /// F4 without exactly Shift becomes Enter; focus keeps the DUI information box in front; the
  /// console keyboard's arrow and enter buttons and its axes become keys.
  bool eventFilter(QObject* pObject, QEvent* pEvent) override;
  /// The console keyboard's lights for the tab: the pads off and, when `fEnabled`, F4 lit.
  void setKeyboardButtons(bool fEnabled);

 public slots:
  void AlarmItemRightClicked(QTreeWidgetItem* pItem, const QPoint& pt, int nCol);
  void AlarmItemDClicked(QTreeWidgetItem* pItem, const QPoint& /*pt*/, int /*nCol*/) {
    DisplaySelectedAlarmInfo(pItem);
  }
  void DisplaySelectedAlarmInfo(QTreeWidgetItem* pItem);
  void Alarm_ContextMenu(int nIndex);
  void SendEmailSlot();
  void ClearAlarmSlot();
  void AcknowledgeAlarmSlot();
  void InfoDUIDlgSlot();
  void DUIAlarmInfoDlgOKSlot();
  void AlarmInfoDlgOKSlot();
  void CloseDUIDlgSlot() { HideDlg(); }

 private:
  // The alarm dialog and its list, looked up on first need.
  void FindAlarmDialog();
  void RunTabCommand(const char* pixmap, bool bCleared);

  // Builds the window of the DUI style.
  void CreateDUIWindow();
  // Builds the page of the classic style in the main window's frame.
  void CreateTabPage(QWidget* pMainWidget);
  QString Tr(const char* key);
  // The keyboard back to the window of `pOpener` once an information box has closed.
  static void GiveKeyboardBack(QWidget* pOpener);

  QWidget* m_pMainWidget = nullptr;
  QPointer<QDialog> m_DUIParentDlg;
  QPointer<QTreeWidget> m_pAlarmView;
  QPointer<QWidget> m_pAlarmDlg;
  QPointer<QTreeWidget> m_pAlarmList;
  // Right-clicks on the list become AlarmItemRightClicked.
  void WatchRightClicks(QTreeWidget* list);

  CListViewToolTip* m_pToolTip = nullptr;
  QPointer<ZtPopupMenu> m_pAlarmPopup;
  QAction* m_pUtilAction = nullptr;
  QPointer<QDialog> m_pAlarmInfoDlg;
  QPointer<QDialog> m_pDUIAlarmInfoDlg;
  QPointer<QLabel> m_pAlarmInfoText;
  QString m_strAlarmInfoNotAvailTr;
  QPointer<QLabel> m_pAlarmInfoDeviceName;
  QPointer<QLabel> m_pAlarmInfoCamText;
  QPointer<QLabel> m_pAlarmInfoLocText;
  QPointer<QLabel> m_pAlarmInfoLocLabel;
  // A Tab was posted for the axis deflection that is still held: one latch for every watched object.
  bool m_bSent = false;
  CAlarmLogQueue m_log;
};

#endif
