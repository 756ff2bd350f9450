// SyncPlayback.cpp: the sync-playback plug-in: never running, every tile free to connect and play.
#include "System/SyncPlaybackPlugin.h"

namespace {

class SyncPlayback : public ZtProcessWidePlugin<SyncPlayback, CVSrvSyncPlaybackPlugin> {
 public:
  QString GetPluginName() override { return QStringLiteral("VSrvSyncPlaybackPlugin"); }
  QString GetPluginType() override { return QStringLiteral("Utility"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  // The console's synchronised playback is not built: the commands are kept, and the answers are
  // those of a playback that does not run, so that tiles play on their own.
  void StopSyncPlayback(bool bRestartSyncPlayback) override {
    ++m_record.stops;
    m_record.lastRestart = bRestartSyncPlayback;
  }
  void StartSyncPlaybackStream(QWidget* pVideoWidget) override {
    ++m_record.streamStarts;
    m_record.lastStreamTile = pVideoWidget;
  }
  bool IsSyncPlaybackRunning() override { return false; }
  bool IsSyncPlaybackConnectAllowed() override { return true; }
  bool IsSyncPlaybackPlayAllowed() override { return true; }
  float GetSyncPlaybackSpeed() override { return 1.0F; }
  void StartSyncPlaybackTimer(int msec) override {
    ++m_record.timerStarts;
    m_record.lastTimerMsec = msec;
  }
  SyncPlaybackRecord GetRecord() override { return m_record; }

 private:
  SyncPlaybackRecord m_record;
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(SyncPlayback)
