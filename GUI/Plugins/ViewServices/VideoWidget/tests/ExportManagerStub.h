// ExportManagerStub.h: an export manager that does nothing and refuses every export, for the tile's
// stand-ins to override what their cases look at.
#ifndef ZT_VIDEOWIDGET_TESTS_EXPORTMANAGERSTUB_H
#define ZT_VIDEOWIDGET_TESTS_EXPORTMANAGERSTUB_H

#include "System/ExportManager.h"
#include "System/ZtTime.h"

class ExportManagerStub : public CExportManager {
 public:
  void Initialize(QWidget* /*parent*/, QWidget* /*mainWindow*/) override {}
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget* /*mainWindow*/) override {}
  void DeviceOnline(COnlineDeviceObj* /*device*/) override {}
  void DeviceOffline(COnlineDeviceObj* /*device*/, bool /*unused*/) override {}
  void DeviceModified(COnlineDeviceObj* /*device*/, ZT_MODIFIED_STATE /*state*/) override {}
  void DeviceListUpdated(ZT_DEVICE_TYPES /*type*/) override {}

  void SetStatusExportButton(QLabel* /*label*/) override {}
  bool ExitMainWindowStatus() override { return true; }
  void ShowExportManager() override {}
  void AddItemToExportList(CExportItem* /*item*/) override {}
  void UpdateTreeWidgetItem(CPlaylistItem* /*item*/) override {}
  void AddRecExportItem(CPlaylistItem* /*item*/) override {}
  void RemoveRecExportItem(CPlaylistItem* /*item*/) override {}
  void UpdateRecExportItem(CPlaylistItem* /*item*/, CExportClips* /*clip*/) override {}
  void AddLiveExportItem(CPlaylistItem* /*item*/) override {}
  void RemoveLiveExportItem(CPlaylistItem* /*item*/) override {}
  void UpdateLiveExportItem(CPlaylistItem* /*item*/) override {}
  void AddLogExportItem(CPlaylistItem* /*item*/) override {}
  void RemoveLogExportItem(CPlaylistItem* /*item*/) override {}
  void UpdateLogExportItem(CPlaylistItem* /*item*/) override {}
  void EstimateFileSize(CZtTime& /*start*/, CZtTime& /*end*/, StreamParameters* /*video*/,
                        StreamParameters* /*audio*/, RK_UINT64& fileSizeBytes) override {
    fileSizeBytes = 0;
  }
  void EstimateFileSize(CZtTime& /*start*/, CZtTime& /*end*/, RK_UINT32 /*videoBitRate*/,
                        RK_UINT32 /*audioBytesPerSecond*/, RK_UINT64& fileSizeBytes) override {
    fileSizeBytes = 0;
  }
  RK_UINT64 ExportPlayerSize() const override { return 0; }
  void BytesToSizeString(RK_UINT64 /*bytes*/, QString& /*text*/) override {}
  void CreateDurationString(CZtTime& /*start*/, CZtTime& /*end*/, QString& /*text*/) override {}
  void CreateDurationString(CZtTime /*duration*/, QString& /*text*/) override {}
  void CopyOstrelPlayer(const QString& /*dir*/) override {}
  bool MakeDirectory(QString& /*dir*/) override { return false; }
  EXPORT_STATUS StartLiveExport(COnlineDeviceObj* /*device*/, QObject* /*msgObject*/) override {
    return EXPORT_STATUS_FAILED;
  }
  void CancelLiveExport(CPlaylistItem* /*item*/) override {}
  void CancelAllLiveExports() override {}
  void StopLiveExport(QObject* /*msgObject*/) override {}
  void StopLiveExport(CPlaylistItem* /*item*/) override {}
  void StartRecordedExport(CPlaylistItem* /*item*/) override {}
  void StartRecordedExport(COnlineDeviceObj* /*device*/, CZtTime& /*start*/, CZtTime& /*end*/) override {}
  void StartDUIRecordedExport(COnlineDeviceObj* /*device*/, std::string /*videoStart*/,
                              std::string /*videoEnd*/, CZtTime& /*start*/, CZtTime& /*end*/,
                              const QString& /*fileName*/, const QString& /*format*/,
                              EXPORT_ITEM_TYPE /*type*/, QPoint /*cameraNameLoc*/, RK_INT32 /*dateTimeLoc*/,
                              QPoint /*waterMarkLoc*/, const QString& /*waterMark*/,
                              RK_INT32 /*cameraNameColor*/, RK_INT32 /*dateTimeColor*/,
                              RK_INT32 /*waterMarkColor*/) override {}
  void CancelRecordedExport(CPlaylistItem* /*item*/) override {}
  void CancelAllRecordedExports(RK_BOOL /*bSendMsg*/) override {}
  void ExportStatusToString(EXPORT_STATUS /*status*/, QString& /*text*/) override {}
  void PlaylistExportStatusToString(CPlaylistItem* /*item*/, QString& /*text*/) override {}
  void ExportTypeToString(RK_BOOL /*video*/, RK_BOOL /*audio*/, QString& /*text*/) override {}
  void AddLog(CPlaylistItem* /*item*/) override {}
  void GetExportPluginDisplayName(const QString& /*name*/, QString& /*display*/) override {}
  void GetAndSetAudioStreamParamsSync(COnlineDeviceObj* /*device*/) override {}
  void AddExportManagerUpdate(IExportManagerUpdate* /*observer*/) override {}
  void RemoveExportManagerUpdate(IExportManagerUpdate* /*observer*/) override {}
  RK_BOOL IsExporting() override { return 0; }
  void CurrentExporting(QString& /*cameraName*/) override {}
  bool IsExportManagerDlgBlockingRect(QRect /*rect*/) override { return false; }
  bool IsExportManagerDlgShown() override { return false; }
  void SetDiscCmdPath(QString& /*path*/) override {}
  void SetWriteToDiskCmd(QString& /*path*/, RK_BOOL /*bUseDiscTool*/) override {}
};

#endif
