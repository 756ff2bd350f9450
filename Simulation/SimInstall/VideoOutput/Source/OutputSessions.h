// OutputSessions.h: the stream sessions of a simulated camera's video output, each alive until its refresh
// interval runs out.
#ifndef ZT_SIMINSTALL_OUTPUTSESSIONS_H
#define ZT_SIMINSTALL_OUTPUTSESSIONS_H

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace simvo {

/// Seconds of a clock that never goes back; tests pass their own.
using Clock = std::function<std::int64_t()>;
std::int64_t SteadySeconds();

/// 128 random bits from the kernel as 32 lower-case hex digits; false when
/// the kernel gave none.
bool NewSessionId(std::string* id);

/// The session table: at most `maxSessions` sessions, each lapsing when its
/// refresh interval has run out since it was opened or last refreshed (at
/// that second, not after). A lapsed session is gone: it is neither counted
/// nor refreshed. Intervals below 600 s are raised to 600. Thread-safe.
class OutputSessions {
 public:
  static constexpr unsigned kMinRefreshInterval = 600;
  enum class Result { kOk, kFull, kUnknown, kNoRandom };

  OutputSessions(Clock clock, unsigned maxSessions);

  static unsigned Granted(unsigned asked) {
    return asked < kMinRefreshInterval ? kMinRefreshInterval : asked;
  }

  /// A new session of the interval granted for `asked`: its id and interval.
  Result Open(unsigned asked, std::string* id, unsigned* granted);
  /// Restarts the session's interval with the one granted for `asked`.
  Result Refresh(const std::string& id, unsigned asked, unsigned* granted);
  Result Close(const std::string& id);
  /// The interval of a live session.
  Result Interval(const std::string& id, unsigned* interval);
  /// The live sessions' ids, in no particular order.
  std::vector<std::string> Ids();
  unsigned Active();
  unsigned Max() const { return m_max; }

 private:
  struct Session {
    unsigned interval;
    std::int64_t lapsesAt;
  };
  /// Under m_lock: forgets every session whose time has come.
  void DropLapsed();

  Clock m_clock;
  const unsigned m_max;
  std::mutex m_lock;
  std::map<std::string, Session> m_sessions;
};

}  // namespace simvo

#endif
