// OstrelDevice.h: the names the console's input devices and their callers share, free of Qt so
// that the HID reader library compiles without it.
#ifndef ZT_GUIENGINE_OSTRELDEVICE_H
#define ZT_GUIENGINE_OSTRELDEVICE_H

namespace Ostrel {
/// The key codes of the console (System/OstrelKeys.h lists them).
enum KeyType : int;
enum OstrelDeviceMode { RAW = 0, UI = 1 };
enum OstrelDeviceLightTemplateIDs {
  DefaultTemplate = 0,
  MenuOpen = 1,
  NumbersOn = 2,
  NumbersOff = 3,
  NumPadOn = 4,
  NumPadOff = 5,
  JogPadOn = 6,
  JogPadOff = 7,
  JoyPadOn = 8,
  JoyPadOff = 9,
  AllOn = 10,
  AllOff = 11,
  AllOnLow = 12,
  CancelOn = 13,
  OkCancelOn = 14,
  F1toF4On = 15,
  F1toF4Off = 16,
  F2toF4On = 17,
  F2toF4Off = 18,
  Login = 19,
  MonitorSelect = 20
};
enum OstrelDeviceLightTypes { NO_LIGHT = 0, MONO_LIGHT = 1, COLOR_LIGHT = 2 };
/// The type every device event carries.
enum EventType {
  None = 0,
  Timer = 1,
  MouseButtonPress = 2,
  MouseButtonRelease = 3,
  MouseButtonDblClick = 4,
  MouseMove = 5,
  KeyPress = 6,
  KeyRelease = 7,
  FocusIn = 8,
  FocusOut = 9,
  User = 1000,
  RawHid = 65009,
  JoystickX = 65010,
  JoystickY = 65011,
  JogPlus = 65012,
  JogMinus = 65013,
  ShuttlePlus = 65014,
  ShuttleMinus = 65015,
  JoystickXY = 65016,
  JoystickTwist = 65017,
  MaxUser = 65535
};
/// Bits of a device event's button state; the keyboard-modifier bits are Qt's.
enum ButtonState {
  NoButton = 0,
  LeftButton = 0x1,
  RightButton = 0x2,
  MidButton = 0x4,
  MouseButtonMask = 0x7,
  ShiftButton = 0x02000000,
  ControlButton = 0x04000000,
  AltButton = 0x08000000,
  MetaButton = 0x10000000,
  KeyButtonMask = 0x1E000000,
  Keypad = 0x20000000
};
}  // namespace Ostrel

#endif
