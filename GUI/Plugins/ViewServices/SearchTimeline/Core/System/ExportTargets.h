// ExportTargets.h: the destinations of an export from the export dialogs: one job per camera and
// range, queued with the export manager under a file name in the staging directory, for a disc or
// for a removable drive.
#ifndef ZT_SEARCHCORE_EXPORTTARGETS_H
#define ZT_SEARCHCORE_EXPORTTARGETS_H

#include "SearchCoreExport.h"
#include "System/ExportManager.h"
#include "System/ZtAutoDeletePtrList.h"
#include "System/ZtTime.h"

#include <QEvent>
#include <QString>

class COnlineDeviceObj;

/// One export job: a camera's recorder stream object (not owned) and a range in UTC.
struct ExportParams {
  COnlineDeviceObj* Device = nullptr;
  CZtTime StartUTC;
  CZtTime EndUTC;
};

/// The clips of one export; the list owns them.
using ExportParamsList = ZtAutoDeletePtrList<ExportParams>;

/// Shows a translated message box on the GUI thread for code on other threads.
class SEARCHCORE_EXPORT CDUIDisplayMsg : public QEvent {
 public:
  static constexpr int kType = 2001;
  CDUIDisplayMsg(const QString& messageID, const QString& title)
      : QEvent(static_cast<QEvent::Type>(kType)), m_messageID(messageID), m_title(title) {}

  QString m_messageID;
  QString m_title;
};

/// The staging directory the export manager writes the clips into: "LMX_EXPORT_TEMP_DIR", else
/// "/isos/export/iso/"; always ending in "/", so that names appended stay inside it.
SEARCHCORE_EXPORT QString ExportStagingDir();

/// A job bound for one kind of destination.
class SEARCHCORE_EXPORT CExportBaseTarget {
 public:
  CExportBaseTarget(const ExportParams& params, const QString& format, bool player);
  CExportBaseTarget(const CExportBaseTarget&) = delete;
  CExportBaseTarget& operator=(const CExportBaseTarget&) = delete;
  // Out of line: the class's tables live in this library, not in every user of the targets.
  virtual ~CExportBaseTarget();

  /// Queues the job; whether the export manager took it.
  virtual bool SendToQueue() = 0;

 protected:
  /// Hands the job to the export manager with `fileName` (path without time and extension);
  /// false when there is no device, no export manager or the request threw.
  bool sendToQueue(const QString& fileName);
  /// The staging path for this job's camera, or empty when the staging directory is missing.
  QString StagingFileName() const;

  ExportParams m_exportParams;
  QString _format;
  EXPORT_ITEM_TYPE _type = EXPORT_ITEM_TYPE_GENERIC;
  bool _player = false;
};

/// A job for an optical disc; stages the player program first when asked.
class SEARCHCORE_EXPORT CExportDVDTarget : public CExportBaseTarget {
 public:
  CExportDVDTarget(const ExportParams& params, const QString& format, bool player);
  bool SendToQueue() override;

  /// The player staging script; its path is fixed whatever "LMX_BURN_SCRIPT" says. Tests point it
  /// elsewhere; an empty path restores the default.
  static void SetPlayerStagingScript(const QString& path);
};

/// A job for a removable drive, with the copy of the player program onto the drive and the
/// message boxes of the transfer thread.
class SEARCHCORE_EXPORT CExportUSBDriveTarget : public CExportBaseTarget {
 public:
  CExportUSBDriveTarget(const ExportParams& params, const QString& format, bool player);
  bool SendToQueue() override;

  /// Copies the player program into the drive's user export directory, replacing one there;
  /// a failed copy is told to the operator. Any thread.
  static void CopyPlayer();
  /// The same copy, told to nobody: whether the player is on the drive now (false also without a
  /// drive). For a caller that reports the whole export in one message. Any thread.
  static bool CopyPlayerUntold();
  /// Shows the translated `messageID` titled with the translated `title` on the GUI thread.
  /// Any thread.
  static void displayMessage(const QString& messageID, const QString& title);
  /// The player program copied; tests point it elsewhere, an empty path restores the default.
  static void SetPlayerProgram(const QString& path);
};

#endif
