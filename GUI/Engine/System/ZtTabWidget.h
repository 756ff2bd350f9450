// ZtTabWidget.h: the tab widget plug-in "ZtTabWidget" of the shared widget libraries: a QTabWidget
// that is a plug-in. Its first page is a board's render surface.
#ifndef ZT_GUIENGINE_ZTTABWIDGET_H
#define ZT_GUIENGINE_ZTTABWIDGET_H

#include "System/ZtPlugin.h"

#include <QTabWidget>

/// Created per request with GenericWidgetPluginParams (parent, name, flags); whoever took it may
/// delete it as a widget.
class CZtTabWidget : public IZtPlugin, public QTabWidget {
 public:
  explicit CZtTabWidget(QWidget* parent = nullptr) : QTabWidget(parent) {}
};

#endif
