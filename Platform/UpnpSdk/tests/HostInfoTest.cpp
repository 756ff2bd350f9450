// HostInfoTest.cpp: UUIDs and host address look-ups of the UPnP SDK layer.
#include "UpnpSdk.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>

TEST(HostInfoTest, UuidTextIsLowerCaseVersion4AndUnique) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    uuid_upnp id;
    ASSERT_EQ(uuid_create(&id), 1);
    char text[37];
    std::memset(text, 'x', sizeof text);
    uuid_unpack(&id, text);
    ASSERT_EQ(std::strlen(text), 36u);
    for (int k : {8, 13, 18, 23}) EXPECT_EQ(text[k], '-');
    EXPECT_EQ(text[14], '4');
    for (char c : std::string(text)) EXPECT_FALSE(std::isupper(static_cast<unsigned char>(c)));
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), 100u);
}

TEST(HostInfoTest, LoopbackAddressMapsToItsInterface) {
  char addr[180] = {0};
  ASSERT_EQ(getlocalhostname("lo", addr, sizeof addr), 0);
  EXPECT_STREQ(addr, "127.0.0.1");
  char name[100] = {0};
  ASSERT_EQ(getinterfacename(addr, name, sizeof name), 0);
  EXPECT_STREQ(name, "lo");
}

// A device of an address of its own binds to one of lo's prefix that lo does not list: the lease
// check must find it there, or the device stops as if its address had gone.
TEST(HostInfoTest, EveryAddressOfTheLoopbackPrefixMapsToLoopbackAndNoneBeyondIt) {
  struct Case {
    const char* address;
    const char* name;  // none: not this host's
  };
  for (const Case& c : {Case{"127.0.0.20", "lo"}, Case{"127.255.255.254", "lo"}, Case{"127.0.0.0", "lo"},
                        Case{"128.0.0.1", nullptr}, Case{"126.255.255.255", nullptr},
                        Case{"127.0.0", nullptr}, Case{"127.0.0.20 ", nullptr}}) {
    SCOPED_TRACE(c.address);
    char name[100] = {0};
    if (c.name == nullptr) {
      EXPECT_EQ(getinterfacename(c.address, name, sizeof name), -1);
      continue;
    }
    ASSERT_EQ(getinterfacename(c.address, name, sizeof name), 0);
    EXPECT_STREQ(name, c.name);
  }
}

TEST(HostInfoTest, RefusesUnknownInterfacesAndSmallBuffers) {
  char buf[4] = {0};
  EXPECT_EQ(getlocalhostname("no-such-if0", buf, sizeof buf), -1);
  EXPECT_EQ(getlocalhostname("lo", buf, sizeof buf), -1);  // "127.0.0.1" does not fit
  char name[100];
  EXPECT_EQ(getinterfacename("203.0.113.77", name, sizeof name), -1);
  EXPECT_EQ(getinterfacename(nullptr, name, sizeof name), -1);
}

// The test changes the environment while no other thread of the process runs.
// NOLINTBEGIN(concurrency-mt-unsafe)
TEST(HostInfoTest, DefaultAddressFollowsConfiguration) {
  setenv("VARNO_UPNP_NET_CONFIG", "127.0.0.1", 1);
  char addr[180] = {0};
  EXPECT_EQ(getlocalhostname(nullptr, addr, sizeof addr), 0);
  EXPECT_STREQ(addr, "127.0.0.1");
  unsetenv("VARNO_UPNP_NET_CONFIG");
  EXPECT_EQ(getlocalhostname(nullptr, addr, sizeof addr), 0);
  EXPECT_GT(std::strlen(addr), 6u);
}
// NOLINTEND(concurrency-mt-unsafe)
