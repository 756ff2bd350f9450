// SoapTestServer.h: runs a server generated from the service descriptions (soapcpp2 -S, a namespace of its
// own) on loopback, one request at a time on a thread of its own, until destroyed.
#ifndef SOAPCLIENT_TESTS_SOAPTESTSERVER_H
#define SOAPCLIENT_TESTS_SOAPTESTSERVER_H

#include "stdsoap2.h"

#include <atomic>
#include <string>
#include <thread>

namespace soaptest {

/// A test server's script that makes it answer with a body element that is neither the response nor a
/// fault.
constexpr const char kForeignBody[] = "foreign";

/// Answers the request being served with an envelope whose body holds a foreign element, and closes the
/// connection: SOAP_STOP, which a service operation returns so that the runtime sends nothing more.
inline int SendForeignBody(struct soap* context) {
  const std::string body =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope "
      "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body><other:Notice "
      "xmlns:other=\"urn:example:other\"><x/></other:Notice></SOAP-ENV:Body></SOAP-ENV:Envelope>";
  const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  context->fsend(context, reply.data(), reply.size());
  soap_closesock(context);
  return SOAP_STOP;
}

class SoapTestServer {
 public:
  using Serve = int (*)(struct soap*);
  explicit SoapTestServer(Serve serve);
  /// On a port of the caller's choice (a fixed port that a peer expects, inside a network namespace
  /// of the test's own); Ok() is false when it cannot be bound.
  SoapTestServer(Serve serve, int port);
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
