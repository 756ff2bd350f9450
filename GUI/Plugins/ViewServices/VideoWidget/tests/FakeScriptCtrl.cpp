// FakeScriptCtrl.cpp: the key tests' script control service
// "urn:schemas-varno-com:service:ScriptControl:1": it opens no dialog and locks no camera, and
// writes the preset and lock requests to the list its host hands out (TileInputMainViewLog).
#include "System/MainViewNeighbours.h"
#include "System/ZtPlugin.h"

#include <QStringList>
#include <QWidget>

#include <dlfcn.h>

namespace {
void Note(const QString& line) {
  using HostFn = QStringList* (*)();
  auto fn = reinterpret_cast<HostFn>(dlsym(RTLD_DEFAULT, "TileInputMainViewLog"));
  if (QStringList* log = fn != nullptr ? fn() : nullptr) *log << line;
}
}  // namespace

class FakeScriptCtrl : public ZtProcessWidePlugin<FakeScriptCtrl, CSrvScriptCtrl> {
 public:
  QString GetPluginName() override { return QStringLiteral("urn:schemas-varno-com:service:ScriptControl:1"); }
  QString GetPluginType() override { return QStringLiteral("Service"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void Initialize(QWidget* /*mainWindow*/) override {}
  bool AddContextMenu(ZtPopupMenu* /*menu*/, COnlineDeviceObj* /*device*/, bool /*mediaWidget*/) override {
    return false;
  }
  int IsScriptableDevice(COnlineDeviceObj* /*device*/) override { return -1; }
  using CSrvScriptCtrl::ExecPattern;
  void ExecPattern(int /*id*/) override {}
  void StopPattern() override {}
  void ExecPreset(int /*id*/) override {}
  void StopPreset() override {}
  void ExecScan(int /*id*/) override {}
  void StopScan() override {}
  int ExecuteScript(QString /*name*/) override { return -1; }
  void LockSpecTime(QString uid) override { Note(QStringLiteral("LockSpecTime ") + uid); }
  void ShowPresetDlg(QString udn) override { Note(QStringLiteral("ShowPresetDlg ") + udn); }
};

ZT_GUI_PLUGIN_ENTRY(FakeScriptCtrl)
