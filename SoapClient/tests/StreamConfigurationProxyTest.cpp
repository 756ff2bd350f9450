// The stream configuration proxy: every request against its golden envelope, settings and setting options
// as selector-plus-union records in both directions, filters, presets and the resource answer.
#include "StreamConfigurationProxy.h"

#include "ReplyCases.h"
#include "SoapTestSupport.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

namespace {

using soaptest::Reply;
using soaptest::Text;
using StreamConfigurationProxyTest = soaptest::ResponderTest;

StreamConfiguration__StreamID* Stream(struct soap* s, const std::string& type, int id) {
  auto* stream = soap_new_StreamConfiguration__StreamID(s);
  stream->type = type;
  stream->id = id;
  return stream;
}

StreamConfiguration__Setting* Setting(struct soap* s, const std::string& name, int selector) {
  auto* setting = soap_new_StreamConfiguration__Setting(s);
  setting->name = name;
  setting->__union_Setting = selector;
  return setting;
}

// One setting of each kind, in the order of the alternatives, then a null item.
StreamConfiguration__StreamSettings* EveryKind(struct soap* s) {
  auto* settings = soap_new_StreamConfiguration__StreamSettings(s);
  auto* decimal = Setting(s, "quality", SOAP_UNION__StreamConfiguration__union_Setting_decimalValue);
  decimal->union_Setting.decimalValue = Text(s, "0.75");
  auto* text = Setting(s, "codec", SOAP_UNION__StreamConfiguration__union_Setting_stringValue);
  text->union_Setting.stringValue = Text(s, "H.264 <main>");
  auto* resolution = Setting(s, "size", SOAP_UNION__StreamConfiguration__union_Setting_resolutionValue);
  resolution->union_Setting.resolutionValue = soap_new_StreamConfiguration__Resolution(s);
  resolution->union_Setting.resolutionValue->width = 1920;
  resolution->union_Setting.resolutionValue->height = 1080;
  auto* number = Setting(s, "framerate", SOAP_UNION__StreamConfiguration__union_Setting_intValue);
  number->union_Setting.intValue = 15;
  auto* flag = Setting(s, "audio", SOAP_UNION__StreamConfiguration__union_Setting_booleanValue);
  flag->union_Setting.booleanValue = true;
  settings->setting = {decimal, text, resolution, number, flag, nullptr};
  return settings;
}

StreamConfiguration__StreamIDSettingsList* Streams(struct soap* s) {
  auto* list = soap_new_StreamConfiguration__StreamIDSettingsList(s);
  auto* first = soap_new_StreamConfiguration__StreamIDSettings(s);
  first->stream = Stream(s, "video", 1);
  first->settings = EveryKind(s);
  auto* second = soap_new_StreamConfiguration__StreamIDSettings(s);
  second->stream = Stream(s, "video", 2);
  second->settings = soap_new_StreamConfiguration__StreamSettings(s);
  auto* bitrate = Setting(s, "bitrate", SOAP_UNION__StreamConfiguration__union_Setting_intValue);
  bitrate->union_Setting.intValue = 512000;
  second->settings->setting = {bitrate};
  list->streamIDSettings = {first, nullptr, second};
  return list;
}

TEST_F(StreamConfigurationProxyTest, EveryOperationPostsItsGoldenRequest) {
  StreamConfigurationProxy p;
  const auto typed = [&](auto* r) {
    r->streamType = "video";
    return r;
  };
  const soaptest::GoldenCases cases = {
      ZT_SOAP_EMPTY_CASE(p, StreamConfiguration, GetStreamCount),
      {"GetCurrentConfiguration",
       [&] {
         auto* r = soap_new__StreamConfiguration__GetCurrentConfiguration(&p);
         r->stream = Stream(&p, "video", 1);
         return p.GetCurrentConfiguration(r, nullptr);
       }},
      {"QueryOptions",
       [&] {
         auto* r = soap_new__StreamConfiguration__QueryOptions(&p);
         r->stream = Stream(&p, "video", 1);
         r->filter = soap_new_StreamConfiguration__StreamSettings(&p);
         auto* codec = Setting(&p, "codec", SOAP_UNION__StreamConfiguration__union_Setting_stringValue);
         codec->union_Setting.stringValue = Text(&p, "H264");
         r->filter->setting = {codec};
         return p.QueryOptions(r, nullptr);
       }},
      {"SaveSettings",
       [&] {
         auto* r = soap_new__StreamConfiguration__SaveSettings(&p);
         r->stream = Stream(&p, "video", 1);
         r->settings = EveryKind(&p);
         return p.SaveSettings(r, nullptr);
       }},
      {"GetAllSettings",
       [&] { return p.GetAllSettings(typed(soap_new__StreamConfiguration__GetAllSettings(&p)), nullptr); }},
      {"GetAllCurrentConfiguration",
       [&] {
         return p.GetAllCurrentConfiguration(
             typed(soap_new__StreamConfiguration__GetAllCurrentConfiguration(&p)), nullptr);
       }},
      {"QueryAllOptions",
       [&] {
         auto* r = typed(soap_new__StreamConfiguration__QueryAllOptions(&p));
         r->streamSettingsList = Streams(&p);
         return p.QueryAllOptions(r, nullptr);
       }},
      {"SaveAllSettings",
       [&] {
         auto* r = typed(soap_new__StreamConfiguration__SaveAllSettings(&p));
         r->streamSettingsList = Streams(&p);
         return p.SaveAllSettings(r, nullptr);
       }},
      {"ApplyDynamicSettings",
       [&] {
         auto* r = typed(soap_new__StreamConfiguration__ApplyDynamicSettings(&p));
         r->streamSettingsList = Streams(&p);
         return p.ApplyDynamicSettings(r, nullptr);
       }},
      ZT_SOAP_EMPTY_CASE(p, StreamConfiguration, GetPresets),
      ZT_SOAP_EMPTY_CASE(p, StreamConfiguration, GetCurrentPresetName),
  };
  soaptest::ExpectGoldenRequests(p, "StreamConfiguration", "/control/StreamConfiguration-1", cases);
}

TEST_F(StreamConfigurationProxyTest, FiltersAndSettingsWithoutAValueWriteOnlyWhatTheyHold) {
  StreamConfigurationProxy p;
  Point(p, "StreamConfiguration");
  auto* query = soap_new__StreamConfiguration__QueryOptions(&p);
  query->stream = Stream(&p, "video", 3);
  EXPECT_EQ(p.QueryOptions(query, nullptr), 0);
  const std::string stream =
      "<StreamConfiguration:QueryOptions><stream xsi:type=\"StreamConfiguration:StreamID\"><type>video</type>"
      "<id>3</id></stream>";
  EXPECT_EQ(Body(1), stream + "</StreamConfiguration:QueryOptions>");
  query->filter = soap_new_StreamConfiguration__StreamSettings(&p);
  EXPECT_EQ(p.QueryOptions(query, nullptr), 0);
  EXPECT_EQ(Body(2), stream +
                         "<filter xsi:type=\"StreamConfiguration:StreamSettings\"></filter>"
                         "</StreamConfiguration:QueryOptions>");
  // A setting without a value (selector 0) names itself only; one past the last alternative likewise.
  query->filter->setting = {Setting(&p, "size", 0), Setting(&p, "gop", 6)};
  EXPECT_EQ(p.QueryOptions(query, nullptr), 0);
  EXPECT_EQ(Body(3), stream +
                         "<filter xsi:type=\"StreamConfiguration:StreamSettings\"><setting "
                         "xsi:type=\"StreamConfiguration:Setting\"><name>size</name></setting><setting "
                         "xsi:type=\"StreamConfiguration:Setting\"><name>gop</name></setting></filter>"
                         "</StreamConfiguration:QueryOptions>");
}

TEST_F(StreamConfigurationProxyTest, ReplySettingsAndOptionsSetTheSelectorOfTheAlternativeFound) {
  StreamConfigurationProxy p;
  Point(p, "StreamConfiguration");
  m_responder.SetReply(
      200,
      Reply(
          "<StreamConfiguration:GetCurrentConfigurationResponse><result>"
          "<setting><name>a</name><decimalValue>1.50</decimalValue></setting>"
          "<setting><name>b</name><stringValue>MPEG-4</stringValue></setting>"
          "<setting><name>c</name><resolutionValue><width>704</width><height>576</height></resolutionValue>"
          "</setting>"
          "<setting><name>d</name><intValue>-2</intValue></setting>"
          "<setting><name>e</name><booleanValue>true</booleanValue></setting>"
          "<setting><name>f</name></setting>"
          "<settingOptions><name>a</name><stringEnumeration><value>x</value><value>y</value>"
          "</stringEnumeration></settingOptions>"
          "<settingOptions><name>b</name><freeFormString><maxLength>32</maxLength></freeFormString>"
          "</settingOptions>"
          "<settingOptions><name>c</name><decimalEnumeration><value>0.5</value></decimalEnumeration>"
          "</settingOptions>"
          "<settingOptions><name>d</name><resolutionEnumeration><value><width>352</width><height>288</height>"
          "</value><value><width>704</width><height>576</height></value></resolutionEnumeration>"
          "</settingOptions>"
          "<settingOptions><name>e</name><intRange><minValue>1</minValue><maxValue>30</maxValue></intRange>"
          "</settingOptions>"
          "<settingOptions><name>f</name><boolean><default>false</default></boolean></settingOptions>"
          "<settingOptions><name>g</name></settingOptions>"
          "</result></StreamConfiguration:GetCurrentConfigurationResponse>"));
  auto* got = soap_new__StreamConfiguration__GetCurrentConfigurationResponse(&p);
  ASSERT_EQ(p.GetCurrentConfiguration(soap_new__StreamConfiguration__GetCurrentConfiguration(&p), got), 0);
  ASSERT_NE(got->result, nullptr);
  const auto& settings = got->result->setting;
  ASSERT_EQ(settings.size(), 6u);
  const int kSettingSelectors[] = {1, 2, 3, 4, 5, 0};
  for (size_t i = 0; i < settings.size(); ++i) {
    SCOPED_TRACE(settings[i]->name);
    EXPECT_EQ(settings[i]->name, std::string(1, static_cast<char>('a' + i)));
    EXPECT_EQ(settings[i]->__union_Setting, kSettingSelectors[i]);
  }
  EXPECT_EQ(*settings[0]->union_Setting.decimalValue, "1.50");
  EXPECT_EQ(*settings[1]->union_Setting.stringValue, "MPEG-4");
  EXPECT_EQ(settings[2]->union_Setting.resolutionValue->width, 704);
  EXPECT_EQ(settings[2]->union_Setting.resolutionValue->height, 576);
  EXPECT_EQ(settings[3]->union_Setting.intValue, -2);
  EXPECT_TRUE(settings[4]->union_Setting.booleanValue);

  const auto& options = got->result->settingOptions;
  ASSERT_EQ(options.size(), 7u);
  for (size_t i = 0; i < options.size(); ++i) {
    SCOPED_TRACE(options[i]->name);
    EXPECT_EQ(options[i]->__union_SettingOptions, i < 6 ? static_cast<int>(i) + 1 : 0);
  }
  const auto& o = options;
  EXPECT_EQ(o[0]->union_SettingOptions.stringEnumeration->value, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(o[1]->union_SettingOptions.freeFormString->maxLength, 32);
  EXPECT_EQ(o[2]->union_SettingOptions.decimalEnumeration->value, std::vector<std::string>{"0.5"});
  const auto& sizes = o[3]->union_SettingOptions.resolutionEnumeration->value;
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_EQ(sizes[0]->width, 352);
  EXPECT_EQ(sizes[1]->height, 576);
  const auto* range = o[4]->union_SettingOptions.intRange;
  EXPECT_EQ(range->minValue, 1);
  EXPECT_EQ(range->maxValue, 30);
  EXPECT_EQ(range->default_, nullptr);
  ASSERT_NE(o[5]->union_SettingOptions.boolean->default_, nullptr);
  EXPECT_FALSE(*o[5]->union_SettingOptions.boolean->default_);
}

TEST_F(StreamConfigurationProxyTest, PresetsKeepTheirOrderAndAnEmptyResultIsAnEmptyList) {
  StreamConfigurationProxy p;
  Point(p, "StreamConfiguration");
  m_responder.SetReply(200, Reply("<StreamConfiguration:GetPresetsResponse><result/>"
                                  "</StreamConfiguration:GetPresetsResponse>"));
  auto* empty = soap_new__StreamConfiguration__GetPresetsResponse(&p);
  ASSERT_EQ(p.GetPresets(soap_new__StreamConfiguration__GetPresets(&p), empty), 0);
  ASSERT_NE(empty->result, nullptr);
  EXPECT_TRUE(empty->result->preset.empty());
  m_responder.SetReply(
      200,
      Reply(
          "<StreamConfiguration:GetPresetsResponse><result><preset><descriptiveName>night</descriptiveName>"
          "<valid>false</valid></preset><preset><descriptiveName>day</descriptiveName><valid>true</valid>"
          "<streamSettings><streamIDSettings><stream><type>video</type><id>1</id></stream>"
          "</streamIDSettings></streamSettings></preset></result></StreamConfiguration:GetPresetsResponse>"));
  auto* presets = soap_new__StreamConfiguration__GetPresetsResponse(&p);
  ASSERT_EQ(p.GetPresets(soap_new__StreamConfiguration__GetPresets(&p), presets), 0);
  ASSERT_NE(presets->result, nullptr);
  const auto& list = presets->result->preset;
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->descriptiveName, "night");
  EXPECT_FALSE(list[0]->valid);
  EXPECT_EQ(list[0]->streamSettings, nullptr);
  EXPECT_EQ(list[1]->descriptiveName, "day");
  EXPECT_TRUE(list[1]->valid);
  ASSERT_NE(list[1]->streamSettings, nullptr);
  ASSERT_EQ(list[1]->streamSettings->streamIDSettings.size(), 1u);
  EXPECT_EQ(list[1]->streamSettings->streamIDSettings[0]->stream->id, 1);

  m_responder.SetReply(
      200,
      Reply(
          "<StreamConfiguration:GetAllCurrentConfigurationResponse><result><resourceUtilization>"
          "<resource>encoder</resource><utilizationPct>85</utilizationPct></resourceUtilization><streamInfo>"
          "<stream><type>video</type><id>2</id></stream><result/></streamInfo></result>"
          "</StreamConfiguration:GetAllCurrentConfigurationResponse>"));
  auto* all = soap_new__StreamConfiguration__GetAllCurrentConfigurationResponse(&p);
  ASSERT_EQ(p.GetAllCurrentConfiguration(soap_new__StreamConfiguration__GetAllCurrentConfiguration(&p), all),
            0);
  ASSERT_NE(all->result, nullptr);
  ASSERT_EQ(all->result->resourceUtilization.size(), 1u);
  EXPECT_EQ(all->result->resourceUtilization[0]->resource, "encoder");
  EXPECT_EQ(all->result->resourceUtilization[0]->utilizationPct, 85);
  ASSERT_EQ(all->result->streamInfo.size(), 1u);
  EXPECT_EQ(all->result->streamInfo[0]->stream->id, 2);
  EXPECT_NE(all->result->streamInfo[0]->result, nullptr);
}

TEST(StreamConfigurationProxySlotsTest, OperationsFollowTheFixedSlotsInServiceOrder) {
  using zttest::SlotOf;
  using P = StreamConfigurationProxy;
  const long slots[] = {SlotOf(&P::GetStreamCount),       SlotOf(&P::GetCurrentConfiguration),
                        SlotOf(&P::QueryOptions),         SlotOf(&P::SaveSettings),
                        SlotOf(&P::GetAllSettings),       SlotOf(&P::GetAllCurrentConfiguration),
                        SlotOf(&P::QueryAllOptions),      SlotOf(&P::SaveAllSettings),
                        SlotOf(&P::ApplyDynamicSettings), SlotOf(&P::GetPresets),
                        SlotOf(&P::GetCurrentPresetName)};
  for (size_t i = 0; i < sizeof slots / sizeof slots[0]; ++i)
    EXPECT_EQ(slots[i], static_cast<long>(11 + i)) << i;
}

// The operations whose replies the tests above leave out.
TEST_F(StreamConfigurationProxyTest, TheRemainingRepliesGiveTheirResultsAndFields) {
  StreamConfigurationProxy p;
  Point(p, "StreamConfiguration");
  const std::string options =
      "<result><settingOptions><name>framerate</name><intRange><minValue>1</minValue><maxValue>30</maxValue>"
      "<default>25</default></intRange></settingOptions></result>";
  const std::vector<soaptest::ReplyCase> cases = {
      {"GetStreamCount",
       "<StreamConfiguration:GetStreamCountResponse><streamCount>4</streamCount>"
       "</StreamConfiguration:GetStreamCountResponse>",
       0,
       [&] {
         auto* r = soap_new__StreamConfiguration__GetStreamCountResponse(&p);
         const int result = p.GetStreamCount(soap_new__StreamConfiguration__GetStreamCount(&p), r);
         EXPECT_EQ(r->streamCount, 4);
         return result;
       }},
      {"QueryOptions",
       "<StreamConfiguration:QueryOptionsResponse>" + options + "</StreamConfiguration:QueryOptionsResponse>",
       0,
       [&] {
         auto* r = soap_new__StreamConfiguration__QueryOptionsResponse(&p);
         const int result = p.QueryOptions(soap_new__StreamConfiguration__QueryOptions(&p), r);
         EXPECT_TRUE(r->result != nullptr && r->result->settingOptions.size() == 1 &&
                     r->result->settingOptions[0]->__union_SettingOptions == 5 &&
                     *r->result->settingOptions[0]->union_SettingOptions.intRange->default_ == 25);
         return result;
       }},
      ZT_SOAP_EMPTY_REPLY(p, StreamConfiguration, SaveSettings),
      {"GetAllSettings",
       "<StreamConfiguration:GetAllSettingsResponse><streamSettingsList><streamIDSettings>"
       "<stream><type>audio</type><id>2</id></stream><settings><setting><name>gain</name>"
       "<intValue>3</intValue></setting></settings></streamIDSettings></streamSettingsList>"
       "</StreamConfiguration:GetAllSettingsResponse>",
       0,
       [&] {
         auto* r = soap_new__StreamConfiguration__GetAllSettingsResponse(&p);
         const int result = p.GetAllSettings(soap_new__StreamConfiguration__GetAllSettings(&p), r);
         EXPECT_TRUE(
             r->streamSettingsList != nullptr && r->streamSettingsList->streamIDSettings.size() == 1 &&
             r->streamSettingsList->streamIDSettings[0]->stream->type == "audio" &&
             r->streamSettingsList->streamIDSettings[0]->settings->setting[0]->union_Setting.intValue == 3);
         return result;
       }},
      {"QueryAllOptions",
       "<StreamConfiguration:QueryAllOptionsResponse><result><streamInfo><stream><type>video"
       "</type><id>1</id></stream>" +
           options + "</streamInfo></result></StreamConfiguration:QueryAllOptionsResponse>",
       0,
       [&] {
         auto* r = soap_new__StreamConfiguration__QueryAllOptionsResponse(&p);
         const int result = p.QueryAllOptions(soap_new__StreamConfiguration__QueryAllOptions(&p), r);
         EXPECT_TRUE(r->result != nullptr && r->result->streamInfo.size() == 1 &&
                     r->result->streamInfo[0]->result->settingOptions.size() == 1);
         return result;
       }},
      ZT_SOAP_EMPTY_REPLY(p, StreamConfiguration, SaveAllSettings),
      ZT_SOAP_EMPTY_REPLY(p, StreamConfiguration, ApplyDynamicSettings),
      {"GetCurrentPresetName",
       "<StreamConfiguration:GetCurrentPresetNameResponse><presetName>night</presetName>"
       "</StreamConfiguration:GetCurrentPresetNameResponse>",
       0,
       [&] {
         auto* r = soap_new__StreamConfiguration__GetCurrentPresetNameResponse(&p);
         const int result =
             p.GetCurrentPresetName(soap_new__StreamConfiguration__GetCurrentPresetName(&p), r);
         EXPECT_EQ(r->presetName, "night");
         return result;
       }},
  };
  soaptest::ExpectReplies(m_responder, cases);
}

}  // namespace
