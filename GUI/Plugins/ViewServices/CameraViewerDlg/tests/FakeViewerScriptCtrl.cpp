// FakeViewerScriptCtrl.cpp: the camera viewer tests' script control service: it moves no camera and
// writes each camera and preset it is given to the list its host hands out (CameraViewerTestLog).
#include "System/SrvScriptCtrl.h"

#include "System/OnlineDeviceObj.h"

#include <QStringList>

#include <dlfcn.h>

namespace {
void Note(const QString& line) {
  using HostFn = QStringList* (*)();
  auto fn = reinterpret_cast<HostFn>(dlsym(RTLD_DEFAULT, "CameraViewerTestLog"));
  if (QStringList* log = fn != nullptr ? fn() : nullptr) *log << line;
}
}  // namespace

class FakeViewerScriptCtrl : public ZtProcessWidePlugin<FakeViewerScriptCtrl, CSrvScriptCtrl> {
 public:
  QString GetPluginName() override { return QLatin1String(STR_SCRIPTCTRL_SERVICE); }
  QString GetPluginType() override { return QStringLiteral("Service"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void Initialize(QWidget* /*mainWindow*/) override {}
  bool AddContextMenu(ZtPopupMenu* /*menu*/, COnlineDeviceObj* /*device*/, bool /*mediaWidget*/) override {
    return false;
  }
  int IsScriptableDevice(COnlineDeviceObj* /*device*/) override { return -1; }
  void SetDevice(COnlineDeviceObj* device) override {
    Note(QStringLiteral("SetDevice ") + (device != nullptr ? device->GetUdn() : QStringLiteral("-")));
  }
  using CSrvScriptCtrl::RunPreset;
  void RunPreset(int preset) override { Note(QStringLiteral("RunPreset %1").arg(preset)); }
  using CSrvScriptCtrl::ExecPattern;
  void ExecPattern(int /*id*/) override {}
  void StopPattern() override {}
  void ExecPreset(int /*id*/) override {}
  void StopPreset() override {}
  void ExecScan(int /*id*/) override {}
  void StopScan() override {}
  int ExecuteScript(QString /*name*/) override { return -1; }
  void LockSpecTime(QString /*uid*/) override {}
  void ShowPresetDlg(QString /*uid*/) override {}
};

ZT_GUI_PLUGIN_ENTRY(FakeViewerScriptCtrl)
