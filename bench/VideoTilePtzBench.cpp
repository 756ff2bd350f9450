// VideoTilePtzBench.cpp: the PTZ input of a tile on its real send timer, and the joystick state's
// rescaling.
//
// Pacing (one run, a counter check): a synthetic joystick posts 200 events a second for 3 s to an
// offscreen 640x480 tile on a PTZ camera, whose positioning and lens agents are the tests'
// recording stand-ins; the stick then returns to rest. Printed: the rate of movement commands
// divided by one command per 35 ms turn (must be <= 1.0), and the stops sent after the rest
// (exactly 9).
//
// Rescaling: CKBDState::AxisTransform over 4096 joystick values against the same formula as a
// plain int multiply and divide, both with ranges the compiler cannot see; interleaved turns
// (A B A B ...), kRatioSamples of each; the ratio's minimum, median and maximum (target <= 2).
#include "PtzRecordingAgents.h"
#include "RatioReporter.h"
#include "VideoWidget.h"

#include "System/GuiInputEvents.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"

#include <QApplication>
#include <QFrame>
#include <QtCore/qtestsupport_core.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

/// The tile's PTZ input, which only the tile reaches otherwise.
class CVideoWidgetTestAccess {
 public:
  static CVW_PTZHandler& PTZHandler(CVideoWidget* tile) { return tile->m_VWPTZHandler; }
};

namespace {

using ptz_test::Command;
using ptz_test::CommandLog;

constexpr int kEventsPerSecond = 200;
constexpr int kRunMs = 3000;
constexpr double kTurnsPerSecond = 1000.0 / 35.0;

bool IsStop(const Command& c) { return c.text == "udp 0 0" || c.text == "async 0 0"; }

// The pacing run; false when a bound was missed.
bool Pacing() {
  QFrame cell;
  CVideoWidget tile(nullptr, &cell, "VideoWidget_PtzBench", Qt::WindowFlags());
  tile.resize(640, 480);
  std::unique_ptr<COnlineDeviceObj> camera(
      COnlineCameraDeviceObj::CreateCameraDevice(QStringLiteral("uuid:ptz-bench"), QString(), {}, {}));
  camera->SetState(ONLINE);
  // The engine base's copy only: the tile's own binding would start connecting to the camera.
  tile.IZtMediaWidget::SetNewDevice(camera.get(), false);  // NOLINT(bugprone-parent-virtual-call)
  tile.SetFrameColorMode(FRAME_COLOR_MODE_PTZ, true);
  // What the rights and the factory would give: the handler holds, and gives back, one reference
  // of each stand-in.
  CVW_PTZHandler& ptz = CVideoWidgetTestAccess::PTZHandler(&tile);
  ptz.m_bPTZEnabled = true;
  auto* positioning = new ptz_test::RecordingPositioning();  // NOLINT(cppcoreguidelines-owning-memory)
  auto* lens = new ptz_test::RecordingLens();                // NOLINT(cppcoreguidelines-owning-memory)
  ptz.m_PositioningCtrl = positioning;
  ptz.m_pPositioningPlugin = positioning;
  ptz.m_LensCtrl = lens;
  ptz.m_pLensPlugin = lens;
  CommandLog::Take();

  // A stick swept to and fro, a new position every 5 ms.
  const qint64 start = CommandLog::Now();
  int events = 0;
  while (CommandLog::Now() - start < kRunMs) {
    const double phase = static_cast<double>(events) / kEventsPerSecond;
    const auto x = static_cast<std::int16_t>(std::lround(900 * std::sin(phase * 2.1)));
    const auto y = static_cast<std::int16_t>(std::lround(600 * std::cos(phase * 1.3)));
    QCoreApplication::postEvent(&tile, new CKBTwoAxisEvent(x, y, 0));
    ++events;
    const qint64 next = start + static_cast<qint64>(events) * 1000 / kEventsPerSecond;
    while (CommandLog::Now() < next) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  const qint64 spanMs = CommandLog::Now() - start;
  QTest::qWait(100);
  std::vector<Command> moves;
  for (const Command& c : CommandLog::Take()) {
    if (c.text.rfind("udp ", 0) == 0 && !IsStop(c)) moves.push_back(c);
  }

  QCoreApplication::postEvent(&tile, new CKBTwoAxisEvent(0, 0, 0));
  QTest::qWait(1500);
  const std::vector<Command> resting = CommandLog::Take();
  std::size_t stops = 0;
  for (const Command& c : resting) stops += IsStop(c) ? 1 : 0;

  // Commands per second between the first and the last: the first went at once, each further
  // one on a turn.
  const double rate = moves.size() < 2 ? 0.0
                                       : static_cast<double>(moves.size() - 1) * 1e9 /
                                             static_cast<double>(moves.back().ns - moves.front().ns);
  const double share = rate / kTurnsPerSecond;
  const bool rateOk = moves.size() >= 2 && share <= 1.0;
  const bool stopsOk = stops == 9 && stops == resting.size();
  std::printf("joystick: %d events over %lld ms gave %zu movement commands, %.2f per second\n", events,
              static_cast<long long>(spanMs), moves.size(), rate);
  std::printf("command rate / (1000/35): %.4f (must be <= 1.0): %s\n", share, rateOk ? "ok" : "FAILED");
  std::printf("stops after the rest: %zu of %zu commands (exactly 9): %s\n", stops, resting.size(),
              stopsOk ? "ok" : "FAILED");
  return rateOk && stopsOk;
}

// The joystick's values, and the ranges kept out of the compiler's sight.
std::vector<int> g_values;
int g_in[2] = {-1023, 1023};
int g_out[2] = {-140, 140};

void BM_KBDStateTransform(benchmark::State& state) {
  const int inMin = g_in[0];
  const int inMax = g_in[1];
  const int outMin = g_out[0];
  const int outMax = g_out[1];
  for (auto _ : state) {
    int sum = 0;
    for (int v : g_values) sum += CKBDState::AxisTransform(v, inMin, inMax, outMin, outMax);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_KBDStateTransform);

void BM_PlainMultiplyDivide(benchmark::State& state) {
  const int inMin = g_in[0];
  const int inMax = g_in[1];
  const int outMin = g_out[0];
  const int outMax = g_out[1];
  for (auto _ : state) {
    int sum = 0;
    for (int v : g_values) sum += outMin + (outMax - outMin) * (v - inMin) / (inMax - inMin);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_PlainMultiplyDivide);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  CUtility::SetRunningFlag();
  // No system manager: the lock service counts as not answering, so the odd stops go acknowledged.
  CUtility::IsPTZServiceAvail(true);
  benchmark::Initialize(&argc, argv);
  int rc = Pacing() ? 0 : 1;

  for (int i = 0; i < 4096; ++i) g_values.push_back(-1023 + (i * 2047) / 4096);
  benchmark::DoNotOptimize(g_in);
  benchmark::DoNotOptimize(g_out);
  RatioReporter reporter;
  const std::vector<double> ratios = InterleavedRatios(
      reporter, "BM_KBDStateTransform", "BM_PlainMultiplyDivide", kRatioSamples,
      [&](double* r) { return reporter.Ratio("BM_KBDStateTransform", "BM_PlainMultiplyDivide", r); });
  PrintRatioSpread("CKBDState::AxisTransform / plain int multiply and divide", ratios, " (target <= 2)");
  if (ratios.empty()) rc = 1;
  benchmark::Shutdown();
  return rc;
}
