// k2_socket.cpp: the socket's waits and exact transfers, and the server's accept loop.
#include "Toolkit/k2_socket.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace {

int PollTimeout(unsigned int ms) {
  return ms > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(ms);
}

/// Dotted-decimal IPv4 text only: names, short forms ("127.1") and out-of-range parts are refused.
bool ParseAddress(const k2_string& text, in_addr* out) {
  return text.c_str() != nullptr && inet_pton(AF_INET, text.c_str(), out) == 1;
}

}  // namespace

// ---- k2_socket ----

k2_socket::k2_socket()
    : sok_id(-1),
      address(),
      recv_timeout(5000),
      recv_timeout_handler(nullptr),
      recv_timeout_data(nullptr),
      send_timeout(5000),
      send_timeout_handler(nullptr),
      send_timeout_data(nullptr) {}

k2_socket::~k2_socket() {
  if (sok_id != -1) close(sok_id);
}

int k2_socket::create() {
  if (sok_id != -1) close(sok_id);
  sok_id = ::socket(AF_INET, SOCK_STREAM, 0);
  const int on = 1;
  if (sok_id < 0 || setsockopt(sok_id, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) return -1;
  return 0;
}

int k2_socket::bind(int port, const k2_string& bind_to) {
  std::memset(&address, 0, sizeof address);
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  if (bind_to.c_str() != nullptr && !ParseAddress(bind_to, &address.sin_addr)) return -1;
  return ::bind(sok_id, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ? 0 : -1;
}

int k2_socket::listen() { return ::listen(sok_id, 5) == 0 ? 0 : -1; }

int k2_socket::accept(k2_socket& other) {
  if (other.sok_id != -1) close(other.sok_id);
  other.sok_id = ::accept(sok_id, nullptr, nullptr);
  return other.sok_id > 0 ? 0 : -1;
}

int k2_socket::connect(const k2_string& to, int port) {
  if (sok_id == -1) return -1;
  std::memset(&address, 0, sizeof address);
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (!ParseAddress(to, &address.sin_addr)) return -1;
  return ::connect(sok_id, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ? 0 : -1;
}

int k2_socket::shutdown(int how) { return ::shutdown(sok_id, how); }

void k2_socket::attach_recv_timeout_handler(k2_timeout_handler handler, void* data) {
  recv_timeout_handler = handler;
  recv_timeout_data = data;
}

void k2_socket::attach_send_timeout_handler(k2_timeout_handler handler, void* data) {
  send_timeout_handler = handler;
  send_timeout_data = data;
}

int k2_socket::poll_once(short events, unsigned int ms) {
  // poll, not select: a descriptor set overflows from descriptor 1024 on.
  pollfd p{sok_id, events, 0};
  const int ready = ::poll(&p, 1, PollTimeout(ms));
  return ready > 0 && (p.revents & POLLNVAL) != 0 ? -1 : ready;
}

int k2_socket::wait(short events, unsigned int ms, k2_timeout_handler handler, void* data) {
  for (;;) {
    const int ready = poll_once(events, ms);
    if (ready != 0) return ready;
    if (handler == nullptr) return 0;
    if (handler(data) != -1) return -1;
  }
}

int k2_socket::wait_recv() { return wait(POLLIN, recv_timeout, recv_timeout_handler, recv_timeout_data); }

int k2_socket::wait_send() { return wait(POLLOUT, send_timeout, send_timeout_handler, send_timeout_data); }

int k2_socket::ready_to_recv(unsigned int ms) {
  const int ready = poll_once(POLLIN, ms);
  return ready > 0 ? 1 : (ready == 0 ? 0 : -1);
}

int k2_socket::ready_to_send(unsigned int ms) {
  const int ready = poll_once(POLLOUT, ms);
  return ready > 0 ? 1 : (ready == 0 ? 0 : -1);
}

int k2_socket::recv(void* buffer, int size) {
  if (buffer == nullptr || size == 0) return -1;
  auto* at = static_cast<char*>(buffer);
  int missing = size;
  while (missing > 0) {
    if (wait_recv() < 1) return -1;
    const ssize_t n = ::recv(sok_id, at, static_cast<size_t>(missing), 0);
    if (n <= 0) return -1;
    at += n;
    missing -= static_cast<int>(n);
  }
  return 0;
}

int k2_socket::send(const void* data, int size) {
  if (data == nullptr || size == 0) return -1;
  const auto* at = static_cast<const char*>(data);
  int missing = size;
  while (missing > 0) {
    if (wait_send() < 1) return -1;
    const ssize_t n = ::send(sok_id, at, static_cast<size_t>(missing), MSG_NOSIGNAL);
    if (n < 0) return -1;
    at += n;
    missing -= static_cast<int>(n);
  }
  return 0;
}

int k2_socket::raw_recv(void* buffer, unsigned int size) {
  return ::recv(sok_id, buffer, size, 0) < 0 ? -1 : 0;
}

int k2_socket::raw_send(const void* data, unsigned int size) {
  return ::send(sok_id, data, size, MSG_NOSIGNAL) < 0 ? -1 : 0;
}

// ---- k2_connection_base ----

bool k2_connection_base::initialized = false;

k2_connection_base::k2_connection_base() : thread(), active(false) {}

k2_connection_base::~k2_connection_base() = default;

int k2_connection_base::initialize() {
  initialized = true;
  return 0;
}

// ---- k2_server_socket ----

k2_server_socket::k2_server_socket()
    : prototype(nullptr), port(-1), running(false), listening(-1), max_connections(0) {}

k2_server_socket::~k2_server_socket() {
  // Reached without start() having ended cleanly: no connection thread may outlive the server.
  end_connections();
  delete prototype;
}

int k2_server_socket::set_port(int p) {
  if (p < 0) return -1;
  port = p;
  return 0;
}

int k2_server_socket::set_bind_address(const k2_string& address) {
  in_addr parsed{};
  if (address.c_str() != nullptr && !ParseAddress(address, &parsed)) return -1;
  bind_address = address;
  return 0;
}

int k2_server_socket::set_max_connections(int max) {
  if (max < 0) return -1;
  max_connections = max;
  return 0;
}

int k2_server_socket::attach_connection_prototype(k2_connection_base* proto) {
  if (proto == nullptr) return -1;
  delete prototype;
  prototype = proto->clone();
  return 0;
}

int k2_server_socket::prepare() {
  listening = -1;
  if (socket.create() != 0 || socket.bind(port, bind_address) != 0 || socket.listen() != 0) return -1;
  listening = socket.get_sok_id();
  return 0;
}

int k2_server_socket::live_connections() {
  int live = 0;
  connections.for_each([&](k2_connection_base* c) { live += c->active.load() ? 1 : 0; });
  return live;
}

void k2_server_socket::launch(k2_connection_base* c) {
  if (socket.accept(c->socket) != 0) {
    delete c;  // nothing to serve: no thread on a failed descriptor
    return;
  }
  if (max_connections > 0 && live_connections() >= max_connections) {
    delete c;  // above the cap: the client is closed at once
    return;
  }
  connections.append(c);
  c->active = true;
  if (pthread_create(&c->thread, nullptr, &k2_server_socket::connection_launcher, c) != 0) {
    connections.iter_end();
    connections.iter_remove();
    delete c;
  }
}

int k2_server_socket::start() {
  if (prototype == nullptr || port == -1) return -1;
  running = true;
  if (prepare() != 0) {
    running = false;
    return -1;
  }
  while (running) {
    const int ready = socket.ready_to_recv(100);
    if (ready > 0) {
      launch(prototype->clone());
    } else if (ready < 0 && prepare() != 0) {
      break;
    }
    prune_old_connections();
  }
  end_connections();
  return -1;
}

int k2_server_socket::stop() {
  running = false;
  return 0;
}

int k2_server_socket::get_used_port(int* out) const {
  const int fd = listening.load();
  if (fd <= 0 || out == nullptr) return -1;
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0) return -1;
  *out = ntohs(bound.sin_port);
  return 0;
}

void* k2_server_socket::connection_launcher(void* connection) {
  auto* c = static_cast<k2_connection_base*>(connection);
  c->run();
  c->socket.shutdown(SHUT_WR);  // the peer sees the end of the stream
  c->active = false;
  return nullptr;
}

void k2_server_socket::prune_old_connections() {
  connections.iter_begin();
  while (connections.iter_valid()) {
    k2_connection_base* c = *connections.iter_data();
    if (c->active) {
      connections.iter_next();
      continue;
    }
    pthread_join(c->thread, nullptr);
    connections.iter_remove();
    delete c;
  }
}

void k2_server_socket::end_connections() {
  // Wakes every connection blocked on its socket, so that the joins below end promptly.
  connections.for_each([](k2_connection_base* c) { c->socket.shutdown(SHUT_RDWR); });
  connections.for_each([](k2_connection_base* c) {
    pthread_join(c->thread, nullptr);
    delete c;
  });
  connections.clear();
}
