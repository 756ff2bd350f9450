// ZtHIDClient.h: the HID manager's input bridge: device events become Qt key, one-axis and two-axis
// events for the widget that has the input.
#ifndef ZT_DEVICES_ZTHIDCLIENT_H
#define ZT_DEVICES_ZTHIDCLIENT_H

#include "System/IZtDeviceClient.h"

class QObject;
struct ZtHidInput;

/// Called on the devices' input threads. Nothing there asks Qt for the focus widget or the active
/// window: what each device event becomes goes, inside a carrier, to a relay object of the GUI
/// thread, which picks the receiver (focus widget, else active window, else the main widget) when it
/// runs, makes the Qt event and posts it there; with no receiver nothing is made.
class ZtHIDClient : public IZtDeviceClient {
 public:
  ZtHIDClient();
  ~ZtHIDClient() override;
  ZtHIDClient(const ZtHIDClient&) = delete;
  ZtHIDClient& operator=(const ZtHIDClient&) = delete;

  void OnKeyDown(ZtKeyEvent* event) override;
  void OnKeyUp(ZtKeyEvent* event) override;
  void OnKeyPress(ZtKeyEvent* event) override;
  void OnMouseMove(ZtMouseEvent* event) override;
  void OnMouseDown(ZtMouseEvent* event) override;
  void OnMouseUp(ZtMouseEvent* event) override;
  void OnJoystick(ZtJoystickEvent* event) override;
  void OnJog(ZtJogShuttleEvent* event) override;
  void OnShuttle(ZtJogShuttleEvent* event) override;

 private:
  void Deliver(const ZtHidInput& input);

  QObject* m_relay;
};

#endif
