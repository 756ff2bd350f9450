/*
 * Accepts connections one at a time on a thread and hands each to the serve function, while a
 * receive hook copies the raw bytes for RawRequest. The constructor learns the port before it
 * starts the thread, and the destructor joins the thread before it frees the context.
 */
#include "SoapTestServer.h"

#include "ServiceSoapClient/SoapSettings.h"

#include <netinet/in.h>
#include <sys/socket.h>

namespace soaptest {

namespace {

struct Connection {
  size_t (*receive)(struct soap*, char*, size_t);
  std::string raw;
};

// The request's header is read and skipped; the response carries none.
int DropHeader(struct soap* context) {
  context->header = nullptr;
  return SOAP_OK;
}

// Appends only the n bytes actually received, so a read that returns 0 adds nothing.
size_t Recording(struct soap* context, char* buffer, size_t length) {
  auto* connection = static_cast<Connection*>(context->user);
  const size_t n = connection->receive(context, buffer, length);
  connection->raw.append(buffer, n);
  return n;
}

}  // namespace

SoapTestServer::SoapTestServer(Serve serve) : SoapTestServer(serve, 0) {}

SoapTestServer::SoapTestServer(Serve serve, int port) : m_serve(serve), m_context(SOAP_IO_DEFAULT) {
  soap_set_namespaces(&m_context, ztsoap::ServiceNamespaces());
  m_context.bind_flags = SO_REUSEADDR;
  m_context.accept_timeout = -100000;  // 100 ms, so that the thread sees the stop
  m_context.recv_timeout = 5;
  m_context.fheader = DropHeader;
  m_context.send_timeout = 5;
  if (!soap_valid_socket(soap_bind(&m_context, "127.0.0.1", port, 8))) return;
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (getsockname(m_context.master, reinterpret_cast<sockaddr*>(&address), &length) != 0) return;
  // Still 0 after an early return above, which Ok() reports as failure.
  m_port = ntohs(address.sin_port);
  m_thread = std::thread([this] { Run(); });
}

SoapTestServer::~SoapTestServer() {
  // An idle thread sees this once its accept times out, after about 100 ms.
  m_stop = true;
  if (m_thread.joinable()) m_thread.join();
  soap_destroy(&m_context);
  soap_end(&m_context);
  soap_done(&m_context);
}

std::string SoapTestServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

const std::string& SoapTestServer::RawRequest(struct soap* context) {
  return static_cast<Connection*>(context->user)->raw;
}

void SoapTestServer::Run() {
  while (!m_stop) {
    if (!soap_valid_socket(soap_accept(&m_context))) continue;
    // Lives for one request, so the hook and the user pointer are reset below before it goes.
    Connection connection{m_context.frecv, {}};
    m_context.user = &connection;
    m_context.frecv = Recording;
    m_serve(&m_context);
    m_context.frecv = connection.receive;
    m_context.user = nullptr;
    soap_destroy(&m_context);
    soap_end(&m_context);
  }
}

}  // namespace soaptest
