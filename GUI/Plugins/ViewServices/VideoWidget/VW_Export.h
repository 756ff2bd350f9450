// VW_Export.h: a tile's manual recording, export and snapshots; the tile sets m_pVideoWidget when
// it is built. GUI thread.
#ifndef ZT_VIDEOTILE_VW_EXPORT_H
#define ZT_VIDEOTILE_VW_EXPORT_H

#include "System/RkTypes.h"
#include "System/VWOverlays.h"
#include "System/ZtAutoRef.h"
#include "System/ZtTime.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

class COnlineDeviceObj;
class CVideoPlaybackControl;
class CVideoWidget;
class QEvent;
class QImage;
class QKeyEvent;
class StreamParameters;

/// Manual recording, export and snapshots of a tile.
///
/// A manual recording asks the camera's recorder (its VideoInput service, and its AudioInput
/// service for a camera with sound) to take the camera's streams in, renews the session every half
/// of the manual-record duration, and ends it by disconnecting. The session manager remembers the
/// session by camera and recorder, so any tile showing the camera can stop it.
///
/// An export is either live (the export manager records the tile's live stream until stopped) or,
/// while the tile plays a recording, marked by its start and end frames and then queued as a
/// recorded export. Every operation holds the tile's device lock where the tile's device is read.
class CVW_Export : public QObject {
  Q_OBJECT

 public:
  CVW_Export();
  ~CVW_Export() override;
  CVW_Export(const CVW_Export&) = delete;
  CVW_Export& operator=(const CVW_Export&) = delete;

  CVideoWidget* m_pVideoWidget = nullptr;
  RK_BOOL m_bExporting = 0;
  RK_BOOL m_bStartEndExport = 0;
  /// The start mark of a recorded export, in the console's local time.
  CZtTime m_startExportTime;
  RK_BOOL m_bRecordingOn = 0;
  /// Renews a manual recording's session; repeating.
  QTimer m_ManualRecordTimer;
  CZtAutoRef<StreamParameters> m_pManualRecordStreamParams;
  CZtAutoRef<StreamParameters> m_pManualRecordStreamParamsAudio;

  bool GetRecordingFlag() const { return m_bRecordingOn != 0; }
  bool GetExportingFlag() const { return m_bExporting != 0; }

  // Manual recording.
  /// The operator's record toggle.
  void record(bool bOn);
  /// Whether the recorder took the camera's video in.
  bool StartManualRecord();
  /// Whether a disconnect went to the recorder; the flag, frame and record button are reset
  /// whatever happened.
  bool StopManualRecord();
  bool StartRecord();
  bool StopRecord();
  /// The tile lets its device go: a recording it runs ends.
  void ReleaseDevice();

  // Export.
  void StartExport(RK_BOOL bStartEndExport);
  void StopExport(RK_BOOL bResetFrameAndButton);
  /// Events 1897 (the export dialog) and 1958 (a live export ended); others are left alone.
  void customEventHandler(QEvent* e);
  /// The dispatch's hook: offers the event to customEventHandler; never consumes it.
  bool HandleEvent(QEvent* e);
  /// The console's R (recording on or off) and X (export on or off), with a device and a control
  /// bar; the key is accepted when acted on.
  void keyReleaseEventHandler(QKeyEvent* e, COnlineDeviceObj* pDevice, CVideoPlaybackControl* pVPCtrl);

  // Snapshots.
  /// Fills `image` with the tile's current frame, stamped; left null without a frame.
  void snapshot(QImage* image);
  /// Draws the camera name and the date-time label onto `pImage` at their stamp places.
  void DrawTextOnSnapshot(QImage* pImage);
  /// Moves (`nXLoc`, `nYLoc`) to the right or bottom edge for the places that ask for it; the other
  /// places keep the values given.
  static void GetSnapshotOverlayLoc(MONITOR_CONFIGURATION::STAMP_LOCATION nLocation, int labelWidth,
                                    int nImageWidth, int nImageHeight, int& nXLoc, int& nYLoc);

 public Q_SLOTS:
  /// The operator's export toggle: a running export stops, and with `bExportOn` a new one starts
  /// (a recorded one while the tile plays a recording).
  void ExportSlot(bool bExportOn);
  /// Renews the manual recording; a failed renewal ends it with a message.
  void RefreshManualRecord();

 private:
  /// The tile's camera, its online recorder and the session manager's session id of the two (empty
  /// when it has none).
  struct RecordSession {
    COnlineDeviceObj* camera;
    COnlineDeviceObj* recorder;
    QString sessionId;
  };

  QWidget* Tile() const;
  /// The running manual recording of the tile's camera: none without a camera, without a session of
  /// the camera, or when its recorder is not online. Called with the tile's device lock held.
  std::optional<RecordSession> FindRecordSession() const;
};

#endif
