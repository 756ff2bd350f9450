// SecuritySetupTest.cpp: the message security of a process started outside its device directory.
#include "System/RkException.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrSecurity.h"
#include "System/ZtResult.h"
#include "ZtTesting/LibMap.h"
#include "ZtTesting/LogCapture.h"

#include "UpnpSdk.h"

#include <arpa/inet.h>
#include <gcrypt.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <string>

namespace {

ZentorrSecurity& Security() { return ZentorrControlPoint::security; }

// A datagram socket on loopback: a NOTIFY the SDK sends there arrives as
// the security hook left it.
class Receiver {
 public:
  Receiver() {
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_fd >= 0 && bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      m_port = ntohs(address.sin_port);
  }
  ~Receiver() {
    if (m_fd >= 0) close(m_fd);
  }
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;

  bool Ready() const { return m_port != 0; }

  // What a NOTIFY sent through the SDK looks like on the wire; "" when
  // nothing came.
  std::string Notified() {
    const std::string url = "httpu://127.0.0.1:" + std::to_string(m_port) + "/event";
    EXPECT_EQ(UpnpNotifyURL(url.c_str(), "NT: upnp:event\r\n", "x"), UPNP_E_SUCCESS);
    pollfd wait{m_fd, POLLIN, 0};
    if (poll(&wait, 1, 20000) != 1) return std::string();
    char buffer[4096];
    const ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
  }

 private:
  int m_fd = -1;
  unsigned short m_port = 0;
};

int EnableFailure(unsigned int mode) {
  try {
    Security().Enable(mode);
  } catch (const CRkException& e) {
    return e.GetEResult();
  }
  return 0;
}

// This program runs outside any device directory: the library map that
// names the token class's library could not be read as libZtClient loaded.
TEST(SecuritySetupTest, ValidationIsRefusedUntilTheProcessIsInItsDeviceDirectory) {
  ASSERT_NE(access("Private/Libmap.xml", F_OK), 0) << "started in a device directory";
  Security().SetUUID("uuid:security-setup-test");
  gcry_sexp_t priv = nullptr;
  gcry_sexp_t pub = nullptr;
  Security().GenerateKeyPair(priv, pub);
  Security().SetLocalKeyPair(priv, pub);
  gcry_sexp_release(priv);
  gcry_sexp_release(pub);
  Receiver receiver;
  ASSERT_TRUE(receiver.Ready());

  {
    zttest::LogCapture log;
    // Refused each time, and logged only once (as the library loaded).
    for (int attempt = 0; attempt < 2; ++attempt) {
      EXPECT_EQ(EnableFailure(1), ZT_RESULT::kUnavailable);
      EXPECT_EQ(Security().GetMode(), 2u);
    }
    for (const zttest::LogCapture::Line& line : log.Lines())
      EXPECT_EQ(line.second.find("ZentorrSecurity"), std::string::npos) << line.second;
  }
  // Signing alone may be asked for; no hook signs, though.
  EXPECT_EQ(EnableFailure(0), 0);
  EXPECT_EQ(Security().GetMode(), 2u);
  EXPECT_EQ(receiver.Notified().find("PRAGMA:"), std::string::npos);
  // A local requirement is refused the same way and not claimed either.
  Security().SetRequiredMode(1);
  EXPECT_EQ(Security().GetMode(), 2u);
  EXPECT_EQ(EnableFailure(0), ZT_RESULT::kUnavailable);
  Security().SetRequiredMode(0);
  Security().Disable();

  char previous[PATH_MAX];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(zttest::DeviceDir()), 0);
  const int enabled = EnableFailure(1);
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_EQ(enabled, 0);
  EXPECT_EQ(Security().GetMode(), 3u);

  // The hook is in: what the SDK sends is signed, and the check takes
  // that and refuses a message without the header.
  const std::string sent = receiver.Notified();
  EXPECT_NE(sent.find("\r\nPRAGMA: {UUID=uuid:security-setup-test;"), std::string::npos) << sent;
  EXPECT_EQ(Security().ValidateSecurityPragma(sent.c_str()), 1);
  EXPECT_EQ(Security().ValidateSecurityPragma("NOTIFY /event HTTP/1.1\r\nCONTENT-LENGTH: 1\r\n\r\nx"), 0);
  Security().Disable();
}

}  // namespace
