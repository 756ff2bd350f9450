// ZtHIDClient.cpp: the bridge's events and their hand-over to the GUI thread.
#include "ZtHIDClient.h"

#include "System/GuiInputEvents.h"
#include "System/Utility.h"
#include "System/ZtCheckedLocker.h"
#include "System/ZtDeviceEvents.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <memory>

static_assert(Qt::ShiftModifier == 0x02000000 && Qt::ControlModifier == 0x04000000 &&
                  Qt::AltModifier == 0x08000000 && Qt::MetaModifier == 0x10000000 &&
                  Qt::KeypadModifier == 0x20000000,
              "the devices' modifier bits are Qt's");
static_assert(Qt::KeyboardModifierMask == 0xFE000000, "the keyboard-modifier bits of a button state");
static_assert(Qt::Key_Left == 0x01000012 && Qt::Key_Up == 0x01000013 && Qt::Key_Right == 0x01000014 &&
                  Qt::Key_Down == 0x01000015,
              "the arrow keys of the joystick");

namespace {

constexpr unsigned kModifierBits = 0xFE000000u;

int CarrierType() {
  static const int type = QEvent::registerEventType();
  return type;
}

// One built event on its way to the GUI thread; deleted with it when it never arrives.
class Carrier : public QEvent {
 public:
  explicit Carrier(QEvent* payload) : QEvent(static_cast<QEvent::Type>(CarrierType())), m_payload(payload) {}
  QEvent* Take() { return m_payload.release(); }

 private:
  std::unique_ptr<QEvent> m_payload;
};

class Relay : public QObject {
 public:
  bool event(QEvent* event) override {
    if (event->type() != CarrierType()) return QObject::event(event);
#ifdef ZT_CHECKED_LOCKER_TSAN
    __tsan_acquire(event);
#endif
    QEvent* payload = static_cast<Carrier*>(event)->Take();
    QWidget* receiver = QApplication::focusWidget();
    if (receiver == nullptr) receiver = QApplication::activeWindow();
    if (receiver == nullptr) receiver = CUtility::MainWidget();
    if (receiver != nullptr)
      QCoreApplication::postEvent(receiver, payload);
    else
      delete payload;
    return true;
  }
};

Qt::KeyboardModifiers Modifiers(Ostrel::ButtonState state) {
  return Qt::KeyboardModifiers(static_cast<unsigned>(state) & kModifierBits);
}

QEvent* Arrow(int key) {
  return new QKeyEvent(QEvent::KeyPress, key, Qt::ControlModifier, QString(), false, 1);
}

}  // namespace

ZtHIDClient::ZtHIDClient() : m_relay(new Relay()) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app != nullptr && m_relay->thread() != app->thread()) m_relay->moveToThread(app->thread());
}

ZtHIDClient::~ZtHIDClient() { delete m_relay; }

void ZtHIDClient::Deliver(QEvent* event) {
  if (QCoreApplication::instance() == nullptr) {
    delete event;
    return;
  }
  auto* carrier = new Carrier(event);
#ifdef ZT_CHECKED_LOCKER_TSAN
  __tsan_release(carrier);
#endif
  QCoreApplication::postEvent(m_relay, carrier);
}

void ZtHIDClient::OnKeyDown(ZtKeyEvent* /*event*/) {}

void ZtHIDClient::OnKeyPress(ZtKeyEvent* event) {
  if (event == nullptr) return;
  Deliver(new ZtExtendedKeyEvent(QEvent::KeyPress, static_cast<int>(event->Key()),
                                 Modifiers(event->ButtonState()), event->DeviceID()));
}

void ZtHIDClient::OnKeyUp(ZtKeyEvent* event) {
  if (event == nullptr) return;
  Deliver(new ZtExtendedKeyEvent(QEvent::KeyRelease, static_cast<int>(event->Key()),
                                 Modifiers(event->ButtonState()), event->DeviceID()));
}

void ZtHIDClient::OnMouseMove(ZtMouseEvent* /*event*/) {}
void ZtHIDClient::OnMouseDown(ZtMouseEvent* /*event*/) {}
void ZtHIDClient::OnMouseUp(ZtMouseEvent* /*event*/) {}

void ZtHIDClient::OnJoystick(ZtJoystickEvent* event) {
  if (event == nullptr) return;
  const auto state = static_cast<std::uint32_t>(event->ButtonState());
  const Ostrel::EventType type = event->GetType();
  if (event->Mode() == Ostrel::UI) {
    if (type == Ostrel::JoystickX && event->X() != 0) {
      Deliver(Arrow(event->X() > 0 ? Qt::Key_Right : Qt::Key_Left));
    } else if (type == Ostrel::JoystickY && event->Y() != 0) {
      Deliver(Arrow(event->Y() > 0 ? Qt::Key_Up : Qt::Key_Down));
    } else if (type == Ostrel::JoystickTwist) {
      Deliver(new CKBOneAxisEvent(event->Z(), CKBOneAxisEvent::Twist, state));
    }
  } else if (event->Mode() == Ostrel::RAW) {
    if (type == Ostrel::JoystickTwist)
      Deliver(new CKBOneAxisEvent(event->Z(), CKBOneAxisEvent::Twist, state));
    else
      Deliver(new CKBTwoAxisEvent(event->X(), event->Y(), state));
  }
}

void ZtHIDClient::OnJog(ZtJogShuttleEvent* event) {
  if (event == nullptr) return;
  Deliver(new CKBOneAxisEvent(event->Value(), CKBOneAxisEvent::Jog,
                              static_cast<std::uint32_t>(event->ButtonState())));
}

void ZtHIDClient::OnShuttle(ZtJogShuttleEvent* event) {
  if (event == nullptr) return;
  Deliver(new CKBOneAxisEvent(event->Value(), CKBOneAxisEvent::Shuttle,
                              static_cast<std::uint32_t>(event->ButtonState())));
}
