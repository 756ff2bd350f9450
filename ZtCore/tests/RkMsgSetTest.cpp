// RkMsgSetTest.cpp: loading catalogue files into one sorted block and looking messages up.
#include "System/RkMsgSet.h"

#include "CatalogueFixture.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

// Feeds message catalogues to CRkMsgSet as strings and files, then checks the result code, the
// lookups and the byte size. A load answers 1 or a negative code; Get answers 1 with the text, or
// 0 with an empty string. GetMemSize shows the layout of the block: entries first, texts behind
// them. Each test builds its own sets, so the tests can run in any order.
TEST(CRkMsgSetTest, LoadsOutOfOrderIdentifiersSortedWithTextsInFileOrder) {
  CRkMsgSet set;
  ASSERT_EQ(set.FromStr(CatalogueXml({{"30", "c"}, {"10", "a"}, {"20", "bb"}}).c_str()), 1);
  // Three entries fill the 24 bytes counted below, so one entry takes 8 bytes, and each text adds
  // its length plus one terminating byte.
  EXPECT_EQ(set.GetCount(), 3u);
  std::string out;
  EXPECT_EQ(set.Get(10, out), 1);
  EXPECT_EQ(out, "a");
  EXPECT_EQ(set.Get(20, out), 1);
  EXPECT_EQ(out, "bb");
  EXPECT_EQ(set.Get(30, out), 1);
  EXPECT_EQ(out, "c");
  // 15 falls between the stored 10 and 20. The string still holds "c" from the lookup before, so
  // the empty result shows that a miss clears it.
  EXPECT_EQ(set.Get(15, out), 0);
  EXPECT_EQ(out, "");
  // Texts lie in file order: "c" (offset 0), "a" (2), "bb" (4); the last
  // text ends at 24 bytes of entries + 4 + 2 + 1.
  EXPECT_EQ(set.GetMemSize(), 24 + 4 + 2 + 1);
}

// The number is read as leading decimal digits and must end up in 1 to 16777215. "0x10" stops at
// the x and gives 0, which is refused, while "  12abc" gives 12.
TEST(CRkMsgSetTest, IdentifierRules) {
  const struct {
    const char* id;
    int result;
  } kCases[] = {
      {"0x10", -1028},  // reads as 0
      {"-5", -1028},    // not above 0
      {"0", -1028},
      {"16777216", -1028},     // above 24 bits
      {"99999999999", -1028},  // beyond 32 bits
      {"16777215", 1},
      {"  12abc", 1},  // leading blanks and trailing junk
      {"", -1028},
  };
  // A fresh set for each case keeps an earlier load from affecting the next result.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    CRkMsgSet set;
    EXPECT_EQ(set.FromStr(CatalogueXml({{c.id, "t"}}).c_str()), c.result);
  }
  // The table only shows that "  12abc" is accepted; looking up 12 shows which number it was
  // stored under.
  CRkMsgSet set;
  ASSERT_EQ(set.FromStr(CatalogueXml({{"  12abc", "twelve"}}).c_str()), 1);
  std::string out;
  EXPECT_EQ(set.Get(12, out), 1);
  EXPECT_EQ(out, "twelve");
}

// The codes tell the failures apart: -1029 for an identifier used twice, -1028 for a message that
// has a text but no identifier, -26 for a childless message or another root name, and -6 for
// markup that ends before its elements are closed.
TEST(CRkMsgSetTest, DocumentShapeFailures) {
  const struct {
    const char* xml;
    int result;
  } kCases[] = {
      {"<messages><message><identifier>1</identifier><text>a</text></message>"
       "<message><identifier>1</identifier><text>b</text></message></messages>",
       -1029},
      {"<messages><message><text>a</text></message></messages>", -1028},
      {"<messages><message/></messages>", -26},
      {"<catalogue><message><identifier>1</identifier></message></catalogue>", -26},
      {"<messages><message>", -6},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xml);
    CRkMsgSet set;
    EXPECT_EQ(set.FromStr(c.xml), c.result);
  }
}

TEST(CRkMsgSetTest, MissingTextIsEmptyAndRepeatedTextKeepsTheLast) {
  CRkMsgSet set;
  // The unknown comment element after the messages does not make the load fail.
  ASSERT_EQ(set.FromStr("<messages><message><identifier>7</identifier></message>"
                        "<message><identifier>8</identifier><text>one</text>"
                        "<text>two</text></message><comment/></messages>"),
            1);
  // Starts non-empty so that the empty text of message 7 must have been written by Get.
  std::string out = "x";
  EXPECT_EQ(set.Get(7, out), 1);
  EXPECT_EQ(out, "");
  EXPECT_EQ(set.Get(8, out), 1);
  EXPECT_EQ(out, "two");
}

// Each message starts afresh: one without a text after one with a text has none, and one without an
// identifier after one with an identifier is refused, not taken under the earlier number.
TEST(CRkMsgSetTest, AMessageTakesNothingOfTheOneBeforeIt) {
  CRkMsgSet set;
  ASSERT_EQ(set.FromStr("<messages><message><identifier>4</identifier><text>four</text></message>"
                        "<message><identifier>5</identifier></message></messages>"),
            1);
  std::string out = "x";
  EXPECT_EQ(set.Get(5, out), 1);
  EXPECT_EQ(out, "");
  EXPECT_EQ(set.Get(4, out), 1);
  EXPECT_EQ(out, "four");
  // A second set keeps the refused load apart from the good one. The missing identifier gives
  // -1028 although the message before it had a valid one.
  CRkMsgSet refused;
  EXPECT_EQ(refused.FromStr("<messages><message><identifier>4</identifier><text>four</text></message>"
                            "<message><text>five</text></message></messages>"),
            -1028);
}

// The two sizes separate a set that was never loaded (-1) from one loaded with no messages (0).
TEST(CRkMsgSetTest, EmptyCatalogueHasSizeZeroAndUnloadedSetMinusOne) {
  CRkMsgSet set;
  EXPECT_EQ(set.GetMemSize(), -1);
  ASSERT_EQ(set.FromStr("<messages/>"), 1);
  EXPECT_EQ(set.GetMemSize(), 0);
  std::string out;
  EXPECT_EQ(set.Get(1, out), 0);
}

// The top 8 bits of a message number are ignored: 0x23007530 and 0xFF007530 both reduce to
// 0x007530, which is 30000. That is why identifiers above 24 bits are refused at load.
TEST(CRkMsgSetTest, LookupUsesLow24BitsOfTheNumber) {
  CRkMsgSet set;
  ASSERT_EQ(set.FromStr(CatalogueXml({{"30000", "Invalid %1 in %2"}}).c_str()), 1);
  std::string out;
  EXPECT_EQ(set.Get(0x23007530u, out), 1);
  EXPECT_EQ(out, "Invalid %1 in %2");
  EXPECT_EQ(set.Get(0xFF007530u, out), 1);
  // The highest identifier: all 24 bits are its own, none of the bits above.
  CRkMsgSet top;
  ASSERT_EQ(top.FromStr(CatalogueXml({{"16777215", "top"}}).c_str()), 1);
  EXPECT_EQ(top.Get(0x2FFFFFFFu, out), 1);
  EXPECT_EQ(out, "top");
}

TEST(CRkMsgSetTest, CopyKeepsEntriesAndTexts) {
  CRkMsgSet source;
  // Two identifiers in one message leave a gap between entries and texts.
  ASSERT_EQ(source.FromStr("<messages><message><identifier>5</identifier><identifier>6"
                           "</identifier><text>six</text></message>"
                           "<message><identifier>2</identifier><text>two</text></message>"
                           "</messages>"),
            1);
  // Copies a block with a gap, so a copy that computed the start of the texts from the entry count
  // would return wrong strings.
  CRkMsgSet copy(source);
  std::string out;
  EXPECT_EQ(copy.Get(6, out), 1);
  EXPECT_EQ(out, "six");
  EXPECT_EQ(copy.Get(2, out), 1);
  EXPECT_EQ(out, "two");
  // The first message names 5 and then 6; the later identifier replaces the earlier, so 5 is not
  // found.
  EXPECT_EQ(copy.Get(5, out), 0);
  // Assigning an unloaded set must also take over its unloaded state, so the size becomes -1 and
  // not 0.
  CRkMsgSet empty;
  copy = empty;
  EXPECT_EQ(copy.GetMemSize(), -1);
}

// A null name gives -9, an empty one -7 and a file that does not exist -1025. The same set is used
// throughout, so the good load also shows that earlier failures do not block it.
TEST(CRkMsgSetTest, FromFileCodes) {
  zttest::TempDir dir;
  CRkMsgSet set;
  EXPECT_EQ(set.FromFile(nullptr), -9);
  EXPECT_EQ(set.FromFile(""), -7);
  EXPECT_EQ(set.FromFile((dir.Path() + "/missing.en_us").c_str()), -1025);
  std::string path = dir.Write("System/Cat.en_us", CatalogueXml({{"3", "three"}}));
  EXPECT_EQ(set.FromFile(path.c_str()), 1);
  std::string out;
  EXPECT_EQ(set.Get(3, out), 1);
  EXPECT_EQ(out, "three");
  // A failed load leaves nothing of the earlier catalogue behind.
  std::string bad = dir.Write("System/Bad.en_us", "<messages>");
  // Only the sign is checked here, because the point is the state of the set afterwards.
  EXPECT_LT(set.FromFile(bad.c_str()), 0);
  EXPECT_EQ(set.Get(3, out), 0);
}

// Needs ZT_SOURCE_ROOT defined by the build as the directory that holds Messages. A new shipped
// catalogue is covered only once its name is in the list.
TEST(CRkMsgSetTest, ShippedCataloguesLoad) {
  const std::string root = ZT_SOURCE_ROOT;
  const char* kShipped[] = {"System/MsgSystemGen", "System/MsgSystemXml", "System/MsgSystemUpnp",
                            "System/MsgZtCommon"};
  for (const char* catalogue : kShipped) {
    SCOPED_TRACE(catalogue);
    CRkMsgSet set;
    std::string path = root + "/Messages/" + catalogue + ".en_us";
    ASSERT_EQ(set.FromFile(path.c_str()), 1);
    EXPECT_GT(set.GetCount(), 0u);
  }
  CRkMsgSet general;
  ASSERT_EQ(general.FromFile((root + "/Messages/System/MsgSystemGen.en_us").c_str()), 1);
  std::string out;
  // Reduces to identifier 30000 like the lookup test above, so the general catalogue must keep an
  // entry under that number.
  EXPECT_EQ(general.Get(0x23007530u, out), 1);
  // Get hands back the raw text: the placeholder %1 is still in it, and filling in parameters is
  // left to the caller.
  EXPECT_NE(out.find("%1"), std::string::npos);
}
