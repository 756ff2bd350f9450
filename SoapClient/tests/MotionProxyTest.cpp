// The metadata text and motion detection proxies: every request against its golden envelope, their
// replies, and the forms particular to each.
#include "MetaDataProxy.h"
#include "MotionDetectionProxy.h"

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

}  // namespace
