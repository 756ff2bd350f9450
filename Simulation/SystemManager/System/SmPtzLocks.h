// SmPtzLocks.h: who holds a camera's PTZ lock, who drives it, and the one dwell time.
#ifndef ZT_SYSTEMMANAGER_SMPTZLOCKS_H
#define ZT_SYSTEMMANAGER_SMPTZLOCKS_H

#include "SmCoreExport.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace sm {

class SmUsers;

/// The PTZ lock book of the installation's cameras (by UDN), in memory.
/// Callers are named by a live login id that must come from the peer that
/// opened it. A lock lasts the asked time, from 1 second to the maximum; a
/// time outside that is refused, any lock held left as it is; another user's lock
/// refuses locks, unlocks and driving; a camera another user drove within
/// the last `kInUseSeconds` is in use for everybody else.
class SMCORE_EXPORT SmPtzLocks {
 public:
  static constexpr int kDefaultMaxLockSeconds = 300;
  static constexpr int kInUseSeconds = 5;
  static constexpr int kMinLockSeconds = 1;
  enum Result : int { kOk = 0, kNotLoggedIn, kLocked, kInUse, kTooLong, kTooShort };

  /// `clock` gives the present in seconds (the system's when empty).
  SmPtzLocks(std::shared_ptr<SmUsers> users, int maxLockSeconds, std::function<std::int64_t()> clock = {});

  /// The login of the header's `loginText` when it is live and was opened
  /// from `peer`; 0 otherwise.
  int Caller(const std::string& loginText, const std::string& peer);
  Result Lock(int login, const std::string& camera, int seconds);
  Result Unlock(int login, const std::string& camera);
  /// The holder's login id (empty when nobody holds the lock) and the seconds left.
  void Holder(const std::string& camera, std::string& login, int& secondsLeft);
  /// Whether `login` may drive the camera now; when it may, it is noted as its driver.
  Result Drive(int login, const std::string& camera);
  /// The longest lock granted, in seconds.
  int MaxLockSeconds() const { return m_maxLockSeconds; }
  int DwellTime();
  void SetDwellTime(int seconds);

 private:
  struct Hold {
    int user = 0;
    int login = 0;
    std::int64_t until = 0;
  };
  struct Driver {
    int user = 0;
    std::int64_t at = 0;
  };
  std::int64_t Now() const;
  /// The live lock of `camera`, or null (an expired one is forgotten); under the lock.
  Hold* LiveLock(const std::string& camera, std::int64_t now);

  std::shared_ptr<SmUsers> m_users;
  int m_maxLockSeconds;
  std::function<std::int64_t()> m_clock;
  std::mutex m_lock;
  std::map<std::string, Hold> m_locks;
  std::map<std::string, Driver> m_drivers;
  int m_dwellTime = 0;
};

}  // namespace sm

#endif
