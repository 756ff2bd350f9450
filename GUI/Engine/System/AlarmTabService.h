// AlarmTabService.h: the interface of the alarm tab "VSrvAlarmViewPlugin", a process-wide view service
// that keeps the alarm tab. The alarm dialog reaches the tab's alarm operations only through the
// order of these operations.
#ifndef ZT_GUIENGINE_ALARMTABSERVICE_H
#define ZT_GUIENGINE_ALARMTABSERVICE_H

#include "System/ZtUIBase.h"
#include "System/ZtViewService.h"

#include <QString>

class QAction;
class QTreeWidget;

class CAlarmTabService : public IZtViewService, public IZtUIBase {
 public:
  /// Takes the "utilityview" action; any other action is ignored.
  virtual void ConnectActions(QAction* pAction) = 0;
  virtual void connectAlarmView(QAction* pAlarmView) = 0;
  /// Clears the selected, enabled rows of `pListView` and marks or removes their matches in
  /// `pAlarmList`. The result is the other list's row count (from the tab) or the rows left in
  /// `pListView` (from the dialog); 0 without rows.
  virtual int ClearSelectedAlarm(QTreeWidget* pListView, QTreeWidget* pAlarmList, int nCol, QString strPixmap,
                                 bool bInitFromTab) = 0;
  /// As ClearSelectedAlarm, logged as acknowledged.
  virtual int AcknowledgeSelectedAlarm(QTreeWidget* pListView, QTreeWidget* pAlarmList, int nCol,
                                       QString strPixmap, bool bInitFromTab) = 0;
  virtual void EmailSelectedItem(QTreeWidget* pListView) = 0;
  virtual void DisplayAlarmInfo(QTreeWidget* pParent, COnlineDeviceObj* pDevice, QString strName,
                                QString strMessage) = 0;
  virtual void ShowDlg() = 0;
  virtual void HideDlg() = 0;
  /// The tab's list; none before the tab was built.
  virtual QWidget* GetListViewPtr() = 0;
};

#endif
