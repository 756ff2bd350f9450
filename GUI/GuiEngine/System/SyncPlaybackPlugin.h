// SyncPlaybackPlugin.h: the interface of the sync-playback plug-in "VSrvSyncPlaybackPlugin".
#ifndef ZT_GUIENGINE_SYNCPLAYBACKPLUGIN_H
#define ZT_GUIENGINE_SYNCPLAYBACKPLUGIN_H

#include "System/ZtPlugin.h"

#include <QPointer>
#include <QWidget>

/// The commands the plug-in has been given, as it keeps them: it runs no playback of its own.
struct SyncPlaybackRecord {
  int stops = 0;
  bool lastRestart = false;
  int streamStarts = 0;
  QPointer<QWidget> lastStreamTile;
  int timerStarts = 0;
  int lastTimerMsec = 0;
};

/// Got by name ("VSrvSyncPlaybackPlugin"), process-wide, released with Release(-1). The tiles ask
/// it whether synchronised playback runs, whether a tile may connect and play, and at what common
/// speed; while it does not run they behave as unsynchronised. GUI thread.
class CVSrvSyncPlaybackPlugin : public IZtPlugin {
 public:
  /// Stops the synchronised playback; `bRestartSyncPlayback` asks it to start again afterwards.
  virtual void StopSyncPlayback(bool bRestartSyncPlayback) = 0;
  /// Starts the stream of the tile whose widget is `pVideoWidget`.
  virtual void StartSyncPlaybackStream(QWidget* pVideoWidget) = 0;
  virtual bool IsSyncPlaybackRunning() = 0;
  virtual bool IsSyncPlaybackConnectAllowed() = 0;
  virtual bool IsSyncPlaybackPlayAllowed() = 0;
  /// The speed every synchronised tile plays at; negative plays in reverse.
  virtual float GetSyncPlaybackSpeed() = 0;
  /// Starts the plug-in's timer with an interval of `msec` milliseconds.
  virtual void StartSyncPlaybackTimer(int msec) = 0;
  /// What the commands above have been given so far.
  virtual SyncPlaybackRecord GetRecord() = 0;
};

#endif
