// AlgorithmConfigTest.cpp: an analytics profile's configuration document: building, walking and its forms.
#include "System/AlgorithmConfig.h"

#include "AvTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using avtest::Make;

class AlgorithmConfigTest : public avtest::AvFixture {};

std::string Flat(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

}  // namespace

TEST_F(AlgorithmConfigTest, TextFormIsWrappedInConfig) {
  auto c = Make<AlgorithmConfig>();
  std::string text;
  ASSERT_EQ(c->ToStr("profile", text), 1);
  EXPECT_EQ(Flat(text), "<config><analyticConfig></analyticConfig></config>");
  auto back = Make<AlgorithmConfig>();
  ASSERT_EQ(back->FromStr(text), 1);
  std::string id = "x";
  EXPECT_EQ(back->GetModeId(id), 1);
  EXPECT_EQ(id, "");
  back->SetModeId("m");
  EXPECT_EQ(back->FromStr("<config><other/></config>"), 1);
  back->GetModeId(id);
  EXPECT_EQ(id, "");
  EXPECT_EQ(back->FromStr("<config>"), 0);
  // The element itself instead of its wrapper is not read.
  EXPECT_EQ(avtest::Read(*back, "<analyticConfig type=\"m\"/>"), 0);
}

TEST_F(AlgorithmConfigTest, BuildsAndWalks) {
  auto c = Make<AlgorithmConfig>();
  c->SetModeId("trip");
  c->SetProfileName("a");
  c->SetProfileName("b");
  c->SetMinPoints(3);
  EXPECT_EQ(c->GetMaxPoints(), 0);
  ASSERT_EQ(c->AddNew("zone"), 1);
  c->AddPair("name", "door");
  ASSERT_EQ(c->AddNew("zone"), 1);
  c->AddPair("name", "window");
  c->AddPair("level", "2");
  c->AddPoint(RkPoint{65535, 1});
  c->AddPoint(RkPoint{2, 3});
  std::string text;
  ASSERT_EQ(c->ToStr("x", text), 1);
  const std::string flat = Flat(text);
  EXPECT_NE(
      flat.find("<zones><zone><name>door</name></zone><zone><name>window</name><level>2</level><vertices>"),
      std::string::npos);
  EXPECT_NE(flat.find("name=\"b\""), std::string::npos);
  EXPECT_NE(flat.find("<x>65535</x>"), std::string::npos);
  // Read back, pretty-printed as peers send it.
  std::string pretty;
  for (std::size_t i = 0; i < flat.size(); ++i) {
    pretty += flat[i];
    if (flat[i] == '>' && i + 1 < flat.size() && flat[i + 1] == '<') pretty += "\n  ";
  }
  auto back = Make<AlgorithmConfig>();
  ASSERT_EQ(back->FromStr(pretty), 1);
  EXPECT_EQ(back->GetMinPoints(), 3);
  ASSERT_EQ(back->SelectFirst("zone"), 1);
  std::string name, value;
  ASSERT_EQ(back->GetFirstPair(name, value), 1);
  EXPECT_EQ(name + "=" + value, "name=door");
  EXPECT_EQ(back->GetNextPair(name, value), 0);
  ASSERT_EQ(back->SelectNext(), 1);
  ASSERT_EQ(back->GetFirstPair(name, value), 1);
  ASSERT_EQ(back->GetNextPair(name, value), 1);
  EXPECT_EQ(name + "=" + value, "level=2");
  EXPECT_EQ(back->GetNextPair(name, value), 0);  // "vertices" holds elements: no pair
  RkPoint p{9, 9};
  ASSERT_EQ(back->GetFirstPoint(p), 1);
  EXPECT_EQ(p.x, 65535);
  ASSERT_EQ(back->GetNextPoint(p), 1);
  EXPECT_EQ(p.y, 3);
  EXPECT_EQ(back->GetNextPoint(p), 0);
  EXPECT_EQ(back->SelectFirst("nowhere"), 0);
  std::string mode;
  back->GetModeId(mode);
  EXPECT_EQ(mode, "trip");
}

TEST_F(AlgorithmConfigTest, PairsAndPointsEdgeCases) {
  auto c = Make<AlgorithmConfig>();
  std::string name, value;
  EXPECT_EQ(c->GetNextPair(name, value), 0);
  ASSERT_EQ(
      c->FromStr("<config><analyticConfig><groups><group/></groups><p>1</p><vertices><vertex><x>65536</x>"
                 "<y>1</y></vertex><vertex><x>1</x></vertex><vertex><x>7</x><y>8</y></vertex></vertices>"
                 "</analyticConfig></config>"),
      1);
  ASSERT_EQ(c->GetFirstPair(name, value), 1);
  EXPECT_EQ(name, "p");
  RkPoint p{5, 5};
  ASSERT_EQ(c->GetFirstPoint(p), 1);
  EXPECT_EQ(p.x, 0);  // the low 16 bits of 65536
  EXPECT_EQ(p.y, 1);
  EXPECT_EQ(c->GetNextPoint(p), 0);  // no "y": this vertex fails, the walk goes on
  EXPECT_EQ(p.x, 0);
  ASSERT_EQ(c->GetNextPoint(p), 1);
  EXPECT_EQ(p.x, 7);
  EXPECT_EQ(p.y, 8);
  // The vertex list is sticky until AddNew.
  ASSERT_EQ(c->SelectFirst("groups"), 1);
  c->AddPoint(RkPoint{1, 1});
  std::string text;
  ASSERT_EQ(c->ToStr("config", text), 1);
  EXPECT_EQ(Flat(text).find("<groups><group></group><vertices>"), std::string::npos);
  c->AddNew("group");
  c->AddPoint(RkPoint{1, 1});
  ASSERT_EQ(c->ToStr("config", text), 1);
  EXPECT_NE(Flat(text).find("<group><vertices>"), std::string::npos);
}

TEST_F(AlgorithmConfigTest, AssignmentCopiesTheDocument) {
  auto built = Make<AlgorithmConfig>();
  built->SetModeId("m");  // its root is not yet its document's top element
  auto copy = Make<AlgorithmConfig>();
  *copy = *built;
  std::string mode;
  copy->GetModeId(mode);
  EXPECT_EQ(mode, "m");
  built->SetModeId("changed");
  copy->GetModeId(mode);
  EXPECT_EQ(mode, "m");
}
