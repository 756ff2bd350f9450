// SmPtzLocks.cpp: the PTZ lock book.
#include "System/SmPtzLocks.h"

#include "System/SmUsers.h"

#include <ctime>
#include <utility>

namespace sm {

SmPtzLocks::SmPtzLocks(std::shared_ptr<SmUsers> users, int maxLockSeconds,
                       std::function<std::int64_t()> clock)
    : m_users(std::move(users)),
      m_maxLockSeconds(maxLockSeconds > 0 ? maxLockSeconds : kDefaultMaxLockSeconds),
      m_clock(std::move(clock)) {}

std::int64_t SmPtzLocks::Now() const {
  return m_clock ? m_clock() : static_cast<std::int64_t>(std::time(nullptr));
}

int SmPtzLocks::Caller(const std::string& loginText, const std::string& peer) {
  int login = 0;
  if (peer.empty() || !SmUsers::ParseLoginId(loginText, login) || login == 0) return 0;
  // A login id is a session token: only from where it was opened.
  if (m_users->LoginPeer(login) != peer || m_users->LoginUser(login) == 0) return 0;
  return login;
}

SmPtzLocks::Hold* SmPtzLocks::LiveLock(const std::string& camera, std::int64_t now) {
  const auto found = m_locks.find(camera);
  if (found == m_locks.end()) return nullptr;
  if (found->second.until <= now) {
    m_locks.erase(found);
    return nullptr;
  }
  return &found->second;
}

SmPtzLocks::Result SmPtzLocks::Lock(int login, const std::string& camera, int seconds) {
  const int user = login > 0 ? m_users->LoginUser(login) : 0;
  if (user == 0) return kNotLoggedIn;
  // Granting other than asked would leave the caller believing it holds the
  // camera for a time it does not: refused, and the answer says so.
  if (seconds > m_maxLockSeconds) return kTooLong;
  if (seconds < kMinLockSeconds) return kTooShort;
  const std::int64_t now = Now();
  std::lock_guard<std::mutex> guard(m_lock);
  const Hold* held = LiveLock(camera, now);
  if (held != nullptr && held->user != user) return kLocked;
  m_locks[camera] = {user, login, now + seconds};
  return kOk;
}

SmPtzLocks::Result SmPtzLocks::Unlock(int login, const std::string& camera) {
  const int user = login > 0 ? m_users->LoginUser(login) : 0;
  if (user == 0) return kNotLoggedIn;
  std::lock_guard<std::mutex> guard(m_lock);
  const Hold* held = LiveLock(camera, Now());
  if (held == nullptr) return kOk;
  if (held->user != user) return kLocked;
  m_locks.erase(camera);
  return kOk;
}

void SmPtzLocks::Holder(const std::string& camera, std::string& login, int& secondsLeft) {
  const std::int64_t now = Now();
  std::lock_guard<std::mutex> guard(m_lock);
  const Hold* held = LiveLock(camera, now);
  login = held != nullptr ? std::to_string(held->login) : std::string();
  secondsLeft = held != nullptr ? static_cast<int>(held->until - now) : 0;
}

SmPtzLocks::Result SmPtzLocks::Drive(int login, const std::string& camera) {
  const int user = login > 0 ? m_users->LoginUser(login) : 0;
  if (user == 0) return kNotLoggedIn;
  const std::int64_t now = Now();
  std::lock_guard<std::mutex> guard(m_lock);
  const Hold* held = LiveLock(camera, now);
  if (held != nullptr && held->user != user) return kLocked;
  Driver& driver = m_drivers[camera];
  if (held == nullptr && driver.user != 0 && driver.user != user && now - driver.at < kInUseSeconds)
    return kInUse;
  driver.user = user;
  driver.at = now;
  return kOk;
}

int SmPtzLocks::DwellTime() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_dwellTime;
}

void SmPtzLocks::SetDwellTime(int seconds) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_dwellTime = seconds;
}

}  // namespace sm
