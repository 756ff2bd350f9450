// UtilityDeviceTest.cpp: the camera that belongs to an alarm, an alarm input or an analytics
// association, and a camera's recorder prepared for playing the camera back.
#include "System/DataStore.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "System/VideoQuality.h"
#include "System/ZtAutoRef.h"
#include "TextsFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const QString kCam = QStringLiteral("uuid:ac-cam");
const QString kNvr = QStringLiteral("uuid:ac-nvr");
const QString kGone = QStringLiteral("uuid:ac-gone");
const QString kVideoOutput = QStringLiteral("urn:schemas-varno-com:service:VideoOutput:1");

class UtilityDeviceTest : public TextsFixture {
 protected:
  void SetUp() override {
    TextsFixture::SetUp();
    if (IsSkipped()) return;
    // NOLINTBEGIN(cppcoreguidelines-owning-memory): the online list owns them
    camera = new COnlineCameraDeviceObj(kCam, QString(), {}, {{kVideoOutput, QStringLiteral("sid:cam")}});
    recorder =
        new COnlineNVRDeviceObj(kNvr, QString(), {{QStringLiteral("friendlyName"), QStringLiteral("Rec 7")}},
                                {{kVideoOutput, QStringLiteral("sid:nvr")}});
    // NOLINTEND(cppcoreguidelines-owning-memory)
    recorder->SetURLBase(QStringLiteral("http://10.0.0.7:49152/"));
    CDataStore::Instance()->AddOnlineDevice(1, camera);
    CDataStore::Instance()->AddOnlineDevice(1, recorder);
  }
  void TearDown() override {
    if (camera != nullptr) CDataStore::Instance()->RemoveOnlineDevice(camera);
    if (recorder != nullptr) CDataStore::Instance()->RemoveOnlineDevice(recorder);
    GuiTestHost::RunPostedEvents();
    TextsFixture::TearDown();
  }
  static std::shared_ptr<COnlineDeviceObj> Alarm(const QStringList& cameras) {
    auto alarm = std::make_shared<COnlineAlarmDeviceObj>(QStringLiteral("uuid:ac-alarm"), QString(),
                                                         ZtStringMap(), ZtStringMap());
    alarm->SetCameraList(cameras);
    return alarm;
  }
  COnlineDeviceObj* camera = nullptr;
  COnlineDeviceObj* recorder = nullptr;
};

TEST_F(UtilityDeviceTest, TheCameraOfAnAlarmAnInputOrAnAssociationIsItsFirstListedOne) {
  const std::shared_ptr<COnlineDeviceObj> alarm = Alarm({kCam});
  const std::shared_ptr<COnlineDeviceObj> firstGone = Alarm({kGone, kCam});
  const std::shared_ptr<COnlineDeviceObj> noCamera = Alarm({});
  COnlineAlarmArrayDeviceObj array(QStringLiteral("uuid:ac-array"), QString(), {}, {});
  array.SetAlarmObjects({Alarm({kCam}), nullptr, Alarm({kNvr})});
  COnlineVAADeviceObj analytics(QStringLiteral("uuid:ac-vaa"), QString(), {}, {});
  // The texts are the device manager's lists: "/" between UDNs.
  analytics.SetCameraAssociations(
      {kCam, QString(), kGone + QLatin1Char('/') + kCam, kNvr + QLatin1Char('/') + kCam});
  COnlineMonitorDeviceObj monitor(QStringLiteral("uuid:ac-mon"), QString(), {}, {});
  monitor.SetCameraList({kCam});

  const struct {
    const char* why;
    COnlineDeviceObj* device;
    int index;
    COnlineDeviceObj* camera;
  } kCases[] = {
      {"a camera, any index", camera, -1, camera},
      {"a camera, a large index", camera, 99, camera},
      {"an alarm", alarm.get(), 0, camera},
      {"an alarm whose first camera is offline", firstGone.get(), 0, nullptr},
      {"an alarm without cameras", noCamera.get(), 0, nullptr},
      {"an array below its first input", &array, -1, nullptr},
      {"an array's first input", &array, 0, camera},
      {"an array's empty input", &array, 1, nullptr},
      {"an array's last input", &array, 2, recorder},
      {"an array at its count", &array, 3, nullptr},
      {"analytics below its first association", &analytics, -1, nullptr},
      {"analytics' first association", &analytics, 0, camera},
      {"an empty association", &analytics, 1, nullptr},
      {"an association whose first camera is offline", &analytics, 2, nullptr},
      {"an association's first of two", &analytics, 3, recorder},
      {"analytics at its count", &analytics, 4, nullptr},
      {"another kind", &monitor, 0, nullptr},
      {"no device", nullptr, 0, nullptr},
  };
  GuiTestHost::TakeEvents();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(CUtility::GetAlarmCameraObj(c.device, c.index), c.camera);
  }
  // The device manager was asked about the four associations only, none outside them.
  const QStringList asked = GuiTestHost::TakeEvents().filter(QStringLiteral("convert:"));
  EXPECT_EQ(asked, QStringList({QStringLiteral("convert:uuid:ac-cam"), QStringLiteral("convert:"),
                                QStringLiteral("convert:uuid:ac-gone/uuid:ac-cam"),
                                QStringLiteral("convert:uuid:ac-nvr/uuid:ac-cam")}));
}

TEST_F(UtilityDeviceTest, TheRecorderIsCopiedWithAStreamThatPlaysTheCameraBack) {
  CZtAutoRef<StreamParameters> own(new StreamParameters(), 0);  // NOLINT(cppcoreguidelines-owning-memory)
  {
    CZtAutoRef<VideoQuality> quality(own->GetVideoQuality(), 0);
    ASSERT_EQ(quality.IsEmpty(), 0) << "the class map of the device directory makes the quality";
    quality->SetBitRate(2048);
    quality->SetMediaFormat("MPEG4");
    quality->SetFrameRate(15.0);
    quality->SetVideoSize(VIDEO::_FOURCIF);
  }
  camera->SetStreamParameters(own.Raw());
  camera->SetNVRUdn(kNvr);

  std::unique_ptr<COnlineDeviceObj> tile(
      new COnlineDeviceObj(QStringLiteral("uuid:tile-old"), QString(), {}, {}));
  COnlineDeviceObj* target = tile.get();
  ASSERT_TRUE(CUtility::GetCameraNVRDevice(&target, camera, QStringLiteral("2026-12-19T10:00:00Z")));
  EXPECT_EQ(target, tile.get());
  EXPECT_EQ(tile->GetUdn(), kNvr);
  EXPECT_EQ(tile->GetIPAddress(), QStringLiteral("10.0.0.7"));
  EXPECT_EQ(tile->GetAttribute(QStringLiteral("friendlyName")), QStringLiteral("Rec 7"));
  EXPECT_EQ(tile->GetServices(), recorder->GetServices());
  CZtAutoRef<StreamParameters> params(tile->GetStreamParameters(), 0);
  ASSERT_EQ(params.IsEmpty(), 0);
  EXPECT_NE(params.Raw(), own.Raw());
  CZtAutoRef<StreamSession> session(params->GetStreamSession(), 0);
  ASSERT_EQ(session.IsEmpty(), 0);
  EXPECT_EQ(session->GetStartTime(), "2026-12-19T10:00:00Z");
  std::string udn;
  std::string service;
  session->GetSourceURI(udn, service);
  EXPECT_EQ(udn + " " + service, "uuid:ac-cam sid:cam");
  session->GetOutputURI(udn, service);
  EXPECT_EQ(udn + " " + service, "uuid:ac-nvr sid:nvr");
  CZtAutoRef<VideoQuality> quality(params->GetVideoQuality(), 0);
  ASSERT_EQ(quality.IsEmpty(), 0);
  EXPECT_EQ(quality->GetBitRate(), 2048U);
  EXPECT_EQ(quality->GetMediaFormat(), "MPEG4");
  EXPECT_DOUBLE_EQ(quality->GetFrameRate(), 15.0);
  EXPECT_EQ(quality->GetVideoSize(), VIDEO::_FOURCIF);
  EXPECT_EQ(CUtility::GetNvrFriendlyName(params.Raw()), QStringLiteral("Rec 7"));
}

TEST_F(UtilityDeviceTest, WithoutTheRecorderNothingChangesAndWithoutAQualityTheCopyStays) {
  std::unique_ptr<COnlineDeviceObj> tile(
      new COnlineDeviceObj(QStringLiteral("uuid:tile-old"), QString(), {}, {}));
  COnlineDeviceObj* target = tile.get();
  // No recorder records the camera, then one that is not online.
  EXPECT_FALSE(CUtility::GetCameraNVRDevice(&target, camera, QString()));
  camera->SetNVRUdn(kGone);
  EXPECT_FALSE(CUtility::GetCameraNVRDevice(&target, camera, QString()));
  EXPECT_EQ(tile->GetUdn(), QStringLiteral("uuid:tile-old"));
  EXPECT_FALSE(CUtility::GetCameraNVRDevice(&target, nullptr, QString()));
  // The recorder is there but the camera has no stream to take the quality from.
  camera->SetNVRUdn(kNvr);
  EXPECT_FALSE(CUtility::GetCameraNVRDevice(&target, camera, QString()));
  EXPECT_EQ(tile->GetUdn(), kNvr);
  EXPECT_EQ(tile->GetAttribute(QStringLiteral("friendlyName")), QStringLiteral("Rec 7"));
  CZtAutoRef<StreamParameters> params(tile->GetStreamParameters(), 0);
  EXPECT_NE(params.IsEmpty(), 0);
}

TEST_F(UtilityDeviceTest, ADevicesCameraNameFallsBackToItsSecondStream) {
  CZtAutoRef<StreamParameters> second(new StreamParameters(), 0);  // NOLINT(cppcoreguidelines-owning-memory)
  second->SetSourceURI(kCam.toLatin1().constData(), "sid:cam");
  second->SetDisplayName("Second");
  COnlineCameraDeviceObj device(QStringLiteral("uuid:ac-other"), QString(), {}, {});
  device.SetStreamParameters2(second.Raw());
  QString name = QStringLiteral("stale");
  CUtility::GetCameraFriendlyName(&device, name);
  EXPECT_EQ(name, QStringLiteral("Second")) << "the camera has no friendly name: the display name";
  // With a name from the first stream the second is not asked.
  CZtAutoRef<StreamParameters> first(new StreamParameters(), 0);  // NOLINT(cppcoreguidelines-owning-memory)
  first->SetSourceURI(kCam.toLatin1().constData(), "sid:cam");
  first->SetDisplayName("First");
  device.SetStreamParameters(first.Raw());
  CUtility::GetCameraFriendlyName(&device, name);
  EXPECT_EQ(name, QStringLiteral("First"));
}

TEST_F(UtilityDeviceTest, NamesBehindAStreamAreTheGivenNameElseTheDescribedOne) {
  CZtAutoRef<StreamParameters> params(new StreamParameters(), 0);  // NOLINT(cppcoreguidelines-owning-memory)
  params->SetSourceURI(kCam.toLatin1().constData(), "sid:cam");
  params->SetOutputURI(kNvr.toLatin1().constData(), "sid:nvr");
  params->SetDisplayName("Shown");
  const QString given = QStringLiteral("friendlyName");
  const QString described = QStringLiteral("SYS_UpnpFriendlyName");
  const struct {
    const char* why;
    const char* given;
    const char* described;
    QString camera;
    QString recorder;
  } kCases[] = {
      {"never renamed: the description's name", "", "Described", QStringLiteral("Described"),
       QStringLiteral("Described")},
      {"renamed: the operator's name", "Given", "Described", QStringLiteral("Given"),
       QStringLiteral("Given")},
      {"no name at all: the display name, the recorder's is empty", "", "", QStringLiteral("Shown"),
       QString()},
  };
  for (const auto& c : kCases) {
    for (COnlineDeviceObj* device : {camera, recorder}) {
      device->AddAttribute(given, QString::fromLatin1(c.given));
      device->AddAttribute(described, QString::fromLatin1(c.described));
    }
    EXPECT_EQ(CUtility::GetCameraFriendlyName(params.Raw()), c.camera) << c.why;
    EXPECT_EQ(CUtility::GetNvrFriendlyName(params.Raw()), c.recorder) << c.why;
  }
}

}  // namespace
