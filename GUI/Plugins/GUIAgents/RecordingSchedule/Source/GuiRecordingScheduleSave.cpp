// GuiRecordingScheduleSave.cpp: schedule items saved on and deleted from the recorders: the four
// RecordingSchedule actions on one recorder, the composers of the entries one item needs there, and
// the walk that brings every recorder concerned in line with the item.
#include "GuiRecordingScheduleAg.h"

#include "System/DeviceAgent.h"
#include "System/EventEntry.h"
#include "System/IRecordingScheduleAgent.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/ScheduleEntry.h"
#include "System/ScheduleItem.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"

#include <QMap>

#include <functional>
#include <string>

namespace {

constexpr int kScheduleEntryId = 90;

const QString kSaveLabel = QStringLiteral("RS_ER_SAVE_NVR");
const QString kDeleteLabel = QStringLiteral("RS_ER_DELETE_NVR");
const QString kSecondLabel = QStringLiteral("RS_ER_NVR2");
const QString kAllCameras = QStringLiteral("*");

// The recorders' device agents kept for the length of one save or delete of a whole item, so that
// its many actions on the same few recorders do not each fetch the recorder's description again.
// Every action still binds and releases the agent's own reference; only the scope's reference
// lasts, and it goes when the save or delete ends. GUI thread; one scope at a time.
class RecorderAgentsKept {
 public:
  RecorderAgentsKept() {
    if (s_current == nullptr) s_current = this;
  }
  ~RecorderAgentsKept() {
    if (s_current != this) return;
    s_current = nullptr;
    for (DeviceAgent* agent : m_agents) agent->Release(-1);
  }
  RecorderAgentsKept(const RecorderAgentsKept&) = delete;
  RecorderAgentsKept& operator=(const RecorderAgentsKept&) = delete;

  /// The device agent kept for `udn`, no reference for the caller; null outside a scope.
  static DeviceAgent* Find(const QString& udn) {
    return s_current != nullptr ? s_current->m_agents.value(udn, nullptr) : nullptr;
  }
  /// Keeps `agent` for `udn` (a reference of the scope's own) inside a scope.
  static void Keep(const QString& udn, DeviceAgent* agent) {
    if (s_current == nullptr || agent == nullptr || s_current->m_agents.contains(udn)) return;
    agent->AddRef(1);
    s_current->m_agents.insert(udn, agent);
  }
  /// Forgets the agent of `udn` after a failed action: the next one binds afresh.
  static void Drop(const QString& udn) {
    if (s_current == nullptr) return;
    DeviceAgent* agent = s_current->m_agents.take(udn);
    if (agent != nullptr) agent->Release(-1);
  }

 private:
  static RecorderAgentsKept* s_current;
  QMap<QString, DeviceAgent*> m_agents;
};
RecorderAgentsKept* RecorderAgentsKept::s_current = nullptr;

// An entry's daily times, put back when the holder goes, whatever the action did with them.
class DailyTimesKept {
 public:
  explicit DailyTimesKept(ScheduleEntry* entry)
      : m_entry(entry), m_start(entry->GetDailyStartTime()), m_end(entry->GetDailyEndTime()) {}
  ~DailyTimesKept() {
    try {
      m_entry->SetDailyStartTime(m_start.c_str());
      m_entry->SetDailyEndTime(m_end.c_str());
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
  }
  DailyTimesKept(const DailyTimesKept&) = delete;
  DailyTimesKept& operator=(const DailyTimesKept&) = delete;

 private:
  ScheduleEntry* m_entry;
  std::string m_start;
  std::string m_end;
};

// The entry of one date-time entry for the time of one save, released (emptied first) when the
// holder goes.
class EntryHeld {
 public:
  explicit EntryHeld(CGuiRecordingScheduleAg* agent) : m_agent(agent) {}
  ~EntryHeld() { Release(); }
  EntryHeld(const EntryHeld&) = delete;
  EntryHeld& operator=(const EntryHeld&) = delete;

  ScheduleEntry* Get() const { return m_entry; }
  void Adopt(ScheduleEntry* entry) {
    Release();
    m_entry = entry;
  }
  void Release() {
    ScheduleEntry* entry = m_entry;
    m_entry = nullptr;
    if (entry != nullptr) m_agent->CleanUpScheduleEntry(entry);
  }

 private:
  CGuiRecordingScheduleAg* m_agent;
  ScheduleEntry* m_entry = nullptr;
};

// Starts the entry of `dt`: the item's name as entry group, its schedule type, then the dates and
// times of `dt`. False, nothing held, when the dates and times could not be written.
bool StartEntry(CGuiRecordingScheduleAg* agent, CScheduleItem* item, CScheduleEntry* dt, EntryHeld& held) {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  ZentorrLoader::LoadClass(kScheduleEntryId, &object, 1);
  held.Adopt(static_cast<ScheduleEntry*>(object));
  ScheduleEntry* entry = held.Get();
  entry->SetEntryGroup(item->GetName().toUtf8().toStdString());
  entry->SetScheduleType(static_cast<ScheduleEntry::SCHEDULE_TYPE>(item->GetScheduleType()));
  if (agent->SaveDateTimeInfo(entry, dt)) return true;
  held.Release();
  return false;
}

// Runs `save` on the entry of `dt` for the item, started afresh and released when it ends. True
// without running it when the dates and times could not be written, and after an exception
// (logged): a failure of the recorder, shown, is what `save` answers false for.
bool OnStartedEntry(CGuiRecordingScheduleAg* agent, CScheduleItem* item, CScheduleEntry* dt,
                    const std::function<bool(ScheduleEntry*)>& save) {
  EntryHeld held(agent);
  try {
    if (!StartEntry(agent, item, dt, held)) return true;
    return save(held.Get());
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return true;
  }
}

void EmptyEventAndOutputs(ScheduleEntry* entry) {
  entry->ClearScheduleEvent();
  entry->ClearScheduleVideoOutputs();
}

bool HasEventAndOutput(ScheduleEntry* entry) {
  CZtAutoRef<EventEntry> event(entry->GetScheduleEvent(), 0);
  return event.Raw() != nullptr && entry->GetNumberOfScheduleVideoOutputs() > 0;
}

// Whether a date-time entry or an event holds a recorder entry of `udn`, of either kind.
template <class Holder>
bool HoldsRecorder(Holder* holder, const QString& udn) {
  for (int i = 0; i < holder->GetNumNVREntries(); ++i) {
    CNVREntry* r = holder->GetNVREntry(i);
    if (r != nullptr && r->GetUID() == udn) return true;
  }
  return false;
}

// Which of an event's cameras go into the entry for one recorder: those the recorder records, or
// the "every camera" entry whatever its recorder.
using CameraFilter = bool (*)(const CCameraEntry* camera, const QString& udn);
bool OnRecorder(const CCameraEntry* camera, const QString& udn) { return camera->GetNVRUID() == udn; }
bool IsAllCameras(const CCameraEntry* camera, const QString& /*udn*/) {
  return camera->GetUID() == kAllCameras;
}

// The event of the item that holds the recorder entry `number` of `udn`, and that entry's
// position in it; null when no event does.
CEventEntry* EventHolding(CScheduleItem* item, const QString& udn, unsigned int number, int& position) {
  for (int i = 0; i < item->GetNumEventEntries(); ++i) {
    CEventEntry* ev = item->GetEventEntry(i);
    if (ev == nullptr) continue;
    for (int n = 0; n < ev->GetNumNVREntries(); ++n) {
      CNVREntry* r = ev->GetNVREntry(n);
      if (r != nullptr && r->GetUID() == udn && r->GetEntryNum() == number) {
        position = n;
        return ev;
      }
    }
  }
  return nullptr;
}

// Puts the cameras of `ev` that `filter` picks for `udn` into the entry, then the event itself:
// 1 when the event now stands in the entry, 0 when the filter picked none of its cameras (nothing
// added), -1 on a failure. An event that could not be built (no service, or an exception) fails.
int ComposeEvent(CGuiRecordingScheduleAg* agent, ScheduleEntry* entry, CEventEntry* ev, const QString& udn,
                 CameraFilter filter) {
  bool picked = false;
  for (int c = 0; c < ev->GetNumCameraEntries(); ++c) {
    CCameraEntry* camera = ev->GetCameraEntry(c);
    if (camera == nullptr || !filter(camera, udn)) continue;
    picked = true;
    if (!agent->SaveCameraProperties(entry, camera, MEDIA::HIGH)) return -1;
  }
  if (!picked) return 0;
  return agent->AddScheduleEventInfo(entry, ev) > 0 ? 1 : -1;
}

// Adds, for every event of the item (only event `only` unless -1) with a camera `filter` picks for
// `udn`, one entry on the recorder, and keeps its number in both the date-time entry and the
// event: 1 when one was sent, 0 when none, -1 on a failure.
int AddEvents(CGuiRecordingScheduleAg* agent, ScheduleEntry* entry, CScheduleEntry* dt, CScheduleItem* item,
              const QString& udn, CameraFilter filter, int only) {
  int result = 0;
  for (int i = 0; i < item->GetNumEventEntries(); ++i) {
    if (only != -1 && only != i) continue;
    CEventEntry* ev = item->GetEventEntry(i);
    if (ev == nullptr) continue;
    const int composed = ComposeEvent(agent, entry, ev, udn, filter);
    if (composed == -1) return -1;
    if (composed == 0) continue;
    if (HasEventAndOutput(entry)) {
      unsigned int num = 0;
      if (!agent->AddSchedule(udn, entry, num)) return -1;
      dt->AddNVREntry(new CNVREntry(udn, num, true));
      ev->AddNVREntry(new CNVREntry(udn, num, true));
      result = 1;
    }
    EmptyEventAndOutputs(entry);
  }
  return result;
}

bool Eligible(CScheduleEntry* dt) { return !dt->GetDeleteFlag() && dt->GetNumNVREntries() > 0; }

// Adds (or modifies) the composed entry on the recorder: 1 when it was sent, -1 when not.
int Send(CGuiRecordingScheduleAg* agent, bool bAdd, const QString& udn, ScheduleEntry* entry,
         unsigned int& num) {
  const bool sent = bAdd ? agent->AddSchedule(udn, entry, num) : agent->ModifySchedule(udn, entry, num);
  return sent ? 1 : -1;
}

// The item's "every camera" entry on each of `recorders`, then its events with an "every camera"
// entry, each pass ending at the first recorder that takes none; with `skipHeld`, a recorder `dt`
// holds an entry of (by then) is left out. False on a failure.
bool AddAllCamerasEntries(CGuiRecordingScheduleAg* agent, ScheduleEntry* entry, CScheduleEntry* dt,
                          CScheduleItem* item, const QStringList& recorders, bool skipHeld) {
  for (const QString& udn : recorders) {
    if (skipHeld && HoldsRecorder(dt, udn)) continue;
    unsigned int num = 0;
    const int s = agent->SaveIncludeAllCamSchedules(true, entry, item, udn, num);
    if (s == -1) return false;
    if (s == 1) dt->AddNVREntry(new CNVREntry(udn, num, false));
    entry->ClearScheduleVideoOutputs();
    if (s == 0) break;
  }
  for (const QString& udn : recorders) {
    if (skipHeld && HoldsRecorder(dt, udn)) continue;
    const int s = agent->SaveIncludeAllEvSchedules(entry, dt, item, udn);
    if (s == -1) return false;
    EmptyEventAndOutputs(entry);
    if (s == 0) break;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The actions on one recorder.

bool CGuiRecordingScheduleAg::RunScheduleAction(const QString& strNVRUDN, const QString& strLabel,
                                                const std::function<void(IRecordingScheduleAgent*)>& action) {
  {
    CRecorderExchange exchange(*this);
    try {
      if (DeviceAgent* kept = RecorderAgentsKept::Find(strNVRUDN)) {
        ClearAgent();
        SetDeviceAgentPtr(kept);
      }
      switch (exchange.Bind(strNVRUDN)) {
        case CRecorderExchange::NoLocation:
          break;
        case CRecorderExchange::NoService:
          RecorderAgentsKept::Drop(strNVRUDN);
          return false;
        case CRecorderExchange::Bound:
          RecorderAgentsKept::Keep(strNVRUDN, GetDeviceAgentPtr());
          action(exchange.Schedule());
          return true;
      }
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
      RecorderAgentsKept::Drop(strNVRUDN);
    }
  }
  // An unknown location or a failed action; shown once the exchange has let go of the recorder's
  // agents, since the box waits for the operator.
  DisplayErrorMessage(QString(), strNVRUDN, strLabel, kSecondLabel);
  return false;
}

bool CGuiRecordingScheduleAg::SendScheduleEntry(const QString& strNVRUDN, ScheduleEntry* pScheduleEntry,
                                                const std::function<void(IRecordingScheduleAgent*)>& send) {
  if (pScheduleEntry == nullptr) return false;
  const DailyTimesKept kept(pScheduleEntry);
  return RunScheduleAction(strNVRUDN, kSaveLabel, [&](IRecordingScheduleAgent* schedule) {
    if (RemoveAllDayTime(strNVRUDN, pScheduleEntry)) {
      pScheduleEntry->SetDailyStartTime("");
      pScheduleEntry->SetDailyEndTime("");
    }
    send(schedule);
  });
}

bool CGuiRecordingScheduleAg::AddSchedule(QString strNVRUDN, ScheduleEntry* pScheduleEntry,
                                          unsigned int& nEntryNum) {
  return SendScheduleEntry(strNVRUDN, pScheduleEntry, [&](IRecordingScheduleAgent* schedule) {
    schedule->AddScheduleEntrySync(pScheduleEntry, &nEntryNum, kScheduleTimeOut);
  });
}

bool CGuiRecordingScheduleAg::ModifySchedule(QString strNVRUDN, ScheduleEntry* pScheduleEntry,
                                             unsigned int& nEntryNum) {
  return SendScheduleEntry(strNVRUDN, pScheduleEntry, [&](IRecordingScheduleAgent* schedule) {
    schedule->ModifyScheduleEntrySync(pScheduleEntry, &nEntryNum, kScheduleTimeOut);
  });
}

bool CGuiRecordingScheduleAg::DeleteScheduleEntryNum(QString strNVRUDN, unsigned int nEntryNum) {
  return RunScheduleAction(strNVRUDN, kDeleteLabel, [&](IRecordingScheduleAgent* schedule) {
    schedule->DeleteScheduleEntrySync(nEntryNum, kScheduleTimeOut);
  });
}

bool CGuiRecordingScheduleAg::DeleteScheduleEntryGroup(QString strNVRUDN, QString strEntryGroup) {
  // The same bytes as the entry group the entries were saved with.
  const std::string group = strEntryGroup.toUtf8().toStdString();
  return RunScheduleAction(strNVRUDN, kDeleteLabel, [&](IRecordingScheduleAgent* schedule) {
    schedule->DeleteScheduleEntryGroupSync(group, kScheduleTimeOut);
  });
}

bool CGuiRecordingScheduleAg::RemoveAllDayTime(QString strNVRUDN, ScheduleEntry* pScheduleEntry) {
  // The same answer as asking the version first, but a time range never costs the recorder's
  // software-update query, which a recorder without a readable version repeats on every action.
  if (!IsAllDaySchedule(strNVRUDN, pScheduleEntry)) return false;
  return !IsVersionNumGreaterThen01_04(strNVRUDN);
}

// ---------------------------------------------------------------------------------------------
// The composers of one item's entries on one recorder.

int CGuiRecordingScheduleAg::SaveCameraInfo(bool bAdd, ScheduleEntry* pScheduleEntry,
                                            CScheduleItem* pScheduleItem, QString strNVR,
                                            unsigned int& nEntryNum) {
  for (int i = 0; i < pScheduleItem->GetNumCameraEntries(); ++i) {
    CCameraEntry* camera = pScheduleItem->GetCameraEntry(i);
    if (camera == nullptr || camera->GetNVRUID() != strNVR) continue;
    if (!SaveCameraProperties(pScheduleEntry, camera, MEDIA::LOW)) return -1;
  }
  if (pScheduleEntry->GetNumberOfScheduleVideoOutputs() == 0) return 1;
  return Send(this, bAdd, strNVR, pScheduleEntry, nEntryNum);
}

int CGuiRecordingScheduleAg::SaveIncludeAllCamSchedules(bool bAdd, ScheduleEntry* pScheduleEntry,
                                                        CScheduleItem* pScheduleItem, QString strNVR,
                                                        unsigned int& nEntryNum) {
  CCameraEntry* all = nullptr;
  for (int i = 0; i < pScheduleItem->GetNumCameraEntries() && all == nullptr; ++i) {
    CCameraEntry* camera = pScheduleItem->GetCameraEntry(i);
    if (camera != nullptr && camera->GetUID() == kAllCameras) all = camera;
  }
  if (all == nullptr) return 0;
  if (!SaveCameraProperties(pScheduleEntry, all, MEDIA::LOW)) return -1;
  return Send(this, bAdd, strNVR, pScheduleEntry, nEntryNum);
}

int CGuiRecordingScheduleAg::SaveEventInfo(ScheduleEntry* pScheduleEntry, CScheduleEntry* pTimeDateEntry,
                                           CScheduleItem* pScheduleItem, QString strNVR, int nEventEntry) {
  return AddEvents(this, pScheduleEntry, pTimeDateEntry, pScheduleItem, strNVR, OnRecorder, nEventEntry) == -1
             ? -1
             : 0;
}

int CGuiRecordingScheduleAg::SaveIncludeAllEvSchedules(ScheduleEntry* pScheduleEntry,
                                                       CScheduleEntry* pTimeDateEntry,
                                                       CScheduleItem* pScheduleItem, QString strNVR) {
  return AddEvents(this, pScheduleEntry, pTimeDateEntry, pScheduleItem, strNVR, IsAllCameras, -1);
}

int CGuiRecordingScheduleAg::SaveModifiedEventInfo(ScheduleEntry* pScheduleEntry,
                                                   CScheduleItem* pScheduleItem, QString strNVR,
                                                   unsigned int nOrgEntryNum, unsigned int& nEntryNum) {
  int held = -1;
  CEventEntry* ev = EventHolding(pScheduleItem, strNVR, nOrgEntryNum, held);
  if (ev == nullptr) return DeleteScheduleEntryNum(strNVR, nOrgEntryNum) ? 0 : -1;

  const int composed = ComposeEvent(this, pScheduleEntry, ev, strNVR, OnRecorder);
  if (composed == -1) return -1;
  if (composed == 1) {
    int result = 0;
    if (HasEventAndOutput(pScheduleEntry)) {
      if (!ModifySchedule(strNVR, pScheduleEntry, nEntryNum)) return -1;
      ev->GetNVREntry(held)->SetEntryNum(nEntryNum);
      result = 1;
    } else {
      // The caller forgets the recorder entry on 0: the recorder must not keep it either.
      if (!DeleteScheduleEntryNum(strNVR, nOrgEntryNum)) return -1;
      ev->RemoveNVREntry(held);
    }
    EmptyEventAndOutputs(pScheduleEntry);
    return result;
  }
  const int all =
      SaveModifiedIncludeAllEventInfo(pScheduleEntry, pScheduleItem, strNVR, nOrgEntryNum, nEntryNum);
  if (all == -1) return -1;
  if (all == 1) {
    ev->GetNVREntry(held)->SetEntryNum(nEntryNum);
    return 1;
  }
  if (!DeleteScheduleEntryNum(strNVR, nOrgEntryNum)) return -1;
  ev->RemoveNVREntry(held);
  return 0;
}

int CGuiRecordingScheduleAg::SaveModifiedIncludeAllEventInfo(ScheduleEntry* pScheduleEntry,
                                                             CScheduleItem* pScheduleItem, QString strNVR,
                                                             unsigned int nOrgEntryNum,
                                                             unsigned int& nEntryNum) {
  int held = -1;
  CEventEntry* ev = EventHolding(pScheduleItem, strNVR, nOrgEntryNum, held);
  if (ev == nullptr) return 0;
  const int composed = ComposeEvent(this, pScheduleEntry, ev, strNVR, IsAllCameras);
  if (composed != 1) return composed;
  int result = 0;
  if (HasEventAndOutput(pScheduleEntry)) {
    if (!ModifySchedule(strNVR, pScheduleEntry, nEntryNum)) return -1;
    ev->GetNVREntry(held)->SetEntryNum(nEntryNum);
    result = 1;
  }
  EmptyEventAndOutputs(pScheduleEntry);
  return result;
}

// ---------------------------------------------------------------------------------------------
// Whole schedule items.

void CGuiRecordingScheduleAg::CleanUpLists() {
  m_pCamNVRList.clear();
  m_pEvNVRList.clear();
  m_pDTNVRList.clear();
  m_pNVRList.clear();
}

bool CGuiRecordingScheduleAg::SaveScheduleItem(CScheduleItem* pScheduleItem) {
  if (pScheduleItem == nullptr) return false;
  GetCameraNVRList(pScheduleItem);
  GetEventNVRList(pScheduleItem);
  GetNVRList();
  {
    const RecorderAgentsKept agents;
    const CWaitCursor cursor;
    for (int i = 0; i < pScheduleItem->GetNumDateTimeEntries(); ++i) {
      CScheduleEntry* dt = pScheduleItem->GetDateTimeEntry(i);
      if (dt == nullptr) continue;
      bool ok = true;
      if (dt->GetDeleteFlag())
        ok = DeleteScheduleEntry(dt, pScheduleItem);
      else if (dt->GetNumNVREntries() > 0)
        ok = SaveModifiedScheduleItem(dt, pScheduleItem) &&
             SaveIncludeAllNewNVRsScheduleItem(dt, pScheduleItem);
      else
        ok = SaveNewScheduleItem(dt, pScheduleItem);
      if (!ok) return false;
    }
    if (!SaveNewNVRScheduleItem(pScheduleItem)) return false;
    for (int i = 0; i < pScheduleItem->GetNumDateTimeEntries(); ++i) {
      CScheduleEntry* dt = pScheduleItem->GetDateTimeEntry(i);
      if (dt == nullptr || dt->GetDeleteFlag() || dt->GetNumNVREntries() > 0) continue;
      if (!SaveNewScheduleItem(dt, pScheduleItem)) return false;
    }
  }
  CleanUpLists();
  return true;
}

bool CGuiRecordingScheduleAg::SaveNewScheduleItem(CScheduleEntry* pTimeDateEntry,
                                                  CScheduleItem* pScheduleItem) {
  if (pTimeDateEntry == nullptr || pScheduleItem == nullptr) return false;
  return OnStartedEntry(this, pScheduleItem, pTimeDateEntry, [&](ScheduleEntry* entry) {
    for (const QString& udn : QStringList(m_pCamNVRList)) {
      unsigned int num = 0;
      const int s = SaveCameraInfo(true, entry, pScheduleItem, udn, num);
      if (s == -1) return false;
      // Nothing was sent when none of the item's cameras is on the recorder: no number to keep.
      if (entry->GetNumberOfScheduleVideoOutputs() > 0)
        pTimeDateEntry->AddNVREntry(new CNVREntry(udn, num, false));
      entry->ClearScheduleVideoOutputs();
    }
    for (const QString& udn : QStringList(m_pEvNVRList)) {
      if (SaveEventInfo(entry, pTimeDateEntry, pScheduleItem, udn, -1) == -1) return false;
      EmptyEventAndOutputs(entry);
    }
    return AddAllCamerasEntries(this, entry, pTimeDateEntry, pScheduleItem, QStringList(m_pNVRList), false);
  });
}

bool CGuiRecordingScheduleAg::SaveModifiedScheduleItem(CScheduleEntry* pTimeDateEntry,
                                                       CScheduleItem* pScheduleItem) {
  if (pTimeDateEntry == nullptr || pScheduleItem == nullptr) return false;
  return OnStartedEntry(this, pScheduleItem, pTimeDateEntry, [&](ScheduleEntry* entry) {
    // From the last to the first, so that a removal leaves the positions still to visit in place.
    for (int i = pTimeDateEntry->GetNumNVREntries() - 1; i >= 0; --i) {
      CNVREntry* r = pTimeDateEntry->GetNVREntry(i);
      if (r == nullptr) continue;
      const QString udn = r->GetUID();
      const unsigned int number = r->GetEntryNum();
      entry->SetEntryNumber(number);
      unsigned int num = 0;
      if (r->IsEventEntry()) {
        const int s = SaveModifiedEventInfo(entry, pScheduleItem, udn, number, num);
        if (s == -1) return false;
        if (s == 1)
          r->SetEntryNum(num);
        else
          pTimeDateEntry->RemoveNVREntry(i);
        entry->ClearScheduleEvent();
      } else {
        if (SaveCameraInfo(false, entry, pScheduleItem, udn, num) == -1) return false;
        if (entry->GetNumberOfScheduleVideoOutputs() == 0 &&
            SaveIncludeAllCamSchedules(false, entry, pScheduleItem, udn, num) == -1)
          return false;
        if (entry->GetNumberOfScheduleVideoOutputs() > 0) {
          r->SetEntryNum(num);
        } else {
          if (!DeleteScheduleEntryNum(udn, number)) return false;
          pTimeDateEntry->RemoveNVREntry(i);
        }
      }
      entry->ClearScheduleVideoOutputs();
    }
    return true;
  });
}

bool CGuiRecordingScheduleAg::SaveIncludeAllNewNVRsScheduleItem(CScheduleEntry* pTimeDateEntry,
                                                                CScheduleItem* pScheduleItem) {
  if (pTimeDateEntry == nullptr || pScheduleItem == nullptr) return false;
  return OnStartedEntry(this, pScheduleItem, pTimeDateEntry, [&](ScheduleEntry* entry) {
    return AddAllCamerasEntries(this, entry, pTimeDateEntry, pScheduleItem, QStringList(m_pNVRList), true);
  });
}

bool CGuiRecordingScheduleAg::SaveNewNVRScheduleItem(CScheduleItem* pScheduleItem) {
  if (pScheduleItem == nullptr) return false;
  EntryHeld held(this);
  try {
    const int dates = pScheduleItem->GetNumDateTimeEntries();
    for (const QString& udn : QStringList(m_pCamNVRList)) {
      for (int i = 0; i < dates; ++i) {
        CScheduleEntry* dt = pScheduleItem->GetDateTimeEntry(i);
        if (dt == nullptr || !Eligible(dt) || FindNVREntry(udn, dt, true)) continue;
        if (!StartEntry(this, pScheduleItem, dt, held)) continue;
        unsigned int num = 0;
        const int s = SaveCameraInfo(true, held.Get(), pScheduleItem, udn, num);
        if (s != -1 && held.Get()->GetNumberOfScheduleVideoOutputs() > 0)
          dt->AddNVREntry(new CNVREntry(udn, num, false));
        held.Release();
        if (s == -1) return false;
      }
    }
    bool noAllCameras = false;
    for (const QString& udn : QStringList(m_pNVRList)) {
      for (int i = 0; i < dates && !noAllCameras; ++i) {
        CScheduleEntry* dt = pScheduleItem->GetDateTimeEntry(i);
        if (dt == nullptr || !Eligible(dt) || FindNVREntry(udn, dt, true)) continue;
        if (!StartEntry(this, pScheduleItem, dt, held)) continue;
        unsigned int num = 0;
        const int s = SaveIncludeAllCamSchedules(true, held.Get(), pScheduleItem, udn, num);
        if (s == -1) return false;
        if (s == 1) dt->AddNVREntry(new CNVREntry(udn, num, false));
        held.Release();
        noAllCameras = s == 0;
      }
      if (noAllCameras) break;
    }
    for (int e = 0; e < pScheduleItem->GetNumEventEntries(); ++e) {
      CEventEntry* ev = pScheduleItem->GetEventEntry(e);
      if (ev == nullptr) continue;
      QStringList recorders;
      for (int c = 0; c < ev->GetNumCameraEntries(); ++c) {
        CCameraEntry* camera = ev->GetCameraEntry(c);
        if (camera == nullptr) continue;
        const QString udn = camera->GetNVRUID();
        if (!udn.isEmpty() && !recorders.contains(udn)) recorders.append(udn);
      }
      for (const QString& udn : recorders) {
        if (HoldsRecorder(ev, udn)) continue;
        for (int i = 0; i < dates; ++i) {
          CScheduleEntry* dt = pScheduleItem->GetDateTimeEntry(i);
          if (dt == nullptr || dt->GetDeleteFlag()) continue;
          if (!StartEntry(this, pScheduleItem, dt, held)) continue;
          const int s = SaveEventInfo(held.Get(), dt, pScheduleItem, udn, e);
          held.Release();
          if (s == -1) return false;
        }
      }
    }
    return true;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return true;
  }
}

bool CGuiRecordingScheduleAg::DeleteScheduleEntry(CScheduleEntry* pTimeDateEntry,
                                                  CScheduleItem* pScheduleItem) {
  if (pTimeDateEntry == nullptr || pScheduleItem == nullptr) return false;
  for (int i = 0; i < pTimeDateEntry->GetNumNVREntries(); ++i) {
    CNVREntry* r = pTimeDateEntry->GetNVREntry(i);
    if (r == nullptr) continue;
    const QString udn = r->GetUID();
    const unsigned int number = r->GetEntryNum();
    if (!DeleteScheduleEntryNum(udn, number)) return false;
    if (!r->IsEventEntry()) continue;
    for (int e = 0; e < pScheduleItem->GetNumEventEntries(); ++e) {
      CEventEntry* ev = pScheduleItem->GetEventEntry(e);
      if (ev == nullptr) continue;
      for (int n = ev->GetNumNVREntries() - 1; n >= 0; --n) {
        CNVREntry* copy = ev->GetNVREntry(n);
        if (copy != nullptr && copy->GetUID() == udn && copy->GetEntryNum() == number) ev->RemoveNVREntry(n);
      }
    }
  }
  return true;
}

bool CGuiRecordingScheduleAg::DeleteScheduleItem(CScheduleItem* pScheduleItem) {
  if (pScheduleItem == nullptr) return false;
  {
    const RecorderAgentsKept agents;
    const CWaitCursor cursor;
    const QString name = pScheduleItem->GetName();
    GetDTNVRList(pScheduleItem);
    for (const QString& udn : QStringList(m_pDTNVRList)) {
      if (!DeleteScheduleEntryGroup(udn, name)) return false;
    }
    GetCameraNVRList(pScheduleItem);
    for (const QString& udn : QStringList(m_pCamNVRList)) {
      if (FindNVREntry(udn, pScheduleItem)) continue;
      if (!DeleteScheduleEntryGroup(udn, name)) return false;
    }
    GetEventNVRList(pScheduleItem);
    for (const QString& udn : QStringList(m_pEvNVRList)) {
      if (FindNVREntry(udn, pScheduleItem)) continue;
      if (!DeleteScheduleEntryGroup(udn, name)) return false;
    }
  }
  CleanUpLists();
  return true;
}
