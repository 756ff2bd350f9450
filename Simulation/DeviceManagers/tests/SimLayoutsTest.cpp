// SimLayoutsTest.cpp: the device directories of the simulated camera, alarm and relay array and recorder.
#include "SimLayouts.h"
#include "ZtTesting/TempDir.h"
#include "ZtTesting/Xml.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using siminstall::DeviceSpec;

// A file that cannot be opened gives an empty string, not a failure, because the stream is never
// tested. Later checks use that: searching an absent service description finds nothing, and a size
// above zero shows that a file exists.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Masking with 07777 drops the file type and keeps the permission bits along with setuid, setgid
// and sticky, so a comparison with 0700 is exact. A path that stat cannot reach gives -1, which
// equals no expected mode.
int ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// Looks at direct children and stops at the first of that name. A missing child and one with an
// empty value both come back as "", so a caller cannot tell them apart.
std::string Child(XMLElement& element, const char* name) {
  XMLElement first;
  for (int has = element.GetFirstElement(first); has == 1;) {
    if (first.GetElementName() == name) return first.GetElementValue();
    // The sibling is fetched into a separate element and copied over afterwards, so the current
    // position is not overwritten while the call still reads it.
    XMLElement next;
    has = element.GetNextElement(first, next);
    first = next;
  }
  return "";
}

// Collects the items two levels down, such as each "service" inside a "serviceList", in document
// order. Should the list element occur more than once, the items of all of them are joined.
// Without a list the result is empty.
std::vector<XMLElement> Children(XMLElement& element, const char* list, const char* item) {
  std::vector<XMLElement> found;
  XMLElement child;
  for (int has = element.GetFirstElement(child); has == 1;) {
    if (child.GetElementName() == list) {
      XMLElement entry;
      for (int more = child.GetFirstElement(entry); more == 1;) {
        if (entry.GetElementName() == item) found.push_back(entry);
        XMLElement next;
        more = child.GetNextElement(entry, next);
        entry = next;
      }
    }
    XMLElement next;
    has = element.GetNextElement(child, next);
    child = next;
  }
  return found;
}

/// One device of a description as the console's device manager reads it.
struct Seen {
  // Read fills these by position from a braced list. All six are strings, so a changed order here
  // would still compile and put values into the wrong members.
  std::string type, udn, name, model, serial, manufacturer;
  std::vector<std::string> services;
  // Embedded devices are held by value, so a root owns its whole tree and stays usable after the
  // parsed XML is gone.
  std::vector<Seen> devices;
};

// Calls itself for each embedded device, so the result mirrors the nesting of the description. An
// element that is absent leaves its member empty and shows up in the caller's comparison.
Seen Read(XMLElement device) {
  Seen seen{Child(device, "deviceType"),
            Child(device, "UDN"),
            Child(device, "friendlyName"),
            Child(device, "modelName"),
            Child(device, "serialNumber"),
            Child(device, "manufacturer"),
            {},
            {}};
  // The vector returned by Children is a temporary, but the range loop keeps it alive until the
  // loop ends, so the references into it stay valid.
  for (XMLElement& s : Children(device, "serviceList", "service"))
    seen.services.push_back(Child(s, "serviceType"));
  for (XMLElement& d : Children(device, "deviceList", "device")) seen.devices.push_back(Read(d));
  return seen;
}

// Reads back what WriteDeviceDirectory put under dir. The check is an EXPECT because the ASSERT
// macros return without a value and so cannot stand in a function that returns a Seen.
Seen ReadRoot(const std::string& dir) {
  const std::string text = ReadFile(dir + "/" + siminstall::kDescriptionFile);
  zttest::Tree tree(text.c_str());
  XMLElement root;
  // The file's text goes into the failure message, so that a description without a device can be
  // judged from the test log.
  EXPECT_EQ(tree.root.GetElementByNameIdx("device", 0, root), 1) << text;
  return Read(root);
}

// Builds the full type name: Service("VideoAnalytics", 2) gives
// "urn:schemas-varno-com:service:VideoAnalytics:2". The version is part of the string, so a
// service of another version does not compare equal.
std::string Service(const std::string& type, int version = 1) {
  return "urn:schemas-varno-com:service:" + type + ":" + std::to_string(version);
}

// Repeats one type and puts no number into it: Numbered("AlarmControl", 3) is three equal strings.
// Instances of a service differ in their ids, which Seen does not hold.
std::vector<std::string> Numbered(const std::string& type, int count) {
  std::vector<std::string> types;
  for (int i = 0; i < count; ++i) types.push_back(Service(type));
  return types;
}

// Searches the direct children of the root and not deeper. The pointer leads into root.devices, so
// it is valid as long as that Seen lives and its vector is left alone.
const Seen* FindDevice(const Seen& root, const std::string& type) {
  for (const Seen& d : root.devices)
    if (d.type == type) return &d;
  return nullptr;
}

// The valid starting point for the camera tests: each takes this spec and alters the field it is
// about. Fields not named here keep the defaults of DeviceSpec.
DeviceSpec Camera(bool ptz) {
  DeviceSpec spec;
  spec.kind = DeviceSpec::Kind::Camera;
  spec.name = "Camera 1";
  spec.codec = "h264";
  spec.ptz = ptz;
  spec.transportUrl = "rtsp://127.0.0.1:8554/cam1";
  spec.eventRouterUdn = "uuid:router-1";
  return spec;
}

}  // namespace

// Every case goes through the same round trip: write the directory, read the description back,
// then compare it and the files beside it with the spec. What differs by kind is worked out from
// c.spec.kind in the loop, so a new kind needs a row here and a look at those conditions.
TEST(SimLayoutsTest, EachLayoutHasItsTypesAndTheBaseDevice) {
  struct Case {
    const char* what;
    DeviceSpec spec;
    std::string rootType;
    std::vector<std::string> services;
    std::string model;
  };
  DeviceSpec array;
  array.kind = DeviceSpec::Kind::AlarmArray;
  array.name = "Alarms";
  array.alarmInputs = 3;
  // Two relays, unlike the three inputs, so that a mix-up of the two counts would show in the
  // service lists.
  array.relays = 2;
  DeviceSpec recorder;
  recorder.kind = DeviceSpec::Kind::Recorder;
  recorder.name = "Recorder";
  DeviceSpec virtualArray;
  virtualArray.kind = DeviceSpec::Kind::VirtualAlarmArray;
  virtualArray.name = "Combined";
  // The same count as the array above, because both cases are compared with the one alarms list.
  virtualArray.alarmInputs = 3;
  DeviceSpec encoder;
  encoder.kind = DeviceSpec::Kind::Encoder;
  encoder.name = "Console encoder";
  // Copied from the plain encoder and changed in one flag, so the extra AlarmRelayConfiguration
  // service in its row can come from nothing else.
  DeviceSpec associating = encoder;
  associating.alarmRelay = true;
  DeviceSpec relay;
  relay.kind = DeviceSpec::Kind::Relay;
  relay.name = "Door relay";
  DeviceSpec alarm;
  alarm.kind = DeviceSpec::Kind::Alarm;
  alarm.name = "Door contact";
  // Lists are compared as vectors, so order counts as well as content. The PTZ and thermal lists
  // are copies with their additional services appended, which means those services must follow the
  // common five.
  const std::vector<std::string> camera = {Service("CameraConfiguration"), Service("LensControl"),
                                           Service("MenuControl"), Service("VideoAnalytics", 2),
                                           Service("VideoOutput")};
  std::vector<std::string> ptz = camera;
  ptz.push_back(Service("PositioningControl"));
  ptz.push_back(Service("ScriptControl"));
  std::vector<std::string> thermal = camera;
  thermal.push_back(Service("ImagingConfiguration"));
  DeviceSpec thermalCamera = Camera(false);
  thermalCamera.thermal = true;
  // The configuration service of the array comes first, then one AlarmControl for each input:
  // three inputs make four entries.
  std::vector<std::string> alarms = {Service("AlarmArrayConfiguration")};
  for (const std::string& s : Numbered("AlarmControl", 3)) alarms.push_back(s);
  const Case cases[] = {
      {"PTZ camera", Camera(true), "urn:schemas-varno-com:device:Camera:1", ptz, "Simulated camera"},
      {"fixed camera", Camera(false), "urn:schemas-varno-com:device:Camera:1", camera, "Simulated camera"},
      {"thermal camera", thermalCamera, "urn:schemas-varno-com:device:Camera:1", thermal, "Simulated camera"},
      {"alarm array", array, "urn:schemas-varno-com:device:AlarmArray:1", alarms, "Simulated alarm array"},
      {"virtual alarm array", virtualArray, "urn:schemas-varno-com:device:VirtualAlarmArray:1", alarms,
       "Simulated virtual alarm array"},
      {"recorder",
       recorder,
       "urn:schemas-varno-com:device:NetworkVideoRecorder:1",
       {Service("NVRConfiguration"), Service("RecordingSchedule", 2), Service("QVRControl"),
        Service("QVRInformation"), Service("VideoOutput"), Service("AudioOutput"), Service("StreamControl"),
        Service("VideoInput")},
       "Simulated recorder"},
      {"encoder",
       encoder,
       "urn:schemas-varno-com:device:Encoder:1",
       {Service("EncoderConfiguration")},
       "Simulated encoder"},
      {"encoder with associations",
       associating,
       "urn:schemas-varno-com:device:Encoder:1",
       {Service("EncoderConfiguration"), Service("AlarmRelayConfiguration")},
       "Simulated encoder"},
      {"relay",
       relay,
       "urn:schemas-varno-com:device:Relay:1",
       {Service("RelayControl"), Service("AlarmRelayConfiguration")},
       "Simulated relay"},
      {"alarm",
       alarm,
       "urn:schemas-varno-com:device:Alarm:1",
       {Service("AlarmControl")},
       "Simulated alarm input"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each case. A second write into the same one would keep parts of the
    // earlier device, as the rewrite test further down shows.
    zttest::TempDir dir("simlayout");
    const std::string path = dir.Path("device");
    std::string error;
    // An ASSERT that fails here ends the whole test, so the cases after it do not run. The EXPECT
    // checks below let the remaining ones go on.
    ASSERT_TRUE(siminstall::WriteDeviceDirectory(c.spec, path, &error)) << error;
    const Seen root = ReadRoot(path);
    EXPECT_EQ(root.type, c.rootType);
    EXPECT_EQ(root.services, c.services);
    EXPECT_EQ(root.model, c.model);
    EXPECT_EQ(root.name, c.spec.name);
    // Searching backwards from position 0 can match at index 0 and nowhere else, so a result of 0
    // means that the text starts with "SIM-". The UDN check below works the same way.
    EXPECT_EQ(root.serial.rfind("SIM-", 0), 0u) << root.serial;
    EXPECT_FALSE(root.manufacturer.empty());
    EXPECT_EQ(root.udn.rfind("uuid:", 0), 0u) << root.udn;
    // The base device is embedded in every layout. It must be an ASSERT, since the pointer is
    // dereferenced right after.
    const Seen* base = FindDevice(root, "urn:schemas-varno-com:device:Varno:1");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->services,
              (std::vector<std::string>{Service("VarnoConfiguration"), Service("DeviceServiceConfiguration"),
                                        Service("DiagnosticReporting"), Service("EventReporting"),
                                        Service("SoftwareUpdate")}));
    // The embedded device needs an identity of its own, not a copy of the root's.
    EXPECT_NE(base->udn, root.udn);
    // An alarm array carries its relays as a second embedded device. For the other kinds the
    // pointer must be null and the base device must be the single child.
    const Seen* relays = FindDevice(root, "urn:schemas-varno-com:device:RelayArray:1");
    if (c.spec.kind == DeviceSpec::Kind::AlarmArray) {
      ASSERT_NE(relays, nullptr);
      std::vector<std::string> expected = {Service("RelayArrayConfiguration")};
      for (const std::string& s : Numbered("RelayControl", 2)) expected.push_back(s);
      EXPECT_EQ(relays->services, expected);
    } else {
      EXPECT_EQ(relays, nullptr);
      EXPECT_EQ(root.devices.size(), 1u);
    }

    // Private is closed to all but the owner, while the message and public directories can be read
    // by others. A mode with one more bit fails too, since ModeOf compares them all.
    EXPECT_EQ(ModeOf(path + "/Private"), 0700);
    EXPECT_EQ(ModeOf(path + "/Messages"), 0755);
    EXPECT_EQ(ModeOf(path + "/Public"), 0755);
    EXPECT_GT(ReadFile(path + "/Messages/System/MsgSystemGen.en_us").size(), 0u);
    const std::string map = ReadFile(path + "/" + siminstall::kLibmapFile);
    EXPECT_NE(map.find(siminstall::kSimHalRow), std::string::npos) << "the HAL stand-in's row";
    EXPECT_NE(map.find("libZtValueTypes.so"), std::string::npos) << "the generated map";
    // The first and the last position agree when the id does not occur twice. A second row for the
    // class would move them apart.
    EXPECT_EQ(map.find("0575d0a4-ab83-4e62-b00c-d036811cafb1"),
              map.rfind("0575d0a4-ab83-4e62-b00c-d036811cafb1"))
        << "one row of the class";
    const std::string config = ReadFile(path + "/" + siminstall::kConfigFile);
    // The configuration is readable and writable by its owner alone, in addition to the closed
    // directory around it.
    EXPECT_EQ(ModeOf(path + "/" + siminstall::kConfigFile), 0600);
    // The element is expected in every case, whatever router the spec holds, and the match is
    // literal, down to the spelling of the tag.
    EXPECT_EQ(config.find("<preferedEventRouter>" + c.spec.eventRouterUdn + "</preferedEventRouter>") !=
                  std::string::npos,
              true)
        << config;
    // Comparing two truth values tests both directions: the section must be there for a camera and
    // must be missing for every other kind.
    EXPECT_EQ(config.find("section=\"SimVideoOutput\"") != std::string::npos,
              c.spec.kind == DeviceSpec::Kind::Camera)
        << config;
    // Kinds without a video output have no such match, because an absent file reads as empty text.
    // The two checks below rest on the same behaviour.
    EXPECT_EQ(
        ReadFile(path + "/Public/device/VideoOutput-1/scpd.xml").find("RefreshSession") != std::string::npos,
        c.spec.kind == DeviceSpec::Kind::Camera || c.spec.kind == DeviceSpec::Kind::Recorder)
        << "the video output's service description";
    // The tags belong to the search text, so a longer name that merely contains Play does not
    // count as a match.
    EXPECT_EQ(ReadFile(path + "/Public/device/StreamControl-1/scpd.xml").find("<name>Play</name>") !=
                  std::string::npos,
              c.spec.kind == DeviceSpec::Kind::Recorder)
        << "the stream control's service description";
    EXPECT_EQ(ReadFile(path + "/Public/device/AudioOutput-1/scpd.xml").find("<name>RefreshSession</name>") !=
                  std::string::npos,
              c.spec.kind == DeviceSpec::Kind::Recorder)
        << "the audio output's service description";
  }
}

// The console posts a thermal camera's palette to "/control/ImagingConfiguration-1" of the camera's
// address: the description names that path, and the model says what the camera is.
TEST(SimLayoutsTest, AThermalCameraNamesItsImagingControlAtTheRoot) {
  zttest::TempDir dir("simlayout");
  DeviceSpec spec = Camera(false);
  spec.thermal = true;
  // The error argument may be null when the caller does not want the text.
  ASSERT_TRUE(siminstall::WriteDeviceDirectory(spec, dir.Path("cam"), nullptr));
  const std::string description = ReadFile(dir.Path("cam/Public/Device.xml"));
  // Both elements are searched as one string, so the id must follow the type directly, without
  // white space. That ties this id to this type and not to another service's.
  EXPECT_NE(description.find("<serviceType>urn:schemas-varno-com:service:ImagingConfiguration:1</serviceType>"
                             "<serviceId>urn:varno-com:serviceId:ImagingConfiguration-1</serviceId>"),
            std::string::npos)
      << description;
  EXPECT_NE(description.find("<controlURL>/control/ImagingConfiguration-1</controlURL>"), std::string::npos)
      << description;
  // The description joins two properties of the spec: "fixed" since ptz is false, and "thermal"
  // from the flag set above.
  EXPECT_NE(description.find("<modelDescription>Simulated fixed thermal camera</modelDescription>"),
            std::string::npos)
      << description;
}

TEST(SimLayoutsTest, TheCameraConfigurationHoldsItsStream) {
  // The spec takes the lower-case name on the left, and the configuration must carry the spelling
  // on the right.
  const std::pair<const char*, const char*> codecs[] = {
      {"h264", "H264"}, {"mpeg4", "MPEG4"}, {"jpeg", "JPEG"}};
  for (const auto& codec : codecs) {
    zttest::TempDir dir("simlayout");
    DeviceSpec spec = Camera(false);
    spec.codec = codec.first;
    ASSERT_TRUE(siminstall::WriteDeviceDirectory(spec, dir.Path("cam"), nullptr));
    const std::string config = ReadFile(dir.Path("cam/Private/Config.xml"));
    // The address and codec come from the spec. Size, frame rate and session limit are set nowhere
    // in this test, so these values pin the defaults.
    for (const std::string& element :
         {std::string("<TransportURL>rtsp://127.0.0.1:8554/cam1</TransportURL>"),
          "<Codec>" + std::string(codec.second) + "</Codec>", std::string("<Width>640</Width>"),
          std::string("<Height>480</Height>"), std::string("<FrameRate>25</FrameRate>"),
          std::string("<MaxSessions>16</MaxSessions>")})
      EXPECT_NE(config.find(element), std::string::npos) << element << "\n" << config;
  }
  zttest::TempDir dir("simlayout");
  DeviceSpec spec = Camera(false);
  // A codec outside the table is refused rather than written through, and the message has to name
  // the offending value.
  spec.codec = "vp8";
  std::string error;
  EXPECT_FALSE(siminstall::WriteDeviceDirectory(spec, dir.Path("cam"), &error));
  EXPECT_NE(error.find("vp8"), std::string::npos) << error;
}

// Each camera a group of its own, counted up from 239.255.90.1: 250 to a third octet, so that no
// group ends in 0 or 255, and back to the first after the 160th third octet.
TEST(SimLayoutsTest, EachCameraStreamsMulticastToAGroupOfItsOwn) {
  // The expected groups follow from the ordinal less one, divided by 250. For 251 that is 250:
  // quotient 1, remainder 0, hence 91.1. For 40000 it is 39999: quotient 159, remainder 249, hence
  // 249.250. One more makes the quotient 160, which starts again at 90.1. Ordinal 0 shares the
  // group of ordinal 1.
  const struct {
    int ordinal;
    const char* url;
  } kCases[] = {{0, "rtp://239.255.90.1:46000"},        {1, "rtp://239.255.90.1:46000"},
                {2, "rtp://239.255.90.2:46000"},        {250, "rtp://239.255.90.250:46000"},
                {251, "rtp://239.255.91.1:46000"},      {501, "rtp://239.255.92.1:46000"},
                {40000, "rtp://239.255.249.250:46000"}, {40001, "rtp://239.255.90.1:46000"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.ordinal);
    EXPECT_EQ(siminstall::CameraMulticastUrl(c.ordinal), c.url);
  }
}

// A PTZ camera says its type to the console and carries its scripts in its configuration; a
// rewrite replaces them, and a fixed camera has neither.
TEST(SimLayoutsTest, APtzCameraHoldsItsTypeAndScripts) {
  zttest::TempDir dir("simlayout");
  DeviceSpec spec = Camera(true);
  // Includes 99, the highest number that the expected section below allows through maxPresets.
  spec.presets = {1, 3, 99};
  spec.patterns = {2};
  ASSERT_TRUE(siminstall::WriteDeviceDirectory(spec, dir.Path("cam"), nullptr));
  EXPECT_NE(ReadFile(dir.Path("cam/Public/Device.xml")).find("</UDN><CameraType>1</CameraType>"),
            std::string::npos);
  // Matched as one piece, so the order of the elements and the comma-separated form of the numbers
  // are fixed as well.
  const std::string section =
      "<configuration section=\"SimScripts\"><maxPresets>99</maxPresets><maxPatterns>8</maxPatterns>"
      "<presets>1,3,99</presets><patterns>2</patterns></configuration>";
  EXPECT_NE(ReadFile(dir.Path("cam/Private/Config.xml")).find(section), std::string::npos);
  // Just the presets are emptied. The pattern must survive the rewrite, and the presets element
  // must stay in place without content instead of being left out.
  spec.presets.clear();
  ASSERT_TRUE(siminstall::WriteDeviceDirectory(spec, dir.Path("cam"), nullptr));
  const std::string config = ReadFile(dir.Path("cam/Private/Config.xml"));
  EXPECT_NE(config.find("<presets></presets><patterns>2</patterns>"), std::string::npos) << config;
  // Equal first and last positions show that the rewrite replaced the section and did not append a
  // second one.
  EXPECT_EQ(config.find("section=\"SimScripts\""), config.rfind("section=\"SimScripts\"")) << config;

  // Written to a directory of its own, so that nothing of the PTZ camera can be found in it.
  ASSERT_TRUE(siminstall::WriteDeviceDirectory(Camera(false), dir.Path("fixed"), nullptr));
  EXPECT_EQ(ReadFile(dir.Path("fixed/Public/Device.xml")).find("CameraType"), std::string::npos);
  EXPECT_EQ(ReadFile(dir.Path("fixed/Private/Config.xml")).find("SimScripts"), std::string::npos);
}

TEST(SimLayoutsTest, ASecondWriteKeepsTheUdnsAndTheOtherSections) {
  zttest::TempDir dir("simlayout");
  const std::string path = dir.Path("array");
  DeviceSpec spec;
  spec.kind = DeviceSpec::Kind::AlarmArray;
  spec.name = "Array";
  spec.eventRouterUdn = "uuid:router-a";
  ASSERT_TRUE(siminstall::WriteDeviceDirectory(spec, path, nullptr));
  const Seen first = ReadRoot(path);
  // Must stop the test when it fails, because devices[0] and devices[1] are indexed below.
  ASSERT_EQ(first.devices.size(), 2u);
  // The runtime's own section and a key it stored since.
  std::string config = ReadFile(path + "/Private/Config.xml");
  // Inserted before the last closing tag, so the section becomes a sibling of those the writer
  // made and the file stays well-formed.
  config.insert(config.rfind("</configurations>"),
                "<configuration section=\"Varno\"><Varno><isDefault>0</isDefault></Varno></configuration>");
  // Write takes a path relative to the temporary directory, whereas path is already the full one
  // from dir.Path.
  dir.Write("array/Private/Config.xml", config);
  dir.Write("array/Private/device.key", "kept");
  // A private directory opened up since is closed again.
  ASSERT_EQ(::chmod((path + "/Private").c_str(), 0755), 0);

  spec.name = "Array renamed";
  spec.eventRouterUdn = "uuid:router-b";
  ASSERT_TRUE(siminstall::WriteDeviceDirectory(spec, path, nullptr));
  const Seen second = ReadRoot(path);
  // Identities are compared device by device in document order: root, then both embedded ones. The
  // serial number must stay as well, although the name and router have changed.
  EXPECT_EQ(second.udn, first.udn);
  ASSERT_EQ(second.devices.size(), 2u);
  EXPECT_EQ(second.devices[0].udn, first.devices[0].udn);
  EXPECT_EQ(second.devices[1].udn, first.devices[1].udn);
  EXPECT_EQ(second.serial, first.serial);
  EXPECT_EQ(second.name, "Array renamed");
  config = ReadFile(path + "/Private/Config.xml");
  // The foreign section survives, while the writer's own is replaced: the new router is present,
  // the old one gone, and EventReporting does not occur twice.
  EXPECT_NE(config.find("<isDefault>0</isDefault>"), std::string::npos) << config;
  EXPECT_NE(config.find("uuid:router-b"), std::string::npos) << config;
  EXPECT_EQ(config.find("uuid:router-a"), std::string::npos) << config;
  EXPECT_EQ(config.find("section=\"EventReporting\""), config.rfind("section=\"EventReporting\"")) << config;
  EXPECT_EQ(ReadFile(path + "/Private/device.key"), "kept");
  EXPECT_EQ(ModeOf(path + "/Private"), 0700);

  // A fresh directory gets UDNs of its own.
  zttest::TempDir other("simlayout");
  // The same spec as before, so a differing UDN shows that it is not derived from the spec's
  // contents.
  ASSERT_TRUE(siminstall::WriteDeviceDirectory(spec, other.Path("array"), nullptr));
  EXPECT_NE(ReadRoot(other.Path("array")).udn, first.udn);
}

TEST(SimLayoutsTest, AnUnusableEarlierUdnIsReplaced) {
  zttest::TempDir dir("simlayout");
  // Two earlier UDNs, one for the root and one for the embedded device. The second holds a quote
  // and markup, which would break the description if it were copied into it.
  dir.Write("cam/Public/Device.xml",
            "<root><device><UDN>uuid:1234-abcd</UDN><UDN>uuid:a\"/><b></UDN></device></root>");
  ASSERT_TRUE(siminstall::WriteDeviceDirectory(Camera(false), dir.Path("cam"), nullptr));
  const Seen root = ReadRoot(dir.Path("cam"));
  EXPECT_EQ(root.udn, "uuid:1234-abcd") << "an earlier UDN of plain characters is kept";
  ASSERT_EQ(root.devices.size(), 1u);
  // The replacement still has to be a uuid. With the quote gone as well, the unusable text cannot
  // have been carried over.
  EXPECT_NE(root.devices[0].udn.find("uuid:"), std::string::npos);
  EXPECT_EQ(root.devices[0].udn.find('"'), std::string::npos) << root.devices[0].udn;
}

TEST(SimLayoutsTest, FriendlyNamesRoundTripAndRefusals) {
  // The names cover UTF-8 beyond ASCII, the five characters XML reserves, the sequence "]]>", and
  // a literal "&amp;" that must come back as those five characters and not as a bare ampersand.
  for (const std::string& name : {std::string("Kamera Süd \xE2\x80\x93 Einfahrt"), std::string("<&\"' cam>"),
                                  std::string("]]> & &amp;")}) {
    zttest::TempDir dir("simlayout");
    DeviceSpec spec = Camera(true);
    spec.name = name;
    spec.eventRouterUdn = "uuid:<&>";
    ASSERT_TRUE(siminstall::WriteDeviceDirectory(spec, dir.Path("cam"), nullptr)) << name;
    const Seen root = ReadRoot(dir.Path("cam"));
    EXPECT_EQ(root.name, name);
    // The embedded base device carries the same friendly name. Access through at() throws if there
    // is no device, which fails the test instead of reading past the end.
    EXPECT_EQ(root.devices.at(0).name, name);
    // Checked in its escaped form, because ReadFile returns the raw bytes and does not parse them.
    EXPECT_NE(ReadFile(dir.Path("cam/Private/Config.xml")).find("uuid:&lt;&amp;&gt;"), std::string::npos);
  }
  struct Refused {
    const char* what;
    DeviceSpec spec;
  };
  DeviceSpec unnamed = Camera(false);
  unnamed.name.clear();
  DeviceSpec control = Camera(false);
  // XML 1.0 has no way to write the character 1, not even as a reference, so such a name cannot be
  // escaped and has to be refused.
  control.name = std::string("cam\x01");
  DeviceSpec empty;
  empty.kind = DeviceSpec::Kind::AlarmArray;
  empty.name = "a";
  empty.alarmInputs = 0;
  // The input count is bounded by 1 and 999: 0 and 1000 are refused, and 999 must pass at the end
  // of the test. The virtual array repeats these values, since it is a kind of its own.
  DeviceSpec big = empty;
  big.alarmInputs = 1000;
  DeviceSpec most = empty;
  most.alarmInputs = 999;
  DeviceSpec virtualEmpty;
  virtualEmpty.kind = DeviceSpec::Kind::VirtualAlarmArray;
  virtualEmpty.name = "v";
  virtualEmpty.alarmInputs = 0;
  DeviceSpec virtualBig = virtualEmpty;
  virtualBig.alarmInputs = 1000;
  DeviceSpec virtualMost = virtualEmpty;
  virtualMost.alarmInputs = 999;
  for (const Refused& r :
       {Refused{"no name", unnamed}, Refused{"a control character", control}, Refused{"no inputs", empty},
        Refused{"1000 inputs", big}, Refused{"a virtual array without inputs", virtualEmpty},
        Refused{"a virtual array of 1000 inputs", virtualBig}}) {
    zttest::TempDir dir("simlayout");
    std::string error;
    EXPECT_FALSE(siminstall::WriteDeviceDirectory(r.spec, dir.Path("d"), &error)) << r.what;
    // A refusal has to give a reason as well as return false.
    EXPECT_FALSE(error.empty()) << r.what;
  }
  zttest::TempDir dir("simlayout");
  EXPECT_TRUE(siminstall::WriteDeviceDirectory(most, dir.Path("d"), nullptr));
  EXPECT_TRUE(siminstall::WriteDeviceDirectory(virtualMost, dir.Path("v"), nullptr));
}
