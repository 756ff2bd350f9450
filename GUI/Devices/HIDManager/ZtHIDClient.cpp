// ZtHIDClient.cpp: the bridge's events and their hand-over to the GUI thread.
#include "ZtHIDClient.h"

#include "System/GuiInputEvents.h"
#include "System/Utility.h"
#include "System/ZtCheckedLocker.h"
#include "System/ZtDeviceEvents.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

static_assert(Qt::ShiftModifier == 0x02000000 && Qt::ControlModifier == 0x04000000 &&
                  Qt::AltModifier == 0x08000000 && Qt::MetaModifier == 0x10000000 &&
                  Qt::KeypadModifier == 0x20000000,
              "the devices' modifier bits are Qt's");
static_assert(Qt::KeyboardModifierMask == 0xFE000000, "the keyboard-modifier bits of a button state");
static_assert(Qt::Key_Left == 0x01000012 && Qt::Key_Up == 0x01000013 && Qt::Key_Right == 0x01000014 &&
                  Qt::Key_Down == 0x01000015,
              "the arrow keys of the joystick");

// What one device event becomes, as plain values: the Qt event itself is made on the GUI thread
// (a key event asks Qt for its input device, which belongs there).
struct ZtHidInput {
  enum Kind { kKeyPress, kKeyRelease, kArrow, kOneAxis, kTwoAxis } kind;
  int key = 0;
  unsigned modifiers = 0;
  std::int32_t deviceId = 0;
  std::int16_t first = 0;
  std::int16_t second = 0;
  int axis = 0;
  std::uint32_t state = 0;
};

namespace {

using Input = ZtHidInput;

constexpr unsigned kModifierBits = 0xFE000000u;

int CarrierType() {
  static const int type = QEvent::registerEventType();
  return type;
}

class Carrier : public QEvent {
 public:
  explicit Carrier(const Input& input) : QEvent(static_cast<QEvent::Type>(CarrierType())), input(input) {}
  const Input input;
};

QEvent* Build(const Input& in) {
  switch (in.kind) {
    case Input::kKeyPress:
    case Input::kKeyRelease:
      return new ZtExtendedKeyEvent(in.kind == Input::kKeyPress ? QEvent::KeyPress : QEvent::KeyRelease,
                                    in.key, Qt::KeyboardModifiers(in.modifiers), in.deviceId);
    case Input::kArrow:
      return new QKeyEvent(QEvent::KeyPress, in.key, Qt::ControlModifier, QString(), false, 1);
    case Input::kOneAxis:
      return new CKBOneAxisEvent(in.first, in.axis, in.state);
    case Input::kTwoAxis:
      return new CKBTwoAxisEvent(in.first, in.second, in.state);
  }
  return nullptr;
}

class Relay : public QObject {
 public:
  bool event(QEvent* event) override {
    // Before the first read of the event: a carrier was made on another thread, and the queue's
    // own lock is invisible to ThreadSanitizer.
#ifdef ZT_CHECKED_LOCKER_TSAN
    __tsan_acquire(event);
#endif
    if (event->type() != CarrierType()) return QObject::event(event);
    QWidget* receiver = QApplication::focusWidget();
    if (receiver == nullptr) receiver = QApplication::activeWindow();
    if (receiver == nullptr) receiver = CUtility::MainWidget();
    if (receiver != nullptr)
      QCoreApplication::postEvent(receiver, Build(static_cast<Carrier*>(event)->input));
    return true;
  }
};

unsigned Modifiers(Ostrel::ButtonState state) { return static_cast<unsigned>(state) & kModifierBits; }

Input Key(Input::Kind kind, const ZtKeyEvent& event) {
  Input in{kind};
  in.key = static_cast<int>(event.Key());
  in.modifiers = Modifiers(event.ButtonState());
  in.deviceId = event.DeviceID();
  return in;
}

Input Arrow(int key) {
  Input in{Input::kArrow};
  in.key = key;
  return in;
}

Input TwoAxis(std::int16_t x, std::int16_t y, Ostrel::ButtonState state) {
  Input in{Input::kTwoAxis};
  in.first = x;
  in.second = y;
  in.state = static_cast<std::uint32_t>(state);
  return in;
}

Input OneAxis(std::int16_t value, int axis, Ostrel::ButtonState state) {
  Input in{Input::kOneAxis};
  in.first = value;
  in.axis = axis;
  in.state = static_cast<std::uint32_t>(state);
  return in;
}

}  // namespace

ZtHIDClient::ZtHIDClient() : m_relay(new Relay()) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app != nullptr && m_relay->thread() != app->thread()) m_relay->moveToThread(app->thread());
}

ZtHIDClient::~ZtHIDClient() { delete m_relay; }

void ZtHIDClient::Deliver(const ZtHidInput& input) {
  if (QCoreApplication::instance() == nullptr) return;
  auto* carrier = new Carrier(input);
#ifdef ZT_CHECKED_LOCKER_TSAN
  __tsan_release(carrier);
#endif
  QCoreApplication::postEvent(m_relay, carrier);
}

void ZtHIDClient::OnKeyDown(ZtKeyEvent* /*event*/) {}

void ZtHIDClient::OnKeyPress(ZtKeyEvent* event) {
  if (event == nullptr) return;
  Deliver(Key(Input::kKeyPress, *event));
}

void ZtHIDClient::OnKeyUp(ZtKeyEvent* event) {
  if (event == nullptr) return;
  Deliver(Key(Input::kKeyRelease, *event));
}

void ZtHIDClient::OnMouseMove(ZtMouseEvent* /*event*/) {}
void ZtHIDClient::OnMouseDown(ZtMouseEvent* /*event*/) {}
void ZtHIDClient::OnMouseUp(ZtMouseEvent* /*event*/) {}

void ZtHIDClient::OnJoystick(ZtJoystickEvent* event) {
  if (event == nullptr) return;
  const Ostrel::ButtonState state = event->ButtonState();
  const Ostrel::EventType type = event->GetType();
  if (event->Mode() == Ostrel::UI) {
    if (type == Ostrel::JoystickX && event->X() != 0) {
      Deliver(Arrow(event->X() > 0 ? Qt::Key_Right : Qt::Key_Left));
    } else if (type == Ostrel::JoystickY && event->Y() != 0) {
      Deliver(Arrow(event->Y() > 0 ? Qt::Key_Up : Qt::Key_Down));
    } else if (type == Ostrel::JoystickTwist) {
      Deliver(OneAxis(event->Z(), CKBOneAxisEvent::Twist, state));
    }
  } else if (event->Mode() == Ostrel::RAW) {
    if (type == Ostrel::JoystickTwist)
      Deliver(OneAxis(event->Z(), CKBOneAxisEvent::Twist, state));
    else
      Deliver(TwoAxis(event->X(), event->Y(), state));
  }
}

void ZtHIDClient::OnJog(ZtJogShuttleEvent* event) {
  if (event == nullptr) return;
  Deliver(OneAxis(event->Value(), CKBOneAxisEvent::Jog, event->ButtonState()));
}

void ZtHIDClient::OnShuttle(ZtJogShuttleEvent* event) {
  if (event == nullptr) return;
  Deliver(OneAxis(event->Value(), CKBOneAxisEvent::Shuttle, event->ButtonState()));
}
