// TileRecorderMainView.cpp: the "MainWindow" of the tile recorder fixture: it builds no view and
// hands out, as the render surface of every board, the surface its host names.
#include "System/ZtPlugin.h"

#include <QWidget>

#include <dlfcn.h>

namespace {

class TileRecorderMainView : public ZtProcessWidePlugin<TileRecorderMainView, IZtMainView> {
  Q_OBJECT

 public:
  QString GetPluginName() override { return QStringLiteral("MainWindow"); }
  QString GetPluginType() override { return QStringLiteral("MainView"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  QWidget* LoadView() override { return nullptr; }
  QString GetAlarmSound() override { return QString(); }
  QString GetDeviceOnlineSound() override { return QString(); }
  QString GetDeviceOfflineSound() override { return QString(); }

  Q_INVOKABLE QWidget* GetRenderSurface(int /*board*/) {
    using SurfaceFn = QWidget* (*)();
    auto fn = reinterpret_cast<SurfaceFn>(dlsym(RTLD_DEFAULT, "TileRecorderRenderSurface"));
    return fn != nullptr ? fn() : nullptr;
  }
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(TileRecorderMainView)

#include "TileRecorderMainView.moc"
