// The location dialog's re-pathing of 200 devices, each attribute write taking 5 ms in the fixture
// device manager: the longest single hold of the session store's device-list mutex (seen by a
// thread that probes it every 50 us) and the longest wait of a thread taking it every 10 ms, each
// as a ratio to one write timed the same way in the same round. Prints min/median/max of both
// ratios over the rounds; the target is at most 2 for each.
#include "AdminBenchStart.h"
#include "SetLocationDlg.h"

#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"

#include <QCoreApplication>
#include <QFile>
#include <QRecursiveMutex>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

// The fixture device manager's answers: every write accepted after 5 ms.
extern "C" __attribute__((visibility("default"))) int GuiFixtureDMAnswer(const char* what) {
  if (std::string(what).rfind("setattr:", 0) == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return 1;
  }
  return 0;
}

namespace {

constexpr int kDevices = 200;
constexpr int kRounds = 7;
using Clock = std::chrono::steady_clock;

bool WriteFile(const QString& path, const QByteArray& text) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

IDMAbstract* AsDeviceManager(IZtPlugin* plugin) { return static_cast<IDMAbstract*>(plugin); }

void Report(const char* what, std::vector<double> ratios) {
  std::sort(ratios.begin(), ratios.end());
  std::printf("%s / one write: min %.3f median %.3f max %.3f (target <= 2)\n", what, ratios.front(),
              ratios[ratios.size() / 2], ratios.back());
}

}  // namespace

int main() {
  if (!StartAdminBench("AdminLocationRenameBench")) return 0;
  const QString dir = QStringLiteral(ZT_ADMIN_BENCH_DIR);
  const QString token = QStringLiteral(
      "urn:schemas-varno-com#action#SystemManagerDevice#DeviceRegistry#SetDeviceAttributeValue");
  if (!WriteFile(dir + QStringLiteral("/script"),
                 QByteArrayLiteral("credential op secret 23 en\ngrant 23 ") + token.toUtf8() + '\n') ||
      !QFile::setPermissions(dir + QStringLiteral("/script"),
                             QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
      !WriteFile(dir + QStringLiteral("/GuiCatalogue.xml"),
                 QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GuiCatalogue>\n"
                                   "  <Plugin name=\"DMAbstract\" type=\"DeviceManager\" "
                                   "library=\"libGuiFixtureDM.so\"/>\n</GuiCatalogue>\n"))) {
    std::printf("AdminLocationRenameBench: cannot write its files in %s\n", ZT_ADMIN_BENCH_DIR);
    return 1;
  }
  // NOLINTNEXTLINE(concurrency-mt-unsafe): before any thread of ours
  setenv("GUIENGINE_SCRIPT", (dir + QStringLiteral("/script")).toLocal8Bit().constData(), 1);
  if (!CFactory::Instance()->InitializeFrom(dir + QStringLiteral("/GuiCatalogue.xml"))) {
    std::printf("AdminLocationRenameBench: no catalogue\n");
    return 1;
  }
  GuiTestHost::SetDMAnswer(1);
  CUtility::SetDMIsAvailable();
  CUtility::SetRunningFlag();
  CDataStore* store = CDataStore::Instance();
  if (!store->LogonUser(QStringLiteral("op"), QStringLiteral("secret"))) {
    std::printf("AdminLocationRenameBench: no logon\n");
    return 1;
  }
  for (int i = 0; i < kDevices; ++i) {
    ZtStringMap attributes;
    attributes.insert(QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Camera %1").arg(i));
    attributes.insert(QStringLiteral("SYS_PERM_Location"), QStringLiteral("Site/Floor"));
    auto* device = new COnlineCameraDeviceObj(QStringLiteral("uuid:bench-%1").arg(i), QString(), attributes,
                                              ZtStringMap());
    device->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:Camera"));
    device->SetState(ONLINE);
    store->AddOnlineDevice(1, device);
  }
  CZtAutoRef<IZtPlugin> plugin(CFactory::Instance()->GetPlugin("DMAbstract"), 0);
  if (plugin.IsEmpty() != 0) {
    std::printf("AdminLocationRenameBench: no fixture device manager\n");
    return 1;
  }
  IDMAbstract* dm = AsDeviceManager(&*plugin);

  QRecursiveMutex* listMutex = store->GetDeviceListMutex();
  std::vector<double> holdRatios;
  std::vector<double> waitRatios;
  CSetLocationDlg dialog;
  QStringList from{QStringLiteral("Site"), QStringLiteral("Floor")};
  QStringList to{QStringLiteral("Site"), QStringLiteral("Level")};
  for (int round = 0; round < kRounds; ++round) {
    // One write, timed as the re-pathing makes it.
    const auto writeStart = Clock::now();
    dm->SetDeviceAttributeValue(QStringLiteral("uuid:bench-0"), QStringLiteral("SYS_PERM_Location"),
                                dm->ConvertStringListToString(from));
    const double write = MillisecondsOf(Clock::now() - writeStart);

    std::atomic<bool> stop{false};
    double longestHold = 0;
    double longestWait = 0;
    std::thread prober([&] {
      while (!stop.load()) {
        if (!listMutex->tryLock()) {
          const auto start = Clock::now();
          listMutex->lock();
          longestHold = std::max(longestHold, MillisecondsOf(Clock::now() - start));
        }
        listMutex->unlock();
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      }
    });
    std::thread taker([&] {
      while (!stop.load()) {
        const auto start = Clock::now();
        listMutex->lock();
        longestWait = std::max(longestWait, MillisecondsOf(Clock::now() - start));
        listMutex->unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
    dialog.MoveDevices(nullptr, from, to);
    stop.store(true);
    prober.join();
    taker.join();
    QCoreApplication::sendPostedEvents();
    COnlineDeviceObj* last = store->FindOnlineDevice(QStringLiteral("uuid:bench-%1").arg(kDevices - 1));
    if (last == nullptr || last->GetLocationList() != to) {
      std::printf("AdminLocationRenameBench: the devices were not re-pathed\n");
      return 1;
    }
    holdRatios.push_back(longestHold / write);
    waitRatios.push_back(longestWait / write);
    std::printf("round %d: one write %.2f ms, longest hold %.3f ms, longest wait %.3f ms\n", round, write,
                longestHold, longestWait);
    std::swap(from, to);
  }
  Report("longest hold of the device-list mutex", holdRatios);
  Report("longest wait of a 10 ms taker", waitRatios);
  return 0;
}
