// ControlSocket.cpp: the line protocol of a simulated device's control socket.
#include "ControlSocket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace simdevice {

namespace {

// Turns lines arriving on a Unix-domain socket into replies from a callback. Start binds the
// socket file and hands the listener to a PeerServer, which runs Serve for its connections. Serve
// cuts the byte stream into lines and calls the callback under one mutex shared by the
// connections. Stop, which the destructor also runs, ends the server before it removes the file,
// so it has to work on an object that was never started or is already stopped.
std::string ErrnoText() { return std::generic_category().message(errno); }

}  // namespace

ControlSocket::ControlSocket(Answer answer, int readSeconds, int maxClients) : m_answer(std::move(answer)) {
  m_limits.readSeconds = readSeconds;
  // Every client is the owner: one address.
  m_limits.maxPerPeer = 0;
  m_limits.maxConnections = maxClients;
}

bool ControlSocket::Start(const std::string& path, std::string& error) {
  if (m_server) {
    error = "control socket already started";
    return false;
  }
  sockaddr_un address{};
  if (path.empty() || path.size() >= sizeof address.sun_path) {
    error = "control socket path too long: " + path;
    return false;
  }
  struct stat st {};
  // lstat does not follow a symbolic link, so a link at the path counts as no socket and is
  // refused, even when it points to one.
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      error = path + " exists and is no socket";
      return false;
    }
    ::unlink(path.c_str());
  }
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) {
    error = std::string("control socket: ") + ErrnoText();
    return false;
  }
  address.sun_family = AF_UNIX;
  // The copy leaves out the terminating zero. It is there because address starts zeroed and the
  // length check keeps the path at least one byte shorter than sun_path.
  std::memcpy(address.sun_path, path.c_str(), path.size());
  // Owner-only from the moment it exists.
  const mode_t previous = ::umask(0177);
  const int bound = ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::umask(previous);
  if (bound != 0 || ::chmod(path.c_str(), 0600) != 0 ||
      ::listen(listener, peerserve::PeerServer::kListenBacklog) != 0) {
    // The error text is taken before close and unlink, which may change errno.
    error = path + ": " + ErrnoText();
    ::close(listener);
    // Only a successful bind has created the file, so after a failed one there is nothing of ours
    // to remove.
    if (bound == 0) ::unlink(path.c_str());
    return false;
  }
  // Set before the server starts, so that the Stop in the failure branch below finds the file to
  // remove.
  m_path = path;
  m_server = std::make_unique<peerserve::PeerServer>("control socket", m_limits,
                                                     [this](peerserve::Connection& c) { Serve(c); });
  if (!m_server->Start(listener)) {
    error = path + ": no serving thread";
    Stop();
    return false;
  }
  return true;
}

void ControlSocket::Stop() {
  if (m_server) m_server->Stop();
  m_server.reset();
  if (!m_path.empty()) ::unlink(m_path.c_str());
  // With the path cleared, a second Stop cannot unlink a socket that someone else has since made
  // there.
  m_path.clear();
}

void ControlSocket::Serve(peerserve::Connection& connection) {
  std::string pending;
  char buffer[512];
  for (;;) {
    const ssize_t n = connection.Read(buffer, sizeof buffer);
    if (n <= 0) return;
    pending.append(buffer, static_cast<std::size_t>(n));
    std::string::size_type end;
    // One read may bring several lines or part of one; what follows the last newline waits in
    // pending. The position of the newline is the line's length, so 1024 bytes are answered and
    // 1025 leave the loop for the check below.
    while ((end = pending.find('\n')) != std::string::npos && end <= kMaxLine) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      std::string reply;
      {
        // The simulations are asked one line at a time, as from one client.
        std::lock_guard<std::mutex> hold(m_answering);
        reply = m_answer(line);
      }
      reply += "\n";
      if (!connection.Write(reply.data(), reply.size())) return;
      connection.Rearm();
    }
    // A line past the bound, whether or not its end has come.
    const std::string::size_type next = pending.find('\n');
    if ((next != std::string::npos ? next : pending.size()) > kMaxLine) {
      connection.Write("error\n", 6);
      return;
    }
  }
}

}  // namespace simdevice
