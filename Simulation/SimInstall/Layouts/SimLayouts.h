// SimLayouts.h: the device directories of the simulated installation's devices.
#ifndef ZT_SIMINSTALL_SIMLAYOUTS_H
#define ZT_SIMINSTALL_SIMLAYOUTS_H

#include <string>
#include <vector>

namespace siminstall {

struct PlannedDevice;

/// One simulated device of an installation.
struct DeviceSpec {
  enum class Kind { Camera, AlarmArray, Recorder, VirtualAlarmArray, Encoder, Relay, Alarm };
  Kind kind = Kind::Camera;
  /// Friendly name, UTF-8.
  std::string name;
  /// "h264", "mpeg4" or "jpeg" (cameras).
  std::string codec;
  bool ptz = false;
  /// Cameras: a thermal imager, offering the imaging configuration through which its palette is set.
  bool thermal = false;
  /// PTZ cameras: the preset and pattern numbers the camera holds when it starts.
  std::vector<int> presets, patterns;
  /// rtsp://A:R/<mount> of the camera's live stream.
  std::string transportUrl;
  /// rtp://G:P of the group the camera streams to while it is set to multicast
  /// (CameraMulticastUrl); empty: the video output's default group.
  std::string multicastUrl;
  int alarmInputs = 8, relays = 4, channels = 4;
  /// Encoders: the alarm-relay configuration service too.
  bool alarmRelay = false;
  /// UDN of the event router the device reports to (preferred router).
  std::string eventRouterUdn;
};

/// The description the device runs, the runtime's library map, its
/// configuration and its control socket, relative to the device directory.
constexpr const char* kDescriptionFile = "Public/Device.xml";
constexpr const char* kLibmapFile = "Private/Libmap.xml";
constexpr const char* kConfigFile = "Private/Config.xml";
constexpr const char* kControlSocket = "Private/control.sock";
/// The installed software manifest the base device's software update service reads, and the
/// package version it names: a release before 1.4, whose recorders keep whole-day schedules
/// without daily times, as the installation's schedule cases expect of them.
constexpr const char* kManifestFile = "Public/Manifest.xml";
constexpr const char* kSimPackageVersion = "1.3.41";
/// A recorder's recordings, which its video output answers queries from.
constexpr const char* kRecordingsFile = "Recordings.xml";
/// The configuration section of a PTZ camera's scripts.
constexpr const char* kScriptsSection = "SimScripts";

/// The library-map row of the hardware-abstraction stand-in that simulated
/// devices carry (their diagnostic reporting service reaches it by its
/// class GUID).
constexpr const char* kSimHalRow =
    "  <class linlib=\"SimHal.so\" guid=\"0575d0a4-ab83-4e62-b00c-d036811cafb1\">CRkHALManager</class>\n";

/// Lays out the device directory `dir` of `spec`: "Public/" with the filled
/// description, owner-only "Private/" with the library map (the generated
/// map and kSimHalRow) and the configuration ("EventReporting" naming the
/// preferred router; "SimVideoOutput" for cameras; "SimScripts" for PTZ
/// cameras, with the maxima and the presets and patterns), a camera's and a
/// recorder's video-output service description below "Public/" (a
/// recorder's recordings table, kRecordingsFile, is the installation's to
/// write), and "Messages/" with the
/// message catalogues. An existing directory keeps its UDNs, keys, stores
/// and other configuration sections; a new one gets fresh UDNs. False with
/// the reason in `error` (when given) on any failure.
bool WriteDeviceDirectory(const DeviceSpec& spec, const std::string& dir, std::string* error);

/// The multicast group of the installation's camera `ordinal` (from 1), each camera a group of its
/// own: rtp://239.255.N.M:46000, the groups counted up from 239.255.90.1. The port lies below the
/// console's RTP ports, which the console holds on every address.
std::string CameraMulticastUrl(int ordinal);

/// The layout kind of a device the installation file plans.
DeviceSpec::Kind SpecKindOf(const PlannedDevice& device);

}  // namespace siminstall

#endif
