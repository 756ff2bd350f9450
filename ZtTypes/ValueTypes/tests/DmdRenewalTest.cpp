// DmdRenewalTest.cpp: the renewal record: timeout floor, query list sharing and XML form.
#include "System/DmdRenewal.h"

#include "ValueTypesTestSupport.h"
#include "ZtTesting/LibMap.h"

#include <gtest/gtest.h>

#include <string>

using vttest::New;

namespace {

// The query list creates its items through the loader's library map.
class CDmdRenewalTest : public zttest::LibMapFixture {};

// Push(nullptr) makes the list create the item and hand it back, so this helper works only where
// the library map is available.
void AddQuery(CDmdRenewal& renewal, const char* name) {
  renewal.GetSysCfgQueryList().Push(nullptr)->SetValue(name);
}

// Collects the texts in list order, so a comparison checks order and count as well as content.
std::vector<std::string> Queries(CDmdRenewal& renewal) {
  std::vector<std::string> out;
  CDmdRenewal::QueryList& list = renewal.GetSysCfgQueryList();
  for (unsigned int i = 0; i < list.Size(); ++i) out.push_back(list[i]->GetValue());
  return out;
}

}  // namespace

TEST_F(CDmdRenewalTest, SetTimeoutFloorsAtThreeHundred) {
  // The floor raises 0 and 299 to 300, while 300 itself and the largest value pass unchanged.
  const struct {
    unsigned short in;
    unsigned short stored;
  } kCases[] = {{0, 300}, {299, 300}, {300, 300}, {65535, 65535}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.in);
    New<CDmdRenewal> renewal;
    renewal->SetTimeout(c.in);
    EXPECT_EQ(renewal->GetTimeout(), c.stored);
  }
}

TEST_F(CDmdRenewalTest, WritesAndReadsItsFields) {
  New<CDmdRenewal> renewal;
  // A new record already holds the floor value, so its XML is not empty.
  EXPECT_EQ(vttest::Written(*renewal), std::vector<std::string>{"timeout=300"});
  New<CDmdRenewal> fromNew;
  EXPECT_EQ(vttest::Read(*fromNew, "<timeout>300</timeout>"), 1);
  EXPECT_EQ(vttest::Written(*fromNew), std::vector<std::string>{"timeout=300"});

  renewal->SetFlags(5, 0);
  // The length 13 puts a NUL and "tail" behind the eight visible characters; only "uuid:dev"
  // reaches the XML.
  renewal->SetUdn(std::string("uuid:dev\0tail", 13));
  renewal->SetDevDescUrl("http://127.0.0.1/desc.xml");
  renewal->SetTimeout(600);
  AddQuery(*renewal, "a");
  AddQuery(*renewal, "b");
  AddQuery(*renewal, "c");
  // The query list shows up as one entry without its items, which is why the full text is parsed
  // again below to compare them.
  EXPECT_EQ(vttest::Written(*renewal),
            (std::vector<std::string>{"flags=5", "udn=uuid:dev", "devDescUrl=http://127.0.0.1/desc.xml",
                                      "timeout=600", "sysCfgQuery="}));
  const std::string text = renewal->ToStr("renewal");
  XMLDocument doc;
  doc.CreateFromString(text.c_str());
  XMLElement root;
  doc.GetFirstElement(root);
  New<CDmdRenewal> back;
  ASSERT_EQ(back->FromXML(root), 1);
  EXPECT_EQ(back->GetUdn(), "uuid:dev");
  EXPECT_EQ(back->GetTimeout(), 600);
  EXPECT_EQ(back->GetFlags(), 5u);
  EXPECT_EQ(Queries(*back), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(CDmdRenewalTest, ReaderTakesTheLowBitsOfTheTimeoutAndClearsTheList) {
  // The reader does not apply the floor of SetTimeout: 120 stays 120. A larger number keeps its
  // low sixteen bits, so 70000 becomes 70000 - 65536 = 4464. A missing or malformed timeout gives
  // 300, and a bad item inside the list fails the whole read.
  const struct {
    const char* xml;
    int result;
    unsigned short timeout;
  } kCases[] = {
      {"<timeout>120</timeout>", 1, 120},
      {"<timeout>70000</timeout>", 1, 4464},
      {"<timeout>12a</timeout>", 0, 300},
      {"<udn>u</udn>", 1, 300},
      {"<sysCfgQuery><item><flags>x</flags></item></sysCfgQuery>", 0, 300},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    New<CDmdRenewal> renewal;
    // The preset 900 and the "old" query show that values from before the read do not survive it.
    renewal->SetTimeout(900);
    AddQuery(*renewal, "old");
    EXPECT_EQ(vttest::Read(*renewal, c.xml), c.result);
    EXPECT_EQ(renewal->GetTimeout(), c.timeout);
    EXPECT_TRUE(Queries(*renewal).empty());
  }
  New<CDmdRenewal> renewal;
  // An empty element is refused here, unlike in the device record, where it reads successfully.
  EXPECT_EQ(vttest::Read(*renewal, ""), 0);
}

TEST_F(CDmdRenewalTest, AssignmentSharesQueriesAndCloneCopiesThem) {
  New<CDmdRenewal> source;
  AddQuery(*source, "a");
  New<CDmdRenewal> assigned;
  *assigned = *source;
  New<CDmdRenewal> cloned;
  cloned->Clone(*source);
  // The change comes after both copies were made. The assigned record points to the same query
  // object and sees it; the clone has its own item and does not.
  source->GetSysCfgQueryList()[0]->SetValue("changed");
  EXPECT_EQ(Queries(*assigned), std::vector<std::string>{"changed"});
  EXPECT_EQ(Queries(*cloned), std::vector<std::string>{"a"});
}
