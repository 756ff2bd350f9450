// ZtScheduleEngine.h: runs time-window items, telling a handler when each starts and ends.
#ifndef ZT_SYSTEM_ZTSCHEDULEENGINE_H
#define ZT_SYSTEM_ZTSCHEDULEENGINE_H

#include "System/RkTypes.h"
#include "ZtRuntimeExport.h"

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <string>

class IZentorr;
class IZtScheduleItemList;
class ZentorrFactory;
class ZtScheduleItem;
class ZtScheduleItemCatalog;

/// The store of schedule items that the engine reads from, supplied by the
/// engine's user.
class ZTRUNTIME_EXPORT IZtScheduleDb {
 public:
  virtual ~IZtScheduleDb() {}
  /// Appends to `out` the items that belong to the window from `from` to
  /// `to` (UTC texts "%Y-%m-%dT%H:%M:%S"; an empty `from` has no lower
  /// limit), through the catalog operations the runtime owns (the engine's
  /// catalog is a ZtScheduleItemCatalog). The result is not used.
  virtual int ReadScheduleItems(std::string from, std::string to, IZtScheduleItemList* out) = 0;
};

/// What the engine tells about items, supplied by the engine's user.
class ZTRUNTIME_EXPORT IZtScheduleAction {
 public:
  virtual ~IZtScheduleAction() {}
  /// Called on the engine's thread when `item` starts (its `transition` 0)
  /// and when it ends (1), with the engine's items lock held: the handler
  /// must not call the engine's item operations (they fail instead of
  /// waiting). The result is not used.
  virtual int DoScheduleAction(ZtScheduleItem* item) = 0;
};

/// Runs time-window items. It keeps the items that are due or running in an
/// active catalog, which it fills from a store (when one is set) every hour
/// and with `AddItem`, and on a thread of its own reports each item to the
/// action handler (when one is set) as its start and then its end are
/// reached, checking at every turn of the minute and whenever it is woken.
/// Item times are UTC texts "%Y-%m-%dT%H:%M:%S" compared as texts with the
/// present time.
///
/// The first store read asks for everything up to the end of the current
/// hour; then, at each turn of the hour, for the hour that starts then (a
/// read missed at the turn of the hour is made at the next pass); a forced
/// read asks for the rest of the current hour. An item already active keeps
/// its place when the store returns it again.
///
/// The item operations take the items lock and swallow failures (null,
/// false or nothing). `Start` throws CRkException -6 when the thread can't
/// be made; an exception on the engine's thread (from the store or the
/// handler) ends the thread and is logged. `Stop`, `WakeUp` and
/// `ForceDbRead` are never lost: a signal given while the thread is busy
/// takes effect when it next waits.
///
/// The clock and the wait are hooks, so that a subclass can run the engine
/// on a clock of its own; a subclass that replaces them stops the thread in
/// its own destructor (`StopAndJoin`).
class ZTRUNTIME_EXPORT ZtScheduleEngine {
 public:
  ZtScheduleEngine();
  virtual ~ZtScheduleEngine();

  ZtScheduleEngine(const ZtScheduleEngine&) = delete;
  ZtScheduleEngine& operator=(const ZtScheduleEngine&) = delete;

  /// Keeps a reference on `factory` and creates the active and the read
  /// catalogs through it (object id 700). Call before `Start`. A failure of
  /// the factory passes to the caller; a factory that makes something else
  /// throws -7.
  void Initialize(ZentorrFactory* factory);
  /// Both not owned; set them before `Start`.
  void SetScheduleDbInterface(IZtScheduleDb* db);
  void SetScheduleActionInterface(IZtScheduleAction* action);
  /// Starts the engine's thread (once); 0.
  int Start();
  /// Asks the thread to end; does not wait for it.
  void Stop();
  /// An immediate pass.
  void WakeUp();
  /// An immediate pass with a store read of the rest of the current hour.
  void ForceDbRead();

  /// Appends `item` to the active catalog (which takes a reference), without
  /// looking for another item of the same id.
  void AddItem(ZtScheduleItem* item);
  /// Removes the first active item of that id; false when there is none.
  bool DeleteItem(std::string id);
  void DeleteAllItems();
  /// The first active item of that id with a reference for the caller, or
  /// null.
  ZtScheduleItem* FindScheduleItem(std::string id);
  /// Whether the first item of that id has started; false when there is none.
  bool ItemIsActive(std::string id);
  /// Appends to `catalog` every started item of that event URI.
  void GetActiveItems(std::string eventURI, ZtScheduleItemCatalog* catalog);
  /// The end of the last store read's window; empty before the first read.
  std::string GetLastReadEndTime();
  /// The UTC text of `time` (seconds since 1970).
  std::string GetDateTimeString(long time);
  std::string FormatDateTimeString(tm* time);
  /// Writes the active items to standard output.
  void DumpItemsToConsole();

 protected:
  /// The present time in seconds since 1970.
  virtual long CurTime();
  /// Called on the engine's thread with the wait lock held: waits until
  /// `deadline` (seconds of CurTime) or until `Stop`, `WakeUp` or
  /// `ForceDbRead`; a wake-up is consumed with `TakeWakeUp`.
  virtual void WaitForNextPass(long deadline);
  /// For wait hooks: one wait on the engine's condition with the wait lock
  /// held (null: no deadline); true when it ended without a signal.
  bool CondWait(const timespec* deadline);
  bool StopRequested() const { return m_stop.load(); }
  /// Whether a wake-up is pending, clearing it.
  bool TakeWakeUp() { return m_wake.exchange(false); }
  /// Stops the thread and waits for it to end.
  void StopAndJoin();

 private:
  static void* ScanEntriesEntry(void* engine);
  void ScanEntries();
  void ReadStore(long now, long& lastHourlyRead);
  void RunActiveItems();
  /// Under the items lock: the position of the first active item of that
  /// id, -1 for none.
  int FindScheduleItemIndex(const std::string& id);
  void Signal(std::atomic<bool>* flag);

  /// A catalog the factory made: its reference and its operations.
  struct Catalog {
    IZentorr* object = nullptr;
    IZtScheduleItemList* items = nullptr;
  };
  static Catalog NewCatalog(ZentorrFactory& factory);
  static void Discard(Catalog& catalog);

  std::atomic<bool> m_stop;
  std::atomic<bool> m_forceRead;
  std::atomic<bool> m_threadStarted;
  std::atomic<bool> m_readOnce;
  std::atomic<bool> m_wake;
  pthread_cond_t m_wakeUp;
  pthread_mutex_t m_waitMutex;
  pthread_mutex_t m_itemsMutex;
  Catalog m_active;
  Catalog m_read;
  std::atomic<IZtScheduleAction*> m_action;
  std::atomic<IZtScheduleDb*> m_db;
  ZentorrFactory* m_factory;
  pthread_t m_thread;
  std::atomic<long> m_nextReadTime;
  std::atomic<long> m_lastReadEnd;
};

#endif
