// ControlSocket.cpp: the line protocol of a simulated device's control socket.
#include "ControlSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

namespace simdevice {

namespace {

// Connections served at once; one more waits in the backlog.
constexpr std::size_t kMaxClients = 16;

std::string ErrnoText() { return std::generic_category().message(errno); }

// Loops because send() may take only part of the text: with 10 bytes to go and 4 taken, the next
// round sends the remaining 6. MSG_NOSIGNAL makes a peer that has gone show up as an error return;
// without it SIGPIPE would end the process.
bool SendAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// One open connection. `pending` keeps bytes received but not yet answered, since a line may
// arrive in several pieces.
struct Client {
  int fd;
  std::string pending;
};

}  // namespace

bool ControlSocket::Start(const std::string& path, std::string& error) {
  sockaddr_un address{};
  // The `>=` leaves room for the terminating zero, which the zero-initialised `address` supplies:
  // memcpy below copies the characters alone.
  if (path.empty() || path.size() >= sizeof address.sun_path) {
    error = "control socket path too long: " + path;
    return false;
  }
  struct stat st {};
  // lstat() does not follow a symbolic link, so a link at `path` is refused like any other
  // non-socket. An old socket has to go because bind() fails on a name that exists.
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      error = path + " exists and is no socket";
      return false;
    }
    ::unlink(path.c_str());
  }
  m_listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (m_listen < 0 || ::pipe2(m_wake, O_CLOEXEC) != 0) {
    // The text is taken before Stop(), whose close() calls could change errno.
    error = std::string("control socket: ") + ErrnoText();
    Stop();
    return false;
  }
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size());
  // Owner-only from the moment it exists.
  const mode_t previous = ::umask(0177);
  const int bound = ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::umask(previous);
  if (bound != 0 || ::chmod(path.c_str(), 0600) != 0 || ::listen(m_listen, 4) != 0) {
    error = path + ": " + ErrnoText();
    Stop();
    return false;
  }
  m_path = path;
  m_thread = std::thread([this] { Serve(); });
  return true;
}

void ControlSocket::Stop() {
  if (m_thread.joinable()) {
    const char wake = 1;
    // Serve() polls without a timeout, so this byte is what wakes it. It is not read there: a
    // readable pipe is the signal.
    while (::write(m_wake[1], &wake, 1) < 0 && errno == EINTR) {
    }
    // Joined before the descriptors are closed, because Serve() polls and accepts on them until it
    // returns.
    m_thread.join();
  }
  for (int* fd : {&m_listen, &m_wake[0], &m_wake[1]}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  if (!m_path.empty()) ::unlink(m_path.c_str());
  m_path.clear();
}

// Runs on m_thread. The client list is local to it and needs no lock; m_answer is called on this
// thread too.
void ControlSocket::Serve() {
  std::vector<Client> clients;
  for (;;) {
    std::vector<pollfd> watched;
    watched.push_back({m_wake[0], POLLIN, 0});
    // A full house leaves the listener out, so its index is not fixed: with 3 clients `first` is 2
    // and client 0 sits at watched[2]; with 16 `first` is 1.
    if (clients.size() < kMaxClients) watched.push_back({m_listen, POLLIN, 0});
    const std::size_t first = watched.size();
    for (const Client& c : clients) watched.push_back({c.fd, POLLIN, 0});
    if (::poll(watched.data(), watched.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (watched[0].revents != 0) break;
    std::vector<Client> kept;
    if (first == 2 && (watched[1].revents & POLLIN) != 0) {
      const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
      // Goes into `kept`, not `clients`: the loop below pairs clients[i] with watched[first + i],
      // and a new entry has no poll result yet.
      if (fd >= 0) kept.push_back({fd, std::string()});
    }
    for (std::size_t i = 0; i < clients.size(); ++i) {
      Client& c = clients[i];
      bool open = true;
      // Any event counts, not POLLIN alone: a hang-up or error is then found by recv().
      if (watched[first + i].revents != 0) {
        char buffer[512];
        const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
          open = n < 0 && (errno == EINTR || errno == EAGAIN);
        } else {
          c.pending.append(buffer, static_cast<std::size_t>(n));
          std::string::size_type end;
          // One recv() may bring several lines; they are answered in order, and an unfinished rest
          // stays in `pending`.
          while (open && (end = c.pending.find('\n')) != std::string::npos) {
            if (end > kMaxLine) break;
            std::string line = c.pending.substr(0, end);
            c.pending.erase(0, end + 1);
            open = SendAll(c.fd, m_answer(line) + "\n");
          }
          // A line past the bound, whether or not its end has come.
          const std::string::size_type next = c.pending.find('\n');
          // A line of exactly 1024 bytes has its newline at index 1024 and is answered above; 1025
          // bytes end here, with or without a newline.
          if (open && (next != std::string::npos ? next : c.pending.size()) > kMaxLine) {
            SendAll(c.fd, "error\n");
            open = false;
          }
        }
      }
      if (open) {
        kept.push_back(std::move(c));
      } else {
        ::close(c.fd);
      }
    }
    clients.swap(kept);
  }
  for (const Client& c : clients) ::close(c.fd);
}

}  // namespace simdevice
