// LMXEventFilter.cpp: the console navigation filter.
#include "System/LMXEventFilter.h"

#include "System/GuiInputEvents.h"
#include "System/Utility.h"
#include "System/WidgetMap.h"

#include <cstring>

// Turns console input into navigation calls: filter sorts an event into a key press, a jog or
// shuttle turn or a joystick move and calls the matching handler, whose result becomes the
// filter's answer, true meaning consumed. The key, jog and shuttle handlers of this class return
// false and so let the event pass, while the four joystick handlers go to onJoystick, which moves
// the focus through the registered widget maps. Maps have to be added before installMappedWidgets,
// which reaches just the widgets they hold at that moment.
bool LMXEventFilter::filter(QObject* object, QEvent* event, bool checkRunning) {
  if (!m_bActive || object == nullptr || event == nullptr) return false;
  if (checkRunning && !CUtility::IsRunning()) return false;
  const int type = static_cast<int>(event->type());
  if (type == QEvent::KeyPress) return KeyPress(object, static_cast<QKeyEvent*>(event));
  if (type == ZtGuiEvent::kJogShuttle) {
    const auto* axis = static_cast<CKBOneAxisEvent*>(event);
    if (axis->value == 0) return false;
    if (axis->axis == CKBOneAxisEvent::Jog) return axis->value > 0 ? onJogUp(object) : onJogDown(object);
    if (axis->axis == CKBOneAxisEvent::Shuttle)
      return axis->value > 0 ? onShuttleUp(object) : onShuttleDown(object);
    return false;
  }
  if (type == ZtGuiEvent::kJoystick) {
    const auto* stick = static_cast<CKBTwoAxisEvent*>(event);
    // The x axis is tested first, so a diagonal push such as x = 5, y = 9 counts as right and its
    // y part is dropped. A positive y means up, and a centred stick is not consumed.
    if (stick->x_value < 0) return onJoystickLeft(object);
    if (stick->x_value > 0) return onJoystickRight(object);
    if (stick->y_value > 0) return onJoystickUp(object);
    if (stick->y_value < 0) return onJoystickDown(object);
    return false;
  }
  return false;
}

// A plain QKeyEvent carries no device id and is always considered; an extended one has to come
// from the console keyboard or the recorder's front panel.
bool LMXEventFilter::KeyPress(QObject* object, const QKeyEvent* key) {
  if (key == nullptr) return false;
  // Keys of other input devices are not the console's to act on.
  if (const auto* ext = dynamic_cast<const ZtExtendedKeyEvent*>(key)) {
    if (ext->GetDeviceID() != ZtGuiDevice::kConsoleKeyboard &&
        ext->GetDeviceID() != ZtGuiDevice::kRecorderFrontPanel) {
      return false;
    }
  }
  // These keys are matched whatever modifiers are held, because the modifier test comes only after
  // this switch.
  switch (key->key()) {
    case Qt::Key_F1:
      return onF1Pressed(object);
    case Qt::Key_F2:
      return onF2Pressed(object);
    case Qt::Key_F3:
      return onF3Pressed(object);
    case Qt::Key_F4:
      return onF4Pressed(object);
    case Qt::Key_Menu:
      return onMenuPressed(object);
    default:
      break;
  }
  // The joystick in the devices' UI mode: Control and an arrow, nothing else held.
  if (key->modifiers() != Qt::ControlModifier) return false;
  switch (key->key()) {
    case Qt::Key_Left:
      return onJoystickLeft(object);
    case Qt::Key_Up:
      return onJoystickUp(object);
    case Qt::Key_Right:
      return onJoystickRight(object);
    case Qt::Key_Down:
      return onJoystickDown(object);
    default:
      return false;
  }
}

// Only the pointer is kept, and it is used again at every joystick move, so the map has to outlive
// its use here. The order of adding matters: onJoystick stops at the first map that contains the
// widget.
void LMXEventFilter::addWidgetMap(WidgetMap* map) {
  if (map != nullptr) m_maps.push_back(map);
}

void LMXEventFilter::installMappedWidgets(QObject* filterObject) {
  for (WidgetMap* map : m_maps) {
    for (QWidget* w : map->widgets()) install(filterObject, w);
  }
}

void LMXEventFilter::install(QObject* filterObject, QWidget* widget) {
  if (filterObject != nullptr && widget != nullptr) widget->installEventFilter(filterObject);
}

// Reaches the descendants at every depth but not the widget itself; children created later need
// another call.
void LMXEventFilter::installChildren(QObject* filterObject, QWidget* widget) {
  if (filterObject == nullptr || widget == nullptr) return;
  for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(filterObject);
}

// The name has to equal the object's own class name, so an instance of a derived class with its
// own meta-object is not found under its base's name. The parent itself is not tested.
QObject* LMXEventFilter::FindChildOfType(QObject* parent, const char* className) {
  if (parent == nullptr || className == nullptr) return nullptr;
  for (QObject* child : parent->findChildren<QObject*>()) {
    if (std::strcmp(child->metaObject()->className(), className) == 0) return child;
  }
  return nullptr;
}

QObject* LMXEventFilter::FindParentOfType(QObject* object, const char* className) {
  if (object == nullptr || className == nullptr) return nullptr;
  for (QObject* p = object->parent(); p != nullptr; p = p->parent()) {
    if (std::strcmp(p->metaObject()->className(), className) == 0) return p;
  }
  return nullptr;
}

bool LMXEventFilter::onF1Pressed(QObject* /*object*/) { return false; }
bool LMXEventFilter::onF2Pressed(QObject* /*object*/) { return false; }
bool LMXEventFilter::onF3Pressed(QObject* /*object*/) { return false; }
bool LMXEventFilter::onF4Pressed(QObject* /*object*/) { return false; }
bool LMXEventFilter::onMenuPressed(QObject* /*object*/) { return false; }
bool LMXEventFilter::onJogUp(QObject* /*object*/) { return false; }
bool LMXEventFilter::onJogDown(QObject* /*object*/) { return false; }
bool LMXEventFilter::onShuttleUp(QObject* /*object*/) { return false; }
bool LMXEventFilter::onShuttleDown(QObject* /*object*/) { return false; }
bool LMXEventFilter::onJoystickLeft(QObject* object) { return onJoystick(object, ZtNav::Left); }
bool LMXEventFilter::onJoystickUp(QObject* object) { return onJoystick(object, ZtNav::Up); }
bool LMXEventFilter::onJoystickRight(QObject* object) { return onJoystick(object, ZtNav::Right); }
bool LMXEventFilter::onJoystickDown(QObject* object) { return onJoystick(object, ZtNav::Down); }

bool LMXEventFilter::onJoystick(QObject* object, int direction) {
  // Indexed by the direction, so the order left, up, right, down has to agree with the ZtNav
  // values 0 to 3.
  static constexpr int kKeys[] = {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down};
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr || direction < 0 || direction > 3) return false;
  for (WidgetMap* map : m_maps) {
    if (!map->contains(widget)) continue;
    // With no neighbour in that direction the focus stays put, yet the event still counts as
    // handled, since the widget belongs to this map.
    if (QWidget* next = map->find(widget, kKeys[direction])) next->setFocus(Qt::OtherFocusReason);
    return true;
  }
  return false;
}
