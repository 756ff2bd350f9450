// SoapBenchServer.h: the loopback HTTP server of the SOAP client benchmarks: reads one request at a time
// (a Content-Length body or a chunked one), answers with the reply of the moment and closes.
#ifndef ZT_BENCH_SOAPBENCHSERVER_H
#define ZT_BENCH_SOAPBENCHSERVER_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

class SoapBenchServer {
 public:
  SoapBenchServer() {
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listener, 64) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      std::abort();
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Run(); });
  }
  ~SoapBenchServer() {
    m_stop = true;
    m_thread.join();
    close(m_listener);
  }
  SoapBenchServer(const SoapBenchServer&) = delete;
  SoapBenchServer& operator=(const SoapBenchServer&) = delete;

  uint16_t Port() const { return m_port; }
  void SetReply(const std::string* reply) { m_reply = reply; }
  const std::string& LastRequest() const { return m_request; }
  /// How many requests came chunked.
  int Chunked() const { return m_chunked; }

 private:
  // Whether the request has come whole: its Content-Length body, or a chunked body's last (empty) chunk.
  static bool Complete(const std::string& request) {
    const size_t end = request.find("\r\n\r\n");
    if (end == std::string::npos) return false;
    const size_t length = request.find("Content-Length: ");
    if (length != std::string::npos && length < end)
      return request.size() >= end + 4 + std::strtoul(request.c_str() + length + 16, nullptr, 10);
    return request.find("\r\n0\r\n\r\n", end) != std::string::npos;
  }

  void Run() {
    while (!m_stop) {
      pollfd fd{m_listener, POLLIN, 0};
      if (poll(&fd, 1, 100) <= 0) continue;
      const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      std::string request;
      char buffer[65536];
      ssize_t n = 0;
      while (!Complete(request) && (n = recv(client, buffer, sizeof buffer, 0)) > 0)
        request.append(buffer, static_cast<size_t>(n));
      if (request.find("Transfer-Encoding: chunked") != std::string::npos) ++m_chunked;
      m_request = request;
      const std::string& reply = *m_reply;
      for (size_t sent = 0; sent < reply.size();) {
        n = send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
      shutdown(client, SHUT_WR);
      while (recv(client, buffer, sizeof buffer, 0) > 0) {
      }
      close(client);
    }
  }

  int m_listener = -1;
  uint16_t m_port = 0;
  std::atomic<bool> m_stop{false};
  std::atomic<const std::string*> m_reply{nullptr};
  std::atomic<int> m_chunked{0};
  std::string m_request;
  std::thread m_thread;
};

#endif
