// InstallCoreTest.cpp: the installation file's reading, the state root, restart limits and the run's files.
#include "InstallCore.h"
#include "RunFile.h"

#include "Panel.h"
#include "System/SmBulkRecords.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using siminstall::Installation;
using siminstall::PlannedDevice;

// The body is put in as it stands, so the tests write their own entities (such as &amp;amp; for an
// ampersand) and can pass elements that are not allowed.
std::string File(const std::string& body) {
  return "<?xml version=\"1.0\"?><installation>" + body + "</installation>";
}

TEST(InstallationFileTest, TheDefaultInstallationIsTheOneOfTheDecision) {
  Installation plan;
  std::string error;
  // The text goes through the same reader as an operator's file, so the default has to keep the
  // reader's rules as well as hold the values checked below.
  ASSERT_TRUE(siminstall::ParseInstallation(siminstall::DefaultInstallationText(), &plan, &error)) << error;
  EXPECT_EQ(plan.address, "127.0.0.1");
  EXPECT_EQ(plan.smBasePort, 60000);
  EXPECT_EQ(plan.ptzPort, 59876);
  EXPECT_EQ(plan.rtspPort, 8554);
  EXPECT_EQ(
      plan.smConfig,
      (std::vector<std::pair<std::string, std::string>>{
          {"SYS_CFG_SmtpAddr", "127.0.0.1"}, {"SYS_CFG_PTZLockCB", "1"}, {"SYS_CFG_PTZLockTime", "45"}}));
  // Fatal, since the checks below index the five devices directly.
  ASSERT_EQ(plan.devices.size(), 5U);
  const struct {
    PlannedDevice::Kind kind;
    const char* name;
    const char* codec;
    bool ptz;
    bool thermal;
  } expected[] = {{PlannedDevice::Kind::Camera, "Camera 1", "h264", true, false},
                  {PlannedDevice::Kind::Camera, "Camera 2", "mpeg4", false, false},
                  {PlannedDevice::Kind::Camera, "Camera 3", "jpeg", false, true},
                  {PlannedDevice::Kind::AlarmArray, "Alarm array", "", false, false},
                  {PlannedDevice::Kind::Recorder, "Recorder", "", false, false}};
  // Kinds and names are compared in file order. The order matters beyond this test: the functions
  // that take a list of UDNs match them to the devices by index.
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(plan.devices[i].kind, expected[i].kind);
    EXPECT_EQ(plan.devices[i].name, expected[i].name);
    EXPECT_EQ(plan.devices[i].codec, expected[i].codec);
    EXPECT_EQ(plan.devices[i].ptz, expected[i].ptz);
    EXPECT_EQ(plan.devices[i].thermal, expected[i].thermal);
  }
  // Camera 1 is the plan's only PTZ camera, and the reader refuses presets and patterns on a
  // camera without PTZ.
  EXPECT_EQ(plan.devices[0].presets, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(plan.devices[0].patterns, (std::vector<int>{1, 2}));
  EXPECT_EQ(plan.devices[3].alarmInputs, 8);
  EXPECT_EQ(plan.devices[3].relays, 4);
  EXPECT_EQ(plan.devices[4].channels, 4);
  // The recorder holds recordings of every camera, a locked and an open one among them.
  const auto& recordings = plan.devices[4].recordings;
  for (const char* camera : {"Camera 1", "Camera 2", "Camera 3"})
    EXPECT_TRUE(std::any_of(recordings.begin(), recordings.end(), [&](const siminstall::PlannedRecording& r) {
      return r.camera == camera;
    })) << camera;
  // Priority 4 marks the locked recording, and an empty end the one still open.
  EXPECT_TRUE(std::any_of(recordings.begin(), recordings.end(),
                          [](const siminstall::PlannedRecording& r) { return r.priority == 4; }));
  EXPECT_TRUE(std::any_of(recordings.begin(), recordings.end(),
                          [](const siminstall::PlannedRecording& r) { return r.end.empty(); }));
}

// A recorder's recordings name cameras of the installation; its table names them by UDN, with
// relative times counted back from when it is written, and the codec its playback is sent in (the
// camera's H.264, else MPEG-4).
TEST(InstallationFileTest, ARecordersRecordingsBecomeItsTableWithTheCamerasUdns) {
  // The second camera's name holds an ampersand, written as an entity in the file. The recording
  // that names it finds it only when both names are compared in their decoded form.
  const std::string cameras = "<camera name=\"C1\" codec=\"h264\"/><camera name=\"C&amp;2\" codec=\"jpeg\"/>";
  Installation plan;
  std::string error;
  ASSERT_TRUE(siminstall::ParseInstallation(
      File(cameras +
           "<recorder name=\"R\">"
           "<recording camera=\"C1\" start=\"2026-12-28T10:00:00.480\" end=\"2026-12-28T11:00:00\"/>"
           "<recording camera=\"C&amp;2\" start=\"-3600\" end=\"-60\" type=\"AlarmRecord\" priority=\"4\"/>"
           "<recording camera=\"C1\" start=\"-1\" type=\"MarkRecord\" priority=\"0\"/>"
           "</recorder>"),
      &plan, &error))
      << error;
  ASSERT_EQ(plan.devices[2].recordings.size(), 3U);
  // The first recording gives neither type nor priority, so these are the reader's defaults. The
  // last one gives priority 0, which has to stay 0 and not be taken for a missing value.
  EXPECT_EQ(plan.devices[2].recordings[0].type, "TimedRecord");
  EXPECT_EQ(plan.devices[2].recordings[0].priority, 2);
  const long now = 1798452000;  // 2026-12-28T10:00:00
  // The UDN list stands in for what the devices reported, one per device in plan order, so index 2
  // is the recorder itself. Absolute times are copied as written, with or without milliseconds.
  // Relative ones are counted from `now`: -3600 gives 09:00:00.000, -60 gives 09:59:00.000 and -1
  // gives 09:59:59.000. An end that was not given stays empty, and the ampersand in the UDN is
  // escaped again.
  EXPECT_EQ(siminstall::RecordingsTableText(plan, 2, {"uuid:c1", "uuid:c&2", "uuid:r"}, now),
            "<?xml version=\"1.0\"?>\n<recordings>\n"
            "  <recording camera=\"uuid:c1\" start=\"2026-12-28T10:00:00.480\" end=\"2026-12-28T11:00:00\" "
            "type=\"TimedRecord\" priority=\"2\" codec=\"h264\"/>\n"
            "  <recording camera=\"uuid:c&amp;2\" start=\"2026-12-28T09:00:00.000\" "
            "end=\"2026-12-28T09:59:00.000\" "
            "type=\"AlarmRecord\" priority=\"4\" codec=\"mpeg4\"/>\n"
            "  <recording camera=\"uuid:c1\" start=\"2026-12-28T09:59:59.000\" end=\"\" type=\"MarkRecord\" "
            "priority=\"0\" codec=\"h264\"/>\n"
            "</recordings>\n");
  // A camera that gave no UDN is left out; a device that is no recorder has an empty table.
  EXPECT_EQ(siminstall::RecordingsTableText(plan, 2, {"uuid:c1", "", "uuid:r"}, now).find("c&amp;2"),
            std::string::npos);
  // Index 0 is a camera. Its table is still a whole document with an empty list, so a reader needs
  // no special case for it.
  EXPECT_EQ(siminstall::RecordingsTableText(plan, 0, {"uuid:c1", "uuid:c2", "uuid:r"}, now),
            "<?xml version=\"1.0\"?>\n<recordings>\n</recordings>\n");

  // Exactly kMaxRecordings recordings: read as they are below, and refused with one more.
  std::string atBound;
  for (std::size_t i = 0; i < siminstall::kMaxRecordings; ++i)
    atBound += "<recording camera=\"C1\" start=\"-1\"/>";
  // The recording has to name a camera: an unknown name is refused, and so is the recorder's own.
  // Times are UTC without any suffix, so both "Z" and an offset are refused. A relative time is a
  // minus sign and 1 to 999999999 seconds: "-0" and the ten digits of "-1000000000" fall outside.
  // Each message quotes or names the part at fault, which is what the fragments look for.
  const struct {
    std::string recording;
    const char* says;
  } refused[] = {
      {"<recording start=\"-1\"/>", "names no camera"},
      {"<recording camera=\"C9\" start=\"-1\"/>", "a recording of \"C9\", which is no camera"},
      {"<recording camera=\"R\" start=\"-1\"/>", "which is no camera"},
      {"<recording camera=\"C1\"/>", "start \"\" is no UTC time"},
      {"<recording camera=\"C1\" start=\"2026-12-28T10:00:00Z\"/>", "is no UTC time"},
      {"<recording camera=\"C1\" start=\"2026-12-28T10:00:00+01:00\"/>", "is no UTC time"},
      {"<recording camera=\"C1\" start=\"2026-12-28T10:00:00-01:00\"/>", "is no UTC time"},
      {"<recording camera=\"C1\" start=\"-0\"/>", "is no UTC time"},
      {"<recording camera=\"C1\" start=\"-1000000000\"/>", "is no UTC time"},
      {"<recording camera=\"C1\" start=\"-1\" end=\"soon\"/>", "end \"soon\" is no UTC time"},
      {"<recording camera=\"C1\" start=\"-1\" type=\"AllRecord\"/>", "type \"AllRecord\" is no record type"},
      {"<recording camera=\"C1\" start=\"-1\" priority=\"6\"/>", "priority must be a number from 0 to 5"},
      {atBound + "<recording camera=\"C1\" start=\"-1\"/>", "more than 1000 recordings"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.recording.substr(0, 120));
    EXPECT_FALSE(siminstall::ParseInstallation(
        File(cameras + "<recorder name=\"R\">" + c.recording + "</recorder>"), &plan, &error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  // At the bound, and at the bounds of the forms, the recordings are read.
  for (const std::string& body :
       {atBound, std::string("<recording camera=\"C1\" start=\"-999999999\" priority=\"5\"/>")}) {
    // The longest relative time and the highest priority are accepted here, next to their refused
    // neighbours above (-1000000000 and 6).
    EXPECT_TRUE(siminstall::ParseInstallation(File(cameras + "<recorder name=\"R\">" + body + "</recorder>"),
                                              &plan, &error))
        << error;
  }
}

// A recorder records the cameras it names, or every camera; each camera's recorder is the first that
// records it.
TEST(InstallationFileTest, RecordersNameTheCamerasTheyRecord) {
  const std::string cameras =
      "<camera name=\"C1\" codec=\"h264\"/><camera name=\"C2\" codec=\"mpeg4\"/>"
      "<camera name=\"C3\" codec=\"jpeg\"/>";
  Installation plan;
  std::string error;
  // R1 names one camera and R2 none, which means all of them. C2 is therefore recorded by both and
  // goes to R1, the earlier one in the file, while C1 and C3 are left to R2.
  ASSERT_TRUE(siminstall::ParseInstallation(
      File(cameras + "<recorder name=\"R1\"><records camera=\"C2\"/></recorder><recorder name=\"R2\"/>"),
      &plan, &error))
      << error;
  ASSERT_EQ(plan.devices.size(), 5U);
  EXPECT_EQ(plan.devices[3].records, std::vector<std::string>{"C2"});
  // An empty list stands for every camera, so code that reads `records` must not take it for a
  // recorder without cameras.
  EXPECT_TRUE(plan.devices[4].records.empty());
  // UDNs are matched to devices by index, and the pairs come out in the order of the cameras, not
  // of the recorders.
  EXPECT_EQ(siminstall::RecorderAssociations(plan, {"uuid:c1", "uuid:c2", "uuid:c3", "uuid:r1", "uuid:r2"}),
            (std::vector<std::pair<std::string, std::string>>{
                {"uuid:c1", "uuid:r2"}, {"uuid:c2", "uuid:r1"}, {"uuid:c3", "uuid:r2"}}));
  // A device without a UDN is left out, and a recorder that names cameras records no other.
  EXPECT_EQ(siminstall::RecorderAssociations(plan, {"uuid:c1", "", "uuid:c3", "uuid:r1", ""}),
            (std::vector<std::pair<std::string, std::string>>{}));
  // The list may be shorter than the plan. Devices past its end count as having no UDN, so with
  // both recorders missing no pair is made.
  EXPECT_EQ(siminstall::RecorderAssociations(plan, {"uuid:c1", "uuid:c2"}),
            (std::vector<std::pair<std::string, std::string>>{}));

  std::string names32;
  // None of these 32 names is a camera of the file. That tells the two checks apart: at 32 the
  // answer is about an unknown camera, at 33 it is about the number, so the count is checked
  // before the names are looked up.
  for (int i = 0; i < 32; ++i) names32 += "<records camera=\"n" + std::to_string(i) + "\"/>";
  const struct {
    std::string body;
    const char* says;
  } refused[] = {
      {"<recorder name=\"R\"><records camera=\"C9\"/></recorder>", "records \"C9\", which is no camera"},
      {"<recorder name=\"R\"><records camera=\"R\"/></recorder>", "which is no camera"},
      {"<recorder name=\"R\"><records/></recorder>", "names no camera"},
      {"<recorder name=\"R\"><records camera=\"C1\"/><records camera=\"C1\"/></recorder>", "recorded twice"},
      {"<recorder name=\"R\"><camera camera=\"C1\"/></recorder>", "unknown element <camera>"},
      // At the bound the names are read (and then found to be no cameras); one more is refused first.
      {"<recorder name=\"R\">" + names32 + "</recorder>", "which is no camera"},
      {"<recorder name=\"R\">" + names32 + "<records camera=\"x\"/></recorder>",
       "more than 32 recorded cameras"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.body.substr(0, 120));
    EXPECT_FALSE(siminstall::ParseInstallation(File(cameras + c.body), &plan, &error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

// The default installation as an operator meets it: numbers, places, groups, the PTZ camera's type
// and Camera 1's sound, written into the registry beside the recorder associations.
TEST(InstallationFileTest, TheDefaultPlanSeedsTheRegistryWithPlacesNumbersGroupsAndSound) {
  Installation plan;
  std::string error;
  ASSERT_TRUE(siminstall::ParseInstallation(siminstall::DefaultInstallationText(), &plan, &error)) << error;
  using A = siminstall::SeededAttribute;
  // The order is part of the result: first the recorder association of each camera, then the
  // devices in plan order, each with its place, number, groups, camera type and sound as far as it
  // has them. The recorder's UDN holds a slash to show the two spellings: plain in "SYS_NvrAssoc",
  // as "&slash;" in "audioAssoc". Camera 1, the PTZ camera, is the one that gets a "CameraType".
  const std::vector<A> expected = {
      {"uuid:c1", "SYS_NvrAssoc", "uuid:r/1"},
      {"uuid:c2", "SYS_NvrAssoc", "uuid:r/1"},
      {"uuid:c3", "SYS_NvrAssoc", "uuid:r/1"},
      {"uuid:c1", "SYS_Location", "Main building/Lobby"},
      {"uuid:c1", "SYS_CameraNumber", "1"},
      {"uuid:c1", "SYS_CameraGroups", "Entrances"},
      {"uuid:c1", "CameraType", "1"},
      {"uuid:c1", "audioAssoc", "uuid:r&slash;1"},
      {"uuid:c2", "SYS_Location", "Main building/Car park"},
      {"uuid:c2", "SYS_CameraNumber", "2"},
      {"uuid:c2", "SYS_CameraGroups", "Entrances/Outdoor"},
      {"uuid:c3", "SYS_Location", "Warehouse"},
      {"uuid:c3", "SYS_CameraNumber", "3"},
      {"uuid:c3", "SYS_CameraGroups", "Outdoor"},
      {"uuid:a", "SYS_Location", "Main building"},
      {"uuid:r/1", "SYS_Location", "Warehouse"},
  };
  EXPECT_EQ(siminstall::SeededAttributes(plan, {"uuid:c1", "uuid:c2", "uuid:c3", "uuid:a", "uuid:r/1"}),
            expected);
  // Without the recorder's UDN its association and the sound that names it are left out.
  const std::vector<A> partial = siminstall::SeededAttributes(plan, {"uuid:c1"});
  EXPECT_TRUE(
      std::none_of(partial.begin(), partial.end(), [](const A& a) { return a.name == "audioAssoc"; }));
  EXPECT_EQ(partial.size(), 4U);

  // Exactly at the bound for places and groups, which counts bytes and not characters.
  const std::string place128(128, 'p');
  // Places and groups are levels separated by slashes, and a slash at the start, at the end or
  // doubled makes an empty level. Bytes C2 85 are the control character U+0085, valid UTF-8 and
  // still refused. A camera may not name itself as its source of sound, and an empty name has an
  // error of its own. A recorder may have a place as well.
  const struct {
    std::string body;
    const char* says;  // nullptr: read
  } cases[] = {
      {"<camera name=\"C\" codec=\"h264\" number=\"9999\" location=\"" + place128 + "\" groups=\"" +
           place128 + "\"/>",
       nullptr},
      {"<camera name=\"C\" codec=\"h264\" number=\"10000\"/>", "number must be a number from 1 to 9999"},
      {"<camera name=\"C\" codec=\"h264\" number=\"0\"/>", "number must be a number from 1 to 9999"},
      {"<camera name=\"C\" codec=\"h264\" location=\"" + place128 + "p\"/>",
       "location is longer than 128 bytes"},
      {"<camera name=\"C\" codec=\"h264\" groups=\"" + place128 + "p\"/>", "groups is longer than 128 bytes"},
      {"<camera name=\"C\" codec=\"h264\" location=\"\"/>", "location is empty"},
      {"<camera name=\"C\" codec=\"h264\" location=\"/Hall\"/>", "location has an empty level"},
      {"<camera name=\"C\" codec=\"h264\" location=\"Hall/\"/>", "location has an empty level"},
      {"<camera name=\"C\" codec=\"h264\" groups=\"A//B\"/>", "groups has an empty level"},
      {"<camera name=\"C\" codec=\"h264\" location=\"Ha\xC2\x85ll\"/>", "location is not plain UTF-8"},
      {"<camera name=\"C\" codec=\"h264\" audio=\"C\"/>", "audio names no other device"},
      {"<camera name=\"C\" codec=\"h264\" audio=\"Nobody\"/>", "audio names no other device"},
      {"<camera name=\"C\" codec=\"h264\" audio=\"\"/>", "audio names no device"},
      {"<recorder name=\"R\" location=\"Hall\"/>", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body.substr(0, 80));
    // A fresh plan for each case, so nothing read from one file can make the next one pass.
    Installation read;
    const bool ok = siminstall::ParseInstallation(File(c.body), &read, &error);
    if (c.says == nullptr) {
      EXPECT_TRUE(ok) << error;
    } else {
      EXPECT_FALSE(ok);
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
  }
}

TEST(InstallationFileTest, ADeviceMayRunOnAnAddressOfItsOwn) {
  Installation plan;
  std::string error;
  ASSERT_TRUE(siminstall::ParseInstallation(
      File("<camera name=\"C1\" codec=\"h264\"/><camera name=\"IP\" codec=\"h264\" address=\"127.0.0.20\"/>"),
      &plan, &error))
      << error;
  ASSERT_EQ(plan.devices.size(), 2U);
  // Empty means "use the installation's address", so a caller has to look at that one when this is
  // empty.
  EXPECT_TRUE(plan.devices[0].address.empty()) << "the others keep the installation's address";
  EXPECT_EQ(plan.devices[1].address, "127.0.0.20");
}

TEST(InstallationFileTest, BoundsAndMistakesAreRefusedWithTheirPlaceNamed) {
  // At the bound and one byte past it: a pair like this is used for the limits below, so that a
  // limit moved by one shows in either direction.
  const std::string name64(64, 'n');
  const std::string name65(65, 'n');
  std::string many;
  // 32 devices, the most a file may have. The cases add a recorder, a relay or an alarm to it,
  // because all kinds count toward the same limit.
  for (int i = 0; i < 32; ++i) many += "<recorder name=\"r" + std::to_string(i) + "\"/>";
  std::string configs;
  for (int i = 0; i < 32; ++i) configs += "<config name=\"SYS_CFG_K" + std::to_string(i) + "\" value=\"v\"/>";
  // The recorder is there because a file without any device is refused, which would hide what a
  // case says about <systemManager>.
  const auto config = [](const std::string& body) {
    return File("<systemManager>" + body + "</systemManager><recorder name=\"R\"/>");
  };
  // The 8 characters of the prefix and 56 more make 64, the longest key allowed. The case with one
  // K more is refused.
  const std::string key64 = "SYS_CFG_" + std::string(56, 'K');
  // Blanks after the root element are legal XML, so the file can be filled up to exactly
  // kMaxFileBytes and stay well-formed. One more blank is then refused for the size alone.
  std::string atBound = File("<recorder name=\"R\"/>");
  atBound += std::string(siminstall::kMaxFileBytes - atBound.size(), ' ');
  // `says` is a fragment of the error, chosen to name the place or the rule. The system manager
  // takes basePort and the port after it, so 65534 is the highest base, and with base 7000 both
  // the PTZ and the RTSP port are refused at 7001. Names are shared by all kinds of device, which
  // is why a relay cannot take an alarm's. In "<alarm> 2" the number is the device's place among
  // all devices, not among the alarms.
  const struct {
    std::string text;
    bool ok;
    const char* says;
  } cases[] = {
      {File("<camera name=\"C\" codec=\"h264\"/>"), true, ""},
      {File("<camera name=\"Caméra\" codec=\"jpeg\" ptz=\"false\"/>"), true, ""},
      {File("<camera name=\"" + name64 + "\" codec=\"h264\"/>"), true, ""},
      {File("<camera name=\"" + name65 + "\" codec=\"h264\"/>"), false, "longer than 64"},
      {File("<camera name=\"\" codec=\"h264\"/>"), false, "name is missing"},
      {File("<camera codec=\"h264\"/>"), false, "name is missing"},
      {File("<camera name=\"a&#9;b\" codec=\"h264\"/>"), false, "plain UTF-8"},
      // A C1 control the XML reader lets through: the RTSP server would refuse it as a label.
      {File("<camera name=\"a&#133;b\" codec=\"h264\"/>"), false, "plain UTF-8"},
      {File("<camera name=\"a&#160;b\" codec=\"h264\"/>"), true, ""},
      {File("<camera name=\"C\" codec=\"h265\"/>"), false, "codec must be"},
      {File("<camera name=\"C\" codec=\"h264\" ptz=\"yes\"/>"), false, "ptz must be"},
      {File("<camera name=\"C\" codec=\"h264\" thermal=\"true\"/>"), true, ""},
      {File("<camera name=\"C\" codec=\"h264\" thermal=\"yes\"/>"), false, "thermal must be"},
      {File("<camera name=\"C\" codec=\"h264\" ptz=\"true\" presets=\"1,99\" patterns=\"8\"/>"), true, ""},
      {File("<camera name=\"C\" codec=\"h264\" ptz=\"true\" presets=\"\" patterns=\"\"/>"), true, ""},
      {File("<camera name=\"C\" codec=\"h264\" ptz=\"true\" presets=\"100\"/>"), false,
       "presets must be a number from 1 to 99"},
      {File("<camera name=\"C\" codec=\"h264\" ptz=\"true\" presets=\"0\"/>"), false, "presets must be"},
      {File("<camera name=\"C\" codec=\"h264\" ptz=\"true\" patterns=\"9\"/>"), false,
       "patterns must be a number from 1 to 8"},
      {File("<camera name=\"C\" codec=\"h264\" ptz=\"true\" presets=\"1,\"/>"), false, "presets must be"},
      {File("<camera name=\"C\" codec=\"h264\" ptz=\"true\" presets=\"1, 2\"/>"), false, "presets must be"},
      {File("<camera name=\"C\" codec=\"h264\" ptz=\"true\" presets=\"3,1,3\"/>"), false, "lists 3 twice"},
      {File("<camera name=\"C\" codec=\"h264\" presets=\"1\"/>"), false, "need a PTZ camera"},
      {File("<camera name=\"C\" codec=\"h264\" address=\"127.0.0.20\"/>"), true, ""},
      {File("<camera name=\"C\" codec=\"h264\" address=\"127.0.0.256\"/>"), false, "address must be an IPv4"},
      {File("<recorder name=\"R\" address=\"\"/>"), false, "address must be an IPv4"},
      {File("<camera name=\"C\" codec=\"h264\"/><recorder name=\"C\"/>"), false, "is taken"},
      {File("<alarmArray name=\"A\" inputs=\"64\" relays=\"1\"/>"), true, ""},
      {File("<alarmArray name=\"A\" inputs=\"65\"/>"), false, "inputs must be a number from 1 to 64"},
      {File("<alarmArray name=\"A\" inputs=\"0\"/>"), false, "inputs must be"},
      {File("<alarmArray name=\"A\" relays=\"0\"/>"), false, "relays must be"},
      {File("<virtualAlarmArray name=\"V\" inputs=\"64\"/>"), true, ""},
      {File("<virtualAlarmArray name=\"V\" inputs=\"65\"/>"), false, "inputs must be a number from 1 to 64"},
      {File("<virtualAlarmArray name=\"V\" inputs=\"0\"/>"), false, "inputs must be"},
      {File("<virtualAlarmArray name=\"A\"/><alarmArray name=\"A\"/>"), false, "is taken"},
      {File("<encoder name=\"E\"/>"), true, ""},
      {File("<encoder name=\"E\"/><camera name=\"E\" codec=\"h264\"/>"), false, "is taken"},
      {File("<relay name=\"R\"/><alarm name=\"A\"/>"), true, ""},
      {File("<relay name=\"" + name64 + "\"/>"), true, ""},
      {File("<relay name=\"" + name65 + "\"/>"), false, "<relay> 1: name is longer than 64"},
      {File("<alarm name=\"" + name65 + "\"/>"), false, "<alarm> 1: name is longer than 64"},
      {File("<relay/>"), false, "<relay> 1: name is missing"},
      {File("<alarm name=\"\"/>"), false, "<alarm> 1: name is missing"},
      {File("<relay name=\"a&#9;b\"/>"), false, "plain UTF-8"},
      {File("<alarm name=\"a&#133;b\"/>"), false, "plain UTF-8"},
      {File("<relay name=\"D\"/><alarm name=\"D\"/>"), false, "<alarm> 2: name \"D\" is taken"},
      {File("<alarm name=\"D\"/><relay name=\"D\"/>"), false, "<relay> 2: name \"D\" is taken"},
      {File("<relay name=\"R\" address=\"127.0.0.21\"/>"), true, ""},
      {File("<alarm name=\"A\" address=\"nowhere\"/>"), false, "address must be an IPv4"},
      {File(many + "<relay name=\"one too many\"/>"), false, "more than 32 devices"},
      {File(many + "<alarm name=\"one too many\"/>"), false, "more than 32 devices"},
      {File("<recorder name=\"R\" channels=\"-1\"/>"), false, "channels must be"},
      {File("<recorder name=\"R\" channels=\"4x\"/>"), false, "channels must be"},
      {File(many), true, ""},
      {File(many + "<recorder name=\"one too many\"/>"), false, "more than 32 devices"},
      {File(""), false, "no device"},
      {File("<speaker name=\"S\"/>"), false, "unknown element <speaker>"},
      {"<devices/>", false, "not <installation>"},
      {"<installation>", false, "not well-formed"},
      {File("<systemManager basePort=\"65534\"/><recorder name=\"R\"/>"), true, ""},
      {File("<systemManager basePort=\"65535\"/><recorder name=\"R\"/>"), false, "basePort must be"},
      {File("<systemManager address=\"localhost\"/><recorder name=\"R\"/>"), false, "no IPv4 address"},
      {File("<systemManager/><systemManager/><recorder name=\"R\"/>"), false, "twice"},
      {File("<systemManager basePort=\"7000\" ptzPort=\"7001\"/><recorder name=\"R\"/>"), false,
       "one of the system manager's ports"},
      {File("<systemManager basePort=\"7000\" ptzPort=\"0\"/><rtsp port=\"7001\"/><recorder name=\"R\"/>"),
       false, "taken by the system manager"},
      {config(configs), true, ""},
      {config(configs + "<config name=\"SYS_CFG_More\" value=\"v\"/>"), false, "more than 32 <config>"},
      {config("<config name=\"" + key64 + "\" value=\"\"/>"), true, ""},
      {config("<config name=\"" + key64 + "K\" value=\"v\"/>"), false, "no SYS_CFG_ key"},
      // The store's own settings are not the file's to set.
      {config("<config name=\"login_first_delay_ms\" value=\"0\"/>"), false, "no SYS_CFG_ key"},
      {config("<config name=\"SYS_CFG_\" value=\"v\"/>"), false, "no SYS_CFG_ key"},
      {config("<config name=\"SYS_CFG_A B\" value=\"v\"/>"), false, "no SYS_CFG_ key"},
      {config("<config value=\"v\"/>"), false, "no SYS_CFG_ key"},
      {config("<config name=\"SYS_CFG_A\"/>"), false, "has no value"},
      {config("<config name=\"SYS_CFG_A\" value=\"" + std::string(128, 'v') + "\"/>"), true, ""},
      {config("<config name=\"SYS_CFG_A\" value=\"" + std::string(129, 'v') + "\"/>"), false, "at most 128"},
      {config("<config name=\"SYS_CFG_A\" value=\"a&#10;b\"/>"), false, "plain UTF-8"},
      {config("<config name=\"SYS_CFG_A\" value=\"1\"/><config name=\"SYS_CFG_A\" value=\"2\"/>"), false,
       "given twice"},
      {config("<setting name=\"SYS_CFG_A\" value=\"1\"/>"), false, "unknown element <setting>"},
      // What the console reads at its start comes in the forms its system page stores.
      {config("<config name=\"SYS_CFG_SmtpAddr\" value=\"10.0.0.25\"/>"), true, ""},
      {config("<config name=\"SYS_CFG_SmtpAddr\" value=\"mail.example\"/>"), false, "no IPv4 address"},
      {config("<config name=\"SYS_CFG_PTZLockCB\" value=\"0\"/>"), true, ""},
      {config("<config name=\"SYS_CFG_PTZLockCB\" value=\"2\"/>"), true, ""},
      {config("<config name=\"SYS_CFG_PTZLockCB\" value=\"3\"/>"), false, "from 0 to 2"},
      {config("<config name=\"SYS_CFG_PTZLockCB\" value=\"-1\"/>"), false, "from 0 to 2"},
      {config("<config name=\"SYS_CFG_PTZLockTime\" value=\"1\"/>"), true, ""},
      {config("<config name=\"SYS_CFG_PTZLockTime\" value=\"0\"/>"), false, "from 1 to 259200"},
      {config("<config name=\"SYS_CFG_PTZLockTime\" value=\"259200\"/>"), true, ""},
      {config("<config name=\"SYS_CFG_PTZLockTime\" value=\"259201\"/>"), false, "from 1 to 259200"},
      {config("<config name=\"SYS_CFG_PTZLockTime\" value=\"45 min\"/>"), false, "from 1 to 259200"},
      {File("<rtsp port=\"0\"/><recorder name=\"R\"/>"), false, "port must be"},
      {File("<rtsp port=\"65535\"/><recorder name=\"R\"/>"), true, ""},
      {File("<rtsp port=\"65536\"/><recorder name=\"R\"/>"), false, "port must be"},
      // Six digits at most, leading zeros counted.
      {File("<rtsp port=\"065535\"/><recorder name=\"R\"/>"), true, ""},
      {File("<rtsp port=\"0065535\"/><recorder name=\"R\"/>"), false, "port must be"},
      {atBound, true, ""},
      {atBound + " ", false, "larger than"},
      {File("<recorder name=\"R\"/>") + std::string(64 * 1024, ' '), false, "larger than"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 160));
    Installation plan;
    // No port a file could give, so it shows whether a refused file has touched the plan. The
    // reader must fill in the caller's plan only once the whole file has passed.
    plan.rtspPort = -1;
    std::string error;
    EXPECT_EQ(siminstall::ParseInstallation(c.text, &plan, &error), c.ok) << error;
    if (c.ok) {
      EXPECT_FALSE(plan.devices.empty());
    } else {
      // The accepted cases have an empty fragment, which any error would contain. For that reason
      // it is compared on failure only.
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
      EXPECT_EQ(plan.rtspPort, -1) << "nothing is written on failure";
    }
  }
}

// The three devices alternate in kind to show that the plan keeps the order of the file and does
// not gather equal kinds together.
TEST(InstallationFileTest, SingleRelaysAndAlarmInputsAreKindsOfTheirOwn) {
  Installation plan;
  std::string error;
  ASSERT_TRUE(siminstall::ParseInstallation(
      File("<relay name=\"Door relay\"/><alarm name=\"Door contact\"/><relay name=\"Gate relay\"/>"), &plan,
      &error))
      << error;
  ASSERT_EQ(plan.devices.size(), 3U);
  EXPECT_EQ(plan.devices[0].kind, PlannedDevice::Kind::Relay);
  EXPECT_EQ(plan.devices[0].name, "Door relay");
  EXPECT_EQ(plan.devices[1].kind, PlannedDevice::Kind::Alarm);
  EXPECT_EQ(plan.devices[2].kind, PlannedDevice::Kind::Relay);
  // The kind's name is also its element in the installation file.
  EXPECT_EQ(siminstall::KindName(PlannedDevice::Kind::Relay), "relay");
  EXPECT_EQ(siminstall::KindName(PlannedDevice::Kind::Alarm), "alarm");
}

TEST(InstallationFileTest, APtzCamerasScriptsAreReadInTheirOrder) {
  Installation plan;
  std::string error;
  ASSERT_TRUE(siminstall::ParseInstallation(
      File("<camera name=\"P\" codec=\"h264\" ptz=\"true\" presets=\"5,2\" patterns=\"\"/>"), &plan, &error))
      << error;
  ASSERT_EQ(plan.devices.size(), 1U);
  // The list keeps the order it was written in and is not sorted: "5,2" stays 5, 2.
  EXPECT_EQ(plan.devices[0].presets, (std::vector<int>{5, 2}));
  // An attribute that is present and empty gives an empty list and is no error.
  EXPECT_TRUE(plan.devices[0].patterns.empty());
}

TEST(InstallationFileTest, NamesOfBadUtf8AreRefused) {
  // A lead byte without its continuation, an overlong form, a surrogate, a value past U+10FFFF and
  // the DEL character. The first four are no valid UTF-8 at all; the last is valid but a control
  // character.
  for (const std::string& name : {std::string("\xC3"), std::string("\xC0\xAF"), std::string("\xED\xA0\x80"),
                                  std::string("\xF4\x90\x80\x80"), std::string("a\x7F")}) {
    Installation plan;
    std::string error;
    const std::string text = File("<recorder name=\"" + name + "\"/>");
    // The XML parser may already refuse some of them: either way they never get through.
    EXPECT_FALSE(siminstall::ParseInstallation(text, &plan, &error)) << name;
  }
  Installation plan;
  std::string error;
  // A four-byte character, a blank and a three-byte one: names are not held to ASCII, nor to the
  // characters of two bytes.
  EXPECT_TRUE(siminstall::ParseInstallation(File("<recorder name=\"\xF0\x9F\x93\xB7 \xE2\x82\xAC\"/>"), &plan,
                                            &error))
      << error;
  // The check itself, for the forms the XML reader refuses before it: each
  // form's least and greatest value, and one past each.
  const struct {
    // The limits come from the second byte as much as from the first. After E0 it has to be at
    // least A0, after ED at most 9F, after F0 at least 90 and after F4 at most 8F. A check of lead
    // bytes and of the number of continuations alone would let the overlong forms and the
    // surrogates through.
    const char* what;
    std::string name;
    bool plain;
  } kForms[] = {
      {"two-byte overlong", "\xC0\xAF", false},
      {"two-byte overlong, highest", "\xC1\xBF", false},
      {"C1 control, lowest", "\xC2\x80", false},
      {"C1 control, highest", "\xC2\x9F", false},
      {"U+00A0", "\xC2\xA0", true},
      {"three-byte overlong", "\xE0\x9F\xBF", false},
      {"U+0800", "\xE0\xA0\x80", true},
      {"U+D7FF", "\xED\x9F\xBF", true},
      {"lowest surrogate", "\xED\xA0\x80", false},
      {"highest surrogate", "\xED\xBF\xBF", false},
      {"U+E000", "\xEE\x80\x80", true},
      {"four-byte overlong", "\xF0\x8F\xBF\xBF", false},
      {"U+10000", "\xF0\x90\x80\x80", true},
      {"U+10FFFF", "\xF4\x8F\xBF\xBF", true},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false},
      {"five-byte lead", "\xF8\x88\x80\x80\x80", false},
      {"continuation alone", "a\x80", false},
      {"continuation missing", "\xE2\x82", false},
      {"continuation missing at the end", "a\xC3", false},
      {"ASCII where a continuation belongs", "\xC3(", false},
      {"unit separator", "a\x1F", false},
      {"blank", " ", true},
      {"tilde", "~", true},
      {"DEL", "\x7F", false},
  };
  for (const auto& c : kForms) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(siminstall::IsPlainUtf8(c.name), c.plain);
    // Inside a longer text the check must go on past the first character and find its place again
    // after a long one. It also gives the cut-off forms a second meaning: "\xE2\x82" alone meets
    // the end of the text, and here a blank where a continuation belongs.
    EXPECT_EQ(siminstall::IsPlainUtf8("Camera " + c.name + " 1"), c.plain) << "inside a name";
  }
}

TEST(StateRootTest, TheOptionThenAnAbsoluteXdgStateHomeThenHome) {
  std::string error;
  // The option is taken as it is, without a directory of the program's own below it. The two
  // places from the environment get "SimInstall" added, since other programs keep their files
  // there as well.
  EXPECT_EQ(siminstall::ChooseStateRoot("/r", "/x", "/h", &error), "/r");
  EXPECT_EQ(siminstall::ChooseStateRoot("", "/x", "/h", &error), "/x/SimInstall");
  // A relative or empty XDG_STATE_HOME counts as not set and the choice moves on to the home
  // directory, so the root does not depend on where the launcher was started.
  EXPECT_EQ(siminstall::ChooseStateRoot("", "relative", "/h", &error), "/h/.local/state/SimInstall");
  EXPECT_EQ(siminstall::ChooseStateRoot("", "", "/h", &error), "/h/.local/state/SimInstall");
  EXPECT_EQ(siminstall::ChooseStateRoot("", nullptr, "/h", &error), "/h/.local/state/SimInstall");
  // A relative home directory is refused as well. Nothing is left to fall back on, so the result
  // is empty and the error tells why; callers have to check for the empty string before they build
  // paths from it.
  EXPECT_EQ(siminstall::ChooseStateRoot("", nullptr, "h", &error), "");
  EXPECT_NE(error.find("no state root"), std::string::npos);
  EXPECT_EQ(siminstall::ChooseStateRoot("", nullptr, nullptr, &error), "");
}

TEST(RestartLimiterTest, FiveRestartsInAnyMinuteAndMoreOnceTheFirstAreAMinuteOld) {
  // The limiter reads the time through the lambda, which captures this variable by reference. The
  // test moves time by adding to it and does not sleep.
  auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  siminstall::RestartLimiter limiter(5, std::chrono::seconds(60), [&] { return now; });
  for (int i = 0; i < 5; ++i) {
    // Allowed at 0, 10, 20, 30 and 40 s; the clock then stands at 50 s. Allow() both asks and
    // records, so it should be called once for each restart that is really meant.
    EXPECT_TRUE(limiter.Allow()) << i;
    now += std::chrono::seconds(10);
  }
  // 50 s after the first: the sixth is refused, and a refusal is not counted.
  EXPECT_FALSE(limiter.Allow());
  now += std::chrono::seconds(9);
  EXPECT_FALSE(limiter.Allow()) << "59 s after the first";
  now += std::chrono::seconds(1);
  // The window is open at its far end: a restart exactly 60 s old no longer counts. The two
  // refusals at 50 s and 59 s were not recorded, or they would still fill the window now.
  EXPECT_TRUE(limiter.Allow()) << "60 s after the first, it has left the window";
  // The restarts at 10, 20, 30, 40 and 60 s are five again, so the window slides and does not
  // start afresh once it has let one through.
  EXPECT_FALSE(limiter.Allow());
}

TEST(ConsoleEnvTest, TheSystemManagerTheConsolesAddressAndTheScriptScheduleTypeQuotedForTheShell) {
  // The root holds a blank and an apostrophe, the two characters that break a path most easily in
  // a shell: the blank splits it into words, and the apostrophe ends the quoting.
  const std::string text = siminstall::ConsoleEnvText("127.0.0.1:60000", "127.0.0.1",
                                                      siminstall::ExportDriveOf("/state/it's here"),
                                                      siminstall::PanelDir("/state/it's here"));
  EXPECT_NE(text.find("export VARNO_SM_NET_CONFIG='127.0.0.1:60000'\n"), std::string::npos) << text;
  EXPECT_NE(text.find("export VARNO_UPNP_NET_CONFIG='127.0.0.1'\n"), std::string::npos) << text;
  EXPECT_NE(text.find("'urn:schemas-varno-com:service:ScriptingSchedule:1'"), std::string::npos) << text;
  // Inside single quotes a shell leaves everything alone, so $x is not expanded. An apostrophe
  // cannot stand there itself: the quote is closed, an escaped apostrophe is added and the quote
  // is opened again.
  EXPECT_EQ(siminstall::ShellQuote("a'b $x"), "'a'\\''b $x'");
  // The system manager's key by its fingerprint, only when the system manager gave one.
  EXPECT_EQ(text.find("VARNO_SM_KEY_FINGERPRINT"), std::string::npos) << text;
  // The fingerprint is the last argument and may be left out, as in the call above. No line is
  // then written for it, so the console can tell "none given" from an empty one.
  EXPECT_NE(siminstall::ConsoleEnvText("127.0.0.1:60000", "127.0.0.1", siminstall::ExportDriveOf("/s"), "",
                                       "SHA1:ab")
                .find("export VARNO_SM_KEY_FINGERPRINT='SHA1:ab'\n"),
            std::string::npos);

  zttest::TempDir dir("siminst");
  // The mode is asked for with the write and checked on the finished file, where nobody but the
  // owner may read.
  ASSERT_TRUE(siminstall::WriteFileAtomically(dir.Path("console.env"), text, 0600));
  struct stat st {};
  ASSERT_EQ(::stat(dir.Path("console.env").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600U);
  // A shell reads back what was written.
  const std::string command =
      "sh -c '. " + dir.Path("console.env") + " && test \"$VARNO_SM_NET_CONFIG\" = 127.0.0.1:60000'";
  // The file is read by a real shell and not compared as text, so a mistake in the quoting shows
  // as a command that fails. The whole command must end with status 0.
  EXPECT_EQ(std::system(command.c_str()), 0);
  // Exported, so that the console started after it sees the address.
  const std::string upnp =
      "sh -c '. " + dir.Path("console.env") + " && env | grep -qx VARNO_UPNP_NET_CONFIG=127.0.0.1'";
  // A variable that is set but not exported is known to the shell and missing from `env`. That is
  // why this asks `env` and not the shell.
  EXPECT_EQ(std::system(upnp.c_str()), 0) << upnp;
  // The drive's places, whatever their characters, read back as one word each.
  const std::string drive = "sh -c '. " + dir.Path("console.env") +
                            " && env | grep -qxF \"VARNO_EXPORT_DIR=/state/it'\\''s here/ExportDrive\"" +
                            " && env | grep -qxF \"VARNO_HOTPLUG_ROOT=/state/it'\\''s here/hotplug\"" +
                            " && env | grep -qxF \"LMX_EXPORT_TEMP_DIR=/state/it'\\''s here/ExportStaging\"" +
                            " && env | grep -qxF \"VARNO_HID_NODES=/state/it'\\''s here/hid\"'";
  // grep -F takes the pattern literally and -x wants the whole line, so a path cut at its blank
  // would not match. The greps are joined by &&: one missing variable fails the command. Within
  // the outer single quotes the apostrophe is again written as '\''.
  EXPECT_EQ(std::system(drive.c_str()), 0) << drive << "\n" << text;
}

TEST(ExportDriveTest, PluggedTheFolderIsAnnouncedWhereTheHotplugWatcherLooksAndUnpluggedItStays) {
  zttest::TempDir root("siminst");
  // ExportDriveOf only works out the paths below the root. The directories and the link come into
  // being with PlugExportDrive.
  const siminstall::ExportDrive drive = siminstall::ExportDriveOf(root.Path());
  EXPECT_EQ(drive.node, drive.hotplugRoot + "/usb/storage/disk1");
  std::string error;
  ASSERT_TRUE(siminstall::PlugExportDrive(drive, &error)) << error;
  struct stat node {};
  struct stat folder {};
  // stat() follows links and lstat() does not. Here the link is to be followed, so that node and
  // folder can be compared by inode: the same number means that what is written to the one appears
  // in the other.
  ASSERT_EQ(::stat(drive.node.c_str(), &node), 0);
  ASSERT_EQ(::stat(drive.folder.c_str(), &folder), 0);
  EXPECT_TRUE(S_ISDIR(node.st_mode));
  EXPECT_EQ(node.st_ino, folder.st_ino) << "the announcement is the folder itself";
  // When the staging directory is missing, the mode is taken as 0, which is no directory, and the
  // check fails without looking at what `node` still holds from before.
  EXPECT_TRUE(S_ISDIR(::stat(drive.staging.c_str(), &node) == 0 ? node.st_mode : 0));

  // A run that did not end cleanly left its link: the next one plugs the drive again.
  root.Write("ExportDrive/Images/kept.png", "png");
  // Plugged again without an unplug in between, which is how a root looks after a launcher was
  // killed. The link that is already there must not make this fail.
  ASSERT_TRUE(siminstall::PlugExportDrive(drive, &error)) << error;
  siminstall::UnplugExportDrive(drive);
  // With stat() a link whose target is gone would look the same as no link. lstat() sees the link
  // itself, so success here would mean that it is still announced.
  EXPECT_NE(::lstat(drive.node.c_str(), &node), 0) << "still announced";
  EXPECT_EQ(::access(root.Path("ExportDrive/Images/kept.png").c_str(), R_OK), 0) << "the exports went too";

  // Something not of the installation's making where the announcement goes is left alone.
  root.Write("hotplug/usb/storage/disk1", "not a link");
  // A regular file now stands where the link belongs. Plugging has to report failure and not
  // replace it, and unplugging must remove nothing but a link, or a user's file would be lost.
  EXPECT_FALSE(siminstall::PlugExportDrive(drive, &error));
  siminstall::UnplugExportDrive(drive);
  EXPECT_EQ(::lstat(drive.node.c_str(), &node), 0);
  EXPECT_TRUE(S_ISREG(node.st_mode));
}

TEST(LauncherTableTest, OneAlignedLinePerProcessWithTheCamerasStreamOnItsRow) {
  // The name column is 17 characters wide and one blank follows. "Caméra d'entrée 1" has 17
  // characters in 19 bytes; padding by bytes would put its kind two columns too far left. Rows
  // without a stream end after the state, with no blanks behind it.
  const std::string text = siminstall::TableText({
      {"System manager", "manager", "127.0.0.1:60001", "ready", ""},
      // The widest name, and UTF-8: its columns are counted in characters.
      {"Caméra d'entrée 1", "camera", "127.0.0.1:40001", "ready", "rtsp://127.0.0.1:8554/cam1"},
      {"Recorder", "recorder", "127.0.0.1:40002", "ready", ""},
  });
  EXPECT_EQ(text,
            "device            kind     address         state stream\n"
            "System manager    manager  127.0.0.1:60001 ready\n"
            "Caméra d'entrée 1 camera   127.0.0.1:40001 ready rtsp://127.0.0.1:8554/cam1\n"
            "Recorder          recorder 127.0.0.1:40002 ready\n");
}

TEST(LauncherTableTest, TheAddressIsTheHostAndPortOfTheURL) {
  // Host and port are what stands between "://" and the next slash, or the end. Without a scheme
  // the answer is empty and not a guess, so the table shows nothing for a device without a URL.
  const struct {
    const char* url;
    const char* hostPort;
  } cases[] = {{"http://127.0.0.1:40001/Device.xml", "127.0.0.1:40001"},
               {"http://127.0.0.1:40001", "127.0.0.1:40001"},
               {"rtsp://10.0.0.2:8554/cam1", "10.0.0.2:8554"},
               {"127.0.0.1:40001/Device.xml", ""},
               {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(siminstall::HostPortOf(c.url), c.hostPort) << c.url;
}

TEST(LauncherTableTest, OnlyAServicesBannerIsDroppedFromADevicesOutput) {
  // A banner is at least eight stars with some text behind them. A line of stars alone is kept,
  // and so is an ordinary message, since a dropped line is one the operator will not see.
  const struct {
    std::string line;
    bool banner;
  } cases[] = {{std::string(56, '*') + "video analytics", true},
               {"********x", true},
               {"*******x", false},  // one star short of the banner's least
               {std::string(56, '*'), false},
               {"SimDevice: no device description", false},
               {"", false}};
  for (const auto& c : cases) EXPECT_EQ(siminstall::IsServiceBanner(c.line), c.banner) << c.line;
}

TEST(RunFileTest, TheRecordReadsBackAndDevicesAreFoundByNameOrDirectory) {
  zttest::TempDir dir("siminst");
  siminstall::RunRecord record;
  record.smNetConfig = "127.0.0.1:60000";
  record.smUdn = "uuid:sm";
  record.smDescriptionUrl = "http://127.0.0.1:60001/SystemManagerDevice.xml";
  // Both kinds of name are needed below: the display name and the last part of the directory. The
  // recorder has no stream, so its last field is empty.
  record.devices = {
      {"Caméra 1", "camera", dir.Path("devices/camera-1"), "uuid:c1", "http://x/d.xml", "rtsp://x/cam1"},
      {"Recorder", "recorder", dir.Path("devices/recorder-1"), "uuid:r1", "http://y/d.xml", ""}};
  std::string error;
  ASSERT_TRUE(siminstall::WriteRunRecord(dir.Path(), record, &error)) << error;
  siminstall::RunRecord read;
  ASSERT_TRUE(siminstall::ReadRunRecord(dir.Path(), &read, &error)) << error;
  ASSERT_EQ(read.devices.size(), 2U);
  EXPECT_EQ(read.smUdn, "uuid:sm");
  EXPECT_EQ(read.devices[0].name, "Caméra 1");
  EXPECT_EQ(read.devices[0].rtspUrl, "rtsp://x/cam1");
  // The empty field is at the very end of its line, where a reader that splits at tabs could
  // easily lose it and take the line for one field short.
  EXPECT_EQ(read.devices[1].rtspUrl, "");
  // The result points into the record that was searched, so it holds only as long as `read` lives
  // and its list is not changed.
  EXPECT_EQ(siminstall::FindDevice(read, "Recorder"), &read.devices[1]);
  // "camera-1" is the last part of the device's directory, which works on a command line without
  // the accents and blanks of the display name.
  EXPECT_EQ(siminstall::FindDevice(read, "camera-1"), &read.devices[0]);
  EXPECT_EQ(siminstall::FindDevice(read, "camera-2"), nullptr);

  // Fields are separated by tabs and records by line feeds, with no escape. A name that holds a
  // tab would shift the fields after it, so the write is refused.
  record.devices[0].name = "tab\there";
  EXPECT_FALSE(siminstall::WriteRunRecord(dir.Path(), record, &error));
  // The first line is complete and the device's is too short. One bad line refuses the whole file,
  // since a device without its directory or UDN would be of no use to the caller.
  dir.Write("SimInstall.run", "sm\t127.0.0.1:1\tu\td\ndevice\tonly\tthree\n");
  EXPECT_FALSE(siminstall::ReadRunRecord(dir.Path(), &read, &error));
  EXPECT_NE(error.find("malformed"), std::string::npos);
  siminstall::RemoveRunRecord(dir.Path());
  EXPECT_FALSE(siminstall::ReadRunRecord(dir.Path(), &read, &error));
  // A missing file is worded as "no installation runs" and not as a read error, because the record
  // exists only while a launcher has written it and not removed it.
  EXPECT_NE(error.find("no installation runs"), std::string::npos);
}

TEST(RunFileTest, InputNumbersFromOneToSixtyFour) {
  int input = 0;
  // The whole text has to be the number: no sign, no blank, nothing behind it. "007" is refused
  // here, while ParsePortLine takes "00080".
  for (const char* bad : {"0", "65", "-1", "", "1x", "007", " 1"})
    EXPECT_FALSE(siminstall::ParseInputNumber(bad, &input)) << bad;
  EXPECT_TRUE(siminstall::ParseInputNumber("1", &input));
  EXPECT_EQ(input, 1);
  EXPECT_TRUE(siminstall::ParseInputNumber("64", &input));
  EXPECT_EQ(input, 64);
}

TEST(RunFileTest, OneLauncherPerRootAndTheHolderIsTheLocksOwner) {
  zttest::TempDir dir("siminst");
  std::string error;
  // 0 means that nobody holds the root, and a lock file that does not exist yet counts as that and
  // not as an error.
  EXPECT_EQ(siminstall::RootHolder(dir.Path(), &error), 0) << "no lock file yet";
  // A child holds the root, as a launcher would.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  // The holder is a process of its own, so that the pid RootHolder reports can be told from the
  // test's.
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::string e;
    const int fd = siminstall::LockRoot(dir.Path(), &e);
    // The child tells the outcome over the pipe and then stays in pause(), keeping its lock. The
    // parent's blocking read makes it wait until the lock is really there; asking for the holder
    // right after the fork could come too early.
    const char c = fd >= 0 ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    ::pause();
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  EXPECT_EQ(siminstall::RootHolder(dir.Path(), &error), pid);
  // A root that is held gives a negative descriptor at once and does not wait for the other
  // launcher. The message carries the holder's pid for the operator.
  EXPECT_LT(siminstall::LockRoot(dir.Path(), &error), 0);
  EXPECT_NE(error.find("another launcher (pid " + std::to_string(pid) + ")"), std::string::npos) << error;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  // SIGKILL left the child no chance to tidy up, so the lock has to go with the process. The
  // waitpid before this makes sure that the process is gone when the question is asked.
  EXPECT_EQ(siminstall::RootHolder(dir.Path(), &error), 0) << "the lock ends with its holder";
  // The lock file that was left behind does not stop the next launcher. The lock lasts as long as
  // this descriptor, so a launcher has to keep it open for its whole run.
  const int fd = siminstall::LockRoot(dir.Path(), &error);
  EXPECT_GE(fd, 0) << error;
  ::close(fd);
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST(RunFileTest, ResetRemovesTheRunsOwnEntriesAndFollowsNoLink) {
  zttest::TempDir dir("siminst");
  zttest::TempDir outside("siminstout");
  outside.Write("keep.txt", "keep");
  // Entries of the run on two levels, beside one file that is the user's. A reset clears the names
  // it knows and not the whole root, which is why mine.txt has to survive.
  dir.Write("devices/camera-1/Private/Config.xml", "<c/>");
  dir.Write("SystemManager/Private/SystemManager.db", "db");
  dir.Write("console.env", "x");
  dir.Write("mine.txt", "the user's own");
  // One link takes the place of an entry that is to be removed, the other lies deep inside one.
  // Both point to a directory outside the root: following either would delete keep.txt.
  ASSERT_EQ(::symlink(outside.Path().c_str(), dir.Path("ControlPoint").c_str()), 0);
  ASSERT_EQ(::symlink(outside.Path().c_str(), dir.Path("devices/camera-1/link").c_str()), 0);
  std::string error;
  ASSERT_TRUE(siminstall::ResetRoot(dir.Path(), &error)) << error;
  struct stat st {};
  for (const char* gone : {"devices", "SystemManager", "console.env", "ControlPoint"}) {
    // lstat() is needed for "ControlPoint". With stat() the answer would be about the directory
    // outside, which is still there.
    EXPECT_NE(::lstat(dir.Path(gone).c_str(), &st), 0) << gone;
  }
  EXPECT_EQ(::stat(dir.Path("mine.txt").c_str(), &st), 0);
  EXPECT_EQ(::stat(outside.Path("keep.txt").c_str(), &st), 0) << "the link was removed, not followed";
  EXPECT_TRUE(siminstall::ResetRoot(dir.Path(), &error)) << "nothing to remove is no failure";
}

TEST(DeviceNamesTest, DirectoriesAndMountsHaveFixedNames) {
  // The number counts devices of one kind, starting at 1. The names must not change between
  // versions of the launcher: a device finds its stored UDN and settings again through its
  // directory.
  EXPECT_EQ(siminstall::DeviceDirName(PlannedDevice::Kind::Camera, 2), "camera-2");
  EXPECT_EQ(siminstall::DeviceDirName(PlannedDevice::Kind::AlarmArray, 1), "alarmarray-1");
  EXPECT_EQ(siminstall::DeviceDirName(PlannedDevice::Kind::Recorder, 1), "recorder-1");
  EXPECT_EQ(siminstall::DeviceDirName(PlannedDevice::Kind::VirtualAlarmArray, 2), "virtualalarmarray-2");
  EXPECT_EQ(siminstall::DeviceDirName(PlannedDevice::Kind::Encoder, 1), "encoder-1");
  EXPECT_EQ(siminstall::DeviceDirName(PlannedDevice::Kind::Relay, 2), "relay-2");
  EXPECT_EQ(siminstall::DeviceDirName(PlannedDevice::Kind::Alarm, 1), "alarm-1");
  // Mounts are numbered in the same way but have a shorter name; it is the last part of a camera's
  // RTSP URL.
  EXPECT_EQ(siminstall::MountName(3), "cam3");
}

}  // namespace

namespace {

TEST(InstallationFileTest, RecordOnlyDevicesAndUsersAreRefusedPastTheirBounds) {
  // The recorder gives each text a device that really runs beside the records.
  const auto with = [](const std::string& records) { return File(records + "<recorder name=\"R\"/>"); };
  const auto devices = [](const std::string& attributes) { return "<deviceRecords " + attributes + "/>"; };
  const auto users = [](const std::string& attributes) { return "<userRecords " + attributes + "/>"; };
  // The longest place of "L/M" with spread 100/1 is "L 100/M 1": 128 bytes at the bound.
  const std::string level(128 - std::string(" 100/ 1").size() - 1, 'L');
  // The limits hold for what the records come to, not for one attribute. 6000 alarms and 4001
  // relays make 10001. A name of 58 bytes with " 10000" makes 64, and one of 59 bytes still fits
  // when the count is 1000. A spread of 100/100 gives 10000 places, and a third level of 2 doubles
  // that. The users op1 to op11 collide with a second block "op1" whose first user is op11 as
  // well.
  const struct {
    std::string text;
    bool ok;
    const char* says;
  } cases[] = {
      {with(devices("kind=\"camera\" count=\"10000\" name=\"C\"")), true, ""},
      {with(devices("kind=\"camera\" count=\"10001\" name=\"C\"")), false,
       "<deviceRecords> 1: count must be a number from 1 to 10000"},
      {with(devices("kind=\"camera\" count=\"0\" name=\"C\"")), false, "count must be"},
      {with(devices("kind=\"camera\" name=\"C\"")), false, "count must be"},
      {with(devices("kind=\"alarm\" count=\"6000\" name=\"A\"") +
            devices("kind=\"relay\" count=\"4000\" name=\"R\"")),
       true, ""},
      {with(devices("kind=\"alarm\" count=\"6000\" name=\"A\"") +
            devices("kind=\"relay\" count=\"4001\" name=\"R\"")),
       false, "<deviceRecords> 2: more than 10000 record-only devices"},
      {with(devices("kind=\"recorder\" count=\"1\" name=\"C\"")), false,
       "kind must be camera, alarm or relay"},
      {with(devices("count=\"1\" name=\"C\"")), false, "kind must be"},
      {with(devices("kind=\"camera\" count=\"1\"")), false, "<deviceRecords> 1: name is missing"},
      {with(devices("kind=\"camera\" count=\"1\" name=\"a&#9;b\"")), false, "plain UTF-8"},
      // "<name> 10000" is at most 64 bytes.
      {with(devices("kind=\"camera\" count=\"10000\" name=\"" + std::string(58, 'n') + "\"")), true, ""},
      {with(devices("kind=\"camera\" count=\"10000\" name=\"" + std::string(59, 'n') + "\"")), false,
       "is longer than 64 bytes"},
      {with(devices("kind=\"camera\" count=\"1000\" name=\"" + std::string(59, 'n') + "\"")), true, ""},
      {with(devices("kind=\"camera\" count=\"3\" name=\"C\" location=\"S/F\" spread=\"100/100\"")), true, ""},
      {with(devices("kind=\"camera\" count=\"3\" name=\"C\" location=\"S/F/R\" spread=\"100/100/2\"")), false,
       "spread makes more than 10000 places"},
      {with(devices("kind=\"camera\" count=\"3\" name=\"C\" location=\"S\" spread=\"101\"")), false,
       "spread must be a number from 1 to 100"},
      {with(devices("kind=\"camera\" count=\"3\" name=\"C\" location=\"S\" spread=\"0\"")), false,
       "spread must be"},
      {with(devices("kind=\"camera\" count=\"3\" name=\"C\" location=\"S/F\" spread=\"4\"")), false,
       "spread gives 1 numbers for a location of 2 levels"},
      {with(devices("kind=\"camera\" count=\"3\" name=\"C\" spread=\"4\"")), false,
       "spread needs a location"},
      {with(devices("kind=\"camera\" count=\"3\" name=\"C\" location=\"" + level + "/M\" spread=\"100/1\"")),
       true, ""},
      {with(devices("kind=\"camera\" count=\"3\" name=\"C\" location=\"" + level + "L/M\" spread=\"100/1\"")),
       false, "a place is longer than 128 bytes"},
      {with(devices("kind=\"camera\" count=\"3\" name=\"C\" location=\"S//F\"")), false, "empty level"},
      {with(devices("kind=\"camera\" count=\"3\" name=\"C\" groups=\"Z\" groupCount=\"100\"")), true, ""},
      {with(devices("kind=\"camera\" count=\"3\" name=\"C\" groups=\"Z\" groupCount=\"101\"")), false,
       "groupCount must be a number from 1 to 100"},
      {with(devices("kind=\"camera\" count=\"3\" name=\"C\" groups=\"Y/Z\" groupCount=\"2\"")), false,
       "groupCount needs groups of one name"},
      {with(devices("kind=\"camera\" count=\"3\" name=\"C\" groupCount=\"2\"")), false, "groupCount needs"},
      {with(devices("kind=\"alarm\" count=\"3\" name=\"A\" groups=\"Z\"")), false,
       "groups are cameras' only"},
      // Names are the installation's: a record-only device takes none another device has.
      {File("<camera name=\"C 2\" codec=\"h264\"/>" + devices("kind=\"camera\" count=\"3\" name=\"C\"")),
       false, "<deviceRecords> 1: name \"C 2\" is taken"},
      {File(devices("kind=\"camera\" count=\"3\" name=\"C\"") + "<camera name=\"C 3\" codec=\"h264\"/>"),
       false, "name \"C 3\" is taken"},
      {with(users("count=\"2000\" name=\"op\" role=\"Operators\"")), true, ""},
      {with(users("count=\"2001\" name=\"op\" role=\"Operators\"")), false,
       "<userRecords> 1: count must be a number from 1 to 2000"},
      {with(users("count=\"1000\" name=\"op\" role=\"Operators\"") +
            users("count=\"1000\" name=\"v\" role=\"V\"")),
       true, ""},
      {with(users("count=\"1000\" name=\"op\" role=\"Operators\"") +
            users("count=\"1001\" name=\"v\" role=\"V\"")),
       false, "<userRecords> 2: more than 2000 record-only users"},
      {with(users("count=\"1\" name=\"" + std::string(32, 'u') + "\" role=\"V\"")), true, ""},
      {with(users("count=\"1\" name=\"" + std::string(33, 'u') + "\" role=\"V\"")), false,
       "name must be 1 to 32 letters"},
      {with(users("count=\"1\" name=\"o p\" role=\"V\"")), false, "name must be"},
      {with(users("count=\"1\" role=\"V\"")), false, "name must be"},
      {with(users("count=\"1\" name=\"op\" role=\"" + std::string(64, 'r') + "\"")), true, ""},
      {with(users("count=\"1\" name=\"op\" role=\"" + std::string(65, 'r') + "\"")), false,
       "role must name a role"},
      {with(users("count=\"1\" name=\"op\"")), false, "role must name"},
      {with(users("count=\"11\" name=\"op\" role=\"V\"") + users("count=\"1\" name=\"op1\" role=\"V\"")),
       false, "<userRecords> 2: user \"op11\" is given twice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 200));
    Installation plan;
    // As for the devices above: a port no file can give shows that a refused file leaves the plan
    // alone.
    plan.rtspPort = -1;
    std::string error;
    EXPECT_EQ(siminstall::ParseInstallation(c.text, &plan, &error), c.ok) << error;
    if (!c.ok) {
      // Blocks of records are numbered by element, so a second <deviceRecords> is "2" whatever
      // devices stand between.
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
      EXPECT_EQ(plan.rtspPort, -1) << "nothing is written on failure";
    }
  }
}

// The records the system manager writes: the same names, places, groups and UDNs at every start.
TEST(InstallationFileTest, RecordOnlyDevicesFillTheirPlacesInOrderAndUsersTakeTheirRole) {
  Installation plan;
  std::string error;
  // Seven cameras over 2 x 3 places and 4 groups: neither number divides seven, so the lines below
  // show how the remainder is shared out.
  ASSERT_TRUE(siminstall::ParseInstallation(
      File("<camera name=\"Gate\" codec=\"h264\"/>"
           "<deviceRecords kind=\"camera\" count=\"7\" name=\"Cam\" location=\"Site/Floor\" spread=\"2/3\""
           " groups=\"Zone\" groupCount=\"4\"/>"
           "<deviceRecords kind=\"relay\" count=\"2\" name=\"Lock\" location=\"Gate house\"/>"
           "<userRecords count=\"2\" name=\"operator\" role=\"Operators\"/>"),
      &plan, &error))
      << error;
  // The record-only devices are not among the planned ones, which are the devices the launcher
  // starts. They reach the system manager through the text alone.
  ASSERT_EQ(plan.devices.size(), 1U);
  const std::string text = siminstall::BulkRecordsText(plan);
  // Cameras fill the places in order with the last level running fastest, and camera i (from 0)
  // gets place i * 6 / 7, rounded down: 0, 0, 1, 2, 3, 4, 5. Floor 1 of Site 1 therefore has two.
  // Groups go round instead: Zone 1 to 4, then 1 to 3. The UDN holds the block and the number
  // within it, so inserting a block before others changes the UDNs behind it. A relay has no
  // groups but keeps the last tab.
  const char* const kLines[] = {
      "device\tuuid:5ca1ed00-0000-4000-8000-000000000001\turn:schemas-varno-com:device:Camera:1\tCam 1\tSite "
      "1/Floor 1\tZone 1",
      "device\tuuid:5ca1ed00-0000-4000-8000-000000000002\turn:schemas-varno-com:device:Camera:1\tCam 2\tSite "
      "1/Floor 1\tZone 2",
      "device\tuuid:5ca1ed00-0000-4000-8000-000000000003\turn:schemas-varno-com:device:Camera:1\tCam 3\tSite "
      "1/Floor 2\tZone 3",
      "device\tuuid:5ca1ed00-0000-4000-8000-000000000004\turn:schemas-varno-com:device:Camera:1\tCam 4\tSite "
      "1/Floor 3\tZone 4",
      "device\tuuid:5ca1ed00-0000-4000-8000-000000000005\turn:schemas-varno-com:device:Camera:1\tCam 5\tSite "
      "2/Floor 1\tZone 1",
      "device\tuuid:5ca1ed00-0000-4000-8000-000000000006\turn:schemas-varno-com:device:Camera:1\tCam 6\tSite "
      "2/Floor 2\tZone 2",
      "device\tuuid:5ca1ed00-0000-4000-8000-000000000007\turn:schemas-varno-com:device:Camera:1\tCam 7\tSite "
      "2/Floor 3\tZone 3",
      "device\tuuid:5ca1ed00-0001-4000-8000-000000000001\turn:schemas-varno-com:device:Relay:1\tLock 1\tGate "
      "house\t",
      "device\tuuid:5ca1ed00-0001-4000-8000-000000000002\turn:schemas-varno-com:device:Relay:1\tLock 2\tGate "
      "house\t",
      "user\toperator1\tOperators",
      "user\toperator2\tOperators",
  };
  // Every line ends with a line feed, the last one too, and the comparison is byte for byte.
  std::string expected;
  for (const char* line : kLines) expected += std::string(line) + "\n";
  EXPECT_EQ(text, expected);
}

}  // namespace

namespace {

TEST(InstallationFileTest, TheScaleInstallationHoldsALargeSitesCountsWithinTheSystemManagersBounds) {
  Installation plan;
  std::string error;
  ASSERT_TRUE(siminstall::ParseInstallation(siminstall::ScaleInstallationText(), &plan, &error)) << error;
  int inputs = 0;
  for (const PlannedDevice& d : plan.devices)
    if (d.kind == PlannedDevice::Kind::AlarmArray) inputs += d.alarmInputs;
  // An alarm array has at most 64 inputs, so 1000 of them need 16 arrays or more, out of the 32
  // devices a file may have.
  EXPECT_EQ(inputs, 1000);
  EXPECT_LE(plan.devices.size(), siminstall::kMaxDevices);
  int devices = 0;
  int users = 0;
  for (const auto& records : plan.deviceRecords) devices += records.count;
  for (const auto& records : plan.userRecords) users += records.count;
  // Both sums are exactly the most the reader allows, so adding a single record to the scale
  // installation would make its own text unreadable.
  EXPECT_EQ(devices, 10000);
  EXPECT_EQ(users, 2000);
  // What the launcher hands the system manager, read as the system manager reads it.
  sm::SmBulkRecords records;
  // The writer and the reader of this format are separate code. Passing the one's text to the
  // other is what notices when only one side of it was changed.
  ASSERT_TRUE(sm::ParseBulkRecords(siminstall::BulkRecordsText(plan), &records, &error)) << error;
  EXPECT_EQ(records.devices.size(), 10000U);
  EXPECT_EQ(records.users.size(), 2000U);
  std::set<std::string> udns;
  std::set<std::string> places;
  for (const sm::SmBulkDevice& d : records.devices) {
    udns.insert(d.udn);
    places.insert(d.location);
  }
  // A set drops duplicates, so the full count shows that no UDN is used twice, neither within a
  // block nor between two.
  EXPECT_EQ(udns.size(), 10000U);
  // Ten sites of five buildings of four floors, and the relays' fifty buildings.
  EXPECT_EQ(places.size(), 250U);
  // The last record is the last relay, and it stands in the last of its places: the spread comes
  // out even and reaches the end, with no building left empty.
  EXPECT_EQ(records.devices.back().name, "Door lock 1000");
  EXPECT_EQ(records.devices.back().location, "Site 10/Building 5");
}

}  // namespace
