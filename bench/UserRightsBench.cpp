// UserRightsBench.cpp: one HasMultiAccess of 200 tokens against 200 HasAccess calls through the
// device manager's facade, both answered by a system manager program on loopback.
//
// The SystemManager program runs as a child (the tests' fixture); the facade finds it through
// discovery and the control point, the administrator logs in, and every check asks the
// UserAndRole service. Both sides are timed the same way, interleaved A B A B, several samples;
// the ratio multiple / single is printed as min, median and max (target <= 0.1).
//
// Usage: UserRightsBench [samples]
#include "ControlPtPlugin.h"
#include "SystemManagerProcess.h"
#include "System/DataStore.h"
#include "System/DeviceManagerSeam.h"
#include "System/Factory.h"
#include "System/ZentorrLoader.h"
#include "ZtTesting/TempDir.h"

#include <QApplication>
#include <QDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kTokens = 200;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int samples = argc > 1 ? std::max(3, static_cast<int>(std::strtol(argv[1], nullptr, 10))) : 9;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  smtest::SystemManagerProcess sm;
  if (!sm.Start(90)) {
    std::printf("error=the system manager did not start: %s\n", sm.Error().c_str());
    return 1;
  }
  std::string password;
  std::getline(std::ifstream(sm.Dir("Private/initial-admin-password")), password);
  // The records' library map is read once, in the device directory; the control point's files go
  // into a directory of the run's own.
  QDir::setCurrent(QStringLiteral(ZT_TESTING_DEVICE_DIR));
  if (ZentorrLoader::LoadLibMap(0) != 1) {
    std::printf("error=no library map in %s\n", ZT_TESTING_DEVICE_DIR);
    return 1;
  }
  zttest::TempDir dir("userrightsbench");
  QDir::setCurrent(QString::fromStdString(dir.Path()));
  if (!CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_DM_CATALOGUE))) {
    std::printf("error=no plug-in catalogue\n");
    return 1;
  }
  // NOLINTNEXTLINE(concurrency-mt-unsafe): no threads yet
  ::setenv("VARNO_SM_NET_CONFIG", sm.NetConfig().c_str(), 1);
  // NOLINTNEXTLINE(concurrency-mt-unsafe): no threads yet
  ::setenv("VARNO_UPNP_NET_CONFIG", "127.0.0.1", 1);
  CDataStore::Instance()->m_nDMMode.store(DM_FLAG_DMONLY);
  auto* dm = static_cast<IZtDeviceManagerSeam*>(CFactory::Instance()->GetPlugin("DMAbstract"));
  if (dm == nullptr) {
    std::printf("error=no plug-in DMAbstract\n");
    return 1;
  }
  dm->StartRegistration();
  const auto until = Clock::now() + std::chrono::seconds(60);
  while (dm->GetDmUDN().isEmpty() && Clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  QString loginId;
  int rc = 0;
  if (!dm->LogonUser(QStringLiteral("admin"), 1, QString::fromStdString(password), &loginId)) {
    std::printf("error=the administrator did not log in\n");
    rc = 1;
  } else {
    CDataStore::Instance()->GetPreferences()->SetUserID(loginId);
    QStringList tokens;
    for (int i = 0; i < kTokens; ++i)
      tokens << QStringLiteral("urn:schemas-varno-com#gui#RemoteUI#Feature%1").arg(i);
    // One of each first: the binding and the service's caches are warm before the samples.
    QMap<QString, int> warm;
    dm->HasMultiAccess(QString(), QString(), tokens, &warm);
    int priority = 0;
    dm->HasAccess(QString(), QString(), tokens.first(), &priority);
    std::vector<double> ratios;
    for (int s = 0; s < samples; ++s) {
      QMap<QString, int> map;
      Clock::time_point start = Clock::now();
      dm->HasMultiAccess(QString(), QString(), tokens, &map);
      const double multi = Seconds(start);
      int granted = 0;
      start = Clock::now();
      for (const QString& token : tokens) {
        priority = -1;
        dm->HasAccess(QString(), QString(), token, &priority);
        if (priority > 0) ++granted;
      }
      const double single = Seconds(start);
      int multiGranted = 0;
      for (int p : map) multiGranted += p > 0 ? 1 : 0;
      if (granted != kTokens || multiGranted != kTokens) {
        std::printf("error=sample %d granted %d single and %d multiple of %d\n", s, granted, multiGranted,
                    kTokens);
        rc = 1;
        break;
      }
      std::printf("sample=%d multi_ms=%.3f single_ms=%.3f ratio=%.4f\n", s, multi * 1e3, single * 1e3,
                  multi / single);
      ratios.push_back(multi / single);
    }
    if (!ratios.empty()) {
      std::sort(ratios.begin(), ratios.end());
      std::printf(
          "HasMultiAccess(%d tokens) / %d x HasAccess: min=%.4f median=%.4f max=%.4f (target <= 0.1)\n",
          kTokens, kTokens, ratios.front(), ratios[ratios.size() / 2], ratios.back());
    }
  }
  dm->Stop();
  dm->ResetAgents();
  IZtPlugin* cp = CFactory::Instance()->GetPlugin(STR_CTRLPOINT_PLUGIN);
  if (cp != nullptr) {
    AsControlPoint(cp)->Stop();
    cp->Release(-1);
  }
  // The plug-in's events are delivered while its library is still loaded.
  QCoreApplication::sendPostedEvents();
  dm->Release(-1);
  CFactory::Instance()->UnloadAll();
  sm.Stop();
  return rc;
}
