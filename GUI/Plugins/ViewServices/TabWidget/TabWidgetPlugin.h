// TabWidgetPlugin.h: the plug-in "ZtTabWidget": the tab widget of the engine's interface with the
// tear-off into a window of its own. A new widget for every request.
#ifndef ZT_TABS_TABWIDGETPLUGIN_H
#define ZT_TABS_TABWIDGETPLUGIN_H

#include "System/ZtPlugin.h"
#include "System/ZtTabWidget.h"

class CZtTabsPlugin : public ZtPerRequestPlugin<CZtTabsPlugin, CZtTabWidget> {
 public:
  CZtTabsPlugin() = default;

  QString GetPluginName() override { return QStringLiteral("ZtTabWidget"); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  /// The clone is a child of the parameters' parent, which then owns it.
  IZtPlugin* Clone(IPluginParams* params) override;
  /// Refused (null) while the popup is off, without a popup menu, without a media workspace to
  /// give the page back to, when not permitted, or without a page at `index`.
  CZtTearOffTabParent* tearOffTab(int index) override;
};

#endif
