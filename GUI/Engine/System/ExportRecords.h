// ExportRecords.h: the export jobs of the export manager, its dialogs and its queues: a playlist
// item holding the clips of one request, each clip one camera and one range.
#ifndef ZT_GUIENGINE_EXPORTRECORDS_H
#define ZT_GUIENGINE_EXPORTRECORDS_H

#include "System/ExportManager.h"
#include "System/ZtPlugin.h"
#include "System/ZtTime.h"

#include <QList>
#include <QPoint>
#include <QString>

class CLiveExporter;
class COnlineDeviceObj;
class QObject;

/// One camera and one requested range of an export, with what the queue and the flow learn of it.
/// The device object is not owned.
class CExportClips : public CUIDevice {
 public:
  CExportClips() = default;
  CExportClips(const CExportClips&) = delete;
  CExportClips& operator=(const CExportClips&) = delete;
  ~CExportClips() override = default;

  /// Forgets what the export wrote: its final path, its size and its duration texts.
  virtual void ClearFileInfo() {
    m_finalFilePath.clear();
    m_sizeText.clear();
  }

  CZtTime m_exportStartTime;
  CZtTime m_exportEndTime;
  /// Without extension until the export starts.
  QString m_filePath;
  /// The path the video export service gave the started export; where its file lies.
  QString m_finalFilePath;
  QPoint m_cameraNameLoc;
  RK_INT32 m_dateTimeLoc = 0;
  QPoint m_waterMarkLoc;
  QString m_waterMark;
  RK_INT32 m_cameraNameFontColor = 0;
  RK_INT32 m_dateTimeFontColor = 0;
  RK_INT32 m_waterMarkFontColor = 0;
  bool m_bHasVideo = false;
  bool m_bHasAudio = false;
  CZtTime m_videoStartTime;
  CZtTime m_videoEndTime;
  CZtTime m_audioStartTime;
  CZtTime m_audioEndTime;
  EXPORT_STATUS m_status = EXPORT_STATUS_UNKNOWN;
  int m_percentDone = 0;
  QString m_durationText;
  QString m_sizeText;
  QString m_cameraName;
};

/// One export job: its clips (owned; null entries are skipped) and the texts of the export lists.
class CPlaylistItem {
 public:
  CPlaylistItem() = default;
  CPlaylistItem(const CPlaylistItem&) = delete;
  CPlaylistItem& operator=(const CPlaylistItem&) = delete;
  virtual ~CPlaylistItem() { qDeleteAll(m_clips); }

  /// The first entry of m_clips (which may be null), or null without clips.
  virtual CExportClips* GetFirstClip() { return m_clips.isEmpty() ? nullptr : m_clips.first(); }
  /// Called once when the item enters the log of finished exports.
  virtual void Finish() {}

  QList<CExportClips*> m_clips;
  QString m_fileName;
  QString m_playlistFileName;
  QString m_exportDir = QStringLiteral("");
  QString m_exportFormat;
  QString m_exportFormatDisplayName;
  EXPORT_ITEM_TYPE m_exportItemType = EXPORT_ITEM_TYPE_GENERIC;
  /// The export goes into a playlist directory and its file names are final.
  bool m_bPlaylist = true;
  CZtTime m_queuedTime;
  CZtTime m_finishedTime;
  QString m_durationText;
  QString m_sizeText;
  /// Told of a live export's end; not owned.
  QObject* m_pMsgObject = nullptr;
  CLiveExporter* m_pLiveExporter = nullptr;
};

#endif
