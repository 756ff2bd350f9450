// ExportManagerHost.h: the export manager's test host: a device directory of the case's own (its
// catalogue, labels, view-service file and player program), the operators of the test script, a
// scripted video export service that the fixture library hands to the factory, and observers and
// helpers the cases share.
#ifndef ZT_EXPORTMANAGER_TESTS_EXPORTMANAGERHOST_H
#define ZT_EXPORTMANAGER_TESTS_EXPORTMANAGERHOST_H

#include "CustomEvents.h"
#include "ExportManagerPlugin.h"
#include "System/ConsoleServices.h"
#include "System/ExportRecords.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>

namespace emtest {

/// Operators of the script: "op" (id 23) may export and play back every camera but kRefusedCamera;
/// "guest" (id 24) has no right.
constexpr const char* kRefusedCamera = "uuid:cam-refused";

/// Once per process: the device directory (made the working directory), the script, the
/// application and the catalogue. `realService` names the installed video export service as
/// "SrvVideoExport" instead of the scripted one; `watchdogMs` above 0 shortens the recorded
/// export's watchdog; `moreScript` are further lines of the engine's test script (grants of cameras
/// of the case's own). Then logs `user` on (null: nobody). False when the application cannot be made.
bool Start(const char* user, bool realService = false, int watchdogMs = 0,
           const std::string& moreScript = "");
/// The label each key of "Resources" has in the case's device directory: "T:" and the key.
QString LabelOf(const char* key);
/// The device directory.
std::string DeviceDir();

/// The scripted video export service: what each start answers, what it was told, the references
/// held. A start may post an abort message to the manager first, as the service does.
class ScriptedVideoExport : public CSrvVideoExport {
 public:
  struct Start {
    E_RESULT result = 1;
    /// Posted to the abort receiver inside the start, before it returns (UNKNOWN: none).
    CExportUpdateEvent::EXPORT_UPDATE_TYPE abortMessage = CExportUpdateEvent::EXPORT_UPDATE_TYPE_UNKNOWN;
  };

  RK_INT32 AddRef(RK_INT32 n) override { return held += n; }
  RK_INT32 Release(RK_INT32 n) override { return held += n; }
  IZtPlugin* Clone(IPluginParams* /*params*/) override {
    AddRef(1);
    return this;
  }
  QString GetPluginName() override { return QStringLiteral("SrvVideoExport"); }
  QString GetPluginType() override { return QStringLiteral("Service"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void Initialize(QWidget* /*mainWindow*/) override {}
  bool AddContextMenu(ZtPopupMenu* /*menu*/, COnlineDeviceObj* /*device*/, bool /*media*/) override {
    return false;
  }
  QString ValidateDefaultExportDir(QString dir) override { return dir; }
  QString ValidateDefaultExportFormat(QString format) override { return format; }
  QString GetDefaultExportFormat() override { return QString(); }
  QString GetDefaultExportDir() override { return QString(); }
  /// The live start: answers `liveResult`, -1 unless a case accepts live exports.
  E_RESULT StartExport(QString* file, StreamParameters* video, StreamParameters* audio, QString* plugin,
                       RK_BOOL useDefaultDir, RK_BOOL appendDate, RK_BOOL overwrite) override {
    calls << QStringLiteral("LiveStart %1 v%2 a%3 %4%5%6")
                 .arg(file != nullptr ? *file : QString())
                 .arg(video != nullptr)
                 .arg(audio != nullptr)
                 .arg(useDefaultDir)
                 .arg(appendDate)
                 .arg(overwrite);
    if (liveResult == 1 && file != nullptr) *file = QStringLiteral("/live/") + *file + QStringLiteral(".avi");
    if (liveResult == 1 && plugin != nullptr) *plugin = QStringLiteral("FileFormatAvi");
    return liveResult;
  }
  E_RESULT StartExport(QString* pFileName, StreamParameters* pStreamParams,
                       StreamParameters* pAudioStreamParams, std::string deviceURLBase, QString* pPluginName,
                       QPoint nCameraNameLocPt, RK_INT32 nDateTimeLoc, QPoint nWaterMarkLocPt,
                       QString* pWaterMark, RK_INT32 nCameraNameFontColor, RK_INT32 nDateTimeFontColor,
                       RK_INT32 nWaterMarkFontColor, RK_BOOL bUseDefaultDir, RK_BOOL bAppendDateTime,
                       RK_BOOL bOverwrite) override;
  E_RESULT StopExport(RK_BOOL bAbort, QObject* /*widget*/) override {
    calls << QStringLiteral("Stop %1").arg(bAbort);
    return 1;
  }
  E_RESULT AbortExport() override {
    calls << QStringLiteral("Abort");
    if (abortMessageOnAbort != CExportUpdateEvent::EXPORT_UPDATE_TYPE_UNKNOWN && abortReceiver != nullptr) {
      auto* event = new CExportUpdateEvent();
      event->m_type = abortMessageOnAbort;
      QCoreApplication::postEvent(abortReceiver, event);
    }
    return 1;
  }
  void GetFileName(QString& fileName, QString extension, RK_BOOL appendDate, RK_BOOL /*overwrite*/) override {
    // As the service: a date suffix, then a number that keeps the name unique.
    fileName += (appendDate != 0 ? QStringLiteral("_date") : QString()) + QStringLiteral("_%1").arg(++names) +
                extension;
  }
  void InitComboBox(QComboBox* /*box*/, bool /*kvfOnly*/) override {}
  bool IsVarnoFormatSelected(QComboBox* /*box*/) override { return false; }
  bool IsVarnoFormat(QString format) override { return format.startsWith(QLatin1String("FileFormatVarno")); }
  bool IsVarnoFormatWithPlayerSelected(QComboBox* /*box*/) override { return false; }
  bool IsVarnoFormatWithPlayerSelected(QString format) override {
    return format == QLatin1String("FileFormatVarno");
  }
  void SetComboBoxSelectedFormat(QComboBox* /*box*/, QString* /*selection*/) override {}
  QString GetComboBoxSelectedFormat(QComboBox* /*box*/) override { return QString(); }
  E_RESULT ValidateAndFixFileName(QString& /*name*/, const QString& /*date*/, const QString& /*ext*/,
                                  RK_UINT32 /*base*/, RK_UINT32 /*total*/, RK_BOOL /*overwrite*/) override {
    return 1;
  }
  void SetAbortMsgObject(QObject* receiver) override { abortReceiver = receiver; }
  void CleanupLeftoverFiles() override {}
  void GetPluginDisplayName(const QString& plugin, QString& display) override {
    display = QStringLiteral("Display of ") + plugin;
  }
  void SetLiveMsgUpdate(QObject* receiver) override { liveReceiver = receiver; }
  void GetFinalLiveUpdate(CLiveExportUpdateEvent& event) override {
    calls << QStringLiteral("FinalLive");
    event.m_bVideoStartTimeSet = true;
    event.m_videoStartTime = finalStart;
    event.m_videoEndTime = finalEnd;
  }
  bool IsConverting() override { return converting; }
  bool CanExportLive() override { return canExportLive; }
  /// The frames the live decoders hand over: "video <bytes> <width>x<height>" or "audio <bytes>".
  void notify(QEvent* e) override;
  QString GetExportFileName() override { return QString(); }
  void SetExporter(VarnoAPI::OstrelExporter* pExporter) override { exporter = pExporter; }

  QList<Start> starts;
  QStringList calls;
  RK_INT32 held = 0;
  int names = 0;
  QObject* abortReceiver = nullptr;
  /// Posted to the abort receiver by each abort (UNKNOWN: none), as the service does when it
  /// cannot remove the aborted file.
  CExportUpdateEvent::EXPORT_UPDATE_TYPE abortMessageOnAbort = CExportUpdateEvent::EXPORT_UPDATE_TYPE_UNKNOWN;
  VarnoAPI::OstrelExporter* exporter = nullptr;
  E_RESULT liveResult = -1;
  bool canExportLive = false;
  bool converting = false;
  QObject* liveReceiver = nullptr;
  CZtTime finalStart;
  CZtTime finalEnd;
  /// What notify was handed, copied before it returned, and on which thread.
  QStringList frames;
  QList<QByteArray> frameBytes;
  /// For each video frame: the length of its stream header when it was marked as changed, else -1.
  QList<int> headerChanges;
  /// Where each accepted start put its file (an empty file is written there).
  QStringList files;
};

ScriptedVideoExport& Service();

/// Records every call of the manager, "Name arg".
class RecordingObserver : public IExportManagerUpdate {
 public:
  explicit RecordingObserver(QStringList* log, const char* name)
      : m_log(log), m_name(QString::fromLatin1(name)) {}
  void SetExportManager(CExportManager* manager) override {
    Note(QStringLiteral("SetExportManager"), manager != nullptr);
  }
  void Init(QWidget* widget) override {
    Note(QStringLiteral("Init"), widget != nullptr);
    initWidget = widget;
  }
  void Close() override { Note(QStringLiteral("Close")); }
  void AddItemToExportList(CExportItem* /*item*/) override { Note(QStringLiteral("AddItemToExportList")); }
  void UpdateTreeWidgetItem(CPlaylistItem* /*item*/) override {
    Note(QStringLiteral("UpdateTreeWidgetItem"));
  }
  void AddRecExportItem(CPlaylistItem* /*item*/) override { Note(QStringLiteral("AddRecExportItem")); }
  void RemoveRecExportItem(CPlaylistItem* /*item*/) override { Note(QStringLiteral("RemoveRecExportItem")); }
  void UpdateRecExportItem(CPlaylistItem* /*item*/, CExportClips* clip) override {
    Note(QStringLiteral("UpdateRecExportItem"), clip != nullptr ? clip->m_percentDone : -1);
  }
  void AddLiveExportItem(CPlaylistItem* /*item*/) override { Note(QStringLiteral("AddLiveExportItem")); }
  void RemoveLiveExportItem(CPlaylistItem* /*item*/) override {
    Note(QStringLiteral("RemoveLiveExportItem"));
  }
  void UpdateLiveExportItem(CPlaylistItem* /*item*/) override {
    Note(QStringLiteral("UpdateLiveExportItem"));
  }
  void AddLogExportItem(CPlaylistItem* /*item*/) override { Note(QStringLiteral("AddLogExportItem")); }
  void RemoveLogExportItem(CPlaylistItem* /*item*/) override { Note(QStringLiteral("RemoveLogExportItem")); }
  void UpdateLogExportItem(CPlaylistItem* /*item*/) override { Note(QStringLiteral("UpdateLogExportItem")); }
  void SetStatusExportButton(QLabel* /*label*/) override { Note(QStringLiteral("SetStatusExportButton")); }
  void ShowExportManagerDialog() override { Note(QStringLiteral("ShowExportManagerDialog")); }
  void ConnectExportManagerAction(QAction* action) override;
  bool IsExportManagerDlgBlockingRect(QRect /*rect*/) override { return true; }
  bool IsExportManagerDlgShown() override { return true; }
  void SetAVStreamCreatedFlag(QEvent* /*event*/) override { Note(QStringLiteral("SetAVStreamCreatedFlag")); }

  QWidget* initWidget = nullptr;

 private:
  void Note(const QString& what, int arg = -2) {
    m_log->append(m_name + QLatin1Char(' ') + what +
                  (arg == -2 ? QString() : QStringLiteral(" %1").arg(arg)));
  }
  QStringList* m_log;
  QString m_name;
};

/// Runs the GUI thread's events, timers included, until `done` holds or `seconds` have passed; its
/// last answer.
bool Wait(const std::function<bool()>& done, int seconds);

/// The message boxes shown since the last call ("kind|caption|text|buttons"), others' events dropped.
QStringList TakeBoxes();

/// A camera of the session store with a video stream session over [start, end] (UTC texts), or no
/// parameters when `start` is null. Removed from the store by the caller's RemoveCamera.
COnlineDeviceObj* AddCamera(const char* udn, const char* start, const char* end);
void RemoveCamera(COnlineDeviceObj* device);

/// A time of 2026-12-28 (UTC) at hh:mm:ss.
CZtTime At(int hours, int minutes, int seconds);

}  // namespace emtest

#endif
