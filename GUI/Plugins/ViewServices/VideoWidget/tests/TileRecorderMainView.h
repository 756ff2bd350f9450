// TileRecorderMainView.h: the "MainWindow" of the tile recorder fixture: it builds no view and
// hands out, as the render surface of every board, the surface its host names.
#ifndef ZT_VIDEOTILE_TESTS_TILERECORDERMAINVIEW_H
#define ZT_VIDEOTILE_TESTS_TILERECORDERMAINVIEW_H

#include "System/ZtPlugin.h"

#include <QWidget>

#include <dlfcn.h>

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

#endif
