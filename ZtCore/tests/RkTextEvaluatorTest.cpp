// RkTextEvaluatorTest.cpp: pattern escapes, evaluation of each text kind, and the bounds every
// evaluation keeps to.
#include "System/RkTextEvaluator.h"

#include "CatalogueFixture.h"
#include "ZtTesting/ExpandingText.h"
#include "ZtTesting/HeapPeak.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/TempDir.h"
#include "ZtTesting/Xml.h"
#include "System/RkException.h"
#include "System/RkMsgCache.h"
#include "System/RkText.h"
#include "System/RkTextDb.h"
#include "System/ZtAutoRef.h"
#include "System/ZtOS.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

TEST(CRkTextEvaluatorTest, BuildMsgEscapes) {
  typedef std::vector<std::string> V;
  const V two{"a", "b"};
  const struct {
    const char* pattern;
    const V* params;
    int result;
    const char* out;
  } kCases[] = {
      {"100%% sure", nullptr, 1, "100% sure"},
      {"a%nb%tc", nullptr, 1, "a\nb\tc"},
      {"%x%y", nullptr, 1, "xy"},
      {"end%", nullptr, 1, "end"},
      {"Value %1", nullptr, 1, "Value %1"},
      {"keep %0", nullptr, 1, "keep %0"},
      {"%2 then %1", &two, 1, "b then a"},
      {"%1 %3 %1", &two, 1, "a <NULL> a"},
      {"bad %0", &two, 0, ""},
  };
  CRkTextEvaluator evaluator;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pattern);
    std::string out = "junk";
    EXPECT_EQ(evaluator.BuildMsg(out, c.pattern, c.params), c.result);
    EXPECT_EQ(out, c.out);
  }
  std::string out;
  EXPECT_EQ(evaluator.BuildMsg(out, nullptr, nullptr), 0);
}

class CRkTextEvaluatorCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("Gen.en_us", CatalogueXml({{"10", "Value %1"}, {"11", "%2 then %1"}, {"12", "zero %0"}}));
    cache = new CRkMsgCache();
    ASSERT_EQ(cache->Init(dir.Path().c_str(), nullptr), 1);
    evaluator.MfCfg(cache);
    cache->Release(-1);  // the evaluator holds its own reference
  }

  std::string Eval(const CRkText& text, int& result) {
    std::string out;
    result = text.Eval(&evaluator, out, nullptr);
    return out;
  }

  zttest::TempDir dir;
  CRkMsgCache* cache = nullptr;
  CRkTextEvaluator evaluator;
};

TEST_F(CRkTextEvaluatorCatalogueTest, CatalogueTextAloneKeepsPlaceholders) {
  int result = 0;
  EXPECT_EQ(Eval(CRkTextMf("Gen", 0x1000000Au), result), "Value %1");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Eval(CRkTextMf("Gen", 0x0000000Cu), result), "zero %0");
  EXPECT_EQ(result, 1);
}

TEST_F(CRkTextEvaluatorCatalogueTest, CompositeFillsPlaceholders) {
  int result = 0;
  CZtAutoRef<CRkText> swapped(CRkText::MfiMsg("Gen", 0x2000000Bu, "a", "b"), 0);
  ASSERT_FALSE(swapped.IsEmpty());
  EXPECT_EQ(Eval(*swapped, result), "b then a");
  EXPECT_EQ(result, 1);

  // A format without parameters inside a composite: the placeholder has no
  // value.
  CZtAutoRef<CRkTextMf> plain(CRkTextMf::NewInst("Gen", 0x0000000Au), 0);
  CZtAutoRef<CRkTextFm> composite(CRkTextFm::NewInst(plain.Raw()), 0);
  ASSERT_FALSE(composite.IsEmpty());
  EXPECT_EQ(Eval(*composite, result), "Value <NULL>");

  CZtAutoRef<CRkTextMf> zero(CRkTextMf::NewInst("Gen", 0x0000000Cu), 0);
  CZtAutoRef<CRkTextFm> failing(CRkTextFm::NewInst(zero.Raw()), 0);
  EXPECT_EQ(Eval(*failing, result), "");
  EXPECT_EQ(result, 0);
}

TEST_F(CRkTextEvaluatorCatalogueTest, MissingCatalogueGivesFilledMissingDataText) {
  int result = 0;
  CZtAutoRef<CRkText> text(CRkText::MfiMsg("System/MsgSystemGen", 587232560u, "a", "b"), 0);
  EXPECT_EQ(Eval(*text, result), "FileId(System/MsgSystemGen) msgId(587232560) P1(\"a\") P2(\"b\") ");
  EXPECT_EQ(result, 1);
  cache->AllowMissingData(0);
  std::string out;
  EXPECT_EQ(evaluator.EvalMfText("Nowhere", 1, out, nullptr), -1025);
  EXPECT_EQ(evaluator.EvalMfText(nullptr, 1, out, nullptr), 0);
}

TEST(CRkTextEvaluatorTest, ConstantAndDatabaseTexts) {
  CRkTextEvaluator evaluator;
  std::string out;
  EXPECT_EQ(evaluator.EvalCsText("50% off", out, nullptr), 1);
  EXPECT_EQ(out, "50% off");
  EXPECT_EQ(evaluator.EvalCsText(nullptr, out, nullptr), 0);

  CZtAutoRef<CRkTextDbKey> key(CRkTextDbKey::NewInst("id", "5"), 0);
  ASSERT_FALSE(key.IsEmpty());
  std::vector<CRkTextDbKey*> keys{key.Raw()};
  EXPECT_EQ(evaluator.EvalDbText("Cameras", "Name", keys, out, nullptr), 1);
  EXPECT_EQ(out, "table(Cameras) field(Name) key0 field(id) value(5) ");
  EXPECT_EQ(evaluator.EvalDbText(nullptr, "Name", keys, out, nullptr), 0);
  EXPECT_EQ(out, "");
}

TEST(CRkTextEvaluatorTest, QueryInterfaceAnswersOnlyItsOwnFaces) {
  CRkTextEvaluator evaluator;
  INTERFACE_ZT out = nullptr;
  EXPECT_EQ(evaluator.QueryInterface(IRkTextEvaluator::Guid(), &out), 1);
  EXPECT_EQ(out, static_cast<IRkTextEvaluator*>(&evaluator));
  EXPECT_EQ(evaluator.QueryInterface(IZentorr::Guid(), &out), 1);
  EXPECT_EQ(evaluator.QueryInterface(IRkText::Guid(), &out), -20);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(evaluator.QueryInterface(CRkGuid(), &out), -7);
  EXPECT_EQ(evaluator.QueryInterface(IRkText::Guid(), nullptr), -9);
}

TEST(CRkTextEvaluatorTest, BindsTheProcessWideCacheByDefault) {
  CRkTextEvaluator evaluator;
  EXPECT_EQ(evaluator.GetMsgCache(), static_cast<CRkMsgCache*>(ZtOS::RkGetMsgCache()));
  CRkMsgCache* other = new CRkMsgCache();
  evaluator.MfCfg(other);
  EXPECT_EQ(other->AddRef(0), 2);
  evaluator.MfCfg(nullptr);
  EXPECT_EQ(other->AddRef(0), 1);
  other->Release(-1);
}

namespace {

constexpr std::size_t kMax = CRkTextEvaluator::kMaxLength;
const std::string kMark = CRkTextEvaluator::kCutMark;

bool EndsWithMark(const std::string& words) {
  return words.size() >= kMark.size() && words.compare(words.size() - kMark.size(), kMark.size(), kMark) == 0;
}

// The cut lines the evaluator logged.
int CutsLogged(const zttest::LogCapture& log) {
  int cuts = 0;
  for (const zttest::LogCapture::Line& line : log.Lines())
    if (line.first == ZtOS::LevelWarning && line.second.rfind("Message text cut to ", 0) == 0) ++cuts;
  return cuts;
}

std::string Repeated(const std::string& piece, std::size_t length) {
  std::string out;
  while (out.size() < length) out += piece;
  out.resize(length);
  return out;
}

// A composite of `format` (a constant naming `params.size()` parameters) and constant parameters.
CRkTextFm* Composite(const std::string& format, const std::vector<std::string>& params) {
  CRkTextFm* text = CRkTextFm::Alloc();
  CZtAutoRef<CRkTextCs> head(CRkTextCs::NewInst(static_cast<int>(params.size()), format.c_str()), 0);
  text->Append(head.Raw());
  for (const std::string& param : params) {
    CZtAutoRef<CRkTextCs> part(CRkTextCs::NewInst(param), 0);
    text->Append(part.Raw());
  }
  EXPECT_EQ(text->AppendDone(-1), 1);
  return text;
}

}  // namespace

// The texts a hostile peer sends, 2 to 6 KB of XML whose full words would run to billions of
// characters: each evaluates to a cut prefix of its words within the bound, in a few milliseconds
// and a few hundred KiB, and is logged once.
TEST(CRkTextEvaluatorBoundsTest, ExpandingTextsFromPeersEvaluateWithinTheBoundInTimeAndMemory) {
  const struct {
    int levels;
    int copies;
    std::size_t leaf;
  } kCases[] = {{7, 26, 400}, {7, 300, 10}, {6, 400, 1}, {20, 4, 10}, {12, 60, 10}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.levels) + " levels of " + std::to_string(c.copies));
    const std::string leaf = Repeated("0123456789", c.leaf);
    const std::string xml = zttest::ExpandingTextXml(c.levels, c.copies, leaf);
    EXPECT_GE(xml.size(), 2000u);
    EXPECT_LE(xml.size(), 6200u);
    CZtAutoRef<CRkText> text(zttest::ExpandingText(c.levels, c.copies, leaf), 0);
    ASSERT_FALSE(text.IsEmpty());
    zttest::LogCapture log;
    std::string words;
    CRkTextEvaluator evaluator;
    const auto start = std::chrono::steady_clock::now();
    int result = 0;
    {
      zttest::HeapPeak heap;
      result = text->Eval(&evaluator, words, nullptr);
      if (zttest::HeapPeak::Counts()) EXPECT_LT(heap.Peak(), 1024u * 1024u);
    }
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.5);
    EXPECT_EQ(result, 1);
    EXPECT_LE(words.size(), kMax);
    EXPECT_TRUE(EndsWithMark(words));
    // What is kept is the start of the full words: the leaf over and over.
    const std::string kept = words.substr(0, words.size() - kMark.size());
    EXPECT_EQ(kept, Repeated(leaf, kept.size()));
    EXPECT_EQ(CutsLogged(log), 1);
    // The same evaluator starts afresh for the next text.
    CRkTextCs plain("plain");
    EXPECT_EQ(plain.Eval(&evaluator, words, nullptr), 1);
    EXPECT_EQ(words, "plain");
    EXPECT_EQ(CutsLogged(log), 1);
  }
}

// Words of exactly the bound are whole; a byte more and they are cut to the bound, the mark
// included, whether a constant or a composite made them.
TEST(CRkTextEvaluatorBoundsTest, WordsAreWholeUpToTheLengthBoundAndCutPastIt) {
  const std::string half(kMax / 2, 'h');
  const struct {
    const char* name;
    CRkText* text;
    bool whole;
  } kCases[] = {
      {"constant at the bound", CRkTextCs::NewInst(std::string(kMax, 'c')), true},
      {"constant a byte past", CRkTextCs::NewInst(std::string(kMax + 1, 'c')), false},
      {"composite at the bound", Composite("%1%1", {half}), true},
      {"composite a byte past", Composite("%1%1.", {half}), false},
      {"composite's escape a byte past", Composite("%1%1%n", {half}), false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CZtAutoRef<CRkText> text(c.text, 0);
    zttest::LogCapture log;
    CRkTextEvaluator evaluator;
    std::string words;
    EXPECT_EQ(text->Eval(&evaluator, words, nullptr), 1);
    if (c.whole) {
      EXPECT_EQ(words.size(), kMax);
      EXPECT_FALSE(EndsWithMark(words));
      EXPECT_EQ(CutsLogged(log), 0);
    } else {
      EXPECT_EQ(words.size(), kMax);
      EXPECT_TRUE(EndsWithMark(words));
      EXPECT_EQ(CutsLogged(log), 1);
    }
  }
  // Cut words never end inside a character: a two-byte one across the cut goes whole.
  const std::string accented = std::string(kMax - kMark.size() - 1, 'a') + "\xC3\xA9" + std::string(8, 'z');
  CRkTextEvaluator evaluator;
  std::string words;
  CRkTextCs text(accented);
  EXPECT_EQ(text.Eval(&evaluator, words, nullptr), 1);
  EXPECT_EQ(words, std::string(kMax - kMark.size() - 1, 'a') + kMark);
  // BuildMsg called alone keeps to the same bound.
  EXPECT_EQ(evaluator.BuildMsg(words, std::string(kMax + 1, 'p').c_str(), nullptr), 1);
  EXPECT_EQ(words, std::string(kMax - kMark.size(), 'p') + kMark);
  EXPECT_EQ(evaluator.BuildMsg(words, std::string(kMax, 'p').c_str(), nullptr), 1);
  EXPECT_EQ(words, std::string(kMax, 'p'));
  // The longest legitimate words, an operator's alarm note of 65,000 characters of three bytes each
  // in a catalogue message, are whole.
  std::string note;
  for (int i = 0; i < 65000; ++i) note += "\xE2\x82\xAC";
  CZtAutoRef<CRkText> logged(
      Composite("User %1 noted on the alarm of %2: %3", {"operator", "Camera 1", note}), 0);
  EXPECT_EQ(logged->Eval(&evaluator, words, nullptr), 1);
  EXPECT_EQ(words, "User operator noted on the alarm of Camera 1: " + note);
  // A database text, as long as the key the peer sent, too.
  CZtAutoRef<CRkTextDbKey> key(CRkTextDbKey::NewInst("id", std::string(kMax, 'k').c_str()), 0);
  ASSERT_FALSE(key.IsEmpty());
  const std::vector<CRkTextDbKey*> keys{key.Raw()};
  EXPECT_EQ(evaluator.EvalDbText("Cameras", "Name", keys, words, nullptr), 1);
  EXPECT_EQ(words.size(), kMax);
  EXPECT_TRUE(EndsWithMark(words));
}

// Texts nested as deep as the bound are evaluated; one level more and the deepest goes no
// further than the mark.
TEST(CRkTextEvaluatorBoundsTest, TextsNestUpToTheNestingBound) {
  const int levels = static_cast<int>(CRkTextEvaluator::kMaxNesting) - 1;  // the leaf one deeper
  CZtAutoRef<CRkText> deepest(zttest::ExpandingText(levels, 1, "leaf"), 0);
  CZtAutoRef<CRkText> deeper(zttest::ExpandingText(levels + 1, 1, "leaf"), 0);
  ASSERT_FALSE(deepest.IsEmpty());
  ASSERT_FALSE(deeper.IsEmpty());
  zttest::LogCapture log;
  CRkTextEvaluator evaluator;
  std::string words;
  EXPECT_EQ(deepest->Eval(&evaluator, words, nullptr), 1);
  EXPECT_EQ(words, "leaf");
  EXPECT_EQ(CutsLogged(log), 0);
  EXPECT_EQ(deeper->Eval(&evaluator, words, nullptr), 1);
  EXPECT_EQ(words, kMark);
  EXPECT_EQ(CutsLogged(log), 1);
  EXPECT_TRUE(
      log.HasPrefix(ZtOS::LevelWarning, "Message text cut to 0 bytes: its texts nest more than 8 deep"));
  // Words made before the deep part stay: "before <deep part> after" keeps "before ".
  CZtAutoRef<CRkTextFm> around(CRkTextFm::Alloc(), 0);
  CZtAutoRef<CRkTextCs> format(CRkTextCs::NewInst(1, "before %1 after"), 0);
  around->Append(format.Raw());
  CZtAutoRef<CRkText> inner(zttest::ExpandingText(levels, 1, "leaf"), 0);
  around->Append(inner.Raw());
  ASSERT_EQ(around->AppendDone(-1), 1);
  EXPECT_EQ(around->Eval(&evaluator, words, nullptr), 1);
  EXPECT_EQ(words, "before " + kMark);
}

// What an evaluation makes in all, the parts' words included, is bounded too: a text whose
// parameters fill the count to one byte short still evaluates its next part; one byte more and
// that part goes no further than the mark.
TEST(CRkTextEvaluatorBoundsTest, WhatAnEvaluationMakesInAllIsBounded) {
  // "%9" makes 2 bytes, then eight parameters that no word uses make the rest, each within the
  // length bound; the ninth is shown.
  const std::size_t rest = CRkTextEvaluator::kMaxWork - 1 - 2;
  for (const std::size_t extra : {std::size_t{0}, std::size_t{1}}) {
    SCOPED_TRACE(extra);
    std::vector<std::string> params;
    std::size_t left = rest + extra;
    for (int i = 0; i < 8; ++i) {
      const std::size_t piece = i < 7 ? kMax : left;
      params.emplace_back(piece, 'w');
      left -= piece;
    }
    params.emplace_back("end");
    CZtAutoRef<CRkTextFm> text(Composite("%9", params), 0);
    zttest::LogCapture log;
    CRkTextEvaluator evaluator;
    std::string words;
    EXPECT_EQ(text->Eval(&evaluator, words, nullptr), 1);
    EXPECT_EQ(words, extra == 0 ? std::string("end") : kMark);
    EXPECT_EQ(CutsLogged(log), extra == 0 ? 0 : 1);
  }
}

// A peer's exception is one message however many causes it chains: the chain's lines keep to
// the bound, and each text in it to its own.
TEST(CRkTextEvaluatorBoundsTest, AnExceptionsTextKeepsToTheBoundWhateverItChains) {
  CRkException expanding;
  ASSERT_EQ(zttest::ReadXml(zttest::ExpandingExceptionXml(7, 26, "0123456789"), expanding), 1);
  std::string words = ZtOS::ZtGetMsg(expanding);
  EXPECT_LE(words.size(), kMax + 3);
  EXPECT_NE(words.find("ER(-33) 0123456789"), std::string::npos);
  EXPECT_NE(words.find(kMark), std::string::npos);

  // Causes of 1,000 bytes each, more than the bound holds: the lines that fit, then the mark, then
  // the close.
  std::string chain;
  for (std::size_t i = 0; i < kMax / 1000 + 10; ++i)
    chain += "<entry><eResult>-1</eResult>" + zttest::ExpandingTextXml(0, 1, std::string(1000, 'c'), "text") +
             "</entry>";
  CRkException many;
  ASSERT_EQ(zttest::ReadXml("<exception><eResult>-2</eResult><chain>" + chain + "</chain></exception>", many),
            1);
  words = ZtOS::ZtGetMsg(many);
  EXPECT_LE(words.size(), kMax + 3);
  EXPECT_GE(words.size(), kMax - 1100);
  EXPECT_EQ(words.substr(words.size() - kMark.size() - 3), kMark + "]]\n");

  // A hundred causes whose texts expand without bound: those past the first are not evaluated at
  // all, so the cut is told for the first one's text and for the chain, no more.
  chain.clear();
  for (int i = 0; i < 100; ++i)
    chain +=
        "<entry><eResult>-1</eResult>" + zttest::ExpandingTextXml(7, 26, "0123456789", "text") + "</entry>";
  CRkException expandingMany;
  ASSERT_EQ(zttest::ReadXml("<exception><eResult>-2</eResult><chain>" + chain + "</chain></exception>",
                            expandingMany),
            1);
  zttest::LogCapture log;
  words = ZtOS::ZtGetMsg(expandingMany);
  EXPECT_LE(words.size(), kMax + 3);
  EXPECT_LE(CutsLogged(log), 2);
}
