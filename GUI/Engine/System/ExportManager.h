// ExportManager.h: the interface of the export manager plug-in "ExportManager" (one per process),
// as the export dialogs, the video tiles and the search views call it, with the clip status and
// target kind that cross into them.
#ifndef ZT_GUIENGINE_EXPORTMANAGER_H
#define ZT_GUIENGINE_EXPORTMANAGER_H

#include "System/RkTypes.h"
#include "System/ZtViewService.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <string>

class CExportClips;
class CExportItem;
class CPlaylistItem;
class CZtTime;
class IExportManagerUpdate;
class QLabel;
class QObject;
class QTimerEvent;
class StreamParameters;

/// The status of one clip of an export.
enum EXPORT_STATUS : RK_INT32 {
  EXPORT_STATUS_UNKNOWN = 0,
  EXPORT_STATUS_EXPORTING = 1,
  EXPORT_STATUS_WAITING = 2,
  EXPORT_STATUS_SUCCESSFUL = 3,
  EXPORT_STATUS_FAILED = 4,
  EXPORT_STATUS_FAILED_FILE_ERROR = 5,
  EXPORT_STATUS_CANCELED = 6,
  EXPORT_STATUS_NOTHING_TO_EXPORT = 7,
  EXPORT_STATUS_FAILED_TOO_MANY_EXPORTS = 8,
  EXPORT_STATUS_INITING = 9,
};

/// What an export request was made for; kept with the request, acted on by nobody.
enum EXPORT_ITEM_TYPE : RK_INT32 {
  EXPORT_ITEM_TYPE_GENERIC = 0,
  EXPORT_ITEM_TYPE_DVD = 1,
  EXPORT_ITEM_TYPE_USB = 2,
  EXPORT_ITEM_TYPE_CD = 3,
};

/// The export manager: its recorded, live and logged exports, the texts of its lists and its
/// observers. Reached by name through the factory and released with Release(-1); the slots after
/// the view service's are in this order. Its events are the posted ones of CustomEvents.h.
class CExportManager : public IZtViewService {
 public:
  virtual void SetStatusExportButton(QLabel* label) = 0;
  /// Whether the main window may close now: asks the operator while exports are queued or run.
  virtual bool ExitMainWindowStatus() = 0;
  virtual void ShowExportManager() = 0;
  virtual void AddItemToExportList(CExportItem* item) = 0;
  virtual void UpdateTreeWidgetItem(CPlaylistItem* item) = 0;

  virtual void AddRecExportItem(CPlaylistItem* item) = 0;
  virtual void RemoveRecExportItem(CPlaylistItem* item) = 0;
  virtual void UpdateRecExportItem(CPlaylistItem* item, CExportClips* clip) = 0;
  virtual void AddLiveExportItem(CPlaylistItem* item) = 0;
  virtual void RemoveLiveExportItem(CPlaylistItem* item) = 0;
  virtual void UpdateLiveExportItem(CPlaylistItem* item) = 0;
  virtual void AddLogExportItem(CPlaylistItem* item) = 0;
  virtual void RemoveLogExportItem(CPlaylistItem* item) = 0;
  virtual void UpdateLogExportItem(CPlaylistItem* item) = 0;

  virtual void EstimateFileSize(CZtTime& start, CZtTime& end, StreamParameters* video,
                                StreamParameters* audio, RK_UINT64& fileSizeBytes) = 0;
  virtual void EstimateFileSize(CZtTime& startTime, CZtTime& endTime, RK_UINT32 videoBitRate,
                                RK_UINT32 audioBytesPerSecond, RK_UINT64& fileSizeBytes) = 0;

  /// The allowance size estimates add for the player program copied next to an export.
  virtual RK_UINT64 ExportPlayerSize() const = 0;
  virtual void BytesToSizeString(RK_UINT64 fileSizeBytes, QString& displayString) = 0;
  virtual void CreateDurationString(CZtTime& startTime, CZtTime& endTime, QString& durationString) = 0;
  virtual void CreateDurationString(CZtTime duration, QString& durationString) = 0;
  virtual void CopyOstrelPlayer(const QString& dir) = 0;
  /// True when the directory exists or was made (one level); false after telling the operator.
  virtual bool MakeDirectory(QString& dir) = 0;

  /// Starts a live export of `device`: EXPORT_STATUS_SUCCESSFUL when it runs,
  /// EXPORT_STATUS_FAILED_TOO_MANY_EXPORTS when as many run as the session allows,
  /// EXPORT_STATUS_FAILED otherwise. `msgObject` gets an export update event (ZtGuiEvent::kExportUpdate)
  /// when it ends.
  virtual EXPORT_STATUS StartLiveExport(COnlineDeviceObj* device, QObject* msgObject) = 0;
  virtual void CancelLiveExport(CPlaylistItem* item) = 0;
  virtual void CancelAllLiveExports() = 0;
  virtual void StopLiveExport(QObject* msgObject) = 0;
  virtual void StopLiveExport(CPlaylistItem* item) = 0;

  /// Queues a prepared item of recorded clips; the manager owns it from here.
  virtual void StartRecordedExport(CPlaylistItem* item) = 0;
  /// Queues the export of `device`'s recorded video between the two local times.
  virtual void StartRecordedExport(COnlineDeviceObj* device, CZtTime& start, CZtTime& end) = 0;
  /// The export dialog's request: the range as the stream sessions' UTC texts and as time values, the
  /// path without extension, the format name and the overlay settings.
  virtual void StartDUIRecordedExport(COnlineDeviceObj* device, std::string stdVideoStartTime,
                                      std::string stdVideoEndTime, CZtTime& startTime, CZtTime& endTime,
                                      const QString& fileName, const QString& exportPluginName,
                                      EXPORT_ITEM_TYPE exportItemType, QPoint nCameraNameLocPt,
                                      RK_INT32 nDateTimeLocPt, QPoint nWaterMarkLocPt,
                                      const QString& strWaterMark, RK_INT32 nCameraNameFontColor,
                                      RK_INT32 nDateTimeFontColor, RK_INT32 nWaterMarkFontColor) = 0;
  virtual void CancelRecordedExport(CPlaylistItem* item) = 0;
  virtual void CancelAllRecordedExports(RK_BOOL bSendMsg) = 0;

  virtual void ExportStatusToString(EXPORT_STATUS status, QString& strStatus) = 0;
  virtual void PlaylistExportStatusToString(CPlaylistItem* item, QString& strStatus) = 0;
  virtual void ExportTypeToString(RK_BOOL bExportVideo, RK_BOOL bExportAudio, QString& strType) = 0;
  /// Moves a finished item into the log, which owns it from there.
  virtual void AddLog(CPlaylistItem* item) = 0;
  virtual void GetExportPluginDisplayName(const QString& pluginName, QString& strDisplay) = 0;
  virtual void GetAndSetAudioStreamParamsSync(COnlineDeviceObj* device) = 0;

  /// Registers an observer once; it is told the manager and the main window at once.
  virtual void AddExportManagerUpdate(IExportManagerUpdate* observer) = 0;
  virtual void RemoveExportManagerUpdate(IExportManagerUpdate* observer) = 0;
  virtual RK_BOOL IsExporting() = 0;
  /// The camera name of the recorded clip being exported; unchanged when none is.
  virtual void CurrentExporting(QString& cameraName) = 0;
  virtual bool IsExportManagerDlgBlockingRect(QRect rect) = 0;
  virtual bool IsExportManagerDlgShown() = 0;

  /// A disc-writing command that callers set; the manager itself does not run it.
  virtual void SetDiscCmdPath(QString& path) = 0;
  virtual void SetWriteToDiskCmd(QString& path, RK_BOOL bUseDiscTool) = 0;
};

#endif
