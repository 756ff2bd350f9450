// LMXKbKeys.h: the console keyboard's keys: their bits, HID usages, key codes and lamps, and the
// light templates the keyboard makes at start-up.
#ifndef ZT_DEVICES_LMXKBKEYS_H
#define ZT_DEVICES_LMXKBKEYS_H

#include "System/ZtDeviceEvents.h"

#include <cstdint>

class IZtDevice;

// Kept apart from the recorder panel's table of the same name, which may live in the same process.
namespace lmxkb {

/// The usages the keyboard's three units report.
enum LMXKbCtrlEventID : uint32_t {
  LMXKbJoystickX = 0x10030,
  LMXKbJoystickY = 0x10031,
  LMXKbJoystickFocus = 0x10032,
  LMXKbShuttle = 0x10037,
  LMXKbJog = 0x10038,
  LMXKbMinKbKeyID = 0x90001,
  LMXKbMaxKbKeyID = 0x90020
};

constexpr uint32_t kKeyRows = 32;

/// Row n: key bit n, usage 0x90001 + n; `deviceFD` and `value` change at run time.
extern OstrelCtrlMapping stc_KeyMapping[kKeyRows];

/// Makes the keyboard's light templates on `device`, which takes each.
void LoadKeyboardTemplates(IZtDevice& device);

/// Sets the lamp value of every row to 0.
void clearMapValues();

}  // namespace lmxkb

#endif
