// SrvVideoExport.h: the video export service plug-in "SrvVideoExport".
#ifndef ZT_VIDEOEXPORT_SRVVIDEOEXPORT_H
#define ZT_VIDEOEXPORT_SRVVIDEOEXPORT_H

#include "CustomEvents.h"
#include "KvfWriter/ZtTime.h"
#include "SupportedFileFormatList.h"
#include "System/ConsoleServices.h"

#include <QMutex>
#include <QRecursiveMutex>

#include <vector>

/// A new instance per request; each reads the preferences file at most once (a failed read is not
/// retried). Starting and stopping through one instance are serialised.
class CSrvVideoExportPlugin : public ZtPerRequestPlugin<CSrvVideoExportPlugin, CSrvVideoExport> {
 public:
  /// The preferences file, relative to the device directory.
  static const char* const m_strSrvVideoExportXML;
  /// Removal attempts of an aborted export's file, and the pause between two.
  static constexpr int kAbortRemoveAttempts = 50;
  static constexpr unsigned long kAbortRemovePauseMs = 100;

  CSrvVideoExportPlugin();
  ~CSrvVideoExportPlugin() override;

  QString GetPluginName() override { return QStringLiteral("SrvVideoExport"); }
  QString GetPluginType() override { return QStringLiteral("Service"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void Initialize(QWidget* pParent) override { m_pParent = pParent; }
  bool AddContextMenu(ZtPopupMenu* /*menu*/, COnlineDeviceObj* /*device*/, bool /*mediaWidget*/) override {
    return false;
  }

  QString ValidateDefaultExportDir(QString defaultExportDir) override;
  QString ValidateDefaultExportFormat(QString defaultExportFormat) override;
  QString GetDefaultExportFormat() override;
  QString GetDefaultExportDir() override;
  E_RESULT StartExport(QString* pFileName, StreamParameters* pStreamParams,
                       StreamParameters* pAudioStreamParams, QString* pPluginName, RK_BOOL bUseDefaultDir,
                       RK_BOOL bAppendDateTime, RK_BOOL bOverwrite) override;
  E_RESULT StartExport(QString* pFileName, StreamParameters* pStreamParams,
                       StreamParameters* pAudioStreamParams, std::string deviceURLBase, QString* pPluginName,
                       QPoint nCameraNameLocPt, RK_INT32 nDateTimeLoc, QPoint nWaterMarkLocPt,
                       QString* pWaterMark, RK_INT32 nCameraNameFontColor, RK_INT32 nDateTimeFontColor,
                       RK_INT32 nWaterMarkFontColor, RK_BOOL bUseDefaultDir, RK_BOOL bAppendDateTime,
                       RK_BOOL bOverwrite) override;
  E_RESULT StopExport(RK_BOOL bAbort, QObject* pVideoWidget) override;
  E_RESULT AbortExport() override;
  void GetFileName(QString& fileName, QString extensionToUse, RK_BOOL bAppendDateTime,
                   RK_BOOL bOverwrite) override;
  void InitComboBox(QComboBox* pComboBox, bool bKVFOnly) override;
  bool IsVarnoFormatSelected(QComboBox* pComboBox) override;
  bool IsVarnoFormat(QString strFormatName) override;
  bool IsVarnoFormatWithPlayerSelected(QComboBox* pComboBox) override;
  bool IsVarnoFormatWithPlayerSelected(QString strFormatName) override;
  void SetComboBoxSelectedFormat(QComboBox* pComboBox, QString* pCurrentSelection) override;
  QString GetComboBoxSelectedFormat(QComboBox* pComboBox) override;
  E_RESULT ValidateAndFixFileName(QString& fileName, const QString& dateInfoToUse,
                                  const QString& extensionToUse, RK_UINT32 maxBaseFileNameSize,
                                  RK_UINT32 maxTotalPathSize, RK_BOOL bOverwrite) override;
  void SetAbortMsgObject(QObject* pAbortMsgObject) override;
  void CleanupLeftoverFiles() override;
  void GetPluginDisplayName(const QString& pluginName, QString& strDisplay) override;
  void SetLiveMsgUpdate(QObject* pLiveMsgUpdate) override;
  void GetFinalLiveUpdate(CLiveExportUpdateEvent& event) override;
  bool IsConverting() override { return m_bIsConverting; }
  QString GetExportFileName() override { return m_exportFileName; }
  void SetExporter(VarnoAPI::OstrelExporter* pExporter) override { m_pExporter = pExporter; }

  void LoadPrefs();
  /// "_yyyy-MM-dd_hhmm" of the current local time.
  static void CreateDateString(QString* pDateString);
  /// The name after its last "/", in the temporary file directory.
  static QString GetBaseTempFileName(QString fileName);
  /// Posts an export update of `type` to the abort receiver, when there is one.
  void MsgAborting(CExportUpdateEvent::EXPORT_UPDATE_TYPE type);
  /// Posts the live progress to its receiver, at most once a second; never waits for the lock.
  void CheckLiveMsgUpdate();

 private:
  QString m_strFileSelect;
  QObject* m_pAbortMsgObject = nullptr;
  QRecursiveMutex m_baseClassMutex;
  RK_BOOL m_bPrefsLoaded = 0;
  RK_BOOL m_bPrefsBeingLoaded = 0;
  RK_BOOL m_bStartingExport = 0;
  QString m_defaultGlobalExportFormat;
  QString m_defaultGlobalExportDir;
  std::vector<QString> m_knownExportOrder;
  QMutex m_liveUpdateMsgMutex;
  CZtTime m_liveUpdateTime;
  QObject* m_pLiveMsgUpdate = nullptr;
  QMutex m_audioTimeMutex;
  RK_BOOL m_bAudioStartTimeSet = 0;
  CZtTime m_audioStartTime;
  CZtTime m_audioEndTime;
  QMutex m_videoTimeMutex;
  RK_BOOL m_bVideoStartTimeSet = 0;
  CZtTime m_videoStartTime;
  CZtTime m_videoEndTime;
  QString m_exportFileName;
  bool m_bIsConverting = false;
  VarnoAPI::OstrelExporter* m_pExporter = nullptr;
  CSupportedFileFormatList m_supportedFileFormatList;
  // What the last GetFileName gave: -1 when every numbered name was taken.
  E_RESULT m_lastFileNameResult = 1;

  static QWidget* m_pParent;
};

#endif
