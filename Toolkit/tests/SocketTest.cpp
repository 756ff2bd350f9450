// SocketTest.cpp: exact transfers, waits with handlers, address checks and the threaded server, on loopback.
#include "Toolkit/k2_socket.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

/// A listening socket on 127.0.0.1 with a system-chosen port.
struct Listener {
  k2_socket socket;
  int port = 0;
  Listener() {
    if (socket.create() != 0 || socket.bind(0, k2_string("127.0.0.1")) != 0 || socket.listen() != 0) return;
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    getsockname(socket.get_sok_id(), reinterpret_cast<sockaddr*>(&bound), &length);
    port = ntohs(bound.sin_port);
  }
};

/// A connected pair over loopback: `client` and the accepted `peer`.
struct Pair {
  Listener listener;
  k2_socket client;
  k2_socket peer;
  bool ok = false;
  Pair() {
    ok = listener.port > 0 && client.create() == 0 &&
         client.connect(k2_string("127.0.0.1"), listener.port) == 0 && listener.socket.accept(peer) == 0;
  }
};

TEST(k2_socketTest, FreshSocketAndAddressChecks) {
  k2_socket fresh;
  EXPECT_EQ(fresh.get_sok_id(), -1);
  EXPECT_EQ(fresh.get_recv_timeout(), 5000U);
  EXPECT_EQ(fresh.get_send_timeout(), 5000U);
  EXPECT_EQ(fresh.connect(k2_string("127.0.0.1"), 1), -1);

  Listener listener;
  ASSERT_GT(listener.port, 0);
  for (const char* bad : {"localhost", "256.1.1.1", "127.1", "", "127.0.0.1 "}) {
    SCOPED_TRACE(bad);
    k2_socket s;
    ASSERT_EQ(s.create(), 0);
    EXPECT_EQ(s.connect(k2_string(bad), listener.port), -1);
  }
  k2_socket s;
  ASSERT_EQ(s.create(), 0);
  EXPECT_EQ(s.connect(k2_string("127.0.0.1"), listener.port), 0);
  k2_socket bad_bind;
  ASSERT_EQ(bad_bind.create(), 0);
  EXPECT_EQ(bad_bind.bind(0, k2_string("127.1")), -1);
}

TEST(k2_socketTest, ExactTransfers) {
  Pair pair;
  ASSERT_TRUE(pair.ok);
  char buffer[10] = {};
  EXPECT_EQ(pair.client.recv(nullptr, 4), -1);
  EXPECT_EQ(pair.client.recv(buffer, 0), -1);
  EXPECT_EQ(pair.client.send(nullptr, 4), -1);
  EXPECT_EQ(pair.client.send(buffer, 0), -1);
  EXPECT_EQ(pair.client.recv(buffer, -3), 0);

  ASSERT_EQ(pair.peer.send("abcd", 4), 0);
  ASSERT_EQ(pair.peer.shutdown(SHUT_WR), 0);
  pair.client.set_recv_timeout(2000);
  EXPECT_EQ(pair.client.recv(buffer, 10), -1);
  EXPECT_EQ(std::memcmp(buffer, "abcd", 4), 0);

  // The peer is gone: the send fails instead of raising SIGPIPE (which would end this process).
  Pair gone;
  ASSERT_TRUE(gone.ok);
  gone.peer.shutdown(SHUT_RDWR);
  std::vector<char> block(1 << 16, 'x');
  int result = 0;
  for (int i = 0; i < 100 && result == 0; ++i)
    result = gone.client.send(block.data(), static_cast<int>(block.size()));
  EXPECT_EQ(result, -1);
}

TEST(k2_socketTest, TimeoutHandlerExtendsTheWait) {
  Pair pair;
  ASSERT_TRUE(pair.ok);
  static std::atomic<int> calls{0};
  calls = 0;
  pair.client.set_recv_timeout(100);
  pair.client.attach_recv_timeout_handler([](void*) { return ++calls < 3 ? -1 : 0; }, nullptr);
  char byte = 0;
  const auto start = Clock::now();
  EXPECT_EQ(pair.client.recv(&byte, 1), -1);
  const long long ms = MsSince(start);
  EXPECT_EQ(calls.load(), 3);
  EXPECT_GE(ms, 290);
  EXPECT_LT(ms, 2000);

  pair.client.attach_recv_timeout_handler(nullptr, nullptr);
  EXPECT_EQ(pair.client.wait_recv(), 0);
  EXPECT_EQ(pair.client.ready_to_recv(10), 0);
  EXPECT_EQ(pair.client.ready_to_send(10), 1);
}

TEST(k2_socketTest, WaitsWorkAboveDescriptor1024) {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  if (limit.rlim_max < 2048) GTEST_SKIP() << "descriptor limit below 2048";
  const rlimit raised{2048, limit.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &raised), 0);
  // Fill the low descriptors so that the pair's sockets land above 1100: a
  // descriptor set cannot hold them, so the waits must not use one.
  std::vector<int> fillers;
  for (int fd = dup(0); fd >= 0 && fd < 1100; fd = dup(0)) fillers.push_back(fd);
  {
    Pair pair;
    for (int fd : fillers) close(fd);
    fillers.clear();
    ASSERT_TRUE(pair.ok);
    ASSERT_GT(pair.client.get_sok_id(), 1100);
    ASSERT_EQ(pair.peer.send("hi", 2), 0);
    char buffer[2] = {};
    EXPECT_EQ(pair.client.ready_to_recv(1000), 1);
    EXPECT_EQ(pair.client.recv(buffer, 2), 0);
    EXPECT_EQ(std::memcmp(buffer, "hi", 2), 0);
    pair.client.set_recv_timeout(50);
    EXPECT_EQ(pair.client.wait_recv(), 0);
  }
  for (int fd : fillers) close(fd);
  setrlimit(RLIMIT_NOFILE, &limit);
}

/// Echoes five-byte messages until the peer goes; counts its live objects.
class EchoConnection : public k2_connection_base {
 public:
  static std::atomic<int> live;
  static std::atomic<int> served;
  EchoConnection() { ++live; }
  ~EchoConnection() override { --live; }
  k2_connection_base* clone() override { return new EchoConnection; }
  void run() override {
    char message[5];
    while (socket.recv(message, 5) == 0) {
      if (message[0] == 'q') break;  // a client that asks the server to end the connection
      ++served;                      // before the echo, so that a client that has it back sees the count
      if (socket.send(message, 5) != 0) break;
    }
  }
};
std::atomic<int> EchoConnection::live{0};
std::atomic<int> EchoConnection::served{0};

/// Runs a server on 127.0.0.1 with a system-chosen port in a thread of its own.
struct RunningServer {
  k2_server_socket server;
  std::thread thread;
  std::atomic<int> result{0};
  std::atomic<bool> returned{false};
  int port = 0;

  explicit RunningServer(int max_connections = 0) {
    EchoConnection proto;
    server.set_port(0);
    server.set_bind_address(k2_string("127.0.0.1"));
    server.set_max_connections(max_connections);
    server.attach_connection_prototype(&proto);
    thread = std::thread([this] {
      result = server.start();
      returned = true;
    });
    for (int i = 0; i < 200 && port == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      int p = 0;
      if (server.get_sok_id() > 0 && server.get_used_port(&p) == 0) port = p;
    }
  }
  ~RunningServer() {
    server.stop();
    if (thread.joinable()) thread.join();
  }
};

std::unique_ptr<k2_socket> Client(int port) {
  auto client = std::make_unique<k2_socket>();
  if (client->create() != 0 || client->connect(k2_string("127.0.0.1"), port) != 0) return nullptr;
  client->set_recv_timeout(2000);
  client->set_send_timeout(2000);
  return client;
}

TEST(k2_server_socketTest, RefusesToStartWithoutPrototypeOrPort) {
  k2_server_socket server;
  EXPECT_EQ(server.start(), -1);
  EXPECT_EQ(server.get_sok_id(), -1);
  EXPECT_EQ(server.set_port(-1), -1);
  EXPECT_EQ(server.attach_connection_prototype(nullptr), -1);
  EXPECT_EQ(server.set_bind_address(k2_string("localhost")), -1);
  EXPECT_EQ(server.set_max_connections(-1), -1);
  EchoConnection proto;
  EXPECT_EQ(server.attach_connection_prototype(&proto), 0);
  EXPECT_EQ(server.attach_connection_prototype(&proto), 0);  // the first copy is deleted, not leaked
  EXPECT_EQ(server.start(), -1);                             // still no port
  int port = 0;
  EXPECT_EQ(server.get_used_port(&port), -1);
}

TEST(k2_server_socketTest, EchoesToSeveralClientsAndStopsPromptly) {
  EchoConnection::served = 0;
  {
    RunningServer running;
    ASSERT_GT(running.port, 0);
    std::vector<std::unique_ptr<k2_socket>> clients;
    for (int i = 0; i < 4; ++i) {
      clients.push_back(Client(running.port));
      ASSERT_NE(clients.back(), nullptr);
    }
    // All four connections are open at once; each gets its own echo.
    for (int round = 0; round < 3; ++round) {
      for (size_t i = 0; i < clients.size(); ++i) {
        char message[6] = "m0000";
        message[1] = static_cast<char>('0' + i);
        message[4] = static_cast<char>('0' + round);
        ASSERT_EQ(clients[i]->send(message, 5), 0);
        char back[6] = {};
        ASSERT_EQ(clients[i]->recv(back, 5), 0);
        EXPECT_STREQ(back, message);
      }
    }
    EXPECT_EQ(EchoConnection::served.load(), 12);
    EXPECT_EQ(EchoConnection::live.load(), 5);  // prototype copy and four connections

    // The clients stay connected: stop() still ends start() promptly, every thread joined.
    const auto start = Clock::now();
    running.server.stop();
    running.thread.join();
    const long long ms = MsSince(start);
    EXPECT_TRUE(running.returned.load());
    EXPECT_EQ(running.result.load(), -1);
    EXPECT_LT(ms, 500) << "stop took " << ms << " ms";
    EXPECT_EQ(EchoConnection::live.load(), 1);  // only the server's prototype copy
    char byte = 0;
    EXPECT_EQ(clients[0]->recv(&byte, 1), -1);  // the server side is gone
  }
  EXPECT_EQ(EchoConnection::live.load(), 0);
}

TEST(k2_server_socketTest, FinishedConnectionsAreReaped) {
  RunningServer running;
  ASSERT_GT(running.port, 0);
  auto client = Client(running.port);
  ASSERT_NE(client, nullptr);
  ASSERT_EQ(client->send("ping!", 5), 0);
  char back[5];
  ASSERT_EQ(client->recv(back, 5), 0);
  ASSERT_EQ(client->send("quit!", 5), 0);
  const auto start = Clock::now();
  char byte = 0;
  EXPECT_EQ(client->recv(&byte, 1), -1);  // end of stream from the connection's shutdown
  for (int i = 0; i < 100 && EchoConnection::live.load() > 1; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(EchoConnection::live.load(), 1);
  EXPECT_LT(MsSince(start), 500);
}

TEST(k2_server_socketTest, ClientsAboveTheCapAreClosedAtOnce) {
  RunningServer running(2);
  ASSERT_GT(running.port, 0);
  std::vector<std::unique_ptr<k2_socket>> clients;
  for (int i = 0; i < 3; ++i) {
    clients.push_back(Client(running.port));
    ASSERT_NE(clients.back(), nullptr);
    // Served one by one, so that the server has counted each before the next arrives.
    if (i < 2) {
      ASSERT_EQ(clients.back()->send("hello", 5), 0);
      char back[5];
      ASSERT_EQ(clients.back()->recv(back, 5), 0);
    }
  }
  // The third is closed unserved: no echo, the end of the stream instead.
  clients[2]->send("hello", 5);
  char byte = 0;
  EXPECT_EQ(clients[2]->recv(&byte, 1), -1);
  EXPECT_EQ(EchoConnection::live.load(), 3);
  // A place frees up when a connection ends.
  ASSERT_EQ(clients[0]->send("quit!", 5), 0);
  EXPECT_EQ(clients[0]->recv(&byte, 1), -1);
  for (int i = 0; i < 100 && EchoConnection::live.load() > 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  auto late = Client(running.port);
  ASSERT_NE(late, nullptr);
  ASSERT_EQ(late->send("again", 5), 0);
  char back[5];
  EXPECT_EQ(late->recv(back, 5), 0);
}

}  // namespace
