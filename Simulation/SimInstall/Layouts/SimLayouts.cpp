// SimLayouts.cpp: writes the device directory of a simulated camera, alarm and relay array or recorder,
// encoder, single relay or alarm input.
#include "SimLayouts.h"

#include "InstallCore.h"
#include "LibmapRows.h"
#include "SimInstall/AudioOutputScpd.h"
#include "SimInstall/StreamControlScpd.h"
#include "SimInstall/VideoInputScpd.h"
#include "SimInstall/VideoOutputScpd.h"
#include "System/ZentorrUUID.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace siminstall {

namespace {

namespace fs = std::filesystem;

// Prefix of the type URNs: DeviceElement turns it into "urn:schemas-varno-com:device:Camera:1" and
// ServiceElement into "urn:schemas-varno-com:service:LensControl:1". The serviceId has its own
// literal, "urn:varno-com:", so a change here doesn't reach it.
constexpr const char* kVarno = "urn:schemas-varno-com:";

std::string ErrnoText() { return std::generic_category().message(errno); }

// Returns false whatever happens, so a caller can report and leave in one statement. A null
// `error` drops the text but still fails the call.
bool Fail(std::string* error, const std::string& why) {
  if (error != nullptr) *error = why;
  return false;
}

// False means the file could not be opened, and `text` then stays as it was. An empty file gives
// true with an empty `text`. Binary mode keeps the bytes as they are on disk.
bool ReadText(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream all;
  all << in.rdbuf();
  text = all.str();
  return true;
}

/// Writes `text` to `path` through a file beside it, with `mode`.
bool WriteText(const std::string& path, const std::string& text, mode_t mode, std::string* error) {
  // The temporary file sits in the same directory so that the rename stays within one file system
  // and replaces `path` in a single step. A reader of `path` sees the old text or the new one, not
  // a half-written file.
  const std::string temp = path + ".wip";
  // O_TRUNC clears what an interrupted run left under this name, and O_NOFOLLOW makes the open
  // fail if the name is a symbolic link.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode);
  if (fd < 0) return Fail(error, temp + ": " + ErrnoText());
  std::size_t done = 0;
  // write() may take fewer bytes than asked, so `done` carries the position across calls. An empty
  // `text` skips the loop and yields an empty file.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A return of 0 counts as failure too; retrying it could loop without end.
    if (n <= 0) {
      ::close(fd);
      ::unlink(temp.c_str());
      return Fail(error, temp + ": " + ErrnoText());
    }
    done += static_cast<std::size_t>(n);
  }
  // The mode given to open() is cut by the umask and ignored for a file that already exists, so
  // fchmod sets it exactly. The close comes before the rename so that an error reported only at
  // close keeps the old file in place.
  if (::fchmod(fd, mode) != 0 || ::close(fd) != 0 || std::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return Fail(error, path + ": " + ErrnoText());
  }
  return true;
}

// Makes one level only: the parent must exist, so callers go from the outer directory inwards. An
// existing directory is accepted, which lets an installation be repeated over an earlier one.
bool MakeDir(const std::string& path, mode_t mode, std::string* error) {
  if (::mkdir(path.c_str(), mode) != 0 && errno != EEXIST) return Fail(error, path + ": " + ErrnoText());
  struct stat st {};
  // EEXIST also comes back for a file or a link of that name. lstat doesn't follow links, so a
  // symbolic link to a directory is refused as well.
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Fail(error, path + ": not a directory");
  // Applies the mode regardless of the umask, and to a directory left by an earlier run.
  if (::chmod(path.c_str(), mode) != 0) return Fail(error, path + ": " + ErrnoText());
  return true;
}

/// The folder of the running program; empty when unknown.
std::string ProgramDir() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.parent_path().string();
}

/// The build's file while the build is there, else the installed tree's
/// (beside bin/).
std::string Located(const std::string& installed, const char* built) {
  // The error_code overload keeps exists() from throwing; a path that can't be examined counts as
  // absent, and the installed tree is tried.
  std::error_code ec;
  if (fs::exists(built, ec)) return built;
  const std::string dir = ProgramDir();
  // With the program in /opt/sim/bin, "Messages" becomes /opt/sim/bin/../Messages. When the
  // program's folder is unknown the build path is returned although it wasn't found, so the
  // caller's error names a real path.
  return dir.empty() ? std::string(built) : (fs::path(dir) / ".." / installed).string();
}

/// Whether a UDN read back from an earlier description is one of ours.
bool PlainUdn(const std::string& udn) {
  // Six characters are "uuid:" and at least one more, which keeps the substr(5, 8) in Description
  // within the string. The usual form has 5 + 36 = 41 characters. Allowing just hex digits and
  // hyphens after the prefix also means that a kept UDN needs no XML escaping.
  if (udn.size() < 6 || udn.size() > 64 || udn.compare(0, 5, "uuid:") != 0) return false;
  for (std::size_t i = 5; i < udn.size(); ++i) {
    const char c = udn[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '-'))
      return false;
  }
  return true;
}

/// The UDNs of an earlier description, in document order.
std::vector<std::string> KeptUdns(const std::string& description) {
  std::vector<std::string> udns;
  std::string::size_type at = 0;
  for (;;) {
    // A plain text search, not an XML parse: it relies on the tags being written exactly as
    // DeviceElement writes them. An unclosed last element ends the search and is left out.
    const std::string::size_type open = description.find("<UDN>", at);
    if (open == std::string::npos) break;
    const std::string::size_type close = description.find("</UDN>", open);
    if (close == std::string::npos) break;
    // The 5 is the length of "<UDN>". With the opening tag at 100 and the closing one at 146, the
    // value starts at 105 and has 146 - 100 - 5 = 41 characters.
    udns.push_back(description.substr(open + 5, close - open - 5));
    at = close;
  }
  return udns;
}

// One service entry of a description. Type and instance together form the id, such as
// "AlarmControl-3", which has to be unique within its device because the URLs are built from it.
struct Service {
  std::string type;  // "LensControl"
  int version;
  int instance;
  /// Controlled at "/control/<id>": the exporters reach a recorder's playback services there, the
  /// stream control's path made from the video output's.
  bool controlAtRoot = false;
};

// For {"VideoOutput", 1, 1, true} under the prefix "device" the description is at
// /device/VideoOutput-1/scpd.xml and events at /device/VideoOutput-1/event, but control is at
// /control/VideoOutput-1. Without controlAtRoot, control would be at
// /device/VideoOutput-1/control. Nothing is escaped here, as types and prefixes are literals in
// Description.
std::string ServiceElement(const std::string& prefix, const Service& s) {
  const std::string id = s.type + "-" + std::to_string(s.instance);
  const std::string path = "/" + prefix + "/" + id;
  return "<service><serviceType>" + std::string(kVarno) + "service:" + s.type + ":" +
         std::to_string(s.version) + "</serviceType><serviceId>urn:varno-com:serviceId:" + id +
         "</serviceId><SCPDURL>" + path + "/scpd.xml</SCPDURL><controlURL>" +
         (s.controlAtRoot ? "/control/" + id : path + "/control") + "</controlURL><eventSubURL>" + path +
         "/event</eventSubURL></service>";
}

// A node of the device tree that DeviceElement prints. Description fills some of these with
// positional braces, so the order of the fields matters: a new one belongs at the end, with a
// default, as cameraType has.
struct Device {
  std::string type;  // "Camera"
  std::string udn;
  std::string name;
  std::string modelName;
  std::string modelDescription;
  std::string serial;
  // First path segment of the URLs of this device's services: "device" for the root, "base" and
  // "relays" for the embedded devices.
  std::string prefix;
  std::vector<Service> services;
  std::vector<Device> devices;
  /// A camera's type as the console reads it (1 pan-tilt-zoom); -1 for none.
  int cameraType = -1;
};

// Prints the device and then, by recursion, its embedded devices. The device's own UDN comes
// before its deviceList, so KeptUdns reads them back parent first, in the order Description
// expects. Free text such as the name goes through XmlEscape.
std::string DeviceElement(const Device& d) {
  std::string text = "<device><deviceType>" + std::string(kVarno) + "device:" + d.type +
                     ":1</deviceType><friendlyName>" + XmlEscape(d.name) +
                     "</friendlyName><manufacturer>Simulation</manufacturer><modelDescription>" +
                     XmlEscape(d.modelDescription) + "</modelDescription><modelName>" +
                     XmlEscape(d.modelName) + "</modelName><modelNumber>1</modelNumber><serialNumber>" +
                     XmlEscape(d.serial) + "</serialNumber><UDN>" + d.udn + "</UDN>";
  // The console's device manager takes the device's own elements as its attributes.
  if (d.cameraType >= 0) text += "<CameraType>" + std::to_string(d.cameraType) + "</CameraType>";
  // Empty lists are left out altogether rather than written as empty elements.
  if (!d.services.empty()) {
    text += "<serviceList>";
    for (const Service& s : d.services) text += ServiceElement(d.prefix, s);
    text += "</serviceList>";
  }
  if (!d.devices.empty()) {
    text += "<deviceList>";
    for (const Device& e : d.devices) text += DeviceElement(e);
    text += "</deviceList>";
  }
  return text + "</device>";
}

// Instances count from 1: Numbered("RelayControl", 3) gives RelayControl-1 to RelayControl-3, each
// of version 1. A count of 0 gives an empty list.
std::vector<Service> Numbered(const std::string& type, int count) {
  std::vector<Service> services;
  for (int i = 1; i <= count; ++i) services.push_back({type, 1, i});
  return services;
}

/// The description of `spec` with the UDNs `udns` (root, base, then the
/// relay array of an alarm array).
std::string Description(const DeviceSpec& spec, const std::vector<std::string>& udns) {
  // Taken from the root's UDN, so it stays the same as long as that UDN is kept.
  // "uuid:1a2b3c4d-..." gives SIM-1a2b3c4d, with -B added for the base and -R for the relay array.
  const std::string serial = "SIM-" + udns[0].substr(5, 8);
  // Every kind of device embeds this same base. The braces stop before cameraType, which keeps its
  // -1, so no CameraType element is written for it.
  Device base{"Varno",
              udns[1],
              spec.name,
              "Simulated device base",
              "Base services of a simulated device",
              serial + "-B",
              "base",
              {{"VarnoConfiguration", 1, 1},
               {"DeviceServiceConfiguration", 1, 1},
               {"DiagnosticReporting", 1, 1},
               {"EventReporting", 1, 1},
               {"SoftwareUpdate", 1, 1}},
              {}};
  Device root;
  root.udn = udns[0];
  root.name = spec.name;
  root.serial = serial;
  // The directories that WriteDeviceDirectory makes under Public/device follow this prefix. Change
  // both together, or the SCPDURLs no longer match the files.
  root.prefix = "device";
  // Each case must set the type, the model texts, the services and the embedded devices; the UDN,
  // name, serial and prefix are already set. A kind without a case would give a description with
  // an empty device type.
  switch (spec.kind) {
    case DeviceSpec::Kind::Camera:
      root.type = "Camera";
      root.modelName = "Simulated camera";
      root.modelDescription = spec.thermal ? (spec.ptz ? "Simulated pan-tilt-zoom thermal camera"
                                                       : "Simulated fixed thermal camera")
                              : spec.ptz   ? "Simulated pan-tilt-zoom camera"
                                           : "Simulated fixed camera";
      root.services = {{"CameraConfiguration", 1, 1},
                       {"LensControl", 1, 1},
                       {"MenuControl", 1, 1},
                       {"VideoAnalytics", 2, 1},
                       {"VideoOutput", 1, 1}};
      // The console sets a thermal imager's palette at the camera's web server, port 80, on the
      // path that serves the service at the root: "/control/ImagingConfiguration-1".
      if (spec.thermal) root.services.push_back({"ImagingConfiguration", 1, 1, true});
      if (spec.ptz) {
        root.services.push_back({"PositioningControl", 1, 1});
        root.services.push_back({"ScriptControl", 1, 1});
        root.cameraType = 1;
      }
      root.devices = {base};
      break;
    case DeviceSpec::Kind::AlarmArray: {
      root.type = "AlarmArray";
      root.modelName = "Simulated alarm array";
      root.modelDescription = "Simulated array of alarm inputs and relay outputs";
      root.services = {{"AlarmArrayConfiguration", 1, 1}};
      for (const Service& s : Numbered("AlarmControl", spec.alarmInputs)) root.services.push_back(s);
      // The one embedded device besides the base, and the only user of the third UDN.
      Device relays{"RelayArray",
                    udns[2],
                    spec.name,
                    "Simulated relay array",
                    "Simulated array of relay outputs",
                    serial + "-R",
                    "relays",
                    {{"RelayArrayConfiguration", 1, 1}},
                    {}};
      for (const Service& s : Numbered("RelayControl", spec.relays)) relays.services.push_back(s);
      // The order must stay base, then relays. KeptUdns takes UDNs by position, so swapping them
      // would exchange the identities of the two devices at the next installation.
      root.devices = {base, relays};
      break;
    }
    case DeviceSpec::Kind::VirtualAlarmArray:
      // The inputs of the alarm array's simulation without its relays.
      root.type = "VirtualAlarmArray";
      root.modelName = "Simulated virtual alarm array";
      root.modelDescription = "Simulated array of virtual alarm inputs";
      root.services = {{"AlarmArrayConfiguration", 1, 1}};
      for (const Service& s : Numbered("AlarmControl", spec.alarmInputs)) root.services.push_back(s);
      root.devices = {base};
      break;
    case DeviceSpec::Kind::Recorder:
      root.type = "NetworkVideoRecorder";
      root.modelName = "Simulated recorder";
      root.modelDescription =
          "Simulated network video recorder of " + std::to_string(spec.channels) + " channels";
      // The fourth value is controlAtRoot: video output, audio output and stream control are
      // controlled under /control/, the other services under /device/. The channel count appears
      // in the model description only and adds no services.
      root.services = {{"NVRConfiguration", 1, 1},    {"RecordingSchedule", 2, 1},
                       {"QVRControl", 1, 1},          {"QVRInformation", 1, 1},
                       {"VideoOutput", 1, 1, true},   {"AudioOutput", 1, 1, true},
                       {"StreamControl", 1, 1, true}, {"VideoInput", 1, 1}};
      root.devices = {base};
      break;
    case DeviceSpec::Kind::Encoder:
      // The console's own encoder: its serial port and relay follow.
      root.type = "Encoder";
      root.modelName = "Simulated encoder";
      root.modelDescription = "Simulated video encoder with a serial port";
      root.services = {{"EncoderConfiguration", 1, 1}};
      if (spec.alarmRelay) root.services.push_back({"AlarmRelayConfiguration", 1, 1});
      root.devices = {base};
      break;
    case DeviceSpec::Kind::Relay:
      // A single relay output: its associations through the alarm-relay configuration.
      root.type = "Relay";
      root.modelName = "Simulated relay";
      root.modelDescription = "Simulated single relay output";
      root.services = {{"RelayControl", 1, 1}, {"AlarmRelayConfiguration", 1, 1}};
      root.devices = {base};
      break;
    case DeviceSpec::Kind::Alarm:
      root.type = "Alarm";
      root.modelName = "Simulated alarm input";
      root.modelDescription = "Simulated single alarm input";
      root.services = {{"AlarmControl", 1, 1}};
      root.devices = {base};
      break;
  }
  return "<?xml version=\"1.0\"?>\n<root "
         "xmlns=\"urn:schemas-upnp-org:device-1-0\"><specVersion><major>1</major>"
         "<minor>0</minor></specVersion>" +
         DeviceElement(root) + "</root>\n";
}

// Escapes the value but not the name, so `name` has to be a valid tag.
std::string Element(const char* name, const std::string& value) {
  return std::string("<") + name + ">" + XmlEscape(value) + "</" + name + ">";
}

// `inner` is inserted as it stands: it has to be finished markup, as Element returns it. The
// opening tag must match the one WithoutSection searches for, character for character, or old
// sections would pile up beside the new ones.
std::string Section(const std::string& name, const std::string& inner) {
  return "<configuration section=\"" + name + "\">" + inner + "</configuration>";
}

/// `config` without its sections `name`.
std::string WithoutSection(std::string config, const std::string& name) {
  const std::string open = "<configuration section=\"" + name + "\">";
  // The search resumes at the same position after an erase, because the text behind the section
  // has moved up to it. Repeated sections of the same name are all removed this way.
  for (std::string::size_type at = config.find(open); at != std::string::npos; at = config.find(open, at)) {
    const std::string::size_type close = config.find("</configuration>", at);
    // A section that is never closed is left in place, since its end can't be told.
    if (close == std::string::npos) break;
    config.erase(at, close + std::strlen("</configuration>") - at);
  }
  return config;
}

// Turns the lower-case codec of a spec into the spelling the configuration holds. The match is
// exact, so "H264" as input is refused, and `name` is then left unchanged.
bool CodecName(const std::string& codec, std::string& name) {
  if (codec == "h264") {
    name = "H264";
  } else if (codec == "mpeg4") {
    name = "MPEG4";
  } else if (codec == "jpeg") {
    name = "JPEG";
  } else {
    return false;
  }
  return true;
}

/// The configuration: an earlier file's other sections kept, ours anew.
bool Configuration(const DeviceSpec& spec, const std::string& earlier, std::string& config,
                   std::string* error) {
  std::string sections = Section(
      "EventReporting",
      Element("eventQSize", "1024") + Element("searchTimeout", "5") + Element("maxPollInterval", "10") +
          Element("preferedEventRouter", spec.eventRouterUdn) + Element("ignoredEventRouter", ""));
  if (spec.kind == DeviceSpec::Kind::Camera) {
    std::string codec;
    if (!CodecName(spec.codec, codec)) return Fail(error, "unknown codec \"" + spec.codec + "\"");
    sections += Section(
        "SimVideoOutput",
        Element("TransportURL", spec.transportUrl) + Element("Codec", codec) + Element("Width", "640") +
            Element("Height", "480") + Element("FrameRate", "25") + Element("MaxSessions", "16") +
            (spec.multicastUrl.empty() ? std::string() : Element("MulticastURL", spec.multicastUrl)));
  }
  if (spec.kind == DeviceSpec::Kind::Camera && spec.ptz) {
    // Joins with commas: {1, 5, 9} becomes "1,5,9". An empty vector gives an empty string, so the
    // element is written but has no content.
    const auto list = [](const std::vector<int>& numbers) {
      std::string text;
      for (const int n : numbers) text += (text.empty() ? "" : ",") + std::to_string(n);
      return text;
    };
    sections += Section(kScriptsSection, Element("maxPresets", std::to_string(kMaxPresetNumber)) +
                                             Element("maxPatterns", std::to_string(kMaxPatternNumber)) +
                                             Element("presets", list(spec.presets)) +
                                             Element("patterns", list(spec.patterns)));
  }
  // All three sections are removed whatever the kind, so a directory that held a camera before
  // loses its video output and script sections when another kind is written over it.
  std::string kept = WithoutSection(
      WithoutSection(WithoutSection(earlier, "EventReporting"), "SimVideoOutput"), kScriptsSection);
  // The new sections go before the last closing tag. Where there is none, as with a missing or
  // empty earlier file, a fresh document is started and nothing of the earlier text is carried
  // over.
  const std::string::size_type end = kept.rfind("</configurations>");
  if (end == std::string::npos) {
    config = "<?xml version=\"1.0\"?>\n<configurations>" + sections + "</configurations>\n";
  } else {
    config = kept.insert(end, sections);
  }
  return true;
}

/// The installed manifest the software update service answers from: three modules whose versions
/// have no patch number, a patch number 0 and one of each part's largest values.
std::string Manifest() {
  // The version parts are kept as text and written as they stand, so the mix of -1 and 4294967295
  // needs no common integer type.
  struct Module {
    const char* name;
    const char* major;
    const char* minor;
    const char* patch;
    const char* build;
  };
  const Module modules[] = {{"SimKernel", "1", "3", "-1", "41"},
                            {"simVideo", "3", "1", "0", "7"},
                            {"SimConfig", "4294967295", "0", "2147483647", "4294967295"}};
  std::string text = "<?xml version=\"1.0\"?>\n<moduleCatalog><modules>";
  for (const Module& m : modules)
    text += std::string("<module force=\"0\">") + Element("name", m.name) + Element("major", m.major) +
            Element("minor", m.minor) + Element("patch", m.patch) + Element("build", m.build) +
            Element("tag", "") + Element("path", "") + "</module>";
  return text + "</modules>" + Element("modelName", "Simulated device") + Element("forceUpdate", "0") +
         Element("packageVersion", kSimPackageVersion) + "</moduleCatalog>\n";
}

bool CopyMessages(const std::string& to, std::string* error) {
  const std::string from = Located("Messages", ZT_SIM_MESSAGES_DIR);
  std::error_code ec;
  // Copies the contents of the source into `to`, which already exists, and replaces files of the
  // same name. Files that are only in the target stay there.
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec) return Fail(error, from + ": " + ec.message());
  return true;
}

}  // namespace

// Checks the spec, makes the directories, takes over the UDNs and foreign configuration sections
// of an earlier installation, and then writes the files. Running it again on the same directory
// therefore keeps the device's identity. These first checks touch nothing on disk, but a later
// failure, such as an unknown codec in Configuration, leaves the directories already made.
bool WriteDeviceDirectory(const DeviceSpec& spec, const std::string& dir, std::string* error) {
  if (dir.empty()) return Fail(error, "no device directory");
  if (spec.name.empty()) return Fail(error, "a device needs a name");
  // No XML text holds them.
  for (const char c : spec.name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      return Fail(error, "a control character in the name");
  if (spec.kind == DeviceSpec::Kind::AlarmArray &&
      (spec.alarmInputs < 1 || spec.alarmInputs > 999 || spec.relays < 1 || spec.relays > 999))
    return Fail(error, "an array holds 1 to 999 inputs and relays");
  if (spec.kind == DeviceSpec::Kind::VirtualAlarmArray && (spec.alarmInputs < 1 || spec.alarmInputs > 999))
    return Fail(error, "a virtual array holds 1 to 999 inputs");
  if (spec.kind == DeviceSpec::Kind::Recorder && spec.channels < 1)
    return Fail(error, "a recorder needs channels");
  // The order is fixed by MakeDir, which makes one level at a time: `dir` has to come first.
  // Private is open to its owner only.
  if (!MakeDir(dir, 0755, error) || !MakeDir(dir + "/Public", 0755, error) ||
      !MakeDir(dir + "/Private", 0700, error) || !MakeDir(dir + "/Messages", 0755, error))
    return false;

  const std::string descriptionPath = dir + "/" + kDescriptionFile;
  std::string earlier;
  std::vector<std::string> udns;
  // A first installation has no description, which is no error: the list just stays empty.
  if (ReadText(descriptionPath, earlier)) udns = KeptUdns(earlier);
  // Brings the list to root, base and relay array. Missing entries become empty strings, which
  // PlainUdn rejects, so the loop below fills them; entries beyond the third are dropped.
  udns.resize(3);
  for (std::string& udn : udns) {
    // A new UDN is made only where the old one is unusable, so a single damaged entry doesn't
    // change the others. For kinds without a relay array the third is made as well but not
    // written.
    if (!PlainUdn(udn) && ZentorrUUID::CreateUUID(udn) != ZT_RESULT::kOk)
      return Fail(error, "no random source for the UDNs");
  }

  std::string config;
  std::string earlierConfig;
  // The result is ignored on purpose: without an earlier file the text stays empty, and
  // Configuration starts a new document.
  ReadText(dir + "/" + kConfigFile, earlierConfig);
  if (!Configuration(spec, earlierConfig, config, error)) return false;

  std::string map;
  const std::string mapSource = Located(kLibmapFile, ZT_SIM_BUILD_LIBMAP);
  if (!ReadText(mapSource, map)) return Fail(error, mapSource + ": the generated library map is missing");
  map = ZT_TYPES::ReplaceLibmapRows(map, kSimHalRow);
  // An empty result is taken to mean that the source was no library map, and is caught before the
  // device's map is replaced.
  if (map.empty()) return Fail(error, mapSource + ": not a library map");

  // The service descriptions the simulated cameras and recorders serve.
  if ((spec.kind == DeviceSpec::Kind::Camera || spec.kind == DeviceSpec::Kind::Recorder) &&
      (!MakeDir(dir + "/Public/device", 0755, error) ||
       !MakeDir(dir + "/Public/device/VideoOutput-1", 0755, error) ||
       !WriteText(dir + "/Public/device/VideoOutput-1/scpd.xml", kVideoOutputScpd, 0644, error)))
    return false;
  // These directories are named after the service ids of the recorder's description, so each
  // scpd.xml lies under Public at the path its SCPDURL gives. They rely on Public/device, made in
  // the step above.
  if (spec.kind == DeviceSpec::Kind::Recorder &&
      (!MakeDir(dir + "/Public/device/StreamControl-1", 0755, error) ||
       !WriteText(dir + "/Public/device/StreamControl-1/scpd.xml", kStreamControlScpd, 0644, error) ||
       !MakeDir(dir + "/Public/device/AudioOutput-1", 0755, error) ||
       !WriteText(dir + "/Public/device/AudioOutput-1/scpd.xml", kAudioOutputScpd, 0644, error) ||
       !MakeDir(dir + "/Public/device/VideoInput-1", 0755, error) ||
       !WriteText(dir + "/Public/device/VideoInput-1/scpd.xml", kVideoInputScpd, 0644, error)))
    return false;
  // The chain stops at the first failure, and files written before it stay. The description is
  // replaced only after the map and the configuration, so until then the earlier one, with its
  // UDNs, can still be read. The map and the configuration are readable by their owner only.
  return WriteText(dir + "/" + kLibmapFile, map, 0600, error) &&
         WriteText(dir + "/" + kConfigFile, config, 0600, error) &&
         WriteText(descriptionPath, Description(spec, udns), 0644, error) &&
         WriteText(dir + "/" + kManifestFile, Manifest(), 0644, error) &&
         CopyMessages(dir + "/Messages", error);
}

std::string CameraMulticastUrl(int ordinal) {
  // 250 groups to a third octet, the fourth from 1: no group ends in 0 or 255.
  const int index = ordinal < 1 ? 0 : ordinal - 1;
  return "rtp://239.255." + std::to_string(90 + index / 250 % 160) + "." + std::to_string(index % 250 + 1) +
         ":46000";
}

// Maps by name rather than by a cast, so the two enums may order their values differently. With no
// default case, a compiler that warns about switches can point out a kind added later.
DeviceSpec::Kind SpecKindOf(const PlannedDevice& device) {
  switch (device.kind) {
    case PlannedDevice::Kind::Camera:
      return DeviceSpec::Kind::Camera;
    case PlannedDevice::Kind::AlarmArray:
      return DeviceSpec::Kind::AlarmArray;
    case PlannedDevice::Kind::Recorder:
      return DeviceSpec::Kind::Recorder;
    case PlannedDevice::Kind::VirtualAlarmArray:
      return DeviceSpec::Kind::VirtualAlarmArray;
    case PlannedDevice::Kind::Encoder:
      return DeviceSpec::Kind::Encoder;
    case PlannedDevice::Kind::Relay:
      return DeviceSpec::Kind::Relay;
    case PlannedDevice::Kind::Alarm:
      return DeviceSpec::Kind::Alarm;
  }
  // Reached only for a value outside the cases above; it keeps the function from ending without a
  // return value.
  return DeviceSpec::Kind::Camera;
}

}  // namespace siminstall
