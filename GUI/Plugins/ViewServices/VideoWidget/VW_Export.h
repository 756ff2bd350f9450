// VW_Export.h: a tile's manual recording, export and snapshots; the tile sets m_pVideoWidget when
// it is built. GUI thread.
#ifndef ZT_VIDEOTILE_VW_EXPORT_H
#define ZT_VIDEOTILE_VW_EXPORT_H

class CVideoWidget;
class QEvent;
class QImage;

/// Manual recording, export and snapshots of a tile.
class CVW_Export {
 public:
  CVideoWidget* m_pVideoWidget = nullptr;
  bool m_bRecordingOn = false;
  bool m_bExporting = false;

  bool GetRecordingFlag() const { return m_bRecordingOn; }
  bool GetExportingFlag() const { return m_bExporting; }
  void StopExport(bool bForce);
  void ReleaseDevice();
  void record(bool bOn);
  bool StartManualRecord();
  void StopManualRecord();
  bool StartRecord();
  bool StopRecord();
  void DrawTextOnSnapshot(QImage* image);
  /// Offers an event to the export first; true when consumed.
  bool HandleEvent(QEvent* e);
};

#endif
