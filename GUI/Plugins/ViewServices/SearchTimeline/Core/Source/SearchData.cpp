// SearchData.cpp: the search data model of a timeline.
#include "System/SearchData.h"

#include "System/DataStore.h"
#include "System/IntervalQuery.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/ThreadCleanup.h"
#include "System/Utility.h"
#include "System/ZtCheckedLocker.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <new>
#include <utility>

namespace {

constexpr const char* kRecorderClass = "COnlineNVRDeviceObj";

bool IsRecorder(COnlineDeviceObj* device) {
  return device != nullptr && device->GetClassName() == QLatin1String(kRecorderClass);
}

/// Posted to the model to take what was handed over.
QEvent::Type TakeHandedOverKind() {
  // Registered once per process at the first call. That call may come from a query thread through
  // HandOver, and C++ runs the initialiser of a local static only once even then.
  static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
  return kind;
}

}  // namespace

// The number is known only at run time, so Handle compares it in an if; a case label would need a
// constant.
QEvent::Type CSearchMessageEvent::Kind() {
  static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
  return kind;
}

QEvent::Type CIntervalQueryEnded::Kind() {
  static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
  return kind;
}

// Starts with an empty time span at the present moment and with the recorders that are online now.
CZtSearchData::CZtSearchData() : QObject(nullptr) {
  for (CInterval*& head : m_pRecordIntervalHeads) head = nullptr;
  m_IntervalsStart = m_IntervalsEnd = QDateTime::currentDateTimeUtc();
  m_Constraints.reset();
  LoadNVRList();
}

CZtSearchData::~CZtSearchData() {
  // A running query may wait minutes for a recorder's answer: it is cut off from this model and
  // left to end on its own rather than waited for on the GUI thread. A finished one still waiting
  // for the clean-up must not reach this model either.
  for (QPointer<CIntervalQuery>* query : {&m_pIntervalQuery, &m_pReplacedIntervalQuery}) {
    // Detach waits for a hand-over in progress. After this loop neither query can reach the queue
    // emptied below.
    if (CIntervalQuery* q = query->data()) q->Detach();
  }
  // Nothing is handed over from here on; what was and is still waiting goes with the model.
  std::deque<QEvent*> handed;
  {
    std::lock_guard<std::mutex> held(m_handedLock);
    // Swapped out under the lock and dropped after it, so that the clean-up code runs without the
    // lock held. A take event still posted to this object is removed by Qt together with its
    // receiver.
    handed.swap(m_handed);
  }
  for (QEvent* event : handed) DropUnhandled(event);
  Clear();
}

// Takes ownership of the event and may be called from any thread. The events wait in m_handed in
// order, and a single posted event makes the GUI thread fetch them: three results handed over
// before it gets round to that cause one post, not three.
void CZtSearchData::HandOver(QEvent* event) {
  if (event == nullptr) return;
  std::lock_guard<std::mutex> held(m_handedLock);
  m_handed.push_back(event);
  if (m_takePosted) return;
  // Called from a destructor too: without memory the next hand-over posts.
  auto* take = new (std::nothrow) QEvent(TakeHandedOverKind());
  if (take == nullptr) return;
  m_takePosted = true;
  // Posted under the lock that the take takes: Qt orders its queue with its own lock, which the
  // race checker cannot see, and so this post comes before whatever the GUI thread posts while
  // handling what it takes, in an order the checker sees.
#ifdef ZT_CHECKED_LOCKER_TSAN
  __tsan_release(take);
#endif
  QCoreApplication::postEvent(this, take);
}

// Deletes an event that no model will handle, along with what it owns. A result's interval would
// otherwise leak, and an ended query still has to go to the clean-up, since the model that would
// have sent it there is out of reach.
void CZtSearchData::DropUnhandled(QEvent* event) {
  if (event == nullptr) return;
  if (static_cast<int>(event->type()) == ZtGuiEvent::kSearchResults)
    delete static_cast<CSearchResults*>(event)->m_pInterval;
  if (event->type() == CIntervalQueryEnded::Kind())
    CThreadCleanup::Instance()->DeleteThread(static_cast<CIntervalQueryEnded*>(event)->m_pQuery);
  delete event;
}

// Null when no such query exists: the QPointer clears itself when the query object is destroyed.
CIntervalQuery* CZtSearchData::FirstStageQuery() const { return m_pIntervalQuery.data(); }
CIntervalQuery* CZtSearchData::SecondStageQuery() const { return m_pReplacedIntervalQuery.data(); }

void CZtSearchData::notify(QEvent* /*event*/) {}

// Walks the live list, not a copy, and holds no lock while it does. A query thread uses GetNVRList
// instead.
ZtPtrListIterator<COnlineDeviceObj> CZtSearchData::GetNVRListIterator() {
  return ZtPtrListIterator<COnlineDeviceObj>(m_NVRList);
}

QList<COnlineDeviceObj*> CZtSearchData::GetNVRList() {
  bool empty = false;
  {
    // The lock is given up before LoadNVRList, which takes the same mutex; a QMutex is not
    // recursive, so holding it here would deadlock.
    QMutexLocker<QMutex> held(&m_NVRListMutex);
    empty = m_NVRList.isEmpty();
  }
  if (empty) LoadNVRList();
  // The query thread copies while the GUI thread may add or remove: the copy is taken under the
  // list's mutex.
  QMutexLocker<QMutex> held(&m_NVRListMutex);
  QList<COnlineDeviceObj*> copy;
  for (int i = 0; i < m_NVRList.count(); ++i) copy.append(m_NVRList.at(i));
  return copy;
}

TIMESCALE CZtSearchData::GetCurrentScale() { return m_currentScale; }

// The list owns the interval. The chain per type, reached through its head, is a second way to the
// same objects, used for drawing and for stepping to the next or previous recording.
void CZtSearchData::AddRecordInterval(CInterval* interval) {
  if (interval == nullptr) return;
  QMutexLocker<QMutex> held(&m_IntervalsMutex);
  m_RecordIntervals.append(interval);
  const int type = interval->GetType();
  // A type outside 0 to 4 has no chain: the interval stays in the list, where a search by time
  // finds it, but is not drawn as a bar.
  if (type < 0 || type > 4) return;
  // For the first interval of a type the head passed here is null. The interval then says itself
  // whether it has become the new head.
  interval->AddNext(m_pRecordIntervalHeads[type]);
  if (interval->GetAddHead()) m_pRecordIntervalHeads[type] = interval;
}

void CZtSearchData::AddExportInterval(CInterval* interval) {
  if (interval == nullptr) return;
  int count = 0;
  {
    QMutexLocker<QMutex> held(&m_IntervalsMutex);
    m_ExportIntervals.append(interval);
    count = m_ExportIntervals.count();
  }
  // Called after the block, because updateSearchResults takes m_IntervalsMutex itself.
  updateSearchResults(true, count);
}

void CZtSearchData::AddMarkedInterval(CInterval* interval) {
  if (interval == nullptr) return;
  QMutexLocker<QMutex> held(&m_IntervalsMutex);
  m_MarkedIntervals.append(interval);
}

void CZtSearchData::DeleteAll(ZtPtrList<CInterval>& list) {
  while (!list.isEmpty()) delete list.take(0);
}

void CZtSearchData::ClearExportIntervals() { DeleteAll(m_ExportIntervals); }

// m_RawInterval holds a hundredth of the visible span. A span of 3600 seconds is stored as 36, so
// this method gives 3600 and GetIntervalSeconds gives 36.
int CZtSearchData::GetTotalSeconds() { return static_cast<int>(m_RawInterval * 100); }

void CZtSearchData::SetTotalSeconds(int seconds) {
  m_RawInterval = static_cast<float>(seconds) / 100;
  CalculateCurrentScale();
}

void CZtSearchData::SetMaxSeconds(int seconds) { m_RawIntervalMax = static_cast<float>(seconds) / 100; }
int CZtSearchData::GetIntervalSeconds() { return static_cast<int>(m_RawInterval); }
QDateTime CZtSearchData::GetIntervalsStart() { return m_IntervalsStart; }
QDateTime CZtSearchData::GetIntervalsEnd() { return m_IntervalsEnd; }

// Unshared copies: a query thread may hold one while the GUI thread sets the next.
QString CZtSearchData::GetReplacedUdn() { return QString(m_replacedUdn.constData(), m_replacedUdn.size()); }

void CZtSearchData::SetReplacedUdn(const QString& udn) {
  QMutexLocker<QMutex> held(&m_UDNMutex);
  m_replacedUdn = udn;
}

QString CZtSearchData::GetSourceUdn() { return QString(m_sourceUdn.constData(), m_sourceUdn.size()); }

// An empty source UDN means that no search is waiting. StartNewThread and CancelQuery rely on
// this.
void CZtSearchData::SetSourceUdn(const QString& udn) {
  QMutexLocker<QMutex> held(&m_UDNMutex);
  m_sourceUdn = udn;
}

void CZtSearchData::SetAutoStartFlag(bool flag) { m_bAutoStartFlag = flag; }

void CZtSearchData::AddNVR(COnlineDeviceObj* recorder) {
  if (recorder == nullptr) return;
  QMutexLocker<QMutex> held(&m_NVRListMutex);
  m_NVRList.append(recorder);
}

// The query is fully set up before start(), since its thread reads these values from then on. The
// slot only observes the query; its deletion goes through the clean-up after the end event.
void CZtSearchData::StartQuery(const QString& udn, QPointer<CIntervalQuery>* slot) {
  // Built from the characters, so that the query's string shares no data with the model's.
  auto* query = new CIntervalQuery(QString(udn.constData(), udn.size()));
  *slot = query;
  query->SetConstraints(m_Constraints);
  query->SetEvSearchData(this);
  query->SetAutoStartFlag(m_bAutoStartFlag);
  query->start(QThread::InheritPriority);
}

// Starts a search at once if no first query exists. Otherwise it stops the old one and leaves the
// source UDN set, which marks the new search as waiting; StartNewThread picks it up.
void CZtSearchData::FindRecordedVideo() {
  if (GetSourceUdn().isEmpty()) return;
  if (!m_pIntervalQuery.isNull()) {
    // The new search starts from the old query's end event (1960), once its object is gone.
    m_pIntervalQuery->StopAndWait();
    return;
  }
  // StartQuery copies the UDN, so it must run before the next line clears it.
  StartQuery(m_sourceUdn, &m_pIntervalQuery);
  SetSourceUdn(QString());
  m_searchCount = 0;
  m_searchingReplacedUdn = false;
  SetAutoStartFlag(false);
}

// Reached when a query announces that it is going. Without a waiting UDN it does nothing, so an
// ordinary end or a cancelled search starts no new thread.
void CZtSearchData::StartNewThread() {
  if (GetSourceUdn().isEmpty() || !m_pIntervalQuery.isNull() || !CUtility::IsRunning()) return;
  StartQuery(GetSourceUdn(), &m_pIntervalQuery);
  // Cleared so that the end of this query does not start the same search again.
  SetSourceUdn(QString());
  m_searchCount = 0;
  m_searchingReplacedUdn = false;
  SetAutoStartFlag(false);
}

void CZtSearchData::CancelQuery() {
  // A search waiting for the stopped query's end event is cancelled with it: that event would
  // otherwise start a new thread nobody stops, possibly after the model's owner is gone.
  SetSourceUdn(QString());
  for (QPointer<CIntervalQuery>* query : {&m_pIntervalQuery, &m_pReplacedIntervalQuery}) {
    if (!query->isNull()) (*query)->StopAndWait();
  }
}

void CZtSearchData::DeviceOnline(COnlineDeviceObj* device) {
  if (IsRecorder(device)) AddNVR(device);
}

void CZtSearchData::DeviceOffline(COnlineDeviceObj* device, bool /*unused*/) {
  if (!IsRecorder(device)) return;
  QMutexLocker<QMutex> held(&m_NVRListMutex);
  m_NVRList.removeRef(device);
}

// Only a state change reported with MODIFIED_STATE_DM counts. Anything other than ONLINE takes a
// recorder off the list.
void CZtSearchData::DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) {
  if (state != MODIFIED_STATE_DM || device == nullptr) return;
  if (device->GetState() == ONLINE) {
    DeviceOnline(device);
  } else {
    DeviceOffline(device, false);
  }
}

// Returns the first recording that contains t, both ends included, or null. It may change t: for a
// recording from 10:00:00 with 250 ms, a t of 10:00:00 becomes 10:00:00.250, while 10:00:01 stays
// as it is.
CInterval* CZtSearchData::GetIntervalUTC(QDateTime& t) {
  QMutexLocker<QMutex> held(&m_IntervalsMutex);
  for (int i = 0; i < m_RecordIntervals.count(); ++i) {
    CInterval* interval = m_RecordIntervals.at(i);
    const QDateTime start = interval->GetStartTimeUTC();
    if (start <= t && t <= interval->GetEndTimeUTC()) {
      // A time picked to the second lands on the recording's true start; the date stays.
      if (t.addSecs(-1) < start) t.setTime(t.time().addMSecs(interval->GetStartMSec()));
      return interval;
    }
  }
  return nullptr;
}

// Takes t by value, so the caller's time is not moved. The second search uses the adjusted time: a
// recording that starts and ends at 10:00:00 with 250 ms is found first, but 10:00:00.250 lies
// behind its end, and unless another recording covers that time the answer is null.
CInterval* CZtSearchData::GetExportIntervalUTC(QDateTime t) {
  CInterval* found = GetIntervalUTC(t);
  QMutexLocker<QMutex> held(&m_IntervalsMutex);
  for (int i = 0; i < m_RecordIntervals.count(); ++i) {
    CInterval* interval = m_RecordIntervals.at(i);
    if (interval->GetStartTimeUTC() <= t && t <= interval->GetEndTimeUTC()) return found;
  }
  return nullptr;
}

// Besides answering, it passes on the adjustment of t made by GetIntervalUTC, even when the answer
// is false.
bool CZtSearchData::InLockedInterval(QDateTime& t) {
  CInterval* interval = GetIntervalUTC(t);
  return interval != nullptr && interval->GetDeletionPriority() == MEDIA::LOCK;
}

void CZtSearchData::Clear() {
  DeleteAll(m_RecordIntervals);
  DeleteAll(m_ExportIntervals);
  DeleteAll(m_MarkedIntervals);
  // The chains consist of the intervals just deleted, so their heads must not outlive them.
  for (CInterval*& head : m_pRecordIntervalHeads) head = nullptr;
}

void CZtSearchData::LoadNVRList() {
  // The store's list first, without our mutex: no path takes the store's lock while it holds ours.
  QList<COnlineDeviceObj*> found;
  CDataStore* store = CDataStore::Instance();
  const QString recorderType = store->GetDeviceTypeByKey(QStringLiteral("NVR"));
  {
    QMutexLocker<QRecursiveMutex> held(store->GetOnlineListMutex());
    for (int i = 0; i < store->m_onlineDeviceList.count(); ++i) {
      COnlineDeviceObj* device = store->m_onlineDeviceList.at(i);
      if (device == nullptr) continue;
      // The empty test matters: each string starts with an empty one, so without it a missing type
      // key would turn every online device into a recorder.
      const bool ofType = !recorderType.isEmpty() && device->GetDeviceType().startsWith(recorderType);
      if ((ofType || IsRecorder(device)) && device->GetState() == ONLINE) found.append(device);
    }
  }
  QMutexLocker<QMutex> held(&m_NVRListMutex);
  m_NVRList.clear();
  for (COnlineDeviceObj* device : found) m_NVRList.append(device);
}

// Works on a quarter of m_RawInterval, cut to a whole number. A span of one hour is stored as 36
// and gives 9, so minutes; a day gives 864, then 216, so hours; thirty days give 25920, then 6480,
// so days.
void CZtSearchData::CalculateCurrentScale() {
  const int q = static_cast<int>(0.25 * m_RawInterval);
  if (q <= 60) {
    m_currentScale = TIMESCALE_MINUTES;
  } else if (q <= 3600) {
    m_currentScale = TIMESCALE_HOURS;
  } else if (q <= 86400) {
    m_currentScale = TIMESCALE_DAYS;
  } else {
    m_currentScale = TIMESCALE_MONTHS;
  }
}

// 100 leaves the span as it is and 50 halves it: 36 becomes 18, which is 1800 seconds.
// TIMESCALE_SECONDS and TIMESCALE_YEARS are set here at the two limits and do not come from
// CalculateCurrentScale.
void CZtSearchData::ZoomShift(int percent) {
  m_RawInterval = static_cast<float>(m_RawInterval * (percent * 0.01));
  if (m_RawInterval < m_RawIntervalMin) {
    m_RawInterval = m_RawIntervalMin;
    m_currentScale = TIMESCALE_SECONDS;
  } else if (m_RawInterval > m_RawIntervalMax) {
    m_RawInterval = m_RawIntervalMax;
    m_currentScale = TIMESCALE_YEARS;
  } else {
    CalculateCurrentScale();
  }
}

// Finds the coarsest level whose gap width, in seconds, is no wider than one pixel: gaps that
// small cannot be seen, so the segments on either side may be drawn as one. 2500 ms per pixel is
// compared as 2.5. Level 0 is the answer when no other fits.
int CZtSearchData::GetSegmentLevel(int msecPerPx) {
  const float x = static_cast<float>(msecPerPx / 1000.0);
  if (x >= static_cast<float>(GAP_WIDTHS[4])) return 4;
  for (int level = 3; level > 0; --level) {
    if (static_cast<float>(GAP_WIDTHS[level]) <= x) return level;
  }
  return 0;
}

CInterval* CZtSearchData::GetIntervalHead(int recordType) {
  return recordType >= 0 && recordType < 5 ? m_pRecordIntervalHeads[recordType] : nullptr;
}

// Takes from each type's chain the first segment that starts at least two seconds after t, then
// the earliest of those. For t at 10:00:00, a start at 10:00:01 gives -1 and is passed over, one
// at 10:00:02 gives -2 and counts. The margin keeps a step forward from landing on the recording
// just selected.
CInterval* CZtSearchData::FindNextInterval(const QDateTime& t) {
  CInterval* result = nullptr;
  for (CInterval* head : m_pRecordIntervalHeads) {
    if (head == nullptr) continue;
    for (CInterval* c = head->FirstSegLevelOwner(0, t); c != nullptr; c = c->NextSegLevelOwner(0)) {
      if (c->SegStartTime(0).secsTo(t) < -1) {
        CInterval* first = c->SegStartInterval(0);
        if (result == nullptr || first->GetStartTimeUTC() < result->GetStartTimeUTC()) result = first;
        break;
      }
    }
  }
  return result;
}

// The mirror of FindNextInterval: walks each chain backwards to a segment that starts at least two
// seconds before t and keeps the latest one. Null means that there is none.
CInterval* CZtSearchData::FindPrevInterval(const QDateTime& t) {
  CInterval* result = nullptr;
  for (CInterval* head : m_pRecordIntervalHeads) {
    if (head == nullptr) continue;
    for (CInterval* c = head->FirstSegLevelOwner(0, t); c != nullptr; c = c->PrevSegLevelOwner(0)) {
      c = c->SegLevelOwner(0);
      if (c->SegStartTime(0).secsTo(t) > 1) {
        CInterval* first = c->SegStartInterval(0);
        if (result == nullptr || first->GetStartTimeUTC() > result->GetStartTimeUTC()) result = first;
        break;
      }
    }
  }
  return result;
}

void CZtSearchData::updateSearchResults(bool done, int count) {
  // Without recordings, the span collapses to the present moment at both ends.
  QDateTime start = QDateTime::currentDateTimeUtc();
  QDateTime end = start;
  {
    QMutexLocker<QMutex> held(&m_IntervalsMutex);
    if (!m_RecordIntervals.isEmpty()) {
      start = m_RecordIntervals.first()->GetStartTimeUTC();
      end = m_RecordIntervals.first()->GetEndTimeUTC();
      for (int i = 0; i < m_RecordIntervals.count(); ++i) {
        CInterval* interval = m_RecordIntervals.at(i);
        if (interval->GetStartTimeUTC() < start) start = interval->GetStartTimeUTC();
        if (interval->GetEndTimeUTC() > end) end = interval->GetEndTimeUTC();
      }
    }
    m_IntervalsStart = start;
    m_IntervalsEnd = end;
  }
  // Emitted without the lock, since a directly connected slot may call methods that take it.
  // Nothing of the model is touched after the signal, because a slot may have deleted it.
  emit NewSearchResults(done, count);
}

void CZtSearchData::SetConstraints(StreamQueryConstraints constraints) { m_Constraints = constraints; }
void CZtSearchData::ClearConstraints() { m_Constraints.reset(); }

// fn runs with m_IntervalsMutex held, so it must not call methods of the model that take this
// mutex. Returning false ends the walk early.
void CZtSearchData::ForEach(ZtPtrList<CInterval>& list, const std::function<bool(CInterval*)>& fn) {
  QMutexLocker<QMutex> held(&m_IntervalsMutex);
  for (int i = 0; i < list.count(); ++i) {
    if (!fn(list.at(i))) break;
  }
}

void CZtSearchData::ForEachRecordInterval(const std::function<bool(CInterval*)>& fn) {
  ForEach(m_RecordIntervals, fn);
}
void CZtSearchData::ForEachMarkedInterval(const std::function<bool(CInterval*)>& fn) {
  ForEach(m_MarkedIntervals, fn);
}
void CZtSearchData::ForEachExportInterval(const std::function<bool(CInterval*)>& fn) {
  ForEach(m_ExportIntervals, fn);
}

// A copy of the pointers only. The intervals still belong to the model and are gone after Clear().
QList<CInterval*> CZtSearchData::RecordIntervals() {
  QList<CInterval*> copy;
  ForEachRecordInterval([&copy](CInterval* i) {
    copy.append(i);
    return true;
  });
  return copy;
}
QList<CInterval*> CZtSearchData::MarkedIntervals() {
  QList<CInterval*> copy;
  ForEachMarkedInterval([&copy](CInterval* i) {
    copy.append(i);
    return true;
  });
  return copy;
}
QList<CInterval*> CZtSearchData::ExportIntervals() {
  QList<CInterval*> copy;
  ForEachExportInterval([&copy](CInterval* i) {
    copy.append(i);
    return true;
  });
  return copy;
}

// A take event stands for the whole queue; another event was posted to the model directly and is
// handled on the spot. Qt deletes the posted event afterwards.
void CZtSearchData::customEvent(QEvent* event) {
#ifdef ZT_CHECKED_LOCKER_TSAN
  __tsan_acquire(event);
#endif
  if (event->type() == TakeHandedOverKind()) {
    HandleHandedOver();
  } else {
    Handle(event);
  }
}

void CZtSearchData::HandleHandedOver() {
  std::deque<QEvent*> handed;
  {
    std::lock_guard<std::mutex> held(m_handedLock);
    // Emptying the queue and clearing the flag belong under one lock: an event handed over after
    // this finds the flag down and posts a new take.
    handed.swap(m_handed);
    m_takePosted = false;
  }
  // A view that hears of the end may delete the model: the rest is dropped, not handled.
  QPointer<CZtSearchData> alive(this);
  for (QEvent* event : handed) {
    if (alive.isNull()) {
      DropUnhandled(event);
      continue;
    }
    Handle(event);
    // Handle leaves the event itself alone, so it is deleted here; an interval it carried has
    // already moved to one of the lists.
    delete event;
  }
}

void CZtSearchData::Handle(QEvent* event) {
  if (event->type() == CSearchMessageEvent::Kind()) {
    // Shown once the query ends: the box's own posts come after the query's last.
    m_heldMessages.append(static_cast<CSearchMessageEvent*>(event)->m_text);
    return;
  }
  if (event->type() == CIntervalQueryEnded::Kind()) {
    // The held texts are taken out before the first one is shown, so a nested call finds the list
    // empty. From here on only local data and the event are used.
    const QStringList messages = std::exchange(m_heldMessages, QStringList());
    for (const QString& text : messages)
      CMsgLogger::Instance()->DisplayMessage(text, QStringLiteral("Search"));
    CThreadCleanup::Instance()->DeleteThread(static_cast<CIntervalQueryEnded*>(event)->m_pQuery);
    return;
  }
  switch (static_cast<int>(event->type())) {
    case ZtGuiEvent::kQuickSearchThread:
      StartNewThread();
      break;
    case ZtGuiEvent::kUpdateSearchResults: {
      auto* update = static_cast<CUpdateSearchResultsEvent*>(event);
      // With a replaced camera the search has two stages. If the first ends with 30, the views get
      // an unfinished update of 30 and the second query starts. Its progress of 10 is reported as
      // 40, and its end with 12 as finished with 42.
      if (update->m_bDone && !GetReplacedUdn().isEmpty()) {
        m_searchCount += update->m_count;
        if (m_searchingReplacedUdn) {
          updateSearchResults(true, m_searchCount);
        } else {
          updateSearchResults(false, update->m_count);
          m_searchingReplacedUdn = true;
          if (m_pReplacedIntervalQuery.isNull()) StartQuery(GetReplacedUdn(), &m_pReplacedIntervalQuery);
        }
      } else {
        updateSearchResults(update->m_bDone,
                            m_searchingReplacedUdn ? m_searchCount + update->m_count : update->m_count);
      }
      break;
    }
    case ZtGuiEvent::kSearchResults: {
      CInterval* interval = static_cast<CSearchResults*>(event)->m_pInterval;
      if (interval == nullptr) break;
      // Marks go into a list of their own, since the display draws them as icons and not as bars.
      if (interval->GetType() == MARKED) {
        AddMarkedInterval(interval);
      } else {
        AddRecordInterval(interval);
      }
      break;
    }
    default:
      break;
  }
}
