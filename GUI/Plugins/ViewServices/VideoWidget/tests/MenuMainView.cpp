// MenuMainView.cpp: the "MainWindow" of the tile menu tests: a main view that builds no view and
// hands every request for a device's service entries to the test host's VideoTileMenuServiceItems,
// which fills the menu as the case needs and notes what it was given. Without a host it adds none.
#include "System/ZtPlugin.h"
#include "System/ZtUIBase.h"

#include <dlfcn.h>

class MenuMainView : public ZtProcessWidePlugin<MenuMainView, IZtMainView>, public IZtUIBase {
 public:
  QString GetPluginName() override { return QStringLiteral("MainWindow"); }
  QString GetPluginType() override { return QStringLiteral("MainView"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  QWidget* LoadView() override { return nullptr; }
  QString GetAlarmSound() override { return QString(); }
  QString GetDeviceOnlineSound() override { return QString(); }
  QString GetDeviceOfflineSound() override { return QString(); }

  bool AddContextMenuServiceItems(ZtPopupMenu* menu, COnlineDeviceObj* device, IZtMediaWidget* tile,
                                  QMenu* ptzMenu) override {
    using HostFn = bool (*)(ZtPopupMenu*, COnlineDeviceObj*, IZtMediaWidget*, QMenu*);
    auto fn = reinterpret_cast<HostFn>(dlsym(RTLD_DEFAULT, "VideoTileMenuServiceItems"));
    return fn != nullptr && fn(menu, device, tile, ptzMenu);
  }
};

ZT_GUI_PLUGIN_ENTRY(MenuMainView)
