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
  // Settings keep the order in which they were saved, and the name is also what OptionsOf uses to
  // pick the options.
  std::string name;
  // Holds the gSOAP union tag of the setting, which tells which one of the fields below counts.
  // Zero means no value: Give then sends the name alone.
  int kind = 0;
  // Shared by the decimal and the string kind. A decimal stays text, so its digits come back as
  // they were sent: "0.50" does not turn into "0.5".
  std::string text;
  // Width and height are used by the resolution kind only and stay zero for the others.
  int width = 0;
  int height = 0;
  // Used by the integer kind only.
  int number = 0;
  // Used by the boolean kind only.
  bool flag = false;
};

// A stored profile: its configuration as a profile record's markup or as plain markup.
struct Stored {
  // True when the configuration came as a profile record, false when it came as plain markup.
  // ConfigOf needs it to answer in the same form.
  bool typed = false;
  // The inner markup in both cases; the record around it is built anew for each reply. It is empty
  // when the request carried no markup.
  std::string markup;
};

// Guards all the state below, g_devices included. It is not recursive, so a function that takes it
// must not be called by one that already holds it.
std::mutex g_lock;
// Log of the operations that change no stored state, such as triggering a relay, so that a test
// can see they arrived and with which arguments.
std::vector<std::string> g_calls;
// Settings by stream id. The map is ordered, so replies that walk it list the streams by rising
// id, whatever the order of saving.
std::map<int, std::vector<Kept>> g_streams;
// Profiles by the id the client chose in SetProfile.
std::map<int, Stored> g_profiles;
// Id of the running profile, or -1 when none runs. ExecuteProfile sets it; StopProfile,
// DeleteProfile and the reset clear it.
int g_active = -1;

// The device configurations, as a device keeps them; reset puts them back to these defaults.
struct Devices {
  // The vector holds five numbers in the order given here. The set and get operations of the alarm
  // service both rely on that order, so change them together.
  std::map<int, std::vector<int>> alarms;  // severity (-1: none), polarity, enabled, supervised, input
  // By alarm id, apart from the numbers above because a dwell time is a double and those are
  // integers.
  std::map<int, double> dwellTimes;
  // One character per alarm, '1' for on and '0' for off, with the alarm id as index. Its length is
  // also the array size the service reports, here 8.
  std::string alarmStates = "00000000";
  // Seven numbers in this order, again shared by the set and get operations of the relay service.
  std::map<int, std::vector<int>> relays;  // polarity (-1: none), enabled, mode, period, duty, pulses, output
  int cameraAddress = 0;
  int controlMode = 0;
  // Belongs to controlMode: -1 means that the client sent no such attribute, and then the reply
  // leaves it out too.
  int configurable = -1;
  std::string quality;
  // Frame rate of the primary video channel, the one part of the video pair that is kept.
  double framerate = 0;
  // The second number has three states: -1 for absent, 0 for false and 1 for true. A plain bool
  // could not tell absent from false.
  std::vector<std::pair<int, int>> follow;  // id, configurable (-1: none for either)
  std::string portname;
  std::string watermark;
  // -1 means none, in which case the reply has no display type.
  int displayType = -1;
  std::vector<std::string> layouts;
  int channelId = 0;
  // Empty means no source, in which case the reply leaves the element out.
  std::string source;
  int activeChannel = 0;
  int layout = 0;
  int volume = 50;
  // By region id: the name, then the corners as x and y in the order of the polygon.
  std::map<int, std::pair<std::string, std::vector<std::pair<double, double>>>> regions;
  // By the same ids as regions. SetRegionConfiguration writes both maps and ClearRegion erases
  // from both, so that they stay in step.
  std::map<int, std::pair<int, int>> levels;  // sensitivity, threshold
};
// Read and written under g_lock, like the maps above.
Devices g_devices;

// Takes g_lock itself, so an operation must call it without holding the lock; otherwise the thread
// would block on its own mutex.
void Record(const std::string& call) {
  const std::lock_guard<std::mutex> lock(g_lock);
  g_calls.push_back(call);
}

// Makes a string owned by the gSOAP context, for optional elements that are pointers. It lives
// until the context is cleaned up, long enough for the reply to be written, so nobody deletes it
// by hand.
std::string* NewText(struct soap* context, const std::string& text) {
  std::string* p = ztcfg::soap_new_std__string(context);
  *p = text;
  return p;
}

}  // namespace

// Returns a copy made under the lock, so the caller can look through it while further requests add
// to the log.
std::vector<std::string> ConfigurationCalls() {
  const std::lock_guard<std::mutex> lock(g_lock);
  return g_calls;
}

// Puts all shared state back to its start under one lock, so no request sees it half reset. Call
// it between tests, since the state is global and would otherwise carry over from one test to the
// next.
void ResetConfiguration() {
  const std::lock_guard<std::mutex> lock(g_lock);
  g_calls.clear();
  g_streams.clear();
  g_profiles.clear();
  g_active = -1;
  // Assigning a fresh object restores the member initialisers, such as volume 50 and eight alarms
  // off, so a new field with an initialiser needs no line here.
  g_devices = Devices();
}

// Hands the context to the generated dispatcher, which reads the request and calls the matching
// operation function below. The result is a gSOAP status code, SOAP_OK on success.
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

// Copies a setting out of the request into plain values. The request's objects belong to the
// context and go away with it, while the kept settings must last until later requests. Give does
// the reverse.
Kept Keep(const StreamConfiguration__Setting& setting) {
  Kept kept;
  kept.name = setting.name;
  kept.kind = setting.__union_Setting;
  // Only the member named by the tag may be read, as the members of a union share their storage.
  // That is why the switch comes before any access.
  const auto& value = setting.union_Setting;
  switch (kept.kind) {
    // A missing text is kept as an empty one, so reading it back gives an empty value and not an
    // absent one.
    case SOAP_UNION__StreamConfiguration__union_Setting_decimalValue:
      kept.text = value.decimalValue != nullptr ? *value.decimalValue : "";
      break;
    case SOAP_UNION__StreamConfiguration__union_Setting_stringValue:
      kept.text = value.stringValue != nullptr ? *value.stringValue : "";
      break;
    case SOAP_UNION__StreamConfiguration__union_Setting_resolutionValue:
      // Without a resolution object both sizes stay zero, and Give later sends 0 by 0.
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
      // A tag that is not handled here is dropped to zero. Kept as it was, it would make Give
      // announce a value that it never fills in.
      kept.kind = 0;
      break;
  }
  return kept;
}

// Builds the reply object for a kept setting, owned by the context. gSOAP writes the union member
// that the tag names, so the tag and the member filled in below must agree.
StreamConfiguration__Setting* Give(struct soap* context, const Kept& kept) {
  auto* setting = soap_new_StreamConfiguration__Setting(context);
  setting->name = kept.name;
  setting->__union_Setting = kept.kind;
  auto& value = setting->union_Setting;
  switch (kept.kind) {
    case SOAP_UNION__StreamConfiguration__union_Setting_decimalValue:
      // A new string is made in place of a pointer into the kept one, because the reply is written
      // after the lock is released and the kept setting may have changed by then.
      value.decimalValue = NewText(context, kept.text);
      break;
    case SOAP_UNION__StreamConfiguration__union_Setting_stringValue:
      value.stringValue = NewText(context, kept.text);
      break;
    case SOAP_UNION__StreamConfiguration__union_Setting_resolutionValue:
      // The union holds just a pointer, so the resolution object has to be made before its sizes
      // can be set.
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
    // Kind zero ends here: the setting goes out with its name and no value.
    default:
      break;
  }
  return setting;
}

// Lets the list of sizes in OptionsOf be written in one expression.
StreamConfiguration__Resolution* Size(struct soap* context, int width, int height) {
  auto* size = soap_new_StreamConfiguration__Resolution(context);
  size->width = width;
  size->height = height;
  return size;
}

// The options of a setting, by its name: one setting of each kind of option; an unknown name has none.
StreamConfiguration__SettingOptions* OptionsOf(struct soap* context, const std::string& name) {
  // The result is never null. For an unknown name it carries the name but no kind of option, so
  // the caller can still match the answer to its question.
  auto* options = soap_new_StreamConfiguration__SettingOptions(context);
  options->name = name;
  // A reference, so that the branches below fill in the union inside the reply object and not a
  // copy. Each branch sets the tag together with its member.
  auto& o = options->union_SettingOptions;
  if (name == "codec") {
    options->__union_SettingOptions = SOAP_UNION__StreamConfiguration__union_SettingOptions_stringEnumeration;
    o.stringEnumeration = soap_new_StreamConfiguration__StringEnumeration(context);
    o.stringEnumeration->value = {"H264", "MPEG-4"};
  } else if (name == "title") {
    options->__union_SettingOptions = SOAP_UNION__StreamConfiguration__union_SettingOptions_freeFormString;
    o.freeFormString = soap_new_StreamConfiguration__FreeFormString(context);
    // A limit told to the client only: Keep stores a longer title in full.
    o.freeFormString->maxLength = 32;
  } else if (name == "quality") {
    options->__union_SettingOptions =
        SOAP_UNION__StreamConfiguration__union_SettingOptions_decimalEnumeration;
    o.decimalEnumeration = soap_new_StreamConfiguration__DecimalEnumeration(context);
    // Decimals travel as text here too, like the decimal values in Kept.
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
    // The default is an optional element, hence a pointer. Its memory comes from the context,
    // which frees it with the rest of the reply. The value 25 lies within the range of 1 to 30.
    o.intRange->default_ = static_cast<int*>(soap_malloc(context, sizeof(int)));
    *o.intRange->default_ = 25;
  } else if (name == "audio") {
    options->__union_SettingOptions = SOAP_UNION__StreamConfiguration__union_SettingOptions_boolean;
    // A boolean option needs no further data: the tag and an object are enough.
    o.boolean = soap_new_StreamConfiguration__BooleanOption(context);
  }
  return options;
}

// Pairs settings with options by position: settingOptions[i] belongs to setting[i]. A setting with
// an unknown name still gets an entry without options, which keeps the two lists equally long.
StreamConfiguration__QueryResult* ResultOf(struct soap* context, const std::vector<Kept>& settings) {
  auto* result = soap_new_StreamConfiguration__QueryResult(context);
  for (const Kept& kept : settings) {
    result->setting.push_back(Give(context, kept));
    result->settingOptions.push_back(OptionsOf(context, kept.name));
  }
  return result;
}

// Makes the stream identifier for a reply. Streams are kept by id alone, so the type is "video" in
// each reply, whatever type the client sent when saving.
StreamConfiguration__StreamID* StreamOf(struct soap* context, int id) {
  auto* stream = soap_new_StreamConfiguration__StreamID(context);
  stream->type = "video";
  stream->id = id;
  return stream;
}

// Stores a list of streams for both save operations. The caller must hold g_lock. Streams that are
// not in the list keep their settings.
void Save(const StreamConfiguration__StreamIDSettingsList* list) {
  if (list == nullptr) return;
  for (const auto* item : list->streamIDSettings) {
    // An entry without a stream has no id to store under and is passed over; the rest of the list
    // is still saved.
    if (item == nullptr || item->stream == nullptr) continue;
    std::vector<Kept>& kept = g_streams[item->stream->id];
    // Saving replaces a stream's settings and does not merge them. With codec and title kept,
    // saving title alone leaves title alone. If a stream is listed twice, the later entry wins.
    kept.clear();
    // Without settings the stream remains known with an empty list, so it still counts in
    // GetStreamCount.
    if (item->settings == nullptr) continue;
    for (const auto* setting : item->settings->setting)
      if (setting != nullptr) kept.push_back(Keep(*setting));
  }
}

// A preset's settings list is present but empty.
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
  // Counts the streams that have an entry, including those whose settings are empty.
  response.streamCount = static_cast<int>(g_streams.size());
  return SOAP_OK;
}

int __StreamConfiguration__GetCurrentConfiguration(
    struct soap* context, _StreamConfiguration__GetCurrentConfiguration* request,
    _StreamConfiguration__GetCurrentConfigurationResponse& response) {
  const std::lock_guard<std::mutex> lock(g_lock);
  // A request without a stream is answered for stream 0.
  const int id = request->stream != nullptr ? request->stream->id : 0;
  // The index operator adds an empty entry for an id not met before, so an unknown stream gives an
  // empty result and no fault, and is counted from then on.
  response.result = ResultOf(context, g_streams[id]);
  return SOAP_OK;
}

// Answers from the names in the filter alone, in their order. It reads no kept settings and so
// needs no lock. Without a filter the result is there but empty.
int __StreamConfiguration__QueryOptions(struct soap* context, _StreamConfiguration__QueryOptions* request,
                                        _StreamConfiguration__QueryOptionsResponse& response) {
  response.result = soap_new_StreamConfiguration__QueryResult(context);
  if (request->filter != nullptr)
    for (const auto* setting : request->filter->setting)
      if (setting != nullptr) response.result->settingOptions.push_back(OptionsOf(context, setting->name));
  return SOAP_OK;
}

// Wraps the one stream of the request in a list of one, so that both save operations go through
// Save and follow the same rules.
int __StreamConfiguration__SaveSettings(struct soap* context, _StreamConfiguration__SaveSettings* request,
                                        _StreamConfiguration__SaveSettingsResponse&) {
  auto* list = soap_new_StreamConfiguration__StreamIDSettingsList(context);
  auto* item = soap_new_StreamConfiguration__StreamIDSettings(context);
  // The wrapper only borrows the request's pointers. That is enough, as Save copies the values
  // before this function returns.
  item->stream = request->stream;
  item->settings = request->settings;
  list->streamIDSettings.push_back(item);
  const std::lock_guard<std::mutex> lock(g_lock);
  Save(list);
  return SOAP_OK;
}

// Returns each stream with its settings but without options; GetAllCurrentConfiguration gives
// both. The reply has the form SaveAllSettings takes, so a client can send it back.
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
  // A made-up load that grows with the number of streams, so a test can predict it: three streams
  // give 30.
  use->utilizationPct = 10 * static_cast<int>(g_streams.size());
  response.result->resourceUtilization.push_back(use);
  for (const auto& stream : g_streams) {
    auto* info = soap_new_StreamConfiguration__StreamConfigurationInfo(context);
    info->stream = StreamOf(context, stream.first);
    // Uses the same helper as the query for a single stream, so both answer alike for the same
    // settings.
    info->result = ResultOf(context, stream.second);
    response.result->streamInfo.push_back(info);
  }
  return SOAP_OK;
}

// The counterpart of QueryOptions for several streams: options are looked up for the names in the
// request, whether or not the stream was ever saved. Again no shared state is read.
int __StreamConfiguration__QueryAllOptions(struct soap* context,
                                           _StreamConfiguration__QueryAllOptions* request,
                                           _StreamConfiguration__QueryAllOptionsResponse& response) {
  response.result = soap_new_StreamConfiguration__ConfigurationInfo(context);
  if (request->streamSettingsList == nullptr) return SOAP_OK;
  for (const auto* item : request->streamSettingsList->streamIDSettings) {
    if (item == nullptr || item->stream == nullptr) continue;
    auto* info = soap_new_StreamConfiguration__StreamConfigurationInfo(context);
    info->stream = StreamOf(context, item->stream->id);
    // Made even for a stream without settings, so each stream listed has a result, if an empty
    // one.
    info->result = soap_new_StreamConfiguration__QueryResult(context);
    if (item->settings != nullptr)
      for (const auto* setting : item->settings->setting)
        if (setting != nullptr) info->result->settingOptions.push_back(OptionsOf(context, setting->name));
    response.result->streamInfo.push_back(info);
  }
  return SOAP_OK;
}

// A request without a list changes nothing and still succeeds, because Save returns at once on
// null.
int __StreamConfiguration__SaveAllSettings(struct soap*, _StreamConfiguration__SaveAllSettings* request,
                                           _StreamConfiguration__SaveAllSettingsResponse&) {
  const std::lock_guard<std::mutex> lock(g_lock);
  Save(request->streamSettingsList);
  return SOAP_OK;
}

// Stores nothing and only logs the stream type and the number of entries. Type "video" with two
// streams is logged as "ApplyDynamicSettings video 2".
int __StreamConfiguration__ApplyDynamicSettings(struct soap*,
                                                _StreamConfiguration__ApplyDynamicSettings* request,
                                                _StreamConfiguration__ApplyDynamicSettingsResponse&) {
  // Counts the entries as sent, including those that Save would pass over.
  const size_t streams =
      request->streamSettingsList != nullptr ? request->streamSettingsList->streamIDSettings.size() : 0;
  Record("ApplyDynamicSettings " + request->streamType + " " + std::to_string(streams));
  return SOAP_OK;
}

int __StreamConfiguration__GetPresets(struct soap* context, _StreamConfiguration__GetPresets*,
                                      _StreamConfiguration__GetPresetsResponse& response) {
  response.result = soap_new_StreamConfiguration__PresetList(context);
  // One valid and one invalid preset, so that a client can be tested on both.
  response.result->preset = {Preset(context, "day", true), Preset(context, "night", false)};
  return SOAP_OK;
}

int __StreamConfiguration__GetCurrentPresetName(
    struct soap*, _StreamConfiguration__GetCurrentPresetName*,
    _StreamConfiguration__GetCurrentPresetNameResponse& response) {
  // The name of the valid preset in GetPresets; keep the two the same.
  response.presetName = "day";
  return SOAP_OK;
}

namespace {

// Rebuilds a configuration in the form it was stored in. Both forms fit the return type because
// the profile record derives from the general type. SetProfile takes them apart again.
xsd__anyType* ConfigOf(struct soap* context, const soaptest::Stored& stored) {
  auto* markup = soap_new_xsd__anyType(context);
  // Copied into context memory, since the stored string may be replaced by another request before
  // the reply is written.
  markup->__item = soap_strdup(context, stored.markup.c_str());
  if (!stored.typed) return markup;
  auto* profile = soap_new_VideoAnalytics__Profile(context);
  profile->analyticConfig = markup;
  return profile;
}

}  // namespace

// An unknown id is answered with a SOAP fault, so the client sees an error and not an empty
// configuration.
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
  // Checked before g_active is touched, so a refused request leaves the running profile as it was.
  if (g_profiles.count(request->id) == 0) return soap_sender_fault(context, "No such profile", nullptr);
  // At most one profile runs at a time: starting another simply takes the place of the first.
  g_active = request->id;
  return SOAP_OK;
}

int __VideoAnalytics__GetActiveProfile(struct soap*, _VideoAnalytics__GetActiveProfile*,
                                       _VideoAnalytics__GetActiveProfileResponse& response) {
  const std::lock_guard<std::mutex> lock(g_lock);
  // Sends -1 when no profile runs; this is a normal answer and not a fault.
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
    // Tells a client which of the two forms GetProfile will return for this id.
    summary->__item = profile.second.typed ? "profile" : "markup";
    // Only the running profile carries the flag. For the others the optional element stays out, so
    // a client must read its absence as not running.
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
  // Stopping when nothing runs succeeds as well. The profile itself stays stored.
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
  // Set for this behaviour alone, so the list shows one entry with the optional file and one
  // without.
  counting->uiFile = NewText(context, "counting.ui");
  response.supportedModes->mode = {loitering, counting};
  return SOAP_OK;
}

int __VideoAnalytics__AlgorithmControl(struct soap*, _VideoAnalytics__AlgorithmControl* request,
                                       _VideoAnalytics__AlgorithmControlResponse&) {
  // Logs the command as its number, for example "AlgorithmControl 2", and does not touch the
  // running profile.
  Record("AlgorithmControl " + std::to_string(request->command));
  return SOAP_OK;
}

int __VideoAnalytics__DeleteProfile(struct soap*, _VideoAnalytics__DeleteProfile* request,
                                    _VideoAnalytics__DeleteProfileResponse&) {
  const std::lock_guard<std::mutex> lock(g_lock);
  // Erasing an id that is not there does nothing, so deleting twice succeeds.
  g_profiles.erase(request->id);
  // Without this, GetActiveProfile would go on naming an id that GetProfile refuses.
  if (g_active == request->id) g_active = -1;
  return SOAP_OK;
}

int __VideoAnalytics__GetDefaultConfiguration(struct soap* context,
                                              _VideoAnalytics__GetDefaultConfiguration* request,
                                              _VideoAnalytics__GetDefaultConfigurationResponse& response) {
  // A local object used only to reach ConfigOf; nothing is stored, so no lock is needed.
  soaptest::Stored defaults;
  // The mode "counting" gives a profile record around a line, and any other mode, known or not,
  // gives plain markup with a zone. Between them they cover both forms.
  defaults.typed = request->modeId == "counting";
  defaults.markup = defaults.typed ? "<line/>" : "<zone/>";
  response.config = ConfigOf(context, defaults);
  return SOAP_OK;
}

int __VideoAnalytics__SetProfile(struct soap* context, _VideoAnalytics__SetProfile* request,
                                 _VideoAnalytics__SetProfileResponse&) {
  // Refused before anything is stored, so a profile already kept under this id survives.
  if (request->config == nullptr) return soap_sender_fault(context, "No configuration", nullptr);
  soaptest::Stored stored;
  // The declared type is the general one; the cast finds out whether the client really sent a
  // profile record and gives null if not.
  const auto* profile = dynamic_cast<const VideoAnalytics__Profile*>(request->config);
  stored.typed = profile != nullptr;
  // Takes the markup from inside the record or uses the configuration itself, so that the markup
  // is stored the same way for both forms.
  const xsd__anyType* markup = profile != nullptr ? profile->analyticConfig : request->config;
  // A record without inner markup is still stored, with an empty text.
  if (markup != nullptr && markup->__item != nullptr) stored.markup = markup->__item;
  const std::lock_guard<std::mutex> lock(g_lock);
  // Replaces a profile with the same id. If that profile is running it stays the active one, now
  // with the new configuration.
  g_profiles[request->id] = stored;
  return SOAP_OK;
}

}  // namespace ztcfg

namespace ztcfg {

using soaptest::g_devices;

namespace {

// Makes an optional simple value in context memory, as NewText does for strings. soap_malloc runs
// no constructor or destructor, so use it for plain types such as int and bool only.
template <class T>
T* New(struct soap* context, T value) {
  T* p = static_cast<T*>(soap_malloc(context, sizeof(T)));
  *p = value;
  return p;
}

// The region id whose reply carries a threshold beyond its range, as a faulty device would.
constexpr int kOutOfRangeRegion = 99;

}  // namespace

int __AlarmArrayConfiguration__GetAlarmStates(struct soap* context, _AlarmArrayConfiguration__GetAlarmStates*,
                                              _AlarmArrayConfiguration__GetAlarmStatesResponse& response) {
  const std::lock_guard<std::mutex> lock(g_lock);
  response.alarmStates = soap_new_AlarmArrayConfiguration__AlarmStates(context);
  response.alarmStates->offset = New(context, 0);
  // Offset 0 and the full length say that the reply covers the whole array.
  response.alarmStates->length = static_cast<int>(g_devices.alarmStates.size());
  response.alarmStates->state1 = g_devices.alarmStates;
  // Every alarm is reported as enabled: with eight alarms this is "11111111". The enabled number
  // of an alarm's own configuration has no effect here.
  response.alarmStates->enabled = std::string(g_devices.alarmStates.size(), '1');
  return SOAP_OK;
}

int __AlarmArrayConfiguration__GetArraySize(struct soap*, _AlarmArrayConfiguration__GetArraySize*,
                                            _AlarmArrayConfiguration__GetArraySizeResponse& response) {
  const std::lock_guard<std::mutex> lock(g_lock);
  // Taken from the state string, so the size always agrees with GetAlarmStates.
  response.size = static_cast<int>(g_devices.alarmStates.size());
  return SOAP_OK;
}

int __AlarmArrayConfiguration__SetAlarmState(struct soap* context,
                                             _AlarmArrayConfiguration__SetAlarmState* request,
                                             _AlarmArrayConfiguration__SetAlarmStateResponse&) {
  const std::lock_guard<std::mutex> lock(g_lock);
  // The test for negative ids comes first, because a negative number cast to size_t becomes a huge
  // one. With eight alarms, ids 0 to 7 pass.
  if (request->alarmID < 0 || static_cast<size_t>(request->alarmID) >= g_devices.alarmStates.size())
    return soap_sender_fault(context, "No such alarm", nullptr);
  // Any state other than zero counts as on. Setting alarm 2 to 5 turns "00000000" into "00100000".
  g_devices.alarmStates[static_cast<size_t>(request->alarmID)] = request->alarmState != 0 ? '1' : '0';
  return SOAP_OK;
}

int __AlarmArrayConfiguration__GetConfiguration(
    struct soap* context, _AlarmArrayConfiguration__GetConfiguration* request,
    _AlarmArrayConfiguration__GetConfigurationResponse& response) {
  const std::lock_guard<std::mutex> lock(g_lock);
  auto* config = response.alarmConfig = soap_new_AlarmArrayConfiguration__AlarmConfig(context);
  const auto found = g_devices.alarms.find(request->alarmID);
  // An alarm that was never configured gets a configuration with its default values, not a fault.
  if (found == g_devices.alarms.end()) return SOAP_OK;
  const std::vector<int>& v = found->second;
  // The severity is sent only if one was given, so the client can tell none from zero.
  if (v[0] >= 0) config->severity = New(context, v[0]);
  config->polarity = v[1];
  config->enabled = v[2];
  config->supervised = v[3];
  config->physicalInput = v[4];
  // SetConfiguration writes the dwell time whenever it writes the numbers, so an alarm found above
  // has one.
  config->dwellTime = g_devices.dwellTimes[request->alarmID];
  return SOAP_OK;
}

int __AlarmArrayConfiguration__SetConfiguration(struct soap*,
                                                _AlarmArrayConfiguration__SetConfiguration* request,
                                                _AlarmArrayConfiguration__SetConfigurationResponse&) {
  const auto* c = request->alarmConfig;
  // Without a configuration there is nothing to store; the call succeeds and the earlier one
  // stays.
  if (c == nullptr) return SOAP_OK;
  const std::lock_guard<std::mutex> lock(g_lock);
  // The order must match the indices in GetConfiguration. A missing severity becomes -1, the mark
  // that is left out again on reading.
  g_devices.alarms[request->alarmID] = {c->severity != nullptr ? *c->severity : -1, c->polarity, c->enabled,
                                        c->supervised, c->physicalInput};
  g_devices.dwellTimes[request->alarmID] = c->dwellTime;
  return SOAP_OK;
}

int __AlarmArrayConfiguration__ResetConfiguration(struct soap*,
                                                  _AlarmArrayConfiguration__ResetConfiguration* request,
                                                  _AlarmArrayConfiguration__ResetConfigurationResponse&) {
  const std::lock_guard<std::mutex> lock(g_lock);
  g_devices.alarms.erase(request->alarmID);
  return SOAP_OK;
}

int __RelayArrayConfiguration__GetArraySize(struct soap*, _RelayArrayConfiguration__GetArraySize*,
                                            _RelayArrayConfiguration__GetArraySizeResponse& response) {
  // A fixed size that agrees with the four states in GetRelayStates. Relay ids are not checked
  // against it.
  response.size = 4;
  return SOAP_OK;
}

int __RelayArrayConfiguration__GetConfiguration(
    struct soap* context, _RelayArrayConfiguration__GetConfiguration* request,
    _RelayArrayConfiguration__GetConfigurationResponse& response) {
  const std::lock_guard<std::mutex> lock(g_lock);
  auto* config = response.relayConfig = soap_new_RelayArrayConfiguration__RelayConfig(context);
  const auto found = g_devices.relays.find(request->relayID);
  // As with alarms, a relay that was never configured gets default values and no fault.
  if (found == g_devices.relays.end()) return SOAP_OK;
  const std::vector<int>& v = found->second;
  // Only the polarity is optional; the six numbers after it are always sent.
  if (v[0] >= 0) config->polarity = New(context, v[0]);
  config->enabled = v[1];
  config->mode = v[2];
  config->period = v[3];
  config->dutyCycle = v[4];
  config->pulses = v[5];
  config->physicalOutput = v[6];
  return SOAP_OK;
}

int __RelayArrayConfiguration__GetRelayStates(struct soap* context, _RelayArrayConfiguration__GetRelayStates*,
                                              _RelayArrayConfiguration__GetRelayStatesResponse& response) {
  response.relayStates = soap_new_RelayArrayConfiguration__RelayStates(context);
  response.relayStates->length = 4;
  // Fixed states with relay 1 on. TriggerRelay does not change them. The text must have as many
  // characters as the length says.
  response.relayStates->state1 = "0100";
  return SOAP_OK;
}

int __RelayArrayConfiguration__ResetConfiguration(struct soap*,
                                                  _RelayArrayConfiguration__ResetConfiguration* request,
                                                  _RelayArrayConfiguration__ResetConfigurationResponse&) {
  const std::lock_guard<std::mutex> lock(g_lock);
  g_devices.relays.erase(request->relayID);
  return SOAP_OK;
}

int __RelayArrayConfiguration__SetConfiguration(struct soap*,
                                                _RelayArrayConfiguration__SetConfiguration* request,
                                                _RelayArrayConfiguration__SetConfigurationResponse&) {
  const auto* c = request->relayConfig;
  if (c == nullptr) return SOAP_OK;
  const std::lock_guard<std::mutex> lock(g_lock);
  // Seven numbers in the order that GetConfiguration reads by index; a missing polarity becomes
  // -1.
  g_devices.relays[request->relayID] = {c->polarity != nullptr ? *c->polarity : -1,
                                        c->enabled,
                                        c->mode,
                                        c->period,
                                        c->dutyCycle,
                                        c->pulses,
                                        c->physicalOutput};
  return SOAP_OK;
}

int __RelayArrayConfiguration__TriggerRelay(struct soap*, _RelayArrayConfiguration__TriggerRelay* request,
                                            _RelayArrayConfiguration__TriggerRelayResponse&) {
  // The period is logged only if the request carries a configuration. Relay 2 with mode 1 and
  // period 500 gives "TriggerRelay 2 mode=1 period=500", and without a configuration "TriggerRelay
  // 2 mode=1".
  Record("TriggerRelay " + std::to_string(request->relayID) + " mode=" + std::to_string(request->mode) +
         (request->relayConfig != nullptr ? " period=" + std::to_string(request->relayConfig->period) : ""));
  return SOAP_OK;
}

// Builds the whole nested structure each time, so a client finds the control mode, quality and
// primary channel even before anything was set.
int __CameraConfiguration__GetConfiguration(struct soap* context, _CameraConfiguration__GetConfiguration*,
                                            _CameraConfiguration__GetConfigurationResponse& response) {
  const std::lock_guard<std::mutex> lock(g_lock);
  auto* config = response.cameraConfig = soap_new_CameraConfiguration__CameraConfig(context);
  config->cameraAddress = g_devices.cameraAddress;
  config->controlMode = soap_new_CameraConfiguration__ConfigurableInt(context);
  config->controlMode->__item = g_devices.controlMode;
  // The attribute appears only if a client once set it; zero is a real value and is sent.
  if (g_devices.configurable >= 0) config->controlMode->configurable = New(context, g_devices.configurable);
  config->videoQuality = soap_new__CameraConfiguration__CameraConfig_videoQuality(context);
  config->videoQuality->__item = g_devices.quality;
  config->videopair = soap_new_CameraConfiguration__VideoPair(context);
  config->videopair->primary = soap_new_CameraConfiguration__VideoChannel(context);
  config->videopair->primary->framerate = g_devices.framerate;
  return SOAP_OK;
}

// Updates in parts: an absent control mode, quality or primary channel keeps its former value. The
// camera address is a plain number and so is always overwritten.
int __CameraConfiguration__SetConfiguration(struct soap*, _CameraConfiguration__SetConfiguration* request,
                                            _CameraConfiguration__SetConfigurationResponse&) {
  const auto* c = request->cameraConfig;
  if (c == nullptr) return SOAP_OK;
  const std::lock_guard<std::mutex> lock(g_lock);
  g_devices.cameraAddress = c->cameraAddress;
  if (c->controlMode != nullptr) {
    g_devices.controlMode = c->controlMode->__item;
    // Follows the control mode it came with: sending a mode without the attribute removes the
    // earlier one.
    g_devices.configurable = c->controlMode->configurable != nullptr ? *c->controlMode->configurable : -1;
  }
  if (c->videoQuality != nullptr) g_devices.quality = c->videoQuality->__item;
  if (c->videopair != nullptr && c->videopair->primary != nullptr)
    g_devices.framerate = c->videopair->primary->framerate;
  return SOAP_OK;
}

int __CameraConfiguration__ResetConfiguration(struct soap*, _CameraConfiguration__ResetConfiguration*,
                                              _CameraConfiguration__ResetConfigurationResponse&) {
  // Puts back the camera's own fields one by one, to the same defaults as in Devices, and leaves
  // the other services alone. A new camera field must be added here as well.
  const std::lock_guard<std::mutex> lock(g_lock);
  g_devices.cameraAddress = 0;
  g_devices.controlMode = 0;
  g_devices.configurable = -1;
  g_devices.quality.clear();
  g_devices.framerate = 0;
  return SOAP_OK;
}

int __EncoderConfiguration__GetConfiguration(struct soap* context, _EncoderConfiguration__GetConfiguration*,
                                             _EncoderConfiguration__GetConfigurationResponse& response) {
  const std::lock_guard<std::mutex> lock(g_lock);
  auto* config = response.encoderConfig = soap_new_EncoderConfiguration__EncoderConfig(context);
  // Present even when no alarm is followed; the list inside is then empty.
  config->relayFollow = soap_new_EncoderConfiguration__RelayFollow(context);
  for (const auto& follow : g_devices.follow) {
    _EncoderConfiguration__RelayFollow_alarm alarm;
    if (follow.first >= 0) alarm.id = New(context, follow.first);
    // The comparison makes the value a bool, so New allocates the type the attribute needs. A kept
    // -1 leaves it out and a kept 0 is sent as false.
    if (follow.second >= 0) alarm.configurable = New(context, follow.second != 0);
    // The alarm is copied into the list by value, but the pointers in it lead to context memory,
    // which outlasts this loop.
    config->relayFollow->alarm.push_back(alarm);
  }
  config->serial = soap_new_EncoderConfiguration__Serial(context);
  config->serial->portname = g_devices.portname;
  config->watermark = g_devices.watermark;
  return SOAP_OK;
}

// Replaces everything, unlike the camera service: a request without relay follow or serial part
// empties what was kept of it.
int __EncoderConfiguration__SetConfiguration(struct soap*, _EncoderConfiguration__SetConfiguration* request,
                                             _EncoderConfiguration__SetConfigurationResponse&) {
  const auto* c = request->encoderConfig;
  if (c == nullptr) return SOAP_OK;
  const std::lock_guard<std::mutex> lock(g_lock);
  g_devices.follow.clear();
  if (c->relayFollow != nullptr)
    for (const auto& alarm : c->relayFollow->alarm)
      g_devices.follow.emplace_back(alarm.id != nullptr ? *alarm.id : -1,
                                    alarm.configurable != nullptr ? (*alarm.configurable ? 1 : 0) : -1);
  g_devices.portname = c->serial != nullptr ? c->serial->portname : "";
  g_devices.watermark = c->watermark;
  return SOAP_OK;
}

int __EncoderConfiguration__ResetConfiguration(struct soap*, _EncoderConfiguration__ResetConfiguration*,
                                               _EncoderConfiguration__ResetConfigurationResponse&) {
  const std::lock_guard<std::mutex> lock(g_lock);
  g_devices.follow.clear();
  g_devices.portname.clear();
  g_devices.watermark.clear();
  return SOAP_OK;
}

int __EncoderConfiguration__Identify(struct soap*, _EncoderConfiguration__Identify*,
                                     _EncoderConfiguration__IdentifyResponse&) {
  Record("Identify encoder");
  return SOAP_OK;
}

int __MonitorConfiguration__GetMonitorConfiguration(
    struct soap* context, _MonitorConfiguration__GetMonitorConfiguration*,
    _MonitorConfiguration__GetMonitorConfigurationResponse& response) {
  const std::lock_guard<std::mutex> lock(g_lock);
  auto* config = response.monitorConfig = soap_new_MonitorConfiguration__MonitorConfig(context);
  // No display type until a client sets one.
  if (g_devices.displayType >= 0) config->displayType = New(context, g_devices.displayType);
  config->layouts = soap_new_MonitorConfiguration__Layouts(context);
  config->layouts->layout = g_devices.layouts;
  return SOAP_OK;
}

int __MonitorConfiguration__SetMonitorConfiguration(struct soap*,
                                                    _MonitorConfiguration__SetMonitorConfiguration* request,
                                                    _MonitorConfiguration__SetMonitorConfigurationResponse&) {
  const auto* c = request->monitorConfig;
  if (c == nullptr) return SOAP_OK;
  const std::lock_guard<std::mutex> lock(g_lock);
  // Updates in parts: what the request leaves out stays. A layouts element that is present but
  // empty does clear the list.
  if (c->displayType != nullptr) g_devices.displayType = *c->displayType;
  if (c->layouts != nullptr) g_devices.layouts = c->layouts->layout;
  return SOAP_OK;
}

int __MonitorConfiguration__GetChannelConfiguration(
    struct soap* context, _MonitorConfiguration__GetChannelConfiguration*,
    _MonitorConfiguration__GetChannelConfigurationResponse& response) {
  const std::lock_guard<std::mutex> lock(g_lock);
  response.channelConfig = soap_new_MonitorConfiguration__ChannelConfig(context);
  response.channelConfig->channelId = g_devices.channelId;
  // An empty source is left out of the reply, so no source and an empty source look the same to a
  // client.
  if (!g_devices.source.empty()) response.channelConfig->sourceURI = NewText(context, g_devices.source);
  return SOAP_OK;
}

int __MonitorConfiguration__SetChannelConfiguration(struct soap*,
                                                    _MonitorConfiguration__SetChannelConfiguration* request,
                                                    _MonitorConfiguration__SetChannelConfigurationResponse&) {
  const auto* c = request->channelConfig;
  if (c == nullptr) return SOAP_OK;
  const std::lock_guard<std::mutex> lock(g_lock);
  g_devices.channelId = c->channelId;
  // Here an absent source clears the kept one, in contrast to the display type above.
  g_devices.source = c->sourceURI != nullptr ? *c->sourceURI : "";
  return SOAP_OK;
}

int __MonitorConfiguration__ResetConfiguration(struct soap*, _MonitorConfiguration__ResetConfiguration*,
                                               _MonitorConfiguration__ResetConfigurationResponse&) {
  // Covers what the two configuration operations set. The active channel, layout and volume have
  // their own operations and stay as they are.
  const std::lock_guard<std::mutex> lock(g_lock);
  g_devices.displayType = -1;
  g_devices.layouts.clear();
  g_devices.channelId = 0;
  g_devices.source.clear();
  return SOAP_OK;
}

int __MonitorConfiguration__GetActiveChannel(struct soap*, _MonitorConfiguration__GetActiveChannel*,
                                             _MonitorConfiguration__GetActiveChannelResponse& response) {
  const std::lock_guard<std::mutex> lock(g_lock);
  response.activeChannel = g_devices.activeChannel;
  return SOAP_OK;
}

int __MonitorConfiguration__SetActiveChannel(struct soap*, _MonitorConfiguration__SetActiveChannel* request,
                                             _MonitorConfiguration__SetActiveChannelResponse&) {
  const std::lock_guard<std::mutex> lock(g_lock);
  // Kept as sent, without a check against the configured channel.
  g_devices.activeChannel = request->activeChannel;
  return SOAP_OK;
}

int __MonitorConfiguration__GetLayout(struct soap*, _MonitorConfiguration__GetLayout*,
                                      _MonitorConfiguration__GetLayoutResponse& response) {
  const std::lock_guard<std::mutex> lock(g_lock);
  response.layout = g_devices.layout;
  return SOAP_OK;
}

int __MonitorConfiguration__SetLayout(struct soap*, _MonitorConfiguration__SetLayout* request,
                                      _MonitorConfiguration__SetLayoutResponse&) {
  const std::lock_guard<std::mutex> lock(g_lock);
  g_devices.layout = request->layout;
  return SOAP_OK;
}

int __MonitorConfiguration__GetVolume(struct soap*, _MonitorConfiguration__GetVolume*,
                                      _MonitorConfiguration__GetVolumeResponse& response) {
  const std::lock_guard<std::mutex> lock(g_lock);
  // Gives 50 until SetVolume is called, the default in Devices.
  response.volume = g_devices.volume;
  return SOAP_OK;
}

int __MonitorConfiguration__SetVolume(struct soap*, _MonitorConfiguration__SetVolume* request,
                                      _MonitorConfiguration__SetVolumeResponse&) {
  const std::lock_guard<std::mutex> lock(g_lock);
  g_devices.volume = request->volume;
  return SOAP_OK;
}

int __MonitorConfiguration__ClearAlert(struct soap*, _MonitorConfiguration__ClearAlert* request,
                                       _MonitorConfiguration__ClearAlertResponse&) {
  // Only logged, for example as "ClearAlert 3"; no alert state is kept.
  Record("ClearAlert " + std::to_string(request->channelId));
  return SOAP_OK;
}

int __MonitorConfiguration__Identify(struct soap*, _MonitorConfiguration__Identify*,
                                     _MonitorConfiguration__IdentifyResponse& response) {
  // Answers with a fixed name, where the encoder's operation of this name logs the call instead.
  response.displayName = "Monitor 1";
  return SOAP_OK;
}

namespace {

// Builds the reply for one region from both maps. The caller must hold g_lock.
MotionRegionConfiguration__Region* RegionOf(struct soap* context, int id) {
  auto* region = soap_new_MotionRegionConfiguration__Region(context);
  // The index operator adds a missing entry, so an unknown id gives a region with no name, no
  // corners and zero levels, and GetRegionList includes it afterwards.
  const auto& kept = g_devices.regions[id];
  region->name = kept.first;
  region->polygon = soap_new_MotionRegionConfiguration__PointEnumeration(context);
  for (const auto& corner : kept.second) {
    auto* point = soap_new_MotionRegionConfiguration__Point(context);
    point->x = corner.first;
    point->y = corner.second;
    region->polygon->value.push_back(point);
  }
  region->sensitivity = g_devices.levels[id].first;
  // For the special id the reply always says 101, whatever was stored, so a client can be tested
  // on a threshold it has to reject. The other ids give back the stored value.
  region->threshold = id == kOutOfRangeRegion ? 101 : g_devices.levels[id].second;
  return region;
}

}  // namespace

int __MotionRegionConfiguration__GetRegionList(struct soap* context,
                                               _MotionRegionConfiguration__GetRegionList*,
                                               _MotionRegionConfiguration__GetRegionListResponse& response) {
  const std::lock_guard<std::mutex> lock(g_lock);
  response.regionList = soap_new_MotionRegionConfiguration__RegionList(context);
  // The ids are gathered first because RegionOf indexes the same map with an operator that can
  // insert; the walk over the map is then already finished.
  std::vector<int> ids;
  for (const auto& region : g_devices.regions) ids.push_back(region.first);
  for (int id : ids) {
    auto* element = soap_new_MotionRegionConfiguration__RegionElement(context);
    element->id = id;
    element->region = RegionOf(context, id);
    response.regionList->regionElement.push_back(element);
  }
  return SOAP_OK;
}

int __MotionRegionConfiguration__GetRegionConfiguration(
    struct soap* context, _MotionRegionConfiguration__GetRegionConfiguration* request,
    _MotionRegionConfiguration__GetRegionConfigurationResponse& response) {
  const std::lock_guard<std::mutex> lock(g_lock);
  response.result = RegionOf(context, request->id);
  return SOAP_OK;
}

int __MotionRegionConfiguration__SetRegionConfiguration(
    struct soap*, _MotionRegionConfiguration__SetRegionConfiguration* request,
    _MotionRegionConfiguration__SetRegionConfigurationResponse&) {
  const auto* region = request->region;
  if (region == nullptr) return SOAP_OK;
  const std::lock_guard<std::mutex> lock(g_lock);
  auto& kept = g_devices.regions[request->id];
  kept.first = region->name;
  // The new polygon replaces the old one. Without this, its corners would be added to the earlier
  // ones.
  kept.second.clear();
  // A region without a polygon is kept with no corners. The order of the points is kept, as it
  // defines the outline.
  if (region->polygon != nullptr)
    for (const auto* point : region->polygon->value)
      if (point != nullptr) kept.second.emplace_back(point->x, point->y);
  // The levels are stored unchecked under the same id, so that RegionOf finds them next to the
  // name and corners.
  g_devices.levels[request->id] = {region->sensitivity, region->threshold};
  return SOAP_OK;
}

int __MotionRegionConfiguration__ClearRegion(struct soap*, _MotionRegionConfiguration__ClearRegion* request,
                                             _MotionRegionConfiguration__ClearRegionResponse&) {
  const std::lock_guard<std::mutex> lock(g_lock);
  // Both maps are cleared, or old levels would turn up again if the id were read later. Clearing
  // an unknown id does nothing and succeeds.
  g_devices.regions.erase(request->id);
  g_devices.levels.erase(request->id);
  return SOAP_OK;
}

}  // namespace ztcfg
