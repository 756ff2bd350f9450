// The stream configuration, video analytics, motion region and device configuration proxies against a server
// generated from the same descriptions, on loopback: settings of every kind saved and read back with the same
// choice, options of every kind, presets; profiles stored with either kind of configuration, listed, run and
// stopped, and the behaviours read through the service's own operation name; regions in order and a reply
// out of range; the alarm-array, relay-array, camera, encoder and monitor configurations read, written and
// reset, a relay triggered, a monitor identified.
#include "AlarmArrayConfigurationProxy.h"
#include "CameraConfigurationProxy.h"
#include "EncoderConfigurationProxy.h"
#include "MonitorConfigurationProxy.h"
#include "MotionRegionConfigurationProxy.h"
#include "RelayArrayConfigurationProxy.h"
#include "StreamConfigurationProxy.h"
#include "VideoAnalyticsProxy.h"

#include "ConfigurationTestServer.h"
#include "SoapTestServer.h"
#include "SoapTestSupport.h"

#include <gtest/gtest.h>

namespace {

using soaptest::SoapTestServer;
using soaptest::Text;
using soaptest::Value;

// A proxy of the service pointed at the road's server.
template <class Proxy>
class Road {
 public:
  // The server is a member, so it is already built when the body runs, and its Url() can be asked
  // for the endpoint. The shared configuration is reset next, before the proxy has an address to
  // call, so each Road starts from a fresh state. That also means that building a second Road in
  // the same test resets what the first one stored. For "CameraConfiguration" the path becomes
  // /control/CameraConfiguration-1.
  explicit Road(const char* service) : m_server(soaptest::ServeConfiguration) {
    soaptest::ResetConfiguration();
    m_endpoint = m_server.Url(std::string("/control/") + service + "-1");
    proxy.soap_endpoint = m_endpoint.c_str();
  }
  // Fatal gtest assertions cannot be used in a constructor, so a server that did not start is
  // reported here. Each test asserts this before its first call.
  bool Ok() const { return m_server.Ok(); }

  // Public because the tests use it twice over: to make the calls, and as the soap context handed
  // to each soap_new function. Messages made that way belong to the context, which is why no test
  // deletes one.
  Proxy proxy;

 private:
  SoapTestServer m_server;
  // soap_endpoint is only a borrowed char pointer into this string. The string has to stay alive
  // and unchanged for as long as calls are made, so it is a member and not a temporary in the
  // constructor.
  std::string m_endpoint;
};

// Builds one setting whose selector and filled union member agree. gSOAP looks at the selector
// alone to decide which member to write, so setting one without the other would send the wrong
// member or read an unset one. The values are fixed per kind, and the stream settings test
// compares against these same literals.
StreamConfiguration__Setting* Setting(struct soap* s, const std::string& name, int selector) {
  auto* setting = soap_new_StreamConfiguration__Setting(s);
  setting->name = name;
  setting->__union_Setting = selector;
  auto& value = setting->union_Setting;
  switch (selector) {
    // A decimal is held as text, so 0.75 is compared later as a string, with no rounding involved.
    case SOAP_UNION__StreamConfiguration__union_Setting_decimalValue:
      value.decimalValue = Text(s, "0.75");
      break;
    case SOAP_UNION__StreamConfiguration__union_Setting_stringValue:
      value.stringValue = Text(s, "H264");
      break;
    case SOAP_UNION__StreamConfiguration__union_Setting_resolutionValue:
      // The resolution is a pointer member, so it needs an object of its own from the same context
      // before its width and height can be set.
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
    // Selector 0 ends up here: the setting keeps its name and carries no value at all. The "title"
    // setting uses this to cover an absent choice.
    default:
      break;
  }
  return setting;
}

// Saves six settings for one stream, reads them back, then asks for the options, the presets and a
// dynamic apply on the same proxy. The later steps rest on the earlier ones: the options are
// expected in the order in which the settings were saved, and the apply sends the saved list
// again.
TEST(ConfigurationRoadTest, StreamSettingsOfEveryKindComeBackWithTheirChoice) {
  // The same preparation as in Road, written out by hand. The endpoint string is a local declared
  // before the proxy, so it outlives the pointer that the proxy keeps to it.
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
  // Relies on the five selector constants running from 1 to 5 in the order decimal, string,
  // resolution, int, boolean. Selector 1 therefore pairs with "quality" and 5 with "audio".
  // Reordering the union or kNames would break both this pairing and the checks by index below.
  for (int selector = 1; selector <= 5; ++selector)
    stream->settings->setting.push_back(Setting(&p, kNames[selector - 1], selector));
  // The sixth name goes in with selector 0, so a setting without a value has to survive the trip
  // as well, and not be dropped.
  stream->settings->setting.push_back(Setting(&p, "title", 0));
  save->streamSettingsList->streamIDSettings = {stream};
  ASSERT_EQ(p.SaveAllSettings(save, soap_new__StreamConfiguration__SaveAllSettingsResponse(&p)), 0);

  auto* all = soap_new__StreamConfiguration__GetAllSettingsResponse(&p);
  auto* get = soap_new__StreamConfiguration__GetAllSettings(&p);
  get->streamType = "video";
  ASSERT_EQ(p.GetAllSettings(get, all), 0);
  // Pointers and sizes are checked with ASSERT, which leaves the test at once; the lines after it
  // dereference and index without further checks.
  ASSERT_NE(all->streamSettingsList, nullptr);
  ASSERT_EQ(all->streamSettingsList->streamIDSettings.size(), 1u);
  const auto* back = all->streamSettingsList->streamIDSettings[0];
  ASSERT_NE(back->settings, nullptr);
  const auto& settings = back->settings->setting;
  ASSERT_EQ(settings.size(), 6u);
  for (size_t i = 0; i < settings.size(); ++i) {
    SCOPED_TRACE(kNames[i]);
    EXPECT_EQ(settings[i]->name, kNames[i]);
    // Indexes 0 to 4 must carry selectors 1 to 5, and index 5, the title, must carry 0. For
    // example, "size" at index 2 has to come back as 3, the resolution.
    EXPECT_EQ(settings[i]->__union_Setting, i < 5 ? static_cast<int>(i) + 1 : 0);
  }
  // A union member may be read only when the selector names it. Each line here reads the member
  // that was filled for that index, so keep these in step with the loop that built the list.
  EXPECT_EQ(*settings[0]->union_Setting.decimalValue, "0.75");
  EXPECT_EQ(*settings[1]->union_Setting.stringValue, "H264");
  EXPECT_EQ(settings[2]->union_Setting.resolutionValue->height, 1080);
  EXPECT_EQ(settings[3]->union_Setting.intValue, 25);
  EXPECT_TRUE(settings[4]->union_Setting.booleanValue);

  // Each setting's options come back as the kind the service gives it, an unknown name with none.
  auto* current = soap_new__StreamConfiguration__GetCurrentConfigurationResponse(&p);
  auto* which = soap_new__StreamConfiguration__GetCurrentConfiguration(&p);
  // The stream identity from the save request is used again, not copied. Both requests hang on the
  // same context, so sharing the pointer is fine.
  which->stream = stream->stream;
  ASSERT_EQ(p.GetCurrentConfiguration(which, current), 0);
  ASSERT_NE(current->result, nullptr);
  const auto& options = current->result->settingOptions;
  ASSERT_EQ(options.size(), 6u);
  // Option kinds have a numbering of their own, unrelated to the selectors of the values. In order
  // these are decimal enumeration, string enumeration, resolution enumeration, int range, boolean
  // and free-form string. "quality", for instance, has value selector 1 but option kind 3, and
  // "title" has options although it was saved without a value.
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
  // A default is optional and so arrives as a pointer. The int range has one, 25, while the
  // boolean options below have none and must leave the pointer null, not pointing at false.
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
  // The comparison covers the whole log, so it also shows that the saves and reads before it left
  // no entry there.
  EXPECT_EQ(soaptest::ConfigurationCalls(), std::vector<std::string>{"ApplyDynamicSettings video 1"});
}

// Wraps a piece of XML as an untyped element. __item is a writable char pointer, so the literal is
// duplicated into the context, which then owns the copy.
xsd__anyType* Markup(struct soap* s, const char* xml) {
  auto* markup = soap_new_xsd__anyType(s);
  markup->__item = soap_strdup(s, xml);
  return markup;
}

// Profile 1 is stored as bare markup and profile 2 as a typed Profile with the markup inside it.
// Only 2 is run, so the two differ both in kind and in active state, and a mix-up between them
// shows in the list as well as in the single reads.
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
  // config is declared as the base type, so a derived Profile can be assigned to it. The message
  // then has to name the actual type, or the receiver could only build the base.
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
  // The active flag is optional. A profile that is not running leaves it out, so null is expected
  // here, while the running profile must send it and set it to true.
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
    // The static type of config is the same for both profiles, so only the dynamic cast tells
    // whether the reply was rebuilt as a Profile. It must succeed for id 2 and fail for id 1.
    const auto* asProfile = dynamic_cast<const VideoAnalytics__Profile*>(got->config);
    // Finds where the markup lies: inside the Profile for id 2, in config itself for id 1. If id 2
    // came back untyped, this falls back to config, and the next line reports the wrong kind
    // without a null pointer being followed.
    const xsd__anyType* markup = id == 2 && asProfile != nullptr ? asProfile->analyticConfig : got->config;
    EXPECT_EQ(asProfile != nullptr, id == 2);
    ASSERT_NE(markup, nullptr);
    ASSERT_NE(markup->__item, nullptr);
    // The text must match character for character, so the &amp; in profile 1 has to come back
    // still written as an entity and not as a bare ampersand.
    EXPECT_STREQ(markup->__item, id == 1 ? "<zone id=\"a\">hall &amp; door</zone>" : "<line x=\"1\"/>");
  }

  auto* active = soap_new__VideoAnalytics__GetActiveProfileResponse(&p);
  ASSERT_EQ(p.GetActiveProfile(soap_new__VideoAnalytics__GetActiveProfile(&p), active), 0);
  EXPECT_EQ(active->id, 2);
  ASSERT_EQ(p.StopProfile(soap_new__VideoAnalytics__StopProfile(&p),
                          soap_new__VideoAnalytics__StopProfileResponse(&p)),
            0);
  ASSERT_EQ(p.GetActiveProfile(soap_new__VideoAnalytics__GetActiveProfile(&p), active), 0);
  // After the stop the call still succeeds, and -1 takes the place of an id. Having no active
  // profile is thus an ordinary answer and not a fault.
  EXPECT_EQ(active->id, -1);

  auto* remove = soap_new__VideoAnalytics__DeleteProfile(&p);
  remove->id = 1;
  ASSERT_EQ(p.DeleteProfile(remove, soap_new__VideoAnalytics__DeleteProfileResponse(&p)), 0);
  auto* gone = soap_new__VideoAnalytics__GetProfile(&p);
  gone->id = 1;
  // Asking for a deleted profile is answered with a SOAP client fault. Checking for that exact
  // code keeps a connection or parsing error from passing as the expected failure.
  EXPECT_EQ(p.GetProfile(gone, soap_new__VideoAnalytics__GetProfileResponse(&p)), SOAP_CLI_FAULT);

  // The generated server knows the operation only by the service's name.
  auto* modes = soap_new__VideoAnalytics__GetSupportedModesResponse(&p);
  // The proxy method says Behaviors while its request and response types say Modes. The call
  // succeeds only if the name sent is the one the service knows.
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

// Builds a region with its corners in the given order and writes the one level to both sensitivity
// and threshold. The level thus decides whether the region sits at the edge of the allowed range.
MotionRegionConfiguration__Region* Region(struct soap* s, const std::string& name,
                                          const std::vector<std::pair<double, double>>& corners, int level) {
  auto* region = soap_new_MotionRegionConfiguration__Region(s);
  region->name = name;
  region->polygon = soap_new_MotionRegionConfiguration__PointEnumeration(s);
  for (const auto& corner : corners) {
    auto* point = soap_new_MotionRegionConfiguration__Point(s);
    point->x = corner.first;
    point->y = corner.second;
    region->polygon->value.push_back(point);
  }
  region->sensitivity = level;
  region->threshold = level;
  return region;
}

// Stores three regions, reads one back whole, then shows how a single bad value affects a single
// read and a list read, and that both the list and its order are right once that region is
// cleared.
TEST(ConfigurationRoadTest, MotionRegionsComeBackInOrderAndAReplyOutOfRangeFails) {
  Road<MotionRegionConfigurationProxy> road("MotionRegionConfiguration");
  ASSERT_TRUE(road.Ok());
  auto& p = road.proxy;
  // Halves and quarters are exact in binary, so the doubles can be compared with plain equality
  // after passing through text. The points are in no sorted order, so a reply that sorted them
  // would fail.
  const std::vector<std::pair<double, double>> corners = {{0.5, 0}, {0.25, 0.75}, {1, 1}, {0, 0.5}};
  // Region 2 is stored before region 1 on purpose. The list further down must return 1 and then 2,
  // which shows that it goes by id and not by the order of storing.
  for (int id : {2, 1, 99}) {
    auto* set = soap_new__MotionRegionConfiguration__SetRegionConfiguration(&p);
    set->id = id;
    set->region =
        Region(&p, "zone " + std::to_string(id),
               id == 1 ? corners : std::vector<std::pair<double, double>>{{0, 0}}, id == 99 ? 100 : 40 + id);
    ASSERT_EQ(p.SetRegionConfiguration(
                  set, soap_new__MotionRegionConfiguration__SetRegionConfigurationResponse(&p)),
              0);
  }
  auto* get = soap_new__MotionRegionConfiguration__GetRegionConfiguration(&p);
  get->id = 1;
  auto* got = soap_new__MotionRegionConfiguration__GetRegionConfigurationResponse(&p);
  ASSERT_EQ(p.GetRegionConfiguration(get, got), 0);
  ASSERT_NE(got->result, nullptr);
  EXPECT_EQ(got->result->name, "zone 1");
  EXPECT_EQ(got->result->sensitivity, 41);
  ASSERT_NE(got->result->polygon, nullptr);
  ASSERT_EQ(got->result->polygon->value.size(), corners.size());
  for (size_t i = 0; i < corners.size(); ++i) {
    EXPECT_EQ(got->result->polygon->value[i]->x, corners[i].first) << i;
    EXPECT_EQ(got->result->polygon->value[i]->y, corners[i].second) << i;
  }
  // The device answers a threshold of 101 for region 99: the call fails, alone or in the list.
  get->id = 99;
  // SOAP_LENGTH is gSOAP's code for a value outside its declared bounds. It comes from parsing the
  // reply on the client's side, so it differs from the fault code that the server would cause by
  // refusing the request.
  EXPECT_EQ(
      p.GetRegionConfiguration(get, soap_new__MotionRegionConfiguration__GetRegionConfigurationResponse(&p)),
      SOAP_LENGTH);
  // Regions 1 and 2 are still valid, yet no partial list is accepted: one value out of range fails
  // the whole reply.
  EXPECT_EQ(p.GetRegionList(soap_new__MotionRegionConfiguration__GetRegionList(&p),
                            soap_new__MotionRegionConfiguration__GetRegionListResponse(&p)),
            SOAP_LENGTH);
  // Removing region 99 takes the bad value out of the list, so the same call that just failed must
  // now succeed with two entries. It also shows that the proxy can be used again after a failed
  // reply.
  auto* clear = soap_new__MotionRegionConfiguration__ClearRegion(&p);
  clear->id = 99;
  ASSERT_EQ(p.ClearRegion(clear, soap_new__MotionRegionConfiguration__ClearRegionResponse(&p)), 0);
  auto* list = soap_new__MotionRegionConfiguration__GetRegionListResponse(&p);
  ASSERT_EQ(p.GetRegionList(soap_new__MotionRegionConfiguration__GetRegionList(&p), list), 0);
  ASSERT_NE(list->regionList, nullptr);
  ASSERT_EQ(list->regionList->regionElement.size(), 2u);
  EXPECT_EQ(list->regionList->regionElement[0]->id, 1);
  EXPECT_EQ(list->regionList->regionElement[1]->id, 2);
  EXPECT_EQ(list->regionList->regionElement[1]->region->polygon->value.size(), 1u);
}

// Takes the alarm service and then the relay service through write, read, reset and read again.
// The relay Road resets the shared configuration when it is built, so all alarm checks have to
// come before it.
TEST(ConfigurationRoadTest, AlarmAndRelayArraysAreReadWrittenResetAndTriggered) {
  Road<AlarmArrayConfigurationProxy> alarms("AlarmArrayConfiguration");
  ASSERT_TRUE(alarms.Ok());
  auto& a = alarms.proxy;
  auto* set = soap_new__AlarmArrayConfiguration__SetConfiguration(&a);
  set->alarmID = 3;
  set->alarmConfig = soap_new_AlarmArrayConfiguration__AlarmConfig(&a);
  set->alarmConfig->severity = Value(&a, 2);
  set->alarmConfig->polarity = 1;
  set->alarmConfig->dwellTime = 1.5;
  set->alarmConfig->physicalInput = 4;
  ASSERT_EQ(a.SetConfiguration(set, soap_new__AlarmArrayConfiguration__SetConfigurationResponse(&a)), 0);
  auto* state = soap_new__AlarmArrayConfiguration__SetAlarmState(&a);
  state->alarmID = 3;
  state->alarmState = 1;
  ASSERT_EQ(a.SetAlarmState(state, soap_new__AlarmArrayConfiguration__SetAlarmStateResponse(&a)), 0);
  auto* get = soap_new__AlarmArrayConfiguration__GetConfiguration(&a);
  get->alarmID = 3;
  auto* got = soap_new__AlarmArrayConfiguration__GetConfigurationResponse(&a);
  ASSERT_EQ(a.GetConfiguration(get, got), 0);
  ASSERT_NE(got->alarmConfig, nullptr);
  ASSERT_NE(got->alarmConfig->severity, nullptr);
  EXPECT_EQ(*got->alarmConfig->severity, 2);
  EXPECT_EQ(got->alarmConfig->dwellTime, 1.5);
  EXPECT_EQ(got->alarmConfig->physicalInput, 4);
  auto* states = soap_new__AlarmArrayConfiguration__GetAlarmStatesResponse(&a);
  ASSERT_EQ(a.GetAlarmStates(soap_new__AlarmArrayConfiguration__GetAlarmStates(&a), states), 0);
  ASSERT_NE(states->alarmStates, nullptr);
  // The states are one character per alarm, counted from zero at the left: alarm 3 was switched
  // on, so the fourth character is 1 and the other seven are 0.
  EXPECT_EQ(states->alarmStates->state1, "00010000");
  EXPECT_EQ(states->alarmStates->changed, nullptr);
  auto* reset = soap_new__AlarmArrayConfiguration__ResetConfiguration(&a);
  reset->alarmID = 3;
  ASSERT_EQ(a.ResetConfiguration(reset, soap_new__AlarmArrayConfiguration__ResetConfigurationResponse(&a)),
            0);
  ASSERT_EQ(a.GetConfiguration(get, got), 0);
  // Reset is visible in two ways: the optional severity disappears and becomes null, while the
  // mandatory physical input falls back to 0.
  EXPECT_EQ(got->alarmConfig->severity, nullptr);
  EXPECT_EQ(got->alarmConfig->physicalInput, 0);

  Road<RelayArrayConfigurationProxy> relays("RelayArrayConfiguration");
  ASSERT_TRUE(relays.Ok());
  auto& r = relays.proxy;
  auto* configure = soap_new__RelayArrayConfiguration__SetConfiguration(&r);
  configure->relayID = 1;
  configure->relayConfig = soap_new_RelayArrayConfiguration__RelayConfig(&r);
  configure->relayConfig->mode = 2;
  configure->relayConfig->period = 500;
  ASSERT_EQ(r.SetConfiguration(configure, soap_new__RelayArrayConfiguration__SetConfigurationResponse(&r)),
            0);
  auto* read = soap_new__RelayArrayConfiguration__GetConfiguration(&r);
  read->relayID = 1;
  auto* relay = soap_new__RelayArrayConfiguration__GetConfigurationResponse(&r);
  ASSERT_EQ(r.GetConfiguration(read, relay), 0);
  ASSERT_NE(relay->relayConfig, nullptr);
  // Polarity was never set in the request, so it must stay absent in the reply and not turn into a
  // zero.
  EXPECT_EQ(relay->relayConfig->polarity, nullptr);
  EXPECT_EQ(relay->relayConfig->period, 500);
  auto* clear = soap_new__RelayArrayConfiguration__ResetConfiguration(&r);
  clear->relayID = 1;
  ASSERT_EQ(r.ResetConfiguration(clear, soap_new__RelayArrayConfiguration__ResetConfigurationResponse(&r)),
            0);
  ASSERT_EQ(r.GetConfiguration(read, relay), 0);
  EXPECT_EQ(relay->relayConfig->period, 0);
  auto* relayStates = soap_new__RelayArrayConfiguration__GetRelayStatesResponse(&r);
  ASSERT_EQ(r.GetRelayStates(soap_new__RelayArrayConfiguration__GetRelayStates(&r), relayStates), 0);
  ASSERT_NE(relayStates->relayStates, nullptr);
  EXPECT_EQ(relayStates->relayStates->offset, "");
  // Read before any trigger is sent, so this string does not depend on the loop below.
  EXPECT_EQ(relayStates->relayStates->state1, "0100");
  // Sends the same trigger without and then with a configuration. The log must show the period
  // only for the second call, which proves that the optional part is really left out of the first.
  for (bool withConfig : {false, true}) {
    auto* trigger = soap_new__RelayArrayConfiguration__TriggerRelay(&r);
    trigger->relayID = 2;
    trigger->mode = 1;
    // This is the client's own object from the earlier request. Resetting the relay on the server
    // did not touch it, so its period is still 500.
    if (withConfig) trigger->relayConfig = configure->relayConfig;
    ASSERT_EQ(r.TriggerRelay(trigger, soap_new__RelayArrayConfiguration__TriggerRelayResponse(&r)), 0);
  }
  EXPECT_EQ(soaptest::ConfigurationCalls(),
            (std::vector<std::string>{"TriggerRelay 2 mode=1", "TriggerRelay 2 mode=1 period=500"}));
}

// Three services in turn, each with its own Road and therefore with a fresh configuration and an
// empty call log. Each is written, read, reset and read again, with the weight on optional parts,
// which must be told apart from zero, false or empty.
TEST(ConfigurationRoadTest, CameraEncoderAndMonitorConfigurationsAreReadWrittenAndReset) {
  Road<CameraConfigurationProxy> camera("CameraConfiguration");
  ASSERT_TRUE(camera.Ok());
  auto& c = camera.proxy;
  auto* set = soap_new__CameraConfiguration__SetConfiguration(&c);
  // The chained assignment attaches the new object to the request and keeps a short name for it,
  // so the lines that follow fill in the request itself.
  auto* config = set->cameraConfig = soap_new_CameraConfiguration__CameraConfig(&c);
  config->cameraAddress = 7;
  config->controlMode = soap_new_CameraConfiguration__ConfigurableInt(&c);
  config->controlMode->__item = 3;
  config->controlMode->configurable = Value(&c, 1);
  config->videoQuality = soap_new__CameraConfiguration__CameraConfig_videoQuality(&c);
  config->videoQuality->__item = "high";
  config->videopair = soap_new_CameraConfiguration__VideoPair(&c);
  config->videopair->primary = soap_new_CameraConfiguration__VideoChannel(&c);
  // 29.97 has no exact binary form and is compared below with plain equality. That holds only if
  // the number is written with enough digits to read back as the very same double.
  config->videopair->primary->framerate = 29.97;
  ASSERT_EQ(c.SetConfiguration(set, soap_new__CameraConfiguration__SetConfigurationResponse(&c)), 0);
  auto* got = soap_new__CameraConfiguration__GetConfigurationResponse(&c);
  ASSERT_EQ(c.GetConfiguration(soap_new__CameraConfiguration__GetConfiguration(&c), got), 0);
  ASSERT_NE(got->cameraConfig, nullptr);
  EXPECT_EQ(got->cameraConfig->cameraAddress, 7);
  ASSERT_NE(got->cameraConfig->controlMode, nullptr);
  EXPECT_EQ(got->cameraConfig->controlMode->__item, 3);
  ASSERT_NE(got->cameraConfig->controlMode->configurable, nullptr);
  EXPECT_EQ(*got->cameraConfig->controlMode->configurable, 1);
  EXPECT_EQ(got->cameraConfig->videoQuality->__item, "high");
  EXPECT_EQ(got->cameraConfig->videopair->primary->framerate, 29.97);
  ASSERT_EQ(c.ResetConfiguration(soap_new__CameraConfiguration__ResetConfiguration(&c),
                                 soap_new__CameraConfiguration__ResetConfigurationResponse(&c)),
            0);
  ASSERT_EQ(c.GetConfiguration(soap_new__CameraConfiguration__GetConfiguration(&c), got), 0);
  EXPECT_EQ(got->cameraConfig->cameraAddress, 0);
  // After the reset the control mode element is still there, only its optional configurable mark
  // is gone. The line would follow a null pointer if the element itself were left out.
  EXPECT_EQ(got->cameraConfig->controlMode->configurable, nullptr);

  Road<EncoderConfigurationProxy> encoder("EncoderConfiguration");
  ASSERT_TRUE(encoder.Ok());
  auto& e = encoder.proxy;
  auto* store = soap_new__EncoderConfiguration__SetConfiguration(&e);
  store->encoderConfig = soap_new_EncoderConfiguration__EncoderConfig(&e);
  store->encoderConfig->relayFollow = soap_new_EncoderConfiguration__RelayFollow(&e);
  // The alarms are held by value in the vector, so resize creates both entries and no soap_new
  // call is needed for them.
  store->encoderConfig->relayFollow->alarm.resize(2);
  store->encoderConfig->relayFollow->alarm[0].id = Value(&e, 5);
  // The first alarm has only an id and the second only a configurable flag, which is false.
  // Reading back must give null for what was left out and a real pointer to false here; treating
  // false as absent would fail.
  store->encoderConfig->relayFollow->alarm[1].configurable = Value(&e, false);
  store->encoderConfig->serial = soap_new_EncoderConfiguration__Serial(&e);
  store->encoderConfig->serial->portname = "COM1";
  store->encoderConfig->watermark = "on";
  ASSERT_EQ(e.SetConfiguration(store, soap_new__EncoderConfiguration__SetConfigurationResponse(&e)), 0);
  auto* read = soap_new__EncoderConfiguration__GetConfigurationResponse(&e);
  ASSERT_EQ(e.GetConfiguration(soap_new__EncoderConfiguration__GetConfiguration(&e), read), 0);
  ASSERT_NE(read->encoderConfig, nullptr);
  const auto& alarms = read->encoderConfig->relayFollow->alarm;
  ASSERT_EQ(alarms.size(), 2u);
  ASSERT_NE(alarms[0].id, nullptr);
  EXPECT_EQ(*alarms[0].id, 5);
  EXPECT_EQ(alarms[0].configurable, nullptr);
  EXPECT_EQ(alarms[1].id, nullptr);
  ASSERT_NE(alarms[1].configurable, nullptr);
  EXPECT_FALSE(*alarms[1].configurable);
  EXPECT_EQ(read->encoderConfig->serial->portname, "COM1");
  EXPECT_EQ(read->encoderConfig->watermark, "on");
  ASSERT_EQ(e.ResetConfiguration(soap_new__EncoderConfiguration__ResetConfiguration(&e),
                                 soap_new__EncoderConfiguration__ResetConfigurationResponse(&e)),
            0);
  ASSERT_EQ(e.GetConfiguration(soap_new__EncoderConfiguration__GetConfiguration(&e), read), 0);
  // The relayFollow element survives the reset with an empty list, so it is dereferenced here
  // without a check.
  EXPECT_TRUE(read->encoderConfig->relayFollow->alarm.empty());
  ASSERT_EQ(e.Identify(soap_new__EncoderConfiguration__Identify(&e),
                       soap_new__EncoderConfiguration__IdentifyResponse(&e)),
            0);
  EXPECT_EQ(soaptest::ConfigurationCalls(), std::vector<std::string>{"Identify encoder"});

  Road<MonitorConfigurationProxy> monitor("MonitorConfiguration");
  ASSERT_TRUE(monitor.Ok());
  auto& m = monitor.proxy;
  auto* layouts = soap_new__MonitorConfiguration__SetMonitorConfiguration(&m);
  layouts->monitorConfig = soap_new_MonitorConfiguration__MonitorConfig(&m);
  layouts->monitorConfig->displayType = Value(&m, 2);
  layouts->monitorConfig->layouts = soap_new_MonitorConfiguration__Layouts(&m);
  // Neither ascending nor descending, so a reply that sorted or reversed the layouts would not
  // match.
  layouts->monitorConfig->layouts->layout = {"2x2", "1x1", "3x3"};
  ASSERT_EQ(
      m.SetMonitorConfiguration(layouts, soap_new__MonitorConfiguration__SetMonitorConfigurationResponse(&m)),
      0);
  auto* channel = soap_new__MonitorConfiguration__SetChannelConfiguration(&m);
  channel->channelConfig = soap_new_MonitorConfiguration__ChannelConfig(&m);
  channel->channelConfig->channelId = 4;
  // Optional text, therefore a pointer made in the same context. The colon and slash must come
  // back unchanged.
  channel->channelConfig->sourceURI = Text(&m, "uuid:camera/VideoOutput");
  ASSERT_EQ(
      m.SetChannelConfiguration(channel, soap_new__MonitorConfiguration__SetChannelConfigurationResponse(&m)),
      0);
  auto* layout = soap_new__MonitorConfiguration__SetLayout(&m);
  // The layout number travels in a call of its own and is read back by GetLayout, separately from
  // the list of layouts in the monitor configuration.
  layout->layout = 2;
  ASSERT_EQ(m.SetLayout(layout, soap_new__MonitorConfiguration__SetLayoutResponse(&m)), 0);
  auto* shown = soap_new__MonitorConfiguration__GetMonitorConfigurationResponse(&m);
  ASSERT_EQ(m.GetMonitorConfiguration(soap_new__MonitorConfiguration__GetMonitorConfiguration(&m), shown), 0);
  ASSERT_NE(shown->monitorConfig, nullptr);
  ASSERT_NE(shown->monitorConfig->displayType, nullptr);
  EXPECT_EQ(*shown->monitorConfig->displayType, 2);
  EXPECT_EQ(shown->monitorConfig->layouts->layout, (std::vector<std::string>{"2x2", "1x1", "3x3"}));
  auto* pane = soap_new__MonitorConfiguration__GetChannelConfigurationResponse(&m);
  ASSERT_EQ(m.GetChannelConfiguration(soap_new__MonitorConfiguration__GetChannelConfiguration(&m), pane), 0);
  ASSERT_NE(pane->channelConfig, nullptr);
  EXPECT_EQ(pane->channelConfig->channelId, 4);
  ASSERT_NE(pane->channelConfig->sourceURI, nullptr);
  EXPECT_EQ(*pane->channelConfig->sourceURI, "uuid:camera/VideoOutput");
  auto* number = soap_new__MonitorConfiguration__GetLayoutResponse(&m);
  ASSERT_EQ(m.GetLayout(soap_new__MonitorConfiguration__GetLayout(&m), number), 0);
  EXPECT_EQ(number->layout, 2);
  ASSERT_EQ(m.ResetConfiguration(soap_new__MonitorConfiguration__ResetConfiguration(&m),
                                 soap_new__MonitorConfiguration__ResetConfigurationResponse(&m)),
            0);
  // The check after the reset covers the monitor configuration alone: the display type becomes
  // null, and the layouts element stays but is empty. The channel and the layout number are not
  // read again.
  ASSERT_EQ(m.GetMonitorConfiguration(soap_new__MonitorConfiguration__GetMonitorConfiguration(&m), shown), 0);
  EXPECT_EQ(shown->monitorConfig->displayType, nullptr);
  EXPECT_TRUE(shown->monitorConfig->layouts->layout.empty());
  auto* identify = soap_new__MonitorConfiguration__IdentifyResponse(&m);
  ASSERT_EQ(m.Identify(soap_new__MonitorConfiguration__Identify(&m), identify), 0);
  // Here identifying is checked through the reply, which carries a display name, whereas for the
  // encoder it is checked through the server's call log.
  EXPECT_EQ(identify->displayName, "Monitor 1");
}

}  // namespace
