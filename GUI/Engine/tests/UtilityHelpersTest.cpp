// UtilityHelpersTest.cpp: the utility's address checks and parsers, the SOAP header, the recorder
// types, the text and aspect-ratio helpers and the reserved presets.
#include "System/DataStore.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "TextsFixture.h"

#include "soapH.h"

#include <QByteArray>
#include <QDir>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

class UtilityHelpersTest : public TextsFixture {
 protected:
  void SetUp() override {
    TextsFixture::SetUp();
    if (IsSkipped()) return;
    // The texts are looked up once per process: every case sees these.
    Labels(
        "<ADMIN_DEVICE_INVALID_IP_ADDR text='Bad address'/><ADMIN_INVALID_MULTICAST_ADDR text='Bad group'/>"
        "<INVALID_EMAIL text='Bad mail'/><TRY_AGAIN text='Again'/>");
  }
};

TEST_F(UtilityHelpersTest, AddressesAreNormalisedWrittenBackAndChecked) {
  struct Case {
    const char* text;
    bool multicast;
    bool valid;
    const char* after;
  };
  const Case cases[] = {
      {"010.001.002.003", false, true, "10.1.2.3"},
      {"10..1.2.3", false, true, "10.1.2.3"},
      {"0010.1.2.3", false, true, "10.1.2.3"},
      {"1.2", false, true, "1.2"},
      {"1.23", false, false, "1.23"},
      {"", false, true, ""},
      {"10.1.2.0", false, false, "10.1.2.0"},
      {"10.1.2.255", false, false, "10.1.2.255"},
      {"10.1.2.254", false, true, "10.1.2.254"},
      {"0.1.2.3", false, false, "0.1.2.3"},
      {"223.1.2.3", false, true, "223.1.2.3"},
      {"224.1.2.3", false, false, "224.1.2.3"},
      {"224.1.2.3", true, true, "224.1.2.3"},
      {"239.1.2.3", true, true, "239.1.2.3"},
      {"240.1.2.3", true, false, "240.1.2.3"},
      {"223.1.2.3", true, false, "223.1.2.3"},
      {"10.255.2.3", false, true, "10.255.2.3"},
      {"10.256.2.3", false, false, "10.256.2.3"},
      {"10.1.2.3.4", false, false, "10.1.2.3.4"},
      {"10.1.2", false, false, "10.1.2"},
      {"10.1.x.3", false, false, "10.1.x.3"},
      {"10.1.+2.3", false, false, "10.1.+2.3"},
      {"10.1.2.3a", false, false, "10.1.2.3a"},
      {"1000.1.2.3", false, false, "1000.1.2.3"},
  };
  QWidget parent;
  auto* edit = new QLineEdit(&parent);  // NOLINT(cppcoreguidelines-owning-memory): the parent owns it
  for (const Case& c : cases) {
    edit->setText(QString::fromLatin1(c.text));
    edit->deselect();
    EXPECT_EQ(CUtility::ValidateIPAddress(edit, c.multicast), c.valid) << c.text;
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.after)) << c.text;
    const QStringList boxes = GuiTestHost::TakeEvents();
    if (c.valid) {
      EXPECT_TRUE(boxes.isEmpty()) << c.text;
    } else {
      EXPECT_EQ(boxes, QStringList(c.multicast ? QStringLiteral("lmxbox:1|-|Ostrel|Bad group|400,0,0")
                                               : QStringLiteral("lmxbox:1|-|Ostrel|Bad address|400,0,0")))
          << c.text;
      EXPECT_EQ(edit->selectedText(), edit->text()) << c.text;
    }
  }
  // A hidden edit and no edit are not checked.
  edit->setText(QStringLiteral("0.0.0.0"));
  edit->hide();
  EXPECT_TRUE(CUtility::ValidateIPAddress(edit, false));
  EXPECT_EQ(edit->text(), QStringLiteral("0.0.0.0"));
  EXPECT_TRUE(CUtility::ValidateIPAddress(nullptr, false));
  EXPECT_TRUE(GuiTestHost::TakeEvents().isEmpty());
}

TEST_F(UtilityHelpersTest, AnEmailAddressNeedsAnAtAndTheBoxOnlyWhenAsked) {
  EXPECT_TRUE(CUtility::ValidateEmailAddress(QStringLiteral("a@b"), true));
  EXPECT_TRUE(CUtility::ValidateEmailAddress(QStringLiteral("@"), true));
  EXPECT_FALSE(CUtility::ValidateEmailAddress(QStringLiteral("operator"), false));
  EXPECT_TRUE(GuiTestHost::TakeEvents().isEmpty());
  EXPECT_FALSE(CUtility::ValidateEmailAddress(QStringLiteral("operator"), true));
  EXPECT_EQ(GuiTestHost::TakeEvents(),
            QStringList(QStringLiteral("lmxbox:1|-|Ostrel|Bad mail\nAgain|400,0,0")));
}

TEST(UtilityParsersTest, TransportUrlsAreSplitAsFarAsTheyGo) {
  struct Case {
    const char* url;
    bool result;
    const char* protocol;
    const char* ip;
    int port;
  };
  const Case cases[] = {
      {"rtsp://10.1.2.3:554/stream", true, "rtsp", "10.1.2.3", 554},
      {"tcp://host:5000", true, "tcp", "host", 5000},
      {"rtsp://10.1.2.3/stream", false, "rtsp", "old", 7},
      {"10.1.2.3:80", false, "10.1.2.3", "old", 7},
      {"rtsp://host:abc/x", true, "rtsp", "host", 7},
      {"rtsp://host:/x", true, "rtsp", "host", 7},
      {"rtsp://host:99999999999/x", true, "rtsp", "host", 7},
      {"rtsp://host:12ab/x", true, "rtsp", "host", 12},
      {"no-colon", false, "old", "old", 7},
      {"", false, "old", "old", 7},
  };
  for (const Case& c : cases) {
    std::string protocol = "old";
    std::string ip = "old";
    int port = 7;
    EXPECT_EQ(CUtility::ParseTransportURL(c.url, protocol, ip, port), c.result) << c.url;
    EXPECT_EQ(protocol, c.protocol) << c.url;
    EXPECT_EQ(ip, c.ip) << c.url;
    EXPECT_EQ(port, c.port) << c.url;
  }
  EXPECT_EQ(CUtility::ParseIPAddress(QStringLiteral("10.1.2.3:8080")), QStringLiteral("10.1.2.3"));
  EXPECT_EQ(CUtility::ParseIPAddress(QStringLiteral("10.1.2.3")), QStringLiteral("10.1.2.3"));
  EXPECT_EQ(CUtility::ParseIPAddress(QStringLiteral(":8080")), QStringLiteral(":8080"));
}

TEST(UtilityParsersTest, TheConfiguredHostAddressWinsAndAMacHasSixUpperCaseBytes) {
  ASSERT_TRUE(qputenv("VARNO_UPNP_NET_CONFIG", "not-even-an-address"));
  EXPECT_EQ(CUtility::GetHostIpAddress(), "not-even-an-address");
  ASSERT_TRUE(qputenv("VARNO_UPNP_NET_CONFIG", QByteArray()));
  // "eth0" may not exist here: then the address is all zeros.
  const std::string own = CUtility::GetHostIpAddress();
  EXPECT_FALSE(own.empty());
  EXPECT_NE(own, "not-even-an-address");
  qunsetenv("VARNO_UPNP_NET_CONFIG");
  std::string mac = "stale";
  if (CUtility::GetMACAddress(mac)) {
    ASSERT_EQ(mac.size(), 17U) << mac;
    for (size_t i = 0; i < mac.size(); ++i) {
      if (i % 3 == 2) {
        EXPECT_EQ(mac[i], ':') << mac;
      } else {
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(mac[i])) || (mac[i] >= 'A' && mac[i] <= 'F'))
            << mac;
      }
    }
  } else {
    EXPECT_EQ(mac, "");
  }
}

TEST(UtilitySoapHeaderTest, TheUserIdIsCutTo29CharactersAndEveryTimeOutIs10Seconds) {
  struct soap context;
  soap_init(&context);
  context.accept_timeout = 3;
  for (const size_t length : {0UL, 28UL, 29UL, 30UL, 40UL}) {
    std::string user(length, 'u');
    CUtility::InitSoapHeader(&context, user);
    ASSERT_NE(context.header, nullptr);
    ASSERT_NE(context.header->userID, nullptr);
    EXPECT_EQ(std::strlen(context.header->userID), length < 29 ? length : 29U) << length;
    EXPECT_FALSE(context.header->frameworkHeader);
    EXPECT_EQ(user.size(), length) << "the caller's text stays";
    CUtility::FreeSoapHeader(&context);
    EXPECT_EQ(context.header, nullptr);
  }
  EXPECT_EQ(context.recv_timeout, 10);
  EXPECT_EQ(context.send_timeout, 10);
  EXPECT_EQ(context.connect_timeout, 10);
  EXPECT_EQ(context.accept_timeout, 3);
  std::string user = "x";
  CUtility::InitSoapHeader(nullptr, user);
  CUtility::FreeSoapHeader(nullptr);
  // Freed twice: the second time has no record, and the context's other memory stays.
  char* kept = soap_strdup(&context, "kept");
  CUtility::InitSoapHeader(&context, user);
  CUtility::FreeSoapHeader(&context);
  CUtility::FreeSoapHeader(&context);
  EXPECT_STREQ(kept, "kept");
  soap_destroy(&context);
  soap_end(&context);
  soap_done(&context);
}

TEST(UtilityTextsTest, NumbersTypesAndAspectRatios) {
  EXPECT_EQ(CUtility::PrependZero(QStringLiteral("7")), QStringLiteral("07"));
  EXPECT_EQ(CUtility::PrependZero(QStringLiteral("07")), QStringLiteral("007"));
  EXPECT_EQ(CUtility::PrependZero(QStringLiteral("9")), QStringLiteral("09"));
  EXPECT_EQ(CUtility::PrependZero(QStringLiteral("10")), QStringLiteral("10"));
  EXPECT_EQ(CUtility::PrependZero(QStringLiteral("0")), QStringLiteral("0"));
  EXPECT_EQ(CUtility::PrependZero(QStringLiteral("x")), QStringLiteral("x"));
  EXPECT_EQ(CUtility::AddTypeVersionNum(QStringLiteral("urn:a:device:Camera")),
            QStringLiteral("urn:a:device:Camera:1"));
  // Only a last part of decimal digits is a version.
  const struct {
    const char* type;
    const char* bare;
  } kTypes[] = {{"urn:schemas-varno-com:device:Camera:1", "urn:schemas-varno-com:device:Camera"},
                {"urn:a:device:Camera:12", "urn:a:device:Camera"},
                {"urn:a:device:Camera", "urn:a:device:Camera"},
                {"urn:a:device:Camera:", "urn:a:device:Camera:"},
                {"urn:a:device:Camera:1a", "urn:a:device:Camera:1a"},
                {"urn:a:device:Camera:+1", "urn:a:device:Camera:+1"},
                {"Camera", "Camera"},
                {"", ""}};
  for (const auto& t : kTypes) {
    SCOPED_TRACE(t.type);
    EXPECT_EQ(CUtility::RemoveTypeVersionNum(QLatin1String(t.type)), QLatin1String(t.bare));
    EXPECT_EQ(CUtility::TypeWithoutVersion(QLatin1String(t.type)), QLatin1String(t.bare));
  }
  EXPECT_EQ(CUtility::AddArrayNumberToStr(QStringLiteral("Alarm"), QString()), QStringLiteral("Alarm-"));
  EXPECT_EQ(CUtility::AddDeviceNumberToStr(QStringLiteral("Cam"), QStringLiteral("12")),
            QStringLiteral("Cam (# 12)"));
  EXPECT_EQ(CUtility::AddDeviceNumberToStr(QStringLiteral("Cam"), QString()), QStringLiteral("Cam (# )"));

  struct Ratio {
    float width;
    float height;
    ZT_LAYOUT_OPTIONS ratio;
  };
  const Ratio ratios[] = {
      {720, 576, ZT_4x3_RATIO},    {640, 480, ZT_4x3_RATIO},   {1920, 1080, ZT_16x9_RATIO},
      {1280, 800, ZT_16x10_RATIO}, {704, 240, ZT_4x3_RATIO},   {176, 112, ZT_4x3_RATIO},
      {704, 241, ZT_16x9_RATIO},   {176, 111, ZT_16x10_RATIO}, {640, 0, ZT_4x3_RATIO},
      {0, 0, ZT_4x3_RATIO},
  };
  for (const Ratio& r : ratios) {
    EXPECT_EQ(CUtility::DetermineClosestAspectRatio(r.width, r.height), r.ratio)
        << static_cast<int>(r.width) << "x" << static_cast<int>(r.height);
  }
  EXPECT_DOUBLE_EQ(CUtility::GetVideoFrameHeight(1920, ZT_16x9_RATIO), 1080.0);
  EXPECT_DOUBLE_EQ(CUtility::GetVideoFrameHeight(1280, ZT_16x10_RATIO), 800.0);
  EXPECT_DOUBLE_EQ(CUtility::GetVideoFrameHeight(640, ZT_2x1_RATIO), 480.0);
  EXPECT_DOUBLE_EQ(CUtility::GetVideoFrameHeight(640, ZT_ALL_RATIOS), 480.0);
}

TEST(UtilityTextsTest, TheReservedPresetsAreFilledOnce) {
  const QList<int> expected = {33, 34, 83, 84, 85, 86, 87, 88, 89, 94, 95, 96, 97, 98, 99};
  QList<int>* first = CUtility::GetReservedPresetList();
  QList<int>* second = CUtility::GetReservedPresetList();
  EXPECT_EQ(first, second);
  EXPECT_EQ(*second, expected);
}

TEST_F(UtilityHelpersTest, RecorderTypesComeFromTheFileUpToItsFirstComment) {
  zttest::TempDir dir("zt-dvr-types");
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.Path())));
  // Without the file nothing is kept, and the next question reads again.
  EXPECT_FALSE(CUtility::IsDVR1Type(QStringLiteral("COnlineNVRDeviceObj")));
  dir.Write("Packages/Devices/DVR_Types.xml",
            "<?xml version=\"1.0\"?><Devices><device deviceType=\"COnlineNVRDeviceObj\"/>"
            "<device deviceType=\"HQX\"/><!-- later --><device deviceType=\"After\"/></Devices>");
  EXPECT_TRUE(CUtility::IsDVR1Type(QStringLiteral("COnlineNVRDeviceObj")));
  EXPECT_TRUE(CUtility::IsDVR1Type(QStringLiteral("HQX")));
  EXPECT_FALSE(CUtility::IsDVR1Type(QStringLiteral("hqx")));
  EXPECT_FALSE(CUtility::IsDVR1Type(QStringLiteral("After")));
  EXPECT_FALSE(CUtility::IsDVR1Type(QString()));
  std::unique_ptr<COnlineDeviceObj> recorder(CreateDeviceObjOfClass(QStringLiteral("COnlineNVRDeviceObj")));
  std::unique_ptr<COnlineDeviceObj> camera(CreateDeviceObjOfClass(QStringLiteral("COnlineCameraDeviceObj")));
  EXPECT_TRUE(CUtility::IsDVR1Type(recorder.get()));
  EXPECT_FALSE(CUtility::IsDVR1Type(camera.get()));
  EXPECT_FALSE(CUtility::IsDVR1Type(static_cast<COnlineDeviceObj*>(nullptr)));
  // An alarm raises events whatever it offers; a camera without either service does not.
  std::unique_ptr<COnlineDeviceObj> alarm(CreateDeviceObjOfClass(QStringLiteral("COnlineAlarmDeviceObj")));
  EXPECT_TRUE(CUtility::IsDeviceEventType(alarm.get()));
  EXPECT_FALSE(CUtility::IsDeviceEventType(camera.get()));
  EXPECT_FALSE(CUtility::IsDeviceEventType(recorder.get()));
  EXPECT_FALSE(CUtility::IsDeviceEventType(nullptr));
  QDir::setCurrent(before);
}

// Stream parameters whose session runs from `source` to `output`; one reference for the caller.
StreamParameters* Stream(const char* source, const char* output, const char* displayName = "") {
  auto* params = new StreamParameters();  // NOLINT(cppcoreguidelines-owning-memory): reference counted
  auto* session = new StreamSession();    // NOLINT(cppcoreguidelines-owning-memory): reference counted
  session->SetSourceURI(source, "urn:varno-com:serviceId:VideoOutput1");
  session->SetOutputURI(output, "urn:varno-com:serviceId:VideoOutput1");
  params->SetStreamSession(session);
  session->Release(-1);
  params->SetDisplayName(displayName);
  return params;
}

TEST_F(UtilityHelpersTest, NamesBehindAStreamComeFromTheOnlineDevices) {
  CDataStore* store = CDataStore::Instance();
  // NOLINTBEGIN(cppcoreguidelines-owning-memory): the online list owns them
  auto* camera = new COnlineCameraDeviceObj(QStringLiteral("uuid:name-cam"), QString(),
                                            {{QStringLiteral("friendlyName"), QStringLiteral("Gate")},
                                             {QStringLiteral("SYS_UpnpModelNumber"), QStringLiteral("M-1")}},
                                            {});
  auto* recorder =
      new COnlineNVRDeviceObj(QStringLiteral("uuid:name-nvr"), QString(),
                              {{QStringLiteral("friendlyName"), QStringLiteral("Recorder 1")}}, {});
  // NOLINTEND(cppcoreguidelines-owning-memory)
  store->AddOnlineDevice(1, camera);
  store->AddOnlineDevice(1, recorder);
  StreamParameters* own = Stream("uuid:name-cam", "uuid:name-cam");
  camera->SetStreamParameters(own);

  StreamParameters* recorded = Stream("uuid:name-cam", "uuid:name-nvr");
  EXPECT_EQ(CUtility::GetNvrFriendlyName(recorded), QStringLiteral("Recorder 1"));
  EXPECT_EQ(CUtility::GetCameraFriendlyName(recorded), QStringLiteral("Gate"));
  EXPECT_EQ(CUtility::GetCameraModelNum(recorded), QStringLiteral("M-1"));
  StreamParameters* cameraStream = CUtility::GetCameraStreamParamsFromNVRStreamParams(recorded);
  EXPECT_EQ(cameraStream, own);
  if (cameraStream != nullptr) cameraStream->Release(-1);
  QString name = QStringLiteral("stale");
  CUtility::GetCameraFriendlyName(camera, name);
  EXPECT_EQ(name, QStringLiteral("Gate"));

  // Devices that are not online: the display name, else the UDN.
  StreamParameters* gone = Stream("uuid:gone-cam", "uuid:gone-nvr", "Shown");
  EXPECT_EQ(CUtility::GetNvrFriendlyName(gone), QStringLiteral("uuid:gone-nvr"));
  EXPECT_EQ(CUtility::GetCameraFriendlyName(gone), QStringLiteral("Shown"));
  EXPECT_EQ(CUtility::GetCameraModelNum(gone), QString());
  EXPECT_EQ(CUtility::GetCameraStreamParamsFromNVRStreamParams(gone), nullptr);
  StreamParameters* bare = Stream("uuid:gone-cam", "uuid:gone-nvr");
  EXPECT_EQ(CUtility::GetCameraFriendlyName(bare), QStringLiteral("uuid:gone-cam"));
  auto* sessionless = new StreamParameters();  // NOLINT(cppcoreguidelines-owning-memory): reference counted
  EXPECT_EQ(CUtility::GetCameraFriendlyName(sessionless), QString());
  EXPECT_EQ(CUtility::GetNvrFriendlyName(nullptr), QString());
  EXPECT_EQ(CUtility::GetCameraStreamParamsFromNVRStreamParams(sessionless), nullptr);
  CUtility::GetCameraFriendlyName(static_cast<COnlineDeviceObj*>(nullptr), name);
  EXPECT_EQ(name, QString());

  for (StreamParameters* p : {own, recorded, gone, bare, sessionless}) p->Release(-1);
  store->RemoveOnlineDevice(camera);
  store->RemoveOnlineDevice(recorder);
  GuiTestHost::RunPostedEvents();
}

}  // namespace
