// AdminTabs.h: the tab of the administration dialog whose body has not landed, the system log. Its
// name, operations and order are final; until its body lands it builds its page from its own form
// ("<page name>.ui"), an empty page of that object name, and notes each call in the library's
// record of the tabs (admintabs::Record), answering saves and checks as the record says.
#ifndef ZT_ADMINVIEW_ADMINTABS_H
#define ZT_ADMINVIEW_ADMINTABS_H

#include "AdminTabRecord.h"
#include "DUIAdminSysTab.h"
#include "DvrMonitorModel.h"
#include "LMXAdminMonitorTab.h"
#include "LMXTabBase.h"
#include "System/ZtUIBase.h"
#include "System/ZtViewService.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class COnlineDeviceObj;
class QPushButton;
class QTabWidget;
class QWidget;
class WidgetMap;

/// The system-log tab (page "DVRSysLogDlg").
class CDVRSysLogTab : public QObject, public IZtUIBase, protected admintabs::Recorder {
 public:
  static const char* const m_strLogDlg;
  virtual QWidget* InitLogTab(QTabWidget* tabs, QPushButton* applyButton);
  virtual bool SaveSysLogProperties();
  virtual bool CheckToSaveSysLogProperties(bool reload);
  virtual void CancelSelections();
  virtual void CleanUpSelections();
  /// Opens the system-log dialog.
  virtual void InitializeDlg();
};

#endif
