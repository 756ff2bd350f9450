// VideoTileShuttleBench.cpp: the counter check of a tile's jog shuttle with its real 200 ms window:
// ten shuttle positions within 200 ms give one stream command, and ten positions spread over 2.5 s
// give ten. The tile is in playback with the tests' stand-in player, whose sync group records the
// commands its media controller gets; the posted timers run on the GUI thread as in the console.
#include "RecordingSyncGroup.h"
#include "VideoWidget.h"

#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>

#include <cstdio>
#include <memory>

namespace {

video_tile_test::GroupPlayer* g_host = nullptr;

}  // namespace

extern "C" __attribute__((visibility("default"))) IAVPlayer* VideoTileHostPlayer() { return g_host; }

/// The stream only the player gives a tile.
class CVideoWidgetTestAccess {
 public:
  static void SetStream(CVideoWidget* tile, IAVStream* stream) { tile->m_pAVStream.RawPtrAssign(stream, 1); }
  static void Detach(CVideoWidget* tile) {
    tile->m_pAVStream.Clear();
    tile->_pAVSyncGroup.Clear();
  }
};

namespace {

// Runs the GUI thread's events for `ms`.
void RunFor(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Ten positions `gapMs` apart, then the window's end: the commands they gave and the time they took.
std::size_t Turn(CVideoWidget* tile, video_tile_test::GroupPlayer* host, int gapMs, qint64* spanMs) {
  host->group.controller.calls.clear();
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < 10; ++i) {
    if (i > 0) RunFor(gapMs);
    tile->ShuttleUpdate(i % 2 == 0 ? 3 : 4);  // 2 and 8 forward: each applied position is a command
  }
  *spanMs = t.elapsed();
  RunFor(600);
  return host->group.controller.calls.size();
}

}  // namespace

int main(int argc, char** argv) {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the application starts any thread
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  CUtility::SetRunningFlag();
  if (!CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_VIDEOTILE_CATALOGUE))) {
    std::printf("VideoTileShuttleBench: no catalogue %s\n", ZT_VIDEOTILE_CATALOGUE);
    return 1;
  }
  auto host = std::make_unique<video_tile_test::GroupPlayer>();
  g_host = host.get();
  video_tile_test::RecordingStream stream;
  QFrame cell;
  int failures = 0;
  {
    CVideoWidget tile(nullptr, &cell, "VideoWidget_Cell0", Qt::WindowFlags());
    std::unique_ptr<COnlineDeviceObj> camera(
        COnlineCameraDeviceObj::CreateCameraDevice(QStringLiteral("uuid:shuttle-bench"), QString(), {}, {}));
    camera->SetState(ONLINE);
    tile.IZtMediaWidget::SetNewDevice(camera.get(), false);
    tile.SetActive(true);
    tile.MetaData().SetConnected(true);
    tile.MetaData().SetPlaybackMode(true);
    tile.MetaData().SetCustomPlaySpeed(1.0F);
    CVideoWidgetTestAccess::SetStream(&tile, &stream);

    struct Check {
      const char* name;
      int gapMs;
      std::size_t expected;
    };
    const Check checks[] = {{"burst", 15, 1}, {"spread", 278, 10}};
    for (const Check& c : checks) {
      qint64 span = 0;
      const std::size_t commands = Turn(&tile, host.get(), c.gapMs, &span);
      const bool ok = commands == c.expected;
      if (!ok) ++failures;
      std::printf("%s: 10 shuttle positions over %lld ms gave %zu command(s), expected %zu: %s\n", c.name,
                  static_cast<long long>(span), commands, c.expected, ok ? "ok" : "FAILED");
    }
    CVideoWidgetTestAccess::Detach(&tile);
  }
  g_host = nullptr;
  std::printf("VideoTileShuttleBench: %s\n", failures == 0 ? "passed" : "FAILED");
  return failures == 0 ? 0 : 1;
}
