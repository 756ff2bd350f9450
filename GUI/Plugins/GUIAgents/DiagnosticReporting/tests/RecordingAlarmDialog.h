// RecordingAlarmDialog.h: the alarm dialog as the engine's alarm subscription reaches it, keeping
// every event it is handed.
#ifndef DIAGNOSTICREPORTING_TESTS_RECORDINGALARMDIALOG_H
#define DIAGNOSTICREPORTING_TESTS_RECORDINGALARMDIALOG_H

#include "System/AlarmDialog.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QString>

namespace alarmdialogtest {

/// What UpdateAlarms was given.
struct Heard {
  QString sid;
  QString message;
  QString profile;
  int state;
  int index;
  int diagId;
  int severity;
};

/// The alarm dialog as the alarm subscription reaches it, shared under its name: it keeps every
/// event it is handed.
class RecordingAlarmDialog : public CAlarmDialog {
 public:
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override {
    AddRef(1);
    return this;
  }
  QString GetPluginName() override { return QStringLiteral("AlarmPlugin"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void DeviceOnline(COnlineDeviceObj* /*device*/) override {}
  void DeviceOffline(COnlineDeviceObj* /*device*/, bool /*removed*/) override {}
  void DeviceModified(COnlineDeviceObj* /*device*/, ZT_MODIFIED_STATE /*state*/) override {}
  void DeviceListUpdated(ZT_DEVICE_TYPES /*type*/) override {}
  void Initialize(QWidget* /*parent*/, QWidget* /*mainWindow*/) override {}
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget* /*mainWindow*/) override {}
  void UpdateAlarms(QString strSID, QString strMessage, QString strProfName, RK_INT32 nState,
                    RK_INT32 nAAIndex, RK_INT32 diagId, RK_INT32 nSeverity) override {
    QMutexLocker held(&m_lock);
    m_heard.append({strSID, strMessage, strProfName, nState, nAAIndex, diagId, nSeverity});
  }
  void UpdateAlarmTab(COnlineDeviceObj* /*pDevice*/, QString /*strWhat*/, QString /*strWhere*/,
                      QString /*strWhen*/, int /*nState*/, int /*nSeverity*/, bool /*bWarn*/,
                      QString /*strMessage*/, RK_INT32 /*diagId*/, QString /*strOverridePixmap*/) override {}
  void AddListViewItem(QTreeWidget* /*pListView*/, COnlineDeviceObj* /*pDevice*/, QString /*strWhat*/,
                       QString /*strWhere*/, QString /*strWhen*/, int /*nState*/, int /*nSeverity*/,
                       QString /*strPixmap*/, QString /*strMessage*/, RK_INT32 /*diagId*/,
                       bool /*bUseLimit*/) override {}
  void SoundAlarm() override {}
  bool HasSelectedItem(QTreeWidget* /*pListView*/) override { return false; }
  QWidget* GetDialogPtr() override { return nullptr; }

  QList<Heard> Of(const QString& sid) {
    QMutexLocker held(&m_lock);
    QList<Heard> out;
    for (const Heard& h : m_heard)
      if (h.sid == sid) out.append(h);
    return out;
  }

 private:
  QMutex m_lock;
  QList<Heard> m_heard;
};

}  // namespace alarmdialogtest

#endif
