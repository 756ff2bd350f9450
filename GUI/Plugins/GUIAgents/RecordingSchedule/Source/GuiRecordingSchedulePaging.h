// GuiRecordingSchedulePaging.h: the page loop of the recording-schedule agent's schedule queries.
#ifndef ZT_GUIAGENTS_GUIRECORDINGSCHEDULEPAGING_H
#define ZT_GUIAGENTS_GUIRECORDINGSCHEDULEPAGING_H

#include "System/IRecordingScheduleAgent.h"
#include "System/MsgLogger.h"
#include "System/RecordSchedule.h"
#include "System/ScheduleQuery.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"

#include <QString>

#include <string>

namespace recordingschedule {

constexpr int kScheduleVideoOutputId = 80;
constexpr int kScheduleEntryId = 90;
constexpr int kScheduleQueryId = 110;
constexpr int kRecordScheduleId = 120;
constexpr int kStringListId = 330;
/// More pages than any recorder holds: a recorder that keeps sending further pages would
/// otherwise hold the GUI thread for ever.
constexpr int kMaxPages = 10000;

/// A new value object of the loader's class `objectId`, with the creator's reference; throws
/// CRkException when it cannot be made.
template <class T>
CZtAutoRef<T> Create(int objectId) {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  ZentorrLoader::LoadClass(objectId, &object, 1);
  return CZtAutoRef<T>(static_cast<T*>(object), 0);
}

/// Asks `service` for the pages of `query` and gives each page to `onPage` (which answers false
/// to mark the walk failed) before looking at its paging state, so that the last page is given
/// too. The walk ends at a page with an empty query id, whatever its next entry, or with next
/// entry 0. A recorder that answers the same next entry and query id again, or sends more than
/// kMaxPages pages, is stopped with a log line naming `strNVRUDN`. True when the schedule was
/// walked to its end and every page was taken; CRkException of the actions passes.
template <class OnPage>
bool WalkSchedule(IRecordingScheduleAgent* service, ScheduleQuery* query, int timeOut,
                  const QString& strNVRUDN, OnPage onPage) {
  bool taken = true;
  std::string lastQueryId;
  unsigned int lastNext = 0;
  for (int page = 0; page < kMaxPages; ++page) {
    CZtAutoRef<RecordSchedule> schedule = Create<RecordSchedule>(kRecordScheduleId);
    service->QueryScheduleSync(query, schedule.Raw(), timeOut);
    if (!onPage(schedule.Raw())) taken = false;
    const unsigned int next = schedule->GetNextEntry();
    std::string queryId;
    schedule->GetQueryId(queryId, nullptr);
    if (queryId.empty() || next == 0) return taken;
    if (next == lastNext && queryId == lastQueryId) {
      CMsgLogger::Instance()->LogText(
          QStringLiteral("RecordingSchedule: recorder %1 sent entry %2 of query %3 again; stopped")
              .arg(strNVRUDN)
              .arg(next)
              .arg(QString::fromLatin1(queryId.c_str())),
          1);
      return false;
    }
    lastNext = next;
    lastQueryId = queryId;
    query->SetNextEntry(next);
    query->SetQueryId(queryId.c_str());
  }
  CMsgLogger::Instance()->LogText(
      QStringLiteral("RecordingSchedule: recorder %1 sent %2 pages; stopped").arg(strNVRUDN).arg(kMaxPages),
      1);
  return false;
}

}  // namespace recordingschedule

#endif
