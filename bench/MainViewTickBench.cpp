// MainViewTickBench.cpp: the main view's whole 500 ms tick (navigation time-out, periodic saves and
// flag files, key lights for a current tile, status bar, border re-send, identify count-down) on a
// loaded view with the recording input-device manager of the tests, as a fraction of its period.
#include "DUIMainWindowPlugin.h"
#include "RatioReporter.h"

#include "System/DataStore.h"
#include "System/Factory.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimerEvent>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

std::atomic<long> g_lights{0};
CDUIMainWindowPlugin* g_view = nullptr;
constexpr double kPeriodNs = 500e6;

bool Write(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

void BM_Tick(benchmark::State& state) {
  QTimerEvent e(g_view->m_nLightTimer);
  const long before = g_lights.load();
  for (auto _ : state) g_view->timerEvent(&e);
  state.counters["lights"] =
      benchmark::Counter(static_cast<double>(g_lights.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Tick);

}  // namespace

// The fixtures report here: the input-device manager's calls are counted, the rest dropped. Every
// right the device manager asks for is granted.
extern "C" __attribute__((visibility("default"))) int GuiFixtureHook(const char* event) {
  if (std::strncmp(event, "hid:", 4) == 0) g_lights.fetch_add(1);
  return 0;
}
extern "C" __attribute__((visibility("default"))) int MainViewAnswer(const char* /*question*/) { return 1; }

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The focus repair follows a display's focus, which an offscreen run has none of.
  qputenv("DUI_DEVEL", "1");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  const QString root = dir.path();
  const QByteArray monitor = "<device><deviceType>urn:schemas-varno-com:device:Monitor:1</deviceType><UDN>";
  if (!Write(root + QStringLiteral("/Packages/ViewServices/DUIMainWindow.xml"), "<MainWindow/>\n") ||
      !Write(root + QStringLiteral("/Public/Decoder.xml"),
             "<root><device><deviceType>urn:schemas-varno-com:device:Console:1</deviceType><deviceList>"
             "<device><deviceType>urn:schemas-varno-com:device:Varno:1</deviceType><deviceList>"
             "<device><deviceType>urn:schemas-varno-com:device:Decoder:1</deviceType><deviceList>" +
                 monitor + "uuid:board-0</UDN></device>" + monitor +
                 "uuid:board-1</UDN></device></deviceList></device></deviceList></device></deviceList>"
                 "</device></root>")) {
    std::printf("MainViewTickBench: the device directory could not be written\n");
    return 1;
  }
  QDir::setCurrent(root);
  if (!CFactory::Instance()->InitializeFrom(
          QStringLiteral(ZT_MAINVIEW_DEVICE_DIR "/Private/GuiCatalogue.xml"))) {
    std::printf("MainViewTickBench: no fixture catalogue\n");
    return 1;
  }
  if (!CDataStore::Instance()->LogonUser(QStringLiteral("operator"), QStringLiteral("secret"))) {
    std::printf("MainViewTickBench: the logon failed\n");
    return 1;
  }
  g_view = CDUIMainWindowPlugin::Instance();
  QWidget* window = g_view->LoadView();
  if (window == nullptr || !g_view->MoveToBoard(0, 0, true, false)) {
    std::printf("MainViewTickBench: the view did not load\n");
    return 1;
  }
  // The benchmark drives the tick; the view's own timer would add ticks of its own.
  g_view->killTimer(g_view->m_nLightTimer);
  window->show();
  window->activateWindow();
  QDeadlineTimer deadline(5000);
  while (!window->isActiveWindow() && !deadline.hasExpired()) QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  const bool lit = window->isActiveWindow();

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  std::vector<double> fractions;
  for (int i = 0; i < kRatioSamples; ++i) {
    benchmark::RunSpecifiedBenchmarks(&reporter, "^BM_Tick$");
    double ns = 0;
    // Percent of the 500 ms period.
    if (reporter.Time("BM_Tick", &ns)) fractions.push_back(100.0 * ns / kPeriodNs);
  }
  PrintRatioSpread("tick / 500 ms period, in percent", fractions, " (under 1)", 5);
  std::printf("key lights refreshed: %s\n", lit ? "yes (the window is active)" : "no (no active window)");
  return 0;
}
