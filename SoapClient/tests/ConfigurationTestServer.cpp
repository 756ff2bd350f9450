// The stream configuration and video analytics services for the roads: settings saved per stream and read
// back, the options of a setting by its name (one of each kind), two presets; analytics profiles stored with
// their configuration (a profile record or markup), listed, run and stopped, and two behaviours.
#include "ztcfgH.h"

#include "ConfigurationTestServer.h"

#include <map>
#include <mutex>

namespace soaptest {

namespace {

// A setting as the service keeps it: its name and the one value it holds.
struct Kept {
  std::string name;
  int kind = 0;
  std::string text;
  int width = 0;
  int height = 0;
  int number = 0;
  bool flag = false;
};

// A stored profile: its configuration as a profile record's markup or as plain markup.
struct Stored {
  bool typed = false;
  std::string markup;
};

std::mutex g_lock;
std::vector<std::string> g_calls;
std::map<int, std::vector<Kept>> g_streams;
std::map<int, Stored> g_profiles;
int g_active = -1;

void Record(const std::string& call) {
  const std::lock_guard<std::mutex> lock(g_lock);
  g_calls.push_back(call);
}

std::string* NewText(struct soap* context, const std::string& text) {
  std::string* p = ztcfg::soap_new_std__string(context);
  *p = text;
  return p;
}

}  // namespace

std::vector<std::string> ConfigurationCalls() {
  const std::lock_guard<std::mutex> lock(g_lock);
  return g_calls;
}

void ResetConfiguration() {
  const std::lock_guard<std::mutex> lock(g_lock);
  g_calls.clear();
  g_streams.clear();
  g_profiles.clear();
  g_active = -1;
}

int ServeConfiguration(struct soap* context) { return ztcfg::soap_serve(context); }

}  // namespace soaptest

namespace ztcfg {

using soaptest::g_active;
using soaptest::g_lock;
using soaptest::g_profiles;
using soaptest::g_streams;
using soaptest::Kept;
using soaptest::NewText;
using soaptest::Record;

namespace {

Kept Keep(const StreamConfiguration__Setting& setting) {
  Kept kept;
  kept.name = setting.name;
  kept.kind = setting.__union_Setting;
  const auto& value = setting.union_Setting;
  switch (kept.kind) {
    case SOAP_UNION__StreamConfiguration__union_Setting_decimalValue:
      kept.text = value.decimalValue != nullptr ? *value.decimalValue : "";
      break;
    case SOAP_UNION__StreamConfiguration__union_Setting_stringValue:
      kept.text = value.stringValue != nullptr ? *value.stringValue : "";
      break;
    case SOAP_UNION__StreamConfiguration__union_Setting_resolutionValue:
      if (value.resolutionValue != nullptr) {
        kept.width = value.resolutionValue->width;
        kept.height = value.resolutionValue->height;
      }
      break;
    case SOAP_UNION__StreamConfiguration__union_Setting_intValue:
      kept.number = value.intValue;
      break;
    case SOAP_UNION__StreamConfiguration__union_Setting_booleanValue:
      kept.flag = value.booleanValue;
      break;
    default:
      kept.kind = 0;
      break;
  }
  return kept;
}

StreamConfiguration__Setting* Give(struct soap* context, const Kept& kept) {
  auto* setting = soap_new_StreamConfiguration__Setting(context);
  setting->name = kept.name;
  setting->__union_Setting = kept.kind;
  auto& value = setting->union_Setting;
  switch (kept.kind) {
    case SOAP_UNION__StreamConfiguration__union_Setting_decimalValue:
      value.decimalValue = NewText(context, kept.text);
      break;
    case SOAP_UNION__StreamConfiguration__union_Setting_stringValue:
      value.stringValue = NewText(context, kept.text);
      break;
    case SOAP_UNION__StreamConfiguration__union_Setting_resolutionValue:
      value.resolutionValue = soap_new_StreamConfiguration__Resolution(context);
      value.resolutionValue->width = kept.width;
      value.resolutionValue->height = kept.height;
      break;
    case SOAP_UNION__StreamConfiguration__union_Setting_intValue:
      value.intValue = kept.number;
      break;
    case SOAP_UNION__StreamConfiguration__union_Setting_booleanValue:
      value.booleanValue = kept.flag;
      break;
    default:
      break;
  }
  return setting;
}

StreamConfiguration__Resolution* Size(struct soap* context, int width, int height) {
  auto* size = soap_new_StreamConfiguration__Resolution(context);
  size->width = width;
  size->height = height;
  return size;
}

// The options of a setting, by its name: one setting of each kind of option; an unknown name has none.
StreamConfiguration__SettingOptions* OptionsOf(struct soap* context, const std::string& name) {
  auto* options = soap_new_StreamConfiguration__SettingOptions(context);
  options->name = name;
  auto& o = options->union_SettingOptions;
  if (name == "codec") {
    options->__union_SettingOptions = SOAP_UNION__StreamConfiguration__union_SettingOptions_stringEnumeration;
    o.stringEnumeration = soap_new_StreamConfiguration__StringEnumeration(context);
    o.stringEnumeration->value = {"H264", "MPEG-4"};
  } else if (name == "title") {
    options->__union_SettingOptions = SOAP_UNION__StreamConfiguration__union_SettingOptions_freeFormString;
    o.freeFormString = soap_new_StreamConfiguration__FreeFormString(context);
    o.freeFormString->maxLength = 32;
  } else if (name == "quality") {
    options->__union_SettingOptions =
        SOAP_UNION__StreamConfiguration__union_SettingOptions_decimalEnumeration;
    o.decimalEnumeration = soap_new_StreamConfiguration__DecimalEnumeration(context);
    o.decimalEnumeration->value = {"0.5", "0.75"};
  } else if (name == "size") {
    options->__union_SettingOptions =
        SOAP_UNION__StreamConfiguration__union_SettingOptions_resolutionEnumeration;
    o.resolutionEnumeration = soap_new_StreamConfiguration__ResolutionEnumeration(context);
    o.resolutionEnumeration->value = {Size(context, 704, 576), Size(context, 1920, 1080)};
  } else if (name == "framerate") {
    options->__union_SettingOptions = SOAP_UNION__StreamConfiguration__union_SettingOptions_intRange;
    o.intRange = soap_new_StreamConfiguration__IntRange(context);
    o.intRange->minValue = 1;
    o.intRange->maxValue = 30;
    o.intRange->default_ = static_cast<int*>(soap_malloc(context, sizeof(int)));
    *o.intRange->default_ = 25;
  } else if (name == "audio") {
    options->__union_SettingOptions = SOAP_UNION__StreamConfiguration__union_SettingOptions_boolean;
    o.boolean = soap_new_StreamConfiguration__BooleanOption(context);
  }
  return options;
}

StreamConfiguration__QueryResult* ResultOf(struct soap* context, const std::vector<Kept>& settings) {
  auto* result = soap_new_StreamConfiguration__QueryResult(context);
  for (const Kept& kept : settings) {
    result->setting.push_back(Give(context, kept));
    result->settingOptions.push_back(OptionsOf(context, kept.name));
  }
  return result;
}

StreamConfiguration__StreamID* StreamOf(struct soap* context, int id) {
  auto* stream = soap_new_StreamConfiguration__StreamID(context);
  stream->type = "video";
  stream->id = id;
  return stream;
}

void Save(const StreamConfiguration__StreamIDSettingsList* list) {
  if (list == nullptr) return;
  for (const auto* item : list->streamIDSettings) {
    if (item == nullptr || item->stream == nullptr) continue;
    std::vector<Kept>& kept = g_streams[item->stream->id];
    kept.clear();
    if (item->settings == nullptr) continue;
    for (const auto* setting : item->settings->setting)
      if (setting != nullptr) kept.push_back(Keep(*setting));
  }
}

StreamConfiguration__Preset* Preset(struct soap* context, const std::string& name, bool valid) {
  auto* preset = soap_new_StreamConfiguration__Preset(context);
  preset->descriptiveName = name;
  preset->valid = valid;
  preset->streamSettings = soap_new_StreamConfiguration__StreamIDSettingsList(context);
  return preset;
}

}  // namespace

int __StreamConfiguration__GetStreamCount(struct soap*, _StreamConfiguration__GetStreamCount*,
                                          _StreamConfiguration__GetStreamCountResponse& response) {
  const std::lock_guard<std::mutex> lock(g_lock);
  response.streamCount = static_cast<int>(g_streams.size());
  return SOAP_OK;
}

int __StreamConfiguration__GetCurrentConfiguration(
    struct soap* context, _StreamConfiguration__GetCurrentConfiguration* request,
    _StreamConfiguration__GetCurrentConfigurationResponse& response) {
  const std::lock_guard<std::mutex> lock(g_lock);
  const int id = request->stream != nullptr ? request->stream->id : 0;
  response.result = ResultOf(context, g_streams[id]);
  return SOAP_OK;
}

int __StreamConfiguration__QueryOptions(struct soap* context, _StreamConfiguration__QueryOptions* request,
                                        _StreamConfiguration__QueryOptionsResponse& response) {
  response.result = soap_new_StreamConfiguration__QueryResult(context);
  if (request->filter != nullptr)
    for (const auto* setting : request->filter->setting)
      if (setting != nullptr) response.result->settingOptions.push_back(OptionsOf(context, setting->name));
  return SOAP_OK;
}

int __StreamConfiguration__SaveSettings(struct soap* context, _StreamConfiguration__SaveSettings* request,
                                        _StreamConfiguration__SaveSettingsResponse&) {
  auto* list = soap_new_StreamConfiguration__StreamIDSettingsList(context);
  auto* item = soap_new_StreamConfiguration__StreamIDSettings(context);
  item->stream = request->stream;
  item->settings = request->settings;
  list->streamIDSettings.push_back(item);
  const std::lock_guard<std::mutex> lock(g_lock);
  Save(list);
  return SOAP_OK;
}

int __StreamConfiguration__GetAllSettings(struct soap* context, _StreamConfiguration__GetAllSettings*,
                                          _StreamConfiguration__GetAllSettingsResponse& response) {
  const std::lock_guard<std::mutex> lock(g_lock);
  response.streamSettingsList = soap_new_StreamConfiguration__StreamIDSettingsList(context);
  for (const auto& stream : g_streams) {
    auto* item = soap_new_StreamConfiguration__StreamIDSettings(context);
    item->stream = StreamOf(context, stream.first);
    item->settings = soap_new_StreamConfiguration__StreamSettings(context);
    for (const Kept& kept : stream.second) item->settings->setting.push_back(Give(context, kept));
    response.streamSettingsList->streamIDSettings.push_back(item);
  }
  return SOAP_OK;
}

int __StreamConfiguration__GetAllCurrentConfiguration(
    struct soap* context, _StreamConfiguration__GetAllCurrentConfiguration*,
    _StreamConfiguration__GetAllCurrentConfigurationResponse& response) {
  const std::lock_guard<std::mutex> lock(g_lock);
  response.result = soap_new_StreamConfiguration__ConfigurationInfo(context);
  auto* use = soap_new_StreamConfiguration__ResourceUtilization(context);
  use->resource = "encoder";
  use->utilizationPct = 10 * static_cast<int>(g_streams.size());
  response.result->resourceUtilization.push_back(use);
  for (const auto& stream : g_streams) {
    auto* info = soap_new_StreamConfiguration__StreamConfigurationInfo(context);
    info->stream = StreamOf(context, stream.first);
    info->result = ResultOf(context, stream.second);
    response.result->streamInfo.push_back(info);
  }
  return SOAP_OK;
}

int __StreamConfiguration__QueryAllOptions(struct soap* context,
                                           _StreamConfiguration__QueryAllOptions* request,
                                           _StreamConfiguration__QueryAllOptionsResponse& response) {
  response.result = soap_new_StreamConfiguration__ConfigurationInfo(context);
  if (request->streamSettingsList == nullptr) return SOAP_OK;
  for (const auto* item : request->streamSettingsList->streamIDSettings) {
    if (item == nullptr || item->stream == nullptr) continue;
    auto* info = soap_new_StreamConfiguration__StreamConfigurationInfo(context);
    info->stream = StreamOf(context, item->stream->id);
    info->result = soap_new_StreamConfiguration__QueryResult(context);
    if (item->settings != nullptr)
      for (const auto* setting : item->settings->setting)
        if (setting != nullptr) info->result->settingOptions.push_back(OptionsOf(context, setting->name));
    response.result->streamInfo.push_back(info);
  }
  return SOAP_OK;
}

int __StreamConfiguration__SaveAllSettings(struct soap*, _StreamConfiguration__SaveAllSettings* request,
                                           _StreamConfiguration__SaveAllSettingsResponse&) {
  const std::lock_guard<std::mutex> lock(g_lock);
  Save(request->streamSettingsList);
  return SOAP_OK;
}

int __StreamConfiguration__ApplyDynamicSettings(struct soap*,
                                                _StreamConfiguration__ApplyDynamicSettings* request,
                                                _StreamConfiguration__ApplyDynamicSettingsResponse&) {
  const size_t streams =
      request->streamSettingsList != nullptr ? request->streamSettingsList->streamIDSettings.size() : 0;
  Record("ApplyDynamicSettings " + request->streamType + " " + std::to_string(streams));
  return SOAP_OK;
}

int __StreamConfiguration__GetPresets(struct soap* context, _StreamConfiguration__GetPresets*,
                                      _StreamConfiguration__GetPresetsResponse& response) {
  response.result = soap_new_StreamConfiguration__PresetList(context);
  response.result->preset = {Preset(context, "day", true), Preset(context, "night", false)};
  return SOAP_OK;
}

int __StreamConfiguration__GetCurrentPresetName(
    struct soap*, _StreamConfiguration__GetCurrentPresetName*,
    _StreamConfiguration__GetCurrentPresetNameResponse& response) {
  response.presetName = "day";
  return SOAP_OK;
}

namespace {

xsd__anyType* ConfigOf(struct soap* context, const soaptest::Stored& stored) {
  auto* markup = soap_new_xsd__anyType(context);
  markup->__item = soap_strdup(context, stored.markup.c_str());
  if (!stored.typed) return markup;
  auto* profile = soap_new_VideoAnalytics__Profile(context);
  profile->analyticConfig = markup;
  return profile;
}

}  // namespace

int __VideoAnalytics__GetProfile(struct soap* context, _VideoAnalytics__GetProfile* request,
                                 _VideoAnalytics__GetProfileResponse& response) {
  const std::lock_guard<std::mutex> lock(g_lock);
  const auto found = g_profiles.find(request->id);
  if (found == g_profiles.end()) return soap_sender_fault(context, "No such profile", nullptr);
  response.config = ConfigOf(context, found->second);
  return SOAP_OK;
}

int __VideoAnalytics__ExecuteProfile(struct soap* context, _VideoAnalytics__ExecuteProfile* request,
                                     _VideoAnalytics__ExecuteProfileResponse&) {
  const std::lock_guard<std::mutex> lock(g_lock);
  if (g_profiles.count(request->id) == 0) return soap_sender_fault(context, "No such profile", nullptr);
  g_active = request->id;
  return SOAP_OK;
}

int __VideoAnalytics__GetActiveProfile(struct soap*, _VideoAnalytics__GetActiveProfile*,
                                       _VideoAnalytics__GetActiveProfileResponse& response) {
  const std::lock_guard<std::mutex> lock(g_lock);
  response.id = g_active;
  return SOAP_OK;
}

int __VideoAnalytics__GetProfileList(struct soap* context, _VideoAnalytics__GetProfileList*,
                                     _VideoAnalytics__GetProfileListResponse& response) {
  const std::lock_guard<std::mutex> lock(g_lock);
  response.profileList = soap_new_VideoAnalytics__ProfileList(context);
  for (const auto& profile : g_profiles) {
    auto* summary = soap_new_VideoAnalytics__ProfileSummary(context);
    summary->id = profile.first;
    summary->__item = profile.second.typed ? "profile" : "markup";
    if (profile.first == g_active) {
      summary->active = static_cast<bool*>(soap_malloc(context, sizeof(bool)));
      *summary->active = true;
    }
    response.profileList->profile.push_back(summary);
  }
  return SOAP_OK;
}

int __VideoAnalytics__StopProfile(struct soap*, _VideoAnalytics__StopProfile*,
                                  _VideoAnalytics__StopProfileResponse&) {
  const std::lock_guard<std::mutex> lock(g_lock);
  g_active = -1;
  return SOAP_OK;
}

int __VideoAnalytics__GetSupportedModes(struct soap* context, _VideoAnalytics__GetSupportedModes*,
                                        _VideoAnalytics__GetSupportedModesResponse& response) {
  response.supportedModes = soap_new_VideoAnalytics__BehaviorList(context);
  auto* loitering = soap_new_VideoAnalytics__Behavior(context);
  loitering->type = "loitering";
  loitering->userName = "Loitering";
  auto* counting = soap_new_VideoAnalytics__Behavior(context);
  counting->type = "counting";
  counting->userName = "People counting";
  counting->uiFile = NewText(context, "counting.ui");
  response.supportedModes->mode = {loitering, counting};
  return SOAP_OK;
}

int __VideoAnalytics__AlgorithmControl(struct soap*, _VideoAnalytics__AlgorithmControl* request,
                                       _VideoAnalytics__AlgorithmControlResponse&) {
  Record("AlgorithmControl " + std::to_string(request->command));
  return SOAP_OK;
}

int __VideoAnalytics__DeleteProfile(struct soap*, _VideoAnalytics__DeleteProfile* request,
                                    _VideoAnalytics__DeleteProfileResponse&) {
  const std::lock_guard<std::mutex> lock(g_lock);
  g_profiles.erase(request->id);
  if (g_active == request->id) g_active = -1;
  return SOAP_OK;
}

int __VideoAnalytics__GetDefaultConfiguration(struct soap* context,
                                              _VideoAnalytics__GetDefaultConfiguration* request,
                                              _VideoAnalytics__GetDefaultConfigurationResponse& response) {
  soaptest::Stored defaults;
  defaults.typed = request->modeId == "counting";
  defaults.markup = defaults.typed ? "<line/>" : "<zone/>";
  response.config = ConfigOf(context, defaults);
  return SOAP_OK;
}

int __VideoAnalytics__SetProfile(struct soap* context, _VideoAnalytics__SetProfile* request,
                                 _VideoAnalytics__SetProfileResponse&) {
  if (request->config == nullptr) return soap_sender_fault(context, "No configuration", nullptr);
  soaptest::Stored stored;
  const auto* profile = dynamic_cast<const VideoAnalytics__Profile*>(request->config);
  stored.typed = profile != nullptr;
  const xsd__anyType* markup = profile != nullptr ? profile->analyticConfig : request->config;
  if (markup != nullptr && markup->__item != nullptr) stored.markup = markup->__item;
  const std::lock_guard<std::mutex> lock(g_lock);
  g_profiles[request->id] = stored;
  return SOAP_OK;
}

}  // namespace ztcfg
