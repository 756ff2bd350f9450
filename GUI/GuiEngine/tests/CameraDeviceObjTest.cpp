// CameraDeviceObjTest.cpp: a camera object's registry values, configuration and IP-camera fields,
// and the warning flags of the preferences.
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ipcamera;

namespace {

// Builds every camera of these tests under one fixed identifier, so that only the attributes
// differ between them; the returned pointer owns the object. `Camera({})` has no attributes at all
// and shows the defaults.
std::unique_ptr<COnlineCameraDeviceObj> Camera(const ZtStringMap& attributes) {
  return std::unique_ptr<COnlineCameraDeviceObj>(
      COnlineCameraDeviceObj::CreateCameraDevice(QStringLiteral("uuid:cam"), QString(), attributes, {}));
}

TEST(CameraDeviceObjTest, RegistryValuesReadTheAttributesUntilSet) {
  ZtStringMap attributes;
  // The blanks around the number are part of the case: " 12 " must still read as 12.
  attributes[QStringLiteral("SYS_CameraNumber")] = QStringLiteral(" 12 ");
  attributes[QStringLiteral("SYS_VideoInput")] = QStringLiteral("5");
  attributes[QStringLiteral("CameraType")] = QStringLiteral("2");
  attributes[QStringLiteral("CovertCamera")] = QStringLiteral("1");
  // Flags come in more than one spelling: "TRUE" in capitals and "1" both read as true, and "0"
  // further down as false.
  attributes[QStringLiteral("SYS_Disabled")] = QStringLiteral("TRUE");
  auto camera = Camera(attributes);
  EXPECT_EQ(camera->GetCameraNumber(), 12);
  EXPECT_EQ(camera->GetVideoInput(), 5);
  EXPECT_EQ(camera->GetCameraType(), 2);
  EXPECT_TRUE(camera->GetCovert());
  EXPECT_TRUE(camera->GetDisabled());
  camera->SetCameraNumber(3);
  // Setting false over an attribute that says "TRUE" is the telling case: if false were taken for
  // "not set", the getter would fall back to the attribute and answer true again.
  camera->SetDisabled(false);
  camera->SetCovert(false);
  EXPECT_EQ(camera->GetCameraNumber(), 3);
  EXPECT_FALSE(camera->GetDisabled()) << "a value set wins over the attribute";
  EXPECT_FALSE(camera->GetCovert());
  // The older attribute names, and none at all.
  ZtStringMap older;
  older[QStringLiteral("CameraNumber")] = QStringLiteral("7");
  older[QStringLiteral("Disabled")] = QStringLiteral("0");
  auto second = Camera(older);
  EXPECT_EQ(second->GetCameraNumber(), 7);
  EXPECT_FALSE(second->GetDisabled());
  auto bare = Camera({});
  EXPECT_EQ(bare->GetCameraNumber(), 0);
  EXPECT_FALSE(bare->GetDisabled());
  EXPECT_EQ(bare->GetIPCameraState(), NONE);
}

// The registry's associations stand for the recorder and the audio sources until a value is set;
// a set empty value wins too. The audio list is the device manager's list text, which a set list
// rewrites, so that a copy made afterwards and every other reader of the attribute see it.
TEST(CameraDeviceObjTest, TheRecorderAndAudioAssociationsReadTheRegistryUntilSet) {
  ZtStringMap attributes;
  attributes[QStringLiteral("SYS_NvrAssoc")] = QStringLiteral(" uuid:nvr ");
  // Splitting at "/" gives "uuid:mic-a", a blank, "uuid:mic-b" and an empty end piece; the blank
  // and the empty one are dropped, so two sources remain.
  attributes[QStringLiteral("audioAssoc")] = QStringLiteral("uuid:mic-a/ /uuid:mic-b/");
  attributes[QStringLiteral("enable")] = QStringLiteral("1");
  auto camera = Camera(attributes);
  EXPECT_EQ(camera->GetNVRUdn(), QStringLiteral("uuid:nvr"));
  EXPECT_EQ(camera->GetAssociatedAudioList(),
            (QStringList{QStringLiteral("uuid:mic-a"), QStringLiteral("uuid:mic-b")}));
  EXPECT_TRUE(camera->GetMulticastEnabled());
  // Cloned before any setter ran, so the copy has to get both associations from what the registry
  // gave. Clone hands back a new object, which the caller owns.
  std::unique_ptr<COnlineCameraDeviceObj> copy(static_cast<COnlineCameraDeviceObj*>(camera->Clone()));
  EXPECT_EQ(copy->GetNVRUdn(), QStringLiteral("uuid:nvr"));
  EXPECT_EQ(copy->GetAssociatedAudioList().size(), 2);
  camera->SetNVRUdn(QString());
  camera->SetAssociatedAudioList({});
  camera->SetMulticastEnabled(false);
  EXPECT_EQ(camera->GetNVRUdn(), QString());
  EXPECT_TRUE(camera->GetAssociatedAudioList().isEmpty());
  EXPECT_FALSE(camera->GetMulticastEnabled());
  // The camera started with "enable" as "1", so a copy that lost the set value and read that text
  // again would answer true.
  std::unique_ptr<COnlineCameraDeviceObj> unset(static_cast<COnlineCameraDeviceObj*>(camera->Clone()));
  EXPECT_FALSE(unset->GetMulticastEnabled()) << "a copy keeps the value set";
  // Compares equal for an empty as well as a null string, so this holds whether the attribute is
  // blanked or removed.
  EXPECT_EQ(camera->GetAttribute(QStringLiteral("audioAssoc")), QString());
  // "/" separates the entries of the list text, so one inside an identifier is written as
  // "&slash;". Without that, "uuid:mic/c" and "uuid:mic-d" would come back as three entries
  // instead of two.
  const QStringList slashed{QStringLiteral("uuid:mic/c"), QStringLiteral("uuid:mic-d")};
  camera->SetAssociatedAudioList(slashed);
  EXPECT_EQ(camera->GetAttribute(QStringLiteral("audioAssoc")),
            QStringLiteral("uuid:mic&slash;c/uuid:mic-d"));
  EXPECT_EQ(camera->GetAssociatedAudioList(), slashed);
  std::unique_ptr<COnlineCameraDeviceObj> later(static_cast<COnlineCameraDeviceObj*>(camera->Clone()));
  // The static reader takes any device through the base class and sees the rewritten attribute of
  // the copy; for a null device it gives an empty list.
  EXPECT_EQ(COnlineDeviceObj::AudioAssociation(later.get()), slashed);
  EXPECT_TRUE(COnlineDeviceObj::AudioAssociation(nullptr).isEmpty());
  auto bare = Camera({});
  EXPECT_EQ(bare->GetNVRUdn(), QString());
  EXPECT_TRUE(bare->GetAssociatedAudioList().isEmpty());
  // The list the administration wrote comes back beside the registry's and wins, an empty one too.
  struct Written {
    const char* value;
    QStringList list;
  };
  // The text has to be split before "&slash;" is turned back: "uuid:rec/uuid:x&slash;y" is two
  // entries, the second "uuid:x/y". The other order would yield three.
  const Written written[] = {
      {"uuid:rec/uuid:x&slash;y", {QStringLiteral("uuid:rec"), QStringLiteral("uuid:x/y")}}, {"", {}}};
  for (const Written& w : written) {
    attributes[QStringLiteral("audioAssoc")] = QString::fromLatin1(w.value);
    EXPECT_EQ(Camera(attributes)->GetAssociatedAudioList(), w.list) << w.value;
  }
}

TEST(CameraDeviceObjTest, ACopyKeepsTheCameraFieldsAndTheConfigurationMarksItRead) {
  auto camera = Camera({});
  // There is no separate call to mark the configuration read: SetConfig does it, and until then
  // the flag is false.
  EXPECT_FALSE(camera->GetConfigRead());
  COnlineCameraDeviceObj::Config config;
  config.brightnessValue = 60;
  config.videoPair = QStringLiteral("High");
  camera->SetConfig(config);
  EXPECT_TRUE(camera->GetConfigRead());
  camera->SetIPCamera(true);
  camera->SetIPCameraState(RETRIEVING_CONFIG);
  camera->SetCameraNumber(9);
  COnlineCameraDeviceObj::MotionAttributes motion;
  motion.preAlarmSeconds = 30;
  camera->SetMotionAttributes(motion);
  std::unique_ptr<COnlineDeviceObj> copy(camera->Clone());
  // Cloning goes through the base class, so the cast proves that the copy is still a camera and
  // not just its base part. `copy` keeps the ownership; `cameraCopy` is only a view of it.
  auto* cameraCopy = dynamic_cast<COnlineCameraDeviceObj*>(copy.get());
  ASSERT_NE(cameraCopy, nullptr);
  EXPECT_EQ(cameraCopy->GetClassName(), QStringLiteral("COnlineCameraDeviceObj"));
  EXPECT_EQ(cameraCopy->GetConfig().brightnessValue, 60U);
  EXPECT_EQ(cameraCopy->GetConfig().videoPair, QStringLiteral("High"));
  EXPECT_TRUE(cameraCopy->GetIPCamera());
  EXPECT_EQ(cameraCopy->GetIPCameraState(), RETRIEVING_CONFIG);
  EXPECT_EQ(cameraCopy->GetCameraNumber(), 9);
  EXPECT_EQ(cameraCopy->GetMotionAttributes().preAlarmSeconds, 30);
  // The name that GetClassName reports is also the one by which the factory picks the type to
  // make.
  std::unique_ptr<COnlineDeviceObj> made(CreateDeviceOfClass(QStringLiteral("COnlineCameraDeviceObj"),
                                                             QStringLiteral("uuid:x"), QString(), {}, {}));
  EXPECT_NE(dynamic_cast<COnlineCameraDeviceObj*>(made.get()), nullptr);
}

TEST(CameraDeviceObjTest, AnAddressReplacesTheUrlHostAndEmptyClearsIt) {
  struct Case {
    const char* url;
    const char* address;
    const char* after;
  } cases[] = {{"http://10.0.0.1:8080/desc.xml", "10.0.0.9", "http://10.0.0.9:8080/desc.xml"},
               {"http://10.0.0.1/desc.xml", "10.0.0.9", "http://10.0.0.9/desc.xml"},
               {"http://10.0.0.1", "10.0.0.9", "http://10.0.0.9"},
               {"", "10.0.0.9", "http://10.0.0.9/"},
               {"http://10.0.0.1:8080/", "", ""}};
  for (const Case& c : cases) {
    auto camera = Camera({});
    camera->SetURLBase(QLatin1String(c.url));
    // The URL must be set first, since the address is worked into the URL the camera has at that
    // moment.
    camera->SetIPAddress(QLatin1String(c.address));
    EXPECT_EQ(camera->GetURLBase(), QLatin1String(c.after)) << c.url;
    EXPECT_EQ(camera->GetIPAddress(), QLatin1String(c.address)) << c.url;
  }
}

TEST(CameraDeviceObjTest, WarningFlagsAreShownUntilSwitchedOffAndUnknownOnesAreNone) {
  CPreferences preferences;
  for (int flag = 0; flag < CPreferences::kWarningFlagCount; ++flag)
    EXPECT_TRUE(preferences.GetWarningFlag(flag));
  preferences.SetWarningFlag(CPreferences::kUpdateSoftConfirm, false);
  EXPECT_FALSE(preferences.GetWarningFlag(CPreferences::kUpdateSoftConfirm));
  EXPECT_TRUE(preferences.GetWarningFlag(CPreferences::kWarnExitApp));
  // The two indexes just outside the valid range, which runs from 0 to the count less one. Setting
  // them has no effect, and they read false although a valid flag starts as true.
  for (int unknown : {-1, static_cast<int>(CPreferences::kWarningFlagCount)}) {
    preferences.SetWarningFlag(unknown, true);
    EXPECT_FALSE(preferences.GetWarningFlag(unknown)) << unknown;
  }
}

TEST(CameraDeviceObjTest, AllWarningsShownOnlyWhileEachOfTheSixIs) {
  // The round with -1 switches nothing off and is the only one to expect true. Each later round
  // starts from new preferences with a single flag off, so a flag left out of the combined answer
  // would show up under its own number.
  for (int off = -1; off < CPreferences::kWarningFlagCount; ++off) {
    SCOPED_TRACE(off);
    CPreferences preferences;
    if (off >= 0) preferences.SetWarningFlag(off, false);
    EXPECT_EQ(preferences.GetWarnFlags(), off < 0);
  }
}

TEST(CameraDeviceObjTest, SessionPasswordGoesWithTheUser) {
  CPreferences preferences;
  preferences.SetUserName(QStringLiteral("op"));
  preferences.SetUserPassword(QStringLiteral("secret"));
  EXPECT_EQ(preferences.GetUserPassword(), QStringLiteral("secret"));
  preferences.ClearUser();
  EXPECT_TRUE(preferences.GetUserPassword().isEmpty());
  CPreferences::NewUserDefaults defaults;
  EXPECT_EQ(defaults.language, QStringLiteral("en"));
  EXPECT_EQ(defaults.alarmSnooze, 10);
  defaults.exportDir = QStringLiteral("/media/usb");
  // The defaults are stored as a whole, so a caller changes one field by filling in a struct and
  // setting it; the language, left at its initial "en", goes along with the new directory.
  preferences.SetNewUserDefaults(defaults);
  EXPECT_EQ(preferences.GetNewUserDefaults().exportDir, QStringLiteral("/media/usb"));
  EXPECT_EQ(preferences.GetDefaultLanguage(), QStringLiteral("en"));
}

}  // namespace
