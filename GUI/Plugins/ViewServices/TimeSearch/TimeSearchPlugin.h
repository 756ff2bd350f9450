// TimeSearchPlugin.h: the time-search view service "VSrvDUITimeDateConfigPlugin", one per process;
// while it lives, the engine's range dialog is this library's.
#ifndef ZT_TIMESEARCH_TIMESEARCHPLUGIN_H
#define ZT_TIMESEARCH_TIMESEARCHPLUGIN_H

#include "System/ToolbarNeighbours.h"
#include "System/ZtPlugin.h"

#include <QDateTime>

/// The step of the count to 0 tears it down: the range dialog's maker is withdrawn before the
/// factory hands the library back. GUI thread.
class CTimeSearchView : public ZtProcessWidePlugin<CTimeSearchView, CDUITimeDateConfig> {
 public:
  CTimeSearchView() = default;
  ~CTimeSearchView() override;
  CTimeSearchView(const CTimeSearchView&) = delete;
  CTimeSearchView& operator=(const CTimeSearchView&) = delete;

  QString GetPluginName() override { return QStringLiteral("VSrvDUITimeDateConfigPlugin"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QString(); }
  /// Registers the range dialog's maker.
  void InitPlugin() override;

  void Initialize(QWidget* /*mainWidget*/, QWidget* /*tabWidget*/) override {}
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget* /*mainWindow*/) override {}
  void DeviceOnline(COnlineDeviceObj* /*device*/) override {}
  void DeviceOffline(COnlineDeviceObj* /*device*/, bool /*deleted*/) override {}
  void DeviceModified(COnlineDeviceObj* /*device*/, ZT_MODIFIED_STATE /*state*/) override {}
  void DeviceListUpdated(ZT_DEVICE_TYPES /*type*/) override {}

  // The time-search dialog itself is not built yet: it answers as a dialog whose form did not
  // load (no time chosen, nothing played).
  void SetQuickSearchFlag(bool /*quick*/) override {}
  QDateTime GetTimeDate(bool /*isStart*/, bool /*searchNVRs*/) override { return QDateTime(); }
  void PlaySelection() override {}
  void HideDlg(bool /*emitHiding*/) override {}
};

#endif
