// PeerServer.cpp: accepting, bounding and timing out the connections of one listening socket.
#include "System/PeerServer.h"

#include "System/ZtOS.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace peerserve {

namespace {

using Clock = std::chrono::steady_clock;

int MsUntil(Clock::time_point until) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
  // Rounded up, so that a wait does not end just before its deadline and spin.
  return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left + 1, 24LL * 3600 * 1000));
}

}  // namespace

Connection::Connection(PeerServer& server, ConnectionEntry& entry, int fd, std::string peer,
                       const Limits& limits)
    : m_server(server),
      m_entry(entry),
      m_fd(fd),
      m_peer(std::move(peer)),
      m_readSeconds(limits.readSeconds),
      m_writeSeconds(limits.writeSeconds),
      m_readUntil(Clock::now() + std::chrono::seconds(limits.readSeconds)) {}

void Connection::Rearm() { m_readUntil = Clock::now() + std::chrono::seconds(m_readSeconds); }

int Connection::Wait(int ms) {
  const Clock::time_point until =
      ms < 0 ? m_readUntil : std::min(m_readUntil, Clock::now() + std::chrono::milliseconds(ms));
  if (!m_server.SetWaiting(m_entry, true)) return -1;
  int ready = 0;
  for (;;) {
    pollfd p{m_fd, POLLIN, 0};
    ready = ::poll(&p, 1, MsUntil(until));
    if (ready < 0 && errno == EINTR) continue;
    if (ready != 0 || Clock::now() >= until) break;
  }
  if (!m_server.SetWaiting(m_entry, false)) return -1;
  if (ready > 0) return 1;
  if (ready < 0 || Clock::now() < m_readUntil) return ready < 0 ? -1 : 0;
  if (!m_timedOut) {
    m_timedOut = true;
    m_server.NoteRefusal("no request within the read time-out");
  }
  return -1;
}

ssize_t Connection::Read(char* buffer, std::size_t size) {
  for (;;) {
    if (Wait(-1) < 0) return -1;
    const ssize_t n = ::recv(m_fd, buffer, size, MSG_DONTWAIT);
    if (n >= 0) return n;
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return -1;
  }
}

bool Connection::Write(const char* data, std::size_t size) {
  const Clock::time_point until = Clock::now() + std::chrono::seconds(m_writeSeconds);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::send(m_fd, data + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return false;
    if (Clock::now() >= until) return false;
    pollfd p{m_fd, POLLOUT, 0};
    if (::poll(&p, 1, MsUntil(until)) < 0 && errno != EINTR) return false;
  }
  return true;
}

PeerServer::PeerServer(std::string name, Limits limits, Handler handler)
    : m_name(std::move(name)), m_limits(limits), m_handler(std::move(handler)) {}

PeerServer::~PeerServer() { Stop(); }

int PeerServer::ListenTcp(const std::string& address, int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  if (port < 0 || port > 65535 || ::inet_pton(AF_INET, address.c_str(), &a.sin_addr) != 1 ||
      ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, kListenBacklog) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool PeerServer::Start(int listener) {
  if (m_acceptor.joinable() || listener < 0) {
    if (listener >= 0 && listener != m_listener) ::close(listener);
    return false;
  }
  m_listener = listener;
  if (::pipe2(m_wake, O_CLOEXEC) != 0) {
    m_wake[0] = m_wake[1] = -1;
    return false;
  }
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_stopping = false;
  }
  try {
    m_acceptor = std::thread([this] { Accept(); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void PeerServer::Stop() {
  {
    std::unique_lock<std::mutex> hold(m_lock);
    m_stopping = true;
    for (ConnectionEntry& entry : m_entries) DropLocked(entry);
  }
  if (m_acceptor.joinable()) {
    const char wake = 1;
    while (::write(m_wake[1], &wake, 1) < 0 && errno == EINTR) {
    }
    m_acceptor.join();
  }
  std::vector<std::thread> finished;
  {
    std::unique_lock<std::mutex> hold(m_lock);
    m_ended.wait(hold, [this] { return m_entries.empty(); });
    finished.swap(m_finished);
  }
  for (std::thread& t : finished) t.join();
  for (int* fd : {&m_listener, &m_wake[0], &m_wake[1]}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

int PeerServer::Port() const {
  sockaddr_in a{};
  socklen_t length = sizeof a;
  if (m_listener < 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &length) != 0 ||
      a.sin_family != AF_INET)
    return 0;
  return ntohs(a.sin_port);
}

void PeerServer::Accept() {
  // After running out of descriptors the loop waits a little before trying
  // again, instead of spinning on a listener that stays readable.
  int pause = -1;
  for (;;) {
    pollfd p[2] = {{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
    const int ready = ::poll(p, pause < 0 ? 2 : 1, pause);
    if (ready < 0 && errno != EINTR) return;
    if (p[0].revents != 0) return;
    pause = -1;
    if (ready <= 0 || (p[1].revents & POLLIN) == 0) continue;
    sockaddr_storage from{};
    socklen_t length = sizeof from;
    const int fd = ::accept4(m_listener, reinterpret_cast<sockaddr*>(&from), &length, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!DropOldestWaitingLocked()) NoteRefusalLocked("no descriptor left");
        pause = 100;
      }
      continue;
    }
    std::string peer;
    if (from.ss_family == AF_INET) {
      char text[INET_ADDRSTRLEN] = {};
      if (::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(from).sin_addr, text, sizeof text) !=
          nullptr)
        peer = text;
    }
    Admit(fd, std::move(peer));
  }
}

void PeerServer::Admit(int fd, std::string peer) {
  std::vector<std::thread> finished;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    finished.swap(m_finished);
    const char* refusal = nullptr;
    if (m_stopping) {
      refusal = "stopping";
    } else if (m_limits.maxPerPeer > 0 && !peer.empty() && m_perPeer[peer] >= m_limits.maxPerPeer) {
      refusal = "too many connections from one address";
    } else if (m_open >= m_limits.maxConnections && !DropOldestWaitingLocked()) {
      refusal = "too many connections";
    }
    if (refusal == nullptr) {
      m_entries.emplace_back();
      auto entry = std::prev(m_entries.end());
      entry->fd = fd;
      entry->peer = peer;
      // Nothing read yet: it may be pushed out before its handler first waits.
      entry->waiting = true;
      try {
        entry->thread = std::thread([this, entry] { RunConnection(entry); });
        ++m_open;
        ++m_perPeer[peer];
      } catch (const std::system_error&) {
        m_entries.erase(entry);
        refusal = "no thread left";
      }
    }
    if (refusal != nullptr) {
      if (m_perPeer.count(peer) != 0 && m_perPeer[peer] == 0) m_perPeer.erase(peer);
      ::close(fd);
      if (!m_stopping) NoteRefusalLocked(refusal);
    }
  }
  for (std::thread& t : finished) t.join();
}

void PeerServer::RunConnection(std::list<ConnectionEntry>::iterator entry) {
  {
    Connection connection(*this, *entry, entry->fd, entry->peer, m_limits);
    try {
      m_handler(connection);
    } catch (...) {
      // A handler's failure ends its connection only.
    }
  }
  std::lock_guard<std::mutex> hold(m_lock);
  if (!entry->dropped) {
    entry->dropped = true;
    --m_open;
    if (--m_perPeer[entry->peer] <= 0) m_perPeer.erase(entry->peer);
  }
  // Closed under the lock: nobody shuts down a number the kernel gave out again.
  ::close(entry->fd);
  m_finished.push_back(std::move(entry->thread));
  m_entries.erase(entry);
  m_ended.notify_all();
}

void PeerServer::DropLocked(ConnectionEntry& entry) {
  if (entry.dropped) return;
  entry.dropped = true;
  --m_open;
  if (--m_perPeer[entry.peer] <= 0) m_perPeer.erase(entry.peer);
  ::shutdown(entry.fd, SHUT_RDWR);
}

bool PeerServer::DropOldestWaitingLocked() {
  // The list is in the order of acceptance.
  for (ConnectionEntry& entry : m_entries) {
    if (entry.waiting && !entry.dropped) {
      DropLocked(entry);
      NoteRefusalLocked("the oldest waiting connection pushed out");
      return true;
    }
  }
  return false;
}

bool PeerServer::SetWaiting(ConnectionEntry& entry, bool waiting) {
  std::lock_guard<std::mutex> hold(m_lock);
  entry.waiting = waiting;
  return !entry.dropped;
}

void PeerServer::NoteRefusal(const char* why) {
  std::lock_guard<std::mutex> hold(m_lock);
  NoteRefusalLocked(why);
}

void PeerServer::NoteRefusalLocked(const char* why) {
  ++m_refusedSinceLog;
  const auto now = Clock::now();
  if (m_logged && now - m_lastLog < std::chrono::seconds(kLogQuietSeconds)) return;
  ZtOS::ZtWriteLog(4, "%s: %u connection(s) refused or dropped (%s)", m_name.c_str(), m_refusedSinceLog, why);
  m_logged = true;
  m_lastLog = now;
  m_refusedSinceLog = 0;
}

}  // namespace peerserve
