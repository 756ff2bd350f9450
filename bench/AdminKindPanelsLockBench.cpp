// The devices tab's recorder fill (its encoder part looked up by address among 200 listed devices)
// and its camera save (whose longest hold is the check that no other listed camera has the number
// saved), each attribute write taking 5 ms in the fixture device manager. The longest single hold of
// the session store's device-list mutex in each, seen by a thread that probes it every 0.2 us,
// against the same probe of a bare walk that does the same look-up under the same mutex: the
// encoder by address, the other cameras' numbers. In turns; min/median/max of both ratios over the
// rounds, target at most 2. Each call the fixtures answer checks from another thread that the mutex
// is free: a call under it keeps the device threads waiting for the network (target: none).
#include "AdminBenchStart.h"
#include "AdminDevicesTab.h"
#include "RatioReporter.h"

#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QRecursiveMutex>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {
std::atomic<int> g_writes{0};
std::atomic<int> g_calls{0};
std::atomic<int> g_callsUnderLock{0};

// Counts a call to a device and whether another thread could not take the device-list mutex during
// it: a call made under the mutex keeps every device thread waiting for the network. The other
// thread waits up to 50 ms, as the hold prober takes the mutex for moments itself.
void HearCall() {
  ++g_calls;
  QRecursiveMutex* mutex = CDataStore::Instance()->GetDeviceListMutex();
  bool taken = false;
  std::thread other([&] {
    taken = mutex->tryLock(50);
    if (taken) mutex->unlock();
  });
  other.join();
  if (!taken) ++g_callsUnderLock;
}
}  // namespace

// The fixture device manager's answers: every write accepted after 5 ms.
extern "C" __attribute__((visibility("default"))) int GuiFixtureDMAnswer(const char* what) {
  if (std::string(what).rfind("setattr:", 0) == 0) {
    ++g_writes;
    HearCall();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return 1;
  }
  return 0;
}

// The fixture agents' answers: every call succeeds.
extern "C" __attribute__((visibility("default"))) int PanelAnswer(const char* /*what*/) {
  HearCall();
  return 0;
}

namespace {

constexpr int kDevices = 200;
constexpr int kRounds = 15;
constexpr int kTurns = 5;
constexpr auto kProbePause = std::chrono::nanoseconds(200);
constexpr auto kProbeSettle = std::chrono::milliseconds(2);
constexpr const char* kBench = "AdminKindPanelsLockBench";
using Clock = std::chrono::steady_clock;

bool WriteFile(const QString& path, const QByteArray& text) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

CAdminDevicesTab* AsTab(IZtPlugin* plugin) { return static_cast<CAdminDevicesTab*>(plugin); }

// The longest hold of `mutex` by others while `work` runs, in milliseconds: from a refused try to
// the next granted one. The prober never waits in lock(): a wake-up from the futex takes longer
// under load than the walks it is to see, and would be counted as their hold. Between tries on a
// free mutex it pauses 0.2 us, so that the work seldom finds the prober holding it: a work that
// does waits in the futex and the prober's unlock then wakes it, a system call through which the
// prober would miss the whole of a short walk.
double LongestHold(QRecursiveMutex* mutex, const std::function<void()>& work) {
  std::atomic<bool> stop{false};
  std::atomic<int> tries{0};
  double longest = 0;
  std::thread prober([&] {
    std::optional<Clock::time_point> refused;
    while (!stop.load(std::memory_order_relaxed)) {
      tries.fetch_add(1, std::memory_order_relaxed);
      if (mutex->tryLock()) {
        mutex->unlock();
        const Clock::time_point now = Clock::now();
        if (refused) longest = std::max(longest, MillisecondsOf(now - *refused));
        refused.reset();
        // A spin: a sleep this short lasts tens of microseconds.
        while (Clock::now() - now < kProbePause) {
        }
      } else if (!refused) {
        refused = Clock::now();
      }
    }
  });
  // The work starts once the prober has run for a while: a thread just started is still being
  // placed by the scheduler and, moved in the middle of a walk, misses it.
  while (tries.load() < 1000) std::this_thread::yield();
  const Clock::time_point settled = Clock::now() + kProbeSettle;
  while (Clock::now() < settled) {
  }
  work();
  stop.store(true);
  prober.join();
  return longest;
}

// The longest hold of a turn of `work`, which takes `mutex` at least once; a turn in which the
// probe saw no hold (its thread was not running then) is run again, at most five times.
double ProbedTurn(QRecursiveMutex* mutex, const std::function<void()>& work) {
  double held = 0;
  for (int i = 0; i < 5 && held == 0; ++i) held = LongestHold(mutex, work);
  return held;
}

// The recorder's encoder part found bare: one walk of the store's list under its mutex, testing
// each device's class, state and address as read from the object.
COnlineDeviceObj* BareEncoderLookup(const QString& address) {
  CDataStore* store = CDataStore::Instance();
  ZtOnlineListLocker lock(store->GetDeviceListMutex());
  CDataStore::OnlineIterator it(store->m_onlineDeviceList);
  for (COnlineDeviceObj* device = it.toFirst(); device != nullptr; device = ++it) {
    if (device->GetClassName() == QLatin1String("COnlineEncoderDeviceObj") &&
        device->GetDeviceState() == ONLINE && device->GetIPAddress() == address)
      return device;
  }
  return nullptr;
}

template <class Class>
Class* Add(const QString& udn, const char* kind, const char* name) {
  ZtStringMap attributes;
  attributes.insert(QStringLiteral("SYS_UpnpFriendlyName"), QString::fromLatin1(name));
  attributes.insert(QStringLiteral("SYS_PERM_Location"), QStringLiteral("Site"));
  auto* device = new Class(udn, QString(), attributes, ZtStringMap());
  device->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:") + QLatin1String(kind));
  device->SetURLBase(QStringLiteral("http://10.0.0.5:80/desc.xml"));
  device->SetState(ONLINE);
  CDataStore::Instance()->AddOnlineDevice(1, device);
  return device;
}

bool Prepare(const QString& dir) {
  std::string script = "credential op secret 23 en\nanswer MsgLoggerBox OK\n";
  for (const char* token :
       {"urn:schemas-varno-com#action#SystemManagerDevice#DeviceRegistry#SetDeviceAttributeValue",
        "urn:schemas-varno-com#action#NetworkVideoRecorder#NVRConfiguration#SetConfiguration",
        "urn:schemas-varno-com#action#NetworkVideoRecorder#NVRConfiguration#GetConfiguration",
        "urn:schemas-varno-com#action#Camera#CameraConfiguration#SetConfiguration",
        "urn:schemas-varno-com#action#Camera#CameraConfiguration#GetConfiguration"})
    script += std::string("grant 23 ") + token + "\n";
  std::string types = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DeviceTypes>\n";
  const char* kinds[][2] = {{"NetworkVideoRecorder", "COnlineNVRDeviceObj"},
                            {"Encoder", "COnlineEncoderDeviceObj"},
                            {"Camera", "COnlineCameraDeviceObj"}};
  for (const auto& kind : kinds)
    types += std::string(" <device type=\"urn:schemas-varno-com:device:") + kind[0] + "\" class=\"" +
             kind[1] + "\" file=\"f\" name=\"" + kind[0] + "\"/>\n";
  types += " <text key=\"VARNO_BASE\">urn:schemas-varno-com:device:Varno</text>\n</DeviceTypes>\n";
  const QString scriptPath = dir + QStringLiteral("/script");
  if (!WriteFile(scriptPath, QByteArray::fromStdString(script)) ||
      !QFile::setPermissions(scriptPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
      !WriteFile(dir + QStringLiteral("/DeviceTypes.xml"), QByteArray::fromStdString(types)))
    return false;
  // NOLINTNEXTLINE(concurrency-mt-unsafe): before any thread of ours
  setenv("GUIENGINE_SCRIPT", scriptPath.toLocal8Bit().constData(), 1);
  if (!CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_KINDPANELS_CATALOGUE))) return false;
  GuiTestHost::SetDMAnswer(1);
  CUtility::SetDMIsAvailable();
  CUtility::SetRunningFlag();
  return CDataStore::Instance()->LoadDeviceTypes(dir + QStringLiteral("/DeviceTypes.xml")) &&
         CDataStore::Instance()->LogonUser(QStringLiteral("op"), QStringLiteral("secret"));
}

// The save's check that no other camera has the number being saved, done bare: one walk of the
// store's list under its mutex reading each other camera's number.
COnlineDeviceObj* BareNumberTaken(const QString& udn, int number) {
  CDataStore* store = CDataStore::Instance();
  ZtOnlineListLocker lock(store->GetDeviceListMutex());
  CDataStore::OnlineIterator it(store->m_onlineDeviceList);
  for (COnlineDeviceObj* device = it.toFirst(); device != nullptr; device = ++it) {
    const auto* other = dynamic_cast<const COnlineCameraDeviceObj*>(device);
    if (other != nullptr && device->GetUdn() != udn && other->GetCameraNumber() == number) return device;
  }
  return nullptr;
}

}  // namespace

int main() {
  if (!StartAdminBench(kBench)) return 0;
  if (!Prepare(QStringLiteral(ZT_BENCH_OWN_DIR))) {
    std::printf("%s: cannot prepare the fixture in %s\n", kBench, ZT_BENCH_OWN_DIR);
    return 1;
  }
  // The recorder's encoder part is the last device listed at its address.
  for (int i = 0; i < kDevices - 3; ++i)
    Add<COnlineCameraDeviceObj>(QStringLiteral("uuid:bench-%1").arg(i), "Camera", "Other camera");
  auto* camera = Add<COnlineCameraDeviceObj>(QStringLiteral("uuid:bench-camera"), "Camera", "Camera");
  auto* recorder =
      Add<COnlineNVRDeviceObj>(QStringLiteral("uuid:bench-nvr"), "NetworkVideoRecorder", "Recorder");
  auto* encoder = Add<COnlineEncoderDeviceObj>(QStringLiteral("uuid:bench-encoder"), "Encoder", "Encoder");

  CZtAutoRef<IZtPlugin> dmPlugin(CFactory::Instance()->GetPlugin("DMAbstract"), 0);
  IZtPlugin* tabPlugin = CFactory::Instance()->GetPlugin("AdminDevicePlugin");
  if (dmPlugin.IsEmpty() != 0 || tabPlugin == nullptr) {
    std::printf("%s: no fixture device manager or no devices tab\n", kBench);
    return 1;
  }
  CAdminDevicesTab* tab = AsTab(tabPlugin);
  QTabWidget tabs;
  QPushButton apply;
  if (tab->InitDeviceTab(&tabs, &apply) == nullptr) {
    std::printf("%s: the devices tab did not start\n", kBench);
    return 1;
  }
  const auto show = [&](COnlineDeviceObj* device) {
    QMetaObject::invokeMethod(tab, "TimeUpInitControls");
    tab->ShowDeviceSettings(device, false);
    QMetaObject::invokeMethod(tab, "TimeUpInitControls");
  };

  QRecursiveMutex* listMutex = CDataStore::Instance()->GetDeviceListMutex();
  const QString address = recorder->GetIPAddress();
  std::vector<double> lookupRatios;
  std::vector<double> saveRatios;
  int fillCalls = 0;
  int saveCalls = 0;
  int writes = 0;
  for (int round = 0; round < kRounds; ++round) {
    // The bare walk and the recorder's first fill in turns, kTurns of each; a round's figure of
    // each is the median of its turns, as a single turn may see its walk preempted or miss it.
    std::vector<double> bare;
    std::vector<double> fill;
    for (int turn = 0; turn < 2 * kTurns; ++turn) {
      if ((turn + round) % 2 == 0) {
        COnlineDeviceObj* found = nullptr;
        bare.push_back(ProbedTurn(listMutex, [&] { found = BareEncoderLookup(address); }));
        if (found != encoder) {
          std::printf("%s: the bare walk did not find the encoder\n", kBench);
          return 1;
        }
      } else {
        g_calls = 0;
        fill.push_back(ProbedTurn(listMutex, [&] {
          recorder->SetDeviceCfgLoaded(false);
          encoder->SetDeviceCfgLoaded(false);
          show(recorder);
        }));
        fillCalls += g_calls.load();
        if (tab->TypeStack()->currentIndex() != CAdminDevicesTab::NVR_TYPE ||
            !recorder->IsDeviceCfgLoaded() || !encoder->IsDeviceCfgLoaded()) {
          std::printf("%s: the recorder page was not filled with its encoder part\n", kBench);
          return 1;
        }
      }
    }

    show(camera);
    auto* number = tab->Page()->findChild<QSpinBox*>(QStringLiteral("cameraNumber"));
    auto* multicast = tab->Page()->findChild<QCheckBox*>(QStringLiteral("enableMultiCastRB"));
    if (tab->TypeStack()->currentIndex() != CAdminDevicesTab::CAMERA_TYPE || number == nullptr ||
        multicast == nullptr) {
      std::printf("%s: the camera page was not shown\n", kBench);
      return 1;
    }
    // The camera saves and the bare walk checking their numbers in turns, kTurns of each, each save
    // with a number of its own; a round's figure of each is the median of its turns.
    std::vector<double> saves;
    std::vector<double> bareChecks;
    g_calls = 0;
    for (int turn = 0; turn < 2 * kTurns; ++turn) {
      const int wanted = 10 + round * kTurns + turn / 2;
      if ((turn + round) % 2 == 0) {
        COnlineDeviceObj* taken = camera;
        bareChecks.push_back(
            ProbedTurn(listMutex, [&] { taken = BareNumberTaken(camera->GetUdn(), wanted); }));
        if (taken != nullptr) {
          std::printf("%s: the bare walk found the number %d taken\n", kBench, wanted);
          return 1;
        }
      } else {
        number->setValue(wanted);
        multicast->setChecked(turn % 4 < 2);
        tab->AttrChanged();
        g_writes = 0;
        bool saved = false;
        saves.push_back(LongestHold(listMutex, [&] { saved = tab->SaveDeviceProperties(); }));
        QCoreApplication::sendPostedEvents();
        if (!saved || g_writes.load() == 0 || camera->GetCameraNumber() != wanted) {
          std::printf("%s: the camera was not saved (%d writes)\n", kBench, g_writes.load());
          return 1;
        }
        writes += g_writes.load();
      }
    }
    saveCalls += g_calls.load();
    const double bareMedian = MedianOf(bare);
    const double fillMedian = MedianOf(fill);
    if (bareMedian > 0) lookupRatios.push_back(fillMedian / bareMedian);
    const double saveMedian = MedianOf(saves);
    const double bareCheckMedian = MedianOf(bareChecks);
    if (bareCheckMedian > 0) saveRatios.push_back(saveMedian / bareCheckMedian);
    std::printf(
        "round %d: longest hold, medians of %d turns: bare walk %.1f us, recorder fill %.1f us; bare number "
        "check %.1f us, camera save %.1f us\n",
        round, kTurns, bareMedian * 1000, fillMedian * 1000, bareCheckMedian * 1000, saveMedian * 1000);
  }
  PrintRatioSpread("longest hold of the device-list mutex, recorder fill / bare walk to its encoder part",
                   lookupRatios, " (target <= 2)", 3);
  PrintRatioSpread("longest hold of the device-list mutex, camera save / bare walk checking its number",
                   saveRatios, " (target <= 2)", 3);
  std::printf(
      "device calls made with the device-list mutex held: %d of %d (recorder fills %d, camera saves %d "
      "with %d writes; target 0)\n",
      g_callsUnderLock.load(), fillCalls + saveCalls, fillCalls, saveCalls, writes);
  tabPlugin->Release(-1);
  return 0;
}
