// ControlClient.cpp: the control socket's client side.
#include "GuiTesting/ControlClient.h"

#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace GuiTestHost {

ControlClient::ControlClient(const std::string& path, int answerTimeoutMs) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", path.c_str());
  // At most 500 tries with a 10 ms pause after each failure give the 5 s. Each try takes a new
  // socket, and the failed one is closed first.
  for (int i = 0; i < 500 && m_fd < 0; ++i) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) {
      m_fd = fd;
    } else {
      if (fd >= 0) ::close(fd);
      usleep(10000);
    }
  }
  if (m_fd >= 0) {
    // The time-out is split into seconds and microseconds: 1500 ms becomes 1 s and 500000 µs.
    timeval tv{answerTimeoutMs / 1000, static_cast<suseconds_t>(answerTimeoutMs % 1000) * 1000};
    setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
  }
}

ControlClient::~ControlClient() {
  if (m_fd >= 0) ::close(m_fd);
}

// Reads byte by byte so that nothing behind the newline is taken; a following answer stays in the
// socket for the next call.
bool ControlClient::ReadLine(std::string* answer) {
  answer->clear();
  char c = 0;
  while (::recv(m_fd, &c, 1, 0) == 1) {
    if (c == '\n') return true;
    *answer += c;
  }
  return false;
}

std::string ControlClient::Ask(const std::string& line) {
  if (m_fd < 0) return "<closed>";
  std::string answer;
  // A host slow enough to miss the time-out still answers: its late lines belong to the
  // questions before this one.
  while (m_owed > 0) {
    // The question is not sent, and the debt stays as it is for the next call to work off.
    if (!ReadLine(&answer)) return "<closed>";
    --m_owed;
  }
  const std::string out = line + "\n";
  // Without `MSG_NOSIGNAL`, writing to a host that has gone would end the process with SIGPIPE.
  if (::send(m_fd, out.data(), out.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(out.size()))
    return "<closed>";
  if (ReadLine(&answer)) return answer;
  ++m_owed;
  return "<closed>";
}

std::vector<std::string> AskControl(const std::string& path, const std::vector<std::string>& lines) {
  // Filled beforehand, so a line never asked already has its answer.
  std::vector<std::string> answers(lines.size(), "<closed>");
  std::atomic<bool> done{false};
  std::thread client([&] {
    ControlClient c(path);
    for (size_t i = 0; i < lines.size() && c.Connected(); ++i) answers[i] = c.Ask(lines[i]);
    done.store(true);
  });
  QEventLoop loop;
  QTimer poll;
  // The worker just sets a flag; the loop is ended from its own thread, at the next 10 ms tick.
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done.load()) loop.quit();
  });
  poll.start(10);
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
  deadline.start(20000);
  loop.exec();
  // The worker writes to `answers` and `done` by reference, so it must have ended before they are
  // returned or destroyed.
  client.join();
  return answers;
}

}  // namespace GuiTestHost
