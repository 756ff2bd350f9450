// The video analytics proxy: every request against its golden envelope, the behaviours read through the
// service's own operation name, profile summaries, and any-typed configurations in both directions.
#include "VideoAnalyticsProxy.h"

#include "ReplyCases.h"
#include "SoapTestSupport.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

namespace {

using soaptest::Reply;
using soaptest::Value;
using VideoAnalyticsProxyTest = soaptest::ResponderTest;

xsd__anyType* Raw(struct soap* s, const char* xml) {
  auto* raw = soap_new_xsd__anyType(s);
  raw->__item = soap_strdup(s, xml);
  return raw;
}

TEST_F(VideoAnalyticsProxyTest, EveryOperationPostsItsGoldenRequest) {
  VideoAnalyticsProxy p;
  const auto id = [](auto* r) {
    r->id = 4;
    return r;
  };
  const soaptest::GoldenCases cases = {
      {"GetProfile", [&] { return p.GetProfile(id(soap_new__VideoAnalytics__GetProfile(&p)), nullptr); }},
      {"ExecuteProfile",
       [&] { return p.ExecuteProfile(id(soap_new__VideoAnalytics__ExecuteProfile(&p)), nullptr); }},
      ZT_SOAP_EMPTY_CASE(p, VideoAnalytics, GetActiveProfile),
      ZT_SOAP_EMPTY_CASE(p, VideoAnalytics, GetProfileList),
      ZT_SOAP_EMPTY_CASE(p, VideoAnalytics, StopProfile),
      // The method's request goes out under the service's operation name and SOAP action.
      {"GetSupportedModes",
       [&] { return p.GetSupportedBehaviors(soap_new__VideoAnalytics__GetSupportedModes(&p), nullptr); }},
      {"AlgorithmControl",
       [&] {
         auto* r = soap_new__VideoAnalytics__AlgorithmControl(&p);
         r->command = 2;
         return p.AlgorithmControl(r, nullptr);
       }},
      {"DeleteProfile",
       [&] { return p.DeleteProfile(id(soap_new__VideoAnalytics__DeleteProfile(&p)), nullptr); }},
      {"GetDefaultConfiguration",
       [&] {
         auto* r = soap_new__VideoAnalytics__GetDefaultConfiguration(&p);
         r->modeId = "loitering";
         return p.GetDefaultConfiguration(r, nullptr);
       }},
      {"SetProfile",
       [&] {
         auto* r = id(soap_new__VideoAnalytics__SetProfile(&p));
         r->config = Raw(&p, "<rules><zone id=\"1\">door &amp; hall</zone></rules>");
         return p.SetProfile(r, nullptr);
       }},
  };
  soaptest::ExpectGoldenRequests(p, "VideoAnalytics", "/control/VideoAnalytics-1", cases);
}

TEST_F(VideoAnalyticsProxyTest, SupportedBehaviorsAreReadFromTheServicesResponseOnly) {
  VideoAnalyticsProxy p;
  Point(p, "VideoAnalytics");
  m_responder.SetReply(200,
                       Reply("<VideoAnalytics:GetSupportedModesResponse><supportedModes><mode><type>3</type>"
                             "<userName>Loitering</userName></mode><mode><type>4</type><userName/>"
                             "<uiFile>count.ui</uiFile></mode></supportedModes>"
                             "</VideoAnalytics:GetSupportedModesResponse>"));
  auto* got = soap_new__VideoAnalytics__GetSupportedModesResponse(&p);
  ASSERT_EQ(p.GetSupportedBehaviors(soap_new__VideoAnalytics__GetSupportedModes(&p), got), 0);
  ASSERT_NE(got->supportedModes, nullptr);
  const auto& modes = got->supportedModes->mode;
  ASSERT_EQ(modes.size(), 2u);
  EXPECT_EQ(modes[0]->type, "3");
  EXPECT_EQ(modes[0]->userName, "Loitering");
  EXPECT_EQ(modes[0]->uiFile, nullptr);
  EXPECT_EQ(modes[1]->userName, "");
  ASSERT_NE(modes[1]->uiFile, nullptr);
  EXPECT_EQ(*modes[1]->uiFile, "count.ui");

  m_responder.SetReply(200, Reply("<VideoAnalytics:GetSupportedBehaviorsResponse><supportedModes/>"
                                  "</VideoAnalytics:GetSupportedBehaviorsResponse>"));
  // The method's own name is no response element of the service: the body holds no expected element.
  EXPECT_EQ(p.GetSupportedBehaviors(soap_new__VideoAnalytics__GetSupportedModes(&p),
                                    soap_new__VideoAnalytics__GetSupportedModesResponse(&p)),
            3);

  // Only the wrapper record bears the method's name; the request it holds is the service's.
  struct __VideoAnalytics__GetSupportedBehaviors wrapper {};
  wrapper.VideoAnalytics__GetSupportedModes = soap_new__VideoAnalytics__GetSupportedModes(&p);
  EXPECT_EQ(wrapper.VideoAnalytics__GetSupportedModes->soap_type(),
            SOAP_TYPE__VideoAnalytics__GetSupportedModes);

  // A behaviour always names its type and user name, empty or not.
  const std::string written = soaptest::WriteAlone(*soap_new_VideoAnalytics__Behavior(&p), "mode");
  EXPECT_NE(written.find("xsi:type=\"VideoAnalytics:Behavior\"><type/><userName/></mode>"), std::string::npos)
      << written;
}

TEST_F(VideoAnalyticsProxyTest, ProfileSummariesCarryTheirIdAndTheActiveFlagOnlyWhenPresent) {
  VideoAnalyticsProxy p;
  Point(p, "VideoAnalytics");
  const struct {
    const char* list;
    int result;
    bool present;
    size_t count;
  } kCases[] = {
      {"<profileList><profile id=\"7\" active=\"true\">Lobby</profile><profile id=\"8\">Gate</profile>"
       "</profileList>",
       0, true, 2},
      {"<profileList/>", 0, true, 0},
      {"", 0, false, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.list);
    m_responder.SetReply(200, Reply(std::string("<VideoAnalytics:GetProfileListResponse>") + c.list +
                                    "</VideoAnalytics:GetProfileListResponse>"));
    auto* got = soap_new__VideoAnalytics__GetProfileListResponse(&p);
    ASSERT_EQ(p.GetProfileList(soap_new__VideoAnalytics__GetProfileList(&p), got), c.result);
    ASSERT_EQ(got->profileList != nullptr, c.present);
    if (!c.present) continue;
    ASSERT_EQ(got->profileList->profile.size(), c.count);
    if (c.count == 0) continue;
    const auto* lobby = got->profileList->profile[0];
    EXPECT_EQ(lobby->id, 7);
    EXPECT_EQ(lobby->__item, "Lobby");
    ASSERT_NE(lobby->active, nullptr);
    EXPECT_TRUE(*lobby->active);
    EXPECT_EQ(got->profileList->profile[1]->id, 8);
    EXPECT_EQ(got->profileList->profile[1]->active, nullptr);
  }

  auto* summary = soap_new_VideoAnalytics__ProfileSummary(&p);
  summary->id = 7;
  summary->__item = "Lobby";
  const std::string written = soaptest::WriteAlone(*summary, "profile");
  EXPECT_NE(written.find(" xsi:type=\"VideoAnalytics:ProfileSummary\" id=\"7\">Lobby</profile>"),
            std::string::npos)
      << written;
  EXPECT_EQ(written.find("active"), std::string::npos) << written;
  summary->id = 0;
  summary->active = Value(&p, false);
  const std::string zero = soaptest::WriteAlone(*summary, "profile");
  EXPECT_NE(zero.find(" id=\"0\" active=\"false\""), std::string::npos) << zero;
}

TEST_F(VideoAnalyticsProxyTest, SetProfileWritesTheConfigurationByItsOwnType) {
  VideoAnalyticsProxy p;
  Point(p, "VideoAnalytics");
  auto* set = soap_new__VideoAnalytics__SetProfile(&p);
  set->id = 4;
  EXPECT_EQ(p.SetProfile(set, nullptr), 0);
  EXPECT_EQ(Body(1), "<VideoAnalytics:SetProfile><id>4</id></VideoAnalytics:SetProfile>");
  auto* profile = soap_new_VideoAnalytics__Profile(&p);
  profile->analyticConfig = Raw(&p, "<zone/>");
  set->config = profile;
  EXPECT_EQ(p.SetProfile(set, nullptr), 0);
  EXPECT_EQ(Body(2),
            "<VideoAnalytics:SetProfile><id>4</id><config xsi:type=\"VideoAnalytics:Profile\">"
            "<analyticConfig><zone/></analyticConfig></config></VideoAnalytics:SetProfile>");
  // Markup that is not well formed is refused before anything goes out.
  set->config = Raw(&p, "<zone>");
  EXPECT_EQ(p.SetProfile(set, nullptr), SOAP_SYNTAX_ERROR);
  EXPECT_EQ(m_responder.WaitForRequests(3, std::chrono::milliseconds(50)).size(), 2u);
}

TEST_F(VideoAnalyticsProxyTest, AConfigurationOfAKnownTypeIsDecodedAsThatTypeAndAnyOtherKeptRaw) {
  VideoAnalyticsProxy p;
  Point(p, "VideoAnalytics");
  m_responder.SetReply(200,
                       Reply("<VideoAnalytics:GetProfileResponse><config xsi:type=\"VideoAnalytics:Profile\">"
                             "<analyticConfig><line x=\"1\"/></analyticConfig></config>"
                             "</VideoAnalytics:GetProfileResponse>"));
  auto* typed = soap_new__VideoAnalytics__GetProfileResponse(&p);
  ASSERT_EQ(p.GetProfile(soap_new__VideoAnalytics__GetProfile(&p), typed), 0);
  const auto* profile = dynamic_cast<const VideoAnalytics__Profile*>(typed->config);
  ASSERT_NE(profile, nullptr);
  ASSERT_NE(profile->analyticConfig, nullptr);
  ASSERT_NE(profile->analyticConfig->__item, nullptr);
  EXPECT_STREQ(profile->analyticConfig->__item, "<line x=\"1\"/>");

  m_responder.SetReply(
      200, Reply("<VideoAnalytics:GetDefaultConfigurationResponse><config xsi:type=\"vendor:Rules\" "
                 "xmlns:vendor=\"urn:vendor\"><rule>count</rule></config>"
                 "</VideoAnalytics:GetDefaultConfigurationResponse>"));
  auto* raw = soap_new__VideoAnalytics__GetDefaultConfigurationResponse(&p);
  ASSERT_EQ(p.GetDefaultConfiguration(soap_new__VideoAnalytics__GetDefaultConfiguration(&p), raw), 0);
  ASSERT_NE(raw->config, nullptr);
  EXPECT_EQ(raw->config->soap_type(), SOAP_TYPE_xsd__anyType);
  ASSERT_NE(raw->config->__item, nullptr);
  EXPECT_STREQ(raw->config->__item, "<rule>count</rule>");
}

TEST(VideoAnalyticsProxySlotsTest, OperationsFollowTheFixedSlotsInServiceOrder) {
  using zttest::SlotOf;
  using P = VideoAnalyticsProxy;
  const long slots[] = {
      SlotOf(&P::GetProfile),       SlotOf(&P::ExecuteProfile), SlotOf(&P::GetActiveProfile),
      SlotOf(&P::GetProfileList),   SlotOf(&P::StopProfile),    SlotOf(&P::GetSupportedBehaviors),
      SlotOf(&P::AlgorithmControl), SlotOf(&P::DeleteProfile),  SlotOf(&P::GetDefaultConfiguration),
      SlotOf(&P::SetProfile)};
  for (size_t i = 0; i < sizeof slots / sizeof slots[0]; ++i)
    EXPECT_EQ(slots[i], static_cast<long>(11 + i)) << i;
}

// The operations whose replies the tests above leave out.
TEST_F(VideoAnalyticsProxyTest, TheRemainingRepliesGiveTheirResults) {
  VideoAnalyticsProxy p;
  Point(p, "VideoAnalytics");
  const std::vector<soaptest::ReplyCase> cases = {
      ZT_SOAP_EMPTY_REPLY(p, VideoAnalytics, ExecuteProfile),
      {"GetActiveProfile",
       "<VideoAnalytics:GetActiveProfileResponse><id>7</id></VideoAnalytics:GetActiveProfileResponse>", 0,
       [&] {
         auto* r = soap_new__VideoAnalytics__GetActiveProfileResponse(&p);
         const int result = p.GetActiveProfile(soap_new__VideoAnalytics__GetActiveProfile(&p), r);
         EXPECT_EQ(r->id, 7);
         return result;
       }},
      ZT_SOAP_EMPTY_REPLY(p, VideoAnalytics, StopProfile),
      ZT_SOAP_EMPTY_REPLY(p, VideoAnalytics, AlgorithmControl),
      ZT_SOAP_EMPTY_REPLY(p, VideoAnalytics, DeleteProfile),
      ZT_SOAP_EMPTY_REPLY(p, VideoAnalytics, SetProfile),
      {"DeleteProfile fault",
       "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Client</faultcode><faultstring>no such profile"
       "</faultstring></SOAP-ENV:Fault>",
       SOAP_CLI_FAULT,
       [&] {
         return p.DeleteProfile(soap_new__VideoAnalytics__DeleteProfile(&p),
                                soap_new__VideoAnalytics__DeleteProfileResponse(&p));
       }},
  };
  soaptest::ExpectReplies(m_responder, cases);
}

}  // namespace
