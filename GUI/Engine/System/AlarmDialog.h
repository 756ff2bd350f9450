// AlarmDialog.h: the interface of the alarm dialog "AlarmPlugin", a process-wide view service that
// lists the installation's alarms and brings them to the operator. The alarm subscription and the
// alarm tab reach it only through the order of these operations.
#ifndef ZT_GUIENGINE_ALARMDIALOG_H
#define ZT_GUIENGINE_ALARMDIALOG_H

#include "System/RkTypes.h"
#include "System/ZtUIBase.h"
#include "System/ZtViewService.h"

#include <QString>

class QTreeWidget;

/// Alarm severities, lowest first.
enum ALARM_SEVERITIES { MINOR = 0, NORMAL = 1, MAJOR = 2, CRITICAL = 3 };

class CAlarmDialog : public IZtViewService, public IZtUIBase {
 public:
  /// One alarm event of subscription `strSID`: state 0 off, 1 on, 2 fault, 3 short; `nAAIndex` the
  /// input of an alarm array; `diagId` -1 unless it is a diagnostic; `nSeverity` -1 from a camera
  /// asks for the camera's own. GUI thread.
  virtual void UpdateAlarms(QString strSID, QString strMessage, QString strProfName, RK_INT32 nState,
                            RK_INT32 nAAIndex, RK_INT32 diagId, RK_INT32 nSeverity) = 0;
  /// Lists an announced alarm and brings the dialog up unless something holds it back.
  virtual void UpdateAlarmTab(COnlineDeviceObj* pDevice, QString strWhat, QString strWhere, QString strWhen,
                              int nState, int nSeverity, bool bWarn, QString strMessage, RK_INT32 diagId,
                              QString strOverridePixmap) = 0;
  /// Adds one row to `pListView`; with `bUseLimit` the oldest row makes room beyond 1000.
  virtual void AddListViewItem(QTreeWidget* pListView, COnlineDeviceObj* pDevice, QString strWhat,
                               QString strWhere, QString strWhen, int nState, int nSeverity,
                               QString strPixmap, QString strMessage, RK_INT32 diagId, bool bUseLimit) = 0;
  virtual void SoundAlarm() = 0;
  virtual bool HasSelectedItem(QTreeWidget* pListView) = 0;
  /// The dialog; none before it was loaded.
  virtual QWidget* GetDialogPtr() = 0;
};

#endif
