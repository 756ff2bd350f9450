// DVRScheduleLoadBench.cpp: the weekly schedule page loading every recorder's entries, 4 recorders
// of 16 cameras with 30 entries each, through a recording-schedule agent that hands out ready-made
// items (20 continuous entries a camera and 10 alarm entries in equal pairs, which merge); against
// the same agent making the same items alone. Interleaved turns; the ratio's min, median and max.
#include "AdminBenchStart.h"
#include "DVRScheduleHarness.h"
#include "RatioReporter.h"

#include "System/DataStore.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kRecorders = 4;
constexpr int kCameras = 16;
constexpr int kContinuous = 20;
// Counted in pairs, so a camera has 20 + 2 * 5 = 30 entries and the four recorders together 4 * 16
// * 30 = 1,920.
constexpr int kAlarmPairs = 5;
constexpr int kSamples = 9;
const char* const kDays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

using Clock = std::chrono::steady_clock;

QString Recorder(int r) { return QStringLiteral("uuid:bench-nvr-%1").arg(r); }
QString CameraOf(int r, int c) { return QStringLiteral("uuid:bench-cam-%1-%2").arg(r).arg(c); }
// Takes minutes since midnight and pads both parts to two digits: 1170 gives "19:30:00". The
// largest value passed here is that 1170, the end of entry 19, so the hour stays below 24.
QString Time(int minutes) {
  return QStringLiteral("%1:%2:00")
      .arg(minutes / 60, 2, 10, QLatin1Char('0'))
      .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Every recorder's entries, as the agent hands them out.
void Serve(dvrschedule::RecordingAgent& agent) {
  for (int r = 0; r < kRecorders; ++r) {
    auto& items = agent.m_items[Recorder(r)];
    unsigned int number = 1;
    for (int c = 0; c < kCameras; ++c) {
      for (int e = 0; e < kContinuous + 2 * kAlarmPairs; ++e) {
        dvrschedule::ItemSpec spec;
        spec.nvr = Recorder(r);
        // Numbers run on across a recorder's cameras, 1 to 480, and begin again at 1 for the next
        // recorder; they are unique only within one recorder.
        spec.number = number++;
        // The hour grows with each entry, so two continuous entries of a camera that fall on the
        // same weekday never overlap. Entry 19 is Saturday, 19:00 to 19:30.
        spec.day = QLatin1String(kDays[e % 7]);
        if (e < kContinuous) {
          spec.camera = CameraOf(r, c);
          spec.start = Time(e * 60);
          spec.end = Time(e * 60 + 30);
        } else {
          // Entries 20 and 21 give pair 0, entries 28 and 29 pair 4. Both halves get the same
          // camera, day and times and differ only in number and alarm, which is what lets them
          // merge. Pair 4 is Friday, 06:00 to 06:45.
          const int pair = (e - kContinuous) / 2;
          spec.eventCamera = CameraOf(r, c);
          spec.alarm = QStringLiteral("uuid:bench-alarm-%1").arg(e % 2);
          spec.start = Time(pair * 90);
          spec.end = Time(pair * 90 + 45);
          spec.day = QLatin1String(kDays[pair % 7]);
        }
        // The spec is captured by value because it goes out of scope with this turn of the loop,
        // while the maker is called again in every sample.
        items.push_back([spec] { return dvrschedule::MakeItem(spec); });
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  if (!StartAdminBench("DVRScheduleLoadBench")) return 1;
  CDataStore* store = CDataStore::Instance();
  if (!store->LoadDeviceTypes(QStringLiteral(ZT_DEVICE_TYPES_FILE))) {
    std::printf("DVRScheduleLoadBench: no device types\n");
    return 1;
  }
  CUtility::SetRunningFlag();
  for (int r = 0; r < kRecorders; ++r) {
    const QString ip = QStringLiteral("10.2.0.%1").arg(r + 1);
    // The device is created under the same identifier that keys the agent's items; the cameras
    // below likewise share CameraOf with the entries.
    auto* nvr = COnlineNVRDeviceObj::CreateNVRDevice(
        Recorder(r), {}, {{QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Recorder %1").arg(r)}},
        {});
    nvr->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:NetworkVideoRecorder"));
    nvr->SetURLBase(QStringLiteral("http://%1:8080/").arg(ip));
    nvr->SetState(ONLINE);
    store->m_onlineDeviceList.append(nvr);
    for (int c = 0; c < kCameras; ++c) {
      auto* camera = COnlineCameraDeviceObj::CreateCameraDevice(
          CameraOf(r, c), QString(),
          {{QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Cam %1-%2").arg(r).arg(c)}}, {});
      camera->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:Camera"));
      camera->SetURLBase(QStringLiteral("http://%1:80/").arg(ip));
      camera->SetState(ONLINE);
      store->m_onlineDeviceList.append(camera);
    }
  }
  // Declared before the host, so it is destroyed after the host and its page.
  dvrschedule::RecordingAgent agent;
  Serve(agent);
  dvrschedule::Host host;
  if (host.m_page == nullptr) {
    std::printf("DVRScheduleLoadBench: the page's form did not load\n");
    return 1;
  }
  CDVRScheduleTab& tab = host.Tab();
  tab.InitScheduleTab();
  // Every camera's filed schedules: 20 continuous and 5 merged alarm schedules.
  const int expected = kRecorders * kCameras * (kContinuous + kAlarmPairs);
  int rc = 0;
  std::vector<double> ratios;
  std::vector<double> loads;
  std::vector<double> alone;
  for (int s = 0; s < kSamples; ++s) {
    auto start = Clock::now();
    tab.LoadSchedules(-1, -1);
    // The clock is read before the counting below, so the check adds nothing to the load's time.
    const double a = MillisecondsOf(Clock::now() - start);
    int filed = 0;
    for (const CDVRScheduleComboItem* r : tab.GetDVRRecords()) {
      for (const CDVRCameraSchedule* c : r->m_CameraUIDList)
        filed += static_cast<int>(c->m_ScheduleList.size());
    }
    // 4 * 16 * 25 = 1,600. Unmerged pairs would give 1,920, and a load that added to the previous
    // sample's schedules would fail at the second sample. A wrong count ends the run with status
    // 1, and that sample's time is not recorded.
    if (filed != expected) {
      std::printf("DVRScheduleLoadBench: %d schedules filed, not %d\n", filed, expected);
      rc = 1;
      break;
    }
    start = Clock::now();
    for (int r = 0; r < kRecorders; ++r) {
      // Each item is deleted as soon as it is made, so the baseline covers making and freeing all
      // 1,920 items.
      for (const auto& make : agent.m_items[Recorder(r)]) delete make();
    }
    const double b = MillisecondsOf(Clock::now() - start);
    std::printf("sample %d: load %.2f ms, the agent's items alone %.2f ms\n", s, a, b);
    loads.push_back(a);
    alone.push_back(b);
    ratios.push_back(a / b);
  }
  PrintRatioSpread("LoadSchedules of 4 recorders x 16 cameras x 30 entries / the agent's items alone", ratios,
                   " (target <= 10)");
  std::printf("load median %.2f ms, items alone median %.2f ms\n", MedianOf(loads), MedianOf(alone));
  return rc;
}
