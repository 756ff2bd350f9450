// StatusBarRecorder.cpp: the recording main window; its events arrive on the GUI thread.
#include "Fixtures/StatusBarRecorder.h"

#include "System/DeviceEvents.h"

#include <mutex>

namespace {
class StatusBarRecorder : public ZtProcessWidePlugin<StatusBarRecorder, IStatusBarRecorder> {
 public:
  QString GetPluginName() override { return QStringLiteral("MainWindow"); }
  QString GetPluginType() override { return QStringLiteral("MainView"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  QWidget* LoadView() override { return nullptr; }
  QString GetAlarmSound() override { return QString(); }
  QString GetDeviceOnlineSound() override { return QString(); }
  QString GetDeviceOfflineSound() override { return QString(); }

  QStringList Seen() override {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_seen;
  }
  void Clear() override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_seen.clear();
  }
  bool event(QEvent* e) override {
    if (e->type() != static_cast<QEvent::Type>(ZtGuiEvent::kUpdateStatusBar)) return QObject::event(e);
    const auto* bar = static_cast<CUpdateStatusBar*>(e);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_seen << QStringLiteral("%1|%2|%3|%4")
                  .arg(bar->GetText())
                  .arg(bar->GetTotalSteps())
                  .arg(bar->GetUpdateFlag() ? 1 : 0)
                  .arg(bar->GetHideFlag() ? 1 : 0);
    return true;
  }

 private:
  std::mutex m_mutex;
  QStringList m_seen;
};
}  // namespace

ZT_GUI_PLUGIN_ENTRY(StatusBarRecorder)
