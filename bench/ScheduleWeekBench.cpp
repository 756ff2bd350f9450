// ScheduleWeekBench.cpp: the weekly schedule page's weekly totals and overlap merge for 50, 200 and
// 800 schedules of one camera, each against a reference sweep (sorted by day and start, one pass)
// that must give the same results, interleaved; and one full repaint of the seven day strips with
// three modes of ten schedules a day against a 60 Hz frame. Offscreen, from the administration tests'
// device folder, whose views folder holds the page's form.
#include "AdminBenchStart.h"
#include "DVRScheduleTab.h"
#include "RatioReporter.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"

#include <QFrame>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// Timed rounds for each schedule count; the repaint part at the end takes four times as many, 20.
constexpr int kSamples = 5;
constexpr double kFrameMs = 1000.0 / 60.0;
// Indexed by Range::day, so 0 is Monday. The same strings serve as a schedule's m_strDay and as
// the object names by which main finds the strips in the form, so a changed spelling affects both
// uses.
const char* const kDays[] = {"monFrame", "tuesFrame", "wedFrame", "thursFrame",
                             "friFrame", "satFrame",  "sunFrame"};

// Times are seconds since midnight and the end is not included. The reference functions take mode
// 0 as timed recording, mode 1 as motion, and mode 2 as the kind that counts only where neither of
// the others runs.
struct Range {
  int day;
  int mode;
  int start;
  int end;
};

// Starts stay below 82,800 s and lengths run from 600 to 11,399 s. A late range is cut at 86,399,
// the last second of the day: 82,799 + 11,399 would be 94,198. Even the latest start leaves 3,600
// s, so no range is empty or crosses midnight.
std::vector<Range> Ranges(int count, unsigned seed) {
  std::mt19937 random(seed);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same schedules on every run
  std::vector<Range> out;
  for (int i = 0; i < count; ++i) {
    const int start = static_cast<int>(random() % (23 * 3600));
    const int length = 600 + static_cast<int>(random() % (3 * 3600));
    out.push_back({static_cast<int>(random() % 7), static_cast<int>(random() % 3), start,
                   std::min(start + length, 86399)});
  }
  return out;
}

// Builds new schedule objects each time, because the overlap merge leaves its marks on the old
// ones.
void Fill(CDVRCameraSchedule* camera, const std::vector<Range>& ranges) {
  camera->ClearSchedules();
  for (const Range& r : ranges) {
    auto* s = new CDVRScheduleType();  // NOLINT(cppcoreguidelines-owning-memory): the camera takes it
    s->m_strDay = QLatin1String(kDays[r.day]);
    s->m_nRecordingType = r.mode;
    s->m_StartTime = QTime(0, 0).addSecs(r.start);
    s->m_EndTime = QTime(0, 0).addSecs(r.end);
    camera->AppendSchedule(s);
  }
}

// Merges sorted [start, end) intervals; touching ones stay apart, as the page keeps them.
std::vector<std::pair<int, int>> Union(std::vector<std::pair<int, int>> spans) {
  // The single pass relies on this order: a span can then only overlap the last one in out. The
  // end is widened with max because a later span may lie inside it: {0,300} and {50,100} give
  // {0,300}, while {0,100} and {100,200} stay two.
  std::sort(spans.begin(), spans.end());
  std::vector<std::pair<int, int>> out;
  for (const auto& s : spans) {
    if (!out.empty() && s.first < out.back().second) {
      out.back().second = std::max(out.back().second, s.second);
    } else {
      out.push_back(s);
    }
  }
  return out;
}

// Seconds of [start, end) that no span of cover holds. The cover must be sorted and free of
// overlaps, as Union returns it, since the binary search relies on rising ends. With {100,200} and
// {300,400}, the range 150 to 350 gives 100: the cursor jumps to 200, the gap up to 300 is added,
// and the cursor ends at 400, past the range.
int Uncovered(const std::vector<std::pair<int, int>>& cover, int start, int end) {
  int total = 0;
  int cursor = start;
  auto it = std::lower_bound(cover.begin(), cover.end(), std::make_pair(start, start),
                             [](const auto& a, const auto& b) { return a.second < b.first; });
  // One span earlier than needed does no harm: it ends before start, so it adds no gap and max
  // leaves the cursor where it is.
  if (it != cover.begin()) --it;
  for (; it != cover.end() && it->first < end && cursor < end; ++it) {
    if (it->first > cursor) total += it->first - cursor;
    cursor = std::max(cursor, it->second);
  }
  return cursor < end ? total + end - cursor : total;
}

// The totals the page gives, by a sweep over the schedules sorted by day and start.
void ReferenceTotals(std::vector<Range> ranges, int& continuous, int& events) {
  std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) {
    return a.day != b.day ? a.day < b.day : a.start < b.start;
  });
  continuous = 0;
  events = 0;
  // Each turn handles one day. The inner loop accepts at least the schedule at first, so last
  // moves on and the outer loop ends; an empty list gives 0 and 0.
  for (size_t first = 0; first < ranges.size();) {
    size_t last = first;
    std::vector<std::pair<int, int>> timed;
    std::vector<std::pair<int, int>> timedOrMotion;
    for (; last < ranges.size() && ranges[last].day == ranges[first].day; ++last) {
      const Range& r = ranges[last];
      if (r.mode == 0) timed.emplace_back(r.start, r.end);
      if (r.mode <= 1) timedOrMotion.emplace_back(r.start, r.end);
    }
    const auto timedCover = Union(timed);
    const auto eventCover = Union(timedOrMotion);
    for (const auto& span : timedCover) continuous += span.second - span.first;
    for (size_t i = first; i < last; ++i) {
      const Range& r = ranges[i];
      // Motion counts only outside timed recording, and mode 2 only outside both. Schedules of the
      // same mode are not merged with each other here: two motion schedules of 0 to 100 and 50 to
      // 150 with no timed one add 200, not 150.
      if (r.mode == 1) events += Uncovered(timedCover, r.start, r.end);
      if (r.mode == 2) events += Uncovered(eventCover, r.start, r.end);
    }
    first = last;
  }
}

// How many schedules the merge absorbs, by the same sweep.
int ReferenceMerged(std::vector<Range> ranges) {
  // Grouping by day and mode puts the schedules that may merge next to each other. Equal starts
  // may come in either order without changing the count.
  std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) {
    if (a.day != b.day) return a.day < b.day;
    return a.mode != b.mode ? a.mode < b.mode : a.start < b.start;
  });
  int merged = 0;
  int end = -1;
  for (size_t i = 0; i < ranges.size(); ++i) {
    const bool sameGroup =
        i > 0 && ranges[i].day == ranges[i - 1].day && ranges[i].mode == ranges[i - 1].mode;
    // The group test keeps the end of another day or mode from absorbing this schedule. The end
    // must be the furthest so far: 0 to 100, 50 to 80 and 90 to 120 count 2 merged, but with 80 as
    // the end the third would stand alone.
    if (sameGroup && ranges[i].start < end) {
      ++merged;
      end = std::max(end, ranges[i].end);
    } else {
      end = ranges[i].end;
    }
  }
  return merged;
}

double Ms(Clock::time_point since) { return MillisecondsOf(Clock::now() - since); }

}  // namespace

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  if (!StartAdminBench("ScheduleWeekBench")) return 1;
  if (!CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_ADMIN_BENCH_DIR "/Private/GuiCatalogue.xml"))) {
    std::printf("ScheduleWeekBench: no catalogue in %s\n", ZT_ADMIN_BENCH_DIR);
    return 1;
  }
  CUtility::SetRunningFlag();
  CDataStore* store = CDataStore::Instance();
  store->LoadDeviceTypes(QStringLiteral(ZT_DEVICE_TYPES_FILE));
  auto* nvr = COnlineNVRDeviceObj::CreateNVRDevice(
      QStringLiteral("uuid:bench-nvr"), {}, {{QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("NVR")}},
      {});
  nvr->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:NetworkVideoRecorder"));
  nvr->SetURLBase(QStringLiteral("http://10.4.0.1:8080/"));
  nvr->SetState(ONLINE);
  store->m_onlineDeviceList.append(nvr);
  auto* cam = COnlineCameraDeviceObj::CreateCameraDevice(
      QStringLiteral("uuid:bench-cam"), {}, {{QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Cam")}},
      {});
  cam->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:Camera"));
  cam->SetURLBase(QStringLiteral("http://10.4.0.1:80/"));
  cam->SetState(ONLINE);
  store->m_onlineDeviceList.append(cam);
  // Declared before the tab that is given their addresses, so they are destroyed after it.
  QTabWidget tabs;
  QPushButton apply;
  CDVRScheduleTab tab;
  QWidget* page = tab.InitScheduleTab(&tabs, &apply);
  if (page == nullptr) {
    std::printf("ScheduleWeekBench: the page's form did not load\n");
    return 1;
  }
  // A hidden widget ignores repaint(), so the window has to be shown before the strips are timed.
  tabs.resize(1000, 700);
  tabs.show();
  int c = 0;
  int e = 0;
  tab.GetScheduleWeeklyTotals(QStringLiteral("uuid:bench-cam"), true, c, e);
  CDVRCameraSchedule* camera = tab.GetCurrentCamera();
  if (camera == nullptr) {
    std::printf("ScheduleWeekBench: the camera is not listed\n");
    return 1;
  }
  int rc = 0;
  for (int count : {50, 200, 800}) {
    const std::vector<Range> ranges = Ranges(count, 141U + static_cast<unsigned>(count));
    std::vector<double> totals;
    std::vector<double> merges;
    for (int s = 0; s < kSamples; ++s) {
      // Every sample starts from the full, unmerged list. Otherwise the deleted marks of the
      // previous sample would be counted again and the totals would no longer match the sweep.
      Fill(camera, ranges);
      auto start = Clock::now();
      tab.GetScheduleWeeklyTotals(QStringLiteral("uuid:bench-cam"), true, c, e);
      const double ours = Ms(start);
      int rcont = 0;
      int revents = 0;
      start = Clock::now();
      ReferenceTotals(ranges, rcont, revents);
      // The floor of 0.0001 ms keeps the division below from meeting a zero when the clock shows
      // no time passed.
      const double sweep = std::max(Ms(start), 1e-4);
      // A mismatch sets the exit code but does not stop the run, so the remaining samples and
      // sizes are still reported.
      if (c != rcont || e != revents) {
        std::printf("%d schedules: totals %d/%d, the sweep %d/%d\n", count, c, e, rcont, revents);
        rc = 1;
      }
      totals.push_back(ours / sweep);
      start = Clock::now();
      // Timed after the totals, because the merge changes the schedules that the totals are
      // compared on.
      tab.CheckForOverlappingSchedules(camera);
      const double merge = Ms(start);
      start = Clock::now();
      const int expected = ReferenceMerged(ranges);
      const double mergeSweep = std::max(Ms(start), 1e-4);
      const auto deleted = std::count_if(camera->m_ScheduleList.cbegin(), camera->m_ScheduleList.cend(),
                                         [](const CDVRScheduleType* x) { return x->m_bDeleted; });
      if (deleted != expected) {
        std::printf("%d schedules: %d merged away, the sweep %d\n", count, static_cast<int>(deleted),
                    expected);
        rc = 1;
      }
      merges.push_back(merge / mergeSweep);
      if (s == 0)
        std::printf("%d schedules: totals %.3f ms (sweep %.4f ms), merge %.3f ms (sweep %.4f ms)\n", count,
                    ours, sweep, merge, mergeSweep);
    }
    // The target is only printed; the exit code depends on the results agreeing, not on the
    // ratios.
    const char* note = count == 800 ? " (target <= 50)" : "";
    PrintRatioSpread(std::to_string(count) + " schedules, weekly totals / reference sweep", totals, note);
    PrintRatioSpread(std::to_string(count) + " schedules, overlap merge / reference sweep", merges, note);
  }
  // Ten schedules of each mode on every day, one of them selected, then every strip repainted.
  std::vector<Range> week;
  // Starts lie 8,640 s apart, a tenth of a day, and each schedule lasts 3,600 s, so one mode never
  // overlaps itself. The modes are shifted by 600 s and do overlap: 0 to 3,600, 600 to 4,200 and
  // 1,200 to 4,800. The last one ends at 82,560, within the day.
  for (int day = 0; day < 7; ++day) {
    for (int mode = 0; mode < 3; ++mode) {
      for (int i = 0; i < 10; ++i)
        week.push_back({day, mode, i * 8640 + mode * 600, i * 8640 + mode * 600 + 3600});
    }
  }
  Fill(camera, week);
  camera->m_ScheduleList.at(5)->m_bCurrentSchedule = true;
  QList<QFrame*> strips;
  for (const char* day : kDays) {
    if (auto* strip = page->findChild<QFrame*>(QLatin1String(day))) strips.append(strip);
  }
  // The first paint of a strip also makes its backing store: it is not a frame of the page's own.
  for (QFrame* strip : strips) strip->repaint();
  std::vector<double> frames;
  // repaint() paints before it returns, so the clock covers the painting itself without an event
  // loop. A pass of 5 ms is recorded as 0.3 of a frame.
  for (int s = 0; s < kSamples * 4; ++s) {
    const auto start = Clock::now();
    for (QFrame* strip : strips) strip->repaint();
    frames.push_back(Ms(start) / kFrameMs);
  }
  PrintRatioSpread("repaint of the seven strips, 210 schedules / 16.7 ms frame", frames, " (target <= 0.5)",
                   3);
  return rc;
}
