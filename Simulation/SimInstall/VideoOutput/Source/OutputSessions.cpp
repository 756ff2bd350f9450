// OutputSessions.cpp: the session table of the simulated video output.
#include "OutputSessions.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <utility>

namespace simvo {

// Keeps a map from random hex ids to refresh intervals and lapse times, guarded by one mutex. No
// timer runs: the public calls that read or change the map take the lock and first sweep out
// sessions whose time has come, so a lapsed session neither fills a place nor can be refreshed.
// Time comes from the clock handed to the constructor, ids from the kernel's random source.
std::int64_t SteadySeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

namespace {

bool RandomBytes(unsigned char* bytes, size_t count) {
  size_t got = 0;
  while (got < count) {
    // May give fewer bytes than asked or be interrupted by a signal, so the loop resumes at `got`;
    // on any other failure the device below fills only what is still missing.
    const ssize_t n = getrandom(bytes + got, count - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (got == count) return true;
  // Kernels without getrandom still have the device.
  const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  while (got < count) {
    const ssize_t n = ::read(fd, bytes + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  return got == count;
}

}  // namespace

bool NewSessionId(std::string* id) {
  unsigned char bytes[16];
  // Drawn before `id` is touched, so on failure the caller's string stays as it was.
  if (!RandomBytes(bytes, sizeof bytes)) return false;
  static const char kHex[] = "0123456789abcdef";
  id->clear();
  for (const unsigned char b : bytes) {
    // High nibble first: 0xA7 becomes "a7".
    id->push_back(kHex[b >> 4]);
    id->push_back(kHex[b & 15]);
  }
  return true;
}

OutputSessions::OutputSessions(Clock clock, unsigned maxSessions)
    : m_clock(std::move(clock)), m_max(maxSessions) {}

void OutputSessions::DropLapsed() {
  const std::int64_t now = m_clock();
  for (auto it = m_sessions.begin(); it != m_sessions.end();) {
    // A 600 s session opened at 1000 has lapsesAt 1600 and goes in a sweep at 1600 itself.
    if (now >= it->second.lapsesAt) {
      it = m_sessions.erase(it);
    } else {
      ++it;
    }
  }
}

OutputSessions::Result OutputSessions::Open(unsigned asked, std::string* id, unsigned* granted) {
  std::lock_guard<std::mutex> lock(m_lock);
  DropLapsed();
  // Counted after the sweep, so a lapsed session's place can be taken at once.
  if (m_sessions.size() >= m_max) return Result::kFull;
  std::string made;
  // A repeat of 128 random bits is not expected; a table hit is drawn again.
  do {
    // The lock is held from this draw to the insert, so no other caller can take the same id in
    // between. The outputs are written only after success.
    if (!NewSessionId(&made)) return Result::kNoRandom;
  } while (m_sessions.count(made) != 0);
  const unsigned interval = Granted(asked);
  m_sessions[made] = Session{interval, m_clock() + interval};
  *id = made;
  *granted = interval;
  return Result::kOk;
}

OutputSessions::Result OutputSessions::Refresh(const std::string& id, unsigned asked, unsigned* granted) {
  std::lock_guard<std::mutex> lock(m_lock);
  DropLapsed();
  auto found = m_sessions.find(id);
  if (found == m_sessions.end()) return Result::kUnknown;
  found->second.interval = Granted(asked);
  // Counted from now, not added to the old end: a session refreshed at 1300 for 600 s lapses at
  // 1900, even if it had longer left.
  found->second.lapsesAt = m_clock() + found->second.interval;
  *granted = found->second.interval;
  return Result::kOk;
}

OutputSessions::Result OutputSessions::Close(const std::string& id) {
  std::lock_guard<std::mutex> lock(m_lock);
  DropLapsed();
  // A session that lapsed before it was closed answers kUnknown, like an id never given out.
  return m_sessions.erase(id) != 0 ? Result::kOk : Result::kUnknown;
}

OutputSessions::Result OutputSessions::Interval(const std::string& id, unsigned* interval) {
  std::lock_guard<std::mutex> lock(m_lock);
  DropLapsed();
  auto found = m_sessions.find(id);
  if (found == m_sessions.end()) return Result::kUnknown;
  *interval = found->second.interval;
  return Result::kOk;
}

std::vector<std::string> OutputSessions::Ids() {
  std::lock_guard<std::mutex> lock(m_lock);
  DropLapsed();
  std::vector<std::string> ids;
  ids.reserve(m_sessions.size());
  for (const auto& s : m_sessions) ids.push_back(s.first);
  return ids;
}

unsigned OutputSessions::Active() {
  std::lock_guard<std::mutex> lock(m_lock);
  DropLapsed();
  return static_cast<unsigned>(m_sessions.size());
}

}  // namespace simvo
