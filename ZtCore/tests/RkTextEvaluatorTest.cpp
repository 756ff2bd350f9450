// RkTextEvaluatorTest.cpp: pattern escapes and evaluation of each text kind.
#include "System/RkTextEvaluator.h"

#include "CatalogueFixture.h"
#include "ZtTesting/TempDir.h"
#include "System/RkMsgCache.h"
#include "System/RkText.h"
#include "System/RkTextDb.h"
#include "System/ZtAutoRef.h"
#include "System/ZtOS.h"

#include <gtest/gtest.h>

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
