// VW_PTZHandler.h: the PTZ camera input of a tile. GUI thread.
#ifndef ZT_VIDEOTILE_VW_PTZHANDLER_H
#define ZT_VIDEOTILE_VW_PTZHANDLER_H

#include <QObject>

class CGuiLensCtrlAg;
class CGuiPositioningCtrlAg;
class COnlineDeviceObj;
class CVideoWidget;
class QEvent;
class QFocusEvent;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

/// Turns keys, mouse, wheel and console input on a PTZ camera's tile into camera commands through
/// the positioning and lens agents; the tile sets m_pVideoWidget when it is built.
class CVW_PTZHandler : public QObject {
  Q_OBJECT

 public:
  CVW_PTZHandler();
  ~CVW_PTZHandler() override;
  CVW_PTZHandler(const CVW_PTZHandler&) = delete;
  CVW_PTZHandler& operator=(const CVW_PTZHandler&) = delete;

  CVideoWidget* m_pVideoWidget = nullptr;
  CGuiLensCtrlAg* m_LensCtrl = nullptr;
  /// None when the camera cannot be steered or the user may not.
  CGuiPositioningCtrlAg* m_PositioningCtrl = nullptr;

  void InitVideoWidgetPTZFlag(COnlineDeviceObj* device);
  void InitPTZHandler();
  /// Gets the lens agent, and the positioning agent of a PTZ camera the user may steer.
  void InitAgents(COnlineDeviceObj* device);
  void ReleaseAgents();
  void mousePressEventHandler(QMouseEvent* e);
  bool keyPressEventHandler(QKeyEvent* e, COnlineDeviceObj* device);
  bool keyReleaseEventHandler(QKeyEvent* e, COnlineDeviceObj* device);
  bool wheelEventHandler(QWheelEvent* e, COnlineDeviceObj* device);
  void focusOutEventHandler(QFocusEvent* e);
  void customEventHandler(QEvent* e);
  void SetPanTiltFromScreen(int xPan, int yTilt, COnlineDeviceObj* device);
  void SetCameraAutoIris(bool on, COnlineDeviceObj* device);
  void SetCameraAutoFocus(bool on, COnlineDeviceObj* device);

 public Q_SLOTS:
  void EnablePtz();
  void Focus(int nearFarStop);
  void Iris(int openCloseStop);
  void SendPositionMessage();
  void StopPTZ();
  void StopWheelZoom();
};

#endif
