// NetTest.cpp: URLs that peers name (callbacks, locations) split and refused at their bounds.
#include "Net.h"

#include <gtest/gtest.h>

#include <string>

TEST(NetTest, UrlPortsAndCharactersStopAtTheirBounds) {
  const struct {
    std::string url;
    bool ok;
    unsigned port;
    const char* path;
  } kCases[] = {
      {"http://127.0.0.1/cb", true, 80, "/cb"},
      {"HTTP://127.0.0.1:1", true, 1, "/"},
      {"http://127.0.0.1:0/cb", false, 0, ""},
      {"http://127.0.0.1:65535/cb", true, 65535, "/cb"},
      {"http://127.0.0.1:65536/cb", false, 0, ""},
      // Five digits at most, leading zeros included.
      {"http://127.0.0.1:00080/cb", true, 80, "/cb"},
      {"http://127.0.0.1:000080/cb", false, 0, ""},
      {"http://127.0.0.1:/cb", false, 0, ""},
      {"http://127.0.0.1:8a/cb", false, 0, ""},
      {"http:///cb", false, 0, ""},
      {"ftp://127.0.0.1/cb", false, 0, ""},
      // Blanks and control characters would split a request line or header;
      // the printable neighbours of both ends pass.
      {"http://127.0.0.1/a!b~", true, 80, "/a!b~"},
      {"http://127.0.0.1/a b", false, 0, ""},
      {"http://127.0.0.1/a\x1f", false, 0, ""},
      {"http://127.0.0.1/a\x7f", false, 0, ""},
      {"http://127.0.0.1/a\r\nX: y", false, 0, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.url);
    upnpsdk::Url u;
    ASSERT_EQ(upnpsdk::ParseUrl(c.url.c_str(), u), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(u.scheme, "http");
    EXPECT_EQ(u.host, "127.0.0.1");
    EXPECT_EQ(u.port, c.port);
    EXPECT_EQ(u.path, c.path);
  }
}
