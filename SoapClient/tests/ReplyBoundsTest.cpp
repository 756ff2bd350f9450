// Replies are untrusted: every proxy bounds the nesting depth, the items of one list, the length of one
// text and of the whole message it reads.
#include "VideoInputProxy.h"

#include "ProxySupport.h"
#include "SoapTestSupport.h"

#include <gtest/gtest.h>

namespace {

using soaptest::Reply;

class ReplyBoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_responder.Ok());
    m_endpoint = m_responder.Url("/control/VideoInput-1");
  }
  // The result of reading a session list whose content is given.
  int ReadSessions(const std::string& content, size_t* count = nullptr) {
    m_responder.SetReply(200, Reply("<VideoInput:GetActiveSessionIdsResponse><sessionIds>" + content +
                                    "</sessionIds></VideoInput:GetActiveSessionIdsResponse>"));
    return Call(count);
  }
  // The result of reading whatever the responder answers.
  int Call(size_t* count = nullptr) {
    VideoInputProxy proxy;
    proxy.soap_endpoint = m_endpoint.c_str();
    auto* response = soap_new__VideoInput__GetActiveSessionIdsResponse(&proxy);
    const int result = proxy.GetActiveSessionIds(soap_new__VideoInput__GetActiveSessionIds(&proxy), response);
    if (count != nullptr) *count = response->sessionIds != nullptr ? response->sessionIds->session.size() : 0;
    return result;
  }
  static std::string Sessions(size_t n) {
    std::string text;
    text.reserve(n * 12);
    for (size_t i = 0; i < n; ++i) text += "<session/>";
    return text;
  }

  zttest::HttpResponder m_responder;
  std::string m_endpoint;
};

TEST_F(ReplyBoundsTest, EveryProxyBoundsTheRuntime) {
  const VideoInputProxy proxy;
  EXPECT_EQ(proxy.maxlevel, 256u);
  EXPECT_EQ(proxy.maxoccurs, 100000u);
  EXPECT_EQ(proxy.maxlength, 1L << 20);
  EXPECT_EQ(proxy.recv_maxlength, 16UL << 20);
}

TEST_F(ReplyBoundsTest, ATextUpToTheBoundIsRead) {
  const auto text = [](long length) { return "<session>" + std::string(length, 'a') + "</session>"; };
  size_t count = 0;
  EXPECT_EQ(ReadSessions(text(ztsoap::kMaxLength), &count), 0);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(ReadSessions(text(ztsoap::kMaxLength + 1)), SOAP_LENGTH);
}

TEST_F(ReplyBoundsTest, AListUpToTheBoundIsRead) {
  size_t count = 0;
  EXPECT_EQ(ReadSessions(Sessions(ztsoap::kMaxOccurs), &count), 0);
  EXPECT_EQ(count, ztsoap::kMaxOccurs);
  EXPECT_EQ(ReadSessions(Sessions(ztsoap::kMaxOccurs + 1)), SOAP_OCCURS);
}

// The body's announced length, checked before anything is read or allocated for it; a reply without one
// is held to the bound by the runtime as it arrives.
TEST_F(ReplyBoundsTest, AMessageUpToTheBoundIsRead) {
  const size_t empty = Reply(
                           "<VideoInput:GetActiveSessionIdsResponse><sessionIds>"
                           "</sessionIds></VideoInput:GetActiveSessionIdsResponse>")
                           .size();
  EXPECT_EQ(ReadSessions(std::string(ztsoap::kMaxMessage - empty, ' ')), 0);
  EXPECT_EQ(ReadSessions(std::string(ztsoap::kMaxMessage - empty + 1, ' ')), SOAP_EOF);
}

// An HTTP error's body is read whole by the runtime: its announced length is held to the bound too.
TEST_F(ReplyBoundsTest, AnHttpErrorAnnouncingAHugeBodyIsRefused) {
  m_responder.SetRawReply(
      "HTTP/1.1 300 OK\r\nContent-Length: 2222222222222222\r\nConnection: close\r\n\r\nx");
  EXPECT_EQ(Call(), SOAP_EOF);
  m_responder.SetRawReply("HTTP/1.1 404 Not Found\r\nContent-Length: 99999999999999999999999\r\n\r\nx");
  EXPECT_EQ(Call(), SOAP_EOF);
  // The runtime takes any character for the name's hyphen.
  m_responder.SetRawReply("HTTP/1.1 300 OK\r\ncontent3length: 222222222223\r\n\r\nx");
  EXPECT_EQ(Call(), SOAP_EOF);
}

}  // namespace
