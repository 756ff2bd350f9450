// InstallCore.cpp: the installation file, the state root, restart limits and console.env.
#include "InstallCore.h"

#include "Children.h"

#include "System/RkException.h"
#include "System/XMLAttribute.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/ZtFormatDateTime.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace siminstall {

namespace {

// Turns the installation file into a checked Installation and derives from it the texts and names
// the rest of the program needs. ParseInstallation reads the XML element by element through the
// helpers here, stops at the first error and hands the plan over only when the whole file holds.
// RecorderAssociations, SeededAttributes and RecordingsTableText then join that plan with a list
// of UDNs in the same order as its devices. BulkRecordsText writes out the record-only devices and
// users, which get no entry in that list. The other functions stand apart: state root, restart
// limit, export drive, console environment, status table and atomic file writing.
class Reader {
 public:
  explicit Reader(std::string* error) : m_error(error) {}

  // Returns false in every case, so that a caller can set the message and leave in one statement.
  // A null error pointer drops the message.
  bool Fail(const std::string& text) {
    if (m_error != nullptr) *m_error = text;
    return false;
  }

  bool Number(const std::string& where, const std::string& name, const std::string& value, int low, int high,
              int* out) {
    // Six digits at most, leading zeros included, which keeps the value far from overflowing an
    // int. `out` keeps its default when this fails.
    if (!ReadDecimal(value, 6, low, high, out)) {
      return Fail(where + ": " + name + " must be a number from " + std::to_string(low) + " to " +
                  std::to_string(high) + ", not \"" + value + "\"");
    }
    return true;
  }

 private:
  // Borrowed from the caller of ParseInstallation; may be null.
  std::string* m_error;
};

// An absent attribute gives an empty string, so callers that test just for empty treat absent and
// empty alike; those for which the two differ look at `present`.
std::string AttributeOf(XMLElement& element, const char* name, bool* present) {
  XMLAttribute attribute;
  *present = element.GetAttributeByName(name, attribute) == 1;
  return *present ? attribute.GetAttributeValue() : std::string();
}

// Compared exactly, case included. RecordingsTableText writes the type into its XML unescaped, so
// names added here must need no escaping.
const char* const kEventTypes[] = {"TimedRecord",  "MotionRecord", "AlarmRecord",
                                   "ManualRecord", "MarkRecord",   "AnalyticRecord"};

/// "-N" (1 to 9 digits) or a UTC time without a zone that the framework reads.
bool RecordingTime(const std::string& text) {
  if (!text.empty() && text[0] == '-') {
    int seconds = 0;
    // Nine digits keep the value within an int: 999999999 is the largest.
    return ReadDecimal(text.substr(1), 9, 1, 999999999, &seconds);
  }
  long value = 0;
  // In "2024-05-01T10:00:00" the last '-' stands at index 7; a later one would begin a zone such
  // as "-05:00". A text without '-' gives npos, which is past 7 and fails, so an empty text is
  // refused too.
  return text.find_first_of("Z+") == std::string::npos && text.rfind('-') <= 7 &&
         ZtFormatDateTime::UTCStringToTime(text, &value) != 0;
}

/// The table's text of a planned time.
std::string TableTime(const std::string& text, long now) {
  // Absolute times and the empty end pass unchanged. A relative one counts back from `now`: with
  // now at 1000, "-90" becomes the UTC text of 910. RecordingTime has already made sure that
  // digits follow the '-'.
  if (text.empty() || text[0] != '-') return text;
  return ZtFormatDateTime::TimeToUTCString(now - std::stol(text.substr(1)));
}

// Fills a local recording and copies it out at the end, so a refused element leaves `out`
// untouched. Type and priority keep the defaults of PlannedRecording when absent.
bool ReadRecording(XMLElement& element, const std::string& label, Reader& reader, PlannedRecording* out) {
  bool present = false;
  PlannedRecording r;
  r.camera = AttributeOf(element, "camera", &present);
  if (!present || r.camera.empty()) return reader.Fail(label + ": <recording> names no camera");
  r.start = AttributeOf(element, "start", &present);
  // A missing start arrives here as an empty text and is refused, whereas a missing or empty end
  // is accepted below.
  if (!RecordingTime(r.start))
    return reader.Fail(label + ": <recording> start \"" + r.start + "\" is no UTC time nor -seconds");
  r.end = AttributeOf(element, "end", &present);
  if (!r.end.empty() && !RecordingTime(r.end))
    return reader.Fail(label + ": <recording> end \"" + r.end + "\" is no UTC time nor -seconds");
  const std::string type = AttributeOf(element, "type", &present);
  if (present) {
    if (std::find(std::begin(kEventTypes), std::end(kEventTypes), type) == std::end(kEventTypes))
      return reader.Fail(label + ": <recording> type \"" + type + "\" is no record type");
    r.type = type;
  }
  const std::string priority = AttributeOf(element, "priority", &present);
  if (present && !reader.Number(label + " <recording>", "priority", priority, 0, 5, &r.priority))
    return false;
  *out = r;
  return true;
}

/// A camera's list of script numbers ("1,2,5"): each 1 to `high`, none twice; empty for none.
bool ReadNumbers(const std::string& label, const char* name, const std::string& text, int high,
                 Reader& reader, std::vector<int>* out) {
  std::vector<int> numbers;
  std::string::size_type at = 0;
  // The text does not change, so this test only skips an empty list; the loop ends at the last
  // comma. After "1,2," one more, empty item follows, which Number refuses.
  while (!text.empty()) {
    const std::string::size_type comma = text.find(',', at);
    const std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    int n = 0;
    if (!reader.Number(label, name, item, 1, high, &n)) return false;
    // Numbers are compared, not texts, so "1,01" counts as listed twice.
    if (std::find(numbers.begin(), numbers.end(), n) != numbers.end())
      return reader.Fail(label + ": " + name + " lists " + item + " twice");
    numbers.push_back(n);
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  *out = numbers;
  return true;
}

// A location or a camera's groups: levels divided by '/', none of them empty, as plain text.
bool ReadPlace(const std::string& label, const char* name, const std::string& text, Reader& reader,
               std::string* out) {
  if (text.empty()) return reader.Fail(label + ": " + name + " is empty");
  if (text.size() > kMaxPlaceBytes)
    return reader.Fail(label + ": " + name + " is longer than " + std::to_string(kMaxPlaceBytes) + " bytes");
  if (!IsPlainUtf8(text)) return reader.Fail(label + ": " + name + " is not plain UTF-8 text");
  // Catches a leading, a trailing and a doubled '/', so that Levels, when it splits the text, gets
  // no empty level.
  if (text.front() == '/' || text.back() == '/' || text.find("//") != std::string::npos)
    return reader.Fail(label + ": " + name + " has an empty level");
  *out = text;
  return true;
}

// The installation file's element of each device kind.
struct DeviceTag {
  const char* tag;
  PlannedDevice::Kind kind;
};
// ParseInstallation takes a tag missing here as an unknown element. A kind added here also needs
// its own branch there, since the last branch reads the remaining kind as a recorder, and a name
// in KindName.
constexpr DeviceTag kDeviceTags[] = {
    {"camera", PlannedDevice::Kind::Camera},
    {"alarmArray", PlannedDevice::Kind::AlarmArray},
    {"recorder", PlannedDevice::Kind::Recorder},
    {"virtualAlarmArray", PlannedDevice::Kind::VirtualAlarmArray},
    {"encoder", PlannedDevice::Kind::Encoder},
    {"relay", PlannedDevice::Kind::Relay},
    {"alarm", PlannedDevice::Kind::Alarm},
};

// The pointer leads into the constant table and stays valid; null stands for an unknown tag.
const DeviceTag* DeviceTagOf(const std::string& tag) {
  for (const DeviceTag& entry : kDeviceTags)
    if (tag == entry.tag) return &entry;
  return nullptr;
}

// The levels of a place ("Site/Building" holds two).
std::vector<std::string> Levels(const std::string& place) {
  std::vector<std::string> levels;
  std::string::size_type at = 0;
  for (;;) {
    const std::string::size_type slash = place.find('/', at);
    levels.push_back(place.substr(at, slash == std::string::npos ? std::string::npos : slash - at));
    // The last level is pushed before this test, so a text without '/' gives one level and an
    // empty text one empty level. An empty spread therefore reaches Number and is refused.
    if (slash == std::string::npos) return levels;
    at = slash + 1;
  }
}

// The place of the `index`th (from 0) of the records' devices.
std::string RecordPlace(const DeviceRecords& records, int index) {
  std::string place;
  // Without a spread all devices of the element share the one place, its levels joined unchanged.
  if (records.spread.empty()) {
    for (const std::string& level : records.levels) place += (place.empty() ? "" : "/") + level;
    return place;
  }
  long places = 1;
  for (const int spread : records.spread) places *= spread;
  // Spreads the devices evenly over the places, in runs of neighbours. With 12 devices and the
  // spread 2/3 there are 6 places, and index 7 falls on place 7 * 6 / 12 = 3, counted from 0.
  long at = static_cast<long>(index) * places / records.count;
  std::vector<int> numbers(records.spread.size());
  // Takes the place number apart from the last level, which changes fastest. Place 3 with the
  // spread 2/3 gives 3 % 3 + 1 = 1 for the last level and, with 1 left over, 1 % 2 + 1 = 2 for the
  // first: "Site 2/Building 1".
  for (std::size_t k = records.spread.size(); k-- > 0;) {
    numbers[k] = static_cast<int>(at % records.spread[k]) + 1;
    at /= records.spread[k];
  }
  for (std::size_t k = 0; k < records.levels.size(); ++k)
    place += (k == 0 ? "" : "/") + records.levels[k] + " " + std::to_string(numbers[k]);
  return place;
}

// `earlier` is the number of devices of the preceding <deviceRecords>, so that the limit holds for
// the file as a whole. `names` is shared with the ordinary devices and grows even when this fails
// late; the caller gives up the whole parse then.
bool ReadDeviceRecords(XMLElement& element, const std::string& label, int earlier, Reader& reader,
                       std::set<std::string>& names, DeviceRecords* out) {
  bool present = false;
  DeviceRecords records;
  const std::string kind = AttributeOf(element, "kind", &present);
  if (kind == "camera") {
    records.kind = PlannedDevice::Kind::Camera;
  } else if (kind == "alarm") {
    records.kind = PlannedDevice::Kind::Alarm;
  } else if (kind == "relay") {
    records.kind = PlannedDevice::Kind::Relay;
  } else {
    return reader.Fail(label + ": kind must be camera, alarm or relay, not \"" + kind + "\"");
  }
  const std::string count = AttributeOf(element, "count", &present);
  if (!reader.Number(label, "count", count, 1, kMaxRecordDevices, &records.count)) return false;
  // The count was bounded just before, so the sum of two bounded numbers cannot overflow.
  if (earlier + records.count > kMaxRecordDevices)
    return reader.Fail(label + ": more than " + std::to_string(kMaxRecordDevices) + " record-only devices");
  records.name = AttributeOf(element, "name", &present);
  if (records.name.empty()) return reader.Fail(label + ": name is missing");
  if (!IsPlainUtf8(records.name)) return reader.Fail(label + ": name is not plain UTF-8 text");
  // The highest number has the most digits, so checking the last name covers them all.
  const std::string last = records.name + " " + std::to_string(records.count);
  if (last.size() > kMaxNameBytes)
    return reader.Fail(label + ": the name \"" + last + "\" is longer than " + std::to_string(kMaxNameBytes) +
                       " bytes");
  std::string place;
  const std::string location = AttributeOf(element, "location", &present);
  if (present) {
    if (!ReadPlace(label, "location", location, reader, &place)) return false;
    records.levels = Levels(place);
  }
  const std::string spread = AttributeOf(element, "spread", &present);
  if (present) {
    if (records.levels.empty()) return reader.Fail(label + ": spread needs a location");
    long places = 1;
    // Starts with the number of '/' between the levels; the loop below adds each level, a blank
    // and the digits of its highest number. "Site/Building" with the spread 2/10 comes to 1 + 6 +
    // 11 = 18 bytes, the length of "Site 2/Building 10".
    std::size_t longest = records.levels.size() - 1;
    for (const std::string& item : Levels(spread)) {
      int n = 0;
      if (!reader.Number(label, "spread", item, 1, kMaxSpread, &n)) return false;
      places *= n;
      // Tested after each factor, so the product stays small before the next multiplication.
      if (places > kMaxRecordDevices)
        return reader.Fail(label + ": spread makes more than " + std::to_string(kMaxRecordDevices) +
                           " places");
      records.spread.push_back(n);
    }
    // RecordPlace reads one number per level by the same index, so the two lists must be of equal
    // length.
    if (records.spread.size() != records.levels.size())
      return reader.Fail(label + ": spread gives " + std::to_string(records.spread.size()) +
                         " numbers for a location of " + std::to_string(records.levels.size()) + " levels");
    for (std::size_t k = 0; k < records.levels.size(); ++k)
      longest += records.levels[k].size() + 1 + std::to_string(records.spread[k]).size();
    if (longest > kMaxPlaceBytes)
      return reader.Fail(label + ": a place is longer than " + std::to_string(kMaxPlaceBytes) + " bytes");
  }
  const std::string groups = AttributeOf(element, "groups", &present);
  if (present) {
    if (records.kind != PlannedDevice::Kind::Camera) return reader.Fail(label + ": groups are cameras' only");
    if (!ReadPlace(label, "groups", groups, reader, &records.groups)) return false;
  }
  const std::string groupCount = AttributeOf(element, "groupCount", &present);
  if (present) {
    // The number is put after the whole groups text, which would number just the last level if
    // there were several.
    if (records.groups.empty() || records.groups.find('/') != std::string::npos)
      return reader.Fail(label + ": groupCount needs groups of one name");
    if (!reader.Number(label, "groupCount", groupCount, 1, kMaxSpread, &records.groupCount)) return false;
    if (records.groups.size() + 1 + std::to_string(records.groupCount).size() > kMaxPlaceBytes)
      return reader.Fail(label + ": a group is longer than " + std::to_string(kMaxPlaceBytes) + " bytes");
  }
  // The numbered names are entered one by one, so that a single device called "Door 3" clashes
  // with an element named "Door" of three or more, whichever comes first in the file.
  for (int n = 1; n <= records.count; ++n) {
    const std::string name = records.name + " " + std::to_string(n);
    if (!names.insert(name).second) return reader.Fail(label + ": name \"" + name + "\" is taken");
  }
  *out = records;
  return true;
}

// Works like ReadDeviceRecords, but with a set of its own: a user may have the name of a device.
bool ReadUserRecords(XMLElement& element, const std::string& label, int earlier, Reader& reader,
                     std::set<std::string>& users, UserRecords* out) {
  bool present = false;
  UserRecords records;
  const std::string count = AttributeOf(element, "count", &present);
  if (!reader.Number(label, "count", count, 1, kMaxRecordUsers, &records.count)) return false;
  if (earlier + records.count > kMaxRecordUsers)
    return reader.Fail(label + ": more than " + std::to_string(kMaxRecordUsers) + " record-only users");
  records.name = AttributeOf(element, "name", &present);
  if (records.name.empty() || records.name.size() > kMaxUserNameBytes ||
      records.name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-") !=
          std::string::npos)
    return reader.Fail(label + ": name must be 1 to " + std::to_string(kMaxUserNameBytes) +
                       " letters, digits, '.', '_' or '-', not \"" + records.name + "\"");
  records.role = AttributeOf(element, "role", &present);
  if (records.role.empty() || records.role.size() > kMaxNameBytes || !IsPlainUtf8(records.role))
    return reader.Fail(label + ": role must name a role in plain UTF-8 of at most " +
                       std::to_string(kMaxNameBytes) + " bytes");
  // No blank stands before the number, so different base names can meet: "a" with 11 users and
  // "a1" with one both make "a11". Comparing the finished names finds this.
  for (int n = 1; n <= records.count; ++n) {
    const std::string name = records.name + std::to_string(n);
    if (!users.insert(name).second) return reader.Fail(label + ": user \"" + name + "\" is given twice");
  }
  *out = records;
  return true;
}

}  // namespace

// Works character by character on the input, so the '&' of an entity it has just written is not
// escaped again. Other bytes, UTF-8 sequences included, pass as they are.
std::string XmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Decodes each sequence and checks its value, not just the bit patterns. An empty text passes;
// callers that need a name test for that themselves. BulkRecordsText relies on the refusal of tabs
// and line feeds, which part its fields and lines.
bool IsPlainUtf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return false;
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t extra = 0;
    unsigned value = 0;
    // The lead byte gives the number of bytes that follow and the top bits of the value. A
    // continuation byte without a lead, or a lead of 0xF8 and above, ends in the refusal.
    if ((c & 0xE0) == 0xC0) {
      extra = 1;
      value = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      value = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      value = c & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + extra >= text.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: C3 A9 starts with 3 and gives 3 * 64 + 0x29 = 0xE9.
      value = (value << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF.
    static const unsigned kLeast[] = {0, 0x80, 0x800, 0x10000};
    // Indexed by the number of following bytes: C0 80 decodes to 0, below the 0x80 a two-byte form
    // must reach, and is refused as overlong.
    if (value < kLeast[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    // C1 controls: the RTSP server refuses them in a label too.
    if (value <= 0x9F) return false;
    i += extra + 1;
  }
  return true;
}

// Digits only: no sign, blank or empty text. Leading zeros are accepted and count towards
// maxDigits. Callers must keep maxDigits at 9 or less, as nothing here checks the sum for
// overflow. `out` is set only on success.
bool ReadDecimal(const std::string& text, std::size_t maxDigits, int low, int high, int* out) {
  if (text.empty() || text.size() > maxDigits) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return false;
  *out = value;
  return true;
}

// The names become part of directory names through DeviceDirName, so changing one moves the
// directory of existing devices of that kind.
std::string KindName(PlannedDevice::Kind kind) {
  switch (kind) {
    case PlannedDevice::Kind::Camera:
      return "camera";
    case PlannedDevice::Kind::AlarmArray:
      return "alarmarray";
    case PlannedDevice::Kind::Recorder:
      return "recorder";
    case PlannedDevice::Kind::VirtualAlarmArray:
      return "virtualalarmarray";
    case PlannedDevice::Kind::Encoder:
      return "encoder";
    case PlannedDevice::Kind::Relay:
      return "relay";
    case PlannedDevice::Kind::Alarm:
      return "alarm";
  }
  // Reached only by a value outside the enumeration; leaving out a default label lets the compiler
  // point at a kind without a case.
  return "device";
}

// inet_pton wants all four decimal parts, so short forms, host names and the empty text are
// refused.
bool IsIpv4(const std::string& address) {
  in_addr parsed{};
  return ::inet_pton(AF_INET, address.c_str(), &parsed) == 1;
}

// Everything is collected in a local result and copied to `out` as the last step, so a false
// return leaves the caller's plan unchanged. Checks that need the whole file, such as references
// between devices and shared ports, come after the loop, which lets the elements stand in any
// order.
bool ParseInstallation(const std::string& text, Installation* out, std::string* error) {
  Reader reader(error);
  // Comes before the XML is parsed, so an oversized text costs no parsing.
  if (text.size() > kMaxFileBytes) {
    return reader.Fail("the installation file is larger than " + std::to_string(kMaxFileBytes) + " bytes");
  }
  XMLDocument doc;
  XMLElement root;
  // The framework reports malformed XML by an exception; it is turned into an ordinary error here.
  try {
    doc.CreateFromString(text.c_str());
    if (doc.GetFirstElement(root) != 1) return reader.Fail("the installation file has no element");
  } catch (CRkException&) {
    return reader.Fail("the installation file is not well-formed XML");
  }
  if (root.GetElementName() != "installation") {
    return reader.Fail("the root element is <" + root.GetElementName() + ">, not <installation>");
  }
  Installation result;
  // Names of ordinary and record-only devices go into this one set, because other parts of the
  // plan refer to devices by name.
  std::set<std::string> names;
  std::set<std::string> users;
  int recordDevices = 0;
  int recordUsers = 0;
  bool sawSm = false;
  bool sawRtsp = false;
  XMLElement child;
  for (int more = root.GetFirstElement(child); more == 1;) {
    const std::string tag = child.GetElementName();
    bool present = false;
    if (tag == "systemManager") {
      if (sawSm) return reader.Fail("<systemManager> is given twice");
      sawSm = true;
      const std::string address = AttributeOf(child, "address", &present);
      if (present) {
        if (!IsIpv4(address))
          return reader.Fail("<systemManager>: address \"" + address + "\" is no IPv4 address");
        result.address = address;
      }
      const std::string base = AttributeOf(child, "basePort", &present);
      // The upper bound is 65534 because the system manager also takes the port after this one.
      if (present && !reader.Number("<systemManager>", "basePort", base, 1, 65534, &result.smBasePort))
        return false;
      const std::string ptz = AttributeOf(child, "ptzPort", &present);
      // Zero is allowed here and leaves the PTZ port out of the port check at the end.
      if (present && !reader.Number("<systemManager>", "ptzPort", ptz, 0, 65535, &result.ptzPort))
        return false;
      XMLElement config;
      for (int again = child.GetFirstElement(config); again == 1;) {
        if (config.GetElementName() != "config")
          return reader.Fail("<systemManager>: unknown element <" + config.GetElementName() + ">");
        if (result.smConfig.size() >= kMaxConfigKeys)
          return reader.Fail("<systemManager>: more than " + std::to_string(kMaxConfigKeys) + " <config>");
        const std::string key = AttributeOf(config, "name", &present);
        // The installation's own configuration keys only: nothing else of the store is the file's.
        if (key.size() <= 8 || key.rfind("SYS_CFG_", 0) != 0 || key.size() > kMaxNameBytes ||
            key.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") !=
                std::string::npos)
          return reader.Fail("<systemManager>: <config> name \"" + key + "\" is no SYS_CFG_ key");
        const std::string value = AttributeOf(config, "value", &present);
        if (!present) return reader.Fail("<systemManager>: <config> " + key + " has no value");
        if (value.size() > kMaxConfigValueBytes || !IsPlainUtf8(value))
          return reader.Fail("<systemManager>: <config> " + key + " is no plain UTF-8 of at most " +
                             std::to_string(kMaxConfigValueBytes) + " bytes");
        // A linear search is enough for the bounded number of keys, and the vector keeps them in
        // the order of the file.
        for (const auto& held : result.smConfig) {
          if (held.first == key) return reader.Fail("<systemManager>: <config> " + key + " is given twice");
        }
        // The keys the console reads at its start, in the forms its system page stores them.
        int number = 0;
        // These checks look at the form only. The value is stored as the text that was given, and
        // `number` is not used further.
        if (key == "SYS_CFG_SmtpAddr" && !IsIpv4(value))
          return reader.Fail("<systemManager>: <config> SYS_CFG_SmtpAddr \"" + value +
                             "\" is no IPv4 address");
        if (key == "SYS_CFG_PTZLockCB" &&
            !reader.Number("<systemManager> <config>", key, value, 0, 2, &number))
          return false;
        if (key == "SYS_CFG_PTZLockTime" &&
            !reader.Number("<systemManager> <config>", key, value, 1, kMaxPtzLockSeconds, &number))
          return false;
        result.smConfig.emplace_back(key, value);
        XMLElement following;
        // The next element is read into a second object, as the current one is still needed to
        // find it, and is then copied over.
        again = child.GetNextElement(config, following);
        config = following;
      }
    } else if (tag == "rtsp") {
      if (sawRtsp) return reader.Fail("<rtsp> is given twice");
      sawRtsp = true;
      const std::string port = AttributeOf(child, "port", &present);
      if (present && !reader.Number("<rtsp>", "port", port, 1, 65535, &result.rtspPort)) return false;
    } else if (tag == "deviceRecords") {
      DeviceRecords records;
      // The running total and the shared name set go in, so the element is checked against all
      // before it. Its number in the label counts from 1.
      if (!ReadDeviceRecords(child, "<deviceRecords> " + std::to_string(result.deviceRecords.size() + 1),
                             recordDevices, reader, names, &records))
        return false;
      recordDevices += records.count;
      result.deviceRecords.push_back(records);
    } else if (tag == "userRecords") {
      UserRecords records;
      if (!ReadUserRecords(child, "<userRecords> " + std::to_string(result.userRecords.size() + 1),
                           recordUsers, reader, users, &records))
        return false;
      recordUsers += records.count;
      result.userRecords.push_back(records);
    } else if (const DeviceTag* planned = DeviceTagOf(tag); planned != nullptr) {
      if (result.devices.size() >= kMaxDevices) {
        return reader.Fail("more than " + std::to_string(kMaxDevices) + " devices");
      }
      PlannedDevice device;
      device.kind = planned->kind;
      // The number counts all devices so far, not those of this kind: a relay after two cameras is
      // "<relay> 3".
      const std::string label = "<" + tag + "> " + std::to_string(result.devices.size() + 1);
      device.name = AttributeOf(child, "name", &present);
      if (!present || device.name.empty()) return reader.Fail(label + ": name is missing");
      if (device.name.size() > kMaxNameBytes) {
        return reader.Fail(label + ": name is longer than " + std::to_string(kMaxNameBytes) + " bytes");
      }
      if (!IsPlainUtf8(device.name)) {
        return reader.Fail(label + ": name is not plain UTF-8 text (control characters or a bad sequence)");
      }
      // insert both tests and enters the name; `second` is false when it was there already.
      if (!names.insert(device.name).second)
        return reader.Fail(label + ": name \"" + device.name + "\" is taken");
      device.address = AttributeOf(child, "address", &present);
      // A present but empty address is refused as well; leaving the attribute out is the way to
      // give none.
      if (present && !IsIpv4(device.address))
        return reader.Fail(label + ": address must be an IPv4 address, not \"" + device.address + "\"");
      const std::string location = AttributeOf(child, "location", &present);
      if (present && !ReadPlace(label, "location", location, reader, &device.location)) return false;
      if (device.kind == PlannedDevice::Kind::Camera) {
        const std::string number = AttributeOf(child, "number", &present);
        if (present && !reader.Number(label, "number", number, 1, kMaxCameraNumber, &device.number))
          return false;
        const std::string groups = AttributeOf(child, "groups", &present);
        if (present && !ReadPlace(label, "groups", groups, reader, &device.groups)) return false;
        device.audio = AttributeOf(child, "audio", &present);
        // An empty audio stands for "no audio device" in the checks and in SeededAttributes, so it
        // must not be given explicitly.
        if (present && device.audio.empty()) return reader.Fail(label + ": audio names no device");
        device.codec = AttributeOf(child, "codec", &present);
        // The codec is the one attribute besides the name that a camera must have: a missing one
        // is empty and fails here.
        if (device.codec != "h264" && device.codec != "mpeg4" && device.codec != "jpeg") {
          return reader.Fail(label + ": codec must be h264, mpeg4 or jpeg, not \"" + device.codec + "\"");
        }
        const std::string ptz = AttributeOf(child, "ptz", &present);
        if (present && ptz != "true" && ptz != "false") {
          return reader.Fail(label + ": ptz must be true or false, not \"" + ptz + "\"");
        }
        // An absent attribute is an empty text and so means false.
        device.ptz = ptz == "true";
        const std::string thermal = AttributeOf(child, "thermal", &present);
        if (present && thermal != "true" && thermal != "false")
          return reader.Fail(label + ": thermal must be true or false, not \"" + thermal + "\"");
        device.thermal = thermal == "true";
        // Must follow the reading of ptz, since both lists are refused for a camera without it.
        for (const char* list : {"presets", "patterns"}) {
          const std::string numbers = AttributeOf(child, list, &present);
          if (!present) continue;
          if (!device.ptz) return reader.Fail(label + ": " + list + " need a PTZ camera");
          // Compares the text, not the pointers, of the two list names.
          const bool presets = std::string(list) == "presets";
          if (!ReadNumbers(label, list, numbers, presets ? kMaxPresetNumber : kMaxPatternNumber, reader,
                           presets ? &device.presets : &device.patterns))
            return false;
        }
      } else if (device.kind == PlannedDevice::Kind::AlarmArray) {
        const std::string inputs = AttributeOf(child, "inputs", &present);
        if (present && !reader.Number(label, "inputs", inputs, 1, kMaxIo, &device.alarmInputs)) return false;
        const std::string relays = AttributeOf(child, "relays", &present);
        if (present && !reader.Number(label, "relays", relays, 1, kMaxIo, &device.relays)) return false;
      } else if (device.kind == PlannedDevice::Kind::Encoder || device.kind == PlannedDevice::Kind::Relay ||
                 device.kind == PlannedDevice::Kind::Alarm) {
        // These have no settings of their own in the file.
      } else if (device.kind == PlannedDevice::Kind::VirtualAlarmArray) {
        const std::string inputs = AttributeOf(child, "inputs", &present);
        if (present && !reader.Number(label, "inputs", inputs, 1, kMaxIo, &device.alarmInputs)) return false;
      } else {
        const std::string channels = AttributeOf(child, "channels", &present);
        if (present && !reader.Number(label, "channels", channels, 1, kMaxIo, &device.channels)) return false;
        XMLElement recorded;
        // Two kinds of child are accepted, in any mix: <recording>, an existing recording, and
        // <records>, a camera to be recorded. Both name cameras that may come later in the file,
        // so the names are looked up after the main loop.
        for (int again = child.GetFirstElement(recorded); again == 1;) {
          if (recorded.GetElementName() == "recording") {
            if (device.recordings.size() >= kMaxRecordings)
              return reader.Fail(label + ": more than " + std::to_string(kMaxRecordings) + " recordings");
            PlannedRecording recording;
            if (!ReadRecording(recorded, label, reader, &recording)) return false;
            device.recordings.push_back(recording);
            XMLElement following;
            again = child.GetNextElement(recorded, following);
            recorded = following;
            continue;
          }
          if (recorded.GetElementName() != "records")
            return reader.Fail(label + ": unknown element <" + recorded.GetElementName() + ">");
          const std::string camera = AttributeOf(recorded, "camera", &present);
          if (!present || camera.empty()) return reader.Fail(label + ": <records> names no camera");
          // One camera may appear once in <records>, but in several <recording> elements, which
          // have no such check.
          if (std::find(device.records.begin(), device.records.end(), camera) != device.records.end())
            return reader.Fail(label + ": camera \"" + camera + "\" is recorded twice");
          if (device.records.size() >= kMaxDevices)
            return reader.Fail(label + ": more than " + std::to_string(kMaxDevices) + " recorded cameras");
          device.records.push_back(camera);
          XMLElement following;
          again = child.GetNextElement(recorded, following);
          recorded = following;
        }
      }
      result.devices.push_back(device);
    } else {
      return reader.Fail("unknown element <" + tag + "> in <installation>");
    }
    XMLElement next;
    more = root.GetNextElement(child, next);
    child = next;
  }
  // Record-only devices do not count: a file with nothing but <deviceRecords> is refused.
  if (result.devices.empty()) return reader.Fail("the installation has no device");
  // Looks through the planned devices only, so a record-only camera cannot be named by a recorder.
  const auto isCamera = [&result](const std::string& name) {
    return std::any_of(result.devices.begin(), result.devices.end(), [&](const PlannedDevice& d) {
      return d.kind == PlannedDevice::Kind::Camera && d.name == name;
    });
  };
  for (const PlannedDevice& device : result.devices) {
    if (device.audio.empty()) continue;
    const bool known = std::any_of(result.devices.begin(), result.devices.end(), [&](const PlannedDevice& d) {
      // The audio device may be of any kind, but not the camera itself.
      return d.name == device.audio && d.name != device.name;
    });
    if (!known)
      return reader.Fail("camera \"" + device.name + "\": audio names no other device: \"" + device.audio +
                         "\"");
  }
  for (const PlannedDevice& device : result.devices) {
    for (const std::string& camera : device.records) {
      if (!isCamera(camera))
        return reader.Fail("<recorder> \"" + device.name + "\" records \"" + camera +
                           "\", which is no camera");
    }
    for (const PlannedRecording& recording : device.recordings) {
      if (!isCamera(recording.camera))
        return reader.Fail("<recorder> \"" + device.name + "\" holds a recording of \"" + recording.camera +
                           "\", which is no camera");
    }
  }
  // One listener per port: the system manager's pair, the PTZ locks, RTSP.
  std::set<int> ports = {result.smBasePort, result.smBasePort + 1};
  // insert fails when the port is already in the set. With base port 9000, both 9000 and 9001 are
  // refused here; a port that passes is held against the RTSP port next.
  if (result.ptzPort != 0 && !ports.insert(result.ptzPort).second) {
    return reader.Fail("ptzPort " + std::to_string(result.ptzPort) + " is one of the system manager's ports");
  }
  if (!ports.insert(result.rtspPort).second) {
    return reader.Fail("the RTSP port " + std::to_string(result.rtspPort) +
                       " is taken by the system manager");
  }
  *out = result;
  return true;
}

// Pairs each camera with one recorder as (camera UDN, recorder UDN). udns[i] belongs to
// plan.devices[i]; a device with an empty UDN, or past the end of the shorter list, is left out.
std::vector<std::pair<std::string, std::string>> RecorderAssociations(const Installation& plan,
                                                                      const std::vector<std::string>& udns) {
  std::vector<std::pair<std::string, std::string>> pairs;
  const std::size_t count = std::min(plan.devices.size(), udns.size());
  for (std::size_t c = 0; c < count; ++c) {
    const PlannedDevice& camera = plan.devices[c];
    if (camera.kind != PlannedDevice::Kind::Camera || udns[c].empty()) continue;
    for (std::size_t r = 0; r < count; ++r) {
      const PlannedDevice& recorder = plan.devices[r];
      if (recorder.kind != PlannedDevice::Kind::Recorder || udns[r].empty()) continue;
      // An empty list means that the recorder takes every camera. With R1 listing camera B and R2
      // listing none, A skips R1 and goes to R2, while B goes to R1.
      if (!recorder.records.empty() &&
          std::find(recorder.records.begin(), recorder.records.end(), camera.name) == recorder.records.end())
        continue;
      pairs.emplace_back(udns[c], udns[r]);
      // The first fitting recorder in file order wins, so a camera never gets two pairs.
      break;
    }
  }
  return pairs;
}

std::vector<SeededAttribute> SeededAttributes(const Installation& plan,
                                              const std::vector<std::string>& udns) {
  std::vector<SeededAttribute> out;
  for (const auto& pair : RecorderAssociations(plan, udns))
    out.push_back({pair.first, "SYS_NvrAssoc", pair.second});
  // Answers an empty UDN past the end of the list, so a short list is handled like devices without
  // a UDN.
  const auto udnOf = [&](std::size_t i) { return i < udns.size() ? udns[i] : std::string(); };
  for (std::size_t i = 0; i < plan.devices.size(); ++i) {
    const PlannedDevice& d = plan.devices[i];
    const std::string udn = udnOf(i);
    // Attributes are filed under the UDN, so a device without one gets none.
    if (udn.empty()) continue;
    if (!d.location.empty()) out.push_back({udn, "SYS_Location", d.location});
    // From here on the attributes are for cameras; the location above applies to all kinds.
    if (d.kind != PlannedDevice::Kind::Camera) continue;
    if (d.number > 0) out.push_back({udn, "SYS_CameraNumber", std::to_string(d.number)});
    if (!d.groups.empty()) out.push_back({udn, "SYS_CameraGroups", d.groups});
    if (d.ptz) out.push_back({udn, "CameraType", "1"});
    if (d.audio.empty()) continue;
    for (std::size_t j = 0; j < plan.devices.size(); ++j) {
      // Names are unique in a parsed plan, so at most one device matches. If it has no UDN, the
      // camera gets no audio attribute.
      if (plan.devices[j].name != d.audio || udnOf(j).empty()) continue;
      std::string listed;
      // A '/' in the UDN is replaced, so "a/b" is written as "a&slash;b"; the other characters are
      // copied.
      for (const char c : udnOf(j)) listed += c == '/' ? std::string("&slash;") : std::string(1, c);
      out.push_back({udn, "audioAssoc", listed});
    }
  }
  return out;
}

// `recorder` is an index into plan.devices. An index past the end, or a device without recordings,
// gives a table with no entries rather than an error.
std::string RecordingsTableText(const Installation& plan, std::size_t recorder,
                                const std::vector<std::string>& udns, long now) {
  std::string text = "<?xml version=\"1.0\"?>\n<recordings>\n";
  if (recorder < plan.devices.size()) {
    for (const PlannedRecording& r : plan.devices[recorder].recordings) {
      std::string udn;
      std::string codec;
      for (std::size_t c = 0; c < plan.devices.size() && c < udns.size(); ++c) {
        if (plan.devices[c].kind == PlannedDevice::Kind::Camera && plan.devices[c].name == r.camera) {
          udn = udns[c];
          codec = plan.devices[c].codec;
        }
      }
      // A recording whose camera has no UDN is left out, as the table names cameras by UDN.
      if (udn.empty()) continue;
      // The camera's own H.264 is played back as it was; every other picture comes back as MPEG-4.
      text += "  <recording camera=\"" + XmlEscape(udn) + "\" start=\"" + TableTime(r.start, now) +
              "\" end=\"" + TableTime(r.end, now) + "\" type=\"" + r.type + "\" priority=\"" +
              std::to_string(r.priority) + "\" codec=\"" + (codec == "h264" ? "h264" : "mpeg4") + "\"/>\n";
    }
  }
  return text + "</recordings>\n";
}

// Kinds other than alarm and relay come out as cameras; ReadDeviceRecords lets in just these
// three.
std::string RecordDeviceType(PlannedDevice::Kind kind) {
  const char* type = kind == PlannedDevice::Kind::Alarm   ? "Alarm"
                     : kind == PlannedDevice::Kind::Relay ? "Relay"
                                                          : "Camera";
  return std::string("urn:schemas-varno-com:device:") + type + ":1";
}

// Writes one line per record, its fields parted by tabs: a device has UDN, type, name, place and
// groups, a user has name and role. Place and groups may be empty, but their tabs stay, so the
// fields keep their positions.
std::string BulkRecordsText(const Installation& plan) {
  std::string text;
  for (std::size_t g = 0; g < plan.deviceRecords.size(); ++g) {
    const DeviceRecords& records = plan.deviceRecords[g];
    const std::string type = RecordDeviceType(records.kind);
    for (int n = 1; n <= records.count; ++n) {
      // The element's place in the file and the device's number: the same device at every start.
      char udn[64];
      // Device 7 of the first element gets "uuid:5ca1ed00-0000-4000-8000-000000000007". Moving an
      // element in the file therefore changes the UDNs of its devices.
      std::snprintf(udn, sizeof udn, "uuid:5ca1ed00-%04u-4000-8000-%012d", static_cast<unsigned>(g), n);
      // Deals the devices out to the groups in turn: with groupCount 3, devices 1, 2, 3 and 4 go
      // to groups 1, 2, 3 and 1. A count of 0 leaves the groups text without a number.
      const std::string groups = records.groupCount > 0
                                     ? records.groups + " " + std::to_string((n - 1) % records.groupCount + 1)
                                     : records.groups;
      // RecordPlace counts from 0, the names from 1.
      text += std::string("device\t") + udn + "\t" + type + "\t" + records.name + " " + std::to_string(n) +
              "\t" + RecordPlace(records, n - 1) + "\t" + groups + "\n";
    }
  }
  for (const UserRecords& records : plan.userRecords) {
    for (int n = 1; n <= records.count; ++n)
      text += "user\t" + records.name + std::to_string(n) + "\t" + records.role + "\n";
  }
  return text;
}

std::string DeviceDirName(PlannedDevice::Kind kind, int ordinal) {
  return KindName(kind) + "-" + std::to_string(ordinal);
}

std::string MountName(int ordinal) { return "cam" + std::to_string(ordinal); }

// The option wins and is taken as given, even when relative. An unset, empty or relative
// XDG_STATE_HOME falls through to HOME. An empty result means failure, with `error` set if it is
// not null.
std::string ChooseStateRoot(const std::string& option, const char* xdgStateHome, const char* home,
                            std::string* error) {
  if (!option.empty()) return option;
  // The base directory specification ignores relative values.
  if (xdgStateHome != nullptr && xdgStateHome[0] == '/') return std::string(xdgStateHome) + "/SimInstall";
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state/SimInstall";
  if (error != nullptr)
    *error = "no state root: neither --root, XDG_STATE_HOME nor HOME gives an absolute path";
  return std::string();
}

// The clock is passed in, so the passing of time can be steered from outside.
RestartLimiter::RestartLimiter(int limit, std::chrono::seconds window, Clock clock)
    : m_limit(limit), m_window(window), m_clock(std::move(clock)) {}

// A sliding window over the granted restarts. With a limit of 3 in 60 s and grants at 0, 10 and
// 20, a request at 30 is refused; at 60 the first grant is exactly 60 s old, drops out, and the
// request is allowed.
bool RestartLimiter::Allow() {
  const auto now = m_clock();
  while (!m_granted.empty() && now - m_granted.front() >= m_window) m_granted.pop_front();
  // A refused request is not recorded, so asking repeatedly does not lengthen the wait. A limit of
  // 0 refuses everything.
  if (static_cast<int>(m_granted.size()) >= m_limit) return false;
  m_granted.push_back(now);
  return true;
}

std::string ShellQuote(const std::string& value) {
  std::string quoted = "'";
  for (char c : value) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one added
      // and a new one opened: it's becomes 'it'\''s'. An empty value gives '', which remains a
      // word to the shell.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// Only puts paths together; PlugExportDrive creates what they name. PlugExportDrive and
// UnplugExportDrive must get a drive of the same root to meet at the same node.
ExportDrive ExportDriveOf(const std::string& root) {
  ExportDrive drive;
  drive.hotplugRoot = root + "/hotplug";
  drive.node = drive.hotplugRoot + "/usb/storage/disk1";
  drive.folder = root + "/ExportDrive";
  drive.staging = root + "/ExportStaging";
  return drive;
}

bool PlugExportDrive(const ExportDrive& drive, std::string* error) {
  // The node's parent directory. The node itself must not be made as a directory, because it
  // becomes a link to the drive's folder.
  const std::string storage = drive.node.substr(0, drive.node.rfind('/'));
  if (!MakeDirectories(drive.folder, 0700) || !MakeDirectories(drive.staging, 0700) ||
      !MakeDirectories(storage, 0700)) {
    *error = "cannot make the export drive's directories in " + drive.folder + ", " + drive.staging +
             " and " + storage;
    return false;
  }
  // A link left by a run that did not end cleanly is replaced; anything else there is not ours.
  struct stat st {};
  // lstat looks at the link itself, where stat would follow it to the folder. If something other
  // than a link has the name, it stays and the symlink below fails.
  if (::lstat(drive.node.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(drive.node.c_str());
  // Comes last, since the link is what announces the drive: its folder and the staging directory
  // exist by then.
  if (::symlink(drive.folder.c_str(), drive.node.c_str()) != 0) {
    *error = "cannot announce the export drive at " + drive.node;
    return false;
  }
  return true;
}

// Removes the announcing link and leaves the folder with the exported files. Calling it without a
// plugged drive does nothing.
void UnplugExportDrive(const ExportDrive& drive) {
  struct stat st {};
  if (::lstat(drive.node.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(drive.node.c_str());
}

// The result is read by a shell, so each value passes through ShellQuote. The key and panel lines
// are left out entirely when their value is empty, so the console sees those variables as unset by
// this file rather than as empty.
std::string ConsoleEnvText(const std::string& smNetConfig, const std::string& upnpAddress,
                           const ExportDrive& drive, const std::string& hidNodes,
                           const std::string& smKeyFingerprint) {
  std::string key;
  if (!smKeyFingerprint.empty())
    key =
        "# The system manager's key: a console registered with another one (before a reset) joins this.\n"
        "export VARNO_SM_KEY_FINGERPRINT=" +
        ShellQuote(smKeyFingerprint) + "\n";
  std::string panel;
  if (!hidNodes.empty())
    panel =
        "# The console panel's units: FIFOs that `SimInstall key` and `SimInstall axis` feed.\n"
        "export VARNO_HID_NODES=" +
        ShellQuote(hidNodes) + "\n";
  return "# The simulated installation, for the console: source this file before starting it.\n"
         "export VARNO_SM_NET_CONFIG=" +
         ShellQuote(smNetConfig) +
         "\n"
         "# The console's own UPnP address: the installation's, never the host's first interface.\n"
         "export VARNO_UPNP_NET_CONFIG=" +
         ShellQuote(upnpAddress) +
         "\n"
         "# The data store's service type of the short name \"ScriptSchedule\".\n"
         "export VARNO_SERVICE_ScriptSchedule=" +
         ShellQuote("urn:schemas-varno-com:service:ScriptingSchedule:1") +
         "\n"
         "# The removable drive: the console follows its announcement there, mounts it at (and exports\n"
         "# to) the drive's folder, and stages exports on their way to it.\n"
         "export VARNO_HOTPLUG_ROOT=" +
         ShellQuote(drive.hotplugRoot) +
         "\n"
         "export VARNO_EXPORT_DIR=" +
         ShellQuote(drive.folder) +
         "\n"
         "export LMX_EXPORT_TEMP_DIR=" +
         ShellQuote(drive.staging) + "\n" + key + panel;
}

// Takes what stands between "//" and the next '/', so "//host:8080/desc.xml" after the scheme
// gives "host:8080". Without a path the rest of the text is taken; without "//" the result is
// empty.
std::string HostPortOf(const std::string& url) {
  const std::string::size_type slashes = url.find("//");
  if (slashes == std::string::npos) return std::string();
  const std::string::size_type start = slashes + 2;
  const std::string::size_type end = url.find('/', start);
  return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

namespace {

// Characters, not bytes: a UTF-8 name's continuation bytes take no column.
std::size_t Columns(const std::string& text) {
  std::size_t columns = 0;
  for (char c : text) {
    // Continuation bytes have the form 10xxxxxx; all others begin a character, so "é" with its two
    // bytes counts as one column.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++columns;
  }
  return columns;
}

void Pad(std::string* line, const std::string& text, std::size_t width) {
  *line += text;
  // `width` must be at least the columns of the text, as the subtraction is unsigned and would
  // wrap round. TableText ensures this by taking the widest cell. The extra 1 is the blank between
  // columns.
  line->append(width - Columns(text) + 1, ' ');
}

}  // namespace

// Two passes: the first finds the width of each column, the heading included, the second writes
// the lines. The stream is the last column and needs no width.
std::string TableText(const std::vector<TableRow>& rows) {
  const TableRow heading{"device", "kind", "address", "state", "stream"};
  std::size_t widths[4] = {Columns(heading.name), Columns(heading.kind), Columns(heading.address),
                           Columns(heading.state)};
  for (const TableRow& r : rows) {
    const std::size_t columns[4] = {Columns(r.name), Columns(r.kind), Columns(r.address), Columns(r.state)};
    for (int i = 0; i < 4; ++i) widths[i] = std::max(widths[i], columns[i]);
  }
  std::string text;
  std::vector<TableRow> all = {heading};
  all.insert(all.end(), rows.begin(), rows.end());
  for (const TableRow& r : all) {
    std::string line;
    Pad(&line, r.name, widths[0]);
    Pad(&line, r.kind, widths[1]);
    Pad(&line, r.address, widths[2]);
    // The state is padded only when a stream follows, so no line ends in blanks on account of an
    // empty stream.
    if (r.stream.empty()) {
      line += r.state;
    } else {
      Pad(&line, r.state, widths[3]);
      line += r.stream;
    }
    text += line + "\n";
  }
  return text;
}

// True for eight or more leading '*' followed by something else. A line of nothing but '*' has no
// such text and is no banner.
bool IsServiceBanner(const std::string& line) {
  const std::string::size_type text = line.find_first_not_of('*');
  return text != std::string::npos && text >= 8;
}

// Writes a neighbour file and renames it over `path`, so that a reader finds either the old text
// or the whole new one. The temporary file is in the same directory because rename does not work
// across file systems. Its name is fixed, so two writers of one path must not run at the same
// time.
bool WriteFileAtomically(const std::string& path, const std::string& text, unsigned mode) {
  const std::string temporary = path + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW,
                        static_cast<mode_t>(mode));
  if (fd < 0) return false;
  // open's mode is narrowed by the umask and ignored when the temporary file already exists;
  // fchmod sets the exact mode before the file gets its final name.
  const bool written = WriteAll(fd, text) && ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
  // close stands first, so the descriptor is released even when writing failed; the rename is
  // reached only if both went well.
  if (::close(fd) != 0 || !written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace siminstall
