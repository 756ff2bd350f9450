// ExportPlugin.h: the export view service "VSrvDUIExportPlugin": it shows the export dialogs, queues
// an export's clips with the export manager and, once they are staged, burns them onto a disc or
// copies them onto the removable drive.
#ifndef ZT_EXPORTDIALOGS_EXPORTPLUGIN_H
#define ZT_EXPORTDIALOGS_EXPORTPLUGIN_H

#include "CustomEvents.h"
#include "System/DUIExportPlugin.h"
#include "System/ExportManager.h"
#include "System/RkTypes.h"
#include "System/ZtAutoRef.h"
#include "System/ZtPlugin.h"
#include "System/ThreadCleanup.h"

#include <QEvent>
#include <QMutex>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <ctime>
#include <functional>

class DUIExportVideoDialog;
class DUIQuickExportDlg;
class ExportModel;
class QTimer;

/// The end of a copy onto the removable drive: whether it succeeded, the bytes it needed (0 when it
/// failed for another reason than space) and whether the player that was to go with the files is
/// missing from the drive.
class USBTransferCompleteEvent : public QEvent {
 public:
  static constexpr int kType = 3424;
  USBTransferCompleteEvent(bool success, RK_UINT64 size, bool playerMissing = false)
      : QEvent(static_cast<QEvent::Type>(kType)),
        _success(success),
        _size(size),
        _playerMissing(playerMissing) {}
  bool Success() const { return _success; }
  RK_UINT64 Size() const { return _size; }
  bool PlayerMissing() const { return _playerMissing; }

 private:
  bool _success;
  RK_UINT64 _size;
  bool _playerMissing;
};

/// An audio-visual stream was made; the export video dialog refreshes its estimate.
class CAVStreamCreatedEvent : public QEvent {
 public:
  static constexpr int kType = 2007;
  enum MediaType { VIDEO = 0, AUDIO = 1, DATA = 2, UNKNOWN = 3 };
  explicit CAVStreamCreatedEvent(MediaType type)
      : QEvent(static_cast<QEvent::Type>(kType)), _mediaType(type) {}
  explicit CAVStreamCreatedEvent(QObject* sender)
      : QEvent(static_cast<QEvent::Type>(kType)), _pSender(sender), _bUpdateResolution(true) {}
  void SetSender(QObject* sender) { _pSender = sender; }

  MediaType _mediaType = UNKNOWN;
  QObject* _pSender = nullptr;
  bool _bUpdateResolution = false;
};

/// Copies the staged files (and the player) onto the removable drive and posts the result to
/// `Receiver`. Both fields are set before the thread starts.
class USBTransferThread : public CZtThread {
 public:
  QObject* Receiver = nullptr;
  bool IncludePlayer = false;

  /// The free name for `target` on the drive: `target` itself when nothing is there, else "_1",
  /// "_2", ... before its extension. Empty when no free name is left.
  static QString FreeTargetName(const QString& target);

 protected:
  void run() override;
};

class CExportView;
using CExportViewBase = ZtProcessWidePlugin<CExportView, CVSrvDUIExportPlugin, ZtTearDown::AtZero>;

/// The export view service, one per process. GUI thread; the transfer thread reports by event.
class CExportView : public CExportViewBase, public IExportManagerUpdate {
  Q_OBJECT

 public:
  enum ExportState { Preparing = 0, Writing = 1, Finalizing = 2 };

  CExportView();
  ~CExportView() override;
  CExportView(const CExportView&) = delete;
  CExportView& operator=(const CExportView&) = delete;

  QString GetPluginName() override { return QStringLiteral("VSrvDUIExportPlugin"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QStringLiteral("UpdateDevices"); }
  void InitPlugin() override {}

  void Initialize(QWidget* /*parent*/, QWidget* /*mainWindow*/) override {}
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget* /*mainWindow*/) override {}

  void DeviceOnline(COnlineDeviceObj* /*device*/) override {}
  void DeviceOffline(COnlineDeviceObj* /*device*/, bool /*flag*/) override {}
  void DeviceListUpdated(ZT_DEVICE_TYPES /*type*/) override {}
  void DeviceModified(COnlineDeviceObj* /*device*/, ZT_MODIFIED_STATE /*state*/) override {}

  void ShowQuickExportDialog() override;
  void ShowExportDialog() override;
  bool ShowExportDialog(CZtSearchDisplay* display) override;
  void ShowExportDialog(COnlineDeviceObj* device) override;
  void ShowExportDialog(COnlineDeviceObj* device, QDateTime startUTC, QDateTime endUTC,
                        QString eventUrn) override;
  bool CanBeginNewExport() override;
  void CancelExporting() override;
  bool IsExporting() override;
  bool IsBurning() override;

  void SetExportManager(CExportManager* /*manager*/) override {}
  void Init(QWidget* /*mainWidget*/) override {}
  void Close() override {}
  void AddItemToExportList(CExportItem* /*item*/) override {}
  void UpdateTreeWidgetItem(CPlaylistItem* /*item*/) override {}
  void AddRecExportItem(CPlaylistItem* /*item*/) override {}
  void RemoveRecExportItem(CPlaylistItem* item) override;
  void UpdateRecExportItem(CPlaylistItem* item, CExportClips* clip) override;
  void AddLiveExportItem(CPlaylistItem* /*item*/) override {}
  void RemoveLiveExportItem(CPlaylistItem* /*item*/) override {}
  void UpdateLiveExportItem(CPlaylistItem* /*item*/) override {}
  void AddLogExportItem(CPlaylistItem* /*item*/) override {}
  void RemoveLogExportItem(CPlaylistItem* /*item*/) override {}
  void UpdateLogExportItem(CPlaylistItem* /*item*/) override {}
  void SetStatusExportButton(QLabel* /*label*/) override {}
  void ShowExportManagerDialog() override {}
  void ConnectExportManagerAction(QAction* /*action*/) override {}
  bool IsExportManagerDlgBlockingRect(QRect /*rect*/) override { return false; }
  bool IsExportManagerDlgShown() override { return false; }
  void SetAVStreamCreatedFlag(QEvent* /*event*/) override {}

  void BeginExport() override;
  void customEvent(QEvent* event) override;

  /// The export model the dialog fills.
  ExportModel* Model() { return m_model; }
  /// The export video dialog when it was made; never makes it.
  DUIExportVideoDialog* ExistingExportDialog() { return m_pExportVideoDialog; }
  ExportState State() const { return m_state; }
  /// The event the plug-in posts itself when the burn script could not be started.
  static int BurnNotStartedEventType();
  /// The pause between the checks of a cancelled export, for tests; empty restores the sleep.
  static void SetCancelPause(std::function<void(int seconds)> pause);

  /// Starts the burn script: a new image, the same image again, or only the verification.
  void BurnADiscBiatch(bool bImageOnly, bool bVerifyOnly);
  /// One tick of the burn progress timer.
  void updateBurnProcess();
  /// The burn script ended: success, reload and verify, retry or give up.
  void completeExportProcess();
  /// Empties the staging directory and removes the old disc image.
  void DiscardIsoFiles();
  void resetExportProcess();
  void closeInfoBar();
  void usbTransferTimerUpdate();

 private:
  template <class Show>
  bool guardedShow(const char* operation, Show show);
  DUIExportVideoDialog* exportDlg();
  int displayMessage(const QString& messageID, const QString& title, const QString& button0,
                     const QString& button1);
  void updateExportProgress(int percent);
  void sweepProgress();
  /// Whether the marker counts: a regular file of ours, written since the script started.
  bool markerPresent(const char* name) const;
  /// Clears the markers of an earlier run and sets the verification request; false when a
  /// stale marker cannot be removed.
  bool prepareMarkers();
  void readBurnOutput();
  /// The end of an export whose files reached their medium: the staging directory is emptied and the
  /// operator told in one message, of the missing clips and a player that did not go with them too.
  void reportCompletion(bool withoutPlayer = false);

  int m_BurnProcessMsqId = -1;
  QMutex m_exportMutex;
  unsigned int m_totalExports = 0;
  unsigned int m_exportsInProgress = 0;
  ExportState m_state = Preparing;
  int m_unknownTime = 0;
  ExportModel* m_model = nullptr;
  CZtAutoRef<CExportManager> m_exportManager;
  QProcess* m_BurnProcess = nullptr;
  QTimer* m_BurnProcessUpdateTimer = nullptr;
  QTimer* m_usbTransferTimer = nullptr;
  USBTransferThread m_usbTransferThread;
  int m_infoBar = -1;
  DUIQuickExportDlg* m_pQuickExportDlg = nullptr;
  DUIExportVideoDialog* m_pExportVideoDialog = nullptr;

  // A show request from inside another one's message box is refused, not blocked on the mutex.
  bool m_showing = false;
  // The clips of this export that failed before the last one ended.
  QStringList m_failedClips;
  // The burn run under way: when it started (markers older than that do not count) and whether
  // it only verifies a disc written before.
  timespec m_burnStarted{};
  bool m_verifyOnlyRun = false;
};

#endif
