// ExportManagerPlugin.h: the export manager plug-in "ExportManager", one per process.
#ifndef ZT_EXPORTMANAGER_EXPORTMANAGERPLUGIN_H
#define ZT_EXPORTMANAGER_EXPORTMANAGERPLUGIN_H

#include "CustomEvents.h"
#include "ExportManagerExport.h"
#include "ExportQueue.h"
#include "System/ConsoleServices.h"
#include "System/ExportManager.h"
#include "System/ExportRecords.h"
#include "System/ZtAutoRef.h"
#include "System/ThreadCleanup.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

class CLiveExporter;
class StorageEstimator;
namespace VarnoAPI {
class OstrelExporter;
}

class CExportManagerPlugin;

/// Polls the exporter of the running recorded export every 100 ms on a thread of its own and posts
/// each change of its progress, then its end, to the manager. It touches nothing of the manager.
class EXPORTMANAGER_EXPORT CExportStatusUpdater : public CZtThread {
 public:
  /// Starts at once; every event it posts carries `clipGeneration`.
  CExportStatusUpdater(CExportManager* pExportManager, VarnoAPI::OstrelExporter* pExporter,
                       RK_UINT32 clipGeneration);
  ~CExportStatusUpdater() override;
  CExportStatusUpdater(const CExportStatusUpdater&) = delete;
  CExportStatusUpdater& operator=(const CExportStatusUpdater&) = delete;

  /// Asks the loop to end at its next pass; it then posts nothing more.
  void Stop() { m_bStop.store(true); }

 protected:
  void run() override;

 private:
  VarnoAPI::OstrelExporter* m_pExporter;
  CExportManager* m_pExportManager;
  RK_UINT32 m_clipGeneration;
  std::atomic<bool> m_bStop{false};
};

class EXPORTMANAGER_EXPORT CExportManagerPlugin
    : public ZtProcessWidePlugin<CExportManagerPlugin, CExportManager> {
 public:
  /// The view-service entries of the main window, relative to the device directory.
  static const char* const m_strExportManagerXML;
  /// The player program copied next to exports in the own format.
  static const char* const m_strOstrelPlayer;
  static const char* const m_strG711Format;
  /// The GUI right that offers the export manager's entry.
  static const char* const kExportRight;
  static constexpr RK_INT32 kLogQueueSize = 100;
  static constexpr RK_UINT64 kExportPlayerSize = 23068672;

  CExportManagerPlugin();
  ~CExportManagerPlugin() override;
  CExportManagerPlugin(const CExportManagerPlugin&) = delete;
  CExportManagerPlugin& operator=(const CExportManagerPlugin&) = delete;

  QString GetPluginName() override { return QStringLiteral("ExportManager"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  void Initialize(QWidget* pMainWidget, QWidget* /*unused*/) override;
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget* mainWindow) override;
  void customEvent(QEvent* event) override;
  void DeviceOnline(COnlineDeviceObj* /*device*/) override {}
  void DeviceOffline(COnlineDeviceObj* /*device*/, bool /*unused*/) override {}
  void DeviceModified(COnlineDeviceObj* /*device*/, ZT_MODIFIED_STATE /*state*/) override {}
  void DeviceListUpdated(ZT_DEVICE_TYPES /*type*/) override {}

  void SetStatusExportButton(QLabel* label) override;
  bool ExitMainWindowStatus() override;
  void ShowExportManager() override;
  void AddItemToExportList(CExportItem* item) override;
  void UpdateTreeWidgetItem(CPlaylistItem* item) override;
  void AddRecExportItem(CPlaylistItem* item) override;
  void RemoveRecExportItem(CPlaylistItem* item) override;
  void UpdateRecExportItem(CPlaylistItem* item, CExportClips* clip) override;
  void AddLiveExportItem(CPlaylistItem* item) override;
  void RemoveLiveExportItem(CPlaylistItem* item) override;
  void UpdateLiveExportItem(CPlaylistItem* item) override;
  void AddLogExportItem(CPlaylistItem* item) override;
  void RemoveLogExportItem(CPlaylistItem* item) override;
  void UpdateLogExportItem(CPlaylistItem* item) override;

  void EstimateFileSize(CZtTime& start, CZtTime& end, StreamParameters* video, StreamParameters* audio,
                        RK_UINT64& fileSizeBytes) override;
  void EstimateFileSize(CZtTime& startTime, CZtTime& endTime, RK_UINT32 videoBitRate,
                        RK_UINT32 audioBytesPerSecond, RK_UINT64& fileSizeBytes) override;

  RK_UINT64 ExportPlayerSize() const override { return kExportPlayerSize; }
  void BytesToSizeString(RK_UINT64 fileSizeBytes, QString& displayString) override;
  void CreateDurationString(CZtTime& startTime, CZtTime& endTime, QString& durationString) override;
  void CreateDurationString(CZtTime duration, QString& durationString) override;
  void CopyOstrelPlayer(const QString& dir) override;
  bool MakeDirectory(QString& dir) override;

  EXPORT_STATUS StartLiveExport(COnlineDeviceObj* device, QObject* msgObject) override;
  void CancelLiveExport(CPlaylistItem* item) override;
  void CancelAllLiveExports() override;
  void StopLiveExport(QObject* msgObject) override;
  void StopLiveExport(CPlaylistItem* item) override;

  void StartRecordedExport(CPlaylistItem* item) override;
  void StartRecordedExport(COnlineDeviceObj* device, CZtTime& start, CZtTime& end) override;
  void StartDUIRecordedExport(COnlineDeviceObj* device, std::string stdVideoStartTime,
                              std::string stdVideoEndTime, CZtTime& startTime, CZtTime& endTime,
                              const QString& fileName, const QString& exportPluginName,
                              EXPORT_ITEM_TYPE exportItemType, QPoint nCameraNameLocPt,
                              RK_INT32 nDateTimeLocPt, QPoint nWaterMarkLocPt, const QString& strWaterMark,
                              RK_INT32 nCameraNameFontColor, RK_INT32 nDateTimeFontColor,
                              RK_INT32 nWaterMarkFontColor) override;
  void CancelRecordedExport(CPlaylistItem* item) override;
  void CancelAllRecordedExports(RK_BOOL bSendMsg) override;

  void ExportStatusToString(EXPORT_STATUS status, QString& strStatus) override;
  void PlaylistExportStatusToString(CPlaylistItem* item, QString& strStatus) override;
  void ExportTypeToString(RK_BOOL bExportVideo, RK_BOOL bExportAudio, QString& strType) override;
  void AddLog(CPlaylistItem* item) override;
  void GetExportPluginDisplayName(const QString& pluginName, QString& strDisplay) override;
  void GetAndSetAudioStreamParamsSync(COnlineDeviceObj* device) override;

  void AddExportManagerUpdate(IExportManagerUpdate* observer) override;
  void RemoveExportManagerUpdate(IExportManagerUpdate* observer) override;
  RK_BOOL IsExporting() override { return m_bExporting; }
  void CurrentExporting(QString& cameraName) override;
  bool IsExportManagerDlgBlockingRect(QRect /*rect*/) override { return false; }
  bool IsExportManagerDlgShown() override { return false; }

  void SetDiscCmdPath(QString& path) override { m_strDiscCmdPath = path; }
  void SetWriteToDiskCmd(QString& path, RK_BOOL bUseDiscTool) override {
    m_strWriteToDiskCmdPath = path;
    m_bUseDiscTool = bUseDiscTool;
  }

  /// Creates the exporter on first use and hands it to the held video export service.
  void SetExporter();
  /// The class-wide texts, loaded once.
  static void LoadStrings();
  /// The observer operation of the export manager's action, found at initialisation.
  void ConnectActions(QAction* action);
  void SetAVStreamCreatedFlag(QEvent* /*event*/) {}

  // The recorded flow.
  void StartNextRecordedExport();
  void GetNextPlaylistItem();
  void StopRecordedExport(CPlaylistItem* item, bool bMovePlaylistToLog, EXPORT_STATUS status,
                          RK_BOOL bActLikeInList);
  void UpdateClipStatus(CPlaylistItem* item, bool bMovePlaylistToLog, EXPORT_STATUS status);
  void MovePlaylistToLog(CPlaylistItem* item);
  static bool WasPlaylistSuccessful(CPlaylistItem* item);
  void CreatePlaylistFile(CPlaylistItem* /*item*/) {}
  void RenameFiles(CPlaylistItem* /*item*/) {}
  void CleanupFiles(CPlaylistItem* item);
  void SaveFileSize(CExportClips* clip);
  void LogStatusMessage(CExportClips* clip);
  void ResetTimerId();
  void StopExportUpdater();
  void ExportManagerUpdateHandler(QEvent* event);
  void ExportRecordedUpdateHandler(QEvent* event);
  // The live flow.
  /// Makes each live job's live exporter; tests replace it, an empty one restores the default.
  static void SetLiveExporterFactory(std::function<CLiveExporter*()> factory);
  void StopLiveExportPrivate(CPlaylistItem* item, EXPORT_STATUS status, RK_BOOL bActLikeInList);
  void LiveExportUpdateHandler(QEvent* event);
  void ExportLiveUpdateHandler(QEvent* event);

  /// The watchdog period of a clip, in milliseconds: a minute, and one more per full hour.
  static int WatchdogTimeout(const CZtTime& start, const CZtTime& end);

  // What tests look at.
  CExportQueue* RecordedQueue() { return m_pRecordedQueue; }
  CExportQueue* LiveQueue() { return m_pLiveQueue; }
  CExportQueue* LogQueue() { return m_pLogQueue; }
  QWidget* MainWidget() const { return m_pMainWidget; }
  CPlaylistItem* CurrentItem() const { return m_pCurPlaylistExporting; }
  CExportClips* CurrentClip() const { return m_pCurExportClipExporting; }
  int TimerId() const { return m_nTimerId; }
  int Timeout() const { return m_nTimeout; }
  /// The number of the running clip (changed at each start and stop of a clip).
  RK_UINT32 ClipGeneration() const { return m_nClipGeneration; }
  VarnoAPI::OstrelExporter* Exporter() const { return m_pExporter; }
  const QString& DiscCmdPath() const { return m_strDiscCmdPath; }
  static QString ExitMainWindowQuestion() { return m_strExitMainWindowQuesTr; }

 protected:
  void timerEvent(QTimerEvent* event) override;
  /// Shows the box of a failed clip once the event that ended it has been handled.
  bool event(QEvent* event) override;

 private:
  // The operator's playback access to the clip's camera; a refusal is logged.
  bool MayExport(COnlineDeviceObj* device);
  // Queues a request's item, or logs and deletes it when the queue refuses it.
  void QueueRequest(CPlaylistItem* item);
  // A modal critical box about a failed clip, after the current event has been handled.
  void ShowExportFailedLater();
  // A new number for the running clip: events stamped with an older one are dropped.
  void NextClipGeneration();

  RK_BOOL m_bExporting = 0;
  CPlaylistItem* m_pCurPlaylistExporting = nullptr;
  CExportClips* m_pCurExportClipExporting = nullptr;
  StorageEstimator* m_estimator = nullptr;
  CExportQueue* m_pRecordedQueue = nullptr;
  CExportQueue* m_pLiveQueue = nullptr;
  CExportQueue* m_pLogQueue = nullptr;
  QString m_strDiscCmdPath;
  QString m_strWriteToDiskCmdPath;
  RK_BOOL m_bUseDiscTool = 0;
  QString m_strDirErTr;
  QString m_strDefaultPlaylistTr;
  CZtAutoRef<CSrvVideoExport> m_pVideoExport;
  VarnoAPI::OstrelExporter* m_pExporter = nullptr;
  CExportStatusUpdater* m_pExportStatusUpdater = nullptr;
  QList<IExportManagerUpdate*> m_ExportManagerUpdateList;
  QWidget* m_pMainWidget = nullptr;
  int m_nTimerId = 0;
  int m_nTimeout = 0;
  RK_UINT32 m_nClipGeneration = 1;

  static QMutex m_transTextLoadMutex;
  static bool m_bTransTextLoaded;
  static QString m_strExportStatusUnknownTr;
  static QString m_strExportStatusExportingTr;
  static QString m_strExportStatusWaitingTr;
  static QString m_strExportStatusSuccessfulTr;
  static QString m_strExportStatusFailedTr;
  static QString m_strExportStatusFailedFileErrorTr;
  static QString m_strExportStatusCanceledTr;
  static QString m_strExportStatusNothingToExportTr;
  static QString m_strExportStatusFailedTooManyExportsTr;
  static QString m_strExportStatusInitingTr;
  static QString m_strExitMainWindowQuesTr;
  static QString m_strExportTypeVideoOnlyTr;
  static QString m_strExportTypeAudioOnlyTr;
  static QString m_strExportTypeVideoAndAudioTr;
  static QString m_strExportTypeNoVideoOrAudioTr;
  static QString m_strExportFailedTr;
  static QString m_strInsertDVDTr;
  static QString m_strInsertCDTr;
  static QString m_strRecordingDriveNotFoundTr;
  static QString m_strErrorCreateAutoRunTr;
  struct TextEntry {
    const char* key;
    QString* text;
  };
  static const TextEntry kTexts[];
};

#endif
