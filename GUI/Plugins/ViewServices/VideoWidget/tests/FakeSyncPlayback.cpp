// FakeSyncPlayback.cpp: a stand-in of the sync-playback plug-in "VSrvSyncPlaybackPlugin" for the
// tile's tests. It holds nothing of its own: every call goes to the plug-in the test host hands out
// through its VideoTileHostSyncPlayback, so that the host decides the answers and records the
// commands. Without a host it answers as a playback that does not run.
#include "System/SyncPlaybackPlugin.h"

#include <dlfcn.h>

namespace {

CVSrvSyncPlaybackPlugin* Host() {
  using HostFn = CVSrvSyncPlaybackPlugin* (*)();
  auto fn = reinterpret_cast<HostFn>(dlsym(RTLD_DEFAULT, "VideoTileHostSyncPlayback"));
  return fn != nullptr ? fn() : nullptr;
}

class FakeSyncPlayback : public ZtProcessWidePlugin<FakeSyncPlayback, CVSrvSyncPlaybackPlugin> {
 public:
  QString GetPluginName() override { return QStringLiteral("VSrvSyncPlaybackPlugin"); }
  QString GetPluginType() override { return QStringLiteral("Utility"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  void StopSyncPlayback(bool bRestartSyncPlayback) override {
    if (CVSrvSyncPlaybackPlugin* h = Host()) h->StopSyncPlayback(bRestartSyncPlayback);
  }
  void StartSyncPlaybackStream(QWidget* pVideoWidget) override {
    if (CVSrvSyncPlaybackPlugin* h = Host()) h->StartSyncPlaybackStream(pVideoWidget);
  }
  bool IsSyncPlaybackRunning() override {
    CVSrvSyncPlaybackPlugin* h = Host();
    return h != nullptr && h->IsSyncPlaybackRunning();
  }
  bool IsSyncPlaybackConnectAllowed() override {
    CVSrvSyncPlaybackPlugin* h = Host();
    return h == nullptr || h->IsSyncPlaybackConnectAllowed();
  }
  bool IsSyncPlaybackPlayAllowed() override {
    CVSrvSyncPlaybackPlugin* h = Host();
    return h == nullptr || h->IsSyncPlaybackPlayAllowed();
  }
  float GetSyncPlaybackSpeed() override {
    CVSrvSyncPlaybackPlugin* h = Host();
    return h != nullptr ? h->GetSyncPlaybackSpeed() : 1.0F;
  }
  void StartSyncPlaybackTimer(int msec) override {
    if (CVSrvSyncPlaybackPlugin* h = Host()) h->StartSyncPlaybackTimer(msec);
  }
  SyncPlaybackRecord GetRecord() override {
    CVSrvSyncPlaybackPlugin* h = Host();
    return h != nullptr ? h->GetRecord() : SyncPlaybackRecord();
  }
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(FakeSyncPlayback)
