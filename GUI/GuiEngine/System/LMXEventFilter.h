// LMXEventFilter.h: console keypad, jog, shuttle and joystick navigation over a dialog's mapped
// widgets. A dialog derives from it beside its QObject base and hands its eventFilter's events to
// filter(); the handlers are there to be overridden.
#ifndef ZT_GUIENGINE_LMXEVENTFILTER_H
#define ZT_GUIENGINE_LMXEVENTFILTER_H

#include "GuiEngineExport.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <vector>

class WidgetMap;

class GUIENGINE_EXPORT LMXEventFilter {
 public:
  LMXEventFilter() = default;
  virtual ~LMXEventFilter() = default;
  LMXEventFilter(const LMXEventFilter&) = delete;
  LMXEventFilter& operator=(const LMXEventFilter&) = delete;

  /// Runs the handler `event` calls for; true when it consumed the event. Nothing is consumed while
  /// the filter is inactive, nor, when `checkRunning` is set, while the application is not running.
  virtual bool filter(QObject* object, QEvent* event, bool checkRunning);

  /// The grids the joystick moves through; not owned, they must outlive the filter's use.
  void addWidgetMap(WidgetMap* map);
  /// Installs `filterObject` as event filter on every widget of the grids.
  void installMappedWidgets(QObject* filterObject);
  static void install(QObject* filterObject, QWidget* widget);
  /// Installs `filterObject` on every widget below `widget`.
  static void installChildren(QObject* filterObject, QWidget* widget);

  /// The first object below `parent` whose class is exactly `className`.
  static QObject* FindChildOfType(QObject* parent, const char* className);
  /// The nearest object above `object` whose class is exactly `className`.
  static QObject* FindParentOfType(QObject* object, const char* className);

  void setActive(bool active) { m_bActive = active; }
  bool isActive() const { return m_bActive; }

  virtual bool onF1Pressed(QObject* object);
  virtual bool onF2Pressed(QObject* object);
  virtual bool onF3Pressed(QObject* object);
  virtual bool onF4Pressed(QObject* object);
  virtual bool onMenuPressed(QObject* object);
  virtual bool onJogUp(QObject* object);
  virtual bool onJogDown(QObject* object);
  virtual bool onShuttleUp(QObject* object);
  virtual bool onShuttleDown(QObject* object);
  virtual bool onJoystickLeft(QObject* object);
  virtual bool onJoystickUp(QObject* object);
  virtual bool onJoystickRight(QObject* object);
  virtual bool onJoystickDown(QObject* object);
  /// Moves the focus to the mapped neighbour in `direction` (0 left, 1 up, 2 right, 3 down); true
  /// when `object` is mapped, whether or not a neighbour was found.
  virtual bool onJoystick(QObject* object, int direction);

 private:
  bool KeyPress(QObject* object, const QKeyEvent* key);

  std::vector<WidgetMap*> m_maps;
  bool m_bActive = true;
};

#endif
