// k2_socket.h: IPv4 TCP sockets with waited, exact transfers, and a small threaded TCP server.
#ifndef TOOLKIT_K2_SOCKET_H
#define TOOLKIT_K2_SOCKET_H

#include <netinet/in.h>
#include <pthread.h>

#include <atomic>

#include "Toolkit/k2_list.h"
#include "Toolkit/k2_string.h"
#include "ToolkitExport.h"

/// Handler called when a wait times out: -1 waits again, anything else gives up.
using k2_timeout_handler = int (*)(void* data);

/// One IPv4 stream socket that owns its descriptor. Transfers move exact byte
/// counts, each wait bounded by a time-out (5000 ms unless set); sends never
/// raise SIGPIPE. Addresses are dotted-decimal text only: no name resolution.
/// One socket is used by one thread at a time.
class TOOLKIT_EXPORT k2_socket {
 public:
  k2_socket();
  virtual ~k2_socket();
  k2_socket(const k2_socket&) = delete;
  k2_socket& operator=(const k2_socket&) = delete;

  /// A new socket with SO_REUSEADDR (any descriptor held is closed first).
  int create();
  /// Binds to `port` on `address` (dotted-decimal), on every interface when `address` is unset.
  int bind(int port, const k2_string& address = k2_string());
  int listen();
  /// Takes one pending connection into `other`; 0 when its descriptor is above 0.
  int accept(k2_socket& other);
  int connect(const k2_string& address, int port);
  int shutdown(int how);
  int get_sok_id() const { return sok_id; }

  void set_recv_timeout(unsigned int ms) { recv_timeout = ms; }
  void set_send_timeout(unsigned int ms) { send_timeout = ms; }
  unsigned int get_recv_timeout() const { return recv_timeout; }
  unsigned int get_send_timeout() const { return send_timeout; }
  void attach_recv_timeout_handler(k2_timeout_handler handler, void* data);
  void attach_send_timeout_handler(k2_timeout_handler handler, void* data);

  /// Positive when ready, 0 on a time-out without handler, -1 when a handler
  /// gave up, the negative result of the wait on its failure.
  int wait_recv();
  int wait_send();
  /// One wait: 1 ready, 0 time-out, -1 failure; no handler.
  int ready_to_recv(unsigned int ms);
  int ready_to_send(unsigned int ms);

  /// Exactly `size` bytes, or -1 (what arrived stays in `buffer`).
  int recv(void* buffer, int size);
  int send(const void* data, int size);
  int raw_recv(void* buffer, unsigned int size);
  int raw_send(const void* data, unsigned int size);

 private:
  int wait(short events, unsigned int ms, k2_timeout_handler handler, void* data);
  int poll_once(short events, unsigned int ms);

  int sok_id;
  sockaddr_in address;
  unsigned int recv_timeout;
  k2_timeout_handler recv_timeout_handler;
  void* recv_timeout_data;
  unsigned int send_timeout;
  k2_timeout_handler send_timeout_handler;
  void* send_timeout_data;
};

/// Base of a server's connection classes: `clone` makes a new object of the
/// same class, `run` serves `socket` in the connection's own thread. The
/// server checks nothing about the peer: who may talk to the server is for
/// `run` to decide.
class TOOLKIT_EXPORT k2_connection_base {
 public:
  k2_connection_base();
  virtual ~k2_connection_base();
  k2_connection_base(const k2_connection_base&) = delete;
  k2_connection_base& operator=(const k2_connection_base&) = delete;

  virtual k2_connection_base* clone() = 0;
  virtual void run() = 0;
  static int initialize();

  k2_socket socket;
  pthread_t thread;
  std::atomic<bool> active;
  static bool initialized;
};

/// A TCP server: `start()` runs the accept loop in the calling thread until
/// `stop()` from another thread (noticed within about 100 ms), making one
/// connection object per client from the prototype and running it in a
/// thread of its own. Finished connections are joined and deleted by the
/// loop; when `start()` ends, the remaining ones are shut down, joined and
/// deleted, so no connection thread outlives the server. The listening
/// address defaults to every interface; an optional cap on live connections
/// closes a client above it at once.
class TOOLKIT_EXPORT k2_server_socket {
 public:
  k2_server_socket();
  virtual ~k2_server_socket();
  k2_server_socket(const k2_server_socket&) = delete;
  k2_server_socket& operator=(const k2_server_socket&) = delete;

  /// 0 lets the system choose; -1 for a negative port.
  int set_port(int port);
  /// The dotted-decimal address to listen on; unset for every interface.
  int set_bind_address(const k2_string& address);
  /// The most connections served at once; 0 for no cap. -1 for a negative cap.
  int set_max_connections(int max);
  /// Keeps a clone of `proto` (the caller keeps `proto`); -1 for null.
  int attach_connection_prototype(k2_connection_base* proto);
  int prepare();
  /// Runs the accept loop until stop() or a failure; always -1.
  int start();
  int stop();
  /// The listening descriptor once prepare() succeeded, else -1; safe to ask
  /// from another thread while start() runs, as is get_used_port.
  int get_sok_id() const { return listening.load(); }
  int get_used_port(int* port) const;
  static void* connection_launcher(void* connection);
  /// Joins and deletes the connections whose run() has returned.
  void prune_old_connections();

 private:
  void launch(k2_connection_base* connection);
  int live_connections();
  /// Shuts down, joins and deletes every connection still held.
  void end_connections();

  k2_socket socket;
  k2_connection_base* prototype;
  int port;
  k2_list<k2_connection_base*> connections;
  std::atomic<bool> running;
  std::atomic<int> listening;
  k2_string bind_address;
  int max_connections;
};

#endif
