// NotThePlugin.cpp: a plug-in catalogued under another plug-in's name and type (ZT_NOT_THE_PLUGIN_NAME,
// ZT_NOT_THE_PLUGIN_TYPE) that is only a plug-in, none of the interfaces callers look for under that
// name, so that they are seen to take it as missing.
#include "System/ZtPlugin.h"

namespace {

class NotThePlugin : public ZtProcessWidePlugin<NotThePlugin, IZtPlugin> {
 public:
  QString GetPluginName() override { return QStringLiteral(ZT_NOT_THE_PLUGIN_NAME); }
  QString GetPluginType() override { return QStringLiteral(ZT_NOT_THE_PLUGIN_TYPE); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(NotThePlugin)
