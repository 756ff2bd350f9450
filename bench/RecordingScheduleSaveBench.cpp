// RecordingScheduleSaveBench.cpp: the recording-schedule GUI agent's SaveScheduleItem of a schedule
// with 4 date-time entries and a camera on each of 3 recorders of the simulated installation, against
// bare "ModifyScheduleEntry" round trips of the control point's own recording-schedule agent to the
// same recorders.
//
// The item is saved once before the clock, so that every timed save is the operator's second save:
// one ModifyScheduleEntry per date-time entry and recorder (12 actions), each through the agent's own
// recorder exchange (device agent bound, service agent got, user id stamped, both released) and the
// whole walk over the item. The bare side sends ModifyScheduleEntrySync on service agents bound once,
// cycling over the three recorders, with an entry of the same shape. Turns alternate (A B A B ...);
// each sample is (mean save time) / (actions per save x median bare modify), summed up as minimum,
// median and maximum (target: <= 1.5).
#include "GuiAgentRoad.h"
#include "GuiRecordingScheduleAg.h"
#include "RatioReporter.h"
#include "SimInstallation.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/IRecordingScheduleAgent.h"
#include "System/RkException.h"
#include "System/ScheduleEntry.h"
#include "System/ScheduleItem.h"
#include "System/ScheduleVideoOutput.h"
#include "System/ServiceAgent.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using guiagenttest::Road;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kScheduleType = "urn:schemas-varno-com:service:RecordingSchedule:1";
constexpr int kRecorders = 3;
constexpr int kDateTimes = 4;
constexpr int kSavesPerTurn = 5;

IRecordingScheduleAgent* SchedulePart(ServiceAgent* service) {
  INTERFACE_ZT part = nullptr;
  if (service == nullptr || service->QueryInterface(IRecordingScheduleAgent::Guid(), &part) < 0)
    return nullptr;
  return static_cast<IRecordingScheduleAgent*>(part);
}

// The schedule: 4 daily ranges, one camera per recorder.
void FillItem(CScheduleItem* item, const std::vector<QString>& recorders) {
  for (int d = 0; d < kDateTimes; ++d) {
    auto* dt = new CScheduleEntry();
    dt->SetStartDate(QStringLiteral("2010-03-01"));
    dt->SetStartTime(QStringLiteral("%1:00").arg(6 + 3 * d, 2, 10, QLatin1Char('0')));
    dt->SetStopTime(QStringLiteral("%1:30").arg(7 + 3 * d, 2, 10, QLatin1Char('0')));
    dt->AddDayOfWeek(QStringLiteral("Monday"));
    dt->AddDayOfWeek(QStringLiteral("Thursday"));
    item->AddDateTimeEntry(dt);
  }
  for (std::size_t r = 0; r < recorders.size(); ++r) {
    auto* camera = new CCameraEntry();
    camera->SetUID(QStringLiteral("uuid:bench-camera-%1").arg(r));
    camera->SetNVRUID(recorders[r]);
    camera->SetPreAlarm(QStringLiteral("5"));
    camera->SetDuration(QStringLiteral("60"));
    item->AddCameraEntry(camera);
  }
}

int ActionsPerSave(CScheduleItem* item) {
  int n = 0;
  for (int i = 0; i < item->GetNumDateTimeEntries(); ++i) n += item->GetDateTimeEntry(i)->GetNumNVREntries();
  return n;
}

// A bare recorder entry like the agent's, numbered after one the recorder holds.
struct BareRecorder {
  CZtAutoRef<ServiceAgent> service;
  IRecordingScheduleAgent* schedule = nullptr;
  CZtAutoRef<ScheduleEntry> entry;
};

bool PrepareBare(BareRecorder* bare, std::size_t deviceIndex) {
  bare->service = Road::Service(deviceIndex, kScheduleType);
  bare->schedule = SchedulePart(bare->service.Raw());
  if (bare->schedule == nullptr) return false;
  try {
    bare->entry = new ScheduleEntry();
    bare->entry->SetEntryGroup("Bench bare");
    bare->entry->SetStartDate("2010-03-01T00:00:00");
    bare->entry->SetDailyStartTime("11:00:00");
    bare->entry->SetDailyEndTime("12:30:59");
    bare->entry->AddDayOfWeek("Monday");
    bare->entry->AddDayOfWeek("Thursday");
    CZtAutoRef<ScheduleVideoOutput> output(new ScheduleVideoOutput(), 0);
    output->SetOutputURI("uuid:bench-camera-bare", "*");
    output->SetPreAlarm(5);
    output->SetDuration(60);
    output->SetDeletionPriority(MEDIA::LOW);
    bare->entry->AddScheduleVideoOutput(output.Raw());
    unsigned int number = 0;
    bare->schedule->AddScheduleEntrySync(bare->entry.Raw(), &number, 60);
    bare->entry->SetEntryNumber(number);
    return true;
  } catch (const CRkException&) {
    return false;
  }
}

// Microseconds of one bare modify, or a negative value.
double BareModify(BareRecorder* bare) {
  try {
    unsigned int number = 0;
    const Clock::time_point start = Clock::now();
    bare->schedule->ModifyScheduleEntrySync(bare->entry.Raw(), &number, 60);
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    bare->entry->SetEntryNumber(number);
    return us;
  } catch (const CRkException&) {
    return -1;
  }
}

// Microseconds of one save, or a negative value.
double Save(IGuiRecordingScheduleAg* agent, CScheduleItem* item) {
  const Clock::time_point start = Clock::now();
  const bool ok = agent->SaveScheduleItem(item);
  const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  return ok ? us : -1;
}

}  // namespace

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  if (chdir(ZT_TESTING_DEVICE_DIR) != 0) {
    std::printf("RecordingScheduleSaveBench: no device directory %s\n", ZT_TESTING_DEVICE_DIR);
    return 1;
  }
  if (!GuiTestHost::EnsureApp()) {
    std::printf("RecordingScheduleSaveBench: %s\n", GuiTestHost::SkipReason().toStdString().c_str());
    return 1;
  }
  using Kind = siminstall::PlannedDevice::Kind;
  std::string error;
  if (!Road::Start({guiagenttest::Planned(Kind::Recorder, "Recorder A"),
                    guiagenttest::Planned(Kind::Recorder, "Recorder B"),
                    guiagenttest::Planned(Kind::Recorder, "Recorder C")},
                   &error)) {
    std::printf("RecordingScheduleSaveBench: the installation did not start: %s\n", error.c_str());
    return 1;
  }
  CUtility::SetRunningFlag();
  CDataStore::Instance()->SetBias(0);
  int rc = 0;
  {
    std::vector<QString> recorders;
    std::vector<BareRecorder> bare(kRecorders);
    const auto& devices = Road::Installation()->Devices();
    for (std::size_t i = 0; i < devices.size(); ++i) {
      if (devices[i].plan.kind != Kind::Recorder) continue;
      const std::size_t r = recorders.size();
      recorders.push_back(QString::fromStdString(devices[i].udn));
      // The recorders take actions once they hold the control point's key.
      const bool ready = GuiTestHost::WaitFor([&] { return PrepareBare(&bare[r], i); }, 90);
      if (!ready) {
        std::printf("RecordingScheduleSaveBench: recorder %zu does not answer\n", r);
        rc = 1;
      }
    }
    IZtPlugin* plugin = CFactory::Instance()->GetPlugin(STR_RECORDINGSCHEDULE_AGENT);
    IGuiRecordingScheduleAg* agent = AsRecordingScheduleAgent(plugin);
    CScheduleItem item(QStringLiteral("Bench"), QStringLiteral("0"));
    FillItem(&item, recorders);
    if (rc == 0 && (agent == nullptr || Save(agent, &item) < 0 || Save(agent, &item) < 0)) {
      std::printf("RecordingScheduleSaveBench: the first saves failed\n");
      rc = 1;
    }
    const int actions = ActionsPerSave(&item);
    if (rc == 0 && actions != kDateTimes * kRecorders) {
      std::printf("RecordingScheduleSaveBench: %d recorder entries, not %d\n", actions,
                  kDateTimes * kRecorders);
      rc = 1;
    }
    if (rc == 0) {
      std::vector<double> ratios;
      std::vector<double> saveMeans;
      std::vector<double> bareMedians;
      for (int s = 0; s < kRatioSamples; ++s) {
        double sum = 0;
        bool failed = false;
        for (int k = 0; k < kSavesPerTurn && !failed; ++k) {
          const double us = Save(agent, &item);
          failed = us < 0;
          sum += us;
        }
        std::vector<double> modifies;
        for (int k = 0; k < kSavesPerTurn * actions && !failed; ++k) {
          const double us = BareModify(&bare[static_cast<std::size_t>(k % kRecorders)]);
          failed = us < 0;
          modifies.push_back(us);
        }
        if (failed) {
          std::printf("sample %d: an action failed\n", s);
          continue;
        }
        const double save = sum / kSavesPerTurn;
        const double one = MedianOf(modifies);
        std::printf("sample %d: save %.0f us (%d actions), bare modify median %.0f us\n", s, save, actions,
                    one);
        saveMeans.push_back(save);
        bareMedians.push_back(one);
        ratios.push_back(save / (actions * one));
      }
      PrintRatioSpread("SaveScheduleItem / (actions x bare ModifyScheduleEntry)", ratios, " (target <= 1.5)");
      std::printf("save median %.0f us, bare modify median %.0f us, %d actions per save\n",
                  MedianOf(saveMeans), MedianOf(bareMedians), actions);
      if (ratios.empty()) rc = 1;
    }
    if (plugin != nullptr) plugin->Release(-1);
  }
  // The daylight-saving transitions the conversions fetched stay with the engine until this.
  CUtility::CleanUpStrings();
  Road::Stop();
  return rc;
}
