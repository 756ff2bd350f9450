// GuiInputEvents.h: the events the console's input devices post to the focus widget.
#ifndef ZT_GUIENGINE_GUIINPUTEVENTS_H
#define ZT_GUIENGINE_GUIINPUTEVENTS_H

#include "GuiEngineExport.h"
#include "System/GuiEvents.h"

#include <QEvent>
#include <QKeyEvent>
#include <QString>

#include <cstdint>

/// A key of an input device: a plain key event that also names the device (527 console keyboard,
/// 519 recorder front panel).
class GUIENGINE_EXPORT ZtExtendedKeyEvent : public QKeyEvent {
 public:
  ZtExtendedKeyEvent(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, std::int32_t deviceId)
      : QKeyEvent(type, key, modifiers, QString(), false, 1), m_deviceID(deviceId) {}
  std::int32_t GetDeviceID() const { return m_deviceID; }

 private:
  std::int32_t m_deviceID;
};

/// One step of the jog (axis 0), the shuttle (1) or the joystick's twist (2). The axis has a name of
/// its own: a member called type would hide QEvent::type().
class GUIENGINE_EXPORT CKBOneAxisEvent : public QEvent {
 public:
  enum Axis { Jog = 0, Shuttle = 1, Twist = 2 };
  CKBOneAxisEvent(std::int16_t v, int axisType, std::uint32_t buttonState)
      : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kJogShuttle)),
        value(v),
        axis(axisType),
        state(buttonState) {}

  std::int16_t value;
  int axis;
  std::uint32_t state;
};

/// A button of the console keyboard: its control id (a key code) and its value, 1 while pressed.
class GUIENGINE_EXPORT CGKBDBtnEvent : public QEvent {
 public:
  CGKBDBtnEvent(int controlId, int value)
      : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kConsoleButton)), iControlID(controlId), iValue(value) {}

  int iControlID;
  int iValue;
};

/// An axis of the console keyboard: its number and its signed deflection, 0 when it is let go.
class GUIENGINE_EXPORT CGKBDAxisEvent : public QEvent {
 public:
  CGKBDAxisEvent(int axisNumber, int axisValue)
      : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kConsoleAxis)), axis(axisNumber), value(axisValue) {}

  int axis;
  int value;
};

/// A joystick deflection in the devices' raw mode: x below 0 left, above 0 right; y below 0 down,
/// above 0 up.
class GUIENGINE_EXPORT CKBTwoAxisEvent : public QEvent {
 public:
  CKBTwoAxisEvent(std::int16_t x, std::int16_t y, std::uint32_t buttonState)
      : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kJoystick)),
        x_value(x),
        y_value(y),
        state(buttonState) {}

  std::int16_t x_value;
  std::int16_t y_value;
  std::uint32_t state;
};

#endif
