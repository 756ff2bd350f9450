// SdkParkedBudgetTest.cpp: whole requests waiting for a worker of their peer's share stay charged to the
// read budget, their body copied out of the read blocks as well as the bytes read, until they start or
// are dropped.
#include "UpnpSdk.h"

#include "HttpServer.h"
#include "SdkTestUtil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace sdktest;

namespace {

constexpr const char* kPeer = "127.0.0.15";
/// The padding of each waiting request's body: far above its headers.
constexpr size_t kPad = 64 * 1024;

/// "Hold" waits for the gate; every other action is answered at once.
struct Gate {
  std::mutex lock;
  std::condition_variable changed;
  int holding = 0;
  bool open = false;
};

int HoldingDevice(Upnp_EventType type, void* event, void* cookie) {
  auto* gate = static_cast<Gate*>(cookie);
  if (type != UPNP_CONTROL_ACTION_REQUEST) return 0;
  if (std::string(static_cast<Upnp_Action_Request*>(event)->ActionName) != "Hold") return 0;
  std::unique_lock<std::mutex> g(gate->lock);
  ++gate->holding;
  gate->changed.notify_all();
  gate->changed.wait_for(g, std::chrono::seconds(30), [gate] { return gate->open; });
  return 0;
}

std::string Action(const std::string& name, size_t pad = 0) {
  const std::string body = std::string("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">") +
                           "<s:Body><u:" + name + " xmlns:u=\"" + kServiceType + "\"/></s:Body>" +
                           std::string(pad, ' ') + "</s:Envelope>";
  return "POST /control/Test-1 HTTP/1.1\r\nHOST: x\r\nSOAPACTION: \"" + std::string(kServiceType) + "#" +
         name + "\"\r\nCONTENT-LENGTH: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

class ParkedBudgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two workers at most: a share of one, which the held action takes.
    ASSERT_EQ(UpnpSetThreadPoolParams(1, 2, 2, 5000), UPNP_E_SUCCESS);
    ASSERT_EQ(UpnpInit("127.0.0.1", 0), UPNP_E_SUCCESS);
    port = UpnpGetServerPort();
    IXML_Document* desc = nullptr;
    ASSERT_EQ(ixmlParseBufferEx(Description(NewUdn(), NewUdn()).c_str(), &desc), IXML_SUCCESS);
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/desc.xml";
    ASSERT_EQ(UpnpRegisterRootDeviceDoc(desc, url.c_str(), HoldingDevice, &gate, &handle), UPNP_E_SUCCESS);
    ixmlDocument_free(desc);
  }
  void TearDown() override {
    Open();
    for (auto& t : clients) t.join();
    for (int fd : fds) close(fd);
    EXPECT_EQ(UpnpFinish(), UPNP_E_SUCCESS);
    UpnpSetThreadPoolParams(2, 60, 2, 5000);
  }

  void Open() {
    std::lock_guard<std::mutex> g(gate.lock);
    gate.open = true;
    gate.changed.notify_all();
  }

  /// A held action takes the peer's share; `count` padded requests of the peer then wait whole.
  void Park(int count) {
    clients.emplace_back([this] { RawReply(port, Action("Hold"), 40, kPeer); });
    {
      std::unique_lock<std::mutex> g(gate.lock);
      ASSERT_TRUE(gate.changed.wait_for(g, std::chrono::seconds(5), [&] { return gate.holding == 1; }));
    }
    const std::string waiting = Action("Echo", kPad);
    for (int i = 0; i < count; ++i) {
      const int fd = ConnectLoopback(port, kPeer);
      ASSERT_GE(fd, 0);
      fds.push_back(fd);
      ASSERT_EQ(send(fd, waiting.data(), waiting.size(), MSG_NOSIGNAL), static_cast<ssize_t>(waiting.size()));
    }
    const std::vector<std::string> peers{kPeer};
    for (int i = 0; i < 250 && UnreadAtDevice(port, peers) + UnsentBy(fds) > 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(UnreadAtDevice(port, peers), 0);
  }

  /// What the budget holds once it holds `bytes` at least, or after `ms`.
  static size_t Charged(size_t bytes, int ms) {
    for (int i = 0; i < ms / 20 && upnpsdk::BufferedBytes() < bytes; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return upnpsdk::BufferedBytes();
  }
  /// What the budget holds once it holds nothing, or after `ms`.
  static size_t Released(int ms) {
    for (int i = 0; i < ms / 20 && upnpsdk::BufferedBytes() > 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return upnpsdk::BufferedBytes();
  }

  unsigned short port = 0;
  Gate gate;
  UpnpDevice_Handle handle = -1;
  std::vector<std::thread> clients;
  std::vector<int> fds;
};

}  // namespace

// Each waiting request holds its bytes as read and its body copied out of them: both are charged,
// and both are given back once a worker takes it.
TEST_F(ParkedBudgetTest, AWaitingRequestIsChargedItsBytesAndItsBodyUntilItStarts) {
  Park(3);
  EXPECT_GE(Charged(3 * 2 * kPad, 2000), 3 * 2 * kPad);
  Open();
  EXPECT_EQ(Released(5000), 0u);
  for (int fd : fds) {
    pollfd p{fd, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 5000), 1) << "a waiting request was not answered";
  }
}

// A request that waited its ten seconds for a worker goes unanswered, and its bytes go with it while
// the request that holds the share still runs.
TEST_F(ParkedBudgetTest, AWaitingRequestDroppedAtItsDeadlineGivesItsChargeBack) {
  Park(1);
  EXPECT_GE(Charged(2 * kPad, 2000), 2 * kPad);
  EXPECT_EQ(Released(12000), 0u);
  std::lock_guard<std::mutex> g(gate.lock);
  EXPECT_FALSE(gate.open);
  EXPECT_EQ(gate.holding, 1);
}
