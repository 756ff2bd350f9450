// CameraConfigTest.cpp: a camera's configuration with the video properties and quality pair it gets through
// the loader.
#include "System/CameraConfig.h"
#include "System/VideoPair.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LibMap.h"
#include "ZtTesting/Xml.h"

#include "ValueTypesTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The base type through which the loader returns its objects; the helpers below cast it to the
// class they asked for.
typedef Zentorr<DynamicRef<MultiLock>> Object;

// The configuration makes its parts in the audio-visual types library, so
// every object here comes through the device directory's map.
class CameraConfigTest : public zttest::LibMapFixture {
 protected:
  static CZtAutoRef<CameraConfig> NewConfig() {
    Object* object = nullptr;
    ZentorrLoader::LoadClass(390, &object, 1);
    // The cast isn't checked at run time, so it is right only as long as 390 loads a CameraConfig.
    // The first test compares the object's GUID to confirm that.
    return CZtAutoRef<CameraConfig>(static_cast<CameraConfig*>(object), 0);
  }
  static CZtAutoRef<VideoPair> NewPair(const char* name) {
    Object* object = nullptr;
    ZentorrLoader::LoadClass(VideoPair::Guid(), &object, 1);
    CZtAutoRef<VideoPair> pair(static_cast<VideoPair*>(object), 0);
    Object* quality = nullptr;
    ZentorrLoader::LoadClass(VideoQuality::Guid(), &quality, 1);
    CZtAutoRef<VideoQuality> primary(static_cast<VideoQuality*>(quality), 0);
    // A bit rate that is easy to recognise, so the round trip can show that the quality inside the
    // pair was carried along.
    primary->SetBitRate(1234);
    // The local holder lets go of the quality when this function returns, so from here on the pair
    // has to keep it alive.
    pair->Create(name, primary.Raw(), nullptr);
    return pair;
  }
};

}  // namespace

TEST_F(CameraConfigTest, NewConfigurationWritesItsDefaults) {
  auto c = NewConfig();
  EXPECT_TRUE(c->ObjGuid().IsEqual(CameraConfig::Guid()));
  const std::vector<std::string> children = vttest::Written(*c);
  ASSERT_EQ(children.size(), 15u);
  // rfind with position 0 matches only at the start, so this checks that the properties come first
  // without fixing their text.
  EXPECT_EQ(children[0].rfind("videoproperties=", 0), 0u);
  EXPECT_EQ(std::vector<std::string>(children.begin() + 1, children.end()),
            (std::vector<std::string>{"videoQuality=HIGH", "coaxMode=0", "controlMode=0", "cameraAddress=1",
                                      "cameraType=0", "distinguishers=", "motionDetectionEnable=0",
                                      "motionAlarmDwellSecs=30", "audioEnable=0", "termination=-1",
                                      "audioHardwareInput=-1", "ttl=3", "packetsize=1500", "maxUnicast=32"}));
  std::string text;
  ASSERT_EQ(c->ToStr("cameraConfig", text), 1);
  // Attributes and nested elements don't show in the list above, so they are looked for in the raw
  // text.
  for (const char* part :
       {"local=\"0\"", "<controlMode configurable=\"1\">0</controlMode>", "<viewobject>0</viewobject>",
        "<maxUnicast mcastFailover=\"1\">32</maxUnicast>", "<brightness>"})
    EXPECT_NE(text.find(part), std::string::npos) << part;
  // No version has been set, so the attribute must be left out entirely and not written empty.
  EXPECT_EQ(text.find("version="), std::string::npos);
  // Outputs the caller doesn't need may be null; the value itself is the return value.
  EXPECT_EQ(c->GetHue(nullptr, nullptr), 50u);
}

TEST_F(CameraConfigTest, RoundTripWithItsPairAndProperties) {
  auto c = NewConfig();
  c->SetVideoQuality(NewPair("hi").Raw(), 1);
  // Sets the quality by name after the pair was set. The two are kept side by side: the pair "hi"
  // is still there after the round trip.
  c->SetVideoQuality(std::string("Low"), 1);
  c->SetContrast(0, 70);
  c->SetControlMode(static_cast<CAMERA_CONFIGURATION::CONTROL_MODE>(2));
  c->SetControlModeVersion("v2");
  c->SetmaxUnicast(4, 0);
  std::string text;
  ASSERT_EQ(c->ToStr("cameraConfig", text), 1);
  // The control mode 2 is written under the name coaxMode as well.
  EXPECT_NE(text.find("<coaxMode>2</coaxMode>"), std::string::npos);
  EXPECT_NE(text.find("<localQuality>1</localQuality>"), std::string::npos);
  auto back = NewConfig();
  ASSERT_EQ(back->FromStr("cameraConfig", text), 1);
  std::string again;
  back->ToStr("cameraConfig", again);
  // Writing the object that was read must give the same text, so any written value the reader
  // drops or alters shows up without being listed here.
  EXPECT_EQ(again, text);
  EXPECT_EQ(back->Compare(*c), 1);
  CZtAutoRef<VideoPair> pair(back->GetVideoQuality(), 0);
  ASSERT_NE(pair.Raw(), nullptr);
  EXPECT_EQ(pair->GetName(), "hi");
  EXPECT_EQ(pair->HasPrimary(), 1);
  CZtAutoRef<VideoQuality> primary(pair->GetPrimary(), 0);
  ASSERT_NE(primary.Raw(), nullptr);
  EXPECT_EQ(primary->GetBitRate(), 1234u);
  EXPECT_EQ(back->GetContrast(nullptr, nullptr), 70u);
  std::string version;
  back->GetControlMode(nullptr, nullptr, &version);
  EXPECT_EQ(version, "v2");
  CZtAutoRef<CameraConfig> clone(back->Clone(), 0);
  EXPECT_NE(clone.Raw(), back.Raw());
  EXPECT_EQ(clone->Compare(*c), 1);
  // The original name is "Low", so the two differ only in case, and that is enough for Compare to
  // answer 0.
  clone->SetVideoQuality(std::string("low"), 1);
  EXPECT_EQ(clone->Compare(*c), 0);
}

TEST_F(CameraConfigTest, ReadsTheOlderForms) {
  auto c = NewConfig();
  ASSERT_EQ(vttest::Read(*c,
                         "<hue><mode>0</mode><value>20</value></hue><coaxMode>0</coaxMode>"
                         "<videoQuality local=\"true\">M</videoQuality><cameraAddress>70000</cameraAddress>"),
            1);
  EXPECT_EQ(c->GetHue(nullptr, nullptr), 20u);
  CAMERA_CONFIGURATION::CONTROL_MODE mode{};
  c->GetControlMode(&mode, nullptr, nullptr);
  // With coaxMode alone, its 0 becomes the control mode 3.
  EXPECT_EQ(mode, 3);
  EXPECT_EQ(c->GetLocalQuality(), 1);
  // 70000 doesn't fit 16 bits. It reads as 0 and doesn't wrap round to 70000 - 65536 = 4464.
  EXPECT_EQ(c->GetCameraAddress(), 0);
  // "controlMode" wins over "coaxMode"; the flag "localQuality" reads only "1".
  ASSERT_EQ(vttest::Read(*c,
                         "<coaxMode>0</coaxMode><controlMode configurable=\"true\">5</controlMode>"
                         "<videoQuality local=\"false\">M</videoQuality><localQuality>true</localQuality>"),
            1);
  int configurable = 9;
  c->GetControlMode(&mode, &configurable, nullptr);
  EXPECT_EQ(mode, 5);
  // The attribute's text "true" isn't taken as 1; the output goes from 9 to 0.
  EXPECT_EQ(configurable, 0);
  // The localQuality element, once present, decides: its "true" reads as 0 even though
  // local="false" alone would give 1, as shown below.
  EXPECT_EQ(c->GetLocalQuality(), 0);
  ASSERT_EQ(vttest::Read(*c, "<videoQuality local=\"0\">M</videoQuality>"), 1);
  EXPECT_EQ(c->GetLocalQuality(), 0);
  ASSERT_EQ(vttest::Read(*c, "<videoQuality local=\"false\">M</videoQuality>"), 1);
  // Without a localQuality element the attribute decides, and of the texts tried only "0" means
  // no: "false" counts as set, just like "true".
  EXPECT_EQ(c->GetLocalQuality(), 1);
}

TEST_F(CameraConfigTest, CameraTypeAndDistinguishers) {
  auto c = NewConfig();
  c->SetCameraType(static_cast<CAMERA_CONFIGURATION::CAMERA_TYPE>(3));
  EXPECT_EQ(c->GetCameraType(nullptr, nullptr), 3);
  std::string text;
  ASSERT_EQ(c->ToStr("c", text), 1);
  // Type 3 isn't written as such. The element carries 2, and the viewobject and dome
  // distinguishers carry the rest, from which the reader gets 3 again.
  EXPECT_NE(text.find("<cameraType configurable=\"1\">2</cameraType>"), std::string::npos);
  std::string flat;
  // Line breaks are dropped so that the four neighbouring elements can be matched as one piece of
  // text.
  for (char ch : text)
    if (ch != '\r' && ch != '\n') flat += ch;
  EXPECT_NE(flat.find("<viewobject>1</viewobject><dome>1</dome><ptz>0</ptz><fixed>0</fixed>"),
            std::string::npos);
  auto back = NewConfig();
  ASSERT_EQ(back->FromStr("c", text), 1);
  EXPECT_EQ(back->GetCameraType(nullptr, nullptr), 3);
  // -1 is ignored and the type stays 3.
  c->SetCameraType(static_cast<CAMERA_CONFIGURATION::CAMERA_TYPE>(-1));
  EXPECT_EQ(c->GetCameraType(nullptr, nullptr), 3);
  // 7 isn't ignored like -1: it takes the dome distinguisher away but leaves the stored type of 2,
  // which the getter now returns.
  c->SetCameraType(static_cast<CAMERA_CONFIGURATION::CAMERA_TYPE>(7));
  EXPECT_EQ(c->HasDistinguisher(CAMERA_CONFIGURATION::DOME), 0);
  EXPECT_EQ(c->GetCameraType(nullptr, nullptr), 2);  // the stored type, unchanged
  // 4 isn't a distinguisher the class keeps, so setting it has no effect and raises no fault.
  c->SetDistinguisher(static_cast<CAMERA_CONFIGURATION::DISTINGUISHER>(4), 1);
  EXPECT_EQ(c->HasDistinguisher(static_cast<CAMERA_CONFIGURATION::DISTINGUISHER>(4)), 0);
  c->SetDistinguisher(CAMERA_CONFIGURATION::VIEW_OBJECT, 1);
  EXPECT_EQ(c->HasDistinguisher(CAMERA_CONFIGURATION::VIEW_OBJECT), 1);
}

TEST_F(CameraConfigTest, AssignKeepsTheTargetsPair) {
  auto source = NewConfig();
  auto target = NewConfig();
  auto pair = NewPair("mine");
  target->SetVideoQuality(pair.Raw(), 0);
  *target = *source;
  CZtAutoRef<VideoPair> kept(target->GetVideoQuality(), 0);
  // The source has no pair, and assigning it leaves the target's own in place. The two therefore
  // don't compare equal, even right after the assignment.
  EXPECT_EQ(kept.Raw(), pair.Raw());
  EXPECT_EQ(target->Compare(*source), 0);
  // A source pair is copied into a pair of the target's own.
  source->SetVideoQuality(NewPair("theirs").Raw(), 0);
  auto fresh = NewConfig();
  fresh->Assign(*source);
  CZtAutoRef<VideoPair> copied(fresh->GetVideoQuality(), 0);
  CZtAutoRef<VideoPair> original(source->GetVideoQuality(), 0);
  ASSERT_NE(copied.Raw(), nullptr);
  // Equal in content but a separate object, so a later change to the source's pair doesn't reach
  // the target.
  EXPECT_NE(copied.Raw(), original.Raw());
  EXPECT_EQ(fresh->Compare(*source), 1);
}

TEST_F(CameraConfigTest, RefusalsAndClear) {
  auto c = NewConfig();
  EXPECT_EQ(zttest::FaultFrom([&] { c->SetVideoQuality(static_cast<VideoPair*>(nullptr), 1); }).params,
            (std::vector<std::string>{"videoQuality", "CameraConfig::SetVideoQuality"}));
  EXPECT_EQ(zttest::FaultFrom([&] { c->SetVideoProperties(nullptr); }).params,
            (std::vector<std::string>{"properties", "SetVideoProperties"}));
  EXPECT_EQ(zttest::FaultFrom([&] { c->SetSaturation(0, 101); }).code, -7);
  c->SetVideoQuality(NewPair("p").Raw(), 1);
  // Held across Clear, so the pointer comparison is sound and the reset can be seen on the very
  // same object.
  CZtAutoRef<VideoProperties> properties(c->GetVideoProperties(), 0);
  properties->SetHue(0, 10);
  c->Clear();
  // The pair is dropped, while the properties object stays and goes back to its default hue of 50.
  // Holders of that object see the reset as well.
  EXPECT_EQ(c->GetVideoQuality(), nullptr);
  CZtAutoRef<VideoProperties> same(c->GetVideoProperties(), 0);
  EXPECT_EQ(same.Raw(), properties.Raw());  // kept, and cleared
  EXPECT_EQ(same->GetHue(nullptr, nullptr), 50u);
  EXPECT_EQ(c->GetLocalQuality(), 0);
}
