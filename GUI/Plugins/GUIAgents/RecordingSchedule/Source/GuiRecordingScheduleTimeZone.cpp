// GuiRecordingScheduleTimeZone.cpp: the schedules stored on every online recorder moved to a new
// console time zone, so that recordings keep their local times.
#include "GuiRecordingScheduleAg.h"

#include "GuiRecordingSchedulePaging.h"
#include "System/DataStore.h"
#include "System/IRecordingScheduleAgent.h"
#include "System/MsgLogger.h"
#include "System/RecordSchedule.h"
#include "System/RkException.h"
#include "System/ScheduleEntry.h"
#include "System/ScheduleItem.h"
#include "System/ScheduleQuery.h"
#include "System/StringList.h"
#include "System/ZtAutoRef.h"

#include <QTime>

#include <memory>
#include <string>

using recordingschedule::Create;

namespace {

// The conversions of reading and writing take the bias from the session store. The entry is read
// with the old bias and written with the new one; the bias found is put back on every path.
class ScopedBias {
 public:
  ScopedBias() : m_saved(CDataStore::Instance()->GetBias()) {}
  ~ScopedBias() { CDataStore::Instance()->SetBias(m_saved); }
  ScopedBias(const ScopedBias&) = delete;
  ScopedBias& operator=(const ScopedBias&) = delete;
  void Set(int bias) { CDataStore::Instance()->SetBias(bias); }

 private:
  int m_saved;
};

void CopyList(StringList* from, StringList* to) {
  if (from == nullptr || to == nullptr) return;
  to->Clear();
  for (int i = 0; i < from->GetLength(); ++i) to->Push(from->GetItem(static_cast<unsigned>(i)).c_str());
}

bool IsIsoTime(const std::string& text) {
  return QTime::fromString(QString::fromLatin1(text.c_str()), Qt::ISODate).isValid();
}

enum class Conversion { Converted, Unchanged, Failed };

// Reads the entry back into local time with the old bias, as the schedule tab sees it, and writes
// it again with the new one, so that days, days of the month and months follow a daily time that
// crosses midnight. The entry changes only when both steps succeed.
Conversion ConvertEntry(CGuiRecordingScheduleAg& agent, ScheduleEntry* pScheduleEntry, int nOldBias,
                        int nNewBias) {
  if (pScheduleEntry == nullptr) return Conversion::Unchanged;
  const std::string start = pScheduleEntry->GetDailyStartTime();
  const std::string end = pScheduleEntry->GetDailyEndTime();
  // Whole-day entries kept without daily times do not depend on the zone; an unreadable time is
  // left as the recorder has it rather than lost.
  if (start.empty() || end.empty() || !IsIsoTime(start) || !IsIsoTime(end)) return Conversion::Unchanged;

  ScopedBias bias;
  bias.Set(nOldBias);
  std::unique_ptr<CScheduleEntry> local(agent.GetDateTimeInfo(QString(), pScheduleEntry));
  if (local == nullptr) return Conversion::Failed;

  bias.Set(nNewBias);
  CZtAutoRef<ScheduleEntry> converted = Create<ScheduleEntry>(recordingschedule::kScheduleEntryId);
  if (!agent.SaveDateTimeInfo(converted.Raw(), local.get())) return Conversion::Failed;

  pScheduleEntry->SetStartDate(converted->GetStartDate().c_str());
  pScheduleEntry->SetEndDate(converted->GetEndDate().c_str());
  pScheduleEntry->SetDailyStartTime(converted->GetDailyStartTime().c_str());
  pScheduleEntry->SetDailyEndTime(converted->GetDailyEndTime().c_str());
  CopyList(converted->GetDaysOfWeek(), pScheduleEntry->GetDaysOfWeek());
  CopyList(converted->GetDaysOfMonth(), pScheduleEntry->GetDaysOfMonth());
  CopyList(converted->GetMonths(), pScheduleEntry->GetMonths());
  return Conversion::Converted;
}

}  // namespace

bool CGuiRecordingScheduleAg::ConvertSchedules(int nOldBias, int nNewBias) {
  GetNVRList();
  const QStringList recorders = m_pNVRList;
  bool walked = false;
  bool failed = false;
  try {
    for (const QString& udn : recorders) {
      CRecorderExchange exchange(*this);
      // A recorder that cannot be reached keeps its old times: the conversion has not succeeded.
      if (exchange.Bind(udn) != CRecorderExchange::Bound) {
        failed = true;
        continue;
      }
      IRecordingScheduleAgent* service = exchange.Schedule();
      CZtAutoRef<ScheduleQuery> query = Create<ScheduleQuery>(recordingschedule::kScheduleQueryId);
      const bool done = recordingschedule::WalkSchedule(
          service, query.Raw(), kScheduleTimeOut, udn,
          [this, service, nOldBias, nNewBias](RecordSchedule* page) {
            bool converted = true;
            const int count = page->GetNumberOfEntries();
            for (int i = 0; i < count; ++i) {
              CZtAutoRef<ScheduleEntry> entry(page->GetEntry(i), 0);
              if (entry.IsEmpty() != 0) continue;
              // An entry that could not be converted is not sent: the recorder keeps it as it was.
              if (ConvertEntry(*this, entry.Raw(), nOldBias, nNewBias) == Conversion::Failed) {
                converted = false;
                continue;
              }
              // The entry keeps its number, so the recorder replaces it in place.
              unsigned int number = 0;
              service->ModifyScheduleEntrySync(entry.Raw(), &number, kScheduleTimeOut);
            }
            return converted;
          });
      if (done) {
        walked = true;
      } else {
        failed = true;
      }
    }
  } catch (const CRkException& e) {
    // The first failure ends the whole conversion; recorders converted so far stay converted.
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
  return walked && !failed;
}

void CGuiRecordingScheduleAg::ConvertScheduleEntryTime(ScheduleEntry* pScheduleEntry, int nOldBias,
                                                       int nNewBias) {
  ConvertEntry(*this, pScheduleEntry, nOldBias, nNewBias);
}
