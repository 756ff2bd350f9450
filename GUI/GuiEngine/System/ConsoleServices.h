// ConsoleServices.h: the interfaces of the plug-ins the console program drives at start-up and
// shut-down: its own remote-UI device "ZentorrDevice", the style "DUIStyle" and the export services
// "SrvVideoExport" and "VSrvExportImagePlugin" (the information bar has its own header,
// DUIInformationBar.h). Each is got from the factory by name and released with Release(-1); the
// slots follow the plug-in model's.
#ifndef ZT_GUIENGINE_CONSOLESERVICES_H
#define ZT_GUIENGINE_CONSOLESERVICES_H

#include "System/MainViewNeighbours.h"
#include "System/ZtPlugin.h"

#include <QPoint>
#include <QString>

#include <atomic>
#include <string>

class CLiveExportUpdateEvent;
class QComboBox;
class QImage;
class QObject;
class QStyle;
class QWidget;
class StreamParameters;
class ZentorrDevice;
namespace VarnoAPI {
class OstrelExporter;
}

/// The console's own UPnP device.
class CAppDevice : public IZtPlugin {
 public:
  /// Starts the device on a thread of its own, once; m_bDeviceStarted becomes true there.
  virtual void RunDevice() = 0;
  /// Shuts the device down and waits (at most 10 s) for its thread.
  virtual void StopDevice() = 0;
  /// Registers the device's own system-status interface with the device.
  virtual void AddOwnStatusAgent() = 0;
  /// The device runtime's part of the plug-in, for the device tree (its UDN, its embedded devices),
  /// which other plug-ins cannot reach by a cast across their library's edge. No reference of its
  /// own: it lives as long as the plug-in is held. Null when the plug-in has no device part.
  virtual ZentorrDevice* GetZentorrDevice() = 0;
  /// Whether the device listens for the installation's multicast system commands; a device that
  /// could not join their group on this network hears none.
  virtual bool HearsSystemCommands() { return true; }

  std::atomic<bool> m_bDeviceStarted{false};
  /// Set when the device's thread ends without the device having started (no description, or it
  /// failed to start); the start-up's wait ends on it too.
  std::atomic<bool> m_bDeviceFailed{false};
};

/// The console style's wrapper.
class CDUI_StyleWrpr : public IZtPlugin {
 public:
  /// A new style, owned by the caller.
  virtual QStyle* CreateDUIStyle() = 0;
};

/// The still-image export service "VSrvExportImagePlugin" (one per process): saves a still of a
/// tile in one of the image-format plug-ins' formats under a checked, unique name, keeps the
/// installation's default image directory and format, and fills and reads format combo boxes.
class CVSrvExportImagePlugin : public IZtService {
 public:
  /// The given directory when it exists or can be made, else the default one, else empty.
  virtual QString ValidateDefaultExportDir(QString defaultExportDir) = 0;
  /// The given format when an exporting plug-in bears that name, else the default one, else empty.
  virtual QString ValidateDefaultExportFormat(QString defaultExportFormat) = 0;
  /// Saves `pImage`; 1 on success, -1 otherwise. `*pFileName` brings the base name and receives
  /// the final path; a null `pPluginName` means the user's image format.
  virtual E_RESULT ExportImage(QString* pFileName, QImage* pImage, QString* pPluginName,
                               RK_BOOL bUseDefaultDir, RK_BOOL bAppendDateTime, RK_BOOL bOverwrite) = 0;
  virtual void InitComboBox(QComboBox* pComboBox) = 0;
  virtual void SetComboBoxSelectedFormat(QComboBox* pComboBox, QString* pCurrentSelection) = 0;
  virtual QString GetComboBoxSelectedFormat(QComboBox* pComboBox) = 0;
  /// Makes `*pFileName` unique unless overwriting; -1 when every numbered name is taken.
  virtual E_RESULT ValidateAndFixFileName(QString* pFileName, RK_BOOL bOverwrite) = 0;
  virtual QString GetDefaultExportFormat() = 0;
  virtual QString GetDefaultExportDir() = 0;
};

/// The video export service "SrvVideoExport" (a new instance per request): export directories,
/// formats and file names, the start and stop of recorded exports on the exporter SDK object the
/// export manager hands it, the format combo boxes, and the clean-up of left-over files.
class CSrvVideoExport : public IZtService {
 public:
  /// The directory to use for a proposed one (see the service).
  virtual QString ValidateDefaultExportDir(QString defaultExportDir) = 0;
  /// The format name to use for a proposed one.
  virtual QString ValidateDefaultExportFormat(QString defaultExportFormat) = 0;
  virtual QString GetDefaultExportFormat() = 0;
  virtual QString GetDefaultExportDir() = 0;
  /// The short form: does nothing, -1.
  virtual E_RESULT StartExport(QString* pFileName, StreamParameters* pStreamParams,
                               StreamParameters* pAudioStreamParams, QString* pPluginName,
                               RK_BOOL bUseDefaultDir, RK_BOOL bAppendDateTime, RK_BOOL bOverwrite) = 0;
  /// Starts a recorded export; 1 when the exporter took it, `*pFileName` then the final path. The
  /// overlay arguments are accepted and not used.
  virtual E_RESULT StartExport(QString* pFileName, StreamParameters* pStreamParams,
                               StreamParameters* pAudioStreamParams, std::string deviceURLBase,
                               QString* pPluginName, QPoint nCameraNameLocPt, RK_INT32 nDateTimeLoc,
                               QPoint nWaterMarkLocPt, QString* pWaterMark, RK_INT32 nCameraNameFontColor,
                               RK_INT32 nDateTimeFontColor, RK_INT32 nWaterMarkFontColor,
                               RK_BOOL bUseDefaultDir, RK_BOOL bAppendDateTime, RK_BOOL bOverwrite) = 0;
  /// Stops the running export; with `bAbort` its file is removed too.
  virtual E_RESULT StopExport(RK_BOOL bAbort, QObject* pVideoWidget) = 0;
  virtual E_RESULT AbortExport() = 0;
  /// Turns a path without extension into the final export path, in place.
  virtual void GetFileName(QString& fileName, QString extensionToUse, RK_BOOL bAppendDateTime,
                           RK_BOOL bOverwrite) = 0;
  virtual void InitComboBox(QComboBox* pComboBox, bool bKVFOnly) = 0;
  virtual bool IsVarnoFormatSelected(QComboBox* pComboBox) = 0;
  virtual bool IsVarnoFormat(QString strFormatName) = 0;
  virtual bool IsVarnoFormatWithPlayerSelected(QComboBox* pComboBox) = 0;
  virtual bool IsVarnoFormatWithPlayerSelected(QString strFormatName) = 0;
  virtual void SetComboBoxSelectedFormat(QComboBox* pComboBox, QString* pCurrentSelection) = 0;
  virtual QString GetComboBoxSelectedFormat(QComboBox* pComboBox) = 0;
  /// Length limits and a unique name; -1 (file error) when every numbered name is taken.
  virtual E_RESULT ValidateAndFixFileName(QString& fileName, const QString& dateInfoToUse,
                                          const QString& extensionToUse, RK_UINT32 maxBaseFileNameSize,
                                          RK_UINT32 maxTotalPathSize, RK_BOOL bOverwrite) = 0;
  virtual void SetAbortMsgObject(QObject* pAbortMsgObject) = 0;
  /// Removes the files named in the removal lists of the temporary file directory.
  virtual void CleanupLeftoverFiles() = 0;
  virtual void GetPluginDisplayName(const QString& pluginName, QString& strDisplay) = 0;
  virtual void SetLiveMsgUpdate(QObject* pLiveMsgUpdate) = 0;
  virtual void GetFinalLiveUpdate(CLiveExportUpdateEvent& event) = 0;
  virtual bool IsConverting() = 0;
  virtual QString GetExportFileName() = 0;
  /// The export manager's exporter; never freed here.
  virtual void SetExporter(VarnoAPI::OstrelExporter* pExporter) = 0;
  /// Whether the short StartExport can write a live export's file. No live writer exists yet, so
  /// a live export is refused before anything of it is connected.
  virtual bool CanExportLive() { return false; }
  // The class-wide count and key name of the per-request instances are the plug-in frame's
  // (ZtPerRequestPlugin): its slots follow these.
};

#endif
