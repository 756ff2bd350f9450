// VW_PTZHandler.h: the PTZ camera input of a tile. GUI thread.
#ifndef ZT_VIDEOTILE_VW_PTZHANDLER_H
#define ZT_VIDEOTILE_VW_PTZHANDLER_H

#include "KBDEvent.h"

#include <QObject>
#include <QTimer>

class IGuiLensCtrlAg;
class IGuiPositioningCtrlAg;
class IZtPlugin;
class COnlineDeviceObj;
class CVideoWidget;
class QEvent;
class QFocusEvent;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

/// Turns keys, mouse, wheel and console input on a PTZ camera's tile into camera commands through
/// the positioning and lens agents; the tile sets m_pVideoWidget when it is built.
///
/// The wanted input is kept as a keyboard state (ksNew) and compared in command units with the
/// state last sent (ksLastPos): pan -140 to 140, tilt -44 to 44, zoom -3 to 3 (only its sign goes,
/// as zoom code 2, 1 or 0). A send timer paces the commands: a stop goes at once, a movement at
/// once only when the timer is idle and otherwise on its next turn with the newest input; every
/// pan-and-tilt or zoom stop is sent nine times, 100 ms apart, the odd pan-and-tilt ones by the
/// acknowledged path while the system's PTZ lock service does not answer.
///
/// Pan, tilt and the zoom of the send turns need the user's positioning right on the camera
/// (without it no positioning agent is made and nothing is sent); every lens command (zoom, focus,
/// iris and their automatic modes) needs the lens right as well, asked before each command. A
/// missing agent skips its commands. A framework exception while sending is logged and leaves the
/// last-sent state and the stop counts as they were, so the next turn sends again.
class CVW_PTZHandler : public QObject {
  Q_OBJECT

 public:
  /// The right that lets a user steer a camera.
  static constexpr const char* kPositioningRight =
      "urn:schemas-varno-com#action#Camera#PositioningControl#SetPosition";
  /// The right that lets a user work a camera's lens.
  static constexpr const char* kLensRight = "urn:schemas-varno-com#action#Camera#LensControl#Zoom";
  /// The send timer's periods: stop repeats, the encoder that needs slower commands, the rest.
  static constexpr int kStopRepeatPeriodMs = 100;
  static constexpr int kSlowEncoderPeriodMs = 50;
  static constexpr int kSendPeriodMs = 35;
  static constexpr int kReadyDelayMs = 150;
  static constexpr int kKeyStopDelayMs = 125;
  static constexpr int kWheelRunMs = 500;
  /// The sends of one stop: the first and up to eight repeats.
  static constexpr int kStopRepeats = 8;

  CVW_PTZHandler();
  /// Gives back agents still held and deletes the timers.
  ~CVW_PTZHandler() override;
  CVW_PTZHandler(const CVW_PTZHandler&) = delete;
  CVW_PTZHandler& operator=(const CVW_PTZHandler&) = delete;

  CVideoWidget* m_pVideoWidget = nullptr;
  /// The lens agent of m_pLensPlugin, which holds one reference; none until InitAgents found one.
  IGuiLensCtrlAg* m_LensCtrl = nullptr;
  IZtPlugin* m_pLensPlugin = nullptr;
  /// The positioning agent of m_pPositioningPlugin, which holds one reference; none when the camera
  /// cannot be steered or the user may not.
  IGuiPositioningCtrlAg* m_PositioningCtrl = nullptr;
  IZtPlugin* m_pPositioningPlugin = nullptr;
  /// The wheel's zoom speed, -3 to 3.
  int m_iZWheelPos = 0;
  /// "WheelRunDelay": ends a wheel zoom 500 ms after its last notch.
  QTimer* m_tWheelTimer = nullptr;
  /// Mouse steering waits 150 ms after each press.
  QTimer m_startPTZ;
  /// "UPnPPositionDelay": the repeating send timer.
  QTimer* m_tPosTimer = nullptr;
  /// "KeyPTZDelay": stops pan and tilt 125 ms after an arrow key's release.
  QTimer* m_tKeyPTZTimer = nullptr;
  /// The pan and tilt command being sent goes by the acknowledged path.
  bool m_bSendPosReliably = false;
  /// Zoom stops sent since the zoom last moved.
  int m_nZoomStopCount = 0;
  /// Pan-and-tilt stops sent since pan or tilt last moved.
  int m_nPosZeroCount = 0;
  CKBDState ksNew;
  CKBDState ksLastPos;
  bool m_bPTZReady = false;
  /// The next turn sends even when the input did not change.
  bool m_bAlwaysSendPTZ = false;
  /// The user holds the positioning right on the tile's camera.
  bool m_bPTZEnabled = false;

  void InitVideoWidgetPTZFlag(COnlineDeviceObj* device);
  /// Makes the timers; a second call changes nothing.
  void InitPTZHandler();
  /// Gets the lens agent, and the positioning agent of a PTZ camera the user may steer. A plug-in
  /// under an agent's name that is not that agent is given back and taken as missing.
  void InitAgents(COnlineDeviceObj* device);
  void ReleaseAgents();
  void mousePressEventHandler(QMouseEvent* e);
  /// Each ...EventHandler answers true when it consumed (and accepted) the event.
  bool keyPressEventHandler(QKeyEvent* e, COnlineDeviceObj* device);
  bool keyReleaseEventHandler(QKeyEvent* e, COnlineDeviceObj* device);
  bool wheelEventHandler(QWheelEvent* e, COnlineDeviceObj* device);
  void focusOutEventHandler(QFocusEvent* e);
  /// Joystick (1926), jog and zoom axes (1925) and whole console states (1200); other events
  /// pass untouched.
  void customEventHandler(QEvent* e);
  /// Mouse steering at the tile position (xPan, yTilt): the tile's centre is rest, its edges full
  /// speed.
  void SetPanTiltFromScreen(int xPan, int yTilt, COnlineDeviceObj* device);
  void SetCameraAutoIris(bool on, COnlineDeviceObj* device);
  void SetCameraAutoFocus(bool on, COnlineDeviceObj* device);
  /// Sends what changed, or starts the send timer for the next turn.
  void NotifyDevice();

 public Q_SLOTS:
  void EnablePtz();
  void Focus(int nearFarStop);
  void Iris(int openCloseStop);
  void SendPositionMessage();
  void StopPTZ();
  void StopWheelZoom();

 private:
  /// An arrow key acts as the mouse held one pixel inside that edge of the tile.
  void KeyMove(int key);
  /// The send timer's period now: 100 ms while a stop repeats, else the camera's.
  int SendPeriod() const;
  /// Starts (or restarts) the send timer with that period.
  void StartSendTimer();
  /// Whether the user may work the lens of `device`.
  static bool MayWorkLens(COnlineDeviceObj* device);
  /// The lens agent, when it exists and the user may work the lens of `device`; else none.
  IGuiLensCtrlAg* LensFor(COnlineDeviceObj* device);
  /// The zoom and the pan and tilt parts of a send turn; they may throw CRkException.
  void SendZoom(COnlineDeviceObj* device, int oldZoom, int newZoom);
  void SendPanTilt(int oldPan, int oldTilt, int newPan, int newTilt);
};

#endif
