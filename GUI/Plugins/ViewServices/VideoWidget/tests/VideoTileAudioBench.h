// VideoTileAudioBench.h: the tile's audio object on the agents' bench: the bench started with a
// control point plug-in of the test's own, the real audio output and stream control agents, the
// bench's scripted AudioOutput service, a current tile that records what its audio asks of it, and
// the catalogs and grants the service answers with.
#ifndef ZT_VIDEOTILE_TESTS_VIDEOTILEAUDIOBENCH_H
#define ZT_VIDEOTILE_TESTS_VIDEOTILEAUDIOBENCH_H

// The bench before any Qt header: it names a variable as Qt names a keyword.
#include "GuiAgentBenchRoad.h"

#include "AudioOutputMedia.h"
#include "VideoWidget.h"

#include "GuiAudioOutputAg.h"
#include "GuiStreamControlAg.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/AudioQuality.h"
#include "System/GuiEvents.h"
#include "System/MediaEvents.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/ZtCheckedLocker.h"
#include "ZtTesting/Held.h"

#include <QCoreApplication>
#include <QFrame>

#include <gtest/gtest.h>

#include <cstdlib>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

/// The audio object's inner state, for the cases the bench cannot reach.
class CAudioOutputMediaTestAccess {
 public:
  static void SetAsyncId(CAudioOutputMedia* audio, RK_UINT32 id) {
    ZtRecursiveLocker lock(&audio->m_asyncIdMutex);
    audio->m_asyncId = id;
  }
  static void SetState(CAudioOutputMedia* audio, CAudioOutputMedia::AUDIO_STATE state) {
    ZtRecursiveLocker lock(&audio->m_stateMutex);
    audio->m_audioState = state;
  }
  static COnlineDeviceObj* Backup(CAudioOutputMedia* audio) { return audio->m_pBackupDevice; }
};

/// The tile's audio object, which the tests read.
class CVideoWidgetTestAccess {
 public:
  static CAudioOutputMedia* Audio(CVideoWidget* tile) { return tile->m_pAudioOutputMedia; }
  static IAVStream* Stream(CVideoWidget* tile) { return tile->m_pAVStream.Raw(); }
  /// The tile takes over `device` as its audio device (and deletes it).
  static void SetAudioDevice(CVideoWidget* tile, COnlineDeviceObj* device) { tile->m_pAudioDevice = device; }
};

namespace audiotest {

using agenttest::ChildrenXml;
using agenttest::Recorded;
using agenttest::Row;
using agenttest::ScriptBoard;
using zttest::Held;

using State = CAudioOutputMedia::AUDIO_STATE;

/// The child run of the played case: where its sound goes.
constexpr char kAudioChildVariable[] = "ZT_VIDEOTILE_AOSS_CHILD";
constexpr char kAudioChildCase[] = "AudioChildPlaysTheDevicesG711ThroughThePlayer";

// A catalog whose first stream has `format` (none: an empty catalog).
inline StreamCatalog* AudioCatalog(const char* format) {
  auto* catalog = new StreamCatalog();
  if (format != nullptr) {
    Held<StreamParameters> entry(new StreamParameters());
    Held<AudioQuality> quality(new AudioQuality());
    quality->SetMediaFormat(format);
    quality->SetSampleRate(8000);
    entry->SetAudioQuality(quality.ptr);
    Held<StreamSession> session(new StreamSession());
    session->SetStartTime("NOW");
    entry->SetStreamSession(session.ptr);
    catalog->AddEntry(entry.ptr);
  }
  return catalog;
}

// The granted parameters of the connect reply, of session `id`.
inline StreamParameters* Granted(const char* id) {
  auto* params = new StreamParameters();
  Held<StreamSession> session(new StreamSession());
  session->SetSessionId(id);
  session->SetStartTime("NOW");
  session->SetStreamState("PLAYING");
  params->SetStreamSession(session.ptr);
  params->SetSessionId(id);
  Held<AudioQuality> quality(new AudioQuality());
  quality->SetMediaFormat("G711");
  params->SetAudioQuality(quality.ptr);
  return params;
}

// Records what the audio object asks of its tile; the video is the tile's own business.
class AudioTile : public CVideoWidget {
 public:
  explicit AudioTile(QWidget* parent)
      : CVideoWidget(nullptr, parent, "VideoWidget_Cell0", Qt::WindowFlags()) {}
  bool CreateAudioStream() override {
    calls.emplace_back("CreateAudioStream");
    return true;
  }
  void PlayAudioOnly() override { calls.emplace_back("PlayAudioOnly"); }
  void StopStreaming() override { calls.emplace_back("StopStreaming"); }
  // Only the flag: the tile's own current-tile work is not under test here.
  void MakeCurrent(bool current) {
    IZtMediaWidget::SetCurrent(current);  // NOLINT(bugprone-parent-virtual-call): the flag alone
  }
  std::vector<std::string> calls;
};

class VideoTileAudioTest : public guiagenttest::BenchRoad {
 protected:
  void SetUp() override {
    // The played case runs only as the child of its parent case: no bench for it otherwise.
    if (std::getenv(kAudioChildVariable) == nullptr &&
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) == kAudioChildCase)
      GTEST_SKIP() << "run by TheDevicesG711ReachesTheSoundDevice";
    StartRoad(ZT_VIDEOTILE_AUDIO_CATALOGUE, STR_AUDIOOUTPUT_AGENT);
    if (IsSkipped() || HasFatalFailure()) return;
    ScriptBoard::Instance().Clear();
    device->AddService(QLatin1String(agenttest::kAudioOutputType), QLatin1String(agenttest::kAudioOutputId));
    backup = std::make_unique<COnlineDeviceObj>(device->GetUdn(), QString(), ZtStringMap(), ZtStringMap());
    backup->SetURLBase(device->GetURLBase());
    backup->SetState(ONLINE);
    backup->AddService(QLatin1String(agenttest::kAudioOutputType), QLatin1String(agenttest::kAudioOutputId));
    cell = std::make_unique<QFrame>();
    tile = std::make_unique<AudioTile>(cell.get());
    tile->MakeCurrent(true);
    audio = CVideoWidgetTestAccess::Audio(tile.get());
    ASSERT_NE(audio, nullptr);
  }
  void TearDown() override {
    CAudioOutputMedia::SetErrorRecheckHookForTesting(nullptr);
    tile.reset();
    cell.reset();
    backup.reset();
    guiagenttest::BenchRoad::TearDown();
  }

  // The AudioOutput actions since the last call.
  std::vector<Recorded> Sent() {
    std::vector<Recorded> sent;
    for (Recorded& r : TakeRecords()) {
      if (r.type == "AudioOutput") sent.push_back(r);
    }
    return sent;
  }
  static void ScriptQuery(const char* format) {
    Held<StreamCatalog> reply(AudioCatalog(format));
    ScriptBoard::Instance().Script("Query", Row{{{"streamCatalog", ChildrenXml(*reply.ptr)}}});
  }
  static void ScriptConnect(const char* id) {
    Held<StreamParameters> reply(Granted(id));
    ScriptBoard::Instance().Script("Connect", Row{{{"streamParameters", ChildrenXml(*reply.ptr)}}});
  }
  bool WaitState(State state) {
    return GuiTestHost::WaitFor([&] { return audio->GetAudioState() == state; }, 20);
  }
  // Runs the replies until the bench holds `count` records and the audio object is idle again.
  std::vector<Recorded> SettleAfter(size_t count) {
    EXPECT_TRUE(GuiTestHost::WaitFor(
        [&] {
          return ScriptBoard::Instance().Records().size() >= count &&
                 audio->GetAudioState() == State::AUDIO_STATE_UNKNOWN;
        },
        20));
    GuiTestHost::RunPostedEvents();
    return Sent();
  }
  // Lets the held reply go once the service holds it: a release before the service holds its
  // request would be missed, and the request held for the board's whole hold time.
  static void ReleaseHeld() {
    EXPECT_TRUE(GuiTestHost::WaitFor([] { return ScriptBoard::Instance().Holding() > 0; }, 20))
        << "no request held";
    ScriptBoard::Instance().Release();
  }
  // Delivers `e` to the audio object as the sink would.
  void Deliver(QEvent* e) {
    ZtMediaEvents::Post(audio, e);
    GuiTestHost::RunPostedEvents();
  }

  // Made once the road made the application.
  std::unique_ptr<QFrame> cell;
  std::unique_ptr<COnlineDeviceObj> backup;
  std::unique_ptr<AudioTile> tile;
  CAudioOutputMedia* audio = nullptr;
};

}  // namespace audiotest

#endif
