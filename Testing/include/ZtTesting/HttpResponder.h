// HttpResponder.h: a loopback HTTP peer that answers every request with one configured reply and records
// what it was sent, for tests of clients that post (SOAP proxies).
#ifndef ZTTESTING_HTTPRESPONDER_H
#define ZTTESTING_HTTPRESPONDER_H

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zttest {

/// One request as it arrived: the request line, the header lines (name and
/// value, in order) and the body (Content-Length bytes, or the chunks joined).
struct HttpRequest {
  std::string requestLine;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  /// The value of the first header named `name` (case-insensitive), or "".
  std::string Header(const std::string& name) const;
};

/// Listens on 127.0.0.1 at a port of the system's choice and serves one
/// connection at a time until destroyed: reads a request, waits the
/// configured delay, writes the configured reply and closes. Every wait is
/// bounded (a request that stalls for 5 s is dropped).
class HttpResponder {
 public:
  HttpResponder();
  ~HttpResponder();
  HttpResponder(const HttpResponder&) = delete;
  HttpResponder& operator=(const HttpResponder&) = delete;

  /// False when the socket could not be set up (the test fails on it).
  bool Ok() const { return m_listener >= 0; }
  uint16_t Port() const { return m_port; }
  /// "http://127.0.0.1:<port>" followed by path.
  std::string Url(const std::string& path) const;

  /// Answers with this status and a text/xml body.
  void SetReply(int status, const std::string& body);
  /// Answers with exactly these bytes (status line and headers included).
  void SetRawReply(const std::string& bytes);
  void SetDelay(std::chrono::milliseconds delay);
  /// Answers each request with the bytes `answer` makes of it (status line
  /// and headers included), in place of the configured reply; an empty
  /// function restores that reply. Called on the responder's thread.
  void SetAnswer(std::function<std::string(const HttpRequest&)> answer);

  /// The requests read so far.
  std::vector<HttpRequest> Requests() const;
  /// The requests read so far, once there are at least `count` or the time-out has passed.
  std::vector<HttpRequest> WaitForRequests(size_t count,
                                           std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

 private:
  void Serve();
  bool ReadRequest(int fd, HttpRequest* request);

  int m_listener = -1;
  int m_wake[2] = {-1, -1};
  uint16_t m_port = 0;
  mutable std::mutex m_lock;
  mutable std::condition_variable m_arrived;
  std::string m_reply;
  std::function<std::string(const HttpRequest&)> m_answer;
  std::chrono::milliseconds m_delay{0};
  std::vector<HttpRequest> m_requests;
  std::thread m_thread;
};

}  // namespace zttest

#endif
