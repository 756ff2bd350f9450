// Login and logout, the Base64 text of passwords, the time-outs of a peer that never answers, and that
// no trace line carries a password.
#include "SmClientTestSupport.h"
#include "SystemManager/SystemManagerWrapper.h"
#include "SystemManagerWrapperPrivate.h"
#include "TraceCapture.h"
#include "ZtTesting/Command.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using smclienttest::ScriptedPeer;
using VarnoAPI::base64_decode;
using VarnoAPI::base64_encode;
using VarnoAPI::SystemManagerWrapperPrivate;

// Takes the length from the string and not from a terminator, so bytes of value zero are encoded
// too.
std::string Encode(const std::string& bytes) {
  return base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                       static_cast<unsigned>(bytes.size()));
}

TEST(SmClientBase64Test, EncoderPadsLikeRfc4648AndAgreesWithCoreutils) {
  // The lengths cover the three remainders of a division by 3: one byte over gives "==", two give
  // "=", none gives no pad. The last two rows reach "/" and "+", and the explicit length 3 keeps
  // the trailing zero byte in the input.
  const struct {
    std::string bytes, text;
  } kCases[] = {
      {"", ""},
      {"a", "YQ=="},
      {"ab", "YWI="},
      {"abc", "YWJj"},
      {"abcd", "YWJjZA=="},
      {std::string("\xff\xfe\x00", 3), "//4A"},
      {"\xfb\xff", "+/8="},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Encode(c.bytes), c.text);
    EXPECT_EQ(base64_decode(c.text), c.bytes);
  }
  // Set by RunCommand and used to tell whether the tool exists. Without it the test is reported as
  // skipped, though the table above has already been checked.
  bool ran = false;
  zttest::RunCommand("command -v base64", &ran);
  if (!ran) GTEST_SKIP() << "coreutils base64 is not installed: the cross-check was not made";
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  // Lengths 1, 2 and 3 leave remainders 1, 2 and 0. Length 256 puts all byte values through the
  // encoder.
  for (const size_t length : {1u, 2u, 3u, 100u, 256u}) {
    const std::string bytes = all.substr(0, length);
    std::string octal;
    // Octal escapes keep zero bytes, quotes and percent signs out of the shell command. The cast
    // matters where char is signed: 0xff becomes \377, while a sign-extended value would print
    // more digits than the buffer holds.
    for (const char c : bytes) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\%03o", static_cast<unsigned char>(c));
      octal += buffer;
    }
    // Without -w0 the tool breaks its output into lines, and the 344 characters for 256 bytes
    // would no longer match.
    std::string theirs = zttest::RunCommand("printf '" + octal + "' | base64 -w0", &ran);
    ASSERT_TRUE(ran);
    EXPECT_EQ(Encode(bytes), theirs) << length;
  }
}

TEST(SmClientBase64Test, DecoderStopsAtPadOrForeignCharacter) {
  // Whole bytes gathered before the stop are kept. In "YW*Jj" the two characters before the "*"
  // carry 12 bits, which make the one byte "a"; in "YWJjZ" the last character carries 6 bits, too
  // few for a byte.
  const struct {
    const char* text;
    std::string bytes;
  } kCases[] = {
      {"YWJj\nZGVm", "abc"},     // a line break ends the text
      {"YWJjZA==ZGVm", "abcd"},  // so does the pad
      {"YWJjZ", "abc"},          // a single leftover character gives nothing
      {"YW*Jj", "a"},           {"", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(base64_decode(c.text), c.bytes);
  }
}

// Gives each test its own peer and a client already pointed at it, so scripted answers and
// recorded calls do not pass from one test to the next.
class SmClientLoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(peer.Ok());
    smclienttest::PointAt(client, peer);
  }
  // Declared before the client, so it is destroyed after it and the client never outlives the peer
  // it talks to.
  ScriptedPeer peer;
  SystemManagerWrapperPrivate client;
};

TEST_F(SmClientLoginTest, LoginSendsTheNameAndBase64PasswordUnderIdZero) {
  peer.Answer("UserLogin",
              "<UserAndRole:UserLoginResponse><loginId>913</loginId></UserAndRole:UserLoginResponse>");
  const struct {
    const char* password;
    const char* data;
  } kCases[] = {{"abc", "YWJj"}, {"a", "YQ=="}, {"ab", "YWI="}, {"", ""}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.password);
    // Drops the calls recorded for the row before but keeps the scripted answer, which the next
    // login still receives.
    peer.Clear();
    EXPECT_EQ(client.UserLogin("operator", c.password), 913);
    const auto calls = peer.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].service, "UserAndRole:1");
    EXPECT_EQ(calls[0].op, "UserLogin");
    EXPECT_EQ(calls[0].path, "/control/UserAndRole-1");
    EXPECT_EQ(calls[0].Element("userID"), "0");
    EXPECT_EQ(calls[0].Element("name"), "operator");
    // An element missing from the request reads as "<absent>", which differs from one that is
    // present and empty, such as "data" for the empty password.
    EXPECT_EQ(calls[0].Element("dbId"), "<absent>");
    EXPECT_EQ(calls[0].Element("type"), "1");
    EXPECT_EQ(calls[0].Element("data"), c.data);
  }
}

TEST_F(SmClientLoginTest, RefusalsAndNullArgumentsAreMinusOne) {
  TraceCapture capture;
  // Null arguments are refused before any request is made, each with its own trace line; the empty
  // call list below confirms it.
  EXPECT_EQ(client.UserLogin("operator", nullptr), -1);
  EXPECT_EQ(client.UserLogin(nullptr, "pw"), -1);
  EXPECT_EQ(capture.Joined(), "Invalid Arguments\nInvalid Arguments\n");
  EXPECT_TRUE(peer.Calls().empty());
  // No response is scripted: the peer answers a fault.
  EXPECT_EQ(client.UserLogin("operator", "wrong"), -1);
  // Looks at the last line because the capture already holds the two lines from the null
  // arguments.
  EXPECT_EQ(capture.Lines().back(), "UserLogin Failed\n");
  // A refused login without a fault passes the peer's id through.
  peer.Answer("UserLogin",
              "<UserAndRole:UserLoginResponse><loginId>-1</loginId></UserAndRole:UserLoginResponse>");
  EXPECT_EQ(client.UserLogin("operator", "wrong"), -1);
}

TEST_F(SmClientLoginTest, LogoutOfIdsBelowOneSendsNothing) {
  peer.Answer("UserLogout", "<UserAndRole:UserLogoutResponse/>");
  client.UserLogout(0);
  client.UserLogout(-5);
  EXPECT_TRUE(peer.Calls().empty());
  client.UserLogout(1);
  // Holds just the logout of id 1, which also shows that the ids 0 and -5 left no request behind.
  ASSERT_EQ(peer.Ops(), std::vector<std::string>{"UserLogout"});
  EXPECT_EQ(peer.Calls()[0].Element("loginId"), "1");
  TraceCapture capture;
  // An empty answer makes the call fail, and the trace line is where the test sees that.
  peer.Answer("UserLogout", "");
  client.UserLogout(2);
  EXPECT_EQ(capture.Joined(), "UserLogout Failed\n");
}

// Neither the password nor its Base64 text nor a request body reaches a trace line, whatever the
// outcome; every level is captured.
TEST_F(SmClientLoginTest, NoTraceLineCarriesThePassword) {
  const std::string password = "Tr0ub4dor&3";
  const std::string encoded = Encode(password);
  TraceCapture capture;
  // Three outcomes follow: an accepted login, a failed answer and a refused connection. The
  // unreachable address comes last because it turns the client away from the peer.
  peer.Answer("UserLogin",
              "<UserAndRole:UserLoginResponse><loginId>5</loginId></UserAndRole:UserLoginResponse>");
  EXPECT_EQ(client.UserLogin("admin", password.c_str()), 5);
  peer.Answer("UserLogin", "");
  EXPECT_EQ(client.UserLogin("admin", password.c_str()), -1);
  client.SetSMAddress("127.0.0.1", 1);  // nobody listens
  EXPECT_EQ(client.UserLogin("admin", password.c_str()), -1);
  // Without this check the loop below would pass on an empty capture and prove nothing.
  ASSERT_FALSE(capture.Lines().empty());
  for (const auto& line : capture.Lines()) {
    EXPECT_EQ(line.find(password), std::string::npos) << line;
    EXPECT_EQ(line.find(encoded), std::string::npos) << line;
    // "Envelope" is the root element of a SOAP message, so finding it would mean that a request or
    // reply body had been traced.
    EXPECT_EQ(line.find("Envelope"), std::string::npos) << line;
  }
}

// A peer that takes the request and never answers fails the call once the receive time-out passes.
TEST_F(SmClientLoginTest, APeerThatNeverAnswersFailsWithinTheTimeOut) {
  peer.Answer("UserLogin",
              "<UserAndRole:UserLoginResponse><loginId>5</loginId></UserAndRole:UserLoginResponse>");
  // The delay is far longer than the time-outs set below, so the scripted id 5 cannot arrive in
  // time.
  peer.Http().SetDelay(std::chrono::seconds(30));
  client.SetTimeouts(1, 1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(client.UserLogin("admin", "pw"), -1);
  const auto took = std::chrono::steady_clock::now() - start;
  // The upper bound lies well under the 30 second delay, so passing it means the client gave up by
  // itself. The lower bound, a little under one second to allow for timer slack, shows that it did
  // wait and did not fail at once.
  EXPECT_LT(took, std::chrono::seconds(10));
  EXPECT_GE(took, std::chrono::milliseconds(900));
}

}  // namespace
