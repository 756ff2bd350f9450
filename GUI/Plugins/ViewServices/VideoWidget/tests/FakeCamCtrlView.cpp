// FakeCamCtrlView.cpp: the key tests' camera control view service "VSrvDUICamCtrlPlugin": it opens
// no dialog and writes each request to the list its host hands out (TileInputMainViewLog).
#include "System/DUICamCtrlPlugin.h"
#include "System/ZtPlugin.h"

#include <QStringList>
#include <QWidget>

#include <dlfcn.h>

class FakeCamCtrlView : public ZtProcessWidePlugin<FakeCamCtrlView, CDUICamCtrlPlugin> {
 public:
  QString GetPluginName() override { return QStringLiteral("VSrvDUICamCtrlPlugin"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void Initialize(QWidget* /*parent*/, QWidget* /*mainWindow*/) override {}
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget* /*mainWindow*/) override {}
  void DeviceOnline(COnlineDeviceObj* /*device*/) override {}
  void DeviceOffline(COnlineDeviceObj* /*device*/, bool /*flag*/) override {}
  void DeviceModified(COnlineDeviceObj* /*device*/, ZT_MODIFIED_STATE /*state*/) override {}
  void DeviceListUpdated(ZT_DEVICE_TYPES /*type*/) override {}
  // The interface's meta-object slots, answered by the QObject part: the fake has no signals.
  // NOLINTNEXTLINE(bugprone-parent-virtual-call): the QObject part answers
  const QMetaObject* metaObject() const override { return QObject::metaObject(); }
  // NOLINTNEXTLINE(bugprone-parent-virtual-call): the QObject part answers
  void* qt_metacast(const char* name) override { return QObject::qt_metacast(name); }
  int qt_metacall(QMetaObject::Call call, int id, void** args) override {
    // NOLINTNEXTLINE(bugprone-parent-virtual-call): the QObject part answers
    return QObject::qt_metacall(call, id, args);
  }
  bool eventFilter(QObject* /*object*/, QEvent* /*event*/) override { return false; }
  void UpdateKeyBoardBtns() override {}
  void ShowFocusDlg() override {}
  void ShowIrisDlg() override {}
  void HideFocusDlg() override {}
  void HideIrisDlg() override {}
  void Focus(int /*value*/) override {}
  void Iris(int /*value*/) override {}
  void HideFeedbackDlg() override {}
  void ShowFeedbackDirection(bool /*plus*/) override {}
  void ShowFeedbackControl(bool /*focus*/) override {}
  void ShowFocusDirection(int /*direction*/) override {}
  void ShowIrisDirection(int /*direction*/) override {}
  bool FeedbackFocusShown() override { return false; }
  void ShowFeedbackDlg(bool bFocusFeedback) override {
    using HostFn = QStringList* (*)();
    auto fn = reinterpret_cast<HostFn>(dlsym(RTLD_DEFAULT, "TileInputMainViewLog"));
    if (QStringList* log = fn != nullptr ? fn() : nullptr)
      *log << QStringLiteral("ShowFeedbackDlg %1").arg(bFocusFeedback ? 1 : 0);
  }
};

ZT_GUI_PLUGIN_ENTRY(FakeCamCtrlView)
