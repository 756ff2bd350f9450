// SubDevicesTest.cpp: device objects made from descriptions, and embedded devices kept in step
// with their root device.
#include "DMAbstract.h"
#include "DMLite.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "ZtTesting/TempDir.h"

#include <QDomDocument>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Types of the test: a camera, a type two kinds claim (the earlier kind wins), a type no kind
// claims, the base device type and a relay.
const char kTypes[] = R"(<DeviceTypes>
  <device type="urn:t:device:Cam" class="COnlineCameraDeviceObj" file="Cam.xml" name="Cam"
          onlineBM="cam_on" offlineBM="cam_off" onlineTN="cam_on_tn" offlineTN="cam_off_tn"/>
  <device type="urn:t:device:Both" class="COnlineRelayDeviceObj COnlineAlarmDeviceObj" file="Both.xml" name="Both"
          onlineBM="b_on" offlineBM="b_off" onlineTN="b_on_tn" offlineTN="b_off_tn"/>
  <device type="urn:t:device:Plain" class="" file="Plain.xml" name="Plain"
          onlineBM="p_on" offlineBM="p_off" onlineTN="p_on_tn" offlineTN="p_off_tn"/>
  <device type="urn:t:device:Base" class="" file="Base.xml" name="Base"
          onlineBM="base_on" offlineBM="base_off" onlineTN="base_on_tn" offlineTN="base_off_tn"/>
  <device type="urn:t:device:Relay" class="COnlineRelayDeviceObj" file="Relay.xml" name="Relay"
          onlineBM="r_on" offlineBM="r_off" onlineTN="r_on_tn" offlineTN="r_off_tn"/>
  <text key="CAMERA">urn:t:device:Cam</text>
  <text key="VIDEO_DEVICE">urn:t:device:Cam</text>
  <text key="VARNO_BASE">urn:t:device:Base</text>
</DeviceTypes>)";

// The three values fill the template in a single pass, so a percent sign inside inner is not
// expanded again. The template takes type before udn, the reverse of the parameter order. inner
// goes in unescaped and must already be complete XML, such as the result of List.
QString Device(const QString& udn, const QString& type, const QString& inner = QString()) {
  return QStringLiteral("<device><deviceType>%1</deviceType><UDN>%2</UDN>%3</device>").arg(type, udn, inner);
}
// Devices stay in the order given, which later checks rely on: the order of sub-device UDNs and
// which camera comes seventeenth.
QString List(const QStringList& devices) {
  return QStringLiteral("<deviceList>") + devices.join(QString()) + QStringLiteral("</deviceList>");
}

// Fixture that loads the type table into the shared data store and keeps the root attributes
// passed to AddSubDevices. The store is a singleton, so objects added through it outlast the
// single test step that made them.
class SubDevicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    // A failed ASSERT here keeps the test body from running, so no test works with an empty
    // catalogue or type table.
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_DM_CATALOGUE)));
    const QString path = QString::fromStdString(m_dir.Path()) + QStringLiteral("/DeviceTypes.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kTypes);
    // Closing flushes the buffered text; LoadDeviceTypes opens the same path next and could
    // otherwise read an incomplete table.
    file.close();
    ASSERT_TRUE(CDataStore::Instance()->LoadDeviceTypes(path));
    m_dm = CDMAbstract::Instance();
    // These are attributes of the root device. AddSubDevices gets them with every call, and the
    // tests look for the model name and description URL again on each embedded device.
    m_root.insert(QStringLiteral("SYS_UpnpDeviceType"), QStringLiteral("urn:t:device:Plain:1"));
    m_root.insert(QStringLiteral("SYS_UpnpDevDescUrl"), QStringLiteral("http://10.0.0.9:80/desc.xml"));
    m_root.insert(QStringLiteral("SYS_UpnpModelName"), QStringLiteral("RootModel"));
    m_root.insert(QStringLiteral("SYS_UpnpSerialNumber"), QStringLiteral("S1"));
  }
  void TearDown() override {
    CFactory::Instance()->UnloadAll();
    // Run after the unload, so that events still queued at that point are delivered within this
    // test and not during the next one.
    GuiTestHost::RunPostedEvents();
  }
  // Wraps the text in a root element and returns that element, not the device inside it. EXPECT is
  // used because ASSERT cannot stand in a function that returns a value. A second call replaces
  // the content of m_doc.
  QDomElement Load(const QString& xml) {
    EXPECT_TRUE(m_doc.setContent(QStringLiteral("<root>") + xml + QStringLiteral("</root>")));
    return m_doc.documentElement();
  }
  // The result belongs to the store and must not be deleted. It is nullptr for a UDN that is not
  // listed, so the tests check it before use where absence is possible.
  COnlineDeviceObj* Find(const char* udn) {
    return CDataStore::Instance()->FindOnlineDevice(QLatin1String(udn));
  }

  zttest::TempDir m_dir;
  QDomDocument m_doc;
  CDMAbstract* m_dm = nullptr;
  ZtStringMap m_root;
};

TEST_F(SubDevicesTest, MakesAnObjectOfTheFirstClaimingKindWithTheTablesTexts) {
  ZtStringMap services;
  // The class attribute of Both names the relay first, yet the alarm object is expected: the order
  // of the kinds decides, not the order in the attribute. Plain and Unknown differ too: a listed
  // type without a class still gives the base object, an unlisted type gives none.
  const struct {
    const char* type;
    const char* className;
  } kCases[] = {{"urn:t:device:Cam:1", "COnlineCameraDeviceObj"},
                {"urn:t:device:Both:2", "COnlineAlarmDeviceObj"},
                {"urn:t:device:Plain:1", "COnlineDeviceObj"},
                {"urn:t:device:Cam", "COnlineCameraDeviceObj"},  // reported without its version
                {"urn:t:device:Unknown:1", nullptr},
                {"", nullptr}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.type);
    // A new map for each case, because CreateOnlineDeviceObj may fill the map it is given and one
    // case must not feed the next.
    ZtStringMap attributes{{QStringLiteral("SYS_UpnpDeviceType"), QLatin1String(c.type)}};
    // The unique_ptr owns the object, which is never added to the store here.
    std::unique_ptr<COnlineDeviceObj> d(
        m_dm->CreateOnlineDeviceObj(QStringLiteral("uuid:x"), QStringLiteral("uuid:p"),
                                    QStringLiteral("uuid:base"), attributes, services, QTime(1, 0), ONLINE));
    // A null class name marks a type for which no object may be made. The checks below dereference
    // d, so the loop has to go on to the next case.
    if (c.className == nullptr) {
      EXPECT_EQ(d, nullptr);
      continue;
    }
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetClassName(), QLatin1String(c.className));
    // The stored type loses its version: the first four parts of "urn:t:device:Cam:1" are
    // "urn:t:device:Cam". A type reported without a version has only four parts and stays as it
    // is.
    EXPECT_EQ(d->GetDeviceType(), QString::fromLatin1(c.type).section(QLatin1Char(':'), 0, 3));
    EXPECT_EQ(d->GetParentUdn(), QStringLiteral("uuid:p"));
    EXPECT_EQ(d->GetVarnoDeviceUdn(), QStringLiteral("uuid:base"));
    EXPECT_EQ(d->GetState(), ONLINE);
    EXPECT_EQ(d->GetExpiration(), QTime(1, 0));
    EXPECT_FALSE(d->GetOnlineBM().isEmpty());
  }
  // The device that is itself the base device has no base UDN; an empty map is filled from the
  // listed object's attributes.
  auto* listed = new COnlineDeviceObj(
      QStringLiteral("uuid:base"), QString(),
      {{QStringLiteral("SYS_UpnpDeviceType"), QStringLiteral("urn:t:device:Base:1")}}, {});
  // The store holds this object from here on, so it is not deleted by the test. It must be listed
  // before the next call, which finds the missing attributes through the same UDN.
  CDataStore::Instance()->AddOnlineDevice(1, listed);
  ZtStringMap empty;
  std::unique_ptr<COnlineDeviceObj> base(m_dm->CreateOnlineDeviceObj(QStringLiteral("uuid:base"), QString(),
                                                                     QStringLiteral("uuid:base"), empty,
                                                                     services, QTime(), OFFLINE));
  ASSERT_NE(base, nullptr);
  EXPECT_TRUE(base->GetVarnoDeviceUdn().isEmpty());
  EXPECT_EQ(base->GetTypeName(), QStringLiteral("Base"));
  // All four texts differ, so a mix-up between online and offline or between the two sorts of name
  // shows in this one comparison.
  EXPECT_EQ(
      QStringList({base->GetOnlineBM(), base->GetOfflineBM(), base->GetOnlineTN(), base->GetOfflineTN()}),
      QStringList({QStringLiteral("base_on"), QStringLiteral("base_off"), QStringLiteral("base_on_tn"),
                   QStringLiteral("base_off_tn")}));
}

// The steps build on each other: expirations, states, URL bases and services left by one block are
// the starting point of the next, so blocks cannot be reordered freely.
TEST_F(SubDevicesTest, EmbeddedDevicesGetObjectsAndFollowTheirRoot) {
  // R holds the base device B, a camera C with its own relay D, and a plain device P.
  const QDomElement root = Load(Device(
      QStringLiteral("uuid:R"), QStringLiteral("urn:t:device:Plain:1"),
      List({Device(QStringLiteral("uuid:B"), QStringLiteral("urn:t:device:Base:1")),
            Device(QStringLiteral("uuid:C"), QStringLiteral("urn:t:device:Cam:1"),
                   QStringLiteral("<modelName>OwnModel</modelName><serviceList><service>"
                                  "<serviceType>urn:t:service:Ptz:1</serviceType><serviceId>ptz</serviceId>"
                                  "</service></serviceList>") +
                       List({Device(QStringLiteral("uuid:D"), QStringLiteral("urn:t:device:Relay:1"))})),
            Device(QStringLiteral("uuid:P"), QStringLiteral("urn:t:device:Plain:1"))})));
  // R is made and listed by hand; the call below supplies the devices under it, with B named as
  // the base device.
  auto* r = new COnlineDeviceObj(QStringLiteral("uuid:R"), QString(), m_root, {});
  r->SetState(ONLINE);
  CDataStore::Instance()->AddOnlineDevice(1, r);
  m_dm->AddSubDevices(QStringLiteral("uuid:R"), QStringLiteral("uuid:B"), m_root, QTime(10, 0), root, ONLINE);

  // D sits inside C, so its parent is C and not the root, while its base device is still B. B has
  // an empty base UDN because it is the base device itself.
  const struct {
    const char* udn;
    const char* parent;
    const char* className;
    const char* baseUdn;
  } kMade[] = {{"uuid:B", "uuid:R", "COnlineDeviceObj", ""},
               {"uuid:C", "uuid:R", "COnlineCameraDeviceObj", "uuid:B"},
               {"uuid:D", "uuid:C", "COnlineRelayDeviceObj", "uuid:B"},
               {"uuid:P", "uuid:R", "COnlineDeviceObj", "uuid:B"}};
  for (const auto& m : kMade) {
    SCOPED_TRACE(m.udn);
    COnlineDeviceObj* d = Find(m.udn);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetParentUdn(), QLatin1String(m.parent));
    EXPECT_EQ(d->GetClassName(), QLatin1String(m.className));
    EXPECT_EQ(d->GetVarnoDeviceUdn(), QLatin1String(m.baseUdn));
    // For B the attribute has to be absent, not merely empty: the right side is true just for its
    // empty baseUdn. The other three must carry it.
    EXPECT_EQ(d->GetAttribute(QStringLiteral("SYS_UpnpVarnoDeviceUdn")).isNull(), *m.baseUdn == '\0');
    // This holds for C as well, although its description has a modelName of its own; that one
    // stays under its plain name, as checked after the loop.
    EXPECT_EQ(d->GetAttribute(QStringLiteral("SYS_UpnpModelName")), QStringLiteral("RootModel"));
    EXPECT_EQ(d->GetAttribute(QStringLiteral("SYS_UpnpDevDescUrl")),
              QStringLiteral("http://10.0.0.9:80/desc.xml"));
    EXPECT_TRUE(d->GetAttribute(QStringLiteral("deviceType")).isNull()) << "moved to SYS_UpnpDeviceType";
    EXPECT_EQ(d->GetState(), ONLINE);
  }
  EXPECT_EQ(Find("uuid:C")->GetAttribute(QStringLiteral("modelName")), QStringLiteral("OwnModel"));
  // Services are keyed by service type, with the service id as the value.
  EXPECT_EQ(Find("uuid:C")->GetServices().value(QStringLiteral("urn:t:service:Ptz:1")),
            QStringLiteral("ptz"));

  QStringList children;
  // Only direct children are returned: D is missing from the list because its parent is C. The
  // comparison also fixes the order.
  m_dm->GetDeviceSubDeviceUdns(r, &children);
  EXPECT_EQ(children,
            QStringList({QStringLiteral("uuid:B"), QStringLiteral("uuid:C"), QStringLiteral("uuid:P")}));
  // An object that names itself as its parent is not its own child.
  auto* self = new COnlineDeviceObj(QStringLiteral("uuid:S"), QStringLiteral("uuid:S"), {}, {});
  CDataStore::Instance()->AddOnlineDevice(1, self);
  children.clear();
  m_dm->GetDeviceSubDeviceUdns(self, &children);
  EXPECT_TRUE(children.isEmpty());

  // Expirations only move forward, and only moved children are descended into.
  Find("uuid:C")->SetExpiration(QTime(11, 0));
  m_dm->UpdateDeviceSubDevicesExpiration(r, QTime(10, 30));
  EXPECT_EQ(Find("uuid:B")->GetExpiration(), QTime(10, 30));
  EXPECT_EQ(Find("uuid:C")->GetExpiration(), QTime(11, 0));
  EXPECT_EQ(Find("uuid:D")->GetExpiration(), QTime(10, 0)) << "below a child left as it was";
  m_dm->UpdateDeviceSubDevicesExpiration(r, QTime(11, 0));
  EXPECT_EQ(Find("uuid:D")->GetExpiration(), QTime(10, 0)) << "an equal time moves nothing";
  // 12:00 is later than C's 11:00, so C moves and the walk goes on to D, which jumps from 10:00
  // straight to 12:00.
  m_dm->UpdateDeviceSubDevicesExpiration(r, QTime(12, 0));
  EXPECT_EQ(Find("uuid:D")->GetExpiration(), QTime(12, 0));

  // States follow the root at every depth; the URL base too, the root's included.
  m_dm->SetDeviceSubDevicesState(r, OFFLINE);
  EXPECT_EQ(Find("uuid:D")->GetState(), OFFLINE);
  // The device passed in keeps its own state, unlike the URL base below, which is set on it too.
  EXPECT_EQ(r->GetState(), ONLINE);
  m_dm->UpdateDeviceSubDevicesURLBase(r, QStringLiteral("http://10.0.0.10/"));
  EXPECT_EQ(r->GetURLBase(), QStringLiteral("http://10.0.0.10/"));
  EXPECT_EQ(Find("uuid:D")->GetURLBase(), QStringLiteral("http://10.0.0.10/"));

  // Heard again: known devices come online whatever the state asked for; an offline one gets
  // the description's services, an online one keeps its own.
  Find("uuid:C")->SetServices({{QStringLiteral("stale"), QStringLiteral("x")}});
  Find("uuid:P")->SetServices({{QStringLiteral("own"), QStringLiteral("y")}});
  CDataStore::Instance()->SetDeviceState(Find("uuid:P"), ONLINE);
  m_dm->AddSubDevices(QStringLiteral("uuid:R"), QStringLiteral("uuid:B"), m_root, QTime(13, 0), root,
                      OFFLINE);
  EXPECT_EQ(Find("uuid:C")->GetState(), ONLINE);
  EXPECT_EQ(Find("uuid:C")->GetServices().keys(), QStringList({QStringLiteral("urn:t:service:Ptz:1")}));
  EXPECT_EQ(Find("uuid:P")->GetServices().keys(), QStringList({QStringLiteral("own")}));
  // The URL base set above is replaced by the description URL from m_root, even for D two levels
  // down.
  EXPECT_EQ(Find("uuid:D")->GetURLBase(), QStringLiteral("http://10.0.0.9:80/desc.xml"));

  // A device marked deleted still counts as online locally; with the system manager in use,
  // parents are not answered locally.
  CDataStore::Instance()->SetDeviceState(Find("uuid:P"), DS_DELETED);
  EXPECT_TRUE(m_dm->IsDeviceOnline(QStringLiteral("uuid:P")));
  CDataStore::Instance()->SetDeviceState(Find("uuid:P"), OFFLINE);
  EXPECT_FALSE(m_dm->IsDeviceOnline(QStringLiteral("uuid:P")));
  QString parent;
  // In local mode the answer comes from the listed object's parent UDN.
  EXPECT_TRUE(m_dm->GetParentDeviceUdn(QStringLiteral("uuid:D"), &parent));
  EXPECT_EQ(parent, QStringLiteral("uuid:C"));
  CDataStore::Instance()->m_nDMMode.store(DM_FLAG_DMIFAVAILABLE);
  m_dm->SetDmUDN(QStringLiteral("uuid:sm"));
  parent = QStringLiteral("kept");
  EXPECT_FALSE(m_dm->GetParentDeviceUdn(QStringLiteral("uuid:D"), &parent));
  // On refusal the output string is left untouched, so a caller must go by the return value and
  // not by the string.
  EXPECT_EQ(parent, QStringLiteral("kept"));
  CDataStore::Instance()->m_nDMMode.store(DM_FLAG_DMLITE);
  GuiTestHost::RunPostedEvents();
}

// Seventeen cameras and one relay lie under one root; the last camera holds a further relay, which
// shows whether the walk continues below a refused device.
TEST_F(SubDevicesTest, TheSeventeenthCameraIsRefusedButItsOwnDevicesAreVisited) {
  QStringList cameras;
  for (int i = 1; i <= 17; ++i) {
    const QString inner =
        i == 17 ? List({Device(QStringLiteral("uuid:relay17"), QStringLiteral("urn:t:device:Relay:1"))})
                : QString();
    cameras << Device(QStringLiteral("uuid:cam%1").arg(i), QStringLiteral("urn:t:device:Cam:1"), inner);
  }
  // Placed after the seventeenth camera, so it is reached when the limit has already been hit.
  cameras << Device(QStringLiteral("uuid:relay"), QStringLiteral("urn:t:device:Relay:1"));
  const QDomElement root =
      Load(Device(QStringLiteral("uuid:R"), QStringLiteral("urn:t:device:Plain:1"), List(cameras)));
  m_dm->AddSubDevices(QStringLiteral("uuid:R"), QString(), m_root, QTime(10, 0), root, ONLINE);
  EXPECT_NE(Find("uuid:cam16"), nullptr);
  // Cameras are admitted in document order, so cam16 is the last one to get an object.
  EXPECT_EQ(Find("uuid:cam17"), nullptr);
  ASSERT_NE(Find("uuid:relay17"), nullptr) << "the refused camera's own devices are still visited";
  // The parent UDN comes from the nesting in the description, so it can name a device that has no
  // object.
  EXPECT_EQ(Find("uuid:relay17")->GetParentUdn(), QStringLiteral("uuid:cam17"));
  EXPECT_NE(Find("uuid:relay"), nullptr) << "other devices are admitted past the limit";
  EXPECT_EQ(m_dm->GetDMLite()->GetNumberOfVideoDevices(), CDMLite::kMaxVideoDevices);
  GuiTestHost::RunPostedEvents();
}

}  // namespace
