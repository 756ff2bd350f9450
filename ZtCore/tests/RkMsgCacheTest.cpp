// RkMsgCacheTest.cpp: language chains, lookup order, missing data and eviction of the catalogue cache.
#include "System/RkMsgCache.h"

#include "CatalogueFixture.h"
#include "ZtTesting/TempDir.h"
#include "System/RkText.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Collects the languages in the order a lookup tries them. ExtractLanguageId keeps its position in
// the two pointers, so both must be passed back unchanged, and a null `end` marks the start. The
// limit of 20 turns a chain that does not end into a failed comparison instead of a hang.
std::vector<std::string> Chain(const char* languageId) {
  CRkMsgCache cache;
  std::vector<std::string> chain;
  const char* language = languageId;
  const char* end = nullptr;
  std::string out;
  while (cache.ExtractLanguageId(language, end, out) && chain.size() < 20) chain.push_back(out);
  return chain;
}

std::vector<std::string> FileIds(const char* list) {
  CRkMsgCache cache;
  std::vector<std::string> ids;
  const char* cursor = list;
  std::string out;
  while (cache.ExtractFileId(cursor, out) && ids.size() < 20) ids.push_back(out);
  return ids;
}

}  // namespace

TEST(CRkMsgCacheTest, LanguageChains) {
  typedef std::vector<std::string> V;
  // An id is shortened at its last underscore until none is left, and then "en_us" and "en"
  // follow. An id that is exactly "en_us" does not get them twice, but "en_us_x" does. Shortening
  // "_x" would leave an empty id, which is skipped, while an id that is empty from the start is
  // tried once.
  const struct {
    const char* id;
    V chain;
  } kCases[] = {
      {"de_ch", V{"de_ch", "de", "en_us", "en"}},
      {"fr", V{"fr", "en_us", "en"}},
      {"en_us", V{"en_us", "en"}},
      {"en_us_x", V{"en_us_x", "en_us", "en", "en_us", "en"}},
      {"", V{"", "en_us", "en"}},
      {"_x", V{"_x", "en_us", "en"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(Chain(c.id), c.chain);
  }
  EXPECT_TRUE(Chain(nullptr).empty());
}

TEST(CRkMsgCacheTest, FileIdLists) {
  typedef std::vector<std::string> V;
  EXPECT_EQ(FileIds("A|B"), (V{"A", "B"}));
  // An empty id between two bars is kept, but a bar at the end adds none.
  EXPECT_EQ(FileIds("A||B"), (V{"A", "", "B"}));
  EXPECT_EQ(FileIds("A|"), (V{"A"}));
  EXPECT_TRUE(FileIds("").empty());
  EXPECT_TRUE(FileIds(nullptr).empty());
}

TEST(CRkMsgCacheTest, InitNormalisesPathAndLanguage) {
  CRkMsgCache cache;
  // A null path gives -9 and an empty one -7. A missing language becomes "en_us". The slash is
  // added just when it is absent, and the language is turned to lower case, the form used in
  // catalogue names such as "A.de_ch".
  EXPECT_EQ(cache.Init(nullptr, nullptr), -9);
  EXPECT_EQ(cache.Init("", nullptr), -7);
  ASSERT_EQ(cache.Init("Messages", nullptr), 1);
  EXPECT_EQ(cache.GetBasePath(), "Messages/");
  EXPECT_EQ(cache.GetLanguageId(), "en_us");
  ASSERT_EQ(cache.Init("Messages/", "DE_CH"), 1);
  EXPECT_EQ(cache.GetBasePath(), "Messages/");
  EXPECT_EQ(cache.GetLanguageId(), "de_ch");
}

// Each test gets its own directory and its own cache set to "de_ch", so lookups try de_ch, de,
// en_us and en in that order. Catalogues are files named by id, dot and language.
class CRkMsgCacheFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(cache.Init(dir.Path().c_str(), "de_ch"), 1); }

  int Lookup(const char* fileIds, unsigned int number, std::string& out) {
    CRkTextMf text(fileIds, number);
    return cache.Get(&text, out);
  }

  // Declared before the cache, so the directory is destroyed after it.
  zttest::TempDir dir;
  CRkMsgCacheMt cache;
};

TEST_F(CRkMsgCacheFilesTest, EveryFileIdIsTriedInTheMostSpecificLanguageFirst) {
  dir.Write("A.en_us", CatalogueXml({{"1", "A english"}}));
  dir.Write("B.de", CatalogueXml({{"1", "B deutsch"}}));
  std::string out;
  // The language is the outer loop and the file id the inner one. A and B are both tried in de_ch
  // and then in de, where B answers before A's English text is reached, although A comes first in
  // the list.
  EXPECT_EQ(Lookup("A|B", 1, out), 1);
  EXPECT_EQ(out, "B deutsch");
  dir.Write("A.de_ch", CatalogueXml({{"1", "A schweiz"}}));
  cache.Clear();
  ASSERT_EQ(cache.Init(dir.Path().c_str(), "de_ch"), 1);
  EXPECT_EQ(Lookup("A|B", 1, out), 1);
  EXPECT_EQ(out, "A schweiz");
}

TEST_F(CRkMsgCacheFilesTest, MissingDataTextNamesFileNumberAndPlaceholders) {
  std::string out;
  EXPECT_EQ(Lookup("System/MsgSystemGen", 587232560u, out), 0);
  EXPECT_EQ(out, "FileId(System/MsgSystemGen) msgId(587232560) P1(\"%1\") P2(\"%2\") ");
  EXPECT_EQ(Lookup("System/MsgSystemGen", 0x03007532u, out), 0);
  EXPECT_EQ(out, "FileId(System/MsgSystemGen) msgId(50361650) ");
  EXPECT_EQ(cache.Get(nullptr, out), -7);
}

TEST_F(CRkMsgCacheFilesTest, WithoutMissingDataTheLastFailureIsReported) {
  cache.AllowMissingData(0);
  std::string out = "x";
  // A catalogue that is held but lacks the number answers -1028, never an
  // empty success; "en" is the last language of the chain.
  dir.Write("A.en", CatalogueXml({{"1", "one"}}));
  // Three languages have no file for A, and then "en" has one without number 2, so its -1028 is
  // the last failure. With no file in any language the answer is -1025, and for an empty id it is
  // -1035. The old "x" is cleared as well.
  EXPECT_EQ(Lookup("A", 2, out), -1028);
  EXPECT_EQ(out, "");
  EXPECT_EQ(Lookup("Missing", 2, out), -1025);
  EXPECT_EQ(Lookup("", 2, out), -1035);
}

TEST_F(CRkMsgCacheFilesTest, BrokenCatalogueCountsAsAbsentAndIsRetried) {
  dir.Write("A.de_ch",
            "<messages><message><identifier>1</identifier></message>"
            "<message><identifier>1</identifier></message></messages>");
  dir.Write("A.en_us", CatalogueXml({{"1", "fallback"}}));
  std::string out;
  // The broken file does not end the search, which goes on to A.en_us. Because nothing is held for
  // A.de_ch, the next lookup opens that file again and finds the repaired text without a call to
  // Clear.
  EXPECT_EQ(Lookup("A", 1, out), 1);
  EXPECT_EQ(out, "fallback");
  EXPECT_FALSE(cache.IsHeld("A.de_ch"));
  dir.Write("A.de_ch", CatalogueXml({{"1", "repaired"}}));
  EXPECT_EQ(Lookup("A", 1, out), 1);
  EXPECT_EQ(out, "repaired");
}

TEST_F(CRkMsgCacheFilesTest, CountLimitEvictsTheEarliestLoaded) {
  dir.Write("A.de_ch", CatalogueXml({{"1", "a"}}));
  dir.Write("B.de_ch", CatalogueXml({{"1", "b"}}));
  dir.Write("C.de_ch", CatalogueXml({{"1", "c"}}));
  // With room for two, B and A are loaded first, in that order, and C forces one out.
  cache.SetMaxMsgSetCount(2);
  std::string out;
  // Hits through Get do not count, so B and A stay equal and the earlier
  // load (B) goes when C arrives.
  EXPECT_EQ(Lookup("B", 1, out), 1);
  EXPECT_EQ(Lookup("A", 1, out), 1);
  EXPECT_EQ(Lookup("B", 1, out), 1);
  EXPECT_EQ(Lookup("C", 1, out), 1);
  EXPECT_FALSE(cache.IsHeld("B.de_ch"));
  EXPECT_TRUE(cache.IsHeld("A.de_ch"));
  EXPECT_TRUE(cache.IsHeld("C.de_ch"));
  EXPECT_EQ(cache.GetMsgSetCount(), 2u);
}

TEST_F(CRkMsgCacheFilesTest, LookupsThroughLoadMsgSetProtectACatalogue) {
  dir.Write("A.de_ch", CatalogueXml({{"1", "a"}}));
  dir.Write("B.de_ch", CatalogueXml({{"1", "b"}}));
  dir.Write("C.de_ch", CatalogueXml({{"1", "c"}}));
  cache.SetMaxMsgSetCount(2);
  const CRkMsgSet* set = nullptr;
  // Unlike Get, LoadMsgSet counts a lookup on each call. When C arrives, A has two and B has one,
  // so B goes although A was loaded earlier.
  ASSERT_EQ(cache.LoadMsgSet("A.de_ch", set), 1);
  ASSERT_EQ(cache.LoadMsgSet("B.de_ch", set), 1);
  ASSERT_EQ(cache.LoadMsgSet("A.de_ch", set), 1);  // A now has two lookups
  ASSERT_EQ(cache.LoadMsgSet("C.de_ch", set), 1);
  EXPECT_TRUE(cache.IsHeld("A.de_ch"));
  EXPECT_FALSE(cache.IsHeld("B.de_ch"));
}

TEST_F(CRkMsgCacheFilesTest, MemoryLimitKeepsTheNewCatalogueAndTracksSizes) {
  dir.Write("A.de_ch", CatalogueXml({{"1", "aaaaaaaaaa"}}));
  dir.Write("B.de_ch", CatalogueXml({{"1", "bbbbbbbbbbbbbbbbbbbb"}}));
  // The limit is below the size of either catalogue. The newest one stays even so, because its
  // lookup needs it; the limit takes effect on the others.
  cache.SetMaxMsgSetMemory(5);
  std::string out;
  EXPECT_EQ(Lookup("A", 1, out), 1);
  EXPECT_TRUE(cache.IsHeld("A.de_ch"));
  // For these one-message catalogues the size is 8 plus the text length plus one: 10 characters
  // give 19, and 20 characters give 29. The total falls when a catalogue is evicted.
  EXPECT_EQ(cache.GetMsgSetMemory(), 8u + 11u);
  EXPECT_EQ(Lookup("B", 1, out), 1);
  EXPECT_FALSE(cache.IsHeld("A.de_ch"));
  EXPECT_TRUE(cache.IsHeld("B.de_ch"));
  EXPECT_EQ(cache.GetMsgSetMemory(), 8u + 21u);
}

TEST_F(CRkMsgCacheFilesTest, MemoryEvictionPrefersACandidateCoveringTheExcess) {
  // Sizes: A 10 (two lookups), D 39, B 20, then C 10 pushes the total to
  // 79 over a limit of 70. B is the first catalogue after A that covers
  // the excess of 9 with fewer lookups, so it goes: not the largest (D)
  // and not the earliest loaded of the least used (D either).
  dir.Write("A.de_ch", CatalogueXml({{"1", "a"}}));
  dir.Write("B.de_ch", CatalogueXml({{"1", std::string(11, 'b')}}));
  dir.Write("C.de_ch", CatalogueXml({{"1", "c"}}));
  dir.Write("D.de_ch", CatalogueXml({{"1", std::string(30, 'd')}}));
  cache.SetMaxMsgSetMemory(70);
  const CRkMsgSet* set = nullptr;
  ASSERT_EQ(cache.LoadMsgSet("A.de_ch", set), 1);
  // The second lookup is what keeps A. Its 10 would also cover the excess of 9, so with a single
  // lookup it would no longer be ruled out by its count.
  ASSERT_EQ(cache.LoadMsgSet("A.de_ch", set), 1);
  ASSERT_EQ(cache.LoadMsgSet("D.de_ch", set), 1);
  ASSERT_EQ(cache.LoadMsgSet("B.de_ch", set), 1);
  // 10 + 39 + 20 is 69, just under the limit, so nothing has been evicted before C arrives.
  ASSERT_EQ(cache.GetMsgSetMemory(), 69u);
  ASSERT_EQ(cache.LoadMsgSet("C.de_ch", set), 1);
  EXPECT_FALSE(cache.IsHeld("B.de_ch"));
  EXPECT_TRUE(cache.IsHeld("A.de_ch"));
  EXPECT_TRUE(cache.IsHeld("C.de_ch"));
  EXPECT_TRUE(cache.IsHeld("D.de_ch"));
  EXPECT_EQ(cache.GetMsgSetMemory(), 59u);
}

TEST_F(CRkMsgCacheFilesTest, ClearSetDropsOneCatalogueAtATime) {
  ASSERT_EQ(cache.Init(dir.Path().c_str(), "en_us"), 1);
  dir.Write("A.en_us", CatalogueXml({{"1", "a"}}));
  dir.Write("B.en_us", CatalogueXml({{"2", "bbb"}}));
  std::string out;
  ASSERT_EQ(Lookup("A", 1, out), 1);
  ASSERT_EQ(Lookup("B", 2, out), 1);
  EXPECT_EQ(cache.GetMsgSetMemory(), 10u + 12u);
  // One call drops the first listed catalogue that is held and stops there, so clearing a whole
  // list means calling until it answers 0. The total goes from 22 to 12 and then to 0.
  EXPECT_EQ(cache.ClearSet("A|B"), 1);
  EXPECT_FALSE(cache.IsHeld("A.en_us"));
  EXPECT_TRUE(cache.IsHeld("B.en_us"));
  EXPECT_EQ(cache.GetMsgSetMemory(), 12u);
  EXPECT_EQ(cache.ClearSet("A|B"), 1);
  EXPECT_EQ(cache.GetMsgSetMemory(), 0u);
  EXPECT_EQ(cache.ClearSet("A|B"), 0);
}

TEST_F(CRkMsgCacheFilesTest, CopyHoldsTheSameCataloguesWithFreshLookups) {
  dir.Write("A.de_ch", CatalogueXml({{"1", "a"}}));
  std::string out;
  ASSERT_EQ(Lookup("A", 1, out), 1);
  CRkMsgCacheMt copy(cache);
  EXPECT_TRUE(copy.IsHeld("A.de_ch"));
  EXPECT_EQ(copy.GetMsgSetMemory(), cache.GetMsgSetMemory());
  CRkTextMf text("A", 1);
  // The copy must carry the path and language as well as the catalogues, because Get builds the
  // name "A.de_ch" from them.
  EXPECT_EQ(copy.Get(&text, out), 1);
  EXPECT_EQ(out, "a");
}

TEST_F(CRkMsgCacheFilesTest, ThreadsShareTheCacheWhileCataloguesAreEvicted) {
  dir.Write("A.de_ch", CatalogueXml({{"1", "a"}}));
  dir.Write("B.de_ch", CatalogueXml({{"1", "b"}}));
  // One catalogue at a time: every other lookup loads and evicts.
  cache.SetMaxMsgSetCount(1);
  std::vector<std::thread> threads;
  // One counter for each thread. Separate int elements can be written without a lock, which would
  // not hold for a vector of bool.
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    // `t` is captured by value because the loop variable changes while the thread runs.
    threads.emplace_back([this, t, &wrong] {
      for (int i = 0; i < 50; ++i) {
        // Adding `t` shifts the pattern, so neighbouring threads ask for different catalogues at
        // the same step and keep evicting what the other one needs.
        const char* id = (i + t) % 2 ? "A" : "B";
        CRkTextMf text(id, 1);
        std::string out;
        if (cache.Get(&text, out) != 1 || out != (id[0] == 'A' ? "a" : "b")) ++wrong[t];
      }
    });
  }
  // All threads must be joined before the counters are read, and also because destroying a running
  // std::thread ends the program.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
  EXPECT_EQ(cache.GetMsgSetCount(), 1u);
}
