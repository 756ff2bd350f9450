// SdkReadShareSequenceTest.cpp: one address's requests one after another, together far past its share
// of the bytes being read: each gives its share back when it is answered or its peer goes, so the
// address is never shut out by what it sent before.
#include "UpnpSdk.h"

#include "Limits.h"
#include "SdkTestUtil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace sdktest;

namespace {

int DeviceCallback(Upnp_EventType, void*, void*) { return 0; }

constexpr const char* kFrom = "127.0.4.1";
// Requests of nearly the body bound; forty of them hold a quarter more than the address's share.
constexpr size_t kBody = 1024 * 1024 - 1024;
constexpr int kRequests = 40;
static_assert(kRequests * kBody >
                  upnpsdk::limits::kMaxBufferedBytesPerPeer + upnpsdk::limits::kMaxBufferedBytesPerPeer / 5,
              "the requests must pass the address's share together");

std::string Head(size_t length) {
  return "POST /control/Test-1 HTTP/1.1\r\nHOST: x\r\nSOAPACTION: \"" + std::string(kServiceType) +
         "#Echo\"\r\nCONTENT-LENGTH: " + std::to_string(length) + "\r\n\r\n";
}

class ReadShareSequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(UpnpInit("127.0.0.1", 0), UPNP_E_SUCCESS);
    port = UpnpGetServerPort();
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    IXML_Document* desc = nullptr;
    ASSERT_EQ(ixmlParseBufferEx(Description(NewUdn(), NewUdn()).c_str(), &desc), IXML_SUCCESS);
    ASSERT_EQ(UpnpRegisterRootDeviceDoc(desc, (base + "/desc.xml").c_str(), DeviceCallback, nullptr, &handle),
              UPNP_E_SUCCESS);
    ixmlDocument_free(desc);
  }
  void TearDown() override { EXPECT_EQ(UpnpFinish(), UPNP_E_SUCCESS); }

  // The status line of the answer to `request` from kFrom.
  std::string StatusOf(const std::string& request) {
    const std::string reply = RawReply(port, request, 10, kFrom);
    return reply.substr(0, reply.find("\r\n"));
  }
  std::string WholeRequest() { return StatusOf(Head(kBody) + std::string(kBody, ' ')); }

  unsigned short port = 0;
  UpnpDevice_Handle handle = -1;
};

}  // namespace

// Every request is answered, the last as the first, whether the device read it whole or refused it
// while reading: a share of the bytes or of the workers kept after an answer would shut the address
// out part of the way.
TEST_F(ReadShareSequenceTest, RequestsOneAfterAnotherAreAllAnswered) {
  const struct {
    const char* kind;
    std::string request;
    const char* status;
  } kKinds[] = {
      {"whole", Head(kBody) + std::string(kBody, ' '), "HTTP/1.1 400 Bad Request"},
      {"too long", Head(2 * kBody), "HTTP/1.1 413 Request Entity Too Large"},
      {"malformed", "BLAH\r\n\r\n", "HTTP/1.1 400 Bad Request"},
  };
  for (const auto& k : kKinds) {
    for (int i = 0; i < kRequests; ++i) {
      SCOPED_TRACE(std::string(k.kind) + " " + std::to_string(i));
      ASSERT_EQ(StatusOf(k.request), k.status);
    }
  }
}

// Requests the peer gives up half-way, once the device has read what came, give their share back as
// their connection goes; the address's next whole request is answered.
TEST_F(ReadShareSequenceTest, RequestsLeftHalfSentGiveTheirShareBackWhenTheirPeerGoes) {
  const std::string part = Head(kBody) + std::string(kBody / 2, ' ');
  for (int i = 0; i < 2 * kRequests; ++i) {
    SCOPED_TRACE(i);
    const int fd = ConnectLoopback(port, kFrom);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(send(fd, part.data(), part.size(), MSG_NOSIGNAL), static_cast<ssize_t>(part.size()));
    const std::vector<int> fds{fd};
    for (int wait = 0; wait < 250 && UnreadAtDevice(port, {kFrom}) + UnsentBy(fds) > 0; ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(UnreadAtDevice(port, {kFrom}) + UnsentBy(fds), 0);
    close(fd);
  }
  // The device sees the last peers go on its loop: their share is back within a moment.
  std::string status;
  for (int round = 0; round < 50; ++round) {
    status = WholeRequest();
    if (status == "HTTP/1.1 400 Bad Request") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(status, "HTTP/1.1 400 Bad Request");
}
