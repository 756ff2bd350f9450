// HostSyncPlayback.h: the sync-playback plug-in that the tests' stand-in of "VSrvSyncPlaybackPlugin"
// forwards to: the answers a test sets, and the commands it got.
#ifndef ZT_VIDEOTILE_TESTS_HOSTSYNCPLAYBACK_H
#define ZT_VIDEOTILE_TESTS_HOSTSYNCPLAYBACK_H

#include "System/SyncPlaybackPlugin.h"

#include <QString>
#include <QWidget>

namespace video_tile_test {

// The sync-playback plug-in the stand-in forwards to: the test's answers, and the commands it got.
class HostSync : public CVSrvSyncPlaybackPlugin {
 public:
  RK_INT32 AddRef(RK_INT32 /*n*/) override { return 1; }
  RK_INT32 Release(RK_INT32 /*n*/) override { return 1; }
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return nullptr; }
  QString GetPluginName() override { return QStringLiteral("VSrvSyncPlaybackPlugin"); }
  QString GetPluginType() override { return QStringLiteral("Utility"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void StopSyncPlayback(bool bRestart) override {
    ++record.stops;
    record.lastRestart = bRestart;
  }
  void StartSyncPlaybackStream(QWidget* tile) override {
    ++record.streamStarts;
    record.lastStreamTile = tile;
  }
  bool IsSyncPlaybackRunning() override { return running; }
  bool IsSyncPlaybackConnectAllowed() override { return connectAllowed; }
  bool IsSyncPlaybackPlayAllowed() override { return playAllowed; }
  float GetSyncPlaybackSpeed() override { return speed; }
  void StartSyncPlaybackTimer(int msec) override {
    ++record.timerStarts;
    record.lastTimerMsec = msec;
  }
  SyncPlaybackRecord GetRecord() override { return record; }

  bool running = true;
  bool connectAllowed = false;
  bool playAllowed = false;
  float speed = 4.0F;
  SyncPlaybackRecord record;
};

}  // namespace video_tile_test

#endif
