// The stream configuration and video analytics proxies against servers generated from the same
// descriptions, on loopback: settings of every kind saved and read back with the same choice, options of
// every kind, presets; profiles stored with either kind of configuration, listed, run and stopped, and the
// behaviours read through the service's own operation name.
#include "StreamConfigurationProxy.h"
#include "VideoAnalyticsProxy.h"

#include "ConfigurationTestServer.h"
#include "SoapTestServer.h"
#include "SoapTestSupport.h"

#include <gtest/gtest.h>

namespace {

using soaptest::SoapTestServer;
using soaptest::Text;

StreamConfiguration__Setting* Setting(struct soap* s, const std::string& name, int selector) {
  auto* setting = soap_new_StreamConfiguration__Setting(s);
  setting->name = name;
  setting->__union_Setting = selector;
  auto& value = setting->union_Setting;
  switch (selector) {
    case SOAP_UNION__StreamConfiguration__union_Setting_decimalValue:
      value.decimalValue = Text(s, "0.75");
      break;
    case SOAP_UNION__StreamConfiguration__union_Setting_stringValue:
      value.stringValue = Text(s, "H264");
      break;
    case SOAP_UNION__StreamConfiguration__union_Setting_resolutionValue:
      value.resolutionValue = soap_new_StreamConfiguration__Resolution(s);
      value.resolutionValue->width = 1920;
      value.resolutionValue->height = 1080;
      break;
    case SOAP_UNION__StreamConfiguration__union_Setting_intValue:
      value.intValue = 25;
      break;
    case SOAP_UNION__StreamConfiguration__union_Setting_booleanValue:
      value.booleanValue = true;
      break;
    default:
      break;
  }
  return setting;
}

TEST(ConfigurationRoadTest, StreamSettingsOfEveryKindComeBackWithTheirChoice) {
  soaptest::ResetConfiguration();
  SoapTestServer server(soaptest::ServeConfiguration);
  ASSERT_TRUE(server.Ok());
  const std::string endpoint = server.Url("/control/StreamConfiguration-1");
  StreamConfigurationProxy p;
  p.soap_endpoint = endpoint.c_str();

  // The options' names pick one kind of option each; the values one kind of value each.
  const char* const kNames[] = {"quality", "codec", "size", "framerate", "audio", "title"};
  auto* save = soap_new__StreamConfiguration__SaveAllSettings(&p);
  save->streamType = "video";
  save->streamSettingsList = soap_new_StreamConfiguration__StreamIDSettingsList(&p);
  auto* stream = soap_new_StreamConfiguration__StreamIDSettings(&p);
  stream->stream = soap_new_StreamConfiguration__StreamID(&p);
  stream->stream->type = "video";
  stream->stream->id = 1;
  stream->settings = soap_new_StreamConfiguration__StreamSettings(&p);
  for (int selector = 1; selector <= 5; ++selector)
    stream->settings->setting.push_back(Setting(&p, kNames[selector - 1], selector));
  stream->settings->setting.push_back(Setting(&p, "title", 0));
  save->streamSettingsList->streamIDSettings = {stream};
  ASSERT_EQ(p.SaveAllSettings(save, soap_new__StreamConfiguration__SaveAllSettingsResponse(&p)), 0);

  auto* all = soap_new__StreamConfiguration__GetAllSettingsResponse(&p);
  auto* get = soap_new__StreamConfiguration__GetAllSettings(&p);
  get->streamType = "video";
  ASSERT_EQ(p.GetAllSettings(get, all), 0);
  ASSERT_NE(all->streamSettingsList, nullptr);
  ASSERT_EQ(all->streamSettingsList->streamIDSettings.size(), 1u);
  const auto* back = all->streamSettingsList->streamIDSettings[0];
  ASSERT_NE(back->settings, nullptr);
  const auto& settings = back->settings->setting;
  ASSERT_EQ(settings.size(), 6u);
  for (size_t i = 0; i < settings.size(); ++i) {
    SCOPED_TRACE(kNames[i]);
    EXPECT_EQ(settings[i]->name, kNames[i]);
    EXPECT_EQ(settings[i]->__union_Setting, i < 5 ? static_cast<int>(i) + 1 : 0);
  }
  EXPECT_EQ(*settings[0]->union_Setting.decimalValue, "0.75");
  EXPECT_EQ(*settings[1]->union_Setting.stringValue, "H264");
  EXPECT_EQ(settings[2]->union_Setting.resolutionValue->height, 1080);
  EXPECT_EQ(settings[3]->union_Setting.intValue, 25);
  EXPECT_TRUE(settings[4]->union_Setting.booleanValue);

  // Each setting's options come back as the kind the service gives it, an unknown name with none.
  auto* current = soap_new__StreamConfiguration__GetCurrentConfigurationResponse(&p);
  auto* which = soap_new__StreamConfiguration__GetCurrentConfiguration(&p);
  which->stream = stream->stream;
  ASSERT_EQ(p.GetCurrentConfiguration(which, current), 0);
  ASSERT_NE(current->result, nullptr);
  const auto& options = current->result->settingOptions;
  ASSERT_EQ(options.size(), 6u);
  const int kOptionKinds[] = {3, 1, 4, 5, 6, 2};
  for (size_t i = 0; i < options.size(); ++i) {
    SCOPED_TRACE(kNames[i]);
    EXPECT_EQ(options[i]->__union_SettingOptions, kOptionKinds[i]);
  }
  EXPECT_EQ(options[1]->union_SettingOptions.stringEnumeration->value,
            (std::vector<std::string>{"H264", "MPEG-4"}));
  EXPECT_EQ(options[5]->union_SettingOptions.freeFormString->maxLength, 32);
  EXPECT_EQ(options[0]->union_SettingOptions.decimalEnumeration->value.size(), 2u);
  EXPECT_EQ(options[2]->union_SettingOptions.resolutionEnumeration->value[1]->width, 1920);
  ASSERT_NE(options[3]->union_SettingOptions.intRange->default_, nullptr);
  EXPECT_EQ(*options[3]->union_SettingOptions.intRange->default_, 25);
  EXPECT_EQ(options[4]->union_SettingOptions.boolean->default_, nullptr);

  auto* presets = soap_new__StreamConfiguration__GetPresetsResponse(&p);
  ASSERT_EQ(p.GetPresets(soap_new__StreamConfiguration__GetPresets(&p), presets), 0);
  ASSERT_NE(presets->result, nullptr);
  ASSERT_EQ(presets->result->preset.size(), 2u);
  EXPECT_EQ(presets->result->preset[0]->descriptiveName, "day");
  EXPECT_TRUE(presets->result->preset[0]->valid);
  EXPECT_EQ(presets->result->preset[1]->descriptiveName, "night");
  auto* name = soap_new__StreamConfiguration__GetCurrentPresetNameResponse(&p);
  ASSERT_EQ(p.GetCurrentPresetName(soap_new__StreamConfiguration__GetCurrentPresetName(&p), name), 0);
  EXPECT_EQ(name->presetName, "day");

  auto* apply = soap_new__StreamConfiguration__ApplyDynamicSettings(&p);
  apply->streamType = "video";
  apply->streamSettingsList = save->streamSettingsList;
  ASSERT_EQ(p.ApplyDynamicSettings(apply, soap_new__StreamConfiguration__ApplyDynamicSettingsResponse(&p)),
            0);
  EXPECT_EQ(soaptest::ConfigurationCalls(), std::vector<std::string>{"ApplyDynamicSettings video 1"});
}

xsd__anyType* Markup(struct soap* s, const char* xml) {
  auto* markup = soap_new_xsd__anyType(s);
  markup->__item = soap_strdup(s, xml);
  return markup;
}

TEST(ConfigurationRoadTest, AnalyticsProfilesAreStoredListedRunAndStopped) {
  soaptest::ResetConfiguration();
  SoapTestServer server(soaptest::ServeConfiguration);
  ASSERT_TRUE(server.Ok());
  const std::string endpoint = server.Url("/control/VideoAnalytics-1");
  VideoAnalyticsProxy p;
  p.soap_endpoint = endpoint.c_str();

  auto* plain = soap_new__VideoAnalytics__SetProfile(&p);
  plain->id = 1;
  plain->config = Markup(&p, "<zone id=\"a\">hall &amp; door</zone>");
  ASSERT_EQ(p.SetProfile(plain, soap_new__VideoAnalytics__SetProfileResponse(&p)), 0);
  auto* typed = soap_new__VideoAnalytics__SetProfile(&p);
  typed->id = 2;
  auto* profile = soap_new_VideoAnalytics__Profile(&p);
  profile->analyticConfig = Markup(&p, "<line x=\"1\"/>");
  typed->config = profile;
  ASSERT_EQ(p.SetProfile(typed, soap_new__VideoAnalytics__SetProfileResponse(&p)), 0);

  auto* execute = soap_new__VideoAnalytics__ExecuteProfile(&p);
  execute->id = 2;
  ASSERT_EQ(p.ExecuteProfile(execute, soap_new__VideoAnalytics__ExecuteProfileResponse(&p)), 0);
  auto* list = soap_new__VideoAnalytics__GetProfileListResponse(&p);
  ASSERT_EQ(p.GetProfileList(soap_new__VideoAnalytics__GetProfileList(&p), list), 0);
  ASSERT_NE(list->profileList, nullptr);
  const auto& summaries = list->profileList->profile;
  ASSERT_EQ(summaries.size(), 2u);
  EXPECT_EQ(summaries[0]->id, 1);
  EXPECT_EQ(summaries[0]->__item, "markup");
  EXPECT_EQ(summaries[0]->active, nullptr);
  EXPECT_EQ(summaries[1]->id, 2);
  ASSERT_NE(summaries[1]->active, nullptr);
  EXPECT_TRUE(*summaries[1]->active);

  for (int id : {1, 2}) {
    SCOPED_TRACE(id);
    auto* get = soap_new__VideoAnalytics__GetProfile(&p);
    get->id = id;
    auto* got = soap_new__VideoAnalytics__GetProfileResponse(&p);
    ASSERT_EQ(p.GetProfile(get, got), 0);
    ASSERT_NE(got->config, nullptr);
    const auto* asProfile = dynamic_cast<const VideoAnalytics__Profile*>(got->config);
    const xsd__anyType* markup = id == 2 && asProfile != nullptr ? asProfile->analyticConfig : got->config;
    EXPECT_EQ(asProfile != nullptr, id == 2);
    ASSERT_NE(markup, nullptr);
    ASSERT_NE(markup->__item, nullptr);
    EXPECT_STREQ(markup->__item, id == 1 ? "<zone id=\"a\">hall &amp; door</zone>" : "<line x=\"1\"/>");
  }

  auto* active = soap_new__VideoAnalytics__GetActiveProfileResponse(&p);
  ASSERT_EQ(p.GetActiveProfile(soap_new__VideoAnalytics__GetActiveProfile(&p), active), 0);
  EXPECT_EQ(active->id, 2);
  ASSERT_EQ(p.StopProfile(soap_new__VideoAnalytics__StopProfile(&p),
                          soap_new__VideoAnalytics__StopProfileResponse(&p)),
            0);
  ASSERT_EQ(p.GetActiveProfile(soap_new__VideoAnalytics__GetActiveProfile(&p), active), 0);
  EXPECT_EQ(active->id, -1);

  auto* remove = soap_new__VideoAnalytics__DeleteProfile(&p);
  remove->id = 1;
  ASSERT_EQ(p.DeleteProfile(remove, soap_new__VideoAnalytics__DeleteProfileResponse(&p)), 0);
  auto* gone = soap_new__VideoAnalytics__GetProfile(&p);
  gone->id = 1;
  EXPECT_EQ(p.GetProfile(gone, soap_new__VideoAnalytics__GetProfileResponse(&p)), SOAP_CLI_FAULT);

  // The generated server knows the operation only by the service's name.
  auto* modes = soap_new__VideoAnalytics__GetSupportedModesResponse(&p);
  ASSERT_EQ(p.GetSupportedBehaviors(soap_new__VideoAnalytics__GetSupportedModes(&p), modes), 0);
  ASSERT_NE(modes->supportedModes, nullptr);
  ASSERT_EQ(modes->supportedModes->mode.size(), 2u);
  EXPECT_EQ(modes->supportedModes->mode[0]->type, "loitering");
  EXPECT_EQ(modes->supportedModes->mode[0]->uiFile, nullptr);
  ASSERT_NE(modes->supportedModes->mode[1]->uiFile, nullptr);
  EXPECT_EQ(*modes->supportedModes->mode[1]->uiFile, "counting.ui");

  auto* control = soap_new__VideoAnalytics__AlgorithmControl(&p);
  control->command = 3;
  ASSERT_EQ(p.AlgorithmControl(control, soap_new__VideoAnalytics__AlgorithmControlResponse(&p)), 0);
  EXPECT_EQ(soaptest::ConfigurationCalls(), std::vector<std::string>{"AlgorithmControl 3"});
}

}  // namespace
