// ZtNameValueSetTest.cpp: the sectioned text form and the XML form of name/value sets.
#include "System/ZtNameValueSet.h"

#include "System/XML.h"
#include "System/ZtAutoRef.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Pairs(CZtNameValueSet& set) {
  std::string out;
  for (auto it = set.Begin(); it != set.End(); ++it) out += "{" + it->first + "|" + it->second + "}";
  return out;
}

}  // namespace

TEST(ZtNameValueSetTest, TextFormRoundTrips) {
  CZtNameValueSet set;
  std::string text;
  ASSERT_EQ(set.ToStr("Request", text), 1);
  EXPECT_EQ(text, "[Request]\n");
  set.AddValue("b", "2");
  set.AddValue("a", "x=y");
  set.AddValue("a", "1=2");
  ASSERT_EQ(set.ToStr("Request", text), 1);
  EXPECT_EQ(text, "[Request]\na=1=2\nb=2\n");
  CZtNameValueSet read;
  std::string section;
  ASSERT_EQ(read.FromStr(section, text), 1);
  EXPECT_EQ(section, "Request");
  EXPECT_EQ(Pairs(read), "{a|1=2}{b|2}");
  std::string value = "stale";
  EXPECT_EQ(read.GetValue("zzz", value), 0);
  EXPECT_EQ(value, "");
  read.RemoveValue("a");
  read.RemoveValue("a");
  EXPECT_EQ(Pairs(read), "{b|2}");
}

TEST(ZtNameValueSetTest, ReadsTheTextFormByItsRules) {
  const std::string name511(511, 'n');
  const std::string value1022(1022, 'v');
  const struct {
    std::string text;
    int result;
    const char* section;
    std::string pairs;
  } kCases[] = {{"[]\n", 1, "", ""},
                {"[" + std::string(62, 's') + "]\n", 1, nullptr, ""},
                {"[" + std::string(63, 's') + "]\n", 0, "old", ""},
                {"[s]", 0, "old", ""},
                {"[s]x\n", 0, "old", ""},
                {"s]\n", 0, "old", ""},
                {"[s]\n=v\n", 1, "s", "{|v}"},
                {"[s]\nk=1\nk=2\n", 1, "s", "{k|2}"},
                {"[s]\na\nb=c\n", 1, "s", "{a\nb|c}"},
                {"[s]\n k = v\r\n", 1, "s", "{ k | v\r}"},
                {"[s]\na=1\nb=2", 0, "s", "{a|1}"},
                {"[s]\n" + name511 + "=1\n", 1, "s", "{" + name511 + "|1}"},
                {"[s]\n" + name511 + "n=1\n", 0, "s", ""},
                {"[s]\nv=" + value1022 + "\n", 1, "s", "{v|" + value1022 + "}"},
                {"[s]\nv=" + value1022 + "v\n", 0, "s", ""},
                {"", 0, "old", ""}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    CZtNameValueSet set;
    set.AddValue("stale", "1");
    std::string section = "old";
    EXPECT_EQ(set.FromStr(section, c.text), c.result);
    if (c.section != nullptr) {
      EXPECT_EQ(section, c.section);
    }
    EXPECT_EQ(Pairs(set), c.pairs);
  }
}

// The text form escapes nothing, so pairs that would read back as other
// pairs are refused rather than written.
TEST(ZtNameValueSetTest, RefusesPairsTheTextFormCannotCarry) {
  const struct {
    std::string name;
    std::string value;
  } kCases[] = {{"a=b", "1"},
                {"a\nb", "1"},
                {"a", "1\n2"},
                {std::string(512, 'n'), "1"},
                {"a", std::string(1023, 'v')}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name.substr(0, 10));
    CZtNameValueSet set;
    set.AddValue(c.name, c.value);
    std::string text = "kept";
    EXPECT_EQ(set.ToStr("s", text), 0);
    EXPECT_EQ(text, "kept");
  }
}

TEST(ZtNameValueSetTest, XmlFormHasOneItemPerPair) {
  XMLDocument doc;
  doc.CreateFromString("<set/>");
  XMLElement root;
  ASSERT_EQ(doc.GetFirstElement(root), 1);
  CZtNameValueSet set;
  set.AddValue("dev", "a<b");
  set.AddValue("key", "");
  ASSERT_EQ(set.ToXML(root), 1);
  std::string text;
  text << doc;
  EXPECT_NE(text.find("<item name=\"dev\" value=\"a&lt;b\"></item>"), std::string::npos);
  CZtNameValueSet read;
  ASSERT_EQ(read.FromXML(root), 1);
  EXPECT_EQ(Pairs(read), "{dev|a<b}{key|}");

  XMLDocument broken;
  broken.CreateFromString("<set><pair name=\"a\" value=\"1\"/><pair name=\"b\"/></set>");
  XMLElement brokenRoot;
  ASSERT_EQ(broken.GetFirstElement(brokenRoot), 1);
  EXPECT_EQ(read.FromXML(brokenRoot), 0);
  EXPECT_EQ(Pairs(read), "{a|1}");
}

TEST(ZtNameValueSetTest, AnswersItsInterfaces) {
  CZtAutoRef<CZtNameValueSet> set(new CZtNameValueSet(), 0);
  void* out = nullptr;
  EXPECT_EQ(set->QueryInterface(CRkGuid(), nullptr), -9);
  EXPECT_EQ(set->QueryInterface(CRkGuid(), &out), -7);
  EXPECT_EQ(set->QueryInterface(IXMLSerializable::Guid(), &out), 1);
  EXPECT_EQ(out, static_cast<IXMLSerializable*>(set.operator->()));
  EXPECT_EQ(set->QueryInterface(220, &out), 1);
  EXPECT_EQ(out, static_cast<IXMLSerializable*>(set.operator->()));
  EXPECT_EQ(set->QueryInterface(IZentorr::Guid(), &out), 1);
  EXPECT_EQ(set->QueryInterface(CRkGuid(1, 2, 3, 4), &out), -2);
  EXPECT_EQ(out, nullptr);
}

TEST(ZtNameValueSetTest, AssignmentCopiesUpToTheFirstNul) {
  CZtNameValueSet source;
  source.AddValue(std::string("a\0b", 3), std::string("1\0002", 3));
  source.AddValue("c", "3");
  CZtNameValueSet copy;
  copy.AddValue("old", "x");
  copy = source;
  auto& same = copy;  // through a reference: clang warns on "x = x"
  copy = same;
  EXPECT_EQ(Pairs(copy), "{a|1}{c|3}");
}
