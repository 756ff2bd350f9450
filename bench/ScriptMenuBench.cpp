// ScriptMenuBench.cpp: the script control service's part of a tile's context menu for a PTZ camera
// whose presets and patterns are cached (four presets, two patterns, both rights) against filling a
// plain QMenu with as many actions; interleaved turns, the ratio's min, median and max, and the
// script agent calls made meanwhile (must be none).
#include "RatioReporter.h"
#include "ScriptServiceHost.h"
#include "SrvScriptCtrlPlugin.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/ZtMediaWidget.h"
#include "System/ZtPopupMenu.h"
#include "System/ZtTrans.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

ScriptServiceHost g_host;

}  // namespace

// The stand-in device manager's rights and the stand-in script agent's call list.
extern "C" __attribute__((visibility("default"))) ScriptServiceHost* ScriptServiceTestHost() {
  return &g_host;
}

namespace {

/// The data store's current media widget: a live one, so that the menu is built in full.
class LiveWidget : public IZtMediaWidget {
 public:
  QString GetPluginName() override { return QStringLiteral("LiveWidget"); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return nullptr; }
  RK_INT32 Release(RK_INT32 /*n*/) override { return 1; }
};

CSrvScriptCtrlPlugin* g_service = nullptr;
COnlineCameraDeviceObj* g_camera = nullptr;
ZtPopupMenu* g_popup = nullptr;
QMenu* g_plain = nullptr;
int g_actions = 0;

int CountActions(const QMenu* menu) {
  int n = 0;
  for (const QAction* action : menu->actions()) {
    ++n;
    if (action->menu() != nullptr) n += CountActions(action->menu());
  }
  return n;
}

void BM_ScriptMenu(benchmark::State& state) {
  for (auto _ : state) {
    g_popup->clear();
    benchmark::DoNotOptimize(g_service->AddContextMenu(g_popup, g_camera, true));
  }
}

void BM_PlainMenu(benchmark::State& state) {
  const QString text = QStringLiteral("Preset 1");
  for (auto _ : state) {
    g_plain->clear();
    for (int i = 0; i < g_actions; ++i) benchmark::DoNotOptimize(g_plain->addAction(text));
  }
}

BENCHMARK(BM_ScriptMenu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainMenu)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the application starts any thread
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_SCRIPT_FIXTURE_DIR "/Private/GuiCatalogue.xml"));
  CZtTrans::Instance()->SetDirectory(QStringLiteral(ZT_CONSOLE_TRANSLATIONS));
  CZtTrans::Instance()->SetLanguage(QStringLiteral("en"));
  CDataStore::Instance()->LogonUser(QStringLiteral("operator"), QStringLiteral("x"));
  QDir::setCurrent(QStringLiteral(ZT_CONSOLE_DEVICE_DIR));
  g_host.rights = {QLatin1String(CSrvScriptCtrlPlugin::kPositioningRight),
                   QLatin1String(CSrvScriptCtrlPlugin::kMenuControlRight)};
  LiveWidget widget;
  widget.SetVideoMode(MODE_LIVE);
  CDataStore::Instance()->SetCurrentMediaWidget(&widget);

  auto camera = std::make_unique<COnlineCameraDeviceObj>(QStringLiteral("uuid:bench-ptz"), QString(),
                                                         ZtStringMap(), ZtStringMap());
  camera->SetCameraType(1);
  camera->SetMaxPresets(99);
  camera->SetMaxPatterns(8);
  camera->SetPresetList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
  camera->SetPatternList({QStringLiteral("1"), QStringLiteral("2")});
  auto service = std::make_unique<CSrvScriptCtrlPlugin>();
  QWidget tile;
  ZtPopupMenu popup(&tile);
  QMenu plain(&tile);
  g_service = service.get();
  g_camera = camera.get();
  g_popup = &popup;
  g_plain = &plain;
  if (!service->AddContextMenu(&popup, camera.get(), true)) {
    std::printf("the script menu was not built\n");
    return 1;
  }
  g_actions = CountActions(&popup);

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  const auto ratios =
      InterleavedRatios(reporter, "^BM_ScriptMenu", "^BM_PlainMenu", kRatioSamples,
                        [&](double* r) { return reporter.Ratio("BM_ScriptMenu", "BM_PlainMenu", r); });
  PrintRatioSpread("script control menu (cached scripts, " + std::to_string(g_actions) +
                       " actions) / plain QMenu of as many actions",
                   ratios, " (target: at most 3)");
  std::printf("script agent calls while building: %lld (target: 0)\n",
              static_cast<long long>(g_host.calls.size()));
  CDataStore::Instance()->SetCurrentMediaWidget(nullptr);
  g_service = nullptr;
  g_camera = nullptr;
  g_popup = nullptr;
  g_plain = nullptr;
  return g_host.calls.isEmpty() ? 0 : 1;
}
