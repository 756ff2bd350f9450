// DmMulticastConfigTest.cpp: the multicast range: defaults, refusals, XML and file forms.
#include "System/DmMulticastConfig.h"

#include "System/RkException.h"
#include "ValueTypesTestSupport.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

using vttest::New;

namespace {

std::string Range(DmMulticastConfig& config) {
  std::string min;
  std::string max;
  config.GetRange(min, max);
  return min + "-" + max + "/" + std::to_string(config.GetDefaultLeaseTime());
}

// Children of "range" and the root, as "name=text" in document order.
std::vector<std::string> Tree(DmMulticastConfig& config) {
  XMLDocument doc;
  doc.Create();
  XMLElement root;
  root.Create(doc, "r", nullptr);
  doc.AppendElement(root);
  EXPECT_EQ(config.ToXML(root), 1);
  std::vector<std::string> out;
  XMLElement child;
  // Both walk calls return nonzero while they deliver an element and 0 at the end, which stops the
  // loops.
  for (int more = root.GetFirstElement(child); more != 0;) {
    out.push_back(child.GetLocalName() + "=" + child.GetElementValue());
    XMLElement inner;
    for (int in = child.GetFirstElement(inner); in != 0;) {
      // The walk also delivers text nodes. Without this test the lease time element would add a
      // line "  #text=2400" below its own.
      if (inner.GetLocalName() != "#text")
        out.push_back("  " + inner.GetLocalName() + "=" + inner.GetElementValue());
      XMLElement next;
      in = child.GetNextElement(inner, next);
      inner = next;
    }
    // The successor goes into a separate element because child is still the position the search
    // starts from.
    XMLElement next;
    more = root.GetNextElement(child, next);
    child = next;
  }
  return out;
}

}  // namespace

TEST(DmMulticastConfigTest, NewConfigurationWritesItsDefaults) {
  New<DmMulticastConfig> config;
  EXPECT_EQ(Tree(*config),
            (std::vector<std::string>{"range=", "  minAddress=239.1.1.2", "  maxAddress=239.239.239.238",
                                      "defaultLeaseTime=2400"}));
  unsigned int min = 0;
  unsigned int max = 0;
  config->GetRange(&min, &max);
  EXPECT_EQ(min, 0xEF010102u);
  EXPECT_EQ(max, 0xEFEFEFEEu);
  config->SetRange(0xEF000002u, 0xEF000001u);  // order is not checked
  config->SetDefaultLeaseTime(60);
  config->Clear();
  EXPECT_EQ(Range(*config), "239.1.1.2-239.239.239.238/2400");
}

// An absent element keeps its old value, but a "range" element replaces both ends, so the end it
// lacks becomes 255.255.255.255. Names are found below other elements too. The text "x" reads as
// 0, and the reader stores 0 although SetDefaultLeaseTime refuses it.
TEST(DmMulticastConfigTest, ReaderKeepsWhatIsAbsent) {
  const struct {
    const char* xml;
    const char* range;
  } kCases[] = {
      {"<other/>", "239.2.2.2-239.3.3.3/77"},
      {"<range><minAddress>239.5.5.5</minAddress></range>", "239.5.5.5-255.255.255.255/77"},
      {"<defaultLeaseTime>0</defaultLeaseTime>", "239.2.2.2-239.3.3.3/0"},
      {"<defaultLeaseTime>x</defaultLeaseTime>", "239.2.2.2-239.3.3.3/0"},
      {"<a><range><maxAddress>239.9.9.9</maxAddress></range></a><b><defaultLeaseTime>5"
       "</defaultLeaseTime></b>",
       "255.255.255.255-239.9.9.9/5"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    New<DmMulticastConfig> config;
    // These start values differ from the defaults, so a reader that reset the object first would
    // show 2400 instead of 77.
    config->SetRange("239.2.2.2", "239.3.3.3");
    config->SetDefaultLeaseTime(77);
    EXPECT_EQ(vttest::Read(*config, c.xml), 1);
    EXPECT_EQ(Range(*config), c.range);
  }
}

// With both ends null the error names minAddress, so the lower end is checked first. The cast
// selects the text overload, since SetRange also takes numbers.
TEST(DmMulticastConfigTest, RefusedArgumentsChangeNothing) {
  New<DmMulticastConfig> config;
  const struct {
    std::function<void()> call;
    const char* arg;
    const char* op;
  } kCases[] = {
      {[&] { config->SetRange(static_cast<const char*>(nullptr), nullptr); }, "minAddress",
       "DmMulticastConfig::SetRange"},
      {[&] { config->SetRange("239.9.9.9", nullptr); }, "maxAddress", "DmMulticastConfig::SetRange"},
      {[&] { config->SetRange(0u, 0u); }, "minAddress", "DmMulticastConfig::SetRange"},
      {[&] { config->SetRange(0xEF010102u, 0u); }, "maxAddress", "DmMulticastConfig::SetRange"},
      {[&] { config->SetDefaultLeaseTime(0); }, "defLeaseTime", "DmMulticastConfig::SetDefaultLeaseTime"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arg);
    vttest::ExpectInvalidArg(c.call, c.arg, c.op, "DmMulticastConfig");
    // The cases share one object. A valid minimum paired with a refused maximum must not be stored
    // either, or this check and those after it would fail.
    EXPECT_EQ(Range(*config), "239.1.1.2-239.239.239.238/2400");
  }
}

TEST(DmMulticastConfigTest, FileRoundTrip) {
  zttest::TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  const std::string path = dir.Path("Multicast.xml");
  New<DmMulticastConfig> config;
  config->SetRange("239.4.4.4", "239.5.5.5");
  config->SetDefaultLeaseTime(120);
  // Saving twice to one path shows that an existing file does not make the second save fail.
  ASSERT_EQ(config->ToFile(path.c_str(), "multicastConfig"), 1);
  ASSERT_EQ(config->ToFile(path.c_str(), "multicastConfig"), 1);  // keeps a ".bak"

  New<DmMulticastConfig> back;
  // A root name that does not match gives 0 and leaves the defaults in place, so the values
  // checked further down can come from the matching read alone.
  EXPECT_EQ(back->FromFile(path.c_str(), "other"), 0);
  EXPECT_EQ(Range(*back), "239.1.1.2-239.239.239.238/2400");
  EXPECT_EQ(back->FromFile(path.c_str(), "multicastConfig"), 1);
  EXPECT_EQ(Range(*back), "239.4.4.4-239.5.5.5/120");
  // A missing file is reported by the result 0, not by an exception.
  EXPECT_EQ(back->FromFile((path + ".missing").c_str(), "multicastConfig"), 0);
}
