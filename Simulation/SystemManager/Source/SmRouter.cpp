// SmRouter.cpp: the event router's sources and poll thread; the sync events' records.
#include "System/SmRouter.h"

#include "System/SmStore.h"

#include <chrono>
#include <ctime>

namespace sm {

// Keeps a list of event sources, each with the time of its next poll, and runs one thread that
// sleeps until the earliest is due and then polls it. Registrations and poll requests set that
// time to now and wake the thread. Sources are guarded by m_lock, which is released while the poll
// callback runs, so the callback may call back into Delivered or Source. SmSyncEvents, apart from
// this, stores acknowledgements and snoozes and lists them as text lines.
SmRouter::SmRouter(Poll poll, Clock clock) : m_poll(std::move(poll)), m_clock(std::move(clock)) {}

// The thread uses this object's members, and destroying a std::thread that is still joinable would
// end the program.
SmRouter::~SmRouter() { Stop(); }

// The signer must be the device itself or the root of its tree. In a tree R with A and B, R may
// sign for A, but B may not.
bool SmRouter::InTree(SmStore& store, const std::string& udn, const std::string& signer) {
  if (signer.empty()) return false;
  if (udn == signer) return true;
  return store.Read([&](SmConnection& db) {
    SmStatement s(db, "SELECT root_udn FROM devices WHERE udn = ?1;");
    s.Bind(1, udn);
    return s.Step() && s.Text(0) == signer;
  });
}

void SmRouter::SetPoll(Poll poll) {
  // PollDue holds this lock during the callback, so the change waits for a poll under way, and the
  // callback must not call SetPoll itself.
  std::lock_guard<std::mutex> lock(m_pollLock);
  m_poll = std::move(poll);
}

void SmRouter::SetLog(SmEventLogWriter log) {
  std::lock_guard<std::mutex> lock(m_logLock);
  m_log = std::move(log);
}

void SmRouter::Log(const std::string& udn, const std::string& userId, const std::string& peer,
                   const std::string& text) {
  // The writer runs under the lock, so it must not call Log or SetLog on the same router.
  std::lock_guard<std::mutex> lock(m_logLock);
  if (m_log) m_log(udn, userId, peer, text);
}

// Milliseconds. The default clock is steady, so setting the system time does not shift the polls.
std::int64_t SmRouter::Now() const {
  if (m_clock) return m_clock();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Registering a known udn again replaces its address, sequence and interval and clears its
// failures.
void SmRouter::Register(const std::string& udn, const std::string& location, const std::string& peer,
                        std::uint32_t sequence, unsigned pollSeconds) {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    Entry& entry = m_sources[udn];
    entry.source.udn = udn;
    entry.source.location = location;
    entry.source.peer = peer;
    // Another number than the source's last: its first batch is a new one.
    entry.source.sequence = sequence + 1;
    entry.source.pollSeconds = pollSeconds < kMinPollSeconds ? kMinPollSeconds : pollSeconds;
    entry.source.failures = 0;
    // Due at once, so the first poll does not wait for an interval.
    entry.due = Now();
  }
  // Without this the thread would sleep on until its previous wake time.
  m_wake.notify_all();
}

bool SmRouter::RequestPoll(const std::string& udn) {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_sources.find(udn);
    if (it == m_sources.end()) return false;
    it->second.due = Now();
  }
  m_wake.notify_all();
  return true;
}

// Accepts only the number expected next. After Register with sequence 7 the source expects 8:
// batch 8 is taken and 9 comes next, while a repeated 8 returns false.
bool SmRouter::Delivered(const std::string& udn, std::uint32_t sequence) {
  std::lock_guard<std::mutex> lock(m_lock);
  const auto it = m_sources.find(udn);
  if (it == m_sources.end() || it->second.source.sequence != sequence) return false;
  ++it->second.source.sequence;
  return true;
}

bool SmRouter::Source(const std::string& udn, SmEventSource& out) {
  std::lock_guard<std::mutex> lock(m_lock);
  const auto it = m_sources.find(udn);
  if (it == m_sources.end()) return false;
  // Hands out a copy, so the caller holds nothing that a later change or removal could touch.
  out = it->second.source;
  return true;
}

// Copies the due sources under the lock and polls them after releasing it, so a slow source does
// not hold up registrations or deliveries.
void SmRouter::PollDue() {
  std::vector<SmEventSource> due;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    const std::int64_t now = Now();
    for (auto& entry : m_sources) {
      if (entry.second.due > now) continue;
      due.push_back(entry.second.source);
      // Not polled twice while this poll is under way.
      entry.second.due = now + static_cast<std::int64_t>(entry.second.source.pollSeconds) * 1000;
    }
  }
  for (const SmEventSource& source : due) {
    bool ok = false;
    try {
      std::lock_guard<std::mutex> pollLock(m_pollLock);
      // With no callback set the poll counts as failed, and so does one that throws; an exception
      // leaving the thread would end the program.
      ok = m_poll && m_poll(source);
    } catch (...) {
      ok = false;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    // Looked up again because the source may have been changed or removed while the lock was free.
    const auto it = m_sources.find(source.udn);
    if (it == m_sources.end()) continue;
    // Only failures in a row count: one good poll sets them back to 0, and at kMaxFailures the
    // source is removed and must register again.
    if (ok) {
      it->second.source.failures = 0;
    } else if (++it->second.source.failures >= kMaxFailures) {
      m_sources.erase(it);
    }
  }
}

void SmRouter::Start() {
  std::lock_guard<std::mutex> lock(m_lock);
  // A second Start does nothing, nor does one after Stop.
  if (m_thread.joinable() || m_stop) return;
  m_thread = std::thread([this] { Run(); });
}

void SmRouter::Stop() {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_stop = true;
  }
  m_wake.notify_all();
  // Joined after the lock is released, as Run needs it to leave its wait. Stop must not be called
  // from the poll callback on the router's thread, which cannot join itself.
  if (m_thread.joinable()) m_thread.join();
}

// Holds the lock except while waiting and while PollDue runs, which takes it itself.
void SmRouter::Run() {
  std::unique_lock<std::mutex> lock(m_lock);
  while (!m_stop) {
    // The value -1 means that there are no sources.
    std::int64_t next = -1;
    for (const auto& entry : m_sources) {
      if (next < 0 || entry.second.due < next) next = entry.second.due;
    }
    const std::int64_t now = Now();
    if (next >= 0 && next <= now) {
      lock.unlock();
      PollDue();
      lock.lock();
      // Starts over, because sources may have come, gone or fallen due during the poll.
      continue;
    }
    // Woken by a registration, a poll request or the stop.
    const auto wait = std::chrono::milliseconds(next < 0 ? 60000 : next - now);
    // With next at 5000 and now at 3000 it waits 2000 ms, and without sources a minute. An early
    // wake does no harm, since the loop works out everything anew.
    m_wake.wait_for(lock, wait);
  }
}

SmSyncEvents::SmSyncEvents(std::shared_ptr<SmStore> store) : m_store(std::move(store)) {}

void SmSyncEvents::Record(const std::string& udn, std::uint32_t eventId, std::uint32_t timeSec,
                          std::int64_t snoozeMinutes, const std::string& userId, const std::string& peer) {
  m_store->Write([&](SmConnection& db) {
    SmStatement s(db,
                  "INSERT INTO sync_events(udn, event_id, time_s, snooze_min, user_id, peer, recorded)"
                  " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7);");
    s.Bind(1, udn).Bind(2, static_cast<std::int64_t>(eventId)).Bind(3, static_cast<std::int64_t>(timeSec));
    // A negative snooze marks a plain acknowledgement and is stored as NULL; 0 is a real snooze of
    // no minutes.
    if (snoozeMinutes < 0) {
      s.BindNull(4);
    } else {
      s.Bind(4, snoozeMinutes);
    }
    s.Bind(5, userId).Bind(6, peer).Bind(7, static_cast<std::int64_t>(std::time(nullptr))).Run();
  });
}

// Lists the records in the order of their ids.
std::vector<std::string> SmSyncEvents::Records() {
  return m_store->Read([&](SmConnection& db) {
    SmStatement s(db,
                  "SELECT udn, event_id, time_s, snooze_min, user_id, peer FROM sync_events ORDER BY id;");
    std::vector<std::string> out;
    while (s.Step()) {
      // The NULL written by Record decides the first word. Device d, event 7, time 100, user u,
      // peer p and a snooze of 10 give "snooze d 7 100 u p 10"; an acknowledgement begins with
      // "ack" and ends after the peer.
      std::string line = s.IsNull(3) ? "ack " : "snooze ";
      line += s.Text(0) + " " + std::to_string(s.Int(1)) + " " + std::to_string(s.Int(2)) + " " + s.Text(4) +
              " " + s.Text(5);
      if (!s.IsNull(3)) line += " " + std::to_string(s.Int(3));
      out.push_back(line);
    }
    return out;
  });
}

}  // namespace sm
