// ZtRender.h: the overlay renderer a tile draws its overlays with, a GUI plug-in created by name.
// The class is header-only: its virtual table is the interface between the tile and the renderer
// plug-in, which compiles the same header.
#ifndef ZT_VIDEOTILE_ZTRENDER_H
#define ZT_VIDEOTILE_ZTRENDER_H

#include "VideoWidgetTypes.h"

#include "System/ZtPlugin.h"
#include "System/ZtPtrList.h"

#include <QColor>
#include <QEvent>
#include <QObject>

class CQuellmarkObjectSize;
class CQuellmarkRegionInfo;
class QWidget;

/// A renderer of one tile's overlays. The tile holds one reference from the factory and hands
/// out further ones; the overlay events reach it through its Qt event handler, which is public
/// here so that the tile can hand an event on without posting it again. GUI thread.
class IZtRender : public IZtPlugin, public QObject {
 public:
  /// The colour the renderer clears to.
  virtual void SetBackgroundColor(const QColor& colour) = 0;
  /// Draws on `target` from now on.
  virtual void Init(QWidget* target) = 0;
  /// The drawing mode; a tile's overlays use 16.
  virtual void SetRenderMode(int mode) = 0;
  /// Non-zero: the picture is scaled to the target.
  virtual void SetScaleImage(int scale) = 0;
  /// The size the renderer draws at; 0 or below while it does not know.
  virtual int GetRenderWidth() = 0;
  virtual int GetRenderHeight() = 0;
  /// The motion grid being configured; the renderer copies what it keeps.
  virtual void SetMotionDeviceOverlay(CMotionDeviceOverlay& overlay) = 0;
  /// The analytics regions with the current one and the show-all flag, and the object sizes; the
  /// lists stay the caller's.
  virtual void SetQuellmarkDeviceOverlay(ZtPtrList<CQuellmarkRegionInfo>* regions, int nCurRegion,
                                         bool bShowAllRegions) = 0;
  virtual void SetQuellmarkDeviceObjectSizeOverlay(ZtPtrList<CQuellmarkObjectSize>* sizes) = 0;
  /// Shows or hides the overlays; `bUpdate` redraws them at once.
  virtual void ShowOverlays(bool bShow, bool bUpdate) = 0;
  /// The word of overlay bits the renderer draws.
  virtual void SetOverlayState(unsigned int state) = 0;
  virtual unsigned int GetOverlayState() = 0;
  /// The overlays let the picture under them through, or not.
  virtual void OverlayPassThroughOn() = 0;
  virtual void OverlayPassThroughOff() = 0;
  /// Draws the overlays again from their present data; Redraw draws the whole picture again.
  virtual void UpdateOverlays() = 0;
  virtual void Redraw() = 0;

  void customEvent(QEvent* e) override { QObject::customEvent(e); }
};

#endif
