// VideoPlaybackControl.h: the playback control bar that can sit under a video tile: its VCR
// buttons, the digital-zoom button group, the PTZ-mode buttons and the zone-of-interest buttons.
// The bar keeps each shown or checked state itself; a tile only tells it what to show and
// listens to its signals. GUI thread.
#ifndef ZT_GUIENGINE_VIDEOPLAYBACKCONTROL_H
#define ZT_GUIENGINE_VIDEOPLAYBACKCONTROL_H

#include "GuiEngineExport.h"

#include <QString>
#include <QWidget>

class GUIENGINE_EXPORT CVideoPlaybackControl : public QWidget {
  Q_OBJECT

 public:
  explicit CVideoPlaybackControl(QWidget* parent = nullptr);
  ~CVideoPlaybackControl() override;

  // The digital-zoom button group: shown or hidden, and whether it shows the zoom as on.
  virtual void SetDigitalZoomButtonsVisible(bool bVisible);
  virtual bool GetDigitalZoomButtonsVisible() const;
  virtual void SetDigitalZoomOn(bool bOn);
  virtual bool GetDigitalZoomOn() const;

  // The PTZ buttons: whether this bar has the three mode buttons at all, the group hidden or
  // shown, and each mode button's check.
  virtual bool HasPTZModeButtons() const;
  void SetHasPTZModeButtons(bool bHas);
  virtual void SetPTZButtonGroupHidden(bool bHidden);
  virtual bool GetPTZButtonGroupHidden() const;
  virtual void SetPTZClickDragChecked(bool bChecked);
  virtual void SetPTZClickCenterChecked(bool bChecked);
  virtual void SetPTZResizeBoxChecked(bool bChecked);
  bool GetPTZClickDragChecked() const { return m_bClickDrag; }
  bool GetPTZClickCenterChecked() const { return m_bClickCenter; }
  bool GetPTZResizeBoxChecked() const { return m_bResizeBox; }

  // The VCR buttons, by the tile's button number: back to the released look, or shown pressed.
  virtual void ResetButton(int button);
  virtual void StartButton(int button);
  /// Flips the export button's look to match an export the tile ended itself.
  virtual void ForceExportButtonToggle();

  // The zone-of-interest buttons: configuration mode on the buttons and on the zone list, the
  // number of the camera's zones, and the group shown or hidden.
  virtual void SetZOIMode(bool bOn);
  virtual void SetZOIListMode(bool bOn);
  virtual void SetZOITotal(const QString& cameraUid);
  virtual void SetZOIButtonsVisible(bool bVisible);

 Q_SIGNALS:
  void digitalZoomMode();
  void digitalZoomReset();
  void digitalZoomIn();
  void digitalZoomOut();
  void digitalZoomPanLeft();
  void digitalZoomPanRight();
  void digitalZoomPanUp();
  void digitalZoomPanDown();
  void ptzClickDragMode();
  void ptzClickCenterMode();
  void ptzResizeBoxMode();

 private:
  bool m_bDigitalZoomVisible = false;
  bool m_bDigitalZoomOn = false;
  bool m_bHasPTZModeButtons = false;
  bool m_bPTZHidden = true;
  bool m_bClickDrag = false;
  bool m_bClickCenter = false;
  bool m_bResizeBox = false;
  bool m_bZOIMode = false;
  bool m_bZOIListMode = false;
  bool m_bZOIVisible = false;
  QString m_zoiCamera;
};

#endif
