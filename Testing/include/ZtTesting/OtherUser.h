// OtherUser.h: a step of a test run as another user than the test's, for what another user's
// processes leave behind (a queue, a file) or may not reach.
#ifndef ZTTESTING_OTHERUSER_H
#define ZTTESTING_OTHERUSER_H

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zttest {

/// The user and group "nobody", which owns nothing of a test's.
constexpr uid_t kOtherUser = 65534;

/// Runs `what` in a child process as kOtherUser; its result, or -1 when it could not run. Only a
/// test run as root can change its user: the child of any other ends with 100.
inline int AsOtherUser(int (*what)()) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0) _exit(100);
    _exit(what());
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace zttest

#endif
