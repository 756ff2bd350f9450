// AdminTabs.h: the console and recorder tabs that the administration dialog holds. Their names,
// operations and order are final; until their bodies land the recorder tabs each build their page
// from its own form ("<page name>.ui"), an empty page of that object name, and note each call in
// the library's record of them (admintabs::Record), answering saves and checks as the record says.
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

/// Base of the recorder device tabs.
class CDVRDeviceTabBase : public QObject, public IZtUIBase, protected admintabs::Recorder {
 public:
  explicit CDVRDeviceTabBase(const QString& name) : m_strName(name) {}
  virtual QWidget* InitDeviceTab(QTabWidget* tabs, QPushButton* applyButton);
  virtual bool SaveDeviceProperties();
  virtual bool CheckToSaveDeviceProperties(bool reload);
  virtual void CancelSelections();
  virtual void CleanUpSelections(bool all);
  QString GetTabName() const { return m_strName; }

 protected:
  QString m_strName;
};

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
