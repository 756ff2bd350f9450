// AdminTabs.h: the console and recorder tabs that the administration dialog holds. Their names,
// operations and order are final; until their bodies land each builds its page from its own form
// ("<page name>.ui"), an empty page of that object name, and notes each call in the library's
// record of them (admintabs::Record), answering saves and checks as the record says.
#ifndef ZT_ADMINVIEW_ADMINTABS_H
#define ZT_ADMINVIEW_ADMINTABS_H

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

namespace admintabs {
/// The calls the tabs without a body were given, oldest first, and the answers their saves and
/// checks give ("save <page>", "check <page>"; unnamed ones succeed). GUI thread.
struct Record {
  /// The most calls kept: a console that runs for months keeps only the newest.
  static constexpr qsizetype kMaxCalls = 4096;
  QStringList calls;
  QHash<QString, bool> answers;
  /// The calls noted since the last take.
  QStringList Take() {
    QStringList taken;
    taken.swap(calls);
    return taken;
  }
};
/// This library's record.
Record& TheRecord();
/// What a tab without a body notes its calls with: the record of the library that made it, so
/// that every copy of the tab's code notes into the same one.
class Recorder {
 protected:
  /// Notes `event` in the record.
  void Report(const QString& event);
  /// The record's answer to `question`; `fallback` when it names none.
  bool Answer(const QString& question, bool fallback) const;

 private:
  Record* m_pRecord = &TheRecord();
};
/// Loads the form "<pageName>.ui" into `tabs` as a page of that name, with the form's title.
QWidget* LoadPage(IZtUIBase* ui, QTabWidget* tabs, const QString& pageName);
}  // namespace admintabs

/// The console system tab (page "DUIAdminSysDialog").
class CDUIAdminSysTab : public LMXTabBase, protected admintabs::Recorder {
 public:
  CDUIAdminSysTab() : LMXTabBase(nullptr) { m_strTabName = "DUIAdminSysDialog"; }
  using LMXTabBase::InitializeTab;
  virtual QWidget* InitializeTab(QTabWidget* tabs, QPushButton* applyButton);
  void Load() override;
  bool Save() override;
  virtual void UpdateAutoLogin();
  virtual void UpdateEstimatedStorage(COnlineDeviceObj* recorder);
};

/// The console monitor tab (page "DUIAdminMonitorDlg").
class CLMXAdminMonitorTab : public LMXTabBase, protected admintabs::Recorder {
 public:
  CLMXAdminMonitorTab() : LMXTabBase(nullptr) { m_strTabName = "DUIAdminMonitorDlg"; }
  using LMXTabBase::InitializeTab;
  virtual QWidget* InitializeTab(QTabWidget* tabs, QPushButton* applyButton);
  void Load() override;
  bool Save() override;
  virtual void ReadOnly(bool readOnly);
  bool IsReadOnly() const { return m_bReadOnly; }

 private:
  bool m_bReadOnly = false;
};

/// The monitor model of the spot-monitor sequence.
class DvrMonitorModel : protected admintabs::Recorder {
 public:
  DvrMonitorModel() = default;
  virtual ~DvrMonitorModel() = default;
  DvrMonitorModel(const DvrMonitorModel&) = delete;
  DvrMonitorModel& operator=(const DvrMonitorModel&) = delete;
  virtual bool Load();
  virtual void RemoveDisabledCameras();
};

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

/// The recorder alarm-array tab (page "AdminAlarmDlg").
class CDVRAlarmArrayTab : public CDVRDeviceTabBase {
 public:
  static const char* const m_strAlarmTab;
  CDVRAlarmArrayTab() : CDVRDeviceTabBase(QString::fromLatin1(m_strAlarmTab)) {}
};

/// The recorder relay-array tab (page "AdminRelayDlg").
class CDVRRelayArrayTab : public CDVRDeviceTabBase {
 public:
  static const char* const m_strRelayTab;
  CDVRRelayArrayTab() : CDVRDeviceTabBase(QString::fromLatin1(m_strRelayTab)) {}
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
