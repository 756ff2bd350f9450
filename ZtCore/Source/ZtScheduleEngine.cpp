// ZtScheduleEngine.cpp: the schedule engine's thread, its store reads and its item operations.
#include "System/ZtScheduleEngine.h"

#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/ZentorrFactory.h"
#include "System/ZtOS.h"
#include "System/ZtResult.h"
#include "System/ZtScheduleItem.h"
#include "System/ZtScheduleItemParts.h"
#include "ThreadJoin.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>

namespace {

const char kSrc[] = "Source/ZtScheduleEngine";
const char kCatalogue[] = "System/MsgSystemGen";
// The throw point of a thread that can't be made; support tools know it.
const unsigned kLineStartFailed = 116;
const int kCatalogObjectId = 700;
const long kHour = 3600;
const long kMinute = 60;
// An hourly read is due at minute "00" once this long after the last one.
const long kHourlyReadGap = 61;

// The items lock. It checks for errors, so that a handler that calls the
// engine from DoScheduleAction (which runs under this lock) gets a failed
// operation instead of a thread that waits for itself.
class ItemsLock {
 public:
  explicit ItemsLock(pthread_mutex_t& mutex) : m_mutex(mutex), m_held(pthread_mutex_lock(&mutex) == 0) {}
  ~ItemsLock() {
    if (m_held) pthread_mutex_unlock(&m_mutex);
  }
  ItemsLock(const ItemsLock&) = delete;
  ItemsLock& operator=(const ItemsLock&) = delete;
  bool Held() const { return m_held; }

 private:
  pthread_mutex_t& m_mutex;
  bool m_held;
};

class WaitLock {
 public:
  explicit WaitLock(pthread_mutex_t& mutex) : m_mutex(mutex) { pthread_mutex_lock(&m_mutex); }
  ~WaitLock() { pthread_mutex_unlock(&m_mutex); }
  WaitLock(const WaitLock&) = delete;
  WaitLock& operator=(const WaitLock&) = delete;

 private:
  pthread_mutex_t& m_mutex;
};

// An item the catalog handed out with a reference, reached through the parts the runtime owns.
class HeldItem {
 public:
  explicit HeldItem(ZtScheduleItem* item) : m_item(item) {}
  ~HeldItem() {
    if (m_item != nullptr) static_cast<IZentorr*>(m_item)->Release(-1);
  }
  HeldItem(const HeldItem&) = delete;
  HeldItem& operator=(const HeldItem&) = delete;
  ZtScheduleItem* Raw() const { return m_item; }
  ZtScheduleItemTimes* operator->() const { return m_item; }

 private:
  ZtScheduleItem* m_item;
};

}  // namespace

ZtScheduleEngine::Catalog ZtScheduleEngine::NewCatalog(ZentorrFactory& factory) {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  factory.CreateObject(kCatalogObjectId, &object);
  if (object == nullptr) RkThrowNullArg("factory", "ZtScheduleEngine::Initialize", __LINE__, kSrc);
  IZtScheduleItemList* items = object->ObjGuid().IsEqual(ZtScheduleItemCatalog::Guid())
                                   ? dynamic_cast<IZtScheduleItemList*>(object)
                                   : nullptr;
  if (items == nullptr) {
    object->Release(-1);
    RkThrowInvalidArg("factory", "ZtScheduleEngine::Initialize", __LINE__, kSrc);
  }
  return Catalog{object, items};
}

void ZtScheduleEngine::Discard(Catalog& catalog) {
  if (catalog.object == nullptr) return;
  catalog.items->ClearEntries();
  catalog.object->Release(-1);
  catalog = Catalog();
}

ZtScheduleEngine::ZtScheduleEngine()
    : m_stop(false),
      m_forceRead(false),
      m_threadStarted(false),
      m_readOnce(false),
      m_wake(false),
      m_action(nullptr),
      m_db(nullptr),
      m_factory(nullptr),
      m_thread(0),
      m_nextReadTime(0),
      m_lastReadEnd(0) {
  pthread_cond_init(&m_wakeUp, nullptr);
  pthread_mutex_init(&m_waitMutex, nullptr);
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ERRORCHECK);
  pthread_mutex_init(&m_itemsMutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
}

ZtScheduleEngine::~ZtScheduleEngine() {
  try {
    StopAndJoin();
    if (m_factory != nullptr) m_factory->Release(-1);
    Discard(m_active);
    Discard(m_read);
  } catch (...) {
  }
  pthread_cond_destroy(&m_wakeUp);
  pthread_mutex_destroy(&m_waitMutex);
  pthread_mutex_destroy(&m_itemsMutex);
}

void ZtScheduleEngine::Initialize(ZentorrFactory* factory) {
  if (factory == nullptr) RkThrowNullArg("factory", "ZtScheduleEngine::Initialize", __LINE__, kSrc);
  Catalog active = NewCatalog(*factory);
  Catalog read;
  try {
    read = NewCatalog(*factory);
  } catch (...) {
    active.object->Release(-1);
    throw;
  }
  factory->AddRef(1);
  if (m_factory != nullptr) m_factory->Release(-1);
  m_factory = factory;
  {
    ItemsLock lock(m_itemsMutex);
    Discard(m_active);
    m_active = active;
  }
  Discard(m_read);
  m_read = read;
}

void ZtScheduleEngine::SetScheduleDbInterface(IZtScheduleDb* db) { m_db.store(db); }

void ZtScheduleEngine::SetScheduleActionInterface(IZtScheduleAction* action) { m_action.store(action); }

int ZtScheduleEngine::Start() {
  if (m_threadStarted.load()) return 0;
  const int error = pthread_create(&m_thread, nullptr, &ZtScheduleEngine::ScanEntriesEntry, this);
  if (error != 0) {
    const std::string number = std::to_string(error);
    RkThrow<0x2300753C>(ZT_RESULT::kUnexpected, kCatalogue, kLineStartFailed, kSrc, "ScheduleEngineEntry",
                        number.c_str());
  }
  m_threadStarted.store(true);
  return 0;
}

void ZtScheduleEngine::Signal(std::atomic<bool>* flag) {
  // Under the wait lock, so that the thread either sees the flag before it
  // waits or is already waiting when the signal comes.
  WaitLock lock(m_waitMutex);
  flag->store(true);
  pthread_cond_signal(&m_wakeUp);
}

void ZtScheduleEngine::Stop() { Signal(&m_stop); }

void ZtScheduleEngine::WakeUp() { Signal(&m_wake); }

void ZtScheduleEngine::ForceDbRead() {
  WaitLock lock(m_waitMutex);
  m_forceRead.store(true);
  m_wake.store(true);
  pthread_cond_signal(&m_wakeUp);
}

void ZtScheduleEngine::StopAndJoin() {
  if (!m_threadStarted.exchange(false)) return;
  Stop();
  ZtThread::JoinOrDetach(m_thread);
}

void ZtScheduleEngine::AddItem(ZtScheduleItem* item) {
  try {
    ItemsLock lock(m_itemsMutex);
    if (lock.Held() && m_active.items != nullptr) m_active.items->AddEntry(item);
  } catch (...) {
  }
}

int ZtScheduleEngine::FindScheduleItemIndex(const std::string& id) {
  const unsigned int count = m_active.items->GetNumberOfEntries();
  for (unsigned int i = 0; i < count; ++i) {
    HeldItem item(m_active.items->GetEntry(i, nullptr));
    if (item->id == id) return static_cast<int>(i);
  }
  return -1;
}

bool ZtScheduleEngine::DeleteItem(std::string id) {
  try {
    ItemsLock lock(m_itemsMutex);
    if (!lock.Held() || m_active.items == nullptr) return false;
    const int at = FindScheduleItemIndex(id);
    if (at < 0) return false;
    m_active.items->DeleteEntry(static_cast<unsigned int>(at));
    return true;
  } catch (...) {
    return false;
  }
}

void ZtScheduleEngine::DeleteAllItems() {
  try {
    ItemsLock lock(m_itemsMutex);
    if (lock.Held() && m_active.items != nullptr) m_active.items->ClearEntries();
  } catch (...) {
  }
}

ZtScheduleItem* ZtScheduleEngine::FindScheduleItem(std::string id) {
  try {
    ItemsLock lock(m_itemsMutex);
    if (!lock.Held() || m_active.items == nullptr) return nullptr;
    const int at = FindScheduleItemIndex(id);
    return at < 0 ? nullptr : m_active.items->GetEntry(static_cast<unsigned int>(at), nullptr);
  } catch (...) {
    return nullptr;
  }
}

bool ZtScheduleEngine::ItemIsActive(std::string id) {
  try {
    ItemsLock lock(m_itemsMutex);
    if (!lock.Held() || m_active.items == nullptr) return false;
    const int at = FindScheduleItemIndex(id);
    if (at < 0) return false;
    HeldItem item(m_active.items->GetEntry(static_cast<unsigned int>(at), nullptr));
    return item->active;
  } catch (...) {
    return false;
  }
}

void ZtScheduleEngine::GetActiveItems(std::string eventURI, ZtScheduleItemCatalog* catalog) {
  if (catalog == nullptr) return;
  IZtScheduleItemList* out = catalog;
  try {
    ItemsLock lock(m_itemsMutex);
    if (!lock.Held() || m_active.items == nullptr) return;
    const unsigned int count = m_active.items->GetNumberOfEntries();
    for (unsigned int i = 0; i < count; ++i) {
      HeldItem item(m_active.items->GetEntry(i, nullptr));
      if (item->active && item->eventURI == eventURI) out->AddEntry(item.Raw());
    }
  } catch (...) {
  }
}

std::string ZtScheduleEngine::GetLastReadEndTime() {
  const long end = m_lastReadEnd.load();
  return end == 0 ? std::string() : GetDateTimeString(end);
}

std::string ZtScheduleEngine::GetDateTimeString(long time) {
  const time_t value = static_cast<time_t>(time);
  tm broken = {};
  if (gmtime_r(&value, &broken) == nullptr) return std::string();
  return FormatDateTimeString(&broken);
}

std::string ZtScheduleEngine::FormatDateTimeString(tm* time) {
  if (time == nullptr) return std::string();
  char text[25] = {};
  if (std::strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%S", time) == 0) return std::string();
  return text;
}

void ZtScheduleEngine::DumpItemsToConsole() {
  ItemsLock lock(m_itemsMutex);
  if (!lock.Held()) return;
  const unsigned int count = m_active.items != nullptr ? m_active.items->GetNumberOfEntries() : 0;
  if (count == 0) {
    std::fputs("\nTHERE ARE NO ENTRIES IN THE SCHEDULE DATABASE\n", stdout);
    return;
  }
  std::fprintf(stdout, "\n%u ENTRIES IN THE SCHEDULE DATABASE:\n", count);
  for (unsigned int i = 0; i < count; ++i) {
    HeldItem item(m_active.items->GetEntry(i, nullptr));
    std::fprintf(stdout, "\n%s\n  %s\n  %s\n", item->id.c_str(), item->startTimeStr.c_str(),
                 item->endTimeStr.c_str());
  }
}

long ZtScheduleEngine::CurTime() { return static_cast<long>(time(nullptr)); }

void ZtScheduleEngine::WaitForNextPass(long deadline) {
  const timespec until = {static_cast<time_t>(deadline), 0};
  while (!StopRequested() && !TakeWakeUp()) {
    if (CondWait(&until)) break;
  }
}

bool ZtScheduleEngine::CondWait(const timespec* deadline) {
  const int result = deadline != nullptr ? pthread_cond_timedwait(&m_wakeUp, &m_waitMutex, deadline)
                                         : pthread_cond_wait(&m_wakeUp, &m_waitMutex);
  return result != 0;
}

void* ZtScheduleEngine::ScanEntriesEntry(void* engine) {
  try {
    static_cast<ZtScheduleEngine*>(engine)->ScanEntries();
  } catch (const CRkException& e) {
    ZtOS::ZtWriteLog(3, "ZtScheduleEngine: the schedule thread ended on an exception");
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
    ZtOS::ZtWriteLog(3, "ZtScheduleEngine: the schedule thread ended on an exception");
  }
  return nullptr;
}

void ZtScheduleEngine::ScanEntries() {
  long lastHourlyRead = 0;
  while (!StopRequested()) {
    const long now = CurTime();
    if (m_db.load() != nullptr) ReadStore(now, lastHourlyRead);
    RunActiveItems();
    WaitLock lock(m_waitMutex);
    WaitForNextPass(now / kMinute * kMinute + kMinute);
  }
}

void ZtScheduleEngine::ReadStore(long now, long& lastHourlyRead) {
  if (m_read.items == nullptr || m_active.items == nullptr) return;
  const bool forced = m_forceRead.exchange(false);
  const bool first = !m_readOnce.load();
  const long nextRead = m_nextReadTime.load();
  if (!forced && !first) {
    const std::string nowText = GetDateTimeString(now);
    const bool turnOfHour =
        nowText.size() > 16 && nowText.compare(14, 2, "00") == 0 && now - lastHourlyRead > kHourlyReadGap;
    // A pass that missed the turn of the hour reads the hour it missed
    // instead of waiting for the next turn.
    const bool overdue = nextRead != 0 && now >= nextRead + kMinute;
    if (!turnOfHour && !overdue) return;
  }
  long windowStart = now;
  if (!first && !forced && nextRead != 0) {
    windowStart = nextRead;
    lastHourlyRead = now;
  }
  const long hourStart = windowStart / kHour * kHour;
  const long windowEnd = hourStart + kHour - 1;
  const std::string from = first ? std::string() : GetDateTimeString(windowStart);
  const std::string to = GetDateTimeString(windowEnd);
  m_lastReadEnd.store(windowEnd);
  // A forced read leaves the hourly rhythm as it is, unless there is none
  // yet: the first read starts it, so that no hour is skipped.
  if (!forced || nextRead == 0) m_nextReadTime.store(hourStart + kHour);

  IZtScheduleDb* db = m_db.load();
  if (db != nullptr) db->ReadScheduleItems(from, to, m_read.items);
  {
    ItemsLock lock(m_itemsMutex);
    if (lock.Held()) {
      const unsigned int count = m_read.items->GetNumberOfEntries();
      for (unsigned int i = 0; i < count; ++i) {
        HeldItem item(m_read.items->GetEntry(i, nullptr));
        if (FindScheduleItemIndex(item->id) < 0) m_active.items->AddEntry(item.Raw());
      }
    }
  }
  m_read.items->ClearEntries();
  m_readOnce.store(true);
}

void ZtScheduleEngine::RunActiveItems() {
  ItemsLock lock(m_itemsMutex);
  if (!lock.Held() || m_active.items == nullptr || m_active.items->GetNumberOfEntries() == 0) return;
  const std::string now = GetDateTimeString(CurTime());
  IZtScheduleAction* action = m_action.load();
  for (unsigned int i = 0; i < m_active.items->GetNumberOfEntries();) {
    HeldItem item(m_active.items->GetEntry(i, nullptr));
    if (!item->active && item->startTimeStr <= now) {
      item->active = true;
      if (action != nullptr) {
        item->transition = 0;
        action->DoScheduleAction(item.Raw());
      }
    }
    // An item that starts and ends within one pass is told both.
    if (item->active && item->endTimeStr <= now) {
      if (action != nullptr) {
        item->transition = 1;
        action->DoScheduleAction(item.Raw());
      }
      m_active.items->DeleteEntry(i);
      continue;
    }
    ++i;
  }
}
