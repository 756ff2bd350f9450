// RtpPlayer.cpp: a recorded session's playback program, started and ended by the recorder.
#include "RtpPlayer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

// Finds the two playback programs beside the running executable and keeps one running as a child
// process for the life of an object. The constructor ties a socket to the child's standard input,
// Grant writes lines to it, and the destructor closes it and reaps the child. A failed start
// leaves both members at -1, so Running and Grant answer false.
extern char** environ;

namespace simvo {

namespace {

std::string Beside(const char* name) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return name;
  return (self.parent_path() / name).string();
}

}  // namespace

std::string PlaybackProgram() { return Beside("SimRtpPlayback"); }

std::string LiveMulticastProgram() { return Beside("SimLiveMulticast"); }

RtpPlayer::RtpPlayer(const std::string& program, const simplay::Options& options)
    : RtpPlayer(simplay::CommandLine(program, options)) {}

RtpPlayer::RtpPlayer(const std::vector<std::string>& command) {
  if (command.empty()) return;
  const std::string& program = command.front();
  int ends[2] = {-1, -1};
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
  std::vector<std::string> args = command;
  std::vector<char*> argv;
  // The pointers borrow the strings in `args`, so both vectors must stay untouched until the spawn
  // has returned.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // Must follow the two actions above: the socket's end is already on descriptor 0 when everything
  // from 3 up is closed.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With this copy left open, a send would still succeed after the child had gone.
  close(ends[1]);
  if (spawned != 0) {
    close(ends[0]);
    return;
  }
  m_pid = pid;
  m_grants = ends[0];
}

RtpPlayer::~RtpPlayer() {
  if (m_grants >= 0) close(m_grants);
  if (m_pid <= 0) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEndMs);
  // Polls every 10 ms until the child is reaped or kEndMs has passed; the blocking wait after
  // SIGKILL leaves no zombie.
  while (waitpid(m_pid, nullptr, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool RtpPlayer::Grant(long long ms) {
  if (m_grants < 0) return false;
  // One decimal number per line: 1500 goes out as "1500\n", a negative value as "0\n".
  const std::string line = std::to_string(ms < 0 ? 0 : ms) + "\n";
  return send(m_grants, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size());
}

}  // namespace simvo
