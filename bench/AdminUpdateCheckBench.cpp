// AdminUpdateCheckBench.cpp: how long the console system tab's software-update check holds the GUI
// thread, with an update manager that answers "no update" at once, against a bare run of the same
// manager. The check waits for the manager by design: a manager that takes its time would make any
// check's ratio 1, so the manager answers at once and the ratio is what the check adds to the run.
#include "DUIAdminSysTab.h"
#include "RatioReporter.h"

#include "System/DataStore.h"
#include "System/DMAbstractSlots.h"
#include "System/Factory.h"
#include "System/Utility.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

CDUIAdminSysTab* g_tab = nullptr;
QString g_manager;

// The check runs on the GUI thread and returns once the manager has answered and the box is shown:
// its wall time is the time the GUI thread is held.
void BM_UpdateCheckStall(benchmark::State& state) {
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    g_tab->ButtonUpdateSoftwareSlot();
    state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    QCoreApplication::processEvents();
  }
}

void BM_ManagerAlone(benchmark::State& state) {
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    benchmark::DoNotOptimize(QProcess::execute(g_manager, {QStringLiteral("-check")}));
    state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
  }
}

BENCHMARK(BM_UpdateCheckStall)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManagerAlone)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString dir = QStringLiteral(ZT_ADMIN_MODEL_DIR);
  if (!QDir::setCurrent(dir) ||
      !CFactory::Instance()->InitializeFrom(dir + QStringLiteral("/Private/GuiCatalogue.xml"))) {
    std::fprintf(stderr, "the models' test directory %s is not built\n", ZT_ADMIN_MODEL_DIR);
    return 1;
  }
  CUtility::SetRunningFlag();
  CUtility::SetDMIsAvailable();
  auto* dm = static_cast<IDMAbstract*>(CFactory::Instance()->GetPlugin("DMAbstract"));
  if (dm == nullptr) {
    std::fprintf(stderr, "no device manager in %s\n", ZT_ADMIN_MODEL_DIR);
    return 1;
  }
  dm->SetSYSCfg(QStringLiteral("grant:admin ") + QString::fromLatin1(CDUIAdminSysTab::kSysCfgSetRight),
                QStringLiteral("1"));
  if (!CDataStore::Instance()->LogonUser(QStringLiteral("admin"), QStringLiteral("pw"))) {
    std::fprintf(stderr, "the fixture logon failed\n");
    return 1;
  }
  QTemporaryDir work;
  g_manager = work.filePath(QStringLiteral("update_manager"));
  QFile script(g_manager);
  if (!script.open(QIODevice::WriteOnly) || script.write("#!/bin/sh\nexit 0\n") < 0) return 1;
  script.close();
  script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("VARNO_UPDATE_MANAGER", g_manager.toLocal8Bit());

  QTabWidget tabs;
  QPushButton apply;
  auto tab = std::make_unique<CDUIAdminSysTab>();
  if (tab->InitializeTab(&tabs, &apply) == nullptr || !tab->MayChange()) {
    std::fprintf(stderr, "the system tab could not be built for an operator with the right\n");
    return 1;
  }
  g_tab = tab.get();

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  const auto ratios = InterleavedRatios(
      reporter, "^BM_UpdateCheckStall/", "^BM_ManagerAlone/", kRatioSamples,
      [&](double* r) { return reporter.Ratio("BM_UpdateCheckStall", "BM_ManagerAlone", r); });
  PrintRatioSpread("GUI thread held by the update check / a bare run of the same manager", ratios,
                   " (reported)");
  tab.reset();
  dm->Release(-1);
  CDataStore::Instance()->Logout();
  benchmark::Shutdown();
  return 0;
}
