// LMXAdminPluginHelper.h: what every administration dialog needs: the form variant of the console's
// video format, the console keyboard's key filter with coloured focus frames of edit fields and
// keypad navigation, the owner's event filter on every focusable widget of a page, and the
// on-screen keyboard.
#ifndef ZT_ADMINVIEW_LMXADMINPLUGINHELPER_H
#define ZT_ADMINVIEW_LMXADMINPLUGINHELPER_H

#include "System/LMXEventFilter.h"
#include "System/ZtDlgBase.h"

class LMXTabBase;
class QWidget;

class LMXAdminPluginHelper : public ZtDlgBase, public LMXEventFilter {
 public:
  enum VideoFormat { VGA = 0, NTSC = 1, PAL = 2 };

  explicit LMXAdminPluginHelper(QObject* parent);
  LMXAdminPluginHelper(const LMXAdminPluginHelper&) = delete;
  LMXAdminPluginHelper& operator=(const LMXAdminPluginHelper&) = delete;

  /// The owner: the object installed as event filter on the watched widgets (not the QObject parent).
  void setParent(QObject* parent) { _parent = parent; }
  QObject* parent() const { return _parent; }
  VideoFormat videoFormat() const { return _videoFormat; }
  /// Monitor 0's display type: 1 or 3 NTSC, 2 or 4 PAL, anything else VGA.
  void setVideoFormat();
  /// The focus widget, else the active window, else the main widget.
  static QObject* getEventReceiver();
  /// The key and focus filter the owner's eventFilter hands its events to.
  bool filter(QObject* object, QEvent* event);
  using LMXEventFilter::filter;
  /// Installs the owner on `object` (with `filterParent`) and on every focusable widget below it
  /// and its focusable focus proxy.
  void installEventFilters(QObject* object, bool filterParent);
  /// Adds the tab's keypad map to the navigation.
  void installWidgetMap(LMXTabBase* tab);
  /// The on-screen keyboard for `field`: 1 when shown for an edit field, else 0.
  int showVirtualKeyboard(QWidget* field);

 private:
  QObject* _parent;
  VideoFormat _videoFormat = VGA;
};

#endif
