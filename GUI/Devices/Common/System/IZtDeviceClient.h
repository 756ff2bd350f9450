// IZtDeviceClient.h: what a subscriber of an input device is called back with. Callers in other
// libraries reach the operations by position: the order is part of the interface.
#ifndef ZT_DEVICES_IZTDEVICECLIENT_H
#define ZT_DEVICES_IZTDEVICECLIENT_H

class ZtKeyEvent;
class ZtMouseEvent;
class ZtJoystickEvent;
class ZtJogShuttleEvent;

/// Called on the device's input thread, under the device's subscription lock; the events stay the
/// device's (take a reference to keep one).
class IZtDeviceClient {
 public:
  virtual ~IZtDeviceClient() {}
  virtual void OnKeyDown(ZtKeyEvent* event) = 0;
  virtual void OnKeyUp(ZtKeyEvent* event) = 0;
  virtual void OnKeyPress(ZtKeyEvent* event) = 0;
  virtual void OnMouseMove(ZtMouseEvent* event) = 0;
  virtual void OnMouseDown(ZtMouseEvent* event) = 0;
  virtual void OnMouseUp(ZtMouseEvent* event) = 0;
  virtual void OnJoystick(ZtJoystickEvent* event) = 0;
  virtual void OnJog(ZtJogShuttleEvent* event) = 0;
  virtual void OnShuttle(ZtJogShuttleEvent* event) = 0;
};

#endif
