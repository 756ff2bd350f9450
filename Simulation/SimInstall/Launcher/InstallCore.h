// InstallCore.h: the simulated installation's plan: its file, the state root, restart limits and console.env.
#ifndef ZT_SIMINSTALL_INSTALLCORE_H
#define ZT_SIMINSTALL_INSTALLCORE_H

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace siminstall {

/// `text` with "&", "<", ">", '"' and "'" as XML entities, for attribute values and text.
std::string XmlEscape(const std::string& text);

/// One recording a recorder holds, as the installation file gives it (<recording> of <recorder>).
struct PlannedRecording {
  std::string camera;  // the camera's name
  /// A UTC time "YYYY-MM-DDThh:mm:ss[.mmm]" without a zone, or "-N": N seconds before the table is
  /// written. An empty end is open (still recording).
  std::string start, end;
  std::string type = "TimedRecord";  // the stream's event type
  int priority = 2;                  // deletion priority 0 to 5; 4 is locked
};

/// One device of an installation file, as the file names it.
struct PlannedDevice {
  /// A virtual alarm array is an alarm array of inputs alone, which combined events occupy. A relay
  /// and an alarm are a single relay output and a single alarm input, each a device of its own.
  enum class Kind { Camera, AlarmArray, Recorder, VirtualAlarmArray, Encoder, Relay, Alarm };
  /// How many kinds there are: the launchers count each kind's directories.
  static constexpr int kKinds = 7;
  Kind kind = Kind::Camera;
  std::string name;   // friendly name, UTF-8
  std::string codec;  // cameras: "h264", "mpeg4" or "jpeg"
  bool ptz = false;
  int alarmInputs = 8;
  int relays = 4;
  int channels = 4;
  /// Recorders: the names of the cameras it records (its <records camera="..."/> children); empty
  /// means every camera of the installation.
  std::vector<std::string> records;
  /// Recorders: the recordings it answers queries for.
  std::vector<PlannedRecording> recordings;
  /// The IPv4 address the device binds to and advertises; empty: the installation's address.
  std::string address;
  /// PTZ cameras: the numbers of the presets and patterns the camera holds at its start (its
  /// "presets" and "patterns" attributes, comma-separated).
  std::vector<int> presets = {1, 2, 3, 4};
  std::vector<int> patterns = {1, 2};
  /// Encoders: whether the encoder also keeps associations of its alarms with relays (the
  /// alarm-relay configuration service). Not read from installation files.
  bool alarmRelay = false;
  /// Where the operator finds the device: its "location" attribute, levels divided by '/'
  /// ("Main building/Lobby"); empty: nowhere in particular.
  std::string location{};
  /// Cameras: the operator's camera number (1 to kMaxCameraNumber), 0 for none; the camera groups
  /// it belongs to, divided by '/'; the name of the device whose audio goes with its picture.
  int number = 0;
  std::string groups{};
  std::string audio{};
  /// Cameras: a thermal imager, whose colour palette the console sets through the camera's imaging
  /// configuration (its "thermal" attribute).
  bool thermal = false;
};

static_assert(static_cast<int>(PlannedDevice::Kind::Alarm) + 1 == PlannedDevice::kKinds,
              "kKinds counts every kind");

/// Devices the registry holds without a process (<deviceRecords>): `count` devices of `kind` (a
/// camera, an alarm input or a relay), the nth (from 1) named "<name> <n>". With `levels`, each
/// stands in a place of that many levels: level k is "<levels[k]> <m>", m from 1 to `spread[k]`,
/// the devices in order filling the places in order, about as many in each. Cameras with `groups`
/// are in the group "<groups> <m>", m cycling from 1 to `groupCount`.
struct DeviceRecords {
  PlannedDevice::Kind kind = PlannedDevice::Kind::Camera;
  int count = 0;
  std::string name;
  std::vector<std::string> levels;
  std::vector<int> spread;
  std::string groups;
  int groupCount = 0;
};

/// Users the system manager holds without a password (<userRecords>): "<name><n>", n from 1 to
/// `count`, each in the role named `role`.
struct UserRecords {
  int count = 0;
  std::string name;
  std::string role;
};

/// An installation: where the system manager and the RTSP server listen and
/// which devices run.
struct Installation {
  std::string address = "127.0.0.1";
  int smBasePort = 60000;  // key registration; the device's HTTP on + 1
  int ptzPort = 59876;     // 0: no PTZ lock server
  int rtspPort = 8554;
  std::vector<PlannedDevice> devices;
  /// The system configuration the installation holds unless an operator stored another value
  /// (<config name="SYS_CFG_..." value="..."/> in <systemManager>), in the file's order.
  std::vector<std::pair<std::string, std::string>> smConfig;
  /// Record-only devices and users, in the file's order.
  std::vector<DeviceRecords> deviceRecords;
  std::vector<UserRecords> userRecords;
};

/// Bounds of what an installation file may ask for.
constexpr std::size_t kMaxDevices = 32;
constexpr std::size_t kMaxNameBytes = 64;
constexpr int kMaxIo = 64;
constexpr std::size_t kMaxFileBytes = 64 * 1024;
constexpr std::size_t kMaxRecordings = 1000;  // per recorder
constexpr std::size_t kMaxPlaceBytes = 128;   // a location or a camera's groups
constexpr int kMaxCameraNumber = 9999;
constexpr std::size_t kMaxConfigKeys = 32;
constexpr std::size_t kMaxConfigValueBytes = 128;
constexpr int kMaxPtzLockSeconds = 259200;
/// Record-only devices and users of all <deviceRecords> and <userRecords> together, the places of
/// one level, and a user name's letters before its number.
constexpr int kMaxRecordDevices = 10000;
constexpr int kMaxRecordUsers = 2000;
constexpr int kMaxSpread = 100;
constexpr std::size_t kMaxUserNameBytes = 32;  // 72 hours: the longest lock in any unit
/// The highest preset and pattern numbers a simulated PTZ camera supports (what it reports as its
/// maxima).
constexpr int kMaxPresetNumber = 99;
constexpr int kMaxPatternNumber = 8;

/// Whether `text` is well-formed UTF-8 (shortest forms, no surrogates, none
/// past U+10FFFF) without control characters, C1 ones included: a friendly
/// name goes into descriptions, the registry, the table and the RTSP
/// server's labels.
bool IsPlainUtf8(const std::string& text);

/// Reads an installation file's text; false with `error` naming the element
/// or attribute at fault (nothing else is written to `out` then).
bool ParseInstallation(const std::string& text, Installation* out, std::string* error);

/// Which recorder records each camera, as (camera UDN, recorder UDN) pairs in camera order: the first
/// recorder that names the camera, or that names none (and so records every camera). `udns` holds the
/// devices' UDNs in the plan's order; a device without one (it gave no ready line) is left out.
std::vector<std::pair<std::string, std::string>> RecorderAssociations(const Installation& plan,
                                                                      const std::vector<std::string>& udns);

/// One device attribute the installation writes into the registry once its devices are ready.
struct SeededAttribute {
  std::string udn, name, value;
  bool operator==(const SeededAttribute& other) const {
    return udn == other.udn && name == other.name && value == other.value;
  }
};
/// What the registry learns from the plan, as the console's administration would write it: each
/// camera's recorder ("SYS_NvrAssoc"), the devices' locations ("SYS_Location"), the cameras'
/// numbers ("SYS_CameraNumber"), groups ("SYS_CameraGroups"), a PTZ camera's type ("CameraType" 1)
/// and audio associations ("audioAssoc", a '/' list with a '/' inside a UDN written "&slash;").
/// `udns` as for RecorderAssociations; a device without a UDN gets nothing, nor does an audio
/// association with one.
std::vector<SeededAttribute> SeededAttributes(const Installation& plan, const std::vector<std::string>& udns);

/// The text of recorder `recorder`'s recordings table (the device directory's "Recordings.xml"):
/// its recordings with each camera's UDN from `udns` (the plan's order; a camera without one is left
/// out) and relative times counted back from `now` (seconds since 1970, UTC).
std::string RecordingsTableText(const Installation& plan, std::size_t recorder,
                                const std::vector<std::string>& udns, long now);

/// The record-only devices and users of `plan` as the system manager's bulk records take them
/// (SmBulkRecords.h): names, places and UDNs made from the plan alone, the same at every start.
std::string BulkRecordsText(const Installation& plan);

/// The device type of a record-only device of `kind`.
std::string RecordDeviceType(PlannedDevice::Kind kind);

/// The embedded default installation (Installations/default.xml).
const std::string& DefaultInstallationText();
/// The embedded scale installation (Installations/scale.xml): a large site's counts of devices,
/// users and alarm inputs.
const std::string& ScaleInstallationText();

/// `text` as 1 to `maxDigits` decimal digits (no sign, no space) of a value
/// in [low, high]; false, `out` untouched, for anything else. `maxDigits`
/// is at most 9, which keeps the sum from overflowing.
bool ReadDecimal(const std::string& text, std::size_t maxDigits, int low, int high, int* out);

/// "camera", "alarmarray", "recorder", "virtualalarmarray", "encoder", "relay" or "alarm".
std::string KindName(PlannedDevice::Kind kind);

/// A dotted IPv4 address, as the children are given it.
bool IsIpv4(const std::string& address);

/// The directory name of the `ordinal`th (from 1) device of `kind`: fixed
/// names, never made from a friendly name.
std::string DeviceDirName(PlannedDevice::Kind kind, int ordinal);
/// The RTSP mount of the `ordinal`th camera ("cam1", ...).
std::string MountName(int ordinal);

/// The state root: `option` when given, else "$XDG_STATE_HOME/SimInstall"
/// (an absolute value only), else "$HOME/.local/state/SimInstall"; empty
/// with `error` set when none of them is usable.
std::string ChooseStateRoot(const std::string& option, const char* xdgStateHome, const char* home,
                            std::string* error);

/// Restarts granted within a sliding window: at most `limit` in any
/// `window`. The clock is the caller's, so that tests can move it.
class RestartLimiter {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  RestartLimiter(int limit, std::chrono::seconds window, Clock clock);
  /// Whether one more restart may happen now (and counts it when it may).
  bool Allow();

 private:
  int m_limit;
  std::chrono::seconds m_window;
  Clock m_clock;
  std::deque<std::chrono::steady_clock::time_point> m_granted;
};

/// The removable drive the installation offers the console, in its state root: the folder
/// "ExportDrive" where exports land, announced where the console's hot-plug watcher looks for a USB
/// disk ("hotplug/usb/storage/disk1", a link to the folder), and the console's staging directory
/// for exports on their way to the drive ("ExportStaging").
struct ExportDrive {
  std::string hotplugRoot;
  std::string node;
  std::string folder;
  std::string staging;
};
ExportDrive ExportDriveOf(const std::string& root);
/// Makes the folder and the staging directory (both kept from run to run: the exports are the
/// operator's) and announces the drive, in place of an earlier announcement; false with `error`.
bool PlugExportDrive(const ExportDrive& drive, std::string* error);
/// Takes the announcement back; the folder and what is on it stay.
void UnplugExportDrive(const ExportDrive& drive);

/// The text of "console.env": shell assignments of what the console needs: the system manager's
/// "A:P" (`smNetConfig`), the console's own UPnP address `upnpAddress`, a bare IPv4 address (the
/// console hands the variable to its control point as an address and takes it as the host's
/// address, so a port would spoil both; its ports are free ones), and where it finds the removable
/// `drive` and stages its exports; with `hidNodes`, the simulated console panel's directory; with
/// `smKeyFingerprint`, the fingerprint of the system manager's key, which lets a console that was
/// registered with another system manager (before a reset) register with this one.
std::string ConsoleEnvText(const std::string& smNetConfig, const std::string& upnpAddress,
                           const ExportDrive& drive, const std::string& hidNodes = std::string(),
                           const std::string& smKeyFingerprint = std::string());
/// Writes `text` to `path` through a temporary file and a rename; false on failure.
bool WriteFileAtomically(const std::string& path, const std::string& text, unsigned mode);

/// Quotes `value` for a POSIX shell.
std::string ShellQuote(const std::string& value);

/// One row of the launcher's table: a process of the installation as a user looks for it.
struct TableRow {
  std::string name;
  std::string kind;
  std::string address;  // host:port
  std::string state;
  std::string stream;  // cameras: the RTSP URL; empty for the others
};

/// The host:port of `url` (what lies between "//" and the next '/'); empty without "//".
std::string HostPortOf(const std::string& url);

/// The table's text: a heading and one line per row, each column as wide as its widest entry
/// in characters (names are UTF-8), the stream last and only where there is one.
std::string TableText(const std::vector<TableRow>& rows);

/// Whether a line a device wrote on its standard output is the banner that some of its service
/// plug-ins print as they are created (a run of at least 8 '*' and the service's name): it tells a
/// reader nothing, so the launcher drops it.
bool IsServiceBanner(const std::string& line);

}  // namespace siminstall

#endif
