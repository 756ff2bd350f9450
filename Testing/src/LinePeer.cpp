// LinePeer.cpp: an outside peer program run as a child process whose output lines the test waits for.
#include "ZtTesting/LinePeer.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace zttest {

bool LinePeer::Start(std::vector<std::string> args) {
  int in[2], out[2];
  if (pipe(in) != 0) return false;
  if (pipe(out) != 0) {
    close(in[0]);
    close(in[1]);
    return false;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in[0], 0);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addclose(&fa, in[1]);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  const int r = posix_spawnp(&m_pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(in[0]);
  close(out[1]);
  m_in = in[1];
  m_out = out[0];
  if (r != 0) m_pid = -1;
  return r == 0;
}

bool LinePeer::WaitLine(const std::string& prefix, std::string* line, int seconds,
                        const std::function<void()>& tick) {
  for (int i = 0; i < seconds * 10; ++i) {
    size_t pos = 0, end;
    while ((end = m_text.find('\n', pos)) != std::string::npos) {
      if (m_text.compare(pos, prefix.size(), prefix) == 0 && end - pos >= prefix.size()) {
        if (line) *line = m_text.substr(pos, end - pos);
        m_text.erase(pos, end + 1 - pos);
        return true;
      }
      pos = end + 1;
    }
    if (tick) tick();
    pollfd p{m_out, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[1024];
    const ssize_t n = read(m_out, buf, sizeof buf);
    if (n <= 0) return false;
    m_text.append(buf, static_cast<size_t>(n));
    m_all.append(buf, static_cast<size_t>(n));
  }
  return false;
}

bool LinePeer::Send(const std::string& line) {
  if (m_in < 0) return false;
  // A peer that closed its stdin (or ended) would raise SIGPIPE.
  pollfd p{m_in, POLLOUT, 0};
  if (poll(&p, 1, 1000) != 1 || (p.revents & (POLLERR | POLLHUP)) != 0) return false;
  const std::string text = line + "\n";
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(m_in, text.data() + done, text.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

LinePeer::~LinePeer() {
  if (m_in >= 0) close(m_in);
  if (m_pid > 0) {
    for (int i = 0; i < 50; ++i) {
      if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
        m_pid = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  if (m_out >= 0) close(m_out);
}

}  // namespace zttest
