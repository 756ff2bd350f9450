// CustomEvents.h: the export events that the export manager, the video export service, the live
// exporter and the export dialogs post to one another.
#ifndef ZT_GUICOMMON_CUSTOMEVENTS_H
#define ZT_GUICOMMON_CUSTOMEVENTS_H

#include "KvfWriter/ZtTime.h"
#include "System/GuiEvents.h"
#include "System/RkTypes.h"

#include <QEvent>
#include <QRect>
#include <QString>

class CExportClips;
class CExportItem;
class CExportManager;
class CPlaylistItem;
class QAction;
class QLabel;
class QWidget;

/// Progress and end of an export (posted; the receiver owns it). The item is null for the recorded
/// export and the live export's item otherwise.
class CExportUpdateEvent : public QEvent {
 public:
  enum EXPORT_UPDATE_TYPE {
    EXPORT_UPDATE_TYPE_UNKNOWN = 0,
    EXPORT_UPDATE_TYPE_PERCENT_DONE = 1,
    EXPORT_UPDATE_TYPE_DONE = 2,
    EXPORT_UPDATE_TYPE_FAILED = 3,
    EXPORT_UPDATE_TYPE_FILE_OPEN_FAILED = 4,
    EXPORT_UPDATE_TYPE_FILE_WRITE_FAILED = 5,
    EXPORT_UPDATE_TYPE_FILE_CLOSE_FAILED = 6,
    EXPORT_UPDATE_TYPE_INIT_FAILED = 7,
    EXPORT_UPDATE_TYPE_NOTHING_TO_EXPORT = 8,
    EXPORT_UPDATE_TYPE_TODISK_DONE = 9,
    EXPORT_UPDATE_TYPE_TODISK_FAILED = 10,
  };
  CExportUpdateEvent() : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kExportUpdate)) {}

  EXPORT_UPDATE_TYPE m_type = EXPORT_UPDATE_TYPE_UNKNOWN;
  /// Meaningful for EXPORT_UPDATE_TYPE_PERCENT_DONE.
  RK_INT32 m_percentDone = 0;
  CPlaylistItem* m_pPlaylistItem = nullptr;  ///< Not owned.
  /// The export manager's number of the clip the event is about, so that what a stopped clip left
  /// queued never reaches the next one; 0 from posters that do not know it.
  RK_UINT32 m_clipGeneration = 0;
};

/// What the export manager posts to itself about its recorded queue.
class CExportManagerUpdate : public QEvent {
 public:
  enum EM_UPDATE_TYPE {
    EM_UPDATE_TYPE_UNKNOWN = 0,
    EM_UPDATE_TYPE_RECORDED_EXPORT_ADDED = 1,
    EM_UPDATE_TYPE_RECORDED_EXPORT_CANCEL = 2,
    EM_UPDATE_TYPE_RECORDED_EXPORT_CANCEL_ALL = 3,
  };
  CExportManagerUpdate() : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kExportManagerUpdate)) {}

  EM_UPDATE_TYPE m_type = EM_UPDATE_TYPE_UNKNOWN;
  CPlaylistItem* m_pPlaylistItem = nullptr;  ///< Not owned.
};

/// The progress of a live export: the times the service saw, the rates the live exporter adds.
/// Copied member by member, the event's type and flags included.
class CLiveExportUpdateEvent : public QEvent {
 public:
  CLiveExportUpdateEvent() : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kLiveExportUpdate)) {}
  CLiveExportUpdateEvent(const CLiveExportUpdateEvent&) = default;
  CLiveExportUpdateEvent& operator=(const CLiveExportUpdateEvent&) = default;
  ~CLiveExportUpdateEvent() override = default;

  CPlaylistItem* m_pPlaylistItem = nullptr;  ///< Not owned.
  RK_UINT32 m_audioBytesPerSecond = 0;
  RK_UINT32 m_videoBitRate = 0;
  bool m_bAudioStartTimeSet = false;
  CZtTime m_audioStartTime;
  CZtTime m_audioEndTime;
  bool m_bVideoStartTimeSet = false;
  CZtTime m_videoStartTime;
  CZtTime m_videoEndTime;
};

/// A live export's video frame for the video export service, handed over by a direct call. The
/// frame and its stream header stay the decoder's producer's: the service copies what it keeps
/// before its notify returns.
class CExportImgReady : public QEvent {
 public:
  CExportImgReady() : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kExportImgReady)) {}
  CExportImgReady(const CExportImgReady&) = default;
  CExportImgReady& operator=(const CExportImgReady&) = default;
  ~CExportImgReady() override = default;

  unsigned char* m_pImg = nullptr;
  RK_UINT32 m_width = 0;
  RK_UINT32 m_height = 0;
  RK_UINT32 m_length = 0;
  RK_BOOL m_frameRateSet = 0;
  float m_framesPerSecond = 0;
  RK_BOOL m_bExtraDataChanged = 0;
  unsigned char* m_pExtraData = nullptr;
  RK_UINT32 m_extraDataLength = 0;
  CZtTime m_embeddedTime;
  QString m_cameraName;
};

/// A live export's audio frame, handed over as CExportImgReady hands its frame.
class CExportAudioReady : public QEvent {
 public:
  CExportAudioReady() : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kExportAudioReady)) {}
  CExportAudioReady(const CExportAudioReady&) = default;
  CExportAudioReady& operator=(const CExportAudioReady&) = default;
  ~CExportAudioReady() override = default;

  unsigned char* m_pAudioFrame = nullptr;
  RK_UINT32 m_length = 0;
  CZtTime m_embeddedTime;
};

/// What the export manager tells its observers (the export dialogs), in registration order. The
/// items and clips stay the manager's.
class IExportManagerUpdate {
 public:
  virtual ~IExportManagerUpdate() = default;
  virtual void SetExportManager(CExportManager* manager) = 0;
  virtual void Init(QWidget* pMainWidget) = 0;
  virtual void Close() = 0;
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
  virtual void SetStatusExportButton(QLabel* label) = 0;
  virtual void ShowExportManagerDialog() = 0;
  virtual void ConnectExportManagerAction(QAction* action) = 0;
  virtual bool IsExportManagerDlgBlockingRect(QRect rect) = 0;
  virtual bool IsExportManagerDlgShown() = 0;
  virtual void SetAVStreamCreatedFlag(QEvent* event) = 0;
};

#endif
