// GuiCameraCfgAgTest.cpp: the camera configuration agent reads, changes and writes back a simulated
// camera's configuration, sets and reads its picture quality by level and frame-rate text, resolves
// named qualities, resets every camera's picture quality with one system action, and shows its
// messages only where it should.
#include "CameraConfigRoad.h"
#include "System/CameraConfig.h"
#include "System/DataStore.h"
#include "System/RkException.h"
#include "System/VideoPair.h"
#include "System/VideoProperties.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using CAMERA_CONFIGURATION::_TS_AUDIO_HW_INPUT;
using CAMERA_CONFIGURATION::CAMERA_TYPE;
using CAMERA_CONFIGURATION::CONTROL_MODE;
using cameraroad::CameraConfigRoad;
using ZENTORR::_TRI_STATE_CONFIG;

// Every argument of the configuration operations.
struct Fields {
  CAMERA_TYPE type{};
  RK_BOOL typeConfigurable = 0;
  _TRI_STATE_CONFIG motion{};
  _TRI_STATE_CONFIG audio{};
  _TRI_STATE_CONFIG mce{};
  CONTROL_MODE mode{};
  RK_BOOL modeConfigurable = 0;
  int address = 0;
  int filter = 0;
  int brightnessMode = 0;
  RK_UINT32 brightness = 0;
  int contrastMode = 0;
  RK_UINT32 contrast = 0;
  int hueMode = 0;
  RK_UINT32 hue = 0;
  int saturationMode = 0;
  RK_UINT32 saturation = 0;
  RK_BOOL local = 0;
  QString pair;
  _TS_AUDIO_HW_INPUT hardware{};
};

// The fields of f are passed as references, so a successful call fills the whole struct, and the
// same struct can then be edited and sent back.
bool Read(CGuiCameraCfgAg* agent, COnlineDeviceObj* camera, Fields& f, bool message) {
  return agent->GetConfiguration(camera, f.type, f.typeConfigurable, f.motion, f.audio, f.mce, f.mode,
                                 f.modeConfigurable, f.address, f.filter, f.brightnessMode, f.brightness,
                                 f.contrastMode, f.contrast, f.hueMode, f.hue, f.saturationMode, f.saturation,
                                 f.local, f.pair, f.hardware, message);
}

// The typed VideoPair parameter picks the pointer overload even when a case passes nullptr.
bool Send(CGuiCameraCfgAg* agent, COnlineDeviceObj* camera, const Fields& f, VideoPair* pair) {
  return agent->SendConfiguration(camera, f.type, f.motion, f.audio, f.mce, f.mode, f.address, f.filter,
                                  f.brightnessMode, f.brightness, f.contrastMode, f.contrast, f.hueMode,
                                  f.hue, f.saturationMode, f.saturation, f.local, pair, f.hardware);
}

// The QString argument picks the overload that resolves the pair by display name, stored text or
// default.
bool SendNamed(CGuiCameraCfgAg* agent, COnlineDeviceObj* camera, const Fields& f, const QString& name) {
  return agent->SendConfiguration(camera, f.type, f.motion, f.audio, f.mce, f.mode, f.address, f.filter,
                                  f.brightnessMode, f.brightness, f.contrastMode, f.contrast, f.hueMode,
                                  f.hue, f.saturationMode, f.saturation, f.local, name, f.hardware);
}

// A socket in the system command group (239.255.255.250:2900) on the loopback, or -1.
int SystemCommandListener() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return -1;
  const int on = 1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(2900);
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  ip_mreq membership{};
  membership.imr_multiaddr.s_addr = inet_addr("239.255.255.250");
  membership.imr_interface.s_addr = htonl(INADDR_LOOPBACK);
  // The steps run in order and stop at the first failure. Address reuse has to be set before the
  // bind to have any effect on it, and it lets this socket share the port with other listeners
  // that set it too.
  if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
      ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) != 0) {
    ::close(fd);
    // The caller turns -1 into a skipped case, since it says something about the network and not
    // about the agent.
    return -1;
  }
  return fd;
}

// The caller owns the one reference of the new pair.
VideoPair* NewPair(const char* name) {
  auto* pair = new VideoPair();
  pair->SetName(name);
  return pair;
}

// Lists a new pair `name` under `displayName`.
void List(const char* displayName, const char* name) {
  VideoPair* pair = NewPair(name);
  CDataStore::Instance()->AddPictureQuality(QLatin1String(displayName), pair);
  // The data store holds its own reference, so the pair stays listed after this release.
  pair->Release(-1);
}

class CameraCfgAgRoadTest : public CameraConfigRoad {
 protected:
  // The name of the pair the camera's manager holds, "" for none, and its local flag.
  static std::string DevicePair(std::size_t index, int* local = nullptr) {
    CameraConfig* config = DeviceConfig(index);
    // A text of its own, so that a configuration that could not be read is not mistaken for one
    // without a pair. The local flag is left unset in this case.
    if (config == nullptr) return "<unreadable>";
    VideoPair* pair = config->GetVideoQuality();
    std::string name = pair != nullptr ? pair->GetName() : "";
    if (pair != nullptr) pair->Release(-1);
    if (local != nullptr) *local = config->GetLocalQuality();
    config->Release(-1);
    return name;
  }
  // Puts the pair of display name `displayName` on camera `index` through the name form.
  void Put(std::size_t index, const char* displayName, RK_BOOL local) {
    // Reads first and changes only the pair and its local flag, so the other settings go back as
    // they were. A failed ASSERT leaves just this helper; the calling case goes on and fails at
    // its own checks.
    Fields f;
    ASSERT_TRUE(Read(m_agent, Camera(index), f, true));
    f.local = local;
    ASSERT_TRUE(SendNamed(m_agent, Camera(index), f, QLatin1String(displayName)));
  }
};

TEST_F(CameraCfgAgRoadTest, AConfigurationIsReadChangedAndWrittenBackOverTheDevicesOwn) {
  List("Medium 15", "MED15");
  // "MEDIUM15" is not listed, so this goes through the second lookup, "MED15".
  ASSERT_TRUE(m_agent->SetPictureQuality(Camera(0), 1, QStringLiteral("15")));
  int local = 0;
  ASSERT_EQ(DevicePair(0, &local), "MED15");
  // The flag is 1 because SetPictureQuality sets it along with the pair.
  EXPECT_EQ(local, 1) << "a pair set by level is the camera's own";

  Fields f;
  ASSERT_TRUE(Read(m_agent, Camera(0), f, true));
  EXPECT_EQ(f.pair, QStringLiteral("Medium 15")) << "the data store's display name of the pair";
  EXPECT_EQ(f.local, 1);
  // The values are chosen to be told apart when read back, with modes alternating between 1 and 0,
  // so that swapped arguments in the long parameter lists would show.
  f.type = static_cast<CAMERA_TYPE>(1);
  f.motion = static_cast<_TRI_STATE_CONFIG>(1);
  f.audio = static_cast<_TRI_STATE_CONFIG>(0);
  f.mce = static_cast<_TRI_STATE_CONFIG>(1);
  f.mode = static_cast<CONTROL_MODE>(3);
  f.address = 0x1A345;  // above 16 bits: only 0xA345 goes out, its top bit set
  f.filter = 2;
  f.brightnessMode = 1;
  f.brightness = 40;
  f.contrastMode = 0;
  f.contrast = 60;
  f.hueMode = 1;
  f.hue = 7;
  f.saturationMode = 0;
  f.saturation = 99;
  // Differs from the 1 on the camera, so the later check proves that the flag is not sent without
  // a pair.
  f.local = 0;
  f.hardware = static_cast<_TS_AUDIO_HW_INPUT>(1);
  // A null pair keeps the device's picture quality and its local flag.
  ASSERT_TRUE(Send(m_agent, Camera(0), f, nullptr));

  // Reads past the agent under test, so a mistake made the same way in its reading and writing
  // cannot hide itself.
  CameraConfig* config = DeviceConfig(0);
  ASSERT_NE(config, nullptr);
  CAMERA_TYPE type{};
  int configurable = 0;
  config->GetCameraType(&type, &configurable);
  EXPECT_EQ(type, 1);
  CONTROL_MODE mode{};
  config->GetControlMode(&mode, &configurable, nullptr);
  EXPECT_EQ(mode, 3);
  EXPECT_EQ(config->GetCameraAddress(), 0xA345);
  _TRI_STATE_CONFIG state{};
  config->GetMotionDetectionEnable(&state);
  EXPECT_EQ(state, 1);
  config->GetAudioEnable(&state);
  EXPECT_EQ(state, 0);
  config->GetTermination(&state);
  EXPECT_EQ(state, 1);
  _TS_AUDIO_HW_INPUT hardware{};
  config->GetAudioHardwareInput(&hardware);
  EXPECT_EQ(hardware, 1);
  // Comes with a reference of its own, released separately from the configuration below.
  VideoProperties* properties = config->GetVideoProperties();
  EXPECT_EQ(properties->GetFilterLevel(), 2);
  int m = 0;
  unsigned int v = 0;
  properties->GetBrightness(&m, &v);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(v, 40U);
  properties->GetSaturation(&m, &v);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(v, 99U);
  properties->Release(-1);
  config->Release(-1);
  EXPECT_EQ(DevicePair(0, &local), "MED15");
  EXPECT_EQ(local, 1);

  Fields back;
  ASSERT_TRUE(Read(m_agent, Camera(0), back, true));
  // Bit 15 of 0xA345 is set, so a signed 16-bit step on the way back would turn 41797 into -23739.
  EXPECT_EQ(back.address, 0xA345) << "read back unsigned";
  EXPECT_EQ(back.hue, 7U);
  EXPECT_EQ(back.contrast, 60U);
  EXPECT_EQ(back.pair, QStringLiteral("Medium 15"));

  // The reset empties the simulated configuration, and the restored values come back.
  Fields restored;
  ASSERT_TRUE(m_agent->RestoreDefaults(
      Camera(0), restored.type, restored.typeConfigurable, restored.motion, restored.audio, restored.mce,
      restored.mode, restored.modeConfigurable, restored.address, restored.filter, restored.brightnessMode,
      restored.brightness, restored.contrastMode, restored.contrast, restored.hueMode, restored.hue,
      restored.saturationMode, restored.saturation, restored.local, restored.pair, restored.hardware));
  // A newly made configuration supplies the expected address, so the case does not fix the default
  // as a number.
  auto* fresh = new CameraConfig();
  EXPECT_EQ(restored.address, fresh->GetCameraAddress());
  fresh->Release(-1);
  EXPECT_TRUE(restored.pair.isEmpty());
  EXPECT_EQ(DevicePair(0), "");
  // Covers the whole case: none of the successful operations displayed a message.
  EXPECT_TRUE(TakeMessages().isEmpty());
}

// Each name is put on the second camera and read back. The table covers both spellings of medium,
// a name with none of the words, and "LO", which is shorter than the three characters counted for
// its word and so gives an empty rate.
TEST_F(CameraCfgAgRoadTest, PictureQualityIsReadByTheWordOrderOfItsName) {
  const struct {
    const char* name;
    int level;
    const char* rate;
  } kCases[] = {{"MED15", 1, "15"}, {"MEDIUM7.5", 1, "7.5"}, {"HIGH30", 0, "30"},
                {"XYZ12", 2, "12"}, {"LO", 2, ""},           {"LOW4", 2, "4"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    List(c.name, c.name);
    Put(1, c.name, 1);
    // Values that no successful read would produce, so an output that was not assigned shows up.
    int level = -7;
    QString rate = QStringLiteral("untouched");
    ASSERT_TRUE(m_agent->GetPictureQuality(Camera(1), level, rate));
    EXPECT_EQ(level, c.level);
    EXPECT_EQ(rate, QLatin1String(c.rate));
  }
  // A configuration without a pair: false, the outputs as they were.
  Fields f;
  // The reset removes the pair that the last table entry left on the camera.
  ASSERT_TRUE(m_agent->RestoreDefaults(Camera(1), f.type, f.typeConfigurable, f.motion, f.audio, f.mce,
                                       f.mode, f.modeConfigurable, f.address, f.filter, f.brightnessMode,
                                       f.brightness, f.contrastMode, f.contrast, f.hueMode, f.hue,
                                       f.saturationMode, f.saturation, f.local, f.pair, f.hardware));
  int level = -7;
  QString rate = QStringLiteral("untouched");
  EXPECT_FALSE(m_agent->GetPictureQuality(Camera(1), level, rate));
  EXPECT_EQ(level, -7);
  EXPECT_EQ(rate, QStringLiteral("untouched"));
}

TEST_F(CameraCfgAgRoadTest, PictureQualityIsSetByLevelAndFrameRateText) {
  List("High 30", "HIGH30");
  List("Med 15", "MED15");
  List("Low 15", "LOW15");
  // The last entry, level 5, shows that an unknown level is handled as low.
  const struct {
    int level;
    const char* rate;
    const char* expected;
  } kCases[] = {{0, "30", "HIGH30"}, {1, "15", "MED15"}, {2, "15", "LOW15"}, {5, "15", "LOW15"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.expected);
    // Each round starts from another pair with the local flag at 0, so the checks below pass only
    // if both the pair and the flag were really written.
    Put(0, "High 30", 0);
    int local = 1;
    ASSERT_EQ(DevicePair(0, &local), "HIGH30");
    ASSERT_EQ(local, 0);
    // For the entry that expects "HIGH30" the start above would already be the result, so the
    // camera is moved to "LOW15" first.
    if (std::string(c.expected) == "HIGH30") Put(0, "Low 15", 0);
    ASSERT_TRUE(m_agent->SetPictureQuality(Camera(0), c.level, QLatin1String(c.rate)));
    EXPECT_EQ(DevicePair(0, &local), c.expected);
    EXPECT_EQ(local, 1);
  }
  // "MEDIUM" is asked before "MED".
  List("Medium 15", "MEDIUM15");
  // Both "MED15" and "MEDIUM15" are listed now, so the result shows which one is looked up first.
  ASSERT_TRUE(m_agent->SetPictureQuality(Camera(0), 1, QStringLiteral("15")));
  EXPECT_EQ(DevicePair(0), "MEDIUM15");
  // A pair the data store does not know: true, and nothing sent.
  Put(0, "High 30", 0);
  // Starts at 1 so that the 0 expected below must come from the camera.
  int local = 1;
  EXPECT_TRUE(m_agent->SetPictureQuality(Camera(0), 1, QStringLiteral("99")));
  EXPECT_EQ(DevicePair(0, &local), "HIGH30");
  // Had the configuration been written after all, SetPictureQuality would have turned this flag
  // into 1.
  EXPECT_EQ(local, 0);
  EXPECT_TRUE(TakeMessages().isEmpty());
}

// Walks through the sources of the pair in turn on one camera. Each step leaves a different name
// behind, so the next check shows whether the camera was written or kept what it had.
TEST_F(CameraCfgAgRoadTest, TheNameFormTakesTheNamedTheStoredOrTheDefaultPair) {
  CDataStore* store = CDataStore::Instance();
  List("Low 5", "LOW5");
  Fields f;
  ASSERT_TRUE(Read(m_agent, Camera(1), f, true));
  f.local = 1;
  // The display name "Low 5" is what the agent is given; the camera is then checked for the pair's
  // own name, "LOW5".
  ASSERT_TRUE(SendNamed(m_agent, Camera(1), f, QStringLiteral("Low 5")));
  EXPECT_EQ(DevicePair(1), "LOW5");
  // A display name the data store does not know keeps the device's pair.
  ASSERT_TRUE(SendNamed(m_agent, Camera(1), f, QStringLiteral("No such quality")));
  EXPECT_EQ(DevicePair(1), "LOW5");

  // No name: the default pair while nothing is stored, then the stored one.
  VideoPair* fallback = NewPair("DEFAULT1");
  store->SetDefaultVideoPair(fallback);
  fallback->Release(-1);
  // The empty name and the empty stored text together lead to the default pair.
  ASSERT_TRUE(SendNamed(m_agent, Camera(1), f, QString()));
  EXPECT_EQ(DevicePair(1), "DEFAULT1");
  VideoPair* stored = NewPair("STORED9");
  std::string xml;
  // Serialised by VideoPair itself, so the stored text has the form that FromXML reads back in the
  // agent.
  ASSERT_EQ(stored->ToStr("videoSetting", xml), 1);
  stored->Release(-1);
  store->SetSystemVideoPairXml(QString::fromStdString(xml));
  // The default pair is still set, so this also shows that the stored text is preferred to it.
  ASSERT_TRUE(SendNamed(m_agent, Camera(1), f, QString()));
  EXPECT_EQ(DevicePair(1), "STORED9");

  // A stored text that does not parse: false, nothing sent, no message.
  store->SetSystemVideoPairXml(QStringLiteral("<videoSetting><name>BROKEN"));
  EXPECT_FALSE(SendNamed(m_agent, Camera(1), f, QString()));
  // The failure comes while the pair is being resolved, before the camera is contacted, so the
  // previous pair is still there.
  EXPECT_EQ(DevicePair(1), "STORED9");
  EXPECT_TRUE(TakeMessages().isEmpty());
}

TEST_F(CameraCfgAgRoadTest, ThePictureQualityOfEveryCameraIsResetByOneSystemAction) {
  // Opened before the reset, because datagrams sent before the socket has joined the group would
  // be lost.
  const int listener = SystemCommandListener();
  if (listener < 0) GTEST_SKIP() << "no multicast listener on the loopback of this network";
  // Bound to a camera before: the reset neither uses nor changes the binding.
  Fields f;
  ASSERT_TRUE(Read(m_agent, Camera(0), f, true));
  // Only compared with the binding after the reset, which must be the same pointer.
  COnlineDeviceObj* bound = m_agent->GetDevice();
  EXPECT_TRUE(m_agent->ResetPictureQuality());
  EXPECT_EQ(m_agent->GetDevice(), bound);
  std::vector<std::string> got;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Collects datagrams for at most about ten seconds. Each poll waits up to one second: a quiet
  // second ends the loop once something has arrived, and before that it just waits again.
  while (std::chrono::steady_clock::now() < until) {
    pollfd ready{listener, POLLIN, 0};
    if (::poll(&ready, 1, 1000) <= 0) {
      if (!got.empty()) break;
      continue;
    }
    char buffer[16384];
    const ssize_t n = ::recv(listener, buffer, sizeof buffer, 0);
    if (n > 0) got.emplace_back(buffer, static_cast<size_t>(n));
  }
  ::close(listener);
  int resets = 0;
  // Counts the datagrams that contain the action name, not how often it occurs in one. Other
  // traffic of the group may be among them and adds nothing.
  for (const std::string& g : got) resets += g.find("ResetVideoQuality") != std::string::npos ? 1 : 0;
  // At least one, not exactly one, so a repeated announcement of the action does not fail the
  // case.
  EXPECT_GE(resets, 1) << "the action reached the system command group";
  EXPECT_TRUE(TakeMessages().isEmpty());
}

TEST_F(CameraCfgAgRoadTest, FailuresShowTheirMessageOnlyWhereTheyShould) {
  // The device agent stays cached past the device's end, so that its actions are what fails.
  m_agent->SetDeviceAgentTTL(600);
  Fields f;
  // Fills f with valid settings for the sends below and gets the device agent cached while the
  // camera can still answer.
  ASSERT_TRUE(Read(m_agent, Camera(1), f, true));
  // Kept so that the service added further down can be taken away again; the device object is
  // shared by the whole suite.
  const ZtStringMap services = Camera(1)->GetServices();
  Installation().StopDevice(1);

  EXPECT_FALSE(Read(m_agent, Camera(1), f, false));
  EXPECT_TRUE(TakeMessages().isEmpty()) << "the caller asked for no message";
  EXPECT_FALSE(Read(m_agent, Camera(1), f, true));
  // Exactly one: the failed read is reported inside GetConfig and not a second time by
  // GetConfiguration.
  EXPECT_EQ(TakeMessages().size(), 1);

  // The read that precedes the write is what meets the stopped camera, so nothing is written.
  EXPECT_FALSE(Send(m_agent, Camera(1), f, nullptr));
  EXPECT_EQ(TakeMessages().size(), 1);
  // A camera with a stream configuration service reports its own failures.
  Camera(1)->AddService(QStringLiteral("urn:schemas-varno-com:service:StreamConfiguration:1"),
                        QStringLiteral("urn:varno-com:serviceId:StreamConfiguration-1"));
  EXPECT_FALSE(Send(m_agent, Camera(1), f, nullptr));
  EXPECT_TRUE(TakeMessages().isEmpty());
  // Without the stream service the failures below show their messages again.
  Camera(1)->SetServices(services);

  int level = 0;
  QString rate;
  EXPECT_FALSE(m_agent->GetPictureQuality(Camera(1), level, rate));
  EXPECT_FALSE(m_agent->SetPictureQuality(Camera(1), 0, QStringLiteral("30")));
  // One message from the read and one from the write of the quality; TakeMessages was emptied
  // before them.
  EXPECT_EQ(TakeMessages().size(), 2);

  // Shortens the agent's lifetime again and drops the cached one, which belongs to the stopped
  // device, before the camera is restarted for the cases that follow.
  m_agent->SetDeviceAgentTTL(30);
  m_agent->ClearAgent();
  ASSERT_TRUE(Installation().RestartDevice(1)) << Installation().Error();
}

}  // namespace
