// AdminSystemModelBench.cpp: the system configuration model's Load against the models' test
// directory (its device manager keeps keys and zones in memory, the simulated hardware manager
// keeps the network and bandwidth settings in its state file, the main window records), against the
// same device manager, component and main window calls made alone.
#include "DvrAdminModel.h"
#include "DvrSystemConfigModel.h"
#include "RatioReporter.h"

#include "RkHALManager.h"
#include "System/DMAbstractSlots.h"
#include "System/Factory.h"
#include "System/MainWindow.h"
#include "System/MonitorConfig.h"
#include "System/RkTimeZone.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "System/ZtPtrList.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

DvrSystemConfigModel* g_model = nullptr;
IDMAbstract* g_dm = nullptr;
// The models directory's "MainWindow", held for its Release, and its main-window interface.
IZtPlugin* g_mainPlugin = nullptr;
IDUIMainWindow* g_main = nullptr;

void BM_ModelLoad(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(g_model->Load());
}

// What Load asks of its neighbours, in its order: five keys, the zones twice (the table and the
// chosen zone), the network component five times and the bandwidth component once, each reached
// anew, and monitor 0's configuration.
void BM_NeighbourCalls(benchmark::State& state) {
  CRkHALManager* hal = g_model->HalManager();
  for (auto _ : state) {
    QString value;
    for (const char* key :
         {"SYS_CFG_SiteName", "SYS_CFG_EnableVPN", "SYS_CFG_EnableDDNS", "SYS_CFG_NtpAddr", "SYS_CFG_TzId"}) {
      g_dm->GetSYSCfg(QString::fromLatin1(key), &value);
    }
    for (int pass = 0; pass < 2; ++pass) {
      ZtPtrList<CRkTimeZone> zones;
      g_dm->GetTimeZonesSync(&zones);
      for (int i = 0; i < zones.count(); ++i) zones.at(i)->Release(-1);
    }
    std::string a, b, c, d;
    int on = 0;
    CZtAutoRef<IZentorr> keep;
    hal->Get<IHM_Network>(keep, "HcNetwork", nullptr, 1)->GetDDNSconfig(a, b, c, d);
    {
      IHM_BandwidthThrottle* bw = hal->Get<IHM_BandwidthThrottle>(keep, "HcBandwidthThrottle", nullptr, 1);
      bw->GetConfiguration();
      benchmark::DoNotOptimize(bw->GetBandwidthLimit() + bw->GetSessionsLimit());
    }
    hal->Get<IHM_Network>(keep, "HcNetwork", nullptr, 1)->GetVPNOnOff(on);
    hal->Get<IHM_Network>(keep, "HcNetwork", nullptr, 1)->GetSSHOnOff(on);
    IHM_Network* network = hal->Get<IHM_Network>(keep, "HcNetwork", nullptr, 1);
    network->GetNetConfig(a, b, c, d);
    network->GetDNSaddresses(a, b, c);
    keep.Clear();
    Zentorr<DynamicRef<MultiLock>>* made = nullptr;
    ZentorrLoader::LoadClass(MonitorConfig::Guid(), &made, 1);
    CZtAutoRef<MonitorConfig> config(static_cast<MonitorConfig*>(made), 0);
    g_main->GetMonitorConfiguration(0, config.Raw());
  }
}

BENCHMARK(BM_ModelLoad);
BENCHMARK(BM_NeighbourCalls);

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
  DvrAdminModel factory;
  std::unique_ptr<DvrSystemConfigModel> model(factory.GetSystemConfigModel());
  g_model = model.get();
  g_dm = static_cast<IDMAbstract*>(CFactory::Instance()->GetPlugin("DMAbstract"));
  g_mainPlugin = CFactory::Instance()->GetPlugin("MainWindow");
  g_main = AsMainWindow(g_mainPlugin);
  if (g_dm == nullptr || g_main == nullptr || g_model->HalManager() == nullptr) {
    std::fprintf(stderr, "the device manager, the main window or the hardware manager is missing\n");
    return 1;
  }
  // Forty zones and a full state file, in a directory of the run's own.
  for (int i = 0; i < 40; ++i) {
    g_dm->SetSYSCfg(QStringLiteral("tz:%1").arg(i, 2, 10, QLatin1Char('0')),
                    QStringLiteral("c%1|Zone %1|%2|60").arg(i).arg(i * 30 - 600));
  }
  g_dm->SetSYSCfg(QStringLiteral("SYS_CFG_TzId"), QStringLiteral("c20"));
  QTemporaryDir work;
  QDir::setCurrent(work.path());
  QFile state(QStringLiteral("SimHalState.txt"));
  if (state.open(QIODevice::WriteOnly)) {
    state.write(
        "net.protocol=static\nnet.address=10.0.0.2\nnet.mask=255.0.0.0\nnet.gateway=10.0.0.1\n"
        "dns.1=10.0.0.53\nddns.service=members.dyndns.org\nddns.host=site.example\nddns.user=u\n"
        "vpn.on=1\nssh.on=1\nbw.limit=1544\nbw.sessions=4\n");
    state.close();
  }

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  const auto ratios =
      InterleavedRatios(reporter, "^BM_ModelLoad$", "^BM_NeighbourCalls$", kRatioSamples,
                        [&](double* r) { return reporter.Ratio("BM_ModelLoad", "BM_NeighbourCalls", r); });
  PrintRatioSpread("system model Load / its neighbour calls alone", ratios, " (target: at most 1.5)");
  if (g_mainPlugin != nullptr) g_mainPlugin->Release(-1);
  g_dm->Release(-1);
  model.reset();
  benchmark::Shutdown();
  return 0;
}
