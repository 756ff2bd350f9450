// LMXKbEvents.cpp: the console keyboard's raw HID input turned into key, joystick, jog and shuttle
// events for its subscribers, on the reader's thread.
#include "LMXKbd.h"

#include "System/IZtDeviceWriter.h"
#include "System/OstrelKeys.h"
#include "System/ZtMutex.h"

#include <sys/time.h>

namespace lmxkb {

namespace {

// The reader's answers.
constexpr E_RESULT kHandled = 1;
// Tells the reader that the usage belongs to none of the ranges Notify knows.
constexpr E_RESULT kNotMine = 4;
// Asks for the same input again while a key or the joystick is held.
constexpr E_RESULT kRepeat = 5;

// In user-interface mode the joystick makes at most one event in this many milliseconds.
constexpr int32_t kJoystickSpacingMs = 100;

// The result is cut to 32 bits and wraps after about 49.7 days. Being wall time it can also step
// back, which createUIJoystickEvent allows for.
uint32_t WallClockMs() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  return static_cast<uint32_t>(tv.tv_sec) * 1000U + static_cast<uint32_t>(tv.tv_usec) / 1000U;
}

const OstrelCtrlMapping* RowOfUsage(uint32_t usage) {
  for (const auto& row : stc_KeyMapping)
    if (row.rawKey == usage) return &row;
  return nullptr;
}

}  // namespace

// Sorts a usage by range: 0x90001 to 0x90020 are keys, 0x10030 to 0x10032 the joystick axes, and
// jog and shuttle are matched singly. A null event counts as handled.
E_RESULT LMXKbd::Notify(const ZtRawHIDEvent* event) {
  if (event == nullptr) return kHandled;
  const uint32_t usage = event->ID();
  const int32_t value = event->Value();
  if (usage >= LMXKbMinKbKeyID && usage <= LMXKbMaxKbKeyID) return handleDispatchKeypress(usage, value);
  if (usage >= LMXKbJoystickX && usage <= LMXKbJoystickFocus) return handleDispatchJoystick(usage, value);
  if (usage == LMXKbJog || usage == LMXKbShuttle) return handleDispatchJogShuttle(usage, value);
  return kNotMine;
}

// Leaves *event null when the usage has no row, so callers must test the pointer and not the
// result. The key bit comes from the usage: 0x90005 gives 1 << 4 = 0x10, the same bit as in its
// table row. The caller releases the event.
E_RESULT LMXKbd::createKeyEvent(uint32_t id, int32_t value, ZtKeyEvent** event) {
  *event = nullptr;
  const OstrelCtrlMapping* row = RowOfUsage(id);
  if (row == nullptr) return kHandled;
  auto* writer = new ZtDeviceWriter(getDeviceHandleFromRawKey(id), stc_KeyMapping, kKeyRows);
  *event = new ZtKeyEvent(value != 0 ? Ostrel::KeyPress : Ostrel::KeyRelease, row->keyboardKey,
                          static_cast<int32_t>(1U << (id - LMXKbMinKbKeyID)), Ostrel::NoButton,
                          kKeyUnitProduct, writer);
  return kHandled;
}

// Returns how many clients accepted the event, which handleDispatchKeypress needs to decide on
// repeating. The client list stays locked during the callbacks. An exception from a client ends
// the round but does not reach the reader's thread.
int LMXKbd::DispatchKeyCalls(ZtKeyEvent* event, bool press) {
  const int32_t eventMask = press ? kZtKeyPressMask : (kZtKeyReleaseMask | kZtKeyReleaseMask2);
  const Ostrel::KeyType key = event->Key();
  int qualified = 0;
  try {
    CZtMutexAutoLock lock(m_DeviceClients.GetLock());
    for (auto it = m_DeviceClients.First(); it != m_DeviceClients.Last(); ++it) {
      if (*it == nullptr || !(*it)->SupportsEvent(event->DeviceKeyID(), eventMask)) continue;
      IZtDeviceClient* client = (*it)->GetDeviceIF();
      if (client == nullptr) continue;
      // Counted before the call, so a client also counts when its release leads to no callback.
      ++qualified;
      if (key == Ostrel::Key_Enter) {
        // The joystick's select key goes down on press and completes on release.
        if (press)
          client->OnKeyDown(event);
        else
          client->OnKeyPress(event);
      } else if (press) {
        // Ordinary keys act on press. Their release is passed on only for the keys listed below,
        // which clients may follow while held.
        client->OnKeyPress(event);
      } else if (key == Ostrel::Key_F1 || key == Ostrel::Key_F2 || key == Ostrel::Key_F4 ||
                 key == Ostrel::Key_Plus || key == Ostrel::Key_Minus) {
        client->OnKeyUp(event);
      }
    }
  } catch (...) {
  }
  return qualified;
}

E_RESULT LMXKbd::handleDispatchKeypress(uint32_t id, int32_t value) {
  ZtKeyEvent* event = nullptr;
  createKeyEvent(id, value, &event);
  if (event == nullptr) return kHandled;
  const bool press = value == 1;
  const int qualified = DispatchKeyCalls(event, press);
  // The key is read before Release, after which the event must not be touched.
  const Ostrel::KeyType key = event->Key();
  event->Release(-1);
  // A held plus or minus keeps repeating through the reader until it is let go.
  if (press && qualified > 0 && (key == Ostrel::Key_Plus || key == Ostrel::Key_Minus)) return kRepeat;
  return kHandled;
}

// Makes an event for one axis, or returns nullptr when the sample is to be dropped. A value of 0
// passes regardless of timing, so that clients learn at once that the stick is centred.
ZtJoystickEvent* LMXKbd::createUIJoystickEvent(uint32_t id, int32_t value) {
  const Ostrel::EventType type = id == LMXKbJoystickX   ? Ostrel::JoystickX
                                 : id == LMXKbJoystickY ? Ostrel::JoystickY
                                                        : Ostrel::JoystickTwist;
  const uint32_t now = m_clock ? m_clock() : WallClockMs();
  int32_t elapsed = static_cast<int32_t>(now - m_prevJoystickTimeUI);
  // With no earlier event, or after the clock stepped back, the sample counts as spaced widely
  // enough. Otherwise, with the last event at 5000, a sample at 5060 is dropped and one at 5100
  // may pass.
  if (m_prevJoystickTimeUI == 0 || elapsed < 0) elapsed = kJoystickSpacingMs;

  bool make = false;
  if (value == 0) {
    make = true;
  } else {
    bool allowed = true;
    if (id != LMXKbJoystickFocus) {
      const int32_t old = id == LMXKbJoystickX ? m_oldX : m_oldY;
      const int32_t previous = id == LMXKbJoystickX ? m_lastSampledX : m_lastSampledY;
      // The spring-back of a released stick must not look like new movement. After an event with
      // 80, a sample of 50 is dropped. m_oldX then stays at 80, so a following 60 is dropped as
      // well.
      const bool towardsCentre = (value > 0 && value < old) || (value < 0 && value > old);
      if (towardsCentre && previous != 0) allowed = false;
    }
    make = allowed && elapsed >= kJoystickSpacingMs;
  }
  if (!make) {
    // The twist value is kept even without an event, whereas a dropped X or Y leaves the value of
    // the last event in place for the comparison above.
    if (id == LMXKbJoystickFocus) m_oldZ = value;
    return nullptr;
  }
  m_prevJoystickTimeUI = now;
  // Only the axis that reported is filled in; the other two stay 0 in this mode.
  int16_t x = 0;
  int16_t y = 0;
  int16_t z = 0;
  const auto v = static_cast<int16_t>(value);
  if (id == LMXKbJoystickX) {
    m_oldX = value;
    x = v;
  } else if (id == LMXKbJoystickY) {
    m_oldY = value;
    y = v;
  } else {
    m_oldZ = value;
    z = v;
  }
  return new ZtJoystickEvent(type, x, y, z, Ostrel::UI, Ostrel::NoButton, kJoystickProduct, nullptr);
}

// Each sample makes an event here, without spacing or filtering, and it carries all three axes.
ZtJoystickEvent* LMXKbd::createRAWJoystickEvent(uint32_t id, int32_t valueX, int32_t valueY, int32_t valueZ) {
  m_oldX = valueX;
  m_oldY = valueY;
  m_oldZ = valueZ;
  return new ZtJoystickEvent(id == LMXKbJoystickFocus ? Ostrel::JoystickTwist : Ostrel::JoystickXY,
                             static_cast<int16_t>(valueX), static_cast<int16_t>(valueY),
                             static_cast<int16_t>(valueZ), Ostrel::RAW, Ostrel::NoButton, kJoystickProduct,
                             nullptr);
}

E_RESULT LMXKbd::handleDispatchJoystick(uint32_t id, int32_t value) {
  m_JoystickMode = GetMode();
  // A report names one axis, so the other two are filled from the stored values.
  int32_t x = m_oldX;
  int32_t y = m_oldY;
  int32_t z = m_oldZ;
  if (id == LMXKbJoystickX)
    x = value;
  else if (id == LMXKbJoystickY)
    y = value;
  else
    z = value;
  ZtJoystickEvent* event =
      m_JoystickMode == Ostrel::UI ? createUIJoystickEvent(id, value) : createRAWJoystickEvent(id, x, y, z);
  // Stored only after the event is made, because createUIJoystickEvent compares the new value with
  // the previous sample.
  m_lastSampledX = x;
  m_lastSampledY = y;
  m_lastSampledZ = z;
  if (event == nullptr) return kHandled;
  try {
    DispatchJoystick(event);
  } catch (...) {
  }
  // Worked out before Release, as the event may be gone afterwards.
  const bool moved = event->X() != 0 || event->Y() != 0 || event->Z() != 0;
  event->Release(-1);
  // The mode is asked for again because a client may have changed it during the dispatch. A
  // centred stick ends the repeating.
  return GetMode() == Ostrel::UI && moved ? kRepeat : kHandled;
}

E_RESULT LMXKbd::handleDispatchJogShuttle(uint32_t id, int32_t value) {
  const bool jog = id == LMXKbJog;
  // The sign picks the event type, and 0 counts as plus. The value keeps its sign, so -3 on the
  // jog makes a JogMinus event carrying -3.
  const Ostrel::EventType type = jog ? (value >= 0 ? Ostrel::JogPlus : Ostrel::JogMinus)
                                     : (value >= 0 ? Ostrel::ShuttlePlus : Ostrel::ShuttleMinus);
  auto* event =
      new ZtJogShuttleEvent(type, static_cast<int16_t>(value), Ostrel::NoButton, kJogShuttleProduct, nullptr);
  try {
    if (jog)
      DispatchJog(event);
    else
      DispatchShuttle(event);
  } catch (...) {
  }
  event->Release(-1);
  return kHandled;
}

}  // namespace lmxkb
