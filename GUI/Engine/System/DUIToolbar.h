// DUIToolbar.h: the interface of the console's main toolbar "DUIToolbar": a stack of twelve pages
// of buttons across the top of the first screen, worked with the mouse and the console keyboard's
// soft keys. Other deliverables reach it through this table only, so the order of the operations
// below is its interface.
#ifndef ZT_GUIENGINE_DUITOOLBAR_H
#define ZT_GUIENGINE_DUITOOLBAR_H

#include "System/ZtUIBase.h"
#include "System/ZtViewService.h"

#include <QMetaObject>
#include <QString>

class QWidget;

/// The toolbar, one per process. GUI thread.
class CDUIToolbarPlugin : public IZtViewService, public IZtUIBase {
 public:
  const QMetaObject* metaObject() const override = 0;
  void* qt_metacast(const char* name) override = 0;
  int qt_metacall(QMetaObject::Call call, int id, void** args) override = 0;
  void DeviceOnline(COnlineDeviceObj* device) override = 0;
  void DeviceOffline(COnlineDeviceObj* device, bool flag) override = 0;
  void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) override = 0;
  void DeviceListUpdated(ZT_DEVICE_TYPES type) override = 0;
  /// Slides the toolbar in at the page it showed last.
  virtual void ShowDlg() = 0;
  virtual void HideDlg() = 0;
  /// Shows a hidden toolbar; hides a shown one and gives the focus to the main widget.
  virtual void ToogleVisibility() = 0;
  /// A console key: F1 to F4 press the buttons of the page shown; Escape, the menu keys, S, E and
  /// Print act on the toolbar itself.
  virtual void ActivateKeyPress(int key) = 0;
  virtual void AddConnections() = 0;
  virtual void GoBackOnePage() = 0;
  /// A console message box titled "Ostrel" over `parent`.
  virtual void DisplayTxtMessage(QString text, QWidget* parent) = 0;
  /// The same with `title` translated.
  virtual void DisplayTxtMessage(QString text, QWidget* parent, const QString& title) = 0;
  virtual void DisplayTxtMessage(QString text) = 0;
  virtual void SetToolbarFocus() = 0;
  /// Opens the on-screen menu of the camera in the active tile.
  virtual void EnterCameraMenu() = 0;
  virtual bool IsCameraMenuActive() = 0;
  /// With `lock` waits for the toolbar's action lock.
  virtual void SetCameraMenuActive(bool active, bool lock) = 0;
};

// The implementations' meta code calls these of their base by name: they hand over to QObject.
inline void* CDUIToolbarPlugin::qt_metacast(const char* name) { return QObject::qt_metacast(name); }
inline int CDUIToolbarPlugin::qt_metacall(QMetaObject::Call call, int id, void** args) {
  return QObject::qt_metacall(call, id, args);
}

#endif
