// PanelInterface.h: the console's own hiddev devices: front panel, gizmo and the
// keypad family (keypad, joystick, jog shuttle).
#ifndef ZT_TOOLS_PANELINTERFACE_H
#define ZT_TOOLS_PANELINTERFACE_H

#include "Interface.h"

/// The front panel (product 0x20B): relay, two coloured and 14 on/off lights,
/// special functions, keys, alarms, temperatures and voltages. Operations answer
/// `HidResult` codes. Light settings are sent with the next report: an operation
/// that fails part-way leaves what it set for the next send.
class CPanelInterface : public CHIDinterface {
 public:
  using CHIDinterface::CHIDinterface;

  int SwitchToDownload() override;
  int FindFirst(unsigned* productId) override;
  int FindNext(unsigned* productId) override;
  int SetFunctionSwitch(bool on) override;

  int SendSpecialFunction(int code);
  int SendSpecialFunctionWithData(int code, int low, int high);
  int WatchdogPulse();
  /// 0 seconds switches the watchdog off.
  int SetWatchdogTime(unsigned short seconds);
  int ForceResponse();
  int SendFunction7();
  int SendFunction8(unsigned short value);
  int SetRelay(unsigned index, unsigned value);
  int SetColorLight(unsigned index, int firstHalf, int secondHalf);
  int SetOnOffLight(unsigned index, bool firstHalf, bool secondHalf);
  int GetKeyAlarm(bool* active, unsigned index);
  int GetTemperature(int* value, unsigned index);
  int GetVoltage(int* value, unsigned index);
  /// 0 when the device's input report is a special response, else 3.
  int ReadSpecialInputReport();

  static const char* KeyAlarmName(unsigned index);
  static const char* KeyAlarmNameByUsage(unsigned usage);
  static const char* TemperatureName(unsigned index);
  static const char* TemperatureNameByUsage(unsigned usage);
  static const char* VoltageName(unsigned index);
  static const char* VoltageNameByUsage(unsigned usage);
};

/// The gizmo (product 0x207): the front panel's reports plus nine keys, a
/// two-axis joystick, a jog dial and a shuttle ring. Its own operations answer
/// true on success; the inherited ones `HidResult` codes.
class CGizmoInterface : public CHIDinterface {
 public:
  using CHIDinterface::CHIDinterface;

  int SwitchToDownload() override;
  int FindFirst(unsigned* productId) override;
  int FindNext(unsigned* productId) override;
  int SetFunctionSwitch(bool on) override;

  bool SendSpecialFunction(int code);
  bool SendSpecialFunctionWithData(int code, int low, int high);
  bool WatchdogPulse();
  bool SetWatchdogTime(unsigned short seconds);
  bool ForceResponse();
  bool SendFunction7();
  bool SendFunction8(unsigned short value);
  bool SetRelay(unsigned index, unsigned value);
  bool SetColorLight(unsigned index, int firstHalf, int secondHalf);
  bool SetOnOffLight(unsigned index, bool firstHalf, bool secondHalf);
  bool GetKeyAlarm(bool* active, unsigned index);
  bool GetTemperature(int* value, unsigned index);
  bool GetVoltage(int* value, unsigned index);
  bool ReadSpecialInputReport();
  bool GetGizmoKey(bool* pressed, unsigned index);
  bool GetJoystickAxis(int* value, unsigned index);
  bool GetJog(int* value, unsigned index);
  bool GetShuttle(int* value, unsigned index);
  bool SetOutputField5(int value);
  bool SetOutputField6(unsigned index, int value);
  bool SetOutputField7(unsigned index, bool on);

  static const char* KeyAlarmName(unsigned index);
  static const char* KeyAlarmNameByUsage(unsigned usage);
  static const char* GizmoKeyName(unsigned index);
  static const char* GizmoKeyNameByUsage(unsigned usage);
  static const char* JoystickAxisName(unsigned index);
  static const char* JoystickAxisNameByUsage(unsigned usage);
  static const char* JogName(unsigned index);
  static const char* JogNameByUsage(unsigned usage);
  static const char* ShuttleName(unsigned index);
  static const char* ShuttleNameByUsage(unsigned usage);
};

/// The keypad, joystick and jog-shuttle units (products 0x20F, 0x210, 0x211),
/// one class for the three; their function switch runs the other way round.
class CKbdInterface : public CHIDinterface {
 public:
  using CHIDinterface::CHIDinterface;

  int SwitchToDownload() override;
  int FindFirst(unsigned* productId) override;
  int FindNext(unsigned* productId) override;
  int SetFunctionSwitch(bool on) override;

  int SendSpecialFunction(int code);
  int ReadSpecialInputReport();
};

#endif
