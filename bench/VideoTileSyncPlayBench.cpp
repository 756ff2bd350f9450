// VideoTileSyncPlayBench.cpp: the tile's Play on a synced tile, whose group's media controller
// hands the command to the group's two member streams, against the same Play on a lone tile, whose
// own group holds its one stream. Both tiles are the console's, online, active and in playback;
// the player is a stand-in whose streams count what they are told, so what is timed is the tile's
// own road (its play rules, labels and state) and the group's fan-out.
//
// The speed is 2: at normal speed the tile also starts its sound, which is the tile's audio and not
// the group's cost. Interleaved turns (A B A B ...), kRatioSamples of each; the ratio's minimum,
// median and maximum (target: synced / lone <= 1.5).
#include "RatioReporter.h"
#include "VideoWidget.h"

#include "System/AVPlayer.h"
#include "System/OnlineDeviceObj.h"
#include "System/ZtAutoRef.h"

#include <QApplication>
#include <QRect>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A stream that counts the plays it is told; nothing else is asked of it.
class CountingStream : public IAVStream {
 public:
  RK_INT32 AddRef(RK_INT32 n) override { return refs += n; }
  RK_INT32 Release(RK_INT32 n) override { return refs += n; }
  void Add(IAVStreamParams* /*p*/) override {}
  void AddAsActive(IAVStreamParams* /*p*/) override {}
  RK_UINT32 Reconfigure(unsigned short& /*f*/) override { return 0; }
  void Freeze(RK_UINT16 /*p*/) override {}
  void Thaw(RK_UINT16 /*p*/) override {}
  IAVStreamParams* GetAVStreamParams() override { return nullptr; }
  IAVVideoMediaController* GetAVVideoMediaController() override { return nullptr; }
  IAVAudioMediaController* GetAVAudioMediaController() override { return nullptr; }
  void Play(float speed, RK_INT32 /*r*/, const TIME_INFO* /*start*/) override {
    ++plays;
    lastSpeed = speed;
  }
  void Pause(RK_BOOL /*b*/) override {}
  void Reverse(float /*s*/, RK_INT32 /*r*/, const TIME_INFO* /*start*/) override {}
  void Seek(QString* /*t*/) override {}
  void SeekAndPlay(QString* /*t*/) override {}
  void FrameReverse() override {}
  void FrameAdvance() override {}
  void SeekPreviousEvent(const TIME_INFO* /*f*/, RK_INT32 /*r*/) override {}
  void SeekNextEvent(const TIME_INFO* /*f*/, RK_INT32 /*r*/) override {}
  void MarkEvent(const TIME_INFO* /*a*/) override {}
  void Disconnect() override {}
  void DisconnectAudioPipeline() override {}
  void Stop() override {}
  void Resize(int /*l*/, int /*t*/, int /*w*/, int /*h*/) override {}
  void RepaintLastFrame() override {}
  void SetZoom(double* /*l*/, double* /*t*/, double* /*r*/, double* /*b*/) override {}
  void CreatePIP(QRect& /*rect*/, double* /*l*/, double* /*t*/, double* /*r*/, double* /*b*/) override {}
  void DestroyPIP() override {}
  IAVZOI* CreateZOI(QWidget* /*w*/, double* /*l*/, double* /*t*/, double* /*r*/, double* /*b*/, double* /*a*/,
                    bool /*k*/) override {
    return nullptr;
  }
  void SetShowAnalytics(bool /*s*/) override {}
  void SetShowMotion(bool /*s*/) override {}
  void SetOverlayPassThrough(bool /*p*/) override {}
  void SetMediaObjectParam(AVPLAYER::MEDIA_TYPE /*t*/, const char* /*o*/, QString /*n*/, QString /*v*/,
                           int /*p*/) override {}
  void SetMediaObjectParams(AVPLAYER::MEDIA_TYPE /*t*/, const char* /*o*/, QMap<QString, QString> /*m*/,
                            int /*p*/) override {}
  bool HasPipelineType(AVPLAYER::MEDIA_TYPE type) override { return type == AVPLAYER::VIDEO; }
  bool HasVideoAndAudioPipelines() override { return false; }
  bool IsSynced() override { return synced; }
  bool IsSynced(AVPLAYER::MEDIA_TYPE type) override { return synced && type == AVPLAYER::VIDEO; }
  int IsFrozen(AVPLAYER::MEDIA_TYPE /*t*/) override { return 0; }
  void SetIFrameOnly(bool /*on*/) override {}
  bool GetIFrameOnly() override { return false; }
  IAVMPFPipeline* GetAVMPFPipelineByMediaType(AVPLAYER::MEDIA_TYPE /*t*/) override { return nullptr; }

  RK_INT32 refs = 0;
  long plays = 0;
  float lastSpeed = 0;
  bool synced = false;
};

// The group's controller: a play reaches every member.
class FanOutController : public CountingStream {
 public:
  void Play(float speed, RK_INT32 reserved, const TIME_INFO* start) override {
    for (IAVStream* member : members) member->Play(speed, reserved, start);
  }
  std::vector<IAVStream*> members;
};

class Group : public IAVSyncGroup {
 public:
  RK_INT32 AddRef(RK_INT32 n) override { return refs += n; }
  RK_INT32 Release(RK_INT32 n) override { return refs += n; }
  RK_BOOL Join(IAVStream* stream, RK_BOOL /*r*/, RK_BOOL /*p*/, RK_UINT16 /*f*/, RK_BOOL /*s*/) override {
    controller.members.push_back(stream);
    return 1;
  }
  RK_BOOL Leave(IAVStream* /*s*/, RK_BOOL /*r*/, RK_UINT16 /*l*/, RK_UINT16 /*f*/, RK_BOOL /*s*/) override {
    return 1;
  }
  void RestoreState() override {}
  void RemoveStreamFromCollection(IAVStream* /*s*/) override {}
  bool IsPlaying() override { return false; }
  void LeaveAll() override {}
  RK_UINT32 ReconfigureStream(IAVStream* /*s*/, unsigned short& /*f*/) override { return 0; }
  RK_INT32 QueryInterface(const char* iid, void** out) override {
    if (std::strcmp(iid, AVPLAYER::kMediaControllerIid) != 0) return 0;
    controller.AddRef(1);
    *out = static_cast<IAVStream*>(&controller);
    return 1;
  }
  RK_INT32 refs = 0;
  FanOutController controller;
};

}  // namespace

/// What the player would have given the tiles: their streams, and the synced tile's group.
class CVideoWidgetTestAccess {
 public:
  static void SetStream(CVideoWidget* tile, IAVStream* stream) { tile->m_pAVStream.RawPtrAssign(stream, 1); }
  static void SetGroup(CVideoWidget* tile, IAVSyncGroup* group) {
    tile->_pAVSyncGroup.RawPtrAssign(group, 1);
  }
  static void Detach(CVideoWidget* tile) {
    tile->m_pAVStream.Clear();
    tile->_pAVSyncGroup.Clear();
  }
};

namespace {

// A tile showing an online camera, active and connected, in playback.
class BenchTile : public CVideoWidget {
 public:
  BenchTile() : CVideoWidget(nullptr, nullptr, "VideoWidget_Bench", Qt::WindowFlags()) {
    SetVideoMode(MODE_PLAYBACK);
    std::unique_ptr<COnlineDeviceObj> camera(
        COnlineCameraDeviceObj::CreateCameraDevice(QStringLiteral("uuid:bench-camera"), QString(), {}, {}));
    camera->SetState(ONLINE);
    // The engine base's copy only: the tile's own would start connecting to the camera.
    IZtMediaWidget::SetNewDevice(camera.get(), false);  // NOLINT(bugprone-parent-virtual-call)
    SetActive(true);
    MetaData().SetConnected(true);
    MetaData().SetPlaybackMode(true);
  }
};

struct Tiles {
  Group group;
  Group loneGroup;
  CountingStream syncedStream;
  CountingStream otherMember;
  CountingStream loneStream;
  std::unique_ptr<BenchTile> synced;
  std::unique_ptr<BenchTile> lone;
};
Tiles* g_tiles = nullptr;

void BM_SyncedTilePlay(benchmark::State& state) {
  BenchTile* tile = g_tiles->synced.get();
  for (auto _ : state) tile->Play(2.0F);
  benchmark::DoNotOptimize(g_tiles->otherMember.plays);
}
BENCHMARK(BM_SyncedTilePlay);

void BM_LoneTilePlay(benchmark::State& state) {
  BenchTile* tile = g_tiles->lone.get();
  for (auto _ : state) tile->Play(2.0F);
  benchmark::DoNotOptimize(g_tiles->loneStream.plays);
}
BENCHMARK(BM_LoneTilePlay);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  int rc = 0;
  {
    Tiles tiles;
    tiles.synced = std::make_unique<BenchTile>();
    tiles.lone = std::make_unique<BenchTile>();
    CVideoWidgetTestAccess::SetStream(tiles.synced.get(), &tiles.syncedStream);
    CVideoWidgetTestAccess::SetStream(tiles.lone.get(), &tiles.loneStream);
    CVideoWidgetTestAccess::SetGroup(tiles.synced.get(), &tiles.group);
    CVideoWidgetTestAccess::SetGroup(tiles.lone.get(), &tiles.loneGroup);
    tiles.loneGroup.Join(&tiles.loneStream, 1, 1, AVPLAYER::kPipelineVideo, 0);
    tiles.group.Join(&tiles.syncedStream, 1, 1, AVPLAYER::kPipelineVideo, 0);
    tiles.group.Join(&tiles.otherMember, 1, 0, AVPLAYER::kPipelineVideo, 0);
    tiles.syncedStream.synced = tiles.otherMember.synced = true;
    g_tiles = &tiles;

    RatioReporter reporter;
    const std::vector<double> ratios = InterleavedRatios(
        reporter, "BM_SyncedTilePlay", "BM_LoneTilePlay", kRatioSamples,
        [&](double* r) { return reporter.Ratio("BM_SyncedTilePlay", "BM_LoneTilePlay", r); });
    PrintRatioSpread("Play on a synced tile (two members) / Play on a lone tile", ratios, " (target <= 1.5)");
    double synced = 0;
    double lone = 0;
    if (reporter.Time("BM_SyncedTilePlay", &synced) && reporter.Time("BM_LoneTilePlay", &lone))
      std::printf("last turn: synced %.1f ns, lone %.1f ns per play\n", synced, lone);
    const bool reached = tiles.syncedStream.plays > 0 &&
                         tiles.syncedStream.plays == tiles.otherMember.plays && tiles.loneStream.plays > 0;
    if (!reached) std::printf("a play did not reach the streams: each side's group must get it\n");
    if (ratios.empty() || !reached) rc = 1;

    g_tiles = nullptr;
    CVideoWidgetTestAccess::Detach(tiles.synced.get());
    CVideoWidgetTestAccess::Detach(tiles.lone.get());
    tiles.synced.reset();
    tiles.lone.reset();
  }
  benchmark::Shutdown();
  return rc;
}
