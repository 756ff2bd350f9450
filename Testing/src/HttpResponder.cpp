#include "ZtTesting/HttpResponder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace zttest {

namespace {

constexpr int kStallMs = 5000;
constexpr size_t kMaxRequest = 64u << 20;

// Waits for fd to be readable, or the wake pipe; false on time-out or wake.
bool WaitReadable(int fd, int wake, int timeoutMs) {
  pollfd fds[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
  const int n = poll(fds, wake >= 0 ? 2 : 1, timeoutMs);
  return n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && (wake < 0 || fds[1].revents == 0);
}

bool SendAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

std::string Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 202:
      return "Accepted";
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

}  // namespace

std::string HttpRequest::Header(const std::string& name) const {
  for (const auto& h : headers)
    if (strcasecmp(h.first.c_str(), name.c_str()) == 0) return h.second;
  return "";
}

HttpResponder::HttpResponder() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || pipe(m_wake) != 0) {
    close(fd);
    return;
  }
  m_port = ntohs(address.sin_port);
  m_listener = fd;
  SetReply(200, "");
  m_thread = std::thread([this] { Serve(); });
}

HttpResponder::~HttpResponder() {
  if (m_listener < 0) return;
  const char stop = 1;
  (void)!write(m_wake[1], &stop, 1);
  m_thread.join();
  close(m_listener);
  close(m_wake[0]);
  close(m_wake[1]);
}

std::string HttpResponder::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void HttpResponder::SetReply(int status, const std::string& body) {
  SetRawReply("HTTP/1.1 " + std::to_string(status) + " " + Reason(status) +
              "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
              "\r\nConnection: close\r\n\r\n" + body);
}

void HttpResponder::SetRawReply(const std::string& bytes) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_reply = bytes;
}

void HttpResponder::SetAnswer(std::function<std::string(const HttpRequest&)> answer) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_answer = std::move(answer);
}

void HttpResponder::SetDelay(std::chrono::milliseconds delay) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_delay = delay;
}

std::vector<HttpRequest> HttpResponder::Requests() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_requests;
}

std::vector<HttpRequest> HttpResponder::WaitForRequests(size_t count,
                                                        std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(m_lock);
  m_arrived.wait_for(lock, timeout, [&] { return m_requests.size() >= count; });
  return m_requests;
}

void HttpResponder::Serve() {
  for (;;) {
    pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 || fds[1].revents != 0) return;
    const int fd = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    HttpRequest request;
    if (ReadRequest(fd, &request)) {
      std::string reply;
      std::chrono::milliseconds delay{0};
      std::function<std::string(const HttpRequest&)> answer;
      {
        std::lock_guard<std::mutex> lock(m_lock);
        m_requests.push_back(request);
        reply = m_reply;
        delay = m_delay;
        answer = m_answer;
      }
      if (answer) reply = answer(request);
      m_arrived.notify_all();
      // The delay ends early when the responder is destroyed.
      pollfd wake = {m_wake[0], POLLIN, 0};
      if (delay.count() > 0 && poll(&wake, 1, static_cast<int>(delay.count())) != 0) {
        close(fd);
        return;
      }
      SendAll(fd, reply);
    }
    shutdown(fd, SHUT_WR);
    close(fd);
  }
}

bool HttpResponder::ReadRequest(int fd, HttpRequest* request) {
  std::string data;
  size_t headerEnd = std::string::npos;
  char buffer[65536];
  auto more = [&]() {
    if (data.size() > kMaxRequest || !WaitReadable(fd, m_wake[0], kStallMs)) return false;
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    data.append(buffer, static_cast<size_t>(n));
    return true;
  };
  while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos)
    if (!more()) return false;
  size_t lineEnd = data.find("\r\n");
  request->requestLine = data.substr(0, lineEnd);
  size_t at = lineEnd + 2;
  while (at < headerEnd) {
    const size_t end = data.find("\r\n", at);
    const std::string line = data.substr(at, end - at);
    const size_t colon = line.find(':');
    std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
    while (!value.empty() && value[0] == ' ') value.erase(0, 1);
    request->headers.emplace_back(line.substr(0, colon), value);
    at = end + 2;
  }
  const size_t bodyStart = headerEnd + 4;
  if (strcasecmp(request->Header("Transfer-Encoding").c_str(), "chunked") == 0) {
    size_t pos = bodyStart;
    for (;;) {
      size_t sizeEnd;
      while ((sizeEnd = data.find("\r\n", pos)) == std::string::npos)
        if (!more()) return false;
      const size_t size = std::strtoul(data.substr(pos, sizeEnd - pos).c_str(), nullptr, 16);
      while (data.size() < sizeEnd + 2 + size + 2)
        if (!more()) return false;
      if (size == 0) return true;
      request->body.append(data, sizeEnd + 2, size);
      pos = sizeEnd + 2 + size + 2;
    }
  }
  const size_t length = std::strtoul(request->Header("Content-Length").c_str(), nullptr, 10);
  if (length > kMaxRequest) return false;
  while (data.size() < bodyStart + length)
    if (!more()) return false;
  request->body = data.substr(bodyStart, length);
  return true;
}

}  // namespace zttest
