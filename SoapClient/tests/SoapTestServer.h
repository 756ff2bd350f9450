// SoapTestServer.h: runs a server generated from the service descriptions (soapcpp2 -S, a namespace of its
// own) on loopback, one request at a time on a thread of its own, until destroyed.
#ifndef SOAPCLIENT_TESTS_SOAPTESTSERVER_H
#define SOAPCLIENT_TESTS_SOAPTESTSERVER_H

#include "stdsoap2.h"

#include <atomic>
#include <string>
#include <thread>

namespace soaptest {

class SoapTestServer {
 public:
  using Serve = int (*)(struct soap*);
  explicit SoapTestServer(Serve serve);
  ~SoapTestServer();
  SoapTestServer(const SoapTestServer&) = delete;
  SoapTestServer& operator=(const SoapTestServer&) = delete;

  bool Ok() const { return m_port != 0; }
  /// "http://127.0.0.1:<port>" followed by path.
  std::string Url(const std::string& path) const;

  /// The raw bytes of the request being served (headers and body), for an operation that needs more
  /// than its record (the caller's user id in the header, which the records do not keep).
  static const std::string& RawRequest(struct soap* context);

 private:
  void Run();

  Serve m_serve;
  struct soap m_context;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

}  // namespace soaptest

#endif
