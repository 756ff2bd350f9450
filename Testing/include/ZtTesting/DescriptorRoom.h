// DescriptorRoom.h: a process left with room for a given number of new file descriptors.
#ifndef ZTTESTING_DESCRIPTORROOM_H
#define ZTTESTING_DESCRIPTORROOM_H

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <vector>

namespace zttest {

/// While it lives, the process can open exactly `room` more descriptors: the soft file limit is
/// lowered and every free number below it but `room` is taken by /dev/null. A step that takes two
/// descriptors and fails at the second shows then whether it gave the first back: `Left()` counts
/// the numbers still free (and takes none). Only for single-threaded cases: another thread's file
/// would take the room. `Ok()` is false when the room could not be made.
class DescriptorRoom {
 public:
  explicit DescriptorRoom(int room) {
    if (getrlimit(RLIMIT_NOFILE, &m_saved) != 0) return;
    rlimit lowered = m_saved;
    if (lowered.rlim_cur == RLIM_INFINITY || lowered.rlim_cur > kLimit) lowered.rlim_cur = kLimit;
    if (setrlimit(RLIMIT_NOFILE, &lowered) != 0) return;
    m_lowered = true;
    for (;;) {
      const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
      if (fd < 0) break;
      m_taken.push_back(fd);
    }
    for (int i = 0; i < room && !m_taken.empty(); ++i) {
      close(m_taken.back());
      m_taken.pop_back();
    }
    m_ok = Left() == room;
  }
  ~DescriptorRoom() {
    for (const int fd : m_taken) close(fd);
    if (m_lowered) setrlimit(RLIMIT_NOFILE, &m_saved);
  }
  DescriptorRoom(const DescriptorRoom&) = delete;
  DescriptorRoom& operator=(const DescriptorRoom&) = delete;

  bool Ok() const { return m_ok; }
  /// The descriptors that can still be opened.
  int Left() const {
    std::vector<int> probes;
    for (;;) {
      const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
      if (fd < 0) break;
      probes.push_back(fd);
    }
    for (const int fd : probes) close(fd);
    return static_cast<int>(probes.size());
  }

 private:
  // Low enough that filling it is quick, high enough for what a test process holds open.
  static constexpr rlim_t kLimit = 1024;
  rlimit m_saved{};
  bool m_lowered = false;
  bool m_ok = false;
  std::vector<int> m_taken;
};

}  // namespace zttest

#endif
