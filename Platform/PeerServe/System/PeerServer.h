// PeerServer.h: one listening socket served to many peers at once, each connection on a thread of its own,
// with a read time-out per connection and bounds per peer address and in all.
#ifndef ZT_PLATFORM_PEERSERVE_PEERSERVER_H
#define ZT_PLATFORM_PEERSERVE_PEERSERVER_H

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace peerserve {

/// The server's record of one connection; its fields are under the server's lock.
struct ConnectionEntry {
  int fd = -1;
  std::string peer;
  bool waiting = false;  // before its first read or in a read: no request being answered
  bool dropped = false;  // out of the counts, its socket shut down
  std::thread thread;
};

/// What a listening port allows its peers.
struct Limits {
  /// From the accept (and, on a connection that carries several requests,
  /// from each answer) to a whole request; a connection that has sent none
  /// by then is closed.
  int readSeconds = 10;
  /// Writing one answer to a peer that does not read it.
  int writeSeconds = 10;
  /// Open connections from one peer address; further ones are closed at
  /// once. 0: no bound per address (a Unix-domain socket's peers have none).
  int maxPerPeer = 16;
  /// Open connections in all. A newcomer beyond it pushes out the oldest
  /// connection that is waiting for its request; when every one is being
  /// answered, the newcomer is closed.
  int maxConnections = 128;
};

class PeerServer;

/// One accepted connection as its handler sees it. Reads wait at most until
/// the read deadline and end early when the server drops the connection.
class Connection {
 public:
  /// The peer's IPv4 address in dotted form; empty for a Unix-domain peer.
  const std::string& Peer() const { return m_peer; }
  /// Waits for bytes at most `ms` (-1: until the read deadline): 1 when
  /// some came or the peer ended, 0 when `ms` ran out first, -1 past the
  /// read deadline or when the connection was dropped.
  int Wait(int ms);
  /// Reads up to `size` bytes, waiting until the read deadline: the count,
  /// 0 when the peer ended, -1 past the deadline, when dropped or on an error.
  ssize_t Read(char* buffer, std::size_t size);
  /// Writes all of `size` bytes within the write time-out.
  bool Write(const char* data, std::size_t size);
  /// The next request on this connection has the whole read time again.
  void Rearm();

 private:
  friend class PeerServer;
  using Clock = std::chrono::steady_clock;
  Connection(PeerServer& server, ConnectionEntry& entry, int fd, std::string peer, const Limits& limits);

  PeerServer& m_server;
  ConnectionEntry& m_entry;
  int m_fd;
  std::string m_peer;
  int m_readSeconds;
  int m_writeSeconds;
  Clock::time_point m_readUntil;
  bool m_timedOut = false;
};

/// Accepts on one listening socket (TCP or Unix-domain) and runs `handler`
/// for each connection on a thread of its own, so that idle or slow peers
/// never hold up the others. The handler reads and writes through the
/// Connection; the server closes the socket when the handler returns.
/// Refusals are logged at most once per burst, under the port's name.
class PeerServer {
 public:
  using Handler = std::function<void(Connection&)>;
  /// Seconds after one logged refusal in which further ones are only counted.
  static constexpr int kLogQuietSeconds = 10;
  static constexpr int kListenBacklog = 256;

  PeerServer(std::string name, Limits limits, Handler handler);
  ~PeerServer();
  PeerServer(const PeerServer&) = delete;
  PeerServer& operator=(const PeerServer&) = delete;

  /// A TCP socket listening on `address` (IPv4) : `port`, -1 when it cannot
  /// be had; `port` 0 takes a free one (see Port).
  static int ListenTcp(const std::string& address, int port);
  /// Serves the listening socket `listener`, which it owns from now on,
  /// even when it returns false (a second start, or no thread).
  bool Start(int listener);
  /// Ends accepting, drops every connection, waits for their handlers and
  /// closes the listening socket.
  void Stop();
  /// The TCP port listened on; 0 for none.
  int Port() const;

 private:
  friend class Connection;
  void Accept();
  void Admit(int fd, std::string peer);
  void RunConnection(std::list<ConnectionEntry>::iterator entry);
  /// Under m_lock: takes `entry` out of the counts and wakes its handler.
  void DropLocked(ConnectionEntry& entry);
  /// Under m_lock: drops the oldest connection waiting for its request;
  /// false when none waits.
  bool DropOldestWaitingLocked();
  void NoteRefusalLocked(const char* why);
  void NoteRefusal(const char* why);
  /// Marks `entry` as waiting for bytes (or not); false when it was dropped.
  bool SetWaiting(ConnectionEntry& entry, bool waiting);

  const std::string m_name;
  const Limits m_limits;
  const Handler m_handler;
  int m_listener = -1;
  int m_wake[2] = {-1, -1};
  std::thread m_acceptor;

  std::mutex m_lock;
  bool m_stopping = false;
  std::condition_variable m_ended;
  std::list<ConnectionEntry> m_entries;
  std::vector<std::thread> m_finished;
  std::map<std::string, int> m_perPeer;
  int m_open = 0;  // connections not dropped
  std::chrono::steady_clock::time_point m_lastLog{};
  bool m_logged = false;
  unsigned m_refusedSinceLog = 0;
};

}  // namespace peerserve

#endif
