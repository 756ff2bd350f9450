// The metadata text, motion detection and motion region configuration proxies: every request against its
// golden envelope, their replies, and the forms and checks particular to each.
#include "MetaDataProxy.h"
#include "MotionDetectionProxy.h"
#include "MotionRegionConfigurationProxy.h"

#include "ReplyCases.h"
#include "SoapTestSupport.h"

#include <gtest/gtest.h>

namespace {

using soaptest::Reply;
using soaptest::Value;
using MotionProxyTest = soaptest::ResponderTest;

TEST_F(MotionProxyTest, EveryMetadataTextOperationPostsItsGoldenRequest) {
  MetaDataProxy p;
  const soaptest::GoldenCases cases = {
      {"SetText",
       [&] {
         auto* r = soap_new__MetaData__SetText(&p);
         r->X = 0;
         r->Y = 255;
         r->TIME = 4294967295u;
         r->TEXT = "Gate <open> & clear";
         return p.SetText(r, nullptr);
       }},
      ZT_SOAP_EMPTY_CASE(p, MetaData, ClearText),
  };
  soaptest::ExpectGoldenRequests(p, "MetaData", "/control/MetaData-1", cases);
}

TEST_F(MotionProxyTest, MetadataTextIsWrittenAsNumbersAndAnEmptyText) {
  MetaDataProxy p;
  Point(p, "MetaData");
  auto* r = soap_new__MetaData__SetText(&p);
  r->X = 65;
  r->Y = 255;
  EXPECT_EQ(p.SetText(r, nullptr), 0);
  EXPECT_EQ(Body(), "<MetaData:SetText><X>65</X><Y>255</Y><TIME>0</TIME><TEXT/></MetaData:SetText>");
  m_responder.SetReply(200, Reply("<MetaData:ClearTextResponse/>"));
  EXPECT_EQ(p.ClearText(soap_new__MetaData__ClearText(&p), soap_new__MetaData__ClearTextResponse(&p)), 0);
  m_responder.SetReply(200, Reply("<MetaData:ClearTextResponse/>"));
  EXPECT_EQ(p.SetText(r, soap_new__MetaData__SetTextResponse(&p)), 3);
}

MotionDetection__Region* Region(struct soap* s, const char* name,
                                std::initializer_list<const char*> positions) {
  auto* region = soap_new_MotionDetection__Region(s);
  region->name = name;
  int row = 0;
  for (const char* position : positions) {
    auto* coordinate = soap_new_MotionDetection__coordinate(s);
    coordinate->position = position;
    coordinate->row = row++;
    coordinate->column = 2 * row;
    region->coordinate.push_back(coordinate);
  }
  region->sensitivity = 50;
  region->threshold = 10;
  region->mask = "ff00";
  region->alarmEnabled = 1;
  return region;
}

TEST_F(MotionProxyTest, EveryMotionDetectionOperationPostsItsGoldenRequest) {
  MotionDetectionProxy p;
  const auto async = [&p](auto* r) {
    r->asyncId = Value(&p, 7);
    return r;
  };
  const soaptest::GoldenCases cases = {
      {"GetMDRegions",
       [&] { return p.GetMDRegions(async(soap_new__MotionDetection__GetMDRegions(&p)), nullptr); }},
      {"SetMDRegions",
       [&] {
         auto* r = async(soap_new__MotionDetection__SetMDRegions(&p));
         r->regionList = soap_new_MotionDetection__MDRegionList(&p);
         r->regionList->region = {Region(&p, "door", {"1", "2"}), Region(&p, "window", {})};
         return p.SetMDRegions(r, nullptr);
       }},
      {"ClearMDRegions",
       [&] { return p.ClearMDRegions(async(soap_new__MotionDetection__ClearMDRegions(&p)), nullptr); }},
      ZT_SOAP_EMPTY_CASE(p, MotionDetection, GetAlarmState),
      {"SetMDConfiguration",
       [&] {
         auto* r = soap_new__MotionDetection__SetMDConfiguration(&p);
         r->mdConfig = soap_new_MotionDetection__MDConfig(&p);
         r->mdConfig->rows = 12;
         r->mdConfig->columns = 16;
         r->mdConfig->maxSensitivity = 100;
         r->mdConfig->maxRegions = 4;
         r->mdConfig->alarmEnabled = -1;
         return p.SetMDConfiguration(r, nullptr);
       }},
      ZT_SOAP_EMPTY_CASE(p, MotionDetection, GetMDConfiguration),
      ZT_SOAP_EMPTY_CASE(p, MotionDetection, ResetMDConfiguration),
      {"GetGridSize",
       [&] { return p.GetGridSize(async(soap_new__MotionDetection__GetGridSize(&p)), nullptr); }},
      {"GetMaxSensitivity",
       [&] { return p.GetMaxSensitivity(async(soap_new__MotionDetection__GetMaxSensitivity(&p)), nullptr); }},
      {"GetMaxRegions",
       [&] { return p.GetMaxRegions(async(soap_new__MotionDetection__GetMaxRegions(&p)), nullptr); }},
      ZT_SOAP_EMPTY_CASE(p, MotionDetection, GetEnabled),
      {"SetEnabled",
       [&] {
         auto* r = async(soap_new__MotionDetection__SetEnabled(&p));
         r->enabled = 2;
         return p.SetEnabled(r, nullptr);
       }},
  };
  soaptest::ExpectGoldenRequests(p, "MotionDetection", "/control/MotionDetection-1", cases);
}

TEST_F(MotionProxyTest, MotionDetectionRequestsLeaveOutWhatIsAbsent) {
  MotionDetectionProxy p;
  Point(p, "MotionDetection");
  auto* enabled = soap_new__MotionDetection__GetEnabled(&p);
  enabled->asyncId = Value(&p, 7);
  EXPECT_EQ(p.GetEnabled(enabled, nullptr), 0);
  EXPECT_EQ(Body(1), "<MotionDetection:GetEnabled><asyncId>7</asyncId></MotionDetection:GetEnabled>");
  auto* set = soap_new__MotionDetection__SetMDRegions(&p);
  EXPECT_EQ(p.SetMDRegions(set, nullptr), 0);
  EXPECT_EQ(Body(2), "<MotionDetection:SetMDRegions></MotionDetection:SetMDRegions>");
  // A coordinate without position text carries no position attribute; a region without coordinates goes
  // from its name to its sensitivity.
  set->regionList = soap_new_MotionDetection__MDRegionList(&p);
  set->regionList->region = {Region(&p, "door", {""}), Region(&p, "window", {})};
  EXPECT_EQ(p.SetMDRegions(set, nullptr), 0);
  EXPECT_EQ(
      Body(3),
      "<MotionDetection:SetMDRegions><regionList xsi:type=\"MotionDetection:MDRegionList\"><region "
      "xsi:type=\"MotionDetection:Region\"><name>door</name><coordinate "
      "xsi:type=\"MotionDetection:coordinate\">"
      "<row>0</row><column>2</column></coordinate><sensitivity>50</sensitivity><threshold>10</threshold>"
      "<mask>ff00</mask><alarmEnabled>1</alarmEnabled></region><region xsi:type=\"MotionDetection:Region\">"
      "<name>window</name><sensitivity>50</sensitivity><threshold>10</threshold><mask>ff00</mask>"
      "<alarmEnabled>1</alarmEnabled></region></regionList></MotionDetection:SetMDRegions>");
}

TEST_F(MotionProxyTest, MotionDetectionRepliesAreDecodedInOrder) {
  MotionDetectionProxy p;
  Point(p, "MotionDetection");
  m_responder.SetReply(200, Reply("<MotionDetection:GetGridSizeResponse><rows>12</rows><columns>16</columns>"
                                  "</MotionDetection:GetGridSizeResponse>"));
  auto* grid = soap_new__MotionDetection__GetGridSizeResponse(&p);
  ASSERT_EQ(p.GetGridSize(soap_new__MotionDetection__GetGridSize(&p), grid), 0);
  EXPECT_EQ(grid->rows, 12);
  EXPECT_EQ(grid->columns, 16);
  EXPECT_EQ(grid->asyncId, nullptr);

  m_responder.SetReply(
      200,
      Reply(
          "<MotionDetection:GetMDRegionsResponse><regionList><region><name>b</name><coordinate "
          "position=\"2\">"
          "<row>5</row><column>6</column></coordinate><coordinate><row>1</row><column>2</column></coordinate>"
          "<sensitivity>40</sensitivity><alarmEnabled>1</alarmEnabled></region><region><name>a</name>"
          "</region></regionList><asyncId>3</asyncId></MotionDetection:GetMDRegionsResponse>"));
  auto* regions = soap_new__MotionDetection__GetMDRegionsResponse(&p);
  ASSERT_EQ(p.GetMDRegions(soap_new__MotionDetection__GetMDRegions(&p), regions), 0);
  ASSERT_NE(regions->asyncId, nullptr);
  EXPECT_EQ(*regions->asyncId, 3);
  ASSERT_NE(regions->regionList, nullptr);
  const auto& list = regions->regionList->region;
  ASSERT_EQ(list.size(), 2u);
  ASSERT_NE(list[0], nullptr);
  EXPECT_EQ(list[0]->name, "b");
  EXPECT_EQ(list[0]->sensitivity, 40);
  ASSERT_EQ(list[0]->coordinate.size(), 2u);
  ASSERT_NE(list[0]->coordinate[0], nullptr);
  ASSERT_NE(list[0]->coordinate[1], nullptr);
  EXPECT_EQ(list[0]->coordinate[0]->position, "2");
  EXPECT_EQ(list[0]->coordinate[0]->row, 5);
  EXPECT_EQ(list[0]->coordinate[1]->position, "");
  EXPECT_EQ(list[0]->coordinate[1]->column, 2);
  ASSERT_NE(list[1], nullptr);
  EXPECT_EQ(list[1]->name, "a");
  EXPECT_TRUE(list[1]->coordinate.empty());

  m_responder.SetReply(200, Reply("<MotionDetection:GetAlarmStateResponse><alarmState>-1</alarmState>"
                                  "</MotionDetection:GetAlarmStateResponse>"));
  auto* alarm = soap_new__MotionDetection__GetAlarmStateResponse(&p);
  ASSERT_EQ(p.GetAlarmState(soap_new__MotionDetection__GetAlarmState(&p), alarm), 0);
  EXPECT_EQ(alarm->alarmState, -1);
  m_responder.SetReply(
      200, Reply("<MotionDetection:GetMDConfigurationResponse><mdConfig><maxRegions>4</maxRegions>"
                 "</mdConfig></MotionDetection:GetMDConfigurationResponse>"));
  auto* config = soap_new__MotionDetection__GetMDConfigurationResponse(&p);
  ASSERT_EQ(p.GetMDConfiguration(soap_new__MotionDetection__GetMDConfiguration(&p), config), 0);
  ASSERT_NE(config->mdConfig, nullptr);
  EXPECT_EQ(config->mdConfig->maxRegions, 4);
  EXPECT_EQ(config->mdConfig->rows, 0);
}

// The motion detection operations whose replies the tests above leave out. The optional asyncId comes back
// when the reply has one and is null otherwise, whatever the record held before.
TEST_F(MotionProxyTest, TheRemainingMotionDetectionRepliesGiveTheirResults) {
  MotionDetectionProxy p;
  Point(p, "MotionDetection");
  const auto async = [](const int* id) { return id != nullptr ? std::to_string(*id) : "(none)"; };
  const std::vector<soaptest::ReplyCase> cases = {
      {"SetMDRegions",
       "<MotionDetection:SetMDRegionsResponse><asyncId>7</asyncId></MotionDetection:SetMDRegionsResponse>", 0,
       [&] {
         auto* r = soap_new__MotionDetection__SetMDRegionsResponse(&p);
         const int result = p.SetMDRegions(soap_new__MotionDetection__SetMDRegions(&p), r);
         EXPECT_EQ(async(r->asyncId), "7");
         return result;
       }},
      {"ClearMDRegions", "<MotionDetection:ClearMDRegionsResponse/>", 0,
       [&] {
         auto* r = soap_new__MotionDetection__ClearMDRegionsResponse(&p);
         r->asyncId = Value(&p, 99);
         const int result = p.ClearMDRegions(soap_new__MotionDetection__ClearMDRegions(&p), r);
         EXPECT_EQ(async(r->asyncId), "(none)");
         return result;
       }},
      ZT_SOAP_EMPTY_REPLY(p, MotionDetection, SetMDConfiguration),
      ZT_SOAP_EMPTY_REPLY(p, MotionDetection, ResetMDConfiguration),
      {"GetMaxSensitivity",
       "<MotionDetection:GetMaxSensitivityResponse><maxSensitivity>100</maxSensitivity><asyncId>-2</asyncId>"
       "</MotionDetection:GetMaxSensitivityResponse>",
       0,
       [&] {
         auto* r = soap_new__MotionDetection__GetMaxSensitivityResponse(&p);
         const int result = p.GetMaxSensitivity(soap_new__MotionDetection__GetMaxSensitivity(&p), r);
         EXPECT_EQ(r->maxSensitivity, 100);
         EXPECT_EQ(async(r->asyncId), "-2");
         return result;
       }},
      {"GetMaxRegions",
       "<MotionDetection:GetMaxRegionsResponse><maxRegions>4</maxRegions>"
       "</MotionDetection:GetMaxRegionsResponse>",
       0,
       [&] {
         auto* r = soap_new__MotionDetection__GetMaxRegionsResponse(&p);
         const int result = p.GetMaxRegions(soap_new__MotionDetection__GetMaxRegions(&p), r);
         EXPECT_EQ(r->maxRegions, 4);
         EXPECT_EQ(async(r->asyncId), "(none)");
         return result;
       }},
      // The two maxima have the same shape under different names.
      {"GetMaxRegions as GetMaxSensitivity's response",
       "<MotionDetection:GetMaxSensitivityResponse><maxSensitivity>100</maxSensitivity>"
       "</MotionDetection:GetMaxSensitivityResponse>",
       3,
       [&] {
         return p.GetMaxRegions(soap_new__MotionDetection__GetMaxRegions(&p),
                                soap_new__MotionDetection__GetMaxRegionsResponse(&p));
       }},
      {"GetEnabled",
       "<MotionDetection:GetEnabledResponse><enabled>2</enabled><asyncId>3</asyncId>"
       "</MotionDetection:GetEnabledResponse>",
       0,
       [&] {
         auto* r = soap_new__MotionDetection__GetEnabledResponse(&p);
         const int result = p.GetEnabled(soap_new__MotionDetection__GetEnabled(&p), r);
         EXPECT_EQ(r->enabled, 2);
         EXPECT_EQ(async(r->asyncId), "3");
         return result;
       }},
      {"SetEnabled",
       "<MotionDetection:SetEnabledResponse><asyncId>0</asyncId></MotionDetection:SetEnabledResponse>", 0,
       [&] {
         auto* r = soap_new__MotionDetection__SetEnabledResponse(&p);
         const int result = p.SetEnabled(soap_new__MotionDetection__SetEnabled(&p), r);
         EXPECT_EQ(async(r->asyncId), "0");
         return result;
       }},
  };
  soaptest::ExpectReplies(m_responder, cases);
}

MotionRegionConfiguration__Region* Polygon(struct soap* s, int sensitivity,
                                           std::initializer_list<double> corners) {
  auto* region = soap_new_MotionRegionConfiguration__Region(s);
  region->name = "door";
  region->polygon = soap_new_MotionRegionConfiguration__PointEnumeration(s);
  for (auto corner = corners.begin(); corner != corners.end(); ++corner) {
    auto* point = soap_new_MotionRegionConfiguration__Point(s);
    point->x = *corner;
    point->y = *++corner;
    region->polygon->value.push_back(point);
  }
  region->sensitivity = sensitivity;
  region->threshold = 20;
  return region;
}

TEST_F(MotionProxyTest, EveryMotionRegionOperationPostsItsGoldenRequest) {
  MotionRegionConfigurationProxy p;
  const auto numbered = [](auto* r) {
    r->id = 3;
    return r;
  };
  const soaptest::GoldenCases cases = {
      ZT_SOAP_EMPTY_CASE(p, MotionRegionConfiguration, GetRegionList),
      {"GetRegionConfiguration",
       [&] {
         return p.GetRegionConfiguration(
             numbered(soap_new__MotionRegionConfiguration__GetRegionConfiguration(&p)), nullptr);
       }},
      {"SetRegionConfiguration",
       [&] {
         auto* r = numbered(soap_new__MotionRegionConfiguration__SetRegionConfiguration(&p));
         r->region = Polygon(&p, 80, {0, 0, 0.5, 0.25, 1, 1});
         return p.SetRegionConfiguration(r, nullptr);
       }},
      {"ClearRegion",
       [&] {
         return p.ClearRegion(numbered(soap_new__MotionRegionConfiguration__ClearRegion(&p)), nullptr);
       }},
  };
  soaptest::ExpectGoldenRequests(p, "MotionRegionConfiguration", "/control/MotionRegionConfiguration-1",
                                 cases);
}

TEST_F(MotionProxyTest, MotionRegionValuesAreWrittenUnchecked) {
  MotionRegionConfigurationProxy p;
  Point(p, "MotionRegionConfiguration");
  auto* r = soap_new__MotionRegionConfiguration__SetRegionConfiguration(&p);
  r->region = Polygon(&p, 150, {-1, 2});
  EXPECT_EQ(p.SetRegionConfiguration(r, nullptr), 0);
  EXPECT_NE(
      Body().find("<value xsi:type=\"MotionRegionConfiguration:Point\"><x>-1</x><y>2</y></value></polygon>"
                  "<sensitivity>150</sensitivity><threshold>20</threshold>"),
      std::string::npos)
      << Body();
}

// Sensitivity and threshold lie in 0 to 100 and corners not below 0, anywhere in a reply; the bounds
// themselves are accepted.
TEST_F(MotionProxyTest, MotionRegionRepliesAreCheckedWhereverTheValuesStand) {
  MotionRegionConfigurationProxy p;
  Point(p, "MotionRegionConfiguration");
  const auto region = [](const std::string& sensitivity, const std::string& threshold, const std::string& x) {
    return "<region><name>door</name><polygon><value><x>" + x +
           "</x><y>0.25</y></value><value><x>0.5</x><y>1</y>"
           "</value></polygon><sensitivity>" +
           sensitivity + "</sensitivity><threshold>" + threshold + "</threshold></region>";
  };
  const struct {
    const char* sensitivity;
    const char* threshold;
    const char* x;
    int result;
  } cases[] = {
      {"100", "0", "0", 0},
      {"101", "0", "0", SOAP_LENGTH},
      {"-1", "0", "0", SOAP_LENGTH},
      {"50", "101", "0", SOAP_LENGTH},
      {"50", "-1", "0", SOAP_LENGTH},
      {"50", "50", "1.5", 0},
      {"50", "50", "-0.5", SOAP_LENGTH},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sensitivity) + " " + c.threshold + " " + c.x);
    m_responder.SetReply(
        200, Reply("<MotionRegionConfiguration:GetRegionListResponse><regionList><regionElement><id>1"
                   "</id>" +
                   region("10", "10", "0.1") + "</regionElement><regionElement><id>2</id>" +
                   region(c.sensitivity, c.threshold, c.x) +
                   "</regionElement></regionList></MotionRegionConfiguration:GetRegionListResponse>"));
    auto* list = soap_new__MotionRegionConfiguration__GetRegionListResponse(&p);
    ASSERT_EQ(p.GetRegionList(soap_new__MotionRegionConfiguration__GetRegionList(&p), list), c.result);
    if (c.result != 0) continue;
    ASSERT_NE(list->regionList, nullptr);
    const auto& elements = list->regionList->regionElement;
    ASSERT_EQ(elements.size(), 2u);
    ASSERT_NE(elements[0], nullptr);
    ASSERT_NE(elements[1], nullptr);
    EXPECT_EQ(elements[0]->id, 1);
    EXPECT_EQ(elements[1]->id, 2);
    ASSERT_NE(elements[1]->region, nullptr);
    EXPECT_EQ(std::to_string(elements[1]->region->sensitivity), c.sensitivity);
    ASSERT_NE(elements[1]->region->polygon, nullptr);
    const auto& corners = elements[1]->region->polygon->value;
    ASSERT_EQ(corners.size(), 2u);  // fewer than 3 corners are accepted
    ASSERT_NE(corners[0], nullptr);
    ASSERT_NE(corners[1], nullptr);
    EXPECT_DOUBLE_EQ(corners[0]->x, std::stod(c.x));
    EXPECT_DOUBLE_EQ(corners[1]->x, 0.5);
  }
  m_responder.SetReply(200, Reply("<MotionRegionConfiguration:GetRegionConfigurationResponse>"
                                  "<result><sensitivity>101</sensitivity></result>"
                                  "</MotionRegionConfiguration:GetRegionConfigurationResponse>"));
  auto* one = soap_new__MotionRegionConfiguration__GetRegionConfigurationResponse(&p);
  EXPECT_EQ(p.GetRegionConfiguration(soap_new__MotionRegionConfiguration__GetRegionConfiguration(&p), one),
            SOAP_LENGTH);
  m_responder.SetReply(200, Reply("<MotionRegionConfiguration:ClearRegionResponse/>"));
  EXPECT_EQ(p.ClearRegion(soap_new__MotionRegionConfiguration__ClearRegion(&p),
                          soap_new__MotionRegionConfiguration__ClearRegionResponse(&p)),
            0);
}

}  // namespace
