// TileInputMainView.h: the "MainWindow" of the tile input tests: it builds no view and writes every
// operation a tile invokes on it, with its arguments, to the list its host hands out.
#ifndef ZT_VIDEOTILE_TESTS_TILEINPUTMAINVIEW_H
#define ZT_VIDEOTILE_TESTS_TILEINPUTMAINVIEW_H

#include "System/ZtPlugin.h"

#include <QStringList>
#include <QWidget>

#include <dlfcn.h>

class TileInputMainView : public ZtProcessWidePlugin<TileInputMainView, IZtMainView> {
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

  // The operations as the real view offers them, the overload of RecordButtonPressed included.
  Q_INVOKABLE bool PlayPauseButtonPressed() { return Log(QStringLiteral("PlayPauseButtonPressed")); }
  Q_INVOKABLE bool RecordButtonPressed() { return Log(QStringLiteral("RecordButtonPressed")); }
  bool RecordButtonPressed(bool bRecord) {
    return Log(QStringLiteral("RecordButtonPressed %1").arg(bRecord ? 1 : 0));
  }
  Q_INVOKABLE bool LiveButtonPressed() { return Log(QStringLiteral("LiveButtonPressed")); }
  Q_INVOKABLE bool ModeButtonPressed(int nMode) {
    return Log(QStringLiteral("ModeButtonPressed %1").arg(nMode));
  }
  Q_INVOKABLE bool NumberPressed(int nNumber) { return Log(QStringLiteral("NumberPressed %1").arg(nNumber)); }
  Q_INVOKABLE bool SetVideoControlMode(bool bOn, bool bForce) {
    return Log(QStringLiteral("SetVideoControlMode %1 %2").arg(bOn ? 1 : 0).arg(bForce ? 1 : 0));
  }

 private:
  static bool Log(const QString& line) {
    using HostFn = QStringList* (*)();
    auto fn = reinterpret_cast<HostFn>(dlsym(RTLD_DEFAULT, "TileInputMainViewLog"));
    if (QStringList* log = fn != nullptr ? fn() : nullptr) *log << line;
    return true;
  }
};

#endif
