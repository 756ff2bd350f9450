// DUIExportPlugin.h: the interface of the export view service "VSrvDUIExportPlugin": the export
// video and quick export dialogs, and the export that burns a disc or fills a removable drive.
// Other plug-ins reach it through this table only, so its order is fixed.
#ifndef ZT_GUIENGINE_DUIEXPORTPLUGIN_H
#define ZT_GUIENGINE_DUIEXPORTPLUGIN_H

#include "System/ZtUIBase.h"
#include "System/ZtViewService.h"

#include <QDateTime>
#include <QString>

class COnlineDeviceObj;
class CZtSearchDisplay;
class QEvent;

/// The export view service, one per process. GUI thread.
class CVSrvDUIExportPlugin : public IZtViewService, public IZtUIBase {
 public:
  void DeviceOnline(COnlineDeviceObj* device) override = 0;
  void DeviceOffline(COnlineDeviceObj* device, bool flag) override = 0;
  void DeviceListUpdated(ZT_DEVICE_TYPES type) override = 0;
  void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) override = 0;

  /// Creates the quick export dialog on first use and shows it.
  virtual void ShowQuickExportDialog() = 0;
  /// The export video dialog for the current tile, once no export or burn keeps running.
  virtual void ShowExportDialog() = 0;
  /// For the camera of another timeline; true when the dialog was shown.
  virtual bool ShowExportDialog(CZtSearchDisplay* display) = 0;
  virtual void ShowExportDialog(COnlineDeviceObj* device) = 0;
  virtual void ShowExportDialog(COnlineDeviceObj* device, QDateTime startUTC, QDateTime endUTC,
                                QString eventUrn) = 0;
  /// True when no export or burn keeps running: a burn is reported, a running export is offered to
  /// the operator to stop.
  virtual bool CanBeginNewExport() = 0;
  /// Stops every queued recorded export.
  virtual void CancelExporting() = 0;
  /// Whether an export runs.
  virtual bool IsExporting() = 0;
  /// Whether a disc is being written or files go to the removable drive.
  virtual bool IsBurning() = 0;
  /// Starts the export the export video dialog put into the model.
  virtual void BeginExport() = 0;
  void customEvent(QEvent* event) override = 0;
};

#endif
