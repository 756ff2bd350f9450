// SmKeyServerTest.cpp: the key-registration port against idle and crowding peers.
#include "System/SmKeyServer.h"
#include "System/SmKeyStore.h"
#include "System/SmStore.h"

#include "SystemManagerProcess.h"
#include "ZtTesting/IdlePeers.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// A registration the server accepts: 32 bytes of modulus, 3 of exponent.
const std::string kRegistration =
    "[keyRegRequest]\ndevUdn=uuid:dev-1\ndeviceName=Camera\nkeyNBits=256\npubKeyEBuff=AQEB\n"
    "pubKeyNBuff=WlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlo=\n";

class SmKeyServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port = smtest::FreePort();
    ASSERT_GT(port, 0);
  }
  bool Start(const peerserve::Limits& limits = sm::SmKeyServer::DefaultLimits()) {
    return server.Start("127.0.0.1", port, limits);
  }
  // The reply to a registration from `from`, and how long it took.
  std::string Register(const char* from, double* seconds) {
    const auto start = Clock::now();
    std::string reply = smtest::Exchange(from, port, kRegistration, 10);
    *seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return reply;
  }

  zttest::TempDir dir{"smkeysrv"};
  std::shared_ptr<sm::SmStore> store = std::make_shared<sm::SmStore>(dir.Path());
  sm::SmKeyStore keys{store};
  sm::SmKeyServer server{keys, [](std::string& udn, std::string& n, std::string& e) {
                           udn = "uuid:sm";
                           n = "Tk4=";
                           e = "RUU=";
                           return true;
                         }};
  int port = 0;
};

TEST_F(SmKeyServerTest, ARegistrationIsAnsweredWithinTwoSecondsWhileSixtyFourIdlePeersHoldConnections) {
  ASSERT_TRUE(Start());
  zttest::IdlePeers idle;
  // Silent ones and ones that sent a byte and stopped, each from an address of its own.
  ASSERT_TRUE(idle.AddTcpHosts(port, 2, 32));
  ASSERT_TRUE(idle.AddTcpHosts(port, 34, 32, "["));
  double seconds = 0;
  const std::string reply = Register("127.0.0.1", &seconds);
  EXPECT_NE(reply.find("dmUdn=uuid:sm"), std::string::npos) << reply;
  EXPECT_LT(seconds, 2.0);
}

TEST_F(SmKeyServerTest, AnIdleConnectionIsDroppedAtTheReadTimeOut) {
  peerserve::Limits limits = sm::SmKeyServer::DefaultLimits();
  EXPECT_EQ(limits.readSeconds, sm::SmKeyServer::kRequestSeconds);
  limits.readSeconds = 1;
  ASSERT_TRUE(Start(limits));
  zttest::IdlePeers idle;
  const auto start = Clock::now();
  ASSERT_TRUE(idle.AddTcp(port, "127.0.0.2", 1));
  EXPECT_FALSE(idle.ClosedWithin(0, 700));
  EXPECT_TRUE(idle.ClosedWithin(0, 1100));
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 1.8);
}

// Bytes coming faster than the quiet gap, on and on: the read time is for the whole request, so the
// peer is answered and closed at it, not kept for as long as it trickles.
TEST_F(SmKeyServerTest, APeerTricklingBytesIsAnsweredAndClosedAtTheReadTimeOut) {
  peerserve::Limits limits = sm::SmKeyServer::DefaultLimits();
  limits.readSeconds = 1;
  ASSERT_TRUE(Start(limits));
  zttest::IdlePeers peers;
  const auto start = Clock::now();
  ASSERT_TRUE(peers.AddTcp(port, "127.0.0.2", 1, "["));
  bool closed = false;
  while (!closed && std::chrono::duration<double>(Clock::now() - start).count() < 8.0) {
    if (::send(peers.Fd(0), "k", 1, MSG_NOSIGNAL) != 1) break;
    closed = peers.ClosedWithin(0, 30);
  }
  const double at = std::chrono::duration<double>(Clock::now() - start).count();
  EXPECT_TRUE(closed || peers.ClosedWithin(0, 1000)) << "still open after " << at << " s";
  EXPECT_LT(at, 5.0);
}

TEST_F(SmKeyServerTest, OneAddressAndAllPeersHoldAtMostTheirBounds) {
  peerserve::Limits limits = sm::SmKeyServer::DefaultLimits();
  limits.maxPerPeer = 2;
  limits.maxConnections = 3;
  ASSERT_TRUE(Start(limits));
  zttest::IdlePeers idle;
  ASSERT_TRUE(idle.AddTcp(port, "127.0.0.2", 3));
  EXPECT_TRUE(idle.ClosedWithin(2, 2000)) << "the third of one address";
  EXPECT_FALSE(idle.ClosedWithin(0, 0));
  EXPECT_FALSE(idle.ClosedWithin(1, 0));
  ASSERT_TRUE(idle.AddTcp(port, "127.0.0.3", 1));
  EXPECT_FALSE(idle.ClosedWithin(3, 300)) << "three in all";
  // A fourth pushes out the oldest that still waits for its request.
  double seconds = 0;
  const std::string reply = Register("127.0.0.1", &seconds);
  EXPECT_NE(reply.find("dmUdn=uuid:sm"), std::string::npos) << reply;
  EXPECT_TRUE(idle.ClosedWithin(0, 2000));
  EXPECT_FALSE(idle.ClosedWithin(1, 0));
  EXPECT_FALSE(idle.ClosedWithin(3, 0));
}

}  // namespace
