// UrlTest.cpp: parsing and building URLs with arguments.
#include "Toolkit/k2_url.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Text(const k2_string& s) { return s.c_str() != nullptr ? s.c_str() : "<unset>"; }

TEST(k2_urlTest, RoundTripWithArguments) {
  k2_url url;
  EXPECT_EQ(url.set_url(k2_string("proto://host:8080/path?a=1&b=2")), 0);
  EXPECT_EQ(Text(url.get_protocol()), "proto");
  EXPECT_EQ(Text(url.get_function()), "host:8080/path");
  EXPECT_EQ(Text(url.get_arg(k2_string("a"))), "1");
  EXPECT_EQ(Text(url.get_arg(k2_string("b"))), "2");
  EXPECT_EQ(Text(url.get_arg(k2_string(""))), "<unset>");
  EXPECT_EQ(Text(url.get_url()), "proto://host:8080/path?b=2&a=1");
  k2_url back;
  EXPECT_EQ(back.set_url(url.get_url()), 0);
  EXPECT_EQ(Text(back.get_url()), "proto://host:8080/path?a=1&b=2");

  // Without a query the arguments of the earlier URL stay.
  EXPECT_EQ(url.set_url(k2_string("proto://host/path")), -1);
  EXPECT_EQ(Text(url.get_function()), "host/path");
  EXPECT_EQ(Text(url.get_arg(k2_string("a"))), "1");
  EXPECT_EQ(url.set_url(k2_string("host/path")), -1);
  EXPECT_EQ(Text(url.get_protocol()), "host/path");
  EXPECT_EQ(Text(url.get_function()), "host/path");
  EXPECT_EQ(url.set_url(k2_string("")), -1);

  k2_url bare;
  bare.set_protocol(k2_string("p"));
  bare.set_function(k2_string("f"));
  EXPECT_EQ(Text(bare.get_url()), "p://f");
  EXPECT_EQ(Text(k2_url().get_url()), "://");
}

TEST(k2_urlTest, ArgumentEdges) {
  const struct {
    const char* url;
    int result;
    const char* built;
  } kCases[] = {
      {"x://f?a&b=&=c", 0, "x://f?c=&b=&a="},
      {"x://f?a=1&a=2", 0, "x://f?a=1"},
      {"x://f?&&a=1", 0, "x://f?a=1"},
      {"x://f?a=1&==&b=2", -1, "x://f?a=1"},  // a piece of '=' only ends the parse
      {"x://f?a=1=2", 0, "x://f?a=1"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.url);
    k2_url url;
    EXPECT_EQ(url.set_url(k2_string(c.url)), c.result);
    EXPECT_EQ(Text(url.get_url()), c.built);
  }
  k2_url url;
  url.set_url(k2_string("x://f?a&b=2"));
  EXPECT_EQ(url.get_arg(k2_string("a")).c_str(), nullptr);

  k2_hash<k2_string> h;
  h.add(k2_string("k1"), k2_string("v1"));
  h.add(k2_string("k2"), k2_string("v2"));
  EXPECT_EQ(url.set_arg_hash(h), 0);
  EXPECT_FALSE(h.iter_valid());  // walked to its end with its own cursor
  EXPECT_EQ(Text(url.get_url()), "x://f?k1=v1&k2=v2");
  EXPECT_EQ(url.get_arg_hash()->get_entry_count(), 2);
}

}  // namespace
