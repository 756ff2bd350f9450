// VW_DigitalZoom.h: the digital zoom of a tile's picture and its picture in picture. GUI thread.
#ifndef ZT_VIDEOTILE_VW_DIGITALZOOM_H
#define ZT_VIDEOTILE_VW_DIGITALZOOM_H

#include "VideoWidgetTypes.h"

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRect>

class COnlineDeviceObj;
class CVideoPlaybackControl;
class CVideoWidget;
class IAVZOI;
class QEvent;
class QKeyEvent;
class QLabel;
class QMouseEvent;
class QTimer;
class QWheelEvent;

/// Enlarges part of the tile's picture up to eight times: the player draws only the zoom
/// rectangle of the stream, and a picture in picture in the tile's bottom-right third shows the
/// whole picture with a white box around the enlarged part. Keys, wheel, mouse drags, the console
/// joystick and the playback control bar move and size the rectangle. The tile sets
/// m_pVideoWidget when it is built; without it nothing reaches a player. A failure of the player
/// leaves the picture as it was drawn.
class CVW_DigitalZoom : public QObject {
  Q_OBJECT

 public:
  static constexpr float kMaxZoomFactor = 8.0F;
  static constexpr float kMinZoomFactor = 1.0F;
  /// A pan step: this share of the zoom rectangle's size.
  static constexpr double kPanStep = 0.02;
  static constexpr int kJoystickPeriodMs = 25;
  static constexpr int kJoystickTicks = 40;
  /// The pixel aspect of the picture in picture for PAL and NTSC streams.
  static constexpr double kPalAspect = 1.092592593;
  static constexpr double kNtscAspect = 0.9090909;

  CVW_DigitalZoom();
  ~CVW_DigitalZoom() override;
  CVW_DigitalZoom(const CVW_DigitalZoom&) = delete;
  CVW_DigitalZoom& operator=(const CVW_DigitalZoom&) = delete;

  CVideoWidget* m_pVideoWidget = nullptr;
  /// Whether the playback control may show its digital-zoom buttons; read once when built.
  bool m_bHasAccess = false;
  /// The whole picture in tile pixels: (0, 0) to (width, height), so right and bottom hold the
  /// tile's width and height (not QRect's width - 1).
  QRect m_VideoSurfaceRect;
  /// The enlarged part, in the same coordinates.
  QRect m_ZoomRect;
  bool m_bDigitalZoomMode = false;
  /// The mouse position of a drag's first move, -1 when none is stored.
  int m_nDigitalZoomPanX = -1;
  int m_nDigitalZoomPanY = -1;
  /// The console joystick's last deflections; the twist is the zoom.
  int m_nLastJoystickX = 0;
  int m_nLastJoystickY = 0;
  int m_nLastJoystickZ = 0;
  float m_ZoomFactor = kMinZoomFactor;
  /// The white outline in the picture in picture; made on first use, a child of the tile.
  QPointer<QLabel> m_pZoomBox;
  QTimer* m_pJoystickTimer = nullptr;
  /// Ticks the joystick timer has left.
  int m_nJoystickTimerDuration = 0;
  /// The label the picture in picture is drawn into; not owned, none unless one is provided.
  QPointer<QLabel> m_pPIPFrame;
  /// The player's view of the whole picture in the PIP frame, one reference held.
  IAVZOI* m_pAvPIP = nullptr;
  /// The still shown in the PIP frame while the tile is paused.
  QPixmap m_pausedPixmap;
  // The stream's video quality, read at each reset: 0 and -2 until known.
  int m_streamHeight = 0;
  int m_streamWidth = 0;
  int m_TV_FORMAT = -2;
  int m_VIDEO_SIZE = -2;
  bool m_bPAL = false;
  bool m_bNTSC = false;
  bool m_b2CIF = false;
  bool m_bH264 = false;

  /// Releases the player's PIP view.
  void CleanUp();
  void StopStreaming();
  /// Connects the bar's digital-zoom signals to the slots of the same names; once per bar.
  void SetupConnections(CVideoPlaybackControl* control);
  /// Hiding the bar's digital-zoom buttons also ends the zoom; they are shown only with access.
  void SetDigitalZoomVisibility(bool visible, CVideoPlaybackControl* control);
  void SetDigitalZoomVisibility(bool visible, CVideoPlaybackControl* control, COnlineDeviceObj* device);
  /// Each Handle... answers true when the zoom consumed the event. Keys, wheel and mouse count
  /// only with a device and in zoom mode; the joystick events always count.
  bool HandleEvent(QEvent* e, COnlineDeviceObj* device);
  bool HandleKeyPressEvent(QKeyEvent* e, COnlineDeviceObj* device);
  bool HandleMouseMoveEvent(QMouseEvent* e, COnlineDeviceObj* device);
  bool HandleWheelEvent(QWheelEvent* e, COnlineDeviceObj* device);
  /// Keeps the PIP frame and the zoom box in the tile's bottom-right corner.
  void resizeEventHandler();
  /// Has the player draw the whole picture in the tile's bottom-right third.
  void CreatePIPFrame();
  /// Shows the zoom box only in zoom mode, when enlarged and when `visible`.
  void SetPIPVisibility(bool visible);
  void SetZoomBoxLocation();
  /// While the tile is paused by the operator, draws its last frame and the PIP's again.
  void DigitalZoomRepaintLastFrame();
  void CreatePausePixmap();
  void DestroyPausePixmap();
  /// A tile going into playback draws the PIP through a view of its own in the PIP frame.
  void SwitchToPlayback();
  /// Moves the zoom rectangle one pan step on each axis whose value is not 0: a positive value
  /// toward smaller coordinates.
  void Pan(int dx, int dy);
  /// Sizes the zoom rectangle to the factor around its centre, shifted back into the picture.
  void DigitalZoom();

 public Q_SLOTS:
  virtual void DigitalZoomMode();
  virtual void DigitalZoomReset();
  virtual void DigitalZoomIn();
  virtual void DigitalZoomOut();
  virtual void DigitalZoomPanLeft();
  virtual void DigitalZoomPanRight();
  virtual void DigitalZoomPanUp();
  virtual void DigitalZoomPanDown();
  virtual void ResetZoomFactor();
  virtual void UpdateJoystick();
  /// Hands the zoom rectangle to the player as fractions of the picture and places the zoom box.
  virtual void sendUpdate();
  virtual bool isHandlingEvents();
  virtual void startJoystickTimer();
  /// Pans by joystick deflections (when enlarged before this call) and zooms by `dz`.
  virtual void DigitalZoomMove(int dx, int dy, int dz);

 public:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  /// Shifts the zoom rectangle back inside the picture on both axes.
  void ClampToSurface();
  /// The zoom rectangle as fractions of the picture; false while the picture has no size.
  bool Fractions(double* left, double* top, double* right, double* bottom) const;
  /// Reads the stream's height, width, TV format, size and coding from the tile's stream.
  void ReadStreamQuality();
};

#endif
