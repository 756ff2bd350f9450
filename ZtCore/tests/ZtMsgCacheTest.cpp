// ZtMsgCacheTest.cpp: the older catalogues: parameters from the message, missing texts and chains.
#include "System/ZtMsgCache.h"

#include "CatalogueFixture.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/TempDir.h"
#include "System/RkTextEvaluator.h"
#include "System/ZtExceptionDeprecated.h"
#include "System/ZtMsgDeprecated.h"

#include <gtest/gtest.h>

#include <string>

TEST(CZtMsgSetTest, ParametersComeFromTheMessage) {
  CZtMsgSet set;
  ASSERT_EQ(set.FromStr(CatalogueXml({{"1", "%2 then %1"}, {"2", "%3|%0|%%|%n|end%"}}).c_str()), 1);
  CZtMsgDeprecated swap("F", 0x20000001u, "a", "b");
  std::string out;
  EXPECT_EQ(set.Get(swap, out, 0), 1);
  EXPECT_EQ(out, "b then a");
  CZtMsgDeprecated other("F", 0x20000002u, "a", "b");
  EXPECT_EQ(set.Get(other, out, 0), 1);
  EXPECT_EQ(out, "<NULL>|<NULL>|%|\n|end");
  CZtMsgDeprecated missing("F", 0x20000063u, "a", "b");
  EXPECT_EQ(set.Get(missing, out, 0), -1028);
  EXPECT_EQ(set.Get(missing, out, 1), 1);
  EXPECT_EQ(out, "MsgId(99) P0(a) P1(b)");
  EXPECT_EQ(set.Get(1, 0x10000001u, "only"), "<NULL> then only");
}

// The sender's parameters, named four times by the catalogue's text: words of exactly the bound of
// an evaluated text are whole, a byte more and they are cut to it, the mark included, and logged,
// whatever follows.
TEST(CZtMsgSetTest, WordsKeepToTheBoundOfEvaluatedTexts) {
  constexpr std::size_t kMax = CRkTextEvaluator::kMaxLength;
  const std::string mark = CRkTextEvaluator::kCutMark;
  CZtMsgSet set;
  ASSERT_EQ(set.FromStr(CatalogueXml({{"1", "%1%1%1%1"}, {"2", "%1%1%1%1."}, {"3", "%1%1%1%1%1%2"}}).c_str()),
            1);
  const std::string quarter(kMax / 4, 'q');
  const struct {
    unsigned int number;
    bool whole;
  } kCases[] = {{0x10000001u, true},
                {0x10000002u, false},
                // Cut, though an empty parameter follows what did not fit.
                {0x20000003u, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.number);
    zttest::LogCapture log;
    CZtMsgDeprecated message("F", c.number, quarter.c_str(), "");
    std::string out;
    EXPECT_EQ(set.Get(message, out, 0), 1);
    EXPECT_EQ(out.size(), kMax);
    EXPECT_EQ(out.compare(out.size() - mark.size(), mark.size(), mark) == 0, !c.whole);
    EXPECT_EQ(log.HasPrefix(ZtOS::LevelWarning, "Message text cut to "), !c.whole);
  }
}

class CZtMsgCacheFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(cache.Init(dir.Path().c_str(), nullptr), 1); }

  zttest::TempDir dir;
  CZtMsgCacheMt cache;
};

TEST_F(CZtMsgCacheFilesTest, MissingTextNamesTheIdentifierAndParameterValues) {
  std::string out;
  CZtMsgDeprecated msg("System/MsgSystemGen", 587232560u, "a", "b");
  EXPECT_EQ(cache.Get(out, msg), 0);
  EXPECT_EQ(out, "FileId(System/MsgSystemGen) MsgId(30000) P0(a) P1(b)");
  CZtMsgDeprecated bare(0x03000005u);
  EXPECT_EQ(cache.Get(out, bare), 0);
  EXPECT_EQ(out, "FileId((NULL)) MsgId(5)");
}

TEST_F(CZtMsgCacheFilesTest, SecondFileIdIsTriedAfterTheFirstLacksTheNumber) {
  dir.Write("A.en_us", CatalogueXml({{"1", "in A"}}));
  dir.Write("B.en_us", CatalogueXml({{"2", "in B %1"}}));
  std::string out;
  EXPECT_EQ(cache.Get(out, "A|B", 0x10000002u, "x"), 1);
  EXPECT_EQ(out, "in B x");
  EXPECT_EQ(cache.Get("A|B", 0x00000001u), "in A");
}

TEST_F(CZtMsgCacheFilesTest, WithoutMissingDataALackingCatalogueGivesMinus1028) {
  dir.Write("A.en", CatalogueXml({{"1", "in A"}}));
  cache.AllowMissingData(0);
  std::string out = "x";
  CZtMsgDeprecated msg("A", 7u);
  EXPECT_EQ(cache.Get(out, msg), -1028);
  EXPECT_EQ(out, "");
  EXPECT_EQ(cache.Get(msg), "");
}

TEST_F(CZtMsgCacheFilesTest, ChainMessagesWithoutCatalogueUseTheNearestEarlierOne) {
  dir.Write("A.en_us", CatalogueXml({{"1", "one"}, {"2", "two"}, {"3", "three"}}));
  CZtExceptionDeprecated third(-3, 3u);
  CZtExceptionDeprecated second(-2, 2u);
  CZtExceptionDeprecated head("A", -1, 1u);
  head.Chain(third);
  head.Chain(second);
  std::vector<std::string> texts;
  EXPECT_EQ(cache.Get(head, texts), 1);
  EXPECT_EQ(texts, (std::vector<std::string>{"one", "two", "three"}));

  // A member whose number no catalogue holds ends the walk with the
  // failure of the last catalogue tried ("A.en" lacks it too).
  dir.Write("A.en", CatalogueXml({{"1", "one"}}));
  cache.AllowMissingData(0);
  CZtExceptionDeprecated lost(-4, 9u);
  head.Chain(lost);
  EXPECT_EQ(cache.Get(head, texts), -1028);
}

TEST_F(CZtMsgCacheFilesTest, CountLimitEvictsTheEarliestLoaded) {
  dir.Write("A.en_us", CatalogueXml({{"1", "a"}}));
  dir.Write("B.en_us", CatalogueXml({{"1", "b"}}));
  dir.Write("C.en_us", CatalogueXml({{"1", "c"}}));
  cache.SetMaxMsgSetCount(2);
  EXPECT_EQ(cache.Get("B", 1u), "b");
  EXPECT_EQ(cache.Get("A", 1u), "a");
  EXPECT_EQ(cache.Get("C", 1u), "c");
  EXPECT_FALSE(cache.IsHeld("B.en_us"));
  EXPECT_TRUE(cache.IsHeld("A.en_us"));
  EXPECT_EQ(cache.ClearSet("C"), 1);
  EXPECT_EQ(cache.GetMsgSetCount(), 1u);
}
