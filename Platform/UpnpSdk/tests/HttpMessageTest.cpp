// HttpMessageTest.cpp: parsing of HTTP and HTTPU messages from peers, within limits.
#include "HttpMessage.h"
#include "Limits.h"
#include "PeerXml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

using upnpsdk::HttpLimits;
using upnpsdk::HttpMessage;
using upnpsdk::ParseHttp;
using upnpsdk::ReadStatus;

TEST(HttpMessageTest, ParsesSsdpAndGenaForms) {
  HttpLimits limits;
  HttpMessage m;
  std::string search =
      "M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nMAN: \"ssdp:discover\"\r\n"
      "MX: 2\r\nST: ssdp:all\r\n\r\n";
  ASSERT_EQ(ParseHttp(search.data(), search.size(), limits, m), ReadStatus::kOk);
  EXPECT_TRUE(m.isRequest);
  EXPECT_EQ(m.method, "M-SEARCH");
  EXPECT_EQ(m.uri, "*");
  ASSERT_NE(m.Header("st"), nullptr);
  EXPECT_EQ(*m.Header("St"), "ssdp:all");

  // Blanks and tabs after a value are not part of it.
  std::string reply = "HTTP/1.1 200 OK\r\nST: upnp:rootdevice \t\r\nUSN: uuid:a::upnp:rootdevice\t \r\n\r\n";
  ASSERT_EQ(ParseHttp(reply.data(), reply.size(), limits, m), ReadStatus::kOk);
  EXPECT_FALSE(m.isRequest);
  EXPECT_EQ(m.status, 200);
  ASSERT_NE(m.Header("ST"), nullptr);
  EXPECT_EQ(*m.Header("ST"), "upnp:rootdevice");
  ASSERT_NE(m.Header("USN"), nullptr);
  EXPECT_EQ(*m.Header("USN"), "uuid:a::upnp:rootdevice");

  std::string notify =
      "NOTIFY /cb HTTP/1.1\r\nNT: upnp:event\r\nTRANSFER-ENCODING: chunked\r\n\r\n"
      "4\r\n<a/>\r\n0\r\n\r\n";
  ASSERT_EQ(ParseHttp(notify.data(), notify.size(), limits, m), ReadStatus::kOk);
  EXPECT_EQ(m.method, "NOTIFY");
  EXPECT_EQ(m.body, "<a/>");
}

TEST(HttpMessageTest, RefusesMalformedAndOversizedMessages) {
  HttpLimits limits;
  limits.maxHeader = 256;
  limits.maxBody = 16;
  const struct {
    std::string text;
    ReadStatus want;
  } kCases[] = {
      {"", ReadStatus::kBadMessage},
      {"garbage\r\n\r\n", ReadStatus::kBadMessage},
      {"GET / HTTP/1.1\r\nBad Header\r\n\r\n", ReadStatus::kBadMessage},
      {"POST / HTTP/1.1\r\nCONTENT-LENGTH: 99999999999\r\n\r\n", ReadStatus::kTooLarge},
      {"POST / HTTP/1.1\r\nCONTENT-LENGTH: 17\r\n\r\n01234567890123456", ReadStatus::kTooLarge},
      {"POST / HTTP/1.1\r\nTRANSFER-ENCODING: chunked\r\n\r\nffffffffffff\r\n", ReadStatus::kBadMessage},
      {"GET / HTTP/1.1\r\nX: " + std::string(300, 'a') + "\r\n\r\n", ReadStatus::kTooLarge},
      // The header bound counts the target, and each header's name, value
      // and four bytes of framing: 1 + (1 + 4) + 250 is the bound.
      {"GET / HTTP/1.1\r\nX: " + std::string(250, 'a') + "\r\n\r\n", ReadStatus::kOk},
      {"GET / HTTP/1.1\r\nX: " + std::string(251, 'a') + "\r\n\r\n", ReadStatus::kTooLarge},
      {"POST / HTTP/1.1\r\nCONTENT-LENGTH: 16\r\n\r\n0123456789012345", ReadStatus::kOk},
      {"POST / HTTP/1.1\r\nCONTENT-LENGTH: 10\r\n\r\nshort", ReadStatus::kBadMessage},
      // A chunked body has the same bound, however it is cut.
      {"POST / HTTP/1.1\r\nTRANSFER-ENCODING: chunked\r\n\r\n8\r\n01234567\r\n8\r\n01234567\r\n0\r\n\r\n",
       ReadStatus::kOk},
      {"POST / HTTP/1.1\r\nTRANSFER-ENCODING: chunked\r\n\r\n8\r\n01234567\r\n9\r\n012345678\r\n0\r\n\r\n",
       ReadStatus::kTooLarge},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    HttpMessage m;
    EXPECT_EQ(ParseHttp(c.text.data(), c.text.size(), limits, m), c.want);
  }
  // The framing of chunks may add 64 KiB to the headers and body bounds, not a byte more: here a chunk
  // size written with leading zeros.
  const std::string head = "POST / HTTP/1.1\r\nTRANSFER-ENCODING: chunked\r\n\r\n";
  const std::string tail = "1\r\nx\r\n0\r\n\r\n";
  const size_t rawBound = limits.maxHeader + limits.maxBody + upnpsdk::limits::kMaxChunkFraming;
  for (const size_t extra : {size_t{0}, size_t{1}}) {
    SCOPED_TRACE(extra);
    const std::string text = head + std::string(rawBound + extra - head.size() - tail.size(), '0') + tail;
    HttpMessage m;
    EXPECT_EQ(ParseHttp(text.data(), text.size(), limits, m),
              extra == 0 ? ReadStatus::kOk : ReadStatus::kTooLarge);
  }
}

// A message fed in pieces of any size comes back whole, its body decoded, and
// the bytes as read; a body of known length is held once, in whole blocks.
TEST(HttpMessageTest, AMessageFedInPiecesIsHeldInBlocksAndComesBackWhole) {
  const size_t kBlock = upnpsdk::limits::kReadBlockBytes;
  const std::string big(2 * kBlock + 100, 'b');
  const std::string request =
      "POST /c HTTP/1.1\r\nCONTENT-LENGTH: " + std::to_string(big.size()) + "\r\n\r\n" + big;
  const std::string chunked =
      "NOTIFY /cb HTTP/1.1\r\nTRANSFER-ENCODING: chunked\r\n\r\n3\r\n<a>\r\n5\r\nx y "
      "z\r\n4\r\n</a>\r\n0\r\n\r\n";
  char size[16];
  std::snprintf(size, sizeof size, "%zx", big.size());
  const std::string bigChunked = "NOTIFY /cb HTTP/1.1\r\nTRANSFER-ENCODING: chunked\r\n\r\n" +
                                 std::string(size) + "\r\n" + big + "\r\n0\r\n\r\n";
  const std::string toTheEnd = "HTTP/1.1 200 OK\r\nSERVER: x\r\n\r\n" + big;
  const struct {
    const char* name;
    const std::string& text;
    http_parser_type type;
    std::string body;
    bool endsWithStream;
  } kCases[] = {
      {"a body of known length", request, HTTP_REQUEST, big, false},
      {"a chunked body", chunked, HTTP_REQUEST, "<a>x y z</a>", false},
      {"a chunked body of three blocks", bigChunked, HTTP_REQUEST, big, false},
      {"a body to the end of the stream", toTheEnd, HTTP_RESPONSE, big, true},
  };
  for (const auto& c : kCases) {
    for (const size_t piece : {size_t{1}, size_t{13}, kBlock, c.text.size()}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      upnpsdk::HttpReader reader(HttpLimits(), c.type);
      ReadStatus st = ReadStatus::kMore;
      for (size_t at = 0; at < c.text.size() && st == ReadStatus::kMore; at += piece)
        st = reader.Feed(c.text.data() + at, std::min(piece, c.text.size() - at));
      if (c.endsWithStream && st == ReadStatus::kMore) st = reader.Feed(nullptr, 0);
      ASSERT_EQ(st, ReadStatus::kOk);
      EXPECT_EQ(reader.RawSize(), c.text.size());
      const size_t blocks = (c.text.size() + kBlock - 1) / kBlock * kBlock;
      // A chunked body is joined out of the blocks as it comes: the reader holds it as well.
      const bool joined = c.text.find("chunked") != std::string::npos;
      if (c.text.size() > kBlock) {
        if (joined) {
          EXPECT_GE(reader.HeldBytes(), blocks + c.body.size());
        } else {
          EXPECT_EQ(reader.HeldBytes(), blocks);
        }
      }
      std::string raw;
      const HttpMessage m = reader.Take(&raw);
      EXPECT_EQ(m.body, c.body);
      EXPECT_EQ(raw, c.text);
      EXPECT_EQ(reader.HeldBytes(), 0u);
    }
  }
}

TEST(HttpMessageTest, PeerXmlWithTextAfterTheRootIsRefused) {
  // ixml leaks a node for text after the root; such bodies never reach it.
  const struct {
    const char* text;
    bool ok;
  } kCases[] = {
      {"<a>x</a>", true},
      {"<?xml version=\"1.0\"?>\n<a b='>'><c/><!-- </a> --></a>\r\n", true},
      {"<a><![CDATA[</a>y]]></a><?pi?> ", true},
      {"<a>x</a>y", false},
      {"<a/>y<b/>", false},
      {"<a/><b/>", false},
      {"<a>x</a>y</a>", false},
      {"<a>", false},
      {"", false},
      {"text", false},
  };
  std::string deep, deeper;
  for (int i = 0; i < 1024; ++i) deep = "<a>" + deep + "</a>";
  deeper = "<a>" + deep + "</a>";
  EXPECT_TRUE(upnpsdk::XmlEndsAtRoot(deep));
  EXPECT_FALSE(upnpsdk::XmlEndsAtRoot(deeper));
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(upnpsdk::XmlEndsAtRoot(c.text), c.ok);
    IXML_Document* doc = nullptr;
    int r = upnpsdk::ParsePeerXml(c.text, &doc);
    EXPECT_EQ(r == IXML_SUCCESS, c.ok);
    ixmlDocument_free(doc);
  }
}
