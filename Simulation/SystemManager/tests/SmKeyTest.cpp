// SmKeyTest.cpp: key registration: the window, pending keys and their maximum, and the request checks.
#include "System/Base64.h"
#include "System/RkException.h"
#include "System/SmKeyServer.h"
#include "System/SmKeyStore.h"
#include "System/SmStore.h"
#include "System/ZtNameValueSet.h"
#include "System/ZtResult.h"

#include "ZtTesting/LogCapture.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Outcome = sm::SmKeyStore::Outcome;

std::string KeyOf(std::size_t bytes, unsigned char fill = 0x5a) {
  const std::vector<unsigned char> data(bytes, fill);
  char* out = nullptr;
  int length = 0;
  const int rc = Base64::Encode(data.data(), static_cast<unsigned>(data.size()), &out, &length);
  std::string text =
      rc == ZT_RESULT::kOk && out != nullptr ? std::string(out, static_cast<std::size_t>(length)) : "";
  delete[] out;
  return text;
}

struct KeyFixture : ::testing::Test {
  zttest::TempDir dir{"smkey"};
  std::shared_ptr<sm::SmStore> store = std::make_shared<sm::SmStore>(dir.Path());
  sm::SmKeyStore keys{store};
};

TEST_F(KeyFixture, AnOpenWindowAcceptsAndAnAcceptedKeyIsNeverReplaced) {
  EXPECT_TRUE(keys.WindowOpen());  // first start
  const std::string n = KeyOf(32), e = KeyOf(3, 1), other = KeyOf(32, 7);
  EXPECT_EQ(keys.Register("uuid:a", "A", n, e), Outcome::kAccepted);
  EXPECT_EQ(keys.Register("uuid:a", "A", n, e), Outcome::kAccepted);  // the same key, the same answer
  EXPECT_EQ(keys.Register("uuid:a", "A", other, e), Outcome::kRefused);
  // Either half of the key differing is another key: a new exponent under the same modulus, too.
  EXPECT_EQ(keys.Register("uuid:a", "A", n, KeyOf(3, 3)), Outcome::kRefused);
  EXPECT_EQ(keys.Register("uuid:a", "A", n, KeyOf(4, 1)), Outcome::kRefused);
  keys.SetWindowOpen(false);
  EXPECT_EQ(keys.Register("uuid:a", "A", n, e), Outcome::kAccepted);
  EXPECT_EQ(keys.Register("uuid:a", "A", n, KeyOf(3, 3)), Outcome::kRefused);
  sm::SmKeyRecord record;
  ASSERT_TRUE(keys.Find("uuid:a", record));
  EXPECT_EQ(record.n, n);
  EXPECT_EQ(record.e, e);
  EXPECT_EQ(record.accepted, sm::SmKeyRecord::kAccepted);
}

TEST_F(KeyFixture, AClosedWindowHoldsKeysPendingUpToTheMaximum) {
  keys.SetWindowOpen(false);
  keys.SetMaxPending(2);
  const std::string n = KeyOf(32), e = KeyOf(3, 1);
  EXPECT_EQ(keys.Register("uuid:b", "B", n, e), Outcome::kPending);
  EXPECT_EQ(keys.Register("uuid:c", "C", n, e), Outcome::kPending);
  EXPECT_EQ(keys.Register("uuid:d", "D", n, e), Outcome::kRefused);  // the third beyond a maximum of two
  sm::SmKeyRecord record;
  EXPECT_FALSE(keys.Find("uuid:d", record));
  // A pending key is held but verifies nothing.
  EXPECT_TRUE(keys.Find("uuid:c", record));
  EXPECT_FALSE(keys.FindAccepted("uuid:c", record));
  // A pending key may be sent again (a new key pair) without taking a place.
  EXPECT_EQ(keys.Register("uuid:b", "B", KeyOf(32, 9), e), Outcome::kPending);
  keys.SetWindowOpen(true);
  EXPECT_EQ(keys.Register("uuid:b", "B", n, e), Outcome::kAccepted);
  keys.SetWindowOpen(false);
  EXPECT_EQ(keys.Register("uuid:d", "D", n, e), Outcome::kPending);  // b no longer counts
}

TEST_F(KeyFixture, OnlyTheSystemUserWritesKeys) {
  const std::string n = KeyOf(32), e = KeyOf(3, 1);
  for (const char* user : {"", "1", "00", "admin"}) {
    SCOPED_TRACE(user);
    EXPECT_FALSE(keys.SetKey(user, "uuid:k", n, e));
  }
  sm::SmKeyRecord record;
  EXPECT_FALSE(keys.Find("uuid:k", record));
  EXPECT_TRUE(keys.SetKey("0", "uuid:k", n, e));
  EXPECT_TRUE(keys.FindAccepted("uuid:k", record));
}

void SetSetting(sm::SmStore& store, const std::string& name, const std::string& value) {
  store.Write([&](sm::SmConnection& db) {
    sm::SmStatement(db, "INSERT OR REPLACE INTO settings(name, value) VALUES(?1, ?2);")
        .Bind(1, name)
        .Bind(2, value)
        .Run();
  });
}

std::size_t LinesWith(const zttest::LogCapture& log, const std::string& part) {
  const auto lines = log.Lines();
  return static_cast<std::size_t>(std::count_if(
      lines.begin(), lines.end(),
      [&](const zttest::LogCapture::Line& line) { return line.second.find(part) != std::string::npos; }));
}

TEST_F(KeyFixture, OneWindowAcceptsUpToItsMaximumAndANewWindowAgain) {
  zttest::LogCapture log;
  SetSetting(*store, "key_window_max", "3");
  const std::string n = KeyOf(32), e = KeyOf(3, 1);
  // A key pending from a closed window takes a place when an open one accepts it.
  keys.SetWindowOpen(false);
  EXPECT_EQ(keys.Register("uuid:w0", "W", n, e, "10.0.0.1"), Outcome::kPending);
  keys.SetWindowOpen(true);
  EXPECT_EQ(keys.Register("uuid:w0", "W", n, e, "10.0.0.1"), Outcome::kAccepted);
  EXPECT_EQ(keys.Register("uuid:w1", "W", n, e, "10.0.0.2"), Outcome::kAccepted);
  EXPECT_EQ(keys.Register("uuid:w2", "W", n, e, "10.0.0.3"), Outcome::kAccepted);
  EXPECT_EQ(keys.Register("uuid:w3", "W", n, e, "10.0.0.4"), Outcome::kRefused);
  EXPECT_EQ(keys.Register("uuid:w4", "W", n, e), Outcome::kRefused);
  sm::SmKeyRecord record;
  EXPECT_FALSE(keys.Find("uuid:w3", record));
  // An accepted key sent again takes no place and is still answered.
  EXPECT_EQ(keys.Register("uuid:w1", "W", n, e, "10.0.0.2"), Outcome::kAccepted);
  EXPECT_EQ(LinesWith(log, "the key registration window accepted its 3 keys"), 1U);
  EXPECT_EQ(LinesWith(log, "first uuid:w3 from 10.0.0.4"), 1U);
  EXPECT_EQ(log.Lines().size(), 1U);
  // Opening again starts a new window, with its own count and its own line.
  keys.SetWindowOpen(true);
  EXPECT_EQ(keys.Register("uuid:w3", "W", n, e, "10.0.0.4"), Outcome::kAccepted);
  EXPECT_EQ(keys.Register("uuid:w4", "W", n, e, "10.0.0.4"), Outcome::kAccepted);
  EXPECT_EQ(keys.Register("uuid:w5", "W", n, e, "10.0.0.4"), Outcome::kAccepted);
  EXPECT_EQ(keys.Register("uuid:w6", "W", n, e, "10.0.0.4"), Outcome::kRefused);
  EXPECT_EQ(LinesWith(log, "the key registration window accepted its 3 keys"), 2U);
  // The window's count outlives the program.
  sm::SmKeyStore again(store);
  EXPECT_EQ(again.Register("uuid:w7", "W", n, e, "10.0.0.5"), Outcome::kRefused);
}

TEST_F(KeyFixture, OnePeerRegistersUpToItsMaximumOfNewDevicesInAWindow) {
  zttest::LogCapture log;
  SetSetting(*store, "key_peer_max", "2");
  const std::string n = KeyOf(32), e = KeyOf(3, 1);
  EXPECT_EQ(keys.Register("uuid:p1", "P", n, e, "10.0.0.1"), Outcome::kAccepted);
  EXPECT_EQ(keys.Register("uuid:p2", "P", n, e, "10.0.0.1"), Outcome::kAccepted);
  EXPECT_EQ(keys.Register("uuid:p3", "P", n, e, "10.0.0.1"), Outcome::kRefused);
  EXPECT_EQ(keys.Register("uuid:p4", "P", n, e, "10.0.0.1"), Outcome::kRefused);
  sm::SmKeyRecord record;
  EXPECT_FALSE(keys.Find("uuid:p3", record));
  // Its known devices still register; other peers are not held back.
  EXPECT_EQ(keys.Register("uuid:p1", "P", n, e, "10.0.0.1"), Outcome::kAccepted);
  EXPECT_EQ(keys.Register("uuid:p5", "P", n, e, "10.0.0.2"), Outcome::kAccepted);
  EXPECT_EQ(LinesWith(log,
                      "10.0.0.1 registered 2 new device keys in this window; its further ones (first "
                      "uuid:p3) are refused"),
            1U);
  EXPECT_EQ(log.Lines().size(), 1U);
  // A closed window's pending keys count too, up to the same maximum.
  keys.SetWindowOpen(false);
  EXPECT_EQ(keys.Register("uuid:p6", "P", n, e, "10.0.0.2"), Outcome::kPending);
  EXPECT_EQ(keys.Register("uuid:p7", "P", n, e, "10.0.0.2"), Outcome::kRefused);
  // A pending key sent again is no new device.
  EXPECT_EQ(keys.Register("uuid:p6", "P", KeyOf(32, 9), e, "10.0.0.2"), Outcome::kPending);
  // A new window gives every peer its maximum again.
  keys.SetWindowOpen(true);
  EXPECT_EQ(keys.Register("uuid:p3", "P", n, e, "10.0.0.1"), Outcome::kAccepted);
  EXPECT_EQ(keys.Register("uuid:p7", "P", n, e, "10.0.0.2"), Outcome::kAccepted);
}

TEST_F(KeyFixture, TheBoundsDefaultWhereTheSettingsAreMissingOrUnreadable) {
  const std::string n = KeyOf(32), e = KeyOf(3, 1);
  SetSetting(*store, "key_window_max", "many");
  SetSetting(*store, "key_peer_max", "1234567890");
  int accepted = 0;
  for (int i = 0; i <= sm::SmKeyStore::kDefaultPeerMax; ++i) {
    accepted += keys.Register("uuid:d" + std::to_string(i), "D", n, e, "10.0.0.9") == Outcome::kAccepted;
  }
  EXPECT_EQ(accepted, sm::SmKeyStore::kDefaultPeerMax);
}

TEST_F(KeyFixture, TheWindowOpensOnlyOnTheFirstStart) {
  keys.SetWindowOpen(false);
  sm::SmKeyStore again(store);
  EXPECT_FALSE(again.WindowOpen());
  EXPECT_EQ(again.SecurityMode(), 3);
}

std::string Request(const std::string& udn, const std::string& bits, const std::string& n,
                    const std::string& e, const std::string& name = "Camera") {
  return "[keyRegRequest]\ndevUdn=" + udn + "\ndeviceName=" + name + "\nkeyNBits=" + bits +
         "\npubKeyEBuff=" + e + "\npubKeyNBuff=" + n + "\n";
}

TEST_F(KeyFixture, AnswersWithItsIdentityOrAnExceptionTheDeviceCanRead) {
  sm::SmKeyServer server(keys, [](std::string& udn, std::string& n, std::string& e) {
    udn = "uuid:sm";
    n = "Tk4=";
    e = "RUU=";
    return true;
  });
  const std::string n = KeyOf(32), e = KeyOf(3, 1);
  const struct {
    std::string request;
    bool ok;
  } kCases[] = {
      {Request("uuid:dev-1", "256", n, e), true},
      {Request("uuid:" + std::string(128, 'x'), "256", n, e), true},
      {Request("uuid:" + std::string(129, 'x'), "256", n, e), false},
      // Dots, underscores and colons are UDN characters too.
      {Request("uuid:dev.1", "256", n, e), true},
      {Request("uuid:dev_1", "256", n, e), true},
      {Request("uuid:dev:1", "256", n, e), true},
      {Request("dev-1", "256", n, e), false},
      {Request("uuid:", "256", n, e), false},
      {Request("uuid:a b", "256", n, e), false},
      {Request("uuid:dev-2", "512", n, e), false},
      {Request("uuid:dev-3", "256", KeyOf(33), e), true},
      {Request("uuid:dev-4", "256", KeyOf(34), e), false},
      // The 44 characters of 33 bytes with two pads are the longest text taken; a third pad is one too many.
      {Request("uuid:dev-17", "256", KeyOf(33).substr(0, 44) + "==", e), true},
      {Request("uuid:dev-18", "256", KeyOf(33).substr(0, 44) + "===", e), false},
      // Short enough as text, without padding, and still a byte too many.
      {Request("uuid:dev-16", "256", KeyOf(33).substr(0, 44) + "WQ", e), false},
      {Request("uuid:dev-5", "256", n, ""), false},
      {Request("uuid:dev-6", "256", "!!!!", e), false},
      // The exponent has the modulus' bounds and checks.
      {Request("uuid:dev-10", "256", n, KeyOf(33)), true},
      {Request("uuid:dev-11", "256", n, KeyOf(34)), false},
      {Request("uuid:dev-12", "256", n, "!!!!"), false},
      {Request("uuid:dev-13", "256", "", e), false},
      // A name keeps to printable text: a blank is the lowest character it may hold.
      {Request("uuid:dev-14", "256", n, e, "a\x1f"), false},
      {Request("uuid:dev-15", "256", n, e, " "), true},
      {Request("uuid:dev-7", "256", n, e, std::string(257, 'n')), false},
      {Request("uuid:dev-8", "256", n, e, std::string(256, 'n')), true},
      {Request("uuid:dev-9", "256", n, e) + "pad=" + std::string(2048, 'p') + "\n", false},
      {"garbage", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.request.substr(0, 120));
    const std::string reply = server.Answer(c.request);
    EXPECT_LE(reply.size(), sm::SmKeyServer::kMaxReply);
    CZtNameValueSet fields;
    std::string section;
    ASSERT_NE(fields.FromStr(section, reply), 0) << reply;
    std::string exception, dmUdn, mode, dmN;
    fields.GetValue("exception", exception);
    fields.GetValue("dmUdn", dmUdn);
    fields.GetValue("securityMode", mode);
    fields.GetValue("dmPubKeyNBuff", dmN);
    if (c.ok) {
      EXPECT_EQ(exception, "");
      EXPECT_EQ(dmUdn, "uuid:sm");
      EXPECT_EQ(mode, "3");
      EXPECT_EQ(dmN, "Tk4=");
    } else {
      EXPECT_EQ(dmUdn, "");
      CRkException sent;
      EXPECT_NE(sent.FromStr(exception.c_str()), 0) << exception;
    }
  }
}

// Pads a valid request with filler pairs to exactly `size` bytes.
std::string PaddedTo(const std::string& request, std::size_t size) {
  // Each pair costs four bytes besides its value ("pX=" and a line feed);
  // values stay well below the text form's limit.
  const std::size_t room = size - request.size();
  const std::size_t pairs = room / 1000 + 1;
  std::string out = request;
  for (std::size_t i = 0; i < pairs; ++i) {
    const std::size_t left = size - out.size() - 4 * (pairs - i);
    const std::size_t value = i + 1 == pairs ? left : left / (pairs - i);
    out += std::string("p") + static_cast<char>('a' + i) + "=" + std::string(value, 'x') + "\n";
  }
  return out;
}

TEST_F(KeyFixture, ARequestMayTakeTwoKibibytesAndNoMore) {
  sm::SmKeyServer server(keys, [](std::string& udn, std::string& n, std::string& e) {
    udn = "uuid:sm";
    n = "Tk4=";
    e = "RUU=";
    return true;
  });
  const std::string base = Request("uuid:dev-pad", "256", KeyOf(32), KeyOf(3, 1));
  for (const std::size_t size : {sm::SmKeyServer::kMaxRequest, sm::SmKeyServer::kMaxRequest + 1}) {
    SCOPED_TRACE(size);
    const std::string request = PaddedTo(base, size);
    ASSERT_EQ(request.size(), size);
    const std::string reply = server.Answer(request);
    EXPECT_EQ(reply.find("dmUdn=uuid:sm") != std::string::npos, size <= sm::SmKeyServer::kMaxRequest)
        << reply;
  }
}

}  // namespace
