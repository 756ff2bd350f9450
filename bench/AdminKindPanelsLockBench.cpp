// The devices tab's recorder fill (its encoder part looked up by address among 200 listed devices)
// and one camera save, each attribute write taking 5 ms in the fixture device manager: the longest
// single hold of the session store's device-list mutex (seen by a thread that probes it without a
// pause) during each, as a ratio to one write timed the same way in the same round. Prints
// min/median/max of both ratios over the rounds; the target is at most 2 for each.
#include "AdminBenchStart.h"
#include "AdminDevicesTab.h"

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
#include <string>
#include <thread>
#include <vector>

namespace {
std::atomic<int> g_writes{0};
}  // namespace

// The fixture device manager's answers: every write accepted after 5 ms.
extern "C" __attribute__((visibility("default"))) int GuiFixtureDMAnswer(const char* what) {
  if (std::string(what).rfind("setattr:", 0) == 0) {
    ++g_writes;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return 1;
  }
  return 0;
}

// The fixture agents' answers: every call succeeds.
extern "C" __attribute__((visibility("default"))) int PanelAnswer(const char* /*what*/) { return 0; }

namespace {

constexpr int kDevices = 200;
constexpr int kRounds = 7;
constexpr const char* kBench = "AdminKindPanelsLockBench";
using Clock = std::chrono::steady_clock;

bool WriteFile(const QString& path, const QByteArray& text) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

__attribute__((no_sanitize("vptr"))) IDMAbstract* AsDeviceManager(IZtPlugin* plugin) {
  return static_cast<IDMAbstract*>(plugin);
}
__attribute__((no_sanitize("vptr"))) CAdminDevicesTab* AsTab(IZtPlugin* plugin) {
  return static_cast<CAdminDevicesTab*>(plugin);
}

void Report(const char* what, std::vector<double> ratios) {
  std::sort(ratios.begin(), ratios.end());
  std::printf("%s / one write: min %.3f median %.3f max %.3f (target <= 2)\n", what, ratios.front(),
              ratios[ratios.size() / 2], ratios.back());
}

// The longest hold of `mutex` by others while `work` runs, in milliseconds.
double LongestHold(QRecursiveMutex* mutex, const std::function<void()>& work) {
  std::atomic<bool> stop{false};
  double longest = 0;
  std::thread prober([&] {
    while (!stop.load()) {
      if (!mutex->tryLock()) {
        const auto start = Clock::now();
        mutex->lock();
        longest = std::max(longest, MillisecondsOf(Clock::now() - start));
      }
      mutex->unlock();
      // Probing without a pause: the walks are short and a paused probe would miss them.
      std::this_thread::yield();
    }
  });
  work();
  stop.store(true);
  prober.join();
  return longest;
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
  Add<COnlineEncoderDeviceObj>(QStringLiteral("uuid:bench-encoder"), "Encoder", "Encoder");

  CZtAutoRef<IZtPlugin> dmPlugin(CFactory::Instance()->GetPlugin("DMAbstract"), 0);
  IZtPlugin* tabPlugin = CFactory::Instance()->GetPlugin("AdminDevicePlugin");
  if (dmPlugin.IsEmpty() != 0 || tabPlugin == nullptr) {
    std::printf("%s: no fixture device manager or no devices tab\n", kBench);
    return 1;
  }
  IDMAbstract* dm = AsDeviceManager(&*dmPlugin);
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
  std::vector<double> lookupRatios;
  std::vector<double> saveRatios;
  for (int round = 0; round < kRounds; ++round) {
    // One write, timed as the save makes it.
    const auto writeStart = Clock::now();
    dm->SetDeviceAttributeValue(camera->GetUdn(), QStringLiteral("CameraNumber"), QStringLiteral("1"));
    const double write = MillisecondsOf(Clock::now() - writeStart);

    // The recorder's first fill looks its encoder part up and reads both.
    recorder->SetDeviceCfgLoaded(false);
    const double lookup = LongestHold(listMutex, [&] { show(recorder); });
    if (tab->TypeStack()->currentIndex() != CAdminDevicesTab::NVR_TYPE || !recorder->IsDeviceCfgLoaded()) {
      std::printf("%s: the recorder page was not filled\n", kBench);
      return 1;
    }

    show(camera);
    auto* number = tab->Page()->findChild<QSpinBox*>(QStringLiteral("cameraNumber"));
    auto* multicast = tab->Page()->findChild<QCheckBox*>(QStringLiteral("enableMultiCastRB"));
    if (tab->TypeStack()->currentIndex() != CAdminDevicesTab::CAMERA_TYPE || number == nullptr ||
        multicast == nullptr) {
      std::printf("%s: the camera page was not shown\n", kBench);
      return 1;
    }
    number->setValue(10 + round);
    multicast->setChecked(round % 2 == 0);
    tab->AttrChanged();
    g_writes = 0;
    bool saved = false;
    const double save = LongestHold(listMutex, [&] { saved = tab->SaveDeviceProperties(); });
    QCoreApplication::sendPostedEvents();
    if (!saved || g_writes.load() == 0 || camera->GetCameraNumber() != 10 + round) {
      std::printf("%s: the camera was not saved (%d writes)\n", kBench, g_writes.load());
      return 1;
    }
    lookupRatios.push_back(lookup / write);
    saveRatios.push_back(save / write);
    std::printf(
        "round %d: one write %.2f ms, longest hold: recorder fill %.3f ms, camera save %.3f ms (%d writes)\n",
        round, write, lookup, save, g_writes.load());
  }
  Report("longest hold of the device-list mutex, recorder's encoder lookup", lookupRatios);
  Report("longest hold of the device-list mutex, one camera save", saveRatios);
  tabPlugin->Release(-1);
  return 0;
}
