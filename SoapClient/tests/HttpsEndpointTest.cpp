#include "EventArbitrationProxy.h"
#include "MaintenanceTestServer.h"
#include "ServiceSoapClient/SoapSettings.h"
#include "SoapTestSupport.h"
#include "ZtTesting/Command.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

// A test CA, a server certificate it signed for 127.0.0.1, one it signed for another name, and one for
// 127.0.0.1 that it did not sign,
// each server file holding its key and certificate; made by the openssl tool into a folder of the test's.
class TestCertificates {
 public:
  TestCertificates() {
    const std::string d = m_dir.Path();
    const std::string script =
        "cd " + d +
        " && openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 1 -subj '/CN=Test CA'"
        " && openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj '/CN=127.0.0.1'"
        " && printf 'subjectAltName=DNS:127.0.0.1,IP:127.0.0.1\\n' > san.ext"
        " && openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 1 -extfile "
        "san.ext"
        " -out server.crt && cat server.key server.crt > server.pem"
        " && openssl req -newkey rsa:2048 -nodes -keyout other.key -out other.csr -subj "
        "'/CN=elsewhere.invalid'"
        " && printf 'subjectAltName=DNS:elsewhere.invalid\\n' > other.ext"
        " && openssl x509 -req -in other.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 1 -extfile "
        "other.ext"
        " -out other.crt && cat other.key other.crt > other.pem"
        " && openssl req -x509 -newkey rsa:2048 -nodes -keyout rogue.key -out rogue.crt -days 1 -subj "
        "'/CN=127.0.0.1'"
        " -addext 'subjectAltName=DNS:127.0.0.1,IP:127.0.0.1' && cat rogue.key rogue.crt > rogue.pem";
    bool ran = false;
    m_output = zttest::RunCommand("(" + script + ") 2>&1", &ran);
    m_ok = ran;
  }
  bool Ok() const { return m_ok; }
  const std::string& Output() const { return m_output; }
  std::string File(const char* name) const { return m_dir.Path() + "/" + name; }

 private:
  zttest::TempDir m_dir;
  std::string m_output;
  bool m_ok = false;
};

// The maintenance services behind TLS on 127.0.0.1, with the key and certificate of the file given.
class HttpsServer {
 public:
  explicit HttpsServer(const std::string& keyFile) : m_context(SOAP_IO_DEFAULT) {
    soap_set_namespaces(&m_context, ztsoap::ServiceNamespaces());
    m_context.bind_flags = SO_REUSEADDR;
    m_context.accept_timeout = -100000;  // 100 ms, so that the thread sees the stop
    m_context.recv_timeout = 5;
    m_context.send_timeout = 5;
    if (soap_ssl_server_context(&m_context, SOAP_SSL_DEFAULT, keyFile.c_str(), nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr) != SOAP_OK)
      return;
    if (!soap_valid_socket(soap_bind(&m_context, "127.0.0.1", 0, 8))) return;
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (getsockname(m_context.master, reinterpret_cast<sockaddr*>(&address), &length) != 0) return;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] {
      // A client that refuses the certificate after the handshake closes before the reply is written:
      // the write fails instead of ending the process.
      sigset_t pipe;
      sigemptyset(&pipe);
      sigaddset(&pipe, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
      while (!m_stop) {
        if (!soap_valid_socket(soap_accept(&m_context))) continue;
        if (soap_ssl_accept(&m_context) == SOAP_OK) soaptest::ServeMaintenance(&m_context);
        soap_destroy(&m_context);
        soap_end(&m_context);
        soap_closesock(&m_context);
      }
    });
  }
  ~HttpsServer() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    soap_destroy(&m_context);
    soap_end(&m_context);
    soap_done(&m_context);
  }
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;

  bool Ok() const { return m_port != 0; }
  std::string Url() const {
    return "https://127.0.0.1:" + std::to_string(m_port) + "/control/EventArbitration-1";
  }

 private:
  struct soap m_context;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

int Subscribe(EventArbitrationProxy& proxy, const std::string& url) {
  proxy.soap_endpoint = url.c_str();
  return proxy.SubscribeToEvent(soap_new__EventArbitration__SubscribeToEvent(&proxy),
                                soap_new__EventArbitration__SubscribeToEventResponse(&proxy));
}

// With the test CA the call goes through; against a certificate the CA did not sign or signed for another
// host name, or without the CA
// (verification is on by default), it fails in the handshake.
TEST(HttpsEndpointTest, TheServerCertificateIsVerified) {
  bool have = false;
  zttest::RunCommand("command -v openssl", &have);
  if (!have) GTEST_SKIP() << "no openssl tool to make the test CA";
  TestCertificates certificates;
  ASSERT_TRUE(certificates.Ok()) << certificates.Output();
  HttpsServer signedServer(certificates.File("server.pem"));
  HttpsServer rogueServer(certificates.File("rogue.pem"));
  HttpsServer otherServer(certificates.File("other.pem"));
  ASSERT_TRUE(signedServer.Ok());
  ASSERT_TRUE(otherServer.Ok());
  ASSERT_TRUE(rogueServer.Ok());
  soaptest::ScriptMaintenance("");

  EventArbitrationProxy trusting;
  ASSERT_EQ(soap_ssl_client_context(&trusting, SOAP_SSL_DEFAULT, nullptr, nullptr,
                                    certificates.File("ca.pem").c_str(), nullptr, nullptr),
            SOAP_OK);
  EXPECT_EQ(Subscribe(trusting, signedServer.Url()), SOAP_OK);
  EXPECT_EQ(soaptest::MaintenanceCalls().size(), 1u);

  EventArbitrationProxy misled;
  ASSERT_EQ(soap_ssl_client_context(&misled, SOAP_SSL_DEFAULT, nullptr, nullptr,
                                    certificates.File("ca.pem").c_str(), nullptr, nullptr),
            SOAP_OK);
  EXPECT_EQ(Subscribe(misled, rogueServer.Url()), SOAP_SSL_ERROR);
  EXPECT_EQ(Subscribe(misled, otherServer.Url()), SOAP_SSL_ERROR);

  EventArbitrationProxy unconfigured;
  EXPECT_EQ(Subscribe(unconfigured, signedServer.Url()), SOAP_SSL_ERROR);
  EXPECT_EQ(soaptest::MaintenanceCalls().size(), 1u);
}

}  // namespace
