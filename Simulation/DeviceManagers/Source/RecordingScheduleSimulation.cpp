// RecordingScheduleSimulation.cpp: the simulated recording schedule manager.
#include "System/RecordingScheduleSimulation.h"

#include "System/RecordSchedule.h"
#include "System/RecordingInfo.h"
#include "System/RkThrow.h"
#include "System/ScheduleEntry.h"
#include "System/ScheduleQuery.h"
#include "System/StreamParameters.h"
#include "System/StringList.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"

namespace devsim {

namespace {

// Simulates a recording schedule manager over one State under m_lock: schedule entries by number,
// session figures and recordings. An entry is kept as its group plus its XML, so groups can be
// matched without reading the XML back. Calls that change entries work under the lock, while those
// that fill a caller's list from many items first copy the State with Get. Get locks the same
// non-recursive mutex, so it must not be called with the lock held. Naming an unknown entry, group
// or session is an invalid-argument error.
constexpr const char* kSrc = "Source/RecordingScheduleSimulation";
constexpr int kScheduleEntryId = 90;

}  // namespace

RecordingScheduleSimulation::State RecordingScheduleSimulation::Get() const {
  std::lock_guard<std::mutex> held(m_lock);
  return m_state;
}

void RecordingScheduleSimulation::Set(const State& state) {
  std::lock_guard<std::mutex> held(m_lock);
  m_state = state;
}

int RecordingScheduleSimulation::AddScheduleEntry(ZentorrService* /*service*/, ScheduleEntry* entry,
                                                  RK_UINT32& number) {
  Enter(1, {XmlOf(entry)});
  std::lock_guard<std::mutex> held(m_lock);
  // Number and entry are stored under one lock, so two callers cannot get the same number. With
  // nextNumber at 7 this entry becomes 7 and the next one 8.
  number = m_state.nextNumber++;
  // Must come before the XmlOf below, so that the stored XML carries the new number and a later
  // query returns it. The XML given to Enter above still has the number the caller sent.
  entry->SetEntryNumber(number);
  m_state.entries[number] = {entry->GetEntryGroup(), XmlOf(entry)};
  return 1;
}

int RecordingScheduleSimulation::ModifyScheduleEntry(ZentorrService* /*service*/, ScheduleEntry* entry,
                                                     RK_UINT32& number) {
  Enter(2, {XmlOf(entry)});
  std::lock_guard<std::mutex> held(m_lock);
  // The entry's own number is the key, and number is only an output. The group is replaced along
  // with the XML, so a change can move an entry to another group.
  auto found = m_state.entries.find(entry->GetEntryNumber());
  if (found == m_state.entries.end()) {
    // The code below relies on this call not returning, as found is then the end iterator.
    RkThrowInvalidArg("scheduleEntry", "RecordingScheduleSimulation::ModifyScheduleEntry", __LINE__, kSrc);
  }
  found->second = {entry->GetEntryGroup(), XmlOf(entry)};
  number = found->first;
  return 1;
}

int RecordingScheduleSimulation::DeleteScheduleEntry(ZentorrService* /*service*/, RK_UINT32& number) {
  Enter(3, {std::to_string(number)});
  std::lock_guard<std::mutex> held(m_lock);
  if (m_state.entries.erase(number) == 0) {
    RkThrowInvalidArg("entryNumber", "RecordingScheduleSimulation::DeleteScheduleEntry", __LINE__, kSrc);
  }
  return 1;
}

int RecordingScheduleSimulation::DeleteScheduleEntryGroup(ZentorrService* /*service*/, std::string group) {
  Enter(4, {group});
  std::lock_guard<std::mutex> held(m_lock);
  size_t erased = 0;
  for (auto it = m_state.entries.begin(); it != m_state.entries.end();) {
    if (it->second.group == group) {
      // erase returns the next entry, as the iterator to the erased one is no longer valid; hence
      // ++it only in the other branch.
      it = m_state.entries.erase(it);
      ++erased;
    } else {
      ++it;
    }
  }
  if (erased == 0) {
    RkThrowInvalidArg("groupID", "RecordingScheduleSimulation::DeleteScheduleEntryGroup", __LINE__, kSrc);
  }
  return 1;
}

int RecordingScheduleSimulation::DeleteAllScheduleEntries(ZentorrService* /*service*/) {
  Enter(5, {});
  std::lock_guard<std::mutex> held(m_lock);
  // An already empty schedule is no error here, unlike in the other deletes. nextNumber is left
  // alone, so old numbers are not handed out again.
  m_state.entries.clear();
  return 1;
}

int RecordingScheduleSimulation::QuerySchedule(ZentorrService* /*service*/, ScheduleQuery* query,
                                               RecordSchedule* schedule) {
  Enter(6, {XmlOf(query)});
  const std::string group = query->GetEntryGroup();
  // The loop works on a copy, so m_lock is free while entries are made and filled, and a change
  // made meanwhile does not show in this answer.
  const State state = Get();
  unsigned total = 0;
  for (const auto& kept : state.entries) {
    // An empty group in the query matches every entry; otherwise the group must be equal. With
    // groups A, B, A a query for A adds two entries and reports a total of 2.
    if (!group.empty() && kept.second.group != group) continue;
    Zentorr<DynamicRef<MultiLock>>* made = nullptr;
    ZentorrLoader::LoadClass(kScheduleEntryId, &made, 1);
    CZtAutoRef<ScheduleEntry> entry(static_cast<ScheduleEntry*>(made), 0);
    ReadXml(kept.second.xml, entry.Raw());
    schedule->AddEntry(entry.Raw());
    ++total;
  }
  schedule->SetTotalEntries(total);
  return 1;
}

int RecordingScheduleSimulation::GetChannelsUsed(ZentorrService* /*service*/, RK_UINT32& used,
                                                 RK_UINT32& count) {
  // Both values are what the caller passed in; they are overwritten from the state below.
  Enter(7, {std::to_string(used), std::to_string(count)});
  std::lock_guard<std::mutex> held(m_lock);
  used = m_state.channelsUsed;
  count = m_state.numChannels;
  return 1;
}

int RecordingScheduleSimulation::GetActiveSessions(ZentorrService* /*service*/, RK_UINT32& active,
                                                   RK_UINT32& max) {
  Enter(8, {std::to_string(active), std::to_string(max)});
  std::lock_guard<std::mutex> held(m_lock);
  active = m_state.activeSessions;
  max = m_state.maxSessions;
  return 1;
}

int RecordingScheduleSimulation::GetActiveSessionIds(ZentorrService* /*service*/, StringList* ids) {
  Enter(9, {});
  // The loop binds to a member of the temporary State, which keeps the whole copy alive until the
  // loop ends.
  for (const std::string& id : Get().sessionIds) ids->Push(id.c_str());
  return 1;
}

int RecordingScheduleSimulation::GetSessionParameters(ZentorrService* /*service*/, const char* sessionId,
                                                      StreamParameters* parameters) {
  // A std::string must not be built from a null pointer, so a null ID is looked up as an empty
  // one.
  const std::string session = sessionId != nullptr ? sessionId : "";
  Enter(10, {session});
  const State state = Get();
  auto found = state.sessionParameters.find(session);
  if (found == state.sessionParameters.end()) {
    RkThrowInvalidArg("sessionId", "RecordingScheduleSimulation::GetSessionParameters", __LINE__, kSrc);
  }
  ReadXml(found->second, parameters);
  return 1;
}

int RecordingScheduleSimulation::GetActiveRecordings(ZentorrService* /*service*/, StringList* uris,
                                                     RecordingInfoList* recordings) {
  Enter(11, {XmlOf(uris)});
  const State state = Get();
  // An empty list asks for every recording.
  std::vector<std::string> wanted;
  for (int i = 0; i < uris->GetLength(); ++i) wanted.push_back(uris->GetItem(static_cast<unsigned>(i)));
  if (wanted.empty()) {
    for (const auto& r : state.recordings) wanted.push_back(r.first);
  }
  for (const std::string& uri : wanted) {
    auto found = state.recordings.find(uri);
    // An unknown URI is skipped without an error, so the answer can be shorter than the request.
    // Results follow the caller's order, and a URI listed twice is answered twice.
    if (found == state.recordings.end()) continue;
    RecordingInfo* item = recordings->Push(nullptr);
    item->SetUri(uri);
    item->SetTypes(found->second);
  }
  return 1;
}

}  // namespace devsim
