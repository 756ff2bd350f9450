// AlarmWorkspaceStandIn.cpp: the alarm page's view service as a stand-in: it counts the moves of the
// torn-off window it is told of and writes each count to the GUI's log, where the console's tests
// read it.
#include "System/AlarmWorkspaceService.h"
#include "System/MsgLogger.h"
#include "System/ZtPlugin.h"

namespace {

class CAlarmWorkspaceStandIn
    : public ZtProcessWidePlugin<CAlarmWorkspaceStandIn, CZtAlarmWorkspaceService, ZtTearDown::AtZero> {
 public:
  CAlarmWorkspaceStandIn() = default;
  CAlarmWorkspaceStandIn(const CAlarmWorkspaceStandIn&) = delete;
  CAlarmWorkspaceStandIn& operator=(const CAlarmWorkspaceStandIn&) = delete;

  QString GetPluginName() override { return QStringLiteral("VSrvAlarmWorkspacePlugin"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void Initialize(QWidget* /*parent*/, QWidget* /*mainWindow*/) override {}
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget* /*mainWindow*/) override {}
  void DeviceOnline(COnlineDeviceObj* /*device*/) override {}
  void DeviceOffline(COnlineDeviceObj* /*device*/, bool /*flag*/) override {}
  void DeviceModified(COnlineDeviceObj* /*device*/, ZT_MODIFIED_STATE /*state*/) override {}
  void DeviceListUpdated(ZT_DEVICE_TYPES /*type*/) override {}

  void TearOffWindowMoved() override {
    ++m_moves;
    CMsgLogger::Instance()->LogText(QString::fromLatin1("VSrvAlarmWorkspacePlugin: moves %1").arg(m_moves),
                                    0);
  }

 private:
  int m_moves = 0;
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(CAlarmWorkspaceStandIn)
